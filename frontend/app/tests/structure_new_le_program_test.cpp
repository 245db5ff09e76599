// The structure editor's "Add new LE..." on the nickel and gold on silicon example: a pure
// silicon LE, "0 0" ranges, put in the place of the current LE, which moves down one; the
// button's tip says so. Our engine takes a structure with silicon in two LEs, so the new LE
// is silicon even where the structure has silicon already, and nothing notes it then.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

class StructureNewLE : public talvo_program::ProgramTest {};

TEST_F(StructureNewLE, AddNewLEPutsPureSiliconAboveTheCurrentLE) {
    user.keepWarnings = true;
    copyExampleRun("ni-au-on-si");
    start();
    openBatch("nias.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuEditStructure");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& s = forms::the<Structure4>();
    ASSERT_EQ(Mod::Trim(s.Text3.Text()), "Ni");
    EXPECT_EQ(s.Command3(0).Caption(), "Add new LE...");
    EXPECT_NE(s.Command3(0).ToolTipText().find("Adds new pure element above current logical element"),
              std::string::npos)
        << s.Command3(0).ToolTipText();

    const std::size_t from = user.shown.size();
    driver.click(s.Command3(0));
    vb::DoEvents();
    std::vector<std::string> lines;
    for (int i = 1; i <= 5 && i < s.List1.ListCount(); ++i) lines.push_back(Mod::Trim(s.List1.List(i)));
    EXPECT_EQ(lines, (std::vector<std::string>{"4", "Si", "0 0", "0 0", "Ni"}));
    EXPECT_EQ(Mod::Trim(s.Text3.Text()), "Si");
    // No box: the silicon is the program's own placeholder, not yet the user's choice.
    EXPECT_EQ(user.shown.size(), from) << boxesSince(from);
    EXPECT_FALSE(forms::testkit::saveScreenshot(s, "structure-editor-new-silicon-le.png").empty());
}

}  // namespace
