// The surface height of a thick elemental target against its closed form: the sample is read
// and set up by the engine's own run (4He of 2000 keV on silicon, protons of 1500 keV on gold,
// both at 170 degrees, normal incidence), and the spectrum is simulated at several depth steps
// where the fit would start, each with the energy-spread tables a run at that step builds.
// The closed form is the screened Rutherford cross section at the beam energy over the
// stopping factor at the surface,
//   H = Q Omega sigma(E0) gain / [eps(E0)] / cos(alpha),
//   [eps] = K S_in(E0) / cos(alpha) + S_out(K E0) / cos(beta),
// with the stopping taken from the engine's own tables between their grid points. The slab
// engine takes the stopping of a slab at its entrance energy, so its height converges to the
// closed form in proportion to the depth step.
//
// With a detector resolution the edge is smeared, and the height is read from a line through
// the channels 30 to 90 keV below it. There the spectrum is no longer the closed form's: the
// energy spread grows with depth, so where the spectrum slopes the spreading brings more yield
// into a channel from the side of the larger spread than it takes away to it (about
// dY/dE d(sigma^2)/dE; +0.07 % for protons in gold, whose straggling is large beside their
// stopping). The test follows that with a spectrum of its own: the thick target integrated in
// fine depth steps, each step's yield spread with the width the engine's spread table gives
// at its beam energy, and read by the same line.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/closed_forms.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/init.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

namespace fs = std::filesystem;
namespace cf = closed_forms;

constexpr double theta = 170.0 * cf::deg;
constexpr double cos_in = 1.0;
const double cos_out = std::cos(10.0 * cf::deg);
constexpr double gain = 2.0;           // keV per channel, offset 0
constexpr double charge_omega = 10.0;  // uC msr
constexpr std::int32_t g = 1;

struct Target {
    const char* name;
    const char* ions;  // beam and detected particle
    double e0;         // keV
    const char* element;
    double fwhm;  // detector resolution, keV (0: none, and no energy spread)
};

const std::array<Target, 4> targets = {{{"he_on_si", "4He 4He", 2000.0, "Si", 0.0},
                                        {"p_on_au", "1H 1H", 1500.0, "Au", 0.0},
                                        {"he_on_si_resolved", "4He 4He", 2000.0, "Si", 15.0},
                                        {"p_on_au_resolved", "1H 1H", 1500.0, "Au", 15.0}}};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

// Stopping of the one-element sample for particle k at energy E (keV per 1e15 at/cm2): the
// engine's table, straight between its grid points.
double stopping(double energy, std::int32_t k) {
    const double x = std::clamp(energy / xnnstop(g), 0.0, static_cast<double>(innstop) - 1.0);
    const auto j = static_cast<std::int32_t>(x);
    const double t = x - j;
    return ((1.0 - t) * nnstop(1, j, g, k) + t * nnstop(1, j + 1, g, k)) * 1e-3;
}

double cross_section(double energy) {
    return cf::screened(z1(g, 1), m1(g, 1), z(1), m(1), energy, theta);
}

double closed_form_height(double e0) {
    const double k = cf::kinematic(m1(g, 1), m(1), theta);
    const double eps = k * stopping(e0, 1) / cos_in + stopping(k * e0, 2) / cos_out;
    return charge_omega * cf::yield_unit * cross_section(e0) * gain / eps / cos_in;
}

// A polynomial of degree 1 or 2 through the channels whose centres lie `near` to `far` keV
// below the edge (least squares), taken at the edge.
template <class Counts>
double height_at_edge(const Counts& counts, double edge, double near, double far, int degree) {
    const int n = degree + 1;
    double s[5] = {}, t[3] = {};
    for (std::int32_t ch = 1; ch <= nchcompr(g); ++ch) {
        const double x = gain * (ch - 0.5) - edge;
        if (x < -far || x > -near) continue;
        double p = 1.0;
        for (int i = 0; i < 2 * n - 1; ++i) {
            s[i] += p;
            if (i < n) t[i] += p * counts(ch);
            p *= x;
        }
    }
    // Normal equations, by elimination.
    double a[3][4] = {};
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) a[r][c] = s[r + c];
        a[r][n] = t[r];
    }
    for (int i = 0; i < n; ++i) {
        for (int r = i + 1; r < n; ++r) {
            const double f = a[r][i] / a[i][i];
            for (int c = i; c <= n; ++c) a[r][c] -= f * a[i][c];
        }
    }
    double c[3] = {};
    for (int i = n - 1; i >= 0; --i) {
        double v = a[i][n];
        for (int j = i + 1; j < n; ++j) v -= a[i][j] * c[j];
        c[i] = v / a[i][i];
    }
    return c[0];
}

