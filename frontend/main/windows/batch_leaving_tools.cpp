#include "frontend/main/windows/batch_leaving_tools.hpp"

#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/depth_par_editor.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/batch_windows.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/tools/save_dialogs.hpp"

namespace MainWindows {

namespace {

// The calibration and the foil dialog hand their values to the geometry editor; a Yes for
// them is a Yes for the editor's file, so the editor writes it at once rather than asking
// about the same edit a second time.
void saveGeometryEditor() {
    if (!forms::isLoaded<Geometry1Form>() || Mod::GeoUnsaved.empty() || Mod::GeoName.empty())
        return;
    forms::the<Geometry1Form>().mnuSaveFile_Click();
}

void leaveCalibration() {
    if (!forms::isLoaded<CalibrationForm>()) return;
    CalibrationForm& tool = forms::the<CalibrationForm>();
    const std::string file = tool.Label9(1).Caption();
    if (tool.HasUnsavedEdits() && !file.empty() &&
        SaveBeforeLeaving(file, static_cast<forms::Form&>(tool).Caption())) {
        tool.Save_Click();
        saveGeometryEditor();
    }
    forms::Unload<CalibrationForm>();
    // The channels measured on the old batch's spectrum mean nothing on the next one's.
    Mod::CalibChannels.fill(0);
}

void leaveFoilDialog() {
    if (!forms::isLoaded<AddFoilForm>()) return;
    AddFoilForm& dialog = forms::the<AddFoilForm>();
    if (dialog.HasUnsavedEdits() && !Mod::GeoName.empty() &&
        SaveBeforeLeaving(GeometryFileName(), dialog.Caption())) {
        dialog.Donebutt_Click();
        // A formula that does not parse keeps the dialog open: its edit is dropped.
        if (!forms::isLoaded<AddFoilForm>()) {
            saveGeometryEditor();
            return;
        }
    }
    if (forms::isLoaded<AddFoilForm>()) forms::the<AddFoilForm>().quitbutt_Click();
}

void leaveDepthParameters() {
    if (!forms::isLoaded<DepthParFile>()) return;
    DepthParFile& editor = forms::the<DepthParFile>();
    const std::string file = Mod::DepthParEditorRec.ParFileName;
    if (editor.HasUnsavedEdits() && !file.empty() && SaveBeforeLeaving(file, editor.Caption()))
        editor.Command1_Click(0);
    forms::Unload<DepthParFile>();
}

void leaveVariationMatrix() {
    if (!forms::isLoaded<VariationMatrix>()) return;
    VariationMatrix& editor = forms::the<VariationMatrix>();
    if (editor.HasUnsavedEdits() && SaveBeforeLeaving("QVRPRF.ORD", editor.Caption()))
        editor.Command12_Click(0);
    forms::Unload<VariationMatrix>();
}

void leaveLayerEditor() {
    if (!forms::isLoaded<Edit_layer>() && !forms::isLoaded<Layer_Details>()) return;
    const std::string title = forms::isLoaded<Edit_layer>() ? forms::the<Edit_layer>().Caption()
                                                            : forms::the<Layer_Details>().Caption();
    if (Mod::EditProfileUnsaved() && !Mod::EditPRFname.empty() &&
        SaveBeforeLeaving(Mod::EditPRFname, title))
        Mod::SaveEditProfile();
    forms::Unload<Layer_Details>();
    forms::Unload<Edit_layer>();
    Mod::ResetEditLayers();
}

// The structure file editor: a change marked unsaved, or a range typed and not left yet, is
// asked about while its file is still the one in the data folder; Yes writes it as the
// editor's Save does (the file and the working profile that follows it), No drops it. The
// editor and its own windows then close, before the batch's clearing would close them
// without a word.
void leaveStructureEditor() {
    if (!forms::isLoaded<Structure4>()) return;
    Structure4& editor = forms::the<Structure4>();
    const std::string& name = Mod::STRedit.FileName;
    const std::string file = name.empty() ? name : Mod::SaveDialogs::WithExtension(name, ".str");
    if (!file.empty() && editor.HasUnsavedEdits() && SaveBeforeLeaving(file, "Edit Structure File"))
        editor.SaveEdits();
    forms::Unload<Structure4>();
}

// The element-selection editor (Add/Replace Structure): an element or molecule chosen and not
// saved is asked about; Yes writes the structure under its name, as the editor's Save does,
// No drops it. A structure without a name would need the save dialog, which opens after the
// change: it is not asked about.
void leaveElementSelection() {
    if (!forms::isLoaded<Structure1>()) return;
    const std::string file = Mod::SaveDialogs::WithExtension(Mod::StructureName, ".str");
    if (!Mod::StructureUnsavedMark.empty() && !Mod::StructureName.empty() &&
        SaveBeforeLeaving(file, "Select Matrix Elements"))
        forms::the<Structure1>().SaveEdits();
    forms::Unload<Structure1>();
}

}  // namespace

void LeaveBatchTools() {
    // The geometry editor's helpers first, while the editor they hand their values to is open.
    leaveCalibration();
    leaveFoilDialog();
    leaveDepthParameters();
    leaveVariationMatrix();
    leaveLayerEditor();
    leaveStructureEditor();
    leaveElementSelection();
    // The arithmetic's results are the old batch's spectra combined: no curve, charge or
    // file of them may reach the next batch's plots.
    Mod::ForgetPlotBuffers();
    Mod::ForgetNonRFileReads();
}

}  // namespace MainWindows
