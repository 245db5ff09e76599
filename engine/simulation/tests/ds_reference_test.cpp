// The double-scattering yield of the engine against an independent integration written here:
// a free-standing film of one element, flat stopping, Rutherford cross sections without
// screening, no straggling. The reference integrates over the depth of the first event, the
// whole sphere of intermediate directions (parametrised around the beam direction, so the
// first event's cut-off is exact) and, in closed form, over the position of the second event
// along the intermediate path: with flat stopping the detected energy is linear in that
// position and the second cross section goes as 1 / E^2.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/tests/ds_calc_fixture.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using dstest::kE2;
using dstest::kMassAu;
using dstest::kMassHe;
using dstest::kPi;
using dstest::rad;

struct Window {
    double lo, hi;  // detected energies (keV), on channel edges
};

struct Film {
    double e0 = 2000.0;         // beam energy (keV)
    double stopping = 100.0;    // eV per 1e15 atoms/cm2, beam and scattered particle alike
    double thickness = 2000.0;  // film (1e15 atoms/cm2)
    double theta = 165.0;       // scattering angle (degrees), IBM geometry
    double alpha = 0.0;         // incidence (degrees from the normal)
    double beta = 15.0;         // exit
    double cut = 20.0;          // cut-off angle of both events (degrees)
    double charge = 10.0;       // charge times detector solid angle (uC msr)
};

constexpr double kZ1 = 2.0, kZ2 = 79.0;

// Laboratory Rutherford cross section (cm2/sr) at energy e (keV) and angle t.
double rutherford(double e, double t) {
    const double r = kMassHe / kMassAu;
    const double s = std::sin(t), c = std::cos(t);
    const double g = std::sqrt(1.0 - r * r * s * s);
    const double a = kZ1 * kZ2 * kE2 / (4.0 * e);
    return a * a * 4.0 * (c + g) * (c + g) / (s * s * s * s * g);
}

double kinematic(double t) {
    const double r = kMassHe / kMassAu;
    const double s = std::sin(t), c = std::cos(t);
    const double f = (r * c + std::sqrt(1.0 - r * r * s * s)) / (1.0 + r);
    return f * f;
}

// Counts per window of twice-scattered particles. Depth z grows into the film; the beam runs
// along b, the detected particles leave along d, both in the x-z plane.
std::vector<double> reference_yield(const Film& p, const std::vector<Window>& windows,
                                    std::int32_t n_depth, std::int32_t n_theta,
                                    std::int32_t n_phi) {
    const double al = rad(p.alpha), be = rad(p.beta), cut = rad(p.cut);
    const std::array<double, 3> b{std::sin(al), 0.0, std::cos(al)};
    const std::array<double, 3> d{std::sin(be), 0.0, -std::cos(be)};
    // Two unit vectors across the beam.
    const std::array<double, 3> e1{std::cos(al), 0.0, -std::sin(al)};
    const std::array<double, 3> e2{0.0, 1.0, 0.0};
    const double s_path = 0.001 * p.stopping;    // keV per unit along a path
    const double s_in = s_path / std::cos(al);   // per unit of depth, going in
    const double s_out = s_path / std::cos(be);  // per unit of depth, going out
    const double particles = p.charge * 1e-6 / 1.602176634e-19 * 1e-3;  // times sr
    const double per_depth = 1e15 / std::cos(al);  // atoms/cm2 along the beam per unit
    const double dx = p.thickness / n_depth;
    const double dt = (kPi - cut) / n_theta;
    const double dp = 2.0 * kPi / n_phi;
    std::vector<double> y(windows.size(), 0.0);
    for (std::int32_t it = 0; it < n_theta; ++it) {
        const double t1 = cut + (it + 0.5) * dt;
        const double domega = (std::cos(t1 - 0.5 * dt) - std::cos(t1 + 0.5 * dt)) * dp;
        const double k1 = kinematic(t1);
        const double c1 = rutherford(1.0, t1);  // times 1 / E^2
        for (std::int32_t ip = 0; ip < n_phi; ++ip) {
            const double ph = (ip + 0.5) * dp;
            std::array<double, 3> u{};
            for (int i = 0; i < 3; ++i) {
                u[i] = std::cos(t1) * b[i] +
                       std::sin(t1) * (std::cos(ph) * e1[i] + std::sin(ph) * e2[i]);
            }
            const double t2 =
                std::acos(std::clamp(u[0] * d[0] + u[1] * d[1] + u[2] * d[2], -1.0, 1.0));
            if (t2 <= cut) continue;
            const double k2 = kinematic(t2);
            const double c2 = rutherford(1.0, t2);
            const double uz = u[2];
            for (std::int32_t ix = 0; ix < n_depth; ++ix) {
                const double x = (ix + 0.5) * dx;
                const double ein = p.e0 - s_in * x;
                const double e_first = k1 * ein;  // leaving the first event
                // Path length (along the path) to a face of the film, and to a stop.
                double l_max = 1e30;
                if (uz > 1e-12) l_max = (p.thickness - x) / uz;
                if (uz < -1e-12) l_max = x / -uz;
                l_max = std::min(l_max, (e_first - 10.0) / s_path);
                if (!(l_max > 0.0)) continue;
                // Detected energy a - slope l after a second event at l.
                const double a = k2 * e_first - s_out * x;
                const double slope = k2 * s_path + s_out * uz;
                const double w = particles * per_depth * dx * domega * c1 / (ein * ein) * c2 * 1e15;
                for (std::size_t iw = 0; iw < windows.size(); ++iw) {
                    double la = 0.0, lb = l_max;
                    if (slope > 0.0) {
                        la = std::max(la, (a - windows[iw].hi) / slope);
                        lb = std::min(lb, (a - windows[iw].lo) / slope);
                    } else if (slope < 0.0) {
                        la = std::max(la, (a - windows[iw].lo) / slope);
                        lb = std::min(lb, (a - windows[iw].hi) / slope);
                    } else if (a < windows[iw].lo || a >= windows[iw].hi) {
                        continue;
                    }
                    if (!(lb > la)) continue;
                    // Integral of 1 / (e_first - s l)^2 over [la, lb].
                    const double integral =
                        (1.0 / (e_first - s_path * lb) - 1.0 / (e_first - s_path * la)) / s_path;
                    y[iw] += w * integral;
                }
            }
        }
    }
    return y;
}

