// The simple simulator's layer and LE buttons, the retyping of an LE and the file tools, on a
// sample of three layers over three LEs, with the files checked on disk.

#include <gtest/gtest.h>

#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/simulation/windows/tests/simple_sim_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::SimpleSimEditorTest;

std::vector<float> thicknesses() {
    const auto& p = Simulation::simpleSimProfile();
    std::vector<float> t;
    for (int r = 1; r <= p.numLayers; ++r) t.push_back(p.LayerValues(r, 0));
    return t;
}

TEST_F(SimpleSimEditorTest, TheLayerButtonsMoveCopyAndDeleteLayers) {
    SimpleSim& w = openEditors();
    struct Step {
        int from;    // layer index chosen first
        int button;  // Command1 index
        std::vector<float> layers;
        int selected;
        int writes;
    };
    const Step steps[] = {
        {0, 0, {100, 200, 300}, 2, 0},            // "Previous Layer" on 1: the last
        {2, 1, {100, 200, 300}, 0, 0},            // "Next Layer" on 3: the first
        {1, 2, {100, 200, 200, 300}, 1, 1},       // "Add Layer Above" on 2
        {3, 3, {100, 200, 200, 300, 300}, 4, 1},  // "Add Layer Below" on the last
        {4, 4, {100, 200, 200, 300}, 3, 1},       // "Delete Layer" on the last
        {0, 4, {200, 200, 300}, 0, 1},            // "Delete Layer" on the first
    };
    for (const Step& s : steps) {
        driver.select(*w.Combo1, s.from);
        driver.click(w.Command1(s.button));
        EXPECT_EQ(thicknesses(), s.layers) << s.button << " on " << s.from;
        EXPECT_EQ(w.Combo1->ListIndex(), s.selected) << s.button << " on " << s.from;
        EXPECT_EQ(w.Combo1->ListCount(), static_cast<int>(s.layers.size()));
        EXPECT_EQ(writesSince(), s.writes);
        EXPECT_EQ(w.Text1(0).Text(), vb::ShortText(s.layers[static_cast<std::size_t>(s.selected)]));
    }
    // The file on disk holds the layers at once.
    EXPECT_EQ(read("qvr.prf"), " 3 \n200 0 1 1 \n200 0 1 1 \n300 1 0 0 \n \n");
    EXPECT_TRUE(w.Text1(0).Enabled());
}

TEST_F(SimpleSimEditorTest, LayerOperationsRefuseWhatTheyCannotDo) {
    SimpleSim& w = openEditors();
    std::int16_t p = 1;
    driver.boxes.answerBox(vb::vbOK, "Code Error");
    EXPECT_FALSE(w.PRFlayerEd("Move", p, 1));
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim.PRFlayerEd");
    p = 5;
    EXPECT_FALSE(w.PRFlayerEd("Copy", p, 1));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 200, 300}));
    // A failing operation: its own box, then the buttons' box, and nothing written.
    Simulation::simpleSimProfile().LayerValues.Erase();
    driver.boxes.answerBox(vb::vbOK, "Code Error");
    driver.boxes.answerBox(vb::vbOK, "Some error detected using the layer buttons");
    driver.click(w.Command1(2));
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim.Command1");
    EXPECT_EQ(writesSince(), 0);
    EXPECT_EQ(read("qvr.prf"), kThree);
}

TEST_F(SimpleSimEditorTest, TheLastLayerAndLEAreNotDeleted) {
    write("ausi.str", "1 100000\n1\nSi\n0 0\n0 1\n");
    write("qvr.prf", "1\n100 1\n");
    reopenBatch();
    SimpleSim& w = openEditors();
    driver.boxes.answerBox(vb::vbOK, "Only one layer - can't delete it!");
    driver.click(w.Command1(4));
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim warning");
    driver.boxes.answerBox(vb::vbOK, "Only one logical element - can't delete it!");
    driver.click(w.Command1(5));
    EXPECT_EQ(writesSince(), 0);
    EXPECT_TRUE(w.Text1(0).Enabled()) << "the boxes are enabled again after a refusal";
}

