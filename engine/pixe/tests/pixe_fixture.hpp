#pragma once
// Helpers of the PIXE library tests: a private scratch folder for hand-made files, the engine
// directory of the build with the shipped data bases, and the text of a failure.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/runtime/stop.hpp"

namespace qvr::pixetest {

inline std::string engine_dir() {
    return std::string(QVR_BUILD_DIR) + "/qvr-home/";
}

// The text a failing call stops with, or "<no stop>" when it returns.
inline std::string stop_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const StopRun& s) {
        return s.text();
    }
    return "<no stop>";
}

class ScratchDir : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-pixe-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes `text` into the scratch folder; returns the full name.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir_;
};

}  // namespace qvr::pixetest
