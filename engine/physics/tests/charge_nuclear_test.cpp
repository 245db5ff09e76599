// Nuclear stopping, the effective-charge fractions of the stopping models, and the rescaling of
// a stopping table by a user's effective-charge curve.

#include "engine/physics/charge_nuclear.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/stopping_data.hpp"
#include "engine/physics/tests/stopping_fixture.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// One-based indices into z, m and nnstop, in the order of the zs and ms arrays in SetUp.
enum Target { kSi = 1, kAu = 2, kP = 3 };

class ChargeNuclear : public ::testing::Test {
  protected:
    void SetUp() override {
        allocate_stopping_state(1, 3, 1000);
        const int zs[] = {14, 79, 15};
        const float ms[] = {28.0855f, 196.97f, 30.974f};
        for (int i = 1; i <= 3; ++i) {
            qvr::z(i) = zs[i - 1];
            qvr::m(i) = ms[i - 1];
            DATAIN(zs[i - 1], ms[i - 1], i);
        }
        STOPC00();
        beam(1, 1.008f);
    }
    void TearDown() override { release_stopping_state(); }

    static void beam(int z1, float m1) {
        qvr::z1(1, 1) = z1;
        qvr::m1(1, 1) = m1;
        qvr::z1(1, 2) = z1;
        qvr::m1(1, 2) = m1;
        NDATAIN();
    }
    // Selects the model for the target, which stays set after the call. The result starts at -1,
    // outside the range of a fraction, so an output never written fails against the expected
    // numbers.
    static float gamma2(float e, int target, int model) {
        qvr::zblmstar(1, 1, target) = model;
        float g = -1.0f;
        EFFECTIVE_CHARGE_STATE(e, target, 1, g);
        return g;
    }
};

TEST_F(ChargeNuclear, UniversalFunction) {
    EXPECT_NEAR(zbl_universal_sn(1.0f), 0.3142776, 1e-6);
    // The value at 30 is ln(30) / 60 = 0.056687, while 0.057229 is expected just below it. The two
    // differ by about 0.0005, so a tolerance of 1e-6 shows that 30 itself belongs to the upper
    // formula.
    EXPECT_NEAR(zbl_universal_sn(30.0f), std::log(30.0) / 60.0, 1e-7);
    EXPECT_NEAR(zbl_universal_sn(29.999f), 0.0572290, 1e-6);
}

TEST_F(ChargeNuclear, NuclearStopping) {
    beam(2, 4.002602f);
    float s = 0.0f;
    ZBL_SN(s, kSi, 2000.0f, 1);
    EXPECT_NEAR(s, 0.047350, 1e-4 * 0.047350);
    qvr::m(kAu) = 196.97f;
    ZBL_SN(s, kAu, 2000.0f, 1);
    EXPECT_NEAR(s, 0.153015, 1e-4 * 0.153015);
    // No ion, no energy, no target: no stopping.
    for (float e : {0.0f, 1e-11f}) {
        ZBL_SN(s, kSi, e, 1);
        EXPECT_EQ(s, 0.0f);
    }
    beam(0, 1.0f);
    ZBL_SN(s, kSi, 2000.0f, 1);
    EXPECT_EQ(s, 0.0f);
    beam(2, 4.0f);
    qvr::z(kSi) = 0;
    // The previous call left a zero, which would hide a call that writes nothing.
    s = -1.0f;
    ZBL_SN(s, kSi, 2000.0f, 1);
    EXPECT_EQ(s, 0.0f);
}

TEST_F(ChargeNuclear, EffectiveChargeFractions) {
    beam(2, 4.002602f);
    // At 1 and at 0.5 keV per mass unit the same fractions are expected, so helium's charge does
    // not fall further at the lower energy. Model 4 also depends on the target: 0.312 for kP,
    // 0.437 for kSi.
    for (float e : {1.0f, 0.5f}) {
        EXPECT_NEAR(gamma2(e * 4.002602f, kSi, 1), 0.2491129, 1e-6);
        EXPECT_NEAR(gamma2(e * 4.002602f, kSi, 2), 0.2491129, 1e-6);
        EXPECT_NEAR(gamma2(e * 4.002602f, kP, 4), 0.3120231, 1e-6);
        EXPECT_NEAR(gamma2(e * 4.002602f, kSi, 4), 0.4372951, 1e-6);
    }
    beam(1, 1.008f);
    EXPECT_EQ(gamma2(1000.0f, kSi, 2), 1.0f);
    beam(0, 1.0f);
    EXPECT_EQ(gamma2(1000.0f, kSi, 2), 0.0f);
    beam(6, 12.0f);
    EXPECT_NEAR(gamma2(12000.0f, kSi, 2), 0.744195, 1e-5);
}

