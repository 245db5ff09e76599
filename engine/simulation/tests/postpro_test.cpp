// Post-processing of a spectrum: the measured partial spectrum of each element, its signal
// areas and the removal of the multiple-scattering polynomial. Hand-made spectra, with no
// internal layer below the surface so that no profile is written, unless a case says so.

#include "engine/simulation/postpro.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/simulation/tests/postpro_fixture.hpp"

namespace qvr::spectest {
namespace {

class Postpro : public PostproFixture {
  protected:
    // `spectra` spectra of `n` channels, every array of the post-processing made.
    void make_hand(std::int32_t spectra, std::int32_t n) {
        G = spectra;
        make_round_trip();
        alloc(area_data, 2, spectra);
        alloc(area_data_raw, 2, spectra);
        for (std::int32_t g = 1; g <= spectra; ++g) {
            nchcompr(g) = n;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = n;
            cinc(g) = 1.0f;
            exp_par(4, g) = 10.0f;
            for (std::int32_t e = 1; e <= 2; ++e) {
                fsigfact(e, 1, g) = true;
                sigfact(e, 1, g) = 1.0f;
                mspoly(e, 1, g) = 1.0f;
                layzero(g, e) = 0;
            }
        }
        data = 0.0f;
        back = 0.0f;
        totspc = 0.0f;
        partial = 0.0f;
    }

