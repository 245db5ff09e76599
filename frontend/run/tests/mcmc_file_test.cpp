// The Bayesian-inference settings file: its exact bytes, the checks of the writer and the
// reader, the limit of the chain length and the Yes/No renames between mcmc.bi and mcmc.nbi.

#include "frontend/run/mcmc_file.hpp"

#include <gtest/gtest.h>

#include "frontend/run/run_settings.hpp"
#include "frontend/run/tests/run_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class McmcFile : public run_test::RunTest {};

TEST_F(McmcFile, WritesOneLineOfFourPrintedNumbersWithoutALineEnd) {
    Mod::TCNdummy.BI = {10000, 1, 0, 1};
    ASSERT_TRUE(Mod::WriteMcmcBi("mcmc.bi"));
    EXPECT_EQ(read("mcmc.bi"), " 10000  1  0  1 ");
    // Each number has a blank for its sign and one after it: 7 characters for 10000 and 3 for each
    // of the other three make 16. A line end would make it longer.
    EXPECT_EQ(read("mcmc.bi").size(), 16u);
    Mod::TCNdummy.BI = {10, 2, 1, 0};
    ASSERT_TRUE(Mod::WriteMcmcBi("mcmc.nbi"));
    EXPECT_EQ(read("mcmc.nbi"), " 10  2  1  0 ");
    EXPECT_EQ(listing(), (std::vector<std::string>{"mcmc.bi", "mcmc.nbi"}));
}

TEST_F(McmcFile, IllegalValuesAreRefusedAndLeaveTheOldFile) {
    // The old values differ from all those tried below, so a file that was cut short or
    // overwritten could not pass for the old one.
    write("mcmc.bi", " 20000  2  1  1 ");
    const struct {
        std::array<std::int32_t, 4> values;
        const char* message;
    } cases[] = {
        {{-9, 1, 0, 1}, "Illegal parameter writing mcmc.bi: parameter 0 is -9"},
        {{10000, 3, 0, 1}, "Illegal parameter writing mcmc.bi: parameter 1 is  3"},
        {{10000, 1, -1, 1}, "Illegal parameter writing mcmc.bi: parameter 2 is -1"},
        {{10000, 1, 0, 2}, "Illegal parameter writing mcmc.bi: parameter 3 is  2"},
        {{0, 7, 7, 7}, "Illegal parameter writing mcmc.bi: parameter 0 is  0"},
    };
    // The number in the message also has a sign place, hence "is -9" but "is  3". Checking stops
    // at the first bad value: 0, 7, 7, 7 names parameter 0 alone.
    for (const auto& c : cases) {
        Mod::TCNdummy.BI = c.values;
        dialogs.answerBox(vb::vbOK);
        EXPECT_FALSE(Mod::WriteMcmcBi("mcmc.bi"));
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().prompt, c.message);
        EXPECT_EQ(dialogs.boxes.back().title, "QVRsetup warning");
        EXPECT_EQ(read("mcmc.bi"), " 20000  2  1  1 ");
    }
}

// The four numbers may be parted by blanks or commas. A chain length that is too long is cut and
// not refused: 25000000000 loses its last digit and then becomes 2000000000. A whole number out of
// its range is named with its position, while a missing, broken or fractional one gives only the
// general message.
TEST_F(McmcFile, ReaderLimitsTheChainAndChecksEachValue) {
    const struct {
        const char* line;
        std::array<std::int32_t, 4> stored;
        const char* message;
    } cases[] = {
        {"25000000000 1 0 1", {2000000000, 1, 0, 1}, nullptr},
        {"1999999999999 2 1 0", {1999999999, 2, 1, 0}, nullptr},
        {" 10  0  0  0 \r\n", {10, 0, 0, 0}, nullptr},
        {"10000 3 0 1", {5, 5, 5, 5}, "Error reading mcmc.bi: parameter 1 is  3"},
        // The engine runs chains from one step on; it reads no number but a whole one.
        {"9 1 0 1", {9, 1, 0, 1}, nullptr},
        {"1,2,1,0", {1, 2, 1, 0}, nullptr},
        {"0 1 0 1", {5, 5, 5, 5}, "Error reading mcmc.bi: parameter 0 is  0"},
        {"100 1.5 0 1", {5, 5, 5, 5}, "Error reading mcmc.bi"},
        {"x 1 0 1", {5, 5, 5, 5}, "Error reading mcmc.bi"},
        {"100 1 0", {5, 5, 5, 5}, "Error reading mcmc.bi"},
        {"100 1 2 1", {5, 5, 5, 5}, "Error reading mcmc.bi: parameter 2 is  2"},
        {"100 1 0 -1", {5, 5, 5, 5}, "Error reading mcmc.bi: parameter 3 is -1"},
        {"", {5, 5, 5, 5}, "Error reading mcmc.bi"},
        {"100 1 0 1e30", {5, 5, 5, 5}, "Error reading mcmc.bi"},
    };
    for (const auto& c : cases) {
        // Fives are not legal for the last three parameters, so they cannot have come from an
        // accepted file. They must all survive a refusal: no value is stored until the whole line
        // has passed.
        Mod::TCNdummy.BI = {5, 5, 5, 5};
        write("mcmc.bi", c.line);
        if (c.message) dialogs.answerBox(vb::vbOK);
        // A row without a message is one that must be read successfully.
        EXPECT_EQ(Mod::ReadMcmcBi(), c.message == nullptr) << c.line;
        EXPECT_EQ(Mod::TCNdummy.BI, c.stored) << c.line;
        if (c.message) {
            EXPECT_EQ(dialogs.boxes.back().prompt, c.message) << c.line;
        }
    }
    // A file that is not there gives the same general message as an unreadable one.
    fs::remove(fs::path(data) / "mcmc.bi");
    dialogs.answerBox(vb::vbOK, "Error reading mcmc.bi");
    EXPECT_FALSE(Mod::ReadMcmcBi());
}

