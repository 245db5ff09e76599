#include "engine/simulation/change_x_scale.hpp"

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

bool flag_tocompr = false;

void change_x_scale(float factor, bool to_compressed, float a0, float a1, float a2, float a3,
                    float& b0, float& b1, float& b2, float& b3) {
    float f = factor;
    if (f == 1.0f) {
        b0 = a0;
        b1 = a1;
        b2 = a2;
        b3 = a3;
        return;
    }
    // E_b(x') = E_a(x' / f + d): the file channel at the centre of working channel x', or the
    // working channel position of file channel x'.
    float d = (f - 1.0f) / (2.0f * f);
    if (to_compressed) {
        d = -f * d;
        f = 1.0f / f;
    }
    b0 = ((d * a3 + a2) * d + a1) * d + a0;
    b1 = a1 / f + (2.0f * d / f) * a2 + (3.0f * d * d / f) * a3;
    b2 = a2 / (f * f) + (3.0f * d / (f * f)) * a3;
    b3 = a3 / (f * f * f);
}

void CHANGE_X_SCALE(float a0, float a1, float a2, float a3, float& b0, float& b1, float& b2,
                    float& b3) {
    change_x_scale(xcmprfct(iong), flag_tocompr, a0, a1, a2, a3, b0, b1, b2, b3);
}

}  // namespace qvr
