#include "engine/fitting/element_ranges.hpp"

#include <algorithm>
#include <utility>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// An index 1..n from one uniform deviate, the product truncated toward zero. A deviate that
// rounds up to n in single precision still stays inside the range.
std::int32_t pick(std::int32_t n) {
    const float u = fit_seam().R();
    return std::min(static_cast<std::int32_t>(static_cast<float>(n) * u) + 1, n);
}

template <class A>
void transpose(A& order, std::int32_t n) {
    const std::int32_t a = pick(n);
    const std::int32_t b = pick(n);
    if (a != b) std::swap(order(a), order(b));
}

}  // namespace

void TECHNIQUE_EL(std::int32_t& first, std::int32_t& last) {
    const std::int32_t g = iong;
    if (rbsflag(g)) {
        first = 1;
        last = nels;
    } else if (erdaflag(g)) {
        first = erdaelem(g);
        last = erdaelem(g);
    } else if (nraflag(g) || nrpflag(g)) {
        first = nraelem(g);
        last = nraelem(g);
    }
}

void RANDOM_NLAY() {
    const std::int32_t n = driver_state::nlays;
    if (n <= 0) return;
    for (std::int32_t i = 1; i <= n; ++i) jlay(i) = i;
    const std::int32_t t = std::max(1, n / 3);
    for (std::int32_t k = 1; k <= t; ++k) transpose(jlay, n);
}

void RANDOM_NMOLS() {
    const std::int32_t n = nmols;
    for (std::int32_t k = 1; k <= n; ++k) transpose(imol, n);
}

void RANDOM_NNR() {}

}  // namespace qvr
