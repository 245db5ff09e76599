#pragma once
// A user's walk through the running program: the program started through its own start-up
// on a data folder our engine wrote, the batch opened through Batch > OpenBatch, then every
// toolbar key, every menu entry of the main window and every entry of each window they open
// chosen once. What a walk checks on the way is its own: it is told each window that opens
// and each box that appears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/placeholder_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"

namespace talvo_walk {

// A shipped example the engine has run, and its batch file.
struct Example {
    const char* folder;
    const char* batch;
};

inline std::string replaced(std::string text, const std::string& what, const std::string& by) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// Entries and keys the walk leaves alone, by name: they start the engine or a program of the
// user's, print, or end the program.
inline const std::set<std::string> kSkipped = {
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
inline const std::vector<std::string> kInPlace = {
    "mnuNextSample", "mnuPrevSample", "ctrl", "mnuaddsample", "mnuRemoveFile",
    "mnuRemoveAssociation", "mnuRemoveGeometry", "mnuDeleteSample", "mnuNew", "mnuSave",
};

inline std::string folded(const std::string& caption) {
    std::string c;
    for (char ch : caption)
        if (ch != '&') c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return c;
}

// Entries of the opened windows that act in place: the clipboard, the window's own file, the
// window's own list.
inline bool inPlaceCaption(const std::string& caption) {
    const std::string c = folded(caption);
    for (const char* word : {"copy", "save", "next list item", "previous list item", "openderivative"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

// Captions of the opened windows' entries that start the engine or an outside program, or
// close the program; and "Save As" entries, which wait on a save dialog.
inline bool skippedCaption(const std::string& caption) {
    const std::string c = folded(caption);
    for (const char* word : {"run", "notepad", "spreadsheet", "excel", "editor of", "save as"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

// An entry of the printer: a print or the printer's set-up.
inline bool printerCaption(const std::string& caption) {
    return folded(caption).find("print") != std::string::npos;
}

// A print entry, as opposed to the printer's set-up: its page goes to the PDF file.
inline bool printCaption(const std::string& caption) {
    const std::string c = folded(caption);
    return c.find("print") != std::string::npos && c.find("setup") == std::string::npos &&
           c.find("set up") == std::string::npos;
}

// A box that reports a fault of the program itself, not of a file or a choice of the user:
// no walk may meet one, whatever its list of allowed boxes holds.
inline bool internalErrorBox(const talvo_program::Shown& s) {
    const std::string text = folded(s.title + "\n" + s.text);
    for (const char* words : {"unexpected error", "unknown error", "code error"})
        if (text.find(words) != std::string::npos) return true;
    return false;
}

inline std::set<forms::Form*> visibleForms() {
    std::set<forms::Form*> out;
    for (forms::Form* f : forms::Forms::loadedForms())
        if (f->Visible()) out.insert(f);
    return out;
}

inline void leaves(forms::Menu& m, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    const std::string here = path.empty() ? m.Caption() : path + " > " + m.Caption();
    if (m.items().empty()) {
        if (m.Caption() != "-" && !m.WindowList()) out.emplace_back(m.Name(), here);
        return;
    }
    for (const auto& item : m.items()) leaves(*item, here, out);
}

inline forms::Menu* findEntry(forms::Form& f, const std::string& name) {
    for (const auto& m : f.menus())
        if (forms::Menu* e = m->Name() == name ? m.get() : m->find(name)) return e;
    return nullptr;
}

// The walk on a started program. A walk derives from it and says what it checks in
// `opened` (each window a choice showed) and `allowed` (the boxes that are no failure).
class WalkTest : public talvo_program::ProgramTest {
  protected:
    // Runs one choice; returns the windows it showed, or what else happened.
    struct Outcome {
        std::vector<forms::Form*> opened;
        bool exception = false;
        bool boxes = false;   // it showed a box or a dialog
        bool closed = false;  // its own window went
        bool raised = false;  // a window already open came to the front
        bool viewed = false;  // a file went to the user's viewer or editor
        bool printed = false; // a page went to the PDF file the printer writes
        bool nothing() const {
            return opened.empty() && !exception && !boxes && !closed && !raised && !viewed && !printed;
        }
    };

    // A window the choice `where` showed, as it stands; `again` makes the choice anew.
    virtual void opened(forms::Form& f, const std::string& where, const std::function<void()>& again) = 0;
    virtual bool allowed(const talvo_program::Shown& s) const = 0;
    // A window whose print has nothing to print (a text window without lines).
    virtual bool nothingToPrint(forms::Form*) const { return false; }

    Outcome act(const std::string& where, const std::function<void()>& choose, forms::Form* owner = nullptr) {
        Outcome out;
        const std::set<forms::Form*> before = visibleForms();
        forms::Form* active = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
        const std::size_t from = user.shown.size();
        const std::size_t viewedBefore = viewer.shown.size();
        std::error_code ec;
        if (!user.printTo.empty()) std::filesystem::remove(user.printTo, ec);
        try {
            choose();
            vb::DoEvents();
        } catch (const std::exception& e) {
            boxFailures[where].push_back(std::string("exception ") + e.what());
            out.exception = true;
        }
        out.boxes = user.shown.size() > from;
        out.viewed = viewer.shown.size() > viewedBefore;
        out.printed = !user.printTo.empty() && std::filesystem::is_regular_file(user.printTo, ec) &&
                      std::filesystem::file_size(user.printTo, ec) > 0;
        checkBoxes(where, from);
        checkShownWindows(where);
        const std::set<forms::Form*> after = visibleForms();
        for (forms::Form* f : after)
            if (!before.count(f)) out.opened.push_back(f);
        out.closed = owner && !after.count(owner);
        forms::Form* now = forms::mdiFrame() ? forms::mdiFrame()->ActiveForm() : nullptr;
        out.raised = now && now != active && now != owner;
        for (forms::Form* f : out.opened) opened(*f, where, choose);
        return out;
    }

    // A choice of a walk written out step by step, checked as every choice of the walk is.
    void step(const std::string& where, const std::function<void()>& choose) { act(where, choose); }

    // The window pictured the first time the walk shows it, as "<prefix>-<window>.png"; one
    // opened as an icon (the plots' RoI tables) is pictured when it is shown.
    void pictureOnce(forms::Form& f, const std::string& prefix) {
        if (f.WindowState() == forms::vbMinimized) return;
        if (pictured.insert(f.Name()).second) {
            EXPECT_FALSE(forms::testkit::saveScreenshot(f, prefix + "-" + f.Name() + ".png").empty()) << f.Name();
        }
    }
    // The running test's name as a file name can hold it.
    static std::string testFileName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    // Every box no row allowed, under the choice that showed it, and every other failure.
    void expectNoFailures() const {
        std::ostringstream unexpected;
        for (const auto& [where, boxes] : boxFailures)
            for (const auto& b : boxes) unexpected << where << " -> " << b << "\n";
        for (const auto& f : failures) unexpected << f << "\n";
        EXPECT_TRUE(unexpected.str().empty()) << unexpected.str();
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

    // The boxes shown since `from`: each one the walk does not allow, and each one that reports
    // a fault of the program (allowed or not), is a failure of the choice `where`.
    void checkBoxes(const std::string& where, std::size_t from) {
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const auto& s = user.shown[i];
            if (s.kind != "box") continue;
            if (internalErrorBox(s))
                boxFailures[where].push_back("a box of an internal error: [" + s.title + "] " + s.text);
            else if (!allowed(s))
                boxFailures[where].push_back("[" + s.title + "] " + s.text);
        }
    }

    // Every window on the screen after the choice `where`: a design placeholder it shows is a
    // failure, named once, with the first choice that showed it.
    void checkShownWindows(const std::string& where) {
        for (forms::Form* f : visibleForms())
            for (const std::string& fault : forms::testkit::placeholderFaults(*f))
                if (placeholdersSeen.insert(f->Name() + ": " + fault).second)
                    boxFailures[where].push_back("a design placeholder in " + f->Name() + ": " + fault);
    }

    // Batch > OpenBatch on the example's batch, its boxes and windows checked.
    void openExampleBatch() {
        const std::size_t from = user.shown.size();
        openBatch(example.batch);
        checkBoxes("Batch > OpenBatch", from);
        checkShownWindows("Batch > OpenBatch");
    }

    // Choices that clear the batch: the batch is opened again, so every choice meets it.
    void reopenIfCleared() {
        if (Mod::BatchName == batchName() && Mod::NumSamples >= 1) return;
        openBatch(example.batch);
    }
    std::string batchName() const {
        std::string b = example.batch;
        return b.substr(0, b.rfind('.'));
    }

    // The keys, the main window's entries, then each window reached opened again and its
    // own entries chosen. The program is started and the batch open. Returns the number of
    // windows whose entries were walked.
    std::size_t walkEverything() {
        forms::MDIForm& frame = *forms::mdiFrame();
        forms::Form& w = *forms::Forms::find("QVRcontrol");
        const std::set<forms::Form*> base = visibleForms();

        // Each window reached from the frame or the main window, with how to reach it again.
        std::vector<std::pair<std::string, std::function<void()>>> reached;
        auto note = [&](const Outcome& o, const std::function<void()>& again) {
            for (forms::Form* f : o.opened) reached.emplace_back(f->Name(), again);
        };

        for (const std::string& key : frame.buttonKeys()) {
            if (kSkipped.count(key) || !frame.ButtonEnabled(key)) continue;
            auto again = [key] { forms::mdiFrame()->pressButton(key); };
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
                if (!top && !walksPrints && printerCaption(entry->Caption())) continue;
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
                if (walksPrints && !top && printCaption(entry->Caption()) && !o.printed && !nothingToPrint(owner))
                    boxFailures[formName + ": " + path].push_back("no page in the PDF file");
                if (top) note(o, again);
                closeNew(keep);
                reopenIfCleared();
            }
        };
        walkMenus(w, true);
        EXPECT_TRUE(forms::Forms::find("QVRcontrol")) << "the walk closed the main window";
        if (!forms::Forms::find("QVRcontrol")) return 0;

        // One level down: each window reached, opened again, and its own entries walked.
        std::set<std::string> walked;
        for (const auto& [name, again] : reached) {
            if (!walked.insert(name).second) continue;
            const std::set<forms::Form*> keep = visibleForms();
            act("reopening " + name, again);
            if (forms::Form* o = forms::Forms::find(name)) walkMenus(*o, false);
            closeNew(keep);
            reopenIfCleared();
        }
        return walked.size();
    }

    Example example{"", ""};
    // The printer's entries are chosen too, with the PDF file of user.printTo (else passed over).
    bool walksPrints = false;
    std::vector<std::string> failures;
    std::map<std::string, std::vector<std::string>> boxFailures;
    // The placeholders met so far ("window: fault"), each reported once.
    std::set<std::string> placeholdersSeen;
    // The windows pictured so far, by name.
    std::set<std::string> pictured;
};

}  // namespace talvo_walk
