// The charge dialog left open while another batch is opened: its OK changes no charge of the
// new batch, which the engine then runs with the charge its batch file holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;

class ChargeDialogBatchChange : public talvo_program::ProgramTest {
  protected:
    ChargeDialogBatchChange() { user.keepWarnings = true; }
};

TEST_F(ChargeDialogBatchChange, OkAfterAnotherBatchIsOpenedChangesNoChargeOfIt) {
    copyExampleRun("rbs-au-si");
    const fs::path other = fs::path(data) / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), other / e.path().filename());
    start();
    openBatch("ausi.spc");
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(w.List3.ListCount(), 1);
    // Spectra > "&Change Charge" on the batch's one association.
    forms::Menu* change = w.findMenu("mnuChangeCharge");
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(change->choose());
    vb::DoEvents();
    DLG_Charge& d = forms::the<DLG_Charge>();
    ASSERT_TRUE(d.Visible());
    EXPECT_EQ(d.Label1.Caption(), "Charge for " + w.List3.List(0));
    d.Text1.setText("99");

    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_GE(w.List5.ListCount(), 1);
    if (w.List5.ListIndex() < 0) w.List5.setListIndex(0);
    if (w.List3.ListIndex() < 0) w.List3.setListIndex(0);
    const std::string shown = w.List5.List(0);
    const float held = Mod::Samples[1].Spectra[0].Charge;
    const std::size_t from = user.shown.size();
    driver.click(d.Command1);
    vb::DoEvents();
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text,
              "This charge was opened for another batch, which is no longer open: no charge is "
              "changed");
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>());
    EXPECT_EQ(w.List5.List(0), shown);
    EXPECT_EQ(shown, "15.5") << "the charge of nias.spc";
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, held);
}

}  // namespace
