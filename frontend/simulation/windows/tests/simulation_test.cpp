// The Simulation window driven as a user would, with the hand-shake window real, the viewer,
// the structure plot and the data-and-fit plot recording, and the engine a stand-in, the
// repeat-mode fake or the real one on files it wrote itself.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/engine_fixture.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"
#include "frontend/simulation/windows/tests/sim_window_fixture.hpp"
#include "frontend/structure/structure_file.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::LE;
using Simulation::Lbl2Cap;

using sim_test::kAu;
using sim_test::kO;
using sim_test::kSi;
using sim_test::SimulationWindowTest;
using sim_test::Structures;

const forms::Color kLightRed = forms::RGB(255, 128, 128);
const forms::Color kLightOrange = forms::RGB(255, 192, 128);

TEST_F(SimulationWindowTest, LoadWithoutProfilesWritesTheDefaultAndStartsTheHandShake) {
    SimulationForm& w = window();
    EXPECT_EQ(w.Caption(), "Simulation from: QVR.PRF");
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(w.OtherFile(), "abc01.prf");
    ASSERT_TRUE(exists("QVR.PRF"));
    EXPECT_EQ(read("QVR.PRF").substr(0, 2), "3\n") << "one layer per logical element";
    ASSERT_EQ(w.List1.ListCount(), 3);
    EXPECT_EQ(w.List1.ListIndex(), 0);
    EXPECT_EQ(w.List2.ListCount(), 3);
    EXPECT_EQ(w.List2.List(0), "Si");
    EXPECT_EQ(w.List2.ListIndex(), 2) << "the last logical element";
    EXPECT_EQ(Simulation::SelLayer, 1);
    EXPECT_EQ(Simulation::SelLE, 3);
    EXPECT_EQ(w.Label2.Caption(), "Simulation not started");
    EXPECT_EQ(w.Command1(0).Caption(), "Open abc01.prf");
    EXPECT_EQ(w.Command1(3).Caption(), "Copy abc01.prf");
    EXPECT_EQ(w.Command1(5).ToolTipText(),
              "Save current profile file QVR.PRF to user specified filename");
    EXPECT_EQ(w.Command3(3).Caption(), "Stop");
    EXPECT_EQ(w.Command3(3).BackColor(), kLightRed);
    EXPECT_FALSE(w.Command3(0).Enabled());
    EXPECT_EQ(w.Label4.Caption(), "0");
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness TFU");
    EXPECT_EQ(w.Label1(2).Caption(), "raw");
    EXPECT_FALSE(w.Text1(3).Visible()) << "no roughness column";
    // The viewer on the profile, the marks cleared, the hand-shake running, "r" last.
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(fs::path(viewer.shown[0]), fs::path(data) / "QVR.PRF");
    EXPECT_EQ(mark("abc.str"), 0);
    EXPECT_EQ(mark("abc170.geo"), 0);
    ASSERT_TRUE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(forms::the<Simulate2>().Visible());
    EXPECT_TRUE(forms::the<Simulate2>().Timer1.Enabled());
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(&Simulation::simulationLink(), static_cast<Simulation::SimulationLink*>(&w));
    EXPECT_FLOAT_EQ(w.Width(), 4300);
    EXPECT_FLOAT_EQ(w.Height(), 8750);
    const Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Simulation);
    EXPECT_TRUE(place.Open);
    EXPECT_EQ(place.Width, 4300);
    EXPECT_EQ(place.Height, 8750);

    // The close box stores the place and takes the hand-shake window with it.
    w.Move(700, 400, 4300, 8750);
    EXPECT_TRUE(w.closeBox());
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulation).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulation).Left, 700);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulation).Top, 400);
    EXPECT_NE(&Simulation::simulationLink(), static_cast<Simulation::SimulationLink*>(&w));
}