// Without resolution: a parabola through the channels 4 to 60 keV below the edge (the slabs
// give the spectrum steps a few keV wide that the fit averages out). With it: a line through
// the channels 30 to 90 keV below, clear of the smeared edge.
template <class Counts>
double measured_height(const Counts& counts, double edge, bool resolved) {
    return resolved ? height_at_edge(counts, edge, 30.0, 90.0, 1)
                    : height_at_edge(counts, edge, 4.0, 60.0, 2);
}

// The engine's spread table of the element: the full width (keV) at beam energy E, straight
// between its points as the spectrum builder reads it.
struct SpreadTable {
    std::vector<double> energy, width;  // energies falling

    double at(double e) const {
        if (e >= energy.front()) return width.front();
        for (std::size_t i = 1; i < energy.size(); ++i) {
            if (e >= energy[i]) {
                const double t = (e - energy[i - 1]) / (energy[i] - energy[i - 1]);
                return width[i - 1] + t * (width[i] - width[i - 1]);
            }
        }
        return width.back();
    }
};

SpreadTable spread_table() {
    SpreadTable t;
    for (std::int32_t k = 1; k <= idepth(g, 1); ++k) {
        t.energy.push_back(depth(g, 1, 1, k));
        t.width.push_back(depth(g, 1, 2, k));
    }
    return t;
}

// The thick target's spectrum computed here, channels 1 .. nchcompr(g) (entry 0 unused): the
// beam slowed down in depth steps of 0.5e15 at/cm2 by fourth-order Runge-Kutta, the way out
// from the range of the detected particle (the reciprocal stopping integrated by Simpson's
// rule), the yield of each step from the screened cross section at its middle. A step's
// yield is spread with the Gaussian of the table's width at its beam energy, or, with no
// table, shared over the detected energies the step spans. What ends more than 300 keV below
// the edge is left out.
std::vector<double> reference_spectrum(double e0, const SpreadTable* spread) {
    const double k = cf::kinematic(m1(g, 1), m(1), theta);
    const double edge = k * e0;
    const double low = edge - 300.0;
    constexpr double h = 0.02;  // keV, step of the range table
    const auto points = static_cast<std::size_t>((edge - low) / h) + 2;
    std::vector<double> range(points, 0.0);
    for (std::size_t i = 1; i < points; ++i) {
        const double a = low + h * static_cast<double>(i - 1);
        range[i] = range[i - 1] + h / 6.0 *
                                      (1.0 / stopping(a, 2) + 4.0 / stopping(a + 0.5 * h, 2) +
                                       1.0 / stopping(a + h, 2));
    }
    const auto range_of = [&](double e) {
        const double u = std::clamp((e - low) / h, 0.0, static_cast<double>(points - 2));
        const auto i = static_cast<std::size_t>(u);
        return range[i] + (u - static_cast<double>(i)) * (range[i + 1] - range[i]);
    };
    const auto energy_of = [&](double r) {
        const auto at = std::lower_bound(range.begin(), range.end(), r) - range.begin();
        const auto i = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 1, points - 1));
        return low +
               h * (static_cast<double>(i - 1) + (r - range[i - 1]) / (range[i] - range[i - 1]));
    };
    const auto detected = [&](double x, double beam) {
        const double r = range_of(k * beam) - x / cos_out;
        return r > 0.0 ? energy_of(r) : low;
    };

    std::vector<double> y(static_cast<std::size_t>(nchcompr(g)) + 1, 0.0);
    const auto add = [&](std::int32_t ch, double v) {
        if (ch >= 1 && ch <= nchcompr(g)) y[static_cast<std::size_t>(ch)] += v;
    };
    constexpr double dx = 0.5;
    const auto slowing = [](double e) { return -stopping(e, 1) / cos_in; };
    double x = 0.0, beam = e0, out = edge;
    while (out > low) {
        const double k1 = slowing(beam), k2 = slowing(beam + 0.5 * dx * k1),
                     k3 = slowing(beam + 0.5 * dx * k2), k4 = slowing(beam + dx * k3);
        const double next = beam + dx / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
        const double middle = beam + 0.5 * dx * k2;
        const double next_out = detected(x + dx, next);
        const double w = charge_omega * cf::yield_unit * cross_section(middle) * dx / cos_in;
        if (spread != nullptr) {
            const double e = 0.5 * (out + next_out);
            const double s = spread->at(middle) / 2.3548200450309493 * std::sqrt(2.0);
            const auto first = static_cast<std::int32_t>((e - 6.0 * s) / gain);
            const auto last = static_cast<std::int32_t>((e + 6.0 * s) / gain) + 1;
            for (std::int32_t ch = std::max(first, 1); ch <= last; ++ch) {
                add(ch, 0.5 * w *
                            (std::erf((gain * ch - e) / s) - std::erf((gain * (ch - 1) - e) / s)));
            }
        } else if (out > next_out) {
            for (auto ch = static_cast<std::int32_t>(next_out / gain);
                 ch <= static_cast<std::int32_t>(out / gain); ++ch) {
                const double lo = std::max(next_out, gain * ch);
                const double hi = std::min(out, gain * (ch + 1));
                if (hi > lo) add(ch + 1, w * (hi - lo) / (out - next_out));
            }
        }
        x += dx;
        beam = next;
        out = next_out;
    }
    return y;
}

