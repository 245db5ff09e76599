#include "engine/driver/changpar.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Clamps one allowed change: above `maximum` (when the clamp applies) it becomes the maximum
// and true is returned so the caller reports it; otherwise a negative change becomes 0.
bool clamp_change(float& value, float maximum, bool applies) {
    if (applies && value > maximum) {
        value = maximum;
        return true;
    }
    value = std::max(0.0f, value);
    return false;
}

}  // namespace

void CHANGPAR() {
    const bool repeat = talkflag == 'r';  // repeat mode keeps its own limits
    const std::int32_t ng = ngeom(is);
    for (iong = 1; iong <= ng; ++iong) {
        const std::int32_t g = iong;
        if (clamp_change(chpar(1, g), 0.5f, !repeat)) {
            console() << list_out("Corrected chconv to maximum value which is 0.5") << '\n';
        }
        // A SIMS spectrum's offset change is in channels of a depth scale, far above 50.
        if (clamp_change(chpar(2, g), 50.0f, !repeat && !simsflag(g))) {
            console() << list_out("Corrected choff to maximum value which is 50") << '\n';
        }
        if (clamp_change(chpar(5, g), 0.5f, !repeat)) {
            console() << list_out("Corrected chquad to maximum value which is 0.5") << '\n';
        }
        const float found = chpar(4, g);
        if (clamp_change(chpar(4, g), 0.5f, !repeat)) {
            console() << list_out("Corrected chsolcha to maximum value which is 0.5", found)
                      << '\n';
        }
    }

    CHANGPAR_2();

    for (std::int32_t el = 1; el <= nels; ++el) {
        for (iong = 1; iong <= ng; ++iong) {
            if (flagmsfit(el, iong) != 1) continue;
            for (std::int32_t k = 1; k <= 3; ++k) xmspolyx(el, k, iong) = mspoly(el, k, iong);
        }
    }
    iong = ng + 1;
}

void CHANGPAR_2() {
    const std::int32_t ng = ngeom(is);
    for (std::int32_t g = 1; g <= ng; ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (k == 3) continue;  // the row takes no limit
            const float p = exp_par(k, g);
            const float c = chpar(k, g);
            float lower;
            float upper;
            if (k == 1 || k == 4 || k == 5) {
                lower = p * (1.0f - c);
                upper = p * (1.0f + c);
            } else if (k == 2) {
                // the offset moves by c channels of the gain
                lower = p - c * exp_par(1, g);
                upper = p + c * exp_par(1, g);
            } else {
                lower = p - c;
                upper = p + c;
            }
            if (lower > upper) std::swap(lower, upper);
            xparx(g, k, 1) = lower;
            xparx(g, k, 2) = upper;
            xparx(g, k, 3) = p;
        }
    }
    iong = 1;
}

}  // namespace qvr
