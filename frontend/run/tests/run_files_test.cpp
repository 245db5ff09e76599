// The seed file, the sample selection and the console and log texts, without windows.

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/console_text.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/seed_file.hpp"
#include "frontend/run/tests/run_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class RunFiles : public run_test::RunTest {};

// The seed reader is checked first on its own, then together with the lookup of the file's name,
// then the conversions between seeds, options and text.
TEST_F(RunFiles, SeedFileReadsTwoNumbersAndIsWrittenAsOneLine) {
    struct Case {
        std::string text;
        bool ok;
        Mod::Seeds seeds;
    };
    // Comma, blank and line end all separate the two numbers, and a sign is allowed. One number
    // alone, or a fraction as in 2.5, makes the whole read fail.
    const Case cases[] = {{"0,7\r\n", true, {0, 7}},
                          {" 12 34", true, {12, 34}},
                          {"1\n2\n", true, {1, 2}},
                          // The engine stops on a seed that is not a whole number.
                          {"-5,2.5", false, {}},
                          {"-5,+2", true, {-5, 2}},
                          {"5\n", false, {}},
                          {"", false, {}}};
    for (const Case& c : cases) {
        write("ISEED", c.text);
        // Neither 9 occurs in the expected seeds, so a read that reports success without storing
        // both numbers shows up.
        Mod::Seeds s{9, 9};
        EXPECT_EQ(Mod::ReadSeeds(data + "/ISEED", s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s, c.seeds) << c.text;
        }
    }
    Mod::Seeds none{};
    EXPECT_FALSE(Mod::ReadSeeds(data + "/none", none));
    // The upper-case file has to go first: where letter case counts, both names could exist and
    // the lookup below would have two candidates.
    fs::remove(fs::path(data) / "ISEED");
    write("iseed", "1,1\n");
    EXPECT_EQ(Mod::FindSeedFile(), data + "/iseed");
    // WriteSeeds is given no path. It has to find the lower-case file just written and put the
    // seeds there, or the listing would show a second file.
    EXPECT_EQ(Mod::WriteSeeds({0, 0}), "");
    EXPECT_EQ(listing(), (Lines{"iseed"})) << "one file whatever its letter case";
    EXPECT_EQ(read("iseed"), "0,0\n");
    // Any zero seed is the engine's clock.
    EXPECT_EQ(Mod::OptionOfSeeds({0, 7}), Mod::SeedOption::Random);
    EXPECT_EQ(Mod::OptionOfSeeds({7, 0}), Mod::SeedOption::Random);
    EXPECT_EQ(Mod::OptionOfSeeds({7, -7}), Mod::SeedOption::Custom);
    EXPECT_EQ(Mod::OptionOfSeeds({0, 0}), Mod::SeedOption::Random);
    EXPECT_EQ(Mod::SeedsOfOption(Mod::SeedOption::Custom), Mod::kDefaultSeeds);
    // Leading digits count and the rest is dropped, so "12a" gives 12. Text without a leading
    // number gives 0, and so does a number too large for 32 bits, rather than a wrapped value.
    EXPECT_EQ(Mod::SeedOfText("12a"), 12);
    EXPECT_EQ(Mod::SeedOfText("x"), 0);
    EXPECT_EQ(Mod::SeedOfText("99999999999"), 0);
}

