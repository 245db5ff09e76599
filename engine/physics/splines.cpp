/*
 * Builds natural cubic splines and solves the banded linear systems they rest on. ISPL2D turns the
 * points into a symmetric tridiagonal system for the quadratic coefficients, has TRDSYP factor it
 * and TRDSYS solve it, then derives the other coefficients. The factored matrix stays in
 * namespace-level vectors, so a later call can fit new ordinates on the same abscissae without
 * factoring again. A second family, FDIAGP and FDIAGS, does the same two steps for five-diagonal
 * matrices. In both families the solve step relies on a factorization that ended with mark 1, and
 * the factor step overwrites its input bands.
 */
#include "engine/physics/splines.hpp"

#include <cmath>
#include <string>

#include "engine/runtime/stop.hpp"

namespace qvr {

// Number of intervals the stored factorization belongs to; 0 means none is usable. The state is
// shared by all callers, so it serves one grid at a time.
std::int32_t ispl2d_n = 0;
std::vector<float> ispl2d_h;
std::vector<float> ispl2d_dm;
std::vector<float> ispl2d_du;

// The float parameter makes the comparison see a sum rounded to single precision.
bool MACHPD(float x) {
    return x > 1.0f;
}

namespace {

// Four times the machine precision of single precision, 4 * 2^-23.
float factor_tolerance() {
    // The loop ends at f = 2^-24, where 1 + f rounds back to 1; the doubling then returns to the
    // last f that still made a difference.
    float f = 1.0f;
    while (MACHPD(1.0f + f)) f *= 0.5f;
    f *= 2.0f;
    return 4.0f * f;
}

// A caller handing arrays shorter than n asks for writes past them: refuse.
void require(std::size_t have, std::int64_t need, const char* routine, const char* array) {
    // Testing need > 0 first keeps a negative count from turning into a huge unsigned one.
    if (need > 0 && have < static_cast<std::size_t>(need)) {
        stop(std::string(" ") + routine + ": array " + array + " holds " + std::to_string(have) +
             " values, " + std::to_string(need) + " needed");
    }
}

}  // namespace

// On interval i the spline is y[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = x - x[i], for n
// intervals and n + 1 points. Mode 1 factors and solves; mode 2 reuses the stored widths and
// factors, checking only n, so x must be the same as in the last mode 1 call. mark is 0 on
// success, -1 for too few intervals, -3 for x not strictly increasing, -5 for a bad mode or no
// matching factorization, 1 if factoring fails.
void ISPL2D(std::int32_t n, std::span<const float> x, std::span<const float> y, std::int32_t mode,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& mark) {
    if (n < 3) {
        mark = -1;
        return;
    }
    require(x.size(), n + 1, "ISPL2D", "x");
    require(y.size(), n + 1, "ISPL2D", "y");
    for (std::int32_t i = 0; i < n; ++i) {
        // Written as a negation so that a NaN is refused along with equal or descending values.
        if (!(x[i] < x[i + 1])) {
            mark = -3;
            return;
        }
    }
    if (mode != 1 && mode != 2) {
        mark = -5;
        return;
    }
    if (mode == 2 && ispl2d_n != n) {
        mark = -5;
        return;
    }
    require(b.size(), n, "ISPL2D", "b");
    require(c.size(), n + 1, "ISPL2D", "c");
    require(d.size(), n, "ISPL2D", "d");

    const std::int32_t m = n - 1;  // unknowns c(1) .. c(n-1)
    if (mode == 1) {
        // TRDSYP takes no fewer than 3 unknowns, so mode 1 needs n >= 4.
        if (m < 3) {
            mark = -1;
            return;
        }
        // Invalidated before the vectors change and set again only after a successful
        // factorization; a failure therefore makes mode 2 return -5 rather than use half-finished
        // factors.
        ispl2d_n = 0;
        ispl2d_h.assign(static_cast<std::size_t>(n), 0.0f);
        ispl2d_dm.assign(static_cast<std::size_t>(m), 0.0f);
        ispl2d_du.assign(static_cast<std::size_t>(m), 0.0f);
        for (std::int32_t i = 0; i < n; ++i) ispl2d_h[i] = x[i + 1] - x[i];
        // Row i of the system (i = 1 .. n-1) is element i - 1.
        for (std::int32_t i = 1; i <= n - 2; ++i) ispl2d_du[i - 1] = ispl2d_h[i];
        for (std::int32_t i = 1; i <= n - 1; ++i) {
            ispl2d_dm[i - 1] = 2.0f * (ispl2d_h[i - 1] + ispl2d_h[i]);
        }
    }
    const std::vector<float>& h = ispl2d_h;

    std::vector<float> rs(static_cast<std::size_t>(m));
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        // Three times the jump in slope at point i. For y = 0, 1, 4 at unit spacing this gives 3 *
        // (3 - 1) = 6.
        rs[i - 1] = 3.0f * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
    }
    std::vector<float> sol(static_cast<std::size_t>(m));
    if (mode == 1) {
        std::int32_t tmark = 0;
        TRDSYP(m, ispl2d_dm, ispl2d_du, tmark);
        if (tmark != 1) {
            mark = 1;
            return;
        }
        ispl2d_n = n;
    }
    TRDSYS(m, ispl2d_dm, ispl2d_du, rs, sol);

