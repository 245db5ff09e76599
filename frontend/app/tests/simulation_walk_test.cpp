// The interactive simulation and the profile and structure editors as a user meets them in the
// running program, on the folders our engine wrote: the program started through its own
// start-up, the batch opened from the menu, each window reached by its button, key or menu
// entry. The simulations run the build's engine in its repeat mode; the test stops it as a
// user does. Every step compares the data folder before and after and keeps a picture of the
// window in build/test-artifacts/.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

constexpr forms::Color kRefused = forms::RGB(255, 0, 0);

// The gold peak of rbs-au-si's spectrum: 4He at 2000 keV scattered through 170 degrees into
// channels of 2 keV from 0 keV (ausi170.geo). Every channel above the middle between the
// silicon surface edge and the gold surface edge counts gold alone.
double kinematicFactor(double target) {
    const double m = 4.0026, theta = 170.0 * 3.14159265358979 / 180.0;
    const double s = std::sin(theta), c = std::cos(theta);
    const double k = (std::sqrt(target * target - m * m * s * s) + m * c) / (m + target);
    return k * k;
}
int firstGoldChannel() {
    const double si = kinematicFactor(27.9769) * 2000 / 2,
                 au = kinematicFactor(196.9666) * 2000 / 2;
    return static_cast<int>(std::lround((si + au) / 2));
}

class SimulationWalk : public ProgramTest {
  protected:
    SimulationWalk() { user.keepWarnings = true; }
    // The data folder, file by file.
    std::map<std::string, std::string> folder() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(data)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            out[e.path().filename().string()] = ss.str();
        }
        return out;
    }
    // The names of the files that differ between two pictures of the folder (new ones and
    // removed ones included).
    static std::set<std::string> changed(const std::map<std::string, std::string>& before,
                                         const std::map<std::string, std::string>& after) {
        std::set<std::string> out;
        for (const auto& [name, text] : after) {
            auto it = before.find(name);
            if (it == before.end() || it->second != text) out.insert(name);
        }
        for (const auto& [name, text] : before)
            if (!after.count(name)) out.insert(name);
        return out;
    }
    std::string file(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return fs::exists(fs::path(data) / name); }

    // The program left to run for a while, as a user who waits.
    void wait(int ms) {
        runUntil([] { return false; }, ms);
    }

    // How often the engine read its starting profile in this run (its sample log names each).
    int profileReads(const std::string& log) const { return profileReadsIn(file(log)); }

    fs::file_time_type written(const std::string& name) const {
        std::error_code ec;
        const auto t = fs::last_write_time(fs::path(data) / name, ec);
        return ec ? fs::file_time_type::min() : t;
    }
    // Runs the program until the engine has written the sample's report anew (after `since`)
    // and the plot has been refreshed from it.
    bool simulatedSince(fs::file_time_type since, const std::function<bool()>& plotted) {
        if (!runUntil([&] { return written("aus01.res") > since; })) return false;
        return runUntil(plotted, 30000);
    }
    // The engine compares the whole seconds of a file's time stamp: a user's next save comes
    // in a later second than the file's last write, as a person's typing does.
    void waitForNextSecond(const std::string& name) {
        const auto last = written(name);
        runUntil([&] {
            return fs::file_time_type::clock::now() - last > std::chrono::milliseconds(1100);
        });
    }

    // The gold counts of the curve the data-and-fit plot holds for the first spectrum.
    static double plottedGold() {
        if (!Mod::FitSpectra.dimensioned() || Mod::FitSpectra.UBound() < 0) return 0;
        const Mod::FitSpectrumRec& r = Mod::FitSpectra(0);
        if (!r.Fit.dimensioned()) return 0;
        double sum = 0;
        for (int c = firstGoldChannel(); c <= r.nchan && c <= r.Fit.UBound(); ++c) sum += r.Fit(c);
        return sum;
    }

    // A box emptied and typed into, then Enter, as a user does.
    void retype(forms::TextBox& box, const std::string& text, bool enter = true) {
        box.setEnabled(false);
        box.setText("");
        box.setEnabled(true);
        driver.type(box, text);
        if (enter) driver.type(box, "\r");
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    // The gold layer's thickness box of a simulation window holding 10: a text that is no
    // number is refused (the box keeps 10 and turns red, qvr.prf stays); 20 makes the engine
    // simulate again, and the plot's gold doubles: thin gold gives counts in proportion to
    // its atoms.
    void doubleTheGold(forms::TextBox& thickness, double gold) {
        const std::string profile = file("qvr.prf");
        retype(thickness, "abc");
        EXPECT_EQ(thickness.Text(), "10");
        EXPECT_EQ(thickness.BackColor(), kRefused);
        EXPECT_EQ(file("qvr.prf"), profile);

        waitForNextSecond("qvr.prf");
        const auto since = fs::file_time_type::clock::now();
        retype(thickness, "20");
        ASSERT_TRUE(simulatedSince(since, [&] { return plottedGold() > 1.5 * gold; }))
            << plottedGold() << " " << gold;
        EXPECT_NEAR(plottedGold() / gold, 2.0, 0.05);
    }

    // The program started on a copy of an example the engine ran, with its batch opened;
    // the boxes and the folder from here on are what a step is judged by.
    void openExample(const std::string& example, const std::string& batch) {
        copyExampleRun(example);
        start();
        openBatch(batch);
        from = user.shown.size();
        before = folder();
    }
    // An entry of the main window's menus chosen.
    bool choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }

    std::size_t from = 0;
    std::map<std::string, std::string> before;
};

