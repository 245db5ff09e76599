// The periodic-table picker in reaction mode (over a recording geometry editor) and in
// element-picking mode (for the logical element editor), its isotope window, the target
// isotopes window, the element-selection editor and its structure-file writer.

#include "frontend/structure/windows/selection_windows.hpp"

#include "frontend/main/element_data.hpp"
#include "frontend/structure/element_selection.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/structure5.hpp"
#include "frontend/structure/windows/tests/structure4_fixture.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"

namespace {

using namespace structure4_test;
namespace ES = Mod::ElementSelection;

// Takes the place of the geometry editor behind the reaction picker. It answers the picker's
// questions from fixed tables and keeps what the picker hands back, so a test can tell a Cancel
// from an OK without a real geometry.
struct RecordingHost : Mod::ReactionPickerHost {
    // Backscattering from silicon once the incident button holds 28Si.
    std::array<std::string, 5> captions{"4He", "28Si", "", "", ""};
    // Grows by one for each Accept call. It has to stay empty after Cancel and after leaving with
    // an invalid selection.
    std::vector<Mod::ReactionChoice> accepted;
    // The index goes straight into the array without a range check, so callers must stay within 0
    // to 4.
    std::string ButtonCaption(int i) const override { return captions[static_cast<std::size_t>(i)]; }
    // Resultant2 comes before Resultant1 here. The button arrays passed to CheckReaction use the
    // same order, so index 3 is Resultant2 in both.
    std::string RoleCaption(int b) const override {
        const char* const roles[] = {"Incident nucleus: ", "Detected nucleus: ", "Struck nucleus: ",
                                     "Resultant2: ", "Resultant1: "};
        return b >= 0 && b < 5 ? roles[b] : "";
    }
    // The position in the list is the state number: state 0 reads RBS and state 3 reads NDP. The
    // window captions checked below depend on this order. A number outside the list gives an empty
    // text.
    std::string TechniqueText(int s) const override {
        const char* const kinds[] = {"RBS", "ERDA", "NRA", "NDP", "PIXE", "PIGE"};
        return s >= 0 && s < 6 ? kinds[s] : "";
    }
    std::int16_t AnalysisType() const override { return 0; }
    void Accept(const Mod::ReactionChoice& c) override { accepted.push_back(c); }
};

// The windows under test share their data through globals in Mod, so this fixture puts those
// globals into a known state before each test. Without that, a particle or table row left by one
// test would change the next.
class SelectionWindows : public Structure4Test {
  protected:
    // The base set-up runs first, then the host is connected and the particle and entry counts are
    // cleared. Box indexes start at 0, so a CheckIndex of -1 matches no box.
    void SetUp() override {
        Structure4Test::SetUp();
        Mod::reactionPickerHost() = &host;
        Mod::CurParticle = Mod::ParticleRec{};
        Mod::CurParticle.CheckIndex = -1;
        Mod::IsotopeFormOpen = 0;
        Mod::NumEltLE = Mod::NumMolLE = 0;
        Mod::LEtable.ReDim(1, Mod::kMaxLogicalElements);
    }
    // The global points at a member of this fixture, which is destroyed after each test. It is
    // cleared first so that nothing can reach the host during or after the base teardown.
    void TearDown() override {
        Mod::reactionPickerHost() = nullptr;
        Structure4Test::TearDown();
    }
    // The structure save dialogs the main window shows, counted in place of the dialog.
    void countSaveDialogs() {
        // The counter replaces the dialog hook on the main window, so it must be installed before
        // the click that would ask for a file name.
        forms::the<QVRcontrol>().SaveStructDialog = [this] { ++saveDialogs; };
    }
    int saveDialogs = 0;
    // Opens the picker for the incident button. Button and state are set before the form is
    // fetched, because fetching a form also loads it.
    PeriodicTableForm& reaction() {
        Mod::CurParticle.Button = 0;
        Mod::CurParticle.State = 0;
        PeriodicTableForm& t = forms::the<PeriodicTableForm>();
        t.Show();
        return t;
    }
    // Fills the logical element table from name, symbol and molecule index. A non-empty symbol
    // marks an isotope, and an index of 1 or more counts as a molecule instead of an element.
    // {"13C", "C", -1}, for example, becomes an isotope entry and adds one to NumEltLE. An open
    // window is not refreshed.
    static void entries(const std::vector<std::tuple<std::string, std::string, int>>& les) {
        Mod::NumEltLE = Mod::NumMolLE = 0;
        int i = 0;
        for (const auto& [name, symbol, mol] : les) {
            Mod::LogEltRec e;
            e.Name = e.Formula = name;
            e.Symbol = symbol;
            e.Isotope = vb::CBoolInt(!symbol.empty());
            e.MolIndex = static_cast<std::int16_t>(mol);
            e.ConcMax = 1;
            // Rows start at 1, hence the increment before use. Rows beyond the new entries keep
            // their old contents, so only the two counters tell how many rows are in use.
            Mod::LEtable(++i) = e;
            (mol >= 1 ? Mod::NumMolLE : Mod::NumEltLE)++;
        }
    }
    RecordingHost host;
};

// Walks the picker through a valid choice, the isotope window, an emptied button and the ways out.
// The steps build on each other, since the particle globals carry over from one to the next.
TEST_F(SelectionWindows, ReactionModeSetsTheButtonsAndTheState) {
    PeriodicTableForm& t = reaction();
    // An element's box index is its atomic number less one, so box 13 is silicon with Z=14.
    // ElementData is indexed in the same way.
    driver.click(t.Check1(13));
    EXPECT_EQ(t.Command6(0).Caption(), "28Si");
    EXPECT_EQ(t.Check1(13).Value(), forms::vbChecked);
    // The host already reports 28Si as the detected nucleus, so choosing 28Si as the incident one
    // makes the two equal and the technique stays RBS.
    EXPECT_EQ(t.Caption(), "Incident nucleus: 28Si;  RBS");
    EXPECT_FALSE(forms::testkit::saveScreenshot(t, "periodic-table-window.png").empty());

    // The isotope window: "Use average" puts the element itself on the button.
    driver.rightClick(t.Check1(13));
    // Checked before the form is fetched, because fetching would load the window and hide a right
    // click that did nothing.
    ASSERT_TRUE(forms::isLoaded<Isotope_Form>());
    Isotope_Form& iso = forms::the<Isotope_Form>();
    EXPECT_EQ(iso.Label1(1).Caption(), Mod::ElementData[13].Name);
    EXPECT_FALSE(iso.Label4(2).Caption().empty());
    EXPECT_FALSE(iso.Label4(3).Visible()) << "three isotopes of silicon";
    EXPECT_EQ(iso.Text1(1).Text(), vb::ShortText(Mod::ElementData[13].Rho));
    EXPECT_FALSE(forms::testkit::saveScreenshot(iso, "isotope-window.png").empty());
    driver.click(iso.Option1(0));
    driver.click(iso.Command1);
    EXPECT_EQ(t.Command6(0).Caption(), "Si");

    // No element to show: the isotope window closes at once.
    for (int z : {0, 93}) {
        // 0 and 93 have no element to show. The open flag is reset on each pass so that the second
        // value gets a fresh load too.
        Mod::CurParticle.ZIndex = static_cast<std::int16_t>(z);
        Mod::IsotopeFormOpen = 0;
        // Called only for its side effect: it loads the form, which then has to unload itself.
        forms::the<Isotope_Form>();
        EXPECT_FALSE(forms::isLoaded<Isotope_Form>()) << z;
    }
    Mod::CurParticle.CheckIndex = 13;

    // The same box twice empties the button.
    driver.click(t.Check1(5));
    driver.click(t.Check1(5));
    EXPECT_EQ(t.Command6(0).Caption(), Mod::Pickers::kNoParticle);
    // The expected ending is nine characters long, two spaces and the word, so only the tail of
    // the caption is compared.
    EXPECT_EQ(t.Caption().substr(t.Caption().size() - 9), "  INVALID");
    // The reply is queued before the click because the message box appears while the click is
    // being handled. Cancel keeps the picker open; OK, queued further down, closes it without
    // handing anything to the host.
    driver.boxes.answerBox(vb::vbCancel, "Selection is invalid, OK exits (discarding changes).");
    driver.click(t.Command1);
    EXPECT_TRUE(forms::isLoaded<PeriodicTableForm>());
    EXPECT_EQ(driver.boxes.boxes.back().title, "INVALID VALUES");
    driver.boxes.answerBox(vb::vbOK, "Selection is invalid");
    driver.click(t.Command1);
    EXPECT_FALSE(forms::isLoaded<PeriodicTableForm>());
    EXPECT_TRUE(host.accepted.empty());

    // Neutrons: NDP, the geometry untouched until OK; then a valid OK hands everything back.
    PeriodicTableForm& u = reaction();
    // Box 96 is the neutron. It moves the state from 0 to 3, which the host names NDP, and leaving
    // through Command2 must still hand nothing over.
    driver.click(u.Check1(96));
    EXPECT_EQ(Mod::CurParticle.State, 3);
    EXPECT_NE(u.Caption().find("NDP"), std::string::npos);
    driver.click(u.Command2);
    EXPECT_TRUE(host.accepted.empty());

    // The picker was unloaded by Cancel, so it is opened again with the state back at 0 rather
    // than used through the old reference.
    PeriodicTableForm& v = reaction();
    driver.click(v.Check1(13));
    driver.click(v.Command1);
    // A fatal check, because the lines after it read the first element and would run past the end
    // of an empty vector.
    ASSERT_EQ(host.accepted.size(), 1u);
    EXPECT_EQ(host.accepted[0].names[0], "28Si");
    EXPECT_EQ(host.accepted[0].Z[0], 14);
    EXPECT_EQ(host.accepted[0].A[0], 28);
    // State 0 follows from the names: the incident button now holds 28Si, and the detected one had
    // it from the host's captions.
    EXPECT_EQ(host.accepted[0].state, 0) << "detected equals incident";
    EXPECT_EQ(host.accepted[0].names[1], "28Si");
}

// Checks the two rules for a nuclear reaction directly, without a window, and then the tool tips
// of three kinds of box.
TEST_F(SelectionWindows, NuclearReactionsAreCheckedForParticleAndMassBalance) {
    struct Case {
        std::array<std::string, 5> buttons;  // incident, detected, struck, res2, res1
        bool detectedNote, massNote;
    };
    // In the first row the detected 4He is neither resultant, and 4+28=32 does not equal 28+1=29,
    // so both notes are set. The second balances, with 2+12=14 and 13+1=14, and its detected 1H is
    // a resultant. The third makes 14+1=15 out of 14, so only the mass note is set.
    const std::vector<Case> cases = {
        {{"4He", "4He", "28Si", "28Si", "1H"}, true, true},
        {{"2H", "1H", "12C", "13C", "1H"}, false, false},
        {{"2H", "1H", "12C", "14C", "1H"}, false, true},
    };
    for (const Case& c : cases) {
        // The 2 is the state that the host's list calls NRA.
        const Mod::Pickers::Validity v = Mod::Pickers::CheckReaction(c.buttons, 2);
        EXPECT_EQ(v.detectedNote, c.detectedNote) << c.buttons[3];
        EXPECT_EQ(v.massNote, c.massNote) << c.buttons[3];
        // The message text must be empty exactly when neither note is set.
        EXPECT_EQ(v.text.empty(), !c.detectedNote && !c.massNote);
    }
    struct Tip {
        int box;
        std::string tip;
    };
    // The hydrogen name comes from the element table, so the expected tip follows the spelling in
    // the loaded data.
    const std::vector<Tip> tips = {
        {13, "Silicon, Z=14, A=28"},
        {92, Mod::ElementData[0].Name + " (deuterium), Z=1, A=2"},
        {96, "Neutrons (must be NDP), Z=0, A=1"},
    };
    PeriodicTableForm& t = reaction();
    for (const Tip& c : tips) {
        // The handler is called directly, with no mouse movement, and the tip is read from the
        // same box afterwards.
        t.Check1_MouseMove(c.box);
        EXPECT_EQ(t.Check1(c.box).ToolTipText(), c.tip);
    }
}

// The same picker window serves the logical element editor here. It is reached through two links
// that the test connects itself, and the chosen isotope ends up in the editor's formula text.
TEST_F(SelectionWindows, ElementPickingInsertsIntoTheLogicalElementEditor) {
    Mod::structureEditorLinks().showLogicalElementEditor = StructureWindows::ShowStructure5;
    Mod::elementPicker() = &StructureWindows::tablePicker();
    Structure4& editor = open({"100", "1", "Si 1 O 2", "0 1", "0 1"}, "1\n100 1\n");
    driver.click(editor.Command3(3));
    Structure5& le = forms::the<Structure5>();
    // The caret goes to the end of the formula, so the picked isotope is added after "O 2" and not
    // in front of "Si".
    le.Text1.setSelStart(static_cast<int>(le.Text1.Text().size()));
    le.Command3_Click(2);
    ASSERT_TRUE(forms::isLoaded<PeriodicTableForm>());
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    EXPECT_EQ(t.Label3.Caption(), "");
    EXPECT_FALSE(t.Check1(95).Visible());
    EXPECT_GE(t.Command6(2).Width(), 2500) << "the key widens for its caption";
    driver.boxes.answerBox(vb::vbOK, "Use the 'S', 'J' and 'U' buttons to modify sub-molecules");
    driver.click(t.Command6(2));
    EXPECT_EQ(driver.boxes.boxes.back().title, "PeriodicTableForm.Command6 (called from Structure5)");
    EXPECT_FALSE(t.Command6(2).Visible());

    driver.rightClick(t.Check1(5));
    Isotope_Form& iso = forms::the<Isotope_Form>();
    // Option 0 is "Use average", so the isotope with label i belongs to option i + 1. Zero
    // therefore doubles as "not found".
    int option13 = 0;
    for (int i = 0; i < 8; ++i)
        if (iso.Label4(i).Visible() && iso.Label4(i).Caption() == "13") option13 = i + 1;
    ASSERT_GT(option13, 0);
    driver.click(iso.Option1(option13));
    driver.click(iso.Command2);  // Cancel hands the option back as OK does
    EXPECT_EQ(t.Caption(), "Periodic Table: 13C");
    // In this mode the choice shows in the caption alone, and none of the boxes may stay ticked.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(t.Check1(i).Value(), forms::vbUnchecked) << i;
    driver.click(t.Command1);
    // The isotope is inserted with an amount of 1, which keeps the text a list of symbol and
    // number pairs.
    EXPECT_EQ(squeezed(le.Text1.Text()), "Si 1 O 2 13C 1");
    Mod::elementPicker() = nullptr;
}

// The window's ticks mirror the rows of the table: Check2 stands for the element itself and Check1
// for its isotopes. Each click adds or removes one row.
TEST_F(SelectionWindows, TargetIsotopesEditTheIsotopeEntries) {
    entries({{"Si", "", -1}, {"28Si", "Si", -1}});
    // The window takes its element from this global while loading, so it is set before the form is
    // fetched.
    Mod::TargetIsoBox = 13;
    Target_Isotopes& w = forms::the<Target_Isotopes>();
    w.Show();
    EXPECT_EQ(w.Label1.Caption(), Mod::ElementData[13].Name);
    EXPECT_TRUE(w.Check1(2).Visible());
    EXPECT_FALSE(w.Check1(3).Visible());
    EXPECT_EQ(w.Check2.Value(), forms::vbChecked);
    EXPECT_EQ(w.Check1(0).Value(), forms::vbChecked);
    EXPECT_EQ(w.Check1(1).Value(), forms::vbUnchecked);
    // Setting the ticks during loading must not act like clicks, or the two existing rows would be
    // added again or removed.
    EXPECT_EQ(Mod::NumEltLE, 2);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "target-isotopes-window.png").empty());

    driver.click(w.Check1(1));
    // Fatal, because the following lines read row 3, which exists only if the click added it.
    ASSERT_EQ(Mod::NumEltLE, 3);
    EXPECT_EQ(Mod::LEtable(3).Formula, "29Si");
    EXPECT_NE(Mod::LEtable(3).Isotope, 0);
    EXPECT_EQ(Mod::LEtable(3).Symbol, "Si");
    EXPECT_EQ(Mod::LEtable(3).ConcMax, 1);
    driver.click(w.Check1(1));
    EXPECT_EQ(Mod::NumEltLE, 2);
    driver.click(w.Check2);
    EXPECT_EQ(Mod::NumEltLE, 1);
    // Removing the natural silicon in row 1 moves 28Si up from row 2, so the table has no gap.
    EXPECT_EQ(Mod::LEtable(1).Formula, "28Si");

    // A full table refuses another entry.
    std::vector<std::tuple<std::string, std::string, int>> many;
    // Twenty symbols, none of them silicon, fill the table to its limit, so the next tick needs a
    // row that is not there.
    for (int i = 0; i < 20; ++i) many.emplace_back(Mod::ElementSymbol(i + 20), "", -1);
    entries(many);
    driver.boxes.answerBox(vb::vbOK, "A structure holds at most 20 logical elements");
    driver.click(w.Check1(2));
    EXPECT_EQ(Mod::NumEltLE, 20);
    // The refused tick is taken back, which keeps the box in step with the table.
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);
    // Unloaded so that the next fetch loads the window anew and meets the emptied element data.
    forms::Unload<Target_Isotopes>();

    // Comes last because the checks above need the element data. With the table empty, the window
    // reports that the isotopes file cannot be found.
    Mod::ElementData = {};
    driver.boxes.answerBox(vb::vbOK, "Can't Find Isotopes.dat file");
    forms::the<Target_Isotopes>().Show();
}

