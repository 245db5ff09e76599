// The spectra plot's details window and spectrum format writer, and the data-and-fit plot's
// separated-spectra details window, driven as a user would: the curve lists and their slots,
// the options and what they store, titles, the colour dialog, "Apply"; Save_Spec on the
// demo's gold-on-silicon spectrum opened in the spectra plot, with the geometry editor it
// opens; and screenshots of both windows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/save_spec.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

constexpr std::uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR

class SpectraTools : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        CurSample = 1;
        Samples.resize(2);
        SpectraFont = PlotFont{"DejaVu Sans", 8, false, false, false, false};
        SpecView.clear();
        SpecView.resize(23);
        SpecViewAux.clear();
        LastOpened = -1;
    }
    void TearDown() override {
        setDataFitPlot(nullptr);
        setGeoEditor(nullptr);
        ViewerWindowTest::TearDown();
    }
    void associate(const std::string& data, const std::string& geo, int link = 0) {
        SpectrumRec s;
        s.DataFile = data;
        s.GeoFile = geo;
        s.Charge = 10;
        s.LinkNum = static_cast<std::int16_t>(link);
        SampleRec& smp = Samples[1];
        smp.Spectra.insert(smp.Spectra.begin() + smp.NumSpectra, s);
        ++smp.NumSpectra;
        view().listAdd(ListId::List3, data + " ==> " + geo);
        view().listAdd(ListId::List5, " 10");
        static_cast<SpectrumRec&>(SpecView[static_cast<std::size_t>(smp.NumSpectra - 1)]) = s;
    }
    void option(forms::ControlArray<forms::OptionButton>& options, int k) { driver.click(options(k)); }
    Plotspecdetails& details() { return forms::the<Plotspecdetails>(); }

};

TEST_F(SpectraTools, DetailsListSlotsOptionsAndTitles) {
    associate("a.dat", "g");
    associate("b.dat", "g", 1);  // linked to the first
    associate("c.dat", "g");
    SpecView[2].Label = "third";
    SpecViewAux.resize(1);
    SpecViewAux[0].DataFile = "opened.dat";
    SpecViewAux[0].Label = "opened";
    LastOpened = 0;
    FileMathName.clear();
    SpectraAxes.Legend = false;
    SpectraShown.ReDim(0, 3);
    SpectraShown(0) = -1;

    ShowPlotspecdetails();
    Plotspecdetails& w = details();
    EXPECT_EQ(w.Caption(), "Plot Details");
    EXPECT_EQ(w.Label1.Caption(), "Spectra Plots");
    const std::vector<std::pair<std::string, int>> expected = {
        {"a.dat", 0}, {"c.dat", 2}, {"opened.dat", 3}, {"File Math", 21}, {"Poly Fit", 22}};
    ASSERT_EQ(w.Combo1.ListCount(), 5);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(w.Combo1.List(p), expected[static_cast<std::size_t>(p)].first);
        EXPECT_EQ(w.details().entries()[static_cast<std::size_t>(p)].Slot, expected[static_cast<std::size_t>(p)].second);
    }
    EXPECT_EQ(w.Check2.Value(), 0);  // the Legend box shows the setting at load
    EXPECT_EQ(w.Check1.Value(), 1);

    // "Next" on the last wraps to the first, "Previous" on the first to the last.
    driver.select(w.Combo1, 4);
    w.findMenu("mnuFile")->find("mnuNext")->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    w.findMenu("mnuFile")->find("mnuPrevious")->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 4);
    EXPECT_EQ(w.findMenu("mnuFile")->find("mnuNext")->Shortcut(), "Ctrl+N");

    // The options of association 2 (slot 2).
    driver.select(w.Combo1, 1);
    EXPECT_EQ(w.Text1.Text(), "third");
    option(w.Option1, 5);
    option(w.Option3, 5);
    option(w.Option2, 2);
    option(w.Option5, 3);
    option(w.Option4, 3);
    option(w.Option6, 2);
    EXPECT_EQ(SpectraStyles(2).LineStyle, 5);
    EXPECT_EQ(SpectraStyles(2).Symbol, 6);
    EXPECT_EQ(SpectraStyles(2).LineWidth, 3);
    EXPECT_EQ(SpectraAxes.TicSpacing, 3);
    EXPECT_EQ(SpectraAxes.AxesWidth, 4);
    EXPECT_EQ(SpectraAxes.SymbolSpacing, 3);
    driver.click(w.Check1);
    EXPECT_FALSE(SpectraStyles(2).Shown);
    driver.click(w.Check1);
    EXPECT_TRUE(SpectraStyles(2).Shown);
    driver.click(w.Check2);
    EXPECT_TRUE(SpectraAxes.Legend);

    // A typed title goes to the viewer record and to the sample's spectrum.
    w.Text1.setText("");
    driver.type(w.Text1, "Gold");
    EXPECT_EQ(SpecView[2].Label, "Gold");
    EXPECT_EQ(Samples[1].Spectra[2].PlotLabel, "Gold");
    // Showing other slots changes no title.
    driver.select(w.Combo1, 0);
    driver.select(w.Combo1, 2);
    EXPECT_EQ(w.Text1.Text(), "opened");
    EXPECT_EQ(SpecView[0].Label, "");
    EXPECT_EQ(SpecView[2].Label, "Gold");
    EXPECT_EQ(SpecViewAux[0].Label, "opened");

    // "File Math" with an empty name shows "File Math"; a typed title becomes the name.
    driver.select(w.Combo1, 3);
    EXPECT_EQ(w.Text1.Text(), "File Math");
    w.Text1.setText("");
    driver.type(w.Text1, "Sum");
    EXPECT_EQ(FileMathName, "Sum");

    // "Change": blue is taken, Cancel keeps it.
    driver.select(w.Combo1, 0);
    driver.boxes.answerColor(kBlue);
    driver.click(w.Command1);
    EXPECT_EQ(SpectraStyles(0).Colour, kBlue);
    EXPECT_EQ(w.Picture1.BackColor(), static_cast<forms::Color>(kBlue));
    driver.boxes.answerColor(std::nullopt);
    driver.click(w.Command1);
    EXPECT_EQ(SpectraStyles(0).Colour, kBlue);

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspecdetails.png").empty());
    driver.click(w.Command3);
    EXPECT_FALSE(forms::isLoaded<Plotspecdetails>());
}

