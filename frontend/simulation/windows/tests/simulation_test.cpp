// The Simulation window as a user meets it: the program started on a folder our engine wrote,
// the batch opened, the window opened by the main window's "SimTool", and the simulations it
// starts run by the build's engine in repeat mode.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_window_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Simulation::Lbl2Cap;
using sim_test::SimulationWindowTest;

const forms::Color kLightRed = forms::RGB(255, 128, 128);
const forms::Color kLightOrange = forms::RGB(255, 192, 128);

// Atomic masses (u) and atomic densities (1e22 atoms/cm3, from the bulk densities 19.32 and
// 2.329 g/cm3) of gold and silicon.
constexpr double kAuMass = 196.96657, kSiMass = 28.0855;
constexpr double kAuDensity = 19.32 * 6.02214 / kAuMass * 10, kSiDensity = 2.329 * 6.02214 / kSiMass * 10;

std::vector<double> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// The profile a user gets when the data folder holds no profile at all (the sample not run
// yet: no report, no profiles): one layer per logical element, written where the window
// simulates, with the hand-shake started.
TEST_F(SimulationWindowTest, LoadWithoutProfilesWritesTheDefaultAndStartsTheHandShake) {
    copyExampleRun("rbs-au-si");
    for (const char* f : {"qvr.prf", "aus01.prf", "aus01.res"}) fs::remove(fs::path(data) / f);
    startOn("ausi.spc");
    const std::size_t shownBefore = viewer.shown.size();
    SimulationForm& w = simTool();
    EXPECT_EQ(w.Caption(), "Simulation from: QVR.PRF");
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(w.OtherFile(), "aus01.prf");
    ASSERT_TRUE(exists("QVR.PRF"));
    EXPECT_EQ(read("QVR.PRF").substr(0, 2), "2\n") << "one layer per logical element";
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.ListIndex(), 0);
    ASSERT_EQ(w.List2.ListCount(), 2);
    EXPECT_EQ(w.List2.List(0), "Au");
    EXPECT_EQ(w.List2.List(1), "Si");
    EXPECT_EQ(w.List2.ListIndex(), 1) << "the last logical element";
    EXPECT_EQ(Simulation::SelLayer, 1);
    EXPECT_EQ(Simulation::SelLE, 2);
    EXPECT_EQ(w.Label2.Caption(), "Simulation not started");
    EXPECT_EQ(w.Command1(0).Caption(), "Open aus01.prf");
    EXPECT_EQ(w.Command1(3).Caption(), "Copy aus01.prf");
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
    ASSERT_EQ(viewer.shown.size(), shownBefore + 1);
    EXPECT_EQ(fs::path(viewer.shown.back()), fs::path(data) / "QVR.PRF");
    EXPECT_EQ(mark("ausi.str"), 0);
    EXPECT_EQ(mark("ausi170.geo"), 0);
    ASSERT_TRUE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(forms::the<Simulate2>().Visible());
    EXPECT_TRUE(forms::the<Simulate2>().Timer1.Enabled());
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(&Simulation::simulationLink(), static_cast<Simulation::SimulationLink*>(&w));
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Name(), "Simulation");
    EXPECT_TRUE(w.isMdiChild());
    EXPECT_FLOAT_EQ(w.Width(), 4300);
    EXPECT_FLOAT_EQ(w.Height(), 8750);
    // Every button, the profile-file rows at the bottom included, lies inside the window at
    // its designed size.
    for (auto* buttons : {&w.Command1, &w.Command3, &w.Command6})
        for (int i = 0; i < 6; ++i)
            EXPECT_LE((*buttons)(i).Top() + (*buttons)(i).Height(), w.ScaleHeight())
                << (*buttons)(i).Caption();
    const Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Simulation);
    EXPECT_TRUE(place.Open);
    EXPECT_EQ(place.Width, 4300);
    EXPECT_EQ(place.Height, 8750);

    // The close box stores the place and takes the hand-shake window with it.
    w.Move(700, 400, 4300, 9000);
    driver.closeBox(w);
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulation).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulation).Left, 700);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulation).Top, 400);
    EXPECT_NE(&Simulation::simulationLink(), static_cast<Simulation::SimulationLink*>(&w));

    // Opened again, it comes back where the user left it, on the profile written before.
    SimulationForm& again = simTool();
    EXPECT_FLOAT_EQ(again.Left(), 700);
    EXPECT_FLOAT_EQ(again.Top(), 400);
    EXPECT_FLOAT_EQ(again.Height(), 9000);
    EXPECT_FLOAT_EQ(again.Width(), 4300);
    EXPECT_EQ(again.List1.ListCount(), 2);
}

