// The whole program walked as a new user would, on each shipped example's data folder after
// our engine has run it: the program started through its own start-up, the batch opened
// through Batch > OpenBatch, then every toolbar key, every menu entry of the main window and
// every entry of each window they open is chosen once. A box is a failure unless its text is
// one the program gives for that situation on those files (the list below); an exception is
// a failure too. Warnings stay on all the way (a warning is answered OK, not Cancel, which
// would silence the ones after it), and a print goes to a PDF file, which must then hold a
// page. Each window opened is kept as a picture in build/test-artifacts/.

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "frontend/app/tests/walk_support.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

using talvo_walk::Example;
using talvo_walk::replaced;
namespace fs = std::filesystem;

// The boxes the program rightly gives on these folders, each with the situation that gives
// it. A box is matched by its exact title and prompt, in which "<data>" stands for the data
// directory and "<engine>" for the engine directory.
struct AllowedBox {
    const char* title;
    const char* prompt;
    const char* situation;
};
const AllowedBox kAllowedBoxes[] = {
    // ---- the main window, the frame, the run set-up, settings and help ----
    {"Open TALVO.INI error, warning only!", "Can't Open talvo.ini",
     "Batch > Open Talvo.INI (and the plot windows' File > Open Talvo.INI) in a data folder "
     "without talvo.ini: the settings file is looked for in the data directory"},
    {"Save *.INI (talvo.ini file) warning",
     "Storing redimensions the PlotFit separated spectra details arrays!  Do you want to continue?",
     "Save Talvo.INI (main window and plot windows) once a sample is shown: showing it sized the "
     "separated-spectra styles past 21 entries, which the settings file keeps 21 of"},
    {"Morvessa Help : various code details",
     "'QVR.EXE' is <banner>\n'Talvo.EXE' is Doridi<version>\n\nThe compilation comment for Talvo "
     "is: \n''\n\nGlossary for Talvo 9.3\n ",
     "Help > About the current QVR and Talvo codes: the code details, always shown"},
    {"The Ion Beam Analysis Morvessa Help Window",
     "Morvessa is made of two programs: QVR, the computation engine, and Talvo, this graphical "
     "front end.\n\nTalvo is the graphical interface to QVR, which has its own manual (QVR9 "
     "Manual, in the QVR directory).\n\nFurther help comes from the Help menu (the Glossary above "
     "all), from special buttons in the windows, and above all from the tool tips that every "
     "window component carries: rest the mouse on a control to read it.",
     "Help > General Help: the help text, always shown"},
    {"QVRcontrol  Help  (see QVR9 Manual sections 2.2 & 9)",
     "QVR looks for its selection (QVR.ORD), profile (QVR.PRF) and technical (QVR.TCN) files in "
     "the current directory.\n\nThe run commands use the parameters of the QVRsetup window, and "
     "the existing QVR.TCN when fitting is selected.\n\n\"Run local fitting\" ticks the option "
     "\"Local Min from QVR.PRF\" of QVRsetup.\n\nQVRsetup writes both QVR.BAT and QVR.TCN.",
     "Run QVR > Help: the help text, always shown"},
    {"Talvo", "Not implemented yet!",
     "Run QVR > Run Simulation from *.prf, Run Batch and Run Sample: commands the program keeps "
     "without an action"},
    {"Talvo", "Not implemented yet", "Setup > Geometries > Replace Geometry: a command without an action"},
    {"Talvo", "fit-layer not implemented yet", "the toolbar key PlotFit (layers), which has no window"},
    {"Sorry!", "Please select an Association to break from the Associations box",
     "Spectra > Break Association with no association selected in the main window's list"},
    {"Talvo", "Error with log file",
     "View Log (key and menu) on rbs-demo, whose one sample the engine never ran (qvr.ord leaves "
     "it unselected), so that it wrote no sample log"},
    // ---- the geometry windows ----
    {"VerifyNonRFile (alres.dat)",
     "Non-Rutherford file starts with mbarn/sr keyword (press Cancel to silence this message)",
     "nrp-al's geometry names the resonance cross-section file alres.dat, which begins with the "
     "mbarn/sr unit keyword: the check of the file notes it at each read of the geometry"},
    {"Geometry file write routine",
     "This derivative geometry names no default geometry file: choose one with Browse before "
     "saving",
     "the geometry editor's File > Save after File > OpenDerivative when no default geometry "
     "file was chosen: the derivative could not be read back, so the geometry is kept"},
    // ---- the spectra, fit and depth-profile plots and the result tools ----
    {"Open TALVO.INI error, warning only!", "Can't Open <data>/talvo.ini",
     "the spectra plot's File > Open Talvo.INI: the data directory holds no talvo.ini"},
    {"PlotFit - separated spectra", "no separated spectra visible",
     "the fit plot's Options > Plot SepSpec before Sep Spectra has read the separated spectra"},
    {"PlotElements.Read01 error", "Error reading file au010101.dat.  (Cancel silences this message.)",
     "Plot Elemental Profiles without point-by-point profiles: the engine wrote no elemental-profile file"},
    {"PlotElements.Read01 error", "Error reading file ml010101.dat.  (Cancel silences this message.)",
     "Plot Elemental Profiles without point-by-point profiles: the engine wrote no elemental-profile file"},
    {"PlotElements.Read01 error", "Error reading file al010101.dat.  (Cancel silences this message.)",
     "Plot Elemental Profiles without point-by-point profiles: the engine wrote no elemental-profile file"},
    // ---- the simulation, profile and structure windows ----
    {"Please Check", "Over write ausi.str?",
     "Structure1 (element selection) > File > Save on the batch's own structure file, which "
     "exists"},
    {"Please Check", "Over write mlay.str?",
     "Structure1 (element selection) > File > Save on the batch's own structure file, which "
     "exists"},
    {"Please Check", "Over write sio2.str?",
     "Structure1 (element selection) > File > Save on the batch's own structure file, which "
     "exists"},
    {"Please Check", "Over write alm.str?",
     "Structure1 (element selection) > File > Save on the batch's own structure file, which "
     "exists"},
    {"Please Check", "Over write nias.str?",
     "Structure1 (element selection) > File > Save on the batch's own structure file, which "
     "exists"},
    {"Are you Sure?", "Geometry unsaved. Continuing will lose changes",
     "the simple simulator opened again on rbs-demo, whose sample the engine never ran: in the "
     "result-batch start mode its first opening showed the missing best-fit geometry "
     "demG0101.geo, a new geometry the editor holds unsaved"},
    {"VerifyNonRFile (alres.dat): OK for Sample Number = 1 and Geofile = alm.geo",
     "File alres.dat has 233 lines,    and has cross-sections between 0keV and 5000keV.    The "
     "header is mb: m is mb/sr, t is total Xsection (NRA), c is centre of mass. (press Cancel to "
     "silence this message)",
     "nrp-al's resonance cross-section file alres.dat passed the check: its summary follows the "
     "note on its header at each read of the geometry"},
    {"", "", ""},  // the end of the list; matches no box
};

