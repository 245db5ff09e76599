#pragma once
// The results viewer's window tests: the program started (on an empty data folder; a test
// copies the example run it works on and opens its batch), a memory clipboard, and the
// viewer and the charge dialog placed where the screenshots show them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_viewer.hpp"

namespace tools_window_test {

using window_test::repoPath;

class ToolsWindowTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        // The viewer and the dialog open where the screenshots show them.
        Mod::WindowRect(Mod::Win::TextResults).Left = 60;
        Mod::WindowRect(Mod::Win::DLG_Charge).Left = 60;
        Mod::TextResults::SelectedLine.clear();
        Mod::TextResults::LastListIndex = 0;
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        vb::setClipboard(nullptr);
        WindowTest::TearDown();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // A file of the repository copied into the data folder under a name.
    void copyInto(const std::string& from, const std::string& as) {
        WindowTest::copyInto(repoPath(from), as);
    }
    // The main window on the first sample of an example our engine ran: the example copied
    // into the data folder and its batch opened.
    QVRcontrol& openExample(const std::string& example, const std::string& spc) {
        copyExampleRun(example);
        chooseBatch(spc);
        return forms::the<QVRcontrol>();
    }
    std::vector<std::string> items(const forms::ListBox& l) const {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }

    vb::MemoryClipboard clipboard;
};

}  // namespace tools_window_test
