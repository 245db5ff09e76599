#include "engine/fitting/mcmc_ini.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

ChainStartSettings chain_start_settings;
std::int32_t ndivlay = 1;

bool chain_depth_grid_mode() {
    return false;
}

bool chain_layer_mode() {
    return false;
}

void MCMC_INI_MCMC() {
    stop(not_available_text("MCMC_INI_MCMC"));
}

void MCMC_END_MCMC() {
    stop(not_available_text("MCMC_END_MCMC"));
}

}  // namespace qvr
