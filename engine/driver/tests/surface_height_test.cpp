// The surface height of a thick elemental target against its closed form: the sample is read
// and set up by the engine's own run (4He of 2000 keV on silicon, protons of 1500 keV on gold,
// both at 170 degrees, normal incidence, no detector resolution), and the spectrum is simulated
// at several depth steps where the fit would start. The closed form is the screened Rutherford
// cross section at the beam energy over the stopping factor at the surface,
//   H = Q Omega sigma(E0) gain / [eps(E0)] / cos(alpha),
//   [eps] = K S_in(E0) / cos(alpha) + S_out(K E0) / cos(beta),
// with the stopping taken from the engine's own tables between their grid points. The slab
// engine takes the stopping of a slab at its entrance energy, so its height converges to the
// closed form in proportion to the depth step.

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

#include "bench/closed_forms.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/init.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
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
};

const std::array<Target, 2> targets = {{{"he_on_si", "4He 4He", 2000.0, "Si"},
                                        {"p_on_au", "1H 1H", 1500.0, "Au"}}};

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

double closed_form_height(double e0) {
    const double k = cf::kinematic(m1(g, 1), m(1), theta);
    const double eps = k * stopping(e0, 1) / cos_in + stopping(k * e0, 2) / cos_out;
    const double sigma = cf::screened(z1(g, 1), m1(g, 1), z(1), m(1), e0, theta);
    return charge_omega * cf::yield_unit * sigma * gain / eps / cos_in;
}

// The spectrum's height at the surface edge K E0: a parabola through the channels whose
// centres lie 4 to 60 keV below the edge (least squares), taken at the edge. The slabs give
// the spectrum steps a few keV wide; the fit averages them out.
double extrapolated_height(double edge) {
    double s[5] = {}, t[3] = {};
    for (std::int32_t ch = 1; ch <= nchcompr(g); ++ch) {
        const double x = gain * (ch - 0.5) - edge;
        if (x < -60.0 || x > -4.0) continue;
        double p = 1.0;
        for (int i = 0; i < 5; ++i) {
            s[i] += p;
            if (i < 3) t[i] += p * totspc(ch, g);
            p *= x;
        }
    }
    // Normal equations of the parabola, by elimination.
    double a[3][4] = {{s[0], s[1], s[2], t[0]}, {s[1], s[2], s[3], t[1]}, {s[2], s[3], s[4], t[2]}};
    for (int i = 0; i < 3; ++i) {
        for (int r = i + 1; r < 3; ++r) {
            const double f = a[r][i] / a[i][i];
            for (int c = i; c < 4; ++c) a[r][c] -= f * a[i][c];
        }
    }
    const double c2 = a[2][3] / a[2][2];
    const double c1 = (a[1][3] - a[1][2] * c2) / a[1][1];
    return (a[0][3] - a[0][1] * c1 - a[0][2] * c2) / a[0][0];
}

struct Heights {
    bool set_up = false;  // the probe ran
    double closed_form = 0.0;
    std::array<double, 3> deviation{};  // per depth step, relative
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
    write(dir / "thick170.geo", std::string("8\n1 1024\n") + t.ions + "\n" +
                                    std::to_string(t.e0) + "\n0\nIBM\n0 170\n1\n2.0 0\n");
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
            seen.closed_form = closed_form_height(t.e0);
            const double edge = cf::kinematic(m1(g, 1), m(1), theta) * t.e0;
            for (std::size_t i = 0; i < depth_steps.size(); ++i) {
                xdminx = depth_steps[i];
                iong = g;
                init_seam().ISTOP();
                recalc_iong = true;
                float x2 = 0.0f;
                entry_points().NTESKSIM(x2);
                seen.deviation[i] = extrapolated_height(edge) / seen.closed_form - 1.0;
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
    const std::string seen = "relative deviations at depth steps 100, 30, 10: " +
                             std::to_string(h.deviation[0]) + " " + std::to_string(h.deviation[1]) +
                             " " + std::to_string(h.deviation[2]);
    SCOPED_TRACE(seen);
    // The slab engine's first-order stepping leaves the height a little above the closed form
    // at the default step, and less so at each finer step.
    EXPECT_GT(h.deviation[0], 0.0);
    EXPECT_LT(h.deviation[0], 3e-3);
    EXPECT_LT(h.deviation[1], h.deviation[0]);
    EXPECT_LT(std::fabs(h.deviation[2]), h.deviation[1]);
    EXPECT_LT(std::fabs(h.deviation[2]), 5e-4);
}

INSTANTIATE_TEST_SUITE_P(Targets, SurfaceHeight, ::testing::ValuesIn(targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvr
