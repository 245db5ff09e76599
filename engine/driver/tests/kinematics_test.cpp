/*
 * Checks the kinematic tables for backscattering and recoil against closed formulas worked out
 * here in double precision. Tests describe one geometry with sample() and its elements with
 * element(), which write to shared global arrays, then run the table routines and read the results
 * back from such arrays. Where both routines run, IKINEM_SIGMA_ONCE goes first: it picks the
 * heaviest or the recoil element and marks what can be calculated. IKINEM_SIGMA then fills the
 * energy factors, cross-section factors and isotope differences. Arrays count from 1; sigfact and
 * deltak are indexed by element, isotope and geometry.
 */
#include "engine/driver/kinematics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/angles.hpp"
#include "engine/driver/tests/angles_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using testing::rad;

// Textbook values, computed here in double precision.
constexpr double kE2 = 1.439964;       // e^2 / (4 pi eps0), MeV fm
constexpr double kMbPerFm2 = 10.0;     // 1 fm^2 = 10 mb
constexpr double kToMb = 1.6021765e2;  // sigfact * this / E^2 (keV) is in mb

// Fraction of its energy a beam particle of mass m1 keeps after scattering off m2 by theta, in
// radians. The root needs m1 / m2 * sin(theta) to be at most 1, otherwise the result is NaN. For
// 4.0026 on 28.0855 at 170 degrees, x is 0.0247, the bracket gives 0.7522 and its square is
// 0.5657.
double kinematic_factor(double m1, double m2, double theta) {
    const double x = m1 / m2 * std::sin(theta);
    const double k = (m1 / m2 * std::cos(theta) + std::sqrt(1 - x * x)) / (1 + m1 / m2);
    return k * k;
}

// Lab-frame Rutherford cross section (mb) of backscattering at E (MeV).
double rutherford_lab(int z1, int z2, double m1, double m2, double theta, double e) {
    const double x = m1 * std::sin(theta) / m2;
    // With kE2 in MeV fm and e in MeV, a is a length in fm, so a * a is an area that kMbPerFm2
    // turns into mb.
    const double a = z1 * z2 * kE2 / (4 * e);
    const double root = std::sqrt(1 - x * x);
    // Divides by the fourth power of sin(theta), so it cannot be used at 180 degrees; the
    // straight-back test compares with the limit instead.
    return a * a * 4 / std::pow(std::sin(theta), 4) * std::pow(std::cos(theta) + root, 2) / root *
           kMbPerFm2;
}

// Lab-frame recoil cross section (mb) at recoil angle phi and beam energy E (MeV).
double recoil_lab(int z1, int z2, double m1, double m2, double phi, double e) {
    // The divisor is 2 * e here and 4 * e for backscattering, so this square already holds the
    // factor 4 that rutherford_lab writes out.
    const double a = z1 * z2 * kE2 / (2 * e);
    return a * a * std::pow(1 + m1 / m2, 2) / std::pow(std::cos(phi), 3) * kMbPerFm2;
}

// Adds to the geometry fixture the two steps that these tests share. Call sample() first, since it
// sizes the arrays that element() writes to.
class Kinematics : public testing::GeometrySetupTest {
  protected:
    // One geometry, IBM; `elements` structure elements.
    void sample(int elements, bool recoil, float theta_deg, float m_beam, int z_beam,
                float alpha_deg = 0) {
        make_sample(1, elements);
        rbsflag(1) = !recoil;
        erdaflag(1) = recoil;
        geometry(1) = 1;
        exp_par(7, 1) = theta_deg;
        exp_par(8, 1) = alpha_deg;
        m1(1, 1) = m_beam;
        z1(1, 1) = z_beam;
        f_screen(1) = " ";
        // Both angle routines must see the finished exp_par values. They take the degrees set
        // above; afterwards the scattering angle is held in radians, which matters to a test that
        // changes it later.
        IANGLE_ONCE();
        IANGLE();
    }
    // Element e with its isotopes (mass, abundance) and the mean mass.
    static void element(int e, const char* name, int zz, float mean,
                        std::vector<std::pair<float, float>> isotopes) {
        namefull(e) = name;
        z(e) = zz;
        m(e) = mean;
        nisotop(e) = static_cast<int>(isotopes.size());
        // The vector counts from 0 and the isotope tables from 1, hence the shift. The mean mass
        // is passed separately and need not match the isotopes, so a test can tell which of the
        // two a result depends on.
        for (std::size_t k = 0; k < isotopes.size(); ++k) {
            MIST(e, static_cast<int>(k) + 1) = isotopes[k].first;
            ABUN(e, static_cast<int>(k) + 1) = isotopes[k].second;
        }
    }
};

