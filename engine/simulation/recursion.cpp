#include "engine/simulation/recursion.hpp"

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/weighted_loop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float rd_weight = 1.0F;

namespace {

using stopping_state::iong;

AccumulatorSet tot_accumulators() {
    return {&totspc_tot,
            &partial_tot,
            &b_ijk_tot,
            &k_ij_tot,
            &PIXEFIT_tot,
            &b_ijk_PIXEtotal_tot,
            &b_ijk_PIXElay_tot,
            &thick0};
}

float combination_weight() {
    float w = 1.0F;
    for (std::int32_t j = 1; j <= driver_state::nlays; ++j) w *= p_thick_lay(j);
    return w;
}

// The current spectrum at the current combination.
void leaf_one_spectrum() {
    if (!driver_state::flagfitsc) NONRECURSIVE_CALC_FUNCTION_IONG();
    rd_weight = combination_weight();
    UPDATEVARS_ROUGHDIST_IONG();
}

// Every spectrum at the current combination; the layer compositions follow the thicknesses.
void leaf_all_spectra() {
    MOLLAYERM();
    const std::int32_t n = ngeom(is);
    if (!driver_state::flagfitsc) {
        for (iong = 1; iong <= n; ++iong) NONRECURSIVE_CALC_FUNCTION_IONG();
    }
    rd_weight = combination_weight();
    for (iong = 1; iong <= n; ++iong) UPDATEVARS_ROUGHDIST_IONG();
}

// Walks the points of layer l and, for each, every combination of the layers below it. The
// depth equals the layer count, so the plain recursion is kept.
template <class Leaf>
void walk(std::int32_t l, Leaf leaf) {
    if (l < 1) {
        leaf();
        return;
    }
    if (npts_gamma(l) == 1) {
        thick(l) = thick0(l);
        p_thick_lay(l) = 1.0F;
        walk(l - 1, leaf);
        return;
    }
    const std::int32_t n = npts_gamma(l);
    if (roughness_flag_gamma(l)) {
        float xlow = 0.0F;
        float xhigh = 0.0F;
        CALC_XMINXMAX_GAMMA(l, xlow, xhigh);
        const float width = xhigh - xlow;
        // Point i weighs F(u_i) - F(u_(i-1)) with F(u_0) = 0 and F(u_n) = 1: the first point
        // takes the lower tail, the last the upper one, and the weights sum to 1 whatever the
        // bounds. Its thickness is the mean of the distribution over the same cell, taken with
        // the current thickness and roughness, so that the points keep the layer's amount of
        // material.
        float previous = 0.0F;
        float lower = xlow;
        for (std::int32_t i = 1; i <= n; ++i) {
            const float upper = xlow + x_gamma_limits(l, i) * width;
            float c = 1.0F;
            if (i < n) {
                CALC_PROBABILITY_GAMMA(l, upper);
                c = p_thick_lay(l);
            }
            thick(l) = gamma_cell_mean(l, lower, upper, i == 1, i == n);
            lower = upper;
            p_thick_lay(l) = c > previous ? c - previous : 0.0F;
            previous = c > previous ? c : previous;
            walk(l - 1, leaf);
        }
        return;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        float v = thick_lay_roughdist(l, i);
        if (!(mode_roughdist(l) == "t")) v += thick0(l);
        thick(l) = v > 0.001F ? v : 0.001F;
        p_thick_lay(l) = p_thick_lay_roughdist(l, i);
        walk(l - 1, leaf);
    }
}

}  // namespace

void INITIALISEVARS_ROUGHDIST_IONG() {
    initialise_accumulators(tot_accumulators());
}

void UPDATEVARS_ROUGHDIST_IONG() {
    update_accumulators(tot_accumulators(), rd_weight);
}

void CLOSEVARS_ROUGHDIST_IONG() {
    close_accumulators(tot_accumulators());
}

void RECURSIVECALL_CALC_FUNCTION_IONG(std::int32_t& l) {
    walk(l, leaf_one_spectrum);
}

void RECURSIVECALL_CALC_FUNCTION(std::int32_t& l) {
    walk(l, leaf_all_spectra);
}

}  // namespace qvr
