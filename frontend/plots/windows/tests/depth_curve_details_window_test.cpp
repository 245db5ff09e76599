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
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // the Enter key's Qt code

class DepthCurveDetails : public beststructure_test::BestStructureStateFixture {
  protected:
    void SetUp() override {
        BestStructureStateFixture::SetUp();
        Mod::STRfile.FileName = "ausi.str";
        Mod::STRfile.BaseName = "ausi.str";
        Mod::STRfile.TRL.nLE = 2;
        Mod::STRfile.TRL.LogElt.ReDim(0, 2);
        BestStructureWindow::GraphUpdate = [this](BestStructureWindow& w) {
            ++draws;
            legend = Mod::structPlotSet(w.side()).Names;
        };
    }
    Plotstrucdetails& openStructDetails() {
        OpenPlotStructure();
        forms::the<plotstructure>().findMenu("mnuOptions")->find("mnuplot")->choose();
        EXPECT_TRUE(forms::isLoaded<Plotstrucdetails>());
        return forms::the<Plotstrucdetails>();
    }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        user.type(box, text);
    }

    int draws = 0;
    std::vector<std::string> legend;
};

TEST_F(DepthCurveDetails, StructureListHoldsMoleculesThenUncertaintyProfiles) {
    Mod::STRfile.LEcount = 3;
    Mod::LEtable(3).Name = Mod::LEtable(3).Formula = "SiO2";
    Mod::StructPlot.Names = {"", "Au", "Si", "SiO2"};
    // Two profiles as the list building leaves them.
    Mod::McmcCount = 2;
    Mod::McmcProfiles[0].Name = "mcmcAu";
    Mod::McmcProfiles[1].Name = "mcmcSiO2";
    ShowPlotstrucdetails();
    Plotstrucdetails& d = forms::the<Plotstrucdetails>();
    ASSERT_EQ(d.Combo1.ListCount(), 5);
    EXPECT_EQ(d.Combo1.List(2), "SiO2");
    EXPECT_EQ(d.Combo1.List(3), "mcmcAu");
    EXPECT_EQ(d.details().entries()[3].Slot, 3);
    EXPECT_EQ(d.details().entries()[4].Slot, 4);
    EXPECT_EQ(d.WindowState(), forms::vbNormal);
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "plotstrucdetails-window.png").empty());
}

TEST_F(DepthCurveDetails, CaptionsLabelsAndTheEndsOfTheLists) {
    OpenPlotStructure();
    OpenPlotStructRealElts();
    Mod::NumElemCurves = 2;
    Mod::ElemCurves[0].Title = "Au 01 01";
    Mod::ElemCurves[1].Title = "Si 01 01";
    ShowPlotelemdetails();
    ShowPlotstrucdetails();
    ShowPlotstrucREdetails();
    CurveDetailsForm* forms3[] = {&forms::the<Plotelemdetails>(), &forms::the<Plotstrucdetails>(),
                                  &forms::the<PlotstrucREdetails>()};
    const struct {
        const char *caption, *list, *heading, *next, *previous;
    } cases[] = {{"Plot Details", "File Name:", "Elemental Plots", "mnuNext", "mnuPrevious"},
                 {"Plot Details", "Element:", "Structure Plots", "mnuNextFile", "mnuPreviousFile"},
                 {"PlotStructure (real elements) Details", "Element:", "Structure Plots", "mnuNextFile", "mnuPreviousFile"}};
    for (int k = 0; k < 3; ++k) {
        CurveDetailsForm& d = *forms3[k];
        const auto& c = cases[k];
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.Label2.Caption(), c.list) << c.caption;
        EXPECT_EQ(d.Label1.Caption(), c.heading) << c.caption;
        ASSERT_EQ(d.Combo1.ListCount(), 2) << c.caption;
        forms::Menu* next = d.findMenu("mnuFile")->find(c.next);
        forms::Menu* previous = d.findMenu("mnuFile")->find(c.previous);
        ASSERT_TRUE(next && previous) << c.caption;
        previous->choose();
        EXPECT_EQ(d.details().position(), 0) << "Previous on the first";
        next->choose();
        next->choose();
        EXPECT_EQ(d.details().position(), 1) << "Next on the last";
        EXPECT_EQ(d.Combo1.ListIndex(), 1);
    }
}

