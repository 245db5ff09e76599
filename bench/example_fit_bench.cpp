// A whole fit of the shipped example examples/ni-au-on-si (1024 channels, Ni/Au film on
// silicon) through the engine's own run, once per cooling preset: initialisation, moves,
// simulations and annealing as shipped; only the local search that the presets run after the
// annealing is skipped, so that the annealing is what is timed. Reported per fit: objective
// calls, temperatures, simulations per second and the wall time. Each fit runs in a child
// process of its own, as a run of the engine does; a fit that stops (a stage not in this
// version) is reported as an error with the engine's last lines.
//
// Presets 1-3 run by default; QVR_BENCH_SLOW_PRESETS=1 adds 4 and 5.
//
// BM_ExampleFitComplete times the same fits with the local search that follows the
// annealing, as a user's run does. BM_MultilayerFit fits the thicknesses of
// examples/rbs-multilayer (compositions and the number of layers held, spectrum parameters
// fixed) with the annealing from a profile 20 % off the sample's (technical file written
// here: the fast cooling values, the annealing from the profile, then the local search).
//
// The engine directory is PATHQVR, or the build's qvr-home beside this program's folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_run.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qvr;

struct FitResult {
    double seconds = 0.0;
    double calls = 0.0;
    double temperatures = 0.0;
    double best = 0.0;
    int status = 1;
};

fs::path example_dir(const std::string& name) {
    return fs::path(__FILE__).parent_path().parent_path() / "examples" / name;
}

// One fit: the example, its files, the engine's arguments, files written beside them, and
// whether the local search after the annealing runs.
struct FitCase {
    std::string example;
    std::vector<std::string> files;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> written;
    bool local_search = false;
};

FitCase nias_case(const std::string& preset, bool local_search) {
    return {"ni-au-on-si",
            {"nias.spc", "nias.geo", "nias.str", "nias.dat"},
            {"nias", preset, "0", "1", "0", "0", "0", "n", "1", "0"},
            {},
            local_search};
}

// The technical file of the multilayer fit: annealing from qvr.prf (first line 3), the
// calibration, charge and background fixed, the fast cooling values, depth step 100, the
// standard tables, and of the profile only the thicknesses free.
constexpr const char* multilayer_tcn =
    "3\n0 0.05\n0 25\n0 0.5\n0 0.25\n0 0.5\n0.9\n0.23 0.52\n40 100\n75000\n0.05 0.005\n"
    "1\n0.125\n1.25\n100\n50000\n10\n0\n1\n1\n0\n0\n2000\n1000\n1000\n0\n1\n0\n";
// The sample's thicknesses 20 % off: the two films thicker, the substrate thinner.
constexpr const char* multilayer_start =
    "3\n240 0.8 0.2 0 0 0 0\n1800 0 0 0.333333 0.533333 0.133334 0\n16000 0 0 0 0 0 1\n";

FitCase multilayer_case() {
    return {"rbs-multilayer",
            {"mlay.spc", "mlay170.geo", "mlay.str", "mlay.dat"},
            {"mlay", "6", "0", "1", "1", "0", "0", "n", "1", "0"},
            {{"qvr.tcn", multilayer_tcn}, {"qvr.prf", multilayer_start}},
            true};
}

// One fit in this (child) process.
FitResult fit(const FitCase& c) {
    FitResult r;
    std::ostringstream sink;
    set_console(&sink);
    install_report_body();
    install_report_structure();
    auto& s = fit_seam();
    const auto simulate = s.NTESKSIM;
    s.NTESKSIM = [&](float& x2) {
        r.calls += 1.0;
        simulate(x2);
    };
    const auto progress = s.PRINTFIT;
    s.PRINTFIT = [&](float t, float x2) {
        r.temperatures += 1.0;
        progress(t, x2);
    };
    if (!c.local_search) entry_points().OLDBAG = [] {};
    const auto start = std::chrono::steady_clock::now();
    r.status = run_engine_main([&] {
        MAIN__(c.arguments, std::cin);
        return 0;
    });
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.best = x2_best;
    set_console(nullptr);
    if (r.status != 0) {
        // Why the run ended: its last console lines.
        const std::string text = sink.str();
        std::cerr << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    return r;
}

// One fit in a fresh folder and a child process; the parent reads its result from a pipe.
FitResult fit_in_child(const FitCase& c) {
    return bench_child::run_in_child<FitResult>(
        "qvr-bench-fit",
        [&](const fs::path& dir) {
            for (const auto& f : c.files) fs::copy_file(example_dir(c.example) / f, dir / f);
            for (const auto& [name, text] : c.written) std::ofstream(dir / name) << text;
        },
        [&] { return fit(c); });
}

void time_fits(benchmark::State& state, const FitCase& c) {
    FitResult total;
    int fits = 0;
    for (auto _ : state) {
        const FitResult r = fit_in_child(c);
        if (r.status != 0) {
            state.SkipWithError("the fit did not end normally");
            break;
        }
        state.SetIterationTime(r.seconds);
        total.seconds += r.seconds;
        total.calls += r.calls;
        total.temperatures += r.temperatures;
        total.best = r.best;
        ++fits;
    }
    if (fits == 0) return;
    state.counters["calls_per_fit"] = total.calls / fits;
    state.counters["temperatures_per_fit"] = total.temperatures / fits;
    state.counters["simulations_per_s"] = total.seconds > 0.0 ? total.calls / total.seconds : 0.0;
    state.counters["best_x2"] = total.best;
}

void BM_ExampleFit(benchmark::State& state) {
    time_fits(state, nias_case(std::to_string(state.range(0)), false));
}

void BM_ExampleFitComplete(benchmark::State& state) {
    time_fits(state, nias_case(std::to_string(state.range(0)), true));
}

void BM_MultilayerFit(benchmark::State& state) {
    time_fits(state, multilayer_case());
}

void presets_to_run(benchmark::internal::Benchmark* b) {
    const char* slow = std::getenv("QVR_BENCH_SLOW_PRESETS");
    const int last = slow != nullptr && *slow == '1' ? 5 : 3;
    for (int k = 1; k <= last; ++k) b->Arg(k);
}

BENCHMARK(BM_ExampleFit)
    ->Apply(presets_to_run)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ExampleFitComplete)
    ->Apply(presets_to_run)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_MultilayerFit)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
