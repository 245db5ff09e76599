#pragma once
// The program as a user meets it, for the frame's tests: the program started through its own
// start-up on a copy of the example run our engine made of gold on silicon, with the build's
// engine in the engine directory (or, for the start-up's reading of the engine's banner, an
// engine of the test's own that prints a chosen one), and the example's batch opened through
// Batch > OpenBatch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace talvo_frame_test {

namespace fs = std::filesystem;

class TalvoFrame : public window_test::WindowTest {
  protected:
    // An engine that prints the banner, then waits on its input. Started with arguments (a
    // run) it notes its folder and arguments in run.txt of the engine directory, then keeps
    // running.
    void engineWithBanner(const std::string& banner) {
        replaceEngine("#!/bin/sh\necho '" + banner + "'\n" + "if [ $# -gt 0 ]; then pwd > '" + engine +
                      "/run.txt'; " + "echo \"$@\" >> '" + engine + "/run.txt'; sleep 30; fi\n" +
                      "read x\n");
    }
    void storeDataDirectory(const std::string& dir) {
        EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath", EllReg::REG_SZ, dir);
    }
    std::string registryValue(const std::string& name) {
        return EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, name);
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A file of the engine directory of the test's own (a link to the build's goes first, so
    // that the build's engine directory is left as it is).
    void writeEngineFile(const std::string& name, const std::string& text) const {
        const fs::path p = fs::path(engine) / name;
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << text;
    }
    // The program started on the example with the build's engine, its batch opened.
    Talvo_MDI& startOnAusi() { return startOnExample("rbs-au-si", "ausi.spc"); }
    // A first session on the example ends by the key "EXIT", which leaves the batch in
    // qvr.bat; the program started again starts on it.
    Talvo_MDI& startOnRunFile() {
        startOnAusi();
        driver.boxes.answerBox(vb::vbNo, "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)");
        EXPECT_TRUE(press("EXIT"));
        EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
        EXPECT_TRUE(exists("qvr.bat"));
        return start();
    }
};

}  // namespace talvo_frame_test