TEST_F(DepthCurveDetails, StructureTitlesAreCommittedByEnterOrApplyAndWrittenBesideTheStructure) {
    Plotstrucdetails& d = openStructDetails();
    ASSERT_EQ(d.Text1.Text(), "Au");
    // Typed only, then "Done": nothing committed, nothing written.
    retype(d.Text1, "gold");
    EXPECT_EQ(d.Text1.BackColor(), forms::vbYellow);
    EXPECT_EQ(Mod::StructPlot.Names[1], "Au");
    user.click(d.Command3);
    EXPECT_FALSE(forms::isLoaded<Plotstrucdetails>());
    EXPECT_EQ(Mod::StructPlot.Names[1], "Au");
    EXPECT_FALSE(exists("ausi.ini"));

    // Enter: committed, redrawn with it, in the file.
    Plotstrucdetails& e = openStructDetails();
    retype(e.Text1, "gold");
    const int before = draws;
    user.key(e.Text1, kReturn, 0, "\r");
    EXPECT_EQ(Mod::StructPlot.Names[1], "gold");
    EXPECT_GT(draws, before);
    ASSERT_GE(legend.size(), 2u);
    EXPECT_EQ(legend[1], "gold");
    EXPECT_EQ(e.Text1.BackColor(), forms::vbWhite);
    EXPECT_EQ(read("ausi.ini"), "gold\nSi\n");

    // Typed, then "Apply": the plot shows the new title and the file and display names agree.
    user.select(e.Combo1, 1);
    retype(e.Text1, "silicon");
    user.click(e.Command2);
    EXPECT_EQ(legend[2], "silicon");
    EXPECT_EQ(Mod::STRfile.TRL.LogElt(2).Name, "silicon");
    EXPECT_EQ(read("ausi.ini"), "gold\nsilicon\n");
    // The reader takes the file back.
    user.click(forms::the<plotstructure>().Command9);
    EXPECT_EQ(Mod::StructPlot.Names[2], "silicon");
}

TEST_F(DepthCurveDetails, TheLegendFileFollowsTheReaderAndSparesTheSettingsFile) {
    // The sample's best-fit structure is loaded after the user's own: the titles go to the
    // user's structure's file, the one the reader reads.
    Mod::STRfile.FileName = "ausS01.str";
    Mod::STRfile.BaseName = "sam1.str";
    Plotstrucdetails& d = openStructDetails();
    retype(d.Text1, "gold");
    user.click(d.Command2);
    EXPECT_EQ(read("sam1.ini"), "gold\nSi\n");
    EXPECT_FALSE(exists("ausS01.ini"));
    user.click(d.Command3);

    // A structure named like the settings file: refused with a box, the file untouched.
    write("talvo.ini", "[settings]\n");
    Mod::STRfile.FileName = "Talvo.str";
    Plotstrucdetails& e = openStructDetails();
    retype(e.Text1, "gold");
    user.boxes.answerBox(vb::vbOK, "Talvo.ini");
    user.click(e.Command2);
    EXPECT_EQ(read("talvo.ini"), "[settings]\n");
}

TEST_F(DepthCurveDetails, RealElementAndElementalTitlesAreStoredAtOnce) {
    OpenPlotStructRealElts();
    plotstruct_RealElts& plot = forms::the<plotstruct_RealElts>();
    plot.findMenu("mnuOptions")->find("mnuplot")->choose();
    PlotstrucREdetails& r = forms::the<PlotstrucREdetails>();
    retype(r.Text1, "gold");
    EXPECT_EQ(Mod::StructREPlot.Names[1], "gold");
    const int before = draws;
    user.click(r.Command2);
    EXPECT_GT(draws, before);
    EXPECT_EQ(legend[1], "gold");
    // Re-reading the table gives the element names back.
    user.click(plot.Command9);
    EXPECT_EQ(Mod::StructREPlot.Names[1], "Au");
    // The plot's exit takes its details window along.
    user.click(plot.Command7);
    EXPECT_FALSE(forms::isLoaded<PlotstrucREdetails>());

    Mod::NumElemCurves = 2;
    Mod::ElemCurves[0].Title = "Au 01 01";
    Mod::ElemCurves[1].Title = "Si 01 01";
    ShowPlotelemdetails();
    Plotelemdetails& e = forms::the<Plotelemdetails>();
    user.select(e.Combo1, 1);
    retype(e.Text1, "silicon");
    EXPECT_EQ(Mod::ElemCurves[1].Title, "silicon");
    EXPECT_EQ(e.Combo1.List(1), "Si 01 01") << "the list entry keeps its text";
    // A greyed "Display" box changes nothing.
    Mod::ElemStyles(1).Shown = true;
    e.Check1.setValue(2);
    EXPECT_TRUE(Mod::ElemStyles(1).Shown);
    e.Check1.setValue(0);
    EXPECT_FALSE(Mod::ElemStyles(1).Shown);
}

TEST_F(DepthCurveDetails, ColourDialogClosedWithoutAChoiceStoresTheColourItHolds) {
    Plotstrucdetails& d = openStructDetails();
    user.boxes.answerColor(0x00FF00);
    user.click(d.Command1);
    EXPECT_EQ(Mod::StructStyles(0).Colour, 0x00FF00u);
    user.select(d.Combo1, 1);
    Mod::StructStyles(1).Colour = 0xFF0000;
    user.boxes.answerColor(std::nullopt);
    user.click(d.Command1);
    EXPECT_EQ(Mod::StructStyles(1).Colour, 0x00FF00u) << "the last colour chosen in this window";
    // A greyed "Display" box hides the curve here.
    d.Check1.setValue(2);
    EXPECT_FALSE(Mod::StructStyles(1).Shown);
    d.Check1.setValue(1);
    EXPECT_TRUE(Mod::StructStyles(1).Shown);
}

}  // namespace
