/*
 * Checks the test that a batch's profile files must pass before a run may start. Each case writes
 * a small structure, profile and selection file into the test's data directory, sets the batch and
 * run options in the shared Mod state, and queues the answers to the message boxes it expects. It
 * then calls the check and compares the returned flag with the text and title of the last box. The
 * options decide which samples are looked at, which profile they use and how many columns a layer
 * needs, so each case sets them before the call. The check can change one of them itself, and the
 * cases that reuse it reset it.
 */
#include "frontend/profile/prf_checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using profile_test::ProfileTest;

// The second line is the element count, followed by a name and two further lines for each element.
// A profile layer for this structure therefore holds three items: a thickness and two amounts, as
// in "100 1 0".
const char* const kTwoElements = "1 100000\n2\nA\n0 0\n0 1\nB\n0 0\n0 1\n";
// The third element is an inclusion, which takes two columns in the profile, its volume fraction
// and a variation flag. A layer therefore needs five items, as in "100 1 0 .2 0".
const char* const kInclusion =
    "1 100000\n3\nA\n0 0\n0 1\nB\n0 0\n0 1\nSPHERE\n0\n100 1000 1\n0 0\n0 1\n";
// As the structure writer writes the roughness section.
const char* const kRough = "1 100000\n2\nA\n0 0\n0 1\nB\n0 0\n0 1\nROUGH  Gauss\n1 0 0\n0 0\n";
// Two blanks stand before the sample number, and other titles in these tests have the same
// spacing.
const char* const kTitle = "Check profile files (chkPRF): error in sample  1 in batch abcde";

// Gives each test the same batch of three samples sharing one structure file, s.str, so a test
// only has to write the files and options it varies.
class PrfChecksTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        Mod::BatchName = "abcde";
        Mod::NumSamples = 3;
        // Samples are numbered from 1, so four records are needed for three samples and record 0
        // stays unused.
        Mod::Samples.assign(4, Mod::SampleRec{});
        for (int s = 1; s <= 3; ++s) Mod::Samples[static_cast<std::size_t>(s)].StructFile = "s";
        // With 0 here the samples to check come from qvr.ord, while -1 takes the whole batch.
        Mod::Techen.RunBatch = 0;
        Mod::Techen.FromQVRprf = 0;
        Mod::Techen.CMDspeed = "3";
        Mod::Techen.Flagoldb = 1;
    }

    // Sample 1's check of its profile against the structure fails with the message.
    void expectFault(const std::string& profile, const std::string& structureText,
                     const std::string& message) {
        write("abc01.prf", profile);
        write("s.str", structureText);
        // The answer has to be queued before the check runs, because the box is raised inside that
        // call.
        dialogs.answerBox(vb::vbOK, message);
        EXPECT_FALSE(Mod::CheckProfileFiles(1, false)) << profile;
        // Stops here when no box was shown, since back() on an empty vector is undefined. The
        // prompt is then compared only over the length of the expected message, so it may carry
        // more text after it.
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().title, kTitle);
        EXPECT_EQ(dialogs.boxes.back().prompt.substr(0, message.size()), message);
    }
    // Returns only the outcome of the check and says nothing about boxes. A profile that raises a
    // warning still counts as passing, so callers that care compare the number of boxes
    // themselves.
    bool passes(const std::string& profile, const std::string& structureText) {
        write("abc01.prf", profile);
        write("s.str", structureText);
        return Mod::CheckProfileFiles(1, false);
    }
};

