/*
 * Pins down the functions that turn a batch name, sample number and spectrum number into file
 * names, and those that take paths, extensions and isotope words apart. The tests share one batch
 * state set by the fixture: "mybatch" with 20 samples, sample 12 current and holding four spectra.
 * The expected names follow from that state, so changing it changes the tables. Several functions
 * also write their arguments back, which is why variables are set again between calls.
 */
#include "frontend/main/sample_names.hpp"

#include "frontend/main/tests/state_fixture.hpp"

namespace {

using festate_test::StateTest;

class SampleNames : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::BatchName = "mybatch";
        Mod::CurSample = 12;
        Mod::NumSamples = 20;
        Mod::Samples.assign(21, Mod::SampleRec{});
        Mod::Samples[12].NumSpectra = 4;
    }
};

// Up to 99 the code is the zero-padded number. From 100 to 359 a letter counts the tens above 100:
// 215 gives 115, so eleven tens after a is l, then the digit 5. From 360 no letter is left and
// shorter or repeated codes are expected, and a negative number gives none.
TEST_F(SampleNames, Codes) {
    struct Case {
        int n;
        const char* code;
    } cases[] = {{-1, ""},    {0, "00"},   {7, "07"},   {42, "42"},  {99, "99"},
                 {100, "a0"}, {109, "a9"}, {110, "b0"}, {215, "l5"}, {359, "z9"},
                 {360, "0"},  {999, "9"},  {1000, "00"}};
    for (const auto& c : cases)
        EXPECT_EQ(Mod::SampleCode(static_cast<std::int16_t>(c.n)), c.code) << c.n;
}

// Zero asks for the default, and the value used comes back through the reference: length 3 and the
// current sample 12. Both must be zeroed again before the next default is tested.
TEST_F(SampleNames, SampleFilesWriteTheirDefaultsBack) {
    std::int16_t length = 0, sample = 0;
    EXPECT_EQ(Mod::SampleFileName(length, sample, "peak"), "mybpeak12");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(sample, 12);
    length = 0;
    sample = 0;
    EXPECT_EQ(Mod::SamplePRFname(length, sample), "myb12.prf");
    sample = 0;
    EXPECT_EQ(Mod::PeakFileName(sample), "mybpeak12.pe");
    length = 5;
    sample = 3;
    EXPECT_EQ(Mod::SampleFileName(length, sample, ""), "mybat03");
    // A batch name of two letters cannot supply three, so the length written back is 2.
    Mod::BatchName = "ab";
    length = 3;
    sample = 0;
    EXPECT_EQ(Mod::SampleFileName(length, sample, "peak"), "abpeak12");
    EXPECT_EQ(length, 2);
}

TEST_F(SampleNames, BestStructure) {
    EXPECT_EQ(Mod::BestStructName(0, false), "mybp12.dat");
    EXPECT_EQ(Mod::BestStructName(0, true), "mybpe12.dat");
    // With -1 the e lands between the two digits of sample 12 instead of before them.
    EXPECT_EQ(Mod::BestStructName(-1, true), "mybp1e2.dat");
}

// A known or unknown kind comes back with a leading dot, but a sample outside the batch, such as
// 21 of 20, leaves it untouched. Sample 0 means the current one, except for ord, where it selects
// the general QVRPRF.ORD.
TEST_F(SampleNames, SPXnames) {
    struct Case {
        const char* kind;
        int sample, spectrum;
        const char* name;
        const char* kindAfter;
    } cases[] = {
        {"spx", 12, 3, "myb.spx", ".spx"},
        {"SPC", 0, 3, "myb.SPC", ".SPC"},
        {"str", 12, 3, "mybS12.str", ".str"},
        {"geo", 12, 3, "mybG1203.geo", ".geo"},
        {"prf", 0, 3, "myb12.prf", ".prf"},
        {"res", 12, 3, "myb12.res", ".res"},
        {"ord", 12, 3, "mybPRF12.ORD", ".ord"},
        {"ord", 0, 3, "QVRPRF.ORD", ".ord"},
        {"txt", 12, 3, "", ".txt"},
        {"spx", 21, 3, "", "spx"},
        {"spx", -1, 3, "", "spx"},
    };
    for (const auto& c : cases) {
        std::string kind = c.kind;
        EXPECT_EQ(Mod::SPXname(kind, static_cast<std::int16_t>(c.sample),
                               static_cast<std::int16_t>(c.spectrum)),
                  c.name)
            << c.kind << " " << c.sample;
        EXPECT_EQ(kind, c.kindAfter);
    }
    EXPECT_TRUE(Mod::WarningLog.empty());
    Mod::BatchName = "ab";
    std::string kind = "str";
    EXPECT_EQ(Mod::SPXname(kind, 12, 1), "abS12.str");
}

