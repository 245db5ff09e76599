// The regions-of-interest windows of the spectra plot and of the data-and-fit plot, opened
// from their plots' Tools menus on the fitted ni-au-on-si our engine ran: bounds typed with
// Enter, the sums shown against the counts the plots hold, and the tables put on the
// clipboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line + "<no line feed>");
    return lines;
}

class RoIWindows : public talvo_program::ProgramTest {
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
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kReturn);
        vb::DoEvents();
    }
};

TEST_F(RoIWindows, SpectraBoundsTypedWithEnterAndTheirSums) {
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    choose(forms::the<Plotspectra>(), "mnuROIs");
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& w = forms::the<ROIs>();
    ASSERT_FALSE(Mod::SpecView.empty());
    const Mod::SpecViewRec& s = Mod::SpecView[0];
    auto sum = [&](int lo, int hi) {
        double t = 0;
        for (int c = lo; c <= hi; ++c) t += s.Data(c);
        return t * s.Scale;
    };
    const std::size_t from = user.shown.size();

    // What a bound box stores when Enter is pressed, and what it then shows.
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    };
    const Case cases[] = {{"300", 300, "300"}, {"12.5", 12, "12.5"}, {"13.5", 14, "13.5"}, {"abc", 0, "abc"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        enter(w.Text4(2), k.typed);
        EXPECT_EQ(Mod::RoIChannels(3), k.stored);
        EXPECT_EQ(w.Text4(2).Text(), k.shown);
    }
    // Beyond the limits: the box shows the limit and nothing is stored; a second Enter stores it.
    enter(w.Text4(2), "100");
    enter(w.Text4(3), "3000");
    EXPECT_EQ(w.Text4(3).Text(), "2047");
    EXPECT_EQ(Mod::RoIChannels(4), 0);
    enter(w.Text4(2), "-5");
    EXPECT_EQ(w.Text4(2).Text(), "0");
    EXPECT_EQ(Mod::RoIChannels(3), 100);

    // RoI 1 from 500 down to 300 and RoI 4 from 300 to 500: the same sum, the spectrum's counts.
    enter(w.Text4(2), "500");
    enter(w.Text4(3), "300");
    driver.click(w.Check3(1));
    enter(w.Text4(8), "300");
    enter(w.Text4(9), "500");
    driver.click(w.Check3(4));
    ASSERT_EQ(Mod::RoIOn(1), -1);
    ASSERT_EQ(Mod::RoIOn(4), -1);
    const double counts = sum(300, 500);
    ASSERT_GT(counts, 0);
    EXPECT_NEAR(vb::Val(w.Label5(6 * 1).Caption()), counts, 0.5) << w.Label5(6).Caption();
    const std::string expected = w.Label5(6 * 1).Caption();
    EXPECT_EQ(w.Label5(6 * 4).Caption(), expected);
    EXPECT_EQ(w.Label4(4).Caption(), s.Label);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // The table: a header line and a line per ticked RoI, each ending in a line feed.
    choose(w, "mnuCopy");
    const std::vector<std::string> lines = linesOf(vb::clipboard().getText());
    ASSERT_EQ(lines.size(), 3u) << vb::clipboard().getText();
    EXPECT_EQ(lines[0].rfind("ROI\tFirst\tLast\t" + s.Label + "\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("1\t500\t300\t" + expected + "\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("4\t300\t500\t" + expected + "\t", 0), 0u) << lines[2];

    // Closed and opened again: the RoIs are as they were.
    w.Unload();
    vb::DoEvents();
    choose(forms::the<Plotspectra>(), "mnuROIs");
    ROIs& again = forms::the<ROIs>();
    EXPECT_EQ(again.Text4(2).Text(), "500");
    EXPECT_EQ(again.Check3(1).Value(), 1);
    EXPECT_EQ(again.Label5(6 * 1).Caption(), expected);
}

TEST_F(RoIWindows, FitBoundsTypedWithEnterAndTheirSums) {
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    choose(forms::the<plotfit>(), "mnuROIs");
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& w = forms::the<ROIfit>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Fit):  Sample " + std::to_string(Mod::CurSample));
    for (int k = 0; k < 12; ++k) EXPECT_EQ(w.Text4(k).Text(), " 0") << k;
    EXPECT_EQ(w.Text4(0).BackColor(), forms::vbYellow);
    const std::size_t from = user.shown.size();

    const Mod::FitSpectrumRec& s = Mod::FitSpectra(0);
    auto sum = [&](const vb::Array<float>& v, int lo, int hi) {
        double t = 0;
        for (int c = lo; c <= hi; ++c) t += v(c);
        return t * s.Ratio;
    };
    enter(w.Text4(0), "700");
    enter(w.Text4(1), "400");
    driver.click(w.Check3(0));
    ASSERT_EQ(Mod::FitRoIOn(0), -1);
    ASSERT_GT(sum(s.Data, 400, 700), 0);
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), sum(s.Data, 400, 700), 0.5) << w.Label5(0).Caption();
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), sum(s.Fit, 400, 700), 0.5) << w.Label5(1).Caption();
    const std::string dataCell = w.Label5(0).Caption();
    EXPECT_EQ(w.Label4(4).Caption(), s.FileName + " expt");
    EXPECT_EQ(w.Label4(5).Caption(), s.FileName + " fit");
    enter(w.Text4(1), "3000");
    EXPECT_EQ(w.Text4(1).Text(), "2047");
    EXPECT_EQ(Mod::FitRoIChannels(2), 400);
    enter(w.Text4(1), "-5");
    EXPECT_EQ(w.Text4(1).Text(), "0");
    EXPECT_EQ(Mod::FitRoIChannels(2), 0);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // The export: the header row, then the ticked row with a TAB after every field.
    enter(w.Text4(1), "400");
    choose(w, "mnuCopy");
    const std::vector<std::string> lines = linesOf(vb::clipboard().getText());
    ASSERT_EQ(lines.size(), 2u) << vb::clipboard().getText();
    EXPECT_EQ(lines[0].rfind("ROI\tFirst\tLast\t" + s.FileName + " expt\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(" 0\t700\t400\t" + dataCell + "\t", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[1].back(), '\t');

    // "I" inverts the ticks, "C" clears them.
    driver.click(w.Command3);
    EXPECT_EQ(Mod::FitRoIOn(0), 0);
    for (int r = 1; r < 6; ++r) EXPECT_EQ(Mod::FitRoIOn(r), -1) << r;
    driver.click(w.Command4);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Mod::FitRoIOn(r), 0) << r;
    EXPECT_EQ(w.Label5(0).Caption(), "");
}

}  // namespace
