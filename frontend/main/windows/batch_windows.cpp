#include "frontend/main/windows/batch_windows.hpp"

#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/batch_leaving_tools.hpp"
#include "frontend/main/windows/batch_settings_windows.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/windows/batch_leaving.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace MainWindows {

bool SaveBeforeLeaving(const std::string& file, const std::string& title) {
    return vb::MsgBox(file + " has unsaved changes. Save them to " + file +
                          " before the other batch opens? (No drops them.)",
                      vb::vbYesNo + vb::vbQuestion, title) == vb::vbYes;
}

std::string GeometryFileName() {
    std::string file = Mod::GeoName;
    if (file.find(".geo") == std::string::npos) file += ".geo";
    return file;
}

namespace {

// The windows that edit a file of the batch, or act on its files, by the name each gives its
// form; a window of these left open would write into the next batch's folder the values it
// read from this one. The sub-windows of an editor come after it.
const char* const kBatchEditors[] = {
    // The geometry editor's sub-windows: advanced (More), More+, the foil dialog, the
    // calculators, the DEPTH parameter file and the editor's Save As dialog.
    "Geometry2", "Geometry3", "AddFoil", "Calibration", "DepthParFile", "DLG_Save_Geom",
    // The class modification of the batch's geometries.
    "DLG_GeoClassMod",
    // The profile editor, the variation matrix and its set-up, the layer editor.
    "PRFroughness", "VariationMatrix", "setupQVRprfOrd", "Edit_layer", "Layer_Details",
    // The technical settings and their file dialogs.
    "Technical", "DLG_Save_TCN", "DLG_Open_TCN"};

void closeGeometryEditor() {
    if (!forms::isLoaded<Geometry1Form>()) return;
    Geometry1Form& editor = forms::the<Geometry1Form>();
    // A geometry without a name would need the save dialog, which opens after the change.
    if (!Mod::GeoUnsaved.empty() && !Mod::GeoName.empty() &&
        SaveBeforeLeaving(GeometryFileName(), "Geometry editor"))
        editor.mnuSaveFile_Click();
    Mod::GeoUnsaved.clear();
    editor.Unload();
}

void closeProfileEditor() {
    if (!forms::isLoaded<PRFroughness>()) return;
    PRFroughness& editor = forms::the<PRFroughness>();
    if (editor.HasUnsavedEdits() && SaveBeforeLeaving(editor.SaveTarget(), "QVR.PRF editor"))
        editor.Command2_Click(0);
    editor.Unload();
}

// The plots' arithmetic and polynomial-fit tools: each took the spectra of the batch left,
// with their names, charges and live times, when it opened. The spectra plot they serve
// closes as another batch opens, and the fit plot takes the new batch's spectra: a tool left
// open would offer the old batch's spectra, under their names, to the new batch's plot. The
// two coefficient windows list the old batch's elements, and their coefficients are emptied
// with the plot buffers: a Send from one would put zeros into the new batch's geometry under
// whichever element stands at the old element's place. Opened again, each lists the new
// batch's elements.
void closePlotTools() {
    for (const char* name : {"FileMath", "Polyfit", "FileMath_Fit", "PolyCoefs", "PolyCoefs_Fit"})
        if (forms::Form* f = forms::Forms::find(name)) f->Unload();
}

// The batch and sample comment windows edit the batch's comment file: a text typed and not
// saved is asked about while that file is still the one in the data folder, then the window
// closes, so that it never stands over the next batch with this one's comment.
void closeCommentWindow(CommentWindow& w, const std::string& held) {
    if (w.Text1.Text() != held && SaveBeforeLeaving(Mod::BatchName + ".txt", w.Caption()))
        w.Command1_Click();
    if (w.isLoaded()) w.Unload();
}

void closeCommentWindows() {
    if (forms::isLoaded<AboutBatch_disp>())
        closeCommentWindow(forms::the<AboutBatch_disp>(), Mod::BatchTitle);
    if (forms::isLoaded<AboutSample_disp>()) {
        AboutSample_disp& w = forms::the<AboutSample_disp>();
        const bool known = w.Sample >= 1 && w.Sample < static_cast<int>(Mod::Samples.size());
        closeCommentWindow(w, known ? Mod::Samples[static_cast<std::size_t>(w.Sample)].Comment : "");
    }
}

}  // namespace

void LeaveBatchWindows() {
    LeaveBatchSettingsWindows();
    // The simulators first: the simple simulator's geometry boxes work through the geometry
    // editor, which closes next.
    SimulationWindows::LeaveBatch();
    LeaveBatchTools();
    closeGeometryEditor();
    closeProfileEditor();
    for (const char* name : kBatchEditors)
        if (forms::Form* f = forms::Forms::find(name)) f->Unload();
    // The fit plots' range is the old batch's: the next spectra read set it afresh.
    Mod::PlotFit::RangeLeavesBatch();
    // The spectra RoI window's sums are the old batch's; its bounds are the user's and stay,
    // to be counted again on the new batch's spectra.
    if (forms::isLoaded<ROIs>()) {
        ROIs& rois = forms::the<ROIs>();
        for (int c = 0; c < 36; ++c) rois.Label5(c).setCaption("");
    }
    closePlotTools();
    closeCommentWindows();
}

void InstallBatchChangeWindows() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Mod::BatchLeavingHooks().push_back(LeaveBatchWindows);
}

}  // namespace MainWindows
