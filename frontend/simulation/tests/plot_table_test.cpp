// The structure-plot table written from the profile arrays: its header on a fixed clock, the
// element and inclusion lines, the row at depth 0, and the depth rows of a silicon layer
// checked against the unit conversions worked out independently.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/simulation/plot_table.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

using namespace Simulation;
using sim_test::LE;

// The fields are formula, mass in amu and density in 1e22 atoms/cm3. The density comes back as
// text in the element lines ("4.994  Si"), and the expected depths below are worked out from these
// same singles.
const LE kSi{"Si", 28.0855f, 4.994f};
const LE kO{"O", 15.999f, 4.28f};

// A newline at the end of the file adds no empty entry, so the line counts asserted below are
// counts of written lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Splitting at white space hides how many blanks part the columns, so spacing needs a check on the
// line itself. A word that is no number reads as 0.
std::vector<double> numbersOf(const std::string& line) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string item; in >> item;) v.push_back(std::strtod(item.c_str(), nullptr));
    return v;
}

class PlotTableTest : public sim_test::SimTest {
  protected:
    // The base set-up begins the session and so must run first, or it would put the start values
    // over those set here.
    void SetUp() override {
        SimTest::SetUp();
        previous = platform::setClockSource([] {
            platform::LocalTime t;
            t.year = 2016, t.month = 3, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
            return t;
        });
        TalvoVersion = {1, 2, 3};
        Mod::BatchName = "ab";
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        // Two entries make index 1, the current sample, a valid one.
        Mod::Samples.resize(2);
        Mod::STRfile.FileName = "sio";
    }
    void TearDown() override {
        platform::setClockSource(previous);
        TalvoVersion = {};
        SimTest::TearDown();
    }
    // ReadPRF clears the path when it fails, so an unchanged path proves the read. The assertion
    // leaves only this helper; the calling test goes on after a failure.
    void readProfile(const std::string& text) {
        write("x.prf", text);
        std::string path = "x.prf";
        ReadPRF(path);
        ASSERT_EQ(path, "x.prf");
    }

    platform::ClockSource previous;
};

TEST_F(PlotTableTest, HeaderElementsAndTheRowAtDepthZero) {
    setStructure({kSi, kO});
    // A count of 4 with no rows behind it leaves no layers, so the table ends with its row at
    // depth 0.
    readProfile("4\n");
    ASSERT_EQ(NumLayers, 0);
    WritePlotStructure(0);
    const std::vector<std::string> want = {
        "The IBA Morvessa: file written by Doridi1.2.3,  run 03/03/2016 09:05:07 filename "
        "abp01.dat",
        "Batch ab.spc",
        "Stucture file sio",
        "Molecules 2",
        "4.994  Si",
        "4.28  O",
        "total_thick(1e15at/cm2) molecules... total_thick(nm) r(1e22at/cm3) total_thick(ug/cm2)",
        "0.000000e+00 0.0000e+00 0.0000e+00  0.000000e+00 0.0000e+00 0.000000e+00"};
    EXPECT_EQ(linesOf(read("abp01.dat")), want);
}

TEST_F(PlotTableTest, SiliconLayerRowsGiveDepthValuesNmDensityAndAreaMass) {
    setStructure({kSi});
    readProfile("1\n1000 1\n");
    DisplayArr(1, 1) = 1;  // the concentration shown, raw
    WritePlotStructure(0);
    const std::vector<std::string> lines = linesOf(read("abp01.dat"));
    // Four heading lines, one element, the column titles, then the rows at depth 0, at the layer's
    // top and at its bottom.
    ASSERT_EQ(lines.size(), 9u);
    // The row just below the surface marks where the layer starts. Its three depth columns all
    // hold the same 1e-5, not converted between units.
    EXPECT_EQ(lines[7], "1.000000e-05 1.0000e+00  1.000000e-05 4.9940e+00 1.000000e-05");
    const std::vector<double> bottom = numbersOf(lines[8]);
    ASSERT_EQ(bottom.size(), 5u) << lines[8];
    EXPECT_DOUBLE_EQ(bottom[0], 1000);
    EXPECT_DOUBLE_EQ(bottom[1], 1);
    // 1e15 at/cm2 over 1e22 at/cm3 is 1e-7 cm, or 1 nm, so the powers cancel: 1000 / 4.994 =
    // 200.24 nm.
    const double nm = 1000 / static_cast<double>(kSi.density);
    // 1000 * 0.0166053886 * 28.0855 / 10 = 46.64 ug/cm2.
    const double ug = 1000 * 0.0166053886 * static_cast<double>(kSi.mass) / 10;
    // The tolerances follow the printed digits: six decimals for the depths, four for the density.
    EXPECT_NEAR(bottom[2], nm, nm * 1e-6);
    EXPECT_NEAR(bottom[3], kSi.density, 1e-4);
    EXPECT_NEAR(bottom[4], ug, ug * 1e-6);
    EXPECT_NE(lines[8].find("1.0000e+00  "), std::string::npos) << "two blanks before the nm depth";
}

TEST_F(PlotTableTest, InclusionLineNamesTheKindAndTheMaterial) {
    // The third entry only adds the inclusion column. setStructure copies the first two as
    // elements, so its name and zeros are not used; material 0 means voids.
    setStructure({kSi, kO, {"incl", 0, 0}}, 1, 0);
    readProfile("4\n");
    WritePlotStructure(0);
    std::vector<std::string> lines = linesOf(read("abp01.dat"));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[6], " 0 spheres: voids");
    EXPECT_EQ(lines[7].substr(0, 16), "total_thick(1e15");

    // Now cylinders of element 1, whose density 4.994 takes the place of the 0 written for voids.
    // The profile read above still stands.
    setStructure({kSi, kO, {"incl", 0, 0}}, 2, 1);
    WritePlotStructure(0);
    lines = linesOf(read("abp01.dat"));
    EXPECT_EQ(lines[6], " 4.994 cylinders: logical element 1");
}

TEST_F(PlotTableTest, LayerWithoutDensityLowersTheNmDepthByOne) {
    // With density 0 the thickness cannot be divided into nanometres; the nm depth goes from 0 to
    // -1 instead.
    setStructure({{"X", 10, 0}});
    readProfile("1\n1000 1\n");
    WritePlotStructure(0);
    const std::vector<std::string> lines = linesOf(read("abp01.dat"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_DOUBLE_EQ(numbersOf(lines[8])[2], -1);
}

TEST_F(PlotTableTest, FailedWriteIsReported) {
    setStructure({kSi});
    readProfile("1\n1000 1\n");
    PRFWriter = [](const std::string&, std::string_view, bool& atOpen) {
        atOpen = true;
        return std::string("Permission denied");
    };
    // The answer must be queued before the write, since the message box opens inside that call.
    dialogs.answerBox(vb::vbOK);
    WritePlotStructure(0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt, "Write PlotStructure file name abp01.dat error");
    EXPECT_FALSE(exists("abp01.dat"));
}

}  // namespace