// With the program's windows connected, a tick in the element selection closes the open
// polynomial coefficients, whose element list it makes stale.
TEST_F(SelectionWindows, ATickClosesThePolynomialCoefficientsWindow) {
    entries({{"Si", "", -1}});
    Mod::StructureName = "t";
    StructureWindows::ShowStructure1();
    Structure1& w = forms::the<Structure1>();
    ToolsWindows::ShowPolyCoefs();
    // Proves that the window was open, without which the final check would also pass if it had
    // never appeared.
    ASSERT_TRUE(forms::isLoaded<PolyCoefs>());
    driver.click(w.Check1(21));  // titanium
    EXPECT_EQ(w.Check1(21).Value(), forms::vbChecked);
    EXPECT_FALSE(forms::isLoaded<PolyCoefs>());
}

// Follows the editor from loading through ticking, clearing and deleting to its exits, replacing
// the table in between while the window stays open.
TEST_F(SelectionWindows, TheElementSelectionEditorTicksAndClearsEntries) {
    entries({{"Si", "", -1}, {"Si 1 O 2", "", 1}, {"13C", "C", -1}});
    Mod::StructureName = "t";
    // Cleared so that the "(Unsaved)" in the caption further down can only come from the click.
    Mod::StructureUnsavedMark.clear();
    StructureWindows::ShowStructure1();
    Structure1& w = forms::the<Structure1>();
    EXPECT_EQ(w.Caption(), "Select Matrix Elements t");
    EXPECT_EQ(w.Check1(13).Value(), forms::vbChecked);
    // The carbon box is ticked although the table holds only 13C: an isotope entry ticks the box
    // of its element through its symbol.
    EXPECT_EQ(w.Check1(5).Value(), forms::vbChecked);
    EXPECT_EQ(w.Check1(21).Value(), forms::vbUnchecked);
    ASSERT_EQ(w.Combo1.ListCount(), 1);
    EXPECT_EQ(w.Combo1.List(0), "Si 1 O 2");
    // "Voids" takes position 0 and the three entries follow, so a position in this list equals the
    // row number in the table.
    EXPECT_EQ(w.Combo3.ListCount(), 4);
    EXPECT_EQ(w.Combo3.List(0), "Voids");
    EXPECT_EQ(w.Combo3.List(3), "13C");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure1-window.png").empty());

    driver.click(w.Check1(21));
    // Three elements but four rows, because the SiO2 molecule is counted in NumMolLE. Titanium
    // therefore lands in row 4, while MatrixCount, which leaves the molecule out, is 3.
    EXPECT_EQ(Mod::NumEltLE, 3);
    EXPECT_EQ(Mod::LEtable(4).Formula, "Ti");
    EXPECT_EQ(Mod::Samples[1].MoleculeTexts.at(4), "Ti");
    EXPECT_EQ(Mod::Samples[1].MatrixCount, 3);
    EXPECT_EQ(w.Caption(), "Select Matrix Elements t (Unsaved)");
    EXPECT_TRUE(Mod::qvrcontrol().menuEnabled(Mod::MenuId::mnuCreateGeom));

    // Clearing C removes both of its isotope entries.
    entries({{"Si", "", -1}, {"12C", "C", -1}, {"13C", "C", -1}});
    // The box is still ticked from the 13C present at loading, so this click clears it. Both rows
    // with symbol C go, and the count falls from 3 to 1.
    driver.click(w.Check1(5));
    EXPECT_EQ(Mod::NumEltLE, 1);
    EXPECT_EQ(Mod::LEtable(1).Formula, "Si");

    // Right clicks on "?" or an unticked box open nothing.
    driver.rightClick(w.Check1(92));
    driver.rightClick(w.Check1(30));
    EXPECT_FALSE(forms::isLoaded<Target_Isotopes>());

    // "Delete Molecule" on the second of three.
    entries({{"A 1 B 1", "", 1}, {"Si 1 O 2", "", 2}, {"Ga 1 As 1", "", 3}});
    // Replacing the table does not refresh the window, so the molecule list is filled again by
    // hand to match it.
    w.Combo1.Clear();
    for (const char* m : {"A 1 B 1", "Si 1 O 2", "Ga 1 As 1"}) w.Combo1.AddItem(m);
    // List positions start at 0 and molecule numbers at 1, so position 1 selects molecule 2.
    w.Combo1.setListIndex(1);
    driver.click(w.Command5);
    EXPECT_EQ(Mod::NumMolLE, 2);
    EXPECT_EQ(Mod::LEtable(1).MolIndex, 1);
    // The last molecule moves from row 3 to row 2 and its index drops from 3 to 2, keeping the
    // numbering unbroken. The row it left is blanked.
    EXPECT_EQ(Mod::LEtable(2).MolIndex, 2);
    EXPECT_EQ(Mod::LEtable(2).Formula, "Ga 1 As 1");
    EXPECT_EQ(Mod::LEtable(3).Formula, "");

    driver.boxes.answerBox(vb::vbNo, "Structure file unsaved - do you want to continue?");
    driver.click(w.Command2);
    EXPECT_TRUE(forms::isLoaded<Structure1>());

    // Without a structure name there is nothing to save under, so the button has to ask for one.
    // The counted dialog returns no choice, and the editor stays open.
    Mod::StructureName.clear();
    countSaveDialogs();
    driver.click(w.Command6);
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(forms::isLoaded<Structure1>());
}