    void at(std::int32_t g) {
        iong = g;
        POSTPRO();
    }
};

TEST_F(Postpro, AreasCountChannelsFromThreeWherePartialExceedsATenth) {
    make_hand(1, 10);
    const float p1[11] = {0, 5, 5, 0.1f, 0.2f, 3, 0, 0, 0, 0, 0};
    for (std::int32_t c = 1; c <= 10; ++c) {
        data(c, 1) = 10.0f;
        back(c, 1) = 1.0f;
        partial(1, c, 1) = p1[c];
        partial(2, c, 1) = c >= 4 && c <= 6 ? 1.0f : 0.0f;
    }
    at(1);
    // Element 1: channels 4 and 5 (channel 3 holds exactly 0.1; 1 and 2 never count), each
    // 10 - 1 less the other element's 1.
    EXPECT_FLOAT_EQ(area_data(1, 1), 16.0f);
    EXPECT_FLOAT_EQ(area_data_raw(1, 1), 18.0f);
    // Element 2: channels 4 to 6, each 9 less element 1's partial there.
    EXPECT_FLOAT_EQ(area_data(2, 1), 8.8f + 6.0f + 9.0f);
    EXPECT_FLOAT_EQ(area_data_raw(2, 1), 23.8f + 3.0f);
    // The measured partial spectrum of the last element, channels 1 and 2 cleared.
    EXPECT_EQ(aux1_512(1), 0.0f);
    EXPECT_EQ(aux1_512(2), 0.0f);
    EXPECT_FLOAT_EQ(aux1_512(3), 9.0f - 0.1f);
}

TEST_F(Postpro, SpectrumOfTwoChannelsHasNoAreas) {
    make_hand(1, 2);
    for (std::int32_t c = 1; c <= 2; ++c) {
        data(c, 1) = 10.0f;
        partial(1, c, 1) = 5.0f;
    }
    area_data(1, 1) = 7.0f;
    area_data_raw(2, 1) = 7.0f;
    at(1);
    EXPECT_EQ(area_data(1, 1), 0.0f);
    EXPECT_EQ(area_data_raw(2, 1), 0.0f);
}

TEST_F(Postpro, ElementNotSeenGetsNoAreaAndKeepsItsNormalisation) {
    make_hand(1, 10);
    for (std::int32_t c = 1; c <= 10; ++c) {
        data(c, 1) = 10.0f;
        partial(1, c, 1) = 5.0f;
        partial(2, c, 1) = 5.0f;
    }
    fsigfact(2, 1, 1) = false;
    yieldnorm[2] = 123.0f;
    area_data(2, 1) = 7.0f;
    at(1);
    EXPECT_EQ(area_data(2, 1), 0.0f);
    EXPECT_EQ(yieldnorm[2], 123.0f);
    // Element 1 still subtracts the unseen element's simulated partial spectrum.
    EXPECT_FLOAT_EQ(area_data(1, 1), 5.0f * 8);
}

TEST_F(Postpro, NormalisationSumsEveryIsotope) {
    make_hand(1, 10);
    cinc(1) = 1.25f;
    nisotop(1) = 2;
    ABUN(1, 1) = 0.9f;
    ABUN(1, 2) = 0.1f;
    sigfact(1, 1, 1) = 3.0f;
    sigfact(1, 2, 1) = 5.0f;
    fsigfact(1, 2, 1) = false;
    at(1);
    EXPECT_FLOAT_EQ(yieldnorm[1], 1.25f * 10.0f * (0.9f * 3.0f + 0.1f * 5.0f));
    // A reaction spectrum: charge over the elementary charge, 1e-21 for mb and 1e15 atoms.
    rbsflag(1) = false;
    nraflag(1) = true;
    nraelem(1) = 1;
    at(1);
    EXPECT_NEAR(yieldnorm[1] / (10.0 * 1e-21 / 1.602176634e-19 * 1.25), 1.0, 1e-6);
}

TEST_F(Postpro, SummedRecoilSpectra) {
    // Recoil spectra 1 and 3; spectrum 3 is summed with spectrum 1.
    make_hand(3, 10);
    for (std::int32_t g = 1; g <= 3; ++g) {
        rbsflag(g) = false;
        erdaflag(g) = true;
        erdaelem(g) = 1;
    }
    erdaflag(2) = false;
    fmultspec(1, 3) = 1;
    for (std::int32_t c = 1; c <= 10; ++c) {
        data(c, 1) = 100.0f;
        back(c, 1) = 10.0f;
        totspc(c, 1) = 30.0f;
        data(c, 3) = 50.0f;
        back(c, 3) = 5.0f;
        totspc(c, 3) = 20.0f;
        // The final calculation keeps no recoil partials; one is put here to see the areas.
        partial(1, c, 3) = 1.0f;
    }
    at(1);
    EXPECT_FLOAT_EQ(aux1_512(5), 100.0f - 10.0f - 20.0f);
    EXPECT_EQ(area_data(1, 1), 0.0f);
    EXPECT_EQ(area_data_raw(1, 1), 0.0f);
    at(3);
    EXPECT_FLOAT_EQ(aux1_512(5), 50.0f - 5.0f - 30.0f + 20.0f);
    EXPECT_FLOAT_EQ(area_data(1, 3), 35.0f * 8);
    EXPECT_FLOAT_EQ(area_data_raw(1, 3), (35.0f + 10.0f) * 8);
    // The element the recoil spectrum does not detect is left alone.
    EXPECT_EQ(area_data(2, 3), 0.0f);
}

TEST_F(Postpro, NeutronDepthProfileBackground) {
    const float a = 2.0f;
    const float b = 0.05f;
    auto expo = [&](std::int32_t c) { return a * std::pow(10.0f, b * static_cast<float>(c)); };
    struct Case {
        const char* what;
        bool summed;
    };
    for (const Case c : {Case{"not summed", false}, Case{"summed with spectrum 2", true}}) {
        SCOPED_TRACE(c.what);
        make_hand(2, 12);
        for (std::int32_t g = 1; g <= 2; ++g) {
            rbsflag(g) = false;
            nraflag(g) = true;
            ndpflag(g) = true;
            nraelem(g) = 1;
        }
        ndpback(1) = a;
        ndpback(2) = b;
        xini(1, 1) = 4;
        xfin(1, 1) = 9;
        if (c.summed) fmultspec(1, 1) = 2;
        for (std::int32_t ch = 1; ch <= 12; ++ch) {
            data(ch, 1) = 100.0f;
            back(ch, 1) = 1.0f;
            back(ch, 2) = 3.0f;
            totspc(ch, 1) = 7.0f;
            totspc(ch, 2) = 4.0f;
            partial(1, ch, 1) = 1.0f;
        }
        at(1);
        double area = 0.0;
        double raw = 0.0;
        for (std::int32_t ch = 3; ch <= 12; ++ch) {
            const bool in = ch >= 4 && ch <= 9;
            double m = 99.0;
            if (c.summed) {
                m += -4.0 + 7.0;
            } else if (in) {
                m -= expo(ch);
            }
            EXPECT_NEAR(aux1_512(ch), m, 1e-4) << ch;
            area += m;
            raw += m + (c.summed ? 3.0 : 1.0) + (in ? expo(ch) : 0.0);
        }
        EXPECT_NEAR(area_data(1, 1), area, 1e-3);
        EXPECT_NEAR(area_data_raw(1, 1), raw, 1e-3);
        TearDown();
        SetUp();
    }
}

TEST_F(Postpro, MultipleScatteringPolynomialIsDividedOutAfterTheAreas) {
    make_hand(1, 400);
    fsigfact(2, 1, 1) = false;
    mspoly(1, 1, 1) = 2.0f;
    mscutoff(1, 1) = 300;
    for (std::int32_t c = 1; c <= 400; ++c) {
        data(c, 1) = 10.0f;
        partial(1, c, 1) = 1.0f;
    }
    at(1);
    EXPECT_FLOAT_EQ(area_data(1, 1), 10.0f * 398);
    EXPECT_FLOAT_EQ(aux1_512(3), 5.0f);
    EXPECT_FLOAT_EQ(aux1_512(298), 5.0f);
    EXPECT_FLOAT_EQ(aux1_512(299), 10.0f);
    EXPECT_FLOAT_EQ(aux1_512(400), 10.0f);
}

TEST_F(Postpro, RoundTripAreaIsTheSimulatedPartialSum) {
    make_round_trip();
    run();
    for (std::int32_t c = 1; c <= NCH; ++c) {
        data(c, 1) = totspc(c, 1) + 1.0f;
        back(c, 1) = 1.0f;
    }
    POSTPRO();
    for (std::int32_t e = 1; e <= 2; ++e) {
        double sum = 0.0;
        std::int32_t counted = 0;
        for (std::int32_t c = 3; c <= NCH; ++c) {
            if (partial(e, c, 1) > 0.1f) {
                sum += partial(e, c, 1);
                ++counted;
            }
        }
        ASSERT_GT(counted, 100);
        EXPECT_NEAR(area_data(e, 1) / sum, 1.0, 1e-5) << e;
        EXPECT_NEAR(area_data_raw(e, 1) - area_data(e, 1), counted, 1e-2 * counted) << e;
    }
}

TEST_F(Postpro, WhoGetsAProfile) {
    make_round_trip();
    run();
    for (std::int32_t c = 1; c <= NCH; ++c) data(c, 1) = totspc(c, 1);
    // Backscattering, oxygen not seen: only silicon's profile.
    fsigfact(2, 1, 1) = false;
    POSTPRO();
    EXPECT_TRUE(std::filesystem::exists("rt010101.dat"));
    EXPECT_FALSE(std::filesystem::exists("rt010102.dat"));
    std::filesystem::remove("rt010101.dat");
    // The same slab energies read as a recoil spectrum of oxygen: no partials, areas 0, and
    // the profile of the recoil element alone.
    fsigfact(2, 1, 1) = true;
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    partial = 0.0f;
    area_data = 5.0f;
    POSTPRO();
    EXPECT_EQ(area_data(2, 1), 0.0f);
    EXPECT_EQ(area_data_raw(2, 1), 0.0f);
    EXPECT_FALSE(std::filesystem::exists("rt010101.dat"));
    EXPECT_TRUE(std::filesystem::exists("rt010102.dat"));
    EXPECT_GT(read_profile("rt010102.dat").rows.size(), 100u);
    // A reaction element with no flagged isotope: nothing.
    std::filesystem::remove("rt010102.dat");
    erdaflag(1) = false;
    nraflag(1) = true;
    nraelem(1) = 2;
    fsigfact(2, 1, 1) = false;
    POSTPRO();
    EXPECT_FALSE(std::filesystem::exists("rt010102.dat"));
    EXPECT_FALSE(std::filesystem::exists("rt010101.dat"));
}

}  // namespace
}  // namespace qvr::spectest