// Choices that still fail on these folders ("folder: where"), each with the fault that is
// being mended. Only shrinks.
const std::map<std::string, std::string> kStillFailing;

// The example runs the build makes, with their batches.
const Example kExamples[] = {
    {"rbs-au-si", "ausi.spc"},
    {"rbs-multilayer", "mlay.spc"},
    {"rbs-demo", "demo.spc"},
    {"nrp-al", "alm.spc"},
    {"ni-au-on-si", "nias.spc"},  // the fit, with point-by-point profiles
    {"rbs-au-sio2", "ausi.spc"},            // a substrate of a compound molecule
};

class ProgramWalk : public talvo_walk::WalkTest, public ::testing::WithParamInterface<Example> {
  protected:
    void opened(forms::Form& f, const std::string&, const std::function<void()>&) override {
        pictureOnce(f, std::string("walk-") + GetParam().folder);
    }

    bool allowed(const talvo_program::Shown& s) const override {
        std::string prompt = replaced(replaced(s.text, data, "<data>"), engine, "<engine>");
        prompt = replaced(replaced(prompt, Mod::SyntaxEngineVersion, "<banner>"), Mod::TalvoVersion(), "<version>");
        prompt = replaced(prompt, Mod::EBSFilePath, "<ebs>");
        for (std::size_t i = 0; i < std::size(kAllowedBoxes); ++i) {
            const AllowedBox& a = kAllowedBoxes[i];
            if (*a.situation && s.title == a.title && prompt == a.prompt) {
                matched.insert(i);
                return true;
            }
        }
        return false;
    }

