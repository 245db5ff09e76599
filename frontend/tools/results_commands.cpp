/*
 * Turns mouse clicks on the results viewer's label panel into work on the main window's lists.
 * Label1_MouseDown picks the command; the right button on label 3, and with Shift on label 4, runs
 * it through SampleLoop, which changes the current sample and puts it back. CopyFittedCharges
 * walks the report and the associations in step, has AssignCharge check each calibration line,
 * then hands the charge on. The main window's list selections are the shared state: the row chosen
 * in List5 tells AssignCharge which association is meant, so it must be selected before the call.
 */
#include "frontend/tools/results_commands.hpp"

#include <exception>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/charge_store.hpp"
#include "frontend/tools/results_report.hpp"

namespace Mod::TextResults {

// One object for the whole program, made on first use. It starts with empty entries, so callers
// test an entry before calling it.
Links& links() {
    static Links l;
    return l;
}

namespace {

// The first entry of the list whose lower-case text holds part, selected; false when none.
bool selectHolding(QVRcontrolView& w, ListId list, const std::string& part) {
    // Only the entry is lowered here, so part must come in lower case already. It may match in the
    // middle of an entry, and the first match wins.
    for (int i = 0; i < w.listCount(list); ++i) {
        if (LowerText(w.listItem(list, i)).find(part) != std::string::npos) {
            w.setListIndex(list, i);
            return true;
        }
    }
    return false;
}

void transfer(int index, int button, int shift) {
    if (links().geometryTransfer) links().geometryTransfer(index, button, shift);
}

void handCharge(const std::string& text) {
    // Both ways act on the association selected in List5, so the caller selects that row first.
    if (links().handChargeToDialog)
        links().handChargeToDialog(text);
    else
        ChargeDialog::Store(text);
}

void openProfileFile() {
    const std::string name = "qvr.prf";
    if (!OpenInNotepad(name))
        vb::MsgBox("Open " + name + " failed", vb::vbOKOnly,
                   "TextResults.label1(0)_mousedown warning");
}

}  // namespace

// Checks run from the line's text to the lists, and the first one that fails ends the call. The 0
// returned then is no charge, so callers must test failed rather than the value.
float AssignCharge(const std::string& line, bool& failed) {
    failed = false;
    auto fail = [&failed](const std::string& message) {
        if (WarningsShown) vb::MsgBox(message);
        failed = true;
        return 0.0f;
    };
    if (line.empty())
        return fail("Please select the line containing the fitted charge in the QVR Results window");
    bool notFound = false;
    std::string charge = FilterString(line, "Charge =", "uc,", notFound);
    if (notFound)
        return fail("Apparently the fitted charge can't be found in the selected line: " + line);
    // The engine writes the unit as "puC": the text before "uC," ends in that "p".
    if (!vb::IsNumeric(charge)) {
        // With "12.5 puC," the text ends in "p"; dropping it and trimming leaves "12.5". Any other
        // non-numeric ending is refused.
        if (charge.empty() || charge.back() != 'p')
            return fail("Something wrong with the charge in line " + line);
        charge = Trim(charge.substr(0, charge.size() - 1));
        if (!vb::IsNumeric(charge)) return fail("Something wrong with the charge in line " + line);
    }
    const double fitted = ValExp(charge);
    // The solid angle only has to be present and numeric for the line to be accepted; its value
    // does not enter the result.
    const std::string omega = FilterString(line, "Omega =", "msr", notFound);
    if (notFound)
        return fail("Apparently the solid angle can't be found in the selected line: " + line);
    if (!vb::IsNumeric(omega)) return fail("Something wrong with the solid angle in line " + line);

    QVRcontrolView& w = qvrcontrol();
    if (w.listCount(ListId::List5) == 0)
        return fail("There appear to be no assigned charges in this sample");
    if (w.listCount(ListId::List3) == 0)
        return fail("There appear to be no assignments in this sample");
    // Row a of List3 and row a of List5 describe the same association, which holds only while both
    // lists have the same length.
    if (w.listCount(ListId::List3) != w.listCount(ListId::List5))
        return fail("Unexpected error: illegal assignment,  list3<>list5");
    if (w.listCount(ListId::List2) == 0)
        return fail("There appear to be no geometry files in this sample");
    if (w.listCount(ListId::List1) == 0) return fail("There appear to be no spectra in this sample");

    int a = w.listIndex(ListId::List5);
    // With no selection, a single charge is taken as the one meant; with several the user has to
    // choose, as a guess could overwrite the wrong one.
    if (a < 0) {
        if (w.listCount(ListId::List5) > 1)
            return fail(
                "Please select an item in the list of collected charges to replace with the "
                "fitted charge");
        w.setListIndex(ListId::List5, 0);
        a = 0;
    }
    w.setListIndex(ListId::List3, a);
    const std::string s = w.listItem(ListId::List3, a);
    const std::size_t arrow = s.find(" ==> ");
    // In "abc.spc ==> def.geo" the arrow is at 7, so the data file is the first 7 characters and
    // the geometry starts at 7 + 5 = 12. Without an arrow dataFile is empty and the next line
    // returns before arrow + 5 is used.
    const std::string dataFile = arrow == std::string::npos ? std::string() : LowerText(s.substr(0, arrow));
    if (dataFile.empty()) return fail("Cannot find the data file in List3 string" + s);
    std::string geometry = s.substr(arrow + 5);
    if (geometry.empty()) return fail("Cannot find the geometry file in List3 string" + s);
    if (!selectHolding(w, ListId::List1, dataFile))
        return fail("Cannot find the data file " + dataFile + " in List1");
    std::string separator;
    const std::string geoItem = LowerText(NextItem(geometry, separator));
    if (!selectHolding(w, ListId::List2, geoItem))
        return fail("Cannot find the geometry file  " + geoItem + " in List2");
    // The charge to be replaced must itself be numeric. This is tested last, so a failure here
    // leaves the new selections in List3, List1 and List2.
    const std::string collected = w.listItem(ListId::List5, a);
    if (!vb::IsNumeric(collected))
        return fail("Something wrong with the charge (" + collected + ") in Experiment#  " +
                    std::to_string(a));
    return static_cast<float>(fitted);
}

SampleRun ReportMissing(const std::string& name) {
    vb::MsgBox("Results file " + name +
               " apparently does not exist!  You have to run QVR for this sample before you can "
               "execute this command!");
    return SampleRun::Skipped;
}

// The association counts from 0 and the message from 1: 0 is shown as Experiment 1.
void SampleErrorReport(int association) {
    ShowWarning("Error for Sample " + std::to_string(CurSample) + ",  and Experiment  " +
                    std::to_string(association + 1),
                kPanelWarningTitle);
}

SampleRun CopyFittedCharges() {
    const std::string name = ReportFileName();
    const std::string path = FindReport(name);
    if (path.empty()) return ReportMissing(name);
    // Declared outside the try block and captured by reference, so that fail names the association
    // in hand, also after an exception. A failure before the loop is reported as the first one.
    int t = 0;
    auto fail = [&t] {
        SampleErrorReport(t);
        return SampleRun::Failed;
    };
    try {
        std::vector<std::string> lines;
        if (ReadReportFile(path, lines) != ReportRead::Read) return fail();
        ReportScan scan(std::move(lines));
        QVRcontrolView& w = qvrcontrol();
        for (t = 0; t < w.listCount(ListId::List3); ++t) {
            std::string line;
            // The scan never goes back, so the report must list its spectra in the order of List3.
            // Each pass takes one spectrum line and then the next calibration line after it.
            if (!scan.next(kSpectrumKey1, kSpectrumKey2, line)) return fail();
            bool notFound = false;
            const std::string dataFile = FilterString(line, "File:", ":", notFound);
            if (notFound || dataFile.empty()) return fail();
            // rfind from position 0 can match only at the start of the entry, where the data file
            // stands before the arrow.
            w.setListIndex(ListId::List3, t);
            // Letter for letter: the batch must name the file the report names.
            if (w.listItem(ListId::List3, t).rfind(dataFile, 0) != 0) return fail();
            if (!scan.next(kCalibrationKey1, kCalibrationKey2, line)) return fail();
            FilterString(line, kCalibrationKey1, kCalibrationKey2, notFound);
            if (notFound) return fail();
            // AssignCharge and handCharge both work on the row selected in List5.
            w.setListIndex(ListId::List5, t);
            bool failed = false;
            const float fitted = AssignCharge(line, failed);
            if (failed) return fail();
            // Stored at once, association by association: a failure at t = 2 leaves the charges of
            // 0 and 1 replaced.
            handCharge(vb::ShortText(fitted));
        }
    } catch (const std::exception&) {
        return fail();
    }
    return SampleRun::Done;
}

void SampleLoop(const std::function<bool()>& perSample) {
    const std::int16_t remembered = CurSample;
    const bool follows = ORDfollows;
    // The two globals are restored before the display call, so that showSample(0) runs with the
    // remembered sample current again.
    auto putBack = [&] {
        CurSample = remembered;
        ORDfollows = follows;
        qvrcontrol().showSample(0);
    };
    ORDfollows = false;
    try {
        for (int k = 0; k < NumSamples; ++k) {
            // The selection list counts from 0 and samples from 1, so entry 0 stands for sample 1.
            // With no ordSelected link every entry is passed over.
            if (!links().ordSelected || !links().ordSelected(k)) continue;
            qvrcontrol().showSample(static_cast<std::int16_t>(k + 1));
            if (!perSample()) break;
        }
    } catch (...) {
        // An exception from perSample or a link must not leave the panel on another sample, so the
        // state is put back before it travels on.
        putBack();
        throw;
    }
    putBack();
}

void Label1_MouseDown(int index, int button, int shift) {
    if (button != 1 && button != 2) return;
    const bool left = button == 1;
    switch (index) {
        case 0:
            if (!left)
                openProfileFile();
            else if (links().showProfileEditor)
                links().showProfileEditor();
            break;
        case 1:
        case 2:
            if (left)
                transfer(index, button, shift);
            else
                vb::MsgBox("Not implemented yet");
            break;
        case 3:
            // The left button handles the current sample alone and ignores the outcome. In the
            // loop a missing report gives its message and goes on to the next sample; only Failed
            // ends it.
            if (left)
                CopyFittedCharges();
            else
                SampleLoop([] { return CopyFittedCharges() != SampleRun::Failed; });
            break;
        case 4:
            // The left button passes any shift state on. The right button with Shift alone repeats
            // the plain right-button transfer (button 2, shift 0) for the selected samples; with
            // other shift states it does nothing.
            if (left || shift == 0)
                transfer(4, button, shift);
            else if (shift == 1)
                SampleLoop([] {
                    transfer(4, 2, 0);
                    return true;
                });
            break;
        default:
            break;
    }
}

}  // namespace Mod::TextResults
