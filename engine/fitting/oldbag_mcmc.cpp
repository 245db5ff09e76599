#include "engine/fitting/oldbag_mcmc.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void OLDBAG_MCMC() {
    stop(not_available_text("OLDBAG_MCMC"));
}

}  // namespace qvr
