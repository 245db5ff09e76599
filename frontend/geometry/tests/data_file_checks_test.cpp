// The checks of cross-section files and detector efficiency files.

#include "frontend/geometry/data_file_checks.hpp"

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/viewer.hpp"
#include "geometry_fixture.hpp"

namespace geometry_test {
namespace {

using namespace Mod;

// Fixture for the cross-section checks, with a folder xs below the data directory. The angle of
// 170 and the beam energy of 1500 keV are what the warnings are measured against: an R33 angle of
// 170.2 or a last energy of 1200 triggers one.
class CrossSectionTest : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        EBSFilePath = "xs";
        fs::create_directories(fs::path(data) / "xs");
        CurSample = 1;
        InitGeometry(Geometry);
        Geometry.ScatAngle = 170;
        Geometry.Energy = 1500;
    }

    // Writes xs/<name>, checks it and returns the error flag.
    bool verify(const std::string& name, const std::string& text) {
        write("xs/" + name, text);
        // The flag starts true, so a false result shows that the check cleared it.
        bool flag = true;
        VerifyNonRFile(name, flag, "g.geo");
        return flag;
    }

    std::string errorTitle(const std::string& file) const {
        return "VerifyNonRFile (" + file + "): ERROR for Sample Number = 1 and Geofile = g.geo";
    }

    // Builds an R33 text in which each switch leaves out one keyword line, so that a test can
    // break a single rule at a time. The data default to two points of four values each.
    static std::string r33(const std::string& theta, bool source = true, bool units = true,
                           bool end = true, const std::string& data = "1000 0 1.0 0\n2000 0 1.2 0\n") {
        return std::string("COMMENT: made for a test\n") + (source ? "Source: by hand\n" : "") +
               "Version: R33\nReaction: 12C(p,p)12C\nTheta: " + theta + "\n" +
               (units ? "Units: rr\n" : "") + "Name: none\nData:\n" + data + (end ? "EndData:\n" : "");
    }
};

// One file text with its expected error flag and the message boxes in the order they appear.
// Prompts are given by their start only, titles in full.
struct XsCase {
    const char* what;
    const char* text;
    bool error;
    std::vector<std::pair<std::string, std::string>> boxes;  // prompt start, title
};

