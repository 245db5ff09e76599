// Commands that do what they say and no more, on the fitted ni-au-on-si our engine ran: the
// spectra plot's "Set" changes the charges in memory and marks nothing; the batch tool's
// group box takes a typed size without repeating its list; the best-structure plots open
// alone, their region-of-interest windows only when asked for, and those close by their
// close box; the fit plot's separated spectra keep the engine's closing line of sums.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class CommandsAsGiven : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startOnBatch("ni-au-on-si", "nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kReturn);
        vb::DoEvents();
    }
};

TEST_F(CommandsAsGiven, SetChangesTheChargesAndMarksNothing) {
    press("spec");
    Plotspectra& p = forms::the<Plotspectra>();
    chooseEntry(p, "mnuROIs");
    ROIs& rois = forms::the<ROIs>();
    enter(rois.Text4(0), "300");
    enter(rois.Text4(1), "500");
    ASSERT_EQ(p.Command12(0).Caption(), "Norm to Charge:");
    driver.click(p.Command12(0));  // RoI 0's sums
    vb::DoEvents();
    ASSERT_EQ(p.Command12(0).Caption(), "Norm to RoI:");
    const std::string caption = forms::the<QVRcontrol>().Caption();
    const std::string unsaved = Mod::BatchUnsaved;
    ASSERT_EQ(caption.find("Unsaved"), std::string::npos) << caption;
    const std::size_t from = user.shown.size();
    driver.click(p.Command12(1));
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    // One spectrum: its charge is the first one's, Q' = (R0 / R0) Q0, written back.
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, Mod::SpecView[0].Charge);
    EXPECT_EQ(forms::the<QVRcontrol>().Caption(), caption);
    EXPECT_EQ(Mod::BatchUnsaved, unsaved);
}

TEST_F(CommandsAsGiven, TheBatchToolsGroupBoxTakesATypedSizeOnce) {
    driver.click(forms::the<QVRcontrol>().Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<BatchCreationTool>());
    BatchCreationTool& t = forms::the<BatchCreationTool>();
    auto items = [&t] {
        std::vector<std::string> out;
        for (int i = 0; i < t.Combo2.ListCount(); ++i) out.push_back(t.Combo2.List(i));
        return out;
    };
    const std::vector<std::string> before = items();
    ASSERT_EQ(before, (std::vector<std::string>{"1", "2", "3", "4"}));
    const std::size_t from = user.shown.size();
    t.Combo2.setText("");
    driver.type(t.Combo2, "1");
    // Typing alone changes no item.
    EXPECT_EQ(items(), before);
    driver.type(t.Combo2, "\r");
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(t.tool.GroupSize, 1);
    EXPECT_EQ(t.Combo2.List(t.Combo2.ListIndex()), "1");
    // The items once each, with the one typed among them: a size already listed adds none.
    EXPECT_EQ(items(), before);
    // A size not listed joins the list once, in its place among the texts.
    t.Combo2.setText("");
    driver.type(t.Combo2, "12\r");
    vb::DoEvents();
    EXPECT_EQ(t.tool.GroupSize, 12);
    EXPECT_EQ(items(), (std::vector<std::string>{"1", "12", "2", "3", "4"}));
}

TEST_F(CommandsAsGiven, BestStructurePlotsOpenWithoutTheirRegionWindows) {
    struct Plot {
        const char* key;
        Mod::StructRoISide side;
    };
    const Plot plots[] = {{"Struc-Mol", Mod::StructRoISide::Logical}, {"Struc-Elt", Mod::StructRoISide::Real}};
    for (const Plot& p : plots) {
        SCOPED_TRACE(p.key);
        press(p.key);
        // Only the plot: no region-of-interest window on the screen, not even as an icon.
        for (forms::Form* f : forms::Forms::loadedForms())
            EXPECT_FALSE(f->Visible() && f->Caption().rfind("Regions of Interest", 0) == 0) << f->Name();
        // Asked for (Tools > ROIs), it comes in its normal state, and its close box closes it.
        forms::Form* plot = forms::Forms::find(std::string(p.key) == "Struc-Mol" ? "plotstructure" : "plotstruct_RealElts");
        ASSERT_NE(plot, nullptr);
        chooseEntry(*plot, "mnuROIs");
        StructRoIWindow& w = StructRoIWindowOf(p.side);
        ASSERT_TRUE(w.Visible());
        EXPECT_EQ(w.WindowState(), forms::vbNormal);
        driver.closeBox(w);
        vb::DoEvents();
        bool shown = false;
        for (forms::Form* f : forms::Forms::loadedForms()) shown |= f->Visible() && f->Caption().rfind("Regions of Interest", 0) == 0;
        EXPECT_FALSE(shown);
    }
}

TEST_F(CommandsAsGiven, TheFitPlotsSeparatedSpectraKeepTheLineOfSums) {
    press("Fit");
    plotfit& w = forms::the<plotfit>();
    driver.click(w.Command13);  // Sep Spectra
    vb::DoEvents();
    ASSERT_GT(Mod::SepSpecCols, 1);
    // The engine's file: its last line is the line of sums, the column sums of the lines above.
    std::ifstream in(platform::resolveCase((fs::path(data) / Mod::SepSpecFile).string()));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    const std::string sums = Mod::Trim(lines.back());
    ASSERT_EQ(sums.rfind("sum", 0), 0u) << sums;
    const std::string& text = Mod::SepSpecText;
    ASSERT_GE(text.size(), 2u);
    const std::size_t start = text.rfind('\n', text.size() - 2) + 1;
    std::string kept = text.substr(start);
    kept.pop_back();  // its line feed
    EXPECT_EQ(Mod::Trim(kept), sums);
    // The lines before it are the channels 1 to n; the sums of the table's columns over them,
    // as the region tables take them, are the engine's sums (single precision, in its five
    // figures).
    const int n = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    ASSERT_GT(n, 100);
    std::istringstream engineSums(sums.substr(3));
    for (int column = 1; column < Mod::SepSpecCols - 1; ++column) {
        double expected = 0;
        ASSERT_TRUE(engineSums >> expected);
        const double summed = Mod::SumColumn(text, Mod::SepSpecCols, 1, n, column);
        EXPECT_NEAR(summed, expected, 1e-4 * std::abs(expected) + 1e-3) << "column " << column;
    }
}

}  // namespace
