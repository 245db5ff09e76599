#pragma once
// The results viewer's command panel Label1(0) to Label1(4): the dispatch of its clicks, the
// loop over the samples selected for the engine, the report check, the sample error report,
// and the fitted charges of a report carried into the batch.

#include <cstdint>
#include <functional>
#include <string>

namespace Mod::TextResults {

inline constexpr const char* kPanelWarningTitle = "TextResults.label1(index)_mousedown warning";

// The windows the commands reach; an empty entry is skipped where said.
struct Links {
    // Whether entry k of the sample selection's list is selected (reading it loads the
    // selection window); without it no sample is selected.
    std::function<bool(int)> ordSelected;
    // The profile file editor, shown modeless.
    std::function<void()> showProfileEditor;
    // The charge dialog driven as a procedure on the association selected in List5: its box
    // set to the text, then its OK. Without it the charge is stored as that OK stores it.
    std::function<void(const std::string&)> handChargeToDialog;
    // The selected-line and polynomial transfers into the geometry editors and files:
    // Label1(1), Label1(2) and Label1(4) with their button and shift state.
    std::function<void(int index, int button, int shift)> geometryTransfer;
};
Links& links();

// The fitted charge (uC) of a calibration line, checked against the main window's lists; on
// success the association's entries are selected in List3, List1 and List2 (List5's when it
// has one entry). Messages only while warnings are shown; failed is set either way.
float AssignCharge(const std::string& line, bool& failed);

enum class SampleRun {
    Done,
    Skipped,  // no report: said so, nothing changed
    Failed,   // ended by the sample error report; what was stored stays
};
// Every fitted charge of the current sample's report into its associations.
SampleRun CopyFittedCharges();

// The report check's message for a missing report of the current sample.
SampleRun ReportMissing(const std::string& name);
// The warning that ends a sample's command: association (0-based) in hand.
void SampleErrorReport(int association);

// For each sample selected in the sample selection, in order: made current and run; a false
// return ends the loop. The current sample and ORDfollows are put back and the current
// sample shown again on every path.
void SampleLoop(const std::function<bool()>& perSample);

// The mouse-down of Label1(index): button 1 left, 2 right; shift 1 Shift alone.
void Label1_MouseDown(int index, int button, int shift);

}  // namespace Mod::TextResults
