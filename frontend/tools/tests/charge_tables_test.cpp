// The "C" and "E" tables on our engine's fit of the two-spectrum demo sample (its data files
// replaced by small hand-made ones) and on hand-made report sections.

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/charge_tables.hpp"
#include "frontend/tools/results_report.hpp"
#include "frontend/tools/tests/results_fixture.hpp"

namespace {

using Mod::ListId;
using Strings = std::vector<std::string>;
namespace TR = Mod::TextResults;

const std::string kTitle = "TextResults.GetCharges warning";
const std::string kCaption = "QVR Results - dem01.res";

class ChargeTables : public results_test::ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        Mod::BatchName = "demo";
        vb::setClipboard(&clipboard);
        TR::tableLinks() = {};
        // The viewer holds the current sample's report.
        TR::tableLinks().reportLines = [this] {
            Strings lines;
            Mod::ReadReportFile(Mod::ReportFileName(), lines);
            return lines;
        };
        TR::tableLinks().caption = [] { return "QVR Results - " + Mod::ReportFileName(); };
        TR::tableLinks().setSpectraPlotCaption = [this](const std::string& c) { plotCaptions.push_back(c); };
    }
    void TearDown() override {
        TR::tableLinks() = {};
        vb::setClipboard(nullptr);
        ResultsTest::TearDown();
    }
    // Sample k measured as the demo: sio2.dat and sio2b.dat of 10 uC, with times and a solid angle.
    void demoSample(int k) {
        sample(k, {{"sio2.dat", "rbs160", 10}, {"sio2b.dat", "rbs160", 10}});
        for (auto& s : Mod::Samples[static_cast<std::size_t>(k)].Spectra) {
            s.LiveTime = 100;
            s.RealTime = 110.5f;
        }
    }
    Strings engineReport() {
        report("dem01.res", "dem01.res");
        Strings lines;
        Mod::ReadReportFile("dem01.res", lines);
        return lines;
    }

    vb::MemoryClipboard clipboard;
    Strings plotCaptions;
};

