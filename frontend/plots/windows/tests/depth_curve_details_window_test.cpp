// The curve-style details windows of the depth-profile plots driven as a user would: the
// lists of the best-structure windows (molecules or elements, then the uncertainty profiles)
// and of the elemental profiles, the title box rules of each, "Apply", "Done", Enter, the
// legend-name file (next to the structure the reader reads; the settings file refused), the
// ends of the lists, the captions, the plots' Options > "&Plot" and their exits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // the Enter key's Qt code

class DepthCurveDetails : public beststructure_test::BestStructureFixture {
  protected:
    void SetUp() override {
        BestStructureFixture::SetUp();
        onDraw = [this](BestStructureWindow& w) { legend = Mod::structPlotSet(w.side()).Names; };
    }
    // Options > "&Plot" of the best-structure plot by logical elements.
    Plotstrucdetails& openStructDetails() {
        if (!forms::isLoaded<plotstructure>()) show<plotstructure>("Struc-Mol");
        choose(forms::the<plotstructure>(), "mnuplot");
        EXPECT_TRUE(forms::isLoaded<Plotstrucdetails>());
        return forms::the<Plotstrucdetails>();
    }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
    }

    std::vector<std::string> legend;
};

TEST_F(DepthCurveDetails, StructureListHoldsMoleculesThenUncertaintyProfiles) {
    // The gold-on-silica example (molecules Au and SiO2) with uncertainty profiles of both
    // beside the engine's table.
    copyExampleRun("rbs-au-sio2");
    write("mcmc0101.dat", "0 80 70 90 \n5 82 72 92 \n10 78 68 88 \n");
    write("mcmc0102.dat", "10 90 80 100 \n500 95 90 100 \n");
    start();
    chooseBatch("ausi.spc");
    Plotstrucdetails& d = openStructDetails();
    ASSERT_EQ(Mod::McmcCount, 2);
    ASSERT_EQ(d.Combo1.ListCount(), 4);
    EXPECT_EQ(d.Combo1.List(0), "Au");
    // The second molecule by its formula, "Si 1 O 2" of the structure file.
    EXPECT_EQ(d.Combo1.List(1), Mod::LEtable(2).Formula);
    EXPECT_EQ(d.Combo1.List(1).rfind("Si 1 O", 0), 0u) << d.Combo1.List(1);
    EXPECT_EQ(d.Combo1.List(2), "mcmcAu");
    EXPECT_EQ(d.Combo1.List(3), "mcmc" + Mod::LEtable(2).Formula);
    EXPECT_EQ(d.details().entries()[2].Slot, 2);
    EXPECT_EQ(d.details().entries()[3].Slot, 3);
    EXPECT_EQ(d.WindowState(), forms::vbNormal);
    shot(d, "plotstrucdetails-window.png");
}

TEST_F(DepthCurveDetails, CaptionsLabelsAndTheEndsOfTheLists) {
    // The structure plots of the gold-on-silica example: molecules Au and SiO2, elements Au,
    // Si and O.
    startOnExample("rbs-au-sio2", "ausi.spc");
    plotstructure& logicalPlot = show<plotstructure>("Struc-Mol");
    plotstruct_RealElts& realPlot = show<plotstruct_RealElts>("Struc-Elt");
    choose(logicalPlot, "mnuplot");
    choose(realPlot, "mnuplot");
    CurveDetailsForm* forms2[] = {&forms::the<Plotstrucdetails>(), &forms::the<PlotstrucREdetails>()};
    const struct {
        const char *caption, *list, *heading, *next, *previous;
        int entries;
    } cases[] = {{"Plot Details", "Element:", "Structure Plots", "mnuNextFile", "mnuPreviousFile", 2},
                 {"PlotStructure (real elements) Details", "Element:", "Structure Plots", "mnuNextFile",
                  "mnuPreviousFile", 3}};
    for (int k = 0; k < 2; ++k) {
        CurveDetailsForm& d = *forms2[k];
        const auto& c = cases[k];
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.Label2.Caption(), c.list) << c.caption;
        EXPECT_EQ(d.Label1.Caption(), c.heading) << c.caption;
        ASSERT_EQ(d.Combo1.ListCount(), c.entries) << c.caption;
        forms::Menu* next = d.findMenu("mnuFile")->find(c.next);
        forms::Menu* previous = d.findMenu("mnuFile")->find(c.previous);
        ASSERT_TRUE(next && previous) << c.caption;
        previous->choose();
        EXPECT_EQ(d.details().position(), 0) << "Previous on the first";
        for (int i = 0; i < c.entries; ++i) next->choose();
        EXPECT_EQ(d.details().position(), c.entries - 1) << "Next on the last";
        EXPECT_EQ(d.Combo1.ListIndex(), c.entries - 1);
    }
}

