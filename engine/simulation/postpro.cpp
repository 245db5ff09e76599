#include "engine/simulation/postpro.hpp"

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::array<float, 93> yieldnorm{};
std::array<float, 101> rmed{};

void POSTPRO() {
    const std::int32_t g = iong;
    const bool reaction = nraflag(g) && !inverseenergy(g);
    const bool elastic = rbsflag(g) || erdaflag(g);
    if (!(reaction || elastic) || trans_geo(g)) return;
    stop(" POSTPRO is not available in this version");
}

}  // namespace qvr