// Models without a charge formula of their own take model 2's; the older method where the
// 2000 table is missing.
TEST_F(ChargeNuclear, ModelsWithoutOwnChargeFormula) {
    beam(6, 12.0f);
    const float older = gamma2(12000.0f, kSi, 1);
    const float table = gamma2(12000.0f, kSi, 2);
    // The two methods must differ for carbon, or the equalities below could not tell which one a
    // model fell back to.
    EXPECT_GT(std::fabs(older - table), 1e-3f);
    for (int model : {3, 5}) {
        EXPECT_EQ(gamma2(12000.0f, kSi, model), table) << model;
    }
    // Model 4 takes model 2's value for carbon only; for helium on this target it has its own, so
    // the helium loop below leaves it out.
    EXPECT_EQ(gamma2(12000.0f, kSi, 4), table);
    qvr::scoef_missing = true;
    for (int model : {3, 4, 5}) EXPECT_EQ(gamma2(12000.0f, kSi, model), older) << model;
    qvr::scoef_missing = false;
    beam(2, 4.0f);
    for (int model : {3, 5}) EXPECT_EQ(gamma2(4000.0f, kSi, model), gamma2(4000.0f, kSi, 2));
    // A zero energy gives the low-velocity limit, not an unset value.
    beam(6, 12.0f);
    EXPECT_TRUE(std::isfinite(gamma2(0.0f, kSi, 1)));
    EXPECT_GT(gamma2(0.0f, kSi, 1), 0.0f);
    EXPECT_EQ(gamma2(0.0f, kSi, 1), gamma2(1e-12f, kSi, 1));
}

class ChargeCorrection : public ChargeNuclear {
  protected:
    void SetUp() override {
        ChargeNuclear::SetUp();
        qvr::exp_par(6, 1) = 2000.0f;
        // Point j lies at 2 j keV, so point 1000 is the beam energy. Each point gets a different
        // value, and a factor applied to the wrong point shows.
        qvr::xnnstop(1) = 2.0f;
        for (int j = 0; j <= 1000; ++j) qvr::nnstop(kSi, j, 1, 1) = 10.0f + j;
    }
    void run(const std::string& text) {
        dir_.write("charge.dat", text);
        qvr::file_effective_charge(1, 1) = dir_.file("charge.dat");
        EFFECTIVE_CHARGE_CORR(kSi, 1);
    }
    TempDir dir_;
};

TEST_F(ChargeCorrection, ProtonWithinTheFileRange) {
    // The factor is the square of the file's fraction, 0.9 x 0.9 = 0.81, as a proton's own
    // fraction is 1. Point 750 is exactly 500 keV below the beam and still counts; point 749, at
    // 1498 keV, does not.
    run("0 0.9\n500 0.9\n");
    for (int j = 0; j <= 1000; ++j) {
        const float before = 10.0f + j;
        const bool inside = j >= 750;  // 1500 to 2000 keV: 0 to 500 keV below the beam
        EXPECT_FLOAT_EQ(qvr::nnstop(kSi, j, 1, 1), inside ? 0.81f * before : before) << j;
    }
}

TEST_F(ChargeCorrection, HeliumDividesByTheModelsOwnCharge) {
    beam(2, 4.0f);
    qvr::zblmstar(1, 1, kSi) = 2;
    run("0 1.0\n100 1.0\n");
    const int j = 980;  // 1960 keV, 40 keV below the beam
    float g = 0.0f;
    EFFECTIVE_CHARGE_STATE(1960.0f, kSi, 1, g);
    // The file's charge of 1 is squared and divided by Z squared times the model's fraction, which
    // gives 1 / (4 g).
    EXPECT_NEAR(qvr::nnstop(kSi, j, 1, 1), (10.0f + j) / (4.0f * g), 1e-3);
    EXPECT_FLOAT_EQ(qvr::nnstop(kSi, 900, 1, 1), 910.0f);
}