TEST_F(RunFiles, SelectionFileMarksOnlyOnes) {
    // Six lines for five samples: the last 1 has no sample and must not be stored past the end.
    // The marks start as true, so each false below comes from a line, and -1 counts as unmarked
    // just as 0 does.
    write("qvr.ord", "1\n2\n-1\n1\n0\n1\n");
    std::vector<bool> marks(5, true);
    Mod::ReadQvrOrd(marks);
    EXPECT_EQ(marks, (std::vector<bool>{true, false, false, true, false}));
    write("qvr.ord", "0\n1\n");
    marks.assign(4, false);
    Mod::ReadQvrOrd(marks);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true, true}))
        << "the engine runs the samples the file does not reach";
    // The selection as the engine's reader takes it (first item of each line that is not
    // blank, up to a line that holds no whole number; samples not reached run up to 99).
    const struct {
        const char* text;
        std::size_t samples;
        std::vector<bool> marks;
    } files[] = {
        {"", 3, {true, true, true}},
        {"1\n\n0\n  1 7\n", 4, {true, false, true, true}},
        {"1, 0\n0\n", 3, {true, false, true}},
        {"0\nabc\n0\n0\n", 4, {false, true, true, true}},
        {"0\n1.0\n0\n", 3, {false, true, true}},
        {"0\r\n0\r\n2*1\r\n", 3, {false, false, true}},
        {",\n1\n", 2, {false, true}},
        {"+1\n-1\n", 3, {true, false, true}},
    };
    for (const auto& f : files) {
        // Starting from false shows that the marks of samples not reached are set by the call and
        // not left over.
        std::vector<bool> m(f.samples, false);
        Mod::QvrOrdMarks(f.text, m);
        EXPECT_EQ(m, f.marks) << "qvr.ord \"" << f.text << "\"";
    }
    // With 101 samples both sides of the limit can be seen: index 98 is sample 99, the last to run
    // without a line, and index 99 is sample 100.
    std::vector<bool> many(101, false);
    Mod::QvrOrdMarks("0\n", many);
    EXPECT_FALSE(many[0]);
    EXPECT_TRUE(many[98]) << "sample 99";
    EXPECT_FALSE(many[99]) << "samples from 100 on need their line";
    fs::remove(fs::path(data) / "qvr.ord");
    marks.assign(2, false);
    Mod::ReadQvrOrd(marks);
    EXPECT_EQ(marks, (std::vector<bool>{true, true})) << "no file: every sample runs";

    EXPECT_EQ(Mod::WriteQvrOrd({false, true, false}), "");
    EXPECT_EQ(read("qvr.ord"), "0\n1\n0\n");
    // The second argument is a sample number counted from 1, so 2 means the mark at index 1.
    // Sample 0 is no sample, and the answer for it is false.
    EXPECT_TRUE(Mod::OnlyCurrentMarked({false, true, false}, 2));
    EXPECT_FALSE(Mod::OnlyCurrentMarked({false, true, true}, 2));
    EXPECT_FALSE(Mod::OnlyCurrentMarked({false, true}, 0));

    Mod::RunSettings s;
    const std::pair<std::string, std::string> speeds[] = {
        {"0", "Sim, pup from data"}, {"5", "Ultra-slow"}, {"p", "Sim, pup from sim"},
        {"x", "Local min from bs.PRF"}, {"7", "ERROR! Unknown speed!"}};
    for (const auto& [speed, caption] : speeds) {
        s.CMDspeed = speed;
        EXPECT_EQ(Mod::OrdSpeedCaption(s), caption);
    }
    s.CMDspeed = "x";
    // For speed x the caption also depends on FromQVRprf: the loop above ran with its default
    // value and named bs.PRF, while -1 names QVR.PRF.
    s.FromQVRprf = -1;
    EXPECT_EQ(Mod::OrdSpeedCaption(s), "Local min from QVR.PRF");
    EXPECT_EQ(Mod::OrdCustomCaption(-1), "Simulation: QVR.PRF");
    EXPECT_EQ(Mod::OrdCustomCaption(4), "ERROR! Unknown value!");
}

// A run whose selection letter reads qvr.ord finds one line a sample, selecting what the
// engine selects without the file; a batch run, or a file already there, is left alone.
TEST_F(RunFiles, ARunThatReadsTheSelectionFindsOneLineASample) {
    // The words of a command line up to the one before the selection letter. Used alone, it is a
    // run without a selection word.
    const Lines head{"qvr", "ausi", "0", "0", "1", "0", "0", "0"};
    const struct {
        const char* letter;  // empty: no selection word at all
        int samples;
        const char* before;  // qvr.ord before the run; nullptr: none
        const char* after;   // nullptr: none
    } cases[] = {
        {"x", 3, nullptr, "1\n1\n1\n"},
        {"p", 1, nullptr, "1\n"},
        {"f", 2, nullptr, "1\n1\n"},
        {"n", 3, nullptr, nullptr},
        {"", 3, nullptr, nullptr},
        {"x", 0, nullptr, nullptr},
        {"x", 3, "0\n1\n0\n", "0\n1\n0\n"},
        {"x", 3, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " " + std::to_string(c.samples));
        // Each case starts without the file, or one written by the case before would pass for a
        // file that was already there.
        fs::remove(fs::path(data) / "qvr.ord");
        if (c.before) write("qvr.ord", c.before);
        Mod::NumSamples = static_cast<std::int16_t>(c.samples);
        Lines argv = head;
        // The letter comes with the two words that follow it on a command line. The cases x, p and
        // f expect a file to be made, n and no letter do not.
        if (*c.letter) argv.insert(argv.end(), {c.letter, "1", "0"});
        EXPECT_EQ(Mod::WriteSelectionRunReads(argv), "");
        // An existing file is kept even when it is empty: for "x" with before "" the file must
        // still be there and still be empty. Zero samples make no file.
        EXPECT_EQ(fs::exists(fs::path(data) / "qvr.ord"), c.after != nullptr);
        if (c.after) EXPECT_EQ(read("qvr.ord"), c.after);
    }
    // The marks start as false, so sample 99 must be marked by the read, while sample 100 stays
    // unmarked only if the file written does not select it.
    std::vector<bool> marks(100);
    Mod::NumSamples = 100;
    fs::remove(fs::path(data) / "qvr.ord");
    Lines argv = head;
    argv.push_back("x");
    EXPECT_EQ(Mod::WriteSelectionRunReads(argv), "");
    Mod::ReadQvrOrd(marks);
    EXPECT_TRUE(marks[98]) << "sample 99";
    EXPECT_FALSE(marks[99]) << "sample 100, which the engine runs only by its line";
}

