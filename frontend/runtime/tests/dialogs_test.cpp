/*
 * Checks the replaceable dialogs, clipboard and DoEvents hook through the functions that callers
 * use. The slots outlive a single test, so whatever a test installs has to be taken out again:
 * scripts do it when their scope ends, the clipboard and the hook by an explicit second call of
 * the setter.
 */
#include "frontend/runtime/dialogs.hpp"

#include <gtest/gtest.h>

#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

TEST(Dialogs, ScriptedBoxesAnswerInOrderAndGetTheAppTitle) {
    vb::ScriptedDialogs script;
    // The first step demands "save" in the prompt; the second accepts any prompt.
    script.answerBox(vb::vbNo, "save").answerBox(vb::vbCancel);
    EXPECT_EQ(vb::MsgBox("Do you want to save?", vb::vbYesNo), vb::vbNo);
    EXPECT_EQ(vb::MsgBox("Go on?", vb::vbYesNoCancel, "Own title"), vb::vbCancel);
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].title, "Talvo");
    EXPECT_EQ(script.boxes[1].title, "Own title");
    EXPECT_TRUE(script.done());
}

TEST(Dialogs, UnexpectedBoxOrWrongPromptFails) {
    vb::ScriptedDialogs script;
    EXPECT_THROW(vb::MsgBox("surprise"), vb::UnexpectedDialog);
    script.answerBox(vb::vbOK, "expected text");
    // The wrong prompt still uses up its step, so the file answer added next is at the front when
    // the last box arrives.
    EXPECT_THROW(vb::MsgBox("other text"), vb::UnexpectedDialog);
    script.answerFile(std::nullopt);
    EXPECT_THROW(vb::MsgBox("a box where a file dialog was scripted"), vb::UnexpectedDialog);
}

TEST(Dialogs, ScriptRestoresThePreviousDialogs) {
    {
        vb::ScriptedDialogs outer;
        {
            vb::ScriptedDialogs inner;
            EXPECT_EQ(&vb::dialogs(), &inner);
        }
        EXPECT_EQ(&vb::dialogs(), &outer);
    }
    // The headless default answers with the default button.
    EXPECT_EQ(vb::MsgBox("x", vb::vbYesNo + vb::vbDefaultButton2), vb::vbNo);
    // No default-button bits means button 1, which is Yes in this set.
    EXPECT_EQ(vb::MsgBox("x", vb::vbYesNoCancel), vb::vbYes);
    EXPECT_FALSE(vb::dialogs().fileDialog({}).has_value());
}

TEST(Dialogs, DefaultAnswers) {
    struct Case {
        // The sums follow the style layout: 3 + 512 is the third button of Yes/No/Cancel, and the
        // 32 in 4 + 32 + 256 is an icon that must not affect the answer.
        int style, answer;
    } cases[] = {{0, vb::vbOK},
                 {1, vb::vbOK},
                 {1 + 256, vb::vbCancel},
                 {3 + 512, vb::vbCancel},
                 {4 + 32 + 256, vb::vbNo},
                 {5, vb::vbRetry},
                 {2 + 512, vb::vbIgnore}};
    for (const auto& c : cases) EXPECT_EQ(vb::defaultAnswer(c.style), c.answer) << c.style;
}

TEST(Dialogs, FileDialogRecordsWhatWasAsked) {
    vb::ScriptedDialogs script;
    script.answerFile(vb::FileDialogAnswer{"/data/b.spx", 2});
    vb::FileDialogSpec spec;
    spec.filter = "Batch (*.spc)|*.spc|Result (*.spx)|*.spx";
    auto answer = vb::dialogs().fileDialog(spec);
    // ASSERT stops the test here, since the lines below dereference the answer.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->fileName, "/data/b.spx");
    EXPECT_EQ(answer->filterIndex, 2);
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    EXPECT_EQ(script.fileDialogs[0].filter, spec.filter);
}

TEST(Clipboard, MemoryClipboardAndInstalledOne) {
    vb::clipboard().setText("a\tb\n");
    EXPECT_EQ(vb::clipboard().getText(), "a\tb\n");
    vb::MemoryClipboard mine;
    vb::Clipboard* old = vb::setClipboard(&mine);
    // The text set above went to the default clipboard, so it must not show through the new one.
    EXPECT_EQ(vb::clipboard().getText(), "");
    vb::clipboard().setPicture(vb::Picture{1, 1, {0xffff0000u}});
    EXPECT_EQ(mine.picture().width, 1);
    // Must happen before mine goes out of scope, because the slot only holds a pointer to it.
    vb::setClipboard(old);
    vb::clipboard().clear();
    EXPECT_EQ(vb::clipboard().getText(), "");
}

TEST(DoEvents, RunsTheInstalledHook) {
    int runs = 0;
    vb::DoEvents();  // no hook: nothing happens
    // The hook refers to the local runs, so it has to be removed before the test returns.
    auto old = vb::setDoEventsHook([&] { ++runs; });
    vb::DoEvents();
    vb::DoEvents();
    vb::setDoEventsHook(old);
    vb::DoEvents();
    // The third call after installing comes when the old hook is back, so it must not count.
    EXPECT_EQ(runs, 2);
}

}  // namespace
