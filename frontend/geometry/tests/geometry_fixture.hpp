#pragma once
// A fresh front-end state for each geometry test: start values, a recording main window,
// scripted boxes that must all be used, a data directory of the test's own (also the current
// directory) and a helper for the element list of the current structure.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace geometry_test {

namespace fs = std::filesystem;

class GeometryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("talvo_geometry_" + std::to_string(getpid()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        data = (root / "data").string();
        oldDirectory = platform::currentDirectory();
        Mod::ResetSharedState();
        Mod::setQVRcontrol(&view);
        Mod::FilePath = data;
        platform::setCurrentDirectory(data);
    }

    void TearDown() override {
        EXPECT_TRUE(dialogs.done()) << "a scripted answer was not used";
        Mod::setQVRcontrol(nullptr);
        Mod::ResetSharedState();
        setElements({});
        platform::setCurrentDirectory(oldDirectory);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A file below the data directory; returns its path.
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

    // The real elements of the current structure, and how many of its logical elements own a
    // molecule (numbered 1, 2, ...).
    static void setElements(const std::vector<std::string>& names, int molecules = 0) {
        Mod::ElementList.Nelts = static_cast<std::int16_t>(names.size());
        Mod::ElementList.Names.ReDim(0, static_cast<int>(names.size()) + 1);
        for (std::size_t i = 0; i < names.size(); ++i)
            Mod::ElementList.Names(static_cast<int>(i) + 1) = names[i];
        Mod::TargetRecList& list = Mod::STRfile.TRL;
        list.nLE = static_cast<std::int16_t>(molecules);
        list.LogElt.ReDim(0, molecules);
        for (int i = 1; i <= molecules; ++i) list.LogElt(i).MolIndex = static_cast<std::int16_t>(i);
        list.MRL.nMol = static_cast<std::int16_t>(molecules);
    }

    // The engine directory the build assembles.
    static std::string engineHome() {
        const char* env = std::getenv("PATHQVR");
        return env && *env ? std::string(env) : std::string(TALVO_BUILD_DIR) + "/qvr-home";
    }

    // The prompts and titles of the boxes shown so far.
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& b : dialogs.boxes) t.push_back(b.title);
        return t;
    }

    vb::ScriptedDialogs dialogs;
    Mod::RecordingQVRcontrolView view;
    fs::path root;
    std::string data;
    std::string oldDirectory;
};

}  // namespace geometry_test
