// Double scattering of the reference sample (2 MeV 4He, IBM geometry at 170 degrees, normal
// incidence; Au0.8Ag0.2 200, TiO1.6N0.4 1500 and Si 20000 x 1e15 at/cm2) with the settings of
// the "normal" automatic mode: 500 grid cells, rejection 0.03, cut-off 20 degrees, path-ratio
// cut-off 2, coarseness 1.5, depth step 100. Reports seconds per DOUBLE_SCATT (the calculation,
// the convolution and the cache file, written into a scratch folder).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/ds_sample.hpp"
#include "bench/reference_sample.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_state.hpp"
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
    exp_par(7, 1) = 170.0f * kPi / 180.0f;
    exp_par(8, 1) = 0.0f;
    exp_par(9, 1) = 10.0f * kPi / 180.0f;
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
}

// Times DOUBLE_SCATT in a scratch folder (it writes its cache file there), console quiet;
// false when no folder could be made.
bool time_in_scratch_folder(benchmark::State& state) {
    const auto home = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-dsbench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return false;
    }
    std::filesystem::current_path(tmpl);
    std::ostringstream quiet;
    std::ostream* previous = set_console(&quiet);
    for (auto _ : state) {
        DOUBLE_SCATT();
        benchmark::DoNotOptimize(counts(1));
        quiet.str("");
    }
    set_console(previous);
    std::filesystem::current_path(home);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return true;
}

// Counts between lo and hi keV: channel n holds the energies from 2 (n - 1) to 2 n keV.
double window_sum(double lo, double hi) {
    double sum = 0.0;
    for (std::int32_t ch = static_cast<std::int32_t>(lo / 2.0) + 1;
         ch <= static_cast<std::int32_t>(hi / 2.0) && ch <= kChannels; ++ch)
        sum += counts(ch);
    return sum;
}

void BM_DoubleScattNormal(benchmark::State& state) {
    ds_sample(static_cast<float>(state.range(0)));
    time_in_scratch_folder(state);
}
// The argument is the depth step of the slab grid (1e15 at/cm2) before the coarseness factor.
BENCHMARK(BM_DoubleScattNormal)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

// The same calculation on grids of 500, 1000 and 2000 directions: besides the time, the
// contribution summed over windows of detected energy (counters w400_800 ... in counts), so
// that a run shows how far the result still moves when the grid is doubled.
void BM_DoubleScattGrid(benchmark::State& state) {
    ds_sample(100.0f);
    const std::int32_t kept = np(1);
    np(1) = static_cast<std::int32_t>(state.range(0));
    if (!time_in_scratch_folder(state)) {
        np(1) = kept;
        return;
    }
    state.counters["w400_800"] = window_sum(400.0, 800.0);
    state.counters["w800_1200"] = window_sum(800.0, 1200.0);
    state.counters["w1200_1600"] = window_sum(1200.0, 1600.0);
    state.counters["w1600_1900"] = window_sum(1600.0, 1900.0);
    np(1) = kept;
}
BENCHMARK(BM_DoubleScattGrid)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same grids for a grazing exit: scattering angle 100 degrees, the detector 80 degrees from
// the normal (10 degrees above the surface plane), where most of the contribution below the
// surface edge comes from trajectories whose second event lies inside the cut-off.
void BM_DoubleScattGridGrazing(benchmark::State& state) {
    ds_sample(100.0f);
    const std::int32_t kept = np(1);
    const float theta = exp_par(7, 1), beta = exp_par(9, 1), g2 = factg2(1);
    const bool grazing = ds_grazing(1);
    const auto restore = [&] {
        np(1) = kept;
        exp_par(7, 1) = theta;
        exp_par(9, 1) = beta;
        factg2(1) = g2;
        ds_grazing(1) = grazing;
    };
    np(1) = static_cast<std::int32_t>(state.range(0));
    exp_par(7, 1) = 100.0f * kPi / 180.0f;
    exp_par(9, 1) = 80.0f * kPi / 180.0f;
    factg2(1) = 0.001f / std::cos(exp_par(9, 1));
    ds_grazing(1) = true;
    if (!time_in_scratch_folder(state)) {
        restore();
        return;
    }
    state.counters["w600_1000"] = window_sum(600.0, 1000.0);
    state.counters["w1000_1400"] = window_sum(1000.0, 1400.0);
    state.counters["w1400_1780"] = window_sum(1400.0, 1780.0);
    state.counters["w1780_1880"] = window_sum(1780.0, 1880.0);
    restore();
}
BENCHMARK(BM_DoubleScattGridGrazing)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