TEST_F(SimpleSimEditorTest, TheLEButtonsStepAndChangeTheStructure) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo2, 2);
    driver.click(w.Command1(8));
    EXPECT_EQ(w.Combo2->ListIndex(), 0) << "after the last LE, the first";
    driver.click(w.Command1(9));
    EXPECT_EQ(w.Combo2->ListIndex(), 2) << "before the first, the last";

    // A new LE after the first: the first element symbol no LE has (H); the profile keeps its
    // layers and gets a zero column in the new LE's place, so it still fits and nothing asks.
    driver.select(*w.Combo2, 0);
    write("talk.w", "r\n");
    driver.click(w.Command1(6));
    EXPECT_EQ(read("qvr.prf"), "3\n 100  1  0  1  2 \n 200  0  0  1  1 \n 300  1  0  0  0 \n");
    ASSERT_EQ(w.Combo2->ListCount(), 4);
    EXPECT_EQ(w.Combo2->List(0), "Au");
    EXPECT_EQ(w.Combo2->List(1), "H");
    EXPECT_EQ(w.Combo2->ListIndex(), 0);
    EXPECT_EQ(read("talk.w"), "t\n");
    EXPECT_NE(read("ausi.str").find("\nH\n"), std::string::npos) << read("ausi.str");
    EXPECT_EQ(Mod::PRFfile.numLE, 4);
    // Deleting it again.
    driver.select(*w.Combo2, 1);
    driver.click(w.Command1(5));
    ASSERT_EQ(w.Combo2->ListCount(), 3);
    EXPECT_EQ(w.Combo2->List(1), "Si");
    EXPECT_EQ(read("ausi.str").find("\nH\n"), std::string::npos) << read("ausi.str");
    EXPECT_EQ(read("qvr.prf"), "3\n 100  1  1  2 \n 200  0  1  1 \n 300  1  0  0 \n")
        << "the deleted LE's column went with it";
    // Above the first: the new LE becomes the first and is selected.
    driver.select(*w.Combo2, 0);
    driver.click(w.Command1(7));
    ASSERT_EQ(w.Combo2->ListCount(), 4);
    EXPECT_EQ(w.Combo2->List(0), "H");
    EXPECT_EQ(w.Combo2->List(1), "Au");
    EXPECT_EQ(w.Combo2->ListIndex(), 0);
}

TEST_F(SimpleSimEditorTest, RetypingAnLEReplacesItsMolecule) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo2, 1);
    const std::string structure = read("ausi.str");
    w.Combo2->setText("Xx2");
    // The parser's own messages, then the window's.
    driver.boxes.answerBox(vb::vbOK, "Unrecognised element name");
    driver.boxes.answerBox(vb::vbOK, "Unrecognised submolecule Xx2");
    driver.boxes.answerBox(vb::vbOK);
    int enterKey = 13;
    w.Combo2_KeyPress(enterKey);
    EXPECT_EQ(driver.boxes.boxes.back().title.rfind("Logical Element modification error (i=", 0), 0u)
        << driver.boxes.boxes.back().title;
    EXPECT_EQ(read("ausi.str"), structure);
    write("talk.w", "r\n");
    w.Combo2->setText("Si 1 O 2");
    enterKey = 13;
    w.Combo2_KeyPress(enterKey);
    EXPECT_EQ(w.Combo2->List(1), "Si 1 O 2");
    EXPECT_NE(read("ausi.str").find("Si 1 O"), std::string::npos) << read("ausi.str");
    EXPECT_EQ(read("talk.w"), "t\n");
    // A rejected text in the list stops "Add LE Below" before anything changes.
    w.Combo2->setList(1, "Qq");
    driver.boxes.answerBox(vb::vbOK, "Unrecognised element name");
    driver.boxes.answerBox(vb::vbOK, "Unrecognised submolecule Qq");
    driver.boxes.answerBox(vb::vbOK);
    driver.click(w.Command1(6));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Error in Insert LE Above/Below,  for LE=2");
    EXPECT_EQ(w.Combo2->ListCount(), 3);
}