TEST_F(SimulationWindowTest, LoadFromTheSampleProfileAndAStoredPlace) {
    Mod::Techen.FromQVRprf = 0;
    Mod::WindowRect(Mod::Win::Simulation).Left = 1200;
    Mod::WindowRect(Mod::Win::Simulation).Height = 9000;
    // The sample's file holds its count line only; the common one is whole and is copied.
    write("abc01.prf", "1\n");
    write("QVR.PRF", "2\n100 1 1 0\n200 0 1 1\n");
    SimulationForm& w = window();
    EXPECT_EQ(w.Caption(), "Simulation from: abc01.prf");
    EXPECT_EQ(read("abc01.prf"), "2\n100 1 1 0\n200 0 1 1\n");
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(1), "200  0  1  1");
    EXPECT_FLOAT_EQ(w.Left(), 1200);
    EXPECT_FLOAT_EQ(w.Height(), 9000);
    EXPECT_FLOAT_EQ(w.Width(), 4300);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulation).Width, 4300) << "the size it had";
}

TEST_F(SimulationWindowTest, UnreadableProfileEndsTheLoad) {
    Mod::Techen.FromQVRprf = 0;
    // A folder under the profile's name, with something in it, can be neither written nor read.
    fs::create_directories(fs::path(data) / "abc01.prf" / "inside");
    user.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'abc01.prf");
    user.boxes.answerBox(vb::vbOK, "ReadPRF error in file ' '");
    SimulationForm& w = window();
    EXPECT_TRUE(w.SimulatedFile().empty());
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_TRUE(viewer.shown.empty());
    EXPECT_EQ(read("talk.w"), "t\n") << "only the run switch's letter";
    EXPECT_FALSE(forms::the<Simulate2>().Timer1.Enabled());
    // Navigation on the empty layer list does nothing.
    w.mnuNextLay_Click();
    w.mnuPrevLay_Click();
    EXPECT_EQ(w.List1.ListIndex(), -1);
}

TEST_F(SimulationWindowTest, SelectionCaptionsRoughnessAndLinkLists) {
    Mod::STRfile.RoughOn = -1;
    Mod::STRfile.Rough.ModelsOn = -1;
    Mod::STRfile.Rough.LayerModel = 1;
    write("QVR.PRF", "3\n1000 1 1 0 600\n1000 0 1 1 200\n0 1 0 0 0.3\n");
    SimulationForm& w = window();
    EXPECT_TRUE(w.Text1(3).Visible());
    EXPECT_TRUE(w.Label1(3).Visible());
    EXPECT_EQ(w.List1.List(0), "1000  1  1  0  600");
    EXPECT_EQ(w.Text1(3).Text(), "50.000");
    EXPECT_FLOAT_EQ(Simulation::PRFarr(1, 4), 500);
    EXPECT_EQ(w.Text1(0).Text(), "1000");
    EXPECT_EQ(w.Text1(2).Text(), "1  1  0");

    int p = 1;
    w.SelList1(p);
    EXPECT_EQ(w.Text1(3).Text(), "20.000");
    EXPECT_FLOAT_EQ(Simulation::PRFarr(2, 4), 200);
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer 2 selected)");
    EXPECT_EQ(w.Frame3.Caption(), "Current Layer Selection: layer 2");
    ASSERT_EQ(w.Combo1(0).ListCount(), 3);
    EXPECT_EQ(w.Combo1(0).List(0), "All Eq This");
    EXPECT_EQ(w.Combo1(0).List(2), "Layer 2");
    EXPECT_EQ(w.List2.ListIndex(), 2) << "the element stays selected";
    p = -1;
    w.SelList1(p);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(w.List1.ListIndex(), 2);
    EXPECT_EQ(w.Text1(3).Text(), "30.000") << "no thickness: roughness times 100";

    // The element list and its links.
    p = 1;
    w.SelList1(p);
    int e = 1;
    w.SelList2(e);
    EXPECT_EQ(w.Frame2.Caption(), "Logical Element list:  2nd  selected");
    ASSERT_EQ(w.Combo1(1).ListCount(), 3);
    EXPECT_EQ(w.Combo1(1).List(2), "LogEl 2");
    e = 0;
    Simulation::PRFarrEq(2, 1) = 0;
    w.SelList2(e);
    EXPECT_EQ(w.Combo1(1).ListIndex(), 1) << "the first element's own item whatever the link";
    EXPECT_EQ(w.Combo1(1).Text(), "LogEl 1");

    // A thickness link of 1.7 is layer 1's step: the step box is closed; its own step opens it.
    Simulation::PRFarrEq(2, 0) = 1.7f;
    p = 1;
    w.SelList1(p);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 1);
    EXPECT_FALSE(w.Text1(1).Enabled());
    Simulation::PRFarrEq(2, 0) = 2;
    w.SelList1(p);
    EXPECT_TRUE(w.Text1(1).Enabled());
    Simulation::PRFarrEq(3, 0) = 3.7f;
    p = 2;
    w.SelList1(p);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 3);
    Simulation::PRFarrEq(1, 0) = 0;
    p = 0;
    w.SelList1(p);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 0);
    EXPECT_TRUE(w.Text1(1).Enabled()) << "layer 1 always";

    // The step of the selected element in mol% (the design caption says so): the 10 mol% that
    // every element present gets when the profile is read.
    EXPECT_EQ(w.Label1(6).Caption(), "Step Sixe mol%");
    EXPECT_EQ(w.Text1(4).Text(), "10.000");
    w.Label1(6).setCaption("Step Size: raw");
    w.ShowElementStep();
    // Raw: 10 mol% of a layer of amounts 1, 1, 0 is 0.2.
    EXPECT_EQ(w.Text1(4).Text(), "0.2");
    EXPECT_EQ(w.Label1(6).ToolTipText(),
              "Size of step when stoichiometry of layer is changed.  Can be < 0.  Click to "
              "switch to mol% values.");
}

