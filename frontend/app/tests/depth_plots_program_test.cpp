// The depth-profile plots when another batch or sample is shown: each open plot draws the
// profile of the sample now shown, or none when the engine has written none for it, never
// the curves of the batch shown before.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/roiel.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_canvas::Recording;

class DepthPlots : public talvo_program::ProgramTest {
  protected:
    DepthPlots() { user.keepWarnings = true; }
    // rbs-au-sio2 as the engine ran it in the data folder (both profile tables), and beside
    // it in a folder of its own ni-au-on-si as before its first run (no profile table).
    void twoBatches() {
        copyExampleRun("rbs-au-sio2");
        fs::create_directories(fs::path(data) / "other");
        for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("niap", 0) == 0 || name.rfind("mcmc", 0) == 0) continue;
            fs::copy(e.path(), fs::path(data) / "other" / name);
        }
    }
    // rbs-au-sio2 in the data folder and ni-au-on-si, as the engine ran it with its
    // point-by-point profiles, in a folder of its own.
    void twoRunBatches() {
        copyExampleRun("rbs-au-sio2");
        fs::create_directories(fs::path(data) / "other");
        for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
            fs::copy(e.path(), fs::path(data) / "other" / e.path().filename());
    }
    // The words after a keyword at the head of the lines of a file: the molecules of a
    // profile table ("molecules n", then one line each), the element of an elemental profile
    // ("element X").
    std::vector<std::string> molecules(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::vector<std::string> out;
        int n = -1;
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            std::string a, b;
            l >> a >> b;
            if (n < 0) {
                if (a == "molecules") n = std::stoi(b);
            } else if (static_cast<int>(out.size()) < n) {
                out.push_back(b);
            }
        }
        return out;
    }
    std::string elementOf(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            std::string a, b;
            l >> a >> b;
            if (a == "element") return b;
        }
        return {};
    }
    static std::vector<std::string> items(const forms::ComboBox& c) {
        std::vector<std::string> v;
        for (int i = 0; i < c.ListCount(); ++i) v.push_back(c.List(i));
        return v;
    }
};

// The curve list of the logical-element plot's details window, open when another batch is
// opened, names the new profile's molecules.
TEST_F(DepthPlots, TheStructureDetailsListTheMoleculesOfTheNewBatch) {
    twoRunBatches();
    start();
    openBatch("ausi.spc");
    press("Struc-Mol");
    plotstructure& plot = forms::the<plotstructure>();
    plot.findMenu("mnuOptions")->find("mnuplot")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotstrucdetails>());
    Plotstrucdetails& details = forms::the<Plotstrucdetails>();
    // Au and SiO2: the list by the molecules' first words ("Si 1 O  2" in the list).
    const std::vector<std::string> before = molecules("ausp01.dat"), listed = items(details.Combo1);
    ASSERT_EQ(listed.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(listed[i].rfind(before[i], 0), 0u) << listed[i];

    const std::size_t from = user.shown.size();
    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    const std::vector<std::string> now = molecules("other/niap01.dat");
    ASSERT_EQ(now.size(), 3u);
    ASSERT_TRUE(forms::isLoaded<Plotstrucdetails>());
    EXPECT_EQ(items(details.Combo1), now);
    EXPECT_EQ(details.Combo1.ListIndex(), 0);
    EXPECT_EQ(details.Text1.Text(), now[0]) << "the title of the first curve";
    EXPECT_FALSE(forms::testkit::saveScreenshot(details, "batch-change-plotstrucdetails.png").empty());
}