TEST_F(DepthCurveDetails, ElementalDetailsCaptionsAndTheEndsOfTheList) {
    // The profile plot's Options > "&Plot" over the engine's three point-by-point profiles.
    startOnExample("ni-au-on-si-pointwise", "nias.spc");
    press("ele");
    ASSERT_TRUE(choose(forms::the<plotelements>(), "mnuplot"));
    Plotelemdetails& d = forms::the<Plotelemdetails>();
    EXPECT_EQ(d.Caption(), "Plot Details");
    EXPECT_EQ(d.Label2.Caption(), "File Name:");
    EXPECT_EQ(d.Label1.Caption(), "Elemental Plots");
    ASSERT_EQ(d.Combo1.ListCount(), 3);
    EXPECT_EQ(d.Combo1.List(2), "Si 01 01");
    forms::Menu* next = d.findMenu("mnuFile")->find("mnuNext");
    forms::Menu* previous = d.findMenu("mnuFile")->find("mnuPrevious");
    ASSERT_TRUE(next && previous);
    previous->choose();
    EXPECT_EQ(d.details().position(), 0) << "Previous on the first";
    for (int i = 0; i < 3; ++i) next->choose();
    EXPECT_EQ(d.details().position(), 2) << "Next on the last";
    EXPECT_EQ(d.Combo1.ListIndex(), 2);
}

TEST_F(DepthCurveDetails, StructureTitlesAreCommittedByEnterOrApplyAndWrittenBesideTheStructure) {
    startOnExample("rbs-au-si", "ausi.spc");
    ASSERT_EQ(Mod::STRfile.FileName, "ausi.str");
    Plotstrucdetails& d = openStructDetails();
    ASSERT_EQ(d.Text1.Text(), "Au");
    // Typed only, then "Done": nothing committed, nothing written.
    retype(d.Text1, "gold");
    EXPECT_EQ(d.Text1.BackColor(), forms::vbYellow);
    EXPECT_EQ(Mod::StructPlot.Names[1], "Au");
    driver.click(d.Command3);
    EXPECT_FALSE(forms::isLoaded<Plotstrucdetails>());
    EXPECT_EQ(Mod::StructPlot.Names[1], "Au");
    EXPECT_FALSE(exists("ausi.ini"));

    // Enter: committed, redrawn with it, in the file.
    Plotstrucdetails& e = openStructDetails();
    retype(e.Text1, "gold");
    const int before = draws;
    driver.key(e.Text1, kReturn, 0, "\r");
    EXPECT_EQ(Mod::StructPlot.Names[1], "gold");
    EXPECT_GT(draws, before);
    ASSERT_GE(legend.size(), 2u);
    EXPECT_EQ(legend[1], "gold");
    EXPECT_EQ(e.Text1.BackColor(), forms::vbWhite);
    EXPECT_EQ(read("ausi.ini"), "gold\nSi\n");

    // Typed, then "Apply": the plot shows the new title and the file and display names agree.
    driver.select(e.Combo1, 1);
    retype(e.Text1, "silicon");
    driver.click(e.Command2);
    EXPECT_EQ(legend[2], "silicon");
    EXPECT_EQ(Mod::STRfile.TRL.LogElt(2).Name, "silicon");
    EXPECT_EQ(read("ausi.ini"), "gold\nsilicon\n");
    // The reader takes the file back.
    driver.click(forms::the<plotstructure>().Command9);
    EXPECT_EQ(Mod::StructPlot.Names[2], "silicon");
}

TEST_F(DepthCurveDetails, TheLegendFileFollowsTheReader) {
    startOnExample("rbs-au-si", "ausi.spc");
    // The sample's best-fit structure is loaded after the user's own (the records as that
    // load leaves them): the titles go to the user's structure's file, the one the reader
    // reads.
    Mod::STRfile.FileName = "ausS01.str";
    Mod::STRfile.BaseName = "sam1.str";
    Plotstrucdetails& d = openStructDetails();
    retype(d.Text1, "gold");
    driver.click(d.Command2);
    EXPECT_EQ(read("sam1.ini"), "gold\nSi\n");
    EXPECT_FALSE(exists("ausS01.ini"));
    driver.click(d.Command3);
}

