// The solid-angle calculator against the closed form Omega = A / d^2, the two-tilt exit angle
// against the IBM relation and spherical geometry, and the calibration arithmetic against the
// elastic kinematics and the straight line through two points.

#include "frontend/geometry/geo_calculators.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/runtime/vb.hpp"

namespace {

using namespace Mod;

double num(const SolidAngleCalculator& c, int box) {
    return vb::Val(c.text[box]);
}

TEST(SolidAngleCalculator, LoadsACircularApertureOfTheGeometrysSolidAngle) {
    SolidAngleCalculator c;
    c.Load(5);
    EXPECT_TRUE(c.circular);
    EXPECT_EQ(c.Caption0(), "Radius");
    EXPECT_EQ(c.figures, 1);
    EXPECT_NEAR(c.r, 3.9894, 1e-12);
    EXPECT_NEAR(c.A, 50.0, 0.01);   // pi r^2
    EXPECT_NEAR(c.d, 100.0, 0.01);  // sqrt(A / 0.005 sr)
    EXPECT_NEAR(num(c, kBoxSolid), 5.0, 1e-9);
    EXPECT_NEAR(num(c, kBoxArea), 50.0, 0.05);
    EXPECT_NEAR(num(c, kBoxDistance), 100.0, 0.05);
    EXPECT_FALSE(c.computedSolidAngle) << "loading is no edit";
    for (bool e : c.enabled) EXPECT_TRUE(e);

    SolidAngleCalculator z;
    z.Load(0);
    EXPECT_EQ(z.A, 0);
    EXPECT_EQ(z.d, 0);
    EXPECT_EQ(num(z, kBoxArea), 0);
    EXPECT_EQ(num(z, kBoxDistance), 0);
}

TEST(SolidAngleCalculator, EditsKeepTheQuantitiesOnOneEquation) {
    SolidAngleCalculator c;
    c.Load(5);
    // A new distance: the solid angle follows from the unchanged aperture.
    c.SetText(kBoxDistance, "50");
    EXPECT_NEAR(c.omega, c.A / 2500, 1e-12);
    EXPECT_NEAR(*c.computedSolidAngle, 20.0, 0.01);
    EXPECT_EQ(c.depth, 0);

    // Rectangular with the area fixed: a new width gives the height, the solid angle stays.
    SolidAngleCalculator r;
    r.Load(5);
    r.ShapeSwitch();
    EXPECT_EQ(r.Caption0(), "Width");
    r.SetText(kBoxSize, "10");  // 10 x 7 = 70 mm2
    const double omega = r.omega;
    r.FixClick(kBoxArea);
    EXPECT_TRUE(r.fixed[kBoxArea]);
    EXPECT_EQ(r.fixed, (std::array<bool, 5>{false, false, true, false, false}));
    r.SetText(kBoxSize, "14");
    EXPECT_NEAR(r.h, 5.0, 1e-6);
    EXPECT_NEAR(num(r, kBoxHeight), 5.0, 1e-6);
    EXPECT_NEAR(r.omega, omega, 1e-12);

    // Solid angle fixed, distance edited: the aperture follows, the solid angle stays.
    SolidAngleCalculator f;
    f.Load(5);
    f.FixClick(kBoxSolid);
    ASSERT_TRUE(f.fixed[kBoxSolid]);
    ASSERT_FALSE(f.fixed[kBoxDistance]);
    f.SetText(kBoxDistance, "50");
    EXPECT_NEAR(f.omega, 0.005, 1e-12);
    EXPECT_NEAR(f.A, 12.5, 1e-9);
    EXPECT_NEAR(f.r, std::sqrt(12.5 / 3.14159265358979), 1e-9);
    EXPECT_NEAR(*f.computedSolidAngle, 5.0, 1e-5);
}

TEST(SolidAngleCalculator, FixedQuantitiesFollowTheTriadRule) {
    SolidAngleCalculator c;
    c.Load(5);
    c.FixClick(kBoxArea);
    EXPECT_TRUE(c.fixed[kBoxSize]) << "circular: the radius goes with the area";
    EXPECT_FALSE(c.fixed[kBoxSolid]);
    c.FixClick(kBoxDistance);
    EXPECT_TRUE(c.fixed[kBoxSolid]) << "area and distance fix the solid angle";
    EXPECT_FALSE(c.KeyAllowed(kBoxSolid, '5'));
    EXPECT_TRUE(c.KeyAllowed(kBoxHeight, '5'));
    EXPECT_FALSE(c.KeyAllowed(kBoxHeight, 'a'));
    c.FixClick(kBoxSolid);
    EXPECT_EQ(c.fixed, (std::array<bool, 5>{false, false, false, false, false}))
        << "freeing one of three fixed frees all";
}

TEST(SolidAngleCalculator, RadiusDiameterAndFigures) {
    SolidAngleCalculator c;
    c.Load(5);
    const double area = c.A;
    c.RadiusSwitch();
    EXPECT_EQ(c.Caption0(), "Diameter");
    EXPECT_NEAR(num(c, kBoxSize), 8.0, 1e-6);  // 2 x 4.0 (the radius shown with one figure)
    EXPECT_NEAR(c.r, 4.0, 0.01) << "the area box's rounding feeds back";
    c.RadiusSwitch();
    EXPECT_EQ(c.Caption0(), "Radius");
    EXPECT_NEAR(num(c, kBoxSize), 4.0, 1e-6);
    EXPECT_GT(c.A, area);
    std::vector<int> steps;
    for (int i = 0; i < 8; ++i) {
        c.FiguresClick(true);
        steps.push_back(c.figures);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 4, 5, 6, 0, 1, 2}));
    c.figures = 0;
    c.FiguresClick(false);
    EXPECT_GE(c.figures, 0) << "-1 is replaced by the formatter's own choice";
}

