// The molecule data base editors over a compound.dat of a temporary engine directory, and the
// matrix restrictions window over LEtable.

#include "frontend/structure/windows/molecule_windows.hpp"

#include <filesystem>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/element_selection.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/tests/structure4_fixture.hpp"

namespace {

using namespace structure4_test;

// Each record is a quoted name, the element count, that many lines of symbol and amount, then the
// atomic density. The names stand in sorted order, which the insertion tests build on.
const char* const kCompounds = "\"Alumina\"\n2\n\"Al\",2\n\"O\",3\n11.7\n\"Water\"\n2\n\"H\",2\n\"O\",1\n10\n";

// Atomic density (1e22/cm3) of a mass density: atoms per formula unit x rho x NA / M.
double atomic(double atoms, double rho, double mass) {
    // 60.22 is Avogadro's number in units of 1e22, which gives the result in 1e22/cm3. Silica at
    // 2.2 g/cm3 has 3 atoms and a mass of about 60.08, so 3 * 2.2 * 60.22 / 60.08 is about 6.615.
    return atoms * rho * 60.22 / mass;
}

class MoleculeWindows : public Structure4Test {
  protected:
    // The logical element counts go back to zero and the table is dimensioned anew from index 1,
    // so a test can fill LEtable by hand and set the counts to match. The structure name "t" turns
    // up again in the captions checked below.
    void SetUp() override {
        Structure4Test::SetUp();
        writeCompounds(kCompounds);
        Mod::NumEltLE = Mod::NumMolLE = 0;
        Mod::LEtable.ReDim(1, Mod::kMaxLogicalElements);
        Mod::StructureName = "t";
    }
    // The engine directory's molecule data base (its link to the build's goes first).
    void writeCompounds(const std::string& text) {
        // Opening the path for writing while it is still a link would write through it into the
        // build's own data base, so the link is removed and a plain file takes its place.
        fs::remove(fs::path(engine) / "compound.dat");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before ReadCompounds opens the file.
        std::ofstream(fs::path(engine) / "compound.dat", std::ios::binary) << text;
        std::string file;
        ASSERT_EQ(Mod::ReadCompounds(file), 0);
    }
    // Reads in binary mode, so that comparisons with kCompounds are byte for byte, line ends
    // included.
    std::string compounds() const {
        std::ifstream in(fs::path(engine) / "compound.dat", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Rows of symbols and amounts, name and mass density.
    void fill(MoleculeEditorForm& w, const std::vector<std::pair<std::string, std::string>>& rows,
              const std::string& name, const std::string& rho) {
        // Rows past the end of the given list keep what an earlier fill left there, so a shorter
        // molecule after a longer one still has the old trailing rows.
        for (std::size_t k = 0; k < rows.size(); ++k) {
            forms::ComboBox& c = w.Combo1(static_cast<int>(k));
            // The symbol is looked up by its text in the combo box; one that is not listed leaves
            // the row's selection as it was.
            for (int e = 0; e < c.ListCount(); ++e)
                if (c.List(e) == rows[k].first) c.setListIndex(e);
            // An empty symbol means a blank row, which is entry 0 of the combo box.
            if (rows[k].first.empty()) c.setListIndex(0);
            w.Text1(static_cast<int>(k)).setText(rows[k].second);
        }
        w.Text2.setText(name);
        // Text3(0) is the mass density and Text3(1) the atomic one. It is set after the rows
        // because converting one into the other needs the atoms and masses of the whole molecule.
        w.Text3(0).setText(rho);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        // CompoundListLast is the last valid index and not a count, hence the <=.
        for (int i = 0; i <= Mod::CompoundListLast; ++i) n.push_back(Mod::CompoundList(i).Name);
        return n;
    }
};

// Runs the same five refusals through both editors, which differ here in the title of the error
// box. A "?" amount is refused for the data base, although the Done button accepts it for a
// structure, and a blank row between two filled ones is refused too.
TEST_F(MoleculeWindows, AddToDataBaseChecksTheMoleculeFirst) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        const char* name;
        const char* rho;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"Si", "1"}, {"O", "2"}}, "", "2.2", "Please give a NAME for the new molecule"},
        {{{"Si", "1"}, {"O", "2"}}, "Silica", "0", "Must give a non zero density for molecule"},
        {{{"Si", "?"}, {"O", "2"}}, "Silica", "2.2", "Molecule must consist of at least 2 elements and ratios"},
        {{{"Si", "1"}, {"", "1"}, {"O", "2"}}, "Silica", "2.2", "Molecule must contain at least 2 elements"},
        {{{"Si", "1"}, {"O", "2"}}, "Si\"O", "2.2", "Molecule names may not contain double quotes or commas"},
    };
    for (bool edit : {false, true}) {
        closeWindows();
        // The two forms have different types, so both branches are cast to the common base to give
        // the conditional one type. The windows were closed just before, so each editor starts
        // without rows from the previous round.
        MoleculeEditorForm& w = edit ? static_cast<MoleculeEditorForm&>(forms::the<EditMolecule>())
                                     : static_cast<MoleculeEditorForm&>(forms::the<AddMolecule>());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            fill(w, c.rows, c.name, c.rho);
            // The answer is queued before the click because the box opens and must be answered
            // while the click is still being handled.
            driver.boxes.answerBox(vb::vbOK, c.message);
            driver.click(w.AddButt);
            EXPECT_EQ(driver.boxes.boxes.back().title, edit ? "Error" : "AddMolecule.AddButt Error");
        }
    }
    // After ten refused clicks, five cases in two editors, the file must still be identical to
    // what SetUp wrote.
    EXPECT_EQ(compounds(), kCompounds);
}

