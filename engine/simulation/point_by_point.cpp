#include "engine/simulation/point_by_point.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

float pbp_depth_nm = 0.0f;
std::int32_t pbp_stop_channel = 0;

std::int32_t correction_element() {
    stop(" POINT_BY_POINT is not available in this version");
}

std::string correction_file_name() {
    stop(" POINT_BY_POINT is not available in this version");
}

void POINT_BY_POINT(std::int32_t) {
    stop(" POINT_BY_POINT is not available in this version");
}

}  // namespace qvr
