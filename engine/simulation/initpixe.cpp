#include "engine/simulation/initpixe.hpp"

#include <cstdint>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace pixe_standin {
bool flag_pixemulti = false;
bool pixe_calib_differs = false;
FArray<std::int32_t, 1> nelsfilter{"nelsfilter"};
FArray<std::int32_t, 2> zfilter{"zfilter"};
FArray<float, 2> mfilter{"mfilter"};
FArray<PixeRecord, 3> b_ijk_PIXElay_tot{"b_ijk_PIXElay_tot"};
FArray<PixeRecord, 2> b_ijk_PIXEtotal_tot{"b_ijk_PIXEtotal_tot"};
FArray<PixeRecord, 3> PIXERESULTS_nlay{"PIXERESULTS_nlay"};
FArray<PixeRecord, 3> PIXERESULTS_total{"PIXERESULTS_total"};
}  // namespace pixe_standin

namespace {

bool sample_has_pixe() {
    const std::int32_t n = ngeom(is);
    for (std::int32_t g = 1; g <= n; ++g) {
        if (pixeflag(g)) return true;
    }
    return false;
}

}  // namespace

void INITPIXE() {
    if (!sample_has_pixe()) {
        // Nothing else is touched: the current geometry, the library's call mode and the PIXE
        // arrays stay as the sample's set-up left them.
        pixe_standin::flag_pixemulti = false;
        return;
    }
    stop(not_available_text("INITPIXE"));
}

void SWITCH_PIXE_CALIBRATION() {
    if (!pixe_standin::pixe_calib_differs) return;
    stop(not_available_text("INITPIXE"));
}

}  // namespace qvr