TEST_F(PrfChecksTest, SelectionFile) {
    write("s.str", kTwoElements);
    const std::string tail =
        " lines in " + data + "/qvr.ord.  This is not enough since the batch file has  3 samples.";
    struct Case {
        const char* ord;
        std::string message;
    } cases[] = {
        {"", "0" + tail},
        {"1\n0\n", " 2" + tail},
        {"yes\n1\n1\n", "Illegal character yes at line  1 of qvr.ord."},
        {"1\n01\n1\n", "Illegal character 01 at line  2 of qvr.ord."},
        {"1\n\n1\n", "Illegal character  at line  2 of qvr.ord."},
    };
    // Sample 1 gets a valid profile, so a refusal in the loop comes from qvr.ord and not from its
    // profile.
    write("abc01.prf", "1\n100 1 0\n");
    for (const auto& c : cases) {
        write("qvr.ord", c.ord);
        dialogs.answerBox(vb::vbOK, c.message);
        EXPECT_FALSE(Mod::CheckProfileFiles(0, false)) << c.ord;
        EXPECT_EQ(dialogs.boxes.back().prompt, c.message);
        EXPECT_EQ(dialogs.boxes.back().title, "Check profile files");
        EXPECT_EQ(dialogs.boxes.back().style, vb::vbExclamation);
        EXPECT_FALSE(Mod::CheckProfileFiles(0, true)) << c.ord;  // quiet: no box
    }
    // Without qvr.ord the engine runs every sample: each is checked, the third's missing
    // profile told, and with every profile there the run may start with no box.
    std::remove((root / "data" / "qvr.ord").c_str());
    // Samples 1 and 2 now have profiles, which leaves sample 3 as the one that fails.
    write("abc02.prf", "1\n100 1 0\n");
    // A missing file raises two boxes one after the other, so two answers are queued.
    dialogs.answerBox(vb::vbOK, "abc03.prf").answerBox(vb::vbOK, "abc03.prf apparently doesn't exist!");
    EXPECT_FALSE(Mod::CheckProfileFiles(0, false));
    EXPECT_EQ(dialogs.boxes.back().title, "Check profile files (chkPRF): error in sample  3 in batch abcde");
    write("abc03.prf", "1\n100 1 0\n");
    // The box count is kept because the earlier boxes stay in the list; an unchanged count shows
    // that the passing check raised none.
    const std::size_t shown = dialogs.boxes.size();
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));
    EXPECT_EQ(dialogs.boxes.size(), shown);
}

TEST_F(PrfChecksTest, OnlySelectedSamplesAreChecked) {
    write("s.str", kTwoElements);
    // Blanks around an entry are ignored, so " 1 " selects sample 1. The 0 leaves out sample 2,
    // whose unreadable profile then does no harm.
    write("qvr.ord", " 1 \n0\n1\n");
    write("abc01.prf", "1\n100 1 0\n");
    write("abc02.prf", "broken\n");
    // Two layers are declared, so only the next two lines are checked and the "x" after them is
    // not reached. Text after the bar does not count as items either.
    write("abc03.prf", "2\n100 1 0\n50 0 1 | more lines after the declared ones\nx\n");
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));

    // Every sample of the batch, the broken one included.
    Mod::Techen.RunBatch = -1;
    // The declared count is quoted as it stands in the file, here the word "broken", and no layer
    // line follows it.
    dialogs.answerBox(vb::vbOK,
                      "Only  0 lines found in profile file abc02.prf but it declared broken");
    EXPECT_FALSE(Mod::CheckProfileFiles(0, false));
    EXPECT_EQ(dialogs.boxes.back().title,
              "Check profile files (chkPRF): error in sample  2 in batch abcde");

    // An empty batch opens nothing.
    Mod::NumSamples = 0;
    std::remove((root / "data" / "qvr.ord").c_str());
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));
}

TEST_F(PrfChecksTest, SampleWithoutOwnProfileUsesTheCommonOne) {
    write("s.str", kTwoElements);
    // Only sample 1 is selected and it has no abc01.prf, so the check falls back to qvr.prf and
    // sets the flag that makes the run do the same.
    write("qvr.ord", "1\n0\n0\n");
    write("qvr.prf", "1\n100 1 0\n");
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));
    EXPECT_NE(Mod::Techen.FromQVRprf, 0) << "the run starts from the common profile it checked";

    // The call above turned this flag on, so it is cleared to make the check find the fallback
    // anew.
    Mod::Techen.FromQVRprf = 0;
    write("qvr.prf", "2\n100 1 0\n");
    dialogs.answerBox(vb::vbOK, "Only  1 lines found in profile file qvr.prf but it declared 2");
    EXPECT_FALSE(Mod::CheckProfileFiles(0, false));

    // A sample with its own profile before one without: once the run starts from the common
    // profile, the first is checked against that one too.
    Mod::Techen.FromQVRprf = 0;
    // Samples 1 and 2 are selected and only sample 1 has its own profile. Sample 2 switches the
    // batch to qvr.prf, whose layer "100 1" has two items instead of three, and the fault is then
    // reported for sample 1.
    write("qvr.ord", "1\n1\n0\n");
    write("abc01.prf", "1\n100 1 0\n");
    write("qvr.prf", "1\n100 1\n");
    dialogs.answerBox(vb::vbOK,
                      "Number of elements in profile file qvr.prf does not match "
                      "structure file s.str at line number  1");
    EXPECT_FALSE(Mod::CheckProfileFiles(0, false));
    EXPECT_EQ(dialogs.boxes.back().title, kTitle) << "found at the first sample";

    // With the common profile set, every sample takes it, its own file or not.
    write("abc01.prf", "broken\n");
    write("qvr.prf", "1\n100 1 0\n");
    Mod::Techen.FromQVRprf = -1;
    // The broken abc01.prf is not consulted, neither when the batch is checked nor when sample 1
    // is checked alone.
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));
    EXPECT_TRUE(Mod::CheckProfileFiles(1, false));
}

