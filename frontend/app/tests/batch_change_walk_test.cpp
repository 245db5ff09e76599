// Walks of a user's sessions across a change of batch with windows left open: each box on the
// way is a failure unless the files at hand give it (the few named in each walk), each such box
// comes once, and no window shows one batch's curves under another's label. A batch or a
// spectrum the engine has not simulated or fitted yet gives no box in any window.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/walk_support.hpp"
#include "frontend/app/tests/window_texts.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace fs = std::filesystem;

class BatchChangeWalk : public talvo_walk::WalkTest {
  protected:
    BatchChangeWalk() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        talvo_walk::WalkTest::TearDown();
    }
    void opened(forms::Form& f, const std::string&, const std::function<void()>&) override {
        pictureOnce(f, "walk-batch-change-" + testFileName());
    }
    // A box is allowed when its title and prompt (the data folder written "<data>") are one
    // of `expected`; each may come once in the whole walk.
    bool allowed(const talvo_program::Shown& s) const override {
        const std::string prompt = talvo_walk::replaced(s.text, data, "<data>");
        for (const auto& [title, text] : expected)
            if (s.title == title && prompt == text) return ++met[title + "\n" + text] == 1;
        return false;
    }
    void openBatchStep(const std::string& spc) {
        step("Batch > OpenBatch " + spc, [&] { openBatch(spc); });
    }
    void key(const std::string& k) {
        step("key " + k, [k] { forms::mdiFrame()->pressButton(k); });
    }
    // The example as it is shipped, before the engine has run it.
    void copyShipped(const std::string& example) {
        const fs::path to = fs::path(data) / example;
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(fs::path(TALVO_SOURCE_DIR) / "examples" / example))
            fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
    }
    std::vector<std::pair<std::string, std::string>> expected;
    mutable std::map<std::string, int> met;
};

