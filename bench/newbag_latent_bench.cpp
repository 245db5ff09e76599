// The Markov chain of the uncertainty estimate.
//
// BM_ChainToy: the linear toy of the chain tests (one spectrum of 200 channels, y = t a + c b,
// the thickness of one layer and the offset sampled) with N = 10 000 states; the objective is the
// toy's own sum of squares, so the time is the chain's own work around it. Reported: sweeps per
// second and the time per proposal beside the objective. It runs in a child process: its
// arrays and replaced seams stay there.
//
// BM_ChainExample (only when QVR_BENCH_CHAIN_EXAMPLE=1): the fit of examples/ni-au-on-si with an
// mcmc.bi asking for 10 000 states (QVR_BENCH_CHAIN_STATES sets another count), thickness and
// composition moves, in a child process as a run of the engine; reported are the objective
// calls, simulations per second, the wall time, and the chain's own time (the fit before it
// left out) as seconds per 1000 states. QVR_BENCH_CHAIN_CONSOLE says where the run's console
// goes: "file" (a file of the run's folder), "null" (/dev/null), "pipe" (a pipe drained by
// another process) or, by default, a string in memory; so the cost of the console lines is seen
// beside the chain's time. The engine directory is PATHQVR or the build's qvr-home beside this
// program's folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/newbag_latent.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qvr;

constexpr int kChannels = 200;

struct Toy {
    std::vector<double> a, b, d, v;
    double objective_seconds = 0.0;
    long calls = 0;
    long sweeps = 0;
    std::mt19937 gen{1};
};

Toy& toy() {
    static Toy t;
    return t;
}

