/*
 * Calls Mod::assignZA with element, isotope and particle names and compares the arguments it
 * writes back. The tests go through identify, which fills the outputs with recognisable start
 * values, makes the call and returns the lot as a Result. A start value still present afterwards
 * therefore means that the call left that output alone, and several expectations rest on this.
 * Expected masses come from the element table, and the warning tests also use the fixture's
 * dialogs and the shared WarningLog.
 */
#include "frontend/structure/element_id.hpp"

#include <string>

#include "frontend/main/shared_state.hpp"
#include "frontend/structure/tests/structure_fixture.hpp"

namespace {

using structure_test::StructureTest;

// The outputs of one call, copied out together so that a test can look at what was written and at
// what was left.
struct Result {
    std::string name;  // the argument afterwards
    std::int16_t Z, A, notFound, analysisType;
    float mass;
    Mod::ParticleRec particle;
};

class AssignZA : public StructureTest {
  protected:
    // Analysis type 0, notFound 5 and a marked particle record at the start.
    static Result identify(const std::string& name, float mass = -7.5f, int button = 0) {
        // Z and A start at 33, notFound at 5 and analysisType at 0. The expectations further down
        // depend on these numbers: 5 in the "MB" rows and 0 for the analysis type of ordinary
        // elements are the start values, so changing them here changes what those tests say.
        Result r{name, 33, 33, 5, 0, mass, {}};
        r.particle.Name = "untouched";
        r.particle.ZIndex = r.particle.CheckIndex = r.particle.A = r.particle.IsoIndex = 55;
        r.particle.Button = static_cast<std::int16_t>(button);
        Mod::assignZA(r.name, r.Z, r.mass, r.A, r.notFound, r.particle, r.analysisType);
        return r;
    }
};

TEST_F(AssignZA, ElementsAndIsotopes) {
    const Result si28 = identify("28Si");
    EXPECT_EQ(si28.Z, 14);
    EXPECT_EQ(si28.A, 28);
    // Isotope slot 1 belongs to 28Si, which agrees with the IsoIndex of 1 below. Slot 0 stands for
    // the natural element, as the "si" call shows, where the mass is AMass instead.
    EXPECT_EQ(si28.mass, element(14).IsoMass[1]);
    EXPECT_EQ(si28.notFound, 0);
    EXPECT_EQ(si28.name, "28Si");
    EXPECT_EQ(si28.particle.Name, "28Si");
    EXPECT_EQ(si28.particle.CheckIndex, 13);
    EXPECT_EQ(si28.particle.ZIndex, 13);
    EXPECT_EQ(si28.particle.IsoIndex, 1);
    EXPECT_EQ(si28.analysisType, 0);

    const Result si = identify("si");
    EXPECT_EQ(si.Z, 14);
    EXPECT_EQ(si.A, element(14).IsoA[0]);
    EXPECT_EQ(si.mass, element(14).AMass);
    EXPECT_EQ(si.notFound, 0);
    EXPECT_EQ(si.name, "Si");
    EXPECT_EQ(si.particle.Name, "Si");
    EXPECT_EQ(si.particle.CheckIndex, 13);
    EXPECT_EQ(si.particle.IsoIndex, 0);

    // Outer blanks are dropped and a one-letter symbol is then padded to two characters, so " n "
    // comes back as "N ". A single n is nitrogen; the neutron needs "nn" or "neutron".
    const Result n = identify(" n ");
    EXPECT_EQ(n.Z, 7);
    EXPECT_EQ(n.name, "N ");
    EXPECT_EQ(n.particle.Name, "N ");
    EXPECT_EQ(n.particle.CheckIndex, 6);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(AssignZA, EverySymbolOfTheTableUpToUranium) {
    const std::string symbols =
        "H HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY Zr"
        "NbMoTcRuRhPdAgCdInSnSbTeI XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPb"
        "BiPoAtRnFrRaAcThPaU ";
    // Two characters per symbol for 92 elements make 184. A lost padding blank would shift the
    // symbols after it: Si, for z = 14, is read at offset 26.
    ASSERT_EQ(symbols.size(), 184u);
    for (int z = 1; z <= 92; ++z) {
        std::string sym = symbols.substr(static_cast<std::size_t>(2 * (z - 1)), 2);
        const Result r = identify(sym);
        EXPECT_EQ(r.Z, z) << sym;
        EXPECT_EQ(r.particle.CheckIndex, z - 1) << sym;
    }
}

TEST_F(AssignZA, PseudoParticles) {
    struct Case {
        const char* name;
        std::int16_t Z, A;
        float mass;
        std::int16_t notFound, checkIndex, analysisType;
        const char* argumentAfter;
    };
    // The columns after the name are outputs. In the "MB" rows notFound is 5, the value identify
    // put in, because the call does not write it for this name. ZIndex is compared for the other
    // rows alone, where it is -1.
    const Case cases[] = {
        {"nn", 0, 1, 1.008665f, 0, 96, 3, "NN"},
        {"NN", 0, 1, 1.008665f, 0, 96, 3, "NN"},
        {"neutron", 0, 1, 1.008665f, 0, 96, 3, "NN"},
        {"x", 0, 0, 0, 0, 97, 4, "X"},
        {"X-ray", 0, 0, 0, 0, 97, 4, "X"},
        {"g", 0, 0, 0, 0, 98, 5, "G"},
        {"gamma", 0, 0, 0, 0, 98, 5, "G"},
        {"MB", 0, 0, 0, 5, 0, 6, "MB"},
        {"mB", 0, 0, 0, 5, 0, 6, "MB"},
    };
    for (const Case& c : cases) {
        const Result r = identify(c.name);
        EXPECT_EQ(r.Z, c.Z) << c.name;
        EXPECT_EQ(r.A, c.A) << c.name;
        EXPECT_EQ(r.mass, c.mass) << c.name;
        EXPECT_EQ(r.notFound, c.notFound) << c.name;
        EXPECT_EQ(r.particle.CheckIndex, c.checkIndex) << c.name;
        EXPECT_EQ(r.particle.IsoIndex, 0) << c.name;
        EXPECT_EQ(r.analysisType, c.analysisType) << c.name;
        EXPECT_EQ(r.name, c.argumentAfter) << c.name;
        if (std::string(c.name) != "MB" && std::string(c.name) != "mB") {
            EXPECT_EQ(r.particle.ZIndex, -1) << c.name;
        }
    }
}

TEST_F(AssignZA, HydrogenAndHeliumIsotopes) {
    struct Case {
        const char* name;
        std::int16_t Z, A;
        float mass;
        const char* particleName;
        std::int16_t checkIndex;
        const char* argumentAfter;
    };
    // Check boxes 92 to 95 are those of 2H, 3H, 3He and 4He. ZIndex still follows the element, so
    // 3He gives ZIndex 1 but CheckIndex 94.
    const Case cases[] = {
        {"D", 1, 2, element(1).IsoMass[2], "D ", 92, "D"},
        {"d", 1, 2, element(1).IsoMass[2], "D ", 92, "d"},
        // One-letter symbols keep their blank, except on the tritium path of "t".
        {"T", 1, 3, element(1).IsoMass[3], "3H ", 93, "3H "},
        {"t", 1, 3, element(1).IsoMass[3], "3H", 93, "t"},
        {"2H", 1, 2, element(1).IsoMass[2], "2H ", 92, "2H "},
        {"3He", 2, 3, element(2).IsoMass[1], "3He", 94, "3He"},
        {"4He", 2, 4, element(2).IsoMass[2], "4He", 95, "4He"},
    };
    for (const Case& c : cases) {
        const Result r = identify(c.name);
        EXPECT_EQ(r.Z, c.Z) << c.name;
        EXPECT_EQ(r.A, c.A) << c.name;
        EXPECT_EQ(r.mass, c.mass) << c.name;
        EXPECT_EQ(r.notFound, 0) << c.name;
        EXPECT_EQ(r.particle.Name, c.particleName) << c.name;
        EXPECT_EQ(r.particle.CheckIndex, c.checkIndex) << c.name;
        EXPECT_EQ(r.particle.ZIndex, c.Z - 1) << c.name;
        EXPECT_EQ(r.particle.A, c.A) << c.name;
        EXPECT_EQ(r.name, c.argumentAfter) << c.name;
        EXPECT_EQ(r.analysisType, 0) << c.name;
    }
    // Element picking: the box is the element's own.
    EXPECT_EQ(identify("D", 0, 99).particle.CheckIndex, 0);
    // With Button 99 the check index is Z - 1 again: 1 for 3He in place of 94.
    EXPECT_EQ(identify("3He", 0, 99).particle.CheckIndex, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(AssignZA, NamesThatIdentifyNothing) {
    // Symbols from Np on lie beyond the element table.
    for (const char* name :
         {"13X", "1nn", "1.5", "12", "", "Abc", "Pu", "Rg", "Np", "Q", "99999Si", "Xx"}) {
        // For an unknown name the numbers are reset to -1 and the mass to 0, but the particle
        // record keeps its marks and neither a box nor a log entry appears. Reporting is left to
        // the caller.
        const Result r = identify(name);
        EXPECT_EQ(r.Z, -1) << name;
        EXPECT_EQ(r.A, -1) << name;
        EXPECT_EQ(r.mass, 0.0f) << name;
        EXPECT_EQ(r.notFound, -1) << name;
        EXPECT_EQ(r.particle.Name, "untouched") << name;
        EXPECT_EQ(r.particle.CheckIndex, 55) << name;
        EXPECT_EQ(r.analysisType, 0) << name;
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(Mod::WarningLog.empty());
}

TEST_F(AssignZA, AnIsotopeNotListedWarnsAndKeepsTheMass) {
    const std::string message =
        "Isotope 99 in element Si not found in stable isotope list.  Please either correct "
        "input or extend allowed isotopes in " +
        Mod::PathQVR + "/isotopes.dat";
    dialogs.answerBox(vb::vbOK, message);
    // Here the element is known and just the isotope is not, so Z, A and CheckIndex are filled in,
    // IsoIndex becomes -1 and the caller's mass of 12.5 survives. Callers must look at notFound,
    // since Z alone looks like success.
    const Result r = identify("99Si", 12.5f);
    EXPECT_EQ(r.Z, 14);
    EXPECT_EQ(r.A, 99);
    EXPECT_EQ(r.mass, 12.5f);
    EXPECT_EQ(r.notFound, -1);
    EXPECT_EQ(r.name, "99Si");
    EXPECT_EQ(r.particle.IsoIndex, -1);
    EXPECT_EQ(r.particle.CheckIndex, 13);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "assignZA: Isotope not found");
    EXPECT_EQ(dialogs.boxes[0].style, vb::vbOKCancel);

    // Quiet: only the log hears it.
    Mod::WarningsShown = false;
    identify("31Si");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // Two entries: the warning that was shown in a box is logged as well as the quiet one.
    EXPECT_EQ(Mod::WarningLog.size(), 2u);
}

}  // namespace
