/*
 * Compares the single-precision ultra-thin-film functions with the same formulas in double
 * precision, written out first so that expected values do not come from the code under test. The
 * curve tests go from screening length and reduced thickness to the angular width and the fraction
 * beyond an angle, from which the later formulas are composed. The slab tests fill an artificial
 * first path and intermediate path, run LATERAL_SPREAD_UT and read beam_inside, the shared result
 * array, where 0.25 marks an entry left unwritten. The last tests cover what MS puts into that
 * array for a cell and which cells MARK_MS_ULTRATHIN marks.
 */
#include "engine/simulation/ms_ultrathin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/simulation/ds_expand.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr {
namespace {

using dstest::kPi;

// ---- the model in double precision, from its closed forms ----

constexpr double kE2A = 0.014399651;  // e^2 in keV angstrom

// In angstrom, so that it combines with kE2A; z may be a fractional effective charge, which is why
// it is a double.
double a_screen_d(double z) {
    return 0.46834558 / std::cbrt(z);
}
// Factor that turns an angle in radians into the reduced angle of the fits. With e in keV and a in
// angstrom the units cancel against kE2A.
double mu_d(double e, double z1, double z, double a) {
    return e * a / (2.0 * z1 * z * kE2A);
}
// The areal density n is in 1e15 atoms/cm2, which is 0.1 atoms per square angstrom; that is the
// division by 10. For a = 0.1943 and n = 20 the result is 0.2372.
double tau_d(double a, double n) {
    return kPi * a * a * n / 10.0;
}
// The fit runs in ln x, and at x = 1 the logarithm drops out. With the GAMMAB constants the tanh
// argument is then 0.5653 * (4.4221 - 19.555 / 4.8416) = 0.2166 and the result 1.3591.
double h1_d(double x, double a, double b, double c, double d, double e) {
    const double u = std::log(x);
    return a - b * std::tanh(c * (e - e * e / std::fabs(u + d / a + e)));
}
// At x = 1 only the constant part is left: with the LOGM constants, 2.8786 * ln cosh(0.9942) -
// 1.1966 = 0.0394, the tabulated value for tau = 1.
double h2_d(double x, double b, double c, double d, double e, double f) {
    const double u = std::log(x);
    return (b / c) * std::log(std::cosh(c * u + d)) - f - e * u;
}
// Ratio of the two half widths: HWHMA is HWHMB times this factor. For tau = 1, g = 1.3591 gives
// 1.7358^1.3591 = 2.1159.
double gammab_d(double t) {
    const double g = h1_d(t, 1.5916, 1.0899, 0.5653, 0.6677, 4.4221);
    return std::pow(1.0 + 1.0 / g, g);
}
double logm_d(double t) {
    return h2_d(t, 1.0855, 0.3771, 0.9942, 1.6718, 1.1966);
}
double mxw_d(double t) {
    return 1.0 / h1_d(t, 6.6354, 4.4713, 0.6401, 23.0509, 5.8466);
}
// LOGM is a natural logarithm and has to be exponentiated before dividing. For tau = 1: 0.372896 /
// 1.04015 / 2.11592 = 0.16943.
double hwhmb_d(double t) {
    return mxw_d(t) / std::exp(logm_d(t)) / gammab_d(t);
}
// Tends to a1 far below x0 and to a2 far above it, and is their mean at x0; dx sets how fast it
// changes over.
double sig_d(double x, double a1, double a2, double x0, double dx) {
    return a2 + (a1 - a2) / (1.0 + std::exp((x - x0) / dx));
}
// Fraction beyond the reduced angle q for a half width w, as two exponentials in q / w whose four
// parameters slide with log2 tau. At tau = 1 and q = 0 it is a + c = 0.7051 + 0.2547 = 0.9598, so
// even at angle zero it is not 1. For thick films c is slightly negative and decays more slowly
// than the first term, so the sum would fall below zero at large q / w; the final clamp stops
// that.
double fig22b_d(double t, double q, double w) {
    const double l = std::clamp(std::log2(t), -10.0, 13.0);
    const double a = sig_d(l, 0.39689, 1.0057, -0.035955, 1.4408);
    const double b = sig_d(l, 2.7038, 0.78067, -4.4754, 1.097);
    const double c = sig_d(l, 0.56804, -0.028279, -0.14449, 1.4227);
    const double d = sig_d(l, 30.139, 2.6328, -5.1358, 0.85317);
    const double f = q / w;
    return std::clamp(a * std::exp(-f / b) + c * std::exp(-f / d), 0.0, 1.0);
}

// ---- reduced variables and fitted curves ----

TEST(MsUltrathinCurves, ScreeningLengthIsTheThomasFermiLength) {
    EXPECT_NEAR(A_SCREEN(14.0f), 0.194323, 0.194323 * 1e-5);
    const double tf = 0.8853 * 0.529177 / std::cbrt(14.0);
    // The fit constant 0.46834558 and the product 0.8853 * 0.529177 = 0.46848 differ by a factor
    // of 0.99971, so this tolerance cannot be as tight as the others.
    EXPECT_NEAR(A_SCREEN(14.0f) / tf, 1.0, 3e-4);
    for (const double zz : {1.0, 6.0, 29.0, 79.0, 92.0}) {
        EXPECT_NEAR(A_SCREEN(static_cast<float>(zz)), a_screen_d(zz), a_screen_d(zz) * 1e-5);
    }
}

TEST(MsUltrathinCurves, ReducedThickness) {
    for (const auto& [a, n] :
         {std::pair{0.1943, 20.0}, std::pair{0.05, 1.0e4}, std::pair{0.3, 0.5}}) {
        const double want = tau_d(a, n);
        EXPECT_NEAR(TAU(static_cast<float>(a), static_cast<float>(n)), want, want * 1e-5);
    }
}

TEST(MsUltrathinCurves, TabulatedValuesOfTheFits) {
    struct Case {
        double tau, gammab, logm, mxw, hwhmb;
    };
    // Columns follow the members of Case. The angular width rises with tau while LOGM falls
    // through zero just above tau = 1, so both signs are covered and the tolerances need fabs.
    const Case cases[] = {
        {0.1, 2.33376, 2.67561, 0.240572, 0.0070988},
        {1.0, 2.11592, 0.0393636, 0.372896, 0.169431},
        {10.0, 1.90528, -1.61142, 0.420925, 1.10682},
        {100.0, 1.82878, -3.01782, 0.438806, 4.90606},
        {1000.0, 1.79746, -4.37787, 0.446837, 19.8050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau);
        const float t = static_cast<float>(c.tau);
        EXPECT_NEAR(GAMMAB(t), c.gammab, std::fabs(c.gammab) * 1e-4);
        EXPECT_NEAR(LOGM(t), c.logm, std::fabs(c.logm) * 1e-4);
        EXPECT_NEAR(MXW(t), c.mxw, std::fabs(c.mxw) * 1e-4);
        EXPECT_NEAR(HWHMB(t), c.hwhmb, std::fabs(c.hwhmb) * 1e-4);
        // The expected value is a product of two rounded table entries, hence twice the tolerance
        // of the single columns.
        EXPECT_NEAR(HWHMA(t), c.hwhmb * c.gammab, c.hwhmb * c.gammab * 2e-4);
        // The closed forms in double agree with the table too.
        EXPECT_NEAR(hwhmb_d(c.tau), c.hwhmb, std::fabs(c.hwhmb) * 1e-4);
    }
}

TEST(MsUltrathinCurves, ShapesAndSigmoid) {
    for (const double x : {0.02, 0.7, 3.0, 450.0}) {
        SCOPED_TRACE(x);
        const float xf = static_cast<float>(x);
        EXPECT_NEAR(H1(xf, 1.5916f, 1.0899f, 0.5653f, 0.6677f, 4.4221f),
                    h1_d(x, 1.5916, 1.0899, 0.5653, 0.6677, 4.4221), 1e-5);
        EXPECT_NEAR(H2(xf, 1.0855f, 0.3771f, 0.9942f, 1.6718f, 1.1966f),
                    h2_d(x, 1.0855, 0.3771, 0.9942, 1.6718, 1.1966), 1e-5);
    }
    // The two ends and the midpoint of a sigmoid.
    EXPECT_NEAR(SIGMOID(-100.0f, 2.0f, 5.0f, 1.0f, 0.5f), 2.0, 1e-6);
    // The exponent here is (100 - 1) / 0.5 = 198, and exp(198) is beyond the range of a float; the
    // result must still settle on the second end value.
    EXPECT_NEAR(SIGMOID(100.0f, 2.0f, 5.0f, 1.0f, 0.5f), 5.0, 1e-6);
    EXPECT_NEAR(SIGMOID(1.0f, 2.0f, 5.0f, 1.0f, 0.5f), 3.5, 1e-6);
    // A very thin or very thick film does not overflow the logarithm of the cosh.
    EXPECT_TRUE(std::isfinite(LOGM(1e-30f)));
    EXPECT_TRUE(std::isfinite(HWHMB(1e20f)));
}

// Steps of 0.05 in ln tau raise tau by about 5 percent each. Growth has to be strict, and since
// the comparison starts from zero the first width must be positive as well.
TEST(MsUltrathinCurves, AngularWidthGrowsWithThickness) {
    float last = 0.0f;
    for (double l = std::log(0.01); l <= std::log(1e4); l += 0.05) {
        const float w = HWHMA(static_cast<float>(std::exp(l)));
        ASSERT_GT(w, last) << "tau " << std::exp(l);
        last = w;
    }
}

TEST(MsUltrathinCurves, FractionBeyondAnAngle) {
    EXPECT_NEAR(FIG22B(1.0f, 0.0f, 1.0f), 0.959846, 1e-5);
    EXPECT_NEAR(FIG22B(10.0f, 0.0f, 1.0f), 0.971429, 1e-5);
    // At q = w both exponentials have decayed by their own constants, so this value checks b and
    // d, which drop out at q = 0.
    EXPECT_NEAR(FIG22B(1.0f, 1.0f, 1.0f), 0.381872, 1e-5);
    // log2 tau is held to [-10, 13].
    struct Pair {
        float t1, t2;
    };
    // 8192 is 2^13 and 0.0009765625 is 2^-10, the exact limits, while 1e5 and 1e-4 lie beyond
    // them. Both members of a pair end up with the same logarithm, which is why exact equality can
    // be asked for.
    for (const Pair p : {Pair{8192.0f, 1e5f}, Pair{1e-4f, 0.0009765625f}}) {
        for (const float q : {0.0f, 0.3f, 2.0f}) {
            EXPECT_EQ(FIG22B(p.t1, q, 0.7f), FIG22B(p.t2, q, 0.7f)) << p.t1 << " q " << q;
        }
    }
    // The range of log2 tau runs 4 past each limit, so the scan covers the clamped ends as well as
    // the part in between.
    for (double lt = -14.0; lt <= 17.0; lt += 0.5) {
        const double t = std::exp2(lt);
        for (const double w : {0.01, 0.3, 2.0, 40.0}) {
            // Starts above the largest legal fraction so that the first comparison cannot fail.
            float last = 2.0f;
            // Multiplying by 1.3 spaces the angles closely near zero, where the curve is steep,
            // and still reaches 200; the added 0.01 is what gets q away from zero.
            for (double q = 0.0; q <= 200.0; q = q * 1.3 + 0.01) {
                SCOPED_TRACE(testing::Message() << "tau 2^" << lt << " w " << w << " q " << q);
                const float f =
                    FIG22B(static_cast<float>(t), static_cast<float>(q), static_cast<float>(w));
                ASSERT_GE(f, 0.0f);
                ASSERT_LE(f, 1.0f);
                // Not strictly decreasing, because values clamped to 0 repeat.
                ASSERT_LE(f, last);
                last = f;
                ASSERT_NEAR(f, fig22b_d(t, q, w), 2e-5);
            }
        }
    }
    // No width: everything deflected is beyond any positive angle, nothing beyond none.
    EXPECT_EQ(FIG22B(1.0f, 0.5f, 0.0f), 0.0f);
    // q / w would be 0 / 0 here; the result has to be the same as for q = 0 with a finite width.
    EXPECT_NEAR(FIG22B(1.0f, 0.0f, 0.0f), 0.959846, 1e-5);
    // Adds the logarithm of a zero thickness, minus infinity before it is held at -10, to the 0 /
    // 0 of the line above.
    EXPECT_FALSE(std::isnan(FIG22B(0.0f, 0.0f, 0.0f)));
}

// ---- lateral spread over the slabs of a first path ----

class LateralSpreadTest : public dstest::DsFixture {
  protected:
    static constexpr std::int32_t kSlabs2 = 12;  // closing slab of the intermediate path
    const double z_si = 14.0, z_au = 79.0;
    // The same value goes into every energy entry of the table, so the expected stopping needs no
    // interpolation and depends on composition alone.
    const double s_si = 40.0, s_au = 90.0;  // flat stopping of the beam ion per element
    // Indexed by layer number, which starts at 1; entry 0 only fills the gap.
    const double rho[3] = {0.0, 5.0, 8.0};  // atomic densities of layers 1, 2