    // A text window's print has nothing to print while it holds no lines: the log and report
    // viewers on a folder where the engine wrote neither.
    bool nothingToPrint(forms::Form* f) const override {
        if (auto* w = dynamic_cast<TextLog*>(f)) return w->List1.ListCount() == 0;
        if (auto* w = dynamic_cast<TextResults*>(f)) return w->List1.ListCount() == 0;
        return false;
    }

    // The allowed boxes this walk met go to a file; once every example has been walked by
    // this test program, an entry that no example meets any more is a failure.
    void checkAllowedBoxesStillMet() {
        const fs::path dir = forms::testkit::artifactsDir();
        auto record = [&](const char* folder) { return dir / (std::string("walk-allowed-") + folder + ".txt"); };
        {
            std::ofstream out(record(GetParam().folder), std::ios::trunc);
            for (std::size_t i : matched) out << i << "\n";
        }
        std::error_code ec;
        const auto built = fs::last_write_time("/proc/self/exe", ec);
        if (ec) return;
        std::set<std::size_t> met;
        for (const Example& e : kExamples) {
            const fs::path f = record(e.folder);
            const auto written = fs::last_write_time(f, ec);
            // An example not yet walked by this build: the check waits for it.
            if (ec || written < built) return;
            std::ifstream in(f);
            for (std::size_t i; in >> i;) met.insert(i);
        }
        for (std::size_t i = 0; i < std::size(kAllowedBoxes); ++i)
            if (*kAllowedBoxes[i].situation && !met.count(i))
                failures.push_back(std::string("an allowed box no example meets any more: [") +
                                   kAllowedBoxes[i].title + "] " + kAllowedBoxes[i].prompt);
    }

    mutable std::set<std::size_t> matched;  // the entries of kAllowedBoxes met
};

TEST_P(ProgramWalk, EveryWindowOpensWithoutAnErrorBox) {
    example = GetParam();
    copyExampleRun(GetParam().folder);
    user.keepWarnings = true;
    walksPrints = true;
    // A program of its own: no PDF file chosen yet for its printer; the first print asks.
    forms::Printer().setFileName("");
    user.printTo = (root / "walk-print.pdf").string();
    start();
    checkBoxes("start-up", 0);
    checkShownWindows("start-up");
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    openExampleBatch();
    ASSERT_EQ(Mod::BatchName, batchName());
    ASSERT_GE(Mod::NumSamples, 1);
    const std::size_t walked = walkEverything();

    // Nothing the walk chose may leave a geometry of the example that no longer reads (a save
    // answered as a careful user does keeps every file readable).
    for (const auto& e : std::filesystem::directory_iterator(exampleRuns() + "/" + GetParam().folder)) {
        if (e.path().extension() != ".geo") continue;
        std::int16_t failed = 0;
        Mod::ReadGeometry(e.path().stem().string(), failed);
        if (failed != 0) failures.push_back("the geometry " + e.path().filename().string() + " no longer reads");
    }

    // A still-failing line of this example whose choice fails no more must go.
    const std::string prefix = std::string(GetParam().folder) + ": ";
    for (const auto& [line, reason] : kStillFailing)
        if (line.rfind(prefix, 0) == 0 && !boxFailures.count(line.substr(prefix.size())))
            failures.push_back("a still-failing line that no longer fails: " + line);
    checkAllowedBoxesStillMet();

    std::ostringstream unexpected;
    for (const auto& [where, boxes] : boxFailures) {
        if (kStillFailing.count(prefix + where)) continue;
        for (const auto& b : boxes) unexpected << where << " -> " << b << "\n";
    }
    for (const auto& f : failures) unexpected << f << "\n";
    EXPECT_TRUE(unexpected.str().empty()) << GetParam().folder << ":\n" << unexpected.str();
    std::cout << GetParam().folder << ": windows walked " << walked << "\n";
}

