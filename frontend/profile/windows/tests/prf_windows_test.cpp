// The profile editor, the flag-file chooser and the flag matrix driven as a user would, on a
// profile of three layers (100, 200 and 300 TFU) and two logical elements. Screenshots of
// the three windows are kept.

#include "frontend/profile/windows/prf_windows.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kRight = 2, kCtrl = 2;
constexpr int kEnter = 0x01000004;  // Qt::Key_Return

const char* const kProfile = "3\n100 1 0\n200 .5 .5\n300 0 1\n";

class PrfWindowsTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        structure(2);
        Mod::STRfile.TRL.LogElt.ReDim(0, 2);
        Mod::STRfile.TRL.LogElt(1).Name = "Au";
        Mod::STRfile.TRL.LogElt(2).Name = "Si";
        Mod::BatchName = "abc";
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::Techen.FromQVRprf = -1;
        Mod::Techen.NotFromSPX = -1;
        Mod::QVRverNum = 9505;
        write("QVR.PRF", kProfile);
    }
    static void structure(int logicalElements, bool inclusions = false, int layerModel = -1) {
        profile_test::describeStructure(logicalElements, inclusions, layerModel);
    }
    void TearDown() override {
        Mod::SetupPrfOrdRect = {};
        Mod::VariationMatrixRect = {};
        WindowTest::TearDown();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // The main window's "Profile file &Editor".
    PRFroughness& open() {
        choose(forms::the<QVRcontrol>(), "mnuPRFeditor");
        return forms::the<PRFroughness>();
    }
    // The matrix opened on a profile of twelve layers (10 to 120 TFU) of the first element.
    VariationMatrix& matrixOfTwelveLayers() {
        std::string text = "12\n";
        for (int l = 1; l <= 12; ++l) text += std::to_string(10 * l) + " 1 0\n";
        write("QVR.PRF", text);
        ProfileWindows::ShowPRFroughness();
        ProfileWindows::ShowVariationMatrix();
        return forms::the<VariationMatrix>();
    }
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kEnter, 0, "\r");
    }

};

TEST_F(PrfWindowsTest, OpensOnTheProfileAndEditsRows) {
    PRFroughness& w = open();
    ASSERT_EQ(w.List1.ListCount(), 3);
    EXPECT_EQ(w.List1.List(0), "1 100  1 0 ");
    EXPECT_EQ(w.List1.List(1), "2 200  .5 .5 ");
    EXPECT_EQ(w.Label1(1).Caption(), "Number of layers in profile file is 3");
    EXPECT_EQ(w.Label1(2).Caption(), "Number of logical elements in profile file is 2");
    EXPECT_EQ(w.Label1(4).Caption(), "QVR.PRF");
    EXPECT_EQ(w.Label1(4).BorderStyle(), 0);
    EXPECT_FALSE(w.Text1(0).Enabled()) << "no layer selected";
    EXPECT_FALSE(w.Label1(3).Enabled());
    EXPECT_EQ(w.Caption(), "Profile file editor");

    driver.select(w.List1, 1);
    EXPECT_EQ(w.Text2.Text(), "200  .5 .5 ");
    enter(w.Text2, "250 .5");
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 250);
    EXPECT_FLOAT_EQ(Mod::PRFfile.Values(2, 1), .5f);
    EXPECT_EQ(Mod::PRFfile.Values(2, 2), 0) << "a missing column is 0";
    EXPECT_EQ(w.List1.List(1), "2 250  .5 0 ");
    shot(w, "prf-editor-window.png");

    // The logical elements: Enter in the row editor does nothing there.
    w.Frame1_MouseMove(1);
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(1), "2 Si");
    w.Text2.setText("1 2 3");
    driver.key(w.Text2, kEnter, 0, "\r");
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 250);
    w.Frame1_MouseMove(0);

    // AddLayer on row 1 puts an empty layer on top; DelLayer removes the current one.
    w.List1.setListIndex(0);
    driver.click(w.Command6(0));
    EXPECT_EQ(Mod::PRFfile.numLayers, 4);
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 0);
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 100);
    w.List1.setListIndex(1);
    driver.click(w.Command6(1));
    EXPECT_EQ(Mod::PRFfile.numLayers, 3);
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 250);

    // Cancel restores the profile as read, and writes nothing.
    driver.click(w.Command2(1));
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    EXPECT_EQ(Mod::PRFfile.numLayers, 3);
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 100);
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 200);
    EXPECT_EQ(read("QVR.PRF"), kProfile);
}

