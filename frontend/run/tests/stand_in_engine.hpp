#pragma once
// A stand-in engine a test writes as the program "qvr": it prints its working folder, its
// arguments, a line on standard error and given lines; optionally it starts a child, and it
// may wait until the test lets it go. With the waits on processes the tests of runs need.

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/run/engine_run.hpp"

namespace run_test {

namespace fs = std::filesystem;

// What a stand-in engine does after it has printed its folder, arguments and error line.
struct StandIn {
    std::vector<std::string> lines;
    bool waitForRelease = false;  // runs until the data directory has "release"
    bool child = false;           // starts a long sleep and writes its id to child.pid
    bool sleepAfter = false;      // sleeps long after its lines
};

// Writes the stand-in as the program "qvr" of a folder (a link of that name goes first, so
// that what it points to is left as it is); it notes its id in data/engine.pid.
inline std::string writeStandIn(const StandIn& s, const std::string& folder, const std::string& data) {
    std::string script = "#!/bin/sh\necho \"cwd=$(pwd)\"\necho \"args=$*\"\necho oops >&2\n";
    for (const std::string& l : s.lines) script += "echo '" + l + "'\n";
    script += "echo $$ > '" + data + "/engine.pid'\n";
    if (s.child) script += "sleep 300 &\necho $! > '" + data + "/child.pid'\n";
    if (s.waitForRelease)
        script += "while [ ! -f '" + data + "/release' ]; do sleep 0.05; done\n";
    if (s.sleepAfter) script += "sleep 300\n";
    const fs::path path = fs::path(folder) / "qvr";
    fs::remove(path);
    std::ofstream(path) << script;
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
}

inline bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }
// Waits (within a bound) until the condition holds.
template <class F>
bool eventually(F condition, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
inline bool gone(int pid) {
    // An ended child of the stand-in may linger as a zombie until it is reaped.
    return eventually([&] {
        if (!alive(pid)) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string a, b, state;
        stat >> a >> b >> state;
        return state == "Z";
    });
}
// The engines the front end started that still run.
inline std::int16_t runningEngines() { return Mod::Module2::GetProcesses(Mod::kEngineImage); }

}  // namespace run_test
