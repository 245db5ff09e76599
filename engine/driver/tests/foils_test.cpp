#include "engine/driver/foils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/driver/tests/angles_fixture.hpp"
#include "engine/physics/charge_nuclear.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

// Elements of the test sample: 1 and 2 in the structure, 3 to 5 foil materials.
constexpr int kFoil = 3;
constexpr int kDead = 4;
constexpr int kBeamFoil = 5;

class Foils : public testing::GeometrySetupTest {
  protected:
    void SetUp() override {
        make_sample(1, 5, 1000);
        xnnstop(1) = 10.0f;  // keV per stopping-table point
        rbsflag(1) = true;
        z1(1, 1) = 2;
        m1(1, 1) = 4.0026f;
        z1(1, 2) = 2;
        m1(1, 2) = 4.0026f;
        for (int e = 1; e <= 5; ++e) {
            z(e) = 14;
            m(e) = 28.0855f;
        }
    }
    // Constant stopping S of element e for particle p, at every table point at or above
    // `from`, none below.
    static void stopping(int e, int p, float s, int from = 0) {
        for (int j = 0; j <= innstop; ++j) nnstop(e, j, 1, p) = j >= from ? s : 0.0f;
    }
    static void absorber(float thickness, float s) {
        ffoil(1) = true;
        thfoil(1, 1) = thickness;
        nelsfoil(1, 1) = 1;
        foil2nelstot(1, 1, 1) = kFoil;
        cpfoil(1, 1, 1) = 1.0f;
        stopping(kFoil, 2, s);
    }
    // Grid energies 0, 1, 2, ... keV: point i is at i - 1.
    static void unit_grid() { emaxfoil(1) = static_cast<float>(nfoilstep_max - 1); }
    static float grid_energy(int i) { return bfoil(1) + static_cast<float>(i) * afoil(1); }
};

TEST_F(Foils, BackscatteringWindow) {
    exp_par(6, 1) = 2000;
    chpar(6, 1) = 100;
    exp_par(1, 1) = 2;
    exp_par(10, 1) = 15;
    kmax(1) = 0.56f;
    nisotop(1) = 2;
    nisotop(2) = 1;
    maxdk(1, 1) = 0.01f;
    maxdk(2, 1) = 0.03f;  // its isotope cannot be reached: does not count
    fsigfact(1, 1, 1) = true;
    fsigfact(2, 1, 1) = false;
    eminfoil(1) = 7;
    EMINFOILEMAXFOIL();
    EXPECT_FLOAT_EQ(emaxfoil(1), (0.01f + 0.56f) * 2100 + 6 + 15);
    EXPECT_EQ(eminfoil(1), 0.0f);

    ds_flag(1) = true;
    EMINFOILEMAXFOIL();
    EXPECT_FLOAT_EQ(emaxfoil(1), 2100 + 6 + 15);
}

TEST_F(Foils, RecoilWindow) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    recoi(2, 1) = 0.48f;
    nisotop(2) = 1;
    fsigfact(2, 1, 1) = true;
    maxdk(2, 1) = 0.02f;
    exp_par(6, 1) = 3000;
    chpar(6, 1) = 50;
    exp_par(1, 1) = 3;
    exp_par(10, 1) = 20;
    EMINFOILEMAXFOIL();
    EXPECT_FLOAT_EQ(emaxfoil(1), (0.02f + 0.48f) * 3050 + 9 + 20);
    EXPECT_EQ(eminfoil(1), 0.0f);
}

TEST_F(Foils, ReactionWindowFromTheEmittedEnergies) {
    rbsflag(1) = false;
    nraflag(1) = true;
    // A reaction whose product is lighter than the beam: 3He in, protons out.
    z1(1, 1) = 2;
    m1(1, 1) = 3.016f;
    z1(1, 2) = 1;
    m1(1, 2) = 1.007825f;
    const double a = 0.1, b = 14.0, c = 0.2;
    anra(1) = static_cast<float>(a);
    bnra(1) = static_cast<float>(b);
    cnra(1) = static_cast<float>(c);
    exp_par(6, 1) = 1000;
    chpar(6, 1) = 0;
    exp_par(1, 1) = 2;
    exp_par(10, 1) = 10;
    EMINFOILEMAXFOIL();
    // The product's energy rises with the beam energy; beam energies 0 .. 1000 keV are met.
    auto e3 = [&](double e) {
        const double r = a * std::sqrt(e / 1000) + std::sqrt(a * a * e / 1000 + b + c * e / 1000);
        return 1000 * r * r;
    };
    EXPECT_NEAR(emaxfoil(1), e3(1000) + 16, 1e-5 * e3(1000));
    const double lower = e3(0) - 16;
    EXPECT_NEAR(eminfoil(1), (1 - std::pow(1.007825 / 3.016, 0.75)) * lower, 1e-5 * lower);

    // Without a lighter product the lowest energy is the gain.
    z1(1, 2) = 2;
    EMINFOILEMAXFOIL();
    EXPECT_EQ(eminfoil(1), 2.0f);
}

