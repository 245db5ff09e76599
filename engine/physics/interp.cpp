/*
 * Straight-line evaluation on small float tables, plus a line fit and an index sort. The three
 * table routines share one scheme: clamp to an end value and set the flag outside the table,
 * otherwise walk interval by interval from the caller's position and store the interval found
 * there. That position is their only memory between calls, so a run of lookups moving in the
 * search direction avoids rescanning, while a reversal needs it reset by the caller.
 */
#include "engine/physics/interp.hpp"

namespace qvr {

float INTERP2PTS(float x1, float y1, float x2, float y2, float x) {
    if (x1 == x2) return (y1 + y2) * 0.5f;
    const float s = (y2 - y1) / (x2 - x1);
    return y1 + s * (x - x1);
}

namespace {

// 1-based element access of a strided table.
struct Table {
    const float* p;
    std::ptrdiff_t stride;
    float operator()(std::int32_t i) const {
        // With stride 3, element 2 is p[3]; the index is widened before multiplying, so the offset
        // is formed in ptrdiff_t.
        return p[static_cast<std::ptrdiff_t>(i - 1) * stride];
    }
};

}  // namespace

float INTERP_XINCREASE_BOTTOMUP(const float* xtp, const float* ytp, float x, std::int32_t& pos,
                                std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride,
                                std::ptrdiff_t ystride) {
    const Table xt{xtp, xstride};
    const Table yt{ytp, ystride};
    if (x < xt(1)) {
        flag = -1;
        return yt(1);
    }
    if (x > xt(n)) {
        flag = 1;
        return yt(n);
    }
    flag = 0;
    // A start at or beyond n leaves no interval to test, so the result is 0 with flag 0.
    for (std::int32_t i = pos < 1 ? 1 : pos; i <= n - 1; ++i) {
        if (xt(i) <= x && x <= xt(i + 1)) {
            pos = i;
            return yt(i) + (x - xt(i)) * (yt(i + 1) - yt(i)) / (xt(i + 1) - xt(i));
        }
    }
    return 0.0f;
}

float INTERP_XDECREASE_BOTTOMUP(const float* xtp, const float* ytp, float x, std::int32_t& pos,
                                std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride,
                                std::ptrdiff_t ystride) {
    const Table xt{xtp, xstride};
    const Table yt{ytp, ystride};
    if (x > xt(1)) {
        flag = -1;
        return yt(1);
    }
    if (x < xt(n)) {
        flag = 1;
        return yt(n);
    }
    flag = 0;
    for (std::int32_t i = pos < 1 ? 1 : pos; i <= n - 1; ++i) {
        if (xt(i) >= x && x >= xt(i + 1)) {
            pos = i;
            // Both x differences are zero or negative here, so their signs cancel: points (10, 1)
            // and (8, 3) at x = 9 give 1 + (-1)(2)/(-2) = 2.
            return yt(i) + (x - xt(i)) * (yt(i + 1) - yt(i)) / (xt(i + 1) - xt(i));
        }
    }
    return 0.0f;
}

float INTERP_XINCREASE_TOPDOWN(const float* xtp, const float* ytp, float x, std::int32_t& pos,
                               std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride,
                               std::ptrdiff_t ystride) {
    const Table xt{xtp, xstride};
    const Table yt{ytp, ystride};
    float result = 0.0f;
    if (x < xt(1)) {
        flag = -1;
        result = yt(1);
    } else if (x > xt(n)) {
        flag = 1;
        result = yt(n);
    } else {
        // The result stays 0 unless the search below finds an interval; for x outside the table no
        // interval matches, so the end value survives the loop.
        flag = 0;
    }
    // A position past the table's end starts the search at its last interval.
    for (std::int32_t i = pos > n ? n : pos; i >= 2; --i) {
        if (xt(i - 1) <= x && x <= xt(i)) {
            pos = i;
            return yt(i) + (x - xt(i)) * (yt(i - 1) - yt(i)) / (xt(i - 1) - xt(i));
        }
    }
    return result;
}

void LINREG(const float* x, const float* y, std::int32_t n, float& slope, float& intercept) {
    if (n <= 0) {
        slope = 0.0f;
        intercept = 0.0f;
        return;
    }
    float sx = 0.0f, sy = 0.0f, sxx = 0.0f, sxy = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const float fn = static_cast<float>(n);
    const float mx = sx / fn;
    const float my = sy / fn;
    // Variance of x as mean square minus squared mean. Points (1, 2) and (3, 6) give v = 5 - 4 =
    // 1, slope 10 - 8 = 2 and intercept 0.
    const float v = sxx / fn - mx * mx;
    if (v == 0.0f) {
        slope = 0.0f;
        intercept = my;
        return;
    }
    slope = (sxy / fn - mx * my) / v;
    intercept = my - mx * slope;
}

// The caller must fill idx with valid 1-based key numbers beforehand, since they are permuted
// rather than created.
void SHELL(std::int32_t n, const float* a, std::int32_t* idx) {
    // idx and the keys are read 1-based, as the callers fill them.
    const auto key = [a](std::int32_t k) { return a[k - 1]; };
    const auto v1 = [idx](std::int32_t i) -> std::int32_t& { return idx[i - 1]; };
    std::int32_t h = 1;
    while (h <= n) h = 3 * h + 1;
    // Gaps shrink through 13, 4, 1; n = 10 starts at 4, and the last pass with gap 1 is a plain
    // insertion sort that guarantees the order.
    while (h > 1) {
        h /= 3;
        for (std::int32_t i = h + 1; i <= n; ++i) {
            const std::int32_t v = v1(i);
            std::int32_t j = i;
            while (j > h && key(v1(j - h)) > key(v)) {
                v1(j) = v1(j - h);
                j -= h;
            }
            v1(j) = v;
        }
    }
}

}  // namespace qvr
