#include "engine/driver/foils.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void EMINFOILEMAXFOIL() {
    stop(not_available_text("EMINFOILEMAXFOIL"));
}
void FOIL() {
    stop(not_available_text("FOIL"));
}
void BEAMFOIL() {
    stop(not_available_text("BEAMFOIL"));
}
void EMINEDOUT() {
    stop(not_available_text("EMINEDOUT"));
}

}  // namespace qvr
