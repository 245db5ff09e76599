#include "engine/physics/nonrutcs.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/runtime/real_index.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

bool extended_table(std::int32_t g) {
    return rbsflag(g) || erdaflag(g);
}

// The table of (iel, iong) seen as points 0..n, where point 0 is energy 0 with ratio 1 for
// scattering and recoil tables and 0 for reaction tables: the straight lines the running
// integral starts with.
struct Table {
    std::int32_t iel;
    std::int32_t n;
    float y0;
    float x(std::int32_t i) const { return i == 0 ? 0.0f : xnr(i, iel, iong); }
    float y(std::int32_t i) const { return i == 0 ? y0 : ynr(i, iel, iong); }
    // Value at e inside interval k (k = n: held at y(n)).
    double at(std::int32_t k, double e) const {
        if (k >= n) return y(n);
        const double xa = x(k), xb = x(k + 1), ya = y(k), yb = y(k + 1);
        if (xa == xb) return 0.5 * (ya + yb);
        return ya + (e - xa) * (yb - ya) / (xb - xa);
    }
};

}  // namespace

void MAKE_NONRUTCS(std::int32_t iel, std::int32_t kg) {
    const std::int32_t n = nnr(iel, kg);
    const bool extended = extended_table(kg);
    const float h = scross(iong);
    const std::int32_t m = icross;
    auto x = [&](std::int32_t i) { return xnr(i, iel, kg); };
    auto y = [&](std::int32_t i) { return ynr(i, iel, kg); };
    // The grid cell of energy e, held within -1..m+1: every use compares it with the grid's
    // ends, and a cell far beyond them (an energy of 1e20) must not wrap round on the cast.
    auto cell = [&](float e) {
        const float c = e / h;
        require_finite_index(c, indexnr, 1);
        return static_cast<std::int64_t>(std::clamp(c, -1.0f, static_cast<float>(m) + 1.0f));
    };
    if (n < 1) return;  // nothing tabulated: nothing to prepare

    yintnr(1, iel, iong) = extended ? x(1) * (y(1) + 1.0f) / 2.0f : x(1) * y(1) / 2.0f;
    if (cell(x(1)) > m) {
        for (std::int32_t j = 0; j <= m; ++j) indexnr(j, iel, iong) = 0;
    } else {
        for (std::int64_t j = 0; j <= cell(x(1)); ++j) indexnr(j, iel, iong) = 0;
        int beyond = 0;
        for (std::int32_t i = 2; i <= n; ++i) {
            yintnr(i, iel, iong) =
                yintnr(i - 1, iel, iong) + (x(i) - x(i - 1)) * (y(i) + y(i - 1)) / 2.0f;
            const std::int64_t p = cell(x(i - 1));
            const std::int64_t q = cell(x(i));
            const std::int64_t top = std::min<std::int64_t>(q, m);
            for (std::int64_t j = p + 1; j <= top; ++j) indexnr(j, iel, iong) = i - 1;
            if (q > m && ++beyond == 2) break;
        }
        for (std::int64_t j = cell(x(n)) + 1; j <= m; ++j) indexnr(j, iel, iong) = n;
    }

    std::int32_t i = 1;
    for (std::int32_t j = 0; j <= m; ++j) {
        const float e = static_cast<float>(j) * h;
        float v;
        if (e < x(1)) {
            v = extended ? 1.0f + e * (y(1) - 1.0f) / x(1) : y(1);
        } else if (e > x(n) || n == 1) {
            v = y(n);
        } else {
            while (i < n - 1 && x(i + 1) < e) ++i;
            if (x(i) == x(i + 1)) {
                v = (y(i) + y(i + 1)) / 2.0f;
            } else {
                v = y(i) + (e - x(i)) * (y(i + 1) - y(i)) / (x(i + 1) - x(i));
            }
        }
        nonrutcs(iel, j, iong) = v;
    }
    if (ds_flag(iong)) {
        for (std::int32_t j = 0; j <= m; ++j) nonrutcs_ds(iel, j, iong) = nonrutcs(iel, j, iong);
    }
}

