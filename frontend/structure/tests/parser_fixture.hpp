#pragma once
// The parser tests' state: the structure tests' state with the element table of the shipped
// isotopes.dat and pscoef.dat (every symbol real, so that Fe, Ga or As are elements), and
// helpers to script and read the boxes and to build and check target lists.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/structure/tests/structure_fixture.hpp"

namespace parser_test {

// Masses (amu) and atomic densities (1e22 atoms/cm3) of the shipped pscoef.dat.
inline constexpr double kMassSi = 28.086, kDensitySi = 4.977;
inline constexpr double kMassO = 15.999, kDensityO = 5.368;
inline constexpr double kMassAl = 26.982, kDensityAl = 6.031;
inline constexpr double kAmu = 0.0166053886;

// The lines of a structure file, as written.
inline std::string structureText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}
// t.str of the data directory read by the main window's reader into STRfile.
inline Mod::StructureRec readStructureT() {
    std::string name = "t";
    std::int16_t flag = 99;
    Mod::QVRcontrol::ReadStructureFile(name, flag);
    EXPECT_EQ(flag, 0);
    return Mod::STRfile;
}

class ParserTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::ElementData = {};
        Mod::PathQVR = structure_test::fixtureDir() + "/elements";
        ASSERT_EQ(Mod::ReadIsotopes(), 0);
        ASSERT_EQ(Mod::ReadPscoef(), 0);
        ASSERT_EQ(Mod::ElementData[25].Symbol, "Fe");
    }
    void TearDown() override {
        Mod::ElementData = {};
        StateTest::TearDown();
    }

    // The next boxes, in order, each answered OK and holding the given part of its prompt.
    void expectBoxes(const std::vector<std::string>& promptParts) {
        for (const std::string& p : promptParts) dialogs.answerBox(vb::vbOK, p);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& b : dialogs.boxes) t.push_back(b.title);
        return t;
    }
};

}  // namespace parser_test
