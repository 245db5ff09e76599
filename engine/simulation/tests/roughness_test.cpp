#include "engine/simulation/roughness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/simulation/rough_models.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Layer 1 and layer 2 of 100e15 at/cm2, each cut into 10 internal layers of 10 (d = 2..11 and
// 12..21), on layer 3 of 10000 cut into 10 internal layers of 1000 (d = 22..31); d = 32 closes
// the grid. The atomic density is 5 everywhere, so an internal layer of 10 is 2 nm deep.
// Stopping is 100 eV/1e15 at/cm2 for both particles and K = 0.5 with both path factors 0.001:
// the element's energy-loss factor is 0.15 keV and the beam's 0.1 keV per 1e15 at/cm2.
class RoughnessTest : public SlabFixture {
  protected:
    static constexpr std::int32_t NSUB = 32;
    static constexpr double PI = 3.14159265358979323846;
    bool saved_rough = false;

    void build(std::int32_t elements = 1, std::int32_t grid = 2000) {
        saved_rough = f_rough;
        make_sample(elements, 3, grid);
        flat_stopping(100.0f);
        for (std::int32_t l = 1; l <= 3; ++l) layer(l, l == 3 ? 10000.0f : 100.0f, 1);
        for (std::int32_t e = 1; e <= elements; ++e) recoi(e, 1) = 0.5f;
        alloc(molatrho, NM, 3);
        alloc(roughness_recursive, NL);
        alloc(rough2, FBounds{1, grid + 1}, elements);
        alloc(de_rough2, FBounds{1, grid + 1});
        alloc(depth, 1, elements, 4, FBounds{1, grid + 1});
        alloc(de_depth, 1, elements, 2, FBounds{1, grid + 1});
        alloc(idepth, 1, elements);
        alloc(fwhmconv, 1, elements);
        alloc(f_res_rough, 1);
        molnsub(1) = 1;
        molnsub(2) = 0;
        molsubcomp(1, 1) = 1.0f;
        molatrho(1, 1) = 5.0f;
        for (std::int32_t l = 1; l <= NL; ++l) {
            molamnt(1, l) = 1.0f;
            molamnt(2, l) = 0.0f;
        }
        exp_par(7, 1) = static_cast<float>(170.0 * PI / 180.0);
        exp_par(8, 1) = 0.0f;
        nsub = NSUB;
        for (std::int32_t d = 1; d <= NSUB; ++d) {
            reallayer(d) = d == 1 ? 0 : (d <= 11 ? 1 : (d <= 21 ? 2 : 3));
            ntot(1, d) = d == 1 || d == NSUB ? 0.0f : (d <= 21 ? 10.0f : 1000.0f);
            EIN(1, d) = 3000.0f - 20.0f * static_cast<float>(d);
        }
        for (std::int32_t e = 1; e <= elements; ++e) layzero(1, e) = NSUB;
        roughpar = 0.0f;
        roughpar(1, 1) = 20.0f;
        rough_model1 = 1;
        rough_model3 = 1;
        flagsphere = flagcylinder = false;
        roughness_state::reset();
        restore_roughness_entry_points();
    }

    void TearDown() override {
        f_rough = saved_rough;
        flagsphere = flagcylinder = false;
        rough_sw.fill(0);
        restore_roughness_entry_points();
        SlabFixture::TearDown();
    }

    // Depth in nm from the top of layer 1 down to the top of internal layer d.
    static double depth_nm(std::int32_t d) {
        double x = 0.0;
        for (std::int32_t i = 2; i < d; ++i) x += (i <= 21 ? 10.0 : 1000.0) / 5.0;
        return x;
    }
};

// One model run on one side, from a cleared column, against the closed form V(d), d = 1..M.
struct ModelCase {
    const char* name;
    std::function<void()> setup;
    std::function<void(bool beam)> run;
    std::function<double(std::int32_t d, double f)> expected;
};