TEST_F(PrfWindowsTest, ChangeFrameSetsShiftsAndScales) {
    PRFroughness& w = open();
    driver.select(w.List1, 0);
    driver.select(w.List1, 2, kCtrl);
    w.Frame1_MouseMove(0);
    ASSERT_EQ(w.List1.SelCount(), 2);
    EXPECT_TRUE(w.Text1(0).Enabled());
    EXPECT_EQ(w.Label1(3).Caption(), "Change selected layers to (TFU) :-");
    enter(w.Text1(0), "250");
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 250);
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 200);
    EXPECT_EQ(Mod::PRFfile.Values(3, 0), 250);
    // ".5" shows its normal form first; the second Enter applies it.
    enter(w.Text1(0), ".5");
    EXPECT_EQ(w.Text1(0).Text(), "0.5");
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 250);
    driver.key(w.Text1(0), kEnter, 0, "\r");
    EXPECT_FLOAT_EQ(Mod::PRFfile.Values(1, 0), .5f);
    enter(w.Text1(0), "1e3");
    EXPECT_EQ(w.Text1(0).Text(), "1000");
    driver.key(w.Text1(0), kEnter, 0, "\r");
    EXPECT_EQ(Mod::PRFfile.Values(3, 0), 1000);
    // "by (TFU)" then "by (%)".
    driver.click(w.Label1(3));
    EXPECT_EQ(w.Label1(3).Caption(), "Change selected layers by (TFU) :-");
    enter(w.Text1(0), "10");
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 1010);
    driver.click(w.Label1(3));
    enter(w.Text1(0), "-0.5");
    EXPECT_EQ(Mod::PRFfile.Values(3, 0), 505);
    EXPECT_EQ(Mod::PRFfile.Values(2, 0), 200);
    // The LE box changes only the cells of selected layers and selected LEs.
    w.Frame1_MouseMove(1);
    driver.select(w.List1, 1);
    w.Frame1_MouseMove(0);
    enter(w.Text1(1), "2");
    EXPECT_EQ(Mod::PRFfile.Values(1, 2), 2);
    EXPECT_EQ(Mod::PRFfile.Values(3, 2), 2);
    EXPECT_FLOAT_EQ(Mod::PRFfile.Values(2, 2), .5f);
    EXPECT_EQ(Mod::PRFfile.Values(1, 1), 1);
    // A click on a label without a border changes no mode.
    driver.click(w.Label1(4));
    EXPECT_FALSE(w.Label1(4).Font().Italic);
    // In the Save mode an applied value writes the profile at once.
    driver.click(w.Command5(0));
    EXPECT_EQ(w.Caption(), "PRFed: textboxes write *.PRF");
    driver.click(w.Label1(3));
    enter(w.Text1(0), "7");
    Mod::PRFrec back;
    ASSERT_TRUE(Mod::LoadPRFrec("QVR.PRF", back));
    EXPECT_EQ(back.Values(1, 0), 7);
    EXPECT_EQ(back.Values(2, 0), 200);
    EXPECT_EQ(back.Values(3, 0), 7);
}

TEST_F(PrfWindowsTest, SampleProfileSavesBothFilesAndCopies) {
    Mod::Techen.FromQVRprf = 0;
    write("abc01.prf", kProfile);
    PRFroughness& w = open();
    EXPECT_EQ(w.Label1(4).Caption(), "abc01.prf");
    EXPECT_EQ(w.Label1(4).BorderStyle(), 1);
    EXPECT_TRUE(w.Label1(4).Font().Italic);
    EXPECT_EQ(w.SaveTarget(), "QVR.PRF and abc01.prf");
    write("QVR.PRF", "1\n5 1 1\n");
    driver.select(w.List1, 0);
    enter(w.Text2, "150 1 0");
    driver.click(w.Command2(0));
    for (const char* name : {"QVR.PRF", "abc01.prf"}) {
        Mod::PRFrec back;
        ASSERT_TRUE(Mod::LoadPRFrec(name, back)) << name;
        EXPECT_EQ(back.numLayers, 3) << name;
        EXPECT_EQ(back.Values(1, 0), 150) << name;
    }
    // "C": the sample's profile onto QVR.PRF, and back.
    write("QVR.PRF", "1\n5 1 1\n");
    driver.click(w.Command5(1));
    EXPECT_EQ(read("QVR.PRF"), read("abc01.prf"));
    write("QVR.PRF", "1\n6 1 1\n");
    driver.rightClick(w.Command5(1));
    EXPECT_EQ(read("abc01.prf"), "1\n6 1 1\n");
    // A structure that cannot be read.
    forms::the<QVRcontrol>().List4.AddItem("t");
    driver.boxes.answerBox(vb::vbOK, "File t.str does not exist");
    driver.boxes.answerBox(vb::vbOK, "Structure file t has a problem");
    driver.click(w.Command8(1));
    // The help list.
    driver.boxes.answerBox(vb::vbOK);
    driver.select(w.List2, 1);
    EXPECT_EQ(w.List2.ToolTipText(), "Help for TFU ('thin film units')");
    driver.click(w.Command2(2));
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
}

