// The sample stopping set-up: the stopping ratio against helium-4 per technique, the minimum
// slab thicknesses and their limits, the sample's thickness limits, and the mean stopping over
// a slab.

#include "engine/physics/istop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/tests/allstoppings_fixture.hpp"
#include "engine/physics/zbl_stopping.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

enum class Tech { rbs, erda, nra, nrp, pixe, none };

class Istop : public ::testing::Test {
  protected:
    void SetUp() override {
        allocate_builder_state(2, {{14, 28.0855f, "Si"}});
        for (int g = 1; g <= 2; ++g) {
            particle(g, 1, 2, 4.002603f, "4He");
            particle(g, 2, 2, 4.002603f, "4He");
            qvr::exp_par(6, g) = 2000.0f;
            qvr::xnnstop(g) = 2.5f;
            recoi(1, g) = 0.6f;
        }
        qvr::geoname(1, 1) = "si.geo";
        qvr::geoname(1, 2) = "si2.geo";
        xdminx = 10.0f;
        maxthick_tcn = 5000.0f;
        maxthick = 5000.0f;
        // Tables S(E) = E for both particles, so the table sums are known energies.
        dir.write("linear.stop", "0 0\n100000 100000\n");
        tables("linear.stop");
    }
    void TearDown() override {
        set_se_function(nullptr);
        xdminx = 100.0f;
        release_stopping_state();
    }
    void tables(const std::string& file) {
        for (int g = 1; g <= 2; ++g) {
            for (int k = 1; k <= 2; ++k) {
                qvr::zblmstar(g, k, 1) = 5;
                qvr::file_stop(g, k, 1) = dir.file(file);
            }
        }
    }
    static void technique(int g, Tech t) {
        rbsflag(g) = t == Tech::rbs;
        erdaflag(g) = t == Tech::erda;
        qvr::nraflag(g) = t == Tech::nra;
        nrpflag(g) = t == Tech::nrp;
        pixeflag(g) = t == Tech::pixe;
    }
    // Helium-4 reference stopping of silicon by the older formula.
    static float href(float e) { return zbl90_helium(4.0f, 14, e, zbl90_coefficients(1, 1)); }
    TempDir dir;
};

TEST_F(Istop, RatioByTechnique) {
    const float hin = href(1500.0f);
    const float hout = href(750.0f);
    const float i_all = (hin + hout) / 1500.0f;
    const float i_in = hin / 1500.0f;
    struct Case {
        const char* what;
        Tech tech;
        float ratio;
    };
    // S_in = E0; RBS and ERDA S_out = 0.6 E0; NRA S_out = E_out = 4000 keV; NRP divides by
    // the highest scan energy 1000 keV.
    const Case cases[] = {
        {"RBS", Tech::rbs, i_all / 1.6f}, {"ERDA", Tech::erda, i_all / 1.6f},
        {"NRA", Tech::nra, i_all / 2.0f}, {"NRP", Tech::nrp, i_in / 2.0f},
        {"PIXE", Tech::pixe, i_in},
    };
    for (const Case& c : cases) {
        technique(1, c.tech);
        erdaelem(1) = 1;
        // E_out = 1000 (a sqrt(E0/1000) + sqrt(a^2 E0/1000 + b + c E0/1000))^2 = 4000 keV
        // with a = c = 0, b = 4, on the reaction grid 1000 + 5 j.
        anra(1) = 0.0f;
        bnra(1) = 4.0f;
        cnra(1) = 0.0f;
        qvr::onnstop(1) = 1000.0f;
        qvr::cnnstop(1) = 5.0f;
        emaxnrp(1) = 1000.0f;
        qvr::iong = 1;
        ISTOP();
        EXPECT_NEAR(stop_factor(1), c.ratio, 1e-5f * c.ratio) << c.what;
        const float x = std::clamp(c.ratio * xdminx, xdminx / 20.0f, 20.0f * xdminx);
        EXPECT_NEAR(xdmin(1), x, 1e-5f * x) << c.what;
    }

    technique(1, Tech::none);
    EXPECT_EQ(stop_text([] { ISTOP(); }), "istop error");
}

TEST_F(Istop, LimitsOfTheSlabThickness) {
    technique(1, Tech::rbs);
    ds_flag(1) = true;
    qvr::iong = 1;
    ISTOP();
    const float r_plain = stop_factor(1);
    const float ds_in = xdmin_ds_iion(1, 1);
    EXPECT_GT(xdmin(1), xdminx / 20.0f);
    EXPECT_LT(xdmin(1), 20.0f * xdminx);

    struct Case {
        float scale;
        float xdmin;
        float ds;
    };
    const Case cases[] = {{1e-4f, 20.0f * xdminx, 10.0f * xdminx},
                          {1e4f, xdminx / 20.0f, xdminx / 10.0f}};
    for (const Case& c : cases) {
        scalese = c.scale;
        ISTOP();
        EXPECT_NEAR(stop_factor(1), r_plain / c.scale, 1e-4f * r_plain / c.scale);
        EXPECT_FLOAT_EQ(xdmin(1), c.xdmin) << c.scale;
        EXPECT_FLOAT_EQ(xdmin_ds_iion(1, 1), c.ds) << c.scale;
        EXPECT_FLOAT_EQ(xdmin_ds_iion(1, 2), c.ds) << c.scale;
    }
    EXPECT_GT(ds_in, 0.0f);
}

