// MSTAR with a small data base of our own: helium tables S = 2 + 3 E (a straight line, which
// the natural spline reproduces exactly), so every result is the fitted ratio times a known
// helium value.

#include "engine/physics/mstar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/physics/tests/stopping_fixture.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// 20 helium energies from 0.001 to 10 MeV; targets 7, 14, 18 and 19 with S = 2 + 3 E.
std::string fixture_database() {
    std::ostringstream s;
    s << "# helium stopping, MeV cm2/mg\n\n";
    double e[20];
    for (int i = 0; i < 20; ++i) e[i] = 0.001 * std::pow(10.0, 4.0 * i / 19.0);
    e[19] = 10.0;
    for (double x : e) s << "  " << fmt("(ES23.16)", x) << "\n";
    const char* names[] = {"7 'Nitrogen'", "14\t'Silicon'", "18 'Argon'", "19 'Potassium'"};
    for (const char* n : names) {
        s << n << "\n";
        for (double x : e) s << fmt("(ES23.16)", 2.0 + 3.0 * x) << "\n";
    }
    return s.str();
}

class Mstar : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("msdbs1.d", fixture_database());
        enginedir = dir.str();
        mstar_reset();
    }
    void TearDown() override {
        enginedir = engine_home();
        mstar_reset();
    }
    void database(const std::string& text) {
        dir.write("msdbs1.d", text);
        mstar_reset();
    }
    TempDir dir;
};

