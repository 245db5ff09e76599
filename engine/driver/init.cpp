#include "engine/driver/init.hpp"

#include <limits>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float nspec_indep = 0.0f;
float e0max = -std::numeric_limits<float>::max();

namespace init_standin {
bool flagstopfile = false;
char talkflag = '0';
bool repeat_mode() {
    return talkflag == 'r';
}
}  // namespace init_standin

void INIT() {
    stop(not_available_text("INIT"));
}

}  // namespace qvr