TEST_F(SimulationWindowTest, UnitsOfTheFields) {
    Structures::setStructure({kSi, kO});
    write("QVR.PRF", "1\n1000 1 1\n");
    SimulationForm& w = window();
    int unit = -1;
    w.UnitLabel(0, unit);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(w.FieldDecimals(0, 3), 0);
    w.Label1(0).setCaption("something else");
    unit = -1;
    w.UnitLabel(0, unit);
    EXPECT_EQ(unit, -1);
    unit = 2;
    w.UnitLabel(0, unit);
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness nm");
    EXPECT_EQ(w.Label1(0).ToolTipText(), "Layer thickness using density in structure file, in nm");
    EXPECT_EQ(w.FieldDecimals(0, 3), 3);
    unit = 1;
    w.UnitLabel(2, unit);
    EXPECT_EQ(w.Label1(2).ToolTipText(),
              "Display relative concentrations as mol% (same as atomic %)");

    // Raw, then mol%, then wt%, then raw again.
    unit = 0;
    w.UnitLabel(2, unit);
    w.ThicknessType(2, 0);
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    EXPECT_EQ(w.Text1(2).Text(), "50  50");
    w.ThicknessType(2, 0);
    EXPECT_EQ(w.Label1(2).Caption(), "wt%");
    EXPECT_EQ(w.Text1(2).Text(), "63.71  36.29");
    w.ThicknessType(2, 0);
    EXPECT_EQ(w.Text1(2).Text(), "1  1");
    // The thickness in nm: 1000 TFU over the mean density (4.994 + 4.28) / 2.
    unit = 0;
    w.UnitLabel(0, unit);
    w.ThicknessType(0, -1);
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness nm");
    EXPECT_EQ(w.Text1(0).Text(), "215.66");
    w.ThicknessType(0, 1);
    EXPECT_EQ(w.Text1(0).Text(), "1000");

    // Without arrays the unit change gives up with its box.
    Simulation::DisplayArr.Erase();
    user.boxes.answerBox(vb::vbOK, "ThicknessType exited prematurely");
    w.ThicknessType(0, 0);
    EXPECT_EQ(user.boxes.boxes.back().title, "Talvo");
}

TEST_F(SimulationWindowTest, SelectionWithoutArraysShowsItsBox) {
    writeThreeLayers("QVR.PRF");
    SimulationForm& w = window();
    Simulation::PRFarrEq.Erase();
    user.boxes.answerBox(
        vb::vbOK, "Unexpected error in SelList2, probably PRF arrays not dimensioned properly");
    int e = 1;
    w.SelList2(e);
    EXPECT_EQ(w.List2.ListIndex(), 1);
    EXPECT_FALSE(w.Combo1(1).Enabled());
    Simulation::PRFarr.Erase();
    user.boxes.answerBox(
        vb::vbOK, "Unexpected error in SelList1, probably PRF arrays not dimensioned properly");
    int p = 1;
    w.SelList1(p);
    EXPECT_EQ(w.List1.ListIndex(), 1);
}

