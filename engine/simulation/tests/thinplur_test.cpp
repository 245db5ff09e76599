// Thin-film plural scattering: the plateau and the parabola each element adds to the
// background, against the closed form A (H - L)^2 / A (H - c)^2 evaluated here.
#include "engine/simulation/thinplur.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// Only the factor and the high channel are set here. Without a low channel in clpstf the
// correction stays off and the background keeps its 5.
TEST(Thinplur, BackgroundUnchangedWithoutLowChannels) {
    qvr::testing::SampleArrays arrays{1, 2, 1, true};
    iong = 1;
    nchcompr(1) = 16;
    cpstf(1, 1) = 2.0F;  // a factor alone asks for nothing
    chpstf(1, 1) = 10;
    exp_par(4, 1) = 1.0F;
    omega(1) = 1.0F;
    back = 5.0F;
    THINPLUR();
    for (std::int32_t ch = 1; ch <= 16; ++ch) ASSERT_EQ(back(ch, 1), 5.0F);
}

// A sample of one spectrum with 100 channels and two elements.
class ThinplurSpectrum : public ::testing::Test {
  protected:
    static constexpr std::int32_t kChannels = 100;
    void SetUp() override {
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = kChannels;
        nch_original_max = kChannels;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        // The counts come first and the entries of the allocated arrays, such as nchcompr(1),
        // after this call has made them.
        ALLOC_VARS_2();
        iong = 1;
        nchcompr(1) = kChannels;
        // A = f * exp_par(4) / omega = 2 for f = 1.
        exp_par(4, 1) = 6.0F;
        omega(1) = 3.0F;
        back = 0.0F;
    }
    qvr::testing::SampleArrays arrays_{1, 2, 1, false};
};

// The added background of one element (low L, high H, level A) in the closed form.
std::vector<double> expected(std::int32_t L, std::int32_t H, double A, std::int32_t n) {
    std::vector<double> e(static_cast<std::size_t>(n) + 1, 0.0);
    if (L == 0) return e;
    for (std::int32_t c = 1; c <= n; ++c) {
        // The plateau has the parabola's height at c = L, so the curve has no jump there. A
        // negative L gives no plateau, and an L beyond the spectrum gives nothing else: 2 x 30^2 =
        // 1800 in all 100 channels for L = 120, H = 150.
        if (L >= 1 && c <= L) e[c] += A * double(H - L) * double(H - L);
        // Both ends are open: channel L already has the plateau, and H gets nothing. With H below
        // L the range is empty, so L = 10, H = 8 leaves just the plateau of 2 x 2^2 = 8.
        if (c > L && c < H) e[c] += A * double(H - c) * double(H - c);
    }
    return e;
}

TEST_F(ThinplurSpectrum, PlateauAndParabolaOfOneElement) {
    struct Case {
        const char* name;
        std::int32_t L, H;
    };
    for (const Case& c : {Case{"plateau then parabola", 10, 20}, Case{"no correction", 0, 20},
                          Case{"low channel beyond the spectrum", 120, 150},
                          Case{"high below low", 10, 8}, Case{"negative low channel", -5, 10},
                          Case{"high channel beyond the spectrum", 90, 130}}) {
        SCOPED_TRACE(c.name);
        back = 1.0F;
        clpstf(1, 1) = c.L;
        chpstf(1, 1) = c.H;
        cpstf(1, 1) = 1.0F;
        clpstf(2, 1) = 0;
        THINPLUR();
        const std::vector<double> e = expected(c.L, c.H, 2.0, kChannels);
        for (std::int32_t ch = 1; ch <= kChannels; ++ch) {
            ASSERT_NEAR(back(ch, 1), 1.0 + e[ch], 1e-6 * (1.0 + e[ch])) << "channel " << ch;
        }
    }
}

