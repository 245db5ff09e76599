// The check for design placeholders: which texts are design names, and that a shown window's
// caption, captions, texts and list entries are each looked at, hidden controls passed over.

#include "frontend/forms/testing/placeholder_check.hpp"

#include <gtest/gtest.h>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;

// Tests the search for texts left as design names, first the rule for a single text and then its
// use on a shown window. The rule wants a known kind directly followed by a number, with blanks
// allowed around it but not inside: " Combo1 " counts, "Label 3" and "Texture1" do not. The window
// test starts from a panel with ordinary texts, plants design names in several places and expects
// one line for each, until a control is hidden.
TEST(PlaceholderText, DesignNamesAreAKindAndANumber) {
    const std::pair<const char*, bool> cases[] = {
        {"Text1", true},    {"Label3", true},         {" Combo1 ", true}, {"Check12", true},
        {"Command2", true}, {"Form1", true},          {"File7", true},    {"Text", false},
        {"Text1a", false},  {"Timer running", false}, {"Label 3", false}, {"1000", false},
        {"Layer 2", false}, {"Texture1", false},      {"", false},        {"QVR v9.6i", false},
    };
    for (const auto& [text, placeholder] : cases)
        EXPECT_EQ(testkit::isDesignPlaceholder(text), placeholder) << "\"" << text << "\"";
}

struct Panel : Form {
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
    ListBox List1{*this, "List1"};
    CheckBox Check1{*this, "Check1"};
    Panel() : Form("Panel") {
        Move(0, 0, 6000, 4000);
        Label1.Move(120, 120, 2400, 255);
        Text1.Move(120, 480, 2400, 315);
        List1.Move(120, 900, 2400, 1200);
        Check1.Move(120, 2300, 2400, 255);
        // The controls keep names such as "Label1"; what counts is the text they show, so ordinary
        // texts here make the panel start without faults.
        Label1.setCaption("Energy");
        Text1.setText("2000");
        List1.AddItem("ausi.dat");
        Check1.setCaption("Substrate");
    }
};

class PlaceholderCheck : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ensureApplication(); }
    void TearDown() override { Forms::reset(); }
};

TEST_F(PlaceholderCheck, EachShownTextIsLookedAtAndHiddenOnesPassed) {
    Panel& f = the<Panel>();
    f.Show();
    EXPECT_EQ(testkit::placeholderFaults(f), std::vector<std::string>{});
    f.Text1.setText("Text1");
    f.List1.AddItem("Label4");
    f.Check1.setCaption("Check1");
    f.setCaption("Form1");
    // The order matters in this comparison: the window's own caption comes first, then the
    // controls in the order the panel declares them.
    EXPECT_EQ(testkit::placeholderFaults(f),
              (std::vector<std::string>{"the window's caption \"Form1\"", "Text1: shows \"Text1\"",
                                        "List1: shows \"Label4\"", "Check1: shows \"Check1\""}));
    f.Check1.setVisible(false);
    EXPECT_EQ(testkit::placeholderFaults(f).size(), 3u);
}

}  // namespace