// Simulation window: SimTool, the run switch, Simulate; the engine starts in repeat mode on
// the profile the window writes; a thickness typed re-simulates once and the plot holds the
// new spectrum, whose gold doubles with the gold layer; Exit ends the engine, which leaves
// its end mark talk.n.
TEST_F(SimulationWalk, TheSimulationWindowSimulatesTheThicknessTheUserTypes) {
    openExample("rbs-au-si", "ausi.spc");

    driver.click(forms::the<QVRcontrol>().Command5);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    SimulationForm& w = forms::the<SimulationForm>();
    EXPECT_EQ(w.Caption(), "Simulation from: QVR.PRF");
    EXPECT_EQ(w.List1.List(0), "10  1  0");
    EXPECT_EQ(w.List1.List(1), "10000  0  1");
    EXPECT_EQ(w.Command3(3).Caption(), "Stop");

    driver.click(w.Command3(3));
    EXPECT_EQ(w.Command3(3).Caption(), "Go");
    const auto since = fs::file_time_type::clock::now();
    driver.click(w.Command3(0));
    ASSERT_TRUE(simulatedSince(since, [&] {
        return w.Label2.Caption() == Simulation::Lbl2Cap(3) && plottedGold() > 0;
    })) << w.Label2.Caption();
    ASSERT_TRUE(engineRuns());
    // The engine reads the file the window writes, and only that one.
    EXPECT_NE(file("aus01.log").find("depth profile from qvr.prf"), std::string::npos);
    const double gold = plottedGold();
    EXPECT_EQ(profileReads("aus01.log"), 1);

    ASSERT_NO_FATAL_FAILURE(doubleTheGold(w.Text1(0), gold));
    EXPECT_EQ(w.List1.List(0).substr(0, 4), "20  ");
    wait(3000);
    EXPECT_EQ(file("qvr.prf").rfind("2\n20  1  0\n10000  0  1\n", 0), 0u) << file("qvr.prf");
    shot(w, "simulation-walk-simulation-window.png");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    // The plot opens on channels 0 to 512; the user widens it to the gold peak.
    plotfit& fit = forms::the<plotfit>();
    retype(fit.Text1, "1024", false);
    driver.click(fit.Command8);
    shot(fit, "simulation-walk-plotfit.png");

    driver.click(w.Command3(2));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000));
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_EQ(file("talk.n"), "n\n");
    EXPECT_FALSE(exists("talk.w"));
    // The engine's log, closed at its end, names one reading more: one simulation for the
    // one change.
    EXPECT_EQ(profileReads("aus01.log"), 2);

    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    // The user's inputs stay as they were; the profile and the engine's results change.
    const std::set<std::string> differ = changed(before, folder());
    for (const char* input : {"ausi.spc", "ausi.str", "ausi170.geo", "ausi.dat"})
        EXPECT_FALSE(differ.count(input)) << input;
    for (const char* result : {"qvr.prf", "aus01.prf", "aus01.res", "ausf0101.dat", "talk.n"})
        EXPECT_TRUE(differ.count(result)) << result;
}