// Follows one molecule through the data base: added, found by the parser, picked back into the
// form, then sorted among further names and finally overwritten.
TEST_F(MoleculeWindows, NewMoleculesGoIntoTheSortedDataBase) {
    AddMolecule& w = forms::the<AddMolecule>();
    w.Show();
    fill(w, {{"Si", "1"}, {"O", "2"}}, "Silica", "2.2");
    const double expected = atomic(3, 2.2, parser_test::kMassSi + 2 * parser_test::kMassO);
    EXPECT_NEAR(vb::Val(w.Text3(1).Text()), expected, 1e-3);
    driver.boxes.answerBox(vb::vbOK, "New Molecule added to database");
    driver.click(w.AddButt);
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddMolecule.AddButt Done");
    EXPECT_EQ(names(), (std::vector<std::string>{"Alumina", "Silica", "Water"}));
    const std::string file = compounds();
    // The first 30 characters are exactly the Alumina record: 10 for the name line, 2 for the
    // count, 7 and 6 for the elements and 5 for the density.
    EXPECT_EQ(file.substr(0, 30), std::string(kCompounds).substr(0, 30)) << "Alumina as it was";
    // The density is matched by its leading digits 6.61, since the record stores the atomic
    // density of about 6.615 and not the 2.2 that was typed.
    EXPECT_NE(file.find("\"Silica\"\n2\n\"Si\",1\n\"O\",2\n6.61"), std::string::npos) << file;
    EXPECT_NE(file.find("\"Water\"\n2\n\"H\",2\n\"O\",1\n10\n"), std::string::npos);
    EXPECT_EQ(w.Height(), 3015);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "addmolecule-window.png").empty());

    // The parser knows it at once.
    std::string text = "Si 1 O 2";
    // The parsed text holds symbols and amounts but no name, so "Silica" can come only from the
    // record whose composition matches.
    Mod::SMolRec s;
    std::int16_t P = 0;
    Mod::Parse_SMol(text, s, P);
    EXPECT_EQ(s.Name, "Silica");

    // Picked back: its mass density again.
    driver.click(w.SelectButt);
    EXPECT_EQ(w.Height(), 3900);
    // Index 1 is Silica in the sorted list Alumina, Silica, Water. The record holds the atomic
    // density, so getting 2.2 back checks the conversion in the other direction as well.
    w.Combo2.setListIndex(1);
    driver.click(w.Command1);
    EXPECT_NEAR(vb::Val(w.Text3(0).Text()), 2.2, 1e-5);
    EXPECT_EQ(w.Text2.Text(), "Silica");

    struct Case {
        const char* name;
        int at;
    };
    // The order follows character codes: "AAA" precedes "Alumina", and lower-case "water" comes
    // after "Zinc oxide" and counts as a different name from "Water". All three share Silica's
    // composition, so it is the name that must be unique.
    for (const Case& c : std::vector<Case>{{"AAA", 0}, {"Zinc oxide", 4}, {"water", 5}}) {
        fill(w, {{"Si", "1"}, {"O", "2"}}, c.name, "2.2");
        driver.boxes.answerBox(vb::vbOK, "New Molecule added to database");
        driver.click(w.AddButt);
        EXPECT_EQ(names().at(static_cast<std::size_t>(c.at)), c.name);
    }
    const std::size_t count = names().size();
    // The list has six names by now. Answering No leads to the hint to rename; the form keeps its
    // contents, so the second click asks again and Yes replaces the record. The count stays at
    // six, but the density changes from 10 to about 3 * 1 * 60.22 / 18.015 = 10.03.
    fill(w, {{"H", "2"}, {"O", "1"}}, "Water", "1");
    driver.boxes.answerBox(vb::vbNo, "molecule Water is already in the data base. Do you want to overwrite it?");
    driver.boxes.answerBox(vb::vbOK, "Change the molecule name and save again");
    driver.click(w.AddButt);
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddMolecule.AddButt Hint");
    const std::string kept = compounds();
    driver.boxes.answerBox(vb::vbYes, "already in the data base");
    driver.boxes.answerBox(vb::vbOK, "New Molecule added to database");
    driver.click(w.AddButt);
    EXPECT_EQ(names().size(), count);
    EXPECT_NE(compounds(), kept);
}