TEST_F(Foils, ReactionWithoutProductHasEmptyTables) {
    rbsflag(1) = false;
    nraflag(1) = true;
    anra(1) = 0;
    bnra(1) = -5;
    cnra(1) = 0;
    exp_par(6, 1) = 1000;
    exp_par(1, 1) = 2;
    EMINFOILEMAXFOIL();
    EXPECT_EQ(emaxfoil(1), -1e30f);

    absorber(1000, 50);
    deltfoil(5, 1, 1) = 9;
    stragg2_foil(5, 1) = 9;
    FOIL();
    for (int i = 0; i <= nfoilstep_max; ++i) {
        ASSERT_EQ(deltfoil(i, 1, 1), 0.0f) << i;
        ASSERT_EQ(stragg2_foil(i, 1), 0.0f) << i;
        ASSERT_EQ(tschalar_foil(i, 1), 0.0f) << i;
    }
}

TEST_F(Foils, BeamWithoutEnergyHasNoWindow) {
    rbsflag(1) = false;
    nraflag(1) = true;
    anra(1) = 0.1f;
    bnra(1) = 14;
    cnra(1) = 0.2f;
    exp_par(6, 1) = 0;
    EMINFOILEMAXFOIL();
    EXPECT_EQ(emaxfoil(1), -1e30f);
}

TEST_F(Foils, GridOfTheTables) {
    emaxfoil(1) = 3998;
    FOIL();
    EXPECT_FLOAT_EQ(afoil(1), 2.0f);
    EXPECT_FLOAT_EQ(bfoil(1), -2.0f);
    EXPECT_FLOAT_EQ(grid_energy(nfoilstep_max), 3998.0f);

    rbsflag(1) = false;
    nraflag(1) = true;
    eminfoil(1) = 1000;
    emaxfoil(1) = 4998;
    FOIL();
    EXPECT_FLOAT_EQ(grid_energy(1), 1000.0f);
    EXPECT_FLOAT_EQ(grid_energy(nfoilstep_max), 4998.0f);

    // A resonance geometry has no table.
    nraflag(1) = false;
    nrpflag(1) = true;
    afoil(1) = 7;
    FOIL();
    EXPECT_EQ(afoil(1), 7.0f);
}

TEST_F(Foils, ConstantStoppingAbsorber) {
    unit_grid();
    absorber(1000, 50);  // 50 keV lost over the whole foil
    FOIL();
    EXPECT_EQ(deltfoil(0, 1, 1), 0.0f);
    for (int i = 1; i <= nfoilstep_max; ++i) {
        const float e = grid_energy(i);
        if (e > 50.5f) {
            ASSERT_NEAR(deltfoil(i, 1, 1), 50.0f, 1e-3f) << e;
        } else if (e < 49.5f) {
            ASSERT_FLOAT_EQ(deltfoil(i, 1, 1), 1.001f * e) << e;
        }
    }
    EXPECT_EQ(stragg2_foil(100, 1), 0.0f);
}

TEST_F(Foils, StepCountFollowsTheThickness) {
    // Stopping only from 495 keV up: a particle starting just above that loses exactly one
    // step's share, which shows the number of steps.
    struct Case {
        float thickness, s;
        float step_loss;  // S T / K / 1000
    };
    const std::vector<Case> cases = {
        {40, 1000, 40.0f},      // one step
        {99, 1000, 99.0f / 2},  // two
        {100000, 50, 5.0f},     // capped at 1000 steps
    };
    for (const auto& c : cases) {
        unit_grid();
        absorber(c.thickness, c.s);
        stopping(kFoil, 2, c.s, 50);
        FOIL();
        // grid point 499 is at 498 keV
        EXPECT_NEAR(deltfoil(499, 1, 1), c.step_loss, 1e-3f) << c.thickness;
        EXPECT_EQ(deltfoil(400, 1, 1), 0.0f) << c.thickness;
    }
}