TEST_F(ChargeTables, CellsOfTheEnginesTwoSpectra) {
    demoSample(1);
    Mod::NumSamples = 1;
    show(1);
    write("sio2.dat", "Ltime 100 secs rtime 110.5 secs\nLCharge 12.5 uC\n1\n2\n");
    write("sio2b.dat", "1\n2\n");
    const Strings report = engineReport();
    // From the report: FWHM, gain, offset (behind the lone "+"), fitted charge and chi-squared;
    // the collected charge from the first data file, else from the main window's list.
    const std::string first = "0.15000E+02\t0.19886E+01\t0.83752E+02\t12.5\t0.12016E+02\t100\t110.5\t0\t0.2109E+01\t";
    const std::string second = "0.15000E+02\t0.19244E+01\t0.98112E+02\t10\t0.12016E+02\t100\t110.5\t0\t\t";
    EXPECT_EQ(TR::GetCharges(false, report, kCaption), first + second);
    EXPECT_EQ(TR::GetCharges(true, report, kCaption).substr(0, 19), "0.15000E+02\t2000.0\t");

    // The left button: the fragment alone on the clipboard.
    clipboard.setText("old");
    TR::ChargesMouseDown(false, 1);
    EXPECT_EQ(clipboard.getText(), first + second);
    TR::ChargesMouseDown(false, 4);
    EXPECT_EQ(clipboard.getText(), "");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ChargeTables, ReportSectionsOfOtherShapes) {
    sample(1, {{"a.dat", "g", 10}, {"b.dat", "g", 20}});
    Mod::NumSamples = 1;
    show(1);
    write("a.dat", "1\n");
    write("b.dat", "1\n");
    const std::string calib = "E = 0.20000E+01 ch + 0.10000E+02 keV, Charge = 0.30000E+01 puC,  Omega = 0.1E+01 msr";
    struct Case {
        Strings report;
        std::string cells;  // of a.dat then b.dat, or empty after the warning
        std::string warning;
    };
    const Case cases[] = {
        {{"File: a.dat: x", "No detector FWHM convolution", "RBS: 2000 keV", calib, "Partial chisquared  0.5E+01",
          "File: b.dat: y", "Detector FWHM  0.2E+02 keV", "RBS", calib, "end"},
         "convolution\t0.20000E+01\t0.10000E+02\t10\t0.30000E+01\t0\t0\t0\t0.5E+01\t"
         "0.2E+02\t0.20000E+01\t0.10000E+02\t20\t0.30000E+01\t0\t0\t0\t\t",
         ""},
        // A quadratic calibration: its first number is the gain.
        {{"File: a.dat: x", "Detector FWHM 1", "x",
          "E = 0.1E-04 ch^2 + 0.2E+01 ch + 0.1E+02 keV, Charge = 0.3E+01 puC", "File: b.dat: y",
          "Detector FWHM 2", "x", calib, "end"},
         "1\t0.1E-04\t^2\t10\t0.3E+01\t0\t0\t0\t\t2\t0.20000E+01\t0.10000E+02\t20\t0.30000E+01\t0\t0\t0\t\t",
         ""},
        {{"File: b.dat: y", "Detector FWHM 2", "x", calib, "end"}, "",
         "Something wrong:  could not find spectrum a.dat in " + kCaption},
        // The next spectrum's line comes before a charge line.
        {{"File: a.dat: x", "Detector FWHM 1", "x", "File: b.dat: y", "Detector FWHM 2", "x", calib, "end"},
         "", "Something wrong:  could not find charge for spectrum a.dat in " + kCaption},
    };
    for (const Case& c : cases) {
        if (!c.warning.empty()) dialogs.answerBox(vb::vbOK, c.warning);
        EXPECT_EQ(TR::GetCharges(false, c.report, kCaption), c.cells) << c.warning;
        if (!c.warning.empty()) {
            EXPECT_EQ(dialogs.boxes.back().title, kTitle);
        }
    }

    // Two spectra of one data file both take the first block; a charge that is no number in
    // the data file ends the sample.
    sample(1, {{"a.dat", "g", 10}, {"a.dat", "g", 10}});
    show(1);
    const Strings twice = {"File: a.dat: x", "Detector FWHM 1", "x", calib, "File: a.dat: x",
                           "Detector FWHM 9", "x", "E = 5 ch + 5 keV, Charge = 9 puC", "end"};
    const std::string one = "1\t0.20000E+01\t0.10000E+02\t10\t0.30000E+01\t0\t0\t0\t\t";
    EXPECT_EQ(TR::GetCharges(false, twice, kCaption), one + one);
    write("a.dat", "LCharge abc uC\n1\n");
    dialogs.answerBox(vb::vbOK, "Something wrong:  could not find charge for spectrum a.dat");
    EXPECT_EQ(TR::GetCharges(false, twice, kCaption), "");
}

TEST_F(ChargeTables, TableOverTheSelectedSamples) {
    demoSample(1);
    sample(2, {{"sio2.dat", "rbs160", 10}});
    demoSample(3);
    Mod::NumSamples = 3;
    write("sio2.dat", "1\n");
    write("sio2b.dat", "1\n");
    report("dem01.res", "dem01.res");
    report("dem01.res", "dem03.res");
    show(1);
    selected = {1, 3};
    TR::ChargesMouseDown(true, 2);
    const std::string cells =
        "0.15000E+02\t2000.0\t0.19886E+01\t0.83752E+02\t10\t0.12016E+02\t100\t110.5\t0\t0.2109E+01\t"
        "0.15000E+02\t2000.0\t0.19244E+01\t0.98112E+02\t10\t0.12016E+02\t100\t110.5\t0\t\t";
    const std::string names = "\tFWHM\tEnergy\tGain\tOffset\tCollected\tFitted\tLTime\tRTime\tSolidAngle\tchisq";
    const std::string units = "\tkeV\tkeV\tkeV/ch\tkeV\tuC\tuC\tsecs\tsecs\tmsr\t";
    EXPECT_EQ(clipboard.getText(), "Sample\tDet 1" + std::string(9, '\t') + "\tDet 2" + std::string(9, '\t') +
                                       "\n" + names + names + "\n" + units + units + "\n 1\t" + cells +
                                       "\n 3\t" + cells + "\n");
    EXPECT_EQ(plotCaptions, (Strings{"QVRplot - Spectra Plots:  Sample 1", "QVRplot - Spectra Plots:  Sample 3"}));
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(samples.shownSamples.back(), 1) << "the starting sample is shown again";

    // "C" with nothing selected: the three header rows alone, eight tabs per detector.
    selected.clear();
    TR::ChargesMouseDown(false, 2);
    const std::string text = clipboard.getText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Sample\tDet 1" + std::string(8, '\t') + "\tDet 2" + std::string(8, '\t'));
}

}  // namespace
