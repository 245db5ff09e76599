// The command panel of the results viewer without its window: the fitted-charge check of a
// calibration line, the fitted charges of a report carried into the batch (hand-made reports
// and our engine's fit of the nickel-gold example), the sample loop and the panel's dispatch.

#include <gtest/gtest.h>

#include <array>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/charge_store.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/tests/results_fixture.hpp"

namespace {

using Mod::ListId;
using Mod::TextResults::SampleRun;
using Strings = std::vector<std::string>;
namespace TR = Mod::TextResults;

// The word index stands in this title literally, whichever label was clicked. The warning for
// label 0 further down carries its number instead, so the two titles are not interchangeable.
const std::string kTitle = "TextResults.label1(index)_mousedown warning";

// A calibration line as the engine writes it.
std::string calibration(const std::string& charge, const std::string& omega = "0.50000E+01") {
    // Charge and omega go in as text, so a case can pass any spelling of the number. The units
    // matter as much as the numbers: AssignCharge refuses a line whose charge is not followed by
    // puC or whose solid angle lacks msr.
    return "E = 0.12000E+01 ch + 0.10000E+03 keV, Charge = " + charge + " puC,  Omega = " + omega +
           " msr";
}
// A spectrum block of a report.
std::string block(const std::string& dataFile, const std::string& charge) {
    // The File line carries the name that is matched against the association, and the charge
    // follows two lines later. The closing newline lets blocks be joined directly into a longer
    // report.
    return "File: " + dataFile + ": 1024 ch, single col. Geometry file g1.geo\n"
           "Detector FWHM  0.15000E+02 keV\n" + calibration(charge) + "\nPartial chisquared 1\n";
}

// Helpers for building list contents, samples and report text. Every collected charge starts as 1
// in threeSpectra, so a 1 in a later expectation means that the charge was not replaced.
class ResultsCommands : public results_test::ResultsTest {
  protected:
    void lists(const Strings& l1, const Strings& l2, const Strings& l3, const Strings& l5,
               int index5) {
        // The lists are filled directly, without a sample behind them, so a case can hold
        // combinations that disagree, such as two associations with one charge.
        samples.list(ListId::List1).items = l1;
        samples.list(ListId::List2).items = l2;
        samples.list(ListId::List3).items = l3;
        samples.list(ListId::List5).items = l5;
        // Lists 1 to 3 start with nothing selected. An index of 0 after the call is therefore
        // AssignCharge's own selection and not a leftover from the previous case.
        for (ListId id : {ListId::List1, ListId::List2, ListId::List3}) samples.list(id).index = -1;
        samples.list(ListId::List5).index = index5;
    }
    // Sample k of three spectra a.dat, b.dat and c.dat of 1 uC each.
    void threeSpectra(int k) {
        sample(k, {{"a.dat", "g1", 1}, {"b.dat", "g1", 1}, {"c.dat", "g2", 1}});
    }
    // The prompts of the boxes shown, in order.
    Strings prompts() const {
        Strings out;
        for (const auto& b : dialogs.boxes) out.push_back(b.prompt);
        return out;
    }
};

TEST_F(ResultsCommands, AssignChargeChecksTheLineAndTheLists) {
    const std::string good = calibration("0.12346E+02");
    const Strings one = {"a.dat"}, geo = {"g1"}, assoc = {"a.dat ==> g1"};
    struct Case {
        std::string line;
        Strings l1, l2, l3, l5;
        int index5;
        std::string message;  // empty: success
    };
    // Each failing case spoils one thing and leaves the rest valid, so the message shows which
    // check refused it. Index -1 in List5 passes with a single charge but fails with two, where
    // the choice would be ambiguous. The unreadable charge at index 1 is reported as Experiment#
    // 1, so that message counts from 0, unlike the sample error report, which counts from 1.
    const Case cases[] = {
        {good, one, geo, assoc, {"10"}, -1, ""},
        {"", one, geo, assoc, {"10"}, 0,
         "Please select the line containing the fitted charge in the QVR Results window"},
        {"E = 1 ch + 2 keV, Charge = 0.1E+02 nC,  Omega = 5 msr", one, geo, assoc, {"10"}, 0,
         "Apparently the fitted charge can't be found in the selected line: E = 1 ch + 2 keV, "
         "Charge = 0.1E+02 nC,  Omega = 5 msr"},
        {"Charge = abc puC,  Omega = 5 msr", one, geo, assoc, {"10"}, 0,
         "Something wrong with the charge in line Charge = abc puC,  Omega = 5 msr"},
        {"Charge = 0.1E+02 puC,  Omega = 0.5E+01", one, geo, assoc, {"10"}, 0,
         "Apparently the solid angle can't be found in the selected line: Charge = 0.1E+02 puC,  "
         "Omega = 0.5E+01"},
        {good, one, geo, assoc, {}, -1, "There appear to be no assigned charges in this sample"},
        {good, one, geo, {"a.dat ==> g1", "b.dat ==> g1"}, {"10"}, 0,
         "Unexpected error: illegal assignment,  list3<>list5"},
        {good, {"a.dat", "b.dat"}, geo, {"a.dat ==> g1", "b.dat ==> g1"}, {"10", "20"}, -1,
         "Please select an item in the list of collected charges to replace with the fitted "
         "charge"},
        {good, {"a.dat", "b.dat"}, geo, {"a.dat ==> g1", "b.dat ==> g1"}, {"10", "x"}, 1,
         "Something wrong with the charge (x) in Experiment#  1"},
        {good, {"other.dat"}, geo, assoc, {"10"}, 0, "Cannot find the data file a.dat in List1"},
        {good, one, {"g9"}, assoc, {"10"}, 0, "Cannot find the geometry file  g1 in List2"},
    };
    for (const Case& c : cases) {
        lists(c.l1, c.l2, c.l3, c.l5, c.index5);
        // The answer has to be queued before the call that shows the box. The successful case
        // queues none, because it must not show one.
        if (!c.message.empty()) dialogs.answerBox(vb::vbOK, c.message);
        bool failed = false;
        const float q = TR::AssignCharge(c.line, failed);
        EXPECT_EQ(failed, !c.message.empty()) << c.message;
        if (c.message.empty()) {
            // 0.12346E+02 is 0.12346 x 100 = 12.346.
            EXPECT_FLOAT_EQ(q, 12.346f);
            EXPECT_EQ(samples.listIndex(ListId::List5), 0) << "a single charge is taken";
            EXPECT_EQ(samples.listIndex(ListId::List3), 0);
            EXPECT_EQ(samples.listIndex(ListId::List1), 0);
            EXPECT_EQ(samples.listIndex(ListId::List2), 0);
        }
    }
    EXPECT_TRUE(dialogs.done());

    // With warnings off the failure shows nothing, but is a failure all the same.
    Mod::WarningsShown = false;
    // An empty List5 fails even with a good line. No answer is queued, since no box may appear;
    // the flag alone tells the caller.
    lists(one, geo, assoc, {}, -1);
    bool failed = false;
    TR::AssignCharge(good, failed);
    EXPECT_TRUE(failed);
}

TEST_F(ResultsCommands, EveryFittedChargeOfTheReportReplacesItsCollectedCharge) {
    threeSpectra(3);
    Mod::NumSamples = 3;
    show(3);
    // The heading line and the blank line between the blocks check that text outside the blocks
    // does not disturb the search for the next spectrum.
    write("abc03.res", "head\n" + block("a.dat", "0.11000E+02") + block("b.dat", "0.12346E+02") +
                           "\n" + block("c.dat", "0.75000E+01"));
    Strings handed;
    // This handler takes the place of the link through which the charge reaches the dialog, so it
    // must call Store itself; recording the text alone would leave the sample's charges at 1.
    TR::links().handChargeToDialog = [&](const std::string& text) {
        handed.push_back(text);
        Mod::ChargeDialog::Store(text);
    };
    EXPECT_EQ(TR::CopyFittedCharges(), SampleRun::Done);
    // The charge is handed over as plain decimal text without exponent or trailing zeros:
    // 0.75000E+01 becomes 7.5.
    EXPECT_EQ(handed, (Strings{"11", "12.346", "7.5"}));
    EXPECT_EQ(charges(3), (std::vector<float>{11, 12.346f, 7.5f}));
    EXPECT_EQ(samples.list(ListId::List5).items, (Strings{"11", "12.346", "7.5"}));
    // SpecView counts from 0, so element 1 is b.dat, the second association.
    EXPECT_FLOAT_EQ(Mod::SpecView[1].Charge, 12.346f);
    EXPECT_EQ(samples.listIndex(ListId::List3), 2) << "the last association stays selected";
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_NE(samples.caption().find(" - Unsaved"), std::string::npos);
}

TEST_F(ResultsCommands, TheEnginesFittedChargeReachesTheBatch) {
    Mod::BatchName = "nias";
    // The collected charge of 10 differs from the fitted 15.5, so a copy that did nothing would
    // show up.
    sample(1, {{"nias.dat", "nias", 10}});
    Mod::NumSamples = 1;
    show(1);
    // The report name is made of the first three letters of the batch name and the sample number
    // in two digits: nias and 1 give nia01.res.
    report("nia01.res", "nia01.res");
    EXPECT_EQ(TR::CopyFittedCharges(), SampleRun::Done);
    // The report's calibration line: "Charge = 0.15500E+02 puC".
    EXPECT_EQ(charges(1), std::vector<float>{15.5f});
    EXPECT_EQ(samples.list(ListId::List5).items, Strings{"15.5"});
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ResultsCommands, AReportThatFallsShortEndsInTheSampleErrorReport) {
    struct Case {
        std::string report;
        std::string message;
        std::vector<float> charges;
    };
    // Charges are stored one association at a time and are not rolled back on an error. With
    // fitted charges 2 and 3 and no third block, the sample ends as 2, 3, 1, and the message names
    // experiment 3, counted from 1.
    const Case cases[] = {
        // Two blocks for three associations: the first two are stored.
        {block("a.dat", "0.2E+01") + block("b.dat", "0.3E+01"),
         "Error for Sample 3,  and Experiment  3", {2, 3, 1}},
        // The report names the data file in other letters than the batch.
        {block("A.dat", "0.2E+01") + block("b.dat", "0.3E+01") + block("c.dat", "0.4E+01"),
         "Error for Sample 3,  and Experiment  1", {1, 1, 1}},
        // A spectrum line without its calibration line.
        {block("a.dat", "0.2E+01") + "File: b.dat: x\n", "Error for Sample 3,  and Experiment  2",
         {2, 1, 1}},
    };
    for (const Case& c : cases) {
        // Rebuilding the sample puts all three charges back to 1; otherwise those stored by the
        // previous case would hide what this one changed.
        threeSpectra(3);
        Mod::NumSamples = 3;
        show(3);
        write("abc03.res", c.report);
        dialogs.answerBox(vb::vbOK, c.message);
        EXPECT_EQ(TR::CopyFittedCharges(), SampleRun::Failed);
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().title, kTitle);
        EXPECT_EQ(charges(3), c.charges) << c.message;
    }
    // With warnings off nothing is shown, and the report is logged all the same.
    Mod::WarningsShown = false;
    // Emptied so that the comparison below sees only the entry of this run. An entry joins the
    // message and the box title with a comma and two spaces.
    Mod::WarningLog.clear();
    threeSpectra(3);
    show(3);
    write("abc03.res", cases[0].report);
    EXPECT_EQ(TR::CopyFittedCharges(), SampleRun::Failed);
    EXPECT_EQ(Mod::WarningLog, Strings{"Error for Sample 3,  and Experiment  3,  " + kTitle});
}

