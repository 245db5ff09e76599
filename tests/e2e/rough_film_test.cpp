// Rough films run by the engine program as a user runs them: 2027 keV 4He at 160 degrees on
// a thin gold film of 31.7e15 at/cm2. A film whose thickness follows a gamma distribution is
// compared with the probability-weighted sum of smooth films that the test has the engine
// compute at many points of the same distribution; the roughness models that spread the
// energy instead are compared with the smooth film.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/e2e_support.hpp"
#include "tests/support/gamma_reference.hpp"

namespace {

namespace ref = qvr::testref;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";

constexpr int channels = 1024;
constexpr double t_au = 31.7;  // 1e15 at/cm2

// 1024 channels of 2 keV from 0, 2027 keV 4He, 15 keV FWHM, IBM at 160 degrees, 5 msr.
const char* const geometry = "8\n1 1024\n4He 4He\n2027\n15\nIBM\n0 160\n5\n2.0 0\n";
const char* const gold = "1 100000\n1\nAu\n0 0\n0 1\n";
const char* const gold_on_silicon = "1 100000\n2\nAu\n0 0\n0 1\nSi\n0 0\n0 1\n";
const char* const gamma_rough = "rough gamma\n1 0 0\n0 0\n0 0\n0 0\n";

using Spectrum = std::vector<double>;

// The two-character code of a sample number in result file names.
std::string code(int n) {
    const int tens = n / 10;
    std::string c(2, ' ');
    c[0] = static_cast<char>(tens < 10 ? '0' + tens : 87 + tens);
    c[1] = static_cast<char>('0' + n % 10);
    return c;
}

struct Sample {
    std::string structure;  // file name of the structure, written from `structures`
    std::string profile;
};

// Simulates a batch of samples, each with its own profile, in one run of the engine, and
// returns their spectra in batch order.
std::vector<Spectrum> run_batch(const std::vector<std::pair<std::string, std::string>>& structures,
                                const std::vector<Sample>& samples) {
    qvr::e2e::Sandbox box;
    box.copy_in(example_dir + "/ausi.dat", "au.dat");
    box.write_file("au.geo", geometry);
    for (const auto& [name, text] : structures) box.write_file(name + ".str", text);
    std::string batch;
    std::string selection;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        batch += "au.dat 10.0 au " + samples[i].structure + "\n";
        selection += "1\n";
        box.write_file("b" + code(static_cast<int>(i) + 1) + ".prf", samples[i].profile);
    }
    box.write_file("b.spc", batch);
    box.write_file("qvr.ord", selection);
    const auto out = box.run(QVR_PROGRAM, {"b", "0", "0", "1", "0", "0", "0", "p", "1", "0"});
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    std::vector<Spectrum> spectra;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string name = "bf" + code(static_cast<int>(i) + 1) + "01.dat";
        EXPECT_TRUE(box.exists(name)) << out.console;
        spectra.push_back(box.exists(name)
                              ? qvr::e2e::fitted_spectrum(box.read_file(name), channels)
                              : Spectrum{});
    }
    return spectra;
}

struct Moments {
    double area, mean, sd;  // counts, channels, channels
};

Moments moments(const Spectrum& s, int lo, int hi) {
    double s0 = 0.0;
    double s1 = 0.0;
    for (int ch = lo; ch <= hi; ++ch) {
        s0 += s[ch];
        s1 += s[ch] * ch;
    }
    const double mean = s1 / s0;
    double s2 = 0.0;
    for (int ch = lo; ch <= hi; ++ch) s2 += s[ch] * (ch - mean) * (ch - mean);
    return {s0, mean, std::sqrt(s2 / s0)};
}

double largest_difference(const Spectrum& a, const Spectrum& b, int lo, int hi) {
    double d = 0.0;
    for (int ch = lo; ch <= hi; ++ch) d = std::max(d, std::fabs(a[ch] - b[ch]));
    return d;
}

