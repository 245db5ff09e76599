// The shipped example examples/rbs-au-si run by the engine program as a user runs it: a gold
// film of 10e15 at/cm2 on 10000e15 at/cm2 of silicon, 2000 keV 4He at 170 degrees, simulated
// only. The simulated spectrum is checked against the closed forms of backscattering,
// computed here in double precision from the example's inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
constexpr double e2 = 1.439964e3;  // keV fm
// Counts per (uC msr) x (mb/sr) x (1e15 at/cm2).
constexpr double yield_unit = 1.0e-6 / 1.602176634e-19 * 1.0e-3 * 1.0e-27 * 1.0e15;

constexpr double m_he = 4.002602, z_he = 2;
constexpr double m_au = 196.96657, z_au = 79;
constexpr double m_si = 28.0855, z_si = 14;
constexpr double e0 = 2000.0;
constexpr double theta = 170.0 * deg;
constexpr double beta = 10.0 * deg;  // IBM, normal incidence
constexpr double charge_omega = 10.0;
constexpr double gain = 2.0;
constexpr double fwhm = 15.0;
constexpr double nt_au = 10.0;
// Published electronic stopping (ZBL2000 formula) of 4He at 2000 keV, eV per 1e15 at/cm2;
// the engine's tables for this example are built from the same formula. Gold's stopping
// changes by a few per cent between 1.1 and 2 MeV, which moves the gold terms below by
// less than 0.2 keV.
constexpr double s_au = 110.00;

double kinematic(double m1, double m2) {
    const double s = m1 * std::sin(theta);
    const double k = (std::sqrt(m2 * m2 - s * s) + m1 * std::cos(theta)) / (m1 + m2);
    return k * k;
}

double rutherford_lab(double z2, double m2, double e) {
    const double a = std::sqrt(1.0 - std::pow(m_he / m2 * std::sin(theta), 2));
    const double pre = z_he * z2 * e2 / (4.0 * e);
    return pre * pre * 4.0 / std::pow(std::sin(theta), 4) * std::pow(a + std::cos(theta), 2) / a *
           10.0;
}

// Andersen's correction of the Rutherford cross section for the screening by the electrons.
double andersen(double z2, double m2, double e) {
    const double v1 =
        48.73e-3 * z_he * z2 * std::sqrt(std::pow(z_he, 2.0 / 3.0) + std::pow(z2, 2.0 / 3.0));
    const double ecm = e * m2 / (m_he + m2);
    const double tcm = theta + std::asin(m_he / m2 * std::sin(theta));
    const double r = v1 / ecm;
    const double d = 1.0 + r + std::pow(r / (2.0 * std::sin(tcm / 2.0)), 2);
    return std::pow(1.0 + r / 2.0, 2) / (d * d);
}

// Energy of the centre of channel n (channel n covers calibration positions n - 1 to n).
double centre(double n) {
    return gain * (n - 0.5);
}

