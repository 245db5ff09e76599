// Slab stopping, the kinematic factor of one event and the beam energies along the incoming
// path of a double-scattering trajectory.

#include "engine/simulation/ds_kinematics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr::dstest {
namespace {

// Elastic kinematic factor, forward root, in double precision.
double elastic_k(double ma, double mb, double theta) {
    // The ratio must keep r * sin(theta) at or below 1, or the root below becomes NaN. The callers
    // here pass He on Si, a ratio of about 0.1425, which stays real at every angle.
    const double r = ma / mb;
    const double g = 1.0 - r * r * std::sin(theta) * std::sin(theta);
    const double f = (std::sqrt(g) + r * std::cos(theta)) / (1.0 + r);
    return f * f;
}

// The squared cosine is symmetric about 90 degrees, so this alone would give a positive factor at
// 120. The cases at 90 and 120 therefore state 0 outright.
double recoil_k(double ma, double mb, double phi) {
    return 4.0 * ma * mb * std::cos(phi) * std::cos(phi) / ((ma + mb) * (ma + mb));
}

class DsKinematics : public DsFixture {
  protected:
    void SetUp() override { make_ds(2, 2); }
};

TEST_F(DsKinematics, KinematicFactorOfEachEventKind) {
    struct Case {
        const char* name;
        const char* code;
        double ma, mb, angle_deg;
        double expected;  // computed below when negative
        // Value fsigfact_ds must hold after the call: true where the event is possible.
        bool flag;
    };
    const std::vector<Case> cases = {
        {"rbs He on Si 170", "rbs", kMassHe, kMassSi, 170, elastic_k(kMassHe, kMassSi, rad(170)),
         true},
        {"rbs He on Si 90", "rbs", kMassHe, kMassSi, 90, elastic_k(kMassHe, kMassSi, rad(90)),
         true},
        {"rbs He on Au 180", "rbs", kMassHe, kMassAu, 180,
         std::pow((kMassAu - kMassHe) / (kMassAu + kMassHe), 2), true},
        {"erd He on H 30", "erd", kMassHe, kMassH, 30, recoil_k(kMassHe, kMassH, rad(30)), true},
        {"erd He on H 0", "erd", kMassHe, kMassH, 0,
         4 * kMassHe * kMassH / std::pow(kMassHe + kMassH, 2), true},
        {"erd He on H 90", "erd", kMassHe, kMassH, 90, 0.0, false},
        {"erd He on H 120", "erd", kMassHe, kMassH, 120, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        technique(1) = c.code;
        // Preset to the opposite of the expected flag, so the check below passes only if
        // KIN_FACTOR writes it, whether to true or to false.
        fsigfact_ds(2, 1, 1) = !c.flag;
        const float s = std::sin(static_cast<float>(rad(c.angle_deg)));
        // Single precision matters at 90 degrees: the cosine comes out near -4.4e-8 instead of 0,
        // so that recoil case arrives just past the limit.
        const float co = std::cos(static_cast<float>(rad(c.angle_deg)));
        const float k = KIN_FACTOR(static_cast<float>(c.ma), static_cast<float>(c.mb), s, co, 2, 1);
        EXPECT_NEAR(k, c.expected, 2e-6);
        EXPECT_EQ(fsigfact_ds(2, 1, 1), c.flag);
    }
    // The values the kinematics tables of the field give for 4He on Si.
    EXPECT_NEAR(elastic_k(kMassHe, kMassSi, rad(170)), 0.565732, 2e-6);
    // At 90 degrees the formula reduces to (1 - r) / (1 + r), here 0.8575 / 1.1425. The fixed
    // numbers check the helpers themselves, which otherwise supply the expected values.
    EXPECT_NEAR(elastic_k(kMassHe, kMassSi, rad(90)), 0.750524, 2e-6);
    EXPECT_NEAR(recoil_k(kMassHe, kMassH, rad(30)), 0.482058, 2e-6);
}

TEST_F(DsKinematics, HeavierIonBeyondItsLargestAngleAndUnknownCodes) {
    technique(2) = "rbs";
    fsigfact_ds(1, 1, 2) = true;
    // sin 0.2 exceeds 4/28: no forward root.
    EXPECT_EQ(KIN_FACTOR(28.0f, 4.0f, 0.2f, std::sqrt(1.0f - 0.04f), 1, 2), 0.0f);
    EXPECT_FALSE(fsigfact_ds(1, 1, 2));
    // Just inside the limit the factor is positive.
    EXPECT_GT(KIN_FACTOR(28.0f, 4.0f, 0.14f, std::sqrt(1.0f - 0.0196f), 1, 2), 0.0f);
    // The mass ratio is 7, so 7 * 0.14 = 0.98 leaves 1 - 0.9604 = 0.0396 under the root, while 7 *
    // 0.2 = 1.4 makes it negative. The previous call left the flag false, so true here shows it
    // was set again.
    EXPECT_TRUE(fsigfact_ds(1, 1, 2));

    technique(2) = "xyz";
    // Both starting values are needed to tell an untouched flag from one that is written with a
    // constant.
    for (bool before : {true, false}) {
        fsigfact_ds(1, 1, 2) = before;
        EXPECT_EQ(KIN_FACTOR(4.0f, 28.0f, 0.5f, 0.8660254f, 1, 2), 0.0f);
        EXPECT_EQ(fsigfact_ds(1, 1, 2), before);
    }
}

TEST_F(DsKinematics, SlabStoppingIsTheBraggSumOfTheRow) {
    // Element 1: 100 + ie, element 2: 10 - ie (negative above ie 10); particle 2 doubled.
    for (std::int32_t ie = 0; ie <= innstop; ++ie) {
        for (std::int32_t p = 1; p <= 2; ++p) {
            nnstop(1, ie, 1, p) = static_cast<float>(p * (100 + ie));
            nnstop(2, ie, 1, p) = static_cast<float>(p * (10 - ie));
        }
    }
    cp1(5, 1) = 0.25f;
    cp1(5, 2) = 0.75f;
    cp2(7, 1) = 0.5f;
    cp2(7, 2) = 0.5f;
    struct Case {
        const char* name;
        bool second;
        std::int32_t ie, j, k;
        double expected;
    };
    // The first case is 26 + 4.5 = 30.5, and 61 for particle 2. In the last case element 2 adds a
    // negative term that still counts, so only the finished sum may be limited to 0, not each
    // element.
    const std::vector<Case> cases = {
        {"first path, beam", false, 4, 5, 1, 0.25 * 104 + 0.75 * 6},
        {"first path, detected particle", false, 4, 5, 2, 2 * (0.25 * 104 + 0.75 * 6)},
        {"second path", true, 3, 7, 1, 0.5 * 103 + 0.5 * 7},
        {"all-zero row", false, 4, 6, 1, 0.0},
        {"below the grid holds to point 0", false, -5, 5, 1, 0.25 * 100 + 0.75 * 10},
        {"above the grid holds to the last point", true, innstop + 50, 7, 1,
         0.5 * (100 + innstop) + 0.5 * (10 - innstop)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float v = c.second ? SE2(c.ie, c.j, c.k) : SE1(c.ie, c.j, c.k);
        // Relative tolerance for sums above 1, absolute 1e-6 for the all-zero row.
        EXPECT_NEAR(v, c.expected, 1e-6 * std::max(1.0, c.expected));
    }
    // A composition whose sum is negative gives 0, never a negative stopping.
    cp1(8, 2) = 1.0f;
    EXPECT_EQ(SE1(200, 8, 1), 0.0f);
    EXPECT_GT(SE1(5, 8, 1), 0.0f);
}

TEST_F(DsKinematics, StoppingIndexRoundsToTheNearestPoint) {
    // With a spacing of 2, 10.9 falls at 5.45 and gives 5, while 11.0 falls at 5.5 and rounds up
    // to 6.
    xnnstop(1) = 2.0f;
    EXPECT_EQ(ds_stopping_index(10.9f), 5);
    EXPECT_EQ(ds_stopping_index(11.0f), 6);
    EXPECT_EQ(ds_stopping_index(-3.0f), 0);
    // The quotient is far beyond the int32 range, so it has to be bounded before it is converted
    // to an integer.
    EXPECT_EQ(ds_stopping_index(1.0e30f), innstop);
}

class DsInwardLoss : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(1, 1);
        flat_stopping(S);
        cinc(1) = 1.0f / std::cos(0.3f);
        factg1(1) = 0.001f * cinc(1);
        exp_par(6, 1) = 2000.0f;
        for (std::int32_t j = 2; j <= 60; ++j) {
            // Thicknesses cycle from 5 to 11, so taking a neighbouring slab's thickness changes
            // the energy.
            ntot1(j) = 5.0f + static_cast<float>(j % 7);
            cp1(j, 1) = 1.0f;
        }
    }
    static constexpr float S = 40.0f;
};

TEST_F(DsInwardLoss, ConstantStoppingLosesInProportionToTheDepth) {
    nslab1 = 50;
    // The 48 slabs hold 386 in all and cost about 16.2, so the beam stays near 1984 or higher and
    // the path is not cut.
    eminedou(1) = 10.0f;
    ELOSS_IN();
    EXPECT_EQ(nslab1, 50);
    double depth = 0.0;
    for (std::int32_t i = 2; i <= 49; ++i) {
        depth += ntot1(i);
        const double expected = 2000.0 - 0.001 * S * (1.0 / std::cos(0.3)) * depth;
        EXPECT_NEAR(ein1(i + 1), expected, 1e-6 * 2000.0) << "slab " << i;
    }
}

TEST_F(DsInwardLoss, PathEndsWhereTheBeamReachesTheLowestEnergy) {
    struct Case {
        const char* name;
        float eminedou;
        std::int32_t nslab1;
    };
    // Loss per slab is about 0.04 * 1.047 * ntot1: the beam crosses eminedou after this slab.
    const auto crossing = [&](float emin) {
        double e = 2000.0;
        for (std::int32_t i = 2; i <= 59; ++i) {
            e -= 0.001 * S * (1.0 / std::cos(0.3)) * ntot1(i);
            // The slab in which the limit is reached still belongs to the path. For 1995, slabs 2
            // to 16 hold 119 and lose 4.98, just short of 5, so the answer is slab 17.
            if (e <= emin) return i;
        }
        return 60;
    };
    const std::vector<Case> cases = {
        {"after slab 2", 2000.0f - 0.1f, 2},
        {"half-way", 1995.0f, crossing(1995.0f)},
        {"never", 0.0f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ELOSS_IN shortens nslab1 in place, so each case must restore the full length.
        nslab1 = 60;
        eminedou(1) = c.eminedou;
        ELOSS_IN();
        EXPECT_EQ(nslab1, c.nslab1);
        if (c.nslab1 < 60) {
            EXPECT_LE(ein1(c.nslab1 + 1), c.eminedou);
            EXPECT_GT(ein1(c.nslab1), c.eminedou);
        }
    }
}

TEST_F(DsInwardLoss, ShortPathSetsOnlyTheBeamEnergy) {
    for (std::int32_t n : {1, 2}) {
        // The marker at index 3 shows that no slab loss is written, and the zero at index 2 that
        // the beam energy is.
        ein1(3) = -7.0f;
        ein1(2) = 0.0f;
        nslab1 = n;
        eminedou(1) = 0.0f;
        ELOSS_IN();
        EXPECT_EQ(ein1(2), 2000.0f);
        EXPECT_EQ(ein1(3), -7.0f);
        EXPECT_EQ(nslab1, n);
    }
}

}  // namespace
}  // namespace qvr::dstest
