// The whole program walked as a curious user would: started on a copy of a data directory our
// engine wrote, every enabled menu entry and toolbar key of the frame and the main window is
// chosen once, and so is every enabled entry of each window that opens from them. Every box is
// answered with Cancel or No where it offers one and every file dialog is cancelled. Each
// choice must end without an exception and either show a window or a box (or close its own
// window); the build checks every index it takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/windows/tests/talvo_frame_fixture.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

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
// printer, or close the program; and "Save As" entries, which may wait until the user has
// closed their save dialog (nothing in the walk closes it).
bool skippedCaption(const std::string& caption) {
    std::string c;
    for (char ch : caption)
        if (ch != '&') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* word : {"print", "run", "notepad", "spreadsheet", "excel", "editor of", "save as"})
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

class MenuWalk : public talvo_frame_test::TalvoFrame {
  protected:
    void TearDown() override {
        vb::setDialogs(previousDialogs);
        TalvoFrame::TearDown();
    }

    // The program's start, with the cautious user answering.
    Talvo_MDI& startWalk() {
        engineWithBanner("QVR v9.6i 30Riz16 rev 30Riz16");
        batFor("ausi");
        storeDataDirectory(data);
        previousDialogs = vb::setDialogs(&answers);
        Talvo_MDI& frame = startTalvo();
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

    // "&New" clears the batch ("&OpenBatch..." does only once a file is chosen): the engine's
    // batch is read again, so that every choice meets it.
    void reloadIfCleared() {
        if (Mod::BatchName == "ausi" && Mod::NumSamples >= 1) return;
        std::string file = "ausi.spc";
        ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(file, false));
        vb::DoEvents();
    }

    CautiousUser answers;
    vb::Dialogs* previousDialogs = nullptr;
};

TEST_F(MenuWalk, EveryEnabledEntryShowsAWindowOrABox) {
    Talvo_MDI& frame = startWalk();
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
            // A companion the window opened with it (a file picker shown with its editor)
            // is closed first, so that the entry that shows it again is seen to do so.
            if (&f != &w) {
                std::set<forms::Form*> own = base;
                own.insert(&f);
                closeNew(own);
            }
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
            static const std::set<std::string> pictured = {"Plotspectra", "plotfit", "plotstructure",
                                                           "Geometry1", "Structure4", "TextResults"};
            if (pictured.count(name)) {
                EXPECT_FALSE(forms::testkit::saveScreenshot(*opened, "walk-" + name + ".png").empty()) << name;
            }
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

// The structure editor opened on the batch's structure: its gold layer, with no density given,
// takes the engine table's bulk atomic density and atomic weight, and so the mass density of
// bulk gold (19.32 g/cm3; 196.96657 g/mol).
TEST_F(MenuWalk, TheStructureEditorShowsTheBatchsGoldAtItsBulkDensity) {
    startWalk();
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(Mod::BatchName, "ausi");
    forms::Menu* entry = w.findMenu("mnuEditStructure");
    ASSERT_NE(entry, nullptr);
    entry->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    auto& editor = forms::the<Structure4>();
    ASSERT_EQ(Mod::Trim(editor.Text3.Text()), "Au");
    const double atoms = vb::Val(editor.Text2(0).Text()), rho = vb::Val(editor.Text2(1).Text());
    EXPECT_NEAR(rho, atoms * 1e22 * 196.96657 / 6.02214076e23, 1e-3 * rho);
    EXPECT_NEAR(rho, 19.32, 0.2);
    EXPECT_FALSE(forms::testkit::saveScreenshot(editor, "structure4-gold-from-batch.png").empty());
}

}  // namespace