// rbs-au-si as shipped (not run yet) copied without its geometry, opened while the spectra and
// fit plots are open on ni-au-on-si: one box names the missing geometry (no box of a spectrum
// file that reads, following from it), and the fit plot draws nothing of ni-au-on-si under
// the new batch: without its geometry the new spectrum has no format to be read in.
TEST_F(BatchChangeWalk, AMissingGeometryWithTheFitPlotOpen) {
    copyExamples({"ni-au-on-si"});
    copyShipped("rbs-au-si");
    fs::remove(fs::path(data) / "rbs-au-si" / "ausi170.geo");
    expected = {{"ShowSample Error", "Can't Open <data>/rbs-au-si/ausi170.geo"}};
    start();
    openBatchStep("ni-au-on-si/nias.spc");
    key("spec");
    key("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    const std::size_t from = user.shown.size();
    openBatchStep("rbs-au-si/ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    EXPECT_EQ(boxCount(from), 1u) << boxesSince(from);
    if (forms::isLoaded<plotfit>()) {
        const std::string shown = Mod::LowerText(talvo_program::textsOf(forms::the<plotfit>()));
        EXPECT_EQ(shown.find("nia"), std::string::npos) << shown;
        ASSERT_TRUE(Mod::FitSpectra.dimensioned());
        for (int j = Mod::FitSpectra.LBound(); j <= Mod::FitSpectra.UBound(); ++j) {
            const Mod::FitSpectrumRec& r = Mod::FitSpectra(j);
            EXPECT_LT(r.nchan, 1) << "spectrum " << j << " drawn, labelled " << r.DataLabel;
            for (const std::string& label : {r.DataLabel, r.FitLabel})
                EXPECT_EQ(Mod::LowerText(label).find("nia"), std::string::npos) << label;
        }
        opened(forms::the<plotfit>(), "", [] {});
    }
    expectNoFailures();
}

// rbs-multilayer's Simulation window takes a thickness with Return (it writes qvr.prf and,
// under the front end's own header, the best-structure table mlap01.dat), then rbs-demo and
// rbs-multilayer again are opened: the check of the output files' dates gives no box of an
// unexpected error; it counts the table, which no longer is the run's, once, and its report
// names it.
TEST_F(BatchChangeWalk, ABatchOpenedAgainAfterTheSimulationWindowWroteItsProfile) {
    copyExamples({"rbs-multilayer", "rbs-demo"});
    expected = {{"Check QVR output files for sample 1 in batch mlay.spc",
                 "0 errors and 1 inconsistencies have been found: would you like to see the Report "
                 "file for this sample?  (press Cancel to silence this message)"}};
    start();
    openBatchStep("rbs-multilayer/mlay.spc");
    step("SimTool", [this] { driver.click(forms::the<QVRcontrol>().Command5); });
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    SimulationForm& w = forms::the<SimulationForm>();
    ASSERT_GE(w.List1.ListCount(), 1);
    ASSERT_EQ(vb::Val(w.Text1(0).Text()), 200) << w.Text1(0).Text();
    step("layer 1 thickness 250 with Return", [&] {
        w.Text1(0).setEnabled(false);
        w.Text1(0).setText("");
        w.Text1(0).setEnabled(true);
        driver.type(w.Text1(0), "250\r");
    });
    // The window has written the profile and its structure table.
    ASSERT_TRUE(runUntil([this] {
        return readFile(fs::path(data) / "rbs-multilayer" / "qvr.prf").rfind("3\n250 ", 0) == 0;
    }, 10000)) << readFile(fs::path(data) / "rbs-multilayer" / "qvr.prf");
    openBatchStep("rbs-demo/demo.spc");
    openBatchStep("rbs-multilayer/mlay.spc");
    ASSERT_EQ(Mod::BatchName, "mlay");
    const std::string report = readFile(fs::path(data) / "rbs-multilayer" / "Report01.txt");
    EXPECT_NE(report.find("Best layer structure  file mlaP01.DAT: QVR version ["), std::string::npos) << report;
    EXPECT_NE(report.find("doesn't match QVR version in RES file [file written by Doridi"), std::string::npos)
        << report;
    expectNoFailures();
}

// nrp-al as shipped (the engine has not simulated it), opened while the fit plot is open on
// ni-au-on-si: the two notes on its cross-section file come once each, and the resonance
// plot gives no box for the yields the engine has not written yet.
TEST_F(BatchChangeWalk, TheResonanceBatchBeforeItsSimulationOpenedWithAPlotOpen) {
    copyExamples({"ni-au-on-si"});
    copyShipped("nrp-al");
    expected = {
        {"VerifyNonRFile (alres.dat)",
         "Non-Rutherford file starts with mbarn/sr keyword (press Cancel to silence this message)"},
        {"VerifyNonRFile (alres.dat): OK for Sample Number = 1 and Geofile = alm.geo",
         "File alres.dat has 233 lines,    and has cross-sections between 0keV and 5000keV.    The "
         "header is mb: m is mb/sr, t is total Xsection (NRA), c is centre of mass. (press Cancel to "
         "silence this message)"}};
    start();
    openBatchStep("ni-au-on-si/nias.spc");
    key("spec");
    key("Fit");
    const std::size_t from = user.shown.size();
    openBatchStep("nrp-al/alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    EXPECT_EQ(boxCount(from), 2u) << boxesSince(from);
    // The fit plot on the batch: its keys and refresh give no box either.
    key("Fit");
    if (forms::isLoaded<plotfit>()) step("the fit plot's refresh", [] { forms::the<plotfit>().Command7_Click(); });
    expectNoFailures();
}

// The elemental-profile window and the real-element structure window on ni-au-on-si, whose
// molecules are each one element (the engine writes no table by real elements): the
// real-element window shows the table by logical elements, with no box. Left open over Open
// Batch of rbs-demo (never run) and of rbs-au-si (run without point-by-point profiles), and
// refreshed there: no box on rbs-demo, and on rbs-au-si at most the one note of the missing
// profiles, at the opening, not at each refresh.
TEST_F(BatchChangeWalk, TheElementWindowsOverBatchesWithoutTheirTables) {
    copyExamples({"ni-au-on-si", "rbs-demo", "rbs-au-si"});
    expected = {{"PlotElements.Read01 error", "Error reading file au010101.dat.  (Cancel silences this message.)"}};
    start();
    openBatchStep("ni-au-on-si/nias.spc");
    key("Struc-Elt");
    ASSERT_TRUE(forms::isLoaded<plotstruct_RealElts>());
    EXPECT_EQ(Mod::LowerText(Mod::structPlotSet(Mod::StructRoISide::Real).FileName), "niap01.dat");
    EXPECT_FALSE(Mod::structPlotSet(Mod::StructRoISide::Real).Conc.empty());
    EXPECT_GT(Mod::structPlotSet(Mod::StructRoISide::Real).LastPoint, 0);
    key("ele");
    ASSERT_TRUE(forms::isLoaded<plotelements>());
    for (const char* batch : {"rbs-demo/demo.spc", "rbs-au-si/ausi.spc"}) {
        openBatchStep(batch);
        for (int refresh = 0; refresh < 2; ++refresh) {
            if (forms::isLoaded<plotelements>())
                step(std::string("elemental profiles refreshed on ") + batch,
                     [] { forms::the<plotelements>().Command9_Click(); });
            if (forms::isLoaded<plotstruct_RealElts>())
                step(std::string("real-element structure refreshed on ") + batch,
                     [] { forms::the<plotstruct_RealElts>().Command9_Click(); });
        }
    }
    expectNoFailures();
}

}  // namespace
