// Double scattering of the reference sample (2 MeV 4He, IBM geometry at 170 degrees, normal
// incidence; Au0.8Ag0.2 200, TiO1.6N0.4 1500 and Si 20000 x 1e15 at/cm2) with the settings of
// the "normal" automatic mode: 500 grid cells, rejection 0.03, cut-off 20 degrees, path-ratio
// cut-off 2, coarseness 1.5, depth step 100. Reports seconds per DOUBLE_SCATT (the calculation,
// the convolution and the cache file, written into a scratch folder).
//
// BM_DoubleScattThickGold runs the engine on a thick gold target (30000 x 1e15 at/cm2, 2 MeV
// 4He, IBM geometry at 165 degrees, normal incidence, FWHM 15 keV) with `ds N 20 2 1.318` for
// 1000, 2000 and 4000 directions, in a child process and a scratch folder of its own as a run
// of the engine does, and reports the wall time of the run and the contribution summed over
// windows of detected energy (w200_1000 ... in counts), so that a run shows how far the yield
// far below the edge still moves when the grid is doubled. The engine directory is PATHQVR,
// or the build's qvr-home beside this program's folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.hpp"
#include "bench/ds_sample.hpp"
#include "bench/reference_sample.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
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

namespace fs = std::filesystem;

// What the thick-gold run hands back: its time, its end and the contribution's window sums.
struct ThickGold {
    double seconds = 0.0;
    int status = 1;
    double w200_1000 = 0.0, w1000_1400 = 0.0, w1780_1830 = 0.0;
};

// The cache file's counts between lo and hi keV (2 keV channels from 0).
double cache_window(const std::vector<double>& c, double lo, double hi) {
    double sum = 0.0;
    for (std::size_t ch = static_cast<std::size_t>(lo / 2.0) + 1;
         ch <= static_cast<std::size_t>(hi / 2.0) && ch <= c.size(); ++ch)
        sum += c[ch - 1];
    return sum;
}

// One run of the engine on the thick gold target, in this (child) process and its folder.
ThickGold thick_gold() {
    ThickGold r;
    std::ostringstream sink;
    set_console(&sink);
    const auto start = std::chrono::steady_clock::now();
    r.status = run_engine_main([&] {
        MAIN__({"ausi", "0", "0", "1", "0", "0", "0", "n", "1", "0"}, std::cin);
        return 0;
    });
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    set_console(nullptr);
    std::vector<double> c;
    std::ifstream in("ausds0101.dat");
    int ch = 0;
    double v = 0.0;
    while (in >> ch >> v) c.push_back(v);
    if (r.status != 0 || c.size() != static_cast<std::size_t>(kChannels)) {
        const std::string text = sink.str();
        std::cerr << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
        r.status = 1;
        return r;
    }
    r.w200_1000 = cache_window(c, 200.0, 1000.0);
    r.w1000_1400 = cache_window(c, 1000.0, 1400.0);
    r.w1780_1830 = cache_window(c, 1780.0, 1830.0);
    return r;
}

// The run with n directions in a fresh folder and a child process.
ThickGold thick_gold_in_child(std::int32_t n) {
    const auto prepare = [n](const fs::path& dir) {
        const fs::path example =
            fs::path(__FILE__).parent_path().parent_path() / "examples" / "rbs-au-si";
        for (const char* f : {"ausi.dat", "ausi.spc"}) fs::copy_file(example / f, dir / f);
        std::ofstream(dir / "ausi170.geo")
            << "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 165\n1\n2.0 0\nds " << n << " 20 2 1.318\n";
        std::ofstream(dir / "ausi.str") << "1 100000\n1\nAu\n0 0\n0 1\n";
        std::ofstream(dir / "qvr.prf") << "1\n30000 1\n";
    };
    return bench_child::run_in_child<ThickGold>("qvr-bench-ds-gold", prepare, thick_gold);
}

void BM_DoubleScattThickGold(benchmark::State& state) {
    ThickGold last;
    for (auto _ : state) {
        last = thick_gold_in_child(static_cast<std::int32_t>(state.range(0)));
        if (last.status != 0) {
            state.SkipWithError("the engine's run did not end normally");
            return;
        }
        state.SetIterationTime(last.seconds);
    }
    state.counters["w200_1000"] = last.w200_1000;
    state.counters["w1000_1400"] = last.w1000_1400;
    state.counters["w1780_1830"] = last.w1780_1830;
}
BENCHMARK(BM_DoubleScattThickGold)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
