// The reference multilayer of examples/rbs-multilayer (2 MeV 4He at 170 degrees on
// Au0.8Ag0.2 200 / TiO1.6N0.4 1500 / Si 20000 x 1e15 at/cm2, ZBL1990 stopping, Bohr
// straggling, isotopes on) as the engine itself reads and sets it up: the batch goes through
// the engine's own run up to its first simulation from the profile, once per process; then,
// as separate benchmarks,
//   Move        one simulation as a fit move repeats it after a thickness move,
//   Composition the same after a composition move of the oxynitride,
//   First       the first simulation with its stopping and energy-spread tables,
// each at the default depth step (100) and at 30 and 10.
//
// Every benchmark reports, beside its time, how far two signals of its last spectrum lie from
// closed forms computed here from the engine's own stopping tables: the silicon plateau
// 40-50 keV below the silicon edge (Rutherford with Andersen's screening over the stopping
// along the ion's path in and out, integrated in double precision), and the gold peak area
// (the same cross section integrated over the film). The engine directory is PATHQVR, or the
// build's qvr-home beside this program's folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/closed_forms.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

namespace fs = std::filesystem;
namespace cf = qvr::closed_forms;
using namespace qvr;

constexpr double theta = 170.0 * cf::deg;
constexpr double cos_in = 1.0;
constexpr double cos_out = 0.98480775301220806;  // cos 10 degrees
constexpr double e0 = 2000.0;
constexpr double gain = 2.0;  // keV per channel, offset 0
constexpr double charge_omega = 10.0;
constexpr int channels = 1024;
constexpr std::int32_t g = 1;

std::ostringstream console_sink;

fs::path example_dir() {
    return fs::path(__FILE__).parent_path().parent_path() / "examples" / "rbs-multilayer";
}

std::string engine_dir() {
    if (const char* p = std::getenv("PATHQVR"); p != nullptr && *p != '\0') return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "qvr-home").string();
}

bool ready = false;

