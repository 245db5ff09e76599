// The foil composition dialog driven from the editor's PIXE filter list and the advanced
// window's foils: filters inserted, edited, given up and deleted on a geometry our writer
// wrote; formulas with their slots and density questions; the calculator; Accept and Quit.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/foil_dialog.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace {

using namespace Mod;

// One TFU of atoms of mass 1 amu weighs this many ug/cm2.
constexpr double kUgPerTFUAmu = 1.66053886e-3;

class AddFoilTest : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // A PIXE geometry with three filters on the example's head lines, as our writer
        // writes it, and the detector calibration file it names.
        write("PIXE.dcl", "detector calibration\n");
        write("pixe3.geo", "28\n1 1024\n1H X\n2000\n15\nIBM\n0 170\n1\nPIXE.dcl 0\n"
                           "foil 3\n100 Al 1\n200 Be 1\n300 Si 1 O 2\n");
    }
    Geometry1Form& pixe() {
        Geometry1Form& g = open("pixe3");
        EXPECT_EQ(PIXEfoil.nfoil, 3);
        EXPECT_EQ(g.List1.ListCount(), 3);
        return g;
    }
    static AddFoilForm& dialog() {
        EXPECT_TRUE(forms::isLoaded<AddFoilForm>());
        return forms::the<AddFoilForm>();
    }
    static double thick(int k) { return PIXEfoil.Foil(k).Thickness; }
    static std::string formula(int k) { return CompositionFormula(PIXEfoil.Foil(k).Composition); }
    // The formula typed over Text2 and entered.
    void enter(AddFoilForm& d, const std::string& text) {
        overtype(d.Text2, text);
        driver.type(d.Text2, "\r");
    }
    const ElementRec& element(int z) const { return ElementData[static_cast<std::size_t>(z) - 1]; }
};

TEST_F(AddFoilTest, FiltersGoAfterOrAboveTheSelectionAndQuitGivesANewOneUp) {
    Geometry1Form& g = pixe();
    EXPECT_TRUE(g.List1.Visible());
    EXPECT_TRUE(g.Command6(5).Enabled());

    // A left click with the second selected: the new filter is number 3, the old third 4.
    driver.select(g.List1, 1);
    driver.click(g.Command6(5));
    AddFoilForm& d = dialog();
    EXPECT_EQ(addfoiltag, kFoilPIXE);
    EXPECT_EQ(FoilNumber, 3);
    EXPECT_EQ(PIXEfoil.nfoil, 4);
    EXPECT_DOUBLE_EQ(thick(4), 300);
    EXPECT_EQ(formula(4), "Si 1 O 2");
    EXPECT_EQ(formula(3), "");
    EXPECT_EQ(g.List1.ListCount(), 4);
    EXPECT_EQ(d.Caption(), "Add PIXE foil composition:  3rd from vacuum");
    EXPECT_EQ(d.Label1.Caption(), "Formula:");
    EXPECT_EQ(GeoUnsaved, "") << "opening leaves the marker";

    // A second dialog is refused; the open one keeps its foil.
    driver.boxes.answerBox(vb::vbOK,
                         "You have an add foil window open already.  Please exit this before "
                         "opening another;  addfoiltag = 5");
    driver.click(g.Command6(5));
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddFoil multiple open error");
    EXPECT_EQ(FoilNumber, 3);
    EXPECT_EQ(PIXEfoil.nfoil, 4);

    // Quit on the new filter: item and record go, the count comes back.
    driver.click(d.quitbutt);
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(addfoiltag, 0);
    EXPECT_EQ(PIXEfoil.nfoil, 3);
    EXPECT_EQ(g.List1.ListCount(), 3);
    EXPECT_DOUBLE_EQ(thick(3), 300);
    EXPECT_EQ(formula(3), "Si 1 O 2");
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_EQ(g.Label5(3).Caption(), "3 Detector foils:");

    // A right click inserts above the selection: the new one is number 2; the close box
    // gives it up as Quit does.
    driver.select(g.List1, 1);
    driver.rightClick(g.Command6(5));
    EXPECT_EQ(FoilNumber, 2);
    EXPECT_DOUBLE_EQ(thick(3), 200);
    driver.closeBox(dialog());
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(PIXEfoil.nfoil, 3);
    EXPECT_EQ(g.List1.ListCount(), 3);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(thick(k), 100.0 * k) << k;
    EXPECT_EQ(addfoiltag, 0);
}

