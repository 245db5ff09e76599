#include "engine/simulation/gamma_layers.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t n_gamma_layers = 0;

namespace {

std::int32_t layers() {
    return driver_state::nlays;
}

}  // namespace

void INITIALISERECURS() {
    if (rough_model1 != 1) {
        roughness_recursive = false;
        roughness_flag_gamma = false;
        n_gamma_layers = 0;
        return;
    }
    for (std::int32_t l = 1; l <= layers(); ++l) thick0(l) = thick(l);
    n_gamma_layers = 0;
    for (std::int32_t l = 1; l <= layers(); ++l) {
        const float r = roughpar(1, l);
        if (roughness_flag_roughdist(l)) {
            roughness_recursive(l) = true;
            roughness_flag_gamma(l) = false;
        } else if (!f_gauss_rough && (r > thick0(l) / 5.0F || (f_gamma_rough && r > 0.0F))) {
            roughness_recursive(l) = true;
            roughness_flag_gamma(l) = true;
            n_gamma_layers += 1;
        } else {
            roughness_recursive(l) = false;
            roughness_flag_gamma(l) = false;
        }
    }
}

void CALC_NPTS_GAMMA() {
    for (std::int32_t l = 1; l <= layers(); ++l) thick0(l) = thick(l);
    if (f_gauss_rough) {
        for (std::int32_t l = 1; l <= layers(); ++l) {
            if (!roughness_flag_roughdist(l)) {
                roughness_recursive(l) = false;
                npts_gamma(l) = 1;
            }
        }
        roughness_flag_gamma = false;
        return;
    }
    for (std::int32_t l = 1; l <= layers(); ++l) {
        if (roughness_recursive(l) && roughness_flag_gamma(l))
            stop(not_available_text("CALC_NPTS_GAMMA"));
    }
    for (std::int32_t l = 1; l <= layers(); ++l) {
        if (roughness_flag_roughdist(l)) continue;
        npts_gamma(l) = 1;
        roughness_recursive(l) = false;
        roughness_flag_gamma(l) = false;
    }
}

void CALC_XMINXMAX_GAMMA(std::int32_t, float& xlow, float& xhigh) {
    xlow = 0.0F;
    xhigh = 0.0F;
    stop(not_available_text("CALC_XMINXMAX_GAMMA"));
}

void CALC_PROBABILITY_GAMMA(std::int32_t, float) {
    stop(not_available_text("CALC_PROBABILITY_GAMMA"));
}

}  // namespace qvr
