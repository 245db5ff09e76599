// The structure file editor as a user meets it on rbs-multilayer and on a new structure: the
// special layer marks stay through "Check", the program's own new LEs and its own new
// structure raise no notes about themselves, and a formula file that fails its check is
// reported once, in boxes whose titles and texts are the program's own.

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;

class StructureEditorBoxes : public talvo_program::ProgramTest {
  protected:
    StructureEditorBoxes() { user.keepWarnings = true; }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(
            platform::readText(platform::resolveCase((fs::path(data) / name).string())).value_or(""));
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    void writeLines(const std::string& name, const std::vector<std::string>& text) {
        std::ofstream out(fs::path(data) / name, std::ios::binary);
        for (const std::string& l : text) out << l << "\n";
    }
    bool choose(const std::string& entry) {
        forms::Menu* m = forms::the<QVRcontrol>().findMenu(entry);
        if (!m || !m->choose()) return false;
        vb::DoEvents();
        return true;
    }
    Structure4* editor() {
        return forms::isLoaded<Structure4>() ? &forms::the<Structure4>() : nullptr;
    }
    // rbs-multilayer opened, then Setup > Structure > New when asked, and the editor opened
    // on the structure.
    Structure4* openEditor(bool newStructure) {
        start();
        openBatch("mlay.spc");
        if (newStructure && !choose("mnuNewStruc")) return nullptr;
        if (!choose("mnuEditStructure")) return nullptr;
        return editor();
    }
    // The boxes since from whose prompt holds the text.
    std::size_t boxesWith(const std::string& text, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box" && user.shown[i].text.find(text) != std::string::npos) ++n;
        return n;
    }
    // The engine's report, spectrum and fitted structure of a run of the example's own
    // arguments, word by word (the fitted structure repeats the lines of the file it read),
    // without the lines that stamp the time of the run.
    std::map<std::string, std::string> engineRun() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0)
            << platform::readText((root / "engine-output.txt").string()).value_or("");
        std::map<std::string, std::string> out;
        for (const char* name : {"mla01.res", "mlaf01.dat", "mlas01.str"}) {
            std::istringstream in(platform::readText(platform::resolveCase((fs::path(data) / name).string())).value_or(""));
            std::string kept;
            for (std::string l; std::getline(in, l);)
                if (l.find(" run ") == std::string::npos && l.find("date and time") == std::string::npos) {
                    std::istringstream words(l);
                    for (std::string w; words >> w;) kept += w + " ";
                    kept += "\n";
                }
            out[name] = kept;
        }
        return out;
    }
};

// ---- the special layer marks through Check ----

struct Mark {
    const char* name;
    int box;           // Check1 index: 0 substrate, 1 pure layer
    const char* word;  // the LE's line in the structure file
    int le;            // the LE of rbs-multilayer that carries it
};
const Mark kMarks[] = {{"substrate", 0, "s", 6}, {"pure_layer", 1, "d", 1}};

class MarkThroughCheck : public StructureEditorBoxes, public ::testing::WithParamInterface<Mark> {};

// Setup > Structure > New, the mark ticked on its silicon LE, then Check: the list keeps the
// mark and the box stays ticked; Save writes the mark.
TEST_P(MarkThroughCheck, ANewStructureKeepsTheMarkTickedThroughCheckAndSave) {
    const Mark& m = GetParam();
    copyExampleRun("rbs-multilayer");
    Structure4* s = openEditor(true);
    ASSERT_NE(s, nullptr) << boxesSince();
    ASSERT_EQ(Mod::Trim(s->List1.List(2)), "Si");
    driver.click(s->Check1(m.box));
    vb::DoEvents();
    ASSERT_EQ(s->Check1(m.box).Value(), forms::vbChecked);
    ASSERT_EQ(Mod::Trim(s->List1.List(4)), m.word);
    driver.click(s->Command1(4));  // Check
    vb::DoEvents();
    EXPECT_EQ(Mod::Trim(s->List1.List(4)), m.word) << "Check changed the mark";
    EXPECT_EQ(s->Check1(m.box).Value(), forms::vbChecked);
    EXPECT_FALSE(s->Frame1.Visible()) << "a marked LE has no concentration limits to show";
    EXPECT_FALSE(forms::testkit::saveScreenshot(*s, std::string("structure-check-new-") + m.name + ".png").empty());
    driver.click(s->Command1(2));  // Save
    vb::DoEvents();
    const std::vector<std::string> saved = lines("New.str");
    ASSERT_GE(saved.size(), 5u);
    EXPECT_EQ(Mod::Trim(saved[4]), m.word) << saved[4];
}

