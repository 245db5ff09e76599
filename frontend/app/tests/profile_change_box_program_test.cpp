// The profile editor's change boxes as a user meets them: View QVR > Profile file Editor on the
// multilayer example our engine ran, layers chosen in the list, a value typed and Enter. An
// applied value leaves the box with the keyboard, its caret after the last character and a
// white background once the window's events have run; a value shown in its normal form first
// stays yellow until the second Enter.

#include <gtest/gtest.h>

#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using talvo_program::ProgramTest;

constexpr forms::Color kWhite = forms::RGB(255, 255, 255);
constexpr forms::Color kYellow = forms::RGB(255, 255, 0);

class ProfileChangeBox : public ProgramTest {
  protected:
    ProfileChangeBox() { user.keepWarnings = true; }
    PRFroughness& open() {
        copyExampleRun("rbs-multilayer");
        start();
        openBatch("mlay.spc");
        from = user.shown.size();
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuPRFeditor");
        EXPECT_TRUE(entry && entry->choose());
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<PRFroughness>()) << boxesSince(from);
        return forms::the<PRFroughness>();
    }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setEnabled(false);
        box.setText("");
        box.setEnabled(true);
        driver.type(box, text);
    }
    std::size_t from = 0;
};

struct Case {
    const char* typed;
    // What the box shows after the first Enter, and whether that Enter applied the value.
    const char* shown;
    bool applied;
    float thickness;  // layers 1 and 3 after the last Enter
};

// Thicknesses set "to (TFU)" on layers 1 and 3 of 200, 1500 and 20000.
TEST_F(ProfileChangeBox, AnAppliedValueLeavesTheBoxWhiteWithItsCaretAtTheEnd) {
    PRFroughness& p = open();
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    driver.select(p.List1, 0);
    driver.select(p.List1, 2, 2);
    ASSERT_EQ(p.List1.SelCount(), 2);
    forms::TextBox& box = p.Text1(0);
    ASSERT_TRUE(box.Enabled());
    driver.activate(p);

    const Case cases[] = {{"250", "250", true, 250},
                          {".5", "0.5", false, 0.5f},
                          {"1e3", "1000", false, 1000},
                          {"12.50", "12.50", true, 12.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const float before = Mod::PRFfile.Values(1, 0);
        retype(box, c.typed);
        driver.type(box, "\r");
        vb::DoEvents();
        EXPECT_EQ(box.Text(), c.shown);
        if (!c.applied) {
            EXPECT_EQ(Mod::PRFfile.Values(1, 0), before);
            EXPECT_EQ(box.BackColor(), kYellow);
            driver.type(box, "\r");
            vb::DoEvents();
        }
        EXPECT_FLOAT_EQ(Mod::PRFfile.Values(1, 0), c.thickness);
        EXPECT_FLOAT_EQ(Mod::PRFfile.Values(3, 0), c.thickness);
        EXPECT_EQ(Mod::PRFfile.Values(2, 0), 1500);
        EXPECT_EQ(box.BackColor(), kWhite);
        EXPECT_EQ(box.SelStart(), static_cast<int>(box.Text().size()));
        EXPECT_TRUE(driver.hasKeyboard(box));
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "profile-change-box.png").empty());
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

}  // namespace
