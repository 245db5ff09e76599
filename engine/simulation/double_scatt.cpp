#include "engine/simulation/double_scatt.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float domega_ds = 0.0f;
float norm_ds = 0.0f;

void DOUBLE_SCATT_CALC() {
    stop(not_available_text("DOUBLE_SCATT_CALC"));
}

std::string ds_cache_name(std::int32_t, std::int32_t) {
    stop(not_available_text("DOUBLE_SCATT"));
}

std::string ds_cache_name_ext(std::int32_t, std::int32_t) {
    stop(not_available_text("DOUBLE_SCATT"));
}

void DOUBLE_SCATT() {
    stop(not_available_text("DOUBLE_SCATT"));
}

}  // namespace qvr
