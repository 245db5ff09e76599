/*
 * Feeds small hand-checkable point sets to RegressionObject and compares the coefficients, fitted
 * values and solved degree with results known in closed form. The path is the same throughout: set
 * the degree, add points, then query. Setting a valid degree empties the object, so it has to come
 * before the points. When the points cannot fix the requested degree, the fit drops to a lower
 * one, and the unused coefficients must read exactly 0.
 */
#include "frontend/plots/regression.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Mod::RegressionObject;

TEST(RegressionObject, ExactPolynomialsThroughFewPoints) {
    RegressionObject r;
    EXPECT_EQ(r.Degree(), 2);
    for (double x : {-1.0, 0.5, 2.0}) r.XYAdd(x, 1 + 2 * x + 3 * x * x);
    EXPECT_NEAR(r.Coeff(0), 1, 1e-9);
    EXPECT_NEAR(r.Coeff(1), 2, 1e-9);
    EXPECT_NEAR(r.Coeff(2), 3, 1e-9);
    // Index -1 reads the same coefficient as index 1, while 26 and 3, both above the solved
    // degree, give 0 instead of an error.
    EXPECT_DOUBLE_EQ(r.Coeff(-1), r.Coeff(1));
    EXPECT_EQ(r.Coeff(26), 0);
    EXPECT_EQ(r.Coeff(3), 0);
    EXPECT_EQ(r.XYCount(), 3);
    EXPECT_EQ(r.SolvedDegree(), 2);

    // Two points: the line through them.
    RegressionObject line;
    line.XYAdd(1, 3);
    line.XYAdd(3, 7);
    EXPECT_NEAR(line.Coeff(0), 1, 1e-12);
    EXPECT_NEAR(line.Coeff(1), 2, 1e-12);
    EXPECT_EQ(line.Coeff(2), 0);
    EXPECT_EQ(line.SolvedDegree(), 1);

    RegressionObject one;
    one.XYAdd(2, 5);
    EXPECT_NEAR(one.Coeff(0), 5, 1e-12);
    EXPECT_EQ(one.Coeff(1), 0);
    EXPECT_NEAR(one.RegVal(10), 5, 1e-12);

    // With no points the solved degree is -1, which keeps an empty fit apart from a constant one
    // of degree 0.
    RegressionObject none;
    EXPECT_EQ(none.Coeff(0), 0);
    EXPECT_EQ(none.RegVal(3), 0);
    EXPECT_EQ(none.SolvedDegree(), -1);
}

TEST(RegressionObject, DegreeZeroIsTheMeanAndLaterPointsCount) {
    RegressionObject r;
    r.Degree(0);
    r.XYAdd(1, 2);
    r.XYAdd(5, 10);
    EXPECT_NEAR(r.Coeff(0), 6, 1e-12);
    // The query above has already solved the fit, so this point must make it solve again: the mean
    // goes from 12 / 2 = 6 to 12 / 3 = 4.
    r.XYAdd(9, 0);
    EXPECT_NEAR(r.Coeff(0), 4, 1e-12);
    EXPECT_NEAR(r.RegVal(100), 4, 1e-12);
}

TEST(RegressionObject, InvalidDegreeRaises6000AndChangesNothing) {
    RegressionObject r;
    r.Degree(1);
    r.XYAdd(0, 1);
    r.XYAdd(1, 3);
    // Both values lie just outside 0 to 25. The slope of 2 through (0, 1) and (1, 3) must survive
    // each refusal.
    for (int bad : {26, -1}) {
        try {
            r.Degree(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Mod::RegressionError& e) {
            EXPECT_EQ(e.Number(), 6000);
            EXPECT_STREQ(e.Source(), "RegressionObject");
            EXPECT_EQ(std::string(e.what()),
                      std::to_string(bad) + " is an invalid property value! Use 0<= Degree <= 25");
        }
        EXPECT_EQ(r.Degree(), 1);
        EXPECT_EQ(r.XYCount(), 2);
        EXPECT_NEAR(r.Coeff(1), 2, 1e-12);
    }
    // A valid degree empties the object.
    r.Degree(25);
    EXPECT_EQ(r.XYCount(), 0);
    EXPECT_EQ(r.Coeff(0), 0);
}

TEST(RegressionObject, CubicOverASpectrumsChannels) {
    auto cubic = [](double x) { return 40 - 0.3 * x + 2e-4 * x * x - 3e-8 * x * x * x; };
    RegressionObject r;
    r.Degree(3);
    for (int i = 0; i < 200; ++i) {
        double x = i * 2048.0 / 199;
        r.XYAdd(x, cubic(x));
    }
    for (double x : {0.0, 17.0, 512.0, 1000.5, 2048.0})
        EXPECT_NEAR(r.RegVal(x), cubic(x), 1e-6 * std::abs(cubic(x))) << x;
    EXPECT_NEAR(r.Coeff(3), -3e-8, 1e-12);
}

TEST(RegressionObject, SingularSystemFallsBackToALowerDegree) {
    RegressionObject r;
    // All three points share x = 1, so only their mean, 12 / 3 = 4, is determined.
    for (double y : {2.0, 4.0, 6.0}) r.XYAdd(1, y);
    EXPECT_NEAR(r.Coeff(0), 4, 1e-12);
    EXPECT_EQ(r.Coeff(1), 0);
    EXPECT_EQ(r.Coeff(2), 0);
    EXPECT_EQ(r.SolvedDegree(), 0);
    EXPECT_TRUE(r.Solved());
    EXPECT_TRUE(std::isfinite(r.RegVal(7)));
    EXPECT_NEAR(r.RegVal(7), 4, 1e-12);

    // Two distinct x with degree 2: the line through the two means.
    RegressionObject two;
    // The means are 2 at x = 0 and 6 at x = 2, hence intercept 2 and slope 2.
    for (auto [x, y] : {std::pair{0.0, 1.0}, {0.0, 3.0}, {2.0, 6.0}, {2.0, 6.0}}) two.XYAdd(x, y);
    EXPECT_NEAR(two.Coeff(0), 2, 1e-12);
    EXPECT_NEAR(two.Coeff(1), 2, 1e-12);
    EXPECT_EQ(two.Coeff(2), 0);
    EXPECT_EQ(two.SolvedDegree(), 1);
}

}  // namespace
