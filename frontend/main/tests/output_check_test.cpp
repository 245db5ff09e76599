// The output-file check against the report, the engine version of header lines and the
// syntax generation a result file gives.

#include <gtest/gtest.h>

#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/output_check.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/viewer.hpp"

namespace show_sample_test {
namespace {

using Mod::LabelId;

// Stands in the report and in the default header of every other file, so a version problem arises
// only where a test passes another text.
const std::string kVersion = "QVR v9.6i 30Riz16 rev 30Riz16";

// Builds the header line the check reads: the version ends at " run ", and the time stamp follows
// it.
std::string header(const std::string& stamp, const std::string& name,
                   const std::string& version = kVersion) {
    return version + " run " + stamp + " Filename: " + name + "\n";
}

// Prepares batch b with one sample of one spectrum, engine version 9 and a report b01.res stamped
// 10:00:00. The tests then write the other output files and compare Report01.txt, the question box
// and the recorded viewer calls.
class OutputCheck : public ShowSampleTest {
  protected:
    void SetUp() override {
        // The base fixture comes first, since the steps below use the sample, the data folder and
        // the global state it provides.
        ShowSampleTest::SetUp();
        Mod::QVRverSyn = 9;
        Mod::QVRlongver = kVersion + " ";
        Mod::BatchName = "b";
        sample(1, {{"a.dat", "g"}});
        Mod::CurSample = 1;
        vb::setViewer(&viewer);
        write("b01.res", header("03/03/2016 10:00:00", "b01.res") + "more\n");
    }
    void TearDown() override {
        // The viewer is a member of the fixture, so the global pointer to it is cleared before the
        // object goes away.
        vb::setViewer(nullptr);
        ShowSampleTest::TearDown();
    }
    // Every file of the sample written at the report's time, the fitted spectrum as given.
    void files(const std::string& fitted) {
        // An empty text writes nothing, and a file from an earlier call stays in place.
        if (!fitted.empty()) write("bf0101.dat", fitted);
        write("bp01.dat", header("03/03/2016 10:00:00", "bp01.dat"));
        // This file carries its header on the third line, behind two lines of numbers.
        write("b01.prf", " 1\n 10 100\n" + header("03/03/2016 10:00:00", "b01.prf"));
    }
    // Returns the lines that end in a newline; a last line without one is dropped. The first line
    // is the report's heading, so a size of 1 means that no problem was listed.
    std::vector<std::string> reportLines() {
        std::vector<std::string> out;
        std::string text = read("Report01.txt"), line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return out;
    }
    vb::RecordingViewer viewer;
};

// Five seconds either way are accepted and twenty are not. The date counts along with the hour:
// 11:00 on the day before is a problem although its clock time is later than 10:00. Time
// differences are counted as errors and version differences as inconsistencies.
TEST_F(OutputCheck, FittedSpectrumAgainstTheReport) {
    struct Case {
        const char* what;
        std::string fitted;  // empty: missing
        int stampProblems, versionProblems;
        std::string line;  // the report line of the problem
    };
    const std::vector<Case> cases = {
        {"5 s later", header("03/03/2016 10:00:05", "bf0101.dat"), 0, 0, ""},
        {"5 s earlier", header("03/03/2016 09:59:55", "bf0101.dat"), 0, 0, ""},
        {"20 s earlier", header("03/03/2016 09:59:40", "bf0101.dat"), 1, 0,
         "PlotFits  file bF0101.DAT: time 03/03/2016 09:59:40 doesn't match RES file time: "
         "03/03/2016 10:00:00"},
        {"the day before, later hour", header("02/03/2016 11:00:00", "bf0101.dat"), 1, 0,
         "PlotFits  file bF0101.DAT: time 02/03/2016 11:00:00 doesn't match RES file time: "
         "03/03/2016 10:00:00"},
        {"the front end's own header",
         "The IBA Morvessa: file written by Talvo 1.0.0 run 03/03/2016 10:00:00 Filename: x\n", 0, 1,
         "PlotFits  file bF0101.DAT: QVR version [" + kVersion +
             "] doesn't match QVR version in RES file [file written by Talvo 1.0.0]"},
        // No fitted file: a spectrum the engine has not fitted yet, no inconsistency and no box.
        {"missing", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the previous case; otherwise the case of a missing file would find
        // the old one.
        std::filesystem::remove(std::filesystem::path(data) / "bf0101.dat");
        files(c.fitted);
        dialogs.boxes.clear();
        // The question comes only when something was found, so an answer is queued only then. The
        // queued text is just the start of the message.
        const int total = c.stampProblems + c.versionProblems;
        if (total > 0)
            dialogs.answerBox(vb::vbNo, std::to_string(c.stampProblems) + " errors and " +
                                            std::to_string(c.versionProblems) +
                                            " inconsistencies have been found");
        std::int16_t s = 1;
        Mod::CheckOutputFiles(s);
        const auto lines = reportLines();
        ASSERT_FALSE(lines.empty());
        // Only the beginning of the heading is compared, as rfind with position 0 matches a
        // prefix.
        EXPECT_EQ(lines[0].rfind("Report for batch b, sample number 01.  ", 0), 0u) << lines[0];
        // An ASSERT rather than an EXPECT, because the second line is read next and must exist.
        ASSERT_EQ(lines.size(), total > 0 ? 2u : 1u);
        if (total > 0) {
            EXPECT_EQ(lines[1], c.line);
        }
        // Answering No must leave the report unopened.
        EXPECT_TRUE(viewer.shown.empty());
    }
}

// Three files disagree with the report: two by their time and one by its version. That gives 2
// errors, 1 inconsistency and a report of 4 lines, heading included.
TEST_F(OutputCheck, QuestionOpensTheReportInTheViewer) {
    files(header("03/03/2016 09:00:00", "bf0101.dat"));
    write("bp01.dat", header("01/03/2016 10:00:00", "bp01.dat"));
    write("b01.prf", " 1\n 10 100\n" + header("03/03/2016 10:00:00", "b01.prf", "QVR v9.5a x rev y"));
    dialogs.answerBox(vb::vbYes, "2 errors and 1 inconsistencies have been found: would you like "
                                 "to see the Report file for this sample? ");
    std::int16_t s = 1;
    Mod::CheckOutputFiles(s);
    // The title numbers the sample without a leading zero, whereas the report's file name and
    // heading use two digits.
    EXPECT_EQ(dialogs.boxes.back().title, "Check QVR output files for sample 1 in batch b.spc");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbYesNoCancel | vb::vbExclamation);
    EXPECT_EQ(viewer.shown, (std::vector<std::string>{data + "/Report01.txt"}));
    EXPECT_EQ(reportLines().size(), 4u);
}

TEST_F(OutputCheck, NoReportForASampleOfNoBatch) {
    files(header("03/03/2016 09:00:00", "bf0101.dat"));
    // One answer is enough for both calls, since the second one, without a batch name, asks
    // nothing.
    dialogs.answerBox(vb::vbNo, "1 errors and 0 inconsistencies have been found: would you like "
                                "to see the Report file for this sample? ");
    std::int16_t s = 1;
    Mod::CheckOutputFiles(s);
    const std::vector<std::string> counted = reportLines();
    ASSERT_EQ(counted.size(), 2u);
    // The batch cleared (a new batch being made): the report of the sample stays as it was.
    Mod::BatchName.clear();
    Mod::CheckOutputFiles(s);
    EXPECT_EQ(reportLines(), counted);
}

// Walks through the conditions in turn on the same data folder, so each step builds on the files
// the earlier ones left behind.
TEST_F(OutputCheck, OnlyForEngineVersion9AndWithAReport) {
    files(header("03/03/2016 09:00:00", "bf0101.dat"));
    Mod::QVRverSyn = 8;
    std::int16_t s = 1;
    Mod::CheckOutputFiles(s);
    EXPECT_FALSE(exists("Report01.txt"));

    Mod::QVRverSyn = 9;
    // The spectrum written above is an hour off, so a report of one line shows that an empty
    // result file stops the comparison rather than finding agreement.
    write("b01.res", "");
    Mod::CheckOutputFiles(s);
    EXPECT_EQ(reportLines().size(), 1u) << "an empty report: nothing is checked";

    // A header without a version cannot be matched with the report: the report names the
    // file, the question counts it, and no box of an unexpected error comes.
    write("b01.res", header("03/03/2016 10:00:00", "b01.res"));
    write("bf0101.dat", "channel counts\n");
    dialogs.answerBox(vb::vbNo, "0 errors and 1 inconsistencies have been found");
    Mod::CheckOutputFiles(s);
    EXPECT_EQ(dialogs.boxes.back().title, "Check QVR output files for sample 1 in batch b.spc");
    ASSERT_EQ(reportLines().size(), 2u);
    EXPECT_EQ(reportLines()[1],
              "PlotFits  file bF0101.DAT holds no QVR version line, so it cannot be matched with the "
              "RES file: channel counts");

    // The engine's own files of its example batch agree with their report.
    Mod::BatchName = "ausi";
    const std::string demo = TALVO_TEST_DATA_DIR;
    // The file names carry only "aus" of the batch name "ausi". The copies go into the test's own
    // folder, which leaves the example data unchanged.
    for (const char* f : {"aus01.res", "ausf0101.dat", "ausp01.dat", "aus01.prf", "ausx0101.dat"})
        std::filesystem::copy_file(demo + "/ausi/" + f, std::filesystem::path(data) / f);
    // Samples are used from index 1 and their spectra from index 0.
    Mod::Samples[1].Spectra[0].Backscatter = true;
    Mod::CheckOutputFiles(s);
    EXPECT_EQ(reportLines().size(), 1u) << read("Report01.txt");
}

TEST(HeaderVersion, TextBeforeRun) {
    EXPECT_EQ(Mod::HeaderVersion(
                  "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 10:00:00 Filename: b01.res"),
              "QVR v9.6i 30Riz16 rev 30Riz16");
    EXPECT_EQ(Mod::HeaderVersion("QVR v9.6i no stamp here"), "");
    // The closing word is found in either letter case, and the text before "file written by" is
    // left out.
    EXPECT_EQ(Mod::HeaderVersion("The IBA Morvessa: file written by Talvo 1.0 RUN x"),
              "file written by Talvo 1.0");
    // The header this front end writes (the Simulation window's structure table) names it by
    // its own name, with a comma before the stamp.
    EXPECT_EQ(Mod::HeaderVersion("The IBA Morvessa: file written by Doridi1.0.0,  run 31/12/2026 "
                                 "13:55:06 filename mlap01.dat"),
              "file written by Doridi1.0.0");
    // The long program name is turned into "QVR", so headers of both spellings can be compared as
    // equal text. Text with neither form gives an empty version.
    EXPECT_EQ(Mod::HeaderVersion("The IBA Morvessa v9 run x"), "QVR v9");
    EXPECT_EQ(Mod::HeaderVersion("QVR truncated run"), "QVR t") << "also inside a word";
    EXPECT_EQ(Mod::HeaderVersion("something else run 1"), "");
}

// The version number decides: 7.5 gives 7, 8.0 gives 8, and 8.2 already gives 9. A field without a
// readable version falls back to 9.
TEST(SyntaxOfResultField, GenerationFromTheVersion) {
    struct Case {
        std::string field;
        int syntax;
    };
    const std::vector<Case> cases = {
        {"a b QVR v8.0a", 8}, {"QVR v8.2", 9}, {"QVR v9.6i 30Riz16 rev", 9}, {"QVR v7.5", 7},
        {"QVR vX", 9},        {"", 9},         {"x Vessa v8.0", 8},
    };
    for (const Case& c : cases) {
        std::string v;
        EXPECT_EQ(Mod::SyntaxOfResultField(c.field, v), c.syntax) << c.field;
    }
    std::string v;
    Mod::SyntaxOfResultField("... QVR v9.6i", v);
    // The version text comes back without the blank between name and number.
    EXPECT_EQ(v, "QVRv9.6i");
}

class SyntaxLabel : public ShowSampleTest {};

// Follows one label through successive clicks, adding a result file each time. The order matters:
// the sample's own report is preferred to another file of the batch, so it must be written last.
TEST_F(SyntaxLabel, ClickReadsTheResultFile) {
    Mod::BatchName = "b";
    Mod::QVRverSyn = 9;
    Mod::QVRver = "9.6i";
    Mod::QVRlongver = kVersion;
    sample(1, {{"a.dat", "g"}});
    Mod::CurSample = 1;
    Mod::Samples[1].Syntax = -1;

    // No result file: generation 9 and the box that says so.
    dialogs.answerBox(vb::vbOK, "Can't find result file in this directory, defaulting to QVRv9.");
    Mod::QVRcontrol::Label14_Click();
    EXPECT_EQ(Mod::SyntaxVersion, 9);
    EXPECT_EQ(view.labelCaption(LabelId::Label14), "QVR 9.6i");
    const std::string tip = view.toolTip(LabelId::Label14);
    // The rest of this part of the tip depends on the machine, so only its start is compared.
    EXPECT_EQ(tip.rfind(" OSversion=", 0), 0u) << tip;
    // The front end's version as the frame's caption names it ("Talvo v9.3.87:  running ...").
    const std::string caption = Mod::FrameCaption(kVersion);
    // Cuts the bare version out of the caption: the 7 characters of "Talvo v" are skipped and the
    // text ends before the colon, which gives 9.3.87 for the caption above.
    const std::string own = caption.substr(7, caption.find(':') - 7);
    EXPECT_NE(tip.find(" (Unknown OS). (Unknown OSplatform=Linux)Running Doridi" + own + ",  and "
                       "apparently running " + kVersion + ". The syntax of this sample is not set"),
              std::string::npos)
        << tip;

    // The batch's result file, of generation 8.
    write("bother.res", "QVR v8.0a, more\n");
    dialogs.answerBox(vb::vbOK, "Can't find result file for this sample,  but this batch has a "
                                "result file with first line :- \nQVRv8.0a");
    Mod::QVRcontrol::Label14_Click();
    EXPECT_EQ(Mod::SyntaxVersion, 8);

    // The sample's own report disagrees with the sample's record (syntax 8).
    write("b01.res", header("03/03/2016 10:00:00", "b01.res"));
    Mod::Samples[1].Syntax = 1;
    dialogs.answerBox(vb::vbOK, "This sample has a result file with first line :- ");
    Mod::QVRcontrol::Label14_Click();
    // The disagreement sets the generation to -1, while the version and major number read from the
    // report are kept beside it.
    EXPECT_EQ(Mod::SyntaxVersion, -1);
    EXPECT_EQ(Mod::SyntaxEngineVersion, kVersion);
    EXPECT_EQ(Mod::SyntaxEngineMajor, 9);

    // At start-up no box.
    Mod::StartingUp = true;
    Mod::QVRcontrol::Label14_Click();
    // The flag is global, so it is reset before anything else runs.
    Mod::StartingUp = false;
    // A generation of 0 makes the label say unknown, even though a version text is still set.
    Mod::QVRverSyn = 0;
    Mod::QVRcontrol::UpdateVersionLabel();
    EXPECT_EQ(view.labelCaption(LabelId::Label14), "QVR unknown");
}

}  // namespace
}  // namespace show_sample_test
