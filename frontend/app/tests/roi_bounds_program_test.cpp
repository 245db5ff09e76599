// The spectra plot's regions of interest (Tools > ROIs) on the fitted ni-au-on-si our engine
// ran: the sums a region shows are those of the two bounds its boxes show, however each
// bound was entered (Return, Tab, or typed and not yet entered), against the counts of the
// engine's data file as the plot holds them.

#include <gtest/gtest.h>

#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // Qt::Key_Return
constexpr int kTab = 0x01000001;     // Qt::Key_Tab

class RoIBounds : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startOnBatch("ni-au-on-si", "nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        press("spec");
        ASSERT_TRUE(forms::isLoaded<Plotspectra>());
        chooseEntry(forms::the<Plotspectra>(), "mnuROIs");
        ASSERT_TRUE(forms::isLoaded<ROIs>());
    }
    // The counts of the first spectrum over channels lo..hi, as the plot scales them.
    static double counts(int lo, int hi) {
        const Mod::SpecViewRec& s = Mod::SpecView.at(0);
        double t = 0;
        for (int c = lo; c <= hi; ++c) t += s.Data(c);
        return t * s.Scale;
    }
    void typeInto(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        vb::DoEvents();
    }
};

TEST_F(RoIBounds, TheSumsAreThoseOfTheBoundsShownHoweverEntered) {
    ROIs& w = forms::the<ROIs>();
    const std::size_t from = user.shown.size();
    driver.click(w.Check3(0));
    vb::DoEvents();
    ASSERT_EQ(Mod::RoIOn(0), -1);
    auto shown = [&w] { return vb::Val(w.Label5(0).Caption()); };

    // First 850 left with Tab while Last still shows 0: channels 0 to 850.
    typeInto(w.Text4(0), "850");
    driver.key(w.Text4(0), kTab);
    vb::DoEvents();
    ASSERT_GT(counts(0, 850), 0);
    EXPECT_NEAR(shown(), counts(0, 850), 0.5) << w.Label5(0).Caption();

    // Last 900 typed, no Return: the boxes show 850 and 900, and so do the sums.
    typeInto(w.Text4(1), "900");
    EXPECT_EQ(w.Text4(0).Text(), "850");
    EXPECT_EQ(w.Text4(1).Text(), "900");
    EXPECT_NEAR(shown(), counts(850, 900), 0.5) << w.Label5(0).Caption();

    // Return takes both bounds: the region drawn and counted is the one shown.
    driver.key(w.Text4(1), kReturn);
    vb::DoEvents();
    EXPECT_EQ(Mod::RoIChannels(1), 850);
    EXPECT_EQ(Mod::RoIChannels(2), 900);
    EXPECT_NEAR(shown(), counts(850, 900), 0.5);

    // A bound typed over and left typed: "R" counts and takes what the boxes show.
    typeInto(w.Text4(0), "700");
    EXPECT_NEAR(shown(), counts(700, 900), 0.5);
    driver.click(w.Command1);
    vb::DoEvents();
    EXPECT_EQ(Mod::RoIChannels(1), 700);
    EXPECT_NEAR(shown(), counts(700, 900), 0.5);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

}  // namespace