TEST_F(SimulationWindowTest, RunSwitchLettersColoursAndTooltips) {
    writeThreeLayers("QVR.PRF");
    SimulationForm& w = window();
    forms::CommandButton& run = w.Command3(3);
    auto expectActive = [&](const char* caption) {
        EXPECT_EQ(run.Caption(), caption);
        EXPECT_EQ(read("talk.w"), "r\n");
        EXPECT_EQ(run.BackColor(), forms::vbButtonFace);
        EXPECT_TRUE(w.Command3(0).Enabled());
        EXPECT_EQ(w.Command3(0).BackColor(), kLightRed);
        EXPECT_EQ(w.Command3(5).BackColor(), kLightRed);
        EXPECT_EQ(w.Command4(0).BackColor(), kLightRed);
        EXPECT_EQ(w.Command5(1).BackColor(), kLightRed);
        for (int i : {0, 2, 3}) EXPECT_EQ(w.Text1(i).BackColor(), kLightOrange);
        EXPECT_EQ(w.Text1(1).BackColor(), forms::vbWindowBackground);
    };
    auto expectStopped = [&](const char* letter) {
        EXPECT_EQ(run.Caption(), "Stop");
        EXPECT_EQ(read("talk.w"), std::string(letter) + "\n");
        EXPECT_EQ(run.ToolTipText(),
                  "Stop QVR running (you will have to exit the DOS shell window).  Also disable "
                  "red buttons.  Right click for pause.");
        EXPECT_EQ(run.BackColor(), kLightRed);
        EXPECT_FALSE(w.Command3(0).Enabled());
        EXPECT_EQ(w.Command3(0).BackColor(), forms::vbButtonFace);
        for (int i : {0, 2, 3}) EXPECT_EQ(w.Text1(i).BackColor(), forms::vbButtonFace);
    };
    user.click(run);
    expectActive("Go");
    EXPECT_TRUE(run.ToolTipText().ends_with(". Click to start.")) << run.ToolTipText();
    shot(w, "simulation_active.png");
    user.click(run);
    expectStopped("t");
    user.click(run, forms::vbMiddleButton);
    expectActive("Go");
    user.rightClick(run);
    expectStopped("n");
    user.rightClick(run);
    expectActive("Cont");
    EXPECT_TRUE(run.ToolTipText().ends_with("(it is currently paused). Click to continue."));
    w.Command3_MouseDown(3, forms::vbMiddleButton, 0, 0, 0);
    expectStopped("r");
    w.Command3_MouseDown(2, forms::vbLeftButton, 0, 0, 0);
    EXPECT_EQ(run.Caption(), "Stop") << "only the run switch";
}

