// Closing a window leaves the others in the order the user left them: the window worked in
// before comes back to the front, not the main window.

#include <gtest/gtest.h>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

class WindowOrder : public talvo_program::ProgramTest {
  protected:
    WindowOrder() { user.keepWarnings = true; }
};

TEST_F(WindowOrder, ClosingAChildBringsBackTheWindowWorkedInBefore) {
    copyExampleRun("rbs-au-si");
    Talvo_MDI& frame = start();
    openBatch("ausi.spc");
    // The structure editor, then the log over it.
    ASSERT_TRUE(frame.pressButton("Samp"));
    vb::DoEvents();
    forms::Form* editor = frame.ActiveForm();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Name(), "QVRcontrol");
    ASSERT_TRUE(frame.pressButton("log"));
    vb::DoEvents();
    forms::Form* log = frame.ActiveForm();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->Name(), "TextLog");
    log->Unload();
    vb::DoEvents();
    ASSERT_NE(frame.ActiveForm(), nullptr);
    EXPECT_EQ(frame.ActiveForm()->Name(), editor->Name());
    // The user's own close box does the same.
    ASSERT_TRUE(frame.pressButton("log"));
    vb::DoEvents();
    driver.closeBox(forms::the<TextLog>());
    vb::DoEvents();
    ASSERT_NE(frame.ActiveForm(), nullptr);
    EXPECT_EQ(frame.ActiveForm()->Name(), editor->Name());
}

}  // namespace