TEST_F(SpectraTools, SeparatedSpectraDetails) {
    RecordingDataFitPlot plot;
    setDataFitPlot(&plot);
    SepSpecCols = 0;
    driver.boxes.answerBox(vb::vbOK, "no separated spectra visible");
    ShowPlotfitSepSpecdetails();
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotFit - separated spectra");
    EXPECT_FALSE(forms::isLoaded<PlotfitSepSpecdetails>());

    SepSpecCols = 4;
    SepSpecFile = "ausx0101.dat";
    ElementList.Nelts = 3;
    ElementList.Names.ReDim(0, 4);
    ElementList.Names(1) = "Si";
    ElementList.Names(2) = "O";
    ElementList.Names(3) = "C";
    SepSpecStyles.ReDim(0, 4);
    SepSpecStyles(1).Colour = kBlue;  // width and symbol 0, as a slot new after a read
    ShowPlotfitSepSpecdetails();
    PlotfitSepSpecdetails& w = forms::the<PlotfitSepSpecdetails>();
    EXPECT_EQ(w.Caption(), "Plot Fit Details for separated (partial) spectra");
    ASSERT_EQ(w.Combo1.ListCount(), 4);
    EXPECT_EQ(w.Combo1.List(0), "SS - ausx0101.dat Si");
    EXPECT_EQ(w.Combo1.List(2), "SS - ausx0101.dat C");
    EXPECT_EQ(w.Combo1.List(3), "SS - ausx0101.dat");
    EXPECT_EQ(SepSpecStyles(1).LineWidth, 1);
    EXPECT_EQ(SepSpecStyles(1).Symbol, 1);
    EXPECT_TRUE(w.Option2(0).Value());
    EXPECT_TRUE(w.Option3(0).Value());
    EXPECT_EQ(w.Text1.Text(), "Si");

    option(w.Option1, 5);
    EXPECT_EQ(SepSpecStyles(1).LineStyle, 5);
    option(w.Option5, 2);
    EXPECT_EQ(SepSpecAxes.TicSpacing, 2);
    // A typed title is not stored anywhere.
    driver.type(w.Text1, "x");
    EXPECT_EQ(ElementList.Names(1), "Si");
    // The fourth entry has no element: the title box keeps its text; "Next" stops there.
    driver.select(w.Combo1, 3);
    EXPECT_EQ(w.Text1.Text(), "Six");
    w.findMenu("mnuFile")->find("mnuNext")->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 3);
    EXPECT_EQ(w.findMenu("mnuFile")->Caption(), "Files");

    driver.click(w.Command2);
    EXPECT_EQ(plot.redraws, 1);
}

// ---- Save_Spec on the demo spectrum ----