TEST_F(Foils, DeadLayerAddsItsLoss) {
    unit_grid();
    absorber(1000, 50);
    fdead(1) = true;
    thdead(1) = 200;
    nelsdead(1) = 1;
    dead2nelstot(1, 1) = kDead;
    cpdead(1, 1) = 1.0f;
    stopping(kDead, 2, 100);  // 20 keV
    FOIL();
    EXPECT_NEAR(deltfoil(1001, 1, 1), 70.0f, 1e-3f);
    // Through the foil but stopped in the dead layer: marked with 1.001 of what it brought.
    const float e = grid_energy(61);
    EXPECT_NEAR(deltfoil(61, 1, 1), 50.0f + 1.001f * (e - 50.0f), 1e-3f);

    // A dead layer alone.
    ffoil(1) = false;
    FOIL();
    EXPECT_NEAR(deltfoil(1001, 1, 1), 20.0f, 1e-3f);
}

TEST_F(Foils, NoFoilLeavesZeroTables) {
    unit_grid();
    for (int i = 0; i <= nfoilstep_max; ++i) {
        deltfoil(i, 1, 1) = 3;
        tschalar_foil(i, 1) = 3;
        stragg2_foil(i, 1) = 3;
    }
    FOIL();
    for (int i = 0; i <= nfoilstep_max; ++i) {
        ASSERT_EQ(deltfoil(i, 1, 1), 0.0f) << i;
        ASSERT_EQ(tschalar_foil(i, 1), 0.0f) << i;
        ASSERT_EQ(stragg2_foil(i, 1), 0.0f) << i;
    }
}

TEST_F(Foils, UnevenFoilSpreadsTheEnergy) {
    // 950 thick in 20 steps of 47.5; the thinner part (950 - 190/2 = 855) ends a step, so the
    // energy kept there differs from the exit energy by S inh / 2 / 1000.
    unit_grid();
    absorber(950, 50);
    inhfoil(1, 1) = 190;
    FOIL();
    const double half = 50.0 * 190 / 2 / 1000;
    EXPECT_NEAR(stragg2_foil(1500, 1), 4 * half * half, 1e-3);
    EXPECT_NEAR(deltfoil(1500, 1, 1), 47.5f, 1e-3f);
}

TEST_F(Foils, ActiveLayerOfGivenThickness) {
    // Electronic stopping 50 in the active layer, no nuclear loss counted: what is missing is
    // the energy that leaves the layer.
    unit_grid();
    fnil(1) = true;
    factive(1) = true;
    active2nelstot(1) = 2;
    stopping(2, 2, 50);
    factornil(1) = 0;
    loop_deltfoil_n(1) = 1;
    struct Case {
        float thickness;
        float deposited;  // keV left in the layer by a fast particle
    };
    for (const Case c : {Case{50, 2.5f}, Case{150, 7.5f}, Case{5000, 250.0f}}) {
        thick_active(1, 1) = c.thickness;
        for (int i = 0; i <= nfoilstep_max; ++i) deltfoil(i, 1, 1) = 0;
        FOIL();
        EXPECT_NEAR(grid_energy(1501) - deltfoil(1501, 1, 1), c.deposited, 1e-2f) << c.thickness;
        // A slow particle stops inside and leaves all its energy.
        EXPECT_EQ(deltfoil(2, 1, 1), 0.0f) << c.thickness;
    }
}

TEST_F(Foils, ActiveLayerEntriesStartFromTheFoilLoss) {
    unit_grid();
    absorber(1000, 50);
    fnil(1) = true;
    factive(1) = true;
    active2nelstot(1) = 2;
    stopping(2, 2, 50);
    factornil(1) = 0;
    loop_deltfoil_n(1) = 1;
    thick_active(1, 1) = 150;
    FOIL();
    // Foil 50, then the part that crosses the active layer unused.
    const float e = grid_energy(1501);
    EXPECT_NEAR(deltfoil(1501, 1, 1), 50.0f + (e - 50.0f - 7.5f), 1e-2f);
    // Stopped in the foil: left alone.
    EXPECT_FLOAT_EQ(deltfoil(31, 1, 1), 1.001f * grid_energy(31));
}

