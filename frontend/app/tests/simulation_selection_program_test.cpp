// The Simulation window's Simulate on rbs-au-si, which has no qvr.ord, as a batch of one
// sample and of three: the repeat run simulates the current sample alone, and qvr.ord holds
// one line a sample of the batch, the current sample's "1", so that a run of the selected
// samples after it finds every sample in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_checks.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace fs = std::filesystem;

struct Batch {
    const char* name;
    int samples;
    int current;  // the sample shown when SimTool is pressed
    std::vector<std::string> ord;
};

void PrintTo(const Batch& b, std::ostream* os) {
    *os << b.name;
}

class SimulationSelection : public talvo_program::ProgramTest,
                            public ::testing::WithParamInterface<Batch> {
  protected:
    SimulationSelection() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(readFile(platform::resolveCase((fs::path(data) / name).string())));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_P(SimulationSelection, SimulateSelectsTheCurrentSampleAloneInOneLineASample) {
    const Batch& b = GetParam();
    copyExampleRun("rbs-au-si");
    ASSERT_FALSE(fs::exists(fs::path(data) / "qvr.ord"));
    const std::string line = readFile(fs::path(data) / "ausi.spc");
    std::string batch;
    for (int s = 0; s < b.samples; ++s) batch += line;
    ASSERT_TRUE(platform::writeText(data + "/ausi.spc", batch));
    start();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::NumSamples, b.samples);
    QVRcontrol& main = forms::the<QVRcontrol>();
    if (b.current != 1) {
        driver.select(main.Combo1, b.current - 1);
        vb::DoEvents();
    }
    ASSERT_EQ(Mod::CurSample, b.current);
    const std::string report = "aus0" + std::to_string(b.current) + ".res";
    fs::remove(fs::path(data) / report);

    // SimTool; the run switch to Go, a thickness typed with Enter, Simulate.
    const std::size_t from = user.shown.size();
    click(main.Command5);
    ASSERT_TRUE(forms::isLoaded<SimulationForm>()) << boxesSince(from);
    SimulationForm& w = forms::the<SimulationForm>();
    click(w.Command3(3));
    ASSERT_EQ(w.Command3(3).Caption(), "Go");
    forms::TextBox& thickness = w.Text1(0);
    thickness.setEnabled(false);
    thickness.setText("");
    thickness.setEnabled(true);
    driver.type(thickness, "50\r");
    vb::DoEvents();
    click(w.Command3(0));
    EXPECT_EQ(lines("qvr.ord"), b.ord) << "before the engine reads it";
    ASSERT_TRUE(runUntil([&] { return w.Label2.Caption() == Simulation::Lbl2Cap(3); }, 60000))
        << w.Label2.Caption() << boxesSince(from);
    EXPECT_TRUE(fs::exists(fs::path(data) / report)) << "the current sample simulated";
    EXPECT_EQ(lines("qvr.ord"), b.ord) << "after the engine's run";
    click(w.Command3(2));
    runUntil([] { return !engineRuns(); }, 30000);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // A run of the selected samples checks them by qvr.ord, which names every sample.
    Mod::Techen.RunBatch = 0;
    EXPECT_TRUE(Mod::CheckProfileFiles(0, false)) << boxesSince(from);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, SimulationSelection,
    ::testing::Values(Batch{"one_sample", 1, 1, {"1"}}, Batch{"three_samples", 3, 2, {"0", "1", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
