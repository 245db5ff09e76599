#pragma once
// The results viewer's window tests: the sample display's state, the front end's windows
// connected as the program connects them, a memory clipboard, a recording viewer, and the main
// window on a one-sample batch whose lists the sample display filled.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_viewer.hpp"

namespace tools_window_test {

// A file of the repository by its path from the top.
inline std::string repoPath(const std::string& relative) {
    const std::string dir = TALVO_TEST_DATA_DIR;
    return dir.substr(0, dir.rfind("/frontend/")) + "/" + relative;
}

class ToolsWindowTest : public show_sample_test::ShowSampleTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        ShowSampleTest::SetUp();
        forms::testkit::ensureApplication();
        for (auto& r : Mod::WindowRects) r.Open = false;
        // The viewer and the dialog open where the screenshots show them.
        Mod::WindowRect(Mod::Win::TextResults).Left = 60;
        Mod::WindowRect(Mod::Win::DLG_Charge).Left = 60;
        Mod::TextResults::SelectedLine.clear();
        Mod::TextResults::LastListIndex = 0;
        vb::setClipboard(&clipboard);
        previousViewer = vb::setViewer(&viewer);
        // The engine that wrote the reports.
        Mod::QVRverSyn = 9;
        Mod::QVRver = "9.6i";
        Mod::QVRlongver = "QVR v9.6i 30Riz16 rev 30Riz16";
    }
    void TearDown() override {
        forms::Forms::reset();
        for (auto& r : Mod::WindowRects) r.Open = false;
        MainWindows::hooks() = MainWindows::Hooks{};
        Mod::TextResults::links() = {};
        Mod::ResultWindowRefresh(Mod::Win::TextResults) = {};
        vb::setViewer(previousViewer);
        vb::setClipboard(nullptr);
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        ShowSampleTest::TearDown();
        Mod::BeginSession();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    void copyInto(const std::string& from, const std::string& as) {
        std::filesystem::copy_file(repoPath(from), std::filesystem::path(data) / as,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The main window on sample 1 of a one-sample batch, its lists filled by the sample display.
    QVRcontrol& mainWindow(const std::string& batch, const std::vector<Spec>& spectra,
                           const std::string& structure) {
        QVRcontrol& w = forms::the<QVRcontrol>();
        w.setCaption("Talvo Control");
        Mod::ControlCaptionLength = static_cast<std::int16_t>(w.Caption().size());
        Mod::BatchName = batch;
        sample(1, spectra, structure);
        Mod::CurSample = 1;
        w.Combo1.setEnabled(false);
        w.Combo1.AddItem("1");
        w.Combo1.setListIndex(0);
        w.Combo1.setEnabled(true);
        w.Show();
        Mod::ShowSample(1);
        return w;
    }
    std::vector<std::string> items(const forms::ListBox& l) const {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }

    forms::testkit::Driver user;
    vb::MemoryClipboard clipboard;
    vb::RecordingViewer viewer;
    vb::Viewer* previousViewer = nullptr;
};

}  // namespace tools_window_test
