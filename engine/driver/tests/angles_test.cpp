/*
 * Checks the angle set-up of one spectrum in two steps. IANGLE_ONCE turns the angles from degrees
 * into radians, stops on set-ups that cannot be measured and refreshes the rough-surface tables;
 * IANGLE then derives the exit angle, path factors and trigonometric terms and may be called
 * repeatedly. The tests write degrees into the shared parameter arrays, call the two in that order
 * and read the results back from the same arrays. Calling IANGLE_ONCE twice without writing
 * degrees again would convert radians a second time.
 */
#include "engine/driver/angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/driver/tests/angles_fixture.hpp"
#include "engine/input/readstr.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/alloc_vars.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using testing::rad;

class Angles : public testing::GeometrySetupTest {
  protected:
    // flagsurface is a global that makes IANGLE_ONCE call the roughness routines, so it is cleared
    // before and after each test.
    void SetUp() override {
        make_sample(1, 1);
        flagsurface = false;
    }
    void TearDown() override {
        flagsurface = false;
        GeometrySetupTest::TearDown();
    }
    // Restores all inputs in degrees. This is needed before each IANGLE_ONCE, because the previous
    // call left radians in rows 7 to 9 and IANGLE may have replaced the exit angle and the
    // transmission flag.
    void set_geometry(int type, float theta, float alpha, float beta, bool transmission) {
        geometry(1) = type;
        exp_par(7, 1) = theta;
        exp_par(8, 1) = alpha;
        exp_par(9, 1) = beta;
        trans_geo(1) = transmission;
    }
};

// One set-up with its expected result; exit_deg is compared in radians, and factg2 carries the
// sign that the geometry type gives it.
struct ExitCase {
    const char* what;
    int type;
    float theta, alpha, beta;  // degrees, as read
    bool trans_in;
    double exit_deg;  // exit angle afterwards
    bool trans_out;
    double factg2;
};

// For type 1 the exit angle comes from theta minus alpha: 170 - 0 gives 180 - 170 = 10, while 170
// + 30 = 200 folds to 160 and then to 20. An angle folded back from beyond 90 also clears the
// transmission flag; type 3 leaves both beta and the flag as read.
TEST_F(Angles, ExitAngleFoldingAndTransmissionByGeometryType) {
    const std::vector<ExitCase> cases = {
        {"IBM backscattering", 1, 170, 0, 0, true, 10, false,
         std::fabs(0.001 / std::cos(rad(170)))},
        {"IBM forward stays transmission", 1, 30, 0, 0, true, 30, true, 0.001 / std::cos(rad(30))},
        {"IBM forward keeps a reflection", 1, 30, 0, 0, false, 30, false,
         0.001 / std::cos(rad(30))},
        {"IBM beyond 180 folds twice", 1, 170, -30, 0, true, 20, false,
         std::fabs(0.001 / std::cos(rad(200)))},
        {"Cornell forward", 2, 60, 0, 0, true, 60, true,
         0.001 / (std::cos(rad(120)) * std::cos(0.0))},
        {"Cornell backward", 2, 170, 10, 0, true,
         180 - std::acos(std::cos(rad(10)) * std::cos(rad(170))) * 180 / testing::kPi, false,
         0.001 / (std::cos(rad(10)) * std::cos(rad(10)))},
        {"General keeps beta and transmission", 3, 170, 0, 120, true, 120, true, 0.002},
        {"General never sets transmission", 3, 30, 0, 30, false, 30, false,
         0.001 / std::cos(rad(30))},
    };
    for (const auto& c : cases) {
        set_geometry(c.type, c.theta, c.alpha, c.beta, c.trans_in);
        IANGLE_ONCE();
        IANGLE();
        EXPECT_NEAR(exp_par(9, 1), rad(c.exit_deg), 2e-6) << c.what;
        EXPECT_EQ(trans_geo(1), c.trans_out) << c.what;
        // The tolerance is relative, since the path factors are near 0.001 and a fixed one would
        // hide large errors.
        EXPECT_NEAR(factg2(1), c.factg2, std::fabs(c.factg2) * 1e-5) << c.what;
    }
}