TEST_F(Kinematics, KinematicFactorOfHeliumOnSilicon) {
    sample(2, false, 170, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f, {{28.0855f, 1}});
    element(2, "28Si", 14, 27.9769f, {{27.9769f, 1}});
    // KINEM_F works from the masses and angle alone, with no table routine run before it. The two
    // silicon masses differ by 0.0013 in the factor, far above the tolerance.
    EXPECT_NEAR(KINEM_F(1), 0.565732, 2e-6);
    EXPECT_NEAR(KINEM_F(2), 0.564465, 2e-6);
    EXPECT_NEAR(KINEM_F(1), kinematic_factor(4.0026, 28.0855, rad(170)), 2e-6);
}

// Masses and charges of beam (1) and target (2); theta is in degrees and is converted where it is
// used.
struct RutherfordCase {
    double m1, m2, theta;
    int z1, z2;
};

TEST_F(Kinematics, RutherfordFactorEqualsTheLabCrossSection) {
    const std::vector<RutherfordCase> cases = {
        {1.008, 12, 165, 1, 6},
        {4.0026, 27.9769, 170, 2, 14},
        {4.0026, 196.97, 135, 2, 79},
    };
    for (const auto& c : cases) {
        sample(1, false, static_cast<float>(c.theta), static_cast<float>(c.m1), c.z1);
        element(1, "X", c.z2, static_cast<float>(c.m2), {{static_cast<float>(c.m2), 1}});
        IKINEM_SIGMA_ONCE();
        IKINEM_SIGMA();
        for (double e_kev : {500.0, 2000.0}) {
            const double want = rutherford_lab(c.z1, c.z2, c.m1, c.m2, rad(c.theta), e_kev / 1000);
            // sigfact does not depend on energy, so one table entry must serve both energies. The
            // constants agree: 8088.5957 * 160.21765 is about 1.2959e6, and so is kE2 squared * 10
            // / 16 * 1e6, the last factor turning MeV squared into keV squared.
            const double got = sigfact(1, 1, 1) * kToMb / (e_kev * e_kev);
            EXPECT_NEAR(got / want, 1.0, 1e-5) << c.m1 << " on " << c.m2 << " at " << c.theta;
        }
        EXPECT_TRUE(fsigfact(1, 1, 1));
        EXPECT_NEAR(recoi(1, 1), kinematic_factor(c.m1, c.m2, rad(c.theta)), 2e-6);
        std::int32_t el = 1, iso = 1;
        // Ties the two routines together: sigfact is the angular factor times one constant and the
        // squares of both charges.
        EXPECT_FLOAT_EQ(SIG_TRIG(el, iso) * 8088.5957f * c.z1 * c.z1 * c.z2 * c.z2,
                        sigfact(1, 1, 1));
    }
}

TEST_F(Kinematics, StraightBackTakesTheLimitOfTheAngularFactor) {
    sample(1, false, 180, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f, {{27.9769f, 1}});
    IKINEM_SIGMA();
    const double r = 4.0026 / 27.9769;
    // At 180 degrees the general formula is 0 / 0, and its limit is (1 - r * r) squared, here
    // about 0.9595. The mass in r is that of the isotope, 27.9769, not the mean 28.0855; the
    // difference of about 3e-4 would fail the tolerance.
    EXPECT_NEAR(SIG_TRIG(1, 1), std::pow(1 - r * r, 2), 1e-6);
    EXPECT_NEAR(sigfact(1, 1, 1) / (8088.5957 * 4 * 196), std::pow(1 - r * r, 2), 1e-6);
    // And it is where the ordinary formula goes close to 180 degrees.
    sample(1, false, 179.5f, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f, {{27.9769f, 1}});
    EXPECT_NEAR(SIG_TRIG(1, 1), std::pow(1 - r * r, 2), 1e-3);
}