    void SetUp() override {
        make_ds(2, 2);
        element(1, 14, dstest::kMassSi);
        element(2, 79, dstest::kMassAu);
        for (std::int32_t ie = 0; ie <= innstop; ++ie) {
            nnstop(1, ie, 1, 1) = static_cast<float>(s_si);
            nnstop(2, ie, 1, 1) = static_cast<float>(s_au);
        }
        alloc(molatrho, NM, 3);
        alloc(dsms, G);
        alloc(ds_grazing, G);
        // Layer l is molecule l alone, of density rho[l].
        for (std::int32_t l = 1; l <= 2; ++l) {
            molnsub(l) = 1;
            molsubcomp(l, 1) = 1.0f;
            molatrho(l, 1) = static_cast<float>(rho[l]);
            for (std::int32_t mm = 1; mm <= 2; ++mm) molamnt(mm, l) = mm == l ? 1.0f : 0.0f;
        }
        alloc_ds_grid();
        // The array may exist already, so it is allocated only when missing; the fill that follows
        // is needed in both cases.
        if (!beam_inside.allocated()) beam_inside.allocate(92, ds_slab_max);
        beam_inside = 0.25f;
        nslab2 = kSlabs2;
        for (std::int32_t c = 1; c <= 2; ++c) {
            first_scatterer(c) = true;
            for (std::int32_t i = 2; i < kSlabs2; ++i) {
                // Different for each slab and element, so that a swapped index shows up. Element 1
                // has 1795 in slab 2 and 1758 in slab 3, giving a mean of 1776.5 up to slab 3.
                ein2(i, c) = static_cast<float>(1800.0 - 37.0 * (i - 2) - 5.0 * c);
            }
        }
    }

