// Double scattering of the reference sample (2 MeV 4He, normal incidence; Au0.8Ag0.2 200,
// TiO1.6N0.4 1500 and Si 20000 x 1e15 at/cm2) in a grazing exit geometry (scattering angle
// 100 degrees, exit 80 degrees from the normal) with the grid rebuilt per layer, 500 grid
// cells, rejection 0.03, cut-off 20 degrees, path-ratio cut-off 2, coarseness 1.5, depth step
// 100; with and without the ultra-thin-film correction (argument 1 / 0). Reports seconds per
// calculation of one trajectory family (both events scatterings on every element).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "bench/reference_sample.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/ds_expand.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/ms_ultrathin.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kChannels = 1024;
constexpr std::int32_t kCross = 400;
constexpr float kPi = 3.14159265f;

void make_settings();

void ds_sample(float depth_step) {
    static bool made = false;
    bench_sample::straggling_sample(depth_step, 1);
    if (!made) {
        made = true;
        make_settings();
    }
    xdmin_ds_iion(1, 1) = depth_step;
    xdmin_ds_iion(1, 2) = depth_step;
}

void make_settings() {
    using bench_sample::kEls;
    amnt = 0.0f;
    amnt(1, 1) = 0.8f;
    amnt(2, 1) = 0.2f;
    amnt(3, 2) = 1.0f / 3.0f;
    amnt(4, 2) = 1.6f / 3.0f;
    amnt(5, 2) = 0.4f / 3.0f;
    amnt(6, 3) = 1.0f;
    fsigfact_ds.allocate(kEls, 1, 2);
    xdmin_ds_iion.allocate(1, 2);
    recoi1.allocate(kEls, 5000);
    recoi2.allocate(kEls, 5000);
    calc_ds.allocate(1, 92);
    f_screen.allocate(1);
    for (auto* a : {&a_cutoff, &xdmin_ds, &ds_reject, &omega, &p_cutoff, &ds_co, &ds_corr, &scross,
                    &sigfwhm}) {
        a->allocate(1);
    }
    for (auto* a : {&auto_ds, &auto_ds_nolow, &ds_grazing, &ds_ngr, &ds_npl, &dsms, &ds_nco,
                    &ds_fast, &ds_erdafoil, &ds_flag}) {
        a->allocate(1);
    }
    for (auto* a : {&geometry, &np, &nchcompr, &nrois, &ifwhmc, &flagfwhm}) a->allocate(1);
    sigmacalc_nangles.allocate(kEls, 1, 2);
    sigmacalc_nenergies.allocate(kEls, 1, 2);
    sigmacalc.allocate(kEls, 1, 2);
    indexx.allocate(16928);
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    icross = kCross;
    nonrutcs_ds.allocate(kEls, FBounds{0, kCross}, 1);
    counts.allocate(kChannels);
    totspc.allocate(kChannels, 1);
    dsigmad.allocate(FBounds{0, 2 * kChannels}, 1);
    aux_rj.allocate(FBounds{0, 4 * kChannels + 1});
    for (auto* a : {&aux1_512, &aux2_512, &aux3_512}) a->allocate(kChannels);
    verbosity.allocate(1);
    geoname.allocate(1, 1);
    ALLOC_VARS_DS();
    // Atomic densities (1e22 at/cm3) of the three layers' molecules.
    molatrho.allocate(bench_sample::kMols, 1);
    molatrho(1, 1) = 6.2f;
    molatrho(2, 1) = 8.5f;
    molatrho(3, 1) = 5.0f;

    fsigfact_ds = true;
    calc_ds = 1;
    sigmacalc = false;
    nonrutcs_ds = 1.0f;
    verbosity(1) = 1;
    geoname(1, 1) = "ref.geo";
    namebatch = "ref.spc";
    f_screen(1) = "a";
    geometry(1) = 1;
    exp_par(1, 1) = 2.0f;
    exp_par(2, 1) = 0.0f;
    exp_par(4, 1) = 10.0f;
    exp_par(7, 1) = 100.0f * kPi / 180.0f;
    exp_par(8, 1) = 0.0f;
    exp_par(9, 1) = 80.0f * kPi / 180.0f;
    factg2(1) = 0.001f / std::cos(80.0f * kPi / 180.0f);
    ds_grazing(1) = true;
    omega(1) = 1.0f;
    np(1) = 500;
    ds_reject(1) = 0.03f;
    a_cutoff(1) = 20.0f * kPi / 180.0f;
    p_cutoff(1) = 2.0f;
    xdmin_ds(1) = 1.5f;
    ds_co(1) = 1.5f;
    ds_corr(1) = 1.0f;
    scross(1) = 10.0f;
    nchcompr(1) = kChannels;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    ds_flag(1) = true;
    alloc_ds_grid();
    alloc_ds_expand();
}

// The grid builder with the marks of the correction after each build (the marks follow the
// narrowed middle band).
void marking_builder() {
    ds_entry_points().GEOM_DS = [](std::int32_t j, FArray<float, 1>& psi, FArray<float, 1>& phi,
                                   float domega, float norm) {
        GEOM_DS(j, psi, phi, domega, norm);
        const std::int32_t mm = mid_ring_ds;
        MARK_MS_ULTRATHIN(psi_c(mm + 1) - psi_c(mm) < mid_width_ds * (1.0f - 1e-4f));
    };
}

void BM_DoubleScattGrazing(benchmark::State& state) {
    ds_sample(100.0f);
    dsms(1) = state.range(0) != 0;
    marking_builder();
    std::ostringstream quiet;
    std::ostream* previous = set_console(&quiet);
    for (auto _ : state) {
        technique(1) = "rbs";
        technique(2) = "rbs";
        nels1(1) = nels1(2) = 1;
        nels2(1) = nels2(2) = nels;
        ipart = 1;
        for (std::int32_t ch = 1; ch <= kChannels; ++ch) counts(ch) = 0.0f;
        DOUBLE_SCATT_CALC();
        benchmark::DoNotOptimize(counts(1));
        quiet.str("");
    }
    set_console(previous);
    restore_ds_entry_points();
}
BENCHMARK(BM_DoubleScattGrazing)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
