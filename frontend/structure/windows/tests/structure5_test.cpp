// The logical element editor opened from the structure file editor's "Edit Molecule": its
// lists and views, the text rebuilt from them, the value boxes and "D", the check that
// rebuilds the molecule list, the text tools, and the ways out.

#include "frontend/structure/windows/structure5.hpp"

#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/le_editor.hpp"
#include "frontend/structure/windows/tests/structure4_fixture.hpp"

namespace {

using namespace structure4_test;

// Four LEs: LE 1 has two groups, the first with a density of 2.2 and the second with its amount
// marked "?=", LE 2 is a molecule with a density, LE 3 the plain element Au, LE 4 a molecule
// without a density. Only the molecules count in the molecule list, so it starts with three
// entries and LE 4 holds molecule 3. Most tests below rest on these numbers.
const std::vector<std::string> kFour = {
    "100", "4", "( Si 1 O 2 2.2 ) 0.5 ( Ti 1 N 1 ) ?=0.5", "0 100", "0 1", "Si 1 O 2 6.5",
    "0 100", "0 1", "Au", "0 0", "s", "Ga 1 As 1", "0 100", "0 1"};

// Counts the requests instead of showing a picker, so a test can tell a refused "Add Element"
// (count unchanged) from an accepted one.
struct RecordingPicker : Mod::ElementPickerLink {
    int opened = 0;
    void openForElements() override { ++opened; }
};

class Structure5Test : public Structure4Test {
  protected:
    // The base fixture is set up first, then the links are pointed at this window's show function,
    // at closer and at the recording picker. They must be in place before openLE clicks through to
    // the window.
    void SetUp() override {
        Structure4Test::SetUp();
        Mod::structureEditorLinks().showLogicalElementEditor = StructureWindows::ShowStructure5;
        Mod::structureEditorLinks().logicalElementEditor = &closer;
        Mod::elementPicker() = &picker;
    }
    // The link is a plain pointer to a member of this fixture, so it is cleared before the fixture
    // and its picker are destroyed.
    void TearDown() override {
        Mod::elementPicker() = nullptr;
        Structure4Test::TearDown();
    }
    // DisplayLE(1) comes before the click because the window opens on the LE the editor shows. The
    // reference returned is good only until the window is unloaded.
    Structure5& openLE(const std::vector<std::string>& file = kFour) {
        Structure4& editor = open(file);
        editor.DisplayLE(1);
        driver.click(editor.Command3(3));
        EXPECT_TRUE(forms::isLoaded<Structure5>());
        return forms::the<Structure5>();
    }
    // A checked row gets a trailing "*", so "0.5*" is the value 0.5 with its check mark set. Lists
    // without check boxes give their plain text.
    static std::vector<std::string> rows(const forms::ListBox& l) {
        std::vector<std::string> out;
        // Check marks only where the list has them.
        for (int i = 0; i < l.ListCount(); ++i)
            out.push_back(l.List(i) + (l.Style() == 1 && l.Selected(i) ? "*" : ""));
        return out;
    }
    // Gives the structure file editor a way to close this window without knowing its type. It is a
    // member of the fixture so that it outlives the windows a test opens.
    struct Closer : Mod::CompanionWindowLink {
        void unload() override { forms::Unload<Structure5>(); }
    } closer;
    RecordingPicker picker;
};

TEST_F(Structure5Test, OpensOnTheFirstLogicalElement) {
    Structure5& w = openLE();
    EXPECT_EQ(w.Caption(), "Edit Logical Elements in structure file: " + Mod::StructureName +
                               Mod::StructureUnsavedMark);
    // A blank entry and the four LEs, so an index in this list is the LE number itself.
    ASSERT_EQ(w.Combo2.ListCount(), 5);
    EXPECT_EQ(w.Combo2.List(0), "");
    EXPECT_EQ(squeezed(w.Combo2.List(2)), "Si 1 O 2 6.5");
    EXPECT_EQ(w.Combo2.List(3), "Au");
    EXPECT_EQ(w.Combo2.ListIndex(), 1);
    EXPECT_TRUE(w.Combo3.Visible());
    EXPECT_EQ(w.Label2.Caption(), "Show elements");
    EXPECT_TRUE(w.Command4(6).Visible());
    EXPECT_TRUE(w.Command4(7).Visible());
    // The check mark on the second amount stands for its "?=" in the text; the mark is not part of
    // the row's value.
    EXPECT_EQ(rows(w.List1(1)), (std::vector<std::string>{"0.5", "0.5*"}));
    EXPECT_EQ(squeezed(w.Text1.Text()), "( Si 1 O 2 2.2 ) 0.5 ( Ti 1 N 1 ) ?=0.5");
    EXPECT_EQ(w.Text1.BackColor(), forms::vbWindowBackground) << "agrees with the LE";
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Structure5).Open);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure5-window.png").empty());

    driver.select(w.Combo2, 3);
    EXPECT_EQ(rows(w.List1(0)), (std::vector<std::string>{"Au"}));
    // A plain element still has a density row, but no amounts, so the amount list is hidden.
    EXPECT_EQ(w.List1(2).ListCount(), 1);
    EXPECT_FALSE(w.List1(1).Visible());
    EXPECT_EQ(w.Frame1(1).Caption(), "LE list: LE# =  3");
}