void make_toy() {
    static bool made = false;
    if (made) return;
    made = true;
    Toy& t = toy();
    for (int k = 1; k <= kChannels; ++k) {
        const double x = (k - 90.0) / 25.0;
        t.a.push_back(std::exp(-0.5 * x * x));
        t.b.push_back(k / 100.0);
        t.d.push_back(500.0 * t.a.back() + 50.0 * t.b.back());
        t.v.push_back(4.0 + t.d.back());
    }
    nspec = 1;
    is = 1;
    ngeom.allocate(1);
    ngeom(1) = 1;
    verbosity.allocate(1);
    verbosity(1) = 0;
    nels = 1;
    nmols = 1;
    nelstot_final = 1;
    nthick_active = 1;
    ALLOC_VARS_1();
    inlays = 20;
    icross = 10;
    innstop = 10;
    nchcompr_max = 16;
    nch_original_max = 16;
    ALLOC_VARS_2();
    ivar_nlay = 0;
    ivar_thick = 1;
    ivar_comp = 0;
    mcmc_kind = 2;
    mcmc_profile_search = false;
    error2 = 0.0f;
    driver_state::nlays = 1;
    thick(1) = 500.0f;
    molamnt(1, 1) = 1.0f;
    maxdepth(1) = 1e32f;
    thick_min = 0.0f;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    flag4par_iong(2, 1) = true;
    exp_par(2, 1) = 50.0f;

    entry_points().INIT_NTESKSIM = [] {};
    entry_points().WRITE = [](float&) {};
    entry_points().LIMIT = [] {};
    FitSeam& s = fit_seam();
    s.NTESKSIM = [](float& x2) {
        Toy& t = toy();
        const auto start = std::chrono::steady_clock::now();
        const double th = thick(1);
        const double c = exp_par(2, 1);
        double sum = 0.0;
        for (int k = 0; k < kChannels; ++k) {
            const double r = th * t.a[k] + c * t.b[k] - t.d[k];
            sum += r * r / t.v[k];
        }
        chig(1) = static_cast<float>(sum);
        x2 = chig(1);
        iong = 2;
        ++t.calls;
        t.objective_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    s.LIMIT3 = [](float, std::int32_t k, std::int32_t g) {
        if (k == 2) exp_par(2, g) = std::min(std::max(exp_par(2, g), 0.0f), 100.0f);
    };
    s.LIMIT = [] {};
    s.R = [] {
        std::uniform_real_distribution<float> u(1e-7f, 1.0f);
        return u(toy().gen);
    };
    s.RGAUSS = [] {
        std::normal_distribution<float> g(0.0f, 1.0f);
        return g(toy().gen);
    };
    ChainDriverSeam& c = chain_driver_seam();
    c.CALL_PERTURBL = [](float) {
        const Toy& t = toy();
        double f11 = 0, f22 = 0;
        for (int k = 0; k < kChannels; ++k) {
            f11 += t.a[k] * t.a[k] / t.v[k];
            f22 += t.b[k] * t.b[k] / t.v[k];
        }
        sl_thick(1) = static_cast<float>(1.0 / std::sqrt(f11));
        sl_par(1, 2) = static_cast<float>(1.0 / std::sqrt(f22));
    };
    c.TRANSIT_LATENT = [](float& x2) {
        ++toy().sweeps;
        TRANSIT_LATENT(x2);
    };
}

struct ToyResult {
    double seconds = 0.0;
    double objective_seconds = 0.0;
    long calls = 0;
    long sweeps = 0;
    bool ended = false;
};

// One chain of the toy, run where the toy's arrays and seams are made.
ToyResult toy_chain() {
    make_toy();
    const fs::path dir =
        fs::temp_directory_path() / ("qvr-bench-chain-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ostringstream sink;
    set_console(&sink);
    mcmc_iter = 10000;
    chain_flags::acc_any = false;
    const auto start = std::chrono::steady_clock::now();
    NEWBAG_LATENT();
    ToyResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Toy& t = toy();
    r.objective_seconds = t.objective_seconds;
    r.calls = t.calls;
    r.sweeps = t.sweeps;
    r.ended = true;
    fs::remove_all(dir);
    return r;
}

// The toy sets up its own arrays and replaces the engine's simulation, writer, limits and
// random numbers: it runs in a child process, so that nothing of it reaches the benchmarks
// after it (the example's run of the engine starts from a fresh engine).
ToyResult toy_in_child() {
    return bench_child::run_in_child<ToyResult>(toy_chain);
}

void BM_ChainToy(benchmark::State& state) {
    ToyResult r;
    for (auto _ : state) {
        r = toy_in_child();
        if (!r.ended) {
            state.SkipWithError("the toy chain did not end normally");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
    state.counters["sweeps_per_s"] = r.seconds > 0.0 ? r.sweeps / r.seconds : 0.0;
    state.counters["us_per_proposal_beside_objective"] =
        r.calls > 0 ? 1e6 * (r.seconds - r.objective_seconds) / static_cast<double>(r.calls)
                    : 0.0;
    state.counters["objective_calls"] = static_cast<double>(r.calls);
}
BENCHMARK(BM_ChainToy)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// ---------------------------------------------------------------------------------------------

struct RunResult {
    double seconds = 0.0;
    double calls = 0.0;
    double chain_seconds = 0.0;
    int status = 1;
};

long chain_states() {
    const char* n = std::getenv("QVR_BENCH_CHAIN_STATES");
    const long v = n != nullptr ? std::atol(n) : 0;
    return v > 0 ? v : 10000;
}

fs::path example_dir() {
    return fs::path(__FILE__).parent_path().parent_path() / "examples" / "ni-au-on-si";
}

std::string console_target() {
    const char* c = std::getenv("QVR_BENCH_CHAIN_CONSOLE");
    return c != nullptr ? c : "";
}

// Standard output of this process goes to the console target; false when it stays in memory.
bool redirect_console(const fs::path& dir) {
    const std::string target = console_target();
    int fd = -1;
    if (target == "file") {
        fd = open((dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (target == "null") {
        fd = open("/dev/null", O_WRONLY);
    } else if (target == "pipe") {
        int p[2];
        if (pipe(p) != 0) return false;
        if (fork() == 0) {
            close(p[1]);
            char buffer[65536];
            while (read(p[0], buffer, sizeof buffer) > 0) {
            }
            _exit(0);
        }
        close(p[0]);
        fd = p[1];
    } else {
        return false;
    }
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return false;
    close(fd);
    return true;
}

RunResult run_example(bool to_stdout) {
    RunResult r;
    std::ostringstream sink;
    set_console(to_stdout ? nullptr : &sink);
    install_report_body();
    install_report_structure();
    auto& s = fit_seam();
    const auto simulate = s.NTESKSIM;
    s.NTESKSIM = [&](float& x2) {
        r.calls += 1.0;
        simulate(x2);
    };
    auto& e = entry_points();
    const auto chain = e.NEWBAG_LATENT;
    e.NEWBAG_LATENT = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        chain();
        const auto t1 = std::chrono::steady_clock::now();
        r.chain_seconds += std::chrono::duration<double>(t1 - t0).count();
    };
    const auto start = std::chrono::steady_clock::now();
    r.status = run_engine_main([&] {
        MAIN__({"nias", "6", "0", "1", "0", "0", "0", "n", "1", "0"}, std::cin);
        return 0;
    });
    std::cout.flush();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    set_console(nullptr);
    if (r.status != 0) {
        const std::string text = sink.str();
        std::cerr << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    return r;
}

RunResult example_in_child() {
    return bench_child::run_in_child<RunResult>(
        "qvr-bench-chain-nias",
        [](const fs::path& dir) {
            for (const char* f : {"nias.spc", "nias.geo", "nias.str", "nias.dat", "qvr.tcn", "true.prf"})
                fs::copy_file(example_dir() / f, dir / f);
            std::ofstream(dir / "mcmc.bi") << chain_states() << " 2 0 1\n";
        },
        [] { return run_example(redirect_console(fs::current_path())); });
}

void BM_ChainExample(benchmark::State& state) {
    RunResult total;
    for (auto _ : state) {
        const RunResult r = example_in_child();
        if (r.status != 0) {
            state.SkipWithError("the run did not end normally");
            return;
        }
        state.SetIterationTime(r.seconds);
        total = r;
    }
    state.counters["objective_calls"] = total.calls;
    state.counters["simulations_per_s"] = total.seconds > 0.0 ? total.calls / total.seconds : 0.0;
    state.counters["wall_s"] = total.seconds;
    state.counters["chain_s"] = total.chain_seconds;
    state.counters["chain_s_per_1000_states"] =
        total.chain_seconds * 1000.0 / static_cast<double>(chain_states());
}

// Registered only on request: the chain of the example takes minutes.
[[maybe_unused]] const bool example_registered = [] {
    const char* on = std::getenv("QVR_BENCH_CHAIN_EXAMPLE");
    if (on != nullptr && *on == '1') {
        benchmark::RegisterBenchmark("BM_ChainExample", BM_ChainExample)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    return true;
}();

}  // namespace
