/*
 * Puts the program-wide link pointers and hook structs listed here back to null or to their
 * default-constructed state, so that connections made by one test don't carry into the next. It
 * only assigns, so it can run repeatedly or with nothing connected.
 */
#pragma once
// Undoes every connection the program makes at start, for tests that made them.

#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/simulation/simulation_rules.hpp"

namespace window_links_test {

inline void ForgetWindowLinks() {
    QVRcontrolAssoc::ShowPlotspectra = nullptr;
    QVRcontrolAssoc::ShowSimulation = nullptr;
    QVRcontrolAssoc::ShowBatchCreationTool = nullptr;
    Mod::associationWindows().showLinks = nullptr;
    Mod::associationWindows().keepList3Index = nullptr;
    Mod::LinksWindowUpdate = nullptr;
    // Replacing the whole struct also drops hooks a test set itself, such as a plotFit lambda that
    // captures the test's local counters by reference and must not outlive them.
    MainWindows::hooks() = MainWindows::Hooks{};
    GeometryWindows::companions() = GeometryWindows::Companions{};
    Mod::SaveGeometryUnseen = nullptr;
    Mod::calibrationLinks() = Mod::CalibrationLinks{};
    Mod::spectraPlotLinks() = Mod::SpectraPlotLinks{};
    Mod::clipboardTableWindows() = Mod::ClipboardTableWindows{};
    Simulation::plotstructure() = Simulation::PlotstructureSeam{};
    // Refresh entries are kept per window; those of windows other than these two stay as they are.
    for (Mod::Win w : {Mod::Win::plotstructure, Mod::Win::plotstruct_RealElts})
        Mod::ResultWindowRefresh(w) = Mod::ResultRefresh{};
}

}  // namespace window_links_test
