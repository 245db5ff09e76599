// The result windows as a physicist uses them, on the data folders our engine wrote in the
// build: the program started through its own start-up, the batch opened from the menu, then
// the spectra plot, the fit plot, the PIGE/NRP plot, the depth-profile plots and the results
// viewer reached from the toolbar and their own controls. What they plot is compared with the
// engine's files, read here on their own; every box is checked against the texts the program
// rightly gives on those files; each window is kept as a picture in build/test-artifacts/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/tools/windows/info_windows.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;
using forms::Primitive;

// ---------------------------------------------------------------- the engine's files

// The lines of a file.
std::vector<std::string> linesOf(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The numbers of a line.
std::vector<double> numbersOf(const std::string& line) {
    std::istringstream s(line);
    std::vector<double> out;
    for (double v; s >> v;) out.push_back(v);
    return out;
}

// Column `col` (from 0) of the lines after the first `skip`, one number a line.
std::vector<double> column(const fs::path& p, std::size_t skip, std::size_t col) {
    const std::vector<std::string> lines = linesOf(p);
    std::vector<double> out;
    for (std::size_t i = skip; i < lines.size(); ++i) {
        const std::vector<double> v = numbersOf(lines[i]);
        if (v.size() > col) out.push_back(v[col]);
    }
    return out;
}

// ---------------------------------------------------------------- what a canvas drew

using talvo_canvas::Recording;

// The check of the NRP example's cross-section file at each reading of its geometry: a note
// on its header and its summary.
const std::string kNrpHeaderNote =
    "Non-Rutherford file starts with mbarn/sr keyword (press Cancel to silence this message)";
const std::string kNrpSummaryNote =
    "File alres.dat has 233 lines,    and has cross-sections between 0keV and 5000keV.    The header is mb: m is "
    "mb/sr, t is total Xsection (NRA), c is centre of mass. (press Cancel to silence this message)";

// ---------------------------------------------------------------- the fixture

class ResultWindows : public ProgramTest {
  protected:
    ResultWindows() { user.keepWarnings = true; }
    // The program started on a copy of an example run, its batch opened; no box on the way
    // but those the list allows.
    void openExample(const std::string& folder, const std::string& batch,
                     const std::vector<std::string>& notes = {}) {
        copyExampleRun(folder);
        // A program of its own: no PDF file chosen yet for its printer.
        forms::Printer().setFileName("");
        start();
        ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
        // The start-up leaves warnings shown.
        ASSERT_TRUE(Mod::WarningsShown);
        const std::size_t from = user.shown.size();
        // The notes the files rightly give are read and passed with OK.
        if (!notes.empty()) user.boxAnswers.assign(20, vb::vbOK);
        openBatch(batch);
        user.boxAnswers.clear();
        ASSERT_EQ(Mod::NumSamples, 1) << boxesSince();
        noBoxesSince(from, "opening " + batch, notes);
        ASSERT_TRUE(Mod::WarningsShown);
    }
    // The boxes shown since `from` that are not of the allowed texts are failures.
    void noBoxesSince(std::size_t from, const std::string& where,
                      const std::vector<std::string>& allowed = {}) {
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const talvo_program::Shown& s = user.shown[i];
            if (s.kind != "box") continue;
            const bool ok = std::any_of(allowed.begin(), allowed.end(),
                                        [&](const std::string& a) { return s.text == a; });
            EXPECT_TRUE(ok) << where << ": [" << s.title << "] " << s.text;
        }
    }
    void press(const std::string& key) {
        forms::the<Talvo_MDI>().pressButton(key);
        vb::DoEvents();
    }
    void picture(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, "results-" + name + ".png").empty()) << name;
    }
    fs::path file(const std::string& name) const { return fs::path(data) / name; }
    // An entry of a window's menu opens the window of that name, shown, without a box.
    void opensFromMenu(forms::Form& w, const char* menu, const char* entry, const char* form) {
        const std::size_t before = user.shown.size();
        forms::Menu* m = w.findMenu(menu);
        ASSERT_NE(m, nullptr) << menu;
        forms::Menu* e = m->find(entry);
        ASSERT_NE(e, nullptr) << entry;
        EXPECT_TRUE(e->Enabled()) << entry;
        e->choose();
        vb::DoEvents();
        forms::Form* opened = forms::Forms::find(form);
        ASSERT_NE(opened, nullptr) << form;
        EXPECT_TRUE(opened->Visible()) << form;
        picture(*opened, form);
        noBoxesSince(before, entry);
    }
};

// ---------------------------------------------------------------- the spectra plot

struct SpectrumCase {
    const char* folder;
    const char* batch;
    const char* dataFile;
    std::size_t headerLines;  // lines before channel 0 in the data file's format
    std::size_t countColumn;  // the column of the counts on a line
    int channels;             // the channel range the plot opens on
    int typedFirst, typedLast;  // a RoI typed by hand
    bool crossSectionNotes;   // the geometry's cross-section file is checked at each reading
};

