// Resonance-profiling (NRP) and PIGE yield curves of the engine program, simulated only, each
// against the closed form the test computes itself: the plateau of a thick target, the area
// of a thin film, the peak of a buried marker (the shipped example examples/nrp-al), the
// yield of a thin film under a smooth gamma-production cross section at any angles, and the
// detector efficiency. The stopping of the closed forms is the engine's model evaluated here:
// ZBL1990 proton stopping from the coefficients of the engine's reference data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string root_dir = QVR_E2E_FIXTURES "/../../..";
const std::string example_dir = root_dir + "/examples/nrp-al";
const std::vector<std::string> example_files = {"alm.spc", "alm.geo", "alm.str", "qvr.prf",
                                                "alm.dat", "alres.dat", "args.txt"};

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
// Counts per (uC msr) x (mb/sr) x (1e15 at/cm2).
constexpr double yield_unit = 1.0e-6 / 1.602176634e-19 * 1.0e-3 * 1.0e-27 * 1.0e15;
constexpr double m_proton = 1.00782503;  // u, the 1H beam
constexpr double charge = 10.0;          // uC
constexpr double omega = 5.0;            // msr
constexpr double e_res = 992.0;          // keV, the Breit-Wigner resonance of 27Al below

using Table = std::vector<std::pair<double, double>>;  // keV, mb/sr; linear in between

struct Point {
    double e = 0.0;  // beam energy, keV
    double y = 0.0;  // simulated yield
};
using Curve = std::vector<Point>;

// The resonance of the NRP runs: a Breit-Wigner line of width 0.1 keV and 100 mb/sr at
// E_R, zero further than 2 keV from E_R, tabulated densely across its top.
Table breit_wigner() {
    const double half = 0.05;
    Table t{{0.0, 0.0}, {e_res - 2.001, 0.0}};
    for (double x = e_res - 2.0; x <= e_res + 2.0 + 1e-9;) {
        t.emplace_back(x, 100.0 * half * half / ((x - e_res) * (x - e_res) + half * half));
        const double d = std::fabs(x - e_res);
        x += d < 0.3 ? 0.005 : (d < 1.0 ? 0.02 : 0.05);
    }
    t.emplace_back(e_res + 2.001, 0.0);
    t.emplace_back(5000.0, 0.0);
    return t;
}

// The gamma production of the PIGE runs: smooth and without resonances from 1000 to 3000 keV,
// tabulated every 20 keV.
Table gamma_production() {
    Table t{{0.0, 0.0}};
    for (int i = 0; i <= 100; ++i) {
        const double e = 1000.0 + 20.0 * i;
        t.emplace_back(e, 5.0 + 3.0 * std::sin(i / 7.0) + 0.002 * (e - 1000.0));
    }
    t.emplace_back(5000.0, 0.0);
    return t;
}

double table_at(const Table& t, double e) {
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (e >= t[k].first && e <= t[k + 1].first) {
            const double w = (e - t[k].first) / (t[k + 1].first - t[k].first);
            return t[k].second + w * (t[k + 1].second - t[k].second);
        }
    }
    return 0.0;
}

// Integral over energy of the piecewise-linear table, keV mb/sr.
double integral(const Table& t) {
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        s += (t[k + 1].first - t[k].first) * (t[k].second + t[k + 1].second) / 2.0;
    }
    return s;
}

Table read_table(const std::string& text) {
    Table t;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        double e = 0.0, v = 0.0;
        if (l >> e >> v) t.emplace_back(e, v);
    }
    return t;
}

// ZBL1990 electronic stopping of protons in element z, eV per 1e15 at/cm2, at e keV: the
// low- and high-energy forms joined harmonically at the energy per mass unit, with the eight
// coefficients of the element from the second block of the engine's pscoef.dat (92 lines of
// element data, then 92 lines "Z A1 .. A8").
double proton_stopping(int z, double e) {
    std::ifstream in(root_dir + "/data/pscoef.dat");
    std::string line;
    std::vector<double> a;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n <= 92) continue;
        std::istringstream l(line);
        std::vector<double> w;
        double v = 0.0;
        while (l >> v) w.push_back(v);
        if (w.size() == 9 && static_cast<int>(w[0]) == z) {
            a.assign(w.begin() + 1, w.end());
            break;
        }
    }
    if (a.size() != 8) {
        ADD_FAILURE() << "no stopping coefficients for Z = " << z;
        return 1.0;
    }
    const double x = std::max(25.0, e / m_proton);
    const double low = a[0] * std::pow(x, a[1]) + a[2] * std::pow(x, a[3]);
    const double high = a[4] / std::pow(x, a[5]) * std::log(a[6] / x + a[7] * x);
    return low * high / (low + high);
}

struct Layer {
    double thickness;             // 1e15 at/cm2
    std::vector<double> amounts;  // per molecule of the structure
};

