#include "frontend/main/windows/window_links.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/geometry/windows/dlg_geoclassmod.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/batch_windows.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/tools/windows/tools_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"
#include "frontend/tools/windows/tool_windows.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace {

// The fit-spectrum arithmetic's new curve offered in the fit plots' polynomial-fit window
// while that window is open (its load offers it itself otherwise).
class OpenPolyfitFitSources : public Mod::FitPolyFitSourceView {
  public:
    void enableSource(int entry, const std::string& caption) override {
        if (forms::isLoaded<Polyfit_Fit>()) forms::the<Polyfit_Fit>().EnableSource(entry, caption);
    }
};

}  // namespace

namespace MainWindows {

void InstallWindowLinks() {
    // The main window's "&Plot Spectra", "SimTool", "&Data Fit" and " GeoClassMod".
    QVRcontrolAssoc::ShowPlotspectra = OpenPlotspectra;
    QVRcontrolAssoc::ShowSimulation = SimulationWindows::ShowSimulation;
    hooks().plotFit = OpenPlotfit;
    hooks().geoClassMod = GeometryWindows::ShowClassMod;
    // The data-and-fit plot's refresh and the simulation windows' hand-shake.
    InstallPlotfitLinks();
    static OpenPolyfitFitSources polyfitSources;
    Mod::setFitPolyFitSources(&polyfitSources);
    // "S&imulate Sample", "RunSim" and "Simulate" show the simple simulator; the frame's way
    // out runs its "Exit" while it is open.
    SimulationWindows::InstallSimpleSimLinks();
    hooks().simpleSim = SimulationWindows::ShowSimpleSim;
    hooks().closeSimpleSim = [] {
        if (forms::isLoaded<SimpleSim>()) forms::the<SimpleSim>().Command4_Click(0);
    };
    // Its reload reads the sample's PIGE results through the PIGE plot's reader.
    InstallPlotPIGELinks();
    hooks().plotPIGE = OpenPlotPIGE;
    // "&View Results" and the key "Results"; the charge dialog of the association and charge
    // lists' double clicks and "&Change Charge".
    ToolsWindows::Install();
    hooks().textResults = ToolsWindows::ShowTextResults;
    hooks().charge = ToolsWindows::ShowCharge;
    // Spectra > "Add &Null Spectrum", and the same dialog driven unseen by a new simulation
    // batch.
    hooks().addNullSpec = ToolsWindows::ShowAddNullSpec;
    ToolsWindows::InstallNullSpectrumDialog();
    // "BatEd", "Link", the copy commands of Tools and Batch, the title window and the
    // comment windows of Help and of the batch and sample labels.
    ToolWindows::Install();
    // The structure file editor: the key "Samp", the structure list's double click and the
    // structure menu's "&New" and "&Edit Structure".
    StructureWindows::InstallStructureLinks();
    // View QVR > "Profile file &Editor", the results viewer's first label and Setup >
    // "QVR&PRF.ORD".
    ProfileWindows::InstallProfileLinks();
    // The simple simulator's "PRFed" shows the same editor.
    Simulation::prfRoughness = ProfileWindows::ShowPRFroughness;
    // Its charge box stores the charge through the charge dialog.
    Simulation::chargeDialog = ToolsWindows::HandChargeToDialog;
    // View QVR > "&Best Structure" and the keys "Struc-Mol" and "Struc-Elt"; the sample
    // display's and the simulation's refreshes and the clipboard tables of their RoIs.
    hooks().plotStructure = OpenPlotStructure;
    hooks().plotStructRealElts = OpenPlotStructRealElts;
    InstallBestStructureLinks();
    beststructure::InstallBestStructureDrawing();

    // The file pickers and the save dialogs: Setup > Geometries > "&Add Geometry", the
    // structure file picker of the element-selection editor's File > Open (which
    // "Add/&Replace Structure" shows with that editor), the batch and structure save dialogs
    // of the main window, the geometry editor's Open and Save As, and the new-geometry
    // procedure.
    hooks().geomFiles = ToolWindows::ShowGeomFiles;
    hooks().saveBatch = ToolWindows::ShowSaveBatch;
    hooks().saveStructure = ToolWindows::ShowSaveStrucAndWait;
    StructureWindows::selectionCompanions().showStrFiles = ToolWindows::ShowStrFiles;
    // A changed element selection closes the polynomial coefficients and the advanced
    // geometry window, whose element lists it makes stale.
    StructureWindows::selectionCompanions().unloadPolyCoefs = [] {
        if (forms::isLoaded<PolyCoefs>()) forms::Unload<PolyCoefs>();
    };
    StructureWindows::selectionCompanions().unloadGeometry2 = [] {
        if (forms::isLoaded<Geometry2Form>()) forms::Unload<Geometry2Form>();
    };
    GeometryWindows::companions().showGeomFiles = ToolWindows::ShowGeomFiles;
    GeometryWindows::companions().showSaveGeom = ToolWindows::ShowSaveGeom;
    // The editor's save dialog goes with the editor: its OK would save a geometry no longer
    // edited.
    {
        auto previous = GeometryWindows::companions().unloadCompanions;
        GeometryWindows::companions().unloadCompanions = [previous](bool exitOnly) {
            if (previous) previous(exitOnly);
            if (!exitOnly && forms::isLoaded<DLG_Save_Geom>()) forms::Unload<DLG_Save_Geom>();
        };
    }
    Mod::SaveGeometryUnseen = ToolWindows::SaveGeometryUnseen;
    // The geometry editor's particle buttons open the periodic table in reaction mode on the
    // button they name; the table reads and hands back the reaction through the editor.
    Mod::reactionPickerHost() = &GeometryWindows::reactionPicker();
    GeometryWindows::companions().showParticlePicker = [] {
        Mod::ParticleRec& p = Mod::CurParticle;
        p.Button = Mod::PickParticleIndex;
        p.Name = Mod::Trim(Mod::PickParticleName).empty() ? "not assigned" : Mod::PickParticleName;
        p.State = Mod::PickAnalysisType;
        forms::the<PeriodicTableForm>().Show();
    };
    // The type list changed by the table's own hand-back leaves the table to close itself.
    GeometryWindows::companions().unloadParticlePicker = [] {
        if (!Mod::SkipTypeUpdate && forms::isLoaded<PeriodicTableForm>())
            forms::Unload<PeriodicTableForm>();
    };
    // View QVR > "&Profiles" and the key "ele": the elemental-profile plot, refreshed with the
    // sample; the sample selector copies its picture while Combo1Clipboard is set.
    InstallPlotElementsLinks();
    hooks().plotElements = OpenPlotElements;
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::plotelements) = [] {
        return forms::isLoaded<plotelements>() ? forms::pictureOf(forms::the<plotelements>().Picture1)
                                               : vb::Picture{};
    };
    // The spectra, fit and best-structure plots give theirs alike.
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::Plotspectra) = [] {
        return forms::isLoaded<Plotspectra>() ? forms::pictureOf(forms::the<Plotspectra>().Picture1)
                                              : vb::Picture{};
    };
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::plotfit) = [] {
        return forms::isLoaded<plotfit>() ? forms::pictureOf(forms::the<plotfit>().Picture1)
                                          : vb::Picture{};
    };
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::plotstructure) = [] {
        return forms::isLoaded<plotstructure>()
                   ? forms::pictureOf(forms::the<plotstructure>().Picture1)
                   : vb::Picture{};
    };
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::plotstruct_RealElts) = [] {
        return forms::isLoaded<plotstruct_RealElts>()
                   ? forms::pictureOf(forms::the<plotstruct_RealElts>().Picture1)
                   : vb::Picture{};
    };
    // Spectra > "&Add Spectra" and "Add NEC &Swallow spectrum"; a new data directory shown in
    // the open selection window.
    ToolWindows::InstallRBSFiles();
    // Help > "Step-by-step &Guide".
    hooks().stepByStep = ToolWindows::ShowStepByStep;

    // The spectra viewer's "Calibration" button, its right click, and the start rows its
    // load gives the calibration tool.
    Mod::CalibrationLinks& calibration = Mod::calibrationLinks();
    calibration.Show = GeometryWindows::ShowCalibration;
    calibration.RightClick = GeometryWindows::CalibrationRightClick;
    calibration.Unload = [] {
        if (forms::isLoaded<CalibrationForm>()) forms::Unload<CalibrationForm>();
    };
    Mod::spectraPlotLinks().SetCalibrationStart = [](const std::array<std::string, 4>& elements,
                                                     std::int16_t row) {
        for (std::size_t i = 0; i < elements.size(); ++i) Mod::CalibElements[i] = elements[i];
        Mod::CalibRow = row;
    };
    // The windows of a batch at a change of batch: the editors close, the plots start over.
    InstallBatchChangeWindows();
}

}  // namespace MainWindows