TEST_F(PrfWindowsTest, RoughnessMarksByRightClick) {
    structure(2, false, 1);
    Mod::STRfile.TRL.LogElt.ReDim(0, 2);
    write("QVR.PRF", "3\n100 1 0 5 0\n200 .5 .5 5 0\n300 0 1 5 0\n");
    PRFroughness& w = open();
    ASSERT_TRUE(Mod::PRFfile.roughFL);
    EXPECT_EQ(w.Check1.Value(), 1);
    EXPECT_EQ(w.List1.List(0), "1 100  1 0 5 0 ");
    w.List1.setSelected(1, true);
    w.List1.setSelected(2, true);
    w.List1_MouseUp(kRight);
    EXPECT_EQ(Mod::PRFfile.Values(1, 4), 0);
    EXPECT_EQ(Mod::PRFfile.Values(2, 4), 1);
    EXPECT_EQ(Mod::PRFfile.Values(3, 4), 1);
    // The first row selected: only deselected.
    w.List1.setSelected(0, true);
    w.List1_MouseUp(kRight);
    EXPECT_FALSE(w.List1.Selected(0));
    EXPECT_EQ(Mod::PRFfile.Values(1, 4), 0);
    // Unchecked, the box wins: no mark.
    driver.click(w.Check1);
    EXPECT_EQ(w.Check1.Caption(), "There is no roughness variation column");
    EXPECT_EQ(w.List1.List(0), "1 100  1 0 5 ");
    w.List1.setSelected(1, true);
    w.List1_MouseUp(kRight);
    EXPECT_FALSE(Mod::PRFfile.roughVarFL);
}

TEST_F(PrfWindowsTest, SourceChooserPreparesAndShowsTheFlagFile) {
    write("QVR.PRF", "1\n100 1\n");  // does not fit the structure
    driver.boxes.answerBox(vb::vbYes, "Replace QVR.PRF by a default profile?");
    EXPECT_TRUE(MainWindows::MenuWired("mnuPRFeditor"));
    EXPECT_TRUE(MainWindows::MenuWired("mnuQVRPRF_ORD"));
    choose(forms::the<QVRcontrol>(), "mnuQVRPRF_ORD");
    setupQVRprfOrd& s = forms::the<setupQVRprfOrd>();
    EXPECT_TRUE(Mod::PRFfitsStructure("QVR.PRF", Mod::STRfile));
    EXPECT_GT(s.List1.ListCount(), 0);
    EXPECT_EQ(s.Caption(), "Setup QVRPRF.ORD");
    EXPECT_TRUE(Mod::SetupPrfOrdRect.Open);
    const std::string mode = s.Label2.Caption();
    EXPECT_EQ(mode, "QVRPRF.ORD is changed only when user edits it (QVR9.5+)");
    driver.click(s.Label2);
    EXPECT_TRUE(Mod::ORDwrittenByEngine);
    driver.click(s.Label2);
    EXPECT_EQ(s.Label2.Caption(), mode);
    EXPECT_FALSE(Mod::ORDwrittenByEngine);
    driver.boxes.answerBox(vb::vbOK, "Edit this file with one of the editors (Notepad in Windows8!)");
    driver.select(s.List1, 0);
    shot(s, "setup-ord-window.png");
    driver.rightClick(s.Command3);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(fs::path(viewer.shown[0]).filename(), "QVRPRF.ORD");

    // The matrix editor from its button; closing it closes the chooser too.
    driver.click(s.Command3);
    ASSERT_TRUE(forms::isLoaded<VariationMatrix>());
    VariationMatrix& v = forms::the<VariationMatrix>();
    EXPECT_EQ(v.m.L, 2);
    v.Unload();
    EXPECT_FALSE(forms::isLoaded<setupQVRprfOrd>());
    EXPECT_FALSE(Mod::SetupPrfOrdRect.Open);
}