TEST_F(Structure5Test, StepIndexPassesOverTheBlankEntry) {
    struct Case {
        int cur;
        bool forward;
        int count;
        bool skip;
        int result;
    };
    // In the order current index, forward, count, skip the blank entry 0, expected index. From 3
    // of 4 forward the step wraps to 0, which is skipped, giving 1; from 1 backward it passes 0
    // and wraps to 3. Without the skip, 0 backward gives 3 directly. An empty list gives 0.
    const std::vector<Case> cases = {{3, true, 4, true, 1}, {1, false, 4, true, 3},
                                     {0, false, 4, false, 3}, {2, false, 5, false, 1},
                                     {0, true, 0, false, 0}, {4, true, 5, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Structure5::StepIndex(c.cur, c.forward, c.count, c.skip), c.result)
            << c.cur << " " << c.forward << " " << c.count;
    EXPECT_EQ(Structure5::LabelNumber(" LE# = ", 3), " LE# =  3");
    EXPECT_EQ(Structure5::LabelNumber(" LE# = ", 0), "");

    Structure5& w = openLE();
    ASSERT_EQ(w.Combo1.ListCount(), 4);  // blank and three molecules
    w.Combo1.setListIndex(3);
    driver.click(w.Command4(0));
    EXPECT_EQ(w.Combo1.ListIndex(), 1) << "forward from the last molecule";
    driver.click(w.Command4(1));
    EXPECT_EQ(w.Combo1.ListIndex(), 3);
}

TEST_F(Structure5Test, TheTextIsRebuiltFromTheLists) {
    Structure5& w = openLE();
    driver.select(w.Combo2, 2);
    EXPECT_EQ(rows(w.List1(0)), (std::vector<std::string>{"Si", "O"}));
    EXPECT_EQ(rows(w.List1(2)), (std::vector<std::string>{"6.5*"}));
    // Checking row 1 marks oxygen's amount, which the rebuilt text shows as "?=2". The density 6.5
    // is written because its own row is checked, and goes from the text once it is unchecked
    // below.
    w.List1(1).setSelected(1, true);
    w.RebuildMolecule();
    EXPECT_EQ(w.Text1.Text(), "Si 1 O ?=2 6.5");
    EXPECT_EQ(w.Text1.BackColor(), kOrange) << "differs from the LE as listed";
    w.List1(2).setSelected(0, false);
    w.RebuildMolecule();
    EXPECT_EQ(w.Text1.Text(), "Si 1 O ?=2");

    // The element view of LE 1's second sub-molecule, N's amount set to 2.
    driver.select(w.Combo2, 1);
    // The caption names the view the next click leads to, so it reads "Show sub-molecules" while
    // the elements are listed.
    driver.click(w.Label2);
    EXPECT_EQ(w.Label2.Caption(), "Show sub-molecules");
    // The list counts from 0, so index 1 is sub-molecule 2.
    w.Combo3.setListIndex(1);
    EXPECT_EQ(w.Label1(0).Caption(), "Element list for sub-mol #2");
    EXPECT_EQ(rows(w.List1(0)), (std::vector<std::string>{"Ti", "N"}));
    driver.select(w.List1(1), 1);
    overtype(w.Text2(1), "2");
    enter(w.Text2(1));
    // The sub-molecule amounts in the short form.
    EXPECT_EQ(squeezed(w.Text1.Text()), "( Si 1 O 2 2.2 ) .5 ( Ti 1 N 2 ) ?=.5");
}

TEST_F(Structure5Test, ShowElementsListsTheElementTableSymbols) {
    Structure5& w = openLE({"100", "1", "( 13C 1 O 2 ) 1 ( Si 1 ) 1", "0 100", "0 1"});
    EXPECT_EQ(squeezed(rows(w.List1(0))[0]), "13C 1 O 2");
    driver.click(w.Label2);
    EXPECT_EQ(rows(w.List1(0)), (std::vector<std::string>{"C", "O"}));
}

TEST_F(Structure5Test, ValueBoxesAndTheDefaultDensity) {
    Structure5& w = openLE();
    driver.select(w.List1(1), 0);
    const std::string before = w.Text1.Text();
    overtype(w.Text2(1), "0.10");
    // The first Enter only puts the value into its short form, "0.10" to ".1", and leaves list and
    // text alone. The second Enter, on a box already in that form, takes the value. A value such
    // as "2" needs one Enter.
    enter(w.Text2(1));
    EXPECT_EQ(w.Text2(1).Text(), ".1");
    EXPECT_EQ(w.List1(1).List(0), "0.5");
    EXPECT_EQ(w.Text1.Text(), before);
    enter(w.Text2(1));
    EXPECT_EQ(w.List1(1).List(0), ".1");
    EXPECT_EQ(squeezed(w.Text1.Text()), "( Si 1 O 2 2.2 ) .1 ( Ti 1 N 1 ) ?=0.5");

    // "D" on the checked density of sub-molecule 1: the default density of Si 1 O 2.
    driver.select(w.List1(2), 0);
    ASSERT_TRUE(w.Command5.Visible());
    driver.click(w.Command5);
    EXPECT_FALSE(w.List1(2).Selected(0));
    EXPECT_FALSE(w.Command5.Visible());
    // The default is the mean over the atoms: one Si and two O, divided by three. The tolerance
    // allows for the rounding of the listed text.
    EXPECT_NEAR(vb::Val(w.List1(2).List(0)),
                (parser_test::kDensitySi + 2 * parser_test::kDensityO) / 3, 1e-3);
}

TEST_F(Structure5Test, TheCheckWritesTheTextIntoTheWorkingCopy) {
    Structure5& w = openLE();
    // A text that does not parse: one report naming the fault, nothing taken.
    w.Text1.setText("( Si 1 O 2 ) 0.5 ( Ti 1");
    driver.boxes.answerBox(vb::vbOK, "unmatched parentheses");
    enter(w.Text1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Structure5.Keypress warning: please correct");
    // Still the three molecules of the file, so the rejected text left the working copy as it was.
    EXPECT_EQ(w.STRwork.TRL.MRL.nMol, 3);

    driver.select(w.Combo2, 2);
    w.Text1.setText("Ge");
    enter(w.Text1);
    // LE 2 turns from a molecule into an element, which has index -1. Its molecule leaves the
    // list, so LE 4 moves from molecule 3 to 2 and the list box shrinks to the blank and two
    // entries.
    const Mod::LogEltRec& e2 = w.STRwork.TRL.LogElt(2);
    EXPECT_EQ(e2.MolIndex, -1);
    EXPECT_EQ(e2.Symbol, "Ge");
    EXPECT_EQ(e2.Z, 32);
    EXPECT_EQ(w.STRwork.TRL.LogElt(4).MolIndex, 2);
    EXPECT_EQ(w.STRwork.TRL.MRL.nMol, 2);
    EXPECT_EQ(w.Combo1.ListCount(), 3);

    driver.select(w.Combo2, 3);
    w.Text1.setText("Au 1 Cu 3");
    enter(w.Text1);
    // Molecules are numbered in LE order: LE 3 becomes molecule 2 and pushes LE 4 back to 3.
    EXPECT_EQ(w.STRwork.TRL.LogElt(3).MolIndex, 2);
    EXPECT_EQ(w.STRwork.TRL.LogElt(4).MolIndex, 3);
    EXPECT_EQ(squeezed(w.Combo2.List(3)), "Au 1 Cu 3");
}

TEST_F(Structure5Test, TextTools) {
    Structure5& w = openLE();
    // The mouse handlers are run after the cursor is set, since they work out from it which item
    // the delete button acts on. Cursor 6 in "Si 1 O 2 N 1" is just behind the O, so "O 2" goes.
    const auto deleteAt = [&](const std::string& text, int cursor) {
        w.Text1.setText(text);
        w.Text1.setSelStart(cursor);
        w.Text1.setSelLength(0);
        w.Text1_MouseDown();
        w.Text1_MouseUp(1);
        w.Command3_Click(1);
        return squeezed(w.Text1.Text());
    };
    EXPECT_EQ(deleteAt("Si 1 O 2 N 1", 6), "Si 1 N 1");
    EXPECT_EQ(deleteAt("Si 1 O 2 N 1", 1), "O 2 N 1");
    // An element left alone loses its amount too, and the next case shows the same inside a group.
    EXPECT_EQ(deleteAt("Si 1 O 2", 6), "Si");
    EXPECT_EQ(deleteAt("( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5", 8), "( Si ) 0.5 ( Al 1 ) 0.5");

    // A cursor on a group's last amount offers no delete.
    w.Text1.setText("( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5");
    w.Text1.setSelStart(10);
    w.Text1_MouseDown();
    w.Text1_MouseUp(1);
    EXPECT_FALSE(w.Command3(1).Visible());

    // Two items selected inside group 1: the whole group goes, the other loses its parentheses.
    driver.select(w.Combo2, 1);
    w.Text1.setText("( Si 1 O 2 2.2 ) 0.5 ( Ti 1 N 1 ) ?=0.5");
    w.Text1.setSelStart(2);
    // Characters 2 to 5 are "Si 1". MouseUp widens this to the whole group with its amount, as the
    // selected text below shows.
    w.Text1.setSelLength(4);
    w.Text1_MouseDown();
    w.Text1_MouseUp(1);
    EXPECT_EQ(w.Command3(1).Caption(), "Delete Molecule");
    EXPECT_EQ(w.Text1.SelText(), "( Si 1 O 2 2.2 ) 0.5");
    w.Command3_Click(1);
    EXPECT_EQ(squeezed(w.Text1.Text()), "Ti 1 N 1");

    // "S" works from the structure file editor's text, not the edits made here.
    driver.select(w.Combo2, 4);
    w.Text1.setText("Ga 1 As 1 Al 2");
    w.Text1.setSelStart(7);
    driver.click(w.Label7(0));
    EXPECT_EQ(squeezed(w.Text1.Text()), "( Ga ) 1 ( As ) 1");

    // "U" before any check empties the text.
    closeWindows();
    // A newly opened window has no earlier checked text for "U" to bring back.
    Structure5& v = openLE();
    driver.click(v.Label7(1));
    EXPECT_EQ(v.Text1.Text(), "");

    // "J" on LE 1 joins; on LE 2 it is disabled.
    const bool warnings = Mod::WarningsShown;
    driver.select(v.Combo2, 1);
    driver.click(v.Label7(2));
    // Each amount is multiplied by that of its group: Si 1 x 0.5 = 0.5, O 2 x 0.5 = 1. Ti and N
    // take over the "?=" of theirs, and the density 2.2 is dropped.
    EXPECT_EQ(squeezed(v.Text1.Text()), "Si 0.5 O 1 Ti ?=0.5 N ?=0.5");
    EXPECT_EQ(Mod::WarningsShown, warnings);
    driver.select(v.Combo2, 2);
    driver.click(v.Label7(2));
    EXPECT_FALSE(v.Label7(2).Enabled());

    // "Add Element": refused in a sub-molecule with a density, else the picker.
    driver.select(v.Combo2, 2);
    v.Text1.setText("( Si 1");
    driver.boxes.answerBox(vb::vbOK, "unmatched parentheses");
    v.Command3_Click(2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Structure5.Command3_Click warning");
    v.Text1.setText("( Si 1 O 2 2.2 ) 0.5 ( Ti 1 N 1 ) 0.5");
    // Cursor 4 lies in the first group, the one with the density 2.2, so the request is refused
    // and the picker stays closed.
    v.Text1.setSelStart(4);
    driver.boxes.answerBox(vb::vbOK, "Please remove all densities from this sub-molecule!");
    v.Command3_Click(2);
    EXPECT_EQ(picker.opened, 0);
    v.Text1.setText("Si 1 O 2");
    v.Text1.setSelStart(2);
    v.Command3_Click(2);
    EXPECT_EQ(picker.opened, 1);
    EXPECT_EQ(Mod::CurParticle.Button, 99);
}

TEST_F(Structure5Test, SaveAndExitGivesTheEditorTheCheckedText) {
    Structure5& w = openLE();
    Structure4& editor = forms::the<Structure4>();
    // Starting the editor on LE 1 makes the later LElt of 2 show that saving moves it to the LE
    // edited here.
    editor.DisplayLE(1);
    driver.select(w.Combo2, 2);
    w.Text1.setText("Si 1 O 3");
    enter(w.Text1);
    driver.click(w.Command2(1));
    EXPECT_FALSE(forms::isLoaded<Structure5>());
    EXPECT_EQ(squeezed(Mod::STRedit.TRL.LogElt(2).Formula), "Si 1 O 3");
    EXPECT_EQ(editor.LElt, 2);
    EXPECT_EQ(squeezed(editor.Text3.Text()), "Si 1 O 3");
    EXPECT_EQ(lines(editor), Mod::StructureEditor::ListLines(Mod::STRedit));
    EXPECT_NE(editor.Caption().find("(Unsaved)"), std::string::npos);

    // Cancel after edits changes nothing; a text that does not parse keeps the window.
    driver.click(editor.Command3(3));
    Structure5& v = forms::the<Structure5>();
    const std::vector<std::string> before = lines(editor);
    // No Enter follows, so the fault is found by the check within the save, which then leaves the
    // window open.
    v.Text1.setText("Xx 1");
    // One report for the check that the save makes.
    driver.boxes.answerBox(vb::vbOK, "Xx");
    driver.click(v.Command2(1));
    EXPECT_TRUE(forms::isLoaded<Structure5>());
    driver.click(v.Command2(0));
    EXPECT_FALSE(forms::isLoaded<Structure5>());
    EXPECT_EQ(lines(editor), before);

    // Unloading the editor unloads this window.
    driver.click(editor.Command3(3));
    ASSERT_TRUE(forms::isLoaded<Structure5>());
    forms::Unload<Structure4>();
    EXPECT_FALSE(forms::isLoaded<Structure5>());
}

}  // namespace
