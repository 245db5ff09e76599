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

#include "bench/ds_sample.hpp"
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

constexpr std::int32_t kChannels = bench_sample::kDsChannels;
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
    bench_sample::allocate_ds_sample();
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