float INTEGRATE_CROSSSECTION(std::int32_t iel, float e1, float e2) {
    if (nraflag(iong) && ndpflag(iong)) return sigmandp(iong);
    const float h = scross(iong);
    const std::int32_t m = icross;
    const float lo = std::min(e1, e2);
    const float hi = std::max(e1, e2);
    // A step that leaves the grid at either end has no mean, also when it lies above the
    // table, where the held last value would otherwise answer.
    require_finite_index(lo / h, indexnr, 1);
    require_finite_index(hi / h, indexnr, 1);
    if (lo < 0.0f || std::trunc(lo / h) > m) return 0.0f;
    if (std::trunc(hi / h) > m) return 0.0f;
    const Table t{iel, nnr(iel, iong), extended_table(iong) ? 1.0f : 0.0f};
    const std::int32_t n = t.n;
    if (n < 1) return 0.0f;

    std::int32_t i = indexnr(real_index(lo / h, indexnr, 1), iel, iong);
    if (i >= n) return t.y(n);
    while (lo > t.x(i + 1)) {
        ++i;
        if (i >= n) return t.y(n);
    }
    std::int32_t j = std::max(i, indexnr(real_index(hi / h, indexnr, 1), iel, iong));
    while (j < n && hi > t.x(j + 1)) ++j;

    if (i == j) return static_cast<float>(t.at(i, 0.5 * (double(lo) + double(hi))));

    // First part, whole intervals, last part. The whole intervals come from the running
    // integral when there are many; a few are summed directly, which keeps the precision of
    // narrow steps high up a long table.
    double area = (double(t.x(i + 1)) - lo) * (t.at(i, lo) + t.y(i + 1)) / 2.0;
    if (j - i > 16) {
        area += double(yintnr(j, iel, iong)) - double(yintnr(i + 1, iel, iong));
    } else {
        for (std::int32_t k = i + 1; k < j; ++k) {
            area += (double(t.x(k + 1)) - t.x(k)) * (double(t.y(k + 1)) + t.y(k)) / 2.0;
        }
    }
    area += (hi - double(t.x(j))) * (j == n ? double(t.y(n)) : (t.y(j) + t.at(j, hi)) / 2.0);
    return static_cast<float>(area / (double(hi) - lo));
}

void CROSSSECTION_SCREENING(std::int32_t iel, float e1, float e2, float& factor, float& screening) {
    if (f_nonruth(iel, iong)) {
        factor = INTEGRATE_CROSSSECTION(iel, e1, e2);
        screening = 1.0f;
        return;
    }
    factor = 1.0f;
    if (f_screen(iong) == "n") {
        screening = 1.0f;
        return;
    }
    screening = SCREENING_AT(iel, e1, e2);
}

float SCREENING_AT(std::int32_t iel, float e1, float e2) {
    const auto kk =
        static_cast<std::int32_t>(screening_point(e1, e2, scross(iong), icross, screenin.name()));
    return screenin(iel, kk, iong);
}

ScreeningColumn::ScreeningColumn(std::int32_t iel, bool used) : iel_(iel) {
    const std::int32_t g = iong;
    g_ = g;
    if (!used || !screenin.allocated() || iel < screenin.lbound(1) || iel > screenin.ubound(1) ||
        g < screenin.lbound(3) || g > screenin.ubound(3) || icross < 0 ||
        icross > screenin.ubound(2) || screenin.lbound(2) != 0 || !scross.allocated() ||
        g < scross.lbound(1) || g > scross.ubound(1)) {
        return;
    }
    const std::ptrdiff_t stride = icross >= 1 ? &screenin(iel, 1, g) - &screenin(iel, 0, g) : 0;
    column_ = StridedRun<float>(screenin(iel, 0, g), stride, 0);
    step_ = scross(g);
    top_ = icross;
    table_ = screenin.name();
}

void ScreeningColumn::check(FIndex k) const {
    (void)screenin(iel_, k, g_);
}

}  // namespace qvr
