// The start-up and the technical file qvr.tcn: when qvr.bat gives a custom run and the data
// folder has no technical file, it gets the file a new folder's technical window saves, so
// that the run finds what the engine reads; a folder with one keeps it as it is, and a run
// that reads none leaves the folder without one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<double>> numbersOf(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream items(line);
        for (double v; items >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

class StartUpTechnicalFile : public talvo_program::ProgramTest {
  protected:
    StartUpTechnicalFile() { user.keepWarnings = true; }
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
    bool has(const std::string& name) const { return fs::exists(fs::path(data) / name); }
    // A custom run (speed 6) of the batch as qvr.bat and as the engine's arguments, with the
    // fit example's switches.
    void useCustomRun(const std::string& batch = "nias") {
        std::ofstream(fs::path(data) / "qvr.bat")
            << "cd '" << data << "'\n'" << (fs::path(engine) / "qvr").string() << "' '" << batch
            << "' 6  0  1  0  0  1 n 1 0\n";
        std::ofstream(fs::path(data) / "args.txt") << batch << "\n6\n0\n1\n0\n0\n1\nn\n1\n0\n";
    }
};

struct FolderCase {
    const char* name;
    const char* example;
    const char* customRun;  // batch of the custom run qvr.bat gives; empty: the example's own
                            // folder, whose run reads no technical file
};

class StartUpTechnicalFileFolders : public StartUpTechnicalFile,
                                    public ::testing::WithParamInterface<FolderCase> {};

// A folder the engine ran in, without a technical file: for a custom run the start-up writes
// the one a new folder's technical window shows, the annealing schedule of the Fast speed
// (P0 0.9, ak 0.23, bk 0.52, al 40, bl 100, at most 75000 transitions, tolerances 0.05 and
// 0.005, final temperature 1) on its lines 7 to 12; for a run that reads none it writes none.
// No box tells of it.
TEST_P(StartUpTechnicalFileFolders, ACustomRunWithoutTheFileGetsTheNewFoldersFile) {
    const FolderCase& c = GetParam();
    copyExampleRun(c.example);
    fs::remove(fs::path(data) / "qvr.tcn");
    if (*c.customRun) useCustomRun(c.customRun);
    start();
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    for (const auto& shown : user.shown)
        EXPECT_EQ(shown.text.find("qvr.tcn"), std::string::npos) << boxesSince();
    if (!*c.customRun) {
        EXPECT_FALSE(has("qvr.tcn"));
        return;
    }
    ASSERT_TRUE(has("qvr.tcn")) << boxesSince();
    const auto rows = numbersOf(file("qvr.tcn"));
    ASSERT_GE(rows.size(), 22u) << file("qvr.tcn");
    const std::vector<std::vector<double>> schedule = {
        {0.9}, {0.23, 0.52}, {40, 100}, {75000}, {0.05, 0.005}, {1}};
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        ASSERT_EQ(rows[6 + i].size(), schedule[i].size()) << "line " << 7 + i << "\n" << file("qvr.tcn");
        for (std::size_t k = 0; k < schedule[i].size(); ++k)
            EXPECT_NEAR(rows[6 + i][k], schedule[i][k], 1e-6 * schedule[i][k]) << "line " << 7 + i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StartUpTechnicalFileFolders,
    ::testing::Values(FolderCase{"SimulationExampleAsItRan", "rbs-au-si", ""},
                      FolderCase{"SimulationExampleSetToACustomRun", "rbs-au-si", "ausi"},
                      FolderCase{"FitExampleWithItsCustomRun", "ni-au-on-si", "nias"}),
    [](const auto& info) { return std::string(info.param.name); });

// The custom run of qvr.bat in a folder that had no technical file: without the start-up the
// engine stops on the missing file; after it the engine runs the fit and writes its report.
TEST_F(StartUpTechnicalFile, TheCustomRunFindsTheFileTheEngineReads) {
    copyExampleRun("ni-au-on-si");
    fs::remove(fs::path(data) / "qvr.tcn");
    useCustomRun();
    EXPECT_NE(runEngineWithExampleArgs(), 0) << "the engine needs a technical file for this run";
    EXPECT_NE(platform::readText((root / "engine-output.txt").string()).value_or("").find("QVR.TCN"),
              std::string::npos);
    fs::remove(fs::path(data) / "nia01.res");

    start();
    ASSERT_TRUE(has("qvr.tcn")) << boxesSince();
    MainWindows::EndTalvo();

    EXPECT_EQ(runEngineWithExampleArgs(), 0)
        << platform::readText((root / "engine-output.txt").string()).value_or("");
    EXPECT_TRUE(has("nia01.res"));
}

// A folder with its own technical file keeps it byte for byte through the start-up.
TEST_F(StartUpTechnicalFile, AFolderWithTheFileKeepsIt) {
    copyExampleRun("ni-au-on-si");
    ASSERT_TRUE(has("qvr.tcn"));
    const std::string before = file("qvr.tcn");
    useCustomRun();
    start();
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    EXPECT_EQ(file("qvr.tcn"), before);
}

}  // namespace
