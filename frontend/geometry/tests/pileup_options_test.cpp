// The pile-up frame's reckoning: LLD channels, the syntax switch, the base-line restoration
// default, the layouts of the models, and the PILESPEED marker of the data directory.

#include "frontend/geometry/pileup_options.hpp"

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"

namespace {

using namespace Mod;

// The LLD cases fix how a value becomes a channel: ties go to the even neighbour, so 12.5 gives
// 12, 13.5 gives 14 and -2.5 gives -2. The range of a 16-bit integer is applied to the rounded
// value, so 32767.4 still fits while 32767.5 gives no channel at all.
TEST(PileUpOptions, ChannelsSyntaxStepsAndTheRestorationDefault) {
    const std::pair<double, int> channels[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2}, {7.49, 7},
                                               {32767.4, 32767}, {-32768, -32768}};
    for (const auto& [value, channel] : channels) {
        ASSERT_TRUE(LLDChannel(value).has_value()) << value;
        EXPECT_EQ(*LLDChannel(value), channel) << value;
    }
    for (double outside : {32767.5, -32768.6, 1e10}) EXPECT_FALSE(LLDChannel(outside)) << outside;
    // Negative settings climb to 0, after which the switch goes round 0, 1, 2 and back to 0.
    const std::pair<int, int> steps[] = {{-2, -1}, {-1, 0}, {0, 1}, {1, 2}, {2, 0}};
    for (const auto& [from, to] : steps)
        EXPECT_EQ(NextPileUpSyntax(static_cast<std::int16_t>(from)), to) << from;
    // The default is the quotient 20 / 4 = 5; a zero or negative second argument gives 0 instead
    // of a division.
    EXPECT_FLOAT_EQ(BLRDefault(20, 4), 5);
    EXPECT_FLOAT_EQ(BLRDefault(20, 0), 0);
    EXPECT_FLOAT_EQ(BLRDefault(20, -1), 0);
}

// The LLD box keeps a number being typed and shows the channel for any other text.
TEST(PileUpOptions, TheLLDBoxKeepsANumberBeingTyped) {
    // The channel passed is 7, so "7" in the second column means the typed text was refused.
    // Unfinished numbers such as "-" and "12." must survive, or the user could not type on past
    // them. An exponent and a number out of range are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"1", "1"},     {"12", "12"},   {"-", "-"},      {"-3", "-3"},
        {"12.", "12."}, {"12.5", "12.5"}, {".", "."}, {"1e3", "7"}, {"abc", "7"}, {"1-", "7"},
        {"70000", "7"}, {"32767", "32767"}};
    for (const auto& [typed, shown] : cases) EXPECT_EQ(LLDBoxText(typed, 7), shown) << typed;
    EXPECT_EQ(LLDBoxText("x", 0), "0.");
    EXPECT_EQ(LLDChannelText(0), "0.");
    EXPECT_EQ(LLDChannelText(-12), "-12");
}

TEST(PileUpOptions, TheLayoutOfEachModel) {
    struct Case {
        std::int16_t model, syntax;
        // Both lists hold check box indexes, so a failure names the boxes that differ.
        std::vector<int> shown;    // of Check6(6..9)
        std::vector<int> enabled;  // of Check6(0..10)
        bool tpur;
    };
    const Case cases[] = {
        {0, 0, {6, 8}, {0, 6, 10}, false},
        {1, 2, {6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
        {2, 1, {6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 9, 10}, true},
        {4, 2, {6, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
        {5, 2, {6, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
    };
    for (const Case& c : cases) {
        // All three ticks are on here, which leaves model and syntax as the only things that vary.
        const PileVis v = PileUpVisFor(c.model, c.syntax, {true, true, true});
        std::vector<int> shown, enabled;
        for (int i = 6; i <= 9; ++i)
            if (v.checkShown[static_cast<std::size_t>(i)]) shown.push_back(i);
        for (int i = 0; i <= 10; ++i)
            if (v.checkEnabled[static_cast<std::size_t>(i)]) enabled.push_back(i);
        EXPECT_EQ(shown, c.shown) << c.model;
        EXPECT_EQ(enabled, c.enabled) << c.model;
        EXPECT_EQ(v.textEnabled[PTpur], c.tpur) << c.model;
        EXPECT_EQ(v.bmsShown, c.model == 5);
    }
    // With the ticks off, the LLD and gamma or BLR boxes are disabled while Tw stays enabled.
    const PileVis unticked = PileUpVisFor(5, 2, {false, false, false});
    EXPECT_FALSE(unticked.textEnabled[PLLD]);
    EXPECT_FALSE(unticked.textEnabled[PGammaOrBLR]);
    EXPECT_TRUE(unticked.textEnabled[PTw]);
    EXPECT_EQ(PileUpVisFor(1, 2, {true, true, true}).check7Caption, "Gamma");
    EXPECT_EQ(PileUpVisFor(5, 2, {true, true, true}).check7Caption, "BLR");
    EXPECT_EQ(PileUpVisFor(0, 0, {true, true, true}).label13Caption, "Normalisation constant w (usecs)");
}

class PileSpeedFile : public festate_test::StateTest {};

TEST_F(PileSpeedFile, WrittenWithOneLineOrDeleted) {
    // WritePileSpeed and the fixture's read and write helpers must meet in the same directory.
    Mod::FilePath = data;
    write("PILESPEED", "7\n");
    std::string text;
    // The text is passed both ways: unset, it comes back as "1", and the old "7" is replaced.
    WritePileSpeed(text);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(read("PILESPEED"), "1\n");
    text = "0";
    WritePileSpeed(text);
    EXPECT_EQ(read("PILESPEED"), "0\n");
    text = "5";
    WritePileSpeed(text);
    EXPECT_EQ(read("PILESPEED"), "0\n") << "other texts do nothing";
    text = "-1";
    WritePileSpeed(text);
    EXPECT_FALSE(exists("PILESPEED"));
    // The call before has already deleted the marker, so a second "-1" throws.
    EXPECT_THROW(WritePileSpeed(text), std::runtime_error) << "nothing to delete";
}

}  // namespace