// Reads and sets up the batch through the engine's run from the profile (a local search from
// qvr.prf) up to its first simulation, and runs the benchmarks there, while the sample is set
// up; the search and the result files are left out.
int run_inside_the_engine() {
    const fs::path dir = fs::temp_directory_path() / ("qvr-bench-mlay-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"mlay.spc", "mlay170.geo", "mlay.str", "mlay.dat", "qvr.prf"})
        fs::copy_file(example_dir() / f, dir / f);
    fs::current_path(dir);
    setenv("PATHQVR", engine_dir().c_str(), 1);
    set_console(&console_sink);
    install_report_body();
    install_report_structure();
    EntryPoints& e = entry_points();
    for (EntryPoints::Step* s : {&e.OLDBAG, &e.CONSTRA, &e.CLOSEPIXE, &e.WRITE_SPX,
                                 &e.NEWBAG_LATENT})
        *s = [] {};
    e.WRITE = [](float&) {};
    e.PARSPEC = [] {
        set_console(nullptr);
        ready = true;
        benchmark::RunSpecifiedBenchmarks();
        set_console(&console_sink);
    };
    const int status = run_engine_main([] {
        MAIN__({"mlay", "x", "0", "1", "1", "0", "0", "n", "1", "0"}, std::cin);
        return 0;
    });
    set_console(nullptr);
    if (status != 0 || !ready) {
        const std::string text = console_sink.str();
        std::cerr << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return status;
}

bool set_up() {
    return ready;
}

// ------------------------------------------------------------------ closed forms

// Stopping of layer l for direction k (1 in, 2 out) at energy E, from the engine's element
// tables (linear between grid points) weighted by the layer's atom fractions.
double layer_stopping(std::int32_t l, double energy, std::int32_t k) {
    const double step = xnnstop(g);
    const double x = std::clamp(energy / step, 0.0, static_cast<double>(innstop) - 1.0);
    const auto j = static_cast<std::int32_t>(x);
    const double t = x - j;
    double s = 0.0;
    for (std::int32_t i = 1; i <= nels; ++i) {
        const double a = amnt(i, l);
        if (a == 0.0) continue;
        s += a * ((1.0 - t) * nnstop(i, j, g, k) + t * nnstop(i, j + 1, g, k));
    }
    return s * 1e-3;  // keV per 1e15 at/cm2
}

// Energy after a path of `length` (1e15 at/cm2 along the path) in layer l, second order.
double slow_down(double energy, std::int32_t l, std::int32_t k, double length) {
    const int n = std::max(1, static_cast<int>(length / 0.5));
    const double h = length / n;
    for (int i = 0; i < n && energy > 0.0; ++i) {
        const double mid = energy - 0.5 * h * layer_stopping(l, energy, k);
        energy -= h * layer_stopping(l, mid, k);
    }
    return energy;
}

// Detected energy of a particle leaving depth x of layer l with energy E.
double detected(double energy, std::int32_t l, double x) {
    energy = slow_down(energy, l, 2, x / cos_out);
    for (std::int32_t above = l - 1; above >= 1; --above)
        energy = slow_down(energy, above, 2, thick(above) / cos_out);
    return energy;
}

// Beam energy at depth x of layer l.
double beam(std::int32_t l, double x) {
    double energy = e0;
    for (std::int32_t above = 1; above < l; ++above)
        energy = slow_down(energy, above, 1, thick(above) / cos_in);
    return slow_down(energy, l, 1, x / cos_in);
}

// Counts per channel of element slot i of layer l at depth x (1e15 at/cm2 into the layer).
double height(std::int32_t i, std::int32_t l, double x) {
    const double h = 0.5;
    const double k = cf::kinematic(m1(g, 1), m(i), theta);
    const auto ed = [&](double d) { return detected(k * beam(l, d), l, d); };
    const double below = std::max(0.0, x - h);
    const double slope = std::fabs(ed(x + h) - ed(below)) / (x + h - below);
    const double sigma = cf::screened(z1(g, 1), m1(g, 1), z(i), m(i), beam(l, x), theta);
    return charge_omega * cf::yield_unit * sigma * amnt(i, l) * gain / slope / cos_in;
}

double channel_centre(int ch) {
    return gain * (ch - 0.5);
}

// Relative error of the silicon plateau 40-50 keV below the silicon edge: the spectrum's mean
// over those channels against the closed form summed over the isotopes at each channel's
// energy. The closed form has no energy spread, so the window keeps clear of the edge as the
// detector (15 keV) and the straggling through the films above smear it: 20 to 30 keV below the
// edge the smeared step is still short of its height by most of 1 %.
double plateau_error() {
    const std::int32_t l = 3;
    // The lowest of the isotopes' edges: below it every isotope adds to the plateau.
    double edge = 1e9;
    for (std::int32_t i = 1; i <= nels; ++i) {
        if (z(i) != 14 || amnt(i, l) == 0.0f) continue;
        const double k = cf::kinematic(m1(g, 1), m(i), theta);
        edge = std::min(edge, detected(k * beam(l, 0.0), l, 0.0));
    }
    double sum_sim = 0.0, sum_cf = 0.0;
    for (int ch = 1; ch <= channels; ++ch) {
        const double ec = channel_centre(ch);
        if (ec < edge - 50.0 || ec > edge - 40.0) continue;
        sum_sim += totspc(ch, g);
        for (std::int32_t i = 1; i <= nels; ++i) {
            if (z(i) != 14 || amnt(i, l) == 0.0f) continue;
            const double k = cf::kinematic(m1(g, 1), m(i), theta);
            // The depth whose particles are detected at the channel's centre, by bisection.
            double lo = 0.0, hi = 2000.0;
            for (int it = 0; it < 50; ++it) {
                const double mid = 0.5 * (lo + hi);
                (detected(k * beam(l, mid), l, mid) > ec ? lo : hi) = mid;
            }
            sum_cf += height(i, l, 0.5 * (lo + hi));
        }
    }
    return sum_cf > 0.0 ? sum_sim / sum_cf - 1.0 : 0.0;
}

// Relative error of the gold peak area: the spectrum's counts from 25 keV below the film's
// low-energy edge to 40 keV above its surface edge, against the screened cross section
// integrated over the film.
double gold_area_error() {
    const std::int32_t l = 1;
    double expected = 0.0;
    double top = 0.0, bottom = 1e9;
    const int n = 200;
    for (std::int32_t i = 1; i <= nels; ++i) {
        if (z(i) != 79 || amnt(i, l) == 0.0f) continue;
        const double k = cf::kinematic(m1(g, 1), m(i), theta);
        top = std::max(top, detected(k * e0, l, 0.0));
        bottom = std::min(bottom, detected(k * beam(l, thick(l)), l, thick(l)));
        const double h = thick(l) / n;
        for (int s = 0; s < n; ++s) {
            const double x = (s + 0.5) * h;
            expected += charge_omega * cf::yield_unit *
                        cf::screened(z1(g, 1), m1(g, 1), z(i), m(i), beam(l, x), theta) *
                        amnt(i, l) * h / cos_in;
        }
    }
    double area = 0.0;
    for (int ch = 1; ch <= channels; ++ch) {
        const double ec = channel_centre(ch);
        if (ec >= bottom - 25.0 && ec <= top + 40.0) area += totspc(ch, g);
    }
    return expected > 0.0 ? area / expected - 1.0 : 0.0;
}

// With QVR_BENCH_SPECTRA naming a file, every benchmark appends its last spectrum there in
// full precision (name, channel, counts), so that two builds can be compared channel by
// channel.
void keep_spectrum(const std::string& name) {
    const char* path = std::getenv("QVR_BENCH_SPECTRA");
    if (path == nullptr || *path == '\0') return;
    std::ofstream out(path, std::ios::app);
    out.precision(9);
    for (int ch = 1; ch <= channels; ++ch)
        out << name << ' ' << ch << ' ' << totspc(ch, g) << '\n';
}

void report_accuracy(benchmark::State& state, const char* kind) {
    keep_spectrum(std::string(kind) + "/" + std::to_string(state.range(0)));
    state.counters["si_plateau_rel_err"] = plateau_error();
    state.counters["au_area_rel_err"] = gold_area_error();
}

// ------------------------------------------------------------------ the benchmarks

// The first simulation's tables for the given depth step: stopping (and with it the slab
// thickness), then the energy spread.
void tables(float depth_step) {
    xdminx = depth_step;
    for (iong = 1; iong <= ngeom(is); ++iong) {
        init_seam().ISTOP();
        if (flagfwhm(iong) == 2) entry_points().STRAGGLING();
    }
}

float simulate() {
    recalc_iong = true;
    float x2 = 0.0f;
    entry_points().NTESKSIM(x2);
    return x2;
}

float depth_step_of(const benchmark::State& state) {
    return static_cast<float>(state.range(0));
}

void BM_MultilayerMove(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("the sample could not be set up");
    tables(depth_step_of(state));
    const float t0 = thick(2);
    int k = 0;
    for (auto _ : state) {
        // The oxynitride's thickness moves by 0.1 % and back, as accepted and rejected moves do.
        thick(2) = (++k & 1) != 0 ? t0 * 1.001f : t0;
        entry_points().LIMIT();
        benchmark::DoNotOptimize(simulate());
    }
    thick(2) = t0;
    entry_points().LIMIT();
    simulate();
    report_accuracy(state, "move");
}

void BM_MultilayerComposition(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("the sample could not be set up");
    tables(depth_step_of(state));
    // Molecules Ti (3) and O (4) of the oxynitride (layer 2) trade 1 % of an atom fraction.
    const float ti = molamnt(3, 2), o = molamnt(4, 2);
    int k = 0;
    for (auto _ : state) {
        const float d = (++k & 1) != 0 ? 0.01f : 0.0f;
        molamnt(3, 2) = ti + d;
        molamnt(4, 2) = o - d;
        entry_points().LIMIT();
        entry_points().MOLLAYERM();
        benchmark::DoNotOptimize(simulate());
    }
    molamnt(3, 2) = ti;
    molamnt(4, 2) = o;
    entry_points().LIMIT();
    entry_points().MOLLAYERM();
    simulate();
    report_accuracy(state, "composition");
}

void BM_MultilayerFirst(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("the sample could not be set up");
    const float step = depth_step_of(state);
    for (auto _ : state) {
        // A first simulation has no stopping look-ups of an earlier call to carry over.
        slab_stopping_cache = SlabStoppingCache{};
        tables(step);
        benchmark::DoNotOptimize(simulate());
    }
    report_accuracy(state, "first");
}

BENCHMARK(BM_MultilayerMove)->Arg(100)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultilayerComposition)->Arg(100)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultilayerFirst)->Arg(100)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int status = run_inside_the_engine();
    benchmark::Shutdown();
    return status;
}