TEST_F(RoughnessTest, ModelsGiveTheClosedFormVariancesOnBothSides) {
    const auto r1 = [](bool beam) { beam ? DE_ROUGH_1() : ROUGH_1(1); };
    const auto r4 = [](bool beam) { beam ? DE_ROUGH_4() : ROUGH_4(1); };
    const auto r6 = [](bool beam) { beam ? DE_ROUGH_6() : ROUGH_6(1); };
    const auto r2 = [](bool beam) { beam ? DE_ROUGH_2() : ROUGH_2(1); };
    const auto r3 = [](bool beam) { beam ? DE_ROUGH_3() : ROUGH_3(1); };
    const auto angle_term = [](double da) {
        return [da](std::int32_t d, double f) {
            const double k = std::tan(std::abs(da)) * da;
            const auto w = [&](std::int32_t i) { return depth_nm(i) * k * 5.0 * f; };
            if (d == 2) return 0.5 * w(3) * w(3);
            return d >= 3 ? w(d) * w(d) : 0.0;
        };
    };
    // Rate of the erf profile: the path geometry over L for model 3 (from the angle as the
    // geometry stores it, in single precision), 1 / L for interdiffusion.
    const auto erf_term = [](bool geometric) {
        return [geometric](std::int32_t d, double f) {
            const double q =
                geometric ? std::abs(std::tan(static_cast<double>(exp_par(7, 1)))) / 10.0 : 0.1;
            const auto w = [&](std::int32_t i) {
                return 2.0 * 5.0 * std::erf(q * depth_nm(i)) * f;
            };
            if (d == 2) return 0.5 * w(3) * w(3);
            return d >= 3 ? w(d) * w(d) : 0.0;
        };
    };
    const std::vector<ModelCase> cases = {
        {"layer roughness", [] {}, r1,
         [](std::int32_t d, double f) {
             if (d < 2) return 0.0;
             if (d <= 11) return std::pow(2.0 * (d - 2) * f, 2);
             return std::pow(20.0 * f, 2);
         }},
        {"layer roughness, layer 2 also rough", [this] { roughpar(1, 2) = 10.0f; }, r1,
         [](std::int32_t d, double f) {
             if (d < 2) return 0.0;
             if (d <= 11) return std::pow(2.0 * (d - 2) * f, 2);
             if (d <= 21) return std::pow(20.0 * f, 2) + std::pow((d - 12) * f, 2);
             return std::pow(20.0 * f, 2) + std::pow(10.0 * f, 2);
         }},
        {"layer roughness, layer 1 handled by the recursion",
         [this] { roughness_recursive(1) = true; }, r1, [](std::int32_t, double) { return 0.0; }},
        {"interfacial roughness", [] {}, r4,
         [](std::int32_t d, double f) {
             if (d < 2) return 0.0;
             if (d <= 11) return std::pow(2.0 * (d - 2) * f, 2);
             if (d <= 21) return std::pow(20.0 * (1.0 - (d - 12) / 10.0) * f, 2);
             return 0.0;
         }},
        {"density variation", [this] { roughpar(1, 1) = 0.1f; }, r6,
         [](std::int32_t d, double f) {
             return d >= 3 && d <= 12 ? std::pow(0.1 * 10.0 * f * (d - 2), 2) : 0.0;
         }},
        {"incidence-angle spread", [this] { roughpar(2, 1) = 0.01f; }, r2, angle_term(0.01)},
        {"negative incidence-angle spread", [this] { roughpar(2, 1) = -0.01f; }, r2,
         angle_term(-0.01)},
        {"zero angle spread", [] {}, r2, [](std::int32_t, double) { return 0.0; }},
        {"erf profile",
         [this] {
             roughpar(3, 1) = 2.0f;
             roughpar(3, 2) = 10.0f;
         },
         r3, erf_term(true)},
        {"interdiffusion",
         [this] {
             roughpar(3, 1) = 2.0f;
             roughpar(3, 2) = 10.0f;
             rough_model3 = 5;
         },
         r3, erf_term(false)},
        {"erf profile of zero amplitude", [this] { roughpar(3, 2) = 10.0f; }, r3,
         [](std::int32_t, double) { return 0.0; }},
    };
    for (const bool beam : {false, true}) {
        for (const ModelCase& c : cases) {
            build();
            c.setup();
            const double f = beam ? 0.1 : 0.15;
            c.run(beam);
            const std::int32_t M = NSUB - 1;
            for (std::int32_t d = 1; d <= M; ++d) {
                const double want = c.expected(d, f);
                const double got = beam ? de_rough2(d) : rough2(d, 1);
                EXPECT_NEAR(got, want, 1e-6 * std::abs(want) + 1e-9)
                    << c.name << (beam ? ", beam side" : ", yield side") << ", d = " << d;
            }
            TearDown();
        }
    }
}