// Cells of the gamma distribution of the gold thickness, each with its probability and mean
// thickness: 190 cells of probability 1/200 up to the 0.95 quantile, then cells whose upper
// tail halves each time down to 0.05 / 2^14, and the rest, so that the long upper tail is
// resolved too.
std::vector<std::pair<double, double>> reference_cells(double t, double r) {
    std::vector<double> p;
    for (int j = 1; j <= 190; ++j) p.push_back(j / 200.0);
    for (int m = 1; m <= 14; ++m) p.push_back(1.0 - 0.05 * std::pow(0.5, m));
    std::vector<std::pair<double, double>> cells;
    double lo = 0.0;
    double p_lo = 0.0;
    for (std::size_t j = 0; j <= p.size(); ++j) {
        const double hi = j < p.size() ? ref::gamma_quantile(t, r, p[j]) : ref::infinite;
        const double p_hi = j < p.size() ? p[j] : 1.0;
        cells.emplace_back(p_hi - p_lo, ref::gamma_cell_mean(t, r, lo, hi));
        lo = hi;
        p_lo = p_hi;
    }
    return cells;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

// The rough sample, the smooth film of the mean thickness, and the mixture of smooth films at
// the reference cells, on nothing or on 10000e15 at/cm2 of silicon.
struct Comparison {
    Spectrum rough, smooth, mixture;
};

Comparison compare(double r, bool on_silicon) {
    const auto profile = [on_silicon](double x, const std::string& rough) {
        if (!on_silicon) return "1\n" + number(x) + " 1" + rough + "\n";
        return "2\n" + number(x) + " 1 0" + rough + "\n10000 0 1" + (rough.empty() ? "" : " 0 0") +
               "\n";
    };
    const std::string head = on_silicon ? gold_on_silicon : gold;
    const auto cells = reference_cells(t_au, r);
    std::vector<Sample> samples = {{"rough", profile(t_au, " " + number(r) + " 0")},
                                   {"smooth", profile(t_au, "")}};
    for (const auto& cell : cells) samples.push_back({"smooth", profile(cell.second, "")});
    const auto spectra = run_batch({{"rough", head + gamma_rough}, {"smooth", head}}, samples);
    Comparison c;
    if (spectra.size() != samples.size() || spectra.back().empty()) return c;
    c.rough = spectra[0];
    c.smooth = spectra[1];
    c.mixture.assign(channels + 1, 0.0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (int ch = 1; ch <= channels; ++ch) c.mixture[ch] += cells[i].first * spectra[i + 2][ch];
    }
    return c;
}

// The gold peak of a thin rough film holds the counts of the mixture of smooth films and has
// its shape. The widest cells of the engine's grid, in the upper tail, carry their probability
// at one thickness, so the peak comes out up to about 3.5 % narrower than the finely resolved
// mixture.
TEST(RoughFilm, GammaRoughGoldKeepsTheCountsOfTheMixtureOfSmoothFilms) {
    for (const double r : {10.0, 26.3, 40.0, 63.4}) {
        SCOPED_TRACE("r " + number(r));
        const Comparison c = compare(r, false);
        ASSERT_FALSE(c.mixture.empty());
        const Moments rough = moments(c.rough, 1, channels);
        const Moments mixture = moments(c.mixture, 1, channels);
        const Moments smooth = moments(c.smooth, 1, channels);
        ASSERT_GT(smooth.area, 0.0);
        EXPECT_NEAR(rough.area / mixture.area, 1.0, 0.003);
        // The thicker films of the mixture meet a slightly larger cross section.
        EXPECT_NEAR(mixture.area / smooth.area, 1.0, 0.01);
        const double top = *std::max_element(c.mixture.begin(), c.mixture.end());
        EXPECT_LE(largest_difference(c.rough, c.mixture, 1, channels), 0.02 * top);
        EXPECT_NEAR(rough.sd / mixture.sd, 1.0, r <= 10.0 ? 0.005 : 0.04);
        EXPECT_GT(rough.sd, smooth.sd);
    }
}

// A rough gold film on silicon: the gold peak as above, and the silicon edge below it, which
// the spread of the gold thickness smears, follows the mixture channel by channel.
TEST(RoughFilm, RoughBuriedInterfaceFollowsTheMixture) {
    const Comparison c = compare(26.3, true);
    ASSERT_FALSE(c.mixture.empty());
    // The gold signal lies above 1700 keV, the silicon edge near 1100 keV.
    const int gold_from = 850;
    const Moments rough = moments(c.rough, gold_from, channels);
    const Moments mixture = moments(c.mixture, gold_from, channels);
    EXPECT_NEAR(rough.area / mixture.area, 1.0, 0.003);
    const double gold_top = *std::max_element(c.mixture.begin() + gold_from, c.mixture.end());
    EXPECT_LE(largest_difference(c.rough, c.mixture, gold_from, channels), 0.02 * gold_top);
    const double silicon_top =
        *std::max_element(c.mixture.begin() + 1, c.mixture.begin() + gold_from);
    ASSERT_GT(silicon_top, 0.0);
    EXPECT_LE(largest_difference(c.rough, c.mixture, 1, gold_from - 1), 0.02 * silicon_top);
    EXPECT_NEAR(moments(c.rough, 1, gold_from - 1).area / moments(c.mixture, 1, gold_from - 1).area,
                1.0, 0.003);
}

// The models that spread the energy of a rough layer move counts; a thin film keeps its area.
TEST(RoughFilm, EnergySpreadingModelsKeepTheAreaOfAThinFilm) {
    const std::string profile = "1\n31.7 1\n";
    const std::vector<std::pair<std::string, std::string>> structures = {
        {"smooth", gold},
        {"layer", std::string(gold) + "rough\n1 0 0\n0 0\n0 0\n0 0\n"},
        {"gauss", std::string(gold) + "rough gauss\n1 0 0\n0 0\n0 0\n0 0\n"},
        {"interface", std::string(gold) + "rough\n4 0 0\n0 0\n0 0\n0 0\n"},
        {"density", std::string(gold) + "rough\n6 0 0\n0 0\n0 0\n0 0\n"},
        {"angle", std::string(gold) + "rough\n0 1 0\n20 0\n0 0\n0 0\n"},
    };
    // Layer roughness 5 stays below a fifth of the film (no gamma distribution); the gauss
    // word keeps 15 Gaussian as well; the density varies by 50 %; the angle of incidence by
    // 20 degrees.
    const std::vector<Sample> samples = {{"smooth", profile},
                                         {"layer", "1\n31.7 1 5 0\n"},
                                         {"gauss", "1\n31.7 1 15 0\n"},
                                         {"interface", "1\n31.7 1 15 0\n"},
                                         {"density", "1\n31.7 1 0.5 0\n"},
                                         {"angle", profile}};
    const auto spectra = run_batch(structures, samples);
    ASSERT_EQ(spectra.size(), samples.size());
    ASSERT_FALSE(spectra.back().empty());
    const Moments smooth = moments(spectra[0], 1, channels);
    ASSERT_GT(smooth.area, 0.0);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].structure);
        const Moments m = moments(spectra[i], 1, channels);
        EXPECT_NEAR(m.area / smooth.area, 1.0, 0.001);
        // Spread, not unchanged.
        EXPECT_GT(m.sd, smooth.sd * 1.0005);
    }
}

}  // namespace