class SaveSpecWindow : public SpectraTools {
  protected:
    void SetUp() override {
        SpectraTools::SetUp();
        // The demo's run our engine made: its batch opened and its spectrum shown by the
        // toolbar key.
        plot = &showExample("rbs-au-si", "ausi.spc");
    }
    // The demo's counts as the example's file holds them: channel k on line 14 + k.
    std::vector<double> demoCounts() const {
        std::ifstream in(fs::path(exampleRuns()) / "rbs-au-si" / "ausi.dat");
        std::string line;
        std::vector<double> c;
        for (int i = 1; std::getline(in, line); ++i)
            if (i >= 14) c.push_back(std::atof(line.c_str()));
        return c;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    Plotspectra* plot = nullptr;
};

TEST_F(SaveSpecWindow, RewritesTheSpectrumAndOpensItsGeometry) {
    ASSERT_EQ(SpecView[0].NumChan, 1024);
    const std::string original = slurp(dir / "ausi.dat");
    plot->findMenu("mnuFile")->find("mnuSave")->choose();
    ASSERT_TRUE(forms::isLoaded<Save_Spec>());
    Save_Spec& w = forms::the<Save_Spec>();
    EXPECT_EQ(w.Caption(), "Save Spectrum in Different Format");
    EXPECT_FLOAT_EQ(w.Width(), 6800);
    EXPECT_FLOAT_EQ(w.Height(), 4800);
    EXPECT_EQ(w.Label1(0).Caption(), "Directory: " + dir.string());
    EXPECT_EQ(w.Label1(1).Caption(), "File to be stored: ausi.dat");
    EXPECT_EQ(w.Label1(2).Caption(), "Current Format:  8 (" + w.Combo1.List(8) + ")");
    EXPECT_EQ(w.Combo1.ListCount(), 37);
    EXPECT_EQ(w.Combo1.List(6), "6: 1024ch x 1col");
    EXPECT_EQ(w.Combo1.ListIndex(), 8);
    ASSERT_EQ(w.List1.ListCount(), 1);
    EXPECT_EQ(w.List1.List(0), "ausi.dat");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "savespec.png").empty());

    driver.boxes.answerBox(vb::vbOK, "Not implemented yet");
    driver.click(w.Command1(1));
    EXPECT_EQ(driver.boxes.boxes.back().title, "SaveSpec Save As");
    EXPECT_EQ(slurp(dir / "ausi.dat"), original);

    driver.select(w.Combo1, 6);
    driver.boxes.answerBox(vb::vbOK, "Over write ausi.dat?");
    driver.click(w.Command1(0));
    // One line per channel holding the count the file held, each " <count> ".
    std::ifstream in(dir / "ausi.dat");
    const std::vector<double> counts = demoCounts();
    std::string line;
    std::size_t n = 0;
    for (; std::getline(in, line); ++n) {
        ASSERT_LT(n, counts.size());
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line.front(), ' ');
        EXPECT_EQ(line.back(), ' ');
        EXPECT_DOUBLE_EQ(std::atof(line.c_str()), counts[n]) << n;
    }
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(slurp(dir / "ausi.dat.bak"), original);
    EXPECT_EQ(SpecView[0].Format, 6);
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(Geometry.FileFormat, 6);
    EXPECT_EQ(forms::the<Geometry1Form>().Combo1.ListIndex(), 6);
    EXPECT_TRUE(forms::isLoaded<Save_Spec>());

    driver.click(w.Command1(2));
    EXPECT_FALSE(forms::isLoaded<Save_Spec>());
    EXPECT_FALSE(WindowRect(Win::Save_Spec).Open);
}

TEST_F(SaveSpecWindow, ApplyRedrawsTheSpectraPlotAndExitClosesTheTools) {
    driver.click(plot->Label11(1));  // "PlotOptions"
    ASSERT_TRUE(forms::isLoaded<Plotspecdetails>());
    Plotspecdetails& w = details();
    EXPECT_EQ(w.Combo1.List(0), "ausi.dat");
    const int before = plot->Check4.Value();
    driver.click(w.Command2);
    EXPECT_NE(plot->Check4.Value(), before);
    driver.click(w.Command2);
    EXPECT_EQ(plot->Check4.Value(), before);

    // With the geometry not in the main window's list the file is written and the window
    // closes without an editor.
    view().listClear(ListId::List2);
    view().listAdd(ListId::List2, "elsewhere");
    ShowSave_Spec();
    Save_Spec& s = forms::the<Save_Spec>();
    driver.select(s.Combo1, 25);
    driver.boxes.answerBox(vb::vbOK, "Over write ausi.dat?");
    driver.click(s.Command1(0));
    EXPECT_FALSE(forms::isLoaded<Save_Spec>());
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(SpecView[0].Format, 25);

    driver.click(plot->Command9);  // Exit
    EXPECT_FALSE(forms::isLoaded<Plotspecdetails>());
}

}  // namespace
