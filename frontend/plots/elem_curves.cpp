#include "frontend/plots/elem_curves.hpp"

namespace Mod {

std::array<ElemCurve, kElemCurveSlots> ElemCurves;
std::int16_t NumElemCurves = 0;

void ResetElemCurves() {
    for (ElemCurve& c : ElemCurves) c = ElemCurve{};
    NumElemCurves = 0;
}

}  // namespace Mod
