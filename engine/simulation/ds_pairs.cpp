/*
 * Decides which ordered element pairs may double scatter, and how much beam survives along the
 * incoming path. PRECEDENCES derives the pair flags from the layer composition, thins them by
 * weight or by element codes, and then records which elements still lead a pair. PARTICLE_LOSS
 * sums first events over cells and slabs into a remaining fraction. Both use the shared state of
 * geometry iong, and the incoming slabs and their energies must be in place first.
 */
#include "engine/simulation/ds_pairs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/interp.hpp"
#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr float kPi = 3.14159265f;

// Drops the pairs the element codes of the geometry rule out, in both directions.
void apply_codes() {
    const auto code = [](std::int32_t c) { return calc_ds(iong, c); };
    for (std::int32_t c1 = 1; c1 <= nels; ++c1) {
        for (std::int32_t c2 = 1; c2 <= nels; ++c2) {
            // Codes act by role: -1 bars an element from both places, 2 from the second, 3 from
            // the first, and 4 only from pairing with itself. Code 0 bars a pair only when both
            // elements carry it. Flags are only cleared here, so a pair the composition ruled out
            // cannot return.
            const bool drop = (code(c1) == 0 && code(c2) == 0) || code(c1) == -1 ||
                              code(c2) == -1 || code(c2) == 2 || code(c1) == 3 ||
                              (c1 == c2 && code(c1) == 4);
            if (drop) {
                forward(c1, c2) = false;
                backward(c1, c2) = false;
            }
        }
    }
}

bool has_pair(std::int32_t c1) {
    for (std::int32_t c2 = 1; c2 <= nels; ++c2) {
        if (forward(c1, c2) || backward(c1, c2)) return true;
    }
    return false;
}

