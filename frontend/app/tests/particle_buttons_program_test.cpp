// A particle button with no particle on it reads "none", in the geometry editor and in the
// periodic table it opens, and that word never comes back as a particle name: the reaction
// the table hands back and the geometry record keep the empty name.

#include <gtest/gtest.h>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/selection_windows.hpp"

namespace {

class ParticleButtons : public talvo_program::ProgramTest {};

TEST_F(ParticleButtons, AButtonWithoutParticleReadsNoneAndHandsBackNoName) {
    copyExampleRun("nrp-al");
    Talvo_MDI& frame = start();
    openBatch("alm.spc");
    ASSERT_TRUE(frame.pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_EQ(Mod::Geometry.AnalysisType, 5);
    ASSERT_EQ(g.Command6(2).Caption(), "27Al");

    // The struck nucleus taken away: the empty first entry of the structure's elements.
    driver.click(g.Command6(2));
    ASSERT_TRUE(g.Combo2.Visible());
    // Chosen as code chooses: the driver's click misses the pop-up's empty entry. The same
    // click handler runs.
    g.Combo2.setListIndex(0);
    EXPECT_EQ(Mod::Geometry.StruckIon, "");
    EXPECT_EQ(g.Command6(2).Caption(), Mod::Pickers::kNoParticle);

    driver.click(g.Command6(0));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<PeriodicTableForm>());
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    EXPECT_EQ(t.Command6(0).Caption(), "1H");
    for (int i : {2, 3, 4}) EXPECT_EQ(t.Command6(i).Caption(), Mod::Pickers::kNoParticle) << i;
    driver.click(t.Check1(1));  // helium on the incident button
    EXPECT_EQ(t.Caption().find("INVALID"), std::string::npos) << t.Caption();
    driver.click(t.Command1);
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<PeriodicTableForm>());
    EXPECT_EQ(Mod::Geometry.IncidentIon, "4He");
    for (const std::string* name : {&Mod::Geometry.StruckIon, &Mod::Geometry.Resultant1, &Mod::Geometry.Resultant2})
        EXPECT_EQ(*name, "");
    EXPECT_EQ(g.Command6(2).Caption(), Mod::Pickers::kNoParticle);
}

}  // namespace
