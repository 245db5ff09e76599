// The open and close dialogs of the spectra viewer's stand-alone spectra, reached from the
// viewer's File menu: the stored format preselected, the charge box, our engine's demo
// spectrum opened and drawn, a double click, and closing one of three.

#include "frontend/tools/windows/stand_alone_dialogs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/tools/spectrum_writer.hpp"
#include "frontend/tools/stand_alone_spectra.hpp"
#include "frontend/tools/windows/tests/dialog_test_kit.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class StandAloneDialogs : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        WindowTest::copyInto(exampleRuns() + "/rbs-au-si/ausi.dat", "ausi.dat");
        start();
        SpectraFont = PlotFont{"Arial", 10, false, false, false, false};
        SpectraAxes.Legend = true;
        SpectraAxes.AxesWidth = 2;
        SpectraAxes.SymbolSpacing = 1;
    }
    void store(const std::string& value) {
        EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "datafileformat",
                            EllReg::REG_SZ, value);
    }
    // The viewer from the key "spec", with the example's batch of the demo's measured
    // spectrum opened, or with no batch (its one box says so).
    Plotspectra& viewer(bool demo = false) {
        if (demo) {
            for (const char* f : {"ausi.spc", "ausi.str", "ausi170.geo"})
                WindowTest::copyInto(exampleRuns() + "/rbs-au-si/" + f, f);
            chooseBatch("ausi.spc");
        } else {
            driver.boxes.answerBox(vb::vbOK, "No Associated Spectra to Plot");
        }
        press("spec");
        return forms::the<Plotspectra>();
    }
    std::vector<float> engineFit() const {
        return toolstest::engineFit((fs::path(data) / "ausf0101.dat").string());
    }
    void retype(forms::TextBox& box, const std::string& text) { toolstest::retype(driver, box, text); }
    static int indexOf(const forms::FileListBox& f, const std::string& name) {
        return toolstest::indexOf(f, name);
    }
    void oneColumn(const std::string& name, float first) {
        std::ofstream out(fs::path(data) / name);
        out << first << "\n";
        for (int i = 1; i < 1024; ++i) out << (i % 5) << "\n";
    }
};

TEST_F(StandAloneDialogs, PreselectionFromTheStoredFormat) {
    struct Case {
        const char* stored;  // nullptr: none stored
        int index;
        const char* text;
    };
    for (const Case& c : {Case{nullptr, 0, "0: 512ch x 1col"}, Case{"8", 8, nullptr},
                          Case{"40", 0, "0: 512ch x 1col"}, Case{"-3", 37, "Unrecognised item-3"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored) store(c.stored);
        ToolsWindows::ShowOpenSpec();
        DLG_Open_Spec& d = forms::the<DLG_Open_Spec>();
        // Codes 0 to 36, and the stored code when it is none of them.
        EXPECT_EQ(d.Combo1.ListCount(), c.index == 37 ? 38 : 37);
        EXPECT_EQ(d.Combo1.ListIndex(), c.index);
        if (c.text) {
            EXPECT_EQ(d.Combo1.Text(), c.text);
        }
        EXPECT_FALSE(d.Text2.Visible()) << "the charge box is hidden at opening";
        EXPECT_EQ(d.Text2.Text(), "10.0");
        EXPECT_EQ(d.Label3.Caption(), data);
        driver.click(d.Command2);
        EXPECT_FALSE(forms::isLoaded<DLG_Open_Spec>());
    }
}

TEST_F(StandAloneDialogs, OpenTheDemoSpectrumFromTheViewersMenu) {
    // The viewer shows the demo's measured spectrum; the engine's fitted curve of it, written
    // by the fit-file dialog's layout of code 6, is opened beside it.
    for (const char* f : {"ausi170.geo", "ausf0101.dat"})
        fs::copy_file(fs::path(TALVO_TEST_DATA_DIR) / f, fs::path(data) / f);
    const std::vector<float> engine = engineFit();
    ASSERT_EQ(engine.size(), 1024u);
    vb::Array<float> fit(0, 1024);
    for (int c = 0; c < 1024; ++c) fit(c) = engine[static_cast<std::size_t>(c)];
    const SpectrumLayout six = DialogSpectrumLines(6, DialogWriter::FitFile, fit);
    ASSERT_EQ(six.status, LayoutStatus::Ok);
    {
        std::ofstream out(fs::path(data) / "aussim.dat");
        for (const auto& l : six.lines) out << l << "\n";
    }
    oneColumn("six.dat", 250);
    Plotspectra& w = viewer(true);
    forms::Menu* open = w.findMenu("mnuFile")->find("mnuOpenFile");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->Enabled());
    open->choose();
    ASSERT_TRUE(forms::isLoaded<DLG_Open_Spec>());
    DLG_Open_Spec& d = forms::the<DLG_Open_Spec>();
    EXPECT_EQ(d.Caption(), "Select Spectrum file");
    // Enter in the filter box applies it.
    driver.type(d.Text1, "\b*.dat\r");
    EXPECT_EQ(d.File1.Pattern(), "*.dat");
    EXPECT_EQ(indexOf(d.File1, "ausi170.geo"), -1);
    // A change of the format box's text shows the charge box for a code whose file holds no
    // charge.
    driver.select(d.Combo1, 8);
    d.Combo1_Change();
    EXPECT_TRUE(d.Text2.Visible());
    d.Combo1.setListIndex(1);
    d.Combo1_Change();
    EXPECT_FALSE(d.Text2.Visible());
    driver.select(d.Combo1, 6);
    d.Combo1_Change();
    retype(d.Text2, "20");
    const int at = indexOf(d.File1, "aussim.dat");
    ASSERT_GE(at, 0);
    driver.select(d.File1, at);
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "dlg-open-spec-window.png").empty());
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Open_Spec>());
    ASSERT_EQ(LastOpened, 0);
    const SpecViewRec& r = SpecViewAux[0];
    EXPECT_EQ(r.DataFile, "aussim.dat");
    EXPECT_EQ(r.Format, 6);
    EXPECT_FLOAT_EQ(r.Charge, 20);
    EXPECT_FLOAT_EQ(r.LiveTime, engine[0]) << "code 6: the first value";
    EXPECT_EQ(r.NumChan, 1024);
    // Seven significant digits of each value make the round trip.
    float peak = 0;
    for (int c = 0; c < 1024; ++c) {
        const float e = engine[static_cast<std::size_t>(c)];
        ASSERT_NEAR(r.Data(c), e, 1e-6f * std::fabs(e)) << c;
        peak = std::max(peak, e);
    }
    EXPECT_GT(peak, 100);
    SpectraStyles(1) = SpectraStyles(0);
    SpectraStyles(1).Colour = forms::RGB(0, 0, 255);
    w.Check4_Click();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "dlg-open-spec-viewer.png").empty());

    // A double click opens as OK does, times included: those the engine takes, channel 1
    // and channel 2 where it is not below channel 1.
    ToolsWindows::ShowOpenSpec();
    DLG_Open_Spec& again = forms::the<DLG_Open_Spec>();
    again.Combo1.setListIndex(6);
    const int plain = indexOf(again.File1, "six.dat");
    ASSERT_GE(plain, 0);
    driver.select(again.File1, plain);
    driver.doubleClick(again.File1);
    EXPECT_FALSE(forms::isLoaded<DLG_Open_Spec>());
    ASSERT_EQ(LastOpened, 1);
    EXPECT_FLOAT_EQ(SpecViewAux[1].LiveTime, 250);
    EXPECT_FLOAT_EQ(SpecViewAux[1].RealTime, 0) << "channel 2 is below channel 1";
    ToolsWindows::ShowOpenSpec();
    DLG_Open_Spec& third = forms::the<DLG_Open_Spec>();
    third.Combo1.setListIndex(8);
    driver.select(third.File1, indexOf(third.File1, "ausi.dat"));
    driver.click(third.Command1);
    ASSERT_EQ(LastOpened, 2);
    // Code 8: channels 1 and 2, lines 14 and 15 of the demo's measured file.
    EXPECT_FLOAT_EQ(SpecViewAux[2].LiveTime, 1000);
    EXPECT_FLOAT_EQ(SpecViewAux[2].RealTime, 1000);
    EXPECT_FLOAT_EQ(SpecViewAux[2].Data(1), 1000) << "line 14 of the demo's measured file";
}

