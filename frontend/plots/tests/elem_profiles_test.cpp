// The elemental-profile files: their names, the list of the current sample's curves, the
// reader's header and plain forms and its failures, and the range rules of the profile plot.

#include "frontend/plots/elem_profiles.hpp"
#include "frontend/plots/plot_fit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

namespace E = Mod::PlotElements;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// The three lines that stand before the points in the header form, the last one being the column
// heading. The points follow directly after it, so text appended to this string must start with a
// data line.
const char* const kHeader =
    " QVR 9.6 revision 1  run 19/12/2026 10:00  ab030101.dat\n"
    " batch abq\n"
    " depth(at/cm2) element>0 element depth(nm)\n";

// Sample 3 of batch "abq" with three spectra, the second of them PIXE, and the elements Si, O and
// C. File names count spectra from 1 while Spectra counts from 0, so Spectra[1] is the spectrum of
// the files ab0302xx.dat. Tests that need another sample replace these globals themselves.
class ElemProfiles : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        Mod::BatchName = "abq";
        // Samples are addressed by their number, so four slots are needed for sample 3 and slot 0
        // stays unused.
        Mod::Samples.resize(4);
        Mod::CurSample = 3;
        Mod::NumSamples = 3;
        Mod::SampleRec& s = Mod::Samples[3];
        s.Spectra.resize(3);
        s.NumSpectra = 3;
        s.Spectra[1].IsPIXE = true;
        // One List3 entry for each spectrum; tests that change NumSpectra change this list along
        // with it.
        for (int i = 0; i < 3; ++i) view.listAdd(Mod::ListId::List3, "assoc");
        // Elements sit at 1 to Nelts; the empty names at 0 and 4 are not elements.
        Mod::ElementList.Names.ReDim(0, 4);
        const char* names[] = {"", "Si", "O", "C", ""};
        for (int i = 0; i <= 4; ++i) Mod::ElementList.Names(i) = names[i];
        Mod::ElementList.Nelts = 3;
    }
    void TearDown() override {
        // ElementList is global and outlives the test, so it is emptied here and the next test
        // does not start with Si, O and C.
        Mod::ElementList = Mod::NameListRec{};
        StateTest::TearDown();
    }
    // A header file of points (depth, value, dropped, nm).
    void profile(const std::string& name, int points, float scale = 1) {
        std::string text = kHeader;
        // Point i has depth 10 i, value scale * i and nm i, so five points end at depth 40 and 4
        // nm. The conversion tests rely on this ratio of 10 to 1.
        for (int i = 0; i < points; ++i)
            text += " " + std::to_string(10 * i) + " " + std::to_string(scale * i) + " 0 " +
                    std::to_string(i) + "\n";
        write(name, text);
    }
    // Goes by NumElemCurves and not by the size of ElemCurves, because slots past the count can
    // still hold curves that are not listed.
    Names listed() const {
        Names out;
        for (int i = 0; i < Mod::NumElemCurves; ++i)
            out.push_back(Mod::ElemCurves[static_cast<std::size_t>(i)].FileName);
        return out;
    }
};

// A name is the first two characters of the batch, then two characters each for sample, spectrum
// and element. Spectrum 100 does not fit in two digits and becomes "a0". A title gives the
// element's name, then the sample and spectrum codes.
TEST_F(ElemProfiles, NamesAndTitlesByTheSampleCodeRule) {
    EXPECT_EQ(E::FileName(3, 2, 11), "ab030211.dat");
    EXPECT_EQ(E::FileName(1, 100, 1), "ab01a001.dat");
    EXPECT_EQ(E::Title("ab030301.dat"), "Si 03 03");
    E::NameParts p;
    ASSERT_TRUE(E::SplitName("ab01a001.dat", p));
    EXPECT_EQ(p.spectrum, 100);
    EXPECT_EQ(p.element, 1);
    EXPECT_FALSE(E::SplitName("ab0101.dat", p)) << "too short for three codes";
    // Splitting depends on the current BatchName: with a batch of one character the codes start at
    // the second character, so seven characters are a full name.
    Mod::BatchName = "a";
    EXPECT_EQ(E::FileName(3, 1, 1), "a030101.dat");
    ASSERT_TRUE(E::SplitName("a030101.dat", p)) << "a one-character batch names seven";
    EXPECT_EQ(E::Title("a030101.dat"), "Si 03 01");
}

