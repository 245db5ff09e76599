/*
 * Checks the cross-section conversions against physics worked out here in double precision. The
 * routines under test take their input from shared arrays and write back into them, so a test
 * first sets the technique flags, masses and angle terms, then calls the routine, then reads the
 * table. The small helpers fill those arrays for element 1 and geometry 1, and a single point of
 * value 1 serves to read a frame factor directly. The fixture starts geometry 1 as backscattering,
 * so a test of another technique has to switch the flags before it converts.
 */
#include "engine/input/sigma_convert.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/input/sigma_files.hpp"
#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using Conversions = testing::SigmaTest;

constexpr double pi_d = 3.14159265358979323846;
// In these units an energy in keV gives lengths in fm; 1 fm^2 is 10 mb, hence the factor 10 in
// both Rutherford formulas.
constexpr double e2 = 1439.964;  // keV fm
constexpr double deg = pi_d / 180.0;
constexpr double m_he4 = 4.002603;
constexpr double m_si28 = 27.976927;
constexpr double m_si30 = 29.973770;

// Kinematic factor of elastic scattering at the laboratory angle theta.
double kinematic(double M1, double M2, double theta) {
    const double x = M1 / M2;
    // Real only while x * sin(theta) <= 1, so a projectile heavier than its target must not come
    // here with a large angle.
    const double r = std::sqrt(1.0 - x * x * std::sin(theta) * std::sin(theta));
    const double k = (x * std::cos(theta) + r) / (1.0 + x);
    return k * k;
}

// Rutherford cross section in the laboratory frame (mb/sr), E in keV.
double rutherford_lab(double Z1, double Z2, double M1, double M2, double E, double theta) {
    const double x = M1 / M2;
    const double s = std::sin(theta);
    const double r = std::sqrt(1.0 - x * x * s * s);
    const double a = Z1 * Z2 * e2 / (4.0 * E);
    const double fm2 = a * a * 4.0 / std::pow(s, 4) * std::pow(std::cos(theta) + r, 2) / r;
    return fm2 * 10.0;
}

// The same cross section in the centre-of-mass frame at the matching energy and angle.
double rutherford_cm(double Z1, double Z2, double M1, double M2, double E, double theta) {
    const double x = M1 / M2;
    // For He on Si at 150 degrees, x = 0.143 and the asin adds 4.1 degrees, giving 154.1.
    const double theta_cm = theta + std::asin(x * std::sin(theta));
    const double e_cm = E * M2 / (M1 + M2);
    const double a = Z1 * Z2 * e2 / (4.0 * e_cm);
    return a * a / std::pow(std::sin(theta_cm / 2.0), 4) * 10.0;
}

// The Rutherford factor the set-up stores: sigfact * 1e21 * e / E^2 is the value at E keV.
float rutherford_factor(double sigma_at_1000) {
    // Solves that relation for sigfact at E = 1000, where E^2 is 1e6; a cross section taken at
    // another energy would give a wrong factor.
    return static_cast<float>(sigma_at_1000 * 1.0e6 / (1.0e21 * 1.6021765e-19));
}

// One point of value 1 at 1000 keV through CM2LAB_NONRUTCS: the frame factor.
float frame_factor() {
    nnr(1, 1) = 1;
    xnr(1, 1, 1) = 1000.0f;
    ynr(1, 1, 1) = 1.0f;
    CM2LAB_NONRUTCS(1);
    return ynr(1, 1, 1);
}

// Stores what the backscattering branch needs. The technique flags stay as they are, and all terms
// must belong to the same theta.
void backscattering(double M1, double M2, double theta) {
    m1(1, 1) = static_cast<float>(M1);
    m(1) = static_cast<float>(M2);
    recoi(1, 1) = static_cast<float>(kinematic(M1, M2, theta));
    sithsq(1) = static_cast<float>(std::sin(theta) * std::sin(theta));
}

