#pragma once
// The Simulation window as a user meets it: the program started through its own start-up on
// a copy of an example our engine ran, the example's batch opened through Batch > OpenBatch,
// and the window opened by the main window's "SimTool". The simulations it starts run the
// build's engine in repeat mode; the data-and-fit plot and the structure plot are the
// program's own windows.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"

namespace sim_test {

namespace fs = std::filesystem;

class SimulationWindowTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The archive marks live beside the settings; these stay in the test's folder.
        config = std::make_unique<ScopedConfigHome>((root / "xdg").string());
    }
    void TearDown() override {
        Simulation::PRFWriter = Simulation::ReplaceWriter;
        WindowTest::TearDown();
        config.reset();
    }

    // The program started on the data folder as it is now (an example copied in, perhaps
    // edited as a user would), its batch opened through Batch > OpenBatch; `boxes` scripts
    // the boxes the opening shows for that folder.
    void startOn(const std::string& spc, const std::function<void()>& boxes = {}) {
        start();
        driver.boxes.answerFile(vb::FileDialogAnswer{(fs::path(data) / spc).string(), 1});
        if (boxes) boxes();
        choose(forms::the<QVRcontrol>(), "mnuOpenBatch");
        dialogsAtStart = driver.boxes.fileDialogs.size();
    }
    // The main window's "SimTool".
    SimulationForm& simTool() {
        driver.click(forms::the<QVRcontrol>().Command5);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<SimulationForm>());
        return forms::the<SimulationForm>();
    }
    // The example copied in, the program started on it and the Simulation window opened.
    SimulationForm& openSimulation(const std::string& example = "rbs-au-si",
                                   const std::string& spc = "ausi.spc") {
        copyExampleRun(example);
        startOn(spc);
        return simTool();
    }
    // The example copied in with its common profile replaced by this one.
    SimulationForm& openOnProfile(const std::string& profile,
                                  const std::string& example = "rbs-au-si",
                                  const std::string& spc = "ausi.spc") {
        copyExampleRun(example);
        write("qvr.prf", profile);
        startOn(spc);
        return simTool();
    }

    int mark(const std::string& name) {
        bool failed = false;
        const int m = Simulation::ArchiveMark(name, 0, failed);
        EXPECT_FALSE(failed) << name;
        return m;
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // Counts the writes of profile files (the same writer writes the structure-plot table),
    // each still written as the program writes it.
    void countWrites() {
        Simulation::PRFWriter = [this](const std::string& path, std::string_view text, bool& atOpen) {
            const std::string ext = fs::path(path).extension().string();
            if (ext == ".PRF" || ext == ".prf") ++writes;
            return Simulation::ReplaceWriter(path, text, atOpen);
        };
    }

    // A box's text replaced and Enter pressed, as a user does.
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText(text);
        driver.key(box, 0x01000004 /* Qt::Key_Return */, 0, "\r");
        vb::DoEvents();
    }
    // The engine's sample log: how often it read its starting profile.
    int profileReads(const std::string& log) const { return profileReadsIn(read(log)); }

    fs::file_time_type written(const std::string& name) const {
        std::error_code ec;
        const auto t = fs::last_write_time(fs::path(data) / name, ec);
        return ec ? fs::file_time_type::min() : t;
    }
    // The engine compares whole seconds of a profile's time stamp: a user's next change
    // comes in a later second than the file's last write.
    void waitForNextSecond(const std::string& name) {
        const auto last = written(name);
        runUntil([&] {
            return fs::file_time_type::clock::now() - last > std::chrono::milliseconds(1100);
        });
    }

    // The simulated counts of the engine's fit file (channel, data, simulation), by channel.
    std::vector<double> engineFit(const std::string& name) const {
        std::vector<double> fit;
        std::istringstream in(read(name));
        for (std::string line; std::getline(in, line);) {
            std::istringstream row(line);
            double channel = 0, counts = 0, simulated = 0;
            if (!(row >> channel >> counts >> simulated)) continue;
            const auto c = static_cast<std::size_t>(std::lround(channel));
            if (fit.size() <= c) fit.resize(c + 1, 0);
            fit[c] = simulated;
        }
        return fit;
    }
    // The curve the data-and-fit plot holds for the first spectrum, by channel (the plot
    // numbers the channels as the engine does, channel 1 at 1).
    static std::vector<double> plottedFit() {
        std::vector<double> out;
        if (!Mod::FitSpectra.dimensioned() || Mod::FitSpectra.UBound() < 0) return out;
        const Mod::FitSpectrumRec& r = Mod::FitSpectra(0);
        if (!r.Fit.dimensioned()) return out;
        for (int k = 0; k <= r.Fit.UBound(); ++k) out.push_back(r.Fit(k));
        return out;
    }
    // Whether the plot holds the fit file's simulated curve (to the file's printed digits).
    bool plotHolds(const std::string& fitFile) const {
        const std::vector<double> file = engineFit(fitFile), plot = plottedFit();
        if (file.size() < 100 || plot.size() < file.size()) return false;
        for (std::size_t c = 1; c < file.size(); ++c)
            if (std::abs(plot[c] - file[c]) > 1e-4 * std::max(1.0, std::abs(file[c]))) return false;
        return true;
    }

    std::unique_ptr<ScopedConfigHome> config;
    // The file dialogs met before the test's own (the batch's).
    std::size_t dialogsAtStart = 0;
    int writes = 0;
};

}  // namespace sim_test