// The run set-up's "profile from the sample's file" (the user's choice in the set-up window,
// set here as a plain value): the window simulates the profile the engine wrote for the
// sample, or copies the common profile into it when the sample has not been run yet.
TEST_F(SimulationWindowTest, LoadFromTheSampleProfile) {
    struct Case {
        const char* what;
        bool notRun;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"the engine's sample profile", false, "10  100  0", "10000  0  100"},
                          {"the sample not run: the common profile copied", true, "10  1  0", "10000  0  1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyExampleRun("rbs-au-si");
        if (c.notRun)
            for (const char* f : {"aus01.prf", "aus01.res"}) fs::remove(fs::path(data) / f);
        startOn("ausi.spc");
        EXPECT_TRUE(driver.boxes.done());
        Mod::Techen.FromQVRprf = 0;
        SimulationForm& w = simTool();
        EXPECT_EQ(w.Caption(), "Simulation from: aus01.prf");
        EXPECT_EQ(w.OtherFile(), "QVR.PRF");
        if (c.notRun) {
            EXPECT_EQ(read("aus01.prf"), read("qvr.prf"));
        }
        ASSERT_EQ(w.List1.ListCount(), 2);
        EXPECT_EQ(w.List1.List(0), c.first);
        EXPECT_EQ(w.List1.List(1), c.second);
        EXPECT_EQ(mark("ausi170.geo"), 0);
        EXPECT_EQ(mark("ausi.str"), 0);
        if (!c.notRun) {
            shot(w, "simulation.png");
        }
        MainWindows::EndTalvo();
        fs::remove_all(data);
        fs::create_directories(data);
    }
}

