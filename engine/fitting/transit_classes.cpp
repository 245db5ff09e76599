#include "engine/driver/entry_points.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void TRANSIT_ROUGH() {
    stop(not_available_text("TRANSIT_ROUGH"));
}

void TRANSIT_MOLCOMP() {
    stop(not_available_text("TRANSIT_MOLCOMP"));
}

void TRANSIT_MOLSUBCOMP() {
    stop(not_available_text("TRANSIT_MOLSUBCOMP"));
}

void TRANSIT_MOLDENS() {
    stop(not_available_text("TRANSIT_MOLDENS"));
}

void TRANSIT_LAYTHICK() {
    stop(not_available_text("TRANSIT_LAYTHICK"));
}

void TRANSIT_FORMULA() {
    stop(not_available_text("TRANSIT_FORMULA"));
}

}  // namespace qvr
