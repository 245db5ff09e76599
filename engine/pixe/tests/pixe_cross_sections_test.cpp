// Ionisation and production cross sections against values evaluated independently from the
// closed-form model with the shipped binding energies and natural masses, and the cascade and
// cell rules on hand-made records.

#include "engine/pixe/pixe_cross_sections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/tests/pixe_fixture.hpp"

namespace qvr::pixetest {
namespace {

using namespace qvr::pixe;

// SetUpTestSuite runs once before the first test of this fixture, so the data bases are read once
// and shared; the tests must not change them. Inside the fixture the member abs hides the C
// function of that name.
class PixeSigmaShipped : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        read_absorption(engine_dir() + "xabsdb.abs", 92, abs);
        read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    }
    // Z2mass hands the mass back through its second argument; the option 'n' selects the natural
    // mass, which the reference values are based on.
    static double mass(int z) {
        double m = 0.0;
        Z2mass(z, m, 'n');
        return m;
    }
    static std::vector<AbsorptionRecord> abs;
    static std::vector<FckRecord> fck;
};
std::vector<AbsorptionRecord> PixeSigmaShipped::abs;
std::vector<FckRecord> PixeSigmaShipped::fck;

// A record whose yields and fractions are all positive, so every cell the rules allow shows.
FckRecord positive_fck(int z) {
    // Slot 0 holds Z and slot 1 stays 0. The 0.5 also fills the Coster-Kronig slots, so cascades
    // are active in every test that uses this record.
    FckRecord r{};
    r[0] = z;
    for (int i = 2; i < 48; ++i) r[static_cast<std::size_t>(i)] = 0.5;
    return r;
}

// The values are printed by data/ionisation_reference.py, a transcription of the model written
// apart from the library, on the same data bases and masses.
TEST_F(PixeSigmaShipped, IonisationCrossSectionsAgainstIndependentEvaluation) {
    struct Case {
        int z1, z2;
        double e, sigma;
    };
    for (const Case k :
         {Case{1, 26, 1000, 44.76}, Case{1, 26, 2000, 226.08}, Case{1, 26, 3000, 468.33},
          Case{1, 29, 1000, 15.925}, Case{1, 29, 2000, 93.959}, Case{1, 29, 3000, 213.74},
          Case{2, 26, 2000, 14.456}}) {
        // Results are indexed by subshell number from 1: s[1] is the K shell, l[3] below is L3,
        // and slot 0 is padding.
        double s[2] = {0, 0};
        ionisationK(abs[static_cast<std::size_t>(k.z2)], k.e, k.z1, k.z2, mass(k.z2), s);
        EXPECT_NEAR(s[1] / k.sigma, 1.0, 1e-4) << k.z1 << ' ' << k.z2 << ' ' << k.e;
    }
    double l[4] = {0, 0, 0, 0};
    ionisationL(abs[79], 2000, 1, 79, mass(79), l, nullptr);
    EXPECT_NEAR(l[3] / 75.32, 1.0, 1e-4);
}

// sigma_K omega_K times the line fractions, as data/ionisation_reference.py prints them.
TEST_F(PixeSigmaShipped, IronLineCellsAtTwoMeV) {
    // The chain can be followed by hand: the K cross section 226.08 times the yield 0.3546 times
    // the K-alpha fraction 0.88156 is 70.67, and the factor 1e-9 that lineProdSigma applies gives
    // 7.067e-8.
    LineTable t{};
    EXPECT_EQ(lineProdSigma(abs[26], fck[26], 1, 26, mass(26), 2000, t), 0);
    EXPECT_NEAR(t[cell::Ka12] / 7.0671e-8, 1.0, 1e-4);
    EXPECT_NEAR(t[cell::Kb1] / 9.4949e-9, 1.0, 1e-4);
    // Kb2 of Fe is absent.
    EXPECT_EQ(t[cell::Kb2], 0.0);
}