TEST_F(SimulationWindowTest, SimulateWritesProfileAndTablesThenStartsTheEngine) {
    writeStandIn({{}, false, false, true});
    Structures::setStructure({kSi, kO});
    write("QVR.PRF", "1\n1000 1 1\n");
    SimulationForm& w = window();
    user.click(w.Command3(3));
    ASSERT_TRUE(w.Command3(0).Enabled());
    fs::remove(fs::path(data) / "talk.w");
    Simulation::PRFarr(1, 0) = 2000;
    EXPECT_EQ(mark("abc.str"), 0);

    user.click(w.Command3(0));
    EXPECT_EQ(mark("abc.str"), 1) << "the structure marked changed";
    EXPECT_EQ(read("QVR.PRF").substr(0, 10), "1\n2000  1 ");
    EXPECT_NE(read("QVR.PRF").find("PRFarrSS:  the step size array"), std::string::npos);
    // The table's concentrations in wt%: 63.71 and 36.29.
    const std::string table = read("abcp01.dat");
    EXPECT_NE(table.find("6.3708e+01 3.6292e+01"), std::string::npos) << table;
    EXPECT_EQ(w.Label1(2).Caption(), "raw");
    EXPECT_EQ(w.Text1(2).Text(), "1  1");
    EXPECT_EQ(structureShows, 1);
    EXPECT_EQ(structureRefreshes, 1);
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(forms::the<Simulate2>().Command1(1).Caption(), "QVR running");
    ASSERT_NE(w.QVRprocNumber(), 0);
    EXPECT_EQ(w.QVRprocNumber(), Mod::EngineTaskId);
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(1));

    // The status moves on, and no second engine starts.
    struct Move {
        std::int16_t from, to;
    };
    for (const Move m : {Move{4, 1}, Move{0, 1}, Move{3, 2}, Move{2, 2}}) {
        w.Label2.setCaption(Lbl2Cap(m.from));
        w.Command3_Click(0);
        EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(m.to)) << m.from;
    }
    EXPECT_EQ(running(), 1);

    // A profile that cannot be written stops Simulate before the status and the letters.
    fs::remove(fs::path(data) / "talk.w");
    Simulation::PRFWriter = [](const std::string&, std::string_view, bool& atOpen) {
        atOpen = true;
        return std::string("refused");
    };
    w.Label2.setCaption(Lbl2Cap(3));
    user.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'QVR.PRF");
    w.Command3_Click(0);
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(3));
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_EQ(structureRefreshes, 5);
    EXPECT_TRUE(w.SimulatedFile().empty());
}

TEST_F(SimulationWindowTest, SaveAndDefaultCommandsWriteNoLetter) {
    Structures::setStructure({kSi, kO});
    write("QVR.PRF", "1\n1000 1 3\n");
    SimulationForm& w = window();
    w.ThicknessType(2, 0);
    ASSERT_EQ(w.Label1(2).Caption(), "mol%");
    fs::remove(fs::path(data) / "talk.w");
    Simulation::PRFarr(1, 0) = 1500;
    user.click(w.Command6(4));
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_EQ(read("QVR.PRF").substr(0, 8), "1\n1500  ");
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    EXPECT_EQ(w.Text1(2).Text(), "25  75");
    EXPECT_EQ(structureRefreshes, 1);
    // From mol% the table's second write is raw.
    EXPECT_NE(read("abcp01.dat").find("1.0000e+00 3.0000e+00"), std::string::npos);

    // "C": the default profile of the structure, written and read back.
    user.click(w.Command6(5));
    EXPECT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "1000  1  1");
    EXPECT_EQ(read("QVR.PRF").substr(0, 2), "2\n");
    EXPECT_FALSE(exists("talk.w"));
}

