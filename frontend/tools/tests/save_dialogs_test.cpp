// The save and open dialogs' rules: the extension a name gets, the structure dialog's empty
// name, the speed option a technical file shows, and the refused copies onto qvr.tcn.

#include "frontend/tools/save_dialogs.hpp"

#include <gtest/gtest.h>

#include "frontend/main/tests/state_fixture.hpp"

namespace {

namespace S = Mod::SaveDialogs;

// Exercises the rules behind the save and open dialogs without opening a window. The
// SaveDialogRules tests are plain tables of input and expected answer. The WorkingTCN tests use
// real files in the data folder: CheckTCNChoice classifies a chosen name, and CopyOntoWorkingTCN
// replaces qvr.tcn only when that choice is Ready.
TEST(SaveDialogRules, ExtensionAnywhereInTheLowerCasedName) {
    // The search uses a lower-cased copy, but the name is handed on as typed. old.spc.txt already
    // contains .spc and stays; my tcn lacks the dot and gains .tcn.
    const struct {
        const char* typed;
        const char* extension;
        const char* handed;
    } cases[] = {
        {"RUN.SPC", ".spc", "RUN.SPC"},      {"old.spc.txt", ".spc", "old.spc.txt"},
        {"run.spx", ".spc", "run.spx.spc"},  {"run", ".spc", "run.spc"},
        {"", ".spc", ".spc"},                {"", ".geo", ".geo"},
        {"", ".tcn", ".tcn"},                {"Det1.GEO", ".geo", "Det1.GEO"},
        {"my tcn", ".tcn", "my tcn.tcn"},    {"a.str", ".str", "a.str"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::WithExtension(c.typed, c.extension), c.handed) << c.typed;
}

TEST(SaveDialogRules, StructureNamesWithNothingBeforeTheDot) {
    for (const char* none : {"", ".str", ".STR", "."}) EXPECT_TRUE(S::IsNoStructureName(none)) << none;
    for (const char* some : {"a", "a.str", "x.y.str", "null.str"})
        EXPECT_FALSE(S::IsNoStructureName(some)) << some;
}

TEST(SaveDialogRules, SpeedOptionOfATechnicalFile) {
    // Mode 2 gives option 7 for both values of ak tried. Otherwise ak must match a listed value
    // closely: 0.2300001 is not taken for 0.23 and falls to option 6, as 0.25 does.
    const struct {
        float ak;
        std::int16_t mode;
        int option;
    } cases[] = {
        {0.2f, 0, 1},  {0.23f, 0, 2}, {0.28f, 1, 3},       {0.31f, 0, 4},
        {0.35f, 0, 5}, {0.25f, 0, 6}, {0.2300001f, 0, 6},  {0.23f, 2, 7},
        {0.25f, 2, 7}, {0.0f, -1, 6},
    };
    for (const auto& c : cases) {
        Mod::RunSettings r;
        r.ak = c.ak;
        r.Flagoldb = c.mode;
        EXPECT_EQ(S::SpeedOption(r), c.option) << c.ak << " mode " << c.mode;
    }
}

class WorkingTCN : public festate_test::StateTest {};

TEST_F(WorkingTCN, RefusedChoicesLeaveTheWorkingFileAlone) {
    const std::string working = "working\n0.28\r\n";  // bytes a copy would change
    write("qvr.tcn", working);
    write("Fast.TCN", "fast\n0.23\n");
    const struct {
        const char* name;
        S::TCNChoice choice;
    } cases[] = {
        {"", S::TCNChoice::Empty},
        {"missing.tcn", S::TCNChoice::Missing},
        {"qvr.tcn", S::TCNChoice::Working},
        {"QVR.TCN", S::TCNChoice::Working},
        {"fast.tcn", S::TCNChoice::Ready},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::CheckTCNChoice(c.name, data), c.choice) << c.name;
        // The Ready copy waits until after the loop, because it would replace the bytes the
        // refused cases compare with.
        if (c.choice == S::TCNChoice::Ready) continue;
        EXPECT_FALSE(S::CopyOntoWorkingTCN(c.name, data));
        EXPECT_EQ(read("qvr.tcn"), working) << c.name;
        // An empty name is found in any text, so that case looks for the prompt's wording instead.
        EXPECT_NE(S::TCNChoiceMessage(c.choice, c.name).find(c.choice == S::TCNChoice::Empty
                                                                 ? "Please select a file"
                                                                 : c.name),
                  std::string::npos);
    }
    EXPECT_TRUE(S::CopyOntoWorkingTCN("fast.tcn", data));
    EXPECT_EQ(read("qvr.tcn"), "fast\n0.23\n");
    EXPECT_EQ(read("Fast.TCN"), "fast\n0.23\n");
}

TEST_F(WorkingTCN, AWorkingFileIsMadeWhenThereIsNone) {
    write("slow.tcn", "slow\n");
    // Here qvr.tcn does not exist, so the check must not take its absence for a missing choice.
    EXPECT_EQ(S::CheckTCNChoice("slow.tcn", data), S::TCNChoice::Ready);
    EXPECT_TRUE(S::CopyOntoWorkingTCN("slow.tcn", data));
    EXPECT_EQ(read("qvr.tcn"), "slow\n");
}

}  // namespace