class SpectraPlot : public ResultWindows, public ::testing::WithParamInterface<SpectrumCase> {
  protected:
    // The counts of the data file by channel, read as its format lays them out.
    // The counts by the engine's channel: entry c is channel c (entry 0, no channel, 0).
    std::vector<double> counts() const {
        std::vector<double> c = column(file(GetParam().dataFile), GetParam().headerLines, GetParam().countColumn);
        c.insert(c.begin(), 0.0);
        return c;
    }
    double sum(const std::vector<double>& c, int lo, int hi) const {
        double s = 0;
        for (int k = std::min(lo, hi); k <= std::max(lo, hi); ++k) s += c[static_cast<std::size_t>(k)];
        return s;
    }
    // The circles of the first curve: channel and picture y of each.
    std::map<int, float> points(const Recording& r, const Plotspectra& w) const {
        std::map<int, float> out;
        const forms::Color red = static_cast<forms::Color>(Mod::SpectraCurveStyle(0).Colour);
        for (const Primitive* p : r.of(Primitive::Circle, red)) {
            const double c = (p->x1 - 1 - w.Plot.Left) / w.ChanWidth - 0.5 + Mod::Xmin;
            out[static_cast<int>(std::lround(c))] = p->y1;
        }
        return out;
    }
    // Where the plot puts a count: the frame's bottom at Ymin, its top at Ymax.
    float yOf(const Plotspectra& w, double v) const {
        const double y = w.Plot.bottom() - (v - Mod::Ymin) * w.Plot.Height / (Mod::Ymax - Mod::Ymin);
        return static_cast<float>(std::max<double>(std::nearbyint(std::clamp<double>(y, w.Plot.Top, w.Plot.bottom())),
                                                   w.Plot.Top));
    }
    // Every drawn point stands where its channel's count belongs.
    void pointsAreTheFile(const Recording& r, const Plotspectra& w, double scale = 1) {
        const std::vector<double> c = counts();
        const std::map<int, float> drawn = points(r, w);
        ASSERT_GT(drawn.size(), 10u);
        int wrong = 0;
        for (const auto& [channel, y] : drawn) {
            ASSERT_GE(channel, 0);
            ASSERT_LT(static_cast<std::size_t>(channel), c.size());
            if (std::abs(y - yOf(w, c[static_cast<std::size_t>(channel)] * scale)) > 1.01f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "points off their counts, of " << drawn.size();
    }
};

TEST_P(SpectraPlot, ShowsTheMeasuredSpectrumWithItsAxesRoIsZoomAndNormalisation) {
    const SpectrumCase& k = GetParam();
    std::vector<std::string> notes;
    if (k.crossSectionNotes) notes = {kNrpHeaderNote, kNrpSummaryNote};
    openExample(k.folder, k.batch, notes);
    const std::size_t from = user.shown.size();
    if (!notes.empty()) user.boxAnswers.assign(50, vb::vbOK);
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& w = forms::the<Plotspectra>();
    ASSERT_TRUE(w.Visible());
    noBoxesSince(from, "Plot Spectra", notes);

    // Refresh draws the spectrum over its whole channel range with the axes' numbers.
    const std::vector<double> c = counts();
    {
        Recording r(w.Picture1);
        driver.click(w.Command10);
        vb::DoEvents();
        EXPECT_TRUE(r.hasText(" 0"));
        EXPECT_TRUE(r.hasText(" " + std::to_string(k.channels)));
        EXPECT_TRUE(r.hasText("Channel"));
        EXPECT_TRUE(r.hasText("Counts"));
        EXPECT_TRUE(r.hasText(GetParam().dataFile)) << "the legend";
        EXPECT_GE(r.of(Primitive::Line, forms::vbBlack).size(), 12u) << "frame and ticks";
        EXPECT_FLOAT_EQ(Mod::Xmax, k.channels);
        EXPECT_GE(Mod::Ymax, *std::max_element(c.begin(), c.end()));
        pointsAreTheFile(r, w);
    }
    picture(w, std::string("spectra-") + GetParam().folder);
    noBoxesSince(from, "Refresh", notes);

    // RoI 0 by two clicks around the highest peak; its count is the file's sum over the
    // channels the clicks set.
    const int peak = static_cast<int>(std::max_element(c.begin(), c.end()) - c.begin());
    auto pixelOf = [&](int channel) {
        const float x = w.Plot.Left + (channel - Mod::Xmin) * w.ChanWidth;
        return static_cast<int>(std::lround((x - w.Picture1.ScaleLeft()) * (w.Picture1.Width() / 15) /
                                            w.Picture1.ScaleWidth()));
    };
    const int y = static_cast<int>(w.Picture1.Height() / 15 / 2);
    press("spec");
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& rois = forms::the<ROIs>();
    driver.clickAt(w.Picture1, pixelOf(peak - 20), y);
    driver.clickAt(w.Picture1, pixelOf(peak + 20), y);
    vb::DoEvents();
    const int lo = std::stoi(rois.Text4(0).Text()), hi = std::stoi(rois.Text4(1).Text());
    EXPECT_LT(lo, peak);
    EXPECT_GT(hi, peak);
    EXPECT_TRUE(rois.Check3(0).Value());
    EXPECT_EQ(std::stod(rois.Label5(0).Caption()), sum(c, lo, hi)) << lo << " to " << hi;
    EXPECT_TRUE(w.RoIShapes[0].Visible);

    // RoI 1 by typed bounds.
    const std::string first = std::to_string(k.typedFirst), last = std::to_string(k.typedLast);
    for (const auto& [box, text] : {std::pair{2, first}, std::pair{3, last}}) {
        rois.Text4(box).setText(text);
        driver.key(rois.Text4(box), 0x01000004 /* Return */, 0, "\r");
    }
    driver.click(rois.Check3(1));
    vb::DoEvents();
    EXPECT_EQ(rois.Text4(2).Text(), first);
    EXPECT_EQ(rois.Text4(3).Text(), last);
    EXPECT_EQ(std::stod(rois.Label5(6).Caption()), sum(c, k.typedFirst, k.typedLast));
    picture(rois, std::string("rois-") + GetParam().folder);

    // Zoom: x/2 halves the channel window; the points still stand on their counts.
    {
        const float span = Mod::Xmax - Mod::Xmin;
        Recording r(w.Picture1);
        driver.click(w.Command5);
        vb::DoEvents();
        // In whole channels: the scan's 151 halve to 76.
        EXPECT_NEAR(Mod::Xmax - Mod::Xmin, span / 2, 0.5f);
        pointsAreTheFile(r, w);
    }
    // Normalisation to 5 uC: every count times 5 over the spectrum's charge.
    {
        driver.click(w.Command6);
        const float charge = Mod::Samples[1].Spectra[0].Charge;
        ASSERT_GT(charge, 0);
        w.Text4.setText("5");
        Recording r(w.Picture1);
        driver.click(w.Command7);
        vb::DoEvents();
        EXPECT_TRUE(w.Normflag);
        EXPECT_TRUE(r.hasText("Norm. Counts"));
        pointsAreTheFile(r, w, 5.0 / charge);
        driver.click(w.Command7);
    }
    noBoxesSince(from, "the spectra plot's controls", notes);
    user.boxAnswers.clear();
}

INSTANTIATE_TEST_SUITE_P(Examples, SpectraPlot,
                         ::testing::Values(SpectrumCase{"rbs-au-si", "ausi.spc", "ausi.dat", 13, 0, 1024, 100, 300, false},
                                           SpectrumCase{"ni-au-on-si", "nias.spc", "nias.dat", 0, 0, 1024, 100, 300, false},
                                           SpectrumCase{"nrp-al", "alm.spc", "alm.dat", 0, 1, 151, 20, 60, true}),
                         [](const auto& info) {
                             std::string n = info.param.folder;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------- the fit plot

class FitPlot : public ResultWindows {
  protected:
    // The engine's fitted-spectrum file: the k-th data line is channel k.
    // A column of the fitted file by the engine's channel: entry c is channel c (entry 0, no
    // channel, 0).
    std::vector<double> fitted(std::size_t col) const {
        std::vector<double> v = column(file("niaf0101.dat"), 6, col);
        v.insert(v.begin(), 0.0);
        return v;
    }
    // The count a fit-plot step at picture y stands for (the inverse of the fit plot's rule:
    // the frame's top at FitYmax, a span of whole counts).
    static double countAt(const plotfit& w, float y) {
        const double span = std::lround(Mod::FitYmax - Mod::FitYmin);
        return Mod::FitYmin + (1 - (y - w.PlotTop) / w.PlotHeight) * span;
    }
    static double countStep(const plotfit& w) { return (Mod::FitYmax - Mod::FitYmin) / w.PlotHeight; }
    // The steps of one curve by channel: the flat line of each channel.
    static std::map<int, float> steps(const Recording& r, const plotfit& w, int slot) {
        std::map<int, float> out;
        const forms::Color colour = static_cast<forms::Color>(Mod::FitStyles(slot).Colour);
        for (const Primitive* p : r.of(Primitive::Line, colour)) {
            // A channel's flat step, not the legend's longer sample line.
            if (p->y1 != p->y2 || p->x2 <= p->x1 || p->x2 - p->x1 > 3 * w.ChanStep) continue;
            const double c = (p->x1 - w.PlotLeft) / w.ChanStep + Mod::FitXmin[0];
            out.emplace(static_cast<int>(std::lround(c)), p->y1);
        }
        return out;
    }
    static std::map<int, float> symbols(const Recording& r, const plotfit& w, int slot) {
        std::map<int, float> out;
        const forms::Color colour = static_cast<forms::Color>(Mod::FitStyles(slot).Colour);
        for (const Primitive* p : r.of(Primitive::Circle, colour)) {
            if (p->x1 == w.PlotLeft + w.PlotWidth - 100) continue;  // the legend's symbol
            const double c = (p->x1 - 1 - w.PlotLeft) / w.ChanStep - 0.5 + Mod::FitXmin[0];
            out.emplace(static_cast<int>(std::lround(c)), p->y1);
        }
        return out;
    }
    // Every drawn channel at its count, within the picture's resolution.
    void drawnAreTheFile(const std::map<int, float>& drawn, const std::vector<double>& file,
                         const plotfit& w, const char* what) {
        ASSERT_GT(drawn.size(), 500u) << what;
        const double tolerance = 1.5 * countStep(w) + 0.5;
        int wrong = 0;
        for (const auto& [channel, y] : drawn) {
            ASSERT_LT(static_cast<std::size_t>(channel), file.size()) << what;
            const double v = std::min<double>(file[static_cast<std::size_t>(channel)], Mod::FitYmax);
            if (std::abs(countAt(w, y) - v) > tolerance) {
                ++wrong;
                ADD_FAILURE() << what << " channel " << channel << ": drawn " << countAt(w, y) << ", file " << v;
            }
        }
        EXPECT_EQ(wrong, 0) << what << ": channels off their counts, of " << drawn.size();
    }
};

TEST_F(FitPlot, ShowsTheDataAndTheFitOfTheEngineAndTheSeparatedSpectraAndItsToolsOpen) {
    openExample("ni-au-on-si", "nias.spc");
    const std::size_t from = user.shown.size();
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    ASSERT_TRUE(w.Visible());
    noBoxesSince(from, "Plot Fit");
    ASSERT_EQ(Mod::NumFitSpectra, 1);

    // The whole spectrum: Xmax 1024, the Ymax box blank (the automatic maximum) and Apply.
    const std::vector<double> data = fitted(1), fit = fitted(2);
    const double fitMax = *std::max_element(fit.begin(), fit.end());
    {
        w.Text1.setText("1024");
        w.Text3.setText("");
        Recording r(w.Picture1);
        driver.click(w.Command8);
        vb::DoEvents();
        EXPECT_FLOAT_EQ(Mod::FitXmax[0], 1024);
        EXPECT_TRUE(r.hasText(" 1024"));
        EXPECT_TRUE(r.hasText("Channel"));
        EXPECT_TRUE(r.hasText("Counts"));
        EXPECT_TRUE(r.hasText("niaf0101.fit"));
        EXPECT_GE(Mod::FitYmax, fitMax) << "the automatic range holds the fit";
        const std::map<int, float> fitSteps = steps(r, w, 1);
        drawnAreTheFile(fitSteps, fit, w, "fit");
        drawnAreTheFile(symbols(r, w, 0), data, w, "data");
        // The fit's highest step is the largest fitted count of the file.
        float top = w.PlotTop + w.PlotHeight;
        for (const auto& [channel, y] : fitSteps) top = std::min(top, y);
        EXPECT_NEAR(countAt(w, top), fitMax, 1.5 * countStep(w) + 0.5);
    }
    picture(w, "fit-ni-au-on-si");

    // The separated spectra of the spectrum: one curve per element of niax0101.dat.
    {
        Recording r(w.Picture1);
        driver.click(w.Command13);
        vb::DoEvents();
        ASSERT_EQ(Mod::SepSpecCols, 5) << "channel, Ni, Au, Si, background";
        const std::vector<std::string> lines = linesOf(file("niax0101.dat"));
        const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("channel") != std::string::npos;
        });
        ASSERT_NE(heading, lines.end());
        // The rows by the channel each starts with.
        std::map<std::size_t, std::vector<double>> table;
        for (auto it = heading + 1; it != lines.end(); ++it) {
            const std::vector<double> row = numbersOf(*it);
            if (!row.empty()) table[static_cast<std::size_t>(row[0])] = row;
        }
        for (int k = 1; k <= 3; ++k) {
            const forms::Color colour = static_cast<forms::Color>(Mod::SepSpecStyles(k).Colour);
            const std::vector<const Primitive*> segments = r.of(Primitive::Line, colour);
            ASSERT_GT(segments.size(), 1000u) << "element " << k;
            // Each segment ends on the point of its channel.
            int wrong = 0, checked = 0;
            const double span = Mod::FitYmax - Mod::FitYmin;
            for (const Primitive* p : segments) {
                // The plot is drawn whole with them: a curve of the same colour has flat steps
                // two units longer than a channel and upright risers.
                if (p->x1 == p->x2 || (p->y1 == p->y2 && std::abs(p->x2 - p->x1 - (w.ChanStep + 2)) <= 1))
                    continue;
                // The legend's sample lines, right of the frame's end.
                if (p->x1 == w.PlotLeft + w.PlotWidth - 200 && p->x2 == w.PlotLeft + w.PlotWidth) continue;
                // The middle of the channel's step, as the data's symbols.
                const double c = (p->x2 - 1 - w.PlotLeft) / w.ChanStep - 0.5 + Mod::FitXmin[0];
                const std::size_t i = static_cast<std::size_t>(std::lround(c));
                if (!table.count(i) || table[i].size() <= static_cast<std::size_t>(k)) continue;
                const double v = std::min<double>(table[i][static_cast<std::size_t>(k)], Mod::FitYmax);
                const double y = w.PlotTop + (1 - (v - Mod::FitYmin) / span) * w.PlotHeight;
                ++checked;
                if (std::abs(p->y2 - y) > 1) ++wrong;
            }
            EXPECT_GT(checked, 1000) << "element " << k;
            EXPECT_EQ(wrong, 0) << "element " << k;
        }
    }
    picture(w, "fit-sepspec-ni-au-on-si");
    noBoxesSince(from, "the fit plot and its separated spectra");

    // Its tools and detail windows open.
    for (const auto& [menu, entry, form] :
         {std::tuple{"mnuTools", "mnuROIs", "ROIfit"}, std::tuple{"mnuTools", "mnufilemath", "FileMath_Fit"},
          std::tuple{"mnuTools", "mnupolyfit", "Polyfit_Fit"}, std::tuple{"mnuTools", "mnuaddpoly", "PolyCoefs_Fit"},
          std::tuple{"mnuOptions", "mnuplot", "Plotfitdetails"},
          std::tuple{"mnuOptions", "mnuplotSS", "PlotfitSepSpecdetails"}}) {
        opensFromMenu(w, menu, entry, form);
    }
}

// ---------------------------------------------------------------- the PIGE/NRP plot

TEST_F(ResultWindows, TheNrpPlotShowsTheEnginesYieldCurve) {
    openExample("nrp-al", "alm.spc", {kNrpHeaderNote, kNrpSummaryNote});
    const std::size_t from = user.shown.size();
    user.boxAnswers.assign(20, vb::vbOK);
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    ASSERT_TRUE(w.Visible());
    // The engine's resonance curve: beam energy, measured and fitted yield, one point a line.
    // Point p of the engine's file at entry p - 1, from the axis's left end.
    const std::vector<double> measured = column(file("almf0101.dat"), 6, 1);
    const std::vector<double> fitted = column(file("almf0101.dat"), 6, 2);
    ASSERT_GT(measured.size(), 100u);
    {
        Recording r(w.Picture1);
        driver.click(w.Command7);
        vb::DoEvents();
        const int entry = Mod::PlotPIGE::FirstEntry();
        const Mod::FitSpectrumRec& rec = Mod::FitSpectra(entry);
        ASSERT_EQ(rec.nchan, static_cast<int>(measured.size()));
        EXPECT_TRUE(r.hasText("Channel"));
        EXPECT_TRUE(r.hasText(" " + std::to_string(measured.size())));
        EXPECT_GE(Mod::FitYmax, *std::max_element(measured.begin(), measured.end()));
        // Where a yield stands on the picture (the top at FitYmax, the bottom at FitYmin).
        const plotcanvas::Frame f{w.View.PlotLeft, w.View.PlotTop, w.View.PlotWidth, w.View.PlotHeight};
        auto yOf = [&](double v) {
            const double y = f.Top + f.Height * (1 - (v - Mod::FitYmin) / (Mod::FitYmax - Mod::FitYmin));
            return std::clamp<double>(std::nearbyint(y), f.Top, f.bottom());
        };
        const double step = w.View.XScale;
        const forms::Color dataColour = static_cast<forms::Color>(Mod::PIGEStyles(2 * entry).Colour);
        const forms::Color fitColour = static_cast<forms::Color>(Mod::PIGEStyles(2 * entry + 1).Colour);
        ASSERT_EQ(Mod::PIGEStyles(2 * entry + 1).LineStyle, 0) << "the fit as a line";
        // The fit's steps, one flat line per point, each at its fitted yield.
        int steps = 0, wrongFit = 0;
        for (const Primitive* p : r.of(Primitive::Line, fitColour)) {
            if (p->y1 != p->y2 || std::abs(p->x2 - p->x1 - (step + 2)) > 1) continue;
            const std::size_t k = static_cast<std::size_t>(std::lround((p->x1 - f.Left) / step + Mod::FitXmin[0]));
            ASSERT_LT(k, fitted.size());
            ++steps;
            if (std::abs(p->y1 - yOf(fitted[k])) > 1) ++wrongFit;
        }
        EXPECT_EQ(steps, static_cast<int>(fitted.size()));
        EXPECT_EQ(wrongFit, 0);
        // The measured yield: a symbol at each point, centred on its yield.
        const int symbol = Mod::PIGEStyles(2 * entry).Symbol;
        ASSERT_TRUE(symbol >= 1 && symbol <= 5);
        const double s = 10.0 * Mod::PIGEStyles(2 * entry).LineWidth + 10;
        std::map<std::size_t, double> centres;  // point -> the symbol's centre y
        auto note = [&](double x, double y) {
            const double k = (x - 1 - f.Left) / step - 0.5 + Mod::FitXmin[0];
            if (std::abs(x - (f.right() - 100)) < 0.5) return;  // the legend's symbol
            centres.emplace(static_cast<std::size_t>(std::lround(k)), y);
        };
        if (symbol == 1) {
            for (const Primitive* p : r.of(Primitive::Circle, dataColour)) note(p->x1, p->y1);
        } else if (symbol == 2) {
            for (const Primitive* p : r.of(Primitive::Box, dataColour)) note((p->x1 + p->x2) / 2, (p->y1 + p->y2) / 2);
        } else {
            // A triangle's flat side: at the top of one pointing down, the bottom of one up.
            for (const Primitive* p : r.of(Primitive::Line, dataColour))
                if (p->y1 == p->y2 && std::abs(p->x2 - p->x1 - 2 * s) < 0.5)
                    note((p->x1 + p->x2) / 2, symbol == 4 ? p->y1 - s : p->y1 + s);
        }
        EXPECT_EQ(centres.size(), measured.size());
        int wrongData = 0;
        for (const auto& [k, y] : centres) {
            ASSERT_LT(k, measured.size());
            if (std::abs(y - std::max<double>(yOf(measured[k]), f.Top)) > 1) ++wrongData;
        }
        EXPECT_EQ(wrongData, 0);
    }
    picture(w, "pige-nrp-al");
    noBoxesSince(from, "Plot Fit on an NRP sample", {kNrpHeaderNote, kNrpSummaryNote});
    user.boxAnswers.clear();
    // Its curve details and the polynomial fit open.
    for (const auto& [menu, entry, form] : {std::tuple{"mnuoptions", "mnuplot", "PlotPIGEdetails"},
                                            std::tuple{"mnutools", "mnupolyfit", "Polyfit_Fit"}}) {
        opensFromMenu(w, menu, entry, form);
    }
}

// ---------------------------------------------------------------- the best-structure plots

// The engine's profile table: depth (1e15 at/cm2) and one concentration per curve, a row
// at the top and the bottom of every layer.
struct ProfileTable {
    std::vector<double> depth;
    std::vector<std::vector<double>> conc;  // by curve
};
ProfileTable profileTable(const fs::path& p, int curves) {
    const std::vector<std::string> lines = linesOf(p);
    ProfileTable t;
    t.conc.resize(static_cast<std::size_t>(curves));
    bool rows = false;
    for (const std::string& l : lines) {
        if (l.find("total_thick") != std::string::npos) {
            rows = true;
            continue;
        }
        const std::vector<double> v = numbersOf(l);
        if (!rows || v.size() < static_cast<std::size_t>(curves) + 1) continue;
        t.depth.push_back(v[0]);
        for (int c = 0; c < curves; ++c) t.conc[static_cast<std::size_t>(c)].push_back(v[static_cast<std::size_t>(c) + 1]);
    }
    return t;
}

struct StructureCase {
    const char* folder;
    const char* batch;
    const char* key;
    const char* window;
    const char* table;
    int curves;
};

class BestStructure : public ResultWindows, public ::testing::WithParamInterface<StructureCase> {};

TEST_P(BestStructure, OpensDrawnWithTheEnginesProfile) {
    const StructureCase& k = GetParam();
    openExample(k.folder, k.batch);
    const std::size_t from = user.shown.size();
    press(k.key);
    auto* w = dynamic_cast<BestStructureWindow*>(forms::Forms::find(k.window));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    noBoxesSince(from, k.key);
    ASSERT_EQ(w->State.NumCurves, k.curves);
    const ProfileTable t = profileTable(file(k.table), k.curves);
    ASSERT_GE(t.depth.size(), 4u);
    // The first opening shows 0 to 10000 of 10^15 atoms/cm^2 and 0 to 100 %.
    const Mod::StructRangeRec& range = Mod::structRanges(w->side());
    EXPECT_FLOAT_EQ(range.Xmin[1], 0);
    EXPECT_FLOAT_EQ(range.Xmax[1], 10000);
    EXPECT_FLOAT_EQ(range.Ymax, 100);
    Recording r(w->Picture1);
    driver.click(w->Command9);
    vb::DoEvents();
    noBoxesSince(from, "Refresh");
    EXPECT_TRUE(r.hasText("10^15 atoms/cm^2"));
    EXPECT_TRUE(r.hasText(" 10000"));
    EXPECT_TRUE(r.hasText(" 100"));
    // Each curve joins the table's rows, in the frame of the window.
    const Mod::StructWindowState& s = w->State;
    auto xOf = [&](double d) {
        return std::clamp<double>(s.PlotLeft + d * s.PlotWidth / 10000.0, s.PlotLeft, s.PlotLeft + s.PlotWidth);
    };
    auto yOf = [&](double c) { return s.PlotTop + s.PlotHeight * (1 - c / 100.0); };
    const vb::Array<Mod::CurveStyle>& styles = w->side() == Mod::StructRoISide::Logical ? Mod::StructStyles : Mod::StructREStyles;
    for (int c = 0; c < k.curves; ++c) {
        std::vector<const Primitive*> segments = r.of(Primitive::Line, static_cast<forms::Color>(styles(c).Colour));
        ASSERT_GE(segments.size(), t.depth.size() - 1) << "curve " << c;
        for (std::size_t i = 1; i < t.depth.size(); ++i) {
            const double x0 = xOf(t.depth[i - 1]), y0 = yOf(t.conc[static_cast<std::size_t>(c)][i - 1]);
            const double x1 = xOf(t.depth[i]), y1 = yOf(t.conc[static_cast<std::size_t>(c)][i]);
            const bool drawn = std::any_of(segments.begin(), segments.end(), [&](const Primitive* p) {
                return std::abs(p->x1 - x0) < 1 && std::abs(p->y1 - y0) < 1 && std::abs(p->x2 - x1) < 1 &&
                       std::abs(p->y2 - y1) < 1;
            });
            EXPECT_TRUE(drawn) << "curve " << c << " row " << i;
        }
    }
    picture(*w, std::string(k.window) + "-" + k.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BestStructure,
    ::testing::Values(StructureCase{"ni-au-on-si", "nias.spc", "Struc-Mol", "plotstructure", "niap01.dat", 3},
                      StructureCase{"rbs-au-sio2", "ausi.spc", "Struc-Mol", "plotstructure", "ausp01.dat", 2},
                      StructureCase{"rbs-au-sio2", "ausi.spc", "Struc-Elt", "plotstruct_RealElts", "auspe01.dat", 3}),
    [](const auto& info) {
        std::string n = std::string(info.param.folder) + "_" + info.param.window;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

// Every molecule of ni-au-on-si is one element, so the engine writes no table by real
// elements: the real-element plot shows the table by logical elements (the same elements),
// at its opening and at each refresh, with no box.
TEST_F(ResultWindows, TheRealElementPlotWithoutATableByElementsShowsTheLogicalElementTable) {
    openExample("ni-au-on-si", "nias.spc");
    ASSERT_FALSE(fs::exists(fs::path(data) / "niape01.dat"));
    std::size_t from = user.shown.size();
    press("Struc-Elt");
    ASSERT_TRUE(forms::isLoaded<plotstruct_RealElts>());
    plotstruct_RealElts& w = forms::the<plotstruct_RealElts>();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    const Mod::StructPlotRec& shown = Mod::structPlotSet(Mod::StructRoISide::Real);
    EXPECT_EQ(Mod::LowerText(shown.FileName), "niap01.dat");
    const ProfileTable t = profileTable(file("niap01.dat"), 3);
    ASSERT_EQ(shown.Conc.size(), 3u);
    ASSERT_GT(shown.LastPoint, 2);
    // The row that closes the first layer, as the engine's table gives it.
    ASSERT_GT(t.depth.size(), 2u);
    int row = -1;
    for (int r = 0; r <= shown.LastPoint && row < 0; ++r)
        if (std::abs(shown.depth(1, r) - t.depth[2]) < 1e-3 * t.depth[2] && shown.conc(0, r) != 0) row = r;
    ASSERT_GE(row, 0) << "no row at depth " << t.depth[2];
    for (int e = 0; e < 3; ++e)
        EXPECT_NEAR(shown.conc(e, row), t.conc[static_cast<std::size_t>(e)][2], 1e-3) << "element " << e;
    from = user.shown.size();
    driver.click(w.Command9);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    picture(w, "plotstruct_RealElts-ni-au-on-si");
}

// ---------------------------------------------------------------- the depth RoIs

// A typed depth range of the logical-element RoI window stays as typed, and its amounts are
// the profile's integral over it: 600 of the 601.7 of the nickel-gold layer.
TEST_F(ResultWindows, TheDepthRoIsKeepTheTypedRangeAndIntegrateTheProfile) {
    openExample("ni-au-on-si", "nias.spc");
    const std::size_t from = user.shown.size();
    press("Struc-Mol");
    plotstructure& plot = forms::the<plotstructure>();
    plot.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ROIf& rois = forms::the<ROIf>();
    ASSERT_TRUE(rois.Visible());
    driver.click(rois.Check3(0));
    rois.Text4(1).setText("600");
    driver.key(rois.Text4(1), 0x01000004 /* Return */, 0, "\r");
    vb::DoEvents();
    EXPECT_EQ(rois.Text4(0).Text(), "0.00");
    EXPECT_EQ(rois.Text4(1).Text(), "600.00");
    const ProfileTable t = profileTable(file("niap01.dat"), 3);
    // Row 2 closes the first layer: its concentrations hold from the surface to 601.7.
    ASSERT_GT(t.depth[2], 600);
    for (int e = 0; e < 3; ++e) {
        const double amount = 600 * t.conc[static_cast<std::size_t>(e)][2] / 100;
        EXPECT_NEAR(std::stod(rois.Label5(e).Caption()), amount, 0.01) << "element " << e;
    }
    EXPECT_TRUE(plot.Shape1(0).Visible()) << "the RoI on the plot";
    picture(rois, "rois-depth-ni-au-on-si");
    noBoxesSince(from, "the depth RoIs");
}

// ---------------------------------------------------------------- the elemental profiles

TEST_F(ResultWindows, TheElementalProfilesWithoutTheirFilesWarnOnceAndShowNoUnsetRange) {
    // The simulation of rbs-au-si makes no point-by-point profiles.
    openExample("rbs-au-si", "ausi.spc");
    std::size_t from = user.shown.size();
    user.boxAnswers.assign(5, vb::vbOK);
    press("ele");
    ASSERT_TRUE(forms::isLoaded<plotelements>());
    plotelements& w = forms::the<plotelements>();
    ASSERT_TRUE(w.Visible());
    // The missing files are reported once while the window is open (the user presses OK),
    // not again at each Refresh.
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().title, "PlotElements.Read01 error");
    EXPECT_EQ(user.shown.back().text, "Error reading file au010101.dat.  (Cancel silences this message.)");
    EXPECT_EQ(Mod::NumElemCurves, 0);
    from = user.shown.size();
    Recording r(w.Picture1);
    driver.click(w.Command9);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    user.boxAnswers.clear();
    EXPECT_TRUE(r.hasText(" 0"));
    EXPECT_TRUE(r.hasText(" 10000"));
    EXPECT_FALSE(r.hasText("-1.1"));
    EXPECT_FALSE(r.hasText("-2.2"));
    EXPECT_EQ(w.Text1.Text(), " 10000");
    picture(w, "plotelements-rbs-au-si");
}

// The fit of ni-au-on-si as its README gives it turns point-by-point profiles on: the window
// opens without a box and draws the Ni and Au profiles (and Si's) of the engine's files.
TEST_F(ResultWindows, TheElementalProfilesDrawThePointByPointFiles) {
    openExample("ni-au-on-si", "nias.spc");
    const std::size_t from = user.shown.size();
    press("ele");
    ASSERT_TRUE(forms::isLoaded<plotelements>());
    plotelements& w = forms::the<plotelements>();
    noBoxesSince(from, "Plot Elemental Profiles");
    ASSERT_EQ(Mod::NumElemCurves, 3);
    EXPECT_EQ(Mod::ElemCurves[0].Title.rfind("Ni", 0), 0u) << Mod::ElemCurves[0].Title;
    EXPECT_EQ(Mod::ElemCurves[1].Title.rfind("Au", 0), 0u) << Mod::ElemCurves[1].Title;
    Recording r(w.Picture1);
    driver.click(w.Command9);
    vb::DoEvents();
    noBoxesSince(from, "Refresh");
    // The first file read sets the range: 0 to its deepest point.
    const std::vector<double> depth1 = column(file("ni010101.dat"), 7, 0);
    const double deepest = depth1.back();
    EXPECT_FLOAT_EQ(Mod::ElemXmin, 0);
    EXPECT_NEAR(Mod::ElemXmax, deepest, 1e-3 * deepest);
    for (int c = 0; c < 3; ++c) {
        const std::string name = "ni0101" + std::string(c == 0 ? "01" : c == 1 ? "02" : "03") + ".dat";
        const std::vector<double> d = column(file(name), 7, 0), v = column(file(name), 7, 1);
        const std::size_t n = d.size();
        const Mod::CurveStyle& style = Mod::ElemStyles(c);
        ASSERT_EQ(style.Symbol, 1) << "the profiles as circles";
        std::vector<const Primitive*> circles = r.of(Primitive::Circle, static_cast<forms::Color>(style.Colour));
        ASSERT_GE(circles.size(), n) << name;
        auto xOf = [&](double x) {
            return std::clamp<double>(w.PlotLeft + w.PlotWidth * (x - Mod::ElemXmin) / (Mod::ElemXmax - Mod::ElemXmin),
                                      w.PlotLeft, w.PlotLeft + w.PlotWidth);
        };
        auto yOf = [&](double y) {
            return std::clamp<double>(w.PlotTop + w.PlotHeight * (1 - (y - Mod::ElemYmin) / (Mod::ElemYmax - Mod::ElemYmin)),
                                      w.PlotTop, w.PlotTop + w.PlotHeight);
        };
        int missing = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = std::lround(xOf(d[i])), y = std::lround(yOf(v[i]));
            if (!std::any_of(circles.begin(), circles.end(), [&](const Primitive* p) {
                    return std::abs(p->x1 - x) <= 1 && std::abs(p->y1 - y) <= 1;
                })) {
                ++missing;
                ADD_FAILURE() << name << " point " << i << " at " << d[i] << ", " << v[i] << " -> " << x << ", " << y;
            }
        }
        EXPECT_EQ(missing, 0) << name << ": points not drawn of " << n;
        EXPECT_TRUE(r.hasText(Mod::ElemCurves[static_cast<std::size_t>(c)].Title)) << "the legend";
    }
    picture(w, "plotelements-ni-au-on-si");
}

// ---------------------------------------------------------------- printing

// A page of a PDF file as pixels, through the poppler tools' pdftoppm.
struct Page {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool drawn(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return rgb[i] < 200 || rgb[i + 1] < 200 || rgb[i + 2] < 200;
    }
    int drawnPixels() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += drawn(x, y);
        return n;
    }
};
std::optional<Page> firstPage(const fs::path& pdf, const fs::path& stem) {
    platform::ProcessSpec spec;
    spec.argv = {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf.string(), stem.string()};
    std::string error;
    std::optional<platform::Process> p = platform::Process::start(spec, &error);
    if (!p) {
        ADD_FAILURE() << "pdftoppm: " << error;
        return std::nullopt;
    }
    p->wait(60000);
    if (p->exitStatus() != 0) return std::nullopt;
    std::ifstream in(stem.string() + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    Page page;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return std::nullopt;
    page.rgb.resize(3 * static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
    if (!in) return std::nullopt;
    return page;
}

TEST_F(ResultWindows, TheFitPlotPrintsItsCurvesIntoTheChosenPdf) {
    openExample("ni-au-on-si", "nias.spc");
    press("Fit");
    plotfit& w = forms::the<plotfit>();
    const fs::path pdf = root / "fit.pdf";
    user.printTo = pdf.string();
    const std::size_t from = user.shown.size();
    w.findMenu("mnuFile")->find("mnuPrintPage")->choose();
    vb::DoEvents();
    noBoxesSince(from, "File > Print");
    // The printer asked once for its file.
    const auto asked = std::count_if(user.shown.begin() + static_cast<std::ptrdiff_t>(from), user.shown.end(),
                                     [](const talvo_program::Shown& s) { return s.kind == "printer"; });
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(fs::exists(pdf));
    const std::optional<Page> page = firstPage(pdf, root / "fit-page");
    ASSERT_TRUE(page);
    // The plot frame on the page, through the printer's scale.
    const forms::PrinterDevice& printer = forms::Printer();
    auto px = [&](float x) {
        return static_cast<int>((x - printer.ScaleLeft()) / printer.ScaleWidth() * page->width);
    };
    auto py = [&](float y) {
        return static_cast<int>((y - printer.ScaleTop()) / printer.ScaleHeight() * page->height);
    };
    const int left = px(w.PlotLeft), right = px(w.PlotLeft + w.PlotWidth);
    const int top = py(w.PlotTop), bottom = py(w.PlotTop + w.PlotHeight);
    ASSERT_TRUE(left > 0 && right < page->width && top > 0 && bottom < page->height && right - left > 100)
        << left << " " << right << " " << top << " " << bottom;
    int inside = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = left + 3; x < right - 3; ++x) inside += page->drawn(x, y);
    EXPECT_GT(inside, 300) << "the curves inside the frame";
    // The axes: the frame's left and bottom edges are drawn.
    int edge = 0;
    for (int y = top; y <= bottom; ++y) edge += page->drawn(left, y) || page->drawn(left + 1, y) || page->drawn(left - 1, y);
    EXPECT_GT(edge, (bottom - top) * 9 / 10) << "the vertical axis";

    // A second print goes to the same file without asking again.
    fs::remove(pdf);
    w.findMenu("mnuFile")->find("mnuPrintPage")->choose();
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(std::count_if(user.shown.begin() + static_cast<std::ptrdiff_t>(from), user.shown.end(),
                            [](const talvo_program::Shown& s) { return s.kind == "printer"; }),
              1);
}

// rbs-demo's one sample was never run by the engine (qvr.ord leaves it unselected), so no
// fitted spectrum file exists: the fit plot says so for each spectrum, and its print gives the
// page with the frame and axes alone, without a box.
TEST_F(ResultWindows, TheFitPlotOfASampleTheEngineNeverRanPrintsItsFrameWithoutABox) {
    // The structure names its oxide by the compound name, which the molecule parser notes.
    const std::vector<std::string> compound = {
        "Unrecognised element name or isotope not on stable isotope list: SiO2",
        "FATAL: Unrecognised submolecule SiO2 in molecule SiO2 (press Cancel to silence this message)"};
    openExample("rbs-demo", "demo.spc", compound);
    std::size_t from = user.shown.size();
    press("Fit");
    noBoxesSince(from, "Plot Fit",
                 {"Fit spectrum #0 not dimensioned! (press Cancel to silence this message)",
                  "Fit spectrum #1 not dimensioned! (press Cancel to silence this message)"});
    plotfit& w = forms::the<plotfit>();
    ASSERT_TRUE(w.Visible());
    const fs::path pdf = root / "unrun-fit.pdf";
    user.printTo = pdf.string();
    from = user.shown.size();
    w.findMenu("mnuFile")->find("mnuPrintPage")->choose();
    vb::DoEvents();
    noBoxesSince(from, "File > Print");
    ASSERT_TRUE(fs::exists(pdf));
    const std::optional<Page> page = firstPage(pdf, root / "unrun-fit-page");
    ASSERT_TRUE(page);
    EXPECT_GT(page->drawnPixels(), 200) << "the frame and the axis numbers";
}

// The resonance's cross section lies in the data directory, where the engine read it: each
// reading of the geometry gives the check's two notes on it, and nothing about a missing
// cross-section folder. The user presses OK on every box.
TEST_F(ResultWindows, TheNrpBatchOpensWithTheNotesOnItsCrossSectionFileOnly) {
    copyExampleRun("nrp-al");
    start();
    ASSERT_TRUE(Mod::WarningsShown);
    const std::size_t from = user.shown.size();
    user.boxAnswers.assign(100, vb::vbOK);
    openBatch("alm.spc");
    ASSERT_EQ(Mod::NumSamples, 1);
    const std::string& header = kNrpHeaderNote;
    const std::string& summary = kNrpSummaryNote;
    ASSERT_EQ(linesOf(file("alres.dat")).size(), 233u);
    std::size_t n = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i) {
        const talvo_program::Shown& b = user.shown[i];
        if (b.kind != "box") continue;
        ++n;
        const bool note = (b.title == "VerifyNonRFile (alres.dat)" && b.text == header) ||
                          (b.title == "VerifyNonRFile (alres.dat): OK for Sample Number = 1 and Geofile = alm.geo" &&
                           b.text == summary);
        EXPECT_TRUE(note) << "[" << b.title << "] " << b.text;
    }
    EXPECT_LE(n, 4u) << "two readings of the geometry";
    EXPECT_TRUE(Mod::WarningsShown);
}

// ---------------------------------------------------------------- the results viewer

TEST_F(ResultWindows, TheResultsViewerShowsTheReportAndEditsTheProfileTheEngineWrote) {
    openExample("ni-au-on-si", "nias.spc");
    // The fit from the command line reads no common profile: a folder without the example's
    // starting qvr.prf, as a user's may be.
    fs::remove(file("qvr.prf"));
    std::size_t from = user.shown.size();
    press("Results");
    forms::Form* f = forms::Forms::find("TextResults");
    ASSERT_NE(f, nullptr);
    auto& w = dynamic_cast<TextResults&>(*f);
    ASSERT_TRUE(w.Visible());
    noBoxesSince(from, "ViewResults");
    // The report the engine wrote, line by line.
    const std::vector<std::string> report = linesOf(file("nia01.res"));
    ASSERT_GT(report.size(), 10u);
    ASSERT_EQ(w.List1.ListCount(), static_cast<int>(report.size()));
    for (int i = 0; i < w.List1.ListCount(); ++i) ASSERT_EQ(w.List1.List(i), report[static_cast<std::size_t>(i)]) << i;
    picture(w, "textresults-ni-au-on-si");

    // "Edit profile file": the profile editor on the sample's profile.
    from = user.shown.size();
    driver.click(w.Label1(0));
    vb::DoEvents();
    noBoxesSince(from, "Edit profile file");
    forms::Form* editor = forms::Forms::find("PRFroughness");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    // Without a common profile the editor holds the one the engine wrote, its two layers.
    EXPECT_EQ(Mod::PRFfile.PRFname, "nia01.prf");
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    forms::Unload<PRFroughness>();

    // The write-back of the fit's calibration line into the geometry file, of its solid angle
    // and of its charge into the batch: the fit kept them (E = 2 ch + 50 keV, 15.5 uC,
    // 1 msr), so the files keep their values and no box appears.
    int line = -1;
    for (int i = 0; i < w.List1.ListCount(); ++i)
        if (w.List1.List(i).rfind("E = ", 0) == 0) line = i;
    ASSERT_GE(line, 0);
    QVRcontrol& main = forms::the<QVRcontrol>();
    for (int k = 1; k <= 3; ++k) {
        driver.select(main.List2, 0);
        driver.select(w.List1, line);
        from = user.shown.size();
        driver.click(w.Label1(k));
        vb::DoEvents();
        noBoxesSince(from, "write-back command " + std::to_string(k));
    }
    const std::vector<std::string> geo = linesOf(file("nias.geo"));
    ASSERT_GE(geo.size(), 10u);
    EXPECT_EQ(numbersOf(geo[7]), (std::vector<double>{1})) << "solid angle";
    EXPECT_EQ(numbersOf(geo[8]), (std::vector<double>{2.0, 50})) << "gain and offset";
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, 15.5f);
    picture(*editor, "prfroughness-from-results");
}

// Every plot prints to the PDF file the printer asked for once; Print Setup then names it.
struct PrintCase {
    const char* folder;
    const char* batch;
    const char* key;
    const char* window;
    const char* fileMenu;
    const char* printEntry;
};

class PlotPrint : public ResultWindows, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PlotPrint, PrintsItsCurvesAndAxesToThePdf) {
    const PrintCase& k = GetParam();
    const bool nrp = std::string(k.folder) == "nrp-al";
    std::vector<std::string> notes;
    if (nrp) notes = {kNrpHeaderNote, kNrpSummaryNote};
    openExample(k.folder, k.batch, notes);
    if (nrp) user.boxAnswers.assign(20, vb::vbOK);
    press(k.key);
    forms::Form* w = forms::Forms::find(k.window);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    const fs::path pdf = root / "plot.pdf";
    user.printTo = pdf.string();
    const std::size_t from = user.shown.size();
    forms::Menu* entry = w->findMenu(k.fileMenu)->find(k.printEntry);
    ASSERT_NE(entry, nullptr);
    entry->choose();
    vb::DoEvents();
    noBoxesSince(from, "File > Print", notes);
    ASSERT_TRUE(fs::exists(pdf));
    const std::optional<Page> page = firstPage(pdf, root / "plot-page");
    ASSERT_TRUE(page);
    EXPECT_GT(page->drawnPixels(), 400) << "curves, axes and numbers on the page";
    // Print Setup shows the printer's file and the layouts.
    w->findMenu(k.fileMenu)->find("mnuprint") ? w->findMenu(k.fileMenu)->find("mnuprint")->choose()
                                              : w->findMenu(k.fileMenu)->find("mnuPrint")->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<DLG_print>());
    EXPECT_EQ(forms::the<DLG_print>().Label2.Caption(), "plot.pdf");
    noBoxesSince(from, "File > Print Setup", notes);
    user.boxAnswers.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotPrint,
    ::testing::Values(PrintCase{"rbs-au-si", "ausi.spc", "spec", "Plotspectra", "mnuFile", "mnuprintpage"},
                      PrintCase{"ni-au-on-si", "nias.spc", "Fit", "plotfit", "mnuFile", "mnuPrintPage"},
                      PrintCase{"nrp-al", "alm.spc", "Fit", "Plot_PIGE", "mnufile", "mnuPrintpage"},
                      PrintCase{"ni-au-on-si", "nias.spc", "Struc-Mol", "plotstructure", "mnuFile", "mnuprintpage"},
                      PrintCase{"rbs-au-sio2", "ausi.spc", "Struc-Elt", "plotstruct_RealElts", "mnuFile",
                                "mnuprintpage"},
                      PrintCase{"ni-au-on-si", "nias.spc", "ele", "plotelements", "mnuFile", "mnuprintpage"}),
    [](const auto& info) { return std::string(info.param.window); });

}  // namespace