    // A first path of `slabs` slabs (2..slabs - 1 with matter); slabs below `split` in layer 1,
    // the others in layer 2; `uniform` gives every slab Si 0.6 Au 0.4.
    void first_path(std::int32_t slabs, std::int32_t split, bool uniform) {
        nslab1 = slabs;
        for (std::int32_t k = 1; k <= slabs; ++k) {
            // Slab 1 is the surface and holds no matter. The others cycle through 10, 8 and 9
            // starting at slab 2, so neighbouring slabs never have equal thickness.
            ntot1(k) = k == 1 ? 0.0f : static_cast<float>(8.0 + (k % 3));
            reallayer1(k) = k < split ? 1 : 2;
            // 7k mod 10 runs through all ten digits, which makes the gold fraction jump between
            // neighbours: 0.42 in slab 2, 0.18 in slab 3. A neighbour taken one slab off then
            // changes the result.
            const double au = uniform ? 0.4 : 0.1 + 0.8 * ((k * 7) % 10) / 10.0;
            cp1(k, 1) = static_cast<float>(1.0 - au);
            cp1(k, 2) = static_cast<float>(au);
            if (!uniform) reallayer1(k) = k < split ? 1 : 2;
        }
        for (std::int32_t j = 1; j <= slabs; ++j) {
            for (std::int32_t i = 2; i < kSlabs2; ++i) {
                // Set independently of ntot1, so a test can change the thickness of a slab without
                // changing the path lengths. For j = 10 and i = 2 it is 900 + 130 = 1030.
                p_sample(j, i) = static_cast<float>(900.0 * (i - 1) + 13.0 * j);
            }
        }
    }