TEST_F(RoughnessTest, ModelsThatStartBelowTheSecondInternalLayerAddNothingOnAShortGrid) {
    for (const auto& run : std::vector<std::function<void()>>{
             [] { ROUGH_6(1); }, [] { ROUGH_2(1); }, [] { ROUGH_3(1); }}) {
        build();
        roughpar(1, 1) = 0.1f;
        roughpar(2, 1) = 0.01f;
        roughpar(3, 1) = 2.0f;
        roughpar(3, 2) = 10.0f;
        layzero(1, 1) = 3;  // M = 2
        run();
        EXPECT_EQ(rough2(1, 1), 0.0f);
        EXPECT_EQ(rough2(2, 1), 0.0f);
        TearDown();
    }
}

TEST_F(RoughnessTest, InterfacialModelOnAFullGridReadsNoEntryBeyondTheStoredOnes) {
    build(1, NSUB - 1);  // storage ends at the closing internal layer
    roughpar(1, 1) = 0.0f;
    roughpar(1, 3) = 20.0f;
    DE_ROUGH_4();
    ROUGH_4(1);
    // d = 31: 9000 of the layer's 10000 above it, so 18 of its 20; the stopping is flat.
    EXPECT_NEAR(de_rough2(31), std::pow(18.0 * 0.1, 2), 1e-5);
    EXPECT_NEAR(rough2(31, 1), std::pow(18.0 * 0.15, 2), 1e-5);
}

// The dispatch with recording fakes for the slab engine and the inclusion routines.
class RoughnessDispatchTest : public RoughnessTest {
  protected:
    std::vector<std::string> calls;

    void build_dispatch(std::int32_t elements) {
        build(elements);
        f_rough = true;
        rough_sw(1) = 1;
        RoughnessEntryPoints& ep = roughness_entry_points();
        ep.EDOUT = [this] { calls.push_back("EDOUT"); };
        ep.DE_ROUGH_SPHERE = [this] { calls.push_back("DE_ROUGH_SPHERE"); };
        ep.DE_ROUGH_CYLINDER = [this] { calls.push_back("DE_ROUGH_CYLINDER"); };
        ep.ROUGH_SPHERE = [this](std::int32_t j) {
            calls.push_back("ROUGH_SPHERE " + std::to_string(j) +
                            " last=" + std::to_string(rough2(layzero(1, j), j)));
        };
        ep.ROUGH_CYLINDER = [this](std::int32_t j) {
            calls.push_back("ROUGH_CYLINDER " + std::to_string(j));
        };
        for (std::int32_t j = 1; j <= elements; ++j) fwhmconv(1, j) = 2;
    }

    // The engine's own spread table of element j: point k at the beam energy of internal
    // layer k + 1, other variances 1 (detected) and 4 (beam).
    void own_table(std::int32_t j) {
        idepth(1, j) = NSUB - 1;
        for (std::int32_t k = 1; k <= NSUB - 1; ++k) {
            depth(1, j, 1, k) = EIN(1, k + 1);
            depth(1, j, 3, k) = 1.0f;
            depth(1, j, 4, k) = -1.0f;
            depth(1, j, 2, k) = -1.0f;
            de_depth(1, j, 1, k) = -1.0f;
            de_depth(1, j, 2, k) = 4.0f;
        }
    }
};

