// The spectra plot's own records: the style slot of each curve, the header values of a data
// file opened without association, and the rotated-font description.

#include "frontend/plots/spectra_plot.hpp"

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/log_font.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using festate_test::StateTest;
using namespace Mod;

class SpectraPlot : public StateTest {
  protected:
    // Header values of a file of this text read as format code, the batch's charge 7 uC.
    SpectrumRec header(int code, const std::string& text) {
        write("spec.dat", text);
        SpectrumRec r;
        r.Format = static_cast<std::int16_t>(code);
        r.Charge = 7;
        ReadHeaderValues(data + "/spec.dat", r);
        return r;
    }
    static std::string lines(int n, const std::string& last) {
        std::string s;
        for (int i = 1; i < n; ++i) s += "head " + std::to_string(i) + "\n";
        return s + last + "\n";
    }
};

TEST_F(SpectraPlot, SlotsKeepTheOverlaysApart) {
    for (auto [curve, slot] : {std::pair{0, 0}, {20, 20}, {21, 23}, {22, 24}, {358, 360}})
        EXPECT_EQ(SpectraSlot(curve), slot) << curve;
    // A curve beyond the array takes the start-up style; the overlays keep theirs.
    SpectraStyles(21).Colour = 0x123456;
    SpectraStyles(22).Colour = 0x654321;
    const CurveStyle& s = SpectraCurveStyle(22);
    EXPECT_EQ(SpectraStyles.UBound(), 24);
    EXPECT_EQ(&s, &SpectraStyles(24));
    EXPECT_EQ(s.Colour, 0u);
    EXPECT_EQ(s.LineStyle, 5);
    EXPECT_EQ(s.LineWidth, 1);
    EXPECT_EQ(s.Symbol, 1);
    EXPECT_TRUE(s.Shown);
    EXPECT_TRUE(SpectraStyles(23).Shown);
    EXPECT_EQ(SpectraStyles(21).Colour, 0x123456u);
    EXPECT_EQ(SpectraStyles(22).Colour, 0x654321u);
    EXPECT_FALSE(SpectraStyles(22).Shown);
}

TEST_F(SpectraPlot, HeaderValuesByLine) {
    SpectrumRec r = header(3, lines(15, "123.5 x"));
    EXPECT_FLOAT_EQ(r.LiveTime, 123.5f);
    EXPECT_FLOAT_EQ(r.RealTime, 123.5f);
    EXPECT_FLOAT_EQ(r.Charge, 7);
    r = header(20, "2\nskip\nskip\nx 7.5\n");
    EXPECT_FLOAT_EQ(r.LiveTime, 7.5f);
    EXPECT_FLOAT_EQ(r.RealTime, 7.5f);
    r = header(0, "55 rest\n3000\n");
    EXPECT_FLOAT_EQ(r.LiveTime, 55);
    EXPECT_FLOAT_EQ(r.Charge, 7);  // the batch's charge, not the file's second line
    r = header(18, lines(514, "9.25"));
    EXPECT_FLOAT_EQ(r.LiveTime, 9.25f);
}

TEST_F(SpectraPlot, HeaderKeywordScan) {
    struct Case {
        const char* text;
        float live, real, charge;
    };
    // The number after the keyword up to its unit; a time without unit is 100, a charge
    // missing or 0 is 10.
    for (const Case k : {Case{"LCharge 12.5uC\nLtime 95.5secs\nRTime 100secs\n", 95.5f, 100, 12.5f},
                         Case{"Ltime 95.5\nRTime 80secs\n", 100, 80, 10},
                         Case{"LCharge 0uC\nLtime 3secs\nRTime 4secs\n", 3, 4, 10}}) {
        const SpectrumRec r = header(1, k.text);
        EXPECT_FLOAT_EQ(r.LiveTime, k.live) << k.text;
        EXPECT_FLOAT_EQ(r.RealTime, k.real) << k.text;
        EXPECT_FLOAT_EQ(r.Charge, k.charge) << k.text;
    }
}

TEST_F(SpectraPlot, HeaderDefaultsWithTheirBoxes) {
    SetWarningsShown(false);
    dialogs.answerBox(vb::vbOK, "PNL Ascii data");
    SpectrumRec r = header(16, "x\n");
    EXPECT_FLOAT_EQ(r.LiveTime, 100);
    EXPECT_FLOAT_EQ(r.RealTime, 100);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt,
              "PNL Ascii data,  livetime in first line, chars 37-42,  (?) but what are the units?");

    r = header(30, "x\n");  // warnings off: no box
    EXPECT_FLOAT_EQ(r.LiveTime, 100);
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    SetWarningsShown(true);
    dialogs.answerBox(vb::vbCancel, "Default livetime");
    r = header(30, "x\n");
    EXPECT_FLOAT_EQ(r.RealTime, 100);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].prompt,
              "Default livetime = 100;  file format# = 30 (press Cancel to avoid this message)");
    EXPECT_EQ(dialogs.boxes[1].title, "PlotSpectra.Load");
    EXPECT_FALSE(WarningsShown);
}

TEST_F(SpectraPlot, HeaderOfAMissingFileIsZero) {
    SpectrumRec r;
    r.Format = 3;
    r.LiveTime = 5;
    ReadHeaderValues(data + "/missing.dat", r);
    EXPECT_FLOAT_EQ(r.LiveTime, 0);
}

TEST(RotatedFont, Description) {
    CLogFont f;
    EXPECT_EQ(f.Handle(), 0);
    f.setRotation(90);  // no font yet: nothing is built
    EXPECT_EQ(f.Builds(), 0);
    FontObject font;
    font.Name = "Arial";
    font.Size = 12;
    font.Charset = 255;
    font.Italic = true;
    f.setLogFont(font);
    EXPECT_NE(f.Handle(), 0);
    EXPECT_EQ(f.Description().Height, -16);  // 12 pt at 96 pixels an inch
    EXPECT_EQ(f.Description().Escapement, 900);
    EXPECT_EQ(f.Description().Orientation, 900);
    EXPECT_EQ(f.Description().OutPrecision, 7);
    EXPECT_EQ(f.Description().CharSet, 0);  // OEM is not turned
    EXPECT_EQ(f.Description().Italic, 255);
    EXPECT_EQ(f.Description().Underline, 0);
    EXPECT_EQ(f.Description().Quality, 2);

    struct Case {
        float angle;
        bool turned;
    };
    for (const Case k : {Case{-90, true}, Case{0, false}, Case{360, false}, Case{90, true}}) {
        f.setRotation(k.angle);
        EXPECT_EQ(f.Description().Escapement, static_cast<int>(k.angle * 10)) << k.angle;
        EXPECT_EQ(f.Description().OutPrecision, k.turned ? 7 : 0) << k.angle;
        EXPECT_EQ(f.Description().CharSet, k.turned ? 0 : 255) << k.angle;
    }
    const int builds = f.Builds();
    f.setRotation(90);  // the same angle again builds nothing
    EXPECT_EQ(f.Builds(), builds);

    font.Name = std::string(40, 'F');
    f.setLogFont(font);
    EXPECT_EQ(f.Description().FaceName, std::string(31, 'F'));
    f.setLogFont(std::nullopt);
    EXPECT_EQ(f.Handle(), 0);
    EXPECT_FALSE(f.LogFont());
}

}  // namespace