// The elemental-profile plot and its details window, open when another batch is opened:
// the element choice lists the new structure's elements and the details window the new
// curves, each curve the element its file names.
TEST_F(DepthPlots, TheElementalProfilesChooseAndListTheElementsOfTheNewBatch) {
    twoRunBatches();
    start();
    openBatch("ausi.spc");
    // rbs-au-sio2 ran without point-by-point profiles: its missing files are reported.
    user.boxAnswers.assign(6, vb::vbOK);
    press("ele");
    plotelements& w = forms::the<plotelements>();
    ASSERT_TRUE(w.Visible());
    EXPECT_EQ(items(w.Combo1), (std::vector<std::string>{"All", "Au", "Si", "O"}));
    // Au alone chosen, then the details window.
    w.Combo1.setListIndex(1);
    vb::DoEvents();
    w.findMenu("mnuOptions")->find("mnuplot")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotelemdetails>());
    user.boxAnswers.clear();

    const std::size_t from = user.shown.size();
    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    std::vector<std::string> elements{"All"};
    for (const char* f : {"other/ni010101.dat", "other/ni010102.dat", "other/ni010103.dat"}) elements.push_back(elementOf(f));
    ASSERT_EQ(elements, (std::vector<std::string>{"All", "Ni", "Au", "Si"}));
    EXPECT_EQ(items(w.Combo1), elements);
    EXPECT_EQ(w.Combo1.ListIndex(), 0) << "All";
    // Every element's curve of the new batch, and the details window lists them.
    ASSERT_EQ(Mod::NumElemCurves, 3);
    Plotelemdetails& details = forms::the<Plotelemdetails>();
    ASSERT_EQ(details.Combo1.ListCount(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(details.Combo1.List(c), Mod::ElemCurves[static_cast<std::size_t>(c)].Title);
        EXPECT_EQ(details.Combo1.List(c).rfind(elements[static_cast<std::size_t>(c) + 1] + " ", 0), 0u)
            << details.Combo1.List(c);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "batch-change-plotelements.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(details, "batch-change-plotelemdetails.png").empty());
}

// The elemental profiles' RoI window, open with a ticked RoI when a batch without
// point-by-point profiles is opened: its columns name no curve of the batch shown before and
// hold no amount of one.
TEST_F(DepthPlots, TheElementalRoIsHoldNoAmountOfTheBatchShownBefore) {
    copyExampleRun("ni-au-on-si");
    fs::create_directories(fs::path(data) / "other");
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/rbs-au-sio2"))
        fs::copy(e.path(), fs::path(data) / "other" / e.path().filename());
    start();
    openBatch("nias.spc");
    press("ele");
    plotelements& w = forms::the<plotelements>();
    ASSERT_EQ(Mod::NumElemCurves, 3);
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ROIel& rois = forms::the<ROIel>();
    ASSERT_TRUE(rois.Visible());
    driver.click(rois.Check3(0));
    rois.Text4(1).setText("600");
    vb::DoEvents();
    ASSERT_EQ(rois.Label4(4).Caption(), Mod::ElemCurves[0].Title);
    ASSERT_FALSE(rois.Label5(0).Caption().empty()) << "the nickel of 0 to 600";

    user.boxAnswers.assign(6, vb::vbOK);  // rbs-au-sio2's missing profiles are reported
    openBatch("other/ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    ASSERT_EQ(Mod::NumElemCurves, 0);
    ASSERT_TRUE(forms::isLoaded<ROIel>());
    // No profile: every column carries the number a profile there would have, and no
    // name of the batch shown before.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rois.Label4(4 + c).Caption(), "File" + std::to_string(c)) << "column " << c;
        EXPECT_EQ(rois.Label5(c).Caption(), "") << "column " << c;
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(rois, "batch-change-roiel.png").empty());
}

// A range typed on ni-au-on-si below the deepest point of rbs-au-sio2's profile, then Open
// Batch of rbs-au-sio2: the plot shows that profile from the surface, as at a first opening.
TEST_F(DepthPlots, ARangeBelowTheNewProfileShowsItFromTheSurface) {
    copyExampleRun("ni-au-on-si");
    fs::create_directories(fs::path(data) / "other");
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/rbs-au-sio2"))
        fs::copy(e.path(), fs::path(data) / "other" / e.path().filename());
    start();
    openBatch("nias.spc");
    press("Struc-Mol");
    plotstructure& plot = forms::the<plotstructure>();
    ASSERT_EQ(plot.State.NumCurves, 3);
    // The deepest points of the two profiles, read from the tables: the first column of the
    // last data line.
    auto deepest = [this](const std::string& name) {
        std::ifstream in(fs::path(data) / name);
        double last = -1;
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            double d;
            std::vector<double> v;
            while (l >> d) v.push_back(d);
            if (v.size() >= 5 && line.find_first_not_of(" \t0123456789.eE+-") == std::string::npos) last = v[0];
        }
        return last;
    };
    const double here = deepest("niap01.dat"), there = deepest("other/ausp01.dat");
    ASSERT_GT(here, there + 1000) << "ni-au-on-si's profile is the deeper";
    const std::string from = std::to_string(static_cast<int>(there) + 200);
    const std::string to = std::to_string(static_cast<int>(here));
    plot.Text2.setText(from);
    plot.Text1.setText(to);
    driver.click(plot.Command8);
    vb::DoEvents();
    ASSERT_EQ(plot.Text2.Text(), from);

    const std::size_t shown = user.shown.size();
    Recording r(plot.Picture1);
    openBatch("other/ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    EXPECT_EQ(boxCount(shown), 0u) << boxesSince(shown);
    ASSERT_EQ(plot.State.NumCurves, 2);
    const Mod::StructRangeRec& range = Mod::structRanges(Mod::StructRoISide::Logical);
    EXPECT_FLOAT_EQ(range.Xmin[1], 0);
    EXPECT_FLOAT_EQ(range.Xmax[1], 10000);
    EXPECT_FLOAT_EQ(range.Ymax, 100);
    EXPECT_EQ(plot.Text2.Text(), "0");
    EXPECT_EQ(plot.Text1.Text(), "10000");
    // Au's curve inside the frame, not all on its left edge.
    const auto au = r.of(forms::Primitive::Line, static_cast<forms::Color>(Mod::StructStyles(0).Colour));
    ASSERT_FALSE(au.empty());
    EXPECT_TRUE(std::any_of(au.begin(), au.end(), [&](const auto* p) { return p->x2 > plot.State.PlotLeft + 1; }));
    EXPECT_FALSE(forms::testkit::saveScreenshot(plot, "batch-change-range-plotstructure.png").empty());
}

struct Side {
    const char* key;
    const char* window;
};

class DepthPlotsAfterBatchChange : public DepthPlots, public ::testing::WithParamInterface<Side> {};

// The plot of rbs-au-sio2's profile, then Open Batch of a batch the engine has not run: the
// window says the new sample and draws no curve of the old batch.
TEST_P(DepthPlotsAfterBatchChange, DrawNoCurveOfTheBatchShownBefore) {
    const Side& s = GetParam();
    twoBatches();
    start();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    user.boxAnswers.assign(4, vb::vbOK);
    press(s.key);
    auto* w = dynamic_cast<BestStructureWindow*>(forms::Forms::find(s.window));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    const bool logical = w->side() == Mod::StructRoISide::Logical;
    const vb::Array<Mod::CurveStyle>& styles = logical ? Mod::StructStyles : Mod::StructREStyles;
    ASSERT_EQ(w->State.NumCurves, logical ? 2 : 3) << "Au and SiO2; Au, Si and O";

    Recording r(w->Picture1);
    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(forms::isLoaded<plotstructure>() || forms::isLoaded<plotstruct_RealElts>());
    if (forms::Forms::find(s.window) == nullptr) return;  // closed: shows nothing old
    EXPECT_NE(w->Caption().find("Sample 1"), std::string::npos) << w->Caption();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(r.of(forms::Primitive::Line, static_cast<forms::Color>(styles(c).Colour)).empty())
            << "curve " << c << " of the old batch drawn";
    // The frame drawn anew, with no legend row of the old batch.
    EXPECT_TRUE(r.hasText("10^15 atoms/cm^2"));
    for (const char* title : {"Au", "SiO2", "Si", "O"}) EXPECT_FALSE(r.hasText(title)) << title;
    EXPECT_EQ(Mod::structPlotSet(w->side()).LastPoint, -1);
    EXPECT_EQ(w->State.NumCurves, 0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(*w, std::string("batch-change-empty-") + s.window + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, DepthPlotsAfterBatchChange,
                         ::testing::Values(Side{"Struc-Mol", "plotstructure"}, Side{"Struc-Elt", "plotstruct_RealElts"}),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