    // Power mean of the charges with exponent 23/15, which favours the heavy element: Si 0.6 Au
    // 0.4 gives about 46.4, against 40 for the plain mean. A pure slab gives its own charge back.
    double zeq_d(std::int32_t k) const {
        const double p = 23.0 / 15.0;
        return std::pow(cp1(k, 1) * std::pow(z_si, p) + cp1(k, 2) * std::pow(z_au, p), 1.0 / p);
    }
    // Weighted by atomic fraction; Si 0.6 Au 0.4 gives 0.6 * 40 + 0.4 * 90 = 60.
    double stop_d(std::int32_t k) const { return cp1(k, 1) * s_si + cp1(k, 2) * s_au; }
    double dens_d(std::int32_t k) const { return rho[reallayer1(k)]; }

    // beam_inside(c, i) for first-event slab j from the model's formulas; neighbours from
    // k_lo to k_hi.
    double expected(std::int32_t j, std::int32_t c, std::int32_t i, std::int32_t k_lo,
                    std::int32_t k_hi) const {
        // Mean energy from slab 2 up to slab i. The divisor i - 1 is the number of slabs summed,
        // so i must be at least 2.
        double emean = 0.0;
        for (std::int32_t s = 2; s <= i; ++s) emean += ein2(s, c);
        emean /= (i - 1);
        const double zeq = zeq_d(j), a = a_screen_d(zeq), p = p_sample(j, i), tj = ntot1(j);
        const double z1d = z1(1, 1);
        const double tau = tau_d(a, p);
        // Share still inside slab j after a path p started at its middle: one minus the part
        // deflected by more than half the slab's thickness. For j = 10 and i = 2 the limiting
        // angle is atan(4.5 / 1030), about 0.0044 rad.
        double r =
            1.0 - fig22b_d(tau, std::atan(0.5 * tj / p) * mu_d(emean, z1d, zeq, a), hwhmb_d(tau));
        const double nj = dens_d(j), e2 = ein2(2, c);
        for (std::int32_t k = k_lo; k <= k_hi; ++k) {
            if (k == j) continue;
            const double zk = zeq_d(k), ak = a_screen_d(zk), nk = dens_d(k);
            // The energy loss up to the mean is scaled by the ratio of the stopping powers; a
            // neighbour with the composition of slab j gets emean itself.
            const double ek = e2 - (e2 - emean) * stop_d(k) / stop_d(j);
            const double muk = mu_d(ek, z1d, zk, ak);
            // The rescaled tau enters only through this width. The fraction itself is still
            // evaluated at slab j's tau further down, and the two must not be mixed up.
            const double wk = hwhmb_d(tau * ak * nk / (nj * a));
            // Distance from the middle of slab k to the nearer face of slab j. For j = 10 and k =
            // 12 it is 8 / 2 + 10 = 14, and adding slab j's thickness of 9 gives 23 for the far
            // face. For adjacent slabs the loop does not run and only the half slab remains.
            double len = 0.5 * ntot1(k);
            for (std::int32_t s = std::min(k, j) + 1; s < std::max(k, j); ++s) len += ntot1(s);
            const double q1 = std::atan(len / p) * muk, q2 = std::atan((len + tj) / p) * muk;
            // The difference of the two fractions is what lands between the near and the far face
            // of slab j; the factor 0.5 takes one side of a symmetric spread. The rest weights the
            // neighbour by its charge and by its amount of atoms relative to slab j.
            r += std::pow(zk / zeq, 1.378) * 0.5 * (fig22b_d(tau, q1, wk) - fig22b_d(tau, q2, wk)) *
                 ntot1(k) * nk / (nj * tj);
        }
        return r;
    }
};

TEST_F(LateralSpreadTest, MatchesTheModelOverTheNeighbourRange) {
    struct Case {
        std::int32_t slabs, j, k_lo, k_hi;
        bool uniform;
    };
    // j = 2 of a three-slab path has no neighbours; near the surface the neighbours begin at
    // slab 2, near the end they stop at nslab1 - 1; deep inside 20 on each side.
    const Case cases[] = {
        {3, 2, 2, 2, false},     {60, 10, 2, 30, false}, {60, 57, 37, 59, false},
        {80, 40, 20, 60, false}, {60, 10, 2, 30, true},  {60, 57, 37, 59, true},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message()
                     << "slabs " << cs.slabs << " j " << cs.j << (cs.uniform ? " uniform" : ""));
        // The layer boundary is at half the path, so for j = 40 of 80 it falls inside the
        // neighbour range and the density ratio is tested on both sides of it.
        first_path(cs.slabs, cs.slabs / 2, cs.uniform);
        beam_inside = 0.25f;
        LATERAL_SPREAD_UT(cs.j);
        bool some_inside = false, some_out = false;
        for (std::int32_t c = 1; c <= 2; ++c) {
            for (std::int32_t i = 2; i < kSlabs2; ++i) {
                const double want = expected(cs.j, c, i, cs.k_lo, cs.k_hi);
                EXPECT_NEAR(beam_inside(c, i), want, 2e-4) << "c " << c << " i " << i;
                // Guards against a comparison that passes trivially: somewhere the result must be
                // clearly above 0 and somewhere clearly below 1.
                some_inside |= want > 0.05;
                some_out |= want < 0.95;
            }
            // Slab 1 and the closing slab of the intermediate path are not touched.
            EXPECT_EQ(beam_inside(c, 1), 0.25f);
            EXPECT_EQ(beam_inside(c, kSlabs2), 0.25f);
        }
        // The case lies where the correction matters.
        EXPECT_TRUE(some_inside && some_out);
    }
}

