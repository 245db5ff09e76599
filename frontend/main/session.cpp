/*
 * Sets the start state through one reset after another; the first, ResetSharedState, also covers
 * the structure, profile, plot and geometry records.
 */
#include "frontend/main/session.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simple_sim.hpp"

namespace Mod {

void BeginSession() {
    ResetSharedState();
    ResetIniSettings();
    ResetRunSettings(0);
    ResetPlotStyles();
    Simulation::ResetProfileState();
    Simulation::ResetSimpleSim();
}

}  // namespace Mod
