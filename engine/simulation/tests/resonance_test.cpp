#include "engine/simulation/resonance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/physics/nonrutcs.hpp"
#include "engine/simulation/tests/lowe_fixture.hpp"

namespace qvr::slabtest {
namespace {

constexpr double kCut = 4.798526;

// One element with K = 0.5, beam 2000 keV, a uniform cross-section grid of 1 keV steps up to
// 3000 keV, and a two-point beam spread table that gives the same sigma at every energy.
class ResonanceTest : public LoweFixture {
  public:
    void SetUp() override {
        make_lowe_sample(1, 1, 100, 3000, 1.0f);
        recoi(1, 1) = 0.5f;
        exp_par(6, 1) = 2000.0f;
        f_resonance(1, 1) = true;
        uniform([](std::int32_t) { return 1.0; });
        spread(5.0f);
    }

    void uniform(const std::function<double(std::int32_t)>& value) {
        for (std::int32_t m = 0; m <= icross; ++m) nonrutcs(1, m, 1) = static_cast<float>(value(m));
    }

    void spread(float sigma) {
        idepth(1, 1) = 2;
        depth(1, 1, 1, 1) = 2900.0f;
        depth(1, 1, 1, 2) = 0.0f;
        de_depth(1, 1, 1, 1) = de_depth(1, 1, 1, 2) = sigma;
    }

    // Beam energy E at internal layer 3, its neighbours 10 keV above and below.
    void at(float e) {
        EIN(1, 2) = e + 10.0f;
        EIN(1, 3) = e;
        EIN(1, 4) = e - 10.0f;
    }

    void call(std::int32_t j = 3) {
        std::int32_t pos = 2;
        eout(1, j, 1) = -1.0f;
        RESONANCE(j, 1, pos);
    }

    // The piecewise-linear uniform table at E.
    double table(double e) const {
        const auto m = static_cast<std::int32_t>(e);
        const double u = e - m;
        return (1.0 - u) * nonrutcs(1, m, 1) + u * nonrutcs(1, m + 1, 1);
    }

