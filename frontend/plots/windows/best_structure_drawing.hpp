#pragma once
// The drawing of the best-structure plots on any surface (the picture, the printer, a
// recording): the element curves against depth with their symbols, the uncertainty
// profiles' three lines, the axes with titles and legend, the RoI rectangles; the mouse
// read-out and the RoI edges set by clicks, printing, the copy to the clipboard and the font.

#include <string>
#include <vector>

#include "frontend/forms/canvas.hpp"
#include "frontend/plots/windows/best_structure.hpp"

namespace beststructure {

// The symbols of every n-th point: 0 or less and 1 every point, 2 every other, 3 every 5th,
// 4 every 10th, any other value as it is.
int SymbolStep(int spacing);

// The whole redraw over what the picture holds: axes, curves, uncertainty profiles, RoI
// rectangles. A y maximum of 0 only warns ("Ymax=0! Nothing can be plotted!").
void GraphUpdate(BestStructureWindow& w);
// The element curves of depth column `depth` with the top of the y axis dmax; wscale widens
// lines and symbols.
void drawit(BestStructureWindow& w, forms::Canvas& object, float dmax, float wscale,
            const std::vector<float>& depth);
// The uncertainty profiles: mean, upper and lower bound, symbols on the mean.
void drawmcmc(BestStructureWindow& w, forms::Canvas& object, float dmax, float wscale);
// The frame's lower and left edges, five ticks on each, end values, titles and the legend.
void axes(BestStructureWindow& w, forms::Canvas& object, const std::string& xxlabel, float xxmin,
          float xxmax, const std::string& yylabel, float yymin, float yymax);
void ShowRoIShapes(BestStructureWindow& w);

// The depth and concentration under the pointer (both not below their lower ends).
float DepthAt(const BestStructureWindow& w, float x);
float ConcentrationAt(const BestStructureWindow& w, float y);
void Picture1_MouseMove(BestStructureWindow& w, float x, float y);
void Picture1_MouseDown(BestStructureWindow& w, int button, float x, float y);

// The printed page on a surface: placed by PrintLayout, axes and curves widened, no
// uncertainty profiles or rectangles.
void printOn(BestStructureWindow& w, forms::Canvas& p);
void mnuprintpage_Click(BestStructureWindow& w);
void mnuCopy_Click(BestStructureWindow& w);
void mnufont_Click(BestStructureWindow& w);

// The window's menus: File, Options, Tools, Window.
void BuildMenus(BestStructureWindow& w);

// The drawing, the rectangles and the uncertainty profiles' loading into the windows' hooks.
void InstallBestStructureDrawing();

}  // namespace beststructure
