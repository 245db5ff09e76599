#pragma once
// A fresh front-end state for each test: start values, a recording main window, scripted
// boxes that must all be used, a settings store and a data directory of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace festate_test {

namespace fs = std::filesystem;

class StateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("talvo_state_" + std::to_string(getpid()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        data = (root / "data").string();
        oldDirectory = platform::currentDirectory();
        Mod::BeginSession();
        Mod::setQVRcontrol(&view);
        store = std::make_unique<platform::SettingsStore>((root / "config" / "registry").string());
        EllReg::SetStore(store.get());
    }

    void TearDown() override {
        EXPECT_TRUE(dialogs.done()) << "a scripted answer was not used";
        Mod::setQVRcontrol(nullptr);
        EllReg::SetStore(nullptr);
        Mod::BeginSession();
        platform::setCurrentDirectory(oldDirectory);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A file of the data directory (or any path below the test's folder).
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = fs::path(data) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return fs::exists(fs::path(data) / name); }

    // The main window as the start-up leaves it.
    void startCaption(const std::string& caption) {
        view.setCaption(caption);
        Mod::ControlCaptionLength = static_cast<std::int16_t>(caption.size());
    }

    vb::ScriptedDialogs dialogs;
    Mod::RecordingQVRcontrolView view;
    std::unique_ptr<platform::SettingsStore> store;
    fs::path root;
    std::string data;
    std::string oldDirectory;
};

}  // namespace festate_test