TEST(SolidAngleCalculator, AFailingEditIsReportedAndAbandoned) {
    SolidAngleCalculator c;
    c.Load(5);
    c.ShapeSwitch();
    std::string seen;
    c.message = [&](const std::string& m, const std::string&) { seen = m; };
    c.fixed = {false, false, true, false, false};
    c.SetText(kBoxHeight, "0");  // w = A / 0
    EXPECT_EQ(seen, "Unknown error in Geometry3.Text1_Change");
    EXPECT_EQ(c.depth, 0);
}

TEST(TiltExitAngle, MatchesTheIbmRelationAndTheCornellTilt) {
    EXPECT_NEAR(TiltExitAngle(0, 10, 170), 0, 1e-9);
    EXPECT_NEAR(TiltExitAngle(60, 0, 180), 60, 1e-9);
    for (double th : {0.0, 5.0, 30.0})
        for (double theta : {150.0, 165.0, 170.0})
            EXPECT_NEAR(TiltExitAngle(0, th, theta), std::fabs(180 - theta - th), 1e-9);
    // Spherical: cos beta = cos phi cos(s - t).
    EXPECT_NEAR(TiltExitAngle(30, 20, 160), std::acos(std::cos(M_PI / 6)) * 180 / M_PI, 1e-9);
}

TEST(Calibration, KinematicFactorsAndChannels) {
    const double k = KinematicalFactor(196.97, 4.003, 170);
    EXPECT_NEAR(k, 0.9225, 1e-4);
    EXPECT_NEAR(2000 * k, 1845, 0.5);
    // 90 degrees: (b - 1) / (b + 1) exactly.
    EXPECT_NEAR(KinematicalFactor(12, 4, 90), 0.5, 1e-12);
    EXPECT_EQ(KinematicalFactor(2, 4, 90), -1) << "a lighter target cannot backscatter";
    EXPECT_EQ(KinematicalFactor(0, 4, 170), 0);
    EXPECT_EQ(KinematicalFactor(12, 0, 170), -1);

    double ch = 0;
    EXPECT_EQ(CalcChannel(1000, 2, 100, 0, ch), ChannelKind::Value);
    EXPECT_DOUBLE_EQ(ch, 450);
    EXPECT_EQ(CalcChannel(1000, 2, 100, -0.001f, ch), ChannelKind::Value);
    EXPECT_DOUBLE_EQ(ch, 450) << "a negative quadratic term gives the linear channel";
    EXPECT_EQ(CalcChannel(1000, 2, 100, 0.001f, ch), ChannelKind::Value);
    EXPECT_NEAR(100 + 2 * ch + 0.001 * ch * ch, 1000, 1e-4) << "the root of the quadratic";
    EXPECT_EQ(CalcChannel(1000, 0, 100, 0, ch), ChannelKind::Unchanged);
    EXPECT_EQ(CalcChannel(0, 2, 100, 0, ch), ChannelKind::Clear);
    EXPECT_EQ(CalcChannel(-2000, 2, 100, 0.01f, ch), ChannelKind::Failed);
}

TEST(Calibration, LeastSquaresLine) {
    auto two = FitLine({{300, 1000}, {700, 1800}});
    ASSERT_TRUE(two);
    EXPECT_FLOAT_EQ(two->gain, 2);
    EXPECT_FLOAT_EQ(two->offset, 400);
    auto three = FitLine({{100, 310}, {200, 590}, {300, 910}});  // y = 10 + 3x +- 10
    ASSERT_TRUE(three);
    EXPECT_NEAR(three->gain, 3.0, 1e-5);
    EXPECT_NEAR(three->offset, 3.3333, 1e-3);
    EXPECT_FALSE(FitLine({{300, 1000}}));
    EXPECT_FALSE(FitLine({{300, 1000}, {300, 1200}}));
}

}  // namespace
