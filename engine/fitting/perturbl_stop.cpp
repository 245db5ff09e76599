#include "engine/fitting/perturbl_stop.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void PERTURBL_STOP() {
    stop(not_available_text("PERTURBL_STOP"));
}

}  // namespace qvr