TEST_F(SimulationWindowTest, HelpReloadAndUndo) {
    writeThreeLayers("QVR.PRF");
    SimulationForm& w = window();
    const char* const lines[] = {
        "Don't be confused by all the buttons:  press some and see what they do!",
        "This is a very sophisticated simulation tool which allows rapid and convenient spectral "
        "fitting",
        "",
        "Pressing red buttons will run and display a new simulation",
        "Changing text in orange text boxes will also run and display a new simulation",
        "",
        "Rapid repeat simulations are done provided QVR.ORD points to only one sample, and "
        "provided the structure file is not changed",
        "",
        "Arrays of step sizes and array element equalities are kept which allows:",
        "       new simulations with different elements of the profile changing by different "
        "amounts",
        "       various different elements of the profile to be linked together",
        "       With the 'Fix' option the subset of checked layers total thickness is kepth "
        "constant",
        "       With the 'Fix' option the submolecule of checked logical elements can have "
        "constant stoichiometry",
        "",
        "",
        "The 'Decrease' buttons use (step size array)*(-1)",
        "The AddLayer button copies either the selected layer or (if the ^C button is toggled) "
        "the checked layers."};
    std::string help;
    for (const char* l : lines) help += std::string(l) + "\r";
    help += "\r\r";
    user.boxes.answerBox(vb::vbOK);
    user.click(w.Command3(1));
    ASSERT_EQ(user.boxes.boxes.size(), 1u);
    EXPECT_EQ(user.boxes.boxes[0].prompt, help);
    EXPECT_EQ(user.boxes.boxes[0].title, "Simulation Help");
    EXPECT_EQ(user.boxes.boxes[0].style, vb::vbOKOnly);

    const std::string before = read("QVR.PRF");
    user.boxes.answerBox(vb::vbOK, "Not implemented yet!");
    user.click(w.Command3(4));
    user.boxes.answerBox(vb::vbOK, "Not implemented yet!");
    ASSERT_TRUE(w.findMenu("mnuFile")->find("mnuReloadSTR")->choose());
    user.boxes.answerBox(vb::vbOK, "Not implemented yet");
    user.click(w.Command3(5));
    forms::Menu* undo = w.findMenu("mnuRun")->find("mnuUndo");
    EXPECT_EQ(undo->Caption(), "&Undo Change");
    EXPECT_EQ(undo->Shortcut(), "Ctrl+Z");
    user.boxes.answerBox(vb::vbOK, "Not implemented yet");
    ASSERT_TRUE(undo->choose());
    for (std::size_t i = 1; i < user.boxes.boxes.size(); ++i) {
        EXPECT_EQ(user.boxes.boxes[i].title, "Talvo") << "no title of their own";
        EXPECT_EQ(user.boxes.boxes[i].style, vb::vbOKOnly);
    }
    EXPECT_EQ(user.boxes.boxes[3].prompt, "Not implemented yet");
    EXPECT_EQ(read("QVR.PRF"), before);
    EXPECT_EQ(w.List1.ListCount(), 3);
}

TEST_F(SimulationWindowTest, ProfileFileButtons) {
    writeThreeLayers("QVR.PRF");
    write("abc01.prf", "1\n50 1 1 1\n");
    SimulationForm& w = window();
    ASSERT_EQ(w.List1.ListCount(), 3);
    int last = 2;
    w.SelList1(last);
    user.click(w.Command1(0));
    EXPECT_EQ(w.List1.ListCount(), 1) << "read without a box for the layer selected before";
    EXPECT_EQ(Simulation::SelLayer, 1);
    EXPECT_EQ(w.List1.List(0), "50  1  1  1");
    user.click(w.Command1(1));
    EXPECT_EQ(w.List1.ListCount(), 3) << "qvr.prf is QVR.PRF";

    // Open from elsewhere: that file is read and simulated until the names are set again.
    const fs::path other = root / "other";
    fs::create_directories(other);
    write("../other/x.prf", "2\n70 1 0 0\n80 0 0 1\n");
    write("x.prf", "1\n99 1 1 1\n");  // the same name in the data directory
    user.boxes.answerFile(vb::FileDialogAnswer{(other / "x.prf").string(), 1});
    user.click(w.Command1(2));
    ASSERT_EQ(user.boxes.fileDialogs.size(), 1u);
    const vb::FileDialogSpec& open = user.boxes.fileDialogs[0];
    EXPECT_EQ(open.kind, vb::FileDialogKind::Open);
    EXPECT_EQ(open.dialogTitle, "Open profile file for simulation");
    EXPECT_EQ(open.filter, "Profile Files *.prf|*.prf|All Files|*.*");
    EXPECT_EQ(open.filterIndex, 1);
    EXPECT_EQ(open.initDir, data);
    EXPECT_EQ(open.flags, 12296);
    EXPECT_EQ(w.SimulatedFile(), (other / "x.prf").string());
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "70  1  0  0");
    user.click(w.Command6(4));
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(read("QVR.PRF").substr(0, 2), "2\n") << "the opened profile saved as the simulated";

    user.boxes.answerBox(vb::vbOK, "Not implemented yet");
    user.click(w.Command1(3));
    user.boxes.answerBox(vb::vbOK, "Not implemented yet");
    user.click(w.Command1(4));

    user.boxes.answerFile(vb::FileDialogAnswer{(other / "saved.prf").string(), 1});
    user.click(w.Command1(5));
    EXPECT_EQ(user.boxes.fileDialogs.back().kind, vb::FileDialogKind::Save);
    EXPECT_EQ(user.boxes.fileDialogs.back().dialogTitle, "Select file to save current profile to");
    EXPECT_EQ(user.boxes.fileDialogs.back().initDir, data);
    EXPECT_EQ(read("../other/saved.prf"), read("QVR.PRF"));

    // Cancel in either dialog: nothing changes, nothing is shown.
    const std::size_t boxes = user.boxes.boxes.size();
    user.boxes.answerFile(std::nullopt);
    user.click(w.Command1(2));
    user.boxes.answerFile(std::nullopt);
    user.click(w.Command1(5));
    EXPECT_EQ(user.boxes.boxes.size(), boxes);
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(w.List1.ListCount(), 2);
}

