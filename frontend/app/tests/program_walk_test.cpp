// The whole program walked as a new user would, on each shipped example's data folder after
// our engine has run it: the program started through its own start-up, the batch opened
// through Batch > OpenBatch, then every toolbar key, every menu entry of the main window and
// every entry of each window they open is chosen once. A box is a failure unless its text is
// one the program gives for that situation on those files (the list below); an exception is
// a failure too. Warnings stay on all the way (a warning is answered OK, not Cancel, which
// would silence the ones after it), and a print goes to a PDF file, which must then hold a
// page. Each window opened is kept as a picture in build/test-artifacts/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

using talvo_program::ProgramTest;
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
    {"VerifyNonRFile (alres.dat): OK for Sample Number = 1 and Geofile = alm.geo",
     "File alres.dat has 233 lines,    and has cross-sections between 0keV and 5000keV.    The "
     "header is mb: m is mb/sr, t is total Xsection (NRA), c is centre of mass. (press Cancel to "
     "silence this message)",
     "nrp-al's resonance cross-section file alres.dat passed the check: its summary follows the "
     "note on its header at each read of the geometry"},
    {"Geometry1.Load alm",
     "Struck particle 27Al not found in structure file New.str (press Cancel to silence this "
     "message)",
     "nrp-al: Setup > Geometries > New or Edit Geometry after Setup > Structure > New made the "
     "default structure New.str (one logical element of silicon) the current structure; the "
     "editor reads alm.geo, whose struck nucleus 27Al that structure lacks"},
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
    {"FileExists warning", "File niape01.dat does not exist. (press Cancel to silence this message)",
     "Plot Best Structure (Elt) on a sample without a compound: the engine wrote no table by elements"},
    {"FileExists warning", "File auspe01.dat does not exist. (press Cancel to silence this message)",
     "Plot Best Structure (Elt) on a sample without a compound: the engine wrote no table by elements"},
    {"FileExists warning", "File mlape01.dat does not exist. (press Cancel to silence this message)",
     "Plot Best Structure (Elt) on a sample without a compound: the engine wrote no table by elements"},
    {"FileExists warning", "File almpe01.dat does not exist. (press Cancel to silence this message)",
     "Plot Best Structure (Elt) on a sample without a compound: the engine wrote no table by elements"},
    {"FileExists warning", "File dempe01.dat does not exist. (press Cancel to silence this message)",
     "Plot Best Structure (Elt) on rbs-demo, whose one sample the engine never ran (qvr.ord leaves "
     "it unselected): no profile table by elements"},
    {"SetAutoFit warning", "Fit spectrum #0 not dimensioned! (press Cancel to silence this message)",
     "Plot Fit on rbs-demo, whose one sample the engine never ran: no fitted spectrum files, so "
     "the fit spectra have no channels and the range leaves each out with this warning"},
    {"SetAutoFit warning", "Fit spectrum #1 not dimensioned! (press Cancel to silence this message)",
     "Plot Fit on rbs-demo (see the box above), for its second spectrum"},
    {"PlotElements.Read01 error", "Error reading file de010101.dat.  (Cancel silences this message.)",
     "Plot Elemental Profiles on rbs-demo, whose one sample the engine never ran: no "
     "elemental-profile file"},
    {"PlotElements.Read01 error", "Error reading file ni010101.dat.  (Cancel silences this message.)",
     "Plot Elemental Profiles without point-by-point profiles: the engine wrote no elemental-profile file"},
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
    {"Parse_SMol: unrecognised name",
     "Unrecognised element name or isotope not on stable isotope list: SiO2",
     "rbs-demo's sio2.str names its first logical element by the compound name SiO2, which the "
     "engine takes from its compound data base; the front end's molecule parser reads element "
     "names only and says so at every read of the structure"},
    {"Parse_Mol error",
     "FATAL: Unrecognised submolecule SiO2 in molecule SiO2 (press Cancel to silence this message)",
     "rbs-demo's sio2.str names its first logical element by the compound name SiO2 (see the "
     "box above): the molecule parser of the structure reader says so too"},
    {"Are you Sure?", "Geometry unsaved. Continuing will lose changes",
     "the simple simulator opened again on rbs-demo, whose sample the engine never ran: in the "
     "result-batch start mode its first opening showed the missing best-fit geometry "
     "demG0101.geo, a new geometry the editor holds unsaved"},
    {"", "", ""},  // the end of the list; matches no box
};