// The table fixes several rules at once. A single data line counts as empty, energies must rise
// strictly, and a blank line between data lines is an error. Header letters may be combined but
// not repeated, and the header is included in the line count. A last energy below the beam brings
// a second box but leaves the error flag false.
TEST_F(CrossSectionTest, TwoColumnFilesAndTheirHeaders) {
    const std::string ok = "VerifyNonRFile (f.txt): OK for Sample Number = 1 and Geofile = g.geo";
    const std::string info = "VerifyNonRFile (f.txt)";
    const XsCase cases[] = {
        {"one line", "1000 1.0\n", true, {{"Non-Rutherford file is empty", errorTitle("f.txt")}}},
        {"blank lines and one line", "\n\n1000 1.0", true, {{"Non-Rutherford file is empty", errorTitle("f.txt")}}},
        {"equal energies", "1000 1\n1000 2\n", true,
         {{"Non-Rutherford file contains illegal string: 1000 2 at line number2", errorTitle("f.txt")}}},
        {"a blank line among the data", "1000 1\n\n2000 2\n", true,
         {{"Non-Rutherford file contains illegal string:  at line number2", errorTitle("f.txt")}}},
        {"header M", "M\n1000 1\n2000 1.1 x\n", false,
         {{"Non-Rutherford file starts with mbarn/sr keyword", info},
          {"File f.txt has 3 lines,    and has cross-sections between 1000keV and 2000keV.    "
           "The header is M: m is mb/sr, t is total Xsection (NRA), c is centre of mass.",
           ok}}},
        {"header c t", "c t\n1000 1\n2000 1\n", false,
         {{"Non-Rutherford file starts with total cross-section and centre of mass system (NRA only)", info},
          {"File f.txt has 3 lines", ok}}},
        {"header m m", "m m\n1000 1\n", true,
         {{"Non-Rutherford file contains illegal string: m m at line number1", errorTitle("f.txt")}}},
        {"header t c m", "t c m\n1000 1\n1600 1\n", false,
         {{"Non-Rutherford file starts with total cross-section and centre of mass system, in mbarns",
           "VerifyNonRFile f.txt"},
          {"File f.txt has 3 lines", ok}}},
        {"header x", "x\n1000 1\n", true,
         {{"Non-Rutherford file contains illegal string: x at line number1", errorTitle("f.txt")}}},
        {"no header", "1000 1\n1600 1\n", false,
         {{"File f.txt has 2 lines,    and has cross-sections between 1000keV and 1600keV.    "
           "Units are Relative to Rutherford, lab system (or mbarns/sr for NRA).",
           ok}}},
        {"last energy below the beam", "1000 1\n1200 1.5\n", false,
         {{"File f.txt has 2 lines", ok},
          {"Maximum energy (1200 keV) in EBS Xsection file (f.txt for geometry file g.geo) is less "
           "than the beam energy (1500 keV)!",
           "Verify Non-Rutherford cross-section file: ILLEGAL for QVR (it will ignore this EBS!)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded boxes pile up over the cases, so each case is checked from this offset on.
        const std::size_t before = dialogs.boxes.size();
        // The answers have to be queued before the check runs, since the boxes are raised inside
        // it.
        for (const auto& b : c.boxes) dialogs.answerBox(vb::vbOK, b.first);
        EXPECT_EQ(verify("f.txt", c.text), c.error);
        ASSERT_EQ(dialogs.boxes.size(), before + c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(dialogs.boxes[before + i].prompt.rfind(c.boxes[i].first, 0), 0u)
                << dialogs.boxes[before + i].prompt;
            EXPECT_EQ(dialogs.boxes[before + i].title, c.boxes[i].second);
        }
    }
}

TEST_F(CrossSectionTest, R33FilesAreCheckedByTheirKeywordsAndDataBlock) {
    const std::string ok = "VerifyNonRFile for f.r33 (R33): OK for Sample Number = 1 and Geofile = g.geo";
    // The angle 170.04 is close enough to the geometry's 170 to pass without a warning, so the
    // summary is the only box.
    dialogs.answerBox(vb::vbOK, "R33 file f.r33; source: by hand (version R33) has3 lines,    and has "
                                "cross-sections between 1000keV and 2000keV.    Units: rr; reaction: "
                                "12C(p,p)12C; theta: 170.04 (press Cancel");
    EXPECT_FALSE(verify("f.r33", r33("170.04")));
    EXPECT_EQ(dialogs.boxes.back().title, ok);

    // At 170.2 the warning comes before the summary, and the file is still accepted.
    dialogs.answerBox(vb::vbOK, "R33 file (nonRBS cross-sections) is for scattering angle 170.2 not value in Geo file 170")
        .answerBox(vb::vbOK, "R33 file f.r33");
    EXPECT_FALSE(verify("f.r33", r33("170.2")));
    EXPECT_EQ(dialogs.boxes[1].title, "VerifyNonRFile warning (f.r33)");

    // Missing identifiers are gathered into one message, joined without a separator, instead of
    // stopping at the first.
    dialogs.answerBox(vb::vbOK, "Non-Rutherford file has illegal R33 format Identifier 'Source:' not "
                                "foundIdentifier 'Units:' not found");
    EXPECT_TRUE(verify("f.r33", r33("170", false, false)));
    EXPECT_EQ(dialogs.boxes.back().title, errorTitle("f.r33"));

    dialogs.answerBox(vb::vbOK, "Non-Rutherford file has illegal R33 format Identifier 'EndData:' not found");
    EXPECT_TRUE(verify("f.r33", r33("170", true, true, false)));

    // The line number counts from the start of the data block: the second data line has only three
    // values and is reported as 2.
    dialogs.answerBox(vb::vbOK, "Non-Rutherford file in R33 format contains illegal string: 1200 0 1.1 at line number2");
    EXPECT_TRUE(verify("f.r33", r33("170", true, true, true, "1000 0 1 0\n1200 0 1.1\n")));
    dialogs.answerBox(vb::vbOK, "Non-Rutherford file in R33 format contains illegal string: -5 0 1 0 at line number1");
    EXPECT_TRUE(verify("f.r33", r33("170", true, true, true, "-5 0 1 0\n")));
    // Outside the data block the number counts from the top of the file: comment, source, version
    // and reaction come first, so the Theta line is 5.
    dialogs.answerBox(vb::vbOK, "Non-Rutherford file in R33 format contains illegal string: x at line number5");
    EXPECT_TRUE(verify("f.r33", r33("x")));
}

TEST_F(CrossSectionTest, NamesAreFoundThroughEBSFilePath) {
    const std::string two = "1000 1\n2000 1\n";
    // a blank name: nothing at all
    bool flag = true;
    VerifyNonRFile("   ", flag, "g.geo");
    // A blank name clears the flag and returns before the path is touched, so EBSFilePath does not
    // even gain its closing slash.
    EXPECT_FALSE(flag);
    EXPECT_EQ(EBSFilePath, "xs");

    // "xs" and "xs/" both become "xs/"
    for (const char* path : {"xs", "xs/"}) {
        EBSFilePath = path;
        dialogs.answerBox(vb::vbOK, "File f.txt has 2 lines");
        EXPECT_FALSE(verify("f.txt", two));
        EXPECT_EQ(EBSFilePath, "xs/");
    }
    // empty: the data directory
    EBSFilePath = "";
    write("d.txt", two);
    dialogs.answerBox(vb::vbOK, "File d.txt has 2 lines");
    // With an empty path the file is found in the data directory and the path stays empty; no
    // slash is added, unlike for "xs".
    VerifyNonRFile("d.txt", flag, "g.geo");
    EXPECT_FALSE(flag);
    EXPECT_EQ(EBSFilePath, "");
    // a name with a folder is used as it stands
    write("other/e.txt", two);
    // The prompt shows the name with its folder, while the title checked below carries the bare
    // file name.
    dialogs.answerBox(vb::vbOK, "File other/e.txt has 2 lines");
    VerifyNonRFile("other/e.txt", flag, "g.geo");
    EXPECT_FALSE(flag);
    EXPECT_EQ(dialogs.boxes.back().title,
              "VerifyNonRFile (e.txt): OK for Sample Number = 1 and Geofile = g.geo");

    // a missing folder, a missing file
    EBSFilePath = "nothere";
    // A missing folder ends the check with one box, before the file itself is looked for. The
    // closing slash has already been added, as the prompt shows.
    dialogs.answerBox(vb::vbOK, "EBSFilePath nothere/does not appear to exist");
    VerifyNonRFile("f.txt", flag, "g.geo");
    EXPECT_TRUE(flag);
    EXPECT_EQ(dialogs.boxes.back().title, "VerifyNonRFile error ");
    EBSFilePath = "xs";
    // A missing file raises two boxes, the first with the full path and the second with the path
    // relative to the data directory, so two answers are queued.
    dialogs.answerBox(vb::vbOK, "File \"" + data + "/xs/none.txt\" does not exist.")
        .answerBox(vb::vbOK, "Non-Rutherford file \"xs/none.txt\"does not appear to exist");
    VerifyNonRFile("none.txt", flag, "g.geo");
    EXPECT_TRUE(flag);
    EXPECT_EQ(dialogs.boxes.back().title, "VerifyNonRFile: error for none.txt");
}

TEST_F(CrossSectionTest, TheFixLoopOpensTheViewerAndChecksAgain) {
    vb::RecordingViewer viewer;
    // The viewer is replaced for the whole program by a local object, so the previous one must be
    // put back before this test returns.
    vb::Viewer* previous = vb::setViewer(&viewer);
    write("xs/bad.txt", "1000 1\n900 1\n");
    const std::string question = "Do you want to fix the errors in file bad.txt? (Press Cancel to "
                                 "silence this message and default to 'No')";
    // The queue follows one full turn of the loop: error, Yes, pause, then the same error because
    // nobody changed the file, and No to leave. That makes five boxes and one opening of the
    // viewer.
    dialogs.answerBox(vb::vbOK, "Non-Rutherford file contains illegal string: 900 1")
        .answerBox(vb::vbYes, question)
        .answerBox(vb::vbOK, "Pausing until you are ready ... (press OK to continue)")
        .answerBox(vb::vbOK, "Non-Rutherford file contains illegal string: 900 1")
        .answerBox(vb::vbNo, question);
    bool flag = true;
    // The call returns true for the bad file and yet clears the flag, so the two results must not
    // be taken for one another.
    EXPECT_TRUE(CheckNonRFile("bad.txt", flag, "g.geo"));
    EXPECT_FALSE(flag);
    EXPECT_EQ(viewer.shown, (std::vector<std::string>{data + "/xs/bad.txt"}));
    EXPECT_EQ(dialogs.boxes[1].title, "Geometry2.check1:  bad format in NonRutherford file");
    EXPECT_EQ(dialogs.boxes[1].style, vb::vbYesNoCancel);
    EXPECT_EQ(dialogs.boxes[2].title, "Geometry2.check1:  bad format in NonRutherford file");

    // warnings off: nothing asked, the error only logged
    WarningsShown = false;
    flag = true;
    EXPECT_TRUE(CheckNonRFile("bad.txt", flag, "g.geo"));
    EXPECT_FALSE(flag);
    // The count is still the five boxes of the first part, so this second call raised none.
    EXPECT_EQ(dialogs.boxes.size(), 5u);
    EXPECT_EQ(viewer.shown.size(), 1u);
    vb::setViewer(previous);
}

using EfficiencyTest = GeometryTest;

TEST_F(EfficiencyTest, EachLineIsCountedAndTheSummaryGivesTheRange) {
    write("e1.dat", "2000 120\n");
    // The value 120 lies above the range of 0 to 100. The problem is shown first and the summary
    // still follows; the result is the number of problems.
    dialogs.answerBox(vb::vbOK, "Problem with line 1 (2000 120) of detector efficiency file, Efficiency "
                                "must be between [0,100]%! (line #1[2000 120])")
        .answerBox(vb::vbOK, "1 lines in detector efficiency file,  between enegies 2000 and 2000 (keV)");
    EXPECT_EQ(CheckEffiFile("e1.dat", false), 1);
    EXPECT_EQ(dialogs.boxes[0].title, "Module1.CheckEffiFile: 0");
    EXPECT_EQ(dialogs.boxes[1].title, "Detector Efficiency file did not parse OK (1 errors)");
    EXPECT_EQ(dialogs.boxes[1].style, vb::vbOKOnly);

    write("e2.dat", "1000 50\n2000 60\n1500 70\n");
    // The summary takes the energies of the first and last lines, so it ends at 1500 although 2000
    // occurs in between.
    dialogs.answerBox(vb::vbOK, "Problem with line 3 (1500 70) of detector efficiency file, Energy not "
                                "increasing monotonically (press")
        .answerBox(vb::vbOK, "3 lines in detector efficiency file,  between enegies 1000 and 1500 (keV)");
    EXPECT_EQ(CheckEffiFile("e2.dat", false), 1);

    // Falling energies, a repeated energy and carriage returns all pass here, and a full path is
    // used as it stands.
    write("e3.dat", "3000 50\r\n2000 60\r\n2000 70\r\n");
    dialogs.answerBox(vb::vbOK, "3 lines in detector efficiency file");
    EXPECT_EQ(CheckEffiFile(data + "/e3.dat", false), 0);
    EXPECT_EQ(dialogs.boxes.back().title, "Detector Efficiency file  parsed OK");

    // quiet: counted, nothing shown
    write("e4.dat", "1000 50\n\n2000 60\n");
    // A single blank line between two good ones brings the count to 3, so one line can add more
    // than one problem.
    EXPECT_EQ(CheckEffiFile("e4.dat", true), 3);
    // three items (and "50 7" read as 507); below 0; no number and not increasing
    write("e5.dat", "1000 50 7\n2000 -1\n1500 x\n");
    EXPECT_EQ(CheckEffiFile("e5.dat", true), 6);
    // The five boxes are two each from the first two files and one from the third; the quiet calls
    // added none.
    EXPECT_EQ(dialogs.boxes.size(), 5u);
}

TEST_F(EfficiencyTest, AnEmptyOrMissingFileIsReportedWhateverTheQuietSwitch) {
    write("empty.dat", "");
    dialogs.answerBox(vb::vbOK, "Problem with detector efficiency file at line 1: [null string], the "
                                "file is probably empty");
    // The result is 0 although a box was shown, so 0 alone does not mean that the file held usable
    // data.
    EXPECT_EQ(CheckEffiFile("empty.dat", true), 0);
    EXPECT_EQ(dialogs.boxes[0].title, "Module1.CheckEffiFile: 0");
    dialogs.answerBox(vb::vbOK, "Problem with detector efficiency file at line 1: [null string]");
    EXPECT_EQ(CheckEffiFile("none.dat", false), 0);
}

}  // namespace
}  // namespace geometry_test