// A profile that can be neither written nor read ends the load with the two boxes; the
// window then does nothing on the empty lists, and a unit or element choice without a profile
// says so.
TEST_F(SimulationWindowTest, UnreadableProfileEndsTheLoad) {
    copyExampleRun("rbs-au-si");
    for (const char* f : {"qvr.prf", "aus01.prf", "aus01.res"}) fs::remove(fs::path(data) / f);
    // A folder under the profile's name, with something in it.
    fs::create_directories(fs::path(data) / "aus01.prf" / "inside");
    startOn("ausi.spc");
    Mod::Techen.FromQVRprf = 0;
    const std::size_t shownBefore = viewer.shown.size();
    driver.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'aus01.prf");
    driver.boxes.answerBox(vb::vbOK, "ReadPRF error in file ' '");
    SimulationForm& w = simTool();
    EXPECT_TRUE(w.SimulatedFile().empty());
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_EQ(viewer.shown.size(), shownBefore);
    EXPECT_EQ(read("talk.w"), "t\n") << "only the run switch's letter";
    EXPECT_FALSE(forms::the<Simulate2>().Timer1.Enabled());
    // Navigation on the empty layer list does nothing.
    ASSERT_TRUE(choose(w, "mnuNextLay"));
    ASSERT_TRUE(choose(w, "mnuPrevLay"));
    EXPECT_EQ(w.List1.ListIndex(), -1);
    // The element list holds the structure's elements, the arrays nothing.
    ASSERT_EQ(w.List2.ListCount(), 2);
    driver.boxes.answerBox(
        vb::vbOK, "Unexpected error in SelList2, probably PRF arrays not dimensioned properly");
    driver.select(w.List2, 0);
    EXPECT_EQ(w.List2.ListIndex(), 0);
    EXPECT_FALSE(w.Combo1(1).Enabled());
    driver.boxes.answerBox(vb::vbOK, "ThicknessType exited prematurely");
    driver.click(w.Label1(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Talvo");
}

// Layer and element selection on ni-au-on-si's three logical elements, with a roughness
// column from the structure's layer roughness model, and the step links the profile file
// holds.
TEST_F(SimulationWindowTest, SelectionCaptionsRoughnessAndLinkLists) {
    copyExampleRun("ni-au-on-si");
    // The structure with a layer roughness model.
    write("nias.str", read("nias.str") + "roughness gauss\n1 0 0\n0 0\n0 0\n0 0\n");
    // Layer 2's thickness step linked to layer 1 by 1.7, layer 3's by 3.7, layer 1's by 0;
    // layer 2's group link 0.
    write("qvr.prf",
          "3\n1000 1 1 0 600\n1000 0 1 1 200\n0 1 0 0 0.3\n \nPRFarrSS:  the step size array\n"
          "100 0.2 0.2 0\n100 0.2 0.2 0.2\n100 0.1 0 0\n \nPRFarrEq:  the flags array for "
          "linking array element step sizes\n0 1 2 3\n1.7 0 2 3\n3.7 1 2 3\n");
    startOn("nias.spc");
    SimulationForm& w = simTool();
    EXPECT_TRUE(w.Text1(3).Visible());
    EXPECT_TRUE(w.Label1(3).Visible());
    ASSERT_EQ(w.List1.ListCount(), 3);
    EXPECT_EQ(w.List1.List(0), "1000  1  1  0  600");
    EXPECT_EQ(w.Text1(3).Text(), "50.000") << "roughness 600 of 1000 thickness";
    EXPECT_EQ(w.Text1(0).Text(), "1000");
    EXPECT_EQ(w.Text1(2).Text(), "1  1  0");
    EXPECT_EQ(w.Combo1(0).ListIndex(), 1) << "the file's 0 read as layer 1's own step";
    EXPECT_TRUE(w.Text1(1).Enabled()) << "layer 1 always";
    ASSERT_EQ(w.List2.ListCount(), 3);
    EXPECT_EQ(w.List2.List(0), "Ni");
    EXPECT_EQ(w.List2.List(2), "Si");

    driver.select(w.List1, 1);
    EXPECT_EQ(w.Text1(3).Text(), "20.000");
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer 2 selected)");
    EXPECT_EQ(w.Frame3.Caption(), "Current Layer Selection: layer 2");
    ASSERT_EQ(w.Combo1(0).ListCount(), 3);
    EXPECT_EQ(w.Combo1(0).List(0), "All Eq This");
    EXPECT_EQ(w.Combo1(0).List(2), "Layer 2");
    EXPECT_EQ(w.List2.ListIndex(), 2) << "the element stays selected";
    // A thickness link of 1.7 is layer 1's step: the step box is closed; the left ":=" puts
    // the layer on its own step, which opens it.
    EXPECT_EQ(w.Combo1(0).ListIndex(), 1);
    EXPECT_FALSE(w.Text1(1).Enabled());
    driver.click(w.Label1(4));
    EXPECT_TRUE(w.Text1(1).Enabled());
    EXPECT_EQ(w.Combo1(0).ListIndex(), 2);

    driver.select(w.List1, 2);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 3);
    EXPECT_EQ(w.Text1(3).Text(), "30.000") << "no thickness: roughness times 100";
    // The previous-layer key wraps from the first to the last line.
    driver.select(w.List1, 0);
    driver.click(w.Command6(0));
    EXPECT_EQ(w.List1.ListIndex(), 2);

    // The element list and its links.
    driver.select(w.List1, 1);
    driver.select(w.List2, 1);
    EXPECT_EQ(w.Frame2.Caption(), "Logical Element list:  2nd  selected");
    ASSERT_EQ(w.Combo1(1).ListCount(), 3);
    EXPECT_EQ(w.Combo1(1).List(2), "LogEl 2");
    driver.select(w.List2, 0);
    EXPECT_EQ(w.Combo1(1).ListIndex(), 1) << "the first element's own item whatever the link";
    EXPECT_EQ(w.Combo1(1).Text(), "LogEl 1");

    // The step of the selected element in mol% (the design caption says so): the 10 mol% that
    // every element present gets when the profile is read without steps; raw, 10 mol% of a
    // layer of amounts 1, 1, 0 is 0.2.
    EXPECT_EQ(w.Label1(6).Caption(), "Step Sixe mol%");
    driver.select(w.List1, 0);
    driver.click(w.Label1(6));
    EXPECT_EQ(w.Label1(6).Caption(), "Step Size: raw");
    EXPECT_EQ(w.Text1(4).Text(), "0.2");
    EXPECT_EQ(w.Label1(6).ToolTipText(),
              "Size of step when stoichiometry of layer is changed.  Can be < 0.  Click to "
              "switch to mol% values.");
}

