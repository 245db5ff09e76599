/*
 * Gives the stopping code's shared values their single definition and start values.
 */
#include "engine/physics/stopping_state.hpp"

namespace qvr {

std::int32_t nelstot = 0;
bool scoef_missing = false;
bool flag_fitstop = false;
std::int32_t iel_fitstop = 0;
float minthick = 0.0f;
FText<12> srim_version;

}  // namespace qvr