TEST_F(ResultsCommands, TheSampleLoopSkipsMissingReportsAndPutsTheSampleBack) {
    for (int k = 1; k <= 5; ++k) threeSpectra(k);
    Mod::NumSamples = 5;
    const std::string full =
        block("a.dat", "0.2E+01") + block("b.dat", "0.3E+01") + block("c.dat", "0.4E+01");
    // Only samples 2 and 4 get a report, so the selection of 2, 3 and 4 has a gap in the middle.
    // The box for sample 3 must not stop the loop before sample 4.
    write("abc02.res", full);
    write("abc04.res", full);
    show(1);
    // Set to true before the run so that the check afterwards can tell whether the loop leaves the
    // flag as it found it.
    Mod::ORDfollows = true;
    selected = {2, 3, 4};
    dialogs.answerBox(vb::vbOK,
                      "Results file abc03.res apparently does not exist!  You have to run QVR for "
                      "this sample before you can execute this command!");
    // The arguments are label index, mouse button and shift state. Button 2 is the right one; on
    // label 3 without Shift it copies the fitted charges for each selected sample.
    TR::Label1_MouseDown(3, 2, 0);
    EXPECT_EQ(charges(2), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(charges(3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(charges(4), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(Mod::ORDfollows);
    // shownSamples holds list positions from 0, so 0 stands for sample 1.
    EXPECT_EQ(samples.shownSamples.back(), 0) << "the current sample is shown again";
    // Sample 4 was the last one changed, yet the list must show the untouched charges of sample 1
    // again.
    EXPECT_EQ(samples.list(ListId::List5).items, (Strings{"1", "1", "1"}));

    // An error in sample 4 ends the loop: sample 2 stays changed, sample 5 is not visited.
    threeSpectra(2);
    // Samples 2 and 4 go back to charges of 1. Sample 5 was not selected in the first run and
    // still has them.
    threeSpectra(4);
    // The shortened report has a.dat only, so sample 4 stores its first charge and fails at
    // experiment 2. Unlike a missing report, this ends the loop.
    write("abc04.res", block("a.dat", "0.2E+01"));
    write("abc05.res", full);
    selected = {2, 4, 5};
    dialogs.answerBox(vb::vbOK, "Error for Sample 4,  and Experiment  2");
    TR::Label1_MouseDown(3, 2, 0);
    EXPECT_EQ(charges(2), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(charges(4), (std::vector<float>{2, 1, 1}));
    EXPECT_EQ(charges(5), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(Mod::ORDfollows);

    // Nothing selected: nothing changes, and the current sample is shown again.
    selected.clear();
    // Cleared so that the expected single 0 can come only from the next click.
    samples.shownSamples.clear();
    TR::Label1_MouseDown(3, 2, 0);
    EXPECT_EQ(samples.shownSamples, std::vector<std::int16_t>{0});
    EXPECT_EQ(charges(5), (std::vector<float>{1, 1, 1}));
}

TEST_F(ResultsCommands, ThePanelDispatchesEachButtonAndShiftState) {
    threeSpectra(1);
    threeSpectra(2);
    Mod::NumSamples = 2;
    show(1);
    std::vector<std::array<int, 3>> transfers;
    std::vector<std::int16_t> samplesAtTransfer;
    int profileEditor = 0;
    TR::links().geometryTransfer = [&](int index, int button, int shift) {
        transfers.push_back({index, button, shift});
        // The current sample is noted inside the callback because it is put back to 1 once the
        // loop ends.
        samplesAtTransfer.push_back(Mod::CurSample);
    };
    TR::links().showProfileEditor = [&] { ++profileEditor; };

    // One answer each for the right clicks on labels 1 and 2 that follow.
    dialogs.answerBox(vb::vbOK, "Not implemented yet").answerBox(vb::vbOK, "Not implemented yet");
    TR::Label1_MouseDown(1, 2, 0);
    TR::Label1_MouseDown(2, 2, 0);
    TR::Label1_MouseDown(4, 2, 2);  // Ctrl: nothing
    TR::Label1_MouseDown(3, 4, 0);  // the middle button: nothing
    EXPECT_TRUE(transfers.empty());
    TR::Label1_MouseDown(1, 1, 0);
    TR::Label1_MouseDown(2, 1, 1);
    TR::Label1_MouseDown(4, 1, 0);
    TR::Label1_MouseDown(4, 2, 0);
    selected = {1, 2};
    TR::Label1_MouseDown(4, 2, 1);  // Shift: every selected sample as a plain right click
    // The last two entries come from the single Shift click: one per selected sample, passed on
    // with shift state 0. The matching current samples are 1 and 2, while the plain clicks before
    // it all ran on sample 1.
    EXPECT_EQ(transfers, (std::vector<std::array<int, 3>>{
                             {1, 1, 0}, {2, 1, 1}, {4, 1, 0}, {4, 2, 0}, {4, 2, 0}, {4, 2, 0}}));
    EXPECT_EQ(samplesAtTransfer, (std::vector<std::int16_t>{1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(Mod::CurSample, 1);

    TR::Label1_MouseDown(0, 1, 0);
    EXPECT_EQ(profileEditor, 1);

    // The right button opens qvr.prf in the user's viewer; a viewer that fails is reported.
    write("qvr.prf", "profile\n");
    vb::RecordingViewer viewer;
    vb::Viewer* previous = vb::setViewer(&viewer);
    TR::Label1_MouseDown(0, 2, 0);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], "qvr.prf");
    viewer.answer = false;
    // A failing viewer leads to two boxes. The first is answered without checking its text; the
    // second must name the file.
    dialogs.answerBox(vb::vbOK).answerBox(vb::vbOK, "Open qvr.prf failed");
    TR::Label1_MouseDown(0, 2, 0);
    // Here the title holds the number of the clicked label, 0, in place of the word index.
    EXPECT_EQ(dialogs.boxes.back().title, "TextResults.label1(0)_mousedown warning");
    vb::setViewer(previous);
}

}  // namespace