    // Zero second derivative at both ends closes the system.
    c[0] = 0.0f;
    c[n] = 0.0f;
    for (std::int32_t i = 1; i <= n - 1; ++i) c[i] = sol[i - 1];
    for (std::int32_t i = 0; i < n; ++i) {
        b[i] = (y[i + 1] - y[i]) / h[i] - h[i] * (2.0f * c[i] + c[i + 1]) / 3.0f;
        d[i] = (c[i + 1] - c[i]) / (3.0f * h[i]);
    }
    mark = 0;
}

// Factors the matrix in place as L D L^T: dm receives the pivots, du the multipliers. mark is 1 on
// success, 0 for a vanishing pivot, -1 for a negative one, -2 for n < 3.
void TRDSYP(std::int32_t n, std::span<float> dm, std::span<float> du, std::int32_t& mark) {
    if (n < 3) {
        mark = -2;
        return;
    }
    require(dm.size(), n, "TRDSYP", "dm");
    require(du.size(), n, "TRDSYP", "du");
    const float eps = factor_tolerance();
    du[n - 1] = 0.0f;

    float row = std::fabs(dm[0]) + std::fabs(du[0]);
    if (row == 0.0f) {
        mark = 0;
        return;
    }
    if (dm[0] < 0.0f) {
        mark = -1;
        return;
    }
    if (std::fabs(dm[0]) / row <= eps) {
        mark = 0;
        return;
    }
    // q keeps the off-diagonal element before division, since the next pivot needs both forms.
    // With dm = 4, 4 and du[0] = 1, du[0] becomes 0.25 and the second pivot 4 - 1 * 0.25 = 3.75.
    float q = du[0];
    du[0] = du[0] / dm[0];
    for (std::int32_t i = 2; i <= n; ++i) {
        const std::int32_t k = i - 1;
        // Summed before elimination, so the pivot is judged against the original size of its row.
        row = std::fabs(dm[k]) + std::fabs(du[k]) + std::fabs(q);
        if (row == 0.0f) {
            mark = 0;
            return;
        }
        dm[k] = dm[k] - q * du[k - 1];
        if (dm[k] < 0.0f) {
            mark = -1;
            return;
        }
        if (std::fabs(dm[k]) / row <= eps) {
            mark = 0;
            return;
        }
        if (i < n) {
            q = du[k];
            du[k] = du[k] / dm[k];
        }
    }
    mark = 1;
}

// Needs the output of TRDSYP with mark 1, as it divides by dm unchecked. rs is overwritten, while
// dm and du stay intact for further right-hand sides.
void TRDSYS(std::int32_t n, std::span<const float> dm, std::span<const float> du,
            std::span<float> rs, std::span<float> x) {
    if (n < 1) return;
    require(dm.size(), n, "TRDSYS", "dm");
    require(du.size(), n, "TRDSYS", "du");
    require(rs.size(), n, "TRDSYS", "rs");
    require(x.size(), n, "TRDSYS", "x");
    float z = rs[0];
    rs[0] = z / dm[0];
    for (std::int32_t k = 1; k < n; ++k) {
        // z carries the forward-substituted value not yet divided by its pivot. Continuing the
        // example with rs = 5, 5: z = 5 gives 1.25, then z = 5 - 0.25 * 5 = 3.75 gives 1, and back
        // substitution yields x = 1, 1.
        z = rs[k] - du[k - 1] * z;
        rs[k] = z / dm[k];
    }
    x[n - 1] = rs[n - 1];
    for (std::int32_t k = n - 2; k >= 0; --k) x[k] = rs[k] - du[k] * x[k + 1];
}

void TRDSY(std::int32_t n, std::span<float> dm, std::span<float> du, std::span<float> rs,
           std::span<float> x, std::int32_t& mark) {
    if (n < 3) {
        mark = -2;
        return;
    }
    TRDSYP(n, dm, du, mark);
    if (mark == 1) TRDSYS(n, dm, du, rs, x);
}