// The unit labels of rbs-au-si's gold and silicon: mol%, wt% by the atomic masses, and nm by
// the mean atomic density.
TEST_F(SimulationWindowTest, UnitsOfTheFields) {
    SimulationForm& w = openOnProfile("1\n1000 1 1\n");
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

    // Raw, then mol%, then wt%, then raw again, as the composition label's clicks go.
    unit = 0;
    w.UnitLabel(2, unit);
    driver.click(w.Label1(2));
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    EXPECT_EQ(w.Text1(2).Text(), "50  50");
    driver.click(w.Label1(2));
    EXPECT_EQ(w.Label1(2).Caption(), "wt%");
    const std::vector<double> wt = numbers(w.Text1(2).Text());
    ASSERT_EQ(wt.size(), 2u) << w.Text1(2).Text();
    EXPECT_NEAR(wt[0], 100 * kAuMass / (kAuMass + kSiMass), 0.01);
    EXPECT_NEAR(wt[1], 100 * kSiMass / (kAuMass + kSiMass), 0.01);
    driver.click(w.Label1(2));
    EXPECT_EQ(w.Text1(2).Text(), "1  1");
    // The thickness in nm: 1000 TFU over the mean density of gold and silicon.
    unit = 0;
    w.UnitLabel(0, unit);
    driver.rightClick(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness nm");
    EXPECT_NEAR(std::atof(w.Text1(0).Text().c_str()), 1000 / ((kAuDensity + kSiDensity) / 2),
                0.005 * 1000 / ((kAuDensity + kSiDensity) / 2))
        << w.Text1(0).Text();
    driver.click(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness TFU");
    EXPECT_EQ(w.Text1(0).Text(), "1000");
}

TEST_F(SimulationWindowTest, RunSwitchLettersColoursAndTooltips) {
    SimulationForm& w = openSimulation("ni-au-on-si", "nias.spc");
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
    driver.click(run);
    expectActive("Go");
    EXPECT_TRUE(run.ToolTipText().ends_with(". Click to start.")) << run.ToolTipText();
    shot(w, "simulation_active.png");
    driver.click(run);
    expectStopped("t");
    driver.click(run, forms::vbMiddleButton);
    expectActive("Go");
    driver.rightClick(run);
    expectStopped("n");
    driver.rightClick(run);
    expectActive("Cont");
    EXPECT_TRUE(run.ToolTipText().ends_with("(it is currently paused). Click to continue."));
    driver.click(run, forms::vbMiddleButton);
    expectStopped("r");
    w.Command3_MouseDown(2, forms::vbLeftButton, 0, 0, 0);
    EXPECT_EQ(run.Caption(), "Stop") << "only the run switch";
}

// Simulate writes the profile and the structure-plot table, shows the structure plot and
// starts the engine once; later presses move the status on without a second engine.
TEST_F(SimulationWindowTest, SimulateWritesProfileAndTablesThenStartsTheEngine) {
    SimulationForm& w = openOnProfile("1\n1000 1 1\n");
    driver.click(w.Command3(3));
    ASSERT_TRUE(w.Command3(0).Enabled());
    fs::remove(fs::path(data) / "talk.w");
    EXPECT_EQ(mark("ausi.str"), 0);
    enter(w.Text1(0), "2000");
    driver.click(w.Command3(0));

    EXPECT_EQ(mark("ausi.str"), 1) << "the structure marked changed";
    EXPECT_EQ(read("qvr.prf").substr(0, 10), "1\n2000  1 ");
    EXPECT_NE(read("qvr.prf").find("PRFarrSS:  the step size array"), std::string::npos);
    // The table's row of the layer: its thickness, then the concentrations in wt% of gold
    // and silicon.
    const std::string table = read("ausp01.dat");
    const std::size_t at = table.find("\n2.000000e+03 ");
    ASSERT_NE(at, std::string::npos) << table;
    std::vector<double> wt = numbers(table.substr(at + 1, table.find('\n', at + 1) - at - 1));
    ASSERT_GE(wt.size(), 3u) << table;
    wt.erase(wt.begin());
    EXPECT_NEAR(wt[0], 100 * kAuMass / (kAuMass + kSiMass), 0.01) << table;
    EXPECT_NEAR(wt[1], 100 * kSiMass / (kAuMass + kSiMass), 0.01) << table;
    EXPECT_EQ(w.Label1(2).Caption(), "raw");
    EXPECT_EQ(w.Text1(2).Text(), "1  1");
    EXPECT_TRUE(forms::isLoaded<plotstructure>() && forms::the<plotstructure>().Visible());
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(forms::the<Simulate2>().Command1(1).Caption(), "QVR running");
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    EXPECT_EQ(w.QVRprocNumber(), Mod::EngineTaskId);
    EXPECT_TRUE(engineRuns());
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(1));
    const std::int32_t engine = w.QVRprocNumber();

    // The status moves on, and no second engine starts.
    struct Move {
        std::int16_t from, to;
    };
    for (const Move m : {Move{4, 1}, Move{0, 1}, Move{3, 2}, Move{2, 2}}) {
        w.Label2.setCaption(Lbl2Cap(m.from));
        driver.click(w.Command3(0));
        EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(m.to)) << m.from;
    }
    EXPECT_EQ(w.QVRprocNumber(), engine);
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 1);

    // A profile that cannot be written stops Simulate before the status and the letters.
    fs::remove(fs::path(data) / "talk.w");
    Simulation::PRFWriter = [](const std::string&, std::string_view, bool& atOpen) {
        atOpen = true;
        return std::string("refused");
    };
    w.Label2.setCaption(Lbl2Cap(3));
    driver.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'QVR.PRF");
    driver.click(w.Command3(0));
    EXPECT_EQ(w.Label2.Caption(), Lbl2Cap(3));
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_TRUE(w.SimulatedFile().empty());
}

