// The PIXE chart driven as a user would: a result file our engine wrote, the bars' places and
// lengths on both axes and in both layouts, the automatic ranges, the copies, the read-out, the
// buttons and the chooser kept in step with the data-and-fit plot's.

#include "frontend/plots/windows/plot_pixe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/viewer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class PlotPIXE : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        // The PIXE sample our engine ran (its inputs and results), opened as a user opens it.
        copyFolder(std::string(TALVO_TEST_DATA_DIR) + "/fesi");
        chooseBatch("fesi.spc");
        vb::setClipboard(&clipboard);
        vb::setViewer(&viewer);
    }
    void TearDown() override {
        vb::setClipboard(nullptr);
        vb::setViewer(nullptr);
        ViewerWindowTest::TearDown();
    }

    // A result file of the engine's layout with these lines, under the head line of the
    // engine's own result (its version and time stamp, so that the sample's output files
    // agree with its report).
    void writeResult(const std::vector<std::tuple<std::string, float, float, float>>& lines,
                     const std::string& name) {
        std::ifstream engine(fs::path(TALVO_TEST_DATA_DIR) / "fesi" / "fesf0101.dat");
        std::string head;
        std::getline(engine, head);
        head = head.substr(0, head.find("Filename:")) + "Filename: " + name;
        std::ofstream out(dir / name);
        out << head << "\nbatch fesi.spc\nstr fesi.str\nfile fesi.dat\ngeo fesi.geo\n"
            << "element  data        error          fit\n";
        for (const auto& [line, data, error, fit] : lines)
            out << line << ": " << data << " " << error << " " << fit << "\n";
    }
    // The same, read into the PIXE record by the chart's reader.
    void readLines(const std::vector<std::tuple<std::string, float, float, float>>& lines,
                   const std::string& name = "fesf0101.dat") {
        writeResult(lines, name);
        CurPIXESpectrum.FileName = name;
        Mod::readPIXE();
        ASSERT_FALSE(PIXEReadFailed);
    }
    void threeLines() { readLines({{"Fe K", 1200, 34, 1100}, {"Si K", 500, 20, 450}, {"O K", 3, 1, 2}}); }

    // The chart as a user opens it: the data-and-fit plot by its toolbar key, then a click
    // on its "PIXE spectra and fits" label.
    Plot_PIXE& open() {
        if (!forms::isLoaded<plotfit>()) press("Fit");
        driver.click(forms::the<plotfit>().Label13);
        EXPECT_TRUE(forms::isLoaded<Plot_PIXE>());
        return forms::the<Plot_PIXE>();
    }
    // Manual range from ymin to ymax on the axis asked for.
    void manual(Plot_PIXE& w, bool log, const std::string& ymin, const std::string& ymax) {
        if (PIXEAuto) driver.click(w.Command3);
        if (PIXELog != log) driver.click(w.Command2);
        w.Text1(1).setText(ymin);
        w.Text1(0).setText(ymax);
        w.draw_pixe(w.Picture1);
    }
    // The texts the last drawing printed on the picture.
    std::vector<std::string> printed(Plot_PIXE& w) {
        std::vector<forms::Primitive> items;
        w.Picture1.record(&items);
        w.draw_pixe(w.Picture1);
        w.Picture1.record(nullptr);
        std::vector<std::string> texts;
        for (const auto& p : items)
            if (p.kind == forms::Primitive::Text) texts.push_back(p.text);
        return texts;
    }

    vb::MemoryClipboard clipboard;
    vb::RecordingViewer viewer;
};

TEST_F(PlotPIXE, EngineResultFileIsShown) {
    Plot_PIXE& w = open();
    ASSERT_FALSE(PIXEReadFailed);
    ASSERT_EQ(CurPIXESpectrum.nchan, 3);
    EXPECT_EQ(w.Caption(), "Plot_PIXE (PIXE data): fesf0101.dat");
    const char* names[] = {"Fe K", "Ti K", "Si K"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w.Label1(i).Caption(), names[i - 1]);
        EXPECT_TRUE(w.Shape1(i).Visible());
        EXPECT_TRUE(w.Shape2(i).Visible());
        EXPECT_GT(w.Shape1(i).Width(), 0) << i;
    }
    EXPECT_FALSE(w.Shape1(0).Visible());
    EXPECT_FALSE(w.Shape1(4).Visible());
    // The engine's largest value is the fitted Si K area, 0.252049E+07.
    EXPECT_FLOAT_EQ(PIXEYmax, 2520490);
    EXPECT_EQ(w.Text1(0).Text(), "2520490");
    EXPECT_EQ(w.Text1(1).Text(), "1");
    // Refresh rounds the range up: 2520490 -> 2600000 from the lead 26.
    driver.click(w.Command4(0));
    EXPECT_EQ(w.Text1(0).Text(), "2600000");
    EXPECT_EQ(w.Text1(1).Text(), "26");
    EXPECT_EQ(w.NTicks, 5);
    w.Picture1.MouseMove(0, 0, 100.0f, 240 * 3 + 10);
    EXPECT_EQ(w.Label3(0).Caption(), "Si K");
    EXPECT_EQ(w.Label4(0).Caption(), "500000");
    EXPECT_EQ(w.Label4(1).Caption(), "2520490");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-pixe.png").empty());
}

