// The layout check on small forms: one fault of each kind is found and named, a form laid
// out with room to spare has none, hidden controls and allowed names are passed over.

#include "frontend/forms/testing/layout_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;

// Tests the layout checks by starting from a form without faults and spoiling one thing at a time.
// Tables pair a change with the start of the message it must bring; the loops show the form, apply
// the change, gather the faults and drop the form, so that the next case begins with a fresh
// layout. The Sheet cases look at the form by itself. The Child cases show a form inside a main
// frame on a screen of known size, where being visible and readable counts too.
struct Sheet : Form {
    Frame Frame1{*this, "Frame1"};
    Label Label1{Frame1, "Label1"};
    TextBox Text1{Frame1, "Text1"};
    CommandButton Command1{*this, "Command1"};
    CheckBox Check1{*this, "Check1"};
    SSTab Tabs{*this, "Tabs", 3};
    ComboBox Combo1{*this, "Combo1"};        // takes typing
    ComboBox Combo2{*this, "Combo2", 2};     // a list to choose from

    Sheet() : Form("Sheet") {
        Move(0, 0, 9000, 6000);
        // The rows keep at least 180 units apart: the frame ends at 120 + 1500 = 1620 and the
        // button starts at 1800. A smaller gap may turn the roomy form into one with a fault and
        // upset every case built on it.
        Frame1.Move(120, 120, 6000, 1500);
        Frame1.setCaption("Range");
        Label1.Move(120, 300, 2400, 255);
        Label1.setCaption("Maximum Value");
        // The position counts from the frame, the box's parent. The box ends at 2700 + 1500 = 4200
        // of the frame's 6000; the case that moves it to 5000 takes it to 6500, past the frame's
        // edge.
        Text1.Move(2700, 270, 1500, 315);
        Text1.setText("25000");
        Command1.Move(120, 1800, 2400, 375);
        Command1.setCaption("Add roughness ...");
        Check1.Move(120, 2400, 3000, 255);
        Check1.setCaption("Substrate");
        Tabs.Move(120, 2880, 6000, 1500);
        for (int i = 0; i < 3; ++i) Tabs.setTabCaption(i, "Page " + std::to_string(i));
        Combo1.Move(120, 4560, 3000, 315);
        Combo1.setText("121691.6");
        Combo2.Move(3300, 4560, 3000, 315);
        for (const char* item : {"Compression 2", "No compression"}) Combo2.AddItem(item);
        Combo2.setListIndex(1);
    }
};

class LayoutCheck : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ensureApplication(); }
    // the<Sheet>() hands out a shared form, and a failed ASSERT leaves a test before the reset in
    // its loop. Resetting here as well keeps a spoiled form from reaching the next test.
    void TearDown() override { Forms::reset(); }
};

TEST_F(LayoutCheck, ARoomyFormHasNoFaults) {
    Sheet& f = the<Sheet>();
    f.Show();
    EXPECT_EQ(testkit::layoutFaults(f), std::vector<std::string>{});
}

