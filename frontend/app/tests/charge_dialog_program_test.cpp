// The charge dialog left open while another batch is opened closes (a charge typed is asked
// about first, and this user answers No): no charge typed for the old batch reaches the new
// one, which keeps the charge its batch file holds.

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

TEST_F(ChargeDialogBatchChange, ClosesWhenAnotherBatchIsOpened) {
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
    // The dialog closed at the change: it never offers ausi's association under nias.
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>());
    ASSERT_GE(w.List5.ListCount(), 1);
    EXPECT_EQ(w.List5.List(0), "15.5") << "the charge of nias.spc";
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, 15.5f);
}

}  // namespace
