#pragma once
// The drawing every plot window shares, on any surface (the picture box, the printer, an
// image or a recording): the curve as a histogram of flat steps joined by risers with its
// symbols, the symbols themselves, and the axes with their end numbers, titles and legend.
// Each window passes its frame, its channel window and the few rules in which it differs.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/forms/canvas.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/array.hpp"

namespace forms {
class Control;
class PictureBox;
class Shape;
}
namespace Mod {
struct PlotFont;
}

namespace plotcanvas {

// The plot frame in the surface's units (y grows downward).
struct Frame {
    int Left = 885;
    int Top = 740;
    int Width = 4096;
    int Height = 3800;
    int bottom() const { return Top + Height; }
    int right() const { return Left + Width; }
};

// The channel window and the drawing mode of a curve.
struct Window {
    float Xmin = 0;
    float Xmax = 0;
    bool LogY = false;            // data hold natural logarithms
    std::int16_t SymbolSpacing = 1;  // 1 all, 2 every other, 3 every 5th, 4 every 10th
};

// Where the plot windows differ.
struct Rules {
    // The curve's steps are drawn for line styles below this.
    std::int16_t StepStylesBelow = 5;
    // The legend's line sample is drawn for line styles up to this.
    std::int16_t LegendLineStylesUpTo = 5;
    // The data-and-fit plot: a negative channel end draws nothing; the vertical span is
    // rounded to whole counts and a span of 0 puts every point on the top edge; symbols run
    // through the last channel and sit within the frame.
    bool FitPlot = false;
    // With FitPlot: the vertical span is rounded to whole counts.
    bool WholeSpan = true;
    // The number at the top of the vertical axis centred on the frame's top edge (else it
    // stands above the edge).
    bool TopNumberCentred = false;
    // Legend row n has its line sample at 100 + n rows below the frame's top and its text
    // centred on it, also for a curve drawn with neither line nor symbol (else the row's
    // text starts there and its sample stands half a row lower).
    bool LegendRowsFromTop = false;
};

// One curve of data from channel 0 to ddim, drawn as Ratio times the counts (with LogY: the
// logarithms plus ln Ratio) between dmin on the frame's bottom edge and dmax on its top;
// dmax equal to dmin becomes dmin + 1. Returns the units per channel (ChanWidth): the frame's
// width over the channels from Xmin to the last one drawn, not rounded, so that the last
// channel ends on the axis end and a channel stands where the axis puts it.
// A Ratio of 0 or less is the run-time error "Invalid procedure call or argument" and
// draws nothing.
double drawit(forms::Canvas& object, float& Ratio, const vb::Array<float>& data, float& dmin,
           float& dmax, int ddim, const Mod::CurveStyle& style, const Frame& frame,
           const Window& window, const Rules& rules = {});

// One symbol (1 circle, 2 square, 3 triangle down, 4 triangle up, 5 hourglass; others
// nothing) of half-size 10 x Width + 10 centred at (X, Y).
void drawsymbol(forms::Canvas& object, long X, long Y, forms::Color Icol, int Width, int symbol);

// One row of the legend: the curve's style and its label.
struct LegendRow {
    Mod::CurveStyle Style;
    std::string Label;
    bool Empty = false;  // the row keeps its place and shows nothing
};

// What the axes are written with.
struct AxesText {
    std::string FontName;  // empty: the surface's own font
    float FontSize = 8.25f;
};

// The frame's left and bottom edges, five ticks on each, the numbers at the axis ends, the
// two titles (the vertical one turned to read upward) and, when legend is given, one row
// per entry right of the frame. Lines take the surface's current line width.
void axes(forms::Canvas& object, const Frame& frame, const AxesText& font,
          const std::string& xxlabel, float xxmin, float xxmax, const std::string& yylabel,
          float yymin, float yymax, const std::vector<LegendRow>* legend,
          const Rules& rules = {});

// The depth plots' frame in canvas units: the lower and left edges, five ticks of 100 on
// each, the numbers at the axis ends, the x title centred under the frame and the y title
// turned to read upward 600 left of the frame. Lines take the surface's current width.
void depthAxes(forms::Canvas& object, float L, float T, float W, float H, const std::string& xxlabel,
               float xxmin, float xxmax, const std::string& yylabel, float yymin, float yymax);

// The printer's scale for a print position: 1 to 4 a quarter of the page (top left, top
// right, bottom left, bottom right), 5 the whole page; any other leaves the scale.
void PrintScale(forms::Canvas& printer, int layout);

// The text of a number on the axes: its shortest form, a blank before a value not negative.
std::string AxisNumber(float v);

// The look of a plot's RoI rectangle: a dotted green outline, not filled, hidden at first.
void RoIShapeDesign(forms::Shape& s);
// A control on a picture (a RoI rectangle, a cursor line) placed in the picture's own units.
void PlaceInPicture(forms::PictureBox& picture, forms::Control& c, float left, float top,
                    float width, float height);

// The plots' "&Font": the font dialog (screen and printer fonts, with effects) on the
// picture's font; the choice goes to the printer (when it takes it), to the picture and into
// kept (the size in whole points). False, with nothing changed, when it was cancelled.
bool ChooseFont(forms::PictureBox& picture, Mod::PlotFont& kept);

// A plot's opening: the kept font on the picture (its name when one is kept, its size when
// above 6, bold, italic, strike-through and underline as kept), then on the printer; a
// printer that refuses it is passed over.
void RestoreFont(forms::PictureBox& picture, const Mod::PlotFont& kept);

}  // namespace plotcanvas
