// The DEPTH parameter file editor driven as a user would, opened by "Edit/Create" of the
// advanced window: its first opening on a missing file, the aperture, distance and solid-angle
// calculator against the closed forms, a saved file read back by the file checker, the
// straggling letter, and its refusals. Screenshot in build/test-artifacts/.

#include "frontend/geometry/windows/depth_par_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/depth_par_editor.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

// Each test reaches the file editor through the advanced window's button. The windows share two
// program-wide records: MDepthParams carries the chosen program and file name, and
// DepthParEditorRec holds the values being edited. Because the latter outlives the window, it is
// emptied before and after every test.
class DepthParFileTest : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        DepthParEditorRec = {};
        // The program the file's first line locates, as the checker wants it.
        fs::create_directories(fs::path(data) / "prog" / "Mdepth");
        std::ofstream(fs::path(data) / "prog" / "Mdepth" / "Mdepth.exe") << "x";
        fs::permissions(fs::path(data) / "prog" / "Mdepth" / "Mdepth.exe", fs::perms::owner_all);
    }
    void TearDown() override {
        setAdvGeomBrowse(nullptr);
        DepthParEditorRec = {};
        EditorWindowTest::TearDown();
    }
    // The advanced window of the editor on ausi170, the DEPTH program chosen, the file named
    // in its box and "Edit/Create" pressed.
    DepthParFile& open(const std::string& parFile, std::int16_t program = 2) {
        press(parFile, program);
        EXPECT_TRUE(forms::isLoaded<DepthParFile>());
        return forms::the<DepthParFile>();
    }
    void press(const std::string& parFile, std::int16_t program) {
        // A second opening within one test reuses the advanced window already on screen.
        if (!forms::isLoaded<Geometry2Form>()) more("ausi170");
        Geometry2Form& g = forms::the<Geometry2Form>();
        EXPECT_TRUE(g.Command7.Enabled());
        // The program number goes straight into the record, while the file name goes through the
        // box. The last check below proves that the click carried the name over, an empty one
        // included.
        MDepthParams.MDepth = program;
        g.Text11.setText(parFile);
        driver.click(g.Command7);
        EXPECT_EQ(MDepthParams.ParFile, parFile);
    }
    // Narrowed to float so that a box's text compares with the single-precision values the tests
    // expect.
    static float value(const forms::TextBox& box) { return static_cast<float>(vb::Val(box.Text())); }
};

TEST_F(DepthParFileTest, FirstOpeningOfAMissingFileShowsTheEmptyRecordAndTurnsWarningsOn) {
    // Switched off first, so that finding it on afterwards can only come from the opening.
    SetWarningsShown(false);
    DepthParFile& w = open("new.par");
    EXPECT_TRUE(WarningsShown);
    EXPECT_EQ(w.Caption(), "DEPTH parameter file");
    EXPECT_EQ(w.Label1(0).Caption(), "Path where the Mdepth directory is ");
    EXPECT_EQ(w.Label1(11).Caption(), platform::joinPath(data, "new.par"));
    EXPECT_EQ(w.Text1(0).Text(), "");
    // Box 0 is the path and stays blank as text; the twelve numeric boxes show the zeros of the
    // emptied record.
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(w.Text1(k).Text(), "0") << k;
    EXPECT_EQ(w.Command2(0).Caption(), "Rectangular beam spot");
    EXPECT_EQ(w.Command2(1).Caption(), "Rectangular detector aperture");
    EXPECT_EQ(w.Command2(2).Caption(), "Bohr straggling");
    EXPECT_TRUE(w.Label1(9).Visible());
    EXPECT_TRUE(WindowRect(Win::DepthParFile).Open);
    EXPECT_EQ(w.Left(), 48);
    EXPECT_EQ(w.Top(), 432);

    // Cancel keeps the edits for the next opening; the file is not written.
    retype(w.Text1(1), "293");
    // Moved off the default place, to show that closing remembers the position as well as the
    // edits.
    w.setLeft(600);
    driver.click(w.Command1(3));
    EXPECT_FALSE(forms::isLoaded<DepthParFile>());
    EXPECT_FALSE(WindowRect(Win::DepthParFile).Open);
    EXPECT_FALSE(exists("new.par"));
    DepthParFile& again = open("new.par");
    // The file is still missing, so 293 can only come from the record kept in memory.
    EXPECT_EQ(again.Text1(1).Text(), "293");
    EXPECT_EQ(again.Left(), 600);
    driver.click(again.Command1(3));
}