std::string replaced(std::string text, const std::string& what, const std::string& by) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// Choices that still fail on these folders ("folder: where"), each with the fault that is
// being mended. Only shrinks.
const std::map<std::string, std::string> kStillFailing = {
};

// Entries and keys the walk leaves alone, by name: they start the engine or a program of the
// user's, or end the program.
const std::set<std::string> kSkipped = {
    "mnuLocalFit",     // runs the engine
    "mnuExecuteQVR",   // runs qvr.bat
    "mnuRunSamples",   // the engine on the selection
    "mnunotepad",      // the user's editor
    "mnuSpreadsheet",  // the user's spreadsheet
    "ViewQVRe", "ViewQVRf", "ViewQVRa", "ViewQVRb", "ViewQVRc", "ViewQVRd",  // the editor
    "RunQvr",          // runs qvr.bat
    "RunSimB",         // the engine in simulation mode
    "EXIT",            // the way out
};

// Entries of the main window that act on its own lists in place; they change the batch the
// others work on, so the walk takes them last.
const std::vector<std::string> kInPlace = {
    "mnuNextSample", "mnuPrevSample", "ctrl", "mnuaddsample", "mnuRemoveFile",
    "mnuRemoveAssociation", "mnuRemoveGeometry", "mnuDeleteSample", "mnuNew", "mnuSave",
};

std::string folded(const std::string& caption) {
    std::string c;
    for (char ch : caption)
        if (ch != '&') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return c;
}

