#include "engine/fitting/ermedav.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

std::int32_t ermedav_count = 0;
FArray<double, 1> daux1;
FArray<double, 1> erc_total;
FArray<double, 1> erc2_total;

void ERMEDAV() {
    stop(not_available_text("ERMEDAV"));
}

}  // namespace qvr