TEST_F(PrfWindowsTest, MatrixEditsAndSaves) {
    Mod::QVRverNum = 9409;
    Mod::QVRver = "9.4i";
    PRFroughness& w = open();
    Mod::PRFfile.QVRPRFordFL = 0;
    Mod::WritePRFordFiles(Mod::PRFfile, 0);
    driver.boxes.answerBox(
        vb::vbOK, "QVR version is 9.4i. This tool is valid only for QVR versions 9.4j and higher");
    driver.click(w.Command1);
    ASSERT_TRUE(forms::isLoaded<VariationMatrix>());
    VariationMatrix& v = forms::the<VariationMatrix>();
    EXPECT_FALSE(v.Command8(0).Visible()) << "three layers: no row arrows";
    EXPECT_TRUE(v.Command1(22).Visible());
    EXPECT_FALSE(v.Command1(30).Visible());
    EXPECT_EQ(v.Command3(0).Caption(), "T");
    EXPECT_EQ(v.Command3(1).Caption(), "1");
    // Default mode flags the non-zero values: layer 1's LE 2 is 0.
    EXPECT_EQ(v.Command1(2).Caption(), "F");
    EXPECT_EQ(v.Command1(1).Caption(), "T");
    driver.click(v.Command6(0));
    driver.click(v.Command1(2));
    EXPECT_EQ(v.Command1(2).Caption(), "T");
    EXPECT_EQ(v.Label1.Caption(), "Focus now at layer #1,  LE #2");
    driver.click(v.Command7);
    EXPECT_EQ(v.Command7.Caption(), "Multiple");
    EXPECT_FALSE(v.Command6(3).Enabled());
    driver.boxes.answerBox(vb::vbOK, "This tool is to create and edit QVRPRF.ORD");
    driver.click(v.Command10);
    shot(v, "variation-matrix-window.png");
    driver.click(v.Command12(0));
    EXPECT_EQ(Mod::PRFfile.QVRPRFordFL, 2);
    EXPECT_NE(Mod::PRFfile.VarFlags(0, 2), 0);
    Mod::PRFrec back = Mod::PRFfile;
    back.VarFlags(0, 2) = 0;
    Mod::ReadPRFord(back, 0);
    EXPECT_EQ(back.QVRPRFordFL, 2) << read("QVRPRF.ORD");
    EXPECT_NE(back.VarFlags(0, 2), 0);
    EXPECT_EQ(read("abcPRF01.ORD"), read("QVRPRF.ORD"));
    // Closing the profile editor closes the matrix.
    driver.click(w.Command2(1));
    EXPECT_FALSE(forms::isLoaded<VariationMatrix>());
}

TEST_F(PrfWindowsTest, MatrixOfManyLayersScrolls) {
    VariationMatrix& v = matrixOfTwelveLayers();
    EXPECT_TRUE(v.Command8(3).Visible());
    EXPECT_TRUE(v.Command1(92).Visible());
    driver.click(v.Command8(3));
    EXPECT_EQ(v.Command2(0).Caption(), "3");
    EXPECT_EQ(v.Command2(9).Caption(), "12");
    EXPECT_EQ(v.Command1(90).ToolTipText().rfind("row 12; column 0", 0), 0u);
    // The Ctrl+D entry from the last row stays on layer 12.
    v.m.FocusCell = 90;
    ASSERT_TRUE(v.findMenu("mnuCellSelect")->find("mnuMoveDown")->choose());
    EXPECT_EQ(v.m.FocusCell, 90);
    EXPECT_EQ(v.Label1.Caption(), "Focus now at layer #12,  LE #0");
    driver.click(v.Command12(1));
    EXPECT_FALSE(forms::isLoaded<VariationMatrix>());
}

