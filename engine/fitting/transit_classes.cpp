// The single-class move generators. Each walks the fitted entries of its class, picks some at
// random, steps them, holds them in their range and renormalises what they belong to. Draws
// are sequenced one statement at a time so that their order never depends on the compiler.
#include <algorithm>
#include <cmath>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

float u() {
    return fit_seam().R();
}

float gauss() {
    return fit_seam().RGAUSS();
}

// 1 + int(x·n), kept within 1..n where rounding of x·n reaches n.
std::int32_t pick(float x, std::int32_t n) {
    return std::min(static_cast<std::int32_t>(x * static_cast<float>(n)) + 1, n);
}

// An additive (second draw above 0.5) or multiplicative step of 0.4·var_move^0.7·G: the
// kind is drawn before G.
float stepped(float x) {
    const bool additive = u() > 0.5f;
    const float s = 0.4f * std::pow(var_move, 0.7f) * gauss();
    return additive ? x + s : x * (1.0f + s);
}

// Neighbour share of a thickness change, with its own draw.
float share(float d) {
    const float f = u();
    return d / (1.8f + 0.4f * f);
}

}  // namespace

void TRANSIT_MOLCOMP() {
    for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
        const std::int32_t m = i_molcomp_var(i);
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            for (std::int32_t n = 1; n <= nj_molcomp_var(i, p); ++n) {
                if (!(u() > 0.8f)) continue;
                const std::int32_t a = j_molcomp_var(i, p, n);
                molcomp(m, p, a) = std::max(stepped(molcomp(m, p, a)), 0.0f);
                NORM_MOLCOMP(m, p);
            }
        }
    }
}

void TRANSIT_MOLSUBCOMP() {
    for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
        const std::int32_t m = i_molsubcomp_var(i);
        for (std::int32_t n = 1; n <= nj_molsubcomp_var(i); ++n) {
            if (!(u() > 0.8f)) continue;
            const std::int32_t p = j_molsubcomp_var(i, n);
            molsubcomp(m, p) = std::max(stepped(molsubcomp(m, p)), 0.0f);
            NORM_MOLSUBCOMP(m);
        }
    }
}

void TRANSIT_MOLDENS() {
    for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
        const std::int32_t m = i_moldens_var(i);
        for (std::int32_t n = 1; n <= nj_moldens_var(i); ++n) {
            if (!(u() > 0.8f)) continue;
            const std::int32_t p = j_moldens_var(i, n);
            // The density range (0.5 to 2 times the reference) is the normalisation's.
            molatrho(m, p) = stepped(molatrho(m, p));
            NORM_MOLDENS(m, p);
        }
    }
}

void TRANSIT_LAYTHICK() {
    const std::int32_t nl = driver_state::nlays;
    if (nl < 1) return;
    const std::int32_t moves = pick(u(), nl / 15 + 1);
    for (std::int32_t k = 0; k < moves; ++k) {
        const std::int32_t l = pick(u(), nl);
        const float e = u() + 0.2f;
        const float d = std::pow(var_move, e) * gauss() * thick(l);
        thick(l) += d;
        if (u() > 0.8f) {
            if (l > 1) thick(l - 1) -= share(d);
            if (l < nl) thick(l + 1) -= share(d);
        }
    }
    thick_int(0) = 0.0f;
    for (std::int32_t l = 1; l <= nl; ++l) thick_int(l) = thick_int(l - 1) + thick(l);
}

void TRANSIT_FORMULA() {
    // Value 1 is the depth the formula is sampled at, never a fitted value.
    const std::int32_t n = std::min<std::int32_t>(nvals_formula, FormulaValues::nvars);
    if (n < 2) return;
    const std::int32_t k = pick(u(), n - 1) + 1;
    vals_formula(k) *= 1.0f + 0.05f * std::pow(var_move, 0.3f) * gauss();
}

void TRANSIT_ROUGH() {
    const std::int32_t kinds =
        std::min<std::int32_t>({4, nrough_par, static_cast<std::int32_t>(roughpar.ubound(1))});
    if (kinds < 1) return;
    const float p = std::pow(var_move, 0.4f);
    if (rough_sw(1) == 1) {
        const std::int32_t nl =
            std::min(driver_state::nlays, static_cast<std::int32_t>(roughpar.ubound(2)));
        for (std::int32_t l = 1; l <= nl; ++l) {
            const float pickd = u();
            if (roughvar(1, l) != 1 || !(pickd > 0.5f)) continue;
            const float r = roughpar(1, l);
            const float g1 = gauss();
            const float g2 = gauss();
            float v = (1.0f + 0.5f * p * g1) * r + p * g2 * thick(l) / 100.0f;
            if (v < 0.0f) v = (r + u()) * 0.5f;
            roughpar(1, l) = std::min(v, 0.5f * thick(l));
        }
    }
    for (std::int32_t k = 2; k <= kinds; ++k) {
        if (rough_sw(k) != 1) continue;
        const std::int32_t nv =
            std::min(rough_npar(k), static_cast<std::int32_t>(roughpar.ubound(2)));
        for (std::int32_t j = 1; j <= nv; ++j) {
            if (roughvar(k, j) != 1) continue;
            const float r = roughpar(k, j);
            float v = (1.0f + 0.5f * p * gauss()) * r;
            if (v <= 0.0f) v = (u() + r) * 0.5f;
            roughpar(k, j) = v;
        }
    }
}

}  // namespace qvr
