// Values set by code raise their events inside the setter, enabled or not; a value the
// control already holds raises nothing; removing or clearing raises nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;

// Builds a form with the controls under test, changes them from code and compares the exact
// sequence of handler calls with the one expected. The handlers append to the form's log, so a
// test prepares a state, clears the log where the preparation left entries, takes the step to be
// measured and reads the log. Every test makes its own form, which keeps their logs apart. The
// later tests also use the form as the parent of extra lists, combo boxes and control arrays, and
// check indexes, contents and VbError besides events.
struct EventForm : Form {
    TextBox Text1{*this, "Text1"};
    CheckBox Check1{*this, "Check1"};
    ControlArray<OptionButton> Option1{*this, "Option1"};
    ListBox List1{*this, "List1"};
    ComboBox Combo1{*this, "Combo1", 2};
    VScrollBar VScroll1{*this, "VScroll1"};
    std::vector<std::string> log;

    EventForm() : Form("EventForm") {
        // Registered ahead of the adds below, so that each element gets its own Click as it is
        // loaded. The handler asks the element for its index when it runs, which turns a click on
        // element 2 into "Option1(2).Click".
        Option1.onLoad([this](OptionButton& o) {
            o.Click = [this, &o] {
                log.push_back("Option1(" + std::to_string(o.Index()) + ").Click");
            };
        });
        for (int i : {0, 1, 2}) Option1.add(i);
        // The text is read while the handler runs, so the log also shows that the new value is
        // already stored when Change is raised.
        Text1.Change = [this] { log.push_back("Text1.Change:" + Text1.Text()); };
        Check1.Click = [this] { log.push_back("Check1.Click"); };
        List1.Click = [this] { log.push_back("List1.Click"); };
        Combo1.Click = [this] { log.push_back("Combo1.Click:" + Combo1.Text()); };
        VScroll1.Change = [this] { log.push_back("VScroll1.Change"); };
        // ListAndComboIndexes compares the log without clearing it first, so filling the lists
        // here must log nothing.
        for (const char* s : {"a", "b", "c"}) {
            List1.AddItem(s);
            Combo1.AddItem(s);
        }
    }
    // Marks where a setter starts and ends, so the log shows the event inside it.
    template <class F>
    void traced(const std::string& what, F&& f) {
        // An event queued for later would land after the closing entry, or not at all, and the
        // comparison would fail.
        log.push_back("<" + what);
        f();
        log.push_back(what + ">");
    }
};

using Log = std::vector<std::string>;

class Events : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ensureApplication(); }
};

TEST_F(Events, TextChangeFiresInsideTheSetterOnceAndNotForTheSameText) {
    EventForm f;
    f.Text1.setText("a");
    f.log.clear();
    f.traced("set b", [&] { f.Text1.setText("b"); });
    f.traced("set b again", [&] { f.Text1.setText("b"); });
    EXPECT_EQ(f.log, (Log{"<set b", "Text1.Change:b", "set b>", "<set b again", "set b again>"}));
}

TEST_F(Events, CheckAndOptionClicksOnlyWhereTheValueChanges) {
    EventForm f;
    f.traced("check", [&] { f.Check1.setValue(1); });
    f.Check1.setValue(1);
    // Option 0 is chosen first so that choosing option 2 has a selection to take away. The
    // expected log then holds no entry for option 0, although its value falls back to false.
    f.Option1(0).setValue(true);
    f.log.clear();
    f.traced("option2", [&] { f.Option1(2).setValue(true); });
    EXPECT_EQ(f.log, (Log{"<option2", "Option1(2).Click", "option2>"}));
    EXPECT_FALSE(f.Option1(0).Value());
    EXPECT_FALSE(f.Option1(1).Value());
    EXPECT_TRUE(f.Option1(2).Value());
}

TEST_F(Events, ListAndComboIndexes) {
    EventForm f;
    // Three calls leave two List1.Click entries: the repeated 2 is a value already held, while
    // going to -1 is a change and counts.
    f.List1.setListIndex(2);
    f.List1.setListIndex(2);
    f.List1.setListIndex(-1);
    f.Combo1.setListIndex(1);
    EXPECT_EQ(f.log, (Log{"List1.Click", "List1.Click", "Combo1.Click:b"}));
    EXPECT_EQ(f.Combo1.Text(), f.Combo1.List(1));
    // Three items have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(f.List1.setListIndex(3), VbError);
}