// The simple simulator: Run QVR > Simulate Sample opens it on the sample, Simulate starts the
// engine in repeat mode on qvr.prf, a thickness typed re-simulates once with the gold doubled
// in the plot, Exit ends the engine.
TEST_F(SimulationWalk, TheSimpleSimulatorSimulatesTheThicknessTheUserTypes) {
    openExample("rbs-au-si", "ausi.spc");

    ASSERT_TRUE(choose("mnuSimulate"));
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince(from);
    SimpleSim& w = forms::the<SimpleSim>();
    EXPECT_EQ(w.Text1(0).Text(), "10");

    const auto since = fs::file_time_type::clock::now();
    driver.click(w.Command3(0));
    ASSERT_TRUE(simulatedSince(since, [] {
        return Simulation::simpleSim().QVRstate == 3 && plottedGold() > 0;
    })) << Simulation::simpleSim().QVRstate;
    EXPECT_NE(file("aus01.log").find("depth profile from qvr.prf"), std::string::npos);
    const double gold = plottedGold();

    ASSERT_NO_FATAL_FAILURE(doubleTheGold(w.Text1(0), gold));
    wait(3000);
    shot(w, "simulation-walk-simple-simulator.png");

    driver.click(w.Command4(0));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000));
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(file("talk.n"), "n\n");
    EXPECT_EQ(profileReads("aus01.log"), 2) << "one simulation for one change";
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // The simulation ran from the batch's own files and qvr.prf: the user's inputs stay as
    // they were, the profile holds the typed thickness.
    const auto after = folder();
    for (const char* input : {"ausi.spc", "ausi.str", "ausi170.geo", "ausi.dat"}) {
        ASSERT_TRUE(after.count(input)) << input;
        EXPECT_EQ(after.at(input), before.at(input)) << input;
    }
    EXPECT_FALSE(after.count("ausi170.geo.bak"));
    ASSERT_TRUE(after.count("qvr.prf"));
    EXPECT_NE(after.at("qvr.prf").find("20 "), std::string::npos) << after.at("qvr.prf");
}

// The layer editor, reached through Display qvr.ord > Layer editor, edits the profile the
// engine reads for the sample: the example's run takes every sample from qvr.prf, so it opens
// qvr.prf as it stands, with one column and one name for each of the structure's six logical
// elements; an amount typed shows at once in the details and the bars; a text without a number
// is refused; Save writes qvr.prf alone.
TEST_F(SimulationWalk, TheLayerEditorEditsTheProfileTheEngineReads) {
    openExample("rbs-multilayer", "mlay.spc");
    const std::string profile = file("qvr.prf");

    forms::the<Talvo_MDI>().pressButton("ord");
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    driver.click(forms::the<QVRordEditor>().Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    Edit_layer& e = forms::the<Edit_layer>();
    Layer_Details& d = forms::the<Layer_Details>();
    EXPECT_EQ(e.Caption(), "Layer Editor - qvr.prf");
    EXPECT_EQ(file("qvr.prf"), profile) << "opened as it stands";
    ASSERT_EQ(Mod::EditLayerCount, 3);
    const char* const names[] = {"Au", "Ag", "Ti", "O", "N", "Si"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Mod::Trim(d.Text1(i).Text()), names[i]) << i;
    EXPECT_FALSE(d.Text1(6).Visible());

    // Layer 1 holds Au 0.8 and Ag 0.2.
    const float bar = e.Shape1(0).Height();
    d.Text3(0).setText("abc");
    EXPECT_EQ(d.Text3(0).BackColor(), kRefused);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(1), .8f);
    EXPECT_FLOAT_EQ(e.Shape1(0).Height(), bar);
    d.Text3(0).setText("3");
    EXPECT_EQ(d.Text5(0).Text(), "0.9375");
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 3.2f);
    EXPECT_GT(e.Shape1(0).Height(), bar) << "the bar follows at once";
    shot(e, "simulation-walk-layer-editor.png");
    shot(d, "simulation-walk-layer-details.png");

    // The amount typed, and every other value with the digits the file held (0.333333 among
    // them, which a single's seven digits would write as .333333).
    driver.click(e.Command3);
    const std::string saved = file("qvr.prf");
    EXPECT_EQ(saved,
              " 3\n 200 3 0.2 0 0 0 0             | Au Ag Ti O  N  Si  \n"
              " 1500 0 0 0.333333 0.533333 0.133334 0             | Au Ag Ti O  N  Si  \n"
              " 20000 0 0 0 0 0 1             | Au Ag Ti O  N  Si  \n");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(changed(before, folder()), (std::set<std::string>{"qvr.prf"}));
}