void automatic_selection() {
    // Depth weights: the layers down to the one the beam reaches, the last no thicker than
    // those above it.
    const std::int32_t last_slab = nslab1 - 1;
    // An unusable slab index yields 0, which the clamp raises to layer 1; the upper bound keeps l
    // inside d.
    const std::int32_t L =
        std::clamp(last_slab >= 1 && last_slab <= ds_slab_max ? reallayer1(last_slab) : 0, 1, 100);
    std::array<float, 102> d{};
    float above = 0.0f;
    for (std::int32_t l = 1; l <= L; ++l) {
        d[l] = thick(l);
        if (l < L) above += thick(l);
    }
    // Keeps a thick bottom layer from swamping the films: thicknesses 100, 50 and 1000 give a last
    // weight of 150. A single layer is left uncapped, since above would be 0.
    if (L >= 2) d[L] = std::min(thick(L), above);

    for (std::int32_t c1 = 1; c1 <= ds_elem_max; ++c1) {
        for (std::int32_t c2 = 1; c2 <= ds_elem_max; ++c2) {
            tot_comp_f(c1, c2) = 0.0f;
            tot_comp_b(c1, c2) = 0.0f;
            z4f2_f(c1, c2) = 0.0f;
            z4f2_b(c1, c2) = 0.0f;
        }
    }
    for (std::int32_t c1 = 1; c1 <= nels; ++c1) {
        for (std::int32_t c2 = 1; c2 <= nels; ++c2) {
            float f = 0.0f, b = 0.0f;
            for (std::int32_t l = 1; l <= L; ++l) {
                // Both sums include o = l, because two events in one layer can follow either
                // direction. With c1 only in layer 1 and c2 only in layer 2, f is d[1] * d[2]
                // times the amounts and b is 0.
                for (std::int32_t o = l; o <= L; ++o) f += d[l] * d[o] * amnt(c1, l) * amnt(c2, o);
                for (std::int32_t o = 1; o <= l; ++o) b += d[l] * d[o] * amnt(c1, l) * amnt(c2, o);
            }
            tot_comp_f(c1, c2) = f;
            tot_comp_b(c1, c2) = b;
            bool weighted = false;
            if (rbsflag(iong)) {
                weighted = true;
            } else if (erdaflag(iong)) {
                weighted = ipart == 2 || (ipart == 1 && c2 == erdaelem(iong));
            }
            if (weighted) {
                const float zz = static_cast<float>(z(c1)) * static_cast<float>(z(c1)) *
                                 static_cast<float>(z(c2)) * static_cast<float>(z(c2));
                z4f2_f(c1, c2) = zz * f;
                z4f2_b(c1, c2) = zz * b;
            }
        }
    }

    const std::int32_t half = nels * nels;
    const std::int32_t n = 2 * half;
    float total = 0.0f;
    for (std::int32_t c2 = 1; c2 <= nels; ++c2) {
        for (std::int32_t c1 = 1; c1 <= nels; ++c1) {
            // Forward weights fill the first half and backward weights the second. For nels = 3,
            // the pair (2, 3) sits at 8 and 17; the decoding below takes q = 7 back to 7 % 3 + 1 =
            // 2 and 7 / 3 + 1 = 3.
            const std::int32_t pos = c1 + (c2 - 1) * nels;
            z4f2_pack(pos) = z4f2_f(c1, c2);
            z4f2_pack(half + pos) = z4f2_b(c1, c2);
        }
    }
    for (std::int32_t c1 = 1; c1 <= nels; ++c1) {
        for (std::int32_t c2 = 1; c2 <= nels; ++c2) total += z4f2_f(c1, c2) + z4f2_b(c1, c2);
    }
    for (std::int32_t i = 1; i <= n; ++i) indexx(i) = i;
    if (n > 0) SHELL(n, &z4f2_pack(1), &indexx(1));

    // The smallest weights are dropped while their sum stays below the fraction of the total.
    const float limit = total * ds_reject(iong);
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t pos = indexx(i);
        sum += z4f2_pack(pos);
        // Testing before dropping keeps the pair that reaches the limit. Weights 1, 2, 7, 90 with
        // a fraction of 0.05 give a limit of 5, so only 1 and 2 go. When the limit is 0 nothing is
        // dropped.
        if (sum >= limit) break;
        const std::int32_t q = (pos > half ? pos - half : pos) - 1;
        const std::int32_t c1 = q % nels + 1;
        const std::int32_t c2 = q / nels + 1;
        if (pos > half) {
            backward(c1, c2) = false;
        } else {
            forward(c1, c2) = false;
        }
    }

    if (!auto_ds_nolow(iong)) return;
    std::int32_t zmax = 0;
    for (std::int32_t c1 = 1; c1 <= nels; ++c1) {
        if (has_pair(c1)) zmax = std::max(zmax, z(c1));
    }
    // With no pair left there is nothing to weigh the elements against.
    if (zmax <= 0) return;
    for (std::int32_t c = 1; c <= nels; ++c) {
        // zmax covers only elements that still lead a pair. With zmax = 79, Z = 47 gives 0.59 and
        // code 1, Z = 29 gives 0.37 and code 1, and Z = 14 gives 0.18 and code -1.
        const float rho = static_cast<float>(z(c)) / static_cast<float>(zmax);
        std::int32_t code;
        if (rho >= 0.53846157f) {
            code = 1;
        } else if (rho >= 0.30769232f) {
            code = z(c) >= 22 ? 1 : 0;
        } else {
            code = z(c) >= 22 ? 0 : -1;
        }
        // This overwrites the geometry's stored codes, so later readers of calc_ds see the
        // automatic choice.
        calc_ds(iong, c) = code;
    }
    apply_codes();
}

}  // namespace

