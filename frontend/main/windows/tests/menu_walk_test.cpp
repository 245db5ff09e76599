// The whole program walked as a curious user would: started on a copy of a data directory our
// engine wrote, every enabled menu entry and toolbar key of the frame and the main window is
// chosen once, and so is every enabled entry of each window that opens from them. Every box is
// answered with Cancel or No where it offers one and every file dialog is cancelled. Each
// choice must end without an exception and either show a window or a box (or close its own
// window); the build checks every index it takes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/viewer.hpp"

namespace {

namespace fs = std::filesystem;

// Answers as a cautious user: Cancel where the box has it, else No, else its default
// button; every file, colour, font and printer dialog cancelled. Counts what it was shown.
class CautiousUser : public vb::Dialogs {
  public:
    int msgBox(const std::string& prompt, int style, const std::string&) override {
        ++shown;
        last = prompt;
        switch (vb::buttonSet(style)) {
            case vb::vbOKCancel:
            case vb::vbYesNoCancel:
            case vb::vbRetryCancel:
                return vb::vbCancel;
            case vb::vbYesNo:
                return vb::vbNo;
            default:
                return vb::defaultAnswer(style);
        }
    }
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
        ++shown;
        last = "file dialog " + spec.dialogTitle;
        return std::nullopt;
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t) override {
        ++shown;
        return std::nullopt;
    }
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec&) override {
        ++shown;
        return std::nullopt;
    }
    std::optional<std::string> printerDialog() override {
        ++shown;
        return std::nullopt;
    }
    int shown = 0;
    std::string last;
};

// Entries and keys the walk leaves alone, by name: they start the engine or a program of the
// user's, print, or end the program (the exit is walked by the start-up tests).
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

// Entries of the main window that act on its own lists in place, with nothing more to show;
// they change the batch the others work on, so the walk takes them last.
const std::vector<std::string> kInPlace = {
    "mnuNextSample",         // the next sample shown in the window itself
    "mnuPrevSample",         // the previous one
    "ctrl",                  // the main window, already shown
    "mnuaddsample",          // a new sample appended to the selector
    "mnuRemoveFile",         // the selected spectrum taken off the lists
    "mnuRemoveAssociation",  // the selected association taken off
    "mnuRemoveGeometry",     // the selected geometry taken off
    "mnuDeleteSample",       // the last sample dropped (the first asks)
    "mnuNew",                // a new, empty batch
    "mnuSave",               // the batch written under its name
};

