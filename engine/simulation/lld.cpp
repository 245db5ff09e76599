#include "engine/simulation/lld.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void MAKE_LLD(float& start) {
    if (f_lld(iong) || f_lld_off(iong)) return;
    if (start > static_cast<float>(nchcompr(iong)) / 10.0F) return;
    stop(not_available_text("MAKE_LLD"));
}

}  // namespace qvr