TEST_F(RunFiles, ConsoleAndLogLineEnds) {
    EXPECT_EQ(Mod::ConsoleLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    // With false as second argument, text after the last line end is dropped as a line still being
    // written, so "c" is missing here.
    EXPECT_EQ(Mod::ConsoleLines("a\r\nb\nc", false), (Lines{"a", "b"}));
    // "\r\r\n" is one line end and a lone "\r" is one as well. The empty last line has its own
    // line end, so it is kept even with false.
    EXPECT_EQ(Mod::ConsoleLines("a\r\r\nb\rc\n\n", false), (Lines{"a", "b", "c", ""}));

    Mod::BatchName = "mybatch";
    Mod::CurSample = 105;
    // Sample 105 appears as 5, after four letters of the batch name.
    EXPECT_EQ(Mod::SampleLogName(), "myba5.log");
    Lines lines{"old"};
    EXPECT_EQ(Mod::ReadSampleLog("myba5.log", lines), Mod::LogRead::Missing);
    // A missing log leaves the caller's lines alone, unlike one that is too large, which empties
    // them.
    EXPECT_EQ(lines, (Lines{"old"}));
    // The "c" has no line end yet, so the log reader leaves it out.
    write("myba5.log", "a\r\nb\nc");
    EXPECT_EQ(Mod::ReadSampleLog("myba5.log", lines), Mod::LogRead::Read);
    EXPECT_EQ(lines, (Lines{"a", "b"}));
    write("myba5.log", std::string(32768, 'x'));
    EXPECT_EQ(Mod::ReadSampleLog("myba5.log", lines), Mod::LogRead::TooLarge);
    EXPECT_TRUE(lines.empty());
}

TEST_F(RunFiles, ConsoleCopyReloadsOnANewLineCountOrSecond) {
    Mod::ConsoleCopy copy;
    // Without QVRDOS.out there is nothing to show, and no copy may be made either.
    EXPECT_FALSE(copy.refresh().present);
    EXPECT_FALSE(exists("QVRDOS1.out"));
    const std::string out = write("QVRDOS.out", "one\r\n");
    // A fixed time: growth within the same second shows by the line count of the copy.
    const std::int64_t t = 1700000000LL * 1000000000LL;
    platform::setFileTime(out, t);
    auto r = copy.refresh();
    EXPECT_TRUE(r.present);
    EXPECT_TRUE(r.reload) << "a new time";
    EXPECT_EQ(r.text, "one");
    EXPECT_EQ(read("QVRDOS1.out"), "one\r\n");
    // Each refresh counts the lines of the copy left by the refresh before it. The first call had
    // no copy to count, so the one line is news only now, and the third call finds both time and
    // count unchanged.
    EXPECT_TRUE(copy.refresh().reload) << "the line count of the first copy is new";
    EXPECT_FALSE(copy.refresh().reload) << "nothing changed";
    write("QVRDOS.out", "one\r\ntwo\r\n");
    // 0.3 seconds later is still the same whole second, so the time alone must not cause a reload.
    platform::setFileTime(out, t + 300000000);
    r = copy.refresh();
    EXPECT_FALSE(r.reload) << "the copy counted is the previous one";
    // The refresh before this one copied both lines, so the count now goes from one to two and the
    // text is reloaded.
    r = copy.refresh();
    EXPECT_TRUE(r.reload) << "the copy's line count changed";
    EXPECT_EQ(r.text, "one\ntwo");
    // The text is the same as before; only the whole second differs, and that is enough.
    platform::setFileTime(out, t + 1000000000);
    EXPECT_TRUE(copy.refresh().reload) << "another second";
}

}  // namespace