INSTANTIATE_TEST_SUITE_P(Examples, ProgramWalk, ::testing::ValuesIn(kExamples),
                         [](const auto& info) {
                             std::string n = info.param.folder;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// ---- walks of a user's sessions beyond one batch: a restart, an added spectrum, a change of
// batch with the result windows open. Every box and every window on the way is checked as in
// the walk above.

class SessionWalk : public talvo_walk::WalkTest {
  protected:
    SessionWalk() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        talvo_walk::WalkTest::TearDown();
    }
    void opened(forms::Form& f, const std::string&, const std::function<void()>&) override {
        pictureOnce(f, "walk-session-" + testFileName());
    }
    bool allowed(const talvo_program::Shown& s) const override {
        std::string prompt = replaced(replaced(s.text, data, "<data>"), engine, "<engine>");
        prompt = replaced(replaced(prompt, Mod::SyntaxEngineVersion, "<banner>"), Mod::TalvoVersion(), "<version>");
        for (const AllowedBox& a : kAllowedBoxes)
            if (*a.situation && s.title == a.title && prompt == a.prompt) return true;
        return extraAllowed && extraAllowed(s);
    }
    // Lets the program run (its timers, the engine) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int ms) { return runUntil(condition, ms); }
    std::function<bool(const talvo_program::Shown&)> extraAllowed;
};

// rbs-au-si run from the front end (its folder holds no qvr.tcn), EXIT answered Yes to saving
// Talvo.INI, the program started again: the windows the start-up restores open on what the
// folder holds, with no box and no design placeholder.
TEST_F(SessionWalk, RestartInAFolderWithoutQvrTcn) {
    example = {"rbs-au-si", "ausi.spc"};
    copyExampleRun("rbs-au-si");
    ASSERT_FALSE(fs::exists(fs::path(data) / "qvr.tcn"));
    extraAllowed = [](const talvo_program::Shown& s) {
        // The exit's question, and the technical window's note on a run set up to simulate.
        return (s.title == "Exit Talvo" && s.text == "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)") ||
               (s.title == "Simulation from QVR.TCN disabled" &&
                s.text == "This is interpreted as choosing the Simulate option in QVRsetup (press Cancel to silence this message)");
    };
    start();
    checkBoxes("start-up", 0);
    openExampleBatch();
    step("key RunQvr", [] { forms::mdiFrame()->pressButton("RunQvr"); });
    ASSERT_TRUE(waitFor([] { return !engineRuns(); }, 120000));
    // The set-up and its technical window open at the exit, as a user leaves them.
    step("key QVRsetup", [] { forms::mdiFrame()->pressButton("QVRsetup"); });
    ASSERT_TRUE(forms::isLoaded<qvrsetup>());
    step("QVR Setup: Tech Setup", [this] { driver.click(forms::the<qvrsetup>().ShowTechSet); });
    const std::size_t before = user.shown.size();
    user.boxAnswers.push_back(vb::vbYes);
    step("key EXIT", [] { forms::mdiFrame()->pressButton("EXIT"); });
    ASSERT_GT(user.shown.size(), before);
    EXPECT_EQ(user.shown[before].text, "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)");
    ASSERT_FALSE(forms::isLoaded<Talvo_MDI>());

    const std::size_t restart = user.shown.size();
    start();
    checkBoxes("the start again", restart);
    checkShownWindows("the start again");
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    for (forms::Form* f : talvo_walk::visibleForms()) opened(*f, "the start again", [] {});
    expectNoFailures();
}

// The fitted ni-au-on-si sample gets a second spectrum (Spectra > Add Spectra, a Durham file,
// "Store file and geo file, and associate"); then the fit plot, the results and the fit
// tools: each spectrum is drawn with what it has. The new spectrum is not fitted yet, so the
// engine has written no result files for it: that is its normal state, and no window gives a
// box for it, nor labels a curve with a file that does not exist.
TEST_F(SessionWalk, AddingASpectrumToAFittedSample) {
    example = {"ni-au-on-si", "nias.spc"};
    copyExampleRun("ni-au-on-si");
    std::ofstream(fs::path(data) / "durham1.nec", std::ios::binary)
        << "Identifier  durham1  LT = 285 RT 300\r\nDate: x12:05:07 3/3/2016\r\nConversion 2 50\r\n"
           "Beam He++\r\nEnergy MeV 2.0\r\nTheta 0\r\nPsi 15\r\nOmega 5\r\nFWHM 15\r\n"
           "Geometry IBM\r\nCharge 10\r\n1 2 3 4\r\n5 6 7 8\r\n";
    start();
    openExampleBatch();
    step("Spectra > Add Spectra", [] { forms::the<QVRcontrol>().findMenu("mnuAddFiles")->choose(); });
    ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
    DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
    driver.select(d.Combo1, d.DurhamIndex);
    d.Text1.setText("*.nec");
    driver.key(d.Text1, 0x01000004);  // Return
    int at = -1;
    for (int i = 0; i < d.File1.ListCount(); ++i)
        if (d.File1.List(i) == "durham1.nec") at = i;
    ASSERT_GE(at, 0);
    step("the Durham file chosen", [&] { driver.select(d.File1, at); });
    // The angles a Durham file does not give, typed as the store asks.
    d.Text2(9).setText("165");
    d.Text2(10).setText("0");
    d.Check1.setValue(0);
    // The spectrum under a name of its own, beside the machine file.
    d.Text2(21).setText("spc");
    step("Store file and geo file, and associate", [&] { driver.click(d.Command5); });
    ASSERT_GE(Mod::Samples[1].NumSpectra, 2) << boxesSince(0);
    step("Cancel", [&] { driver.click(d.Command2); });
    for (const char* key : {"Fit", "spec", "Results", "ele", "Struc-Mol", "Struc-Elt"})
        step(std::string("key ") + key, [key] { forms::mdiFrame()->pressButton(key); });
    // Each curve of the fit plot is named after a file of the folder (its data file, or the
    // engine's fit file of a fitted spectrum), the text before the label's last dot.
    ASSERT_GE(Mod::NSpec, 2);
    auto names = [&](const std::string& label) {
        const std::string stem = label.substr(0, label.rfind('.'));
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string f = Mod::LowerText(e.path().filename().string());
            if (f == Mod::LowerText(stem) || Mod::LowerText(e.path().stem().string()) == Mod::LowerText(stem))
                return true;
        }
        return false;
    };
    for (int j = 0; j < Mod::NSpec; ++j)
        for (const std::string& label : {Mod::FitSpectra(j).DataLabel, Mod::FitSpectra(j).FitLabel})
            if (!label.empty()) {
                EXPECT_TRUE(names(label)) << "spectrum " << j + 1 << ": a curve labelled " << label;
            }
    expectNoFailures();
}