// Sample 12 holds four spectra, so 5 is out of range. A refused geometry name leaves the kind
// without its dot, and clearing the log per case shows that one call adds one line.
TEST_F(SampleNames, GeometryOfAMissingSpectrumWarns) {
    Mod::WarningsShown = false;
    struct Case {
        int spectrum;
        const char* line;
    } cases[] = {
        {0, "Spectrum (and associated GEO file) not specified,  SPXname warning"},
        {5, ",  SPXname warning: FileNumber = 5; number of expts = 4"},
        {-2, "Spectrum number < 0 illegal!,  SPXname warning: FileNumber = -2"},
    };
    for (const auto& c : cases) {
        Mod::WarningLog.clear();
        std::string kind = "geo";
        EXPECT_EQ(Mod::SPXname(kind, 12, static_cast<std::int16_t>(c.spectrum)), "");
        EXPECT_EQ(kind, "geo");
        ASSERT_EQ(Mod::WarningLog.size(), 1u);
        EXPECT_EQ(Mod::WarningLog[0], c.line);
    }
}

TEST_F(SampleNames, SplitPathAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {{"C:\\data\\run.spc", "C:\\data", "run.spc"},
                 {"data/run.spc", "data", "run.spc"},
                 {"run.spc", "", "run.spc"},
                 {"  /run.spc ", "", "run.spc"},
                 {"", "", ""}};
    for (const auto& c : cases) {
        std::string p = c.path;
        EXPECT_EQ(Mod::SplitPath(p, true), c.folder) << c.path;
        p = c.path;
        EXPECT_EQ(Mod::SplitPath(p, false), c.name) << c.path;
    }
    // The split is at the last dot; without a dot the extension argument keeps its old value.
    std::string ext = "keep";
    EXPECT_EQ(Mod::SplitExt("archive.old.spc", ext), "archive.old");
    EXPECT_EQ(ext, "spc");
    ext = "keep";
    EXPECT_EQ(Mod::SplitExt("noext", ext), "noext");
    EXPECT_EQ(ext, "keep");
    EXPECT_EQ(Mod::AutoRangeText(true), "Auto-ranging is now ON");
    EXPECT_EQ(Mod::AutoRangeText(false), "Auto-ranging is now OFF");
}

// The letters after the number come back in rest. Both six-character words give 0 and an empty
// rest, even the one made of digits.
TEST_F(SampleNames, LeadingNumber) {
    struct Case {
        const char* word;
        const char* restIn;
        int number;
        const char* restOut;
    } cases[] = {{"12C", "", 12, "C"},  {"13C", "C", 13, "C"},  {"Fe", "", 0, "Fe"},
                 {"abcdef", "", 0, ""}, {"238U", "", 238, "U"}, {"56Fe", "Fe", 56, "Fe"},
                 {"123456", "", 0, ""}};
    for (const auto& c : cases) {
        std::string rest = c.restIn;
        EXPECT_EQ(Mod::QVRcontrol::LeadingNumber(c.word, rest), c.number) << c.word;
        EXPECT_EQ(rest, c.restOut) << c.word;
    }
    EXPECT_TRUE(Mod::QVRcontrol::TakeDigit("7x"));
    EXPECT_FALSE(Mod::QVRcontrol::TakeDigit(""));
    EXPECT_FALSE(Mod::QVRcontrol::TakeDigit("x7"));
}

}  // namespace