TEST_F(Events, ScrollBarChange) {
    EventForm f;
    f.VScroll1.setValue(5);
    f.VScroll1.setValue(5);
    EXPECT_EQ(f.log, (Log{"VScroll1.Change"}));
}

// Handlers run for code-set values whatever the control's state; a handler that starts
// with the disabled guard does nothing.
TEST_F(Events, DisabledOrHiddenControlsStillRunTheirHandlers) {
    struct Case {
        const char* name;
        bool disable;
    };
    for (Case c : {Case{"disabled", true}, Case{"hidden", false}}) {
        SCOPED_TRACE(c.name);
        EventForm f;
        for (Control* ctl : f.allControls()) {
            if (c.disable)
                ctl->setEnabled(false);
            else
                ctl->setVisible(false);
        }
        // Each value must differ from what the control starts with, since a value already held
        // would raise nothing and leave a gap in the expected log.
        f.Text1.setText("x");
        f.Check1.setValue(1);
        f.Option1(1).setValue(true);
        f.List1.setListIndex(0);
        f.Combo1.setListIndex(2);
        f.VScroll1.setValue(7);
        EXPECT_EQ(f.log, (Log{"Text1.Change:x", "Check1.Click", "Option1(1).Click", "List1.Click",
                              "Combo1.Click:c", "VScroll1.Change"}));
    }
    EventForm g;
    int acted = 0;
    g.Check1.Click = [&] {
        if (!g.Check1.Enabled()) return;
        ++acted;
    };
    g.Check1.setEnabled(false);
    g.Check1.setValue(1);
    EXPECT_EQ(acted, 0);
    g.Check1.setEnabled(true);
    // The value set while disabled was stored, so the box holds 1 by now. Only a different value,
    // here 0, raises Click again and gets past the guard.
    g.Check1.setValue(0);
    EXPECT_EQ(acted, 1);
}

TEST_F(Events, RemovingTheSelectionOrClearingRaisesNothing) {
    EventForm f;
    f.List1.setListIndex(1);
    f.Combo1.setListIndex(1);
    f.log.clear();
    f.List1.RemoveItem(1);
    f.Combo1.RemoveItem(1);
    EXPECT_EQ(f.List1.ListIndex(), -1);
    EXPECT_EQ(f.Combo1.ListIndex(), -1);
    f.List1.setListIndex(1);  // "c"
    f.log.clear();
    // After "b" went, the list is "a", "c" with "c" selected at 1. Removing "a" moves "c" to 0 and
    // the index goes with it, without a Click.
    f.List1.RemoveItem(0);
    EXPECT_EQ(f.List1.ListIndex(), 0) << "the selection follows its item";
    EXPECT_EQ(f.List1.Text(), "c");
    f.List1.Clear();
    f.Combo1.Clear();
    EXPECT_EQ(f.List1.ListIndex(), -1);
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_EQ(f.Combo1.Text(), "");
    EXPECT_TRUE(f.log.empty());
}

TEST_F(Events, ListItemsAndItemData) {
    EventForm f;
    EXPECT_EQ(f.List1.List(5), "") << "past the end reads empty";
    EXPECT_THROW(f.List1.List(-2), VbError);
    f.List1.AddItem("first", 0);
    EXPECT_EQ(f.List1.NewIndex(), 0);
    f.List1.setItemData(0, 42);
    f.List1.AddItem("z");
    EXPECT_EQ(f.List1.ItemData(0), 42);
    // The list is now first, a, b, c, z, so index 4 is "z", whose data was not set and reads 0.
    // The 42 stays with "first".
    EXPECT_EQ(f.List1.ItemData(4), 0);
    EXPECT_THROW(f.List1.RemoveItem(9), VbError);
}

