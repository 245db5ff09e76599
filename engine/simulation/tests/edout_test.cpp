#include "engine/simulation/edout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Checks 1-2 of the slab engine: stopping 100 eV/1e15 at/cm2 everywhere, one layer of
// 1000e15 at/cm2, xdmin 10, E0 2000 keV, one element with K = 0.5.
class EdoutTest : public SlabFixture {
  protected:
    void SetUp() override {
        make_sample(1, 1, 2000, 4000, 1.0f);
        flat_stopping(100.0f);
        layer(1, 1000.0f, 1);
        recoi(1, 1) = 0.5f;
        exp_par(6, 1) = 2000.0f;
        eminedou(1) = 10.0f;
        mindk(1) = 0.0f;
    }

    void angles(float alpha_deg, float beta_deg) {
        const float a = alpha_deg * 3.14159265f / 180.0f;
        const float b = beta_deg * 3.14159265f / 180.0f;
        cinc(1) = 1.0f / std::cos(a);
        factg1(1) = 0.001f / std::cos(a);
        factg2(1) = std::fabs(0.001f / std::cos(b));
    }

    void run() {
        LAYERM();
        EDOUT();
    }

    // Signal width from the surface entry to the deepest one with thickness below it.
    float width() const { return eout(1, 2, 1) - eout(1, nsub, 1); }

    // Three layers of thickness t and mixed composition over three elements, with irregular
    // stopping tables for both particles.
    void mixed_sample(float t) {
        make_sample(3, 3, 200, 300, 1.7f);
        for (std::int32_t e = 1; e <= 3; ++e) {
            for (std::int32_t k = 0; k <= innstop; ++k) {
                for (std::int32_t p = 1; p <= 2; ++p) {
                    nnstop(e, k, 1, p) = 10.0f + std::sin(0.37f * k * e + p) * 7.3f + 0.01f * k;
                }
            }
        }
        driver_state::nlays = 3;
        const float mix[3][3] = {{0.2f, 0.3f, 0.5f}, {0.7f, 0.1f, 0.2f}, {0.0f, 0.0f, 1.0f}};
        for (std::int32_t i = 1; i <= 3; ++i) {
            thick(i) = t;
            for (std::int32_t e = 1; e <= 3; ++e) amnt(e, i) = mix[i - 1][e - 1];
        }
    }
};

TEST_F(EdoutTest, NormalIncidenceAndExit) {
    run();
    ASSERT_EQ(nsub, 102);
    for (std::int32_t j = 2; j <= 102; ++j) {
        EXPECT_NEAR(EIN(1, j), 2000.0f - (j - 2), 1e-3f) << j;
        EXPECT_NEAR(eout(1, j, 1), 1000.0f - 1.5f * (j - 2), 1e-3f) << j;
    }
    EXPECT_NEAR(eout(1, 103, 1), 850.0f, 1e-3f);  // the closing entry adds no thickness
    // Closed form: [S] Nt with [S] = K S / cos a + S / cos b.
    EXPECT_NEAR(width(), (0.5f * 0.1f + 0.1f) * 1000.0f, 1e-3f);
    EXPECT_EQ(layzero(1, 1), 102);
    EXPECT_NEAR(totthis(1), 1000.0f, 1e-3f);
    EXPECT_EQ(nlaykill(1), 1);
}

TEST_F(EdoutTest, TiltedIncidence) {
    angles(60.0f, 0.0f);
    run();
    ASSERT_EQ(nsub, 202);  // 200 internal layers of xdmin / cinc = 5
    EXPECT_NEAR(ntot(1, 2), 5.0f, 1e-5f);
    EXPECT_NEAR(EIN(1, 202), 1800.0f, 1e-2f);
    for (std::int32_t j = 2; j <= 202; j += 20)
        EXPECT_NEAR(eout(1, j, 1), 1000.0f - (j - 2), 1e-2f);
    EXPECT_NEAR(width(), (0.5f * 0.1f / 0.5f + 0.1f) * 1000.0f, 2e-2f);
}

TEST_F(EdoutTest, TiltedExit) {
    angles(0.0f, 60.0f);
    run();
    ASSERT_EQ(nsub, 102);
    for (std::int32_t j = 2; j <= 102; ++j)
        EXPECT_NEAR(eout(1, j, 1), 1000.0f - 2.5f * (j - 2), 1e-2f);
    EXPECT_NEAR(width(), (0.5f * 0.1f + 0.1f / 0.5f) * 1000.0f, 2e-2f);
}

