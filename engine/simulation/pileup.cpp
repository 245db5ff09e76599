#include "engine/simulation/pileup.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void XPILEUP() {
    if (pixeflag(iong) || simsflag(iong) || nrpflag(iong)) return;
    if (fmultspec(is, iong) != 0) return;
    if (!(livetime(iong) > 0.0F) || !(pilupfct(iong) > 1e-15F)) {
        // The whole array: the pile-up estimate of an earlier spectrum must not survive.
        pup = 0.0F;
        return;
    }
    stop(not_available_text("XPILEUP"));
}

}  // namespace qvr
