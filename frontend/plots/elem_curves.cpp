/*
 * Defines the shared curve slots, count and shown ranges; the reset repeats their starting values,
 * where a negative ElemXmax means unset.
 */
#include "frontend/plots/elem_curves.hpp"

namespace Mod {

std::array<ElemCurve, kElemCurveSlots> ElemCurves;
std::int16_t NumElemCurves = 0;
float ElemXmin = -2.2f, ElemXmax = -1.1f, ElemYmin = 0, ElemYmax = 1;

void ResetElemCurves() {
    for (ElemCurve& c : ElemCurves) c = ElemCurve{};
    NumElemCurves = 0;
    ElemXmin = -2.2f;
    ElemXmax = -1.1f;
    ElemYmin = 0;
    ElemYmax = 1;
}

}  // namespace Mod
