#include "engine/fitting/ermedav.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/mcmc_ini.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t ermedav_count = 0;
FArray<double, 1> daux1;
FArray<double, 1> erc_total;
FArray<double, 1> erc2_total;

namespace {


// Adds x into the pair (sum, sum of squares).
inline void add(double& sum, double& sum2, double x) {
    sum += x;
    sum2 += x * x;
}

// Adds amount a into points p0..p1 of one column pair of erc, erc2 (contiguous in p).
inline void add_run(double* sum, double* sum2, std::int32_t p0, std::int32_t p1, double a) {
    const double a2 = a * a;
    for (std::int32_t p = p0; p <= p1; ++p) {
        sum[p] += a;
        sum2[p] += a2;
    }
}

void add_depth_grid() {
    const std::int32_t n = driver_state::nlays;
    if (n < 1) return;
    // Column m of erc and erc2 holds the 500 points one after another: point p is entry p - 1
    // from the start of the column, so the points a layer takes are added as one run.
    double* count = &ercount(1) - 1;
    auto flush = [&](std::int32_t l, std::int32_t p0, std::int32_t p1) {
        if (p1 < p0) return;
        for (std::int32_t p = p0; p <= p1; ++p) count[p] += 1.0;
        for (std::int32_t m = 1; m <= nmols; ++m)
            add_run(&erc(1, m) - 1, &erc2(1, m) - 1, p0, p1, molamnt(m, l));
    };
    std::int32_t l = 1;
    float h = thick(1);
    std::int32_t first = 1;  // first point of the present run, all in layer l
    std::int32_t p = 1;
    for (; p <= 500; ++p) {
        // At most one layer boundary is crossed per grid point.
        if (xerc(p) > h) {
            flush(l, first, p - 1);
            first = p;
            ++l;
            if (l > n) break;  // deeper points are not counted in this state
            h = h + thick(l);
        }
    }
    if (l <= n) flush(l, first, 500);
}

void add_layers() {
    const std::int32_t n = driver_state::nlays;
    // The totals pair is made by MCMC_INI_MCMC; a caller that skipped it gets it once here.
    for (auto* a : {&daux1, &erc_total, &erc2_total}) {
        if (!a->allocated() || a->ubound(1) != nmols) {
            a->deallocate();
            a->allocate(nmols);
            *a = 0.0;
        }
    }
    for (std::int32_t m = 1; m <= nmols; ++m) daux1(m) = 0.0;
    const std::int32_t col = nmols + 1;
    for (std::int32_t l = 1; l <= n; ++l) {
        const double t = thick(l);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            const double a = molamnt(m, l);
            daux1(m) += t * a;
            add(erc(l, m), erc2(l, m), a);
        }
        add(erc(l, col), erc2(l, col), t);
    }
    for (std::int32_t m = 1; m <= nmols; ++m) {
        add(erc_total(m), erc2_total(m), daux1(m));
        // Row 51 holds the totals as long as it is not a layer row.
        if (n <= 50) add(erc(51, m), erc2(51, m), daux1(m));
    }
}

}  // namespace

void ERMEDAV() {
    if (ivar_comp == 1) {
        for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
            const std::int32_t m = i_molcomp_var(i);
            for (std::int32_t j = 1; j <= molnsub(m); ++j) {
                for (std::int32_t k = 1; k <= molnats(m, j); ++k)
                    add(erc_comp(m, j, k), erc2_comp(m, j, k), molcomp(m, j, k));
            }
        }
        for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
            const std::int32_t m = i_molsubcomp_var(i);
            for (std::int32_t j = 1; j <= molnsub(m); ++j)
                add(erc_subcomp(m, j), erc2_subcomp(m, j), molsubcomp(m, j));
        }
    }

    if (fit_dens) {
        for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
            const std::int32_t m = i_moldens_var(i);
            for (std::int32_t k = 1; k <= nj_moldens_var(i); ++k) {
                const std::int32_t j = j_moldens_var(i, k);
                add(erc_moldens(m, j), erc2_moldens(m, j), molatrho(m, j));
            }
        }
    }

    if (chain_depth_grid_mode()) {
        add_depth_grid();
    } else if (chain_layer_mode()) {
        add_layers();
    }

    if (fit_stopping && innstop >= 1) {
        const std::int32_t slot = istopfit_3;
        const std::int32_t g = fit_stop_geom;
        const std::int32_t p = fit_stop_kind;
        // Entries e of one table lie a whole slot column apart.
        const std::ptrdiff_t stride = nnstop.ubound(1) - nnstop.lbound(1) + 1;
        // The first and the last entry are looked up (and checked) once; the run between them
        // is read directly.
        const float* s = &nnstop(slot, 1, g, p);
        static_cast<void>(nnstop(slot, innstop, g, p));
        static_cast<void>(erc_stop(innstop) + erc2_stop(innstop));
        double* sum = &erc_stop(1);
        double* sum2 = &erc2_stop(1);
        for (std::int32_t e = 0; e < innstop; ++e) {
            const double x = s[e * stride];
            sum[e] += x;
            sum2[e] += x * x;
        }
    }

    if (fit_sigma) {
        const std::int32_t el = fit_sigma_index;
        const std::int32_t g = fit_sigma_geom;
        for (std::int32_t k = 1; k <= nnr(el, g); ++k) add(erc_xnr(k), erc2_xnr(k), ynr(k, el, g));
    }

    if (f_rough) {
        if (rough_sw(1) == 1) rough_npar(1) = driver_state::nlays;
        for (std::int32_t r = 1; r <= 4; ++r) {
            if (rough_sw(r) != 1) continue;
            for (std::int32_t l = 1; l <= rough_npar(r); ++l)
                add(erc_rough(r, l), erc2_rough(r, l), roughpar(r, l));
        }
    }

    for (std::int32_t c = 2; c <= nvals_formula; ++c) {
        if (change_formula(c) == 1) add(erc_formula(c), erc2_formula(c), vals_formula(c));
    }

    ++ermedav_count;
}

}  // namespace qvr
