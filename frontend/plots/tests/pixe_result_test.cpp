// The PIXE result reader on files of the engine's layout and on faulty ones: what the record
// and the display copies hold afterwards and which box each fault shows.

#include "frontend/plots/pixe_result.hpp"

#include <filesystem>
#include <fstream>

#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"

namespace {

using Mod::CurPIXESpectrum;
using Mod::PIXEi;
using Mod::PIXENLines;
using Mod::PIXEReadFailed;

// The head the engine writes before the heading; the data file's name holds "element".
const std::string kEngineHead =
    " QVR 1.0  19-Dec-2026 16:31:07  Filename: abf0101.dat \n"
    "batch elements\n"
    "str s\n"
    "file element.dat\n"
    "geo g\n"
    "element  data        error          fit\n";

// The record, its display copies and the flags are globals, so a session is started on both sides
// of each test. Batch abc and sample 1 matter to the missing-file test, which looks for that
// sample's report.
class PIXEReader : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
        Mod::FilePath = data;
        Mod::BatchName = "abc";
        Mod::CurSample = 1;
    }
    void TearDown() override {
        StateTest::TearDown();
        Mod::BeginSession();
    }

    // FileName holds the bare name; the reader joins it to FilePath, which SetUp points at the
    // data directory.
    void readFile(const std::string& name, const std::string& text) {
        write(name, text);
        CurPIXESpectrum.FileName = name;
        Mod::readPIXE();
    }
    // A complete read of two lines that the faulty reads must leave in place.
    void readTwoLines() {
        readFile("good.dat", kEngineHead + "Si K:  0.5E+03 0.2E+02 0.45E+03\nO  K: 3 1 2\n");
        ASSERT_FALSE(PIXEReadFailed);
        ASSERT_EQ(CurPIXESpectrum.nchan, 2);
    }
    // Looks at the record and at the display copies, since a faulty read could spoil one and spare
    // the other. PIXEi is the number of lines copied.
    void expectTwoLinesKept() {
        EXPECT_EQ(CurPIXESpectrum.nchan, 2);
        EXPECT_EQ(CurPIXESpectrum.Data.UBound(), 2);
        EXPECT_EQ(CurPIXESpectrum.LineNames.UBound(), 2);
        EXPECT_FLOAT_EQ(CurPIXESpectrum.Data(1), 500);
        EXPECT_EQ(CurPIXESpectrum.LineNames(2), "O K");
        EXPECT_EQ(PIXEi, 2);
        EXPECT_FLOAT_EQ(Mod::PIXEShowFit(1), 450);
    }
    // Without a box it returns a text that matches no expected prompt, so the comparison fails
    // readably instead of reading from an empty list. The title is then left as it was.
    std::string lastBox(std::string* title = nullptr) const {
        if (dialogs.boxes.empty()) return "(no box)";
        if (title) *title = dialogs.boxes.back().title;
        return dialogs.boxes.back().prompt;
    }
};

