// One channel numbering in every plot, the engine's: on the fitted ni-au-on-si with a machine
// file added as a second spectrum, every point the plots draw stands at the channel the
// engine gives its count (channel c is line c of the data file, line c of the fitted and
// separated-spectra files), the data, the fit, the measured counts alone and the separated
// spectra alike, and so does the cursor's read-out. The files are read here on their own.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;
using talvo_canvas::Recording;

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

// The numbers of each line of a text file.
std::vector<std::vector<double>> numberLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<double>> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::vector<double> v;
        for (std::string item; s >> item;) {
            char* end = nullptr;
            const double x = std::strtod(item.c_str(), &end);
            if (end == item.c_str() || *end != '\0') {
                v.clear();
                break;
            }
            v.push_back(x);
        }
        out.push_back(v);
    }
    return out;
}

// A single-column data file by channel: channel c (from 1) is line c.
std::map<int, double> singleColumn(const fs::path& file) {
    std::map<int, double> out;
    const auto lines = numberLines(file);
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty()) out[static_cast<int>(k) + 1] = lines[k][0];
    return out;
}

// The rows of an engine result table by the channel number each row starts with.
std::map<int, std::vector<double>> byChannel(const fs::path& file) {
    std::map<int, std::vector<double>> out;
    for (const auto& v : numberLines(file))
        if (v.size() >= 2 && v[0] == std::floor(v[0])) out[static_cast<int>(v[0])] = {v.begin() + 1, v.end()};
    return out;
}

class ChannelNumbering : public talvo_program::ProgramTest {
  protected:
    ChannelNumbering() { user.keepWarnings = true; }

    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        fs::copy(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur",
                 fs::path(data) / "durham1.dur");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }


    // Spectra > Add Spectra, the Durham file, the angles it lacks typed, 1024 channels, and
    // "Store file and geo file, and associate".
    void importDurham() {
        forms::Menu* add = forms::the<QVRcontrol>().findMenu("mnuAddFiles");
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->choose());
        vb::DoEvents();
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
        driver.key(d.Combo2(0), 0x01000015);
        ASSERT_EQ(d.Combo2(0).List(d.Combo2(0).ListIndex()), "1024");
        user.boxAnswers.assign({vb::vbOK, vb::vbOK, vb::vbNo});
        driver.click(d.Command5);
        vb::DoEvents();
        user.boxAnswers.clear();
        ASSERT_EQ(Mod::Samples[1].NumSpectra, 2) << boxesSince();
        d.Unload();
        vb::DoEvents();
    }

    // The channel and the value of a symbol or point the fit plot drew at (x, y).
    struct Point {
        long channel;
        double value;
    };
    static Point fitPoint(const plotfit& w, double x, double y) {
        const double span = std::lround(Mod::FitYmax - Mod::FitYmin);
        return {std::lround((x - 1 - w.PlotLeft) / w.ChanStep - 0.5 + Mod::FitXmin[0]),
                Mod::FitYmin + (1 - (y - w.PlotTop) / w.PlotHeight) * span};
    }
    static double tolerance(const plotfit& w) {
        return 1.5 * std::lround(Mod::FitYmax - Mod::FitYmin) / w.PlotHeight + 0.5;
    }
};

