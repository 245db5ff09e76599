#include "engine/driver/single.hpp"

#include <ostream>

#include "engine/driver/changpar.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/fitting/smooth.hpp"
#include "engine/input/change_inputs.hpp"
#include "engine/output/names.hpp"
#include "engine/output/write_spx.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

template <class... A>
std::function<void(A...)> missing(const char* name) {
    return [name](A...) { stop(not_available_text(name)); };
}

SingleSeam& seam_table() {
    static SingleSeam t = shipped_single_seam();
    return t;
}

}  // namespace

SingleSeam shipped_single_seam() {
    SingleSeam s;
    s.WRITE_SPC = [] { WRITE_SPC(); };
    s.DEALLOC_VARS_SPEC = [] { DEALLOC_VARS_SPEC(); };
    s.FILEPEAKSEDGES = [](FText<12>& name) { FILEPEAKSEDGES(name); };
    s.SMOOTH = [](std::int32_t mode, std::ostream& peaks) { SMOOTH(mode, peaks); };
    s.XPILEUP = missing("XPILEUP");
    s.THINPLUR = missing("THINPLUR");
    s.GUESS_NDPEXP = missing("GUESS_NDPEXP");
    s.CHPAR_REPEAT = [] { CHPAR_REPEAT(); };
    s.CHANGPAR_2 = [] { CHANGPAR_2(); };
    s.CHANGE_SPC = [] { CHANGE_SPC(); };
    s.CHANGE_GEO = [](std::int32_t g) { CHANGE_GEO(g); };
    s.sleep_ms = [](int ms) { platform::sleep_ms(ms); };
    return s;
}

SingleSeam& single_seam() {
    return seam_table();
}

void restore_single_seam() {
    seam_table() = shipped_single_seam();
}

void SINGLE() {
    stop(not_available_text("SINGLE"));
}

void CHPAR_REPEAT() {
    // 1.0e22 as the 4-byte real it is stored in.
    constexpr float free_change = 1.0e22f;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (k == 6) {
                if (!flag4par_iong(6, g)) chpar(6, g) = 0.5f * exp_par(6, g);
            } else {
                chpar(k, g) = free_change;
            }
        }
    }
}

}  // namespace qvr
