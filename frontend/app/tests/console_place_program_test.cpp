// The engine console opened from the main window's menu: it stands beside the main control
// window, as high as it, over the rest of the frame's width.

#include <gtest/gtest.h>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

class ConsolePlace : public talvo_program::ProgramTest {};

TEST_F(ConsolePlace, TheConsoleStandsBesideTheMainControlWindow) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    QVRcontrol& control = forms::the<QVRcontrol>();
    forms::Menu* entry = control.findMenu("mnuQVRDOS");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    QVRDOS& console = forms::the<QVRDOS>();
    ASSERT_EQ(console.WindowState(), forms::vbNormal);
    // Within a pixel: the windows are placed in whole pixels.
    const float pixel = forms::Screen().TwipsPerPixelX();
    const float margin = forms::Screen().ScrollBarSize();
    EXPECT_NEAR(console.Top(), 0, pixel);
    EXPECT_NEAR(console.Left(), control.Width(), pixel);
    EXPECT_NEAR(console.Height(), control.Height(), pixel);
    EXPECT_NEAR(console.Width(), forms::mdiFrame()->ScaleWidth() - control.Width() - margin, pixel);
    EXPECT_FALSE(forms::testkit::saveScreenshot(*forms::mdiFrame(), "console-beside-control.png").empty());
}

}  // namespace