// Mean counts of the channels whose centres lie in [lo, hi] keV.
double mean_between(const std::vector<double>& s, double lo, double hi) {
    double sum = 0.0;
    int n = 0;
    for (int ch = 1; ch <= 1024; ++ch) {
        if (centre(ch) >= lo && centre(ch) <= hi) {
            sum += s[ch];
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// The energy, between the channel centres, where a falling edge passes the given level,
// searched downwards from `from` keV.
double falling_edge(const std::vector<double>& s, double level, double from) {
    for (int ch = static_cast<int>(from / gain) + 1; ch > 1; --ch) {
        if (s[ch - 1] >= level && s[ch] < level) {
            const double t = (s[ch - 1] - level) / (s[ch - 1] - s[ch]);
            return centre(ch - 1) + t * gain;
        }
    }
    return -1.0;
}
double rising_edge(const std::vector<double>& s, double level, double from) {
    for (int ch = static_cast<int>(from / gain) + 1; ch < 1024; ++ch) {
        if (s[ch] < level && s[ch + 1] >= level) {
            const double t = (level - s[ch]) / (s[ch + 1] - s[ch]);
            return centre(ch) + t * gain;
        }
    }
    return -1.0;
}

std::vector<std::string> arguments(const qvr::e2e::Sandbox& box) {
    std::vector<std::string> args;
    std::istringstream in(box.read_file("args.txt"));
    std::string a;
    while (std::getline(in, a)) args.push_back(a);
    return args;
}

// Runs the example (with the given profile in place of its own when not empty) and returns
// the simulated spectrum.
std::vector<double> run_example(const std::string& profile = {}) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    if (!profile.empty()) box.write_file("qvr.prf", profile);
    const std::vector<std::string> args = arguments(box);
    EXPECT_EQ(args.size(), 10u);
    const auto out = box.run(QVR_PROGRAM, args);
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_TRUE(box.exists("ausf0101.dat")) << out.console;
    if (!box.exists("ausf0101.dat")) return {};
    return qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
}

class RbsAuSi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { spectrum = run_example(); }
    static std::vector<double> spectrum;

    // The gold peak: channels whose centres lie within 60 keV of the film's signal.
    struct Peak {
        double area, centroid_kev, second_moment;  // counts, keV, channels^2
    };
    static Peak gold() {
        const double top = kinematic(m_he, m_au) * e0;
        double s = 0.0, s1 = 0.0;
        for (int ch = 1; ch <= 1024; ++ch) {
            if (std::fabs(centre(ch) - top) > 60.0) continue;
            s += spectrum[ch];
            s1 += spectrum[ch] * ch;
        }
        const double mean = s1 / s;
        double s2 = 0.0;
        for (int ch = 1; ch <= 1024; ++ch) {
            if (std::fabs(centre(ch) - top) > 60.0) continue;
            s2 += spectrum[ch] * (ch - mean) * (ch - mean);
        }
        return {s, centre(mean), s2 / s};
    }
    // Stopping factor of the gold film, keV per 1e15 at/cm2.
    static double gold_factor() {
        return (kinematic(m_he, m_au) * s_au + s_au / std::cos(beta)) * 1e-3;
    }
};
std::vector<double> RbsAuSi::spectrum;

TEST_F(RbsAuSi, GoldPeakAreaIsTheScreenedRutherfordYield) {
    ASSERT_EQ(spectrum.size(), 1025u);
    const double sigma = rutherford_lab(z_au, m_au, e0);
    ASSERT_NEAR(sigma, 8205.5, 0.1);
    const double fa = andersen(z_au, m_au, e0);
    ASSERT_NEAR(fa, 0.9827, 1e-4);
    const double area = charge_omega * yield_unit * sigma * fa * nt_au;
    ASSERT_NEAR(area, 5033.0, 1.0);
    EXPECT_NEAR(gold().area / area, 1.0, 0.01);
}

TEST_F(RbsAuSi, GoldPeakCentroidIsHalfTheFilmBelowTheSurfaceEnergy) {
    ASSERT_EQ(spectrum.size(), 1025u);
    const double k = kinematic(m_he, m_au);
    ASSERT_NEAR(k, 0.92249, 1e-5);
    EXPECT_NEAR(gold().centroid_kev, k * e0 - gold_factor() * nt_au / 2.0, 0.5);
}

TEST_F(RbsAuSi, GoldPeakIsSmearedOnceByTheDetector) {
    ASSERT_EQ(spectrum.size(), 1025u);
    const double sigma_det = fwhm / 2.35482 / gain;
    const double width = gold_factor() * nt_au / gain;
    const double expected = sigma_det * sigma_det + width * width / 12.0;
    // Counts binned in channels carry a variance of 1/12 channel^2 of their own (Sheppard).
    EXPECT_NEAR((gold().second_moment - 1.0 / 12.0) / expected, 1.0, 0.05);
}

TEST_F(RbsAuSi, SiliconEdgeAndPlateau) {
    ASSERT_EQ(spectrum.size(), 1025u);
    const double k = kinematic(m_he, m_si);
    ASSERT_NEAR(k, 0.56573, 1e-5);
    const double edge = k * (e0 - s_au * 1e-3 * nt_au) - s_au * 1e-3 * nt_au / std::cos(beta);
    const double plateau = mean_between(spectrum, edge - 30.0, edge - 20.0);
    ASSERT_GT(plateau, 0.0);
    EXPECT_NEAR(falling_edge(spectrum, plateau / 2.0, edge + 60.0), edge, 1.0);

    // The stopping factor of silicon, from the width of the signal of a bare silicon film of
    // 1000e15 at/cm2 simulated in the same geometry: its half-height points lie at the
    // film's surface and bottom energies.
    const std::vector<double> film = run_example("1\n1000 0 1\n");
    ASSERT_EQ(film.size(), 1025u);
    const double top = k * e0;
    const double height = mean_between(film, top - 60.0, top - 40.0);
    const double hi = falling_edge(film, height / 2.0, top + 60.0);
    const double lo = rising_edge(film, height / 2.0, top - 200.0);
    ASSERT_GT(lo, 0.0);
    ASSERT_GT(hi, lo);
    const double factor = (hi - lo) / 1000.0;  // keV per 1e15 at/cm2

    const double sigma = rutherford_lab(z_si, m_si, e0);
    ASSERT_NEAR(sigma, 247.69, 0.01);
    const double fa = andersen(z_si, m_si, e0);
    ASSERT_NEAR(fa, 0.9979, 1e-4);
    EXPECT_NEAR(plateau / (charge_omega * yield_unit * sigma * fa * gain / factor), 1.0, 0.03);
}

}  // namespace