TEST_F(SimulationWindowTest, NavigationWrapsAroundBothLists) {
    writeThreeLayers("QVR.PRF");
    SimulationForm& w = window();
    ASSERT_EQ(w.List1.ListIndex(), 0);
    user.click(w.Command6(0));
    EXPECT_EQ(w.List1.ListIndex(), 2) << "previous of the first is the last";
    EXPECT_EQ(Simulation::SelLayer, 3);
    user.click(w.Command6(1));
    EXPECT_EQ(w.List1.ListIndex(), 0) << "next of the last is the first";
    ASSERT_TRUE(w.findMenu("mnuLayer")->find("mnuNextLay")->choose());
    EXPECT_EQ(w.List1.ListIndex(), 1);
    EXPECT_EQ(w.Frame3.Caption(), "Current Layer Selection: layer 2");
    ASSERT_EQ(w.List2.ListIndex(), 2);
    user.click(w.Command6(3));
    EXPECT_EQ(w.List2.ListIndex(), 0);
    EXPECT_EQ(Simulation::SelLE, 1);
    user.click(w.Command6(2));
    EXPECT_EQ(w.List2.ListIndex(), 2);
    ASSERT_TRUE(w.findMenu("mnuLogElt")->find("mnuPrevLE")->choose());
    EXPECT_EQ(w.List2.ListIndex(), 1);
    // A click on a line selects it as well.
    user.select(w.List1, 2);
    EXPECT_EQ(Simulation::SelLayer, 3);
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer 3 selected)");
    user.select(w.List2, 0);
    EXPECT_EQ(Simulation::SelLE, 1);
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Item items[] = {{"mnuLayer", "mnuPrevLay", "&Previous Layer", "Ctrl+P"},
                          {"mnuLayer", "mnuNextLay", "&Next Layer", "Ctrl+N"},
                          {"mnuLogElt", "mnuPrevLE", "&Previous Logical Element", "Ctrl+U"},
                          {"mnuLogElt", "mnuNextLE", "&Next Logical Element", "Ctrl+D"},
                          {"mnuFile", "mnuReloadSTR", "&Reload Structure File", ""}};
    for (const Item& i : items) {
        forms::Menu* m = w.findMenu(i.menu)->find(i.name);
        ASSERT_NE(m, nullptr) << i.name;
        EXPECT_EQ(m->Caption(), i.caption);
        EXPECT_EQ(m->Shortcut(), i.shortcut);
    }

    // One line: the same line again.
    forms::Forms::reset();
    Structures::setStructure({kSi});
    write("QVR.PRF", "1\n100 1\n");
    SimulationForm& one = window();
    one.mnuNextLay_Click();
    EXPECT_EQ(one.List1.ListIndex(), 0);
    one.mnuPrevLay_Click();
    EXPECT_EQ(one.List1.ListIndex(), 0);
    one.mnuNextLE_Click();
    EXPECT_EQ(one.List2.ListIndex(), 0);
    EXPECT_EQ(Simulation::SelLE, 1);
}

TEST_F(SimulationWindowTest, ExitEndsTheEngineAndBothWindows) {
    writeThreeLayers("QVR.PRF");
    SimulationForm& w = window();
    ASSERT_TRUE(forms::isLoaded<Simulate2>());
    user.click(w.Command3(2));
    EXPECT_EQ(read("talk.w"), "t\n");
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulation).Open);
}