// The detected particle of a reaction geometry has its own grid, starting at onnstop.
TEST_F(ChargeCorrection, ReactionProductGrid) {
    qvr::nraflag(1) = true;
    // Point j lies at 1000 + j keV, but the file's energies still count down from 2000 keV: 200
    // keV below is point 800. The factor is 0.5 x 0.5 = 0.25.
    qvr::onnstop(1) = 1000.0f;
    qvr::cnnstop(1) = 1.0f;
    for (int j = 0; j <= 1000; ++j) qvr::nnstop(kSi, j, 1, 2) = 10.0f + j;
    dir_.write("out.dat", "0 0.5\n200 0.5\n");
    qvr::file_effective_charge(1, 2) = dir_.file("out.dat");
    EFFECTIVE_CHARGE_CORR(kSi, 2);
    for (int j = 0; j <= 1000; ++j) {
        const float before = 10.0f + j;
        const bool inside = j >= 800;  // 1800 to 2000 keV on the grid 1000 + j keV
        EXPECT_FLOAT_EQ(qvr::nnstop(kSi, j, 1, 2), inside ? 0.25f * before : before) << j;
    }
    // The beam's table of the same geometry keeps the plain grid and is not touched.
    EXPECT_FLOAT_EQ(qvr::nnstop(kSi, 900, 1, 1), 910.0f);
}

TEST_F(ChargeCorrection, NothingChangesWithoutUsableData) {
    struct Case {
        const char* what;
        const char* text;
        int z1;
    };
    // An unreadable first record ends the reading, although a good one follows. A loss of 3000 keV
    // from a 2000 keV beam lies below zero energy, so no grid point is reached. The neutron's file
    // covers the whole grid, but its own fraction of 0 leaves nothing to divide by.
    const Case cases[] = {
        {"empty file", "", 1},
        {"first record not two numbers", "abc def\n0 0.9\n", 1},
        {"range below the grid", "3000 0.5\n4000 0.5\n", 1},
        {"no charge fraction (neutron)", "0 0.9\n2000 0.9\n", 0},
    };
    for (const Case& c : cases) {
        beam(c.z1, c.z1 == 0 ? 1.0f : 1.008f);
        run(c.text);
        for (int j = 0; j <= 1000; ++j) {
            // The cases share one table, so the test ends at the first changed point; a later case
            // would otherwise fail for an earlier one.
            ASSERT_EQ(qvr::nnstop(kSi, j, 1, 1), 10.0f + j) << c.what << " point " << j;
        }
    }
}

TEST_F(ChargeCorrection, Failures) {
    qvr::file_effective_charge(1, 1) = dir_.file("absent.dat");
    EXPECT_EQ(stop_text([] { EFFECTIVE_CHARGE_CORR(kSi, 1); }),
              " Can't open file " + dir_.file("absent.dat"));
    // The size of these work arrays sets how many records a file may hold. With room for 3, three
    // records must pass and the fourth must stop the run.
    qvr::aux1_nnstop.deallocate();
    qvr::aux2_nnstop.deallocate();
    qvr::aux1_nnstop.allocate(3);
    qvr::aux2_nnstop.allocate(3);
    dir_.write("three.dat", "0 1\n1 1\n2 1\n");
    qvr::file_effective_charge(1, 1) = dir_.file("three.dat");
    EFFECTIVE_CHARGE_CORR(kSi, 1);
    dir_.write("four.dat", "0 1\n1 1\n2 1\n3 1\n");
    qvr::file_effective_charge(1, 1) = dir_.file("four.dat");
    EXPECT_EQ(stop_text([] { EFFECTIVE_CHARGE_CORR(kSi, 1); }),
              " More than 3 points in effective-charge file " + dir_.file("four.dat"));
}

}  // namespace
}  // namespace qvr