TEST_F(AddFoilTest, AcceptStoresTheParsedFilterAndItsSinglePrecisionThickness) {
    Geometry1Form& g = pixe();
    driver.select(g.List1, 0);
    driver.rightClick(g.Command6(5));
    AddFoilForm& d = dialog();
    EXPECT_EQ(FoilNumber, 1);
    enter(d, "Si");
    EXPECT_EQ(d.Combo1(0).ListIndex(), 14);
    EXPECT_EQ(d.Combo1(0).Text(), "Si");
    EXPECT_EQ(d.Text1(0).Text(), "1");
    EXPECT_EQ(d.Combo1(1).ListIndex(), 0);
    // The calculator follows the element's tabulated atomic density.
    EXPECT_NEAR(vb::Val(d.Text3(1).Text()), element(14).Density, 1e-5);
    overtype(d.Text3(3), "123.4567");
    EXPECT_EQ(d.Text3(3).Text(), "123.4567");
    EXPECT_NEAR(vb::Val(d.Text3(2).Text()), 123.4567 / element(14).Density, 1e-4);
    EXPECT_NEAR(vb::Val(d.Text3(4).Text()), 123.4567 * element(14).AMass * kUgPerTFUAmu, 1e-5);
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "addfoil_pixe_filter.png").empty());
    driver.click(d.Donebutt);
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(g.List1.List(0), "123.4567 Si 1");
    EXPECT_DOUBLE_EQ(thick(1), static_cast<float>(123.4567)) << "kept in single precision";
    EXPECT_NE(thick(1), 123.4567);
    EXPECT_EQ(formula(1), "Si");
    EXPECT_DOUBLE_EQ(thick(2), 100) << "the old first is second";
    EXPECT_EQ(PIXEfoil.nfoil, 4);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    EXPECT_EQ(g.List1.ListIndex(), 0);
    EXPECT_EQ(g.Label5(3).Caption(), "4 Detector foils:");

    // Saved and read back, the filter list is what the dialog made.
    ASSERT_TRUE(g.mnuSaveFile_Click());
    ASSERT_EQ(readGeo("pixe3"), 0);
    ASSERT_EQ(PIXEfoil.nfoil, 4);
    EXPECT_EQ(formula(1), "Si");
    EXPECT_NEAR(thick(1), 123.4567, 1e-4);
    EXPECT_EQ(formula(4), "Si 1 O 2");
}

TEST_F(AddFoilTest, TheDensityQuestionsAndTheParseFailure) {
    Geometry1Form& g = pixe();
    driver.select(g.List1, 2);
    driver.doubleClick(g.List1);
    AddFoilForm& d = dialog();
    EXPECT_EQ(d.Caption(), "Edit PIXE foil composition:  3rd from vacuum");
    EXPECT_EQ(d.Donebutt.ToolTipText(), "Exit,  and edit this molecule (3rd in the list)");
    EXPECT_EQ(d.Text2.Text(), "Si 1 O 2");
    EXPECT_EQ(d.Combo1(1).Text(), "O");
    EXPECT_EQ(d.Text1(1).Text(), "2");
    const double mixed = (element(14).Density + 2 * element(8).Density) / 3;
    EXPECT_NEAR(vb::Val(d.Text3(1).Text()), mixed, 1e-5);

    const struct {
        const char* text;
        const char* what;
        int answer;
        double density;  // -1: unchanged
    } cases[] = {{"Si 1 O 2 6.6", "a molecule", vb::vbYes, 6.6},
                 {"Si 1 O 2 6.6", "a molecule", vb::vbNo, mixed},
                 {"Si 5", "an element", vb::vbYes, 5},
                 {"Si 5", "an element", vb::vbNo, element(14).Density},
                 {"Si 1 O 2 6.6", "a molecule", vb::vbCancel, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.answer));
        const std::string before = d.Text3(1).Text();
        driver.boxes.answerBox(c.answer, std::string("You appear to have entered ") + c.what +
                                           " with a density.  Shall I interpret it as a density "
                                           "(atoms/cc)?");
        enter(d, c.text);
        EXPECT_EQ(driver.boxes.boxes.back().title, "AddFoil data entry checks");
        if (c.density < 0)
            EXPECT_EQ(d.Text3(1).Text(), before);
        else
            EXPECT_NEAR(vb::Val(d.Text3(1).Text()), c.density, 1e-5);
    }
    // Cancel at Accept keeps the window and stores nothing.
    driver.boxes.answerBox(vb::vbCancel, "You appear to have entered a molecule with a density.");
    driver.click(d.Donebutt);
    EXPECT_TRUE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(formula(3), "Si 1 O 2");
    EXPECT_DOUBLE_EQ(thick(3), 300);

    // A name the parser does not know: its own box, then the dialog's; Accept stops.
    overtype(d.Text2, "Si 1 Qq 2");
    driver.boxes.answerBox(vb::vbOK, "Qq").answerBox(vb::vbOK,
                                                  "Molecule does not parse.  Offending word is Qq");
    driver.click(d.Donebutt);
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddFoil (PIXE) molecule parse error");
    EXPECT_TRUE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(formula(3), "Si 1 O 2");

    // Quit on an edited filter keeps it and the marker as they were at opening.
    driver.click(d.quitbutt);
    EXPECT_EQ(PIXEfoil.nfoil, 3);
    EXPECT_EQ(formula(3), "Si 1 O 2");
    EXPECT_EQ(GeoUnsaved, "");
}

