// The structure editor reached from the main window of the running program, on the gold on
// silicon example our engine has run.

#include <gtest/gtest.h>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

using talvo_program::ProgramTest;

// The gold layer, with no density given, takes the engine table's bulk atomic density and
// atomic weight, and so the mass density of bulk gold (19.32 g/cm3; 196.96657 g/mol).
TEST_F(ProgramTest, TheStructureEditorShowsTheBatchsGoldAtItsBulkDensity) {
    user.keepWarnings = true;
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    const std::size_t from = user.shown.size();
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuEditStructure");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    auto& editor = forms::the<Structure4>();
    ASSERT_EQ(Mod::Trim(editor.Text3.Text()), "Au");
    const double atoms = vb::Val(editor.Text2(0).Text()), rho = vb::Val(editor.Text2(1).Text());
    EXPECT_NEAR(rho, atoms * 1e22 * 196.96657 / 6.02214076e23, 1e-3 * rho);
    EXPECT_NEAR(rho, 19.32, 0.2);
    EXPECT_FALSE(forms::testkit::saveScreenshot(editor, "structure4-gold-from-batch.png").empty());
}

}  // namespace
