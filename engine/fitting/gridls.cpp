#include "engine/fitting/gridls.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace gridls_standin {
bool ls_nonrut = false;
StaticArray<float, 11> v_formula{};
}  // namespace gridls_standin

void GRIDLS(float&) {
    stop(not_available_text("GRIDLS"));
}

void X2_FITSC(float&) {
    stop(not_available_text("X2_FITSC"));
}

void CHECK_RECALC_IONG(std::int32_t) {
    stop(not_available_text("CHECK_RECALC_IONG"));
}

}  // namespace qvr
