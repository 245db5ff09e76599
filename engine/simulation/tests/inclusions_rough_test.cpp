/*
 * Compares the energy spread that spheres and cylinders add, on the yield side (rough2) and on the
 * beam side (de_rough2), with closed formulas. SetUp lays out a sample of three layers whose sums
 * can be done by hand, and expected() walks the same internal layers to build the reference curve
 * for a term passed in as a function. The routines add to their arrays, so a test that runs them
 * more than once clears the arrays in between.
 */
#include "engine/simulation/inclusions_rough.hpp"

#include <algorithm>
#include <functional>

#include "engine/simulation/layerm.hpp"
#include "engine/simulation/tests/inclusions_fixture.hpp"

namespace qvr::incltest {
namespace {

// Layer 1: 100 in internal layers 2..11 of 10 each; layer 2: 100 in 12..21; substrate 22..30.
// Full density 5, stopping 100 for both particles, recoi 0.5, normal incidence and exit.
class InclusionTerms : public InclusionFixture {
  protected:
    static constexpr std::int32_t kLayzero = 22;
    static constexpr std::int32_t kNsub = 30;
    // nsub outlives a test, so its value is kept here and put back in TearDown.
    std::int32_t saved_nsub = 0;

    void SetUp() override {
        InclusionFixture::SetUp();
        saved_nsub = nsub;
        nsub = kNsub;
        voids();
        recoi(1, 1) = 0.5f;
        for (std::int32_t j = 1; j <= inlays + 1; ++j) {
            ntot(1, j) = 10.0f;
            EIN(1, j) = 1000.0f;
            reallayer(j) = j <= 11 ? 1 : (j <= 21 ? 2 : 3);
        }
        for (std::int32_t l = 1; l <= 3; ++l) {
            molamnt(1, l) = 1.0f;
            fvol_sphere(l) = 0.0f;
        }
        layzero(1, 1) = kLayzero;
        // Both angles are zero, so the path through a layer equals its thickness.
        exp_par(8, 1) = 0.0f;
        exp_par(9, 1) = 0.0f;
        incl_radius = 3.0f;
        rough2 = 0.0f;
        de_rough2 = 0.0f;
    }

    void TearDown() override {
        nsub = saved_nsub;
        InclusionFixture::TearDown();
    }

    // Expected values from the depth path, the symmetric fraction of each layer and a term
    // g(D, fs) given in closed form; j = 2 gets its share, layers below carry the last term.
    std::vector<double> expected(std::int32_t last,
                                 const std::function<double(double, double)>& g) {
        // Indices match the internal layers, so entries 0 and 1 stay unused at zero.
        std::vector<double> want(inlays + 2, 0.0);
        double d = 0.0;
        double carried = 0.0;
        for (std::int32_t j = 2; j <= last; ++j) {
            const double f = fvol_sphere(reallayer(j));
            const double rho = 5.0 * (1.0 - f);
            // Thickness is the amount over the density: 10 / 3.5 = 2.857 at a fraction of 0.3. A
            // layer that is all void has density 0 and adds no path, which also avoids dividing by
            // zero.
            if (rho > 0.0) d += 10.0 / rho;
            if (f > 0.0) {
                // The fraction counts symmetrically, so 0.7 acts like 0.3 and 1.0 gives nothing.
                // Without any path so far the term is zero and g, which may divide by D, is not
                // called.
                carried = d > 0.0 ? g(d, std::min(f, 1.0 - f)) : 0.0;
                // Only the stored value is halved; carried keeps the full term for the layers
                // below.
                want[j] = j == 2 ? carried * 0.5 : carried;
            } else {
                want[j] = carried;
            }
        }
        return want;
    }