TEST_F(AddFoilTest, SlotsIsotopesAndDeletion) {
    Geometry1Form& g = pixe();
    driver.select(g.List1, 0);
    driver.click(g.Command6(7));
    AddFoilForm& d = dialog();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(d.Combo1(i).ListCount(), 93) << i;

    // Seven items, the density last: three slots; the isotope joins every list.
    driver.boxes.answerBox(vb::vbNo, "with a density");
    enter(d, "13C 1 Si 2 Al 3 6.6");
    const struct {
        int index;
        const char* text;
        const char* amount;
    } slots[] = {{93, "13C", "1"}, {14, "Si", "2"}, {13, "Al", "3"}, {0, "  ", " "}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.Combo1(i).ListIndex(), slots[i].index) << i;
        EXPECT_EQ(d.Combo1(i).List(d.Combo1(i).ListIndex()), slots[i].text) << i;
        EXPECT_EQ(d.Text1(i).Text(), slots[i].amount) << i;
    }
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(d.Combo1(i).ListCount(), 94) << i;
        EXPECT_EQ(d.Combo1(i).List(93), "13C");
        for (int z = 1; z <= 92; ++z) ASSERT_EQ(d.Combo1(i).List(z), Trim(element(z).Symbol));
    }
    // A listed isotope is found again; a new one is appended once more.
    enter(d, "13C 1 29Si 1");
    EXPECT_EQ(d.Combo1(0).ListIndex(), 93);
    EXPECT_EQ(d.Combo1(1).ListIndex(), 94);
    EXPECT_EQ(d.Combo1(9).ListCount(), 95);

    // Twelve elements: the first ten.
    enter(d, "H 1 He 1 Li 1 Be 1 B 1 C 1 N 1 O 1 F 1 Ne 1 Na 1 Mg 1");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.Combo1(i).ListIndex(), i + 1) << i;

    // A double click on an amount deletes its element: the later slots move up.
    driver.boxes.answerBox(vb::vbNo, "Delete this element from the Composition?");
    driver.doubleClick(d.Text1(0));
    EXPECT_EQ(d.Combo1(0).ListIndex(), 1);
    driver.boxes.answerBox(vb::vbYes, "Delete this element from the Composition?");
    driver.doubleClick(d.Text1(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Edit Composition");
    EXPECT_EQ(d.Combo1(0).ListIndex(), 2) << "helium";
    EXPECT_EQ(d.Combo1(8).ListIndex(), 10) << "neon";
    EXPECT_EQ(d.Text1(8).Text(), "1");
    EXPECT_EQ(d.Combo1(9).ListIndex(), 0);
    EXPECT_EQ(d.Text1(9).Text(), "");
    driver.click(d.quitbutt);
}

TEST_F(AddFoilTest, TheHeldUnitAndTheKeysOfTheCalculator) {
    Geometry1Form& g = pixe();
    driver.select(g.List1, 0);
    driver.click(g.Command6(7));
    AddFoilForm& d = dialog();
    EXPECT_TRUE(d.Label2(4).Font().Bold) << "TFU is held after each load";
    EXPECT_DOUBLE_EQ(vb::Val(d.Text3(3).Text()), 100);
    const double nAl = element(13).Density;
    EXPECT_NEAR(vb::Val(d.Text3(2).Text()), 100 / nAl, 1e-4);

    // A density change keeps TFU and recomputes nm and ug/cm2.
    overtype(d.Text3(1), "10");
    EXPECT_DOUBLE_EQ(vb::Val(d.Text3(3).Text()), 100);
    EXPECT_NEAR(vb::Val(d.Text3(2).Text()), 10, 1e-5);
    EXPECT_NEAR(vb::Val(d.Text3(0).Text()), 10 * element(13).AMass * 0.0166053886, 1e-5);
    // A click on the bold label holds nothing: density changes move no thickness.
    driver.click(d.Label2(4));
    EXPECT_FALSE(d.Label2(4).Font().Bold);
    EXPECT_EQ(d.Label2(4).ToolTipText(),
              "The thickness in nm and mg/cm2 is affected when the density changes: press return "
              "in the TFU textbox to effect this change. Thin Film Units (10^15 atoms/cm^2) are "
              "the units used by QVR.");
    const std::string nm = d.Text3(2).Text();
    overtype(d.Text3(1), "20");
    EXPECT_EQ(d.Text3(2).Text(), nm);
    EXPECT_DOUBLE_EQ(vb::Val(d.Text3(3).Text()), 100);
    // nm held: a new density changes TFU.
    driver.click(d.Label2(3));
    EXPECT_TRUE(d.Label2(3).Font().Bold);
    overtype(d.Text3(1), "5");
    EXPECT_NEAR(vb::Val(d.Text3(3).Text()), 5 * vb::Val(nm), 1e-3);

    // An exponent waits for Enter.
    overtype(d.Text3(3), "1.5e3");
    EXPECT_EQ(d.Text3(3).Text(), "1.5e3");
    driver.type(d.Text3(3), "\r");
    EXPECT_EQ(d.Text3(3).Text(), "1500");
    // No atomic density: the nm box says -1.
    overtype(d.Text3(1), "0");
    overtype(d.Text3(3), "7");
    EXPECT_EQ(d.Text3(2).Text(), "-1");
    driver.click(d.quitbutt);
    EXPECT_DOUBLE_EQ(thick(1), 100) << "Quit stores nothing";
}

TEST_F(AddFoilTest, TheAdvancedWindowsFoilsOpenTheDialogOneAtATime) {
    Geometry1Form& g = pixe();
    driver.click(g.Command1);
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    Geometry2Form& w = forms::the<Geometry2Form>();
    w.Topics.setTab(3);
    driver.click(w.Check19);
    ASSERT_TRUE(w.Command4.Visible());
    EXPECT_EQ(w.List3.List(0), "Au");

    // With the dialog open on a filter, "Set composition" is refused: Accept would write the
    // filter's composition into the beam foil.
    driver.select(g.List1, 0);
    driver.click(g.Command6(7));
    driver.boxes.answerBox(vb::vbOK, "You have an add foil window open already.");
    driver.click(w.Command4);
    EXPECT_EQ(dialog().mode(), kFoilPIXE);
    EXPECT_EQ(addfoiltag, kFoilPIXE);
    driver.click(dialog().quitbutt);

    driver.click(w.Command4);
    AddFoilForm& d = dialog();
    EXPECT_EQ(addfoiltag, kFoilBeam);
    EXPECT_EQ(d.Caption(), "Add foil composition\"");
    EXPECT_EQ(d.Donebutt.ToolTipText(), "Accept");
    EXPECT_EQ(d.Text2.Text(), "Au");
    EXPECT_EQ(d.Combo1(0).ListIndex(), 79);
    enter(d, "Si 1 O 2");
    overtype(d.Text3(3), "2500");
    driver.click(d.Donebutt);
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    ASSERT_EQ(w.List3.ListCount(), 1);
    EXPECT_EQ(w.List3.List(0), "Si 1 O 2");
    EXPECT_EQ(CompositionFormula(BeamFoil.Composition), "Si 1 O 2");
    EXPECT_DOUBLE_EQ(BeamFoil.Thickness, 2500);
    EXPECT_EQ(w.Text20.Text(), "2500");
    EXPECT_EQ(PIXEfoil.nfoil, 3) << "the filters are not touched";
    EXPECT_EQ(g.Label5(3).Caption(), "3 Detector foils:");
}

TEST_F(AddFoilTest, TheFilterListsKeysAndItsRefusals) {
    Geometry1Form& g = pixe();
    // Nothing selected in three filters; then no filter at all.
    driver.boxes.answerBox(vb::vbOK, "select a foil by clicking on it");
    driver.rightClick(g.Command6(5));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry1.Command6.MouseDown warning");
    driver.boxes.answerBox(vb::vbOK, "select a foil by clicking on it");
    driver.click(g.Command6(7));
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());

    // Delete the first: the old second and third are 1 and 2, number 3 is emptied, and the
    // geometry is marked so that Cancel asks before the deletion is lost.
    driver.select(g.List1, 0);
    driver.key(g.List1, 0x01000007 /* Qt::Key_Delete */);
    EXPECT_EQ(PIXEfoil.nfoil, 2);
    ASSERT_EQ(g.List1.ListCount(), 2);
    EXPECT_DOUBLE_EQ(thick(1), 200);
    EXPECT_EQ(formula(1), "Be");
    EXPECT_DOUBLE_EQ(thick(2), 300);
    EXPECT_DOUBLE_EQ(thick(3), 0);
    EXPECT_EQ(formula(3), "");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    EXPECT_EQ(g.Caption(), "Geometry pixe3.geo (Unsaved)");
    // "." deletes too; Ctrl+D only drops the selection.
    driver.select(g.List1, 1);
    driver.key(g.List1, 0x44 /* Qt::Key_D */, 0x04000000 /* Qt::ControlModifier */, "\x04");
    EXPECT_EQ(g.List1.ListIndex(), -1);
    EXPECT_EQ(PIXEfoil.nfoil, 2);
    driver.select(g.List1, 1);
    driver.type(g.List1, ".");
    EXPECT_EQ(PIXEfoil.nfoil, 1);
    EXPECT_EQ(g.List1.List(0).substr(0, 4), "200 ");
    // List and count out of step: refused.
    PIXEfoil.nfoil = 2;
    driver.select(g.List1, 0);
    driver.boxes.answerBox(vb::vbOK, "List1.ListCount <> PIXEfoil.nfoil");
    driver.type(g.List1, ".");
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry1.List1_KeyPress code error");
    EXPECT_EQ(g.List1.ListCount(), 1);
    PIXEfoil.nfoil = 1;
    driver.type(g.List1, ".");
    EXPECT_EQ(g.List1.ListCount(), 0);
    EXPECT_EQ(PIXEfoil.nfoil, 0);
    driver.boxes.answerBox(vb::vbOK, "there are no foils to insert above");
    driver.rightClick(g.Command6(5));
    driver.boxes.answerBox(vb::vbOK, "there are no foils to edit");
    driver.click(g.Command6(7));
    // On an empty list a left click makes the first filter.
    driver.click(g.Command6(5));
    EXPECT_EQ(FoilNumber, 1);
    EXPECT_EQ(dialog().Caption(), "Add PIXE foil composition:  1st from vacuum");
    enter(dialog(), "Be");
    driver.click(dialog().Donebutt);
    EXPECT_EQ(g.Label5(3).Caption(), "Detector foil:");
    EXPECT_EQ(g.List1.List(0), "0 Be 1");
}

