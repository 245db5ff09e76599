/*
 * Checks how INITNRA, INITNRP and INITSIMS match a geometry's target to a sample element by mass,
 * and what happens when none matches. The fixture fills shared global arrays for geometry 2, and
 * each test changes a few entries before calling a routine. Results are read back from those
 * arrays, the console or the sample log.
 */
#include "engine/driver/initnra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

namespace ss = qvr::stopping_state;

class Reactions : public testing::StructureTest {
  public:
    // Geometry 2 of two: D(3He,p)4He at 150 degrees; the sample holds O, D and Si.
    void SetUp() override {
        StructureTest::SetUp();
        allocate(2, 1, 3);
        m(1) = 15.994915f;
        m(2) = 2.014102f;
        m(3) = 28.0855f;
        ss::iong = 2;
        ss::geoname(1, 2) = "nra_geometry_file.geo";
        // Slots 1 to 4 hold beam, target, detected product and residual, the order the kinematics
        // below rely on.
        mnra(2, 1) = 3.016029f;
        mnra(2, 2) = 2.014102f;
        mnra(2, 3) = 1.007825f;
        mnra(2, 4) = 4.002603f;
        qnra(2) = 18352.6f;
        coth(2) = static_cast<float>(std::cos(150.0 * M_PI / 180.0));
        namenra(2, 1) = "2H";
    }
};

TEST_F(Reactions, KinematicCoefficientsOfTheReaction) {
    INITNRA();
    EXPECT_NEAR(anra(2), -0.301346, 0.301346 * 1e-5);
    EXPECT_NEAR(bnra(2), 14.66106, 14.66106 * 1e-5);
    EXPECT_NEAR(cnra(2), 0.196904, 0.196904 * 1e-5);
    EXPECT_EQ(nraelem(2), 2);
    EXPECT_EQ(heavyel(2), 2);
    // Only the geometry selected by iong is filled in; geometry 1 stays at zero.
    EXPECT_EQ(anra(1), 0.0f);

    // The emitted energy at 0.7 MeV against the two-body kinematics computed apart: momentum
    // and energy conservation give a quadratic in the proton's speed along the angle.
    const double e = 0.7;  // MeV
    const double a = anra(2), b = bnra(2), c = cnra(2);
    // Here a*sqrt(e) is about -0.2521 and the root 3.8552; their sum squared gives 12.982 MeV.
    // Energies are in MeV, though qnra is given in keV.
    const double e3 = std::pow(a * std::sqrt(e) + std::sqrt(a * a * e + b + c * e), 2);
    const double m1 = 3.016029, m3 = 1.007825, m4 = 4.002603, q = 18.3526;
    const double th = 150.0 * M_PI / 180.0;
    // (m3 + m4) x^2 - 2 sqrt(m1 m3 E) cos(th) x - (m4 Q + (m4 - m1) E) = 0, x = sqrt(E3).
    const double qa = m3 + m4, qb = -2.0 * std::sqrt(m1 * m3 * e) * std::cos(th),
                 qc = -(m4 * q + (m4 - m1) * e);
    const double x = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    EXPECT_NEAR(e3, x * x, 1e-4);
    EXPECT_NEAR(e3, 12.98205, 1e-4);
}

TEST_F(Reactions, LastElementOfTheTargetMassWins) {
    // Elements 2 and 3 now share the target mass, so the search must run on past its first match.
    m(3) = 2.014102f;
    INITNRA();
    EXPECT_EQ(nraelem(2), 3);
    EXPECT_EQ(heavyel(2), 3);
}

TEST_F(Reactions, ResonanceAndSimsGeometries) {
    ionfull(2, 2) = "28Si";
    INITNRP();
    EXPECT_EQ(nraelem(2), 2);
    EXPECT_EQ(heavyel(2), 2);
    // INITSIMS matches m1(2, 2), not the mnra target mass, hence element 3.
    m1(2, 2) = 28.0855f;
    INITSIMS();
    EXPECT_EQ(simselem(2), 3);
    EXPECT_EQ(heavyel(2), 3);
}

TEST_F(Reactions, TargetMissingFromTheStructureStops) {
    // Off by only 0.000002 from the target's 2.014102, yet it counts as missing.
    m(2) = 2.0141f;
    EXPECT_EQ(stop_text([] { INITNRA(); }), "");
    // The geometry name is cut to its first 12 characters.
    const std::string expected =
        " Element 2H    is not in STR file s.str        but is in GEO file nra_geometry\n"
        " This is a fatal problem - CORRECT\n";
    EXPECT_NE(console_text().find(expected), std::string::npos);

    ionfull(2, 2) = "p";
    m1(2, 2) = 1.007825f;
    EXPECT_EQ(stop_text([] { INITSIMS(); }), "");
    EXPECT_NE(console_text().find(" Element p     is not in STR file"), std::string::npos);
    EXPECT_EQ(simselem(2), 0);
}

TEST_F(Reactions, MessageGoesToTheSampleLogFirst) {
    m(2) = 2.0141f;
    ionfull(2, 2) = "2H";
    const std::string log = (dir_ / "sample.log").string();
    ASSERT_TRUE(samplelog::open(log));
    stop_text([] { INITNRP(); });
    samplelog::close();
    std::ifstream in(log);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // rfind from position 0 succeeds only if the line starts with this text.
    EXPECT_EQ(first.rfind(" Element 2H    is not in STR file", 0), 0u) << first;
    EXPECT_EQ(second, " This is a fatal problem - CORRECT");
}

}  // namespace
}  // namespace qvr
