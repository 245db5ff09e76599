// The spectrum arithmetic windows of the spectra plot and of the data-and-fit plot, opened
// from their plots' Tools menus on the fitted ni-au-on-si our engine ran: the File Math
// buffer against the plots' counts channel by channel, and the files Save As writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> fileLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FileMathWindows : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }
    static void choose(forms::Form& w, const std::string& menu) {
        forms::Menu* entry = w.findMenu(menu);
        ASSERT_NE(entry, nullptr) << menu;
        ASSERT_TRUE(entry->choose()) << menu;
        vb::DoEvents();
    }
};

TEST_F(FileMathWindows, SpectraArithmeticOverTheFullRangeAndItsFile) {
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    choose(forms::the<Plotspectra>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath>());
    FileMath& w = forms::the<FileMath>();
    ASSERT_TRUE(w.Visible());
    ASSERT_FALSE(Mod::SpecView.empty());
    const Mod::SpecViewRec& s = Mod::SpecView[0];
    ASSERT_GT(s.NumChan, 100);
    const std::size_t from = user.shown.size();

    // A constant B: the spectrum plus 2.5 in every channel of the full range, the File B
    // charge the constant's text and its live time 300.
    w.Text3.setText("2.5");
    driver.click(w.Option3(8));
    EXPECT_EQ(vb::Val(w.Text5.Text()), 2.5);
    EXPECT_EQ(w.Text9.Text(), "300");
    driver.click(w.Option2(0));
    driver.click(w.Command1);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_NE(w.Check1(6).Value(), 0);
    for (int ch : {1, 100, s.NumChan - 2})
        EXPECT_DOUBLE_EQ(Mod::FileMathData.Counts(ch), s.Data(ch) * s.Scale + 2.5) << ch;

    // "P" and "Z" take File A alone; the File B frame goes.
    driver.click(w.Option2(5));
    EXPECT_FALSE(w.Frame3.Visible());
    driver.click(w.Command1);
    vb::DoEvents();
    for (int ch : {1, 100, s.NumChan - 2}) EXPECT_EQ(Mod::FileMathData.Counts(ch), 0.0) << ch;

    // "/" by the same spectrum: 1 where it counts, 0 where it has no counts.
    driver.click(w.Option2(3));
    EXPECT_TRUE(w.Frame3.Visible());
    ASSERT_TRUE(w.Option3(0).Enabled()) << w.Option3(0).Caption() << " count " << Mod::SpecView.size();
    // On its round button, where a user clicks.
    driver.clickAt(w.Option3(0), 6, 6);
    ASSERT_TRUE(w.Option3(0).Value());
    driver.click(w.Command1);
    vb::DoEvents();
    for (int ch = 1; ch < s.NumChan - 1; ++ch)
        ASSERT_EQ(Mod::FileMathData.Counts(ch), s.Data(ch) != 0 ? 1.0 : 0.0) << ch;

    // Save As: the live time, then a value a line; a second save asks first and Cancel keeps
    // the file.
    w.Text7.setText("12.5");
    driver.click(w.Option2(6));
    driver.click(w.Command1);
    vb::DoEvents();
    w.Text1.setText("math.out");
    driver.click(w.Command3);
    vb::DoEvents();
    EXPECT_EQ(w.Command3.Caption(), "Saved As:");
    const fs::path out = fs::path(data) / "math.out";
    const std::vector<std::string> lines = fileLines(out);
    ASSERT_EQ(static_cast<int>(lines.size()), Mod::FileMathChannels);
    EXPECT_EQ(vb::Val(lines[0]), Mod::FileMathData.LiveTime);
    for (int ch : {2, 100, Mod::FileMathChannels - 2})
        EXPECT_DOUBLE_EQ(vb::Val(lines[static_cast<std::size_t>(ch - 1)]), s.Data(ch) * s.Scale) << ch;
    const auto before = fs::last_write_time(out);
    const std::size_t boxes = user.shown.size();
    user.boxAnswers.push_back(vb::vbCancel);
    driver.click(w.Command3);
    vb::DoEvents();
    ASSERT_EQ(boxCount(boxes), 1u) << boxesSince(boxes);
    EXPECT_EQ(user.shown.back().text, "Over write math.out?");
    EXPECT_EQ(fs::last_write_time(out), before);

    // "Zero File Math Data" clears the buffer and its charge.
    driver.click(w.Label4);
    for (int ch : {1, 100}) EXPECT_EQ(Mod::FileMathData.Counts(ch), 0.0) << ch;
    EXPECT_EQ(Mod::FileMathData.Charge, 0.0f);
    EXPECT_EQ(w.Text4.Text(), "0");
}