TEST_F(LateralSpreadTest, SlabsOutsideTheRangeDoNotCount) {
    // Changing the surface slab, or the last slab of the first path, changes nothing; changing
    // the first or last neighbour does.
    first_path(60, 30, false);
    LATERAL_SPREAD_UT(57);
    const float ref = beam_inside(2, 6);
    // For j = 57 the neighbours are slabs 37 to 59, so 36 and 60 are the closest slabs outside the
    // range and 1 is the surface.
    for (const std::int32_t k : {1, 60, 36}) {
        // Rebuilding the path undoes the change of the previous round, so that one slab at a time
        // differs from the reference.
        first_path(60, 30, false);
        cp1(k, 2) = 0.95f;
        cp1(k, 1) = 0.05f;
        ntot1(k) = 3.0f;
        LATERAL_SPREAD_UT(57);
        // Exact equality is meant: a slab outside the range must not enter the sum even with a
        // tiny weight.
        EXPECT_EQ(beam_inside(2, 6), ref) << "slab " << k;
    }
    first_path(60, 30, false);
    ntot1(59) = 3.0f;
    LATERAL_SPREAD_UT(57);
    EXPECT_NE(beam_inside(2, 6), ref);
}

TEST_F(LateralSpreadTest, UniformCompositionUsesTheSlabsOwnThickness) {
    // Same composition and density everywhere: every neighbour weight is 1 and tau_k = tau,
    // so the neighbour term is half the difference of two fractions at the same tau.
    first_path(60, 100, true);
    // Slab 30 has 20 neighbours on each side, 10 to 50, without touching either end of the path;
    // the split at 100 puts all 60 slabs into layer 1.
    const std::int32_t j = 30, i = 7, c = 1;
    LATERAL_SPREAD_UT(j);
    double emean = 0.0;
    for (std::int32_t s = 2; s <= i; ++s) emean += ein2(s, c);
    emean /= (i - 1);
    const double zeq = zeq_d(j), a = a_screen_d(zeq), p = p_sample(j, i), tj = ntot1(j);
    const double tau = tau_d(a, p), w = hwhmb_d(tau), mu = mu_d(emean, 2.0, zeq, a);
    double want = 1.0 - fig22b_d(tau, std::atan(0.5 * tj / p) * mu, w);
    for (std::int32_t k = 10; k <= 50; ++k) {
        if (k == j) continue;
        double len = 0.5 * ntot1(k);
        for (std::int32_t s = std::min(k, j) + 1; s < std::max(k, j); ++s) len += ntot1(s);
        // What is left of the neighbour's weight is the ratio of the thicknesses, which still
        // varies because slabs hold 8, 9 or 10.
        want += 0.5 *
                (fig22b_d(tau, std::atan(len / p) * mu, w) -
                 fig22b_d(tau, std::atan((len + tj) / p) * mu, w)) *
                ntot1(k) / tj;
    }
    EXPECT_NEAR(beam_inside(c, i), want, 2e-4);
}