TEST_F(DepthParFileTest, TheSolidAngleFollowsTheApertureAndTheDistanceAndMovesIt) {
    DepthParFile& w = open("calc.par");
    // The emptied record starts out rectangular, so one click makes the aperture circular. A
    // circle needs only the size in box 9, and the height box 11 disappears.
    driver.click(w.Command2(1));
    EXPECT_EQ(w.Command2(1).Caption(), "Circular detector aperture");
    EXPECT_FALSE(w.Text1(11).Visible());
    retype(w.Text1(9), "7");
    retype(w.Text1(5), "50");
    // A diameter of 7 gives an area of about 38.48; at distance 50 the solid angle is 38.48 * 1000
    // / 2500, about 15.39.
    const double area = std::numbers::pi / 4 * 49;
    // The first 14 characters are the words "Detector area " with the closing blank; the number
    // follows them.
    const float shownArea = static_cast<float>(vb::Val(w.Label2.Caption().substr(14)));
    EXPECT_EQ(w.Label2.Caption().rfind("Detector area ", 0), 0u);
    EXPECT_NEAR(shownArea, area, area * 1e-6);
    EXPECT_NEAR(value(w.Text1(12)), area * 1000 / 2500, area * 1000 / 2500 * 1e-6);

    // To rectangular and back: the distance stays.
    retype(w.Text1(11), "3");
    driver.click(w.Command2(1));
    EXPECT_EQ(w.Command2(1).Caption(), "Rectangular detector aperture");
    EXPECT_TRUE(w.Text1(11).Visible());
    EXPECT_NEAR(value(w.Text1(12)), 7.0 * 3 * 1000 / 2500, 1e-5) << "width x height";
    driver.click(w.Command2(1));
    EXPECT_FLOAT_EQ(DepthParEditorRec.DetectorDistance, 50.0f);
    EXPECT_FLOAT_EQ(value(w.Text1(5)), 50.0f);

    // A typed solid angle moves the distance; a typed distance the solid angle.
    retype(w.Text1(12), "10");
    // The same relation solved for the distance: the square root of 38.48 * 1000 / 10, about
    // 62.04.
    const double distance = std::sqrt(area * 1000 / 10);
    EXPECT_NEAR(DepthParEditorRec.DetectorDistance, distance, distance * 1e-6);
    EXPECT_NEAR(value(w.Text1(5)), distance, distance * 1e-6);
    retype(w.Text1(5), "100");
    EXPECT_NEAR(value(w.Text1(12)), area * 1000 / 10000, area / 10 * 1e-6);
    // A solid angle of 0 leaves the distance.
    retype(w.Text1(12), "0");
    EXPECT_FLOAT_EQ(DepthParEditorRec.DetectorDistance, 100.0f);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "depthparfile-window.png").empty());
    driver.click(w.Command1(3));
}

