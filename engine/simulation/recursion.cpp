#include "engine/simulation/recursion.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float rd_weight = 1.0F;

void INITIALISEVARS_ROUGHDIST_IONG() {
    stop(not_available_text("INITIALISEVARS_ROUGHDIST_IONG"));
}

void UPDATEVARS_ROUGHDIST_IONG() {
    stop(not_available_text("UPDATEVARS_ROUGHDIST_IONG"));
}

void CLOSEVARS_ROUGHDIST_IONG() {
    stop(not_available_text("CLOSEVARS_ROUGHDIST_IONG"));
}

void RECURSIVECALL_CALC_FUNCTION_IONG(std::int32_t&) {
    stop(not_available_text("RECURSIVECALL_CALC_FUNCTION_IONG"));
}

void RECURSIVECALL_CALC_FUNCTION(std::int32_t&) {
    stop(not_available_text("RECURSIVECALL_CALC_FUNCTION"));
}

}  // namespace qvr
