#pragma once
// The start of every spectra-plot window test: a fresh data directory named after the running
// test, the shared records and settings at their start values, and the element table read
// (the geometry reader names the beam's isotopes from it). The data directory is the new one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace viewertest {

// The working directory at a test's start, given back at its end: the save windows change to
// the data directory, which the test removes, and a later test's file lists start from it.
class WorkingDirectory {
  public:
    WorkingDirectory() : path_(platform::currentDirectory()) {}
    ~WorkingDirectory() { platform::setCurrentDirectory(path_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::string path_;
};

// False when the element table cannot be read.
inline bool freshViewerState(const std::string& prefix, std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    forms::testkit::ensureApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / (prefix + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Mod::BeginSession();
    Mod::ElementData = {};
    const std::string data = TALVO_TEST_DATA_DIR;
    Mod::PathQVR = data.substr(0, data.rfind("/frontend/")) + "/frontend/structure/tests/data";
    const bool read = Mod::ReadIsotopes() == 0;
    Mod::PathQVR.clear();
    Mod::FilePath = dir.string();
    return read;
}

}  // namespace viewertest
