#pragma once
// How every plot draws its curves and its frame: one style record per curve slot and one axes
// record per plot window. Talvo.INI stores them; the start values are those of the main
// window's start-up.

#include <cstdint>

#include "frontend/runtime/array.hpp"

namespace Mod {

// One curve. Colour is 0x00BBGGRR (red in the low byte).
struct CurveStyle {
    std::uint32_t Colour = 0;
    std::int16_t LineStyle = 0;  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 none
    std::int16_t LineWidth = 0;  // 1 to 6 pixels
    std::int16_t Symbol = 0;     // 1 circle, 2 square, 3 down, 4 up, 5 hourglass, 6 none
    bool Shown = false;          // also called Display
};

// The frame of one plot.
struct AxesStyle {
    std::int16_t AxesWidth = 0;      // 1 to 6; also called PlotLineWidth, AxesThickness
    std::int16_t TicSpacing = 0;     // 0 none, 1, 2, 3 for "1", "5", "10"
    std::int16_t SymbolSpacing = 0;  // 1 every point, 2 every other, 3 every 5th, 4 every 10th
    bool Legend = false;             // also called LegendShown
};

// The ten colours the first curves of a plot take in turn (also called PlotColours).
extern vb::Array<std::uint32_t> CurveColours;  // 0 to 9

// The spectra plot's slots: association i at i, opened spectrum k after the associations,
// 21 the File Math curve, 22 the Poly Fit curve.
extern vb::Array<CurveStyle> SpectraStyles;  // 0 to 22
// The data-and-fit plot's slots: 2i data and 2i + 1 fit of spectrum i, 41 File Math, 42 Poly Fit.
extern vb::Array<CurveStyle> FitStyles;  // 0 to 42
// The PIGE plot's slots; only the sample display dimensions them (undimensioned at start).
extern vb::Array<CurveStyle> PIGEStyles;
extern vb::Array<CurveStyle> SepSpecStyles;   // 0 to 22, then 0 to SepSpecCols
extern vb::Array<CurveStyle> StructStyles;    // 0 to 22; also called StrucStyles
extern vb::Array<CurveStyle> StructREStyles;  // 0 to 22; also called StrucREStyles
extern vb::Array<CurveStyle> ElemStyles;      // 0 to 22

extern AxesStyle SpectraAxes;
extern AxesStyle FitAxes;
extern AxesStyle SepSpecAxes;
extern AxesStyle ElemAxes;
extern AxesStyle StructAxes;    // also called StrucAxes
extern AxesStyle StructREAxes;  // also called StrucREAxes

// Every style record and the colours back to their start values.
void ResetPlotStyles();

}  // namespace Mod