TEST_F(DepthParFileTest, SaveWritesTheFileTheCheckerReadsBack) {
    DepthParFile& w = open("wd.par");
    retype(w.Text1(0), platform::joinPath(data, "prog"));
    // Box 12 is not typed, as the solid angle follows from the aperture and the distance. The
    // distance comes last, so no later entry can move it.
    const std::pair<int, const char*> typed[] = {{1, "293"}, {2, "0.5"}, {3, "0"}, {4, "0"},
                                                 {6, "12"},  {7, "0.1"}, {8, "1.5"}, {10, "2.5"},
                                                 {9, "7"},   {5, "50"}};
    for (const auto& [box, text] : typed) retype(w.Text1(box), text);
    driver.click(w.Command2(1));  // a circular aperture, the spot stays rectangular
    EXPECT_TRUE(w.Label1(9).Visible()) << "the spot still has a height";
    driver.click(w.Command2(2));
    EXPECT_EQ(w.Command2(2).Caption(), "Chu straggling");
    driver.click(w.Command1(0));
    EXPECT_FALSE(forms::isLoaded<DepthParFile>());
    const std::vector<std::string> file = lines("wd.par");
    // One rectangular shape adds one height line to the thirteen of two circles. The spot's height
    // at index 7 pushes the aperture's letter to index 8; with a circular spot that letter stands
    // at index 7.
    ASSERT_EQ(file.size(), 14u);
    EXPECT_EQ(file[0], platform::joinPath(data, "prog"));
    EXPECT_EQ(file[5], "R");
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(file[7])), 2.5f) << "the spot's height on line 8";
    EXPECT_EQ(file[8], "C");
    EXPECT_EQ(file[13], "C");
    DepthParRec back;
    // Reading back through the checker proves the order of the lines as well as their number, and
    // needs the program file made in SetUp.
    EXPECT_TRUE(CheckMdepthParOK("wd.par", back));
    EXPECT_FLOAT_EQ(back.Temperature, 293);
    EXPECT_FLOAT_EQ(back.BeamHeight, 2.5f);
    EXPECT_FLOAT_EQ(back.ApertureWidth, 7);
    EXPECT_FLOAT_EQ(back.DetectorDistance, 50);
    EXPECT_NE(back.ChuStraggling, 0);

    // Both circular: thirteen lines, no height label.
    DepthParFile& again = open("wd.par");
    EXPECT_EQ(again.Text1(10).Text(), "2.5");
    // The saved spot was rectangular, so this click makes it circular and its height line drops
    // out of the next save.
    driver.click(again.Command2(0));
    EXPECT_FALSE(again.Label1(9).Visible());
    driver.click(again.Command1(0));
    EXPECT_EQ(lines("wd.par").size(), 13u);
}

TEST_F(DepthParFileTest, TheLastLineChoosesTheStragglingModel) {
    // Chu comes first, so the record still holds it when the second file is opened; Bohr then
    // shows that an existing file replaces the kept values.
    for (const char* letter : {"C", "B"}) {
        write("s.par", platform::joinPath(data, "prog") +
                           "\n300\n0\n0\n0\nC\n1\nC\n7\n50\n10\n0.1\n" + letter + "\n");
        DepthParFile& w = open("s.par");
        EXPECT_EQ(w.Command2(2).Caption(), std::string(letter) == "C" ? "Chu straggling" : "Bohr straggling");
        EXPECT_EQ(w.Command2(0).Caption(), "Circular beam spot");
        EXPECT_FALSE(w.Label1(9).Visible());
        // The file's numbers disagree on purpose: diameter 7 with solid angle 10 would give a
        // distance of about 62.04, so 50 shows that loading does not recalculate it.
        EXPECT_EQ(w.Text1(5).Text(), "50") << "the file's distance, not one computed back";
        driver.click(w.Command1(3));
    }
}

TEST_F(DepthParFileTest, RefusalsAndTheButtonsNotBuilt) {
    DepthParFile& w = open("x.par");
    // One answer is queued for each of the two buttons, and neither closes the window.
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet").answerBox(vb::vbOK, "Not implemented yet");
    driver.click(w.Command1(1));
    driver.click(w.Command1(2));
    EXPECT_TRUE(forms::isLoaded<DepthParFile>());
    driver.click(w.Command1(3));

    // An empty name is accepted on opening and refused only on saving, which still closes the
    // window and leaves no .par file behind.
    DepthParFile& unnamed = open("");
    driver.boxes.answerBox(vb::vbOK, "No filename for DEPTH parameter file,  please supply one");
    driver.click(unnamed.Command1(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "WriteDepthPar error");
    EXPECT_FALSE(forms::isLoaded<DepthParFile>());
    EXPECT_EQ(platform::listFolder(data, "*.par"), std::vector<std::string>{});

    driver.boxes.answerBox(vb::vbOK, "Code error in DepthParFile");
    // Program 5 is refused before any window appears, hence press instead of open, which would
    // expect one.
    press("x.par", 5);
    EXPECT_FALSE(forms::isLoaded<DepthParFile>());
}

}  // namespace