TEST_F(PixeSigmaShipped, CellsByAtomicNumber) {
    struct Case {
        int z1, z2;
        std::vector<int> cells;
    };
    const std::vector<int> zn = {1, 2, 3, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23};
    // Z 10 and Z 93 give an empty table even for projectile 3, which would stop the run for an
    // element in range, so the element is checked first. Z 20 shows two K cells and nothing else
    // although the record is positive throughout.
    for (const Case& k : {Case{1, 10, {}}, Case{1, 93, {}}, Case{3, 10, {}}, Case{3, 93, {}},
                          Case{1, 20, {1, 2}}, Case{1, 30, zn}, Case{2, 30, zn}}) {
        // The table ends at Z 92, so element 93 borrows the last record to keep the index valid.
        const int za = std::min(k.z2, 92);
        LineTable t{};
        // Starting from 7 shows that lineProdSigma clears the cells it has no line for and does
        // not leave the caller's old values.
        t.fill(7.0);
        lineProdSigma(abs[static_cast<std::size_t>(za)], positive_fck(k.z2), k.z1, k.z2, 65.0, 3000,
                      t);
        for (int c = 0; c < 24; ++c) {
            const bool want = std::find(k.cells.begin(), k.cells.end(), c) != k.cells.end();
            if (want) {
                EXPECT_GT(t[static_cast<std::size_t>(c)], 0.0) << k.z2 << " cell " << c;
            } else {
                EXPECT_EQ(t[static_cast<std::size_t>(c)], 0.0) << k.z2 << " cell " << c;
            }
        }
    }
    // Cells 21-23 come from M5, M4, M3 in that order.
    LineTable t{};
    FckRecord f = positive_fck(80);
    lineProdSigma(abs[80], f, 1, 80, mass(80), 3000, t);
    double m[6] = {};
    sigmaMshell(abs[80], f, 3000, 1, 80, mass(80), m);
    // The 0.5 is the line fraction from positive_fck. The yield is already part of what
    // sigmaMshell returns, otherwise a second 0.5 would be needed.
    EXPECT_DOUBLE_EQ(t[cell::Ma], m[5] * 0.5e-9);
    EXPECT_DOUBLE_EQ(t[cell::Mb], m[4] * 0.5e-9);
    EXPECT_DOUBLE_EQ(t[cell::Mg], m[3] * 0.5e-9);
    // With the shipped data Zn has neither Kb2 nor M lines.
    lineProdSigma(abs[30], fck[30], 1, 30, mass(30), 3000, t);
    for (int c : {cell::Kb2, cell::Ma, cell::Mb, cell::Mg}) {
        EXPECT_EQ(t[static_cast<std::size_t>(c)], 0.0) << c;
    }
    EXPECT_GT(t[cell::La12], 0.0);
}

TEST_F(PixeSigmaShipped, ProjectileOtherThanHydrogenOrHeliumStops) {
    LineTable t{};
    const std::string text =
        "ERROR: Calculations for projectiles different from H or He are "
        "not yet possible.";
    EXPECT_EQ(stop_text([&] { lineProdSigma(abs[26], fck[26], 3, 26, mass(26), 2000, t); }), text);
}

TEST(PixeSigmaDeathTest, StandAloneProjectileFailure) {
    // The threadsafe style starts the test again in a child process, so the stand-alone switch set
    // there does not reach the tests that expect stop_text to get the message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AbsorptionRecord a{};
    // One edge is enough here, since the projectile check stops the call. Z 26 has to be in range,
    // or the call would return before that check.
    a[abs_pos::edge] = 7.112;
    EXPECT_EXIT(
        {
            set_standalone(true);
            LineTable t{};
            lineProdSigma(a, positive_fck(26), 3, 26, 55.845, 2000, t);
        },
        ::testing::ExitedWithCode(1),
        "\nERROR: Calculations for projectiles different from H or He are not yet possible\\.\n");
}