    // Gaussian mean of table(E') / E'^2 over [E - cut sigma, E + cut sigma], divided by the
    // reference at the nearest grid point, by Simpson's rule in double precision.
    double expected_ratio(double e, double sigma) const {
        const int n = 200000;
        const double a = e - kCut * sigma;
        const double h = 2.0 * kCut * sigma / n;
        double num = 0.0, den = 0.0;
        for (int i = 0; i <= n; ++i) {
            const double x = a + i * h;
            const double wgt = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            const double g = std::exp(-0.5 * (x - e) * (x - e) / (sigma * sigma));
            num += wgt * g * table(x) / (x * x);
            den += wgt * g;
        }
        const double ref = nonrutcs(1, static_cast<std::int32_t>(e + 0.5), 1) / (e * e);
        return num / den / ref;
    }
};

TEST_F(ResonanceTest, FlatTableGivesTheNominalCrossSectionAndEnergy) {
    struct Row {
        std::string name;
        bool reaction;
        double energy_after;  // of a 1000 keV beam
    };
    // The reaction's product energy 1000 (sqrt(E / 1000 + 0.5))^2 = E + 500 keV.
    const Row rows[] = {{"scattering, K = 0.5", false, 500.0}, {"reaction", true, 1500.0}};
    for (const Row& r : rows) {
        nraflag(1) = r.reaction;
        bnra(1) = 0.5f;
        cnra(1) = 1.0f;
        at(1000.0f);
        call();
        EXPECT_NEAR(res_nonrutcs(1, 3, 1), 1.0, 1e-4) << r.name;
        EXPECT_NEAR(eout(1, 3, 1), r.energy_after, r.energy_after * 1e-4) << r.name;
    }
}

TEST_F(ResonanceTest, StepInTheTableAgainstTheGaussianIntegral) {
    uniform([](std::int32_t m) { return m <= 1000 ? 1.0 : 2.0; });
    spread(10.0f);
    for (const float e : {980.5f, 1000.5f, 1020.5f}) {
        at(e);
        call();
        const double want = expected_ratio(e, 10.0);
        EXPECT_NEAR(res_nonrutcs(1, 3, 1), want, 0.005 * want) << e;
        EXPECT_GT(eout(1, 3, 1), 0.0f) << e;
    }
    // Below the step the heavier weight of the upper side pulls the mean energy up.
    at(1000.5f);
    call();
    EXPECT_GT(eout(1, 3, 1), 0.5f * 1000.5f);
}

TEST_F(ResonanceTest, TabulatedConstantCrossSection) {
    f_nonruth(1, 1) = true;
    nnr(1, 1) = 3;
    const float xs[] = {500.0f, 1500.0f, 2500.0f};
    for (std::int32_t k = 1; k <= 3; ++k) {
        xnr(k, 1, 1) = xs[k - 1];
        ynr(k, 1, 1) = 1.3f;
    }
    alloc(ds_flag, G);
    MAKE_NONRUTCS(1, 1);
    at(1000.0f);
    call();
    EXPECT_NEAR(res_nonrutcs(1, 3, 1), 1.0, 1e-6);
    EXPECT_NEAR(eout(1, 3, 1), 500.0, 500.0 * 1e-5);
}

TEST_F(ResonanceTest, NoAverageGivesZeroEnergyAndUnitRatio) {
    struct Row {
        std::string name;
        std::function<void(ResonanceTest&)> setup;
        std::int32_t j;
    };
    const Row rows[] = {
        {"negative beam energy", [](ResonanceTest& t) { t.at(-5.0f); }, 3},
        {"beyond the last internal layer", [](ResonanceTest& t) { t.at(1000.0f); }, 101},
        {"no cross section",
         [](ResonanceTest& t) {
             t.at(1000.0f);
             t.uniform([](std::int32_t) { return 0.0; });
         },
         3},
        {"no tabulated cross section",
         [](ResonanceTest& t) {
             t.at(1000.0f);
             f_nonruth(1, 1) = true;
             nnr(1, 1) = 0;
         },
         3},
    };
    for (const Row& r : rows) {
        uniform([](std::int32_t) { return 1.0; });
        f_nonruth(1, 1) = false;
        r.setup(*this);
        res_nonrutcs(1, r.j, 1) = -7.0f;
        call(r.j);
        EXPECT_EQ(eout(1, r.j, 1), 0.0f) << r.name;
        EXPECT_EQ(res_nonrutcs(1, r.j, 1), 1.0f) << r.name;
    }
}

// Bins below max(2E - E_hi, 0.1 E, E0 / 1000) are left out: a table that is non-zero only up
// to grid point `last` gives a cross section only when a bin reaches it.
TEST_F(ResonanceTest, LowerLimitOfTheBins) {
    struct Row {
        std::string name;
        float e, sigma, e0;
        std::int32_t top;  // icross
        std::int32_t last;
        bool seen;
    };
    // Bins at E - i 1.919 keV for sigma = 20 keV.
    const Row rows[] = {
        {"0.1 E: bin at 3.93 left out", 50.0f, 20.0f, 2000.0f, 3000, 4, false},
        {"0.1 E: bin at 5.85 kept", 50.0f, 20.0f, 2000.0f, 3000, 5, true},
        {"E0 / 1000: bin at 7.77 left out", 50.0f, 20.0f, 8000.0f, 3000, 7, false},
        {"E0 / 1000: bin at 9.69 kept", 50.0f, 20.0f, 8000.0f, 3000, 9, true},
        {"mirror of the table end: bin at 88.5 left out", 100.0f, 20.0f, 2000.0f, 110, 89, false},
        {"mirror of the table end: bin at 90.4 kept", 100.0f, 20.0f, 2000.0f, 110, 90, true},
    };
    for (const Row& r : rows) {
        uniform([&](std::int32_t m) { return m <= r.last ? 1.0 : 0.0; });
        spread(r.sigma);
        exp_par(6, 1) = r.e0;
        icross = r.top;
        at(r.e);
        call();
        if (r.seen) {
            EXPECT_GT(eout(1, 3, 1), 0.0f) << r.name;
        } else {
            EXPECT_EQ(eout(1, 3, 1), 0.0f) << r.name;
            EXPECT_EQ(res_nonrutcs(1, 3, 1), 1.0f) << r.name;
        }
    }
}

TEST_F(ResonanceTest, BeamSpreadFromTheTable) {
    struct Row {
        std::string name;
        float e;
        float sigma;  // the spread the table gives there
    };
    const Row rows[] = {
        {"above the first energy", 1000.5f, 5.0f},
        {"inside the table", 450.5f, 5.0f + 45.0f * (900.0f - 450.5f) / 900.0f},
    };
    for (const Row& r : rows) {
        uniform([&](std::int32_t m) { return m <= static_cast<std::int32_t>(r.e) ? 1.0 : 2.0; });
        spread(r.sigma);
        at(r.e);
        call();
        const float ratio = res_nonrutcs(1, 3, 1);
        const float energy = eout(1, 3, 1);
        idepth(1, 1) = 2;
        depth(1, 1, 1, 1) = 900.0f;
        depth(1, 1, 1, 2) = 0.0f;
        de_depth(1, 1, 1, 1) = 5.0f;
        de_depth(1, 1, 1, 2) = 50.0f;
        call();
        EXPECT_NEAR(res_nonrutcs(1, 3, 1), ratio, 1e-5f * ratio) << r.name;
        EXPECT_NEAR(eout(1, 3, 1), energy, 1e-5f * energy) << r.name;
    }
}

TEST_F(ResonanceTest, ZeroReferenceCrossSectionGivesUnitRatio) {
    uniform([](std::int32_t m) { return m == 1000 ? 0.0 : 1.0; });
    at(1000.0f);
    call();
    EXPECT_EQ(res_nonrutcs(1, 3, 1), 1.0f);
    EXPECT_NEAR(eout(1, 3, 1), 500.0f, 0.5f);
}

}  // namespace
}  // namespace qvr::slabtest
