#include "frontend/main/windows/batch_settings_windows.hpp"

#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/main/windows/batch_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace MainWindows {

namespace {

// Technical Setup: its values go into qvr.tcn alone (not the speed's preset file, which "Save
// TCN" also writes), as the engine reads them in this folder.
void leaveTechnical() {
    if (!forms::isLoaded<Technical>()) return;
    Technical& w = forms::the<Technical>();
    if (w.HasUnsavedEdits() && SaveBeforeLeaving("qvr.tcn", "Technical Setup")) {
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
        Mod::dlg_FileName = "qvr.tcn";
        std::string name;
        Mod::QVRcontrol::writeTCN(name);
    }
    forms::Unload<Technical>();
}

// The run set-up shows the old folder's run: the next opening reads the new folder's qvr.bat.
void leaveRunSetup() {
    forms::Unload<qvrsetup>();
}

void leaveSeedWindow() {
    if (!forms::isLoaded<RanNumSeed>()) return;
    RanNumSeed& w = forms::the<RanNumSeed>();
    // "Save" writes (or, for Default, deletes) ISEED and closes the window.
    if (w.HasUnsavedEdits() && SaveBeforeLeaving("ISEED", "Random Number Seed")) w.Command1_Click(2);
    forms::Unload<RanNumSeed>();
}

void leaveSampleSelection() {
    if (!forms::isLoaded<QVRordEditor>()) return;
    QVRordEditor& w = forms::the<QVRordEditor>();
    // "Save and Exit".
    if (w.HasUnsavedEdits() && SaveBeforeLeaving("qvr.ord", "QVR.ORD Editor")) w.Command2_Click(2);
    forms::Unload<QVRordEditor>();
}

// More+ keeps its values in a working copy until its "Save and Exit": they go into the
// geometry and the geometry editor writes its file, as its Ctrl+S does.
void leaveMorePlus() {
    if (!forms::isLoaded<Geometry3Form>()) return;
    Geometry3Form& w = forms::the<Geometry3Form>();
    if (w.HasUnsavedEdits() && !Mod::GeoName.empty() && forms::isLoaded<Geometry1Form>()) {
        if (SaveBeforeLeaving(GeometryFileName(), "Geometry: other parameters & functions")) {
            w.TakeEdits();
            forms::the<Geometry1Form>().mnuSaveFile_Click();
        }
    }
    forms::Unload<Geometry3Form>();
}

// The charge dialog names a spectrum of the old batch's sample, and its charge goes into that
// batch's record, which is not saved once the batch is left. A charge typed is asked about:
// Yes stores it as OK does and writes the batch file shown, as Save Batch does, while the
// old batch is still the one open; No drops it. Then the dialog closes.
void leaveChargeDialog() {
    if (!forms::isLoaded<DLG_Charge>()) return;
    DLG_Charge& dialog = forms::the<DLG_Charge>();
    if (dialog.HasUnsavedEdits() && !Mod::BatchName.empty()) {
        const bool spx =
            Mod::qvrcontrol().labelCaption(Mod::LabelId::Command7).find("SPX") != std::string::npos;
        if (SaveBeforeLeaving(Mod::BatchName + (spx ? ".spx" : ".spc"), dialog.Caption()) &&
            dialog.StoreTyped())
            Mod::QVRcontrol::mnuSave_Click();
    }
    forms::Unload<DLG_Charge>();
}

}  // namespace

void LeaveBatchSettingsWindows() {
    leaveMorePlus();
    leaveTechnical();
    leaveRunSetup();
    leaveSeedWindow();
    leaveSampleSelection();
    leaveChargeDialog();
}

}  // namespace MainWindows
