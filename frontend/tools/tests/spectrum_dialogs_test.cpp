// OK of the null-spectrum and fit-file dialogs without their windows: the name rule, the
// overwrite question, files written whole or not at all, the sample that gains the null
// spectrum, and the fit plot's choices.

#include "frontend/tools/spectrum_dialogs.hpp"

#include <gtest/gtest.h>

#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/fit_spectra.hpp"

namespace {

using namespace Mod;

// Drives the OK path of the null-spectrum and fit-file dialogs through SaveSpectrumFile, which
// takes a name, a flag for asking before overwriting and a function that supplies the lines. Each
// test queues the expected message box answers before the call, then checks the outcome and the
// files on disk. The last two tests cover the shared state around saving: the current sample's
// records and the list of fitted spectra.
class SpectrumDialogsTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
        // The tests pass relative names, so the current directory must be the data folder they
        // write to and read from.
        platform::setCurrentDirectory(data);
        FilePath = data;
        setSyntax(2);
    }
    void TearDown() override {
        StateTest::TearDown();
        Mod::BeginSession();
    }
    void setSyntax(std::int16_t s) {
        // The value is captured by copy because the function is called after setSyntax has
        // returned.
        GeometrySyntax = [s] { return s; };
    }
    static std::function<SpectrumLayout()> nullLayout(int code) {
        return [code] { return DialogSpectrumLines(code, DialogWriter::NullSpectrum, {}); };
    }
    static std::string zeros(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += " 0\n";
        return s;
    }
};

TEST_F(SpectrumDialogsTest, ShortNameRuleWhileTheSyntaxIsOld) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Up to eight characters may stand before the dot, and a blank is refused. Without a dot, abcd
    // passes but abcde does not; defgh is too long as an extension.
    for (const Case& c : {Case{"null", true}, Case{"abcdefgh.txt", true}, Case{"a.b", true},
                          Case{"abcde", false}, Case{"abc.defgh", false}, Case{"a b.txt", false},
                          Case{"abcdefghi.txt", false}, Case{"abcd", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortFileName(c.name), c.ok);
    }
    // ShortFileName gave its answers above under syntax 2, so it does not look at the syntax
    // itself. SaveSpectrumFile applies the rule under syntax 1 and lets the long name with blanks
    // through under 2.
    setSyntax(1);
    dialogs.answerBox(vb::vbOK, "Non DOS names not allowed in this version");
    EXPECT_EQ(SaveSpectrumFile("abcde", true, nullLayout(0)), SaveOutcome::NameRefused);
    EXPECT_EQ(dialogs.boxes.back().title, "Error");
    EXPECT_FALSE(exists("abcde"));
    EXPECT_EQ(SaveSpectrumFile("null", true, nullLayout(0)), SaveOutcome::Written);
    EXPECT_EQ(read("null"), zeros(512));
    setSyntax(2);
    EXPECT_EQ(SaveSpectrumFile("my null spectrum.dat", true, nullLayout(6)), SaveOutcome::Written);
    EXPECT_EQ(read("my null spectrum.dat"), zeros(2048));
    EXPECT_EQ(SaveSpectrumFile("", true, nullLayout(0)), SaveOutcome::Nothing);
}

TEST_F(SpectrumDialogsTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    write("null.txt", "old\n");
    write("sub/null.txt", "old\n");
    dialogs.answerBox(vb::vbCancel, "Over write null.txt?");
    EXPECT_EQ(SaveSpectrumFile("null.txt", true, nullLayout(0)), SaveOutcome::Declined);
    EXPECT_EQ(dialogs.boxes.back().title, "Please Check");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbOKCancel + vb::vbExclamation);
    EXPECT_EQ(read("null.txt"), "old\n");
    // A name with a folder, and one that differs only in letter case, are asked about too.
    dialogs.answerBox(vb::vbCancel, "Over write sub/null.txt?");
    EXPECT_EQ(SaveSpectrumFile("sub/null.txt", true, nullLayout(0)), SaveOutcome::Declined);
    // The question quotes the name as typed, but the data goes into the existing null.txt, so no
    // second file appears beside it.
    dialogs.answerBox(vb::vbOK, "Over write NULL.TXT?");
    EXPECT_EQ(SaveSpectrumFile("NULL.TXT", true, nullLayout(0)), SaveOutcome::Written);
    EXPECT_EQ(read("null.txt"), zeros(512));
    EXPECT_FALSE(exists("NULL.TXT"));
    // The hidden call of a new simulation batch replaces without a word.
    EXPECT_EQ(SaveSpectrumFile("sub/null.txt", false, nullLayout(0)), SaveOutcome::Written);
    EXPECT_EQ(read("sub/null.txt"), zeros(512));
}