struct Scan {
    std::vector<std::string> molecules = {"27Al"};
    std::vector<Layer> layers;
    std::string particles = "1H 27Al";
    std::string element = "27Al";  // the resonant element of the element line
    Table table = breit_wigner();
    double first = 986.0, step = 0.25;
    int points = 81;
    double alpha = 0.0, theta = 165.0;
    std::string resolution = "1.0 0.1";  // beam spread FWHM, resonance width
    std::string keywords;                // further lines of the keyword section
};

std::vector<std::string> simulate_args() {
    return {"s", "0", "0", "1", "0", "0", "0", "n", "1", "0"};
}

// The curve of the fitted-spectrum file: the lines "energy data fit".
Curve curve_of(const std::string& text) {
    Curve c;
    std::istringstream in(text);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.find("energy data fit") != std::string::npos) {
            body = true;
            continue;
        }
        if (!body) continue;
        std::istringstream l(line);
        double e = 0.0, data = 0.0, fit = 0.0;
        if (l >> e >> data >> fit) c.push_back({e, fit});
    }
    return c;
}

Curve run_in(qvr::e2e::Sandbox& box, const std::vector<std::string>& args,
             const std::string& result) {
    const auto out = box.run(QVR_PROGRAM, args);
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_TRUE(box.exists(result)) << out.console;
    if (!box.exists(result)) return {};
    return curve_of(box.read_file(result));
}

std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

Curve simulate(const Scan& s) {
    qvr::e2e::Sandbox box;
    std::string data;
    for (int i = 0; i < s.points; ++i) data += number(s.first + s.step * i) + " 0\n";
    box.write_file("s.dat", data);
    std::string table = "mb\n";
    for (const auto& [e, v] : s.table) table += number(e) + " " + number(v) + "\n";
    box.write_file("res.dat", table);
    box.write_file("s.spc", "s.dat " + number(charge) + " g s\n");
    box.write_file("g.geo", "32\n1 " + std::to_string(s.points) + "\n" + s.particles +
                                "\n1000\n" + s.resolution + "\nIBM\n" + number(s.alpha) + " " +
                                number(s.theta) + "\n" + number(omega) + "\n1 0\nzbl90\n" +
                                s.element + " res.dat\n" + s.keywords);
    std::string str = "0 10000\n" + std::to_string(s.molecules.size()) + "\n";
    for (const auto& m : s.molecules) str += m + "\n0 0\n0 1\n";
    box.write_file("s.str", str);
    std::string prf = std::to_string(s.layers.size()) + "\n";
    for (const auto& l : s.layers) {
        prf += number(l.thickness);
        for (double a : l.amounts) prf += " " + number(a);
        prf += "\n";
    }
    box.write_file("qvr.prf", prf);
    Curve c = run_in(box, simulate_args(), "sf0101.dat");
    EXPECT_EQ(c.size(), static_cast<std::size_t>(s.points));
    return c;
}

// Area of the curve over beam energy (keV x counts).
double area(const Curve& c) {
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < c.size(); ++k) {
        s += (c[k + 1].e - c[k].e) * (c[k].y + c[k + 1].y) / 2.0;
    }
    return s;
}

Point highest(const Curve& c) {
    Point top;
    for (const Point& p : c) {
        if (p.y > top.y) top = p;
    }
    return top;
}

// Position of the maximum from the parabola through the highest point and its neighbours.
double peak_energy(const Curve& c) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < c.size(); ++i) {
        if (c[i].y > c[k].y) k = i;
    }
    if (k == 0 || k + 1 >= c.size()) return c[k].e;
    const double a = c[k - 1].y, b = c[k].y, d = c[k + 1].y;
    const double h = c[k + 1].e - c[k].e;
    const double denom = a - 2.0 * b + d;
    return denom == 0.0 ? c[k].e : c[k].e + 0.5 * h * (a - d) / denom;
}

// Full width at half maximum, between the crossings of the half height.
double fwhm(const Curve& c) {
    const double half = highest(c).y / 2.0;
    double lo = 0.0, hi = 0.0;
    for (std::size_t k = 0; k + 1 < c.size(); ++k) {
        const double t = (half - c[k].y) / (c[k + 1].y - c[k].y);
        if (c[k].y < half && c[k + 1].y >= half) lo = c[k].e + t * (c[k + 1].e - c[k].e);
        if (c[k].y >= half && c[k + 1].y < half) hi = c[k].e + t * (c[k + 1].e - c[k].e);
    }
    return hi - lo;
}

