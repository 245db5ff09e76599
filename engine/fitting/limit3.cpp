#include "engine/fitting/limit3.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void LIMIT3(float, std::int32_t, std::int32_t) {
    stop(not_available_text("LIMIT3"));
}

void LIMIT_SPEC(std::int32_t) {
    stop(not_available_text("LIMIT_SPEC"));
}

void UPDATE_DEPTH2_PAR10(std::int32_t, float, std::int32_t) {
    stop(not_available_text("UPDATE_DEPTH2_PAR10"));
}

void UPDATE_DEPTH2_PAR11(std::int32_t, float) {
    stop(not_available_text("UPDATE_DEPTH2_PAR11"));
}

void LIMITMS(std::int32_t, std::int32_t) {
    stop(not_available_text("LIMITMS"));
}

void LIMITMS1(std::int32_t, float, float, std::int32_t) {
    stop(not_available_text("LIMITMS1"));
}

}  // namespace qvr
