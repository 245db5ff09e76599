#pragma once
// The run tests' state with the stand-in engine (stand_in_engine.hpp) written into the test's
// engine directory, and the profile check recorded.

#include "frontend/platform/system.hpp"
#include "frontend/profile/prf_checks.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/tests/run_fixture.hpp"
#include "frontend/run/tests/stand_in_engine.hpp"

namespace run_test {

class EngineTest : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        Mod::ProfileCheck = [this](std::int16_t sample, bool quiet) {
            checks.push_back(sample);
            (void)quiet;
            return checkPasses;
        };
        Mod::OSgeneration = 7;
    }
    void TearDown() override {
        Mod::StopAllEngineProcesses();
        Mod::ProfileCheck = Mod::CheckProfileFiles;
        Mod::OSgeneration = 7;
        RunTest::TearDown();
    }

    // Writes the stand-in as program into a folder (the engine directory by default).
    std::string writeStandIn(const StandIn& s, std::string folder = {}) {
        return run_test::writeStandIn(s, folder.empty() ? eng : folder, data);
    }

    // The batch b with its qvr.bat, as the set-up window writes them.
    void writeBatchAndBat() {
        Mod::BatchName = "b";
        write("b.spc", "x\n");
        Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
    }

    int pidIn(const std::string& name) const { return std::atoi(read(name).c_str()); }
    static bool alive(int pid) { return run_test::alive(pid); }
    template <class F>
    static bool eventually(F condition, int ms = 5000) {
        return run_test::eventually(condition, ms);
    }
    static bool gone(int pid) { return run_test::gone(pid); }
    static std::int16_t running() { return runningEngines(); }

    std::vector<std::int16_t> checks;
    bool checkPasses = true;
};

}  // namespace run_test