// The steps build on each other: files deleted in one step stay deleted in the next, and the
// memory of files already reported lasts until ForgetMissingFiles. Moving a step changes the lists
// and the number of boxes expected after it.
TEST_F(ElemProfiles, TheListTakesEveryReadableFileOfTheParticleSpectra) {
    // The sample has been run: its report and its fitted spectra are there.
    write("abq03.res", "QVR v9.6i x rev y run 03/03/2016 10:00:00 Filename: abq03.res\n");
    for (int j : {1, 2, 3}) write(Mod::PlotFit::FitFileName(3, j), "1 2\n");
    // All nine files are written, those of the PIXE spectrum too, so their absence from the list
    // comes from the kind of spectrum and not from a missing file.
    for (int j : {1, 2, 3})
        for (int k : {1, 2, 3}) profile(E::FileName(3, j, k), 3);
    // The first argument is an element number counted from 1, with 0 for all elements; the second
    // says whether the files are read or only counted.
    E::BuildCurveList(0, true, false);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030102.dat", "ab030103.dat", "ab030301.dat",
                               "ab030302.dat", "ab030303.dat"}))
        << "the PIXE spectrum's files are skipped without a word";
    EXPECT_EQ(Mod::ElemCurves[0].Title, "Si 03 01");
    EXPECT_EQ(Mod::ElemCurves[4].Title, "O 03 03");
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(Mod::ElemStyles(c).Shown);
    EXPECT_TRUE(dialogs.boxes.empty());

    E::BuildCurveList(2, true, false);
    EXPECT_EQ(listed(), (Names{"ab030102.dat", "ab030302.dat"})) << "element O only";

    // A missing file in the middle: the next file takes its slot.
    fs::remove(fs::path(data) / "ab030102.dat");
    dialogs.answerBox(vb::vbOK, "Error reading file ab030102.dat");
    E::BuildCurveList(0, true, false);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030103.dat", "ab030301.dat", "ab030302.dat",
                               "ab030303.dat"}));
    // The title goes with the file and not with the slot: slot 1 held O before and now holds C,
    // the element of ab030103.dat.
    EXPECT_EQ(Mod::ElemCurves[1].Title, "C 03 01");

    // Told once while the window stays open: the next list (a refresh) says nothing of it.
    std::size_t before = dialogs.boxes.size();
    E::BuildCurveList(0, true, false);
    EXPECT_EQ(dialogs.boxes.size(), before);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030103.dat", "ab030301.dat", "ab030302.dat",
                               "ab030303.dat"}));

    // Several files missing (a run without point-by-point profiles), the window opened again:
    // one message for the list.
    E::ForgetMissingFiles();
    fs::remove(fs::path(data) / "ab030301.dat");
    fs::remove(fs::path(data) / "ab030303.dat");
    dialogs.answerBox(vb::vbOK, "Error reading file ab030102.dat");
    before = dialogs.boxes.size();
    E::BuildCurveList(0, true, false);
    // Three files are missing by now, ab030102, ab030301 and ab030303, yet only one box comes up
    // and it names the first of them.
    EXPECT_EQ(dialogs.boxes.size(), before + 1);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030103.dat", "ab030302.dat"}));

    // A sample the engine has not run has no profiles yet: nothing to tell.
    fs::remove(fs::path(data) / "abq03.res");
    // Forgetting the files told before makes sure that the silence below comes from the absent
    // report abq03.res and not from an earlier message.
    E::ForgetMissingFiles();
    before = dialogs.boxes.size();
    E::BuildCurveList(0, true, false);
    EXPECT_EQ(dialogs.boxes.size(), before);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030103.dat", "ab030302.dat"}));

    // During the load nothing is read, every name is counted.
    E::BuildCurveList(0, false, false);
    // Three spectra times three elements: the PIXE spectrum and the deleted files count here as
    // well.
    EXPECT_EQ(Mod::NumElemCurves, 9);
}