// The keys move the keyboard focus with the focused cell: each "2" sent to the cell that holds
// the keyboard goes one row further down, past the tenth row by scrolling the view, and with
// "Set" chosen in Immediate mode every cell reached is set.
TEST_F(PrfWindowsTest, MatrixKeysWalkTheFocusDownAndScroll) {
    VariationMatrix& v = matrixOfTwelveLayers();
    // The program's window is the active one, as on the user's screen.
    driver.activate(v);
    v.SetFocus();
    // The cell that holds the keyboard, or -1.
    auto focused = [&] {
        for (int k = 0; k < 100; ++k)
            if (driver.hasKeyboard(v.Command1(k))) return k;
        return -1;
    };
    auto pressTwo = [&] {
        const int k = focused();
        ASSERT_GE(k, 0) << "no cell holds the keyboard";
        driver.key(v.Command1(k), '2', 0, "2");
    };
    constexpr int kSecondLE = 2;  // amounts of 0 in every layer: flags not set
    for (int l = 0; l < 12; ++l) ASSERT_FALSE(v.m.CellFlags[l][kSecondLE]) << l;

    // "Set": the clicked cell is set and takes the keyboard; ten presses from it set the ten
    // layers below it.
    driver.click(v.Command6(0));
    driver.click(v.Command1(kSecondLE));
    ASSERT_EQ(focused(), kSecondLE);
    for (int i = 0; i < 10; ++i) pressTwo();
    EXPECT_EQ(focused(), 90 + kSecondLE) << "the focus stays in the last window row";
    EXPECT_EQ(v.m.TopLayer, 1) << "the view scrolled one layer";
    EXPECT_EQ(v.Command2(0).Caption(), "2");
    EXPECT_EQ(v.Command2(9).Caption(), "11");
    EXPECT_EQ(v.Label1.Caption(), "Focus now at layer #11,  LE #2");
    EXPECT_EQ(v.Command1(90 + kSecondLE).Caption(), "T");
    for (int l = 0; l <= 10; ++l) EXPECT_TRUE(v.m.CellFlags[l][kSecondLE]) << "layer " << l + 1;
    EXPECT_FALSE(v.m.CellFlags[11][kSecondLE]) << "layer 12 was not reached";
    shot(v, "variation-matrix-keys.png");

    // Saved, the flags file holds the set layers and only those.
    driver.click(v.Command12(0));
    Mod::PRFrec back = Mod::PRFfile;
    for (int l = 0; l < 12; ++l) back.VarFlags(l, kSecondLE) = 0;
    Mod::ReadPRFord(back, 0);
    for (int l = 0; l < 12; ++l)
        EXPECT_EQ(back.VarFlags(l, kSecondLE) != 0, l <= 10) << "layer " << l + 1 << "\n" << read("QVRPRF.ORD");
    driver.click(v.Command12(1));
}

TEST_F(PrfWindowsTest, ReachedFromTheSetUpAndTechnicalWindows) {
    Mod::TCNdummy = Mod::Techen;
    // The set-up window's notes about a missing qvr.bat stay silent.
    Mod::WarningsAutoOn = false;
    Mod::WarningsShown = false;
    RunWindows::ShowQVRsetup();
    qvrsetup& setup = forms::the<qvrsetup>();
    ASSERT_TRUE(setup.Command5.Enabled());
    driver.click(setup.Command5);
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    EXPECT_EQ(forms::the<PRFroughness>().List1.ListCount(), 3);
    // A new start choice closes the editor without saving.
    driver.select(forms::the<PRFroughness>().List1, 0);
    enter(forms::the<PRFroughness>().Text2, "5 5 5");
    setup.Label3_MouseDown(0, 1, 0, 0, 0);
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 100);
    EXPECT_EQ(read("QVR.PRF"), kProfile);

    RunWindows::ShowTechnical();
    Technical& t = forms::the<Technical>();
    // The set-up window now names the sample's own profile as the start.
    ASSERT_EQ(setup.Label3(0).Caption().find("bs.PRF") != std::string::npos, true);
    driver.boxes.answerBox(vb::vbNo, "Replace QVR.PRF by abc01.PRF?");
    driver.click(t.Command5);
    EXPECT_TRUE(forms::isLoaded<setupQVRprfOrd>());
    EXPECT_EQ(read("QVR.PRF"), kProfile);
    EXPECT_FALSE(exists("abc01.prf")) << "No changes no file";
}

}  // namespace