TEST_F(SimulationWindowTest, SaveAndDefaultCommandsWriteNoLetter) {
    SimulationForm& w = openOnProfile("1\n1000 1 3\n");
    driver.click(w.Label1(2));
    ASSERT_EQ(w.Label1(2).Caption(), "mol%");
    EXPECT_EQ(w.Text1(2).Text(), "25  75");
    fs::remove(fs::path(data) / "talk.w");
    enter(w.Text1(0), "1500");
    driver.click(w.Command6(4));
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_EQ(read("qvr.prf").substr(0, 8), "1\n1500  ");
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    EXPECT_EQ(w.Text1(2).Text(), "25  75");
    EXPECT_TRUE(forms::isLoaded<plotstructure>() && forms::the<plotstructure>().Visible());
    // From mol% the table's second write is raw.
    EXPECT_NE(read("ausp01.dat").find("1.0000e+00 3.0000e+00"), std::string::npos)
        << read("ausp01.dat");

    // "C": the default profile of the structure, written and read back.
    driver.click(w.Command6(5));
    EXPECT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "1000  1  1");
    EXPECT_EQ(read("qvr.prf").substr(0, 2), "2\n");
    EXPECT_FALSE(exists("talk.w"));
}

TEST_F(SimulationWindowTest, HelpReloadAndUndo) {
    SimulationForm& w = openSimulation();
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
    const std::size_t from = driver.boxes.boxes.size();
    driver.boxes.answerBox(vb::vbOK);
    driver.click(w.Command3(1));
    ASSERT_EQ(driver.boxes.boxes.size(), from + 1);
    EXPECT_EQ(driver.boxes.boxes[from].prompt, help);
    EXPECT_EQ(driver.boxes.boxes[from].title, "Simulation Help");
    EXPECT_EQ(driver.boxes.boxes[from].style, vb::vbOKOnly);

    const std::string before = read("qvr.prf");
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet!");
    driver.click(w.Command3(4));
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet!");
    ASSERT_TRUE(choose(w, "mnuReloadSTR"));
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet");
    driver.click(w.Command3(5));
    forms::Menu* undo = w.findMenu("mnuRun")->find("mnuUndo");
    EXPECT_EQ(undo->Caption(), "&Undo Change");
    EXPECT_EQ(undo->Shortcut(), "Ctrl+Z");
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet");
    ASSERT_TRUE(choose(w, "mnuUndo"));
    for (std::size_t i = from + 1; i < driver.boxes.boxes.size(); ++i) {
        EXPECT_EQ(driver.boxes.boxes[i].title, "Talvo") << "no title of their own";
        EXPECT_EQ(driver.boxes.boxes[i].style, vb::vbOKOnly);
    }
    EXPECT_EQ(driver.boxes.boxes[from + 3].prompt, "Not implemented yet");
    EXPECT_EQ(read("qvr.prf"), before);
    EXPECT_EQ(w.List1.ListCount(), 2);
}

