#include "engine/fitting/determine_dmcoeff.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void DETERMINE_DMCOEFF() {
    stop(not_available_text("DETERMINE_DMCOEFF"));
}

}  // namespace qvr