// Five spectra of five elements make 25 files. The limit of 21 leaves room for four whole spectra,
// 20 curves, and the first element of the fifth, which is why slot 20 holds ab030501.dat.
TEST_F(ElemProfiles, AtMostTwentyOneCurvesSpectrumBySpectrum) {
    Mod::SampleRec& s = Mod::Samples[3];
    // New records also drop the PIXE mark that the fixture put on the second spectrum; with it,
    // five files fewer would be listed.
    s.Spectra.assign(5, Mod::SpectrumRec{});
    s.NumSpectra = 5;
    view.list(Mod::ListId::List3).items.assign(5, "assoc");
    Mod::ElementList.Names.ReDim(0, 6);
    for (int i = 1; i <= 5; ++i) Mod::ElementList.Names(i) = "E" + std::to_string(i);
    Mod::ElementList.Nelts = 5;
    for (int j = 1; j <= 5; ++j)
        for (int k = 1; k <= 5; ++k) profile(E::FileName(3, j, k), 2);
    E::BuildCurveList(0, true, false);
    ASSERT_EQ(Mod::NumElemCurves, 21);
    EXPECT_EQ(Mod::ElemCurves[20].FileName, "ab030501.dat");
}

TEST_F(ElemProfiles, HighSpectrumNumbersAndShortBatchNamesAreRead) {
    // The reader checks the spectrum number in the name against the current sample, so sample 1
    // needs 100 spectra before code "a0" is accepted.
    Mod::Samples[1].Spectra.resize(100);
    Mod::Samples[1].NumSpectra = 100;
    Mod::CurSample = 1;
    profile("ab01a001.dat", 4);
    Mod::ElemCurve c;
    std::string name = "ab01a001.dat";
    EXPECT_TRUE(E::Read01(name, c, false));
    EXPECT_EQ(c.NumPoints, 4);
    Mod::BatchName = "a";
    profile("a010101.dat", 2);
    // The reader takes the name by reference and empties it when it fails, so it is set anew
    // before each read.
    name = "a010101.dat";
    EXPECT_TRUE(E::Read01(name, c, false));
    EXPECT_EQ(c.NumPoints, 2);
}

// With a heading, four columns are depth, value, a dropped figure and nm, and three columns are
// the same without the dropped one. Without a heading two columns are enough and nm stays 0.
// Commas between the figures and CR LF line ends are accepted.
TEST_F(ElemProfiles, ReaderForms) {
    const struct {
        const char* what;
        std::string text;
        int points;
        float depth1, conc1, nm1;
    } cases[] = {
        {"header, four columns", std::string(kHeader) + " 1.5 20 7 0.25\n 3 40 8 0.5\n", 2, 3, 40,
         0.5f},
        {"header, three columns", std::string(kHeader) + " 1.5, 20, 0.25\n 3 41 0.5\n", 2, 3, 41,
         0.5f},
        {"no header, two columns", "1 10\r\n2 30\r\n", 2, 2, 30, 0},
    };
    // Points count from 0, so index 1 is the second data line: " 3 40 8 0.5" must give depth 3,
    // value 40 and 0.5 nm, with the 8 left out.
    for (const auto& c : cases) {
        write("ab030101.dat", c.text);
        Mod::ElemCurve curve;
        std::string name = "ab030101.dat";
        ASSERT_TRUE(E::Read01(name, curve, false)) << c.what;
        EXPECT_EQ(curve.NumPoints, c.points) << c.what;
        EXPECT_FLOAT_EQ(curve.DepthTFU(1), c.depth1) << c.what;
        EXPECT_FLOAT_EQ(curve.Conc(1), c.conc1) << c.what;
        EXPECT_FLOAT_EQ(curve.DepthNm(1), c.nm1) << c.what;
    }
    // 450 points: all of them.
    profile("ab030101.dat", 450);
    Mod::ElemCurve big;
    std::string name = "ab030101.dat";
    ASSERT_TRUE(E::Read01(name, big, false));
    EXPECT_EQ(big.NumPoints, 450);
    // Index 449 is the last of the 450 points, at depth 10 * 449 = 4490.
    EXPECT_FLOAT_EQ(big.DepthTFU(449), 4490);
}

