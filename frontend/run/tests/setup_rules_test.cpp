// The rules of the set-up windows that need no window: the Enter protocol of the parameter
// boxes, captions and tool tips, preset matching, file names, compression and mode cycle.

#include "frontend/run/setup_rules.hpp"

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/tests/run_fixture.hpp"

namespace {

// The tests call the rule functions directly and compare the texts, codes and numbers they give
// back. What a rule reads is prepared first: a local RunSettings, globals of Mod such as the batch
// name and sample number, or a list of the fixture's view. Many expectations come in near pairs,
// one on each side of a rule's boundary.
class SetupRules : public run_test::RunTest {};

// The cases share one r and run in order. Box 0 first gets "0.5", which comes back as ".5" with
// Rewritten; entering that ".5" again is Accepted. The checks on r after the loop look only at
// boxes whose last entry was accepted.
TEST_F(SetupRules, EnterTakesAValueOnlyWhenTheBoxShowsItsOwnText) {
    Mod::RunSettings r = Mod::StartupRunSettings(9);
    const struct {
        int box;
        const char* typed;
        Mod::EnterResult result;
        const char* shown;
    } cases[] = {
        {0, "0.5", Mod::EnterResult::Rewritten, ".5"},
        {0, ".5", Mod::EnterResult::Accepted, ".5"},
        {7, "1e-3", Mod::EnterResult::Rewritten, ".001"},
        {7, ".001", Mod::EnterResult::Accepted, ".001"},
        {3, "40000", Mod::EnterResult::Accepted, "40000"},
        {4, "250", Mod::EnterResult::Accepted, "250"},
        {24, "0", Mod::EnterResult::Accepted, "0"},
        // The engine reads the transitions per temperature as a whole number.
        {5, "75000.5", Mod::EnterResult::Rewritten, "75000"},
        {5, "75000", Mod::EnterResult::Accepted, "75000"},
        {1, "a b", Mod::EnterResult::Rewritten, "0"},
    };
    for (const auto& c : cases) {
        // EnterParameter changes the text in place, so each case needs its own copy, which then
        // holds what the box shows.
        std::string text = c.typed;
        EXPECT_EQ(Mod::EnterParameter(r, c.box, text), c.result) << c.typed;
        EXPECT_EQ(text, c.shown) << c.typed;
    }
    EXPECT_EQ(r.P0, 0.5f);
    EXPECT_EQ(r.error2, 0.001f);
    EXPECT_EQ(r.al, 40000) << "the engine reads the value, beyond 16 bits too";
    EXPECT_EQ(r.bl, 250);
    EXPECT_EQ(r.flagndp[1], 0);
    EXPECT_EQ(r.maxtrans, 75000.0f);
    EXPECT_EQ(Mod::ParameterText(r, 0), ".5");
    // Box 25 is not in the table, so its text comes from the startup settings.
    EXPECT_EQ(Mod::ParameterText(r, 25), "1");
}

TEST_F(SetupRules, CaptionsFollowThePresetState) {
    Mod::TCNpresetIsDefault.fill(true);
    EXPECT_EQ(Mod::DetailsCaption(3), "More Details (hard-coded QVR default values: Normal. )");
    EXPECT_EQ(Mod::DetailsCaption(-1), "More Details (unsaved)");
    Mod::TCNpresetIsDefault[3] = false;
    EXPECT_EQ(Mod::DetailsCaption(3), "More Details (Custom values from Normal.TCN)");
    EXPECT_EQ(Mod::SpeedCaption(3), "Normal speed");
    EXPECT_EQ(Mod::SpeedCaption(4), "Slow speed (default)");
    EXPECT_EQ(Mod::SpeedCaption(5), "Ultra-Slow speed (def'lt)");
    EXPECT_EQ(Mod::SpeedCaption(6), "");
    // The flag is inverted against the wording: true gives "will not be varied", false "will be
    // varied".
    EXPECT_EQ(Mod::FreedomToolTip(15, true), "The layer thicknesses will not be varied during the fit");
    EXPECT_EQ(Mod::FreedomToolTip(14, false), "The number of layers will be varied during the fit");
    EXPECT_EQ(*Mod::FineControlToolTip(0, "(Auto)"),
              "No QVRPRF.ORD file: QVR will write a default file with 'auto' in the first line!");
    EXPECT_FALSE(Mod::FineControlToolTip(3, "x").has_value());
}

TEST_F(SetupRules, PresetsComeFromTheCoolingRateAndTheBestMatch) {
    // The match is exact, not to the nearest rate: 0.3 lies between the rates of presets 3 and 4,
    // and 0.2000001 is a few float steps above 0.2, yet both give 6.
    const std::pair<float, int> rates[] = {{0.2f, 1}, {0.23f, 2}, {0.28f, 3}, {0.31f, 4},
                                           {0.35f, 5}, {0.3f, 6}, {0.2000001f, 6}};
    for (auto [ak, speed] : rates) EXPECT_EQ(Mod::PresetFromCoolingRate(ak), speed) << ak;
    Mod::RunSettings kept = Mod::StartupRunSettings(9);
    Mod::RunSettings file = kept;
    EXPECT_EQ(Mod::PresetScore(file, kept), 10);
    file.accmax = 7;  // not one of the ten
    file.xdmin = 7;
    EXPECT_EQ(Mod::PresetScore(file, kept), 10);
    // Two of the ten compared fields now differ, so 10 - 2 = 8; accmax and xdmin are still 7 and
    // cost nothing.
    file.ak = 7;
    file.factnlay = 7;
    EXPECT_EQ(Mod::PresetScore(file, kept), 8);
    file = kept;
    // Flagoldb is no ordinary point of the score: this one difference takes it from 10 to 0.
    file.Flagoldb = static_cast<std::int16_t>(kept.Flagoldb + 1);
    EXPECT_EQ(Mod::PresetScore(file, kept), 0);
}

TEST_F(SetupRules, FileNamesOfTheStartProfiles) {
    Mod::BatchName = "abc";
    Mod::NumSamples = 3;
    Mod::CurSample = 2;
    EXPECT_EQ(Mod::SetupSPXname(0), "abc.spx");
    EXPECT_EQ(Mod::SetupSPXname(1), "abc02.prf");
    EXPECT_EQ(Mod::SetupSPXname(2), "abcS02.str");
    EXPECT_EQ(Mod::SetupSPXname(3), "abcG0201.geo");
    EXPECT_EQ(Mod::SetupSPXname(4), "");
    view.list(Mod::ListId::List2).items = {"g1", "g2", "g3"};
    // The index counts from 0, so 2 gives geometry 03, after the sample number 02.
    view.list(Mod::ListId::List2).index = 2;
    EXPECT_EQ(Mod::SetupSPXname(3), "abcG0203.geo");
}

TEST_F(SetupRules, CompressionModesAndCutoffs) {
    EXPECT_EQ(Mod::AllowedCompression(0, 8), 1);
    EXPECT_EQ(Mod::AllowedCompression(6, 8), 3);
    EXPECT_EQ(Mod::AllowedCompression(2, 7), 2);
    EXPECT_EQ(Mod::AllowedCompression(0, 9), 0);
    EXPECT_EQ(Mod::AllowedCompression(9, -1), 9);
    // The second number decides whether mode 2 is offered: with 9609 the cycle is 0, 1, 2, 0,
    // while with 9407 mode 1 goes straight back to 0.
    EXPECT_EQ(Mod::NextPBSmode(0, 9609), 1);
    EXPECT_EQ(Mod::NextPBSmode(1, 9609), 2);
    EXPECT_EQ(Mod::NextPBSmode(2, 9609), 0);
    EXPECT_EQ(Mod::NextPBSmode(1, 9407), 0);
    EXPECT_EQ(Mod::NextPBSmode(1, 9509), 2);
    // The extension alone does not settle the mode, as modes 1 and 0 both show a .PRF name.
    EXPECT_EQ(Mod::PBSmodeOfCaption("Search from b.SPX"), 2);
    EXPECT_EQ(Mod::PBSmodeOfCaption("Search from bs.PRF"), 1);
    EXPECT_EQ(Mod::PBSmodeOfCaption("Search from QVR.PRF"), 0);
    EXPECT_TRUE(Mod::IsCutoffEntry("0.5"));
    EXPECT_FALSE(Mod::IsCutoffEntry("-3"));
    EXPECT_FALSE(Mod::IsCutoffEntry("abc"));
    EXPECT_EQ(Mod::CutoffValue("-"), -1.0f);
    EXPECT_EQ(Mod::CutoffValue("2"), 2.0f);
    // Mode 6 is the exception to the remainder rule: 6 % 3 would give 0, but its base is 2.
    for (int mode = 0; mode <= 6; ++mode) EXPECT_EQ(Mod::BaseFineMode(mode), mode == 6 ? 2 : mode % 3);
}

}  // namespace
