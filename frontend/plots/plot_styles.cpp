#include "frontend/plots/plot_styles.hpp"

#include "frontend/runtime/vb.hpp"

namespace Mod {

vb::Array<std::uint32_t> CurveColours;
vb::Array<CurveStyle> SpectraStyles;
vb::Array<CurveStyle> FitStyles;
vb::Array<CurveStyle> PIGEStyles;
vb::Array<CurveStyle> SepSpecStyles;
vb::Array<CurveStyle> StructStyles;
vb::Array<CurveStyle> StructREStyles;
vb::Array<CurveStyle> ElemStyles;

AxesStyle SpectraAxes;
AxesStyle FitAxes;
AxesStyle SepSpecAxes;
AxesStyle ElemAxes;
AxesStyle StructAxes;
AxesStyle StructREAxes;

namespace {

// Slots 0 to 9 take the ten colours in turn, the others black.
void fill(vb::Array<CurveStyle>& styles, int last, std::int16_t lineStyle, std::int16_t symbol,
          bool shown) {
    styles.ReDim(0, last);
    for (int i = 0; i <= last; ++i) {
        CurveStyle& s = styles(i);
        s.Colour = i <= 9 ? CurveColours(i) : vb::vbBlack;
        s.LineStyle = lineStyle;
        s.LineWidth = 1;
        s.Symbol = symbol;
        s.Shown = shown;
    }
}

AxesStyle axes(std::int16_t width) {
    AxesStyle a;
    a.AxesWidth = width;
    a.TicSpacing = 0;
    a.SymbolSpacing = 1;
    a.Legend = true;
    return a;
}

}  // namespace

void ResetPlotStyles() {
    CurveColours.ReDim(0, 9);
    const std::uint32_t colours[10] = {
        vb::RGB(255, 0, 0),    vb::RGB(0, 0, 255),    vb::RGB(0, 255, 0),    vb::RGB(0, 0, 0),
        vb::RGB(0, 255, 255),  vb::RGB(255, 0, 255),  vb::RGB(255, 183, 18), vb::RGB(183, 18, 255),
        vb::RGB(18, 255, 183), vb::RGB(255, 183, 255)};
    for (int i = 0; i <= 9; ++i) CurveColours(i) = colours[i];

    // Measured spectra as symbols without a line; the File Math and Poly Fit slots hidden,
    // so that no empty overlay is drawn or offered before a tool fills it.
    fill(SpectraStyles, 22, 5, 1, true);
    SpectraStyles(21).Shown = false;
    SpectraStyles(22).Shown = false;
    fill(ElemStyles, 22, 5, 1, true);
    // Depth profiles as solid lines without symbols.
    fill(StructStyles, 22, 0, 6, true);
    fill(StructREStyles, 22, 0, 6, true);
    // Fit plot: data slots as symbols, fit slots as lines, the two overlays hidden; the
    // separated spectra as lines. Without Talvo.INI these make the curves visible.
    fill(FitStyles, 42, 5, 1, true);
    for (int i = 1; i <= 42; i += 2) {
        FitStyles(i).LineStyle = 0;
        FitStyles(i).Symbol = 6;
    }
    FitStyles(42).LineStyle = 0;
    FitStyles(42).Symbol = 6;
    FitStyles(41).Shown = false;
    FitStyles(42).Shown = false;
    fill(SepSpecStyles, 22, 0, 6, true);
    PIGEStyles.Erase();

    SpectraAxes = axes(2);
    FitAxes = axes(2);
    SepSpecAxes = axes(2);
    ElemAxes = axes(2);
    StructAxes = axes(3);
    StructREAxes = axes(3);
}

}  // namespace Mod