class DsReferenceTest : public dstest::DsCalcFixture {
  protected:
    void SetUp() override { previous_ = set_console(&out_); }
    void TearDown() override {
        set_console(previous_);
        DsCalcFixture::TearDown();
    }

    // The film as the engine's sample: depth steps of `step`, np directions.
    void engine_film(const Film& p, std::int32_t cells, float step) {
        make_calc(1, 1, static_cast<std::int32_t>(2048.0f / gain_));
        element(1, 79, kMassAu);
        layer(1, static_cast<float>(p.thickness), 1);
        flat_stopping(static_cast<float>(p.stopping));
        angles(p.theta, p.alpha, p.beta);
        cinc(1) = static_cast<float>(1.0 / std::cos(rad(p.alpha)));
        factg1(1) = static_cast<float>(0.001 / std::cos(rad(p.alpha)));
        factg2(1) = static_cast<float>(0.001 / std::cos(rad(p.beta)));
        exp_par(1, 1) = gain_;
        exp_par(4, 1) = static_cast<float>(p.charge);
        exp_par(6, 1) = static_cast<float>(p.e0);
        eminedou(1) = 100.0f;
        xdmin(1) = step;
        xdmin_ds(1) = 1.0f;
        xdmin_ds_iion(1, 1) = step;
        xdmin_ds_iion(1, 2) = step;
        f_screen(1) = "n";
        a_cutoff(1) = static_cast<float>(rad(p.cut));
        ds_npl(1) = true;
        np(1) = cells;
        events("rbs", "rbs");
        ipart = 1;
    }

    std::vector<double> engine_yield(const std::vector<Window>& windows) {
        clear_counts();
        DOUBLE_SCATT_CALC();
        std::vector<double> y(windows.size(), 0.0);
        for (std::size_t iw = 0; iw < windows.size(); ++iw) {
            const auto first = static_cast<std::int32_t>(windows[iw].lo / gain_) + 1;
            const auto last = static_cast<std::int32_t>(windows[iw].hi / gain_);
            for (std::int32_t ch = first; ch <= last; ++ch) y[iw] += counts(ch);
        }
        return y;
    }

    std::ostringstream out_;
    std::ostream* previous_ = nullptr;
    float gain_ = 2.0f;
};

