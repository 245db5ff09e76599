// The spectra plot stays open while the main window shows another sample of the batch: its
// calibration choice then lists the new sample's spectra, the RoI window counts the new
// spectra, a plot normalised to a RoI scales them by the RoI sums of their own counts, and a
// spectrum opened by hand before leaves no empty record behind to read; no box comes up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/tools/windows/stand_alone_dialogs.hpp"

namespace {

namespace fs = std::filesystem;

// The rbs-multilayer example as a batch of two samples: the second measured on a copy of the
// first one's data file with every count doubled, with 20 uC instead of 10.
class SpectraSampleChange : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("rbs-multilayer");
        std::ifstream in(data + "/mlay.dat");
        std::ofstream out(data + "/mlb.dat");
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Format 8: 13 head lines, then one count a line.
            if (n > kHeadLines) line = std::to_string(2 * std::stol(line));
            out << line << "\n";
        }
        out.close();
        std::ofstream(data + "/two.spc") << "mlay.dat 10.0 mlay170 mlay\nmlb.dat 20.0 mlay170 mlay\n";
        start();
        openBatch("two.spc");
        ASSERT_EQ(forms::the<QVRcontrol>().Combo1.ListCount(), 2);
        ASSERT_EQ(Mod::CurSample, 1);
    }

    // The main window's sample box set to sample k (1 or 2), as a user picks it.
    void showSample(int k) {
        QVRcontrol& w = forms::the<QVRcontrol>();
        // The box's first pick after a batch is read only arms it.
        for (int i = 0; i < 3 && Mod::CurSample != k; ++i) {
            driver.select(w.Combo1, k == 1 ? 1 : 0);
            driver.select(w.Combo1, k - 1);
            vb::DoEvents();
        }
        ASSERT_EQ(Mod::CurSample, k);
    }

    // The sum of the counts of channels lo to hi of a data file: channel k is its k-th count.
    double fileSum(const std::string& name, int lo, int hi) const {
        std::ifstream in(data + "/" + name);
        std::string line;
        double s = 0;
        for (int n = 1; std::getline(in, line); ++n) {
            const int channel = n - kHeadLines;
            if (channel >= lo && channel <= hi) s += std::stod(line);
        }
        return s;
    }

    static constexpr int kHeadLines = 13;
};

TEST_F(SpectraSampleChange, TheCalibrationChoiceListsTheSpectraOfTheSampleShown) {
    press("spec");
    Plotspectra& w = forms::the<Plotspectra>();
    ASSERT_EQ(w.Combo2.ListCount(), 1);
    EXPECT_EQ(w.Combo2.List(0), "mlay.dat");
    const std::size_t from = user.shown.size();

    showSample(2);
    EXPECT_EQ(w.Caption(), "QVRplot - Spectra Plots:  Sample 2");
    ASSERT_EQ(w.Combo2.ListCount(), 1);
    EXPECT_EQ(w.Combo2.List(0), "mlb.dat");
    EXPECT_EQ(w.Combo2.ListIndex(), 0);
    // Choosing the new list's first item opens nothing.
    EXPECT_FALSE(forms::isLoaded<CalibrationForm>());
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // "Calibration" opens the tool on the spectrum the box names.
    driver.click(w.Command13);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<CalibrationForm>());
    EXPECT_EQ(forms::the<CalibrationForm>().Label9(0).Caption(), "mlb.dat");

    // Back on the first sample: its spectrum again.
    showSample(1);
    ASSERT_EQ(w.Combo2.ListCount(), 1);
    EXPECT_EQ(w.Combo2.List(0), "mlay.dat");
}