TEST_F(PlotPIXE, BarsByLineAndByKind) {
    threeLines();
    Plot_PIXE& w = open();
    const float pw = w.Picture1.Width();
    EXPECT_FLOAT_EQ(pw, 9090 - 2250);
    manual(w, false, "0", "2000");
    const float data[] = {1200, 500, 3}, fit[] = {1100, 450, 2};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(w.Shape1(i).Top(), 240.0f * i + 120);
        EXPECT_FLOAT_EQ(w.Shape2(i).Top(), 240.0f * i + 240);
        EXPECT_FLOAT_EQ(w.Shape1(i).Left(), 1000);
        EXPECT_FLOAT_EQ(w.Shape2(i).Left(), 1000);
        EXPECT_NEAR(w.Shape1(i).Width(), data[i - 1] * (pw - 2000) / 2000, 0.05);
        EXPECT_NEAR(w.Shape2(i).Width(), fit[i - 1] * (pw - 2000) / 2000, 0.05);
        EXPECT_FLOAT_EQ(w.Label1(i).Top(), 240.0f * i + 120);
    }
    std::vector<std::string> texts = printed(w);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Line Area"), texts.end());

    manual(w, true, "1", "2000");
    EXPECT_FLOAT_EQ(w.Shape1(3).Width(), 0);  // O K: 3 and 2, not above Ymin + 2
    EXPECT_FLOAT_EQ(w.Shape2(3).Width(), 0);
    EXPECT_NEAR(w.Shape1(1).Width(), std::log10(1200.0) / std::log10(2000.0) * (pw - 2000), 0.5);
    texts = printed(w);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Log(Line Area)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2000"), texts.end());

    driver.click(w.Command1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(w.Shape1(i).Top(), 120.0f * i + 120);
        EXPECT_FLOAT_EQ(w.Shape2(i).Top(), 120.0f * i + 4440);
    }
    for (bool log : {false, true}) {
        manual(w, log, "500", "500");
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(w.Shape1(i).Width(), 0);
            EXPECT_FLOAT_EQ(w.Shape2(i).Width(), 0);
        }
    }
}

TEST_F(PlotPIXE, FortyLinesAndWindowHeight) {
    std::vector<std::tuple<std::string, float, float, float>> lines;
    for (int i = 1; i <= 40; ++i) lines.emplace_back(i % 2 ? "Fe K" : "Si K", 100.0f * i, 1, 90.0f * i);
    readLines(lines);
    Plot_PIXE& w = open();
    EXPECT_FLOAT_EQ(w.Height(), 240 * 35 + 2800);
    EXPECT_FLOAT_EQ(w.Picture1.Height(), 240 * 35 + 2800 - 1400);
    EXPECT_TRUE(w.Shape1(35).Visible());
    EXPECT_FALSE(w.Shape1.exists(36));
    driver.click(w.Command4(4));
    const std::string table = clipboard.getText();
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 41);

    // Maximised, the window keeps its height when the number of lines changes.
    w.setWindowState(forms::vbMaximized);
    const float height = w.Height();
    threeLines();
    driver.click(w.Command4(0));
    EXPECT_FLOAT_EQ(w.Height(), height);
    EXPECT_FLOAT_EQ(w.Picture1.Height(), 240 * 3 + 2800 - 1400);
    EXPECT_FALSE(w.Shape1(4).Visible());
}