TEST_F(AddFoilTest, NameAndFormulaAndTheMoleculeDataBase) {
    // Two compounds of our own in the data base.
    CompoundList.ReDim(0, 2);
    const struct {
        const char* name;
        const char* formula;
        float rho;
    } compounds[] = {{"Quartz", "Si 1 O 2", 2.65f}, {"Sapphire", "Al 2 O 3", 3.98f}};
    for (int i = 0; i < 2; ++i) {
        std::string text = compounds[i].formula;
        std::int16_t p = 0;
        ASSERT_LT(Parse_SMol(text, CompoundList(i), p), 1);
        CompoundList(i).Name = compounds[i].name;
        CompoundList(i).Rho = compounds[i].rho;
    }
    CompoundListLast = 1;

    Geometry1Form& g = pixe();
    driver.select(g.List1, 0);
    driver.click(g.Command6(7));
    AddFoilForm& d = dialog();
    // Enter while the name is shown is taken for a mistake.
    driver.click(d.Label1);
    EXPECT_EQ(d.Label1.Caption(), "Name:");
    driver.boxes.answerBox(vb::vbOK, "I think you are trying to enter a name as a formula.");
    driver.type(d.Text2, "\r");
    EXPECT_EQ(driver.boxes.boxes.back().title, "KeyPress warning");
    driver.click(d.Label1);
    EXPECT_EQ(d.Label1.Caption(), "Formula:");
    // Past 130 characters each key is warned of, and still taken.
    overtype(d.Text2, std::string(131, 'a'));
    driver.boxes.answerBox(vb::vbOK, "Maximum length of molecule string is 132 characters.  You "
                                   "are now at 131  characters");
    driver.type(d.Text2, "b");
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddFoil Text2 entry warning");
    EXPECT_EQ(d.Text2.Text().size(), 132u);

    const float shortHeight = d.Height();
    driver.click(d.SelectButt);
    EXPECT_GT(d.Height(), shortHeight);
    ASSERT_EQ(d.Combo2.ListCount(), 2);
    EXPECT_EQ(d.Combo2.List(1), "Sapphire");
    EXPECT_EQ(d.Label1.Caption(), "Name:");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    driver.select(d.Combo2, 1);
    driver.click(d.Command1);
    EXPECT_FLOAT_EQ(d.Height(), shortHeight);
    EXPECT_EQ(d.Text2.Text(), "Sapphire");
    EXPECT_EQ(d.Combo1(0).Text(), "Al");
    EXPECT_EQ(d.Text1(1).Text(), "3");
    EXPECT_NEAR(vb::Val(d.Text3(0).Text()), 3.98, 1e-6);
    // The mean mass of Al2O3 is (2 x 26.981538 + 3 x 15.9994) / 5 amu.
    const double mean = (2 * element(13).AMass + 3 * element(8).AMass) / 5;
    EXPECT_NEAR(vb::Val(d.Text3(1).Text()), 3.98 / (mean * 0.0166053886), 1e-4);

    // Accept stores the formula's parse: its name comes from the data base entry.
    driver.click(d.Donebutt);
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(formula(1), "Al 2 O 3");
    EXPECT_EQ(g.List1.List(0), "100 Al 2 O 3");
}