TEST_F(SpectraSampleChange, TheRoIWindowCountsTheSpectrumOfTheSampleShown) {
    press("spec");
    Plotspectra& w = forms::the<Plotspectra>();
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& rois = forms::the<ROIs>();
    for (const auto& [box, text] : {std::pair{0, "200"}, std::pair{1, "400"}}) {
        rois.Text4(box).setText(text);
        driver.key(rois.Text4(box), 0x01000004 /* Return */, 0, "\r");
    }
    driver.click(rois.Check3(0));
    vb::DoEvents();
    const double first = fileSum("mlay.dat", 200, 400);
    ASSERT_GT(first, 0);
    EXPECT_EQ(std::stod(rois.Label5(0).Caption()), first);
    const std::size_t from = user.shown.size();

    showSample(2);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(std::stod(rois.Label5(0).Caption()), fileSum("mlb.dat", 200, 400));
    EXPECT_EQ(std::stod(rois.Label5(0).Caption()), 2 * first);
}

TEST_F(SpectraSampleChange, ARoINormalisedPlotScalesTheNewSamplesSpectraByTheirOwnSums) {
    press("spec");
    Plotspectra& w = forms::the<Plotspectra>();
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& rois = forms::the<ROIs>();
    // RoI 0 over the channels 200 to 400, typed in the RoI window.
    for (const auto& [box, text] : {std::pair{0, "200"}, std::pair{1, "400"}}) {
        rois.Text4(box).setText(text);
        driver.key(rois.Text4(box), 0x01000004 /* Return */, 0, "\r");
    }
    vb::DoEvents();
    driver.click(w.Command7);      // "Normalise:"
    driver.click(w.Command12(0));  // "Norm to Charge:" -> "Norm to RoI:"
    vb::DoEvents();
    ASSERT_TRUE(w.Normflag);
    ASSERT_TRUE(w.NormToRoI);
    const double first = fileSum("mlay.dat", 200, 400);
    ASSERT_GT(first, 0);
    EXPECT_DOUBLE_EQ(Mod::SpecView[0].RoISum, first);
    // One spectrum: NormCharge over its own charge.
    EXPECT_FLOAT_EQ(Mod::SpecView[0].Scale, 10.0f / 10.0f);
    const std::size_t from = user.shown.size();

    showSample(2);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(w.Caption(), "QVRplot - Spectra Plots:  Sample 2") << "the redraw ran to its end";
    ASSERT_EQ(Mod::SpecView[0].DataFile, "mlb.dat");
    EXPECT_DOUBLE_EQ(Mod::SpecView[0].RoISum, fileSum("mlb.dat", 200, 400));
    EXPECT_DOUBLE_EQ(Mod::SpecView[0].RoISum, 2 * first);
    EXPECT_FLOAT_EQ(Mod::SpecView[0].Scale, 10.0f / 20.0f);
}

TEST_F(SpectraSampleChange, ASpectrumOpenedByHandLeavesNoEmptyRecordToRead) {
    press("spec");
    Plotspectra& w = forms::the<Plotspectra>();
    w.findMenu("mnuFile")->find("mnuOpenFile")->choose();
    ASSERT_TRUE(forms::isLoaded<DLG_Open_Spec>());
    DLG_Open_Spec& d = forms::the<DLG_Open_Spec>();
    driver.select(d.Combo1, 8);
    d.Combo1_Change();
    int at = -1;
    for (int i = 0; i < d.File1.ListCount(); ++i)
        if (d.File1.List(i) == "mlb.dat") at = i;
    ASSERT_GE(at, 0);
    driver.select(d.File1, at);
    driver.click(d.Command1);
    vb::DoEvents();
    ASSERT_EQ(Mod::LastOpened, 0);
    ASSERT_EQ(Mod::SpecViewAux[0].DataFile, "mlb.dat");
    const std::size_t from = user.shown.size();

    showSample(2);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(w.Caption(), "QVRplot - Spectra Plots:  Sample 2");
    EXPECT_EQ(Mod::LastOpened, -1) << "the sample display dropped the opened records";
    // The new sample's own spectrum is drawn from its file.
    ASSERT_EQ(Mod::SpecView[0].DataFile, "mlb.dat");
    EXPECT_EQ(Mod::SpecView[0].Data(400), 2 * static_cast<float>(fileSum("mlay.dat", 400, 400)));
}

}  // namespace
