/*
 * Holds the global state that the front end's procedures share and puts it back to its start
 * values in ResetSharedState. Caption and warning-label changes go to whatever view qvrcontrol()
 * returns at that moment, so they work with or without a window. Warnings are collected in
 * WarningLog and passed on to an optional listener.
 */
#include "frontend/main/shared_state.hpp"

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

std::string PathQVR;
std::string FilePath;
std::string BatchName;
std::string BatchUnsaved;
std::int16_t ControlCaptionLength = 0;
std::string dlg_FileName;
std::string QVRlongver;
std::int16_t QVRverSyn = 0;
std::string QVRver;
std::int16_t QVRverNum = 0;
bool StartingUp = false;
bool WarningsShown = true;
bool WarningsAutoOn = true;
std::int16_t SigFigsLayer = 0;
std::int16_t SigFigsLE = 0;

std::vector<SampleRec> Samples;
std::int16_t NumSamples = 0;
std::int16_t CurSample = 0;
std::string BatchTitle;
std::string BatchPreamble;
bool VerbosityAllSame = false;
bool ResetSamplesOnClear = true;
std::vector<SpecViewRec> SpecView;
std::vector<SpecViewRec> SpecViewAux;
std::int16_t ShowFlagsSize = 0;
vb::Array<std::int16_t> SpectraShown{0, 0};

std::string GeoName;
std::string StructureUnsavedMark;
std::int16_t NumEltLE = 0;
std::int16_t NumMolLE = 0;

namespace QVRcontrol {
bool AskOverwrite = false;
bool SampleClickArmed = false;
bool QuietClear = false;
bool Combo1Clipboard = false;
}  // namespace QVRcontrol

std::function<std::int16_t()> GeometrySyntax = [] { return std::int16_t{-1}; };
namespace {
// Reads STRfile at each call, so the name follows later changes of the record. It is a named
// function because the initial value and the reset both install it.
std::string structureFileName() {
    return STRfile.FileName;
}
}  // namespace

std::function<std::string()> CurrentStructFileName = structureFileName;

std::vector<std::string> WarningLog;
std::function<void(const std::string&)> WarningListener;

// The text is stored first, so a listener that looks at WarningLog already finds it. WarningsShown
// has no influence here.
void LogWarning(const std::string& text) {
    WarningLog.push_back(text);
    if (WarningListener) WarningListener(text);
}

// The installed view is left in place, but a warning listener is dropped and must be set again
// afterwards.
void ResetSharedState() {
    SigFigsLayer = 0;
    SigFigsLE = 0;
    PathQVR.clear();
    FilePath.clear();
    BatchName.clear();
    BatchUnsaved.clear();
    ControlCaptionLength = 0;
    dlg_FileName.clear();
    QVRlongver.clear();
    QVRverSyn = 0;
    QVRver.clear();
    QVRverNum = 0;
    StartingUp = false;
    WarningsShown = true;
    WarningsAutoOn = true;

    // Index 1 exists in Samples and in its Spectra even while NumSamples is 0, so code may use the
    // first sample before a batch is loaded.
    Samples.assign(2, SampleRec{});
    Samples[1].Spectra.assign(2, SpectrumRec{});
    NumSamples = 0;
    CurSample = 0;
    BatchTitle.clear();
    BatchPreamble.clear();
    VerbosityAllSame = false;
    ResetSamplesOnClear = true;
    SpecView.assign(1, SpecViewRec{});
    SpecViewAux.clear();
    ShowFlagsSize = 0;
    SpectraShown.ReDim(0, 0);

    GeoName.clear();
    StructureUnsavedMark.clear();
    NumEltLE = 0;
    NumMolLE = 0;
    ResetStructureState();
    ResetProfileState();

    QVRcontrol::AskOverwrite = false;
    QVRcontrol::SampleClickArmed = false;
    QVRcontrol::QuietClear = false;
    QVRcontrol::Combo1Clipboard = false;

    GeometrySyntax = [] { return std::int16_t{-1}; };
    CurrentStructFileName = structureFileName;
    WarningLog.clear();
    WarningListener = nullptr;
    ResetPlotData();
    // Last: the geometry installs its own syntax and calibration seams.
    ResetGeometryState();
}

void SetBatchCaption(bool saved) {
    BatchUnsaved = saved ? "" : " - Unsaved";
    auto& view = qvrcontrol();
    // The kind is taken from the button's caption: "Display SPC" gives "SPC".
    const std::string kind =
        view.labelCaption(LabelId::Command7).find("SPX") != std::string::npos ? "SPX" : "SPC";
    std::string head = view.caption();
    // Cuts off the batch part added by an earlier call, so that it does not pile up: with a length
    // of 5, "Talvo - AB.SPC" goes back to "Talvo". A length of 0 drops the whole old caption, and
    // a negative one skips the cut.
    if (ControlCaptionLength >= 0 && head.size() > static_cast<std::size_t>(ControlCaptionLength))
        head.resize(static_cast<std::size_t>(ControlCaptionLength));
    view.setCaption(head + " - " + BatchName + "." + kind + BatchUnsaved);
}

void SetWarningsShown(bool shown) {
    WarningsShown = shown;
    auto& view = qvrcontrol();
    if (shown) {
        view.setLabelCaption(LabelId::Label19, "Warnings shown");
        view.setFontBold(LabelId::Label19, false);
    } else {
        view.setLabelCaption(LabelId::Label19, "Warnings not shown");
        view.setFontBold(LabelId::Label19, true);
        // Turning warnings off also clears this flag, and turning them on again does not restore
        // it.
        WarningsAutoOn = false;
    }
}

namespace {
RecordingQVRcontrolView& builtInView() {
    // Built on first use and kept until the program ends, so its recorded values are still there
    // after another view was installed and removed.
    static RecordingQVRcontrolView view;
    return view;
}
QVRcontrolView* installedView = nullptr;
}  // namespace

QVRcontrolView& qvrcontrol() {
    return installedView ? *installedView : builtInView();
}

// Ownership stays with the caller, who must keep the view alive while it is installed. Null is
// returned when the built-in view was in use, so passing the result back restores the earlier
// state either way.
QVRcontrolView* setQVRcontrol(QVRcontrolView* view) {
    QVRcontrolView* old = installedView;
    installedView = view;
    return old;
}

}  // namespace Mod