// A self-supporting gold film at normal incidence, 165 degrees: across the spectrum of twice-
// scattered particles, from the long paths inside the film to just below the surface edge, the
// engine agrees with the reference. Grid cells across the cut-off keep their part outside it,
// a path whose detected energies span less than a channel still delivers its yield, and the
// cells of the band at the surface plane sample their band.
TEST_F(DsReferenceTest, EngineAgreesWithTheReferenceInEveryWindow) {
    struct Case {
        const char* what;
        double thickness;
        std::vector<Window> windows;
    };
    const std::vector<Case> cases = {
        {"film of 2000", 2000.0, {{1000, 1400}, {1400, 1600}, {1600, 1760}, {1760, 1860}}},
        {"film of 1000", 1000.0, {{1000, 1300}, {1300, 1500}, {1500, 1650}, {1650, 1860}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Film p;
        p.thickness = c.thickness;
        const std::vector<double> ref = reference_yield(p, c.windows, 50, 320, 360);
        engine_film(p, 500, 25.0f);
        const std::vector<double> y = engine_yield(c.windows);
        for (std::size_t i = 0; i < ref.size(); ++i) {
            ASSERT_GT(ref[i], 0.0);
            EXPECT_NEAR(y[i] / ref[i], 1.0, 0.02)
                << "window " << c.windows[i].lo << "-" << c.windows[i].hi << " keV";
        }
    }
}

// Doubling the grid moves the windowed yield of the thin film, whose long paths inside the
// film are the hardest part of the sphere to sample, by less than the quadrature error that
// the comparison with the reference allows at 500 cells.
TEST_F(DsReferenceTest, YieldSettlesAsTheGridIsRefined) {
    Film p;
    p.thickness = 1000.0;
    const std::vector<Window> windows = {{1000, 1300}, {1300, 1500}, {1500, 1650}, {1650, 1860}};
    engine_film(p, 500, 25.0f);
    const std::vector<double> coarse = engine_yield(windows);
    engine_film(p, 1000, 25.0f);
    const std::vector<double> fine = engine_yield(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_GT(fine[i], 0.0);
        EXPECT_NEAR(coarse[i] / fine[i], 1.0, 0.015)
            << "window " << windows[i].lo << "-" << windows[i].hi << " keV";
    }
}

// A grazing exit (100 degrees, the detector 10 degrees above the surface plane) on a thick gold
// layer: the trajectories whose second event lies inside the cut-off count only where their
// intermediate path runs close to the surface plane or steeply, with the path factor, and they
// hold most of the yield below the surface edge. Doubling the grid moves that yield by little:
// the cells that the cut-off line crosses keep their inside part, and every such part is
// followed along several directions, since its path lengths change steeply across it; the
// band of a path cell ends where the path ratio turns extreme, wherever the ring boundaries lie.
// Each of two doublings, to 1000 and to 2000 cells, stays within a percent.
TEST_F(DsReferenceTest, GrazingExitYieldSettlesAsTheGridIsRefined) {
    Film p;
    p.thickness = 3000.0;
    p.theta = 100.0;
    p.beta = 80.0;
    const std::vector<Window> windows = {{1500, 1800}, {1800, 1880}};
    const auto yield = [&](std::int32_t cells) {
        engine_film(p, cells, 100.0f);
        ds_grazing(1) = true;
        ds_co(1) = 1.318f;
        return engine_yield(windows);
    };
    std::vector<double> coarse = yield(500);
    for (const std::int32_t cells : {1000, 2000}) {
        const std::vector<double> fine = yield(cells);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            ASSERT_GT(fine[i], 0.0);
            EXPECT_NEAR(coarse[i] / fine[i], 1.0, 0.01)
                << cells << " cells, window " << windows[i].lo << "-" << windows[i].hi << " keV";
        }
        coarse = fine;
    }
}

// The yield of a window is the yield of the trajectories that end in it, whatever the width of
// the channels: a quarter of the channel width changes it only by rounding.
TEST_F(DsReferenceTest, WindowYieldDoesNotDependOnTheChannelWidth) {
    const Film p;
    const std::vector<Window> windows = {{1000, 1400}, {1400, 1600}, {1600, 1760}, {1760, 1860}};
    gain_ = 2.0f;
    engine_film(p, 200, 50.0f);
    const std::vector<double> wide = engine_yield(windows);
    gain_ = 0.5f;
    engine_film(p, 200, 50.0f);
    const std::vector<double> narrow = engine_yield(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_GT(wide[i], 0.0);
        EXPECT_NEAR(narrow[i] / wide[i], 1.0, 0.002)
            << "window " << windows[i].lo << "-" << windows[i].hi << " keV";
    }
}

}  // namespace
}  // namespace qvr