TEST_F(Istop, TiltAndProtonsWithAutomaticLayers) {
    technique(1, Tech::rbs);
    qvr::iong = 1;
    ISTOP();
    const float r0 = stop_factor(1);
    qvr::exp_par(8, 1) = 60.0f * 3.14159265f / 180.0f;
    ISTOP();
    EXPECT_NEAR(stop_factor(1) / r0, 0.7660444f, 1e-6f);

    qvr::exp_par(8, 1) = 0.0f;
    particle(1, 1, 1, 1.007825f, "1H");
    autolayer(1) = true;
    scalese = 0.1f;  // a ratio that stays inside the limits after the two halvings
    ISTOP();
    EXPECT_GT(xdmin(1), xdminx / 20.0f);
    EXPECT_NEAR(xdmin(1), stop_factor(1) * xdminx / 4.0f, 1e-5f * xdmin(1));
    EXPECT_EQ(qvr::z1(1, 1), 1);
    EXPECT_FLOAT_EQ(qvr::m1(1, 1), 1.007825f);
}

TEST_F(Istop, SampleLimitsOverTwoGeometries) {
    technique(1, Tech::rbs);
    technique(2, Tech::rbs);
    recoi(1, 2) = 0.2f;
    qvr::minthick = 0.0f;
    qvr::iong = 1;
    ISTOP();
    const float first = xdmin(1);
    qvr::iong = 2;
    ISTOP();
    const float second = xdmin(2);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(qvr::minthick, 3.01f * std::max(first, second));
    EXPECT_GE(maxthick, maxthick_tcn);
    const float tmax = maxthick_tcn * std::max(stop_factor(1), stop_factor(2));
    EXPECT_NEAR(maxthick, std::max(maxthick_tcn, tmax), 1e-3f * tmax);
    for (int g = 1; g <= 2; ++g) {
        EXPECT_EQ(qvr::z1(g, 1), 2);
        EXPECT_EQ(qvr::z1(g, 2), 2);
        EXPECT_FLOAT_EQ(qvr::m1(g, 1), 4.002603f);
        EXPECT_FLOAT_EQ(qvr::m1(g, 2), 4.002603f);
    }
}

TEST_F(Istop, ZeroStoppingTakesTheStandardThickness) {
    dir.write("zero.stop", "0 0\n100000 0\n");
    tables("zero.stop");
    technique(1, Tech::rbs);
    qvr::iong = 1;
    ConsoleCapture console;
    ISTOP();
    EXPECT_EQ(console.text(), " Zero stopping in geometry si.geo: standard slab thickness used\n");
    EXPECT_EQ(stop_factor(1), 1.0f);
    EXPECT_EQ(xdmin(1), xdminx);
    EXPECT_EQ(maxthick, maxthick_tcn);
}

TEST_F(Istop, MeanStoppingOverASlab) {
    // S(E) = 10 + E / 100 is linear, so every rule gives the mean of its ends.
    std::vector<float> seen;
    set_se_function([&seen](float e, std::int32_t layer, std::int32_t k) {
        EXPECT_EQ(layer, 3);
        EXPECT_EQ(k, 1);
        seen.push_back(e);
        return 10.0f + e / 100.0f;
    });
    qvr::iong = 1;
    qvr::xnnstop(1) = 2.0f;
    const float e = 1000.0f;
    const float s0 = 20.0f;  // S(1000); step w = 2 keV
    struct Case {
        float f2;  // dE = S0 x f1 x f2 with f1 = 1
        std::vector<float> fractions;
    };
    const Case cases[] = {
        {5.5f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},  // dE = 110 > 50 w
        {5.0f, {0.0f, 0.5f, 1.0f}},                // dE = 100 = 50 w
        {1.5f, {0.0f, 0.5f, 1.0f}},                // dE = 30, between 5 w and 50 w
        {0.5f, {0.0f, 1.0f}},                      // dE = 10 = 5 w
        {0.1f, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        seen.clear();
        const float de = s0 * c.f2;
        const float mean = INTEGRATE_SE(e, 3, 1, 1.0f, c.f2);
        ASSERT_EQ(seen.size(), c.fractions.size()) << c.f2;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], e - c.fractions[i] * de, 1e-3f) << c.f2;
        }
        EXPECT_NEAR(mean, 10.0f + (e - de / 2.0f) / 100.0f, 1e-5f) << c.f2;
    }

    // The detected particle of a reaction steps by cnnstop.
    qvr::nraflag(1) = true;
    qvr::cnnstop(1) = 0.1f;
    seen.clear();
    set_se_function([&seen](float en, std::int32_t, std::int32_t) {
        seen.push_back(en);
        return 10.0f;
    });
    INTEGRATE_SE(e, 3, 2, 1.0f, 0.6f);  // dE = 6 > 50 x 0.1
    EXPECT_EQ(seen.size(), 5u);

    set_se_function(nullptr);
    EXPECT_EQ(stop_text([] { INTEGRATE_SE(1000.0f, 1, 1, 1.0f, 1.0f); }),
              " SE is not available in this version");
}

}  // namespace
}  // namespace qvr