TEST_F(Kinematics, HeavierBeamBeyondTheKinematicLimit) {
    // 12C on 1H at 30 degrees: hydrogen cannot send carbon back to 30 degrees.
    sample(2, false, 30, 12.0f, 6);
    // Scattering needs m1 / m2 * sin(theta) to be at most 1. At 30 degrees it is about 5.95 for 1H
    // and 2.98 for 2H, so neither isotope is reachable and the whole element is switched off.
    element(1, "H", 1, 1.00794f, {{1.007825f, 0.99985f}, {2.0141f, 0.00015f}});
    element(2, "Au", 79, 196.97f, {{196.97f, 1}});
    // Values other than 0, so that clearing the entries would show up as well as computing them.
    sigfact(1, 1, 1) = 3.0f;
    deltak(1, 1, 1) = 4.0f;
    IKINEM_SIGMA_ONCE();
    IKINEM_SIGMA();
    EXPECT_FALSE(fsigfact(1, 1, 1));
    EXPECT_FALSE(flag_calc_el(1, 1));
    EXPECT_EQ(sigfact(1, 1, 1), 3.0f);  // an unreachable isotope keeps what it had
    EXPECT_EQ(deltak(1, 1, 1), 4.0f);
    EXPECT_TRUE(fsigfact(2, 1, 1));
    EXPECT_EQ(heavyel(1), 2);
    EXPECT_EQ(KINEM_F(1), 0.0f);
    EXPECT_EQ(SIG_TRIG(1, 1), 0.0f);
    EXPECT_TRUE(std::isfinite(recoi(1, 1)));
    EXPECT_NEAR(kmax(1), kinematic_factor(12, 196.97, rad(30)), 2e-6);
}

TEST_F(Kinematics, IsotopeDifferencesAndTheirExtremes) {
    sample(2, false, 165, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f,
            {{27.976927f, 0.9223f}, {28.976495f, 0.0467f}, {29.97377f, 0.031f}});
    element(2, "O", 8, 15.9994f, {{15.994915f, 0.99757f}, {16.999132f, 0.00038f}});
    IKINEM_SIGMA_ONCE();
    IKINEM_SIGMA();
    const double t = rad(165);
    // Both extremes start at 0, because the tables also count the mean mass itself, whose
    // difference is 0. Hence maxdk is never below 0 and mindk never above it in these checks.
    double lowest = 0, high_si = 0;
    for (int k = 1; k <= 3; ++k) {
        const double dk =
            kinematic_factor(4.0026, MIST(1, k), t) - kinematic_factor(4.0026, 28.0855, t);
        EXPECT_NEAR(deltak(1, k, 1), dk, 3e-6) << k;
        lowest = std::min(lowest, dk);
        high_si = std::max(high_si, dk);
    }
    // The lighter oxygen isotope is enough here: the other is heavier than the mean, so its
    // difference is positive and cannot be the lowest.
    const double dk_o =
        kinematic_factor(4.0026, 15.994915, t) - kinematic_factor(4.0026, 15.9994, t);
    lowest = std::min(lowest, dk_o);
    EXPECT_NEAR(maxdk(1, 1), high_si, 3e-6);
    EXPECT_GE(maxdk(2, 1), 0.0f);
    EXPECT_NEAR(mindk(1), lowest, 3e-6);
    EXPECT_LE(mindk(1), 0.0f);
    EXPECT_NEAR(kmax(1), kinematic_factor(4.0026, 28.0855, t), 2e-6);
    EXPECT_EQ(heavyel(1), 1);
    EXPECT_TRUE(flag_calc_el(1, 1));
    EXPECT_TRUE(flag_calc_el(2, 1));
}

// An element counts as rare when no isotope exceeds an abundance of about 0.001: 0.001 is still
// rare, 0.0011 is not. A rare element is not calculated and its code is lowered to 2 if it was
// higher, so 3 and 4 become 2 while 1 stays.
TEST_F(Kinematics, RareIsotopesAndTheEnergySpreadCode) {
    struct Case {
        const char* what;
        float abundance1, abundance2;
        int code_in, code_out;
        bool calc;
    };
    const std::vector<Case> cases = {
        {"only rare isotopes, code 3", 0.001f, 0.0005f, 3, 2, false},
        {"only rare isotopes, code 4", 0.0002f, 0.0005f, 4, 2, false},
        {"only rare isotopes, code 1 is never raised", 0.001f, 0.0005f, 1, 1, false},
        {"one abundant isotope", 0.0011f, 0.0005f, 3, 3, true},
    };
    for (const auto& c : cases) {
        sample(1, false, 170, 4.0026f, 2);
        element(1, "Ni", 28, 58.6934f, {{57.935343f, c.abundance1}, {59.930786f, c.abundance2}});
        fwhmconv(1, 1) = c.code_in;
        IKINEM_SIGMA();
        EXPECT_EQ(fwhmconv(1, 1), c.code_out) << c.what;
        EXPECT_EQ(flag_calc_el(1, 1), c.calc) << c.what;
    }
}