// Stores the kinematic coefficients of the reaction M2(M1,M3)M4. Q comes in keV and bnra is kept
// in MeV: for Q = 18352.6 in the D(3He,p)4He test it is about 14.66.
void reaction(double Q, double M1, double M2, double M3, double M4, double theta) {
    qnra(1) = static_cast<float>(Q);
    mnra(1, 1) = static_cast<float>(M1);
    mnra(1, 2) = static_cast<float>(M2);
    mnra(1, 3) = static_cast<float>(M3);
    mnra(1, 4) = static_cast<float>(M4);
    anra(1) = static_cast<float>(std::sqrt(M1 * M3) * std::cos(theta) / (M3 + M4));
    bnra(1) = static_cast<float>(M4 * Q / 1000.0 / (M3 + M4));
    cnra(1) = static_cast<float>((M4 - M1) / (M3 + M4));
    sithsq(1) = static_cast<float>(std::sin(theta) * std::sin(theta));
}

// Simpson's rule of f(theta) sin(theta) over 0..pi.
double over_the_sphere(const std::function<double(double)>& f) {
    const int n = 2000;
    const double h = pi_d / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = i * h;
        // Simpson weights run 1, 4, 2, ..., 4, 1, which needs an even n. f is also called at 0 and
        // pi, so it must be finite there even though the sine removes its share.
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += w * f(t) * std::sin(t);
    }
    return sum * h / 3.0;
}