// Beam energy that reaches e_res after the path of `path` 1e15 at/cm2 through element z.
double energy_above(int z, double path) {
    const int steps = 2000;
    const double h = path / steps;
    double e = e_res;
    for (int i = 0; i < steps; ++i) {
        const auto f = [z](double x) { return proton_stopping(z, x) * 1e-3; };
        const double k1 = f(e), k2 = f(e + h * k1 / 2), k3 = f(e + h * k2 / 2), k4 = f(e + h * k3);
        e += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6.0;
    }
    return e;
}

// ---- Nuclear resonance profiling of 27Al ----

Scan thick_target(const std::string& resolution = "1.0 0.1") {
    Scan s;
    s.layers = {{5000.0, {1.0}}};
    s.resolution = resolution;
    return s;
}

class NrpAl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { thick = simulate(thick_target()); }
    static Curve thick;
    // N Omega integral(sigma dE) / epsilon(E_R) of a thick target.
    static double plateau() {
        return charge * omega * yield_unit * integral(breit_wigner()) /
               (proton_stopping(13, e_res) * 1e-3);
    }
};
Curve NrpAl::thick;

TEST_F(NrpAl, ThickTargetPlateauAndEdge) {
    ASSERT_EQ(thick.size(), 81u);
    const double y = plateau();
    ASSERT_NEAR(integral(breit_wigner()), 15.458, 1e-3);
    ASSERT_GT(y, 600.0);
    ASSERT_LT(y, 640.0);
    // The target stops the beam some 39 keV below the surface energy: every point well above
    // the resonance sees the whole resonance.
    for (const Point& p : thick) {
        if (p.e >= 997.0) {
            EXPECT_NEAR(p.y / y, 1.0, 0.02) << "E0 " << p.e;
        }
        if (p.e <= 986.5) {
            EXPECT_LT(p.y, 1e-3 * y) << "E0 " << p.e;
        }
    }
    double edge = 0.0;
    for (std::size_t k = 0; k + 1 < thick.size(); ++k) {
        if (thick[k].y < y / 2 && thick[k + 1].y >= y / 2) {
            const double t = (y / 2 - thick[k].y) / (thick[k + 1].y - thick[k].y);
            edge = thick[k].e + t * (thick[k + 1].e - thick[k].e);
            break;
        }
    }
    EXPECT_NEAR(edge, e_res, 0.3);
}

// The resonance width of the resolution line only sets how finely the automatic internal
// layers cut the sample: the curve is that of the cross-section table.
TEST_F(NrpAl, ResonanceWidthOnlyRefinesTheGrid) {
    ASSERT_EQ(thick.size(), 81u);
    for (const char* line : {"1.0 0", "1.0 1.0"}) {
        SCOPED_TRACE(line);
        const Curve c = simulate(thick_target(line));
        ASSERT_EQ(c.size(), thick.size());
        for (std::size_t k = 0; k < c.size(); ++k) {
            EXPECT_NEAR(c[k].y, thick[k].y, 0.005 * plateau()) << "E0 " << c[k].e;
        }
    }
}

// A film at the surface: the curve's area over beam energy is N Omega (n t) integral(sigma dE),
// for one layer or the same atoms in two.
TEST_F(NrpAl, SurfaceFilmAreaHoldsEveryAtom) {
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        double nt;
    };
    const Case cases[] = {{"10", {{10.0, {1.0}}}, 10.0},
                          {"50", {{50.0, {1.0}}}, 50.0},
                          {"200", {{200.0, {1.0}}}, 200.0},
                          {"50 and 50", {{50.0, {1.0}}, {50.0, {1.0}}}, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scan s;
        s.layers = c.layers;
        const Curve curve = simulate(s);
        ASSERT_FALSE(curve.empty());
        const double expected = charge * omega * yield_unit * c.nt * integral(breit_wigner());
        EXPECT_NEAR(area(curve) / expected, 1.0, 0.01);
    }
}

// A wider beam lowers and widens a thin film's peak; the atoms, and so the area, stay.
TEST_F(NrpAl, WiderBeamSpreadKeepsTheArea) {
    Scan s;
    s.layers = {{50.0, {1.0}}};
    s.resolution = "1.0 0.1";
    const Curve narrow = simulate(s);
    s.resolution = "3.0 0.1";
    const Curve wide = simulate(s);
    ASSERT_FALSE(narrow.empty());
    ASSERT_FALSE(wide.empty());
    EXPECT_NEAR(area(wide) / area(narrow), 1.0, 0.01);
    EXPECT_LT(highest(wide).y, 0.6 * highest(narrow).y);
    EXPECT_GT(fwhm(wide), 2.0 * fwhm(narrow));
    // The peak stays where the film is.
    EXPECT_NEAR(peak_energy(wide), peak_energy(narrow), 0.3);
}

