#pragma once
// The Simulation window under test: the hand-shake window real, the viewer, the structure plot
// and the data-and-fit plot recording, a batch of one sample with one spectrum, and a current
// structure of silicon, oxygen and gold.

#include <memory>
#include <string>

#include "frontend/main/session.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/engine_fixture.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"

namespace sim_test {

// Opens the structure helper of the simulation tests to this fixture.
struct Structures : sim_test::SimTest {
    using SimTest::setStructure;
};

inline const LE kSi{"Si", 28.0855f, 4.994f};
inline const LE kO{"O", 15.999f, 4.28f};
inline const LE kAu{"Au", 196.97f, 5.9f};

class SimulationWindowTest : public run_test::EngineTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        EngineTest::SetUp();
        config = std::make_unique<sim_test::ScopedConfigHome>((root / "config").string());
        Simulation::plotfit().Show = [this] { ++fitShows; };
        Simulation::plotfit().Command7_Click = [this] { ++fitRefreshes; };
        Simulation::plotstructure().Show = [this] { ++structureShows; };
        Simulation::plotstructure().Command9_Click = [this] { ++structureRefreshes; };
        previousViewer = vb::setViewer(&viewer);
        Mod::BatchName = "abc";
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        Mod::Samples.resize(2);
        Mod::Samples[1].NumSpectra = 1;
        Mod::Samples[1].Spectra.resize(1);
        Mod::Samples[1].Spectra[0].GeoFile = "abc170";
        Mod::Techen.FromQVRprf = -1;
        Structures::setStructure({kSi, kO, kAu});
        Mod::STRfile.FileName = "abc.str";
        write("abc.str", "structure\n");
        write("abc170.geo", "geometry\n");
        write("abc.spc", "abc.dat 10.0 abc170 abc\n");
        write("qvr.ord", "1\n");
    }
    void TearDown() override {
        forms::Forms::reset();
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        Mod::StopAllEngineProcesses();
        Simulation::setSimulationLink(nullptr);
        Simulation::plotfit() = {};
        Simulation::plotstructure() = {};
        vb::setViewer(previousViewer);
        config.reset();
        EngineTest::TearDown();
    }

    SimulationForm& window() { return forms::the<SimulationForm>(); }
    int mark(const std::string& name) {
        bool failed = false;
        const int m = Simulation::ArchiveMark(name, 0, failed);
        EXPECT_FALSE(failed) << name;
        return m;
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // A profile of three layers over the three elements, roughness-free.
    void writeThreeLayers(const std::string& name) {
        write(name, "3\n100 1 1 0\n200 0 1 1\n300 1 0 0\n");
    }
    template <class F>
    bool tickUntil(F condition, int ms = 20000) {
        return sim_test::tickUntil(user, condition, ms);
    }

    forms::testkit::Driver user;
    vb::RecordingViewer viewer;
    vb::Viewer* previousViewer = nullptr;
    int fitShows = 0, fitRefreshes = 0, structureShows = 0, structureRefreshes = 0;
    std::unique_ptr<sim_test::ScopedConfigHome> config;
};

}  // namespace sim_test