TEST_F(Kinematics, FirstOfEqualMassesIsTheHeaviest) {
    sample(3, false, 170, 4.0026f, 2);
    element(1, "C", 6, 12.011f, {{12, 1}});
    element(2, "Xa", 50, 118.71f, {{118.71f, 1}});
    element(3, "Xb", 51, 118.71f, {{118.71f, 1}});
    IKINEM_SIGMA_ONCE();
    // Elements 2 and 3 weigh the same, so a later element must be strictly heavier to replace the
    // one found. No recoil element is chosen in a backscattering geometry, which leaves erdaelem
    // at 0.
    EXPECT_EQ(heavyel(1), 2);
    EXPECT_EQ(erdaelem(1), 0);
}

TEST_F(Kinematics, TablesFollowTheAngleWhenTheFitChangesIt) {
    sample(1, false, 170, 4.0026f, 2);
    element(1, "Au", 79, 196.97f, {{196.97f, 1}});
    IKINEM_SIGMA_ONCE();
    IKINEM_SIGMA();
    // Written in radians, because sample() has already converted the angle. IANGLE must run before
    // IKINEM_SIGMA so that the tables are refilled for 150 degrees; the ONCE routines are not
    // repeated.
    exp_par(7, 1) = static_cast<float>(rad(150));
    IANGLE();
    IKINEM_SIGMA();
    EXPECT_NEAR(recoi(1, 1), kinematic_factor(4.0026, 196.97, rad(150)), 2e-6);
    const double want = rutherford_lab(2, 79, 4.0026, 196.97, rad(150), 1.0);
    EXPECT_NEAR(sigfact(1, 1, 1) * kToMb / 1e6 / want, 1.0, 1e-5);
}

TEST_F(Kinematics, CentreOfMassAngleForAndersenScreening) {
    sample(2, false, 165, 4.0026f, 2);
    element(1, "C", 6, 12.011f, {{12, 1}});
    element(2, "Au", 79, 196.97f, {{196.97f, 1}});
    // Set after sample(), which puts a blank there.
    f_screen(1) = "a";
    IKINEM_SIGMA();
    for (int e = 1; e <= 2; ++e) {
        const double t = rad(165);
        // The mean mass m(e) enters here. For carbon the arcsine adds 4.95 degrees to 165, and the
        // sine of half the sum, 84.97 degrees, is about 0.9962.
        const double cm = t + std::asin(4.0026 / m(e) * std::sin(t));
        EXPECT_NEAR(sith2_cm(1, e), std::sin(cm / 2), 2e-6) << e;
    }
}

TEST_F(Kinematics, RecoilOfHydrogenByHelium) {
    sample(2, true, 30, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f, {{28.0855f, 1}});
    element(2, "1H", 1, 1.007825f, {{1.007825f, 1}});
    ionfull(1, 2) = "1H";
    // Set beforehand to show that the ONCE routine clears the flag of an element that is not the
    // recoil. The heaviest element is then the recoil too, although silicon weighs more.
    fsigfact(1, 1, 1) = true;
    IKINEM_SIGMA_ONCE();
    EXPECT_EQ(erdaelem(1), 2);
    EXPECT_EQ(heavyel(1), 2);
    EXPECT_FALSE(fsigfact(1, 1, 1));
    EXPECT_TRUE(fsigfact(2, 1, 1));
    EXPECT_TRUE(flag_calc_el(2, 1));
    EXPECT_FALSE(flag_calc_el(1, 1));
    IKINEM_SIGMA();
    EXPECT_NEAR(recoi(2, 1), 0.482058, 2e-6);
    EXPECT_NEAR(kmax(1), 0.482058, 2e-6);
    EXPECT_NEAR(KINEM_F(2), 0.482058, 2e-6);
    const double want = recoil_lab(2, 1, 4.0026, 1.007825, rad(30), 2.0);
    EXPECT_NEAR(sigfact(2, 1, 1) * kToMb / 4e6 / want, 1.0, 1e-5);
    EXPECT_NEAR(SIG_TRIG(2, 1) * 8088.5957 * 4 / sigfact(2, 1, 1), 1.0, 1e-6);
    EXPECT_EQ(deltak(2, 1, 1), 0.0f);
    EXPECT_EQ(mindk(1), 0.0f);
}

