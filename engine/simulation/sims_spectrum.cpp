#include "engine/simulation/sims_spectrum.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void SIMS() {
    stop(not_available_text("SIMS"));
}

}  // namespace qvr