// The first three cases have a good name and bad contents: two columns under a heading, five
// columns, and a word in place of a number. The last three have plain two-column contents, so
// there the name is at fault: one character too many, spectrum 9 of a sample with three, and
// spectrum 0. Spectrum 0 gets the reading message and not the one for illegal names.
TEST_F(ElemProfiles, FailuresAndTheirMessages) {
    const struct {
        std::string file;
        std::string text;
        const char* prompt;
        int style;
    } cases[] = {
        {"ab030101.dat", std::string(kHeader) + " 1 2\n 3 4\n", "Error reading file ab030101.dat",
         vb::vbOKCancel + vb::vbExclamation},
        {"ab030101.dat", std::string(kHeader) + " 1 2 3 4 5\n", "Error reading file",
         vb::vbOKCancel + vb::vbExclamation},
        {"ab030101.dat", std::string(kHeader) + " 1 x 3\n", "Error reading file",
         vb::vbOKCancel + vb::vbExclamation},
        {"ab0301011.dat", "1 2\n", "appears to be illegal", vb::vbOKCancel},
        {"ab030901.dat", "1 2\n", "appears to be illegal", vb::vbOKCancel},
        {"ab030001.dat", "1 2\n", "Error reading file", vb::vbOKCancel + vb::vbExclamation},
    };
    for (const auto& c : cases) {
        write(c.file, c.text);
        dialogs.answerBox(vb::vbOK, c.prompt);
        Mod::ElemCurve curve;
        curve.NumPoints = 7;
        std::string name = c.file;
        EXPECT_FALSE(E::Read01(name, curve, false)) << c.file;
        // The emptied name marks the failure for the caller besides the false result; the test
        // passes a copy so that the case's own name is kept.
        EXPECT_EQ(name, "") << c.file;
        EXPECT_EQ(dialogs.boxes.back().title, "PlotElements.Read01 error");
        EXPECT_EQ(dialogs.boxes.back().style, c.style) << c.prompt;
    }
    // Cancel silences the messages.
    fs::remove(fs::path(data) / "ab030101.dat");
    dialogs.answerBox(vb::vbCancel, "Error reading file");
    std::string name = "ab030101.dat";
    Mod::ElemCurve curve;
    EXPECT_FALSE(E::Read01(name, curve, false));
    // Cancel switches off the global WarningsShown, which also holds for later reads; that is why
    // it is switched on again before the PIXE case.
    EXPECT_FALSE(Mod::WarningsShown);
    name = "ab030101.dat";
    EXPECT_FALSE(E::Read01(name, curve, false)) << "no box now";
    // A PIXE spectrum's file: skipped, no message.
    Mod::SetWarningsShown(true);
    profile("ab030201.dat", 3);
    name = "ab030201.dat";
    EXPECT_FALSE(E::Read01(name, curve, false));
    EXPECT_EQ(name, "");
}

TEST_F(ElemProfiles, TheFirstReadOfTheRunSetsTheDepthRange) {
    // A negative ElemXmax means that no range has been set yet; without it the first read would
    // leave the range alone.
    ASSERT_LT(Mod::ElemXmax, 0);
    profile("ab030101.dat", 5);  // depths 0..40, nm 0..4
    Mod::ElemCurve c;
    std::string name = "ab030101.dat";
    ASSERT_TRUE(E::Read01(name, c, true));
    EXPECT_FLOAT_EQ(Mod::ElemXmin, 0);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, 4) << "the last point's depth in the unit shown (nm)";
    // Nine points end at depth 80 and 8 nm; neither may replace the 4, because ElemXmax is no
    // longer negative.
    profile("ab030102.dat", 9);
    name = "ab030102.dat";
    ASSERT_TRUE(E::Read01(name, c, false));
    EXPECT_FLOAT_EQ(Mod::ElemXmax, 4) << "later reads keep it";
}