TEST_F(SimulationWindowTest, OpenedFromTheMainWindowsButton) {
    writeThreeLayers("QVR.PRF");
    SimulationWindows::ShowSimulation();
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    EXPECT_TRUE(window().Visible());
    EXPECT_EQ(window().Name(), "Simulation");
    EXPECT_TRUE(window().isMdiChild());
}

class SimulationRunTest : public SimulationWindowTest {};

TEST_F(SimulationRunTest, TwoSimulatesAgainstTheStandInEngine) {
    fs::copy_file(TALVO_FAKE_QVR, fs::path(eng) / "qvr");
    // The stand-in watches qvr.prf by that name; the window's QVR.PRF finds it without regard
    // to case.
    write("qvr.prf", "1\n1000 1 1 1\n");
    SimulationForm& w = window();
    EXPECT_EQ(w.List1.ListCount(), 1);
    user.click(w.Command3(3));
    user.click(w.Command3(0));
    const std::int32_t engine = w.QVRprocNumber();
    ASSERT_NE(engine, 0) << read("QVRDOS.out");
    ASSERT_TRUE(tickUntil([&] { return fitRefreshes >= 1; })) << read("QVRDOS.out");
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(3));
    // Let the first simulation settle, then change the profile and simulate again.
    int ticks = 0;
    tickUntil([&] { return ++ticks > 10; });
    const int first = fitRefreshes;
    Simulation::PRFarr(1, 0) = 1200;
    user.click(w.Command3(0));
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(2));
    ASSERT_TRUE(tickUntil([&] { return fitRefreshes == first + 1; })) << read("QVRDOS.out");
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(3));
    EXPECT_EQ(read("qvr.prf").substr(0, 8), "1\n1200  ");
    EXPECT_EQ(w.QVRprocNumber(), engine) << "one engine all along";
    EXPECT_EQ(running(), 1);

    user.click(w.Command3(2));
    ASSERT_TRUE(eventually([] { return running() == 0; }, 20000)) << read("QVRDOS.out");
    EXPECT_EQ(read("talk.n"), "n\n");
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
}

TEST_F(SimulationRunTest, EngineWrittenSampleProfileSimulatedByTheEngine) {
    sim_test::linkBuiltEngine(eng);
    for (const char* folder : {"ausi", "ausi-run"})
        for (const auto& e :
             fs::directory_iterator(std::string(TALVO_TEST_DATA_DIR) + "/" + folder))
            fs::copy_file(e.path(), fs::path(data) / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    write("qvr.ord", "1\n");
    std::string batch = "ausi.spc";
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
    Mod::CurSample = 1;
    std::string structure = "ausi.str";
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(structure, error);
    ASSERT_EQ(error, 0);
    Mod::Techen.CMDspeed = "0";
    Mod::Techen.RunBatch = 0;
    Mod::Techen.NotFromSPX = -1;
    Mod::Techen.FromQVRprf = 0;

    SimulationForm& w = window();
    w.Show();
    EXPECT_EQ(w.Caption(), "Simulation from: aus01.prf");
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "10  100  0");
    EXPECT_EQ(w.List1.List(1), "10000  0  100");
    ASSERT_EQ(w.List2.ListCount(), 2);
    EXPECT_EQ(w.List2.List(0), "Au");
    EXPECT_EQ(w.List2.List(1), "Si");
    EXPECT_EQ(mark("ausi170.geo"), 0);
    EXPECT_EQ(mark("ausi.str"), 0);
    shot(w, "simulation.png");

    user.click(w.Command3(3));
    // More gold at the surface, simulated by the engine in repeat mode.
    Simulation::PRFarr(1, 0) = 20;
    user.click(w.Command3(0));
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    ASSERT_TRUE(tickUntil([&] { return fitRefreshes >= 1; }, 60000)) << read("QVRDOS.out");
    EXPECT_TRUE(exists("aus01.res"));
    // The engine keeps the profile it simulated as the sample's profile, in its own layout.
    EXPECT_NE(read("aus01.prf").find("0.200000E+02"), std::string::npos) << read("aus01.prf");
    user.click(w.Command3(2));
    ASSERT_TRUE(eventually([] { return running() == 0; }, 20000)) << read("QVRDOS.out");
}

}  // namespace
