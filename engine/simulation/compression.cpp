#include "engine/simulation/compression.hpp"

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t pilecmpr = 1;

void COMPRESSDATA() {
    const std::int32_t n = nchcompr(iong);
    const std::int32_t f = pilecmpr;
    for (std::int32_t i = 1; i <= n; ++i) data(i, iong) = 0.0F;
    if (f < 1) return;
    for (std::int32_t i = 1; i <= n; ++i) {
        float s = 0.0F;
        for (std::int32_t k = (i - 1) * f + 1; k <= i * f; ++k) s += aux4_512(k);
        data(i, iong) = s;
    }
}

namespace {

template <class A>
void restore_one(A& a, std::int32_t n, std::int32_t f) {
    if (n < 1 || f < 1) return;
    // daxx starts at 0: working channel i is daxx(i - 1).
    for (std::int32_t i = 1; i <= n; ++i) daxx(i - 1) = a(i);
    auto v = [](std::int32_t i) { return daxx(i - 1); };
    const std::int32_t b = f / 2;
    for (std::int32_t ch = 1; ch <= b; ++ch) a(ch) = v(1);
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        const float lo = v(i);
        const float hi = v(i + 1);
        const std::int32_t first = b + (i - 1) * f + 1;
        // A sign change or a step from zero is kept as a step: an interpolation would invent
        // counts of the wrong sign next to it.
        const bool step = lo * hi <= 0.0F && !(lo == 0.0F && hi == 0.0F);
        for (std::int32_t j = 0; j < f; ++j) {
            if (step) {
                a(first + j) = j < b ? lo : hi;
            } else {
                a(first + j) =
                    lo + (hi - lo) * (static_cast<float>(j) + 0.5F) / static_cast<float>(f);
            }
        }
    }
    // The tail starts right after the last block, so that with an odd factor no channel keeps
    // its compressed value.
    for (std::int32_t ch = b + (n - 1) * f + 1; ch <= n * f; ++ch) a(ch) = v(n);
    for (std::int32_t ch = 1; ch <= n * f; ++ch) a(ch) /= static_cast<float>(f);
}

}  // namespace

void RESTOREPILE() {
    const std::int32_t n = nchcompr(iong);
    restore_one(pup, n, pilecmpr);
    restore_one(pupgains, n, pilecmpr);
    restore_one(puplosses, n, pilecmpr);
}

}  // namespace qvr