TEST_F(PlotPIXE, AutomaticRefreshAndSwitch) {
    readLines({{"Fe K", 1234, 30, 1000}, {"Si K", 500, 20, 450}});
    Plot_PIXE& w = open();
    driver.click(w.Command4(0));
    EXPECT_EQ(w.Text1(0).Text(), "2000");
    EXPECT_EQ(w.Text1(1).Text(), "2");
    EXPECT_EQ(w.NTicks, 3);
    std::vector<std::string> texts = printed(w);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2000"), texts.end());

    readLines({{"Fe K", 5, 1, 4}});
    driver.click(w.Command4(0));
    EXPECT_EQ(w.Text1(0).Text(), "5");
    EXPECT_EQ(w.Text1(1).Text(), "1");  // the logarithmic axis starts at 1
    EXPECT_EQ(w.NTicks, 1);
    driver.click(w.Command2);  // linear
    driver.click(w.Command4(0));
    EXPECT_EQ(w.Text1(1).Text(), "0");
    EXPECT_GT(w.Shape1(1).Width(), 0);

    driver.click(w.Command3);  // manual
    driver.click(w.Command3);  // automatic again
    EXPECT_FLOAT_EQ(PIXEYmin, 0);
    EXPECT_FLOAT_EQ(PIXEYmax, 5);
    EXPECT_EQ(w.Text1(0).Text(), "5");
    EXPECT_FALSE(w.Text1(0).Enabled());
}

TEST_F(PlotPIXE, CopiesAndViewFile) {
    readLines({{"Fe K", 1200, 34, 1100}});
    Plot_PIXE& w = open();
    driver.click(w.Command4(4));
    EXPECT_EQ(clipboard.getText(), "LineName\tData\tFit\tError\nFe K\t1200\t1100\t34\n");

    threeLines();
    driver.click(w.Command4(0));
    manual(w, false, "0", "1300");
    driver.click(w.Command4(3));
    const vb::Picture& pic = clipboard.picture();
    ASSERT_GT(pic.width, 0);
    auto pixel = [&](float xTwips, float yTwips) {
        const int x = static_cast<int>(xTwips / 15), y = static_cast<int>(yTwips / 15);
        return pic.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) +
                          static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    };
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const float mid = 1000 + w.Shape2(i).Width() / 2;
        EXPECT_EQ(pixel(mid, w.Shape1(i).Top() + 52), 0xFF0000u);  // red, as 0xRRGGBB
        EXPECT_EQ(pixel(mid, w.Shape2(i).Top() + 52), 0x00FFFFu);  // cyan
    }

    clipboard.clear();
    driver.boxes.answerBox(vb::vbOK, "Picture copied to Clipboard");
    driver.click(w.Picture1);
    EXPECT_GT(clipboard.picture().width, 0);

    driver.click(w.Command4(2));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], (dir / "fesf0101.dat").string());
}

TEST_F(PlotPIXE, ReadOutUnderTheMouse) {
    readLines({{"Fe K", 1200, 34, 1100}, {"Si K", 0, 2, 3}});
    Plot_PIXE& w = open();
    w.Picture1.MouseMove(0, 0, 100.0f, 250);
    EXPECT_EQ(w.Label3(0).Caption(), "Fe K");
    EXPECT_EQ(w.Label4(0).Caption(), "1200");
    EXPECT_EQ(w.Label4(1).Caption(), "1100");
    EXPECT_DOUBLE_EQ(std::stod(w.Label4(2).Caption()), 2.8);
    EXPECT_DOUBLE_EQ(std::stod(w.Label4(3).Caption()), 0.917);
    w.Picture1.MouseMove(0, 0, 100.0f, 100);
    EXPECT_EQ(w.Label3(0).Caption(), "");
    w.Picture1.MouseMove(0, 0, 100.0f, 500);
    EXPECT_DOUBLE_EQ(std::stod(w.Label4(3).Caption()), 3 / 0.0001);
}

