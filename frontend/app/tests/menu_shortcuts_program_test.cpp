// Every key a menu entry shows, pressed as a user presses it in the window of that menu, on
// the fitted ni-au-on-si with the main window, the plots, the result windows and the editors
// open: the key chooses that entry and no other, with no entry of another window or of the
// window's frame competing for it. The entries' own actions are held back (the key is caught
// where it arrives), so that the check runs over every entry without what the entries do;
// Batch > Save Talvo.INI is then run by its key for real.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcutEvent>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

// Takes every shortcut that reaches an action, notes it and keeps it from running the entry.
class ShortcutCatcher : public QObject {
  public:
    struct Caught {
        QAction* action;
        bool ambiguous;
    };
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Shortcut) return false;
        caught.push_back({qobject_cast<QAction*>(o), static_cast<QShortcutEvent*>(e)->isAmbiguous()});
        return true;
    }
    std::vector<Caught> caught;
};

// The entries of a menu tree that show a key, with their path of captions.
void entriesWithKeys(forms::Menu& m, const std::string& path, std::vector<std::pair<forms::Menu*, std::string>>& out) {
    const std::string here = path.empty() ? m.Caption() : path + " > " + m.Caption();
    if (!m.Shortcut().empty()) out.emplace_back(&m, here);
    for (const auto& item : m.items()) entriesWithKeys(*item, here, out);
}

// Whether the user can choose the entry: it and every menu above it enabled and shown.
bool live(const forms::Form& f, forms::Menu* entry) {
    std::function<bool(forms::Menu&, bool)> find = [&](forms::Menu& m, bool up) -> bool {
        const bool on = up && m.Enabled() && m.Visible();
        if (&m == entry) return on;
        for (const auto& item : m.items())
            if (find(*item, on)) return true;
        return false;
    };
    for (const auto& top : f.menus())
        if (find(*top, true)) return true;
    return false;
}

class MenuShortcuts : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startOnBatch("ni-au-on-si", "nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }
    // The window in front, with the keyboard in the window itself (not in a box of it, which
    // keeps the editing keys for itself).
    void toFront(forms::Form& f) {
        f.SetFocus();
        driver.activate(f);
        f.window()->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(MenuShortcuts, EveryKeyAMenuShowsChoosesThatEntryAlone) {
    for (const char* key : {"spec", "Fit", "Struc-Mol", "Struc-Elt", "ele", "Results"}) press(key);
    chooseEntry(forms::the<QVRcontrol>(), "mnuPRFeditor");

    ShortcutCatcher catcher;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>()) a->installEventFilter(&catcher);

    std::ostringstream faults;
    int pressed = 0;
    std::vector<std::string> windows;
    for (forms::Form* f : forms::Forms::loadedForms()) {
        if (!f->Visible() || f->menus().empty()) continue;
        std::vector<std::pair<forms::Menu*, std::string>> entries;
        for (const auto& top : f->menus()) entriesWithKeys(*top, "", entries);
        if (entries.empty()) continue;
        windows.push_back(f->Name());
        for (const auto& [entry, path] : entries) {
            if (!live(*f, entry)) continue;
            const std::string where = f->Name() + ": " + path + " (" + entry->Shortcut() + ")";
            // The menu shows the key the entry answers to.
            if (!entry->action() ||
                entry->action()->shortcut() != QKeySequence(QString::fromStdString(entry->Shortcut()))) {
                faults << where << ": the menu shows another key\n";
                continue;
            }
            toFront(*f);
            catcher.caught.clear();
            driver.pressKeys(entry->Shortcut());
            ++pressed;
            if (catcher.caught.size() != 1 || catcher.caught[0].action != entry->action() ||
                catcher.caught[0].ambiguous) {
                faults << where << ": ";
                if (catcher.caught.empty()) faults << "nothing takes the key";
                for (const auto& c : catcher.caught)
                    faults << (c.ambiguous ? "ambiguous with " : "taken by ")
                           << (c.action ? c.action->text().toStdString() : std::string("?")) << "; ";
                faults << "\n";
            }
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>()) a->removeEventFilter(&catcher);
    EXPECT_GE(windows.size(), 7u);
    EXPECT_GT(pressed, 30);
    EXPECT_EQ(faults.str(), "");
}

TEST_F(MenuShortcuts, CtrlWSavesTalvoIniFromTheMainWindowAndThePlots) {
    const fs::path ini = fs::path(data) / "talvo.ini";
    for (const char* key : {"spec", "Fit"}) press(key);
    for (const char* window : {"QVRcontrol", "Plotspectra", "plotfit"}) {
        SCOPED_TRACE(window);
        fs::remove(ini);
        forms::Form* f = forms::Forms::find(window);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->Visible());
        toFront(*f);
        // The question the save asks once a sample is shown, answered Yes.
        user.boxAnswers.assign({vb::vbYes});
        EXPECT_TRUE(driver.pressKeys("Ctrl+W"));
        vb::DoEvents();
        user.boxAnswers.clear();
        EXPECT_TRUE(fs::exists(ini)) << boxesSince();
    }
}

}  // namespace
