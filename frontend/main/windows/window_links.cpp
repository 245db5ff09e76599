#include "frontend/main/windows/window_links.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/geometry/windows/dlg_geoclassmod.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace MainWindows {

void InstallWindowLinks() {
    // The main window's "&Plot Spectra", "SimTool", "&Data Fit" and " GeoClassMod".
    QVRcontrolAssoc::ShowPlotspectra = OpenPlotspectra;
    QVRcontrolAssoc::ShowSimulation = SimulationWindows::ShowSimulation;
    hooks().plotFit = OpenPlotfit;
    hooks().geoClassMod = GeometryWindows::ShowClassMod;
    // The data-and-fit plot's refresh and the simulation windows' hand-shake.
    InstallPlotfitLinks();
    // Its reload reads the sample's PIGE results through the PIGE plot's reader.
    InstallPlotPIGELinks();
    hooks().plotPIGE = OpenPlotPIGE;

    // The file pickers and the save dialogs: Setup > Geometries > "&Add Geometry" and the
    // structure's "Add/&Replace Structure", the batch and structure save dialogs of the main
    // window, the geometry editor's Open and Save As, and the new-geometry procedure.
    hooks().geomFiles = ToolWindows::ShowGeomFiles;
    hooks().structure1Open = ToolWindows::ShowStrFiles;
    hooks().saveBatch = ToolWindows::ShowSaveBatch;
    hooks().saveStructure = ToolWindows::ShowSaveStrucAndWait;
    GeometryWindows::companions().showGeomFiles = ToolWindows::ShowGeomFiles;
    GeometryWindows::companions().showSaveGeom = ToolWindows::ShowSaveGeom;
    Mod::SaveGeometryUnseen = ToolWindows::SaveGeometryUnseen;
    // View QVR > "&Profiles" and the key "ele": the elemental-profile plot, refreshed with the
    // sample; the sample selector copies its picture while Combo1Clipboard is set.
    InstallPlotElementsLinks();
    hooks().plotElements = OpenPlotElements;
    QVRcontrolAssoc::ResultWindowPicture(Mod::Win::plotelements) = [] {
        return forms::isLoaded<plotelements>() ? forms::pictureOf(forms::the<plotelements>().Picture1)
                                               : vb::Picture{};
    };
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
}

}  // namespace MainWindows