TEST_F(SpectrumDialogsTest, WriteFailuresLeaveNoFile) {
    // A fit too short for the layout, and a folder that does not exist.
    FitSpectra.ReDim(0, 1);
    NumFitSpectra = 1;
    FitSpectra(0).FileName = "runf0101.dat";
    // Channels 0 to 512 are enough for code 0 but not for code 8, so one fit serves both the
    // failing and the working save.
    FitSpectra(0).Fit.ReDim(0, 512);
    auto fit = [](int code) {
        return [code] { return DialogSpectrumLines(code, DialogWriter::FitFile, FitFileValues(0)); };
    };
    write("keep.dat", "old\n");
    // Two boxes are queued because the overwrite question comes before the failure is reported.
    // The saves below meet no existing file and need only the error box.
    dialogs.answerBox(vb::vbOK, "Over write keep.dat?").answerBox(vb::vbOK, "File write error");
    EXPECT_EQ(SaveSpectrumFile("keep.dat", true, fit(8)), SaveOutcome::WriteError);
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbExclamation);
    EXPECT_EQ(read("keep.dat"), "old\n") << "the old file stays whole";
    dialogs.answerBox(vb::vbOK, "File write error");
    EXPECT_EQ(SaveSpectrumFile("fit8.dat", true, fit(8)), SaveOutcome::WriteError);
    EXPECT_FALSE(exists("fit8.dat"));
    dialogs.answerBox(vb::vbOK, "File write error");
    EXPECT_EQ(SaveSpectrumFile("nodir/x.dat", true, nullLayout(0)), SaveOutcome::WriteError);
    // keep.dat alone may remain, so this must be checked before fit0.dat is written.
    EXPECT_TRUE(platform::listFolder(data, "*").size() == 1u) << "no temporary file is left";
    EXPECT_EQ(SaveSpectrumFile("fit0.dat", true, fit(0)), SaveOutcome::Written);
    EXPECT_EQ(read("fit0.dat"), zeros(512));
}

TEST_F(SpectrumDialogsTest, TheNullSpectrumJoinsTheCurrentSample) {
    NumSamples = 1;
    CurSample = 1;
    Samples.resize(2);
    // Records count from 1 with index 0 unused. Two elements reach only index 1 although the count
    // says 2, so adding the third spectrum at index 3 needs at least four elements.
    Samples[1].Spectra.resize(2);
    Samples[1].NumSpectra = 2;
    view.listAdd(ListId::List1, "a.dat");
    AddNullSpectrumToSample("null.txt");
    EXPECT_EQ(Samples[1].NumSpectra, 3);
    ASSERT_GE(Samples[1].Spectra.size(), 4u) << "the records grow before the count";
    EXPECT_EQ(Samples[1].Spectra[3].DataFile, "null.txt");
    ASSERT_EQ(view.listCount(ListId::List1), 2);
    EXPECT_EQ(view.listItem(ListId::List1, 1), "null.txt");
}

TEST_F(SpectrumDialogsTest, FitChoicesAreTheParticleSpectra) {
    // With no fits loaded, both calls must return something empty instead of reaching into the
    // array.
    EXPECT_TRUE(FitFileEntries().empty());
    EXPECT_FALSE(FitFileValues(0).dimensioned());
    FitSpectra.ReDim(0, 3);
    for (int i = 0; i < 3; ++i) FitSpectra(i).FileName = "runf010" + std::to_string(i + 1) + ".dat";
    // Three spectra have names but the count is 2, so index 2 lies inside the array and is still
    // left out. NumFitSpectra sets the limit, not the array's size.
    NumFitSpectra = 2;
    EXPECT_EQ(FitFileEntries(), (std::vector<std::string>{"runf0101.dat Fit", "runf0102.dat Fit"}));
    EXPECT_FALSE(FitFileValues(2).dimensioned()) << "a PIXE spectrum behind them is not offered";
}

}  // namespace