// The profile-file buttons on the engine's two profiles of rbs-au-si: the sample's aus01.prf
// and the common qvr.prf, a profile opened from another folder, and Save As.
TEST_F(SimulationWindowTest, ProfileFileButtons) {
    SimulationForm& w = openSimulation();
    ASSERT_EQ(w.List1.ListCount(), 2);
    driver.select(w.List1, 1);
    driver.click(w.Command1(0));
    ASSERT_EQ(w.List1.ListCount(), 2) << "read without a box for the layer selected before";
    EXPECT_EQ(w.List1.List(0), "10  100  0");
    driver.click(w.Command1(1));
    EXPECT_EQ(w.List1.List(0), "10  1  0") << "QVR.PRF is qvr.prf";

    // Open from elsewhere: that file is read and simulated until the names are set again.
    const fs::path other = root / "other";
    fs::create_directories(other);
    write("../other/x.prf", "2\n70 1 0\n80 0 1\n");
    write("x.prf", "1\n99 1 1\n");  // the same name in the data directory
    driver.boxes.answerFile(vb::FileDialogAnswer{(other / "x.prf").string(), 1});
    driver.click(w.Command1(2));
    ASSERT_EQ(driver.boxes.fileDialogs.size(), dialogsAtStart + 1);
    const vb::FileDialogSpec& open = driver.boxes.fileDialogs[dialogsAtStart];
    EXPECT_EQ(open.kind, vb::FileDialogKind::Open);
    EXPECT_EQ(open.dialogTitle, "Open profile file for simulation");
    EXPECT_EQ(open.filter, "Profile Files *.prf|*.prf|All Files|*.*");
    EXPECT_EQ(open.filterIndex, 1);
    EXPECT_EQ(fs::path(open.initDir), fs::path(data));
    EXPECT_EQ(open.flags, 12296);
    EXPECT_EQ(w.SimulatedFile(), (other / "x.prf").string());
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "70  1  0");
    driver.click(w.Command6(4));
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(read("qvr.prf").substr(0, 10), "2\n70  1  0") << "the opened profile saved as the simulated";

    driver.boxes.answerBox(vb::vbOK, "Not implemented yet");
    driver.click(w.Command1(3));
    driver.boxes.answerBox(vb::vbOK, "Not implemented yet");
    driver.click(w.Command1(4));

    driver.boxes.answerFile(vb::FileDialogAnswer{(other / "saved.prf").string(), 1});
    driver.click(w.Command1(5));
    EXPECT_EQ(driver.boxes.fileDialogs.back().kind, vb::FileDialogKind::Save);
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Select file to save current profile to");
    EXPECT_EQ(fs::path(driver.boxes.fileDialogs.back().initDir), fs::path(data));
    EXPECT_EQ(read("../other/saved.prf"), read("qvr.prf"));

    // Cancel in either dialog: nothing changes, nothing is shown.
    const std::size_t boxes = driver.boxes.boxes.size();
    driver.boxes.answerFile(std::nullopt);
    driver.click(w.Command1(2));
    driver.boxes.answerFile(std::nullopt);
    driver.click(w.Command1(5));
    EXPECT_EQ(driver.boxes.boxes.size(), boxes);
    EXPECT_EQ(w.SimulatedFile(), "QVR.PRF");
    EXPECT_EQ(w.List1.ListCount(), 2);
}

