// A list row is cut when its text, with the check mark of a check-box list, is wider than
// the list shows.

#include "frontend/forms/testing/list_check.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;

TEST(ListCheck, RowsWiderThanTheListAreCut) {
    testkit::ensureApplication();
    Form f("Lists");
    f.Move(0, 0, 6000, 3000);
    ListBox plain(f, "List1");
    ListBox checks(f, "List2", false, 0, 1);
    for (ListBox* l : {&plain, &checks}) {
        l->AddItem("5.344733");
        l->AddItem("1");
    }
    f.Show();
    struct Case {
        float width;
        std::vector<int> plainCut, checksCut;
    };
    // A width the number fits alone, but not beside a check mark; then room for both.
    for (Case c : {Case{300, {0}, {0, 1}}, Case{1100, {}, {0}}, Case{1600, {}, {}}}) {
        SCOPED_TRACE(c.width);
        plain.Move(120, 120, c.width, 1200);
        checks.Move(2000, 120, c.width, 1200);
        EXPECT_EQ(testkit::rowsShownCut(plain), c.plainCut);
        EXPECT_EQ(testkit::rowsShownCut(checks), c.checksCut);
    }
}

}  // namespace