// Entries of the opened windows that act in place: the clipboard, the window's own file, the
// window's own list.
bool inPlaceCaption(const std::string& caption) {
    const std::string c = folded(caption);
    for (const char* word : {"copy", "save", "next list item", "previous list item", "openderivative"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

// Captions of the opened windows' entries that start the engine or an outside program, or
// close the program; and "Save As" entries, which wait on a save dialog.
bool skippedCaption(const std::string& caption) {
    const std::string c = folded(caption);
    for (const char* word : {"run", "notepad", "spreadsheet", "excel", "editor of", "save as"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

// A print entry, as opposed to the printer's set-up: its page goes to the PDF file.
bool printCaption(const std::string& caption) {
    const std::string c = folded(caption);
    return c.find("print") != std::string::npos && c.find("setup") == std::string::npos &&
           c.find("set up") == std::string::npos;
}

std::set<forms::Form*> visibleForms() {
    std::set<forms::Form*> out;
    for (forms::Form* f : forms::Forms::loadedForms())
        if (f->Visible()) out.insert(f);
    return out;
}

void leaves(forms::Menu& m, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    const std::string here = path.empty() ? m.Caption() : path + " > " + m.Caption();
    if (m.items().empty()) {
        if (m.Caption() != "-" && !m.WindowList()) out.emplace_back(m.Name(), here);
        return;
    }
    for (const auto& item : m.items()) leaves(*item, here, out);
}

forms::Menu* findEntry(forms::Form& f, const std::string& name) {
    for (const auto& m : f.menus())
        if (forms::Menu* e = m->Name() == name ? m.get() : m->find(name)) return e;
    return nullptr;
}

struct Example {
    const char* folder;
    const char* batch;
};
// The example runs the build makes, with their batches.
const Example kExamples[] = {
    {"rbs-au-si", "ausi.spc"},
    {"rbs-multilayer", "mlay.spc"},
    {"rbs-demo", "demo.spc"},
    {"nrp-al", "alm.spc"},
    {"ni-au-on-si", "nias.spc"},
    {"ni-au-on-si-pointwise", "nias.spc"},  // the fit with point-by-point profiles
    {"rbs-au-sio2", "ausi.spc"},            // a substrate of a compound molecule
};

// A text window's print has nothing to print while it holds no lines: the log and report
// viewers on a folder where the engine wrote neither.
bool nothingToPrint(forms::Form* f) {
    if (auto* w = dynamic_cast<TextLog*>(f)) return w->List1.ListCount() == 0;
    if (auto* w = dynamic_cast<TextResults*>(f)) return w->List1.ListCount() == 0;
    return false;
}

class ProgramWalk : public ProgramTest, public ::testing::WithParamInterface<Example> {
  protected:
    // Runs one choice; returns the windows it showed, or what else happened.
    struct Outcome {
        std::vector<forms::Form*> opened;
        bool exception = false;
        bool boxes = false;     // it showed a box or a dialog
        bool closed = false;    // its own window went
        bool raised = false;    // a window already open came to the front
        bool viewed = false;    // a file went to the user's viewer or editor
        bool printed = false;   // a page went to the PDF file the printer writes
        bool nothing() const {
            return opened.empty() && !exception && !boxes && !closed && !raised && !viewed && !printed;
        }
    };
    Outcome act(const std::string& where, const std::function<void()>& choose, forms::Form* owner = nullptr) {
        Outcome out;
        const std::set<forms::Form*> before = visibleForms();
        forms::Form* active = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
        const std::size_t from = user.shown.size();
        const std::size_t viewedBefore = viewer.shown.size();
        std::error_code ec;
        fs::remove(user.printTo, ec);
        try {
            choose();
            vb::DoEvents();
        } catch (const std::exception& e) {
            boxFailures[where].push_back(std::string("exception ") + e.what());
            out.exception = true;
        }
        out.boxes = user.shown.size() > from;
        out.viewed = viewer.shown.size() > viewedBefore;
        out.printed = fs::is_regular_file(user.printTo, ec) && fs::file_size(user.printTo, ec) > 0;
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const auto& s = user.shown[i];
            if (s.kind == "box" && !allowed(s)) boxFailures[where].push_back("[" + s.title + "] " + s.text);
        }
        const std::set<forms::Form*> after = visibleForms();
        for (forms::Form* f : after)
            if (!before.count(f)) out.opened.push_back(f);
        out.closed = owner && !after.count(owner);
        forms::Form* now = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
        out.raised = now && now != active && now != owner;
        return out;
    }

    void closeNew(const std::set<forms::Form*>& keep) {
        for (int round = 0; round < 4; ++round) {
            bool any = false;
            for (forms::Form* f : forms::Forms::loadedForms()) {
                if (keep.count(f) || dynamic_cast<forms::MDIForm*>(f) || f->Name() == "QVRcontrol") continue;
                any = true;
                try {
                    f->Unload();
                } catch (const std::exception& e) {
                    failures.push_back("unloading " + f->Name() + ": " + e.what());
                }
                break;
            }
            vb::DoEvents();
            if (!any) break;
        }
    }

    // Choices that clear the batch: the batch is opened again, so every choice meets it.
    void reopenIfCleared() {
        if (Mod::BatchName == batchName() && Mod::NumSamples >= 1) return;
        openBatch(GetParam().batch);
    }
    std::string batchName() const {
        std::string b = GetParam().batch;
        return b.substr(0, b.rfind('.'));
    }

    void picture(forms::Form& f) {
        const std::string name = std::string("walk-") + GetParam().folder + "-" + f.Name() + ".png";
        if (pictured.insert(f.Name()).second) {
            EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << f.Name();
        }
    }

    bool allowed(const talvo_program::Shown& s) const {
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

    std::vector<std::string> failures;
    std::map<std::string, std::vector<std::string>> boxFailures;
    mutable std::set<std::size_t> matched;  // the entries of kAllowedBoxes met
    std::set<std::string> pictured;
};

TEST_P(ProgramWalk, EveryWindowOpensWithoutAnErrorBox) {
    copyExampleRun(GetParam().folder);
    user.keepWarnings = true;
    // A program of its own: no PDF file chosen yet for its printer; the first print asks.
    forms::Printer().setFileName("");
    user.printTo = (root / "walk-print.pdf").string();
    auto checkBoxes = [this](const std::string& where, std::size_t from) {
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box" && !allowed(user.shown[i]))
                boxFailures[where].push_back("[" + user.shown[i].title + "] " + user.shown[i].text);
    };
    start();
    checkBoxes("start-up", 0);
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    {
        const std::size_t from = user.shown.size();
        openBatch(GetParam().batch);
        checkBoxes("Batch > OpenBatch", from);
    }
    ASSERT_EQ(Mod::BatchName, batchName());
    ASSERT_GE(Mod::NumSamples, 1);
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    QVRcontrol& w = forms::the<QVRcontrol>();
    const std::set<forms::Form*> base = visibleForms();

    // Each window reached from the frame or the main window, with how to reach it again.
    std::vector<std::pair<std::string, std::function<void()>>> reached;
    auto note = [&](const Outcome& o, const std::function<void()>& again) {
        for (forms::Form* f : o.opened) {
            picture(*f);
            reached.emplace_back(f->Name(), again);
        }
    };

    for (const std::string& key : frame.buttonKeys()) {
        if (kSkipped.count(key) || !frame.ButtonEnabled(key)) continue;
        auto again = [key] { forms::the<Talvo_MDI>().pressButton(key); };
        const std::set<forms::Form*> keep = visibleForms();
        const Outcome o = act("key " + key, again);
        if (o.nothing() && key != "ctrl") boxFailures["key " + key].push_back("does nothing");
        note(o, again);
        closeNew(keep);
        reopenIfCleared();
    }

    auto walkMenus = [&](forms::Form& f, bool top) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& m : f.menus()) leaves(*m, "", entries);
        std::stable_partition(entries.begin(), entries.end(), [](const auto& e) {
            return std::find(kInPlace.begin(), kInPlace.end(), e.first) == kInPlace.end();
        });
        const std::string formName = f.Name();
        for (const auto& [name, path] : entries) {
            if (kSkipped.count(name)) continue;
            forms::Form* owner = forms::Forms::find(formName);
            if (!owner) break;
            forms::Menu* entry = findEntry(*owner, name);
            if (!entry || !entry->Enabled() || !entry->Visible()) continue;
            if (!top && skippedCaption(entry->Caption())) continue;
            if (!top) {
                std::set<forms::Form*> own = base;
                own.insert(owner);
                closeNew(own);
            }
            auto again = [formName, name] {
                if (forms::Form* o = forms::Forms::find(formName))
                    if (forms::Menu* e = findEntry(*o, name)) e->choose();
            };
            const std::set<forms::Form*> keep = visibleForms();
            const Outcome o = act(formName + ": " + path, again, top ? nullptr : owner);
            const bool inPlace = top ? std::find(kInPlace.begin(), kInPlace.end(), name) != kInPlace.end()
                                     : inPlaceCaption(entry->Caption());
            if (o.nothing() && !inPlace) boxFailures[formName + ": " + path].push_back("does nothing");
            if (printCaption(entry->Caption()) && !o.printed && !nothingToPrint(owner))
                boxFailures[formName + ": " + path].push_back("no page in the PDF file");
            if (top) note(o, again);
            for (forms::Form* opened : o.opened) picture(*opened);
            closeNew(keep);
            reopenIfCleared();
        }
    };
    walkMenus(w, true);
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>()) << "the walk closed the main window";

    // One level down: each window reached, opened again, and its own entries walked.
    std::set<std::string> walked;
    for (const auto& [name, again] : reached) {
        if (!walked.insert(name).second) continue;
        const std::set<forms::Form*> keep = visibleForms();
        act("reopening " + name, again);
        if (forms::Form* opened = forms::Forms::find(name)) walkMenus(*opened, false);
        closeNew(keep);
        reopenIfCleared();
    }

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
    std::cout << GetParam().folder << ": windows walked " << walked.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Examples, ProgramWalk, ::testing::ValuesIn(kExamples),
                         [](const auto& info) {
                             std::string n = info.param.folder;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