TEST_F(RoughnessDispatchTest, SmoothSampleTouchesNothing) {
    build_dispatch(1);
    f_rough = false;
    own_table(1);
    rough2 = 3.0f;
    ROUGHNESS();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(rough2(5, 1), 3.0f);
    EXPECT_EQ(depth(1, 1, 2, 5), -1.0f);
}

TEST_F(RoughnessDispatchTest, RunsTheSlabEngineThenTheBeamThenEachElementInOrder) {
    struct Case {
        const char* name;
        bool resonant;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"resonant",
         true,
         {"EDOUT", "DE_ROUGH_SPHERE", "DE_ROUGH_CYLINDER", "ROUGH_SPHERE 1 last=0.000000",
          "ROUGH_CYLINDER 1", "ROUGH_SPHERE 3 last=0.000000", "ROUGH_CYLINDER 3", "EDOUT"}},
        {"not resonant",
         false,
         {"EDOUT", "ROUGH_SPHERE 1 last=0.000000", "ROUGH_CYLINDER 1",
          "ROUGH_SPHERE 3 last=0.000000", "ROUGH_CYLINDER 3"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        build_dispatch(3);
        flagsphere = flagcylinder = true;
        f_res_rough(1) = c.resonant;
        fwhmconv(1, 2) = 1;
        rough2 = 7.0f;  // the last internal layer's value must not leak into the inclusions
        de_rough2 = 7.0f;
        for (std::int32_t j = 1; j <= 3; ++j) own_table(j);
        ROUGHNESS();
        EXPECT_EQ(calls, c.want) << c.name;
        // Element 2 has a constant spread: its table is left as it was.
        EXPECT_EQ(depth(1, 2, 2, 4), -1.0f) << c.name;
        EXPECT_EQ(depth(1, 2, 4, 4), -1.0f) << c.name;
        EXPECT_EQ(rough2(5, 2), 7.0f) << c.name;
        // The beam side holds the layer model only for resonant spectra.
        const float beam5 = c.resonant ? std::pow(2.0f * 3.0f * 0.1f, 2.0f) : 0.0f;
        EXPECT_NEAR(de_rough2(5), beam5, 1e-6f) << c.name;
        for (std::int32_t i = 1; i <= NSUB && !c.resonant; ++i) {
            EXPECT_EQ(de_rough2(i), 0.0f) << c.name << " i = " << i;
        }
        // Without resonances the beam widths stay what the spread table holds.
        EXPECT_NEAR(de_depth(1, 1, 1, 4), c.resonant ? std::sqrt(beam5 + 4.0f) : -1.0f, 1e-6f)
            << c.name;
        TearDown();
    }
}

TEST_F(RoughnessDispatchTest, FoldsTheVariancesOntoTheElementsOwnTable) {
    build_dispatch(1);
    f_res_rough(1) = true;
    own_table(1);
    ROUGHNESS();
    for (std::int32_t k = 1; k <= NSUB - 1; ++k) {
        EXPECT_FLOAT_EQ(depth(1, 1, 4, k), rough2(k + 1, 1)) << "k = " << k;
        EXPECT_FLOAT_EQ(depth(1, 1, 2, k), 2.35482f * std::sqrt(1.0f + rough2(k + 1, 1)))
            << "k = " << k;
        EXPECT_FLOAT_EQ(de_depth(1, 1, 1, k), std::sqrt(de_rough2(k + 1) + 4.0f)) << "k = " << k;
    }
    // Independent values: 0.3 (d - 2) in layer 1 on the yield side, 9 below.
    EXPECT_NEAR(depth(1, 1, 4, 4), std::pow(0.3 * 3, 2), 1e-5);
    EXPECT_NEAR(depth(1, 1, 4, 20), 9.0, 1e-5);
}

TEST_F(RoughnessDispatchTest, PointsBetweenAboveAndBelowTheInternalLayers) {
    build_dispatch(1);
    f_res_rough(1) = true;
    layzero(1, 1) = 20;
    struct Point {
        const char* name;
        float energy;
        std::function<double()> want;  // yield-side variance
    };
    // Model 1 on layer 1 gives V(d) = (0.3 (d - 2))^2 for d = 2..11, 9 for d = 12..19; layzero's
    // entry is cleared and stays 0.
    const auto V = [](std::int32_t d) { return d <= 11 ? std::pow(0.3 * (d - 2), 2) : 9.0; };
    const std::vector<Point> points = {
        {"above the first internal layer", EIN(1, 2) + 50.0f, [&] { return V(2); }},
        {"a quarter into internal layer 6", EIN(1, 6) - 5.0f,
         [&] { return V(6) + 0.25 * (V(7) - V(6)); }},
        {"exactly at internal layer 9", EIN(1, 9), [&] { return V(9); }},
        {"below the element's last internal layer", EIN(1, 20) - 100.0f, [] { return 0.0; }},
    };
    idepth(1, 1) = static_cast<std::int32_t>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        depth(1, 1, 1, static_cast<std::int32_t>(k + 1)) = points[k].energy;
        depth(1, 1, 3, static_cast<std::int32_t>(k + 1)) = 0.5f;
        de_depth(1, 1, 2, static_cast<std::int32_t>(k + 1)) = 0.0f;
    }
    rough2 = 5.0f;
    ROUGHNESS();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto p = static_cast<std::int32_t>(k + 1);
        const double want = points[k].want();
        EXPECT_NEAR(depth(1, 1, 4, p), want, 1e-5) << points[k].name;
        EXPECT_NEAR(depth(1, 1, 2, p), 2.35482 * std::sqrt(0.5 + want), 1e-4) << points[k].name;
    }
    EXPECT_EQ(rough2(20, 1), 0.0f);
}