// A depth is scaled by the ratio of the two units at the first point at or beyond it, then rounded
// to a whole number with halves going to the even one. For 25 that is the point 30 with 3 nm: 25 *
// 3 / 30 = 2.5, which gives 2. The last argument is false towards nm and true back from it.
TEST_F(ElemProfiles, DepthUnitConversionThroughCurveZero) {
    profile("ab030101.dat", 5, 1);  // TFU 0,10,20,30,40; nm 0..4
    std::string name = "ab030101.dat";
    ASSERT_TRUE(E::Read01(name, Mod::ElemCurves[0], false));
    // ConvertRanges takes its ratios from curve 0, and only if at least one curve is counted.
    Mod::NumElemCurves = 1;
    const Mod::ElemCurve& c0 = Mod::ElemCurves[0];
    EXPECT_FLOAT_EQ(E::ConvertDepth(25, c0, false), 2) << "through the point at 30 (3 nm): 2.5 to even";
    EXPECT_FLOAT_EQ(E::ConvertDepth(15, c0, false), 2) << "20 -> 2: 1.5 rounds to even";
    EXPECT_FLOAT_EQ(E::ConvertDepth(0, c0, false), 0) << "a zero depth leaves the value";
    EXPECT_FLOAT_EQ(E::ConvertDepth(100, c0, false), 10) << "beyond the last point: its ratio";
    EXPECT_FLOAT_EQ(E::ConvertDepth(3, c0, true), 30);

    Mod::ElemXmin = 0;
    Mod::ElemXmax = 40;
    Mod::ElRoIDepths.ReDim(0, 12);
    // Rounding makes the round trip lossy: 12 uses the point 20 with 2 nm, so 1.2 becomes 1, and 1
    // nm goes back to 10. The axis end 40 lies on a point and returns unchanged.
    Mod::ElRoIDepths(1) = 12;
    E::ConvertRanges(false);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, 4);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(1), 1);
    E::ConvertRanges(true);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, 40) << "twice: back to whole numbers";
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(1), 10);
    Mod::NumElemCurves = 0;
    E::ConvertRanges(false);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, 40) << "no curve: the numbers stay";
}

