// Every window of the program as a user sees it on a screen of 1600x1000 and of 1280x800,
// with the frame maximised: the walk of the program (every key, menu entry and entry of the
// windows they open), and the buttons of those windows that open further windows, on each
// shipped example the engine has run. Each window is checked where and as large as the
// program puts it: every control inside the part of the window that shows, no caption or text
// wider than its control in the window's font, no controls over each other, readable fonts,
// no design names left as captions. Each window is kept as a picture in build/test-artifacts/
// (layout-<size>-<example>-<window>.png).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "frontend/app/tests/walk_support.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"

namespace {

using talvo_walk::Example;
using talvo_walk::folded;

struct ScreenSize {
    int width, height;
};

struct Case {
    Example example;
    ScreenSize screen;
};

// Button captions the button walk leaves alone: they start the engine or the printer, write
// or take away the user's files, close their window or the program, or wait for a file.
bool skippedButton(const std::string& caption) {
    const std::string c = folded(caption);
    if (c.empty()) return true;
    for (const char* word : {"run", "print", "exit", "close", "cancel", "ok", "save", "done", "quit", "delete",
                             "remove", "clear", "write", "apply", "accept", "simulat", "fit", "kill", "stop",
                             "open", "load", "browse", "read", "new", "undo", "reset", "execute", "start",
                             "calculate", "check", "update", "replace", "copy", "paste", "export", "import"})
        if (c.find(word) != std::string::npos) return true;
    return false;
}

class LayoutWalk : public talvo_walk::WalkTest, public ::testing::WithParamInterface<Case> {
  protected:
    std::string size() const {
        return std::to_string(GetParam().screen.width) + "x" + std::to_string(GetParam().screen.height);
    }

    void opened(forms::Form& f, const std::string& where, const std::function<void()>& again) override {
        check(f, where);
        seenAt.emplace(f.Name(), where);
        // The window whose entry or button showed it ("Plotspectra: &Tools > ...").
        const std::size_t colon = where.find(": ");
        const std::string owner = colon == std::string::npos ? "" : where.substr(0, colon);
        ways[f.Name()].push_back({owner == f.Name() ? "" : owner, again});
    }
    bool allowed(const talvo_program::Shown&) const override { return true; }

    void check(forms::Form& f, const std::string& where) {
        // A window opened as an icon (the plots' RoI tables) is checked when it is shown.
        if (f.WindowState() == forms::vbMinimized) return;
        for (const std::string& fault : forms::testkit::screenLayoutFaults(f))
            if (faults[f.Name()].insert(fault).second) where_[f.Name() + fault] = where;
        pictureOnce(f, "layout-" + size() + "-" + example.folder);
    }

    // The geometry editor, which the opened batch shows, and as a user opens it again, by a
    // double click on the sample's geometry in the main window's list; then the windows its
    // buttons open, before the rest of the walk.
    void walkGeometryEditor() {
        const std::function<void()> doubleClick = [this] {
            auto& w = forms::the<QVRcontrol>();
            if (w.List2.ListCount() == 0) return;
            driver.select(w.List2, 0);
            driver.doubleClick(w.List2);
        };
        if (forms::Form* g = forms::Forms::find("Geometry1"); g && g->Visible())
            opened(*g, "QVRcontrol: the opened batch", doubleClick);
        else
            act("QVRcontrol: double click on the sample's geometry", doubleClick);
        const std::set<forms::Form*> keep = {forms::mdiFrame(), &forms::the<QVRcontrol>()};
        std::set<std::string> done;
        for (int depth = 0; depth < 2; ++depth) {
            std::vector<std::string> names;
            for (const auto& [name, where] : seenAt)
                if (!done.count(name)) names.push_back(name);
            for (const std::string& name : names)
                if (done.insert(name).second) pressButtonsOf(name);
        }
        closeNew(keep);
        reopenIfCleared();
    }

    // A right click on an element of the matrix elements' table: its isotopes.
    void walkElementTable() {
        const std::set<forms::Form*> keep = talvo_walk::visibleForms();
        act("Structure1: right click on an element", [this] {
            if (forms::Form* f = reopen("Structure1"))
                if (auto* box = dynamic_cast<forms::CheckBox*>(f->control("Check1", 13))) driver.rightClick(*box);
        });
        closeNew(keep);
        reopenIfCleared();
    }