TEST_F(LayoutCheck, EachKindOfFaultIsFoundAndNamed) {
    struct Case {
        const char* what;
        std::function<void(Sheet&)> spoil;
        // Only the start is compared because the rest of the message holds measured sizes, which
        // depend on the font.
        const char* fault;  // the start of the one line expected
    };
    const Case cases[] = {
        {"a label narrower than its caption", [](Sheet& f) { f.Label1.setWidth(300); },
         "Label1: caption \"Maximum Value\" needs "},
        {"a wrapped caption taller than its label",
         [](Sheet& f) {
             f.Label1.setWordWrap(true);
             // At this width the caption breaks into more than one line, while the height stays at
             // 255, enough for a single line.
             f.Label1.setWidth(600);
         },
         "Label1: caption \"Maximum Value\" needs "},
        {"a wrapped caption with a word wider than its label",
         [](Sheet& f) {
             f.Label1.setWordWrap(true);
             // The extra height gives the wrapped lines room, which leaves the long word without a
             // break as the one thing that does not fit.
             f.Label1.setHeight(1000);
             f.Label1.setCaption("Directory: measurements_of_the_second_beam_time");
         },
         "Label1: caption \"Directory: measurements"},
        {"a number box that scrolls its number", [](Sheet& f) { f.Text1.setText("100000000000000"); },
         "Text1: text \"100000000000000\" needs "},
        {"a button narrower than its caption", [](Sheet& f) { f.Command1.setWidth(600); },
         "Command1: caption \"Add roughness ...\" needs "},
        {"a check box narrower than its caption", [](Sheet& f) { f.Check1.setWidth(500); },
         "Check1: caption \"Substrate\" needs "},
        {"a frame narrower than its caption",
         [](Sheet& f) {
             f.Frame1.setCaption("Relative Concentration of the logical element, with its limits");
             // Still wider than 4200, where Text1 ends, so the caption is at fault and the box
             // does not reach out of the frame as well.
             f.Frame1.setWidth(4400);
         },
         "Frame1: caption \"Relative Concentration"},
        {"tabs squeezed into a narrow tab control",
         [](Sheet& f) {
             for (int i = 0; i < 3; ++i) f.Tabs.setTabCaption(i, "Exception number " + std::to_string(i));
             f.Tabs.setWidth(1500);
         },
         "Tabs: tab captions "},
        {"a combo box whose typed value scrolls", [](Sheet& f) { f.Combo1.setWidth(700); },
         "Combo1: text \"121691.6\" needs "},
        {"a list combo box narrower than the entry it shows", [](Sheet& f) { f.Combo2.setWidth(1300); },
         "Combo2: text \"No compression\" needs "},
        {"a box reaching out of its frame", [](Sheet& f) { f.Text1.setLeft(5000); },
         "Text1: lies at "},
        {"a button reaching out of the window", [](Sheet& f) { f.Command1.setLeft(8000); },
         "Command1: lies at "},
        {"two controls on each other", [](Sheet& f) { f.Check1.setTop(1900); },
         "Command1: overlaps Check1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet& f = the<Sheet>();
        f.Show();
        c.spoil(f);
        const std::vector<std::string> faults = testkit::layoutFaults(f);
        // Exactly one line is asked for, so a change must not bring a second fault with it, and
        // two controls on each other are reported once, under one of their names.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults.front());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(faults.front().rfind(c.fault, 0), 0u) << faults.front();
        Forms::reset();
    }
}

TEST_F(LayoutCheck, ABoxSetIntoTheBlanksOfACaptionHidesNothing) {
    struct Case {
        const char* what;
        std::function<void(Sheet&)> change;
        bool hidden;
    };
    const Case cases[] = {
        {"the box in the blanks", [](Sheet&) {}, false},
        {"the box over the label's words", [](Sheet& f) { f.Text1.setLeft(120); }, true},
        {"the box over the last words", [](Sheet& f) { f.Text1.setLeft(3360); }, true},
        {"a bordered label, whose border the box crosses", [](Sheet& f) { f.Label1.setBorderStyle(1); }, true},
        {"the label drawn over the box", [](Sheet& f) { f.Label1.ZOrder(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet& f = the<Sheet>();
        f.Show();
        // The label now runs from 120 to 4320 and the box below from 1320 to 1920, so the box lies
        // wholly within the label, over the run of 60 blanks between "Charge:" and "uC".
        f.Label1.Move(120, 300, 4200, 255);
        f.Label1.setCaption("Charge:" + std::string(60, ' ') + "uC");
        f.Text1.Move(1320, 270, 600, 315);
        f.Text1.setText("10.0");
        // Applied after the common layout, which would otherwise overwrite the position a case
        // gives the box.
        c.change(f);
        const std::vector<std::string> faults = testkit::layoutFaults(f);
        if (c.hidden) {
            EXPECT_EQ(faults, std::vector<std::string>{"Label1: overlaps Text1"});
        } else {
            EXPECT_EQ(faults, std::vector<std::string>{});
        }
        Forms::reset();
    }
}

TEST_F(LayoutCheck, HiddenControlsAndAllowedNamesArePassedOver) {
    Sheet& f = the<Sheet>();
    f.Show();
    // Two faults are made on purpose: this one is passed over while the frame around the label is
    // hidden, the button's because its name is allowed. Showing the frame again brings back just
    // the first.
    f.Label1.setWidth(300);
    f.Command1.setWidth(600);
    f.Frame1.setVisible(false);  // and the label inside it
    EXPECT_EQ(testkit::layoutFaults(f, {"Command1"}), std::vector<std::string>{});
    f.Frame1.setVisible(true);
    EXPECT_EQ(testkit::layoutFaults(f, {"Command1"}).size(), 1u);
}

// The sheet as a child of the program's frame, maximised on the test platform's 1280x800
// screen: what the screen shows of it is checked too.
struct Child : Form {
    Frame Frame1{*this, "Frame1"};
    CheckBox Check1{Frame1, "Check1"};
    Label Label1{Frame1, "Label1"};
    ComboBox Combo1{*this, "Combo1", 2};
    // A patch of colour behind the box, made before it and so drawn under it.
    Label Label2{*this, "Label2"};
    TextBox Text1{*this, "Text1"};
    CommandButton Command1{*this, "Command1"};

    Child() : Form("Child", true) {
        Move(0, 0, 6000, 4000);
        Frame1.Move(120, 120, 4000, 1500);
        Frame1.setCaption("Layer");
        // A bare box beside the label that names it: its design caption never shows.
        Check1.Move(120, 300, 255, 255);
        Label1.Move(420, 300, 1500, 255);
        Label1.setCaption("Substrate");
        // The patch stands out 30 units on each side of Text1, which covers 120 to 1620 across and
        // 1800 to 2115 down. With no caption and no border it loses nothing under the box; the
        // last two cases give it one or the other.
        Label2.Move(90, 1770, 1560, 375);
        Label2.setCaption("");
        Label2.setBackColor(vbWhite);
        Text1.Move(120, 1800, 1500, 315);
        Text1.setText("12.5");
        Command1.Move(120, 2400, 1500, 375);
        Command1.setCaption("Done");
        // Made on the window, shown over the frame it lies in.
        Combo1.Move(2400, 300, 1500, 315);
        // Brings the box in front of the frame. The case that later calls ZOrder(0) on Frame1
        // reverses this and hides the box.
        Combo1.ZOrder(0);
    }
};

TEST_F(LayoutCheck, OnTheScreenWhatCannotBeSeenOrReadIsFound) {
    MDIForm& frame = testkit::showMainFrame();
    // The cases are measured against this screen size, so the test stops here if the frame cannot
    // be brought to it.
    ASSERT_TRUE(testkit::maximiseOnScreen(frame, 1280, 800));
    struct Case {
        const char* what;
        std::function<void(Child&)> spoil;
        const char* fault;  // the start of a line expected ("" for none)
    };
    const Case cases[] = {
        {"a child laid out with room to spare", [](Child&) {}, ""},
        {"a window reaching below the frame's client area", [](Child& f) { f.setTop(9000); },
         "Child: window at "},
        {"a button below the part of the window the frame shows",
         [](Child& f) {
             // The window is made taller than the button's new position, so the button still lies
             // inside its own window and is out of sight only because the frame shows less than
             // that.
             f.setHeight(20000);
             f.Command1.setTop(12000);
         },
         "Command1: lies at "},
        {"a caption in a face too small to read", [](Child& f) { f.Label1.setFontSize(6); },
         "Label1: font "},
        {"a design name left as the text", [](Child& f) { f.Text1.setText("Text1"); },
         "Text1: shows its design name"},
        {"a button with neither caption nor picture", [](Child& f) { f.Command1.setCaption(""); },
         "Command1: a button with neither"},
        {"a combo box under the frame it lies in", [](Child& f) { f.Frame1.ZOrder(0); },
         "Frame1: overlaps Combo1"},
        {"a label with a caption under a box", [](Child& f) { f.Label2.setCaption("Thickness"); },
         "Label2: overlaps Text1"},
        {"a bordered label under a box", [](Child& f) { f.Label2.setBorderStyle(1); },
         "Label2: overlaps Text1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child& f = the<Child>();
        f.Show();
        c.spoil(f);
        const std::vector<std::string> faults = testkit::screenLayoutFaults(f);
        if (!*c.fault) {
            EXPECT_EQ(faults, std::vector<std::string>{});
        } else {
            // Any of the lines may match, since a change here may bring other faults along with
            // the expected one.
            const bool found = std::any_of(faults.begin(), faults.end(),
                                           [&](const std::string& l) { return l.rfind(c.fault, 0) == 0; });
            EXPECT_TRUE(found) << (faults.empty() ? "no fault" : faults.front());
        }
        // Drops just the child, so that the next case builds a new one; the main frame shown
        // before the loop serves all of them.
        Unload<Child>();
    }
}

}  // namespace
