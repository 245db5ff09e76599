#pragma once
// Runs the hand-shake timer on the test clock while a real engine process works.

#include <chrono>
#include <thread>

#include "frontend/forms/testing/driver.hpp"

namespace sim_test {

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
