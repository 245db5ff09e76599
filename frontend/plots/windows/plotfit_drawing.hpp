#pragma once
// The picture of the data-and-fit window: every shown spectrum's measured counts and fit as
// histograms over the shared axes and legend, on the window's picture box or any other
// surface (the printer, an image, a recording).

#include <functional>
#include <string>

#include "frontend/forms/canvas.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/runtime/array.hpp"

struct plotfit;

namespace plotfitdraw {

// The scale of a spectrum's curves: NormCharge / charge while normalised and the charge is
// not 0, else 1.
float ScaleFactor(bool normalised, float normCharge, float charge);

// The vertical title for the scale and the normalisation.
std::string YTitle(bool logY, bool normalised);

// One curve of slot pltdtls, channels Xa to Xb of data (0 to ddim), between dmin on the axis
// and dmax on the top edge; sets the window's ChanStep. A slot above 42, or one switched off,
// draws nothing. A failure ends the curve with the "Plotfit.Drawit" box.
void drawit(plotfit& w, forms::Canvas& object, float& Ratio, const vb::Array<float>& data,
            int ddim, float Xa, float Xb, float dmin, float dmax, int pltdtls);

// Frame, ticks, end values, titles and, while the legend is on, two rows per spectrum (up
// to 21 spectra) and the File Math and Poly Fit rows.
void axes(plotfit& w, forms::Canvas& object, const std::string& xxlabel, float xxmin,
          float xxmax, const std::string& yylabel, float yymin, float yymax);

// The Poly Fit curve (slot 42) of the polynomial FitPolyCoef and the File Math result
// (slot 41), on the plot's range, scale and normalisation, while their style is shown. A File
// Math result short of the shown range switches its curve off.
void plotPolyFit(plotfit& w, forms::Canvas& object);
void plotFileMath(plotfit& w, forms::Canvas& object);

// The separated spectra of the chosen spectrum, one polyline each through a point half a
// step left of every shown channel's step, from the axis at the frame's left edge; channel i
// from line i + 1 of the table, ending at its last line.
void plotSepSpectra(plotfit& w, forms::Canvas& object);

// "&Print": the axes and the curves as the screen shows them, placed on the sheet by
// PrintLayout, as one printer document; a failure gives the printer box.
void mnuPrintPage(plotfit& w);

// RoI integrals of every ticked fit RoI again (after the scale changed).
void RefreshRoIs();

// The six RoI rectangles over the plot: the fit plots' shared view operation, unless another
// drawing is installed here.
inline std::function<void(plotfit&)> RoIShapes;
void ShowRoIShapes(plotfit& w);
// The picture, its rectangles, frame and channel scale as the shared view operations see them.
fitplotview::Surface RoISurface(plotfit& w);

// The range buttons and boxes: captions, tool tips and handlers; placed on one row at top.
void InstallRangeControls(plotfit& w);
void PlaceRangeControls(plotfit& w, float top);

// The window's redraw onto its picture (installed as plotfit::Drawing).
void GraphUpdate(plotfit& w);

}  // namespace plotfitdraw