// The factor is 0.001 / (cos 120 * cos 0) = -0.002: type 2 keeps the sign, where types 1 and 3
// give a positive value.
TEST_F(Angles, CornellForwardDetectorHasNegativePathFactor) {
    set_geometry(2, 60, 0, 0, true);
    IANGLE_ONCE();
    IANGLE();
    EXPECT_LT(factg2(1), 0.0f);
}

TEST_F(Angles, TrigonometricQuantitiesAndRepeatedCalls) {
    erdaflag(1) = true;
    set_geometry(1, 165, 15, 0, false);
    IANGLE_ONCE();
    EXPECT_NEAR(exp_par(7, 1), rad(165), 1e-6);
    EXPECT_NEAR(exp_par(8, 1), rad(15), 1e-7);
    IANGLE();
    const double t = rad(165), a = rad(15);
    EXPECT_NEAR(pi2_ain(1), (testing::kPi / 2) - a, 1e-6);
    EXPECT_NEAR(cinc(1), 1 / std::cos(a), 1e-6);
    EXPECT_NEAR(factg1(1), 0.001 / std::cos(a), 1e-9);
    EXPECT_NEAR(coth(1), std::cos(t), 1e-6);
    EXPECT_NEAR(sith(1), std::sin(t), 1e-6);
    EXPECT_NEAR(sithsq(1), std::pow(std::sin(t), 2), 1e-6);
    EXPECT_NEAR(sith24(1), std::pow(std::sin(t / 2), -4), 1e-5);
    EXPECT_NEAR(cothsq(1), std::pow(std::cos(t), 2), 1e-6);
    EXPECT_NEAR(cothcub(1), std::pow(std::cos(t), 3), 1e-6);

    // The fit calls IANGLE again after an angle changed: the radians are not converted again
    // and every quantity follows the current angle.
    const float exit_before = exp_par(9, 1);
    IANGLE();
    EXPECT_EQ(exp_par(9, 1), exit_before);
    // Already in radians, as the fit would leave it. With alpha still 15 the exit angle becomes
    // 180 - (150 - 15) = 45 degrees.
    exp_par(7, 1) = static_cast<float>(rad(150));
    IANGLE();
    EXPECT_NEAR(coth(1), std::cos(rad(150)), 1e-6);
    EXPECT_NEAR(exp_par(9, 1), rad(45), 2e-6);
}

TEST_F(Angles, BackscatteringGeometryLeavesRecoilTermsAlone) {
    // A squared cosine cannot exceed 1, so a 7 that survives proves that IANGLE did not write this
    // term for a spectrum without erdaflag.
    cothsq(1) = 7.0f;
    set_geometry(1, 170, 0, 0, false);
    IANGLE_ONCE();
    IANGLE();
    EXPECT_EQ(cothsq(1), 7.0f);
}

// At theta 0 the term sin(theta/2)^-4 would divide by zero, so IANGLE has to keep it finite.
TEST_F(Angles, ForwardDirectionGivesNoInfiniteRutherfordTerm) {
    set_geometry(1, 0, 0, 0, true);
    IANGLE_ONCE();
    IANGLE();
    EXPECT_TRUE(std::isfinite(sith24(1)));
}

struct StopCase {
    const char* what;
    int type;
    float theta, alpha, beta;
    const char* text;  // nullptr: passes
};