    // Contrast of a void layer: (0.5 * 500)^2 1e-6 in, 500^2 1e-6 out.
    static constexpr double ds2_in = 0.0625;
    static constexpr double ds2_out = 0.25;
};

TEST_F(InclusionTerms, SpheresOnTheYieldSide) {
    fvol_sphere(1) = 0.3f;
    rough2(kLayzero, 1) = 1.0f;  // only added to
    ROUGH_SPHERE(1);
    const double d1 = 10.0 / 3.5;
    // 0.421875 is 0.25 * 18 * 0.3125 * 0.3, where 0.3125 is the contrast of both paths added up.
    EXPECT_NEAR(rough2(2, 1), 0.5 * 0.421875 * d1, 1e-6);
    EXPECT_NEAR(rough2(2, 1), 0.602679, 1e-6);
    EXPECT_NEAR(rough2(11, 1), 12.05357, 1e-4);
    // Layer 2 has no inclusions, so it repeats the last term of layer 1 down to the substrate.
    for (std::int32_t j = 12; j <= kLayzero - 1; ++j)
        EXPECT_NEAR(rough2(j, 1), 12.05357, 1e-4) << j;
    // The sphere term ends one layer above kLayzero, so the preset 1 must survive unchanged.
    EXPECT_EQ(rough2(kLayzero, 1), 1.0f);
    const auto want = expected(kLayzero - 1, [](double d, double fs) {
        return 0.25 * 18.0 * d * (ds2_in + ds2_out) * fs;
    });
    for (std::int32_t j = 2; j < kLayzero; ++j)
        EXPECT_NEAR(rough2(j, 1), want[j], 1e-5 * want[j]) << j;
}

TEST_F(InclusionTerms, SpheresOnTheBeamSide) {
    fvol_sphere(1) = 0.3f;
    DE_ROUGH_SPHERE();
    const auto want =
        expected(kNsub - 1, [](double d, double fs) { return 0.25 * 18.0 * d * fs * 0.25; });
    // On the beam side the term runs on through the substrate up to kNsub - 1 and uses the
    // contrast 0.25 alone.
    for (std::int32_t j = 2; j < kNsub; ++j)
        EXPECT_NEAR(de_rough2(j), want[j], 1e-5 * want[j]) << j;
    EXPECT_NEAR(de_rough2(11), 0.3375 * 10 * 10.0 / 3.5, 1e-4);
    EXPECT_EQ(de_rough2(kNsub), 0.0f);
}

TEST_F(InclusionTerms, UprightCylinders) {
    incl_radius = 5.0f;
    incl_height = 20.0f;
    fvol_sphere(1) = 0.3f;
    ROUGH_CYLINDER(1);
    // At normal incidence the chord is the height, capped by the path: g = 0.09375 D min(D, H).
    EXPECT_NEAR(rough2(7, 1), 27.551, 1e-3);
    EXPECT_NEAR(rough2(11, 1), 53.571, 1e-3);
    // Unlike the sphere term, the cylinder term includes kLayzero itself and stops after it.
    EXPECT_NEAR(rough2(kLayzero, 1), 53.571, 1e-3);
    EXPECT_EQ(rough2(kLayzero + 1, 1), 0.0f);
    const auto want = expected(kLayzero, [](double d, double fs) {
        return d * fs / std::min(d, 20.0) * (ds2_in + ds2_out) * std::min(d * d, 400.0);
    });
    for (std::int32_t j = 2; j <= kLayzero; ++j)
        EXPECT_NEAR(rough2(j, 1), want[j], 1e-5 * want[j]) << j;
    DE_ROUGH_CYLINDER();
    const auto beam = expected(kNsub - 1, [](double d, double fs) {
        return d * std::min(d * d, 400.0) * fs / std::min(d, 20.0) * 0.25;
    });
    for (std::int32_t j = 2; j < kNsub; ++j)
        EXPECT_NEAR(de_rough2(j), beam[j], 1e-5 * beam[j]) << j;
}

TEST_F(InclusionTerms, FractionsAndEmptyLayers) {
    const struct {
        float f1, f2;
    } cases[] = {{0.7f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.3f}, {0.3f, 0.7f}};
    // With f1 = 1 the first layer adds neither path nor term. In the pair 1.0 and 0.3 the depth
    // therefore starts at zero in internal layer 12, whose term is not halved because only j = 2
    // is.
    for (const auto& c : cases) {
        rough2 = 0.0f;
        de_rough2 = 0.0f;
        fvol_sphere(1) = c.f1;
        fvol_sphere(2) = c.f2;
        ROUGH_SPHERE(1);
        DE_ROUGH_SPHERE();
        const auto want = expected(kLayzero - 1, [](double d, double fs) {
            return 0.25 * 18.0 * d * (ds2_in + ds2_out) * fs;
        });
        const auto beam =
            expected(kNsub - 1, [](double d, double fs) { return 0.25 * 18.0 * d * fs * 0.25; });
        for (std::int32_t j = 2; j < kLayzero; ++j) {
            // The absolute part of the tolerance is needed where the expected value is zero.
            EXPECT_NEAR(rough2(j, 1), want[j], 1e-5 * want[j] + 1e-12)
                << c.f1 << " " << c.f2 << " " << j;
        }
        for (std::int32_t j = 2; j < kNsub; ++j) {
            EXPECT_NEAR(de_rough2(j), beam[j], 1e-5 * beam[j] + 1e-12)
                << c.f1 << " " << c.f2 << " " << j;
        }
    }
    // All layers free of inclusions: nothing at all is added.
    fvol_sphere(1) = 0.0f;
    fvol_sphere(2) = 0.0f;
    rough2 = 0.0f;
    ROUGH_CYLINDER(1);
    for (std::int32_t j = 1; j <= inlays + 1; ++j) EXPECT_EQ(rough2(j, 1), 0.0f) << j;
}

}  // namespace
}  // namespace qvr::incltest