TEST_F(PlotPIXE, ButtonsAndBoxes) {
    threeLines();
    Plot_PIXE& w = open();
    EXPECT_EQ(w.Command1.Caption(), "Separate");
    driver.click(w.Command1);
    EXPECT_EQ(w.Command1.Caption(), "Combine");
    driver.click(w.Command1);
    EXPECT_EQ(w.Command1.Caption(), "Separate");

    EXPECT_EQ(w.Command2.Caption(), "Linear");
    EXPECT_EQ(w.Text1(1).Text(), "1");
    driver.click(w.Command2);
    EXPECT_EQ(w.Command2.Caption(), "Log");
    EXPECT_EQ(w.Text1(1).Text(), "0");
    driver.click(w.Command2);
    EXPECT_EQ(w.Text1(1).Text(), "1");

    EXPECT_EQ(w.Command3.Caption(), "Manual Scale");
    w.Text1(0).setEnabled(false);
    w.Text1(0).setText("1.5");
    driver.click(w.Command3);
    EXPECT_EQ(w.Command3.Caption(), "Auto Scale");
    EXPECT_TRUE(w.Text1(0).Enabled());
    EXPECT_TRUE(w.Text1(1).Enabled());
    EXPECT_EQ(w.Text1(0).Text(), "1200");
    w.Text1(0).setText("");
    driver.type(w.Text1(0), "800");
    EXPECT_FLOAT_EQ(PIXEYmax, 800);

    driver.click(w.Command4(0));  // under manual range Refresh keeps the ticks
    const int ticks = w.NTicks;
    driver.click(w.Label2(2));
    EXPECT_EQ(w.NTicks, ticks + 1);
    for (int i = 0; i < ticks + 3; ++i) driver.rightClick(w.Label2(2));
    EXPECT_EQ(w.NTicks, 1);

    driver.closeBox(w);
    EXPECT_TRUE(PIXEShown);
    EXPECT_FALSE(PlotPIXEOpen());
    Plot_PIXE& again = open();
    EXPECT_TRUE(PlotPIXEOpen());
    driver.click(again.Command4(1));
    EXPECT_FALSE(PIXEShown);
    EXPECT_FALSE(PlotPIXEOpen());
}

TEST_F(PlotPIXE, ChooserFollowsTheDataAndFitPlot) {
    // A sample of three PIXE spectra: the engine's result for the first, results of the
    // engine's layout for the other two.
    for (const char* f : {"fesi2.dat", "fesi3.dat"}) copyInto(dir / "fesi.dat", f);
    write("fesi3.spc", "fesi.dat 1.0 fesi fesi\nfesi2.dat 1.0 fesi\nfesi3.dat 1.0 fesi\n");
    readLines({{"Cu K", 70, 1, 60}}, "fesf0103.dat");
    readLines({{"Fe K", 1200, 34, 1100}}, "fesf0102.dat");
    chooseBatch("fesi3.spc");
    press("Fit");
    plotfit& fit = forms::the<plotfit>();
    ASSERT_EQ(fit.Combo3.ListCount(), 3);
    driver.select(fit.Combo3, 2);
    Plot_PIXE& w = open();
    EXPECT_FALSE(w.Command1.Visible());
    ASSERT_EQ(w.Combo1.ListCount(), 3);
    EXPECT_EQ(w.Combo1.ListIndex(), 2);
    EXPECT_EQ(CurPIXESpectrum.FileName, "fesf0103.dat");
    EXPECT_EQ(w.Label1(1).Caption(), "Cu K");
    EXPECT_TRUE(fit.Combo3.Enabled());

    int key = 14;  // Ctrl+N on the last entry: the first
    w.Combo1.KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(CurPIXESpectrum.FileName, "fesf0101.dat");
    EXPECT_EQ(w.Label1(1).Caption(), "Fe K");  // the engine's first line
    EXPECT_EQ(fit.Combo3.ListIndex(), 0);
    key = 16;  // Ctrl+P on the first: the last
    w.Combo1.KeyPress(key);
    EXPECT_EQ(w.Combo1.ListIndex(), 2);
    key = 'a';
    w.Combo1.KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w.Combo1.ListIndex(), 2);
    // From the keyboard: Qt's key N (0x4E) with its Control modifier (0x04000000), on the
    // last entry.
    driver.key(w.Combo1, 0x4E, 0x04000000);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    driver.type(w.Combo1, "f");
    EXPECT_EQ(w.Combo1.ListIndex(), 0);

    // The sample display refreshes the open chart.
    readLines({{"Zn K", 9, 1, 8}}, "fesf0103.dat");
    RefreshPIXEChartIfOpen();
    EXPECT_EQ(w.Label1(1).Caption(), "Zn K");
}

// A result without X-ray lines: the reader says so when the data-and-fit plot reads it, and
// the chart warns that it has nothing to draw.
TEST_F(PlotPIXE, LoadWithoutLinesWarns) {
    writeResult({}, "fesf0101.dat");
    driver.boxes.answerBox(vb::vbOK, "Unknown problem with reading PIXE file " + (dir / "fesf0101.dat").string());
    press("Fit");
    driver.boxes.answerBox(
        vb::vbOK,
        "Unexpected error loading Plot_PIXE:  PIXEi (NLines,  or number of lines in the PIXE "
        "spectrum) = -1");
    open();
    EXPECT_EQ(driver.boxes.boxes.back().title, "Plot_PIXE error");
    EXPECT_EQ(driver.boxes.boxes.size(), 2u);
}

}  // namespace
