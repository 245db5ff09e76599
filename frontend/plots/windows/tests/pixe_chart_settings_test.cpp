// The PIXE chart keeps its place among the window places the settings file stores, sets the
// open flag the other windows read there (the way out re-places it only while a PIXE file is
// loaded in it), and draws its axis in the spectrum viewer's font as the settings file loaded
// it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

using namespace Mod;

class PIXEChartSettings : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        // The PIXE sample our engine ran, opened as a user opens it.
        copyFolder(std::string(TALVO_TEST_DATA_DIR) + "/fesi");
        chooseBatch("fesi.spc");
    }
    // The chart as a user opens it: the data-and-fit plot by its toolbar key, then a click
    // on its "PIXE spectra and fits" label.
    Plot_PIXE& open() {
        if (!forms::isLoaded<plotfit>()) press("Fit");
        driver.click(forms::the<plotfit>().Label13);
        EXPECT_TRUE(forms::isLoaded<Plot_PIXE>());
        return forms::the<Plot_PIXE>();
    }
    static WindowRectRec& stored() { return WindowRect(Win::Plot_PIXE); }
};

TEST_F(PIXEChartSettings, ThePlaceAndOpenFlagAreTheStoredWindowRecords) {
    Plot_PIXE& w = open();
    ASSERT_FALSE(PIXEReadFailed);
    EXPECT_TRUE(stored().Open) << "the open flag the sample display and the way out read";
    EXPECT_TRUE(PlotPIXEOpen());
    w.setLeft(1500);
    w.setTop(900);
    driver.click(w.Command4(1));  // Exit
    ASSERT_FALSE(forms::isLoaded<Plot_PIXE>());
    EXPECT_FALSE(stored().Open);
    EXPECT_FALSE(PlotPIXEOpen());
    EXPECT_EQ(stored().Left, 1500);
    EXPECT_EQ(stored().Top, 900);

    // Opened again, it stands where it was left.
    Plot_PIXE& again = open();
    EXPECT_EQ(again.Left(), 1500.0f);
    EXPECT_EQ(again.Top(), 900.0f);
    EXPECT_TRUE(stored().Open);
}

TEST_F(PIXEChartSettings, TheWayOutRePlacesTheChartOnlyWhileAPIXEFileIsLoaded) {
    struct Case {
        bool fileLoaded;
        bool placeStored;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        Plot_PIXE& w = open();
        ASSERT_FALSE(PIXEReadFailed);
        // The data-and-fit plot closed by its close box, which leaves the chart open (its
        // "Exit" would close the chart first).
        driver.closeBox(forms::the<plotfit>());
        ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
        if (!c.fileLoaded) CurPIXESpectrum.FileName.clear();
        stored().Left = 0;
        w.setLeft(2100);
        MainWindows::RememberWindows();
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Plot_PIXE>()) << c.fileLoaded;
        EXPECT_TRUE(forms::the<Plot_PIXE>().Visible()) << c.fileLoaded;
        EXPECT_TRUE(stored().Open) << c.fileLoaded;
        // Its "Exit" stores the place; a chart left alone keeps the stored value.
        EXPECT_EQ(stored().Left, c.placeStored ? 2100 : 0) << c.fileLoaded;
        driver.click(forms::the<Plot_PIXE>().Command4(1));
    }
}

TEST_F(PIXEChartSettings, TheAxisIsDrawnInTheViewersKeptFont) {
    SpectraFont.Name = "Courier New";
    SpectraFont.Size = 10;
    SpectraFont.Bold = true;
    Plot_PIXE& w = open();
    ASSERT_FALSE(PIXEReadFailed);
    std::vector<forms::Primitive> items;
    w.Picture1.record(&items);
    driver.click(w.Command4(0));  // Refresh
    w.Picture1.record(nullptr);
    int titles = 0;
    for (const forms::Primitive& p : items) {
        if (p.kind != forms::Primitive::Text || p.text != "Log(Line Area)") continue;
        ++titles;
        EXPECT_EQ(p.font.Name, "Courier New");
        EXPECT_EQ(p.font.Size, 10.0f);
        EXPECT_TRUE(p.font.Bold);
    }
    EXPECT_EQ(titles, 1) << "the axis title of the logarithmic axis";
}

TEST_F(PIXEChartSettings, AViewerFontWithoutNameOrSizeDrawsAsTheSettingsFileStoresIt) {
    // A first start without a settings file: the record is empty, and the file would store
    // Arial at 16 for it.
    SpectraFont = PlotFont{};
    Plot_PIXE& w = open();
    ASSERT_FALSE(PIXEReadFailed);
    std::vector<forms::Primitive> items;
    w.Picture1.record(&items);
    driver.click(w.Command4(0));
    w.Picture1.record(nullptr);
    bool title = false;
    for (const forms::Primitive& p : items) {
        if (p.kind != forms::Primitive::Text || p.text != "Log(Line Area)") continue;
        title = true;
        EXPECT_EQ(p.font.Name, "Arial");
        EXPECT_EQ(p.font.Size, 16.0f);
    }
    EXPECT_TRUE(title) << "the axis is drawn";
}

}  // namespace
