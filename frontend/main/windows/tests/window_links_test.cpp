// The connections the program makes at start: the main window's buttons and entries that
// open windows of other subsystems are enabled once those windows are connected, and the
// spectra viewer's start rows reach the calibration tool.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/plots/fit_plot_links.hpp"

namespace {

class WindowLinks : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        start();
    }
};

TEST_F(WindowLinks, TheMainWindowOpensTheLandedWindows) {
    QVRcontrol& w = forms::the<QVRcontrol>();
    EXPECT_TRUE(w.Command5.Enabled());
    EXPECT_TRUE(w.Command4.Enabled()) << "BatEd";
    EXPECT_TRUE(w.Command2.Enabled()) << "Link";
    for (const char* entry : {"mnuCopyBSprf", "mnu_bsPRFcopy", "mnuAbout", "mnuhelpbatch", "mnuHelpSample"})
        EXPECT_TRUE(MainWindows::MenuWired(entry)) << entry;
    EXPECT_TRUE(QVRcontrolAssoc::PlotSpectraAvailable());
    EXPECT_TRUE(MainWindows::MenuWired("mnuDataNFit"));
    EXPECT_TRUE(MainWindows::MenuWired("mnuviewresults"));
    EXPECT_TRUE(MainWindows::MenuWired("mnuChangeCharge"));
    EXPECT_TRUE(static_cast<bool>(MainWindows::hooks().geoClassMod));
    EXPECT_TRUE(static_cast<bool>(Mod::calibrationLinks().Show));
    EXPECT_TRUE(static_cast<bool>(Mod::calibrationLinks().RightClick));
    // The data-and-fit plot's reload reads PIGE results through the PIGE plot's reader.
    EXPECT_TRUE(static_cast<bool>(Mod::PlotFit::ReadPIGE));
    // View QVR > "&Best Structure", the keys "Struc-Mol" and "Struc-Elt", and the depth RoI
    // tables of every selected sample.
    EXPECT_TRUE(MainWindows::MenuWired("mnuBestStruct"));
    EXPECT_TRUE(static_cast<bool>(MainWindows::hooks().plotStructRealElts));
    // The simple simulator's "PRFed" opens the profile file editor.
    EXPECT_TRUE(static_cast<bool>(Simulation::prfRoughness));
    EXPECT_TRUE(static_cast<bool>(Simulation::chargeDialog)) << "its charge box";
    EXPECT_TRUE(static_cast<bool>(Mod::clipboardTableWindows().profileRoITitle));
    EXPECT_TRUE(static_cast<bool>(Mod::ResultWindowRefresh(Mod::Win::plotstructure).refresh));
    // The pickers, the save dialogs and the guide.
    for (const char* entry : {"mnuAddGeom", "mnuReplStruc", "mnuStepByStep"})
        EXPECT_TRUE(MainWindows::MenuWired(entry)) << entry;
    // "Add/&Replace Structure" shows the element-selection editor with its File > Open, not the
    // bare file picker.
    auto* const replace = MainWindows::hooks().structure1Open.target<void (*)()>();
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(*replace, &StructureWindows::ReplaceStructure);
    EXPECT_TRUE(w.findMenu("mnuHelpMenu")->find("mnuStepByStep")->Enabled());
    EXPECT_TRUE(static_cast<bool>(MainWindows::hooks().saveBatch));
    EXPECT_TRUE(static_cast<bool>(MainWindows::hooks().saveStructure));
    EXPECT_TRUE(static_cast<bool>(GeometryWindows::companions().showSaveGeom));
    EXPECT_TRUE(static_cast<bool>(GeometryWindows::companions().showGeomFiles));
    EXPECT_TRUE(static_cast<bool>(Mod::SaveGeometryUnseen));
}

// The structure editors reach the landed save dialog and file picker: "SaveAs ..." is
// offered, and the element-selection editor's File > Open shows the structure file picker.
TEST_F(WindowLinks, TheStructureEditorsReachTheSaveDialogAndTheFilePicker) {
    const Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    ASSERT_TRUE(static_cast<bool>(links.saveDialogAvailable));
    EXPECT_TRUE(links.saveDialogAvailable()) << "SaveAs ... of the structure file editor";
    StructureWindows::ShowStructure1();
    ASSERT_TRUE(forms::isLoaded<Structure1>());
    EXPECT_FALSE(forms::isLoaded<DLG_StrFiles>());
    forms::the<Structure1>().mnuFileOPen_Click();
    EXPECT_TRUE(forms::isLoaded<DLG_StrFiles>());
    StructureWindows::selectionCompanions() = StructureWindows::SelectionCompanions{};
    Mod::structureEditorLinks() = Mod::StructureEditorLinks{};
}

// A new fit-spectrum arithmetic curve is offered at once in an open polynomial-fit window of
// the fit plots; with the window closed nothing is loaded for it.
TEST_F(WindowLinks, TheFitArithmeticCurveReachesTheOpenPolynomialFitWindow) {
    Mod::FitPolyFitSourceView* sources = Mod::fitPolyFitSources();
    ASSERT_NE(sources, nullptr);
    sources->enableSource(12, "File Math Data");
    EXPECT_FALSE(forms::isLoaded<Polyfit_Fit>());
    ToolsWindows::ShowPolyfitFit();
    ASSERT_TRUE(forms::isLoaded<Polyfit_Fit>());
    Polyfit_Fit& p = forms::the<Polyfit_Fit>();
    EXPECT_FALSE(p.Option1(12).Enabled()) << "no arithmetic curve shown at its load";
    sources->enableSource(12, "File Math Data");
    EXPECT_TRUE(p.Option1(12).Enabled());
    EXPECT_EQ(p.Option1(12).Caption(), "File Math Data");
    Mod::setFitPolyFitSources(nullptr);
}

// The frame is made before the links, and the main window after them: its load enables the
// frame's keys of the connected windows.
TEST_F(WindowLinks, TheFrameMadeBeforeTheLinksEnablesTheirKeysWhenTheMainWindowLoads) {
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    for (const char* key : {"Struc-Mol", "Struc-Elt", "ele", "Fit", "spec", "Samp", "Results", "RunSim"})
        EXPECT_TRUE(frame.ButtonEnabled(key)) << key;
}

TEST_F(WindowLinks, FitKeyShowsThePIGEPlotOnlyForASampleWithPIGESpectra) {
    EXPECT_TRUE(static_cast<bool>(MainWindows::hooks().plotPIGE));
    int fits = 0, piges = 0;
    MainWindows::hooks().plotFit = [&] { ++fits; };
    MainWindows::hooks().plotPIGE = [&] { ++piges; };
    chooseBatch("ausi.spc");
    ASSERT_EQ(Mod::CurSample, 1);
    press("Fit");
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(piges, 0);
    Mod::Samples[1].HasPIGE = true;
    press("Fit");
    EXPECT_EQ(fits, 2);
    EXPECT_EQ(piges, 1);
}

TEST_F(WindowLinks, TheViewersStartRowsReachTheCalibrationTool) {
    Mod::CalibElements = {"", "", "", "", "Cu", "C", "4He"};
    Mod::CalibRow = 3;
    Mod::spectraPlotLinks().SetCalibrationStart({"Au", "Ni", "Si", "O"}, 0);
    const std::array<std::string, 7> expected = {"Au", "Ni", "Si", "O", "Cu", "C", "4He"};
    EXPECT_EQ(Mod::CalibElements, expected) << "the rows the viewer does not name are kept";
    EXPECT_EQ(Mod::CalibRow, 0);
}

}  // namespace
