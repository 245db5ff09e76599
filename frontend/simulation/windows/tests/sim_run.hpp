#pragma once
// Running engines in the window tests: the engine of the build set up as the engine
// directory, and the hand-shake timer ticking on the test clock while an engine works.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "frontend/forms/testing/driver.hpp"

namespace sim_test {

// The engine of the build with the reference data of the build's engine directory, linked
// into the engine directory eng.
inline void linkBuiltEngine(const std::string& eng) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(TALVO_QVR_HOME)) {
        if (e.path().filename() == "qvr") continue;
        fs::create_symlink(e.path(), fs::path(eng) / e.path().filename());
    }
    fs::create_symlink(TALVO_QVR, fs::path(eng) / "qvr");
}

// Ticks the timer (and lets the engine run) until the condition holds, within a bound.
template <class F>
bool tickUntil(forms::testkit::Driver& user, F condition, int ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        user.advance(200);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

}  // namespace sim_test
