#include "frontend/main/element_table.hpp"

#include "frontend/main/element_data.hpp"
#include "frontend/main/tests/state_fixture.hpp"

namespace {

using festate_test::StateTest;
namespace fs = std::filesystem;

class ElementTable : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::ElementData = {};
        Mod::PathQVR = data;
    }
    void TearDown() override {
        Mod::ElementData = {};
        StateTest::TearDown();
    }

    // Element z has one isotope "<2z>Q<z>" unless given its own line.
    static std::string isotopes(int last = 92) {
        std::string out = "Element\tZ\tIsotopes\n";
        for (int z = 1; z <= last; ++z) {
            if (z == 6) {
                out += "Carbon\t6\t12C\t12.000000\t98.94\t13C\t13.003355\t1.06\n";
            } else if (z == 11) {
                out += "Sodium (Natrium) 11 23Na 22.989770 100\n";
            } else {
                out += "E" + std::to_string(z) + " " + std::to_string(z) + " " +
                       std::to_string(2 * z) + "Qx " + std::to_string(2 * z) + ".5 100\n";
            }
        }
        return out;
    }
    static std::string pscoef(int badLine = 0) {
        std::string out;
        for (int z = 1; z <= 92; ++z) {
            out += std::to_string(z) + " " + std::to_string(2 * z) + ".7 " + std::to_string(2 * z) +
                   ".25 " + std::to_string(2 * z) + ".3 " +
                   (z == badLine ? std::string("x") : std::to_string(z) + ".5") + " 0." +
                   std::to_string(z) + " 1.0\n";
        }
        return out + "92 second block 1 2 3\n";
    }
};

TEST_F(ElementTable, IsotopesAndCoefficients) {
    write("isotopes.dat", isotopes());
    write("pscoef.dat", pscoef());
    EXPECT_EQ(Mod::ReadIsotopes(), 0);
    EXPECT_EQ(Mod::ReadPscoef(), 0);
    const Mod::ElementRec& c = Mod::ElementData[5];
    EXPECT_EQ(c.Name, "Carbon");
    EXPECT_EQ(c.Symbol, "C");
    EXPECT_EQ(c.Z, 6);
    EXPECT_EQ(c.nIso, 2);
    EXPECT_EQ(c.IsoNames, "12C13C");
    EXPECT_EQ(c.IsoA[1], 12);
    EXPECT_EQ(c.IsoA[2], 13);
    EXPECT_FLOAT_EQ(c.IsoMass[2], 13.003355f);
    EXPECT_FLOAT_EQ(c.IsoAbund[1], 98.94f);
    EXPECT_EQ(c.LatinName, "");
    EXPECT_EQ(c.IsoA[0], 12);  // integer part of 12.7
    EXPECT_FLOAT_EQ(c.IsoMass[0], 12.25f);
    EXPECT_FLOAT_EQ(c.AMass, 12.3f);
    EXPECT_FLOAT_EQ(c.Rho, 6.5f);
    EXPECT_FLOAT_EQ(c.Density, 0.6f);
    const Mod::ElementRec& na = Mod::ElementData[10];
    EXPECT_EQ(na.LatinName, "(Natrium)");
    EXPECT_EQ(na.Z, 11);
    EXPECT_EQ(na.Symbol, "Na");
    EXPECT_EQ(na.nIso, 1);
    EXPECT_EQ(Mod::ElementData[91].Symbol, "Qx");
    EXPECT_EQ(Mod::ElementData[91].IsoA[1], 184);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ElementTable, FailuresAskWhetherToGoOn) {
    write("isotopes.dat", isotopes(91));
    dialogs.answerBox(vb::vbCancel,
                      "Unexpected error handling Isotopes.dat file (Cancel to exit Talvo)");
    EXPECT_EQ(Mod::ReadIsotopes(), vb::vbCancel);
    EXPECT_EQ(dialogs.boxes.back().title, "Talvo load error");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbOKCancel);
    EXPECT_EQ(Mod::ElementData[0].Name, "");  // nothing half-filled

    write("pscoef.dat", pscoef(14));
    dialogs.answerBox(vb::vbOK,
                      "Error in pscoef.dat file, line number (Z) =14 (Cancel to exit "
                      "Talvo)");
    EXPECT_EQ(Mod::ReadPscoef(), vb::vbOK);
    EXPECT_EQ(dialogs.boxes.back().title, "Talvo load error");
    write("pscoef.dat", "1 1 1 1 1 1\n");
    dialogs.answerBox(vb::vbOK, "Error in pscoef.dat file, line number (Z) =2 ");
    EXPECT_EQ(Mod::ReadPscoef(), vb::vbOK);
}

TEST_F(ElementTable, MissingFilesLeaveTheTable) {
    Mod::ElementData[0].Name = "kept";
    EXPECT_EQ(Mod::ReadIsotopes(), 0);
    EXPECT_EQ(Mod::ReadPscoef(), 0);
    EXPECT_EQ(Mod::ElementData[0].Name, "kept");
}

TEST_F(ElementTable, TheEnginesOwnFiles) {
    std::string source = TALVO_TEST_DATA_DIR;
    const std::string tail = "/frontend/main/tests/data";
    ASSERT_GT(source.size(), tail.size());
    Mod::PathQVR = source.substr(0, source.size() - tail.size()) + "/data";
    if (!fs::exists(Mod::PathQVR + "/isotopes.dat") || !fs::exists(Mod::PathQVR + "/pscoef.dat"))
        GTEST_SKIP() << "no reference data in " << Mod::PathQVR;
    EXPECT_EQ(Mod::ReadIsotopes(), 0);
    EXPECT_EQ(Mod::ReadPscoef(), 0);
    EXPECT_EQ(Mod::ElementData[13].Symbol, "Si");
    EXPECT_EQ(Mod::ElementData[13].Z, 14);
    EXPECT_EQ(Mod::ElementData[0].Symbol, "H");
    EXPECT_EQ(Mod::ElementData[91].Symbol, "U");
    EXPECT_EQ(Mod::ElementData[5].IsoA[0], 12);
    EXPECT_NEAR(Mod::ElementData[13].AMass, 28.086f, 1e-3);
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