void PRECEDENCES() {
    const std::int32_t nl = driver_state::nlays;
    for (std::int32_t c1 = 1; c1 <= ds_elem_max; ++c1) {
        for (std::int32_t c2 = 1; c2 <= ds_elem_max; ++c2) {
            forward(c1, c2) = false;
            backward(c1, c2) = false;
        }
    }
    for (std::int32_t c1 = nels1(1); c1 <= nels2(1); ++c1) {
        std::int32_t first = 0, last = 0;
        for (std::int32_t l = 1; l <= nl; ++l) {
            if (amnt(c1, l) > 0.0f) {
                if (first == 0) first = l;
                last = l;
            }
        }
        if (first == 0) continue;
        for (std::int32_t c2 = nels1(2); c2 <= nels2(2); ++c2) {
            bool deeper = false, higher = false;
            // Forward needs c2 at or below the shallowest layer holding c1, backward needs it at
            // or above the deepest. If c1 is only in layer 2 and c2 only in layer 1, just backward
            // is set.
            for (std::int32_t l = first; l <= nl; ++l) deeper = deeper || amnt(c2, l) > 0.0f;
            for (std::int32_t l = 1; l <= last; ++l) higher = higher || amnt(c2, l) > 0.0f;
            forward(c1, c2) = deeper;
            backward(c1, c2) = higher;
        }
    }
    if (auto_ds(iong)) {
        automatic_selection();
    } else {
        apply_codes();
    }
    // Must follow the selection, since has_pair reads the thinned flags.
    for (std::int32_t c = 1; c <= ds_elem_max; ++c) first_scatterer(c) = c <= nels && has_pair(c);
}

void PARTICLE_LOSS(float a_cut) {
    const std::int32_t g = iong;
    // The charge term exp_par(4, g) and the division by omega(g) also appear in factor below, so
    // they cancel in f_remaining; changing one place alone would skew the fraction.
    const float particles = (1.0e-6f / echarge) * exp_par(4, g) / omega(g);
    const std::int32_t ns = std::min(nslab1, ds_slab_max);
    for (std::int32_t i = 1; i <= ns; ++i) lost(i) = 0.0f;
    // With no charge (or no detector solid angle) there is no beam to lose: the path stays whole.
    if (!(particles > 0.0f) || !std::isfinite(particles)) {
        for (std::int32_t i = 1; i <= ns; ++i) f_remaining(i) = 1.0f;
        return;
    }
    if (nslab1 < 3) return;
    const std::int32_t cells = std::min(np(g), ds_cell_max);
    if (cells < 1) return;
    // Solid angle of one cell in millisteradians, an equal share of the sphere less omega_excl.
    // With 400 cells and nothing excluded it is about 31.4.
    const float cell_msr = (4.0f * kPi - omega_excl) * 1000.0f / static_cast<float>(np(g));
    const float factor = ruth_pref * cinc(g) * exp_par(4, g) * cell_msr / omega(g);
    const std::int32_t first = std::max(nels1(1), 1), last = std::min(nels2(1), ds_elem_max);
    std::array<float, ds_elem_max + 1> trig{};
    for (std::int32_t j = 1; j <= cells; ++j) {
        if (!do_ds(j) && !do_ds_path(j)) continue;
        if (!ds_event_inside_cutoff(1, ascatt1(j), a_cut) &&
            !ds_event_inside_cutoff(2, ascatt2(j), a_cut)) {
            continue;
        }
        const float s = std::sin(ascatt1(j)), c = std::cos(ascatt1(j));
        // The angular part does not depend on the slab, so it is computed once per cell; the slab
        // loop adds the inverse-square dependence on entrance energy.
        for (std::int32_t c1 = first; c1 <= last; ++c1) trig[c1] = TRIG_FACTOR(s, c, c1, 1);
        for (std::int32_t i = 2; i <= ns - 1; ++i) {
            const float e2 = ein1(i) * ein1(i);
            float sum = 0.0f;
            for (std::int32_t c1 = first; c1 <= last; ++c1) sum += trig[c1] * cp1(i, c1) / e2;
            lost(i) += ntot1(i) * factor * sum * nc_corr_grazing(j);
        }
    }
    float removed = 0.0f;
    for (std::int32_t i = 2; i <= ns - 1; ++i) {
        removed += lost(i);
        // Losses accumulate with depth: 1000 particles losing 100 and then 300 leave 0.9 and 0.6.
        f_remaining(i) = (particles - removed) / particles;
        if (f_remaining(i) <= 0.0f) {
            // Deeper slabs get no f_remaining, so callers must use the shortened nslab1
            // afterwards.
            nslab1 = i - 1;
            return;
        }
    }
}

}  // namespace qvr
