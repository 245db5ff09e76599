#pragma once
// A stand-in engine written by the test into the engine directory as "qvr": it prints its
// working folder, its arguments, a line on standard error and given lines; optionally it
// starts a child, and it may wait until the test lets it go.

#include <signal.h>

#include <chrono>
#include <thread>

#include "frontend/platform/system.hpp"
#include "frontend/profile/prf_checks.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/tests/run_fixture.hpp"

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

    struct StandIn {
        std::vector<std::string> lines;
        bool waitForRelease = false;  // runs until the data directory has "release"
        bool child = false;           // starts a long sleep and writes its id to child.pid
        bool sleepAfter = false;      // sleeps long after its lines
    };
    // Writes the stand-in as program into a folder (the engine directory by default).
    std::string writeStandIn(const StandIn& s, std::string folder = {}) {
        if (folder.empty()) folder = eng;
        std::string script = "#!/bin/sh\necho \"cwd=$(pwd)\"\necho \"args=$*\"\necho oops >&2\n";
        for (const std::string& l : s.lines) script += "echo '" + l + "'\n";
        script += "echo $$ > '" + data + "/engine.pid'\n";
        if (s.child) script += "sleep 300 &\necho $! > '" + data + "/child.pid'\n";
        if (s.waitForRelease)
            script += "while [ ! -f '" + data + "/release' ]; do sleep 0.05; done\n";
        if (s.sleepAfter) script += "sleep 300\n";
        const std::string path = (fs::path(folder) / "qvr").string();
        std::ofstream(path) << script;
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // The batch b with its qvr.bat, as the set-up window writes them.
    void writeBatchAndBat() {
        Mod::BatchName = "b";
        write("b.spc", "x\n");
        Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
    }

    static bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }
    int pidIn(const std::string& name) const { return std::atoi(read(name).c_str()); }
    // Waits (within a bound) until the condition holds.
    template <class F>
    static bool eventually(F condition, int ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool gone(int pid) {
        // An ended child of the stand-in may linger as a zombie until it is reaped.
        return eventually([&] {
            if (!alive(pid)) return true;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string a, b, state;
            stat >> a >> b >> state;
            return state == "Z";
        });
    }
    static std::int16_t running() { return Mod::Module2::GetProcesses(Mod::kEngineImage); }

    std::vector<std::int16_t> checks;
    bool checkPasses = true;
};

}  // namespace run_test