TEST_F(SimulationWindowTest, NavigationWrapsAroundBothLists) {
    SimulationForm& w = openOnProfile("3\n100 1 1 0\n200 0 1 1\n300 1 0 0\n", "ni-au-on-si", "nias.spc");
    ASSERT_EQ(w.List1.ListIndex(), 0);
    driver.click(w.Command6(0));
    EXPECT_EQ(w.List1.ListIndex(), 2) << "previous of the first is the last";
    EXPECT_EQ(Simulation::SelLayer, 3);
    driver.click(w.Command6(1));
    EXPECT_EQ(w.List1.ListIndex(), 0) << "next of the last is the first";
    ASSERT_TRUE(choose(w, "mnuNextLay"));
    EXPECT_EQ(w.List1.ListIndex(), 1);
    EXPECT_EQ(w.Frame3.Caption(), "Current Layer Selection: layer 2");
    ASSERT_EQ(w.List2.ListIndex(), 2);
    driver.click(w.Command6(3));
    EXPECT_EQ(w.List2.ListIndex(), 0);
    EXPECT_EQ(Simulation::SelLE, 1);
    driver.click(w.Command6(2));
    EXPECT_EQ(w.List2.ListIndex(), 2);
    ASSERT_TRUE(choose(w, "mnuPrevLE"));
    EXPECT_EQ(w.List2.ListIndex(), 1);
    // A click on a line selects it as well.
    driver.select(w.List1, 2);
    EXPECT_EQ(Simulation::SelLayer, 3);
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer 3 selected)");
    driver.select(w.List2, 0);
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
}

// One layer: the layer keys stay on it.
TEST_F(SimulationWindowTest, NavigationOnOneLayerStaysOnIt) {
    SimulationForm& w = openOnProfile("1\n100 1 1\n");
    ASSERT_EQ(w.List1.ListCount(), 1);
    ASSERT_TRUE(choose(w, "mnuNextLay"));
    EXPECT_EQ(w.List1.ListIndex(), 0);
    ASSERT_TRUE(choose(w, "mnuPrevLay"));
    EXPECT_EQ(w.List1.ListIndex(), 0);
    EXPECT_EQ(Simulation::SelLayer, 1);
}

TEST_F(SimulationWindowTest, ExitEndsTheEngineAndBothWindows) {
    SimulationForm& w = openSimulation();
    ASSERT_TRUE(forms::isLoaded<Simulate2>());
    driver.click(w.Command3(2));
    vb::DoEvents();
    EXPECT_EQ(read("talk.w"), "t\n");
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulation).Open);
}

