/*
 * Checks the warning box with its switch and log, the batch caption, and the values a session
 * starts with. The tests set the shared state in Mod directly, call the procedure under test, then
 * read back that state together with what the fixture's view and dialogs recorded. A box's answer
 * is queued before the call that opens the box, so the order of lines inside a test matters.
 */
#include "frontend/main/warnings.hpp"

#include "frontend/main/tests/state_fixture.hpp"

namespace {

using festate_test::StateTest;
using Mod::LabelId;

class Warnings : public StateTest {};

// The size test comes first because the unsigned subtraction would wrap for a tail longer than s.
// An empty tail matches any string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Each row runs in a fresh session. In the fourth, style 4 stays 4 and the empty suffix becomes
// two spaces, so the prompt ends in "msg" and two spaces, and the answer vbNo comes back through
// buttons as 7.
TEST_F(Warnings, BoxesAnswersAndLog) {
    struct Case {
        int buttons;
        const char* suffix;
        bool shown;
        int answer;  // 0: no box expected
        int style;   // of the box
        const char* textEnd;
        int buttonsAfter;
        bool shownAfter;
        const char* suffixAfter;
    } cases[] = {
        {0, "", true, vb::vbOK, 1, " (press Cancel to silence this message)", 1, true,
         " (press Cancel to silence this message)"},
        {0, "", true, vb::vbCancel, 1, " (press Cancel to silence this message)", 2, false,
         " (press Cancel to silence this message)"},
        {0, "", false, 0, 0, "", 1, false, " (press Cancel to silence this message)"},
        {4, "", true, vb::vbNo, 4, "msg  ", 7, true, "  "},
        {4, "", true, vb::vbYes, 4, "msg  ", 6, true, "  "},
        {48, "see log", true, vb::vbOK, 49, "msg see log", 1, true, " see log"},
        {3, "", false, 0, 0, "", 3, false, " (press Cancel to silence this message)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + " " + c.suffix + " " + std::to_string(c.answer));
        Mod::BeginSession();
        Mod::SetWarningsShown(c.shown);
        // Set after SetWarningsShown, which clears it when given false; the Cancel row can then
        // show that silencing turned it off.
        Mod::WarningsAutoOn = true;
        // Boxes recorded for earlier rows stay in the list, so only its growth tells whether this
        // call opened one.
        const std::size_t boxesBefore = dialogs.boxes.size();
        if (c.answer) dialogs.answerBox(c.answer);
        std::int32_t buttons = c.buttons;
        std::string suffix = c.suffix;
        Mod::ShowWarning("msg", "title", buttons, suffix);
        EXPECT_EQ(buttons, c.buttonsAfter);
        EXPECT_EQ(suffix, c.suffixAfter);
        EXPECT_EQ(Mod::WarningsShown, c.shownAfter);
        ASSERT_EQ(Mod::WarningLog.size(), 1u);
        EXPECT_EQ(Mod::WarningLog[0], "msg,  title");
        if (c.answer) {
            ASSERT_EQ(dialogs.boxes.size(), boxesBefore + 1);
            EXPECT_EQ(dialogs.boxes.back().style, c.style);
            EXPECT_EQ(dialogs.boxes.back().title, "title");
            EXPECT_TRUE(endsWith(dialogs.boxes.back().prompt, c.textEnd))
                << dialogs.boxes.back().prompt;
        } else {
            EXPECT_EQ(dialogs.boxes.size(), boxesBefore);
        }
        // Holds for the Cancel row alone, where the answer itself switched the warnings off.
        if (c.shown && !c.shownAfter) {
            EXPECT_EQ(view.labelCaption(LabelId::Label19), "Warnings not shown");
            EXPECT_TRUE(view.label(LabelId::Label19).bold);
            EXPECT_FALSE(Mod::WarningsAutoOn);
        }
    }
}

TEST_F(Warnings, SwitchAndLabel) {
    Mod::SetWarningsShown(false);
    EXPECT_FALSE(Mod::WarningsShown);
    EXPECT_FALSE(Mod::WarningsAutoOn);
    Mod::SetWarningsShown(true);
    EXPECT_TRUE(Mod::WarningsShown);
    EXPECT_EQ(view.labelCaption(LabelId::Label19), "Warnings shown");
    EXPECT_FALSE(view.label(LabelId::Label19).bold);
    // Switching on does not bring the automatic switch back.
    EXPECT_FALSE(Mod::WarningsAutoOn);
}

TEST_F(Warnings, ListenerHearsEveryLine) {
    std::vector<std::string> heard;
    Mod::WarningListener = [&](const std::string& line) { heard.push_back(line); };
    // With warnings off no box opens and no answer has to be queued, yet the listener still gets
    // both lines.
    Mod::SetWarningsShown(false);
    Mod::ShowWarning("a", "b");
    Mod::ShowWarning("c", "d", 48);
    EXPECT_EQ(heard, (std::vector<std::string>{"a,  b", "c,  d"}));
}

TEST_F(Warnings, BatchCaption) {
    startCaption("ABC");
    view.setCaption("ABC - old.SPC");
    Mod::BatchName = "mybatch";
    Mod::SetBatchCaption(false);
    EXPECT_EQ(view.caption(), "ABC - mybatch.SPC - Unsaved");
    EXPECT_EQ(Mod::BatchUnsaved, " - Unsaved");
    // The caption's extension follows this label: with SPX in its text the same batch name ends in
    // .SPX.
    view.setLabelCaption(LabelId::Command7, "Display SPX");
    Mod::SetBatchCaption(true);
    EXPECT_EQ(view.caption(), "ABC - mybatch.SPX");
    EXPECT_EQ(Mod::BatchUnsaved, "");
}

TEST_F(Warnings, ASessionBeginsAtTheStartValues) {
    // Each of these differs from its start value, so a check below fails if BeginSession leaves
    // one untouched.
    Mod::BatchName = "x";
    Mod::NumSamples = 4;
    Mod::WarningsShown = false;
    Mod::ResetSamplesOnClear = false;
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    Mod::BeginSession();
    EXPECT_EQ(Mod::BatchName, "");
    EXPECT_EQ(Mod::NumSamples, 0);
    EXPECT_TRUE(Mod::WarningsShown);
    EXPECT_TRUE(Mod::ResetSamplesOnClear);
    EXPECT_EQ(Mod::GeometrySyntax(), -1);
    EXPECT_EQ(Mod::CurrentStructFileName(), "");
    // Ends the test here on a wrong size, before Samples[1] could be read out of range.
    ASSERT_EQ(Mod::Samples.size(), 2u);
    EXPECT_EQ(Mod::Samples[1].Spectra.size(), 2u);
    EXPECT_EQ(Mod::SpecView.size(), 1u);
}

}  // namespace