TEST_F(ElemProfiles, ApplyShiftAndZoom) {
    // An Xmax of 5 or of no number comes out as 10, and a Ymax of 0 or of no number as 1. A Ymin
    // at or above Ymax is put 1 below it, so 8 with 9 gives 7.
    const struct {
        E::RangeBoxes typed;
        float xmax, ymax, ymin;
        const char* shownXmax;
        const char* shownYmax;
    } applies[] = {
        {{"5", "0", "20", "0"}, 10, 20, 0, "10", "20"},
        {{"50", "0", "0", "0"}, 50, 1, 0, "50", "1"},
        {{"50", "0", "8", "9"}, 50, 8, 7, "50", "8"},
        {{"50", "0", "8", "8"}, 50, 8, 7, "50", "8"},
        {{"x", "0", "y", "0"}, 10, 1, 0, "10", "1"},
    };
    for (const auto& a : applies) {
        // ApplyRanges writes the corrected figures back into the boxes, so it works on a copy and
        // the typed text stays for the messages.
        E::RangeBoxes b = a.typed;
        E::ApplyRanges(b);
        EXPECT_FLOAT_EQ(Mod::ElemXmax, a.xmax) << a.typed.Xmax;
        EXPECT_FLOAT_EQ(Mod::ElemYmax, a.ymax) << a.typed.Ymax;
        EXPECT_FLOAT_EQ(Mod::ElemYmin, a.ymin) << a.typed.Ymin;
        EXPECT_EQ(b.Xmax, a.shownXmax);
        EXPECT_EQ(b.Ymax, a.shownYmax);
    }
    // Button 5 halves the width and 6 doubles it, both about the centre, while 1 and 2 shift right
    // and left by half the width. For 0 to 10, button 6 gives width 20 about 5, that is -5 to 15;
    // bounds below 0 are allowed.
    const struct {
        int button;
        float xmin, xmax;
        float newXmin, newXmax;
    } zooms[] = {
        {5, 0, 5, 1, 3},      // width 2 (2.5 to even), centre 2
        {5, 0, 6, 1.5f, 4.5f},  // width 3
        {5, 0, 1, 1, 3},        // never below 2 (the centre is Xmin + the new width)
        {6, 0, 10, -5, 15},
        {1, 0, 10, 5, 15},
        {2, 0, 10, -5, 5},
    };
    for (const auto& z : zooms) {
        Mod::ElemXmin = z.xmin;
        Mod::ElemXmax = z.xmax;
        E::ShiftZoom(z.button);
        EXPECT_FLOAT_EQ(Mod::ElemXmin, z.newXmin) << z.button << " on " << z.xmax;
        EXPECT_FLOAT_EQ(Mod::ElemXmax, z.newXmax) << z.button << " on " << z.xmax;
    }
    Mod::ElemYmax = 1.5f;
    Mod::ElemYmin = 0.5f;
    E::ShiftZoom(3);
    EXPECT_FLOAT_EQ(Mod::ElemYmax, 0.75f);
    EXPECT_FLOAT_EQ(Mod::ElemYmin, 0.5f) << "\"y/2\" moves the top only";
}

TEST_F(ElemProfiles, AutomaticTopAndCaption) {
    Mod::NumElemCurves = 0;
    E::AutoRange();
    EXPECT_FLOAT_EQ(Mod::ElemYmax, 1);
    EXPECT_FLOAT_EQ(Mod::ElemYmin, 0);
    // The highest value is 0.2 * 3 = 0.6.
    profile("ab030101.dat", 4, 0.2f);  // values up to 0.6
    std::string name = "ab030101.dat";
    ASSERT_TRUE(E::Read01(name, Mod::ElemCurves[0], false));
    Mod::NumElemCurves = 1;
    E::AutoRange();
    EXPECT_FLOAT_EQ(Mod::ElemYmax, 1) << "below 1 % the top stays 1";
    // The peak of 3.5 is the middle point of the second curve, so the top has to be sought over
    // all points of all counted curves.
    write("ab030102.dat", "0 1\n5 3.5\n9 2\n");
    name = "ab030102.dat";
    ASSERT_TRUE(E::Read01(name, Mod::ElemCurves[1], false));
    Mod::NumElemCurves = 2;
    E::AutoRange();
    EXPECT_FLOAT_EQ(Mod::ElemYmax, 3.5f);
    // In the caption the batch's two characters and the sample code replace "bs", while "fe" stays
    // as it is.
    EXPECT_EQ(E::Caption(), "QVRplot - Elemental Profiles:  Sample 3; files: bsfe.DAT = ab03fe.DAT");
}