TEST_F(PrfChecksTest, ProfileFaults) {
    // The count is not cut to a whole number: two layer lines are fewer than 2.5, so the profile
    // is refused.
    expectFault("2.5\n100 1 0\n50 0 1\n", kTwoElements,
                "Only  2 lines found in profile file abc01.prf but it declared 2.5");
    // A count of zero gets the same message, even though the file holds more lines than it
    // declares.
    expectFault("0\n100 1 0\n50 0 1\n", kTwoElements,
                "Only  2 lines found in profile file abc01.prf but it declared 0");
    expectFault("1\n100 1\n", kTwoElements,
                "Number of elements in profile file abc01.prf does not match structure file "
                "s.str at line number  1");
    expectFault("1\n100 1 0 1.2 0\n", kInclusion,
                "Illegal inclusion volume fraction value '1.2' in profile file abc01.prf (should "
                "be between 0 & 1)");
    // The value refused here is the amount of A. Once the structure has an inclusion, a negative
    // amount is rejected, whereas the two-element structure below lets "-1" through.
    expectFault("1\n100 -1 0 .2 0\n", kInclusion,
                "Illegal (not numeric) roughness or inclusion value '-1' in profile file "
                "abc01.prf (found on line 1)");
    // The inclusion's variation flag is required after its fraction.
    expectFault("1\n100 1 0 .2\n", kInclusion,
                "Number of elements in profile file abc01.prf does not match structure file "
                "s.str at line number  1");
    expectFault("1\n100 1 0\n", "1 100\n0\n",
                "Number of elements in structure file s.str is illegal.  Value is 0");
    // Three elements are declared but the text ends after the first name, so reading the structure
    // fails and the general message is given.
    expectFault("1\n100 1 0\n", "1 100\n3\nA\n",
                "Unexpected Error (probably syntax error in structure file s.str)");

    // Without roughness or inclusion only the item count is checked.
    EXPECT_TRUE(passes("1\n100 -1 x\n", kTwoElements));
    // The leading digits of "3abc" are taken as the count, 3, and three layers follow.
    EXPECT_TRUE(passes("3abc\n100 1 0\n1 1 1\n2 2 2\n", kTwoElements));
    EXPECT_TRUE(passes("2\n100 1 0 1 0\n100 0 0 0 0\n", kInclusion));  // 0 and 1 pass
}

TEST_F(PrfChecksTest, MissingFiles) {
    write("s.str", kTwoElements);
    // The first box gives the bare file name and the second the full path, and both need an
    // answer.
    dialogs.answerBox(vb::vbOK, "File abc01.prf does not exist.");
    dialogs.answerBox(vb::vbOK, data + "/abc01.prf apparently doesn't exist!");
    EXPECT_FALSE(Mod::CheckProfileFiles(1, false));
    EXPECT_EQ(dialogs.boxes.back().title, kTitle);

    // Names without extensions get them in the caller's variables.
    write("abc01.prf", "1\n100 1 0\n");
    // These are variables and not literals because the check writes the completed names back into
    // them.
    std::string prf = "abc01", str = "s";
    EXPECT_TRUE(Mod::chkPRF(prf, str, 1));
    EXPECT_EQ(prf, "abc01.prf");
    EXPECT_EQ(str, "s.str");
    std::string other = "t";
    dialogs.answerBox(vb::vbOK, "File t.str does not exist.");
    dialogs.answerBox(vb::vbOK, data + "/t.str apparently doesn't exist!");
    EXPECT_FALSE(Mod::chkPRF(prf, other, 1));
}

