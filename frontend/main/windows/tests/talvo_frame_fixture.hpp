#pragma once
// The program as a user starts it, for window tests: a fresh folder with a copy of a data
// directory our engine wrote, an engine directory with the element tables and a stand-in
// engine, a registry of its own, and the frame and main window started as the program does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/viewer.hpp"

namespace talvo_frame_test {

namespace fs = std::filesystem;

class TalvoFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("talvo_frame_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root);
        data = (root / "data").string();
        engine = (root / "engine").string();
        start = (root / "start").string();
        for (const std::string& d : {data, engine, start}) fs::create_directories(d);
        oldDirectory = platform::currentDirectory();
        platform::setCurrentDirectory(start);
        const char* p = std::getenv("PATHQVR");
        oldPathQVR = p ? p : "";
        ::setenv("PATHQVR", engine.c_str(), 1);
        store = std::make_unique<platform::SettingsStore>((root / "config" / "registry").string());
        EllReg::SetStore(store.get());
        Mod::BeginSession();
        const std::string dir = TALVO_TEST_DATA_DIR;
        const std::string ausi =
            dir.substr(0, dir.rfind("/frontend/")) + "/frontend/main/tests/data/ausi";
        for (const auto& e : fs::directory_iterator(ausi))
            fs::copy_file(e.path(), fs::path(data) / e.path().filename());
        // The engine directory's element tables: copies of the shipped ones, so that the
        // fixture batch's gold and silicon carry their real masses and densities.
        const std::string tables =
            dir.substr(0, dir.rfind("/frontend/")) + "/frontend/structure/tests/data/elements/";
        for (const char* f : {"isotopes.dat", "pscoef.dat"})
            fs::copy_file(tables + f, fs::path(engine) / f);
        vb::setViewer(&viewer);
    }
    void TearDown() override {
        MainWindows::EndTalvo();
        vb::setViewer(nullptr);
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        EllReg::SetStore(nullptr);
        platform::setCurrentDirectory(oldDirectory);
        if (oldPathQVR.empty())
            ::unsetenv("PATHQVR");
        else
            ::setenv("PATHQVR", oldPathQVR.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The stand-in engine: prints the banner, then waits on its input.
    // Started with arguments (a run) it notes its folder and arguments, then keeps running.
    void engineWithBanner(const std::string& banner) {
        const std::string program = engine + "/qvr";
        std::ofstream(program) << "#!/bin/sh\necho '" << banner << "'\n"
                               << "if [ $# -gt 0 ]; then pwd > '" << engine << "/run.txt'; "
                               << "echo \"$@\" >> '" << engine << "/run.txt'; sleep 30; fi\n"
                               << "read x\n";
        ::chmod(program.c_str(), 0755);
    }
    void storeDataDirectory(const std::string& dir) {
        EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath",
                            EllReg::REG_SZ, dir);
    }
    // qvr.bat of the data directory naming the batch.
    void batFor(const std::string& batch) {
        Mod::FilePath = data;
        Mod::PathQVR = engine;
        Mod::BatchName = batch;
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
        Mod::BeginSession();
        platform::setCurrentDirectory(start);
    }
    // The program's own start-up.
    Talvo_MDI& startTalvo() { return MainWindows::StartTalvo(); }
    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string registryValue(const std::string& name) {
        return EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, name);
    }
    // The started program on the fixture batch, with no boxes on the way.
    Talvo_MDI& startOnAusi() {
        engineWithBanner("QVR v9.6i 30Riz16 rev 30Riz16");
        batFor("ausi");
        storeDataDirectory(data);
        return startTalvo();
    }

    fs::path root;
    std::string data, engine, start, oldDirectory, oldPathQVR;
    std::unique_ptr<platform::SettingsStore> store;
    vb::RecordingViewer viewer;
    forms::testkit::Driver user;
};

}  // namespace talvo_frame_test
