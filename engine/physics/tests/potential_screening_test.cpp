// Screened-potential scattering: Gauss-Mehler nodes, the pure Coulomb limit, the ratios of the
// four screening functions against the first-order screening-shift estimate.

#include "engine/physics/potential_screening.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/tests/screening_fixture.hpp"

namespace qvr {
namespace {

using testing::ScreeningState;

constexpr double kPi = 3.141592654;

TEST(Mehler, NodesAndWeightsOfOrder1024) {
    MEHLER(1024);
    // The arrays are used from index 1 and hold the positive half of a 2048-point rule. The
    // weights carry a sine factor, which equals sqrt(1 - x^2), so for the last node sin(2047 pi /
    // 4096) becomes cos(pi / 4096).
    const auto& s = vantorel::state();
    EXPECT_NEAR(s.x[1], std::cos(kPi / 4096), 1e-14);
    EXPECT_NEAR(s.w[1024], kPi / 2048 * std::cos(kPi / 4096), 1e-14);
    // Every node against its closed form; the half-angle sine carries the rounding of
    // 1 - cos(pi/2048), some 1e-10 relative.
    double worst_x = 0, worst_w = 0;
    for (int j = 1; j <= 1024; ++j) {
        worst_x = std::max(worst_x, std::fabs(s.x[j] - std::cos((2 * j - 1) * kPi / 4096)));
        worst_w =
            std::max(worst_w, std::fabs(s.w[j] - kPi / 2048 * std::sin((2 * j - 1) * kPi / 4096)));
    }
    EXPECT_LT(worst_x, 1e-9);
    EXPECT_LT(worst_w, 1e-12);
}

// Runs GET_CROSS_RATIO for helium at 170 degrees on gold, with a charge fraction from the real
// model behind gamma2_entry. That entry is shared by the whole process, so TearDown restores it.
class CrossRatio : public ScreeningState {
  protected:
    void SetUp() override {
        make(2, 10, 100.0f);
        beam(2, 4.002602f, "4He");
        element(1, 79, 196.97f, "Au");
        element(2, 14, 28.0855f, "Si");
        // The helium fraction of the 2000 stopping model.
        vantorel::gamma2_entry() = [](float e, std::int32_t jel) {
            return effective_charge_fraction(2, 4.002602f, z(jel), e, 2, false, 0.0f, 0.0f,
                                             empty_table_);
        };
    }
    void TearDown() override {
        vantorel::restore_entries();
        ScreeningState::TearDown();
    }
    static float ratio(float e, char letter, int jel = 1) {
        // A negative start value shows up if the call never sets its result.
        float r = -1;
        GET_CROSS_RATIO(1, jel, e, static_cast<float>(170.0 * kPi / 180.0), r, letter);
        return r;
    }
    // First-order shift: the screened potential near the nucleus is the Coulomb one lowered by
    // Z1 Z2 |phi'(0)| / a, so the cross section is Rutherford at E_cm + that constant.
    static double shift_estimate(float e_lab, char letter, int jel = 1) {
        // The initial slope of a sum of exponentials is the sum of coefficient times decay rate.
        // For 'l' this is 0.7750 + 0.0943 + 0.0021 = 0.8714.
        const double dphi0 = letter == 'b'   ? 1.0
                             : letter == 'l' ? 0.7466 * 1.038 + 0.2433 * 0.3876 + 0.01018 * 0.206
                                             : 0.18175 * 3.1998 + 0.50986 * 0.94229 +
                                                   0.28022 * 0.4029 + 0.028171 * 0.20162;
        const double z2 = z(1);
        double a;
        if (letter == 'b') {
            a = 0.8854 / std::pow(z2, 1.0 / 3.0);
        } else {
            // The root of g2 is the charge fraction, so 2 - 2 sqrt(g2) is the number of electrons
            // the helium still carries. Fully stripped helium adds nothing, which leaves the
            // longest screening length.
            const double g2 = vantorel::gamma2_entry()(e_lab, jel);
            a = 0.8854 /
                std::sqrt(std::pow(z2, 2.0 / 3.0) + std::pow(2.0 - 2.0 * std::sqrt(g2), 2.0 / 3.0));
        }
        // Converts laboratory keV to centre-of-mass energy in hartree. For 'b' at 500 keV, ecm =
        // 18009 and a = 0.2063, so the estimate is 1 / (1 + 158 / 3716) = 0.959, against the
        // tabulated 0.9578.
        const double ecm = 196.97 / (196.97 + 4.002602) * e_lab * 1000.0 / 27.21138;
        return 1.0 / (1.0 + 2.0 * 79.0 * dphi0 / (a * ecm));
    }
    // Static because the lambda in SetUp captures nothing and can name it only this way.
    static inline FArray<float, 2> empty_table_{"stopc"};
};

TEST_F(CrossRatio, ZeroEnergyGivesZeroWithoutSetUp) {
    // A marker in the shared state: it survives only if zero energy returns before any set-up is
    // done.
    vantorel::state().e = 12345.0;
    EXPECT_EQ(ratio(0.0f, 'u'), 0.0f);
    EXPECT_EQ(vantorel::state().e, 12345.0);
}

TEST_F(CrossRatio, PureCoulombGivesRutherford) {
    // A screening function of 1 everywhere leaves the bare Coulomb potential, so any departure
    // from 1 is the numerical error of the calculation itself.
    vantorel::phi_override() = [](double) { return 1.0; };
    EXPECT_NEAR(ratio(500.0f, 'u'), 1.0, 2e-4);
    EXPECT_NEAR(ratio(2000.0f, 'u'), 1.0, 2e-4);
}

TEST_F(CrossRatio, ScreenedRatiosOfHeliumOnGold) {
    struct Case {
        char letter;
        float energy;
        double expected;
    };
    const Case cases[] = {{'b', 500, 0.9578},  {'b', 2000, 0.9892}, {'u', 500, 0.9492},
                          {'u', 2000, 0.9872}, {'l', 500, 0.9627},  {'l', 2000, 0.9907}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.energy));
        const float r = ratio(c.energy, c.letter);
        EXPECT_NEAR(r, c.expected, 5e-4);
        // The estimate is first order and independent of the integration, so it gets a looser
        // limit, half a percent, than the tabulated value.
        EXPECT_NEAR(r, shift_estimate(c.energy, c.letter), 0.005 * r);
    }
}

TEST_F(CrossRatio, MoliereLiesBetweenFullCoulombAndZero) {
    const float r = ratio(1000.0f, 'm');
    EXPECT_GT(r, 0.9f);
    EXPECT_LT(r, 1.0f);
}

TEST_F(CrossRatio, BohrIgnoresTheMedium) {
    // The medium enters through the helium charge state, which the Bohr screening length does not
    // contain; hence exact equality.
    EXPECT_EQ(ratio(1000.0f, 'b', 1), ratio(1000.0f, 'b', 2));
}

TEST_F(CrossRatio, AngleBelowTheScanTakesTheLastStep) {
    float small = -1, tiny = -1;
    GET_CROSS_RATIO(1, 1, 2000.0f, 1e-4f, small, 'u');
    GET_CROSS_RATIO(1, 1, 2000.0f, 1e-6f, tiny, 'u');
    EXPECT_GT(small, 0.0f);
    // Exact equality shows that the result no longer depends on the angle once the scan has run
    // out.
    EXPECT_EQ(small, tiny);
}

}  // namespace
}  // namespace qvr