// An element is skipped when it is no first scatterer or is absent from slab j. Its old values
// must then survive, while element 1, which is present in each case, is computed every time.
TEST_F(LateralSpreadTest, OtherElementsKeepTheirValues) {
    first_path(40, 20, false);
    struct Case {
        bool scatterer;
        float fraction;  // of element 2 in slab j
        bool changed;
    };
    for (const Case cs :
         {Case{true, 0.3f, true}, Case{false, 0.3f, false}, Case{true, 0.0f, false}}) {
        first_scatterer(2) = cs.scatterer;
        cp1(15, 2) = cs.fraction;
        // Both fractions are set again in every case, so they add up to 1 and nothing is carried
        // over from the case before.
        cp1(15, 1) = 1.0f - cs.fraction;
        beam_inside = 0.25f;
        LATERAL_SPREAD_UT(15);
        for (std::int32_t i = 2; i < kSlabs2; ++i) {
            EXPECT_EQ(beam_inside(2, i) != 0.25f, cs.changed) << "slab " << i;
            EXPECT_NE(beam_inside(1, i), 0.25f);
        }
    }
}

// MS takes filled by reference: it tells whether beam_inside already holds ones, so a run of
// ordinary cells need not refill it. A marked cell overwrites the array and has to reset the flag,
// otherwise the next ordinary cell would work with the spread values.
TEST_F(LateralSpreadTest, MsPerCell) {
    first_path(40, 20, false);
    const std::int32_t cell = 7;
    LATERAL_SPREAD_UT(12);
    std::vector<float> spread;
    for (std::int32_t i = 1; i <= kSlabs2; ++i) spread.push_back(beam_inside(1, i));
    enum class Want { spread, ones, nothing };
    struct Case {
        bool marked, path, filled;
        Want want;
        bool filled_after;
    };
    // The mark wins over do_ds_path. Without a mark, a set do_ds_path forces the fill even if the
    // flag is already true; the last case is the only one that leaves the array alone.
    const Case cases[] = {
        {true, false, true, Want::spread, false},  {true, true, true, Want::spread, false},
        {false, true, true, Want::ones, true},     {false, false, false, Want::ones, true},
        {false, false, true, Want::nothing, true},
    };
    // The fill with ones must stop at this element count; element 3 is checked below for that.
    nels = 2;
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.marked << cs.path << cs.filled);
        ds_ms_ultrathin = false;
        do_ds_path = false;
        ds_ms_ultrathin(cell) = cs.marked;
        do_ds_path(cell) = cs.path;
        beam_inside = 0.25f;
        bool filled = cs.filled;
        MS(12, cell, filled);
        EXPECT_EQ(filled, cs.filled_after);
        for (std::int32_t i = 2; i < kSlabs2; ++i) {
            const float want = cs.want == Want::spread ? spread[i - 1]
                               : cs.want == Want::ones ? 1.0f
                                                       : 0.25f;
            // Exact, since MS for slab 12 has to give the very numbers of the direct
            // LATERAL_SPREAD_UT call above.
            EXPECT_EQ(beam_inside(1, i), want) << "slab " << i;
        }
        if (cs.want == Want::ones) {
            // Every element, every slab of the intermediate path; nothing beyond them.
            EXPECT_EQ(beam_inside(2, 1), 1.0f);
            EXPECT_EQ(beam_inside(2, kSlabs2), 1.0f);
            EXPECT_EQ(beam_inside(3, 1), 0.25f);
            EXPECT_EQ(beam_inside(1, kSlabs2 + 1), 0.25f);
        }
    }
}

