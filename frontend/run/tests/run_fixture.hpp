#pragma once
// The front-end state of a test with the run settings at their start-up values, a recording
// run set-up window, a data directory and an engine directory of the test's own.

#include <filesystem>
#include <string>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/run/qvrsetup_view.hpp"
#include "frontend/run/run_settings.hpp"

namespace run_test {

namespace fs = std::filesystem;

class RunTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::setQVRsetup(&setup);
        eng = (root / "eng").string();
        fs::create_directories(eng);
        Mod::FilePath = data;
        Mod::PathQVR = eng;
    }
    void TearDown() override {
        Mod::setQVRsetup(nullptr);
        StateTest::TearDown();
    }

    // Every shared record at its start value again, in this test's directories.
    void freshSession() {
        Mod::BeginSession();
        Mod::FilePath = data;
        Mod::PathQVR = eng;
    }

    // The names of the data directory's entries, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    Mod::RecordingQVRsetupView setup;
    std::string eng;
};

}  // namespace run_test