// E_n by direct quadrature of exp(-x t) / t^n over t from 1 to infinity (t = 1/s).
double numeric_en(double x, int n) {
    // integral over s in (0,1] of exp(-x/s) s^(n-2) ds, composite Simpson.
    const int steps = 20000;
    const double h = 1.0 / steps;
    // The integrand tends to 0 as s goes to 0, because the exponential falls faster than any power
    // of s; setting it to 0 there avoids the division by zero.
    auto f = [&](double s) { return s <= 0.0 ? 0.0 : std::exp(-x / s) * std::pow(s, n - 2); };
    double sum = f(0.0) + f(1.0);
    // Simpson weights: 4 at odd points, 2 at even inner ones, 1 at the ends. This needs an even
    // number of steps.
    for (int i = 1; i < steps; ++i) sum += f(i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

TEST(PixeSigmaHelpers, ExponentialIntegralAgainstQuadrature) {
    for (int n : {10, 12, 14}) {
        for (double x : {0.01, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0}) {
            const double ref = numeric_en(x, n);
            EXPECT_NEAR(expIntegralEn(x, n) / ref, 1.0, 2e-4) << n << ' ' << x;
        }
    }
}

TEST(PixeSigmaHelpers, PolarisationBranches) {
    // K shell: y = 1.5 / xi; theta 1 so H = 2 I(y) / xi^3.
    const double pi = 3.14159265358979323846;
    struct Case {
        double y, I;
    };
    // One y for each form of I(y): the logarithm at 0.035, the fitted denominator at 3.1, the
    // power law at 5.0, and a plain 0 at 11.0.
    for (const Case k :
         {Case{0.035, 0.75 * pi * std::log(1.0 / (0.035 * 0.035) - 1.0)},
          Case{3.1, std::exp(-6.2) / (0.031 + 0.21 * std::sqrt(3.1) + 0.005 * 3.1 -
                                      0.069 * std::pow(3.1, 1.5) + 0.324 * 3.1 * 3.1)},
          Case{5.0, 2.0 * std::exp(-10.0) / std::pow(5.0, 1.6)}, Case{11.0, 0.0}}) {
        // Turns the wanted y back into the argument of polarFuncH, for example y = 3.1 into xi =
        // 0.484. The 1e-300 in the tolerance keeps it positive for I = 0, where the result must in
        // effect be exactly 0.
        const double xi = 1.5 / k.y;
        EXPECT_NEAR(polarFuncH(0, 1, xi, 1.0), 2.0 * k.I / (xi * xi * xi),
                    1e-12 * std::abs(k.I) + 1e-300)
            << k.y;
    }
    // Shell numbers these functions have no formula for give 0 and do not stop the run.
    EXPECT_EQ(polarFuncH(2, 1, 1.0, 1.0), 0.0);
    EXPECT_EQ(bindingFuncG(2, 1, 1.0), 0.0);
    EXPECT_EQ(bindingFuncG(-1, 1, 1.0), 0.0);
    // g is 1 at x = 0 for every shell it knows.
    EXPECT_DOUBLE_EQ(bindingFuncG(0, 1, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(bindingFuncG(1, 3, 0.0), 1.0);
}

TEST(PixeSigmaHelpers, FittedFactorSetSwitches) {
    // theta 1: u = 1 / sqrt(xi_R); F = exp(-P(u)).
    auto poly = [](const std::vector<double>& c, double u) {
        double p = 0.0, un = 1.0;
        for (double a : c) {
            // Coefficients are in ascending order, with un holding the current power of u. At u =
            // 1.35 single terms reach several thousand and largely cancel, which costs digits and
            // is why the comparison is held to 1e-9 and not tighter.
            p += a * un;
            un *= u;
        }
        return std::exp(-p);
    };
    const std::vector<double> l1b = {-639.8583961001, 2165.8185659768,  -3011.2665878063,
                                     2282.1494089021, -1017.8878124518, 267.8563648721,
                                     -38.5828930119,  2.3503951259};
    const std::vector<double> m1b = {18960.7026915645,  -61901.8187537211, 85755.8327740529,
                                     -65339.2989595359, 29591.5200404446,  -7970.7461695478,
                                     1182.996057551,    -74.6673617955};
    const double xl = 1.0 / (1.35 * 1.35);
    EXPECT_NEAR(fitFactorL(1, 1, xl, 1.0) / poly(l1b, 1.35), 1.0, 1e-9);
    const double xm = 1.0 / (1.55 * 1.55);
    EXPECT_NEAR(fitFactorM(1, xm, 1.0) / poly(m1b, 1.55), 1.0, 1e-9);
}

TEST(PixeSigmaCascades, CosterKronigSums) {
    FckRecord f{};
    // Yields of 1 make the output the redistributed vacancies themselves, with no fluorescence
    // factor in it.
    for (int i = 2; i <= 10; ++i) f[static_cast<std::size_t>(i)] = 1.0;
    f[fck_pos::l_ck] = 0.1;
    f[fck_pos::l_ck + 1] = 0.2;
    f[fck_pos::l_ck + 2] = 0.3;
    struct Case {
        double s1, s2, s3, l1, l2, l3;
    };
    // A vacancy in L1 reaches L3 directly and by way of L2: 0.2 + 0.1 * 0.3 = 0.23.
    for (const Case k :
         {Case{1, 0, 0, 1, 0.1, 0.23}, Case{0, 1, 0, 0, 1, 0.3}, Case{0, 0, 1, 0, 0, 1}}) {
        const double s[4] = {0, k.s1, k.s2, k.s3};
        double out[4] = {};
        cascadeL(f, s, out);
        EXPECT_NEAR(out[1], k.l1, 1e-12);
        EXPECT_NEAR(out[2], k.l2, 1e-12);
        EXPECT_NEAR(out[3], k.l3, 1e-12);
    }
    // M: each Coster-Kronig coefficient once, by distinct powers of two.
    FckRecord g{};
    for (int i = 2; i <= 10; ++i) g[static_cast<std::size_t>(i)] = 1.0;
    // f12 f13 f23 f14 f24 f34 f15 f25 f35 f45
    const double v[10] = {0.1, 0.2, 0.3, 0.05, 0.07, 0.11, 0.13, 0.17, 0.19, 0.23};
    for (int i = 0; i < 10; ++i) g[static_cast<std::size_t>(fck_pos::m_ck + i)] = v[i];
    const double f12 = v[0], f13 = v[1], f23 = v[2], f14 = v[3], f24 = v[4], f34 = v[5], f15 = v[6],
                 f25 = v[7], f35 = v[8], f45 = v[9];
    // Transfer by enumeration of every path from subshell a to subshell b.
    double T[6][6] = {};
    const double fm[6][6] = {{},
                             {0, 0, f12, f13, f14, f15},
                             {0, 0, 0, f23, f24, f25},
                             {0, 0, 0, 0, f34, f35},
                             {0, 0, 0, 0, 0, f45},
                             {}};
    for (int a = 1; a <= 5; ++a) {
        T[a][a] = 1.0;
        for (int b = a + 1; b <= 5; ++b) {
            // c is the last stop before b. Since b ascends, T[a][c] is already complete when it is
            // used; T[1][3] becomes f13 + f12 * f23 = 0.2 + 0.1 * 0.3 = 0.23.
            for (int c = a; c < b; ++c) T[a][b] += T[a][c] * fm[c][b];
        }
    }
    for (int a = 1; a <= 5; ++a) {
        double s[6] = {};
        s[a] = 1.0;
        double out[6] = {};
        cascadeM(g, s, out);
        for (int b = 1; b <= 5; ++b) EXPECT_NEAR(out[b], T[a][b], 1e-12) << a << "->" << b;
    }
}

TEST_F(PixeSigmaShipped, ProtonL1CorrectionOnDysprosium) {
    const double m = mass(66);
    double sig[4] = {}, inv[4] = {};
    ionisationL(abs[66], 3000, 1, 66, m, sig, inv);
    // Outside 0.6 to 2.6 the correction is 1 and the polynomial below would not apply, so the test
    // stops here instead of comparing with the wrong formula.
    ASSERT_GE(inv[1], 0.6);
    ASSERT_LE(inv[1], 2.6);
    const double x = inv[1];
    const double c[8] = {0.7800031227, 0.5779760376, 0.01209015664, 1.38207225,
                         -2.555731314, 1.534786106,  -0.3844825563, 0.03457310793};
    double q = 0.0;
    // Horner's scheme from the highest power down; c[0] is the constant term.
    for (int i = 7; i >= 0; --i) q = q * x + c[i];
    FckRecord f = positive_fck(66);
    double plain[4] = {};
    cascadeL(f, sig, plain);
    LineTable t{};
    lineProdSigma(abs[66], f, 1, 66, m, 3000, t);
    // These three cells are fed by L1. The correction q multiplies the value after the cascade,
    // and 0.5e-9 is the line fraction times the output scale.
    for (int cc : {17, 18, 19}) {
        EXPECT_NEAR(t[static_cast<std::size_t>(cc)] / (plain[1] * q * 0.5e-9), 1.0, 1e-12);
    }
    // Helium: no correction.
    double hs[4] = {}, hp[4] = {};
    ionisationL(abs[66], 3000, 2, 66, m, hs, nullptr);
    cascadeL(f, hs, hp);
    lineProdSigma(abs[66], f, 2, 66, m, 3000, t);
    EXPECT_NEAR(t[17] / (hp[1] * 0.5e-9), 1.0, 1e-12);
    // Outside the range the factor is 1.
    EXPECT_EQ(protonLsubCorr(1, 66, 0.59), 1.0);
    EXPECT_EQ(protonLsubCorr(1, 66, 2.61), 1.0);
    // The argument 1.0 lies within the range here, so the element decides: Z 61 has no L1
    // correction and Z 29 none for L3.
    EXPECT_EQ(protonLsubCorr(1, 61, 1.0), 1.0);
    EXPECT_EQ(protonLsubCorr(3, 29, 1.0), 1.0);
    EXPECT_EQ(protonLsubCorr(1, 66, 0.0), 1.0);
}

TEST_F(PixeSigmaShipped, SlowProjectileGivesZeroNotNaN) {
    LineTable t{};
    // Helium of 1 keV on uranium drives the model to its extreme low-speed end, where an
    // intermediate overflow or 0/0 would reach the table as infinity or NaN.
    lineProdSigma(abs[92], fck[92], 2, 92, mass(92), 1.0, t);
    for (double v : t) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0);
    }
}

}  // namespace
}  // namespace qvr::pixetest
