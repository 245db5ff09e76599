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

// The times the engine takes from the file: the layout's own (channels 1 and 2 for codes
// 0, 2 and 4, the "Ltime" and "RTime" lines of code 1, columns 38 to 43 of code 16, the head
// of the binary codes in 20 ms units); else channel 1 as the live time and channel 2 as the
// real time when it is not below channel 1; unusable times (no live time, a live time above
// the real time or below a quarter of it) are 0. The charge stays the batch's except where
// the file names one (codes 1 and 2, 10 uC when it is missing or 0).
TEST_F(SpectraPlot, HeaderTimesAreTheEnginesAndNoBoxIsShown) {
    auto column = [](int n, float ch1, float ch2, float rest) {
        std::string s;
        for (int c = 1; c <= n; ++c) s += std::to_string(c == 1 ? ch1 : c == 2 ? ch2 : rest) + "\n";
        return s;
    };
    auto pairs = [](int n, float ch1, float ch2) {
        std::string s;
        for (int c = 1; c <= n; ++c) s += "9" + std::to_string(c) + " " + std::to_string(c == 1 ? ch1 : c == 2 ? ch2 : 5.0f) + "\n";
        return s;
    };
    std::string binary(32, '\0');
    const std::uint32_t live20ms = 6000, ch1 = 1, ch2 = 200;
    for (int k = 0; k < 4; ++k) binary[12 + k] = static_cast<char>((live20ms >> (8 * k)) & 0xff);
    for (int c = 1; c <= 1024; ++c) {
        const std::uint32_t v = c == 1 ? ch1 : c == 2 ? ch2 : 3;
        for (int k = 0; k < 4; ++k) binary += static_cast<char>((v >> (8 * k)) & 0xff);
    }
    struct Case {
        std::string what;
        int code;
        std::string text;
        float live, real, charge;
    };
    const Case cases[] = {
        {"code 0: channels 1 and 2", 0, column(512, 55, 100, 9), 55, 100, 7},
        {"code 0: too much dead time", 0, column(512, 55, 3000, 9), 0, 0, 7},
        {"code 3: after its 13 head lines", 3, lines(13, "head") + column(512, 123.5f, 200, 1), 123.5f, 200, 7},
        {"code 6: a real time below the live time is none", 6, column(1024, 40, 30, 1), 40, 0, 7},
        {"code 19: the second column", 19, pairs(1024, 80, 100), 80, 100, 7},
        {"code 1: its keyword lines", 1, "LCharge 12.5uC\nLtime 95.5 secs\nRTime 100 secs\n-\n", 95.5f, 100, 12.5f},
        {"code 1: a live time above the real time", 1, "Ltime 95.5\nRTime 80 secs\n-\n", 0, 0, 10},
        {"code 16: columns 38 to 43 of line 1", 16,
         std::string(37, 'x') + "   123\n" + lines(4, "head") + pairs(1024, 1, 400), 123, 400, 7},
        {"code 15: the head in 20 ms units", 15, binary, 120, 200, 7},
    };
    for (const Case& c : cases) {
        const SpectrumRec r = header(c.code, c.text);
        EXPECT_FLOAT_EQ(r.LiveTime, c.live) << c.what;
        EXPECT_FLOAT_EQ(r.RealTime, c.real) << c.what;
        EXPECT_FLOAT_EQ(r.Charge, c.charge) << c.what;
    }
    EXPECT_TRUE(dialogs.boxes.empty());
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