    // The region-of-interest tables and the depth plots' range boxes hold values from the
    // engine's files only once their plot has read the files and a region is set: each plot
    // opened by its key (and the depth plots refreshed), each table from its plot's Tools >
    // ROIs with its first region ticked and set by typed bounds over the whole range, then
    // checked as it stands (pictured as layout-<size>-<example>-<window>-filled.png).
    void walkFilledTables() {
        struct Table {
            const char* key;
            const char* plot;
            const char* table;
            const char* last;  // the typed upper bound: the last channel, or a depth past the sample
        };
        const Table tables[] = {
            {"spec", "Plotspectra", "ROIs", "1023"},
            {"Fit", "plotfit", "ROIfit", "1023"},
            {"Fit", "Plot_PIGE", "ROIfit", "1023"},  // the fit plot of a PIGE or NRP sample
            {"Struc-Mol", "plotstructure", "ROIf", "50000"},
            {"Struc-Elt", "plotstruct_RealElts", "ROIfr", "50000"},
            {"ele", "plotelements", "ROIel", "50000"},
        };
        for (const Table& t : tables) {
            const std::set<forms::Form*> keep = talvo_walk::visibleForms();
            const std::string key = t.key, plotName = t.plot, tableName = t.table;
            act("the tables: key " + key, [key] { forms::mdiFrame()->pressButton(key); });
            forms::Form* plot = forms::Forms::find(plotName);
            if (plot && plot->Visible()) {
                if (auto* refresh = dynamic_cast<forms::CommandButton*>(plot->control("Command9", -1));
                    refresh && plotName == "plotelements" && refresh->Visible() && refresh->Enabled()) {
                    act(plotName + ": Refresh", [this, refresh] { driver.click(*refresh); });
                }
                filled(*plot, "the tables: key " + key + ", the plot drawn from the engine's files");
                forms::Menu* rois = talvo_walk::findEntry(*plot, "mnuROIs");
                if (rois && rois->Enabled()) act(plotName + ": Tools > ROIs", [rois] { rois->choose(); });
            }
            forms::Form* table = forms::Forms::find(tableName);
            if (table && table->Visible()) {
                const std::string where = plotName + ": Tools > ROIs, region 1 ticked, bounds 0 to " + t.last;
                act(where, [this, table, last = std::string(t.last)] {
                    if (auto* tick = dynamic_cast<forms::CheckBox*>(table->control("Check3", 0)); tick && tick->Value() == 0)
                        driver.click(*tick);
                    enter(table->control("Text4", 1), last);
                    enter(table->control("Text4", 0), "0");
                });
                if (table->WindowState() == forms::vbMinimized) table->setWindowState(forms::vbNormal);
                vb::DoEvents();
                filled(*table, where);
            } else if (plot && plot->Visible()) {
                faults[plotName].insert("Tools > ROIs showed no " + tableName);
            }
            closeNew(keep);
            reopenIfCleared();
        }
    }
    // A bound typed into a box and taken with Enter.
    void enter(forms::Control* c, const std::string& text) {
        auto* box = dynamic_cast<forms::TextBox*>(c);
        if (!box || !box->Visible() || !box->Enabled()) return;
        box->setText("");
        driver.type(*box, text);
        driver.key(*box, 0x01000004 /* Qt::Key_Return */);
    }
    // The check of a window whose values are filled, with a picture of its own.
    void filled(forms::Form& f, const std::string& where) {
        for (const std::string& fault : forms::testkit::screenLayoutFaults(f))
            if (faults[f.Name()].insert(fault).second) where_[f.Name() + fault] = where;
        const std::string name = "layout-" + size() + "-" + example.folder + "-" + f.Name() + "-filled.png";
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << f.Name();
    }

    // Each window reached so far, opened again, and each of its buttons that may open a
    // window pressed once; windows opened that way are checked too, and their buttons in turn.
    void walkButtons() {
        std::set<std::string> done;
        for (int depth = 0; depth < 2; ++depth) {
            const std::map<std::string, std::string> reached(seenAt.begin(), seenAt.end());
            for (const auto& [name, where] : reached) {
                if (!done.insert(name).second) continue;
                pressButtonsOf(name);
            }
        }
    }