TEST_F(SimpleSimEditorTest, ARetypedLEThatTheParserStopsInKeepsTheCaretThere) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo2, 1);
    const std::string structure = read("ausi.str");
    // Typed by the user: a concentration written with "=" but no "?", the 20th character.
    const std::string typed = "( Si 1 ) 1 ( O 2 ) =2";
    w.Combo2->setText("");
    driver.type(*w.Combo2, typed);
    ASSERT_EQ(w.Combo2->Text(), typed);
    w.Combo2->setSelStart(0);
    driver.boxes.answerBox(vb::vbOK, "Unrecognised concentration '=2'");
    driver.boxes.answerBox(vb::vbOK);
    driver.type(*w.Combo2, "\r");
    EXPECT_EQ(driver.boxes.boxes.back().title, "Logical Element modification error (i=20)");
    EXPECT_EQ(w.Combo2->Text(), typed) << "the text stays for mending";
    EXPECT_EQ(w.Combo2->SelStart(), 20) << "the caret stands behind the stray \"=\"";
    EXPECT_EQ(read("ausi.str"), structure);
}

TEST_F(SimpleSimEditorTest, HelpAndTheProfileEditor) {
    SimpleSim& w = openEditors();
    driver.boxes.answerBox(vb::vbOK, "TFU is thin film units");
    driver.click(*w.Command8);
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim Help:  'TFU' = Thin Film Units");
    // "PRFed": the program's profile file editor.
    EXPECT_TRUE(w.Command10->Enabled());
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    driver.click(*w.Command10);
    EXPECT_TRUE(forms::isLoaded<PRFroughness>()) << "the program's profile file editor";
}

TEST_F(SimpleSimEditorTest, TheFileToolsLoadAndSaveProfilesAndStructures) {
    SimpleSim& w = openEditors();
    driver.click(w.Command4(1));
    // "Load QVR.PRF" without qvr.prf: the warning, a default written and shown.
    fs::remove(fs::path(data) / "qvr.prf");
    driver.boxes.answerBox(vb::vbOK, "does not exist");
    driver.click(w.Command2(0));
    EXPECT_TRUE(exists("qvr.prf"));
    EXPECT_EQ(w.Combo1->ListCount(), 3) << "one layer per LE";
    // "Load bs.PRF": enabled only while the sample's profile exists (the engine's run
    // wrote one: it goes first).
    remove("aus01.prf");
    w.RefreshWindow();
    EXPECT_FALSE(w.Command2(1).Enabled());
    write("aus01.prf", "1\n700 1 1 1\n");
    w.RefreshWindow();
    EXPECT_TRUE(w.Command2(1).Enabled());
    EXPECT_EQ(w.Command2(1).ToolTipText(), "Load last calculation for this sample (aus01.PRF)");
    driver.click(w.Command2(1));
    EXPECT_EQ(thicknesses(), std::vector<float>{700});
    fs::remove(fs::path(data) / "aus01.prf");
    driver.boxes.answerBox(vb::vbOK, "aus01.prf");
    w.Command2_Click(1);
    EXPECT_EQ(thicknesses(), std::vector<float>{700});
    // "Load *.PRF ...": a chosen x.txt reads x.prf.
    write("x.prf", "2\n10 1 1 1\n20 1 1 1\n");
    driver.boxes.answerFile(vb::FileDialogAnswer{data + "/x.txt", 1});
    driver.click(w.Command2(2));
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Choose a Profile File (*.PRF) to open");
    EXPECT_EQ(driver.boxes.fileDialogs.back().initDir, data);
    EXPECT_EQ(thicknesses(), (std::vector<float>{10, 20}));
    // "Save QVR.PRF" writes the record to its own name; "Saveas" to the chosen one.
    driver.click(w.Command2(3));
    EXPECT_EQ(read("x.prf"), " 2 \n10 1 1 1 \n20 1 1 1 \n \n");
    driver.boxes.answerFile(vb::FileDialogAnswer{data + "/y.prf", 1});
    driver.click(w.Command2(4));
    EXPECT_EQ(driver.boxes.fileDialogs.back().flags, 2050);
    EXPECT_EQ(read("y.prf"), read("x.prf"));
    // "Save STR" writes without a question.
    fs::remove(fs::path(data) / "ausi.str");
    driver.click(w.Command2(7));
    EXPECT_TRUE(exists("ausi.str"));
    // The viewers get the file as one argument.
    viewer.shown.clear();
    driver.click(w.Command2(9));
    driver.click(w.Command2(10));
    ASSERT_EQ(viewer.shown.size(), 2u);
    EXPECT_EQ(fs::path(viewer.shown[0]).filename(), "qvr.prf");
    EXPECT_EQ(fs::path(viewer.shown[1]).filename(), "ausi.str");
    shot(w, "simplesim-files.png");
}