TEST_F(ChannelNumbering, TheFitPlotDrawsDataFitDataAloneAndPartialsOnTheEngineChannels) {
    importDurham();
    const auto measured = singleColumn(fs::path(data) / "nias.dat");
    const auto fitted = byChannel(fs::path(data) / "niaf0101.dat");
    const auto partial = byChannel(fs::path(data) / "niax0101.dat");
    ASSERT_EQ(measured.size(), 1024u);
    ASSERT_EQ(fitted.size(), 1024u);
    ASSERT_EQ(partial.size(), 1024u);
    // The engine's fitted file sets the data file's line c beside channel c.
    for (const auto& [c, row] : fitted) ASSERT_EQ(row.at(0), measured.at(c)) << c;
    // The added spectrum: a single-column file whose line c is channel c for the engine.
    const Mod::SpectrumRec& added = Mod::Samples[1].Spectra[1];
    ASSERT_TRUE(added.Format == 6 || added.Format == 25 || added.Format == 35) << added.Format;
    const auto alone = singleColumn(fs::path(data) / added.DataFile);
    ASSERT_GE(alone.size(), 1024u);

    press("Fit");
    plotfit& w = forms::the<plotfit>();
    ASSERT_EQ(Mod::NumFitSpectra, 2);
    w.Text1.setText("1024");
    w.Text2.setText("0");
    w.Text3.setText("");
    {
        Recording r(w.Picture1);
        driver.click(w.Command8);
        vb::DoEvents();
        // Symbols of the sample's data and of the added spectrum's counts alone.
        for (int spectrum : {0, 1}) {
            SCOPED_TRACE("spectrum " + std::to_string(spectrum));
            const int slot = Mod::PlotFit::FitSlot(spectrum, false);
            const auto colour = static_cast<forms::Color>(Mod::FitStyles(slot).Colour);
            int checked = 0, wrong = 0, wrongOneOff = 0;
            for (const Primitive* p : r.of(Primitive::Circle, colour)) {
                if (p->x1 == w.PlotLeft + w.PlotWidth - 100) continue;  // the legend's symbol
                const Point at = fitPoint(w, p->x1, p->y1);
                // The engine has no channel 0: the plot's channel 0 holds nothing.
                if (at.channel == 0) {
                    EXPECT_LE(std::abs(at.value - std::max(0.0f, Mod::FitYmin)), tolerance(w));
                    continue;
                }
                const auto& counts = spectrum == 0 ? measured : alone;
                ASSERT_TRUE(counts.count(static_cast<int>(at.channel))) << at.channel;
                const double v = std::min<double>(counts.at(static_cast<int>(at.channel)), Mod::FitYmax);
                ++checked;
                if (std::abs(at.value - v) > tolerance(w)) ++wrong;
                if (counts.count(static_cast<int>(at.channel) + 1) &&
                    std::abs(at.value - std::min<double>(counts.at(static_cast<int>(at.channel) + 1),
                                                         Mod::FitYmax)) > tolerance(w))
                    ++wrongOneOff;
            }
            EXPECT_GT(checked, 1000);
            EXPECT_EQ(wrong, 0) << "of " << checked;
            // The check tells neighbouring channels apart.
            EXPECT_GT(wrongOneOff, checked / 2);
        }
        // The fit: each step of the fit curve stands at the height of the engine's fitted
        // count of its channel.
        const auto fitColour = static_cast<forms::Color>(Mod::FitStyles(Mod::PlotFit::FitSlot(0, true)).Colour);
        int steps = 0, wrong = 0;
        for (const Primitive* p : r.of(Primitive::Line, fitColour)) {
            if (p->y1 != p->y2 || p->x2 - p->x1 < w.ChanStep / 2 || p->x2 - p->x1 > 3 * w.ChanStep) continue;
            const Point at = fitPoint(w, (p->x1 + p->x2 - 2) / 2 + 1, p->y1);
            if (!fitted.count(static_cast<int>(at.channel))) continue;
            ++steps;
            const double v = std::min<double>(fitted.at(static_cast<int>(at.channel)).at(1), Mod::FitYmax);
            if (std::abs(at.value - v) > tolerance(w)) ++wrong;
        }
        EXPECT_GT(steps, 900);
        EXPECT_EQ(wrong, 0) << "of " << steps;
    }

    // The read-out at channel 886: both spectra's counts of that channel.
    const std::vector<Mod::PlotFit::ReadoutRow> rows = Mod::PlotFit::CursorReadout(886);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(vb::Val(rows[0].Data), measured.at(886));
    EXPECT_EQ(vb::Val(rows[0].Fit), fitted.at(886).at(1));
    EXPECT_EQ(vb::Val(rows[1].Data), alone.at(886));
    EXPECT_EQ(rows[1].Fit, "");
    // The mouse over channel 886: the channel label names it.
    const float x886 = w.PlotLeft + (886.5f - Mod::FitXmin[0]) * w.ChanStep;
    w.Picture1_MouseMove(x886, w.PlotTop + 100);
    EXPECT_EQ(w.Label3.Caption(), "886");

    // Sep Spectra: every point of each separated spectrum at its channel's value in the
    // engine's file, in the middle of the channel's step, and a legend row for each.
    {
        Recording r(w.Picture1);
        driver.click(w.Command13);
        vb::DoEvents();
        ASSERT_GT(Mod::SepSpecCols, 0);
        EXPECT_TRUE(r.hasText("Ni"));
        EXPECT_TRUE(r.hasText("Au"));
        EXPECT_TRUE(r.hasText("Si"));
        EXPECT_TRUE(r.hasText("background"));
        // Au is the second element of the file.
        const auto colour = static_cast<forms::Color>(Mod::SepSpecStyles(2).Colour);
        int checked = 0, wrong = 0;
        for (const Primitive* p : r.of(Primitive::Line, colour)) {
            if (p->x1 == w.PlotLeft + w.PlotWidth - 200 && p->x2 == w.PlotLeft + w.PlotWidth)
                continue;  // the legend row
            const Point at = fitPoint(w, p->x2, p->y2);
            ASSERT_TRUE(partial.count(static_cast<int>(at.channel))) << at.channel;
            const double v = std::min<double>(partial.at(static_cast<int>(at.channel)).at(1), Mod::FitYmax);
            ++checked;
            if (std::abs(at.value - v) > tolerance(w)) ++wrong;
        }
        EXPECT_GT(checked, 1000);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "channel-numbering-fit.png").empty());
}

