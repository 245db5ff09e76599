#include "engine/fitting/recalc.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace recalc_standin {
float p_local_search = 0.0F;
}  // namespace recalc_standin

void RECALC_NONRUTCS() {
    stop(not_available_text("RECALC_NONRUTCS"));
}

void RECALC_NONRUTCS_IONG() {
    stop(not_available_text("RECALC_NONRUTCS_IONG"));
}

void RECALC_FITSC() {
    stop(not_available_text("RECALC_FITSC"));
}

void RECALC_STOP(std::int32_t) {
    stop(not_available_text("RECALC_STOP"));
}

void LIMITROUGH(std::int32_t, std::int32_t) {
    stop(not_available_text("LIMITROUGH"));
}

void TRANSIT_STOPPING() {
    stop(not_available_text("TRANSIT_STOPPING"));
}

}  // namespace qvr