TEST_F(PrfChecksTest, Roughness) {
    // A run from the profile needs the roughness and its variation flag.
    Mod::Techen.CMDspeed = "p";
    // Five items are needed here: thickness, two amounts, roughness and its flag. Four are refused
    // below.
    EXPECT_TRUE(passes("1\n100 1 0 50 1\n", kRough));
    expectFault("1\n100 1 0 50\n", kRough,
                "Number of elements in profile file abc01.prf does not match structure file "
                "s.str at line number  1");
    // A simulation needs the roughness only.
    for (const char* speed : {"0", "6"}) {
        Mod::Techen.CMDspeed = speed;
        Mod::Techen.Flagoldb = -1;
        EXPECT_TRUE(passes("1\n100 1 0 50\n", kRough)) << speed;
    }
    // The same speed that accepted four items above asks for the flag as well once Flagoldb is 2.
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 2;
    expectFault("1\n100 1 0 50\n", kRough,
                "Number of elements in profile file abc01.prf does not match structure file "
                "s.str at line number  1");

    Mod::Techen.CMDspeed = "0";
    expectFault("1\n100 1 0 x\n", kRough,
                "Illegal (not numeric) roughness or inclusion value 'x' in profile file abc01.prf "
                "(found on line 1)");
    expectFault("1\n100 1 0 -2\n", kRough,
                "Illegal roughness value '-2' in profile file abc01.prf (should be >0)");
    // Zero roughness passes, and so does the lack of a flag: at speed 0 the flag is not required
    // even with Flagoldb still 2.
    EXPECT_TRUE(passes("1\n100 1 0 0\n", kRough));

    // This box is a warning, so the check still succeeds. With a thickness of 100 a roughness of
    // 60 raises it, while 50, half the thickness, does not.
    dialogs.answerBox(vb::vbOK,
                      "Large roughness value '60' in profile file abc01.prf will turn on gamma "
                      "straggling (film thickness is 100)");
    EXPECT_TRUE(passes("1\n100 1 0 60\n", kRough));
    EXPECT_EQ(dialogs.boxes.back().title, "Check Profile File utility (chkPRF)");
    const std::size_t shown = dialogs.boxes.size();
    EXPECT_TRUE(passes("1\n100 1 0 50\n", kRough));
    EXPECT_EQ(dialogs.boxes.size(), shown);

    // With an inclusion the roughness follows the inclusion's flag.
    const std::string both = std::string(kInclusion) + "ROUGH  Gauss\n1 0 0\n0 0\n";
    // The items are thickness, two amounts, fraction .2, flag 1 and then roughness 50, so the
    // roughness moves from the fourth place to the sixth.
    EXPECT_TRUE(passes("1\n100 1 0 .2 1 50\n", both));
    expectFault("1\n100 1 0 .2 1 -3\n", both,
                "Illegal roughness value '-3' in profile file abc01.prf (should be >0)");

    // Layer model 2 carries nothing in the profile.
    EXPECT_TRUE(
        passes("1\n100 1 0\n", "1 100000\n2\nA\n0 0\n0 1\nB\n0 0\n0 1\nROUGH\n0 1 0\n0 0\n"));
}

// The shipped fit example as the run command checks it before the fit the example's README
// gives (custom cooling from the example's technical file, the whole batch, the common
// profile): its files pass the check, with no box.
TEST_F(PrfChecksTest, TheShippedFitExampleHasWhatTheRunCommandChecks) {
    const std::string dir = TALVO_TEST_DATA_DIR;
    // Everything before the last "/frontend/" in the test data path is taken as the root that
    // holds the examples.
    const std::filesystem::path example =
        dir.substr(0, dir.rfind("/frontend/")) + "/examples/ni-au-on-si";
    // The files are copied because the check reads them from the test's data directory.
    for (const auto& f : std::filesystem::directory_iterator(example))
        std::filesystem::copy_file(f.path(), std::filesystem::path(data) / f.path().filename());
    Mod::BatchName = "nias";
    Mod::NumSamples = 1;
    Mod::Samples.assign(2, Mod::SampleRec{});
    Mod::Samples[1].StructFile = "nias";
    Mod::Techen.RunBatch = -1;
    Mod::Techen.FromQVRprf = -1;
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 0;
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false));
    // Checked besides the result, because a warning box would leave the result true.
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
