// A spectrum added to a fitted sample, as a user adds one: the fit example the engine ran,
// a machine file imported through Spectra > Add Spectra and stored with its geometry and
// association, then the result windows looked at. The new spectrum has no results yet: the
// plots draw it with what it has, every list names it, and no box reports a fault of the
// program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;
using talvo_canvas::Recording;

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class AddedSpectrum : public talvo_program::ProgramTest {
  protected:
    AddedSpectrum() { user.keepWarnings = true; }

    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        // A Durham machine file of the example's counts: live and real time 1000 s, 15.5 uC.
        fs::copy(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur", fs::path(data) / "durham1.dur");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }

    forms::Menu* mainEntry(const std::string& name) {
        for (auto& m : forms::the<QVRcontrol>().menus())
            if (forms::Menu* e = m->find(name)) return e;
        return nullptr;
    }
    void press(const std::string& key) {
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton(key)) << key;
        vb::DoEvents();
    }

    // Spectra > Add Spectra, the Durham type, the file clicked, the angles the file does not
    // give typed, 1024 channels, and "Store file and geo file, and associate".
    void importDurham() {
        forms::Menu* add = mainEntry("mnuAddFiles");
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->choose());
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
        DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
        driver.select(d.Combo1, d.DurhamIndex);
        d.Text1.setText("*.dur");
        driver.key(d.Text1, kReturn);
        int at = -1;
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == "durham1.dur") at = i;
        ASSERT_GE(at, 0);
        driver.select(d.File1, at);
        d.Text2(9).setText("165");
        d.Text2(10).setText("0");
        // Down in the list of channels to use: 1024.
        driver.key(d.Combo2(0), 0x01000015);
        ASSERT_EQ(d.Combo2(0).List(d.Combo2(0).ListIndex()), "1024");
        // The checks the association runs on a sample whose report predates the spectrum.
        user.boxAnswers.assign({vb::vbOK, vb::vbOK, vb::vbNo});
        driver.click(d.Command5);
        vb::DoEvents();
        user.boxAnswers.clear();
        ASSERT_EQ(Mod::Samples[1].NumSpectra, 2) << boxesSince();
        ASSERT_EQ(Mod::Samples[1].Spectra[1].DataFile, "durham1.nec");
        d.Unload();
        vb::DoEvents();
    }
};

TEST_F(AddedSpectrum, Explore) {
    press("spec");
    ToolsWindows::ShowPolyfit();
    vb::DoEvents();
    press("Fit");
    importDurham();
    for (auto& s : user.shown) std::cerr << s.kind << " [" << s.title << "] " << s.text << "\n";
    const std::size_t from = user.shown.size();
    press("Fit");
    std::cerr << "after fit:\n" << boxesSince(from);
    plotfit& w = forms::the<plotfit>();
    for (int i = 0; i < w.Combo1.ListCount(); ++i) std::cerr << "combo1 " << w.Combo1.List(i) << "\n";
    for (int i = 0; i < 2; ++i) std::cerr << "label " << Mod::FitSpectra(i).DataLabel << " nchan " << Mod::FitSpectra(i).nchan << "\n";
    forms::testkit::saveScreenshot(w, "explore-fit.png");
    Plotspectra& p = forms::the<Plotspectra>();
    forms::testkit::saveScreenshot(p, "explore-spectra.png");
    Polyfit& pf = forms::the<Polyfit>();
    for (int i = 0; i < pf.Option1.Count(); ++i) std::cerr << "polyfit " << i << " [" << pf.Option1(i).Caption() << "] " << pf.Option1(i).Enabled() << "\n";
    for (auto& r : Mod::SpecView) std::cerr << "specview " << r.DataFile << " label [" << r.Label << "]\n";
}

}  // namespace