TEST_F(Conversions, TotalToDifferential) {
    nnr(1, 1) = 1;
    // Point 0 is no measured point: the division by 4 pi must start at point 1 and leave this
    // value alone.
    ynr(0, 1, 1) = 1.0f;
    ynr(1, 1, 1) = 4.0f * 3.1415927f;
    TOTAL2DIFF_NONRUTCS(1);
    EXPECT_NEAR(ynr(1, 1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(ynr(0, 1, 1), 1.0f);
}

TEST_F(Conversions, CentreOfMassRutherfordBecomesOne) {
    const double theta = 150.0 * deg;
    std::string text = "mb cm\n";
    // The file pairs laboratory energies with centre-of-mass values. Steps of 500 are exact in
    // binary, so the loop reaches 3000 and writes five points.
    for (double E = 1000.0; E <= 3000.0; E += 500.0) {
        char line[80];
        std::snprintf(line, sizeof line, "%.1f %.9g\n", E,
                      rutherford_cm(2, 14, m_he4, m_si28, E, theta));
        text += line;
    }
    backscattering(m_he4, m_si28, theta);
    sigfact(1, 1, 1) = rutherford_factor(rutherford_lab(2, 14, m_he4, m_si28, 1000.0, theta));
    give(1, "si.txt", text);
    READ_SIGMA_DATA(1);
    ASSERT_EQ(nnr(1, 1), 5);
    for (std::int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(ynr(i, 1, 1), 1.0f, 1e-5f) << i;
}

// The factor is the ratio of solid angles in the two frames, so its integral over the laboratory
// angles is that of sin over 0..pi, which is 2.
TEST_F(Conversions, BackscatteringFactorCoversTheSphere) {
    const double total = over_the_sphere([](double t) {
        backscattering(m_he4, m_si28, t);
        return static_cast<double>(frame_factor());
    });
    EXPECT_NEAR(total, 2.0, 1e-5);
}

TEST_F(Conversions, BackscatteringSpecialCases) {
    // Equal masses: the formula as written gives 4 cos(theta).
    backscattering(4.0, 4.0, 30.0 * deg);
    EXPECT_NEAR(frame_factor(), 4.0f * std::cos(30.0f * 3.1415927f / 180.0f), 1e-5f);
    // A lighter target beyond the largest scattering angle: no real factor, the point is 0.
    m1(1, 1) = 4.0f;
    m(1) = 2.0f;
    recoi(1, 1) = 0.5f;
    // This is sin^2 of 60 degrees. With a mass ratio of 2 the root's argument is 1 - 4 * 0.75 =
    // -2, so recoi is set by hand instead of through kinematic().
    sithsq(1) = 0.75f;
    EXPECT_EQ(frame_factor(), 0.0f);
}

TEST_F(Conversions, RecoilDetection) {
    technique(1, false, true, false);
    // The factor is 4 |cos|, here 4 * 0.8660254 = 3.4641, whichever sign the cosine carries.
    for (const float c : {0.8660254f, -0.8660254f}) {
        coth(1) = c;
        EXPECT_NEAR(frame_factor(), 3.4641f, 1e-4f);
    }
}

// With Q = 0 and the outgoing masses equal to the incoming ones, the reaction formula must reduce
// to the scattering one.
TEST_F(Conversions, ReactionLikeElasticScattering) {
    technique(1, false, false, true);
    for (const double angle : {10.0, 60.0, 120.0, 170.0}) {
        SCOPED_TRACE(angle);
        const double theta = angle * deg;
        reaction(0.0, m_he4, m_si28, m_he4, m_si28, theta);
        const float nra = frame_factor();
        technique(1, true, false, false);
        backscattering(m_he4, m_si28, theta);
        const float rbs = frame_factor();
        technique(1, false, false, true);
        EXPECT_NEAR(nra, rbs, 1e-5f * rbs);
    }
}

TEST_F(Conversions, ReactionFactorCoversTheSphere) {
    // D(3He,p)4He, the proton detected, at 700 keV.
    technique(1, false, false, true);
    const double total = over_the_sphere([](double t) {
        reaction(18352.6, 3.016029, 2.014102, 1.007825, 4.002603, t);
        // A reaction's factor changes with energy, so the point is written out at 700 keV instead
        // of using frame_factor(), which is fixed at 1000.
        nnr(1, 1) = 1;
        xnr(1, 1, 1) = 700.0f;
        ynr(1, 1, 1) = 1.0f;
        CM2LAB_NONRUTCS(1);
        return static_cast<double>(ynr(1, 1, 1));
    });
    EXPECT_NEAR(total, 2.0, 1e-3);
}

TEST_F(Conversions, ReactionsWithoutARealFactorGiveZero) {
    technique(1, false, false, true);
    // Elastic-like scattering from a lighter target beyond its largest angle.
    reaction(0.0, 4.0, 2.0, 4.0, 2.0, 60.0 * deg);
    EXPECT_EQ(frame_factor(), 0.0f);
    // Below the threshold of a strongly endothermic reaction.
    reaction(-5000.0, 4.0, 2.0, 1.0, 5.0, 60.0 * deg);
    EXPECT_EQ(frame_factor(), 0.0f);
}

TEST_F(Conversions, OtherTechniquesAreLeftAlone) {
    technique(1, false, false, false);
    backscattering(m_he4, m_si28, 150.0 * deg);
    EXPECT_EQ(frame_factor(), 1.0f);
}

TEST_F(Conversions, MillibarnToRatio) {
    const double theta = 150.0 * deg;
    const double s28 = rutherford_lab(2, 14, m_he4, m_si28, 1000.0, theta);
    const double s30 = rutherford_lab(2, 14, m_he4, m_si30, 1000.0, theta);
    nisotop(1) = 2;
    sigfact(1, 1, 1) = rutherford_factor(s28);
    sigfact(1, 2, 1) = rutherford_factor(s30);
    ABUN(1, 1) = 0.9f;
    ABUN(1, 2) = 0.1f;
    nnr(1, 1) = 3;
    xnr(1, 1, 1) = 0.0f;
    ynr(1, 1, 1) = 5.0f;
    xnr(2, 1, 1) = 1000.0f;
    ynr(2, 1, 1) = static_cast<float>(0.9 * s28 + 0.1 * s30);
    xnr(3, 1, 1) = 2000.0f;
    // Rutherford falls to a quarter from 1000 to 2000 keV; twice that quarter must come out as
    // ratio 2.
    ynr(3, 1, 1) = static_cast<float>(2.0 * (0.9 * s28 + 0.1 * s30) / 4.0);
    MB2RR(1);
    EXPECT_EQ(ynr(1, 1, 1), 0.0f);
    EXPECT_NEAR(ynr(2, 1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(ynr(3, 1, 1), 2.0f, 2e-5f);
    // One isotope: its own factor, whatever the abundance table holds.
    nisotop(1) = 1;
    nnr(1, 1) = 1;
    xnr(1, 1, 1) = 1000.0f;
    // ABUN(1, 1) is still 0.9; weighting by it would give 1 / 0.9 = 1.11.
    ynr(1, 1, 1) = static_cast<float>(s28);
    MB2RR(1);
    EXPECT_NEAR(ynr(1, 1, 1), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace qvr
