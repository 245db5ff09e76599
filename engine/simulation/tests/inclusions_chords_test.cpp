/*
 * Checks the mean square chord, its spread and the crossing rate of spherical and cylindrical
 * inclusions against fixed numbers and closed formulas. Cylinder results are also compared with a
 * double-precision reference, cylinder_moments. The engine functions take their inputs from shared
 * state, so each test sets the radius, the height and the angles, in radians, before calling them.
 */
#include "engine/simulation/inclusions_chords.hpp"

#include <cmath>

#include "engine/simulation/tests/inclusions_fixture.hpp"

namespace qvr::incltest {
namespace {

constexpr double kPi = 3.14159265358979323846;
double deg(double d) {
    return d * kPi / 180.0;
}

class ChordMoments : public InclusionFixture {};

// Mean chord of an upright cylinder for a path at angle theta to the axis, in double
// precision from the projected areas of the end faces and the side.
void cylinder_moments(double r, double h, double theta, double& l2, double& s2) {
    // The angle is measured from the end-face plane, so theta = 60 degrees gives a = 30. The
    // absolute value makes 60 and -60 degrees give the same moments.
    const double a = kPi / 2.0 - std::abs(theta);
    // Variance of the chord 2 r sin(phi) for uniform phi: mean square 2 r^2 less the squared mean
    // (4 r / pi)^2. For r = 5 that is 50 - 40.5285 = 9.4715.
    const double side = 2.0 * r * r * (kPi * kPi - 8.0) / (kPi * kPi);
    // Along the axis each chord equals h. Returning here also avoids the division by a vanishing
    // cos(a) below; the next branch does the same for sin(a).
    if (a > kPi / 2.0 - 1e-6) {
        l2 = h * h;
        s2 = 0.0;
        return;
    }
    if (a < 1e-6) {
        l2 = std::pow(4.0 * r / kPi, 2);
        s2 = side;
        return;
    }
    const double lb = (h / std::sin(a)) * 2.0 * r / (2.0 * r + h / std::tan(a));
    const double la = (4.0 * r / (kPi * std::cos(a))) * h / (h + 2.0 * r * std::tan(a));
    double wa = 1.5 * kPi * r * r * std::sin(a);
    double wb = 2.0 * r * h * std::cos(a) - kPi / 2.0 * r * r * std::sin(a);
    // A short, wide cylinder makes wb negative: r = 10, h = 1 at 10 degrees gives about 3.5 -
    // 154.7. With wb held at 0, l2 is just lb squared, 1.01315, and s2 is 0.
    if (wb < 0.0) {
        wa -= wb;
        wb = 0.0;
    }
    // The names cross over: lb is weighted by wa and la by wb. For r = 5, h = 20 at 60 degrees, lb
    // = 8.960 and la = 5.704 with weights 58.9 and 153.6 give a mean of 6.607, hence l2 = 43.65.
    l2 = std::pow((lb * wa + la * wb) / (wa + wb), 2);
    s2 = side / std::cos(a) * wb / (wa + wb);
}

TEST_F(ChordMoments, SpheresDependOnTheRadiusOnly) {
    incl_radius = 3.0f;
    // At R = 3 the mean chord 4 R / 3 is 4: its inverse is 0.25, its square 16, and the spread is
    // 2 R^2 - 16 = 2.
    EXPECT_NEAR(A_V_SPHERE(), 0.25, 1e-7);
    EXPECT_NEAR(LMED2_SPHERE(), 16.0, 1e-5);
    EXPECT_NEAR(LSIG2_SPHERE(), 2.0, 1e-6);
    // The mean square chord of random lines through a sphere is 2 R^2.
    incl_radius = 7.5f;
    EXPECT_NEAR(LMED2_SPHERE() + LSIG2_SPHERE(), 2.0 * 7.5 * 7.5, 1e-4);
}

TEST_F(ChordMoments, CylinderEntryPath) {
    const struct {
        float r, h;
        double theta_deg;
        double l2, s2;
    } cases[] = {
        {5.0f, 20.0f, 0.0, 400.0, 0.0},        {5.0f, 20.0f, 90.0, 40.5285, 9.47153},
        {5.0f, 20.0f, 60.0, 43.6527, 7.90475}, {5.0f, 20.0f, -60.0, 43.6527, 7.90475},
        {10.0f, 1.0f, 10.0, 1.01315, 0.0},  // short and wide: end faces only
    };
    for (const auto& c : cases) {
        incl_radius = c.r;
        incl_height = c.h;
        exp_par(8, 1) = static_cast<float>(deg(c.theta_deg));
        double l2 = 0.0;
        double s2 = 0.0;
        cylinder_moments(c.r, c.h, deg(c.theta_deg), l2, s2);
        // Argument 1 selects the entry path, whose angle is exp_par(8, 1). The fixed numbers guard
        // against an error common to the engine and the reference formula.
        EXPECT_NEAR(LMED2_CYLINDER(1), c.l2, 2e-5 * c.l2) << c.theta_deg;
        EXPECT_NEAR(LMED2_CYLINDER(1), l2, 2e-5 * l2) << c.theta_deg;
        // The absolute term keeps the tolerance above zero where the expected spread is 0.
        EXPECT_NEAR(LSIG2_CYLINDER(1), c.s2, 2e-5 * c.s2 + 1e-5) << c.theta_deg;
        EXPECT_NEAR(LSIG2_CYLINDER(1), s2, 2e-5 * s2 + 1e-5) << c.theta_deg;
    }
    // The limit of the general case at a grazing path.
    exp_par(8, 1) = static_cast<float>(deg(89.99));
    incl_radius = 5.0f;
    incl_height = 20.0f;
    EXPECT_NEAR(LSIG2_CYLINDER(1), 2.0 * 25.0 * (kPi * kPi - 8.0) / (kPi * kPi), 1e-2);
}

TEST_F(ChordMoments, CylinderExitPathUsesTheStoredExitAngle) {
    incl_radius = 5.0f;
    incl_height = 20.0f;
    // The entry angle differs from every exit angle in the table, so reading the wrong one would
    // fail.
    exp_par(8, 1) = static_cast<float>(deg(10.0));
    // Reflection geometry, scattering 170 degrees: the exit path is 20 degrees from the normal.
    const struct {
        std::int32_t geo;
        double scatter, exit;
    } cases[] = {{1, 170.0, 20.0}, {2, 170.0, 20.0}, {3, 30.0, 30.0}};
    for (const auto& c : cases) {
        geometry(1) = c.geo;
        exp_par(7, 1) = static_cast<float>(deg(c.scatter));
        exp_par(9, 1) = static_cast<float>(deg(c.exit));
        double l2 = 0.0;
        double s2 = 0.0;
        cylinder_moments(5.0, 20.0, deg(c.exit), l2, s2);
        EXPECT_NEAR(LMED2_CYLINDER(2), l2, 2e-5 * l2) << c.geo;
        EXPECT_NEAR(LSIG2_CYLINDER(2), s2, 2e-5 * s2 + 1e-5) << c.geo;
    }
}

TEST_F(ChordMoments, CylinderCrossingRate) {
    incl_radius = 5.0f;
    incl_height = 20.0f;
    exp_par(8, 1) = 0.0f;
    for (float x : {5.0f, 20.0f, 50.0f}) {
        // At normal incidence the side term vanishes and the depth counts only up to the height: x
        // = 50 gives 1/20, not 1/50.
        EXPECT_NEAR(A_V_CYLINDER(x), 1.0 / std::min(x, 20.0f), 1e-7) << x;
    }
    exp_par(8, 1) = static_cast<float>(deg(30.0));
    // The 0.5 is sin(30 degrees). The side term 0.063662 and the end-face term 0.086603 add up to
    // the 0.150264 checked next.
    EXPECT_NEAR(A_V_CYLINDER(10.0f), 2.0 * 0.5 / (kPi * 5.0) + std::cos(deg(30.0)) / 10.0, 1e-6);
    EXPECT_NEAR(A_V_CYLINDER(10.0f), 0.150264, 1e-6);
}

}  // namespace
}  // namespace qvr::incltest