TEST_F(EdoutTest, Transmission) {
    trans_geo(1) = true;
    run();
    for (std::int32_t j = 2; j <= 102; ++j)
        EXPECT_NEAR(eout(1, j, 1), 900.0f + 0.5f * (j - 2), 1e-3f) << j;
}

TEST_F(EdoutTest, ReactionProduct) {
    rbsflag(1) = false;
    nraflag(1) = true;
    nraelem(1) = 1;
    anra(1) = 0.0f;
    cnra(1) = 0.0f;
    bnra(1) = 3.0f;  // Q(E) = 3000 keV
    onnstop(1) = 0.0f;
    run();
    for (std::int32_t j = 2; j <= nsub; ++j)
        EXPECT_NEAR(eout(1, j, 1), 3000.0f - (j - 2), 1e-3f) << j;
}

TEST_F(EdoutTest, BeamStopsAndTheGridIsCut) {
    exp_par(6, 1) = 150.0f;
    recoi(1, 1) = 0.9f;
    eminedou(1) = 100.0f;
    LAYERM();
    EDOUT();
    EXPECT_EQ(EIN(1, 52), 0.0f);  // inward pass ended at j = 51
    EXPECT_EQ(layzero(1, 1), 20);
    EXPECT_EQ(eout(1, 21, 1), 0.0f);
    EXPECT_EQ(nsub, 20);
    EXPECT_NEAR(totthis(1), 190.0f, 1e-3f);
}

TEST_F(EdoutTest, ThermalNeutronsLoseNothing) {
    rbsflag(1) = false;
    ndpflag(1) = true;
    nraflag(1) = true;
    nraelem(1) = 1;
    bnra(1) = 3.0f;
    eminedou(1) = 1.0f;
    LAYERM();
    const std::int32_t before = nsub;
    EDOUT();
    for (std::int32_t j = 2; j <= before; ++j) EXPECT_FLOAT_EQ(EIN(1, j), 2.5e-5f);
    EXPECT_GE(nsub, std::min(before, 3));
    EXPECT_EQ(layzero(1, 1), before);
}

TEST_F(EdoutTest, LowestEnergyFollowed) {
    struct Case {
        bool erda;
        float mindk_value, expected;
    };
    const Case cases[] = {{true, -0.5f, 10.0f}, {false, -0.5f, 1000.0f}, {false, 0.0f, 10.0f}};
    for (const auto& c : cases) {
        rbsflag(1) = !c.erda;
        erdaflag(1) = c.erda;
        erdaelem(1) = 1;
        mindk(1) = c.mindk_value;
        run();
        EXPECT_FLOAT_EQ(emin(1), c.expected);
    }
}

TEST_F(EdoutTest, DetectorFoil) {
    ffoil(1) = true;
    afoil(1) = 1.0f;
    bfoil(1) = 0.0f;
    deltfoil = 100.0f;
    run();
    // 1000 - 1.5 (j - 2) less 100 keV in the foil.
    EXPECT_NEAR(eout(1, 2, 1), 900.0f, 1e-3f);
    EXPECT_NEAR(eout(1, 50, 1), 1000.0f - 1.5f * 48.0f - 100.0f, 1e-3f);

    // A particle of 105 keV keeps 5 keV, below eminedou: stopped.
    exp_par(6, 1) = 210.0f;
    eminedou(1) = 10.0f;
    flat_stopping(0.0f);
    run();
    EXPECT_EQ(layzero(1, 1), 1);
    EXPECT_EQ(eout(1, 2, 1), 0.0f);
    EXPECT_GE(nsub, 3);

    // Above the table's last energy: stopped too.
    exp_par(6, 1) = 2.0f * 2100.0f;
    run();
    EXPECT_EQ(eout(1, 2, 1), 0.0f);
}

TEST_F(EdoutTest, InferredCrossSectionEnergy) {
    flag_mcmccros = true;
    iel_mcmccros = 1;
    exp_par(6, 1) = 150.0f;
    recoi(1, 1) = 0.9f;
    eminedou(1) = 100.0f;
    run();
    EXPECT_FLOAT_EQ(e0min(1), EIN(1, layzero(1, 1)));
}

TEST_F(EdoutTest, ResonancePointSkipsTheWayOut) {
    rbsflag(1) = false;
    nrpflag(1) = true;
    nraelem(1) = 1;
    flag_nrpyield = true;
    inrp = 3;
    effi(1, 1) = 0.0f;
    exp_par(4, 1) = 2.0f;
    eout = -7.0f;
    float eff_seen = -1.0f;
    slab_entry_points().INTEGRATE_CROSSSECTION = [](std::int32_t, float, float) { return 50.0f; };
    slab_entry_points().NRP_NPB = [&](std::int32_t n, float, float, float eff) {
        eff_seen = eff;
        return static_cast<float>(n);
    };
    LAYERM();
    EDOUT();
    EXPECT_EQ(nrplay, nsub - 2);
    for (std::int32_t j = 2; j < nsub; ++j) {
        EXPECT_FLOAT_EQ(ntot_nrp(j - 1), ntot(1, j) * cp(j, 1));
        EXPECT_FLOAT_EQ(sigma_nrp_s(j - 1), 50.0f);
        EXPECT_FLOAT_EQ(flux_nrp(j - 1), 1.0f);
    }
    EXPECT_FLOAT_EQ(eff_seen, 1.0f);
    EXPECT_FLOAT_EQ(totspc(3, 1), static_cast<float>(nsub - 2));
    EXPECT_EQ(eout(1, 5, 1), -7.0f);  // no outward pass
    EXPECT_EQ(layzero(1, 1), nsub);
    EXPECT_NEAR(totthis(1), 1000.0f, 1e-3f);
}

// The calls that only lay out the energies of a resonance curve (before the automatic re-cut,
// for the spread tables, in the roughness dispatch) keep every internal layer the beam
// reaches, whatever the detector sees: a resonance geometry has no reaction kinematics, and
// no detected particle, foil or exit angle that could end the grid.
TEST_F(EdoutTest, ResonanceEnergiesReachTheWholeDepth) {
    struct Case {
        const char* what;
        bool foil;
        float exit_deg;
        bool transmission;
    };
    const Case cases[] = {{"backward detector", false, 15.0f, false},
                          {"grazing exit", false, 85.0f, false},
                          {"detector foil", true, 15.0f, false},
                          {"transmission", false, 15.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rbsflag(1) = false;
        nrpflag(1) = true;
        nraelem(1) = 1;
        flag_nrpyield = false;
        flag_mcmccros = true;
        iel_mcmccros = 1;
        angles(0.0f, c.exit_deg);
        ffoil(1) = c.foil;
        afoil(1) = 1.0f;
        bfoil(1) = 0.0f;
        deltfoil = 5000.0f;  // would stop any particle that crossed it
        trans_geo(1) = c.transmission;
        eout = -7.0f;
        LAYERM();
        const std::int32_t grid = nsub;
        ASSERT_EQ(grid, 102);
        EDOUT();
        EXPECT_EQ(nsub, grid);
        EXPECT_EQ(layzero(1, 1), grid);
        EXPECT_NEAR(totthis(1), 1000.0f, 1e-3f);
        EXPECT_NEAR(EIN(1, grid), 2000.0f - (grid - 2), 1e-3f);
        EXPECT_FLOAT_EQ(e0min(1), EIN(1, grid));
        EXPECT_EQ(eout(1, 5, 1), -7.0f);  // no way out was followed
    }
    flag_mcmccros = false;
}

TEST_F(EdoutTest, ShippedAngularSpreadLookUpsWithoutDepthTablesChangeNothing) {
    run();
    std::vector<float> plain;
    for (std::int32_t j = 2; j <= nsub; ++j) plain.push_back(eout(1, j, 1));
    // No path tables built (n_s_as 0): both look-ups give factor 1.
    alloc(n_s_as, 1);
    alloc(fwhmconv, 1, 1);
    n_s_as(1) = 0;
    fwhmconv(1, 1) = 4;
    f_s_as(1) = true;
    f_k_as(1) = true;
    run();
    for (std::int32_t j = 2; j <= nsub; ++j) EXPECT_EQ(eout(1, j, 1), plain[j - 2]) << j;
    f_s_as(1) = false;
    f_k_as(1) = false;
}

TEST_F(EdoutTest, AngularSpreadFactorsThroughTheSeam) {
    f_s_as(1) = true;
    f_k_as(1) = true;
    slab_entry_points().S_ANGULAR_SPREAD = [](std::int32_t, float, std::int32_t, std::int32_t&) {
        return 2.0f;
    };
    slab_entry_points().K_ANGULAR_SPREAD = [](std::int32_t, float, std::int32_t&) { return 0.5f; };
    run();
    // Paths doubled, kinematic factor halved: eout = 0.25 (2000 - 2 (j-2)) - 2 (j-2).
    for (std::int32_t j = 2; j <= 30; ++j) {
        EXPECT_NEAR(eout(1, j, 1), 0.25f * (2000.0f - 2.0f * (j - 2)) - 2.0f * (j - 2), 1e-3f);
    }
}

TEST_F(EdoutTest, CachedStoppingEqualsDirectBitForBit) {
    // Three layers of mixed composition, irregular tables, both particles, energies across
    // and beyond the grid; then the composition changes between calls.
    mixed_sample(50.0f);
    LAYERM();
    for (int round = 0; round < 2; ++round) {
        begin_slab_stopping();
        for (std::int32_t j = 1; j <= nsub; ++j) {
            for (std::int32_t p = 1; p <= 2; ++p) {
                for (float energy = -3.0f; energy < 600.0f; energy += 0.83f) {
                    const float direct = slab::SE(energy, j, p);
                    const float first = se_cached(energy, j, p);
                    const float again = se_cached(energy, j, p);
                    ASSERT_EQ(first, direct) << j << " " << p << " " << energy;
                    ASSERT_EQ(again, direct);
                }
            }
        }
        amnt(1, 2) = 0.4f;  // the next call sees the new composition
    }
}

TEST_F(EdoutTest, StoppingValuesCarryOverOnlyWhileTheirInputsStay) {
    // Calls one after another, as a fit makes them, with one input changed between them: the
    // look-ups after each change are slab::SE's, and the slab energies are those of a first
    // call with nothing kept.
    mixed_sample(40.0f);
    exp_par(6, 1) = 480.0f;  // the beam and the particles out cross every layer
    eminedou(1) = 1.0f;
    struct Change {
        const char* what;
        void (*apply)();
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a thickness", [] { thick(1) = 55.0f; }},
        {"the composition of layer 2", [] { amnt(2, 2) = 0.35f; }},
        {"one value of the exit table", [] { nnstop(3, 90, 1, 2) *= 1.5f; }},
        {"one value of the beam table", [] { nnstop(1, 150, 1, 1) *= 0.5f; }},
        {"the number of layers", [] { driver_state::nlays = 2; }},
        {"the number of layers back", [] { driver_state::nlays = 3; }},
    };
    auto energies = [] {
        std::vector<float> v;
        for (std::int32_t e = 1; e <= 3; ++e) {
            for (std::int32_t j = 2; j <= nsub; ++j) v.push_back(eout(1, j, e));
        }
        for (std::int32_t j = 2; j <= nsub; ++j) v.push_back(EIN(1, j));
        return v;
    };
    for (const Change& c : changes) {
        c.apply();
        LAYERM();
        const std::int32_t grid = nsub;
        EDOUT();
        ASSERT_EQ(nsub, grid) << c.what;
        const std::vector<float> kept = energies();
        begin_slab_stopping();
        for (std::int32_t j = 1; j <= grid; ++j) {
            for (std::int32_t p = 1; p <= 2; ++p) {
                for (float energy = 1.0f; energy < 600.0f; energy += 1.37f) {
                    ASSERT_EQ(se_cached(energy, j, p), slab::SE(energy, j, p))
                        << c.what << ", slab " << j << ", particle " << p << ", E " << energy;
                }
            }
        }
        // The same call with nothing kept; then the fit's cache goes on to the next change.
        SlabStoppingCache warm = slab_stopping_cache;
        slab_stopping_cache = SlabStoppingCache{};
        LAYERM();
        EDOUT();
        EXPECT_EQ(kept, energies()) << "after a change of " << c.what;
        slab_stopping_cache = std::move(warm);
    }
}

TEST_F(EdoutTest, ClosingCutKeepsThreeEntries) {
    // The closing cut never goes below min(nsub, 3) of the grid the beam reached: here all
    // particles stop on the way out (or in the foil), yet three entries stay.
    struct Case {
        float e0, eminedou_value;
        std::int32_t expected;
    };
    const Case cases[] = {{2000.0f, 1990.0f, 3}, {15.0f, 10.0f, 3}, {2000.0f, 10.0f, 102}};
    for (const auto& c : cases) {
        exp_par(6, 1) = c.e0;
        eminedou(1) = c.eminedou_value;
        LAYERM();
        EDOUT();
        EXPECT_EQ(nsub, c.expected) << c.e0;
    }
    // A beam that stops in the first internal layer leaves the grid there.
    exp_par(6, 1) = 1.0f;
    LAYERM();
    EDOUT();
    EXPECT_EQ(nsub, 2);
    EXPECT_EQ(EIN(1, 3), 0.0f);
}

}  // namespace
}  // namespace qvr::slabtest
