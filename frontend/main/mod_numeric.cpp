#include "frontend/main/mod_numeric.hpp"

#include <cmath>

#include "frontend/runtime/vb.hpp"
#include "frontend/structure/mod_arrays.hpp"

namespace Mod {

double ArcCos(double x) {
    if (x == 1) return 0;
    if (x == -1) return 4 * std::atan(1.0);
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

double RadToDeg(double x) {
    return x * 180 / kPi;
}
double DegToRad(double x) {
    return x / 180 * kPi;
}

std::string OrdinalText(std::int16_t n) {
    const char* suffix = n == 1 ? "st " : n == 2 ? "nd " : n == 3 ? "rd " : "th ";
    return vb::Str(static_cast<int>(n)) + suffix;
}

void CopyArray2D(vb::Array2D<float>& destination, const vb::Array2D<float>& source, int R, int C,
                 int& SR, int& SC) {
    if (SR == 0) SR = R;
    if (SC == 0) SC = C;
    int KR = Max(SR, R), KC = Max(SC, C);
    if (KR < 0 || KC < 0) return;
    // Through a work array, so that a copy onto the source itself reads only old values.
    vb::Array2D<float> work(KR, KC);
    // A source shorter than SR, SC leaves the destination as it was.
    if (!CopyArray2DPadded(work, source, KR, KC, SR, SC)) return;
    CopyArray2DPadded(destination, work, R, C, KR, KC);
}

}  // namespace Mod