// Provokes two failures, an unusable compound.dat and a missing engine directory, and checks that
// the list in memory gains no Silica that the file does not have.
TEST_F(MoleculeWindows, AFailedWriteKeepsListAndFile) {
    AddMolecule& w = forms::the<AddMolecule>();
    fs::remove(fs::path(engine) / "compound.dat");
    fs::create_directory(fs::path(engine) / "compound.dat");  // no file can take its place
    fill(w, {{"Si", "1"}, {"O", "2"}}, "Silica", "2.2");
    driver.boxes.answerBox(vb::vbOK, "Sorry - Can't read compound.dat");
    driver.click(w.AddButt);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alumina", "Water"}));

    closeWindows();
    EditMolecule& e = forms::the<EditMolecule>();
    const char* env = std::getenv("PATHQVR");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment is changed.
    const std::string saved = env ? env : "";
    unsetenv("PATHQVR");
    fill(e, {{"Si", "1"}, {"O", "2"}}, "Silica", "2.2");
    driver.boxes.answerBox(vb::vbOK, "Engine directory not found: set PATHQVR or the settings value path");
    driver.click(e.AddButt);
    // Restored before the last check, so that later tests in the same process find the engine
    // directory again.
    if (!saved.empty()) setenv("PATHQVR", saved.c_str(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alumina", "Water"}));
}

TEST_F(MoleculeWindows, RowsDensitiesAndPicking) {
    AddMolecule& w = forms::the<AddMolecule>();
    fill(w, {{"Al", "2"}, {"O", "3"}, {"Si", "1"}}, "x", "");
    w.Text3(1).setText("5");
    const double m = 2 * parser_test::kMassAl + 3 * parser_test::kMassO + parser_test::kMassSi;
    // This is atomic() solved for the mass density with 6 atoms: 5 * 130.05 / (6 * 60.22) is about
    // 1.80.
    EXPECT_NEAR(vb::Val(w.Text3(0).Text()), 5 * m / (6 * 60.22), 1e-4);
    EXPECT_EQ(w.Text3(1).Text(), "5") << "only the other box changes";

    driver.boxes.answerBox(vb::vbYes, "Delete this element from the molecule?");
    driver.doubleClick(w.Text1(0));
    // Double-clicking an amount deletes its row after a question, and the rows below move up: O
    // and Si go from rows 1 and 2 to rows 0 and 1. Answering No leaves the rows alone.
    EXPECT_EQ(driver.boxes.boxes.back().title, "Edit Molecule");
    EXPECT_EQ(w.Combo1(0).List(w.Combo1(0).ListIndex()), "O");
    EXPECT_EQ(w.Combo1(1).List(w.Combo1(1).ListIndex()), "Si");
    EXPECT_EQ(w.Combo1(9).ListIndex(), 0);
    driver.boxes.answerBox(vb::vbNo, "Delete this element");
    driver.doubleClick(w.Text1(0));
    EXPECT_EQ(w.Combo1(0).List(w.Combo1(0).ListIndex()), "O");

    driver.click(w.SelectButt);
    ASSERT_EQ(w.Combo2.ListCount(), 2);
    EXPECT_EQ(w.Combo2.List(0), "Alumina");
    // The test selects nothing in Combo2 first, so the picker must already stand on its first
    // entry, Alumina.
    driver.click(w.Command1);
    EXPECT_EQ(w.Combo1(2).ListIndex(), 0) << "rows after the record's elements emptied";
    EXPECT_EQ(w.Text1(2).Text(), "");
    EXPECT_EQ(w.Combo1(0).List(w.Combo1(0).ListIndex()), "Al");

    driver.boxes.answerBox(vb::vbOK, "If Country Code not set to US or UK then use integers only for ?= format");
    driver.click(w.Command2);
}

TEST_F(MoleculeWindows, AcceptHandsTheMoleculeToTheElementSelection) {
    Mod::LogEltRec si;
    si.Name = si.Formula = "Si";
    Mod::LEtable(1) = si;
    Mod::NumEltLE = 1;
    // MoleculeTexts runs parallel to LEtable, which starts at 1, so slot 0 is an empty filler.
    Mod::Samples[1].MoleculeTexts = {"", "Si"};
    Mod::StructureUnsavedMark.clear();
    StructureWindows::ShowStructure1();
    AddMolecule& w = forms::the<AddMolecule>();
    w.Show();
    // Name and density may stay empty here, unlike when adding to the data base, and the bare "?"
    // becomes "?=1" in the formula.
    fill(w, {{"Si", "1"}, {"O", "?"}}, "", "");
    driver.click(w.Donebutt);
    EXPECT_FALSE(forms::isLoaded<AddMolecule>());
    // One element is in the table already, so the new molecule lands in entry 2, while its
    // MolIndex of 1 counts molecules alone.
    const Mod::LogEltRec& e = Mod::LEtable(2);
    EXPECT_EQ(e.Formula, "Si 1 O ?=1");
    EXPECT_EQ(e.MolIndex, 1);
    EXPECT_EQ(e.DepthMax, 1500);
    EXPECT_EQ(e.ConcMax, 1);
    EXPECT_EQ(Mod::Samples[1].MoleculeTexts.at(2), "Si 1 O ?=1");
    EXPECT_EQ(Mod::Samples[1].MoleculeCount, 1);
    Structure1& s = forms::the<Structure1>();
    EXPECT_EQ(s.Combo1.List(0), "Si 1 O ?=1");
    EXPECT_EQ(s.Caption(), "Select Matrix Elements t (Unsaved)");

    // Edit the first molecule.
    s.Combo1.setListIndex(0);
    // The selection in Structure1 has to be made before this form is created, since the editor
    // fills itself from the selected molecule. Without a data base name, the formula text stands
    // in the name box.
    EditMolecule& ed = forms::the<EditMolecule>();
    ed.Show();
    EXPECT_EQ(ed.Text2.Text(), "Si 1 O ?=1");
    EXPECT_FALSE(forms::testkit::saveScreenshot(ed, "editmolecule-window.png").empty());
    fill(ed, {{"Si", "1"}, {"O", "3"}}, "", "");
    driver.click(ed.Donebutt);
    // Accepting an edit replaces the text in slot 2 in place; it does not append another molecule.
    EXPECT_EQ(Mod::Samples[1].MoleculeTexts.at(2), "Si 1 O 3");

    // Too long a text, and a full table.
    AddMolecule& v = forms::the<AddMolecule>();
    fill(v, {{"Si", std::string(130, '1')}, {"O", "3"}}, "", "");
    driver.boxes.answerBox(vb::vbOK, "Molecule too complicated, please make it smaller");
    driver.click(v.Donebutt);
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddMolecule.Done_butt_Click Error");
    EXPECT_TRUE(forms::isLoaded<AddMolecule>());
    // 19 elements and the one molecule already there make 20, the limit, so the next molecule is
    // refused and NumMolLE stays at 1.
    Mod::NumEltLE = 19;
    fill(v, {{"Si", "1"}, {"O", "3"}}, "", "");
    driver.boxes.answerBox(vb::vbOK, "A structure holds at most 20 logical elements");
    driver.click(v.Donebutt);
    EXPECT_EQ(Mod::NumMolLE, 1);
    driver.click(v.quitbutt);
    EXPECT_FALSE(forms::isLoaded<AddMolecule>());
}

// The table mixes both kinds, with the molecule at entry 2 between two elements; a nonzero
// MolIndex marks it as a molecule. Si begins as the substrate.
TEST_F(MoleculeWindows, MatrixRestrictions) {
    Mod::LogEltRec si, mol, au;
    si.Name = si.Formula = "Si";
    si.DepthMin = 100;
    si.DepthMax = 200;
    si.ConcMax = 1;
    si.Substrate = -1;
    mol.Name = mol.Formula = "Si 1 O 2";
    mol.MolIndex = 1;
    mol.Density = 6.6f;
    mol.Rho = 2.2f;
    au.Name = au.Formula = "Au";
    Mod::LEtable(1) = si;
    Mod::LEtable(2) = mol;
    Mod::LEtable(3) = au;
    Mod::NumEltLE = 2;
    Mod::NumMolLE = 1;
    Mod::MinThickness = 0;
    Mod::RoughPar = Mod::RoughnessRec{};
    StructureWindows::ShowStructure1();
    driver.click(forms::the<Structure1>().Command1);
    ASSERT_TRUE(forms::isLoaded<Structure2>());
    Structure2& w = forms::the<Structure2>();
    EXPECT_EQ(Mod::MinThickness, 100);
    // The leading blank is the sign position that Basic's Str puts before a number that is not
    // negative.
    EXPECT_EQ(w.Text1(4).Text(), " 100");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure2-window.png").empty());

    // The boxes write through to LEtable as their text changes, with no button to confirm, and the
    // caption of Structure1 shows the unsaved mark at once.
    w.Text1(0).setText("500");
    EXPECT_EQ(Mod::LEtable(1).DepthMax, 500);
    w.Text1(1).setText("50");
    EXPECT_EQ(Mod::LEtable(1).DepthMin, 50);
    EXPECT_EQ(forms::the<Structure1>().Caption(), "Select Matrix Elements - t (Unsaved)");
    w.Text1(1).setText("200000");
    EXPECT_EQ(Mod::LEtable(1).DepthMax, 50);
    w.Text1(5).setText("30000");
    EXPECT_EQ(Mod::MaxThickness, 0);
    // Si is the substrate: no concentration.
    w.Text1(3).setText("0.5");
    EXPECT_EQ(w.Text1(2).Text(), "0");
    EXPECT_EQ(Mod::LEtable(1).ConcMax, 1);

    // Densities of an element: from the mass density and back.
    w.Text2(1).setText("2.33");
    const float density = Mod::LEtable(1).Density;
    // 2.33 * 60.22 / 28.09 is about 5.00 atoms in units of 1e22/cm3.
    EXPECT_NEAR(density, 2.33 * 60.22 / parser_test::kMassSi, 1e-4);
    w.Text2(0).setText(vb::ShortText(density));
    EXPECT_NEAR(Mod::LEtable(1).Rho, 2.33, 1e-5);
    // Zero means that the element has no density of its own: 0 is stored, while the box shows the
    // tabulated density of silicon.
    w.Text2(1).setText("0");
    EXPECT_EQ(Mod::LEtable(1).Density, 0);
    EXPECT_NEAR(vb::Val(w.Text2(0).Text()), parser_test::kDensitySi, 1e-3);

    // The molecule entry shows its own densities.
    driver.select(w.Combo1, 1);
    // The combo box counts from 0 and LEtable from 1, so selection 1 is entry 2 and selection 2
    // below is Au in entry 3.
    EXPECT_EQ(Mod::MatrixLE, 2);
    EXPECT_NEAR(vb::Val(w.Text2(1).Text()), 2.2, 1e-6);
    driver.select(w.Combo1, 2);
    w.Text1(2).setText("0.3");
    EXPECT_FLOAT_EQ(Mod::LEtable(3).ConcMin, 0.3f);
    // A concentration above 1 is not taken over; the box returns to the stored maximum.
    w.Text1(3).setText("1.5");
    EXPECT_EQ(w.Text1(3).Text(), vb::Str(Mod::LEtable(3).ConcMax));

    // Making Au the substrate takes the mark away from Si, as one entry at a time can hold it. The
    // flag is tested against zero because a Basic True is -1.
    driver.click(w.Check1(0));
    EXPECT_NE(Mod::LEtable(3).Substrate, 0);
    EXPECT_EQ(Mod::LEtable(1).Substrate, 0);

    vb::FileDialogAnswer chosen;
    chosen.fileName = (fs::path(data) / "f.frm").string();
    driver.boxes.answerFile(chosen);
    driver.click(w.Check1(2));
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle,
              "Elemental Concentration Formula File - see QVR manual Section 3.4");
    // The record keeps the bare file name, without the directory chosen in the dialog.
    EXPECT_EQ(Mod::LEtable(3).FormulaFile, "f.frm");
    EXPECT_EQ(w.Text6.Text(), "f.frm");
    driver.click(w.Check1(2));
    // The click before this one switched the formula off, so this one opens the dialog again. An
    // empty answer stands for Cancel, which must leave both the flag and the check box off.
    driver.boxes.answerFile(std::nullopt);
    driver.click(w.Check1(2));
    EXPECT_EQ(Mod::LEtable(3).IsFormula, 0);
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);

    driver.click(w.Check2(0));
    driver.click(w.Check2(3));
    EXPECT_EQ(w.Check2(0).Value(), forms::vbUnchecked);
    // The model boxes exclude one another, and the stored model is the box index plus one: box 3
    // gives model 4.
    EXPECT_EQ(Mod::RoughPar.LayerModel, 4);
    driver.click(w.Command1);
    EXPECT_FALSE(forms::isLoaded<Structure2>());
    // Closing and loading the window again shows that the choice lives in RoughPar and not in the
    // form, since the new window checks box 3 from it.
    Structure2& v = forms::the<Structure2>();
    EXPECT_EQ(v.Check2(3).Value(), forms::vbChecked);
    v.Text5.setText("7");
    EXPECT_EQ(Mod::RoughPar.L, 7);
    EXPECT_EQ(Mod::RoughPar.dq, 0);
}

}  // namespace
