#include "engine/simulation/spctrm_nra.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void SPCTRM_NRA() {
    stop(not_available_text("SPCTRM_NRA"));
}

void EXPANDNR(float, std::int32_t, std::int32_t) {
    stop(not_available_text("EXPANDNR"));
}

}  // namespace qvr