TEST_F(DepthCurveDetails, AStructureNamedLikeTheSettingsFileKeepsItsTitlesToItself) {
    // The example's batch with its structure saved as Talvo.str: the titles would go to
    // Talvo.ini, the settings file; that is refused with a box and the file stays as it was.
    copyExampleRun("rbs-au-si");
    copyInto((std::filesystem::path(data) / "ausi.str").string(), "Talvo.str");
    write("ausi.spc", "ausi.dat 10.0 ausi170 Talvo\n");
    write("talvo.ini", "[settings]\n");
    // That file is not settings the program reads: the start says so and goes on without it.
    driver.boxes.answerBox(vb::vbOK, "Corrupted talvo.ini (" + (std::filesystem::path(data) / "talvo.ini").string() +
                                         "),  not loaded (i=1; buffer=).");
    start();
    chooseBatch("ausi.spc");
    ASSERT_EQ(Mod::STRfile.FileName, "Talvo.str");
    Plotstrucdetails& e = openStructDetails();
    retype(e.Text1, "gold");
    driver.boxes.answerBox(vb::vbOK, "Talvo.ini");
    driver.click(e.Command2);
    EXPECT_EQ(read("talvo.ini"), "[settings]\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "Talvo.ini"));
}

TEST_F(DepthCurveDetails, RealElementTitlesAreStoredAtOnce) {
    plotstruct_RealElts& plot = real();
    ASSERT_TRUE(choose(plot, "mnuplot"));
    PlotstrucREdetails& r = forms::the<PlotstrucREdetails>();
    retype(r.Text1, "gold");
    EXPECT_EQ(Mod::StructREPlot.Names[1], "gold");
    const int before = draws;
    driver.click(r.Command2);
    EXPECT_GT(draws, before);
    EXPECT_EQ(legend[1], "gold");
    // Re-reading the table gives the element names back.
    driver.click(plot.Command9);
    EXPECT_EQ(Mod::StructREPlot.Names[1], "Au");
    // The plot's exit takes its details window along.
    driver.click(plot.Command7);
    EXPECT_FALSE(forms::isLoaded<PlotstrucREdetails>());
}

TEST_F(DepthCurveDetails, ElementalTitlesAreStoredAtOnce) {
    startOnExample("ni-au-on-si-pointwise", "nias.spc");
    press("ele");
    ASSERT_TRUE(choose(forms::the<plotelements>(), "mnuplot"));
    Plotelemdetails& e = forms::the<Plotelemdetails>();
    driver.select(e.Combo1, 2);
    retype(e.Text1, "silicon");
    EXPECT_EQ(Mod::ElemCurves[2].Title, "silicon");
    EXPECT_EQ(e.Combo1.List(2), "Si 01 01") << "the list entry keeps its text";
    // A greyed "Display" box changes nothing.
    Mod::ElemStyles(2).Shown = true;
    e.Check1.setValue(2);
    EXPECT_TRUE(Mod::ElemStyles(2).Shown);
    e.Check1.setValue(0);
    EXPECT_FALSE(Mod::ElemStyles(2).Shown);
}

TEST_F(DepthCurveDetails, ColourDialogClosedWithoutAChoiceStoresTheColourItHolds) {
    startOnExample("rbs-au-si", "ausi.spc");
    Plotstrucdetails& d = openStructDetails();
    driver.boxes.answerColor(0x00FF00);
    driver.click(d.Command1);
    EXPECT_EQ(Mod::StructStyles(0).Colour, 0x00FF00u);
    driver.select(d.Combo1, 1);
    Mod::StructStyles(1).Colour = 0xFF0000;  // the curve's colour before
    driver.boxes.answerColor(std::nullopt);
    driver.click(d.Command1);
    EXPECT_EQ(Mod::StructStyles(1).Colour, 0x00FF00u) << "the last colour chosen in this window";
    // A greyed "Display" box hides the curve here.
    d.Check1.setValue(2);
    EXPECT_FALSE(Mod::StructStyles(1).Shown);
    d.Check1.setValue(1);
    EXPECT_TRUE(Mod::StructStyles(1).Shown);
}

}  // namespace