// The data base the build ships: each compound picked gives its densities, with no box from
// the density conversions on the way.
TEST_F(AddFoilTest, EveryCompoundOfTheShippedDataBaseIsPicked) {
    // The program read the shipped element tables of its engine directory at start-up
    // (their masses times some counts round in single precision) and its compounds here.
    std::string file;
    ASSERT_EQ(ReadCompounds(file), 0);
    ASSERT_GT(CompoundListLast, 20);
    Geometry1Form& g = pixe();
    driver.select(g.List1, 0);
    driver.click(g.Command6(7));
    AddFoilForm& d = dialog();
    for (int i = 0; i <= CompoundListLast; ++i) {
        const SMolRec& c = CompoundList(i);
        SCOPED_TRACE(c.Name);
        driver.click(d.SelectButt);
        d.Combo2.setListIndex(i);
        driver.click(d.Command1);
        EXPECT_EQ(d.Text2.Text(), c.Name);
        EXPECT_NEAR(vb::Val(d.Text3(0).Text()) / c.Rho, 1.0, 1e-6);
        EXPECT_NEAR(vb::Val(d.Text3(1).Text()) / c.Density, 1.0, 1e-6);
    }
}

TEST_F(AddFoilTest, AnUnknownModeIsRefusedAtLoad) {
    pixe();
    driver.boxes.answerBox(vb::vbOK, "Code problem,  tag not known: addfoiltag = 7");
    EXPECT_FALSE(GeometryWindows::OpenFoilDialog(7, "AddFoil multiple open error"));
    EXPECT_EQ(driver.boxes.boxes.back().title, "AddFoil code problem");
    EXPECT_FALSE(forms::isLoaded<AddFoilForm>());
    EXPECT_EQ(addfoiltag, 0);
}

}  // namespace
