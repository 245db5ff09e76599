// The plots and their tools left open while the toolbar's Open Batch opens another example's
// batch: each window either closes or shows the new batch (its caption, its data, its boxes),
// and the change writes no file into either batch's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/app/tests/window_texts.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kNias = "ni-au-on-si/nias.spc", kMlay = "rbs-multilayer/mlay.spc",
                  kAlm = "nrp-al/alm.spc", kDemo = "rbs-demo/demo.spc", kAusi = "rbs-au-si/ausi.spc";

class BatchChangePlots;
struct PlotRow {
    const char* name;
    const char* a;  // "example/batch.spc": the batch the window is opened on
    const char* b;  // the batch opened next
    // Opens the window on the first batch through the program's buttons and menus.
    std::function<void(BatchChangePlots&)> open;
    // What the window shows on the second batch.
    std::function<void(BatchChangePlots&)> check;
};

class BatchChangePlots : public talvo_program::ProgramTest,
                         public ::testing::WithParamInterface<PlotRow> {
  public:
    BatchChangePlots() { user.keepWarnings = true; }
    // The rows act as the user, through the fixture's own hands.
    using ProgramTest::boxesSince;
    using ProgramTest::driver;
    using ProgramTest::user;

    void menu(const std::string& window, const std::string& entry) { chooseIn(window, entry); }
    void toolbar(const std::string& key) { press(key); }
    // Every text a window shows in its caption, boxes, labels, lists and choices.
    static std::string textsOf(forms::Form& f) { return talvo_program::textsOf(f); }
    // The counts of a spectrum file of one count a line.
    std::vector<double> countsOf(const std::string& path) const {
        std::ifstream in(fs::path(data) / path);
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        return v;
    }
    // Whether the spectra plot was up while a box of the batch being opened was shown, and
    // the boxes shown over a window that did not show the new batch yet.
    bool plotUpUnderABox = false;
    std::string boxesUnderThePlot;
};

// A window of the first batch that closes at the change; the windows named stay closed and
// no other window names the first batch's spectra.
std::function<void(BatchChangePlots&)> closes(std::vector<const char*> windows) {
    return [windows](BatchChangePlots&) {
        for (const char* w : windows) {
            forms::Form* f = forms::Forms::find(w);
            EXPECT_EQ(f, nullptr) << w << " still open:\n" << (f ? BatchChangePlots::textsOf(*f) : "");
        }
    };
}

// A window of the first batch that stays open: it names the new batch's spectra (the text
// expected) and nothing of the first batch's (the text refused).
std::function<void(BatchChangePlots&)> showsNew(const char* window, const char* expected,
                                                const char* refused) {
    return [=](BatchChangePlots&) {
        forms::Form* f = forms::Forms::find(window);
        ASSERT_NE(f, nullptr) << window << " closed";
        const std::string shown = Mod::LowerText(BatchChangePlots::textsOf(*f));
        if (*expected) {
            EXPECT_NE(shown.find(expected), std::string::npos) << shown;
        }
        EXPECT_EQ(shown.find(refused), std::string::npos) << shown;
    };
}

// The names a coefficient window's element box offers, in order.
std::vector<std::string> elementChoices(const forms::ComboBox& box) {
    std::vector<std::string> names;
    for (int i = 0; i < box.ListCount(); ++i) names.push_back(box.List(i));
    return names;
}