// rbs-multilayer's own structure with the mark on one LE: the editor shows it ticked, and
// Check and Save leave the file so that our engine runs the folder as before.
TEST_P(MarkThroughCheck, TheBatchStructureKeepsTheMarkThroughCheckAndRunsAsBefore) {
    const Mark& m = GetParam();
    copyExampleRun("rbs-multilayer");
    std::vector<std::string> str = lines("mlay.str");
    ASSERT_EQ(str.size(), 20u);
    str[static_cast<std::size_t>(3 * m.le + 1)] = m.word;
    writeLines("mlay.str", str);
    const auto before = engineRun();
    Structure4* s = openEditor(false);
    ASSERT_NE(s, nullptr) << boxesSince();
    driver.select(s->List1, 3 * m.le - 1);
    vb::DoEvents();
    ASSERT_EQ(s->LElt, m.le);
    ASSERT_EQ(s->Check1(m.box).Value(), forms::vbChecked);
    driver.click(s->Command1(4));
    vb::DoEvents();
    EXPECT_EQ(Mod::Trim(s->List1.List(3 * m.le + 1)), m.word);
    EXPECT_EQ(s->Check1(m.box).Value(), forms::vbChecked);
    driver.click(s->Command1(2));
    vb::DoEvents();
    EXPECT_EQ(Mod::Trim(lines("mlay.str").at(static_cast<std::size_t>(3 * m.le + 1))), m.word);
    const auto after = engineRun();
    for (const auto& [name, text] : before) EXPECT_EQ(after.at(name), text) << name;
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkThroughCheck, ::testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Enter in the range boxes ----

// rbs-multilayer's silver LE: a concentration maximum of 0.8 typed and Enter is taken at once
// (the box shows no pending change) and saved.
TEST_F(StructureEditorBoxes, EnterTakesATypedConcentrationMaximum) {
    copyExampleRun("rbs-multilayer");
    Structure4* s = openEditor(false);
    ASSERT_NE(s, nullptr) << boxesSince();
    driver.activate(*s);
    driver.select(s->List1, 5);
    vb::DoEvents();
    ASSERT_EQ(s->LElt, 2);
    forms::TextBox& box = s->Text1(3);
    box.widget()->setFocus(Qt::MouseFocusReason);
    driver.click(box);
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    driver.type(box, "0.8");
    EXPECT_EQ(box.Text(), "0.8");
    driver.key(box, Qt::Key_Return, 0, "\r");
    vb::DoEvents();
    EXPECT_EQ(box.BackColor(), forms::vbWindowBackground) << "the value is taken";
    std::istringstream line(s->List1.List(7));
    double min = -1, max = -1;
    line >> min >> max;
    EXPECT_EQ(min, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(max), 0.8f) << s->List1.List(7);
    driver.click(s->Command1(2));
    vb::DoEvents();
    std::istringstream saved(lines("mlay.str").at(7));
    saved >> min >> max;
    EXPECT_FLOAT_EQ(static_cast<float>(max), 0.8f);
}

// ---- the program's own defaults ----

// Setup > Structure > New, then a second and a third LE: the new LEs are the program's own
// silicon, and no box says that they are the same element as the LE beside them.
TEST_F(StructureEditorBoxes, NewLEsOfTheProgramsOwnSiliconRaiseNoNote) {
    copyExampleRun("rbs-multilayer");
    Structure4* s = openEditor(true);
    ASSERT_NE(s, nullptr) << boxesSince();
    const std::size_t from = user.shown.size();
    driver.click(s->Command3(0));
    vb::DoEvents();
    driver.click(s->Command3(0));
    vb::DoEvents();
    EXPECT_EQ(Mod::Trim(s->List1.List(1)), "3");
    EXPECT_EQ(Mod::STRedit.LEcount, 3);
    EXPECT_EQ(boxesWith("logical element", from), 0u) << boxesSince(from);
    EXPECT_EQ(user.shown.size(), from) << boxesSince(from);
}

// Setup > "Write qvr.bat and EXIT" in an empty folder makes a simulation batch with its own
// structure and geometry: no box says that the geometry has no structure.
TEST_F(StructureEditorBoxes, TheNewSimulationBatchFindsTheStructureItMade) {
    start();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    ASSERT_TRUE(forms::isLoaded<qvrsetup>());
    const std::size_t from = user.shown.size();
    driver.click(forms::the<qvrsetup>().Command1);
    vb::DoEvents();
    EXPECT_EQ(Mod::BatchName, "Sim");
    EXPECT_TRUE(fs::exists(fs::path(data) / "null.str"));
    EXPECT_EQ(boxesWith("no structure file is defined", from), 0u) << boxesSince(from);
}

// ---- a formula file that fails its check ----

// rbs-multilayer with its gold LE given by a formula file holding "x", a formula without the
// depth t.
class BadFormula : public StructureEditorBoxes {
  protected:
    void SetUp() override {
        StructureEditorBoxes::SetUp();
        copyExampleRun("rbs-multilayer");
        writeLines("bad.frm", {"x"});
    }
    void formulaGold() {
        std::vector<std::string> str = lines("mlay.str");
        ASSERT_EQ(Mod::Trim(str[2]), "Au");
        str[3] = "f";
        str[4] = "bad.frm";
        writeLines("mlay.str", str);
    }
};

// Open Batch reads the structure, whose formula file is checked: the missing t is one box.
TEST_F(BadFormula, OpenBatchSaysOnceThatTheFormulaHasNoT) {
    formulaGold();
    start();
    const std::size_t from = user.shown.size();
    openBatch("mlay.spc");
    EXPECT_EQ(boxesWith("No independent variable 't' in formula", from), 1u) << boxesSince(from);
    EXPECT_LE(boxesWith("Unrecognised item x", from), 1u) << boxesSince(from);
}

// The editor's Formula mark on the gold LE, the bad file chosen: while the boxes about the
// file are up, the file box shows the file chosen, never its design name; the question after
// them has the program's title whole.
TEST_F(BadFormula, TheFormulaMarkShowsTheChosenFileWhileItIsChecked) {
    Structure4* s = openEditor(false);
    ASSERT_NE(s, nullptr) << boxesSince();
    ASSERT_EQ(s->LElt, 1);
    EXPECT_NE(s->Text6.Text(), "Text6");
    vb::FileDialogAnswer chosen;
    chosen.fileName = (fs::path(data) / "bad.frm").string();
    user.files.push_back(chosen);
    std::vector<std::string> fileBox;
    user.onBox = [&](const talvo_program::Shown&) {
        fileBox.push_back(s->Text6.Visible() ? s->Text6.Text() : std::string("(hidden)"));
    };
    const std::size_t from = user.shown.size();
    driver.click(s->Check1(2));
    vb::DoEvents();
    user.onBox = nullptr;
    ASSERT_GT(user.shown.size(), from) << "the check says what is wrong";
    for (const std::string& t : fileBox) EXPECT_EQ(t, "bad.frm");
    EXPECT_EQ(boxesWith("No independent variable 't' in formula", from), 1u) << boxesSince(from);
    bool asked = false;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        if (user.shown[i].text.find("Do you want to fix the errors in file bad.frm") != std::string::npos) {
            asked = true;
            EXPECT_EQ(user.shown[i].title, "Structure4.check1:  bad format in formula file");
        }
    EXPECT_TRUE(asked) << boxesSince(from);
    // Cancel declines the mark: the LE is shown as it was.
    EXPECT_EQ(s->Check1(2).Value(), forms::vbUnchecked);
    std::istringstream limits(s->List1.List(4));
    double min = -1, max = -1;
    limits >> min >> max;
    EXPECT_EQ(min, 0) << s->List1.List(4);
    EXPECT_EQ(max, 1) << s->List1.List(4);
}

}  // namespace
