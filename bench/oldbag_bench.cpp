// The local search of the shipped example examples/ni-au-on-si with the calibration and the
// charge fitted too, started from a batch charge 10 % high and a geometry with the gain 1 %
// high and the offset 5 keV low: once after the annealing (argument 1), once from a profile
// file alone (argument 2). Only the local search is timed. Reported per run: sweeps,
// simulations per sweep, simulations per second and the wall time of the local search. Each
// run is a child process of its own, as a run of the engine is; a run that stops (a stage not
// in this version) is reported as an error with the engine's last lines.
//
// The engine directory is PATHQVR, or the build's qvr-home beside this program's folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/options.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qvr;

struct SearchResult {
    double seconds = 0.0;
    double calls = 0.0;
    double sweeps = 0.0;
    int status = 1;
};

fs::path example_dir() {
    return fs::path(__FILE__).parent_path().parent_path() / "examples" / "ni-au-on-si";
}

std::vector<std::string> read_lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

void write_lines(const fs::path& p, const std::vector<std::string>& v) {
    std::ofstream out(p);
    for (const auto& l : v) out << l << '\n';
}

// The example's inputs in dir, with the fitted calibration and charge and their wrong starts.
void prepare(const fs::path& dir, int mode) {
    for (const char* f : {"nias.str", "nias.dat"}) fs::copy_file(example_dir() / f, dir / f);
    auto tcn = read_lines(example_dir() / "qvr.tcn");
    tcn.at(0) = mode == 1 ? "1" : "2";
    tcn.at(1) = "1 0.05";
    tcn.at(2) = "1 25";
    tcn.at(4) = "1 0.25";
    write_lines(dir / "qvr.tcn", tcn);
    auto spc = read_lines(example_dir() / "nias.spc");
    for (auto& l : spc) {
        if (const auto at = l.find("15.5"); at != std::string::npos) l.replace(at, 4, "17.05");
    }
    write_lines(dir / "nias.spc", spc);
    auto geo = read_lines(example_dir() / "nias.geo");
    geo.at(8) = "2.02 45";
    write_lines(dir / "nias.geo", geo);
    if (mode == 2) write_lines(dir / "qvr.prf", {"2", "550 0.6 0.4 0", "10000 0 0 1"});
}

std::size_t count_x2_lines(const std::string& text, std::size_t from) {
    std::size_t n = 0;
    for (auto at = text.find("\n X2 =", from); at != std::string::npos;
         at = text.find("\n X2 =", at + 1))
        ++n;
    return n;
}

// One run in this (child) process.
SearchResult run_once() {
    SearchResult r;
    std::ostringstream sink;
    set_console(&sink);
    install_report_body();
    install_report_structure();
    bool inside = false;
    auto& s = fit_seam();
    const auto simulate = s.NTESKSIM;
    s.NTESKSIM = [&](float& x2) {
        if (inside) r.calls += 1.0;
        simulate(x2);
    };
    auto& e = entry_points();
    const auto search = e.OLDBAG;
    e.OLDBAG = [&] {
        const std::size_t from = sink.str().size();
        inside = true;
        const auto start = std::chrono::steady_clock::now();
        search();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        inside = false;
        // One progress line per sweep, and one more first when the search is the whole fit.
        const std::size_t lines = count_x2_lines(sink.str(), from > 0 ? from - 1 : 0);
        r.sweeps = static_cast<double>(lines) - (local_search ? 1.0 : 0.0);
    };
    r.status = run_engine_main([&] {
        MAIN__({"nias", "6", "0", "1", "0", "0", "0", "n", "1", "0"}, std::cin);
        return 0;
    });
    set_console(nullptr);
    if (r.status != 0) {
        const std::string text = sink.str();
        std::cerr << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    return r;
}

SearchResult run_in_child(int mode) {
    return bench_child::run_in_child<SearchResult>(
        "qvr-bench-local", [&](const fs::path& dir) { prepare(dir, mode); }, run_once);
}

void BM_ExampleLocalSearch(benchmark::State& state) {
    SearchResult total;
    int runs = 0;
    for (auto _ : state) {
        const SearchResult r = run_in_child(static_cast<int>(state.range(0)));
        if (r.status != 0) {
            state.SkipWithError("the run did not end normally");
            break;
        }
        state.SetIterationTime(r.seconds);
        total.seconds += r.seconds;
        total.calls += r.calls;
        total.sweeps += r.sweeps;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["sweeps"] = total.sweeps / runs;
    state.counters["simulations_per_sweep"] = total.sweeps > 0.0 ? total.calls / total.sweeps : 0.0;
    state.counters["simulations_per_s"] = total.seconds > 0.0 ? total.calls / total.seconds : 0.0;
    state.counters["wall_s"] = total.seconds / runs;
}

BENCHMARK(BM_ExampleLocalSearch)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