TEST_F(PIXEReader, EngineLayoutFillsTheRecordAndTheCopies) {
    // Three lines of the head before the heading contain "element" or sit next to one that does; a
    // single line in the record shows that none of them was taken for the heading or for data.
    readFile("abf0101.dat", kEngineHead + "Si K:  0.100000E+04  0.316228E+02  0.950000E+03\n");
    EXPECT_FALSE(PIXEReadFailed);
    EXPECT_EQ(CurPIXESpectrum.nchan, 1);
    EXPECT_FLOAT_EQ(CurPIXESpectrum.Data(1), 1000);
    EXPECT_FLOAT_EQ(CurPIXESpectrum.Extra(1), 31.6228f);
    EXPECT_FLOAT_EQ(CurPIXESpectrum.Fit(1), 950);
    EXPECT_EQ(CurPIXESpectrum.LineNames(1), "Si K");
    EXPECT_EQ(PIXEi, 1);
    EXPECT_EQ(PIXENLines, 1);
    EXPECT_FLOAT_EQ(Mod::PIXEShowError(1), 31.6228f);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The heading counts in any case and with words around it. An element's small initial is made a
// capital and a letter after the shell is dropped, so "fe Ka" becomes "Fe K". Tabs separate like
// blanks, a carriage return does no harm, and text after the third number is ignored.
TEST_F(PIXEReader, HeadingsNamesAndLetters) {
    struct Case {
        std::string text;
        std::string name;
        float data, error, fit;
    };
    const Case cases[] = {
        {"x ELEMENT list\nFe K: 1.2E+03 3.4E+01 1.1E+03\n", "Fe K", 1200, 34, 1100},
        {"header\nElement\nfe Ka: 1 2 3\n", "Fe K", 1, 2, 3},
        {"element\r\nCu L: -1.5 .5 +2e1 and more\r\n", "Cu L", -1.5f, 0.5f, 20},
        {"element\nAu\tM:\t4\t5\t6\n", "Au M", 4, 5, 6},
        {"element\nO  L:  0.000000E+00  0.000000E+00  0.200000E+01\n", "O L", 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        readFile("p.dat", c.text);
        EXPECT_FALSE(PIXEReadFailed);
        ASSERT_EQ(CurPIXESpectrum.nchan, 1);
        EXPECT_EQ(CurPIXESpectrum.LineNames(1), c.name);
        EXPECT_FLOAT_EQ(CurPIXESpectrum.Data(1), c.data);
        EXPECT_FLOAT_EQ(CurPIXESpectrum.Extra(1), c.error);
        EXPECT_FLOAT_EQ(CurPIXESpectrum.Fit(1), c.fit);
    }
}

TEST_F(PIXEReader, RejectedLinesLeaveTheRecordAsItWas) {
    struct Case {
        std::string body;
        std::string box;
    };
    const Case cases[] = {
        {"Fe k: 1 2 3\n", "X-ray line Fe k not recognised in line 1 of file bad.dat"},
        {"Fe K: 1 2 3\nSi K: 4 5 6\n\n", "X-ray line   not recognised in line 3 of file bad.dat"},
        {"Qq K: 1 2 3\n", "X-ray line Qq K not recognised in line 1 of file bad.dat"},
        {"Fe K: 1.2E+03\n", "Empty data on line 1 of file bad.dat"},
        {"Fe K: abc 1 2\n", "Non-numeric data on line 1 of file bad.dat"},
        {"Fe K: 1 2 3\nSi K: 1 2 3x\n", "Non-numeric data on line 2 of file bad.dat"},
    };
    // Read once, before the loop: each faulty file must leave these two lines for the next case as
    // well.
    readTwoLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        dialogs.answerBox(vb::vbOK);
        readFile("bad.dat", "element  data        error          fit\n" + c.body);
        std::string title;
        EXPECT_EQ(lastBox(&title), c.box);
        EXPECT_EQ(title, "plotPIXE error");
        EXPECT_TRUE(PIXEReadFailed);
        // The display copies are taken anew from the record: still the two good lines.
        EXPECT_FALSE(Mod::initPIXEarray());
        expectTwoLinesKept();
    }
}

// The two files end differently. An empty one gives a warning that can be silenced, does not count
// as a failed read and keeps the earlier lines. A heading without lines counts as failed and
// clears the record: nchan 0, arrays down to element 0, PIXEi -1.
TEST_F(PIXEReader, HeadingWithoutLinesAndEmptyFile) {
    readTwoLines();
    dialogs.answerBox(vb::vbOK);
    readFile("empty.dat", "");
    std::string title;
    EXPECT_EQ(lastBox(&title),
              "No data found in PIXE file empty.dat (press Cancel to silence this message)");
    EXPECT_EQ(title, "Plot_PIXE.readPIXE error");
    EXPECT_FALSE(PIXEReadFailed);
    expectTwoLinesKept();

    dialogs.answerBox(vb::vbOK);
    readFile("heading.dat", "element data error fit\n");
    EXPECT_EQ(lastBox(&title), "Unknown problem with reading PIXE file " + data + "/heading.dat");
    EXPECT_EQ(title, "plotPIXE error");
    EXPECT_TRUE(PIXEReadFailed);
    EXPECT_EQ(CurPIXESpectrum.nchan, 0);
    EXPECT_EQ(PIXEi, -1);
    EXPECT_EQ(CurPIXESpectrum.Data.UBound(), 0);
}

// A missing file counts as a failed read and sets nchan to -1 in both halves. The box depends on
// the report, named from the batch and the two-digit sample number: abc and 1 give abc01.res.
TEST_F(PIXEReader, MissingFileWarnsOnlyWhenTheSampleHasAReport) {
    CurPIXESpectrum.FileName = "abcf0101.dat";
    Mod::readPIXE();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(CurPIXESpectrum.nchan, -1);
    EXPECT_TRUE(PIXEReadFailed);

    write("ABC01.RES", "report\n");  // found whatever its case
    dialogs.answerBox(vb::vbOK);
    // Any value but -1 will do; it shows that the second read sets the count again.
    CurPIXESpectrum.nchan = 3;
    Mod::readPIXE();
    std::string title;
    EXPECT_EQ(lastBox(&title), data + "/abcf0101.dat appears not to exist. (press Cancel to "
                                      "silence this message)");
    EXPECT_EQ(title, "plotPIXE error");
    EXPECT_EQ(CurPIXESpectrum.nchan, -1);
    EXPECT_TRUE(PIXEReadFailed);
}

TEST_F(PIXEReader, NoNameReadsNothing) {
    // Cleared first, so that the check shows the read itself raising the flag. The count of 4
    // stays, unlike after a missing file.
    PIXEReadFailed = false;
    CurPIXESpectrum.FileName.clear();
    CurPIXESpectrum.nchan = 4;
    Mod::readPIXE();
    EXPECT_TRUE(PIXEReadFailed);
    EXPECT_EQ(CurPIXESpectrum.nchan, 4);
}

TEST_F(PIXEReader, BlankInTheDataDirectoryAndNameCase) {
    Mod::FilePath = data + "/with blank";
    std::filesystem::create_directories(Mod::FilePath);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the read.
    std::ofstream(Mod::FilePath + "/ABF0101.DAT") << "element\nSi K: 1 2 3\n";
    CurPIXESpectrum.FileName = "abf0101.dat";
    Mod::readPIXE();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(PIXEReadFailed);
    EXPECT_EQ(CurPIXESpectrum.nchan, 1);
}

TEST_F(PIXEReader, EveryArraySpansTheLinesOfTheLastRead) {
    std::string four = "element\n";
    for (const char* l : {"Si K", "Fe K", "Fe L", "Au M"}) four += std::string(l) + ": 10 1 9\n";
    readFile("four.dat", four);
    readFile("one.dat", "element\nCu K: 7 1 6\n");
    EXPECT_EQ(CurPIXESpectrum.nchan, 1);
    EXPECT_EQ(PIXENLines, 1);
    EXPECT_EQ(PIXEi, 1);
    for (int ub : {CurPIXESpectrum.Data.UBound(), CurPIXESpectrum.Fit.UBound(),
                   CurPIXESpectrum.Extra.UBound(), CurPIXESpectrum.LineNames.UBound(),
                   Mod::PIXEShowData.UBound(), Mod::PIXEShowFit.UBound(),
                   Mod::PIXEShowError.UBound()})
        EXPECT_EQ(ub, 1);
    EXPECT_EQ(CurPIXESpectrum.LineNames(0), "");
    EXPECT_FLOAT_EQ(CurPIXESpectrum.Data(0), 0);
}

TEST_F(PIXEReader, ShortRecordCopyWarnsAndKeepsWhatWasCopied) {
    CurPIXESpectrum.nchan = 3;
    CurPIXESpectrum.Data.ReDim(0, 1);
    CurPIXESpectrum.Fit.ReDim(0, 1);
    CurPIXESpectrum.Extra.ReDim(0, 1);
    CurPIXESpectrum.Data(1) = 5;
    dialogs.answerBox(vb::vbOK, "Unexpected error in Plot_PIXE.initPIXEarray");
    EXPECT_FALSE(Mod::initPIXEarray());
    EXPECT_EQ(PIXEi, 3);
    EXPECT_FLOAT_EQ(Mod::PIXEShowData(1), 5);
    EXPECT_FLOAT_EQ(Mod::PIXEShowData(3), 0);
}

// A number needs a digit on at least one side of the point, so "5." and "+.5" pass and "." does
// not. An exponent needs its own digits and the letter E or e. Nothing may follow: a comma, a D
// exponent or a hexadecimal form is refused.
TEST(PIXENumber, EngineFormsAndOthers) {
    for (const char* yes : {"0.100000E+04", "1", "-2.5", "+.5", "5.", "1e3", "3.4E-01", "12E+7"})
        EXPECT_TRUE(Mod::IsPIXENumber(yes)) << yes;
    for (const char* no : {"", ".", "-", "E5", "1.2.3", "1E", "1E+", "abc", "1,5", "1D3", "&H10",
                           "1e3x", "0x10"})
        EXPECT_FALSE(Mod::IsPIXENumber(no)) << no;
}

}  // namespace
