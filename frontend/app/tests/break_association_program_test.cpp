// Breaking an association puts its data file back among the sample's waiting files: the
// spectra plot then shows it as an opened spectrum, read from its file, with no box.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/plotspectra.hpp"

namespace {

class BreakAssociation : public talvo_program::ProgramTest {};

TEST_F(BreakAssociation, TheDataFileWaitsAgainAndThePlotShowsIt) {
    copyExampleRun("rbs-au-si");
    Talvo_MDI& frame = start();
    openBatch("ausi.spc");
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(w.List3.ListCount(), 1);
    const std::size_t before = user.shown.size();

    driver.select(w.List3, 0);
    forms::Menu* entry = w.findMenu("mnuRemoveAssociation");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    EXPECT_EQ(w.List3.ListCount(), 0);
    const Mod::SampleRec& s = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
    EXPECT_EQ(s.NumSpectra, 0);
    EXPECT_EQ(s.PendingDataFiles, 1);
    ASSERT_FALSE(s.Spectra.empty());
    EXPECT_EQ(s.Spectra[0].DataFile, "ausi.dat");
    EXPECT_EQ(s.Spectra[0].GeoFile, "");

    ASSERT_TRUE(frame.pressButton("spec"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    EXPECT_EQ(boxCount(before), 0u) << boxesSince(before);
    ASSERT_EQ(Mod::LastOpened, 0);
    const Mod::SpecViewRec& opened = Mod::SpecViewAux[0];
    EXPECT_EQ(opened.DataFile, "ausi.dat");
    // The counts read are the file's: the engine's example data hold a gold peak.
    EXPECT_GT(opened.MaxCount, 0.0f);
}

}  // namespace