// Markers under a silicon cover peak where the beam reaches the resonance at the marker: at
// E_R plus the loss in the cover along the inward path; their area is the marker's atoms.
TEST_F(NrpAl, BuriedMarkerOfTheExample) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    std::vector<std::string> args;
    {
        std::istringstream in(box.read_file("args.txt"));
        std::string a;
        while (std::getline(in, a)) args.push_back(a);
    }
    ASSERT_EQ(args.size(), 10u);
    const Curve c = run_in(box, args, "almf0101.dat");
    ASSERT_EQ(c.size(), 151u);
    // The example's inputs: 10 uC, 5 msr, 45 degrees, 10e15 at/cm2 of 27Al under 1000e15
    // at/cm2 of silicon.
    const double alpha = 45.0 * deg;
    const Table table = read_table(box.read_file("alres.dat"));
    ASSERT_NEAR(integral(table), 15.458, 1e-2);
    const double top = energy_above(14, 1000.0 / std::cos(alpha));
    ASSERT_GT(top, 1002.5);
    ASSERT_LT(top, 1005.0);
    EXPECT_NEAR(peak_energy(c), top, 0.5);
    const double expected = charge * omega * yield_unit * 10.0 * integral(table) / std::cos(alpha);
    EXPECT_NEAR(area(c) / expected, 1.0, 0.02);
}

TEST_F(NrpAl, MarkerUnderAThinCover) {
    Scan s;
    s.molecules = {"Si", "27Al"};
    s.layers = {{20.0, {1.0, 0.0}}, {10.0, {0.0, 1.0}}, {10000.0, {1.0, 0.0}}};
    const Curve c = simulate(s);
    ASSERT_FALSE(c.empty());
    const double expected = charge * omega * yield_unit * 10.0 * integral(breit_wigner());
    EXPECT_NEAR(area(c) / expected, 1.0, 0.02);
    EXPECT_NEAR(peak_energy(c), energy_above(14, 20.0), 0.5);
}

// ---- PIGE: 19F under protons from 1000 to 3000 keV ----

Scan pige(double alpha, double theta, std::vector<Layer> layers) {
    Scan s;
    s.molecules = {"19F"};
    s.particles = "1H 19F";
    s.element = "19F";
    s.table = gamma_production();
    s.first = 1000.0;
    s.step = 25.0;
    s.points = 81;
    s.alpha = alpha;
    s.theta = theta;
    s.resolution = "1.0";
    s.layers = std::move(layers);
    return s;
}

// A yield with no particle travelling to the detector does not depend on the scattering
// angle: a thin film gives (Q/e) Omega sigma(E0) n t / cos(alpha) at every beam energy, for
// one layer and for the same atoms in several.
TEST(Pige, ThinFilmYieldIsTheCrossSectionAtAnyAngle) {
    struct Case {
        double alpha, theta;
        std::vector<Layer> layers;
        double nt;
    };
    const std::vector<Layer> one = {{10.0, {1.0}}};
    const Case cases[] = {{0, 120, one, 10},
                          {0, 135, one, 10},
                          {0, 165, one, 10},
                          {30, 135, one, 10},
                          {40, 150, one, 10},
                          {60, 90, one, 10},
                          {60, 135, one, 10},
                          {60, 165, one, 10},
                          {70, 135, one, 10},
                          {0, 135, {{5.0, {1.0}}, {5.0, {1.0}}}, 10},
                          {0, 135, {{10.0, {1.0}}, {10.0, {1.0}}, {10.0, {1.0}}}, 30},
                          {60, 165, {{10.0, {1.0}}, {10.0, {1.0}}}, 20}};
    const Table table = gamma_production();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << ", theta " << c.theta << ", "
                                        << c.layers.size() << " layers");
        const Curve curve = simulate(pige(c.alpha, c.theta, c.layers));
        ASSERT_EQ(curve.size(), 81u);
        for (const Point& p : curve) {
            const double expected = charge * omega * yield_unit * table_at(table, p.e) * c.nt /
                                    std::cos(c.alpha * deg);
            EXPECT_NEAR(p.y / expected, 1.0, 0.005) << "E0 " << p.e;
        }
    }
}

// The efficiency keyword multiplies the yield by its value; 0 counts as 1.
TEST(Pige, EfficiencyMultipliesTheYield) {
    const Scan plain = pige(0, 135, {{10.0, {1.0}}});
    const Curve reference = simulate(plain);
    ASSERT_EQ(reference.size(), 81u);
    for (const auto& [line, factor] : {std::pair{"effi 0.5\n", 0.5}, std::pair{"effi 0\n", 1.0}}) {
        SCOPED_TRACE(line);
        Scan s = plain;
        s.keywords = line;
        const Curve c = simulate(s);
        ASSERT_EQ(c.size(), reference.size());
        for (std::size_t k = 0; k < c.size(); ++k) {
            EXPECT_NEAR(c[k].y, factor * reference[k].y, 1e-5 * reference[k].y) << c[k].e;
        }
    }
}

}  // namespace