// rbs-demo, whose folder holds no profile file (the engine never ran its sample): View QVR >
// "Profile file Editor" shows an empty profile with the structure's true labels and says once
// that the file does not exist yet; Save writes nothing while the profile has no layer; a
// layer added and saved is written, and reads back.
TEST_F(SessionWalk, TheProfileEditorOnABatchWithoutAProfile) {
    example = {"rbs-demo", "demo.spc"};
    copyExampleRun("rbs-demo");
    ASSERT_FALSE(fs::exists(fs::path(data) / "qvr.prf"));
    const std::string missing =
        "The profile file QVR.PRF does not exist yet: the editor shows an empty profile. Add a "
        "layer (AddLayer) and save to write it.";
    const std::string noLayers = "The profile has no layers: nothing is written. Add a layer (AddLayer) first.";
    extraAllowed = [&](const talvo_program::Shown& s) {
        return (s.title == "PRFroughness.Form" && s.text == missing) ||
               (s.title == "QVR.PRF editor" && s.text == noLayers);
    };
    start();
    openExampleBatch();
    const auto before = snapshot({"."});
    const std::size_t from = user.shown.size();
    step("View QVR > Profile file Editor", [] { forms::the<QVRcontrol>().findMenu("mnuPRFeditor")->choose(); });
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    PRFroughness& w = forms::the<PRFroughness>();
    ASSERT_TRUE(w.Visible());
    std::size_t said = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i) said += user.shown[i].kind == "box";
    EXPECT_EQ(said, 1u) << boxesSince(from);
    // The labels of the profile and structure at hand, none of the designer's.
    EXPECT_EQ(w.Label1(4).Caption(), "QVR.PRF");
    EXPECT_EQ(w.Label1(1).Caption(), "Number of layers in profile file is 0");
    EXPECT_EQ(w.Label1(2).Caption(), "Number of logical elements in profile file is " + std::to_string(Mod::STRfile.LEcount));
    EXPECT_EQ(w.Frame1(1).Caption().rfind("Structure file is " + Mod::STRfile.FileName, 0), 0u) << w.Frame1(1).Caption();
    EXPECT_EQ(w.Frame1(1).Caption().find("XXX"), std::string::npos);
    EXPECT_NE(w.Text2.Text(), "Text2");
    EXPECT_EQ(w.List1.ListCount(), 0);

    // Save with no layer writes nothing.
    step("Profile file editor: Save", [&] { driver.click(w.Command2(0)); });
    EXPECT_EQ(differences(before, snapshot({"."})), "");

    // A layer added and saved: the profile of one layer, which the profile reader takes.
    step("Profile file editor: AddLayer", [&] { driver.click(w.Command6(0)); });
    EXPECT_EQ(w.Label1(1).Caption(), "Number of layers in profile file is 1");
    ASSERT_EQ(w.List1.ListCount(), 1);
    step("Profile file editor: Save", [&] { driver.click(w.Command2(0)); });
    ASSERT_TRUE(fs::exists(fs::path(data) / "QVR.PRF") || fs::exists(fs::path(data) / "qvr.prf"));
    Mod::PRFrec back;
    ASSERT_TRUE(Mod::LoadPRFrec("QVR.PRF", back));
    EXPECT_EQ(back.numLayers, 1);
    EXPECT_TRUE(Mod::PRFfitsStructure("QVR.PRF", Mod::STRfile));
    expectNoFailures();
}

