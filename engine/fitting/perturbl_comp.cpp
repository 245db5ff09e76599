#include "engine/fitting/perturbl_comp.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void PERTURBL_COMP() {
    stop(not_available_text("PERTURBL_COMP"));
}

void CALC_LATENT_COMP_MOLAMNT(std::int32_t) {
    stop(not_available_text("CALC_LATENT_COMP_MOLAMNT"));
}

void DELTAIDELTAJ_MOL(std::int32_t, std::int32_t) {
    stop(not_available_text("DELTAIDELTAJ_MOL"));
}

void Y_LATENT() {
    stop(not_available_text("Y_LATENT"));
}

void CALC_LATENT_COMP_MOL_PIXE() {
    stop(not_available_text("CALC_LATENT_COMP_MOL_PIXE"));
}

LatentSums latent_comp_sums(std::int32_t) {
    stop(not_available_text("CALC_LATENT_COMP_MOLAMNT"));
}

float latent_comp_trials(std::int32_t, std::int32_t, const std::function<LatentSums()>&) {
    stop(not_available_text("CALC_LATENT_COMP_MOLAMNT"));
}

}  // namespace qvr