TEST_F(ThinplurSpectrum, WorkedValues) {
    clpstf(1, 1) = 10;
    chpstf(1, 1) = 20;
    cpstf(1, 1) = 1.0F;
    THINPLUR();
    // The level is 6 / 3 = 2, so the plateau is 2 x 10^2, the first channel of the parabola 2 x
    // 9^2 and its last 2 x 1^2.
    EXPECT_FLOAT_EQ(back(1, 1), 200.0F);
    EXPECT_FLOAT_EQ(back(10, 1), 200.0F);
    EXPECT_FLOAT_EQ(back(11, 1), 162.0F);
    EXPECT_FLOAT_EQ(back(19, 1), 2.0F);
    EXPECT_EQ(back(20, 1), 0.0F);
    EXPECT_EQ(back(100, 1), 0.0F);
}

TEST_F(ThinplurSpectrum, ElementsAddUp) {
    clpstf(1, 1) = 10;
    chpstf(1, 1) = 20;
    cpstf(1, 1) = 1.0F;
    clpstf(2, 1) = 30;
    chpstf(2, 1) = 45;
    // Half the factor halves the level to 1, so element 2 has a plateau of 15^2 = 225 up to
    // channel 30, and channel 1 ends at 3 + 200 + 225 = 428.
    cpstf(2, 1) = 0.5F;
    back = 3.0F;
    THINPLUR();
    const std::vector<double> e1 = expected(10, 20, 2.0, kChannels);
    const std::vector<double> e2 = expected(30, 45, 1.0, kChannels);
    for (std::int32_t ch = 1; ch <= kChannels; ++ch) {
        ASSERT_NEAR(back(ch, 1), 3.0 + e1[ch] + e2[ch], 1e-6 * (3.0 + e1[ch] + e2[ch]))
            << "channel " << ch;
    }
}

TEST_F(ThinplurSpectrum, ChannelCountBoundsTheBackground) {
    nchcompr(1) = 15;  // fewer channels than the background holds
    clpstf(1, 1) = 10;
    chpstf(1, 1) = 40;
    cpstf(1, 1) = 1.0F;
    THINPLUR();
    // The parabola would run on to channel 39 but ends with the spectrum at 15, where it is still
    // 1250.
    EXPECT_FLOAT_EQ(back(15, 1), 2.0F * 25.0F * 25.0F);
    for (std::int32_t ch = 16; ch <= kChannels; ++ch) ASSERT_EQ(back(ch, 1), 0.0F);
    back = 0.0F;
    nchcompr(1) = 0;
    THINPLUR();
    for (std::int32_t ch = 1; ch <= kChannels; ++ch) ASSERT_EQ(back(ch, 1), 0.0F);
}

TEST_F(ThinplurSpectrum, NoSolidAngleAddsNothing) {
    clpstf(1, 1) = 10;
    chpstf(1, 1) = 20;
    cpstf(1, 1) = 1.0F;
    // The level divides by omega, so zero needs a case of its own: the background stays as it is
    // instead of becoming infinite.
    omega(1) = 0.0F;
    THINPLUR();
    for (std::int32_t ch = 1; ch <= kChannels; ++ch) ASSERT_EQ(back(ch, 1), 0.0F);
}

TEST_F(ThinplurSpectrum, OtherTechniquesKeepTheirBackground) {
    clpstf(1, 1) = 10;
    chpstf(1, 1) = 20;
    cpstf(1, 1) = 1.0F;
    struct Case {
        const char* name;
        bool pixe, sims, nrp;
    };
    for (const Case& c : {Case{"PIXE", true, false, false}, Case{"SIMS", false, true, false},
                          Case{"resonance", false, false, true}}) {
        SCOPED_TRACE(c.name);
        // Writing all three flags in each pass clears the one that the previous case set. The
        // channels and the factor are those that add 200 to channel 1 in WorkedValues, so the 5
        // survives because of the flag alone.
        pixeflag(1) = c.pixe;
        simsflag(1) = c.sims;
        nrpflag(1) = c.nrp;
        back = 5.0F;
        THINPLUR();
        for (std::int32_t ch = 1; ch <= kChannels; ++ch) ASSERT_EQ(back(ch, 1), 5.0F);
    }
}

}  // namespace
