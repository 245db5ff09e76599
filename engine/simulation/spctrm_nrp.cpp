#include "engine/simulation/spctrm_nrp.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void SPCTRM_NRP() {
    stop(not_available_text("SPCTRM_NRP"));
}

}  // namespace qvr