// A coefficient window, left open with coefficients applied, closes at the change; opened
// again from its plot's Tools > addpoly it offers the new batch's elements alone, so that its
// Send names an element of the geometry it writes into.
std::function<void(BatchChangePlots&)> coefficientsReopen(const char* window, const char* plot,
                                                          std::vector<std::string> elements) {
    return [=](BatchChangePlots& t) {
        closes({window})(t);
        if (!forms::Forms::find(plot)) t.toolbar(std::string(plot) == "Plotspectra" ? "spec" : "Fit");
        ASSERT_NE(forms::Forms::find(plot), nullptr) << plot;
        t.menu(plot, "mnuaddpoly");
        forms::Form* f = forms::Forms::find(window);
        ASSERT_NE(f, nullptr) << window;
        auto* box = dynamic_cast<forms::ComboBox*>(f->control("Combo1"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(elementChoices(*box), elements);
        EXPECT_FALSE(forms::testkit::saveScreenshot(*f, std::string("batch-change-") + window + ".png").empty());
    };
}

// Tools > addpoly of the plot, a0 = 300 typed and applied.
void applyCoefficients(BatchChangePlots& t, const char* plot, const char* window) {
    t.menu(plot, "mnuaddpoly");
    forms::Form* f = forms::Forms::find(window);
    ASSERT_NE(f, nullptr) << window;
    auto* a0 = dynamic_cast<forms::TextBox*>(f->control("Text1", 0));
    ASSERT_NE(a0, nullptr);
    a0->setText("");
    t.driver.type(*a0, "300");
    for (int i = 1; i < 5; ++i) {
        auto* box = dynamic_cast<forms::TextBox*>(f->control("Text1", i));
        ASSERT_NE(box, nullptr);
        box->setText("");
        t.driver.type(*box, "0");
    }
    for (forms::Control* c : f->allControls())
        if (auto* b = dynamic_cast<forms::CommandButton*>(c); b && b->Caption() == "Apply") t.driver.click(*b);
    vb::DoEvents();
    auto* elements = dynamic_cast<forms::ComboBox*>(f->control("Combo1"));
    ASSERT_NE(elements, nullptr);
    ASSERT_GT(elements->ListCount(), 0);
}

const PlotRow kPlotRows[] = {
    // The spectra plot closes; opened again it draws the new batch's spectrum alone.
    {"SpectraPlot", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) { t.toolbar("spec"); },
     [](BatchChangePlots& t) {
         closes({"Plotspectra"})(t);
         t.toolbar("spec");
         ASSERT_TRUE(forms::isLoaded<Plotspectra>());
         const std::string shown = BatchChangePlots::textsOf(forms::the<Plotspectra>());
         EXPECT_NE(shown.find("mlay.dat"), std::string::npos) << shown;
         EXPECT_EQ(shown.find("nias"), std::string::npos) << shown;
         EXPECT_FALSE(forms::testkit::saveScreenshot(forms::the<Plotspectra>(),
                                                     "batch-change-spectra-plot-reopened.png")
                          .empty());
     }},
    // Opened again after the change from the resonance batch's 151 points, the spectra plot
    // draws the fit example's 1024 channels whole, as at its first opening on them.
    {"SpectraPlotReopenedRange", kAlm.c_str(), kNias.c_str(),
     [](BatchChangePlots& t) { t.toolbar("spec"); },
     [](BatchChangePlots& t) {
         closes({"Plotspectra"})(t);
         t.toolbar("spec");
         ASSERT_TRUE(forms::isLoaded<Plotspectra>());
         Plotspectra& w = forms::the<Plotspectra>();
         EXPECT_EQ(vb::Val(w.Text2.Text()), 0.0);
         EXPECT_EQ(vb::Val(w.Text1.Text()), 1024.0);
         EXPECT_EQ(Mod::Xmax, 1024.0f);
         const std::vector<double> counts = t.countsOf("ni-au-on-si/nias.dat");
         ASSERT_EQ(counts.size(), 1024u);
         EXPECT_GE(Mod::Ymax, *std::max_element(counts.begin(), counts.end()));
         EXPECT_FALSE(
             forms::testkit::saveScreenshot(w, "batch-change-spectra-plot-range.png").empty());
     }},
    // The resonance batch's cross-section notes come up while it is read: the spectra plot
    // is gone before them, so that no note stands over the fit example's spectrum.
    {"SpectraPlotUnderTheNewBatchsNotes", kNias.c_str(), kAlm.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("spec");
         t.user.onBox = [&t](const talvo_program::Shown& box) {
             if (forms::isLoaded<Plotspectra>()) {
                 t.plotUpUnderABox = true;
                 t.boxesUnderThePlot += "[" + box.title + "] " + box.text + "\n";
             }
         };
     },
     [](BatchChangePlots& t) {
         t.user.onBox = nullptr;
         EXPECT_NE(t.boxesSince().find("VerifyNonRFile"), std::string::npos)
             << "the resonance batch's notes were shown\n" << t.boxesSince();
         EXPECT_FALSE(t.plotUpUnderABox) << t.boxesUnderThePlot;
         closes({"Plotspectra"})(t);
     }},
    // The main window names the resonance batch, and its folder, while the notes of its
    // reading are up, not the batch it left.
    {"MainWindowUnderTheNewBatchsNotes", kNias.c_str(), kAlm.c_str(),
     [](BatchChangePlots& t) {
         t.user.onBox = [&t](const talvo_program::Shown& box) {
             QVRcontrol& w = forms::the<QVRcontrol>();
             const std::string folder = w.List6.ListCount() > 0 ? w.List6.List(0) : "";
             if (w.Caption().find("alm.SPC") == std::string::npos ||
                 w.Caption().find("Unsaved") != std::string::npos ||
                 fs::path(folder).filename() != "nrp-al")
                 t.boxesUnderThePlot += "[" + box.title + "] under \"" + w.Caption() + "\" in " +
                                        folder + "\n";
         };
     },
     [](BatchChangePlots& t) {
         t.user.onBox = nullptr;
         EXPECT_NE(t.boxesSince().find("VerifyNonRFile"), std::string::npos) << t.boxesSince();
         EXPECT_EQ(t.boxesUnderThePlot, "");
         QVRcontrol& w = forms::the<QVRcontrol>();
         EXPECT_NE(w.Caption().find("alm"), std::string::npos) << w.Caption();
         ASSERT_GT(w.List6.ListCount(), 0);
         EXPECT_EQ(fs::path(w.List6.List(0)).filename(), "nrp-al");
     }},
    // The spectra plot's arithmetic and polynomial fit, which took the fit example's
    // spectra, names and charges, close with it.
    {"SpectraFileMath", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("spec");
         t.menu("Plotspectra", "mnufilemath");
         ASSERT_NE(forms::Forms::find("FileMath"), nullptr);
     },
     closes({"FileMath"})},
    {"SpectraPolyFit", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("spec");
         t.menu("Plotspectra", "mnupolyfit");
         ASSERT_NE(forms::Forms::find("Polyfit"), nullptr);
     },
     closes({"Polyfit"})},
    // The two coefficient windows, from the multilayer's six elements to the demo's two and
    // from the fit example's three to rbs-au-si's two (the fit plot's box starts with the
    // all-elements entry).
    {"SpectraAddPoly", kMlay.c_str(), kDemo.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("spec");
         applyCoefficients(t, "Plotspectra", "PolyCoefs");
     },
     coefficientsReopen("PolyCoefs", "Plotspectra", {"Si", "O"})},
    {"FitAddPoly", kNias.c_str(), kAusi.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("Fit");
         applyCoefficients(t, "plotfit", "PolyCoefs_Fit");
     },
     coefficientsReopen("PolyCoefs_Fit", "plotfit", {"", "Au", "Si"})},
    // The fit plot stays and takes the new batch; its arithmetic, which holds the old
    // batch's spectra and charges, closes.
    {"FitFileMath", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("Fit");
         t.menu("plotfit", "mnufilemath");
         ASSERT_NE(forms::Forms::find("FileMath_Fit"), nullptr);
     },
     [](BatchChangePlots& t) {
         closes({"FileMath_Fit"})(t);
         ASSERT_TRUE(forms::isLoaded<plotfit>());
     }},
    // The fit plot's "Plot only one spectrum plus fit", chosen on the new batch, offers the
    // new batch's spectrum, by its data file and by its fit file.
    {"FitPlotOneSpectrumChoice", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) { t.toolbar("Fit"); },
     [](BatchChangePlots& t) {
         ASSERT_TRUE(forms::isLoaded<plotfit>());
         plotfit& fit = forms::the<plotfit>();
         t.driver.click(fit.Label5(0));
         vb::DoEvents();
         forms::ComboBox& shown = fit.Combo2(1).Visible() ? fit.Combo2(1) : fit.Combo2(0);
         ASSERT_TRUE(shown.Visible());
         ASSERT_EQ(shown.ListCount(), 1);
         EXPECT_EQ(shown.List(0), "mlay.dat");
         t.driver.click(fit.Label5(1));  // the fit files' names
         vb::DoEvents();
         forms::ComboBox& names = fit.Combo2(1).Visible() ? fit.Combo2(1) : fit.Combo2(0);
         ASSERT_EQ(names.ListCount(), 1);
         EXPECT_EQ(Mod::LowerText(names.List(0)), "mlaf0101.dat");
         EXPECT_EQ(BatchChangePlots::textsOf(fit).find("nia"), std::string::npos)
             << BatchChangePlots::textsOf(fit);
         EXPECT_FALSE(
             forms::testkit::saveScreenshot(fit, "batch-change-fit-one-spectrum.png").empty());
     }},
    // The fit plots' curve-details windows list the curves of the new batch, under the names
    // of its files.
    {"FitCurveDetails", kNias.c_str(), kMlay.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("Fit");
         t.menu("plotfit", "mnuplot");
         ASSERT_NE(forms::Forms::find("Plotfitdetails"), nullptr);
     },
     showsNew("Plotfitdetails", "mlaf0101.dat", "nia")},
    {"PIGECurveDetails", kAlm.c_str(), kNias.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("Fit");
         t.menu("Plot_PIGE", "mnuplot");
         ASSERT_NE(forms::Forms::find("PlotPIGEdetails"), nullptr);
     },
     showsNew("PlotPIGEdetails", "", "alm")},
    // The PIGE plot, opened with the fit plot on the resonance example, has no yields to draw
    // on the fit example: its vertical boxes show the range the fit plot draws the new
    // spectrum over, high enough for its highest count, not the resonance yields' range.
    {"PIGEPlotRangeBoxes", kAlm.c_str(), kNias.c_str(),
     [](BatchChangePlots& t) {
         t.toolbar("Fit");
         ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
     },
     [](BatchChangePlots& t) {
         ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
         ASSERT_TRUE(forms::isLoaded<plotfit>());
         Plot_PIGE& pige = forms::the<Plot_PIGE>();
         const std::vector<double> counts = t.countsOf("ni-au-on-si/nias.dat");
         ASSERT_EQ(counts.size(), 1024u);
         const double highest = *std::max_element(counts.begin(), counts.end());
         EXPECT_GE(vb::Val(pige.Text3.Text()), highest) << pige.Text3.Text();
         EXPECT_EQ(vb::Val(pige.Text3.Text()), vb::Val(forms::the<plotfit>().Text3.Text()));
         EXPECT_EQ(vb::Val(pige.Text5.Text()), vb::Val(forms::the<plotfit>().Text5.Text()));
         EXPECT_EQ(vb::Val(pige.Text1.Text()), vb::Val(forms::the<plotfit>().Text1.Text()));
         EXPECT_FALSE(forms::testkit::saveScreenshot(pige, "batch-change-pige-no-yields.png").empty());
     }},
};

std::string folderOf(const std::string& batch) {
    return batch.substr(0, batch.find('/'));
}

TEST_P(BatchChangePlots, TheWindowClosesOrShowsTheNewBatch) {
    const PlotRow& row = GetParam();
    const std::vector<std::string> folders{folderOf(row.a), folderOf(row.b)};
    copyExamples(folders);
    start();
    openBatch(row.a);
    ASSERT_EQ(Mod::BatchName, fs::path(row.a).stem().string());
    row.open(*this);
    if (HasFatalFailure()) return;
    const auto before = snapshot(folders);

    openBatch(row.b);
    ASSERT_EQ(Mod::BatchName, fs::path(row.b).stem().string());
    row.check(*this);
    EXPECT_EQ(differences(before, snapshot(folders)), "");
}

void PrintTo(const PlotRow& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchChangePlots, ::testing::ValuesIn(kPlotRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