// Entries of the opened windows that act in place: the clipboard, the window's own file, the
// window's own list.
bool inPlaceCaption(const std::string& caption) {
    std::string c;
    for (char ch : caption)
        if (ch != '&') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* word : {"copy", "save", "next list item", "previous list item", "openderivative"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

// Captions of the opened windows' entries that start the engine, an outside program or the
// printer, or close the program.
bool skippedCaption(const std::string& caption) {
    std::string c;
    for (char ch : caption)
        if (ch != '&') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* word : {"print", "run", "notepad", "spreadsheet", "excel", "editor of"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

std::set<forms::Form*> visibleForms() {
    std::set<forms::Form*> out;
    for (forms::Form* f : forms::Forms::loadedForms())
        if (f->Visible()) out.insert(f);
    return out;
}

// Leaf entries of a form's menus, each with the path of captions that leads to it.
void leaves(forms::Menu& m, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    const std::string here = path.empty() ? m.Caption() : path + " > " + m.Caption();
    if (m.items().empty()) {
        // The window list is a menu of its own, not an entry.
        if (m.Caption() != "-" && !m.WindowList()) out.emplace_back(m.Name(), here);
        return;
    }
    for (const auto& item : m.items()) leaves(*item, here, out);
}

class MenuWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("talvo_walk_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root);
        data = (root / "data").string();
        engine = (root / "engine").string();
        start = (root / "start").string();
        for (const std::string& d : {data, engine, start}) fs::create_directories(d);
        oldDirectory = platform::currentDirectory();
        platform::setCurrentDirectory(start);
        const char* p = std::getenv("PATHQVR");
        oldPathQVR = p ? p : "";
        ::setenv("PATHQVR", engine.c_str(), 1);
        store = std::make_unique<platform::SettingsStore>((root / "config" / "registry").string());
        EllReg::SetStore(store.get());
        Mod::ResetSharedState();
        Mod::ResetIniSettings();
        for (auto& r : Mod::WindowRects) r.Open = false;
        const std::string dir = TALVO_TEST_DATA_DIR;
        const std::string repo = dir.substr(0, dir.rfind("/frontend/"));
        for (const auto& e : fs::directory_iterator(repo + "/frontend/main/tests/data/ausi"))
            fs::copy_file(e.path(), fs::path(data) / e.path().filename());
        for (const char* f : {"isotopes.dat", "pscoef.dat"})
            fs::copy_file(repo + "/frontend/structure/tests/data/" + f, fs::path(engine) / f);
        // The stand-in engine prints its banner and waits on its input.
        const std::string program = engine + "/qvr";
        std::ofstream(program) << "#!/bin/sh\necho 'QVR v9.6i 30Riz16 rev 30Riz16'\nread x\n";
        ::chmod(program.c_str(), 0755);
        vb::setViewer(&viewer);
        // qvr.bat of the data directory names the batch; the registry names the directory.
        Mod::FilePath = data;
        Mod::PathQVR = engine;
        Mod::BatchName = "ausi";
        Mod::ResetRunSettings(0);
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
        Mod::ResetSharedState();
        platform::setCurrentDirectory(start);
        EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath", EllReg::REG_SZ, data);
    }
    void TearDown() override {
        vb::setDialogs(previousDialogs);
        Mod::StopAllEngineProcesses();
        forms::Forms::reset();
        Mod::setIniFrame(nullptr);
        MainWindows::StartUpOnLoad = false;
        // The connections the program made at start.
        MainWindows::hooks() = MainWindows::Hooks{};
        QVRcontrolAssoc::ShowPlotspectra = nullptr;
        QVRcontrolAssoc::ShowSimulation = nullptr;
        QVRcontrolAssoc::ShowBatchCreationTool = nullptr;
        Mod::associationWindows().showLinks = nullptr;
        Mod::associationWindows().keepList3Index = nullptr;
        Mod::LinksWindowUpdate = nullptr;
        GeometryWindows::companions() = GeometryWindows::Companions{};
        Mod::SaveGeometryUnseen = nullptr;
        Mod::calibrationLinks() = Mod::CalibrationLinks{};
        Mod::spectraPlotLinks() = Mod::SpectraPlotLinks{};
        Mod::clipboardTableWindows() = Mod::ClipboardTableWindows{};
        Simulation::plotstructure() = Simulation::PlotstructureSeam{};
        for (Mod::Win win : {Mod::Win::plotstructure, Mod::Win::plotstruct_RealElts})
            Mod::ResultWindowRefresh(win) = Mod::ResultRefresh{};
        vb::setViewer(nullptr);
        EllReg::SetStore(nullptr);
        Mod::ResetSharedState();
        Mod::ResetIniSettings();
        platform::setCurrentDirectory(oldDirectory);
        if (oldPathQVR.empty())
            ::unsetenv("PATHQVR");
        else
            ::setenv("PATHQVR", oldPathQVR.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The program's start as its main does it, with the cautious user answering.
    Talvo_MDI& startTalvo() {
        Talvo_MDI& frame = forms::the<Talvo_MDI>();
        iniFrame = std::make_unique<RunWindows::FormIniFrame>(frame);
        Mod::setIniFrame(iniFrame.get());
        RunWindows::InstallWarningsPage();
        RunWindows::InstallSetupViews();
        GeometryWindows::Install();
        MainWindows::InstallWindowLinks();
        frame.setWindowState(2);
        frame.Show();
        previousDialogs = vb::setDialogs(&answers);
        MainWindows::StartUpOnLoad = true;
        MainWindows::ShowQVRcontrol();
        vb::DoEvents();
        return frame;
    }

    // Runs one choice; returns what it showed ("" when nothing).
    std::string act(const std::string& what, const std::function<void()>& choose, forms::Form* owner) {
        const std::set<forms::Form*> before = visibleForms();
        forms::Form* active = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
        const int boxes = answers.shown;
        try {
            choose();
            vb::DoEvents();
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << " let an exception out: " << e.what();
            return "exception";
        }
        if (answers.shown > boxes) return "box: " + answers.last.substr(0, 60);
        const std::set<forms::Form*> after = visibleForms();
        for (forms::Form* f : after)
            if (!before.count(f)) return "window " + f->Name();
        if (owner && !after.count(owner)) return "closed its window";
        // A window already open, brought to the front.
        if (forms::Form* now = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
            now && now != active && now != owner)
            return "raised " + now->Name();
        return "";
    }

    // Closes every window the choice left open that was not open before, as code does.
    void closeNew(const std::set<forms::Form*>& keep) {
        for (int round = 0; round < 3; ++round) {
            bool any = false;
            for (forms::Form* f : forms::Forms::loadedForms()) {
                if (keep.count(f) || dynamic_cast<forms::MDIForm*>(f)) continue;
                if (f->Name() == "QVRcontrol") continue;
                any = true;
                try {
                    f->Unload();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "unloading " << f->Name() << ": " << e.what();
                }
                break;  // the list changed
            }
            vb::DoEvents();
            if (!any) break;
        }
    }

    // "&OpenBatch..." and "&New" clear the batch (the dialog is cancelled after the clearing):
    // the engine's batch is read again, so that every choice meets it.
    void reloadIfCleared() {
        if (Mod::BatchName == "ausi" && Mod::NumSamples >= 1) return;
        std::string file = "ausi.spc";
        ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(file, false));
        vb::DoEvents();
    }

    fs::path root;
    std::string data, engine, start, oldDirectory, oldPathQVR;
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<RunWindows::FormIniFrame> iniFrame;
    vb::RecordingViewer viewer;
    forms::testkit::Driver user;
    CautiousUser answers;
    vb::Dialogs* previousDialogs = nullptr;
};

TEST_F(MenuWalk, EveryEnabledEntryShowsAWindowOrABox) {
    Talvo_MDI& frame = startTalvo();
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    ASSERT_EQ(Mod::BatchName, "ausi");
    QVRcontrol& w = forms::the<QVRcontrol>();

    // What each choice of the frame and the main window showed, and how to make it again.
    struct Choice {
        std::string name, path, outcome;
        std::function<void()> again;
    };
    std::vector<Choice> done;
    std::vector<std::string> silent;
    const std::set<forms::Form*> base = visibleForms();

    auto walkMenus = [&](forms::Form& f, std::vector<Choice>* log) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& m : f.menus()) leaves(*m, "", entries);
        std::stable_partition(entries.begin(), entries.end(), [](const auto& e) {
            return std::find(kInPlace.begin(), kInPlace.end(), e.first) == kInPlace.end();
        });
        for (const auto& [name, path] : entries) {
            if (kSkipped.count(name)) continue;
            if (!forms::Forms::find(f.Name())) break;  // the window went with an entry
            forms::Menu* entry = nullptr;
            for (const auto& m : f.menus())
                if ((entry = (m->Name() == name ? m.get() : m->find(name)))) break;
            if (!entry || !entry->Enabled() || !entry->Visible()) continue;
            if (&f != &w && skippedCaption(entry->Caption())) continue;
            const std::string formName = f.Name();
            auto again = [formName, name] {
                forms::Form* owner = forms::Forms::find(formName);
                if (!owner) return;
                for (const auto& m : owner->menus())
                    if (forms::Menu* e = m->Name() == name ? m.get() : m->find(name)) {
                        e->choose();
                        return;
                    }
            };
            const std::set<forms::Form*> keep = visibleForms();
            const std::string outcome = act(formName + ": " + path, again, &f);
            const bool inPlace = &f == &w ? std::find(kInPlace.begin(), kInPlace.end(), name) != kInPlace.end()
                                          : inPlaceCaption(entry->Caption());
            if (outcome.empty() && !inPlace) silent.push_back(formName + ": " + path);
            if (log) log->push_back({name, path, outcome, again});
            closeNew(keep);
            reloadIfCleared();
        }
    };

    // The toolbar first: the main window's in-place entries change the batch it shows.
    for (const std::string& key : frame.buttonKeys()) {
        if (kSkipped.count(key) || !frame.ButtonEnabled(key)) continue;
        auto again = [key] { forms::the<Talvo_MDI>().pressButton(key); };
        const std::set<forms::Form*> keep = visibleForms();
        const std::string outcome = act("key " + key, again, nullptr);
        if (outcome.empty() && key != "ctrl") silent.push_back("key " + key);
        done.push_back({key, "key " + key, outcome, again});
        closeNew(keep);
        reloadIfCleared();
    }
    walkMenus(w, &done);
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>()) << "the walk closed the main window";

    // One level down: each window reached, opened again, and its own entries walked.
    std::set<std::string> walked;
    for (const Choice& c : done) {
        if (c.outcome.rfind("window ", 0) != 0) continue;
        const std::string name = c.outcome.substr(7);
        if (!walked.insert(name).second) continue;
        const std::set<forms::Form*> keep = visibleForms();
        c.again();
        vb::DoEvents();
        if (forms::Form* opened = forms::Forms::find(name)) {
            if (walked.size() <= 6)
                forms::testkit::saveScreenshot(*opened, "walk-" + name + ".png");
            walkMenus(*opened, nullptr);
        }
        closeNew(keep);
        reloadIfCleared();
    }

    std::ostringstream report;
    for (const Choice& c : done) report << c.path << " -> " << c.outcome << "\n";
    std::cout << report.str() << "windows walked: " << walked.size() << "\n";
    EXPECT_TRUE(silent.empty()) << [&] {
        std::string s;
        for (const auto& x : silent) s += x + "\n";
        return s;
    }();
    EXPECT_TRUE(forms::isLoaded<QVRcontrol>());
    EXPECT_EQ(Mod::BatchName, "ausi") << "a cancelled choice changed the batch";
}

}  // namespace