// The tabular editor, View QVR > Profile file Editor, edits the profile its run settings name
// (QVR.PRF): the row the user picks is the row retyped, added and deleted layers and their
// count show at once, a row with an item that is no number is refused, Save writes QVR.PRF.
TEST_F(SimulationWalk, TheTabularEditorShowsEachChangeAndWritesTheChosenRow) {
    openExample("rbs-multilayer", "mlay.spc");

    ASSERT_TRUE(choose("mnuPRFeditor"));
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    PRFroughness& p = forms::the<PRFroughness>();
    EXPECT_EQ(p.Label1(4).Caption(), "QVR.PRF");
    ASSERT_EQ(p.List1.ListCount(), 3);
    EXPECT_EQ(p.Label1(1).Caption(), "Number of layers in profile file is 3");
    const std::string first = p.List1.List(0), third = p.List1.List(2);

    driver.select(p.List1, 1);
    EXPECT_EQ(p.List1.ListIndex(), 1);
    EXPECT_EQ(p.Text2.Text().substr(0, 5), "1500 ");
    retype(p.Text2, "1500 0 0 .5 .5 0 0");
    EXPECT_EQ(p.List1.List(0), first);
    EXPECT_EQ(p.List1.List(1), "2 1500  0 0 .5 .5 0 0 ");
    EXPECT_EQ(p.List1.List(2), third);

    retype(p.Text2, "1500 0 zero .5 .5 0 0");
    EXPECT_EQ(p.Text2.BackColor(), kRefused);
    EXPECT_EQ(p.List1.List(1), "2 1500  0 0 .5 .5 0 0 ");

    driver.click(p.Command6(0));
    ASSERT_EQ(p.List1.ListCount(), 4) << "shown at once";
    EXPECT_EQ(p.Label1(1).Caption(), "Number of layers in profile file is 4");
    EXPECT_EQ(p.List1.List(1), "2 0  0 0 0 0 0 0 ");
    EXPECT_EQ(p.List1.List(2), "3 1500  0 0 .5 .5 0 0 ");
    driver.select(p.List1, 3);
    retype(p.Text2, "30000 0 0 0 0 0 1");
    EXPECT_EQ(p.List1.List(3), "4 30000  0 0 0 0 0 1 ");
    EXPECT_EQ(p.List1.List(2), "3 1500  0 0 .5 .5 0 0 ");
    shot(p, "simulation-walk-profile-editor.png");

    driver.click(p.Command2(0));
    EXPECT_EQ(file("qvr.prf"),
              " 4 \n200 0.8 0.2 0 0 0 0 \n0 0 0 0 0 0 0 \n1500 0 0 .5 .5 0 0 \n"
              "30000 0 0 0 0 0 1 \n \n");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    const std::set<std::string> differ = changed(before, folder());
    EXPECT_TRUE(differ.count("qvr.prf"));
    for (const char* kept : {"mla01.prf", "mlay.str", "mlay.spc"})
        EXPECT_FALSE(differ.count(kept)) << kept;
}

// The structure editor's "Add new LE...": pure silicon, which the structure holds already. The
// silicon is the program's placeholder, so no box notes that two LEs are silicon until the
// user asks for a check; the editor stays in front.
TEST_F(SimulationWalk, AddingALogicalElementLeavesTheStructureEditorInFront) {
    openExample("rbs-au-si", "ausi.spc");

    ASSERT_TRUE(choose("mnuEditStructure"));
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& s = forms::the<Structure4>();
    driver.click(s.Command3(0));
    vb::DoEvents();
    EXPECT_EQ(s.List1.List(1), "3");
    EXPECT_EQ(Mod::Trim(s.List1.List(2)), "Si");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(forms::mdiFrame()->ActiveForm(), &s);
    shot(s, "simulation-walk-structure-editor-new-le.png");
    driver.click(s.Command1(4));  // Check
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_NE(boxesSince(from).find("logical element 1 = logical element 3  (Si)"), std::string::npos)
        << boxesSince(from);
    // Nothing is written until the user saves.
    const std::set<std::string> differ = changed(before, folder());
    for (const char* kept : {"ausi.str", "qvr.prf", "aus01.prf"})
        EXPECT_FALSE(differ.count(kept)) << kept;
}

}  // namespace
