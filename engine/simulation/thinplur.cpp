#include "engine/simulation/thinplur.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void THINPLUR() {
    if (pixeflag(iong) || simsflag(iong) || nrpflag(iong)) return;
    for (std::int32_t k = 1; k <= nels; ++k) {
        if (clpstf(k, iong) != 0) stop(not_available_text("THINPLUR"));
    }
}

}  // namespace qvr
