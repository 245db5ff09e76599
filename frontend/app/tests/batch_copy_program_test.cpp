// Batch > "Copy bs.PRF to [XYZ]s.PRF" on ni-au-on-si, whose batch name nias is longer than its
// prefix nia: the copy gets the batch file and the result batch by the batch's whole name as
// well as the per-sample files by the prefix, so that it opens as a batch, and our engine
// simulates from its copied profile the spectrum it simulates from the original's. A file the
// copy could not find is named in a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

namespace fs = std::filesystem;

struct Copy {
    const char* name;
    const char* removed;  // a file of the batch taken away before the copy, or nullptr
    // The box's list of the files not found; empty: no box.
    const char* missing;
};

void PrintTo(const Copy& c, std::ostream* os) {
    *os << c.name;
}

class BatchCopy : public talvo_program::ProgramTest, public ::testing::WithParamInterface<Copy> {
  protected:
    BatchCopy() { user.keepWarnings = true; }
    bool has(const std::string& name) const { return fs::exists(fs::path(data) / name); }
    // The spectrum our engine simulates for the batch from each sample's own profile (the
    // selection letter p), from its column heads on.
    std::string simulationOf(const std::string& batch, const std::string& fitFile) {
        EXPECT_TRUE(platform::writeText(data + "/args.txt", batch + "\n0\n0\n1\n0\n0\n0\np\n1\n0\n"));
        const EngineRun run = runEngineFor(batch.substr(0, 3) + "01.res", fitFile);
        EXPECT_EQ(run.status, 0) << run.console;
        const std::size_t at = run.spectrum.find(" channel");
        return at == std::string::npos ? std::string() : run.spectrum.substr(at);
    }
};

TEST_P(BatchCopy, TheCopyOfAFourLetterBatchOpensAndRuns) {
    const Copy& c = GetParam();
    copyExampleRun("ni-au-on-si");
    if (c.removed) fs::remove(fs::path(data) / c.removed);
    start();
    openBatch("nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");

    const std::size_t from = user.shown.size();
    chooseEntry(forms::the<QVRcontrol>(), "mnu_bsPRFcopy");
    ASSERT_TRUE(forms::isLoaded<DLG_Copy_bsPRF>()) << boxesSince(from);
    DLG_Copy_bsPRF& d = forms::the<DLG_Copy_bsPRF>();
    forms::testkit::saveScreenshot(d, std::string("batch-copy-dialog-") + c.name + ".png");
    d.Text1.setText("abc");
    click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Copy_bsPRF>());
    if (*c.missing) {
        ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
        EXPECT_EQ(user.shown.back().text,
                  std::string("These files were not found and are not copied:\n") + c.missing);
    } else {
        EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    }
    for (const char* copied : {"abc.SPC", "abc01.PRF", "abcs01.STR", "abcg0101.GEO"})
        EXPECT_TRUE(has(copied)) << copied;
    EXPECT_EQ(has("abc.SPX"), c.removed == nullptr);
    EXPECT_EQ(readFile(fs::path(data) / "abc.SPC"), readFile(fs::path(data) / "nias.spc"));
    EXPECT_EQ(readFile(fs::path(data) / "abc01.PRF"), readFile(fs::path(data) / "nia01.prf"));

    // The copy opens as a batch of its own, with nothing to report.
    const std::size_t opened = user.shown.size();
    openBatch("abc.SPC");
    EXPECT_EQ(Mod::BatchName, "abc");
    EXPECT_EQ(Mod::NumSamples, 1);
    EXPECT_EQ(forms::the<QVRcontrol>().List3.ListCount(), 1);
    for (std::size_t i = opened; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("Can't Open"), std::string::npos) << boxesSince(opened);
    forms::testkit::saveScreenshot(forms::the<QVRcontrol>(), std::string("batch-copy-opened-") + c.name + ".png");
    MainWindows::EndTalvo();

    // Run from the copied profile, the copy simulates what the original does from its own.
    const std::string original = simulationOf("nias", "niaf0101.dat");
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(simulationOf("abc", "abcf0101.dat"), original);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BatchCopy,
    ::testing::Values(Copy{"whole", nullptr, ""}, Copy{"without_result_batch", "nias.spx", "nias.SPX"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