TEST_F(SimpleSimEditorTest, SavingReportsAFailureAndAsksBeforeReplacingAStructure) {
    SimpleSim& w = openEditors();
    // A profile name in a folder that is not there: the write fails, the record stays.
    Mod::PRFfile.PRFname = data + "/none/x.prf";
    driver.boxes.answerBox(vb::vbOK, "Can't write");
    driver.boxes.answerBox(vb::vbOK, "Profile file " + data + "/none/x.prf could not be written");
    driver.click(w.Command2(3));
    EXPECT_EQ(Mod::PRFfile.numLayers, 3);
    EXPECT_EQ(Mod::PRFfile.PRFname, data + "/none/x.prf");
    // "Saveas   *.STR ..." onto an existing file asks first.
    write("other.str", "old\n");
    driver.boxes.answerFile(vb::FileDialogAnswer{data + "/other.str", 1});
    driver.boxes.answerBox(vb::vbYes, "other");
    driver.click(w.Command2(8));
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Save the Structure File (*.STR)");
    ASSERT_NE(read("other.str"), "old\n");
    std::string name = "other.str";
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 3);
}

TEST_F(SimpleSimEditorTest, SaveInTheSamplesProfileModeWritesTheSamplesProfile) {
    writeSampleProfile(kThree);
    simulateFromSampleProfile();
    SimpleSim& w = openEditors();
    Simulation::simpleSimProfile().LayerValues(1, 0) = 111;
    w.CommitProfile();
    Simulation::simpleSimProfile().LayerValues(1, 0) = 222;
    w.RefreshWindow();
    driver.click(w.Command2(3));
    EXPECT_EQ(read("aus01.prf").substr(0, 8), " 3 \n222 ");
}

TEST_F(SimpleSimEditorTest, AStructureTheProfileNoLongerFitsIsReported) {
    SimpleSim& w = openEditors();
    // A fourth LE in the file: the profile of three no longer fits.
    write("ausi.str", "1 100000\n4\nAu\n0 0\n0 1\nSi\n0 0\n0 1\nO\n0 0\n0 1\nN\n0 0\n0 1\n");
    driver.boxes.answerBox(vb::vbOK, "does not match structure file");
    driver.boxes.answerBox(vb::vbCancel, "QVR.PRF does not match the current structure file.");
    driver.boxes.answerBox(vb::vbOK, "Code error");
    driver.click(w.Command2(5));
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim.Command2 (read *.STR)");
    EXPECT_EQ(Mod::STRfile.LEcount, 4);
    EXPECT_EQ(w.Combo2->ListCount(), 4) << "the editors show the structure read";
}

}  // namespace