TEST_F(Foils, NuclearLossOfAParticleStoppingInTheDetector) {
    // Electronic stopping constant, the nuclear loss from the universal function, summed over
    // the path and scaled by factornil; the path integral is done here by fine quadrature.
    // The steps lose 4 keV each: between two entry energies a whole number of steps apart the
    // last, partial steps are alike, so the difference is the integral between them.
    unit_grid();
    fnil(1) = true;
    active2nelstot(1) = 2;
    const float w = 40;
    stopping(2, 2, w);
    loop_deltfoil_n(1) = 1;
    auto integral = [&](double lo, double hi) {
        double loss = 0;
        const int n = 20000;
        for (int k = 0; k < n; ++k) {
            const double e = lo + (hi - lo) * (k + 0.5) / n;
            loss +=
                zbl_nuclear(2, 4.0026f, 14, 28.0855f, static_cast<float>(e)) * (hi - lo) / n / w;
        }
        return loss;
    };
    for (float factor : {1.0f, 2.5f}) {
        factornil(1) = factor;
        for (int i = 0; i <= nfoilstep_max; ++i) deltfoil(i, 1, 1) = 0;
        FOIL();
        const std::vector<std::pair<int, int>> pairs = {{201, 1801}, {601, 1001}, {401, 1601}};
        for (const auto& [a, b] : pairs) {
            const double want = factor * integral(grid_energy(a), grid_energy(b));
            EXPECT_NEAR(deltfoil(b, 1, 1) - deltfoil(a, 1, 1), want, 0.01 * want) << a << " " << b;
        }
        // The whole loss, to within what one step near the end can differ.
        const double whole = factor * integral(0, grid_energy(1801));
        EXPECT_NEAR(deltfoil(1801, 1, 1), whole, 0.03 * whole);
    }
}

TEST_F(Foils, ActiveLayerWithoutStoppingEnds) {
    unit_grid();
    fnil(1) = true;
    factive(1) = false;
    active2nelstot(1) = 2;
    factornil(1) = 1;
    loop_deltfoil_n(1) = 1;
    // No stopping at all, and one too small to change the energy in single precision.
    for (float w : {0.0f, 1e-9f}) {
        stopping(2, 2, w);
        for (int i = 0; i <= nfoilstep_max; ++i) deltfoil(i, 1, 1) = 0;
        FOIL();
        EXPECT_EQ(deltfoil(1000, 1, 1), 0.0f) << w;
        EXPECT_EQ(deltfoil(nfoilstep_max, 1, 1), 0.0f) << w;
    }
}

TEST_F(Foils, BeamFoilSlowsTheBeam) {
    fbeamfoil(1) = true;
    thbeamfoil(1, 1) = 500;
    nelsbeamfoil(1, 1) = 1;
    beamfoil2nelstot(1, 1, 1) = kBeamFoil;
    cpbeamfoil(1, 1, 1) = 1.0f;
    stopping(kBeamFoil, 1, 100);
    exp_par(6, 1) = 2000;
    chpar(6, 1) = 100;
    BEAMFOIL();
    EXPECT_NEAR(exp_par(6, 1), 1950.0f, 1e-3f);
    EXPECT_EQ(e0_beamfoil(1), 2000.0f);
    EXPECT_NEAR(de_beamfoil(1, 0), 1950.0f, 1e-3f);
    EXPECT_EQ(de_beamfoil(1, -1), 0.0f);
    EXPECT_EQ(de_beamfoil(1, 1), 0.0f);

    flag4par_iong(6, 1) = true;
    exp_par(6, 1) = 2000;
    BEAMFOIL();
    EXPECT_NEAR(de_beamfoil(1, -1), 1850.0f, 1e-3f);
    EXPECT_NEAR(de_beamfoil(1, 0), 1950.0f, 1e-3f);
    EXPECT_NEAR(de_beamfoil(1, 1), 2050.0f, 1e-3f);
    EXPECT_NEAR(exp_par(6, 1), 1950.0f, 1e-3f);
}

TEST_F(Foils, BeamStoppedInTheBeamFoil) {
    thbeamfoil(1, 1) = 500;
    nelsbeamfoil(1, 1) = 1;
    beamfoil2nelstot(1, 1, 1) = kBeamFoil;
    cpbeamfoil(1, 1, 1) = 1.0f;
    stopping(kBeamFoil, 1, 100);
    exp_par(6, 1) = 40;
    EXPECT_EQ(stop_text([] { BEAMFOIL(); }),
              "beam does not have energy enough to cross the BEAMFOIL");
    // Only the lowest fitted energy stopping also stops the run.
    flag4par_iong(6, 1) = true;
    chpar(6, 1) = 20;
    exp_par(6, 1) = 65;
    EXPECT_EQ(stop_text([] { BEAMFOIL(); }),
              "beam does not have energy enough to cross the BEAMFOIL");
}