TEST_F(Kinematics, RecoilIsotopesAroundTheMeanMass) {
    sample(1, true, 30, 4.0026f, 2);
    element(1, "H", 1, 1.00794f, {{1.007825f, 0.99985f}, {2.014102f, 0.00015f}});
    ionfull(1, 2) = "H";
    IKINEM_SIGMA_ONCE();
    IKINEM_SIGMA();
    // Recoil energy factor, 4 * m1 * m2 * cos(phi) squared / (m1 + m2) squared, where 0.75 is the
    // squared cosine of 30 degrees. It gives 0.4821 for the mean mass and 0.6681 for 2H, so maxdk
    // is about 0.186, even with an abundance of only 0.00015.
    auto k = [](double m2) { return 4 * 4.0026 * m2 * 0.75 / std::pow(4.0026 + m2, 2); };
    EXPECT_NEAR(deltak(1, 1, 1), k(1.007825) - k(1.00794), 2e-6);
    EXPECT_NEAR(deltak(1, 2, 1), k(2.014102) - k(1.00794), 2e-6);
    EXPECT_NEAR(maxdk(1, 1), k(2.014102) - k(1.00794), 2e-6);
    EXPECT_NEAR(mindk(1), k(1.007825) - k(1.00794), 2e-6);
}

TEST_F(Kinematics, RecoilAtOrBeyondNinetyDegreesHasNoCrossSection) {
    // The cosine in the recoil formula vanishes at 90 degrees and is negative at 100, which would
    // give a division by about 0 or a negative cross section. Both angles must give plain zeros
    // instead.
    for (float phi : {90.0f, 100.0f}) {
        sample(1, true, phi, 4.0026f, 2, 20);
        element(1, "1H", 1, 1.007825f, {{1.007825f, 1}});
        ionfull(1, 2) = "1H";
        IKINEM_SIGMA_ONCE();
        IKINEM_SIGMA();
        EXPECT_EQ(KINEM_F(1), 0.0f) << phi;
        EXPECT_EQ(SIG_TRIG(1, 1), 0.0f) << phi;
        EXPECT_EQ(sigfact(1, 1, 1), 0.0f) << phi;
        EXPECT_TRUE(std::isfinite(recoi(1, 1))) << phi;
    }
}

TEST_F(Kinematics, RecoilMissingFromTheStructure) {
    sample(1, true, 30, 4.0026f, 2);
    element(1, "Si", 14, 28.0855f, {{28.0855f, 1}});
    ionfull(1, 2) = "1H";
    auto& out = capture_console();
    EXPECT_EQ(stop_text([] { IKINEM_SIGMA_ONCE(); }), " ");
    // The reason goes to the console and the stop itself carries a blank. The name is padded to
    // five characters and the geometry number to two.
    EXPECT_EQ(out.str(), " ERDA recoil 1H    in geometry  1 not in STR file. Aborting.\n");

    // The table routine only reports it.
    out.str("");
    // A mark that must survive: without a recoil element the table routine writes its message and
    // leaves the entry alone.
    recoi(1, 1) = 5.0f;
    IKINEM_SIGMA();
    EXPECT_EQ(out.str(), " ERDA recoil 1H    in geometry  1 not in STR file\n");
    EXPECT_EQ(recoi(1, 1), 5.0f);
}

TEST_F(Kinematics, OtherTechniquesGetNoTables) {
    sample(1, false, 170, 4.0026f, 2);
    // Switched after sample(), which can set up just the other two techniques. Both routines must
    // then leave the tables at 0.
    rbsflag(1) = false;
    nraflag(1) = true;
    element(1, "Si", 14, 28.0855f, {{28.0855f, 1}});
    IKINEM_SIGMA_ONCE();
    IKINEM_SIGMA();
    EXPECT_EQ(KINEM_F(1), 0.0f);
    EXPECT_EQ(SIG_TRIG(1, 1), 0.0f);
    EXPECT_EQ(recoi(1, 1), 0.0f);
    EXPECT_EQ(kmax(1), 0.0f);
    EXPECT_EQ(heavyel(1), 0);
}

}  // namespace
}  // namespace qvr