// Only the names are given; the reread fills in the curves, closes the gap left by a failed file
// and lowers NumElemCurves from 3 to 2. Titles and styles are then those of the new slots: the
// file from slot 2 is checked in slot 1.
TEST_F(ElemProfiles, ReReadDropsTheFailedFilesAndTitlesTheChosenOnes) {
    profile("ab030101.dat", 3);
    profile("ab030303.dat", 3);
    Mod::NumElemCurves = 3;
    Mod::ElemCurves[0].FileName = "ab030101.dat";
    // Spectrum 99 is beyond the sample's three, so the name is refused.
    Mod::ElemCurves[1].FileName = "ab039901.dat";  // unreadable
    Mod::ElemCurves[2].FileName = "ab030303.dat";
    Mod::ElemCurves[1].NumPoints = 5;
    dialogs.answerBox(vb::vbOK, "ab039901.dat appears to be illegal");
    E::RereadCurves(false);
    EXPECT_EQ(listed(), (Names{"ab030101.dat", "ab030303.dat"}));
    EXPECT_EQ(Mod::ElemCurves[1].Title, "C 03 03");
    EXPECT_EQ(Mod::ElemStyles(1).LineStyle, 5);
    EXPECT_EQ(Mod::ElemStyles(1).Symbol, 1);
    EXPECT_TRUE(Mod::ElemStyles(1).Shown);
}

}  // namespace

namespace {

// The profiles the engine wrote for the example batch "ausi" (sample 1, one spectrum, Au on
// Si) with point-by-point profiles on.
TEST_F(ElemProfiles, TheEnginesProfilesOfTheExampleBatch) {
    // Reads the stored example files in place of the fixture's data folder; batch, sample, list
    // and elements below are all replaced to match them.
    Mod::FilePath = TALVO_TEST_DATA_DIR;
    Mod::BatchName = "ausi";
    Mod::Samples.assign(2, Mod::SampleRec{});
    Mod::Samples[1].Spectra.resize(1);
    Mod::Samples[1].NumSpectra = 1;
    Mod::CurSample = 1;
    view.list(Mod::ListId::List3).items.assign(1, "ausi.dat ==> ausi170");
    Mod::ElementList.Names.ReDim(0, 3);
    Mod::ElementList.Names(1) = "Au";
    Mod::ElementList.Names(2) = "Si";
    Mod::ElementList.Nelts = 2;
    E::BuildCurveList(0, true, false);
    ASSERT_EQ(listed(), (Names{"au010101.dat", "au010102.dat"}));
    EXPECT_EQ(Mod::ElemCurves[1].Title, "Si 01 01");
    for (int c = 0; c < 2; ++c) {
        // The expected figures are taken from the file by a separate simple count, so the test
        // does not depend on fixed numbers.
        const Mod::ElemCurve& curve = Mod::ElemCurves[static_cast<std::size_t>(c)];
        // The file's own lines: every line after the column heading is a point.
        std::ifstream in(fs::path(TALVO_TEST_DATA_DIR) / curve.FileName);
        std::string line, last;
        int points = 0;
        bool heading = false;
        while (std::getline(in, line)) {
            // The flag is tested before the line below can set it, so the heading itself is not
            // counted as a point. Lines of blanks or a lone CR are passed over.
            if (heading && line.find_first_not_of(" \r") != std::string::npos) {
                ++points;
                last = line;
            }
            if (line.find("depth(at/cm2)") != std::string::npos) heading = true;
        }
        ASSERT_EQ(curve.NumPoints, points) << curve.FileName;
        std::istringstream values(last);
        double depth, conc, dropped, nm;
        values >> depth >> conc >> dropped >> nm;
        const int k = points - 1;
        EXPECT_FLOAT_EQ(curve.DepthTFU(k), static_cast<float>(depth));
        EXPECT_FLOAT_EQ(curve.Conc(k), static_cast<float>(conc));
        EXPECT_FLOAT_EQ(curve.DepthNm(k), static_cast<float>(nm));
        // The last point must be the deepest, as its depth becomes the end of the axis.
        for (int i = 0; i < k; ++i) EXPECT_LT(curve.DepthTFU(i), curve.DepthTFU(k));
    }
    EXPECT_FLOAT_EQ(Mod::ElemXmin, 0);
    // BuildCurveList was called with false as its last argument, so the range is in the file's
    // first depth column and not in nm. It comes from the first curve; reading the second leaves
    // it alone.
    EXPECT_FLOAT_EQ(Mod::ElemXmax, Mod::ElemCurves[0].DepthTFU(Mod::ElemCurves[0].NumPoints - 1));
}

}  // namespace