struct Heights {
    bool set_up = false;  // the probe ran
    double closed_form = 0.0;
    double unspread = 0.0;              // the test's own spectrum without spread, read alike
    std::array<double, 3> expected{};   // per depth step: the height the engine should show
    std::array<double, 3> deviation{};  // per depth step, relative to `expected`
};

const std::array<float, 3> depth_steps = {100.0f, 30.0f, 10.0f};

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Sets the target up through the engine's run and simulates it at each depth step, right after
// the run's first simulation, where the search would start. The run takes a child process of
// its own, in a folder of its own, so that nothing it leaves behind reaches the other tests.
Heights run(const Target& t) {
    std::string pattern = (fs::temp_directory_path() / "qvr_surface_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path dir = pattern;
    fs::copy_file(fs::path(QVR_TEST_DATA_DIR) / "thick-target" / "thick.dat", dir / "thick.dat");
    write(dir / "thick.spc", "thick.dat 10.0 thick170 thick\n");
    write(dir / "thick170.geo", std::string("8\n1 1024\n") + t.ions + "\n" + std::to_string(t.e0) +
                                    "\n" + std::to_string(t.fwhm) + "\nIBM\n0 170\n1\n2.0 0\n");
    write(dir / "thick.str", std::string("1 100000\n1\n") + t.element + "\n0 0\n0 1\n");
    write(dir / "qvr.prf", "1\n20000 1\n");
    const fs::path data = fs::path(QVR_TEST_DATA_DIR) / ".." / ".." / ".." / ".." / "data";
    const std::string engine_dir = fs::canonical(data).string();

    Heights h;
    int fd[2];
    if (pipe(fd) != 0) return h;
    const pid_t child = fork();
    if (child == 0) {
        close(fd[0]);
        fs::current_path(dir);
        setenv("PATHQVR", engine_dir.c_str(), 1);
        std::ostringstream sink;
        set_console(&sink);
        // what earlier tests of the program left allocated or replaced
        restore_entry_points();
        restore_init_seam();
        release_vars_2();
        release_vars_1();
        DEALLOC_VARS_SPEC();
        Heights seen;
        const EntryPoints::Step first = entry_points().INIT_NTESKSIM;
        entry_points().INIT_NTESKSIM = [&] {
            first();
            iong = g;
            seen.closed_form = closed_form_height(t.e0);
            const double edge = cf::kinematic(m1(g, 1), m(1), theta) * t.e0;
            const bool resolved = t.fwhm > 0.0;
            const auto reference_height = [&](const SpreadTable* spread, bool read_resolved) {
                const std::vector<double> y = reference_spectrum(t.e0, spread);
                return measured_height(
                    [&](std::int32_t ch) { return y[static_cast<std::size_t>(ch)]; }, edge,
                    read_resolved);
            };
            seen.unspread = reference_height(nullptr, false);
            for (std::size_t i = 0; i < depth_steps.size(); ++i) {
                // The step as a run at that step sets it up: slab thickness, then the spread
                // tables on the slab grid.
                xdminx = depth_steps[i];
                iong = g;
                init_seam().ISTOP();
                STRAGGLING();
                iong = g;
                recalc_iong = true;
                float x2 = 0.0f;
                entry_points().NTESKSIM(x2);
                seen.expected[i] = seen.closed_form;
                if (resolved) {
                    const SpreadTable spread = spread_table();
                    seen.expected[i] =
                        spread.energy.empty() ? 0.0 : reference_height(&spread, true);
                }
                const double engine = measured_height(
                    [](std::int32_t ch) { return static_cast<double>(totspc(ch, g)); }, edge,
                    resolved);
                seen.deviation[i] = engine / seen.expected[i] - 1.0;
            }
            seen.set_up = true;
            stop(" probe");
        };
        run_engine_main([&] {
            std::istringstream in;
            MAIN__({"thick", "x", "0", "1", "0", "0", "0", "n", "1", "0"}, in);
            return 0;
        });
        if (!seen.set_up) std::fprintf(stderr, "%s", sink.str().c_str());
        const ssize_t n = ::write(fd[1], &seen, sizeof seen);
        _exit(n == static_cast<ssize_t>(sizeof seen) ? 0 : 1);
    }
    close(fd[1]);
    if (child > 0) {
        if (read(fd[0], &h, sizeof h) != static_cast<ssize_t>(sizeof h)) h = Heights{};
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fd[0]);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return h;
}

class SurfaceHeight : public ::testing::TestWithParam<Target> {};

TEST_P(SurfaceHeight, ConvergesToTheClosedFormWithTheDepthStep) {
    const Heights h = run(GetParam());
    ASSERT_TRUE(h.set_up) << "the engine's run did not reach its first simulation";
    ASSERT_GT(h.closed_form, 0.0);
    const auto pct = [](double v) { return std::to_string(100.0 * v) + " %"; };
    std::string seen = "relative deviations at depth steps 100, 30, 10: " + pct(h.deviation[0]) +
                       " " + pct(h.deviation[1]) + " " + pct(h.deviation[2]);
    if (GetParam().fwhm > 0.0) {
        seen += "; the spread spectrum's own height over the closed form at step 10: " +
                pct(h.expected[2] / h.closed_form - 1.0);
    }
    SCOPED_TRACE(seen);
    // The test's own spectrum without spread, read as an unresolved spectrum is, is the closed
    // form: its integration and the reading hold well inside the tolerance below.
    EXPECT_NEAR(h.unspread / h.closed_form, 1.0, 2e-5);
    for (const double e : h.expected) ASSERT_GT(e, 0.0) << "no spread table to follow";
    // The slab engine's first-order stepping leaves the height a little above what it should
    // be at the default step, and less so at each finer step.
    EXPECT_GT(h.deviation[0], 0.0);
    EXPECT_LT(h.deviation[0], 3e-3);
    EXPECT_LT(h.deviation[1], h.deviation[0]);
    EXPECT_LT(std::fabs(h.deviation[2]), h.deviation[1]);
    EXPECT_LT(std::fabs(h.deviation[2]), 2e-4);
}

INSTANTIATE_TEST_SUITE_P(Targets, SurfaceHeight, ::testing::ValuesIn(targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvr
