#include "engine/simulation/inclusions_ds2.hpp"

#include <cmath>

#include "engine/simulation/tests/inclusions_fixture.hpp"

namespace qvr::incltest {
namespace {

class StoppingContrast : public InclusionFixture {
  protected:
    void SetUp() override {
        InclusionFixture::SetUp();
        recoi(1, 1) = 0.5f;
        recoi(2, 1) = 0.5f;
        for (std::int32_t j = 1; j <= inlays + 1; ++j) {
            EIN(1, j) = 1000.0f;
            reallayer(j) = 1;
        }
    }
};

TEST_F(StoppingContrast, VoidsSeeTheFullStoppingPerLength) {
    voids();
    molamnt(1, 1) = 1.0f;
    fvol_sphere(1) = 0.3f;
    // C = 100 * 5 = 500 on both paths, path factors 0.001.
    EXPECT_NEAR(DS2_IN(5, 1, 1), 0.0625, 1e-7);
    EXPECT_NEAR(DS2_OUT(5, 1, 1), 0.25, 1e-6);
    EXPECT_NEAR(DS2(5, 1, 1), 0.3125, 1e-6);
    EXPECT_NEAR(DE_DS2(5, 1), 0.25, 1e-6);
    // Doubling the stopping quadruples the contrast.
    flat_stopping(200.0f);
    EXPECT_NEAR(DS2(5, 1, 1), 4.0 * 0.3125, 4e-6);
}

TEST_F(StoppingContrast, FilledInclusionsCompareThePureMaterials) {
    filled(2);
    fvol_sphere(1) = 0.3f;
    const struct {
        float s_incl, rho_incl;
        double c;
    } cases[] = {
        {100.0f, 5.0f, 0.0},                    // the matrix's own material
        {200.0f, 6.0f, 100.0 * 5 - 200.0 * 6},  // -700
    };
    for (const auto& c : cases) {
        molatrho(2, 1) = c.rho_incl;
        for (std::int32_t k = 0; k <= innstop; ++k) {
            for (std::int32_t dir = 1; dir <= 2; ++dir) nnstop(2, k, 1, dir) = c.s_incl;
        }
        const double share = c.rho_incl * 0.3 / (c.rho_incl * 0.3 + 5.0 * 0.7);
        molamnt(1, 1) = static_cast<float>(1.0 - share);
        molamnt(2, 1) = static_cast<float>(share);
        const double in = 0.5 * 0.5 * c.c * c.c * 1e-6;
        const double out = c.c * c.c * 1e-6;
        EXPECT_NEAR(DS2_IN(5, 1, 1), in, 1e-5 * in + 1e-9) << c.c;
        EXPECT_NEAR(DS2(5, 1, 1), in + out, 1e-5 * (in + out) + 1e-9) << c.c;
        EXPECT_NEAR(DE_DS2(5, 1), c.c * c.c * 1e-6, 1e-5 * out + 1e-9) << c.c;
    }
    EXPECT_NEAR(DS2(5, 1, 1), 0.6125, 1e-5);
}

TEST_F(StoppingContrast, GridPointsOfBeamAndOutgoingParticle) {
    voids();
    molamnt(1, 1) = 1.0f;
    // Stopping that names its grid point tells which point was read.
    for (std::int32_t k = 0; k <= innstop; ++k) {
        nnstop(1, k, 1, 1) = static_cast<float>(k);
        nnstop(1, k, 1, 2) = static_cast<float>(k);
    }
    EIN(1, 5) = 1000.4f;
    factg1(1) = 1.0f;
    factg2(1) = 1.0f;
    // Beam at point 1000, backscattered particle at 0.5 * 1000.4 -> 500.
    EXPECT_NEAR(DE_DS2(5, 1), std::pow(1000.0 * 5.0, 2) / 1000.0, 1e-2);
    EXPECT_NEAR(DS2_OUT(5, 1, 1), std::pow(500.0 * 5.0, 2) / 1000.0, 1e-2);
    // Reaction: E_out = 1000 (sqrt 3)^2 = 3000 keV on a grid from 2000 in steps of 2.
    nraflag(1) = true;
    anra(1) = 0.0f;
    bnra(1) = 3.0f;
    cnra(1) = 0.0f;
    onnstop(1) = 2000.0f;
    cnnstop(1) = 2.0f;
    EXPECT_NEAR(DS2_OUT(5, 1, 1), std::pow(500.0 * 5.0, 2) / 1000.0, 1e-2);
    // Far above the grid: the look-up returns its small value, the contrast stays finite.
    EIN(1, 5) = 1.0e12f;
    nraflag(1) = false;
    EXPECT_NEAR(DE_DS2(5, 1), std::pow(0.000001 * 5.0, 2) / 1000.0, 1e-15);
}

}  // namespace
}  // namespace qvr::incltest