TEST_F(ChannelNumbering, TheSpectraPlotDrawsTheDataFileOnTheEngineChannels) {
    const auto measured = singleColumn(fs::path(data) / "nias.dat");
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& p = forms::the<Plotspectra>();
    ASSERT_FALSE(Mod::SpecView.empty());
    const Mod::SpecViewRec& rec = Mod::SpecView[0];
    // The spectrum the plot holds: channel c is the file's line c, channel 0 holds nothing.
    ASSERT_GE(rec.Data.UBound(), 1024);
    EXPECT_EQ(rec.Data(0), 0.0f);
    for (int c = 1; c <= 1024; ++c) ASSERT_EQ(rec.Data(c), measured.at(c)) << c;
    EXPECT_EQ(rec.Data(876), 3075.0f);
    // The read-out at channel 876 gives the count of line 876.
    const Mod::Readout out = Mod::CursorReadout(876, 0, {{&rec, true}}, {});
    EXPECT_EQ(out.Channel, "Chan: " + vb::Str(876));
    ASSERT_TRUE(out.Counts[1].has_value());
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(*out.Counts[1])), 3075.0f * rec.Scale);
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "channel-numbering-spectra.png").empty());
}

TEST_F(ChannelNumbering, TheRangeBoxesOfTheFitPlotRefuseLetters) {
    press("Fit");
    plotfit& w = forms::the<plotfit>();
    struct Case {
        forms::TextBox* box;
        int key;
        bool reaches;
    };
    const Case cases[] = {
        {&w.Text1, 'a', false}, {&w.Text2, 'x', false}, {&w.Text3, 'Q', false},
        {&w.Text5, 'e', false}, {&w.Text1, '7', true},  {&w.Text3, '.', true},
        {&w.Text5, '-', true},  {&w.Text2, '-', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
        c.box->setText("");
        c.box->setSelStart(0);
        driver.type(*c.box, std::string(1, static_cast<char>(c.key)));
        EXPECT_EQ(c.box->Text(), c.reaches ? std::string(1, static_cast<char>(c.key)) : "");
    }
    // A range typed with a letter among its digits keeps the digits, and Apply takes them.
    w.Text1.setText("");
    driver.type(w.Text1, "9z00");
    EXPECT_EQ(w.Text1.Text(), "900");
    w.Text2.setText("");
    driver.type(w.Text2, "1b0");
    EXPECT_EQ(w.Text2.Text(), "10");
    w.Text3.setText("");
    driver.type(w.Text3, "k5000");
    EXPECT_EQ(w.Text3.Text(), "5000");
    driver.click(w.Command8);
    EXPECT_EQ(Mod::FitXmax[0], 900.0f);
    EXPECT_EQ(Mod::FitXmin[0], 10.0f);
    EXPECT_EQ(Mod::FitYmax, 5000.0f);
}

}  // namespace