// LU factorization without row exchanges. Element k of each band belongs to row k, so ld2[k] sits
// in column k - 2 and ud2[k] in column k + 2. Afterwards ld2, ld1 and d hold L, and ud1 and ud2
// hold U, whose unit diagonal is not stored. Unlike TRDSYP, it accepts negative pivots.
void FDIAGP(std::int32_t n, std::span<float> ld2, std::span<float> ld1, std::span<float> d,
            std::span<float> ud1, std::span<float> ud2, std::int32_t& mark) {
    if (n < 4) {
        mark = -1;
        return;
    }
    require(ld2.size(), n, "FDIAGP", "ld2");
    require(ld1.size(), n, "FDIAGP", "ld1");
    require(d.size(), n, "FDIAGP", "d");
    require(ud1.size(), n, "FDIAGP", "ud1");
    require(ud2.size(), n, "FDIAGP", "ud2");
    const float eps = factor_tolerance();
    // Entries outside the matrix.
    ld2[0] = 0.0f;
    ld2[1] = 0.0f;
    ld1[0] = 0.0f;
    ud1[n - 1] = 0.0f;
    ud2[n - 2] = 0.0f;
    ud2[n - 1] = 0.0f;

    float row = std::fabs(d[0]) + std::fabs(ud1[0]) + std::fabs(ud2[0]);
    if (row == 0.0f || std::fabs(d[0]) / row <= eps) {
        mark = 0;
        return;
    }
    ud1[0] = ud1[0] / d[0];
    ud2[0] = ud2[0] / d[0];

    row = std::fabs(ld1[1]) + std::fabs(d[1]) + std::fabs(ud1[1]) + std::fabs(ud2[1]);
    if (row == 0.0f) {
        mark = 0;
        return;
    }
    d[1] = d[1] - ld1[1] * ud1[0];
    if (std::fabs(d[1]) / row <= eps) {
        mark = 0;
        return;
    }
    ud1[1] = (ud1[1] - ld1[1] * ud2[0]) / d[1];
    ud2[1] = ud2[1] / d[1];

    for (std::int32_t i = 3; i <= n; ++i) {
        const std::int32_t k = i - 1;
        row = std::fabs(ld2[k]) + std::fabs(ld1[k]) + std::fabs(d[k]) + std::fabs(ud1[k]) +
              std::fabs(ud2[k]);
        if (row == 0.0f) {
            mark = 0;
            return;
        }
        // ld1[k] must be updated first: the pivot and ud1[k] below both use the new value.
        ld1[k] = ld1[k] - ld2[k] * ud1[k - 2];
        d[k] = d[k] - ld2[k] * ud2[k - 2] - ld1[k] * ud1[k - 1];
        if (std::fabs(d[k]) / row <= eps) {
            mark = 0;
            return;
        }
        if (i < n) ud1[k] = (ud1[k] - ld1[k] * ud2[k - 1]) / d[k];
        if (i < n - 1) ud2[k] = ud2[k] / d[k];
    }
    mark = 1;
}

// Forward substitution through L leaves its result in rs, then back substitution through U fills
// x. The bands must come from FDIAGP with mark 1.
void FDIAGS(std::int32_t n, std::span<const float> ld2, std::span<const float> ld1,
            std::span<const float> d, std::span<const float> ud1, std::span<const float> ud2,
            std::span<float> rs, std::span<float> x) {
    if (n < 4) return;
    require(ld2.size(), n, "FDIAGS", "ld2");
    require(ld1.size(), n, "FDIAGS", "ld1");
    require(d.size(), n, "FDIAGS", "d");
    require(ud1.size(), n, "FDIAGS", "ud1");
    require(ud2.size(), n, "FDIAGS", "ud2");
    require(rs.size(), n, "FDIAGS", "rs");
    require(x.size(), n, "FDIAGS", "x");
    rs[0] = rs[0] / d[0];
    rs[1] = (rs[1] - ld1[1] * rs[0]) / d[1];
    for (std::int32_t k = 2; k < n; ++k) {
        rs[k] = (rs[k] - ld1[k] * rs[k - 1] - ld2[k] * rs[k - 2]) / d[k];
    }
    x[n - 1] = rs[n - 1];
    x[n - 2] = rs[n - 2] - ud1[n - 2] * x[n - 1];
    for (std::int32_t k = n - 3; k >= 0; --k) {
        x[k] = rs[k] - ud1[k] * x[k + 1] - ud2[k] * x[k + 2];
    }
}

// x is written only when mark is 1. The bands then hold the factors, so another right-hand side
// goes straight to FDIAGS.
void FDIAG(std::int32_t n, std::span<float> ld2, std::span<float> ld1, std::span<float> d,
           std::span<float> ud1, std::span<float> ud2, std::span<float> rs, std::span<float> x,
           std::int32_t& mark) {
    mark = -1;
    if (n < 4) return;
    FDIAGP(n, ld2, ld1, d, ud1, ud2, mark);
    if (mark == 1) FDIAGS(n, ld2, ld1, d, ud1, ud2, rs, x);
}

}  // namespace qvr