TEST_F(RoughnessDispatchTest, ResonantSpectrumRunsTheSlabEngineAgainOnTheFoldedBeamSpread) {
    build_dispatch(1);
    f_res_rough(1) = true;
    own_table(1);
    std::vector<float> seen;
    roughness_entry_points().EDOUT = [&] { seen.push_back(de_depth(1, 1, 1, 4)); };
    ROUGHNESS();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], -1.0f);  // the first run comes before any fold
    // The second sees this calculation's beam spread: layer model at internal layer 5.
    EXPECT_NEAR(seen[1], std::sqrt(std::pow(2.0f * 3.0f * 0.1f, 2.0f) + 4.0f), 1e-6f);
    // A change of roughness shows in the same calculation.
    roughpar(1, 1) = 40.0f;
    seen.clear();
    ROUGHNESS();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1], std::sqrt(std::pow(4.0f * 3.0f * 0.1f, 2.0f) + 4.0f), 1e-6f);
}

TEST_F(RoughnessDispatchTest, ElementWithoutTablePointsIsNotFolded) {
    build_dispatch(1);
    idepth(1, 1) = 0;
    depth = -1.0f;
    ROUGHNESS();
    EXPECT_EQ(depth(1, 1, 2, 1), -1.0f);
    EXPECT_EQ(depth(1, 1, 4, 1), -1.0f);
}

TEST_F(RoughnessDispatchTest, ShippedInclusionEntriesAreTheInclusionRoutines) {
#ifndef QVR_CHECK_BOUNDS
    GTEST_SKIP() << "needs the bounds checks: without them the unallocated inclusion table is "
                    "read, not reported";
#endif
    build_dispatch(1);
    restore_roughness_entry_points();
    roughness_entry_points().EDOUT = [] {};
    flagsphere = true;
    // The fixture makes no inclusion tables, so the real routine stops at its first one.
    try {
        ROUGHNESS();
        FAIL() << "expected a stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(std::string(e.what()).find("is not available in this version"),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("is used before it is allocated"), std::string::npos);
    }
}

}  // namespace
}  // namespace qvr::slabtest