// Three batches in one folder (two the engine ran, one it never ran); every result window of
// the first batch open, then Batch > OpenBatch of the second and of the third: no box, and no
// window left showing the first batch's files.
TEST_F(SessionWalk, ABatchChangeWithEveryResultWindowOpen) {
    example = {"rbs-au-si", "ausi.spc"};
    for (const char* folder : {"rbs-au-si", "rbs-multilayer", "rbs-demo"})
        for (const auto& e : fs::directory_iterator(exampleRuns() + "/" + folder))
            fs::copy(e.path(), fs::path(data) / e.path().filename(), fs::copy_options::skip_existing);
    start();
    openExampleBatch();
    for (const char* key : {"spec", "Fit", "Struc-Mol", "Struc-Elt", "ele", "log", "Results"})
        step(std::string("key ") + key, [key] { forms::mdiFrame()->pressButton(key); });
    // What names the first batch's files: its sample's result files and its data file.
    auto staleIn = [](forms::Form& f) {
        std::vector<std::string> out;
        if (f.Caption().find("aus0") != std::string::npos || f.Caption().find("ausi") != std::string::npos)
            out.push_back("caption " + f.Caption());
        for (forms::Control* c : f.allControls()) {
            if (!c->widget() || !c->widget()->isVisible()) continue;
            std::string text;
            if (auto* l = dynamic_cast<forms::Label*>(c)) text = l->Caption();
            else if (auto* t = dynamic_cast<forms::TextBox*>(c)) text = t->Text();
            else if (auto* b = dynamic_cast<forms::ListBox*>(c))
                for (int i = 0; i < b->ListCount(); ++i) text += b->List(i) + "\n";
            if (text.find("aus0") != std::string::npos || text.find("ausi") != std::string::npos)
                out.push_back(c->Name() + " " + text.substr(0, 80));
        }
        return out;
    };
    for (const char* batch : {"mlay.spc", "demo.spc"}) {
        const std::size_t from = user.shown.size();
        openBatch(batch);
        checkBoxes(std::string("Batch > OpenBatch ") + batch, from);
        checkShownWindows(std::string("Batch > OpenBatch ") + batch);
        for (forms::Form* f : talvo_walk::visibleForms()) {
            opened(*f, batch, [] {});
            for (const std::string& stale : staleIn(*f))
                failures.push_back(std::string("after opening ") + batch + ", " + f->Name() + " shows the first batch: " + stale);
        }
    }
    expectNoFailures();
}

}  // namespace