// Two simulations by the engine in repeat mode: each one's spectrum, as the engine writes it,
// is the curve the data-and-fit plot holds, and the gold peak doubles with the gold layer's
// thickness (a thin film's counts go with its atoms). Exit ends the one engine.
TEST_F(SimulationWindowTest, TwoSimulatesByTheEngine) {
    SimulationForm& w = openSimulation();
    ASSERT_EQ(w.List1.List(0), "10  1  0");
    driver.click(w.Command3(3));
    const auto first = fs::file_time_type::clock::now();
    driver.click(w.Command3(0));
    const std::int32_t engine = w.QVRprocNumber();
    ASSERT_NE(engine, 0) << read("QVRDOS.out");
    ASSERT_TRUE(runUntil([&] {
        return written("ausf0101.dat") > first && w.Label2.Caption() == Lbl2Cap(3) &&
               plotHolds("ausf0101.dat");
    })) << w.Label2.Caption() << "\n" << read("QVRDOS.out");
    ASSERT_TRUE(forms::isLoaded<plotfit>() && forms::the<plotfit>().Visible());
    const std::vector<double> once = engineFit("ausf0101.dat");

    waitForNextSecond("qvr.prf");
    const auto second = fs::file_time_type::clock::now();
    enter(w.Text1(0), "20");
    ASSERT_TRUE(runUntil([&] {
        return written("ausf0101.dat") > second && w.Label2.Caption() == Lbl2Cap(3) &&
               plotHolds("ausf0101.dat");
    })) << read("QVRDOS.out");
    EXPECT_EQ(read("qvr.prf").substr(0, 6), "2\n20  ");
    EXPECT_EQ(w.QVRprocNumber(), engine) << "one engine all along";
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 1);
    // Gold alone counts above the middle of silicon's and gold's surface edges (4He at
    // 2000 keV through 170 degrees, 2 keV channels).
    auto kinematic = [](double target) {
        const double m = 4.0026, theta = 170.0 * 3.14159265358979 / 180.0;
        const double k = (std::sqrt(target * target - m * m * std::sin(theta) * std::sin(theta)) +
                          m * std::cos(theta)) / (m + target);
        return k * k;
    };
    const auto goldFrom = static_cast<std::size_t>(
        std::lround((kinematic(27.9769) + kinematic(kAuMass)) * 2000 / 2 / 2));
    const std::vector<double> twice = engineFit("ausf0101.dat");
    double g1 = 0, g2 = 0;
    for (std::size_t c = goldFrom; c < once.size() && c < twice.size(); ++c) {
        g1 += once[c];
        g2 += twice[c];
    }
    ASSERT_GT(g1, 0);
    EXPECT_NEAR(g2 / g1, 2.0, 0.05);

    driver.click(w.Command3(2));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000)) << read("QVRDOS.out");
    EXPECT_EQ(read("talk.n"), "n\n");
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
}

// The run set-up's "profile from the sample's file" (set as a plain value): more gold at the
// surface of the engine's sample profile, simulated by the engine, which keeps the profile it
// simulated as the sample's profile in its own layout.
TEST_F(SimulationWindowTest, EngineWrittenSampleProfileSimulatedByTheEngine) {
    copyExampleRun("rbs-au-si");
    startOn("ausi.spc");
    Mod::Techen.FromQVRprf = 0;
    SimulationForm& w = simTool();
    EXPECT_EQ(w.Caption(), "Simulation from: aus01.prf");
    ASSERT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "10  100  0");

    driver.click(w.Command3(3));
    const auto since = fs::file_time_type::clock::now();
    enter(w.Text1(0), "20");
    driver.click(w.Command3(0));
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    ASSERT_TRUE(runUntil([&] {
        return written("aus01.res") > since && written("ausf0101.dat") > since &&
               plotHolds("ausf0101.dat");
    })) << read("QVRDOS.out");
    EXPECT_NE(read("aus01.prf").find("0.200000E+02"), std::string::npos) << read("aus01.prf");
    driver.click(w.Command3(2));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000)) << read("QVRDOS.out");
}

}  // namespace
