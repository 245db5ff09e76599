#include "engine/driver/inonrut.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void INONRUT() { stop(not_available_text("INONRUT")); }
void CHECK_EBSFILE() { stop(not_available_text("CHECK_EBSFILE")); }

}  // namespace qvr