TEST_F(StandAloneDialogs, RefusedChargeAndUnreadableFileKeepTheDialog) {
    ToolsWindows::ShowOpenSpec();
    DLG_Open_Spec& d = forms::the<DLG_Open_Spec>();
    d.Combo1.setListIndex(0);
    d.Combo1_Change();
    d.Text2.setText("abc");
    driver.select(d.File1, indexOf(d.File1, "ausi.dat"));
    driver.boxes.answerBox(vb::vbOK, "The charge must be a number");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_Open_Spec>());
    EXPECT_EQ(LastOpened, -1);
    // Too few lines for format 6: the reader's warning, the entry withdrawn.
    write("short.dat", "5\n6\n");
    d.File1.Refresh();
    d.Text2.setText("10.0");
    d.Combo1.setListIndex(6);
    driver.select(d.File1, indexOf(d.File1, "short.dat"));
    driver.boxes.answerBox(vb::vbOK, "");
    driver.click(d.Command1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotSpectra.Read01");
    EXPECT_TRUE(forms::isLoaded<DLG_Open_Spec>());
    EXPECT_EQ(LastOpened, -1);
}

TEST_F(StandAloneDialogs, CloseOneOfThreeFromTheViewersMenu) {
    Plotspectra& w = viewer();
    forms::Menu* close = w.findMenu("mnuFile")->find("mnuCloseFile");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Caption(), "&Close Spectrum...");
    close->choose();
    {
        DLG_Close_Spec& d = forms::the<DLG_Close_Spec>();
        EXPECT_EQ(d.Caption(), "Close Spectrum File:");
        ASSERT_EQ(d.List1.ListCount(), 1);
        EXPECT_EQ(d.List1.List(0), "No Stand Alone Spectra Open");
        driver.click(d.Command1);
        EXPECT_FALSE(forms::isLoaded<DLG_Close_Spec>());
    }
    for (const char* f : {"a.dat", "b.dat", "c.dat"}) {
        oneColumn(f, f[0] == 'a' ? 1.0f : f[0] == 'b' ? 2.0f : 3.0f);
        ASSERT_TRUE(OpenStandAloneSpectrum(f, 6, "10"));
    }
    close->choose();
    DLG_Close_Spec& d = forms::the<DLG_Close_Spec>();
    ASSERT_EQ(d.List1.ListCount(), 3);
    EXPECT_TRUE(forms::testkit::saveScreenshot(d, "dlg-close-spec-window.png").size() > 0);
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_Close_Spec>()) << "nothing chosen";
    driver.select(d.List1, 0);
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Close_Spec>());
    EXPECT_EQ(LastOpened, 1);
    EXPECT_EQ(SpecViewAux[0].DataFile, "b.dat");
    EXPECT_EQ(SpecViewAux[1].DataFile, "c.dat");
    EXPECT_FLOAT_EQ(SpecViewAux[0].LiveTime, 2);
}

}  // namespace