TEST_F(Mstar, RatiosAndPhases) {
    struct Case {
        int target;
        char phase_in;
        int z1;
        double e;
        double ratio;  // S / (0.25 Z1^2 S_He(4E)); for helium S itself
        char phase_out;
    };
    const Case cases[] = {
        {14, 'b', 6, 1.0, 0.7058169, 'd'},
        {7, 'b', 3, 0.5, 0.9997898, 'h'},    // gas: mode h, the Z1 = 3 row
        {18, 'b', 12, 1.0, 0.4290655, 'g'},  // no mode-h row for Z1 = 12
        {19, 'b', 8, 1.0, 0.6000433, 'c'},   // no mode-d correction for Zt = 19
        {14, 'B', 6, 1.0, 0.7058169, 'd'},
    };
    for (const Case& c : cases) {
        char phase = c.phase_in;
        FText<80> name;
        double s = -1.0;
        std::int32_t err = -1;
        MSTAR1(c.target, phase, c.z1, c.e, name, s, err);
        ASSERT_EQ(err, 0) << c.target << " " << c.z1;
        const double she = 2.0 + 3.0 * 4.0 * c.e;
        EXPECT_NEAR(s / (0.25 * c.z1 * c.z1 * she), c.ratio, 1e-6) << c.target << " " << c.z1;
        EXPECT_EQ(phase, c.phase_out) << c.target << " " << c.z1;
    }

    char phase = 'b';
    FText<80> name;
    double s = 0.0;
    std::int32_t err = -1;
    MSTAR1(14, phase, 2, 0.5, name, s, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(s, 8.0, 1e-10);  // helium at 2 MeV, no ratio
    EXPECT_EQ(name, "Silicon");
}

TEST_F(Mstar, ErrorCodes) {
    struct Case {
        const char* what;
        int target;
        char phase;
        int z1;
        double e;
        int err;
    };
    const Case cases[] = {
        {"Z1 19", 14, 'b', 19, 1.0, 2},
        {"Z1 1", 14, 'b', 1, 1.0, 2},
        {"4E above the grid", 14, 'b', 6, 2.6, 30},
        {"4E below the grid", 14, 'b', 6, 1e-4, 30},
        {"target not in the data base", 79, 'b', 6, 1.0, 18},
        {"illegal letter", 14, 'x', 6, 1.0, 1},
        {"explicit mode h without a row", 18, 'h', 12, 1.0, 4},
    };
    for (const Case& c : cases) {
        char phase = c.phase;
        FText<80> name;
        double s = 0.0;
        std::int32_t err = -1;
        MSTAR1(c.target, phase, c.z1, c.e, name, s, err);
        EXPECT_EQ(err, c.err) << c.what;
    }
    // Helium needs no ratio, so any letter serves it.
    char phase = 'x';
    FText<80> name;
    double s = 0.0;
    std::int32_t err = -1;
    MSTAR1(14, phase, 2, 1.0, name, s, err);
    EXPECT_EQ(err, 0);
}

TEST_F(Mstar, DataBaseFaults) {
    const std::string good = fixture_database();
    auto first_data = [&](const std::string& repl) {
        std::string t = good;
        const std::size_t p = t.find("'Silicon'\n") + 10;
        t.replace(p, t.find('\n', p) - p, repl);
        return t;
    };
    std::string short_grid = "1.0\n2.0\n3.0\n1 'x'\n1.0\n1.0\n1.0\n";
    std::string missing_value = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
    std::string decreasing = "1.0\n3.0\n2.0\n4.0\n1 'x'\n1.\n1.\n1.\n1.\n";
    struct Case {
        const char* what;
        std::string text;
        int err;
    };
    const Case cases[] = {
        {"a line 1.2.3", first_data("1.2.3"), 15},
        {"an unreadable number", first_data("1.x"), 12},
        {"a line with no period", first_data("12"), 15},
        {"a negative value", first_data("-1.0"), 15},
        {"three grid points", short_grid, 15},
        {"a value missing at the end", missing_value, 15},
        {"a decreasing grid", decreasing, 15},
    };
    for (const Case& c : cases) {
        database(c.text);
        char phase = 'b';
        FText<80> name;
        double s = 0.0;
        std::int32_t err = -1;
        MSTAR1(14, phase, 6, 1.0, name, s, err);
        EXPECT_EQ(err, c.err) << c.what;
        EXPECT_FALSE(mstar_database_empty()) << c.what;
    }

    database("# no tables here\n\n   # nor here\n");
    char phase = 'b';
    FText<80> name;
    double s = 0.0;
    std::int32_t err = -1;
    MSTAR1(14, phase, 6, 1.0, name, s, err);
    EXPECT_EQ(err, 15);
    EXPECT_TRUE(mstar_database_empty());

    std::filesystem::remove(dir.file("msdbs1.d"));
    mstar_reset();
    MSTAR1(14, phase, 6, 1.0, name, s, err);
    EXPECT_EQ(err, 11);

    // A failed read is tried again on the next call.
    dir.write("msdbs1.d", good);
    phase = 'b';
    MSTAR1(14, phase, 6, 1.0, name, s, err);
    EXPECT_EQ(err, 0);
}

TEST_F(Mstar, CapacitiesOfTheDataBase) {
    std::string many_points;
    for (int i = 1; i <= 501; ++i) many_points += std::to_string(i) + ".0\n";
    database(many_points);
    double e[500], v[500];
    std::int32_t n = 0;
    std::int32_t err = -1;
    FText<80> name;
    MSRDB1(1, 500, e, v, n, name, err);
    EXPECT_EQ(err, 14);

    std::string many_targets = "1.0\n2.0\n3.0\n4.0\n";
    for (int t = 1; t <= 101; ++t) many_targets += std::to_string(t) + " 'T'\n1.\n1.\n1.\n1.\n";
    database(many_targets);
    MSRDB1(1, 500, e, v, n, name, err);
    EXPECT_EQ(err, 13);

    database(fixture_database());
    MSRDB1(14, 19, e, v, n, name, err);
    EXPECT_EQ(err, 19);
    MSRDB1(14, 20, e, v, n, name, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(n, 20);
    EXPECT_DOUBLE_EQ(e[19], 10.0);
}

TEST(MstarHelpers, MessagesCompoundsAndErf) {
    FText<80> text;
    MSEMSG(2, text);
    EXPECT_EQ(text.str(), fixed_width("MSTAR1 : UNSUPPORTED PROJECTILE Z1 VALUE", 80));
    MSEMSG(30, text);
    EXPECT_EQ(text, "MSSEAL : ENERGY OUTSIDE SUPPORTED RANGE");
    MSEMSG(7, text);
    EXPECT_EQ(text, "UNKNOWN ERROR");

    double z = 0.0;
    std::int32_t err = -1;
    MSID2Z(14, z, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(z, 14.0);
    MSID2Z(906, z, err);
    EXPECT_EQ(z, 6.0);
    MSID2Z(100, z, err);
    EXPECT_EQ(err, 40);

    // The rational approximation is good to 1.5e-7.
    for (double x : {-2.0, -0.5, 0.0, 0.3, 1.0, 3.0})
        EXPECT_NEAR(MSERF1(x), std::erf(x), 2e-7) << x;
    EXPECT_EQ(MSERF1(6.0), 1.0);
    EXPECT_EQ(MSERF1(-6.0), -1.0);

    // The natural spline through points of a cubic with zero end curvature is not that cubic,
    // but through a straight line it is exact, and it passes through every point.
    const double x[] = {0.0, 1.0, 2.5, 4.0, 7.0};
    const double y[] = {1.0, 3.0, 2.0, 5.0, 4.0};
    double b[5], c[5], d[5];
    MSSPL1(5, x, y, b, c, d);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(MSSPL2(5, x, y, b, c, d, x[i]), y[i], 1e-12);
    EXPECT_NEAR(c[0], 0.0, 1e-15);
    // The second derivative at the last point, 2 c + 6 d t on the last interval, is 0.
    EXPECT_NEAR(2.0 * c[3] + 6.0 * d[3] * 3.0, 0.0, 1e-12);
    // First derivatives match at an inner point.
    const double left = b[1] + 2.0 * c[1] * 1.5 + 3.0 * d[1] * 1.5 * 1.5;
    EXPECT_NEAR(left, b[2], 1e-12);
}

}  // namespace
}  // namespace qvr
