/*
 * Runs each test inside a fresh temporary directory and restores the process afterwards. SetUp
 * redirects two process-wide settings, the current directory and the console stream, and opens the
 * log; TearDown reverses this. Console text is held in memory, while log text is read back from
 * disk.
 */
#pragma once
// A working folder of its own, the console and the sample log caught as text, for the tests of
// the per-sample set-up.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"

namespace qvr::testing {

class SetupFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-init-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so tmpl names the real directory only after
        // this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        previous_console_ = set_console(&out_);
        ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
    }

    void TearDown() override {
        samplelog::close();
        set_console(previous_console_);
        // Step out of the folder before it is deleted.
        std::filesystem::current_path(old_dir_);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void write_file(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }

    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::vector<std::string> console_lines() const { return lines_of(out_.str()); }

    std::vector<std::string> log_lines() {
        // Lines still buffered would be missing from the separate read below.
        samplelog::flush();
        std::ifstream in(dir_ / "sample.log");
        std::stringstream s;
        s << in.rdbuf();
        return lines_of(s.str());
    }

    void clear_output() { out_.str(""); }

    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace qvr::testing
