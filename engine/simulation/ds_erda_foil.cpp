#include "engine/simulation/ds_erda_foil.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void DS_ERDA_FOIL() {
    stop(not_available_text("DS_ERDA_FOIL"));
}

}  // namespace qvr
