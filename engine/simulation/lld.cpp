#include "engine/simulation/lld.hpp"

#include <algorithm>
#include <cmath>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void MAKE_LLD(float& start) {
    if (f_lld(iong) || f_lld_off(iong)) return;
    const std::int32_t n = nchcompr(iong);
    // Written so that a start that is not a number leaves too.
    if (!(start <= static_cast<float>(n) / 10.0F)) return;
    // Held within the integers; below channel 1 nothing is counted anyway.
    std::int32_t c = static_cast<std::int32_t>(std::trunc(std::max(start, -1e9F)));
    const std::int32_t upper = n / 10 + 1;
    // The 5 % rise is judged in double precision against the single-precision threshold, so a
    // rise of exactly 5 % does not count.
    const double threshold = static_cast<double>(0.05F);
    const std::int32_t first = c + 1;
    for (std::int32_t m = first; m <= upper; ++m) {
        if (m < 2 || m > n) continue;  // no left neighbour, or outside the spectrum
        const double y = data(m - 1, iong);
        if (y <= 5.0 || (static_cast<double>(data(m, iong)) - y) / y >= threshold) ++c;
    }
    lld(iong) = c;
    f_lld(iong) = true;
}

void EXTEND_LLD_AUX2_1024() {
    const std::int32_t l = lld(iong);
    if (l < 1 || l + 2 > nchcompr(iong)) return;
    // The sums are formed in double precision: in single precision the spread of the three
    // abscissae (2/3) is lost against their squares already for channels of a few hundred.
    double sx = 0.0, sv = 0.0, sxv = 0.0, sxx = 0.0;
    for (std::int32_t m = l; m <= l + 2; ++m) {
        const double x = m;
        const double v = static_cast<double>(data(m, iong)) - static_cast<double>(pup(m));
        sx += x;
        sv += v;
        sxv += x * v;
        sxx += x * x;
    }
    const double xbar = sx / 3.0;
    const double ybar = sv / 3.0;
    const double b = (sxv / 3.0 - xbar * ybar) / (sxx / 3.0 - xbar * xbar);
    const double a = ybar - b * xbar;
    const float flat = data(l, iong) - pup(l);
    for (std::int32_t m = 1; m <= l; ++m) {
        aux2_1024(m) = b <= 0.0 ? static_cast<float>(a + b * m) : flat;
    }
}

}  // namespace qvr
