// SIMS depth profiles of the engine program, simulated only: a buried boron layer, 50 nm of
// silicon over 100 nm of Si0.98B0.02 on silicon, seen with a depth resolution of 10 nm FWHM.
// The response of the boron signal to its concentration is given either as a table of
// (concentration, sensitivity) points or as the function form of the same response; both
// forms must give the same profile, and a unit response the closed form of a box smeared by a
// Gaussian: the plateau norm x 0.02, half of it at each interface, the area norm x 0.02 x 100.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

// Both molecules at 5.0e22 at/cm3, so that a layer of t nm holds 5 t e15 at/cm2 whatever its
// mixture; the charge 10 with a solid angle of 1 is the norm of the signal.
constexpr double norm = 10.0;
constexpr double boron = 0.02;
constexpr double top_nm = 50.0;
constexpr double layer_nm = 100.0;

std::string depth_points() {
    std::ostringstream s;
    for (int z = 0; z <= 300; ++z) s << z << " 0\n";
    return s.str();
}

struct Point {
    double z = 0.0;
    double signal = 0.0;
};

// The depth and simulated columns of the fitted-spectrum file, after its header "depth data fit".
std::vector<Point> profile_of(const std::string& text) {
    std::vector<Point> out;
    std::istringstream in(text);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!body) {
            body = line.find("depth data fit") != std::string::npos;
            continue;
        }
        std::istringstream l(line);
        Point p;
        double data = 0.0;
        if (l >> p.z >> data >> p.signal) out.push_back(p);
    }
    return out;
}

// Simulates the buried layer with the given response file and hands back its profile.
std::vector<Point> simulate(const std::string& response) {
    qvr::e2e::Sandbox box;
    box.write_file("sims.spc", "sims.dat 10.0 sims sims\n");
    box.write_file("sims.geo", "34\n1 301\nB B\n1000\n10 0\nIBM\n0 170\n1\n1 0\nB resp.dat\n");
    box.write_file("sims.str", "0 100000\n2\nSi 5.0\n0 0\n0 1\nB 5.0\n0 0\n0 1\n");
    box.write_file("qvr.prf", "3\n250 1 0\n500 0.98 0.02\n50000 1 0\n");
    box.write_file("sims.dat", depth_points());
    box.write_file("resp.dat", response);
    const auto out = box.run(QVR_PROGRAM, {"sims", "0", "0", "1", "0", "0", "0", "n", "1", "0"});
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    if (!box.exists("simf0101.dat")) return {};
    return profile_of(box.read_file("simf0101.dat"));
}

double at(const std::vector<Point>& p, double z) {
    for (const Point& q : p)
        if (std::fabs(q.z - z) < 1e-6) return q.signal;
    ADD_FAILURE() << "no point at depth " << z;
    return 0.0;
}

double area(const std::vector<Point>& p) {
    double s = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i)
        s += 0.5 * (p[i].signal + p[i - 1].signal) * (p[i].z - p[i - 1].z);
    return s;
}

void expect_same(const std::vector<Point>& a, const std::vector<Point>& b) {
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), 301u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].z, b[i].z);
        EXPECT_NEAR(a[i].signal, b[i].signal, 1e-6 * norm * boron) << "depth " << a[i].z;
    }
}

TEST(SimsProfile, AUnitResponseTableGivesTheSmearedBox) {
    const std::vector<Point> table = simulate("0 1\n1 1\n");
    const std::vector<Point> function = simulate("function\n1 0 10 0\n0 0 10 0\n0 -1 1 0\n");
    expect_same(table, function);
    if (table.empty()) return;
    const double plateau = norm * boron;
    EXPECT_NEAR(at(table, top_nm + layer_nm / 2), plateau, 1e-6);
    EXPECT_NEAR(at(table, top_nm), plateau / 2, 1e-6);
    EXPECT_NEAR(at(table, top_nm + layer_nm), plateau / 2, 1e-6);
    EXPECT_NEAR(at(table, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(at(table, 300.0), 0.0, 1e-9);
    EXPECT_NEAR(area(table), plateau * layer_nm, 1e-4);
}

TEST(SimsProfile, ASlopedResponseTableEqualsItsFunctionForm) {
    // Sensitivity 0.5 + 25 c: 1 on the plateau, less towards the interfaces.
    const std::vector<Point> table = simulate("0 0.5\n1 25.5\n");
    const std::vector<Point> function = simulate("function\n0.5 0 10 0\n25 0 100 0\n0 -1 1 0\n");
    expect_same(table, function);
    if (table.empty()) return;
    EXPECT_NEAR(at(table, top_nm + layer_nm / 2), norm * boron, 1e-6);
    EXPECT_LT(at(table, top_nm), norm * boron / 2);
}

}  // namespace
