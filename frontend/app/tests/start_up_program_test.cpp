// What the start-up and the sample display leave behind for the windows that follow: warnings
// shown, whatever the folder and whether a session came before; the common profile's values
// in the profile record when the run starts from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/run_settings.hpp"

namespace {

namespace fs = std::filesystem;

struct StartCase {
    const char* name;
    const char* example;  // empty: an empty data folder
    bool stored;          // the data folder stored as the last session's
};

class StartUp : public talvo_program::ProgramTest, public ::testing::WithParamInterface<StartCase> {
  protected:
    StartUp() { user.keepWarnings = true; }
};

TEST_P(StartUp, LeavesWarningsShown) {
    const StartCase& c = GetParam();
    if (*c.example) copyExampleRun(c.example);
    start(c.stored);
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    EXPECT_TRUE(Mod::WarningsShown);
    EXPECT_EQ(forms::the<QVRcontrol>().Label19.Caption(), "Warnings shown");
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

INSTANTIATE_TEST_SUITE_P(Folders, StartUp,
                         ::testing::Values(StartCase{"FirstStartInAnEmptyFolder", "", false},
                                           StartCase{"LaterStartInAnEmptyFolder", "", true},
                                           StartCase{"FirstStartInAnExampleRun", "rbs-au-si", false},
                                           StartCase{"LaterStartInAnExampleRun", "rbs-au-si", true}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::vector<double>> numbersOf(const fs::path& file) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream items(line);
        for (double v; items >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// rbs-demo's folder holds no common profile: opening the structure editor writes the default
// one with its flag file (no "auto" line), and the run starts from it. Showing the sample then
// reads that flag file against the profile's own values, so the flags agree with the values
// they were made from and no box comes.
class CommonProfile : public talvo_program::ProgramTest {
  protected:
    CommonProfile() { user.keepWarnings = true; }
};

TEST_F(CommonProfile, TheSampleDisplayHoldsTheCommonProfileTheRunStartsFrom) {
    copyExampleRun("rbs-demo");
    ASSERT_FALSE(fs::exists(fs::path(data) / "qvr.prf"));
    start();
    // The compound name of the demo's structure is noted at each read: read and passed.
    user.boxAnswers.assign(10, vb::vbOK);
    openBatch("demo.spc");
    user.boxAnswers.clear();
    ASSERT_EQ(Mod::BatchName, "demo");
    ASSERT_NE(Mod::Techen.FromQVRprf, 0) << "the start values run from the common profile";

    QVRcontrol& main = forms::the<QVRcontrol>();
    forms::Menu* edit = main.findMenu("mnuEditStructure");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    const fs::path common = fs::path(data) / "qvr.prf";
    ASSERT_TRUE(fs::exists(common)) << "the structure editor writes the common profile";
    ASSERT_TRUE(fs::exists(fs::path(data) / "QVRPRF.ORD"));
    const std::vector<std::vector<double>> rows = numbersOf(common);
    ASSERT_GE(rows.size(), 2u);

    // "Display SPC" shows the sample again.
    const std::size_t from = user.shown.size();
    driver.click(main.Command7);
    vb::DoEvents();
    for (std::size_t i = from; i < user.shown.size(); ++i) {
        if (user.shown[i].kind != "box") continue;
        EXPECT_NE(user.shown[i].title, "SetTechnical ORD") << user.shown[i].text;
    }
    ASSERT_EQ(Mod::PRFfile.PRFname, "qvr.prf");
    const int layers = static_cast<int>(rows[0][0]);
    ASSERT_EQ(Mod::PRFfile.numLayers, layers);
    for (int r = 1; r <= layers; ++r) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(r)];
        for (std::size_t j = 0; j < row.size(); ++j)
            EXPECT_FLOAT_EQ(Mod::PRFfile.Values(r, static_cast<int>(j)), static_cast<float>(row[j]))
                << "layer " << r << ", column " << j;
    }
    // The flags of the file that goes with it, and the mode they show: a flag where a value is.
    EXPECT_EQ(Mod::PRFfile.QVRPRFordFL, 0);
}

}  // namespace