    void pressButtonsOf(const std::string& name) {
        forms::Form* f = reopen(name);
        if (!f) return;
        std::vector<std::pair<std::string, int>> buttons;
        for (forms::Control* c : f->allControls())
            if (auto* b = dynamic_cast<forms::CommandButton*>(c); b && !skippedButton(b->Caption()))
                buttons.emplace_back(b->Name(), b->Index());
        for (const auto& [button, index] : buttons) {
            forms::Form* owner = reopen(name);
            if (!owner) return;
            auto* b = dynamic_cast<forms::CommandButton*>(owner->control(button, index));
            if (!b || !b->Visible() || !b->Enabled()) continue;
            const std::set<forms::Form*> keep = talvo_walk::visibleForms();
            const std::string where = name + ": button " + b->Caption();
            act(where, [this, name = name, button = button, index = index] {
                if (forms::Form* o = reopen(name))
                    if (auto* c = dynamic_cast<forms::CommandButton*>(o->control(button, index))) driver.click(*c);
            });
            closeNew(keep);
            reopenIfCleared();
        }
    }

    // The window again when it has gone, opened one of the ways the walk met it (the window
    // that showed it first opened again where it has gone too).
    forms::Form* reopen(const std::string& name, int depth = 0) {
        if (forms::Form* f = forms::Forms::find(name); f && f->Visible()) return f;
        auto found = ways.find(name);
        if (found == ways.end() || depth > 3) return nullptr;
        const std::vector<Way> tries = found->second;
        for (const Way& way : tries) {
            if (!way.owner.empty() && way.owner.rfind("key ", 0) != 0 && way.owner != "reopening" &&
                !reopen(way.owner, depth + 1) && ways.count(way.owner))
                continue;
            try {
                way.again();
                vb::DoEvents();
            } catch (const std::exception&) {
            }
            if (forms::Form* f = forms::Forms::find(name); f && f->Visible()) return f;
        }
        return nullptr;
    }

    std::map<std::string, std::set<std::string>> faults;
    std::map<std::string, std::string> where_;
    std::multimap<std::string, std::string> seenAt;
    struct Way {
        std::string owner;
        std::function<void()> again;
    };
    std::map<std::string, std::vector<Way>> ways;
};

TEST_P(LayoutWalk, EveryWindowFitsItsPlace) {
    example = GetParam().example;
    copyExampleRun(example.folder);
    Talvo_MDI& frame = start();
    ASSERT_TRUE(forms::testkit::maximiseOnScreen(frame, GetParam().screen.width, GetParam().screen.height));
    vb::DoEvents();
    openExampleBatch();
    ASSERT_EQ(Mod::BatchName, batchName());
    check(frame, "the start");
    if (GetParam().screen.width >= 1600) {
        EXPECT_EQ(forms::testkit::toolbarRows(frame), 1);
    }
    check(forms::the<QVRcontrol>(), "the start");
    walkGeometryEditor();
    walkEverything();
    walkElementTable();
    walkFilledTables();
    walkButtons();

    std::ostringstream out;
    for (const auto& [form, list] : faults)
        for (const std::string& fault : list)
            out << "  " << form << ": " << fault << "   [" << where_[form + fault] << "]\n";
    EXPECT_TRUE(out.str().empty()) << example.folder << " at " << size() << ":\n" << out.str();
    std::cout << example.folder << " at " << size() << ": windows checked " << pictured.size() << ":";
    for (const std::string& name : pictured) std::cout << " " << name;
    std::cout << "\n";
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (ScreenSize s : {ScreenSize{1600, 1000}, ScreenSize{1280, 800}})
        for (Example e : {Example{"rbs-au-si", "ausi.spc"}, Example{"rbs-multilayer", "mlay.spc"},
                          Example{"rbs-demo", "demo.spc"}, Example{"nrp-al", "alm.spc"},
                          Example{"ni-au-on-si", "nias.spc"}})
            out.push_back({e, s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Examples, LayoutWalk, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string n = std::string(info.param.example.folder) + "_" + std::to_string(info.param.screen.width);
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

}  // namespace
