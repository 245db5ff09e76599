/*
 * Draws a best-structure window's plot onto a canvas and turns pointer positions back into depth
 * and concentration. Curves go through MapX and MapY, which read the frame and the x scale kept in
 * the window's State. drawit and drawmcmc store that scale, and the RoI rectangles and the mouse
 * code use whatever was stored last. GraphUpdate runs axes, curves, uncertainty profiles and
 * rectangles in turn, while printOn reuses just the axes and curves. InstallBestStructureDrawing
 * connects all this to the window class through its static hooks.
 */
#include "frontend/plots/windows/best_structure_drawing.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/forms/picture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/rotated_text.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"

namespace beststructure {

namespace {

// Both kinds of window run through the same functions; this test picks between their separate
// styles, axes settings and fonts, so a change to one window's look leaves the other's alone.
bool Logical(const BestStructureWindow& w) {
    return w.side() == Mod::StructRoISide::Logical;
}
vb::Array<Mod::CurveStyle>& Styles(const BestStructureWindow& w) {
    return Logical(w) ? Mod::StructStyles : Mod::StructREStyles;
}
Mod::AxesStyle& Axes(const BestStructureWindow& w) {
    return Logical(w) ? Mod::StructAxes : Mod::StructREAxes;
}
Mod::PlotFont& Font(const BestStructureWindow& w) {
    return Logical(w) ? Mod::StructFont : Mod::StructREFont;
}
float Xmin(const BestStructureWindow& w) {
    // The range arrays are indexed by the unit itself, 1 to 3, unlike the depth columns and
    // captions, where unit 1 is index 0. Any other unit gives 0.
    const int u = w.State.DepthUnit;
    return u >= 1 && u <= 3 ? Mod::structRanges(w.side()).Xmin[static_cast<std::size_t>(u)] : 0;
}
float Xmax(const BestStructureWindow& w) {
    const int u = w.State.DepthUnit;
    return u >= 1 && u <= 3 ? Mod::structRanges(w.side()).Xmax[static_cast<std::size_t>(u)] : 0;
}
float Ymax(const BestStructureWindow& w) {
    return Mod::structRanges(w.side()).Ymax;
}
const Mod::CurveStyle* StyleAt(const BestStructureWindow& w, int slot) {
    vb::Array<Mod::CurveStyle>& s = Styles(w);
    // A null result covers both an array not yet dimensioned and a slot outside its bounds; the
    // curve loops take it as "do not draw". The pointer leads into the shared style array, so it
    // should not be kept across a change to that array.
    if (!s.dimensioned() || slot < s.LBound() || slot > s.UBound()) return nullptr;
    return &s(slot);
}

std::string DepthTitle(int unit) {
    return unit >= 1 && unit <= 3 ? Mod::kDepthUnitCaptions[static_cast<std::size_t>(unit - 1)] : "";
}
std::string ConcTitle(const BestStructureWindow& w) {
    if (w.State.ConcUnit == 2) return "Weight %";
    return Logical(w) ? "Mol %" : "Atomic %";
}

// x of a depth, held within the frame's sides; y of a concentration, not above the top.
float MapX(const BestStructureWindow& w, double depth) {
    const Mod::StructWindowState& s = w.State;
    // With PlotLeft 1000, Xmin 0 and XScale 20, a depth of 50 lands at 2000. A depth outside the
    // range is pinned to the nearer side, so that part of a curve runs along the frame's edge.
    const double x = s.PlotLeft + (depth - Xmin(w)) * s.XScale;
    return static_cast<float>(std::clamp(x, static_cast<double>(s.PlotLeft), static_cast<double>(s.PlotLeft + s.PlotWidth)));
}
float MapY(const BestStructureWindow& w, double conc, float dmax) {
    const Mod::StructWindowState& s = w.State;
    // A concentration of dmax lands on PlotTop and 0 on the bottom edge, PlotTop + PlotHeight.
    // Values above dmax are flattened onto the top; negative ones fall below the frame. dmax must
    // not be 0, which drawit and drawmcmc check before they get here.
    const double y = s.PlotTop + s.PlotHeight * (1.0 - conc / dmax);
    return static_cast<float>(std::max(y, static_cast<double>(s.PlotTop)));
}

void SetXScale(BestStructureWindow& w) {
    const double span = static_cast<double>(Xmax(w)) - Xmin(w);
    // Canvas units per unit of depth: a PlotWidth of 6000 over depths 0 to 300 gives 20. An empty
    // or reversed range falls back to 1, which avoids a division by zero and a negative scale.
    w.State.XScale = span > 1e-16 ? static_cast<float>(w.State.PlotWidth / span) : 1.0f;
}

int Rounded(float v) {
    return static_cast<int>(std::lround(v));
}

void EndCurve(forms::Canvas& object, float wscale) {
    // Back to a solid line at the base width, so the dashes or thickness of one curve do not carry
    // over into whatever is drawn next.
    object.setDrawStyle(0);
    object.setDrawWidth(std::max(1, Rounded(wscale)));
}

const std::vector<float>& DepthColumn(const BestStructureWindow& w) {
    // The function returns a reference, so the empty column has to be a static that outlives the
    // call.
    static const std::vector<float> none;
    const int u = w.State.DepthUnit;
    if (u < 1 || u > 3) return none;
    return Mod::structPlotSet(w.side()).Depth[static_cast<std::size_t>(u - 1)];
}

}  // namespace

int SymbolStep(int spacing) {
    switch (spacing) {
        case 2: return 2;
        case 3: return 5;
        case 4: return 10;
        default: return spacing <= 1 ? 1 : spacing;
    }
}

void GraphUpdate(BestStructureWindow& w) {
    forms::PictureBox& pic = w.Picture1;
    const float ymax = Ymax(w);
    // Returning here also leaves the RoI rectangles as they were, because ShowRoIShapes is not
    // reached.
    if (ymax == 0) {
        Mod::ShowWarning("Ymax=0! Nothing can be plotted!", "PlotStructure warning");
        return;
    }
    pic.setDrawWidth(std::max<int>(Axes(w).AxesWidth, 1));
    axes(w, pic, DepthTitle(w.State.DepthUnit), Xmin(w), Xmax(w), ConcTitle(w), 0, ymax);
    // drawit stores the x scale that ShowRoIShapes reads, so the curves have to come before the
    // rectangles. A unit outside 1 to 3 has no depth column and gets no element curves.
    if (w.State.DepthUnit >= 1 && w.State.DepthUnit <= 3) drawit(w, pic, ymax, 1, DepthColumn(w));
    drawmcmc(w, pic, ymax, 1);
    ShowRoIShapes(w);
}

void drawit(BestStructureWindow& w, forms::Canvas& object, float dmax, float wscale,
            const std::vector<float>& depth) {
    if (dmax == 0) return;
    SetXScale(w);
    const Mod::StructPlotRec& set = Mod::structPlotSet(w.side());
    const std::vector<std::vector<float>> conc = Mod::ShownConcentrations(w.side(), w.State);
    const int step = SymbolStep(Axes(w).SymbolSpacing);
    // Curve c takes column c of the concentrations and style slot c. The number of points is the
    // smallest of four limits: with NumPoints 300, columns of 250 values and LastPoint 199, 200
    // points are drawn.
    for (int c = 0; c < w.State.NumCurves && c < static_cast<int>(conc.size()); ++c) {
        const Mod::CurveStyle* s = StyleAt(w, c);
        if (!s || !s->Shown) continue;
        const std::vector<float>& values = conc[static_cast<std::size_t>(c)];
        // Never past what the table and the depth column hold.
        const int n = std::min({w.State.NumPoints, static_cast<int>(values.size()), static_cast<int>(depth.size()),
                                set.LastPoint + 1});
        const auto colour = static_cast<forms::Color>(s->Colour);
        auto at = [&](int i, float& x, float& y) {
            x = MapX(w, depth[static_cast<std::size_t>(i)]);
            y = MapY(w, values[static_cast<std::size_t>(i)], dmax);
        };
        // Line styles 0 to 4 are drawn as patterns; 5 or more means no line, which leaves a curve
        // of symbols alone.
        if (s->LineStyle < 5) {
            object.setDrawStyle(s->LineStyle);
            object.setDrawWidth(std::max(1, Rounded(s->LineWidth * wscale)));
            for (int i = 1; i < n; ++i) {
                float x0, y0, x1, y1;
                at(i - 1, x0, y0);
                at(i, x1, y1);
                object.Line(x0, y0, x1, y1, colour);
            }
            EndCurve(object, wscale);
        }
        if (s->Symbol < 6) {
            object.setDrawStyle(0);
            int counter = 0;
            // The count starts at point 1, so point 0 gets no symbol; with a step of 5 the symbols
            // fall on points 5, 10, 15 and so on.
            for (int i = 1; i < n; ++i) {
                if (++counter < step) continue;
                counter = 0;
                float x, y;
                at(i, x, y);
                plotcanvas::drawsymbol(object, std::lround(x), std::lround(y), colour,
                                       static_cast<int>(s->LineWidth * wscale), s->Symbol);
            }
            EndCurve(object, wscale);
        }
    }
}

void drawmcmc(BestStructureWindow& w, forms::Canvas& object, float dmax, float wscale) {
    // The list is shared: the real-element window draws it only over matching curves.
    if (dmax == 0 || !Mod::McmcListFits(w.side(), w.State.NumCurves)) return;
    const Mod::StructRangeRec& range = Mod::structRanges(w.side());
    const int u = w.State.DepthUnit;
    // The same scale as SetXScale gives, worked out again so the profiles do not depend on drawit
    // having run. Here a vanishing span or an unknown unit keeps the stored scale instead of
    // falling back to 1.
    if (u >= 1 && u <= 3) {
        const double span = static_cast<double>(range.Xmax[static_cast<std::size_t>(u)]) - range.Xmin[static_cast<std::size_t>(u)];
        if (span > 1e-16) w.State.XScale = static_cast<float>(w.State.PlotWidth / span);
    }
    const Mod::StructPlotRec& table = Mod::structPlotSet(w.side());
    for (int c = 0; c < Mod::McmcCount && c < Mod::kMcmcSlots; ++c) {
        const Mod::McmcProfileRec& p = Mod::McmcProfiles[static_cast<std::size_t>(c)];
        const int n = p.points();
        // A profile of one point (or none) has nothing to join; the others are still drawn.
        if (n < 2) continue;
        // The profiles' styles follow those of the element curves in the same array: with 4
        // curves, profile 0 uses slot 4 and profile 1 slot 5.
        const Mod::CurveStyle* s = StyleAt(w, w.State.NumCurves + c);
        if (!s || !s->Shown) continue;
        const auto colour = static_cast<forms::Color>(s->Colour);
        // The x positions are worked out once, because the mean and both bounds share the same
        // depths.
        std::vector<float> xs(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            xs[static_cast<std::size_t>(i)] = MapX(w, Mod::McmcDepthInUnit(p.Depth[static_cast<std::size_t>(i)], table, u));
        auto y = [&](const std::vector<float>& v, int i) { return MapY(w, v[static_cast<std::size_t>(i)], dmax); };
        if (s->LineStyle < 5) {
            object.setDrawStyle(s->LineStyle);
            object.setDrawWidth(std::max(1, Rounded(s->LineWidth * wscale)));
            for (const std::vector<float>* v : {&p.Mean, &p.Upper, &p.Lower})
                for (int i = 1; i < n; ++i)
                    object.Line(xs[static_cast<std::size_t>(i - 1)], y(*v, i - 1), xs[static_cast<std::size_t>(i)], y(*v, i),
                                colour);
            EndCurve(object, wscale);
        }
        // Symbols go on each point of the mean, the first included; the symbol spacing that drawit
        // follows is not applied here.
        if (s->Symbol < 6) {
            object.setDrawStyle(0);
            for (int i = 0; i < n; ++i)
                plotcanvas::drawsymbol(object, std::lround(xs[static_cast<std::size_t>(i)]), std::lround(y(p.Mean, i)),
                                       colour, static_cast<int>(s->LineWidth * wscale), s->Symbol);
            EndCurve(object, wscale);
        }
    }
}

void axes(BestStructureWindow& w, forms::Canvas& object, const std::string& xxlabel, float xxmin,
          float xxmax, const std::string& yylabel, float yymin, float yymax) {
    const Mod::StructWindowState& s = w.State;
    const float T = s.PlotTop, L = s.PlotLeft, H = s.PlotHeight, W = s.PlotWidth;
    try {
        plotcanvas::depthAxes(object, L, T, W, H, xxlabel, xxmin, xxmax, yylabel, yymin, yymax);
        if (!Axes(w).Legend) return;
        const float h = std::nearbyint(object.TextHeight("Legend"));
        const Mod::StructPlotRec& set = Mod::structPlotSet(w.side());
        for (int i = 0; i < s.NumCurves; ++i) {
            // A name whose slot has no style is printed in the colour left by the name before it.
            if (const Mod::CurveStyle* st = StyleAt(w, i)) object.setForeColor(static_cast<forms::Color>(st->Colour));
            // The curve names start at index 1, so curve 0 is labelled with Names[1]; a missing
            // name prints as an empty line and the later ones keep their places.
            const std::size_t k = static_cast<std::size_t>(i + 1);
            object.setCurrentX(L + W + 400);
            object.setCurrentY(T + 100 + static_cast<float>(i) * 1.3f * h);
            object.Print(k < set.Names.size() ? set.Names[k] : "", false);
        }
        // Without this, later text on the canvas would take the colour of the last curve in the
        // legend.
        object.setForeColor(forms::vbBlack);
    } catch (const std::exception&) {
        // What is drawn so far stays.
    }
}

void ShowRoIShapes(BestStructureWindow& w) {
    Mod::StructRoIStore store = Mod::structRoIStore(w.side());
    const Mod::StructWindowState& s = w.State;
    // RoI r owns depths 2r-1 and 2r, switch r-1 and shape r-1: RoI 3 uses depths 5 and 6, switch 2
    // and shape 2.
    for (int r = 1; r <= 6; ++r) {
        if (!w.Shape1.exists(r - 1)) continue;
        forms::Shape& shape = w.Shape1(r - 1);
        // Hidden first, so each skip below leaves the rectangle hidden: bounds not dimensioned, an
        // RoI switched off, or one whose two depths are equal.
        shape.setVisible(false);
        if (!store.Depths.dimensioned() || !store.On.dimensioned() || 2 * r > store.Depths.UBound() ||
            r - 1 > store.On.UBound())
            continue;
        const float lo = store.Depths(2 * r - 1), hi = store.Depths(2 * r);
        if (lo == hi || store.On(r - 1) == 0) continue;
        const float x1 = std::nearbyint(s.PlotLeft + (lo - Xmin(w)) * s.XScale);
        const float x2 = std::nearbyint(s.PlotLeft + (hi - Xmin(w)) * s.XScale);
        // Each rectangle rises 50 units higher than the one before while its bottom stays on the
        // frame's lower edge, so overlapping RoIs can be told apart by their tops. RoI 3 starts
        // 150 above the frame and is 150 taller. The minimum and absolute value let the two depths
        // come in either order.
        plotcanvas::PlaceInPicture(w.Picture1, shape, std::min(x1, x2), s.PlotTop - 50.0f * r, std::fabs(x2 - x1),
                                   s.PlotHeight + 50.0f * r);
        shape.setVisible(true);
    }
}

float DepthAt(const BestStructureWindow& w, float x) {
    // The reverse of MapX: with PlotLeft 1000, XScale 20 and Xmin 0, x = 2000 reads as 50. Just
    // the lower end is held, so a pointer right of the frame reads beyond Xmax.
    const float depth = w.State.XScale != 0 ? (x - w.State.PlotLeft) / w.State.XScale + Xmin(w) : 0;
    return std::max(depth, Xmin(w));
}

float ConcentrationAt(const BestStructureWindow& w, float y) {
    // The reverse of MapY: PlotTop reads as Ymax and the bottom edge as 0. A pointer above the
    // frame reads more than Ymax.
    const float c = w.State.PlotHeight != 0 ? (1 - (y - w.State.PlotTop) / w.State.PlotHeight) * Ymax(w) : 0;
    return std::max(c, 0.0f);
}

void Picture1_MouseMove(BestStructureWindow& w, float x, float y) {
    w.Label3.setCaption(vb::Str(DepthAt(w, x)));
    w.Label4.setCaption(vb::Str(ConcentrationAt(w, y)));
}

void Picture1_MouseDown(BestStructureWindow& w, int button, float x, float) {
    if (button != 1) return;
    Mod::StructRoIStore store = Mod::structRoIStore(w.side());
    if (!store.Depths.dimensioned()) return;
    // NextBound runs from 1 to 12, two edges for each of the six RoIs. Any other value starts
    // again at the first edge.
    int k = store.NextBound;
    if (k < 1 || k > 12) k = 1;
    if (k > store.Depths.UBound()) return;
    // A reference, so the lines below change the stored depth itself. When the scale is 0 the
    // click cannot be converted and the old depth stays, raised to Xmin if it was lower.
    float& edge = store.Depths(k);
    if (w.State.XScale != 0) edge = (x - w.State.PlotLeft) / w.State.XScale + Xmin(w);
    edge = std::max(edge, Xmin(w));
    StructRoIWindow& rois = StructRoIWindowOf(w.side());
    std::int16_t decimals = 2;
    // Edge k belongs to text box k-1 and check box (k-1)/2: edge 6 fills box 5 and ticks check box
    // 2, so setting either edge switches its RoI on.
    if (rois.Text4.exists(k - 1)) rois.Text4(k - 1).setText(Mod::WriteLabel5(edge, decimals));
    if (rois.Check3.exists((k - 1) / 2)) rois.Check3((k - 1) / 2).setValue(1);
    rois.Text4Change(k - 1, true);
    // The yellow box marks the edge the next click sets.
    const int next = k % 12;
    rois.paintNextBound(next);
    // next counts from 0 and NextBound from 1. After edge 5 they are 5 and 6; after edge 12 they
    // wrap to 0 and 1.
    store.NextBound = static_cast<std::int16_t>(next + 1);
}

void printOn(BestStructureWindow& w, forms::Canvas& p) {
    plotcanvas::PrintScale(p, Mod::PrintLayout);
    p.setFont(w.Picture1.Font());
    p.setDrawWidth(2 * std::max<int>(Axes(w).AxesWidth, 1));
    const float ymax = Ymax(w);
    axes(w, p, DepthTitle(w.State.DepthUnit), Xmin(w), Xmax(w), ConcTitle(w), 0, ymax);
    // Line widths and symbols are multiplied by 4 for the page. With a ymax of 0 the axes are
    // still drawn and drawit returns at once, without the warning GraphUpdate gives.
    if (w.State.DepthUnit >= 1 && w.State.DepthUnit <= 3) drawit(w, p, ymax, 4, DepthColumn(w));
}

void mnuprintpage_Click(BestStructureWindow& w) {
    forms::PrinterDevice& p = forms::Printer();
    auto refused = [&w] {
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
                   Logical(w) ? "PlotStructure.mnuPrintPage" : "plotstruct_realelts.mnuPrintPage");
    };
    // The file is asked for before the drawing: the axes go on past a failed line, so a
    // cancelled printer dialog would otherwise be asked again by the curves.
    if (!p.chooseFile()) return refused();
    try {
        printOn(w, p);
        p.EndDoc();
    } catch (const std::exception&) {
        // The unfinished document is dropped before the message appears, so a failed print leaves
        // no partial job behind.
        p.KillDoc();
        refused();
    }
}

void mnuCopy_Click(BestStructureWindow& w) {
    vb::clipboard().clear();
    vb::clipboard().setPicture(forms::pictureOf(w.Picture1));
}

void mnufont_Click(BestStructureWindow& w) {
    if (!plotcanvas::ChooseFont(w.Picture1, Font(w))) return;
    // GraphUpdate does not erase, so the picture is cleared first; otherwise the text in the old
    // font would stay under the new.
    w.Picture1.Cls();
    GraphUpdate(w);
}

// The handlers hold the window by reference, so the menus must not be used after the window is
// gone.
void BuildMenus(BestStructureWindow& w) {
    forms::Menu& file = w.menu("mnuFile", "&File");
    file.add("mnuOpenFile", "&Open").Click = [] { ToolWindows::ShowStrFiles(); };
    file.add("mnuprint", "Print &Setup").Click = [] { ToolWindows::ShowPrintLayout(); };
    file.add("mnuprintpage", "&Print").Click = [&w] { mnuprintpage_Click(w); };
    file.add("mnuCopy", "&Copy", "Ctrl+C").Click = [&w] { mnuCopy_Click(w); };
    file.add("mnuOpenIni", "Open Talvo.&INI").Click = [] { Mod::LoadIni("talvo.ini"); };
    file.add("mnuSaveIni", "Save &Talvo.INI", "Ctrl+W").Click = [] { Mod::SaveIni("talvo.ini", false); };
    forms::Menu& options = w.menu("mnuOptions", "&Options");
    options.add("mnufont", "&Font").Click = [&w] { mnufont_Click(w); };
    options.add("mnuplot", "&Plot").Click = [&w] {
        if (Logical(w))
            ShowPlotstrucdetails();
        else
            ShowPlotstrucREdetails();
    };
    forms::Menu& tools = w.menu("mnuTools", "&Tools");
    tools.add("mnuROIs", "ROIs").Click = [&w] {
        StructRoIWindow& rois = StructRoIWindowOf(w.side());
        rois.Show();
        rois.setWindowState(forms::vbNormal);
    };
    w.menu("mnuWindow", "&Window").setWindowList(true);
}

void InstallBestStructureDrawing() {
    BestStructureWindow::GraphUpdate = [](BestStructureWindow& w) { GraphUpdate(w); };
    BestStructureWindow::ShowRoIShapes = [](BestStructureWindow& w) { ShowRoIShapes(w); };
    BestStructureWindow::LoadMcmc = [](BestStructureWindow& w) {
        // box stays empty unless BuildMcmcList puts text in it; only then is the Ymax box, Text3,
        // overwritten.
        std::string box;
        Mod::BuildMcmcList(w.side(), w.State.NumCurves, &box);
        if (!box.empty()) w.Text3.setText(box);
    };
    BestStructureWindow::RelistDetails = [](Mod::StructRoISide side) {
        if (side == Mod::StructRoISide::Logical) {
            // forms::the is also the way a closed details window gets opened, so isLoaded is asked
            // first and relisting does not bring one up.
            if (forms::isLoaded<Plotstrucdetails>()) forms::the<Plotstrucdetails>().relist();
        } else if (forms::isLoaded<PlotstrucREdetails>()) {
            forms::the<PlotstrucREdetails>().relist();
        }
    };
    BestStructureWindow::UnloadDetails = [](Mod::StructRoISide side) {
        if (side == Mod::StructRoISide::Logical) {
            if (forms::isLoaded<Plotstrucdetails>()) forms::Unload<Plotstrucdetails>();
        } else if (forms::isLoaded<PlotstrucREdetails>()) {
            forms::Unload<PlotstrucREdetails>();
        }
    };
}

}  // namespace beststructure