TEST_F(FileMathWindows, TheSampleSumAndItsChargeWrittenIntoTheBatch) {
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    choose(forms::the<Plotspectra>(), "mnufilemath");
    FileMath& w = forms::the<FileMath>();
    ASSERT_FALSE(Mod::SpecView.empty());
    const Mod::SpecViewRec& s = Mod::SpecView[0];
    const float charge = s.Charge * s.Scale;

    // "Sum all spectra": the buffer becomes File A, the range full, the totals the sample's.
    driver.clickAt(w.Option3(9), 6, 6);
    ASSERT_TRUE(w.Option3(9).Value());
    EXPECT_TRUE(w.Option1(6).Value());
    EXPECT_EQ(w.Check2.Value(), 0);
    EXPECT_NE(w.Check3.Value(), 0);
    EXPECT_NE(w.Check1(6).Value(), 0);
    EXPECT_FALSE(w.Frame1.Enabled());
    EXPECT_FALSE(w.Frame2.Enabled());
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text5.Text())), charge);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text6.Text())), charge);
    driver.click(w.Command1);
    vb::DoEvents();
    for (int ch : {1, 100, s.NumChan - 2}) EXPECT_DOUBLE_EQ(Mod::FileMathData.Counts(ch), s.Data(ch)) << ch;

    // "F" with nothing chosen in the main window's file list, then Assign Charge.
    Mod::qvrcontrol().setListIndex(Mod::ListId::List1, -1);
    std::size_t from = user.shown.size();
    driver.click(w.Label6);
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text, "Please select filename from QVRcontrol,  and try again");
    Mod::qvrcontrol().setListIndex(Mod::ListId::List1, 0);
    driver.click(w.Label6);
    EXPECT_EQ(w.Text1.Text(), "nias.dat");
    w.Text6.setText("7.5");
    from = user.shown.size();
    driver.click(w.Label5);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(Mod::qvrcontrol().listItem(Mod::ListId::List5, 0), "7.5");
    EXPECT_FLOAT_EQ(Mod::SpecView[0].Charge, 7.5f);
    ASSERT_FALSE(Mod::Samples.empty());
    EXPECT_FLOAT_EQ(Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].Spectra[0].Charge, 7.5f);
    EXPECT_EQ(Mod::BatchUnsaved, " - Unsaved");
}

TEST_F(FileMathWindows, FitArithmeticInsideTheTickedRoIsAndItsFile) {
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    choose(forms::the<plotfit>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath_Fit>());
    FileMath_Fit& w = forms::the<FileMath_Fit>();
    const Mod::FitSpectrumRec& s = Mod::FitSpectra(0);
    EXPECT_EQ(w.Option1(0).Caption(), s.FileName + " expt");
    EXPECT_EQ(w.Option1(1).Caption(), s.FileName + " fit");

    // No RoI ticked: refused.
    std::size_t from = user.shown.size();
    driver.click(w.Command1);
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text, "Select at least one ROI");

    // Data minus fit inside RoI 0, given last-first; 0 elsewhere.
    Mod::FitRoIChannels(1) = 600;
    Mod::FitRoIChannels(2) = 500;
    driver.click(w.Option1(0));
    driver.click(w.Option3(1));
    driver.click(w.Option2(1));
    driver.click(w.Check1(0));
    from = user.shown.size();
    driver.click(w.Command1);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    for (int k : {499, 601, 0}) EXPECT_EQ(Mod::FitFileMathCurve(k), 0.0) << k;
    for (int k : {500, 550, 600})
        EXPECT_NEAR(Mod::FitFileMathCurve(k), s.Ratio * s.Data(k) - s.Ratio * s.Fit(k), 1e-3) << k;
    EXPECT_EQ(w.Option1(12).Caption(), "File Math Data");
    EXPECT_TRUE(w.Option1(12).Enabled());

    w.Text1.setText("fitmath.out");
    driver.click(w.Command3);
    vb::DoEvents();
    EXPECT_EQ(w.Command3.Caption(), "Saved As:");
    const std::vector<std::string> lines = fileLines(fs::path(data) / "fitmath.out");
    ASSERT_EQ(lines.size(), 2048u);
    EXPECT_NEAR(vb::Val(lines[550]), Mod::FitFileMathCurve(550), 1e-6);
    EXPECT_EQ(lines[0], " 0");
}

}  // namespace