TEST_F(Events, MultiSelectAndCheckStyleLists) {
    EventForm f;
    ListBox multi(f, "List2", false, 1);
    ListBox checks(f, "List3", false, 0, 1);
    // No item has the index -1, so finding 1 in checked later proves that ItemCheck ran and passed
    // the item's index.
    int clicks = 0, checked = -1;
    multi.Click = [&] { ++clicks; };
    checks.ItemCheck = [&](int i) { checked = i; };
    for (const char* s : {"a", "b", "c"}) {
        multi.AddItem(s);
        checks.AddItem(s);
    }
    multi.setSelected(0, true);
    multi.setSelected(2, true);
    // Item 2 is already selected, so this third call adds neither a click nor a selection.
    multi.setSelected(2, true);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(multi.SelCount(), 2);
    EXPECT_TRUE(multi.Selected(2));
    EXPECT_FALSE(multi.Selected(1));
    checks.setSelected(1, true);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(checks.Selected(1));
}

TEST_F(Events, ControlArraysAreSparse) {
    EventForm f;
    ControlArray<Label> Label1{f, "Label1"};
    Label1.Load(0);
    Label1.Load(5);
    // Set after 5 is loaded and before 3 is, so the checks on element 3 show that a new element
    // takes over the caption and position of element 0 as they stand at that moment.
    Label1(0).setCaption("zero");
    Label1(0).setLeft(300);
    Label1.Load(3);
    EXPECT_EQ(Label1.Count(), 3);
    // The bounds are the lowest and highest loaded index, while Count is the number of loaded
    // elements: 0, 3 and 5 give 3, and the gaps do not count.
    EXPECT_EQ(Label1.LBound(), 0);
    EXPECT_EQ(Label1.UBound(), 5);
    EXPECT_TRUE(Label1.exists(3));
    EXPECT_FALSE(Label1.exists(1));
    EXPECT_FALSE(Label1(3).Visible()) << "a loaded element starts hidden";
    EXPECT_EQ(Label1(3).Caption(), "zero");
    EXPECT_FLOAT_EQ(Label1(3).Left(), 300);
    EXPECT_EQ(Label1(5).Index(), 5);
    EXPECT_THROW(Label1(1), VbError);
    EXPECT_THROW(Label1.Load(3), VbError);
    Label1.Unload(3);
    EXPECT_FALSE(Label1.exists(3));
    std::vector<int> seen;
    // Iteration gives pairs of index and element in ascending order and steps over the gaps.
    for (auto& [i, l] : Label1) seen.push_back(i);
    EXPECT_EQ(seen, (std::vector<int>{0, 5}));
}

// The Scroll of a combo box is the user's scrolling of its open list, never a change made by
// code or a pick of an item.
TEST_F(Events, ComboScrollIsTheUsersScrollingOfTheOpenList) {
    EventForm f;
    f.Combo1.Clear();
    for (int i = 0; i < 60; ++i) f.Combo1.AddItem("sample " + std::to_string(i));
    int scrolls = 0;
    f.Combo1.Scroll = [&] { ++scrolls; };
    f.Show();
    testkit::Driver driver;
    f.Combo1.setListIndex(45);
    f.Combo1.setListIndex(2);
    EXPECT_EQ(scrolls, 0) << "code that moves the selection scrolls nothing";
    driver.scroll(f.Combo1, 3);
    EXPECT_GE(scrolls, 1) << "a wheel turn over the open list";
    // One turn of the wheel may raise Scroll more than once, so the disabled box is checked
    // against the count reached here and not against a fixed number.
    const int after = scrolls;
    EXPECT_EQ(f.Combo1.ListIndex(), 2) << "scrolling the list picks nothing";
    f.Combo1.setEnabled(false);
    driver.scroll(f.Combo1, 3);
    EXPECT_EQ(scrolls, after) << "a disabled box takes no input";
}

TEST_F(Events, ComboStyles) {
    EventForm f;
    ComboBox edit(f, "Combo2", 0);
    int changes = 0;
    edit.Change = [&] { ++changes; };
    edit.AddItem("x");
    edit.setText("free text");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.ListIndex(), -1);
    edit.setListIndex(0);
    EXPECT_EQ(edit.Text(), "x");
    EXPECT_EQ(changes, 1) << "choosing an item is a Click, not a Change";
    EXPECT_THROW(f.Combo1.setText("not listed"), VbError);
    // The text is matched to the items without regard to case, so "B" selects "b" at index 1.
    f.Combo1.setText("B");
    EXPECT_EQ(f.Combo1.ListIndex(), 1);
}

}  // namespace