// The edge-on condition depends on the type: theta minus alpha at 90 or -90 for type 1 (100 - 10,
// -50 - 40, 30 + 60), theta alone for type 2 and beta alone for type 3. Incidence at 90 either way
// stops first as a missed target.
TEST_F(Angles, ImpossibleSetUpsStop) {
    const std::vector<StopCase> cases = {
        {"incidence of 90", 1, 170, 90, 0, "   Missed the target!"},
        {"incidence of -90", 3, 170, -90, 0, "   Missed the target!"},
        {"incidence below 90", 1, 170, 89.9f, 0, nullptr},
        {"IBM edge-on", 1, 100, 10, 0, "   Detector has crashed!"},
        {"IBM edge-on, negative angles", 1, -50, 40, 0, "   Detector has crashed!"},
        {"IBM edge-on below", 1, 30, -60, 0, "   Detector has crashed!"},
        {"Cornell edge-on", 2, -90, 0, 0, "   Detector has crashed!"},
        {"Cornell with IBM's condition passes", 2, 100, 10, 0, nullptr},
        {"General edge-on", 3, 170, 0, -90, "   Detector has crashed!"},
        {"General with IBM's condition passes", 3, 100, 10, 45, nullptr},
        {"unknown type is not tested here", 4, 100, 10, 90, nullptr},
    };
    for (const auto& c : cases) {
        set_geometry(c.type, c.theta, c.alpha, c.beta, false);
        const std::string got = stop_text([] { IANGLE_ONCE(); });
        EXPECT_EQ(got, c.text ? c.text : "<no stop>") << c.what;
    }
}

TEST_F(Angles, UnknownTypeIsConvertedThenRefused) {
    set_geometry(4, 170, 0, 10, false);
    IANGLE_ONCE();
    EXPECT_NEAR(exp_par(7, 1), rad(170), 1e-6);
    EXPECT_NEAR(exp_par(9, 1), rad(10), 1e-7);
    EXPECT_EQ(stop_text([] { IANGLE(); }), "Geometry is undefined");
}

TEST_F(Angles, RoughSurfaceTablesFollowTheConvertedAngles) {
    std::vector<std::string> calls;
    const auto saved_nab = vbrecalculate_nab_seam;
    const auto saved_sigmad = vbrecalculate_sigmad_seam;
    // Records theta in thousandths at the moment of the call: 170 degrees shows as 2967 once
    // converted, but as 170000 if the tables were refreshed before the conversion.
    vbrecalculate_nab_seam = [&](std::int32_t path) {
        calls.push_back("nab" + std::to_string(path) + " " +
                        std::to_string(std::lround(exp_par(7, 1) * 1000)));
    };
    vbrecalculate_sigmad_seam = [&] { calls.push_back("sigmad"); };

    set_geometry(1, 170, 0, 0, false);
    IANGLE_ONCE();
    EXPECT_TRUE(calls.empty());

    flagsurface = true;
    set_geometry(1, 170, 0, 0, false);
    IANGLE_ONCE();
    const std::string theta = std::to_string(std::lround(rad(170) * 1000));
    EXPECT_EQ(calls, (std::vector<std::string>{"nab1 " + theta, "nab2 " + theta, "sigmad"}));

    // The seams are globals and the fakes refer to local variables, so the saved routines go back
    // before the test returns.
    vbrecalculate_nab_seam = saved_nab;
    vbrecalculate_sigmad_seam = saved_sigmad;
}

TEST_F(Angles, ShippedRoughnessEntriesSetThePathParameters) {
    flagsurface = true;
    // First index the spectrum, second the path: 1 on the way in, 2 on the way out.
    for (auto* a : {&vpN, &vpA, &vpB}) a->allocate(1, 2);
    vpcalc.allocate(1, 2);
    roughpar(4, 1) = 500.0f;
    roughpar(4, 2) = 1000.0f;
    VBRECALCULATE_SIGMAD();
    set_geometry(1, 170, 0, 10, false);
    IANGLE_ONCE();
    // Normal incidence: no extra path on the way in; the exit 10 degrees from the normal is a
    // path 170 degrees from the surface.
    EXPECT_FALSE(vpcalc(1, 1));
    EXPECT_TRUE(vpcalc(1, 2));
    // The exit path is given as 180 - 10 = 170, and the direct calculation for that angle must
    // agree with the stored entries for path 2.
    vp_state::t = 170.0;
    VP_ROUGHNESS_NAB();
    EXPECT_NEAR(vpN(1, 2), vp_state::N, 1e-6 * vp_state::N);
    EXPECT_NEAR(vpB(1, 2), vp_state::B, 1e-6 * vp_state::B);
    for (auto* a : {&vpN, &vpA, &vpB}) a->deallocate();
    vpcalc.deallocate();
}

}  // namespace
}  // namespace qvr
