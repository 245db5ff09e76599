#include "engine/fitting/recalc.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/angles.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/readstr.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {


// The fitted cross section (element e of spectrum c), when it names a table of this sample.
bool fitted_cross_section(std::int32_t& e, std::int32_t& c) {
    e = fit_sigma_index;
    c = fit_sigma_geom;
    return e >= 1 && e <= nels && c >= 1 && c <= ngeom(is);
}

// Spectrum g uses the fitted table of spectrum c for element e and is due for recalculation.
bool takes_fitted_table(std::int32_t g, std::int32_t e, std::int32_t c) {
    if (!recalc_iong(g) || pixeflag(g) || !f_nonruth(e, g)) return false;
    // Another reaction of the same element keeps its own cross section.
    return !nraflag(g) || qnra(g) == qnra(c);
}

// Electronic stopping of target entry j for particle 1 of spectrum iong at energy e, by the
// model of the beam ion's atomic number; 0 without an energy or without a charge.
float electronic_stopping(std::int32_t j, float e) {
    if (e == 0.0F) return 0.0F;
    const std::int32_t zi = z1(iong, 1);
    if (zi == 0) return 0.0F;
    float s = 0.0F;
    if (zi == 1)
        NPSTOP(s, j, e, 1);
    else if (zi == 2)
        NHESTOP(s, j, e, 1);
    else
        NHVYSTP(s, j, e, 1);
    return s;
}

// The fitted stopping curve names a spectrum, a particle and a stopping entry of this sample.
bool fitted_curve_exists() {
    const std::int32_t s = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t j = istopfit_3;
    return s >= 1 && s <= ngeom(is) && p >= 1 && p <= 2 && j >= mcoeff.lbound(3) &&
           j <= mcoeff.ubound(3);
}

// Index 1..n from a uniform deviate.
std::int32_t pick(float u, std::int32_t n) {
    const auto k = static_cast<std::int32_t>(u * static_cast<float>(n)) + 1;
    return std::clamp(k, 1, n);
}

}  // namespace

void RECALC_NONRUTCS() {
    std::int32_t e = 0;
    std::int32_t c = 0;
    if (!fitted_cross_section(e, c)) return;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (!takes_fitted_table(g, e, c)) continue;
        iong = g;
        if (g != c) {
            const std::int32_t n = std::min(nnr(e, g), static_cast<std::int32_t>(ynr.ubound(1)));
            for (std::int32_t p = 1; p <= n; ++p) ynr(p, e, g) = ynr(p, e, c);
        }
        MAKE_NONRUTCS(e, c);
    }
    iong = ngeom(is) + 1;
}

void RECALC_NONRUTCS_IONG() {
    std::int32_t e = 0;
    std::int32_t c = 0;
    if (!fitted_cross_section(e, c)) return;
    if (iong < 1 || iong > ngeom(is)) return;
    if (takes_fitted_table(iong, e, c)) MAKE_NONRUTCS(e, c);
}

void RECALC_FITSC() {
    const std::int32_t j = istopfit_3;
    if (j < nnstop.lbound(1) || j > nnstop.ubound(1)) return;
    const std::int32_t saved = iong;
    iong = 1;
    // One table point per measured point; the table holds no more than innstop of them.
    const std::int32_t n =
        std::min({nfitsc, innstop, static_cast<std::int32_t>(e_fitsc.ubound(1))});
    for (std::int32_t i = 1; i <= n; ++i) nnstop(j, i, 1, 1) = electronic_stopping(j, e_fitsc(i));
    iong = saved;
}

void RECALC_STOP(std::int32_t j) {
    const std::int32_t s = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t entry = istopfit_3;
    if (!fitted_curve_exists() || j < nnstop.lbound(1) || j > nnstop.ubound(1)) return;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (z1(g, 1) != z1(s, 1) || m1(g, 1) != m1(s, 1)) continue;
        for (std::int32_t c = 1; c <= 8; ++c) {
            mcoeff(g, p, entry, c) = mcoeff(s, p, entry, c);
            if (rbsflag(g)) mcoeff(g, 2, entry, c) = mcoeff(s, 1, entry, c);
        }
        iong = g;
        for (std::int32_t m = 0; m <= innstop; ++m) {
            const float e = static_cast<float>(m) * xnnstop(g);
            nnstop(j, m, g, 1) =
                electronic_stopping(j, e) * scalese(g, j, 1) + nuclearstopping(g, m, 1);
        }
        if (rbsflag(g)) {
            for (std::int32_t m = 0; m <= innstop; ++m) nnstop(j, m, g, 2) = nnstop(j, m, g, 1);
        }
    }
}

void LIMITROUGH(std::int32_t k, std::int32_t l) {
    switch (k) {
        case 1: {
            if (rough_sw(1) != 1 || l < 1 || l > roughpar.ubound(2) || roughvar(1, l) != 1) return;
            const float h = roughpar(1, l);
            // The gamma-distributed roughness of a recursive layer may reach below its half.
            if (h > 0.5F * thick(l) && !roughness_recursive(l)) roughpar(1, l) = 0.5F * thick(l);
            if (h < 0.0F) roughpar(1, l) = 0.0F;
            return;
        }
        case 2:
            if (rough_sw(2) == 1 && roughvar(2, 1) == 1)
                roughpar(2, 1) = std::max(0.0F, roughpar(2, 1));
            return;
        case 3:
            if (rough_sw(3) != 1) return;
            if (l == 1 && roughvar(3, 1) == 1) roughpar(3, 1) = std::max(0.0F, roughpar(3, 1));
            if (l == 2 && roughvar(3, 2) == 1) roughpar(3, 2) = std::max(0.1F, roughpar(3, 2));
            return;
        case 4: {
            if (rough_sw(4) != 1) return;
            roughpar(4, 1) = std::max(0.01F, roughpar(4, 1));
            roughpar(4, 2) = std::max(0.01F, roughpar(4, 2));
            vbrecalculate_sigmad_seam();
            const std::int32_t saved = iong;
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                iong = g;
                vbrecalculate_nab_seam(1);
                vbrecalculate_nab_seam(2);
            }
            iong = saved;
            return;
        }
        default:
            return;
    }
}

void TRANSIT_STOPPING() {
    if (!fitted_curve_exists()) return;
    FitSeam& seam = fit_seam();
    const std::int32_t j = istopfit_3;
    const std::int32_t s = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t n = pick(seam.R(), 3);
    for (std::int32_t step = 1; step <= n; ++step) {
        const std::int32_t k = pick(seam.R(), 8);
        const float size = std::pow(var_move, seam.R() + 0.1F);
        const bool wide = seam.R() < 0.5F;
        const float w = seam.R();
        float& x = mcoeff(s, p, j, k);
        // A coefficient of 0 has no relative step; the step's size is the same for either
        // sign, so the factor is always positive and finite.
        if (x != 0.0F) {
            const float d = std::fabs(size * dmcoeff(k) / x);
            const float c = wide ? 1.0F + d : 1.0F + 0.2F * d;
            if (std::isfinite(c)) x *= 1.0F / c + w * (c - 1.0F / c);
        }
        x = within_reference(x, xmcoeffx(k));
    }
    RECALC_STOP(j);
    if (n == 3 && seam.R() < p_local_search) seam.OLDBAG_MCMC();
}

float within_reference(float value, float reference) {
    const float a = reference / 50.0F;
    const float b = 50.0F * reference;
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (!(value >= lo)) return lo;
    return std::min(value, hi);
}

}  // namespace qvr