// Compares the writer's lines with the expected layout, first in memory and then through a real
// file that the reader takes back.
TEST_F(SelectionWindows, TheWriterWritesWhatTheReaderTakes) {
    Mod::MinThickness = 0;
    Mod::MaxThickness = 25000;
    entries({{"Si", "", -1}});
    Mod::LEtable(1).DepthMax = 25000;
    std::vector<std::string> warnings;
    // The lines are the thickness limits, the number of entries, then for each entry its name,
    // depth range and concentration range. The final 1 is the ConcMax set by entries().
    EXPECT_EQ(ES::WriterLines(warnings),
              (std::vector<std::string>{" 0" + std::string(12, ' ') + " 25000", " 1 ", "Si",
                                        " 0 25000", " 0 1"}));

    entries({{"x", "", -1}});
    Mod::LEtable(1).IsFormula = -1;
    Mod::LEtable(1).FormulaFile = "f.dat";
    Mod::LEtable(1).Density = 3;
    const std::vector<std::string> formula = ES::WriterLines(warnings);
    // Skips the thickness and count lines. A formula entry has the marker "f" and its file name
    // where the two ranges would be.
    EXPECT_EQ(std::vector<std::string>(formula.begin() + 2, formula.end()),
              (std::vector<std::string>{"x", " f", "f.dat"}));

    Mod::RoughPar.LayerModel = 1;
    Mod::RoughPar.dq = 0.5f;
    Mod::RoughPar.dqFit = 1;
    const std::vector<std::string> rough = ES::WriterLines(warnings);
    // The formula entry ends at index 4, after two heading lines and three of its own, so the
    // roughness section starts at 5. LayerModel, dq and dqFit show up in the two lines after it.
    EXPECT_EQ(rough.at(5), "ROUGHNESS");
    EXPECT_EQ(rough.at(6), " 1   0   0 ");
    EXPECT_EQ(rough.at(7), " .5  1");
    // The record is global, and leaving it set would add a roughness section to the lines compared
    // next.
    Mod::RoughPar = Mod::RoughnessRec{};

    // A second formula LE: the engine takes one formula file, so the user is told and the LE
    // is written with its ranges, which keeps the engine's reading of the lines after it in
    // step.
    entries({{"x", "", -1}, {"y", "", -1}});
    for (int i : {1, 2}) {
        Mod::LEtable(i).IsFormula = -1;
        Mod::LEtable(i).FormulaFile = "f.dat";
    }
    warnings.clear();
    const std::vector<std::string> two = ES::WriterLines(warnings);
    EXPECT_EQ(std::vector<std::string>(two.begin() + 1, two.end()),
              (std::vector<std::string>{" 2 ", "x", " f", "f.dat", "y", " 0 0", " 0 1"}));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"More than One formula requested - not allowed ignored additional"}));
    warnings.clear();

    // Si, Ti and spheres of Si: written by the editor, read back by our reader.
    entries({{"Si", "", -1}, {"Ti", "", -1}, {"?", "", -1}});
    // Type 1 with host 1 asks for spheres of silicon, the first entry.
    Mod::InclPar.InclType = 1;
    Mod::InclPar.HostLE = 1;
    Mod::StructureName = "sample";
    Mod::dlg_FileName = "sample.STR";
    // Stands in for the geometry's syntax number. With 2 the name is accepted; further down, 1
    // makes the editor refuse a name that contains a space.
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    StructureWindows::ShowStructure1();
    Structure1& w = forms::the<Structure1>();
    driver.boxes.answerBox(vb::vbOK, "Unknown element '?' is not written to the structure file");
    w.Check3_Click();
    ASSERT_TRUE(exists("sample.STR"));
    EXPECT_EQ(Mod::StructureName, "sample");
    EXPECT_EQ(Mod::qvrcontrol().listCount(Mod::ListId::List4), 1);
    EXPECT_EQ(w.Caption(), "Select Matrix Elements - sample");
    EXPECT_TRUE(Mod::qvrcontrol().menuEnabled(Mod::MenuId::mnuAddFiles));
    std::string name = "sample";
    // Starts at a value other than the expected one, so the 0 must have been set by the reader.
    std::int16_t flag = 99;
    Mod::QVRcontrol::ReadStructureFile(name, flag);
    EXPECT_EQ(flag, 0);
    // Silicon, titanium and the inclusion make three; the "?" entry was left out with a message.
    EXPECT_EQ(Mod::STRfile.LEcount, 3);
    EXPECT_EQ(Mod::STRfile.Incl.HostLE, 1);

    // An existing file and Cancel: nothing written; a long name under an old syntax refused.
    const std::string before = read("sample.STR");
    // Set beforehand to show that a cancelled overwrite leaves the pending quit as it was.
    w.andquit = true;
    driver.boxes.answerBox(vb::vbCancel, "Over write sample.STR?");
    w.Check3_Click();
    EXPECT_TRUE(w.andquit);
    Mod::GeometrySyntax = [] { return std::int16_t{1}; };
    Mod::dlg_FileName = "a b.str";
    driver.boxes.answerBox(vb::vbOK, "Non DOS names not allowed in this version. Please use another name");
    countSaveDialogs();
    w.Check3_Click();
    // The refused name leads back to the save dialog once, and no file appears under that name.
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_FALSE(exists("a b.str"));
    Mod::GeometrySyntax = nullptr;
}

}  // namespace