// The text is first cut to ten characters. If the number is then too large, its first two digits
// become 20: 99999999999 is cut to 9999999999 and ends as 2099999999, below the 32-bit limit of
// 2147483647. Nine digits always fit and stay unchanged.
TEST_F(McmcFile, ChainTextKeepsTenCharactersWithinThirtyTwoBits) {
    EXPECT_EQ(Mod::LimitChainText("12345678901"), "1234567890");
    EXPECT_EQ(Mod::LimitChainText("99999999999"), "2099999999");
    EXPECT_EQ(Mod::LimitChainText("2099999999"), "2099999999");
    EXPECT_EQ(Mod::LimitChainText("2199999999"), "2099999999");
    EXPECT_EQ(Mod::LimitChainText("999999999"), "999999999");
    EXPECT_EQ(Mod::LimitChainText(""), "");
}

TEST_F(McmcFile, SwitchOnAndOffMovesTheFileBetweenItsTwoNames) {
    // These values differ from those in the file, so finding 500, 2, 1, 0 afterwards proves that
    // switching on reads the file back.
    Mod::TCNdummy.BI = {10000, 1, 0, 1};
    // On with only the inactive copy: renamed and read back.
    write("mcmc.nbi", " 500  2  1  0 ");
    ASSERT_TRUE(Mod::SwitchMcmcFiles(true));
    EXPECT_EQ(listing(), std::vector<std::string>{"mcmc.bi"});
    EXPECT_EQ(Mod::TCNdummy.BI, (std::array<std::int32_t, 4>{500, 2, 1, 0}));
    // On with both: the inactive copy goes.
    write("mcmc.nbi", " 777  0  0  0 ");
    // When both names exist the active file wins. The 777 of the inactive copy must not turn up in
    // mcmc.bi.
    ASSERT_TRUE(Mod::SwitchMcmcFiles(true));
    EXPECT_EQ(listing(), std::vector<std::string>{"mcmc.bi"});
    EXPECT_EQ(read("mcmc.bi"), " 500  2  1  0 ");
    // Off: only the inactive copy, with the same values.
    ASSERT_TRUE(Mod::SwitchMcmcFiles(false));
    EXPECT_EQ(listing(), std::vector<std::string>{"mcmc.nbi"});
    EXPECT_EQ(read("mcmc.nbi"), " 500  2  1  0 ");
    // Off with neither: the current values are written and kept inactive.
    fs::remove(fs::path(data) / "mcmc.nbi");
    // New values tell a freshly written file from the 500 of the one just removed.
    Mod::TCNdummy.BI = {1234, 0, 1, 1};
    ASSERT_TRUE(Mod::SwitchMcmcFiles(false));
    EXPECT_EQ(listing(), std::vector<std::string>{"mcmc.nbi"});
    EXPECT_EQ(read("mcmc.nbi"), " 1234  0  1  1 ");
    // Names in another letter case are the same files.
    fs::rename(fs::path(data) / "mcmc.nbi", fs::path(data) / "MCMC.NBI");
    // Besides being found, the file takes the lower-case active name.
    ASSERT_TRUE(Mod::SwitchMcmcFiles(true));
    EXPECT_EQ(listing(), std::vector<std::string>{"mcmc.bi"});
}

TEST_F(McmcFile, SwitchReportsAFileThatCannotMove) {
    // Illegal values: nothing can be written, so nothing can be moved.
    Mod::TCNdummy.BI = {0, 1, 0, 1};
    // Two boxes come in turn: the writer names the illegal value, then the switch reports that
    // there was no file to move.
    dialogs.answerBox(vb::vbOK, "parameter 0 is  0").answerBox(vb::vbOK, "Can't open/move mcmc.bi");
    EXPECT_FALSE(Mod::SwitchMcmcFiles(false));
    EXPECT_EQ(dialogs.boxes.back().title, "Please Check");
    // The style is masked because it may carry other bits, such as the buttons, besides the icon.
    EXPECT_EQ(dialogs.boxes.back().style & vb::vbExclamation, vb::vbExclamation);
    EXPECT_TRUE(listing().empty());
}

}  // namespace