TEST_F(Foils, LowestEnergiesOfTheSlabCalculation) {
    make_sample(3, 2);
    rbsflag(1) = true;
    mindk(1) = -0.01f;
    kmax(1) = 0.5f;
    exp_par(6, 1) = 2000;
    emin(1) = 300;
    erdaflag(2) = true;
    mindk(2) = -0.1f;
    kmax(2) = 0.5f;
    exp_par(6, 2) = 3000;
    emin(2) = 100;  // below zero: held at 0
    nraflag(3) = true;
    nraelem(3) = 2;
    emin(3) = 250;
    EMINEDOUT();
    EXPECT_FLOAT_EQ(eminedou(1), 290.0f);
    EXPECT_EQ(eminedou(2), 0.0f);
    EXPECT_EQ(eminedou(3), 250.0f);
    EXPECT_TRUE(fsigfact(2, 1, 3));
    EXPECT_TRUE(flag_calc_el(2, 3));
    EXPECT_EQ(iong, 4);
}

// Bohr's variance of the whole layer: 0.26 Z1^2 Z2 keV^2 per 1e18 atoms/cm2.
double bohr(int z1, int z2, double thickness) {
    return 0.26 * z1 * z1 * z2 * thickness / 1000;
}

TEST_F(Foils, StragglingOfTheAbsorberWithModelTwo) {
    unit_grid();
    absorber(1000, 50);
    flagfwhm(1) = 2;
    flagbohr(1) = 1;
    f_strag(1) = 1.0f;
    eminedou(1) = 100;
    FOIL();
    // Constant stopping keeps every step's share: the sum is the whole foil's variance.
    EXPECT_NEAR(stragg2_foil(1501, 1), bohr(2, 14, 1000), 1e-3 * bohr(2, 14, 1000));
    EXPECT_NEAR(tschalar_foil(1501, 1), 1.0f, 1e-6f);
    // Through the foil but below the lowest energy followed, or stopped in it.
    EXPECT_EQ(tschalar_foil(141, 1), 0.0f);
    EXPECT_EQ(tschalar_foil(41, 1), 0.0f);
    EXPECT_NEAR(tschalar_foil(161, 1), 1.0f, 1e-6f);
}

TEST_F(Foils, StoppingRatioAcrossTheAbsorber) {
    // 50 from 995 keV up, 25 below; a 40 thick foil takes 2 keV in one step.
    unit_grid();
    absorber(40, 50);
    for (int j = 0; j <= innstop; ++j) nnstop(kFoil, j, 1, 2) = j >= 100 ? 50.0f : 25.0f;
    flagfwhm(1) = 2;
    flagbohr(1) = 1;
    f_strag(1) = 1.0f;
    FOIL();
    EXPECT_NEAR(tschalar_foil(997, 1), 0.25f, 1e-6f);  // 996 keV leaves at 994
    EXPECT_NEAR(tschalar_foil(1501, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(deltfoil(997, 1, 1), 2.0f, 1e-4f);
    // Without model 2 neither the ratio nor the straggling is made.
    flagfwhm(1) = 1;
    tschalar_foil(1501, 1) = 0;
    FOIL();
    EXPECT_EQ(tschalar_foil(1501, 1), 0.0f);
    EXPECT_EQ(stragg2_foil(1501, 1), 0.0f);
}

TEST_F(Foils, BeamFoilSpreadWithModelTwo) {
    thbeamfoil(1, 1) = 500;
    nelsbeamfoil(1, 1) = 1;
    beamfoil2nelstot(1, 1, 1) = kBeamFoil;
    cpbeamfoil(1, 1, 1) = 1.0f;
    stopping(kBeamFoil, 1, 100);
    flagfwhm(1) = 2;
    flagbohr(1) = 1;
    f_strag(1) = 1.0f;
    md_bes(1) = 10;
    const double beam = 100 / 5.5451775;
    for (bool fitted : {false, true}) {
        // The spread is that of the nominal beam, whether or not its energy is fitted.
        flag4par_iong(6, 1) = fitted;
        exp_par(6, 1) = 2000;
        chpar(6, 1) = 100;
        BEAMFOIL();
        EXPECT_NEAR(bes(1), beam + bohr(2, 14, 500), 1e-4 * beam) << fitted;
    }
    // Without a beam spread of its own the beam takes the smallest one.
    md_bes(1) = 0;
    exp_par(6, 1) = 2000;
    BEAMFOIL();
    EXPECT_NEAR(bes(1), bes_min * bes_min / 5.5451775 + bohr(2, 14, 500), 1e-4);
}

}  // namespace
}  // namespace qvr