TEST_F(LateralSpreadTest, MarksOnlyTheNarrowedMiddleRing) {
    struct Case {
        bool dsms_on, grazing, narrowed;
    };
    for (const Case cs : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                          Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << cs.dsms_on << cs.grazing << cs.narrowed);
        np(1) = 500;
        ds_grazing(1) = cs.grazing;
        dsms(1) = cs.dsms_on;
        ANGLES_DS_INI(psi_ds, phi_ds);
        // Rebuilds the grid with the middle ring at half its standard width; the standard grid has
        // to be there first, as it supplies mid_width_ds.
        if (cs.narrowed) ANGLES_DS_INI_GRAZING(0.5f * mid_width_ds, psi_ds);
        // With all cells set beforehand, the test also proves that old marks are cleared when no
        // new ones are made.
        ds_ms_ultrathin = true;  // marks of an earlier build
        MARK_MS_ULTRATHIN(cs.narrowed);
        const bool marks = cs.dsms_on && cs.grazing && cs.narrowed;
        const std::int32_t m = mid_ring_ds;
        std::int32_t marked = 0;
        for (std::int32_t k = 1; k <= ds_cell_max; ++k) {
            // np_c_cum holds running cell totals, so ring m owns the cells after np_c_cum(m - 1)
            // up to and including np_c_cum(m).
            const bool in_middle = k > np_c_cum(m - 1) && k <= np_c_cum(m);
            ASSERT_EQ(ds_ms_ultrathin(k), marks && in_middle) << "cell " << k;
            marked += ds_ms_ultrathin(k) ? 1 : 0;
            // The marked cells are those of the band around the surface direction.
            if (ds_ms_ultrathin(k)) {
                // The ring is half of mid_width_ds wide and centred on the surface direction, so
                // its cells lie within a quarter of that width on either side.
                ASSERT_NEAR(psi_ds(k), kPi / 2, 0.25 * mid_width_ds);
            }
        }
        EXPECT_EQ(marked, marks ? np_c(m) : 0);
    }
}

}  // namespace
}  // namespace qvr
