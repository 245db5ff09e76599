/*
 * Keeps up to six depth ranges for each of three plots and computes how much of each element lies
 * inside them. A plot registers itself through a setter. When a bound is edited, the matching
 * Text4Change function stores the depth, recomputes that range's row from the registered plot's
 * profile, renews the headings and asks the plot to redraw. Bounds, ticks and column offsets live
 * in globals, while the table objects hold the texts shown. The export functions only join those
 * texts, so a recompute has to come before an export.
 */
#include "frontend/plots/depth_rois.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/plots/roi_fit.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// Range r (0 to 5) keeps its two bounds in slots 2r + 1 and 2r + 2, so range 2 uses slots 5 and 6.
// The tick arrays are indexed by r itself.
vb::Array<float> RoIfDepths(0, 12);
vb::Array<std::int16_t> RoIfOn(0, 6);
std::int16_t RoIfNextBound = 0;
// The offset added to a table column to get the element shown there: with 2, the first column
// shows element 2, counted from 0.
std::int16_t RoIfFirstCol = 0;
vb::Array<float> RoIfrDepths(0, 12);
vb::Array<std::int16_t> RoIfrOn(0, 6);
std::int16_t RoIfrNextBound = 0;
std::int16_t RoIfrFirstCol = 0;
// The elemental plot's bounds are stored as whole numbers, unlike the two structure sets above,
// which keep the fraction typed.
vb::Array<float> ElRoIDepths(0, 12);
vb::Array<std::int16_t> ElRoIOn(0, 6);
std::int16_t ElRoINextBound = 0;
std::int16_t ElRoIFirstFile = 0;

// The order matters: a caption's position plus 1 is the unit number that selects a depth column in
// DepthProfileTable. PlotUnit compares the whole text, so a plot must show exactly one of these
// strings to be recognised.
const std::array<const char*, 3> kDepthUnitCaptions = {"10^15 atoms/cm^2", "ug/cm^2", "nm"};

namespace {

// These pointers are not owned here. A plot has to be replaced or set to null before it is
// destroyed, since the next edit of a bound would call through it.
DepthRoIPlotView* logicalPlot = nullptr;
DepthRoIPlotView* realPlot = nullptr;
ElemRoIPlotView* elemPlot = nullptr;

// The length of [a, b] (either order) inside [lo, hi].
double Overlap(double a, double b, double lo, double hi) {
    // For [50, 20] inside [30, 100], top becomes max(20, 30) = 30 and bottom min(50, 100) = 50,
    // giving 20. Ranges that do not meet put bottom above top in value order, and the result is 0
    // instead of a negative length.
    const double top = std::max(std::min(a, b), lo);
    const double bottom = std::min(std::max(a, b), hi);
    return bottom > top ? bottom - top : 0;
}

std::string Figures(double value, std::int16_t figures) {
    return WriteLabel5(value, figures);
}

// The unit number (1 to 3) the plot's button shows; 1 without a plot or for another text.
int PlotUnit(const DepthRoIPlotView* plot) {
    if (!plot) return 1;
    const std::string caption = plot->unitCaption();
    for (int u = 0; u < 3; ++u)
        if (caption == kDepthUnitCaptions[static_cast<std::size_t>(u)]) return u + 1;
    return 1;
}

const char* SideTitle(StructRoISide side) {
    return side == StructRoISide::Logical ? "RoIf" : "Roifr";
}

}  // namespace

// Clears the ranges of all three plots together. The registered plot pointers are left as they
// are.
void ResetDepthRoIs() {
    for (auto* a : {&RoIfDepths, &RoIfrDepths, &ElRoIDepths}) a->ReDim(0, 12);
    for (auto* a : {&RoIfOn, &RoIfrOn, &ElRoIOn}) a->ReDim(0, 6);
    RoIfNextBound = RoIfrNextBound = ElRoINextBound = 0;
    RoIfFirstCol = RoIfrFirstCol = ElRoIFirstFile = 0;
}

// ---- the best-structure RoIs ----

float DepthProfileTable::depth(int unit, int row) const {
    // Units count from 1 and rows from 0. A missing column or row reads as 0, which lets the sums
    // below run on an empty or short table.
    if (unit < 1 || unit > 3) return 0;
    const auto& column = Depth[static_cast<std::size_t>(unit - 1)];
    return row >= 0 && row < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(row)] : 0;
}

float DepthProfileTable::conc(int curve, int row) const {
    if (curve < 0 || curve >= static_cast<int>(Conc.size())) return 0;
    const auto& column = Conc[static_cast<std::size_t>(curve)];
    return row >= 0 && row < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(row)] : 0;
}

// Rows are taken in pairs: even rows are layer boundaries, and the concentration at row j belongs
// to the layer from row j - 2 to j. An odd last row is left out, so LastPoint 7 ends at row 6.
double StructRoIAmount(const DepthProfileTable& t, int unit, int curve, double lo, double hi) {
    const int n = t.LastPoint - t.LastPoint % 2;  // the deepest boundary row
    double sum = 0;
    for (int j = 2; j <= n; j += 2) {
        const double top = t.depth(unit, j - 2);
        const double bottom = t.depth(unit, j);
        const double width = top - bottom;
        // Thickness in the unit shown into 1e15 atoms/cm2, inside this layer.
        const double factor =
            std::fabs(width) > 1e-16 ? (t.depth(1, j - 2) - t.depth(1, j)) / width : 1;
        // Example: a layer spans 0 to 10 nm and 0 to 500 in unit 1, with concentration 40 and
        // range 2 to 6 nm. The factor is 500 / 10 = 50, the overlap 4, and the term 4 * 40 * 50 =
        // 8000, which the final 0.01 turns from percent into 80. The factor's sign cancels, as
        // both differences run the same way.
        sum += Overlap(top, bottom, lo, hi) * t.conc(curve, j) * factor;
    }
    return sum * 0.01;
}

// Returns the plot that was registered before, so that a caller can put it back later.
DepthRoIPlotView* setStructurePlot(StructRoISide side, DepthRoIPlotView* plot) {
    DepthRoIPlotView*& slot = side == StructRoISide::Logical ? logicalPlot : realPlot;
    DepthRoIPlotView* previous = slot;
    slot = plot;
    return previous;
}

DepthRoIPlotView* structurePlot(StructRoISide side) {
    return side == StructRoISide::Logical ? logicalPlot : realPlot;
}

// Choosing the set of globals here lets the recompute run the same code for both structure plots.
StructRoIStore structRoIStore(StructRoISide side) {
    if (side == StructRoISide::Logical) return {RoIfDepths, RoIfOn, RoIfNextBound, RoIfFirstCol};
    return {RoIfrDepths, RoIfrOn, RoIfrNextBound, RoIfrFirstCol};
}

// Position e in this list is also used as the curve number for StructRoIAmount, so the order has
// to match the plot's concentration columns. The source tables count from 1, the returned list
// from 0.
std::vector<std::string> StructRoIColumns(StructRoISide side) {
    std::vector<std::string> names;
    if (side == StructRoISide::Logical) {
        const int count = std::min<int>(STRfile.LEcount, LEtable.dimensioned() ? LEtable.UBound() : 0);
        for (int e = 1; e <= count; ++e) names.push_back(LEtable(e).Formula);
    } else {
        const int count = std::min<int>(ElementList.Nelts,
                                        ElementList.Names.dimensioned() ? ElementList.Names.UBound() : 0);
        for (int e = 1; e <= count; ++e) names.push_back(ElementList.Names(e));
    }
    return names;
}

// The placeholder headings last until the first recompute, which replaces all six with element
// names or empty text.
StructRoITable::StructRoITable() {
    for (int k = 0; k < 6; ++k) Headers[static_cast<std::size_t>(k)] = "Ele " + std::to_string(k + 1);
    BoundText.fill("0");
    BoundEnabled.fill(true);
}

// Reads the bound typed in one box (0 to 11) and brings its range up to date. A disabled box or an
// index out of range is ignored before any pointer or stored value changes.
void StructRoIText4Change(StructRoISide side, StructRoITable& t, int box, bool noReorder,
                          const std::function<void(int)>& windowPointer) {
    if (box < 0 || box > 11 || !t.BoundEnabled[static_cast<std::size_t>(box)]) return;
    DepthRoIPlotView* plot = structurePlot(side);
    auto pointers = [&](int picture, int window) {
        if (plot) plot->setPicturePointer(picture);
        if (windowPointer) windowPointer(window);
    };
    try {
        StructRoIStore store = structRoIStore(side);
        // Boxes pair up by range: box 5 gives r = 2 and c = 5. As 5 + 1 is not c, it is the second
        // box and its value goes to slot 6.
        const int r = box / 2;
        const int c = 2 * r + 1;
        const double v = vb::Val(t.BoundText[static_cast<std::size_t>(box)]);
        pointers(kPointerBusy, kPointerBusy);

        const bool first = box + 1 == c;
        store.Depths(first ? c : c + 1) = static_cast<float>(v);
        const bool reversed = store.Depths(c + 1) < store.Depths(c);
        // The test is made on the stored floats, after the new value is in. With noReorder the
        // pair stays as typed, so code further down must not assume that the first slot is the
        // smaller.
        if (reversed && !noReorder) std::swap(store.Depths(c), store.Depths(c + 1));
        // Remembers which slot holds the larger depth, so that the limit below changes the right
        // one even when the pair was left reversed. Equal depths count the second slot as the
        // larger.
        const int upperSlot = store.Depths(c + 1) < store.Depths(c) ? c : c + 1;
        const double lo = std::min(store.Depths(c), store.Depths(c + 1));
        double hi = std::max(store.Depths(c), store.Depths(c + 1));

        t.BoundText[static_cast<std::size_t>(2 * r)] = Figures(store.Depths(c), 2);
        t.BoundText[static_cast<std::size_t>(2 * r + 1)] = Figures(store.Depths(c + 1), 2);
        // The caret follows the value read: it moved to the other box when the pair was
        // exchanged.
        const bool moved = reversed && !noReorder;
        // Typing in the first box with an exchange gives true != true, so the caret goes to the
        // second box. Without an exchange it stays in the box that was edited.
        t.CaretBox = first != moved ? 2 * r : 2 * r + 1;

        const std::vector<std::string> names = StructRoIColumns(side);
        const int count = static_cast<int>(names.size());
        const bool ticked = store.On(r) != 0;
        if (ticked) {
            // Without a registered plot an empty table stands in: its deepest row reads 0, a
            // positive hi is cut to 0 and the amounts come out as 0.
            static const DepthProfileTable none;
            const DepthProfileTable& table = plot ? plot->profile() : none;
            const int unit = PlotUnit(plot);
            const int n = table.LastPoint - table.LastPoint % 2;
            const double deepest = table.depth(unit, n);
            if (hi > deepest) {
                // The stored bound is pulled up only if the range starts above the last layer.
                // With last boundaries 800 and 1000, a range 300 to 1500 is stored as 300 to 1000,
                // while 900 to 1500 stays as typed. The amount is computed down to 1000 in both
                // cases.
                if (n >= 2 && lo < table.depth(unit, n - 2))
                    store.Depths(upperSlot) = static_cast<float>(deepest);
                hi = deepest;
            }
            for (int k = 0; k < 6; ++k) {
                const int e = store.FirstCol + k;
                std::string& cell = t.Cells[static_cast<std::size_t>(6 * r + k)];
                std::string& head = t.Headers[static_cast<std::size_t>(k)];
                if (e >= 0 && e < count) {
                    // After the cut hi can be less than lo, when the whole range lies below the
                    // profile. The test then gives 0 without calling the sum.
                    const double amount = lo < hi ? StructRoIAmount(table, unit, e, lo, hi) : 0;
                    cell = Figures(amount, -1);
                    head = names[static_cast<std::size_t>(e)];
                } else {
                    cell.clear();
                    head.clear();
                }
            }
        } else {
            // An unticked range has its cells blanked, but the headings are still renewed because
            // all six ranges share them.
            for (int k = 0; k < 6; ++k) {
                const int e = store.FirstCol + k;
                t.Cells[static_cast<std::size_t>(6 * r + k)].clear();
                t.Headers[static_cast<std::size_t>(k)] =
                    e >= 0 && e < count ? names[static_cast<std::size_t>(e)] : std::string();
            }
        }
        if (plot) plot->toggleRoIRedraw();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error,  index = " + std::to_string(box), vb::vbExclamation,
                   std::string(SideTitle(side)) + ".Text4Change code warning");
        return;
    }
    pointers(kPointerCross, kPointerDefault);
}

// The heading line ends in a tab, as do the rows of StructRoIValues, which keeps their columns
// aligned. StructRoICopy puts tabs only between fields.
std::string StructRoITitle(const StructRoITable& t) {
    std::string text = "ROI\tFirst\tLast\t";
    for (const std::string& h : t.Headers) text += h + "\t";
    return text;
}

std::string StructRoIValues(const StructRoITable& t, const std::string& prefix) {
    std::string text;
    for (int r = 0; r < 6; ++r) {
        // Exports go by the table's Tick, while the recompute goes by the stored On value. Code
        // that changes a tick has to keep both the same, or a ticked row may be exported with
        // empty cells.
        if (!t.Tick[static_cast<std::size_t>(r)]) continue;
        text += std::to_string(r) + "\t" + t.BoundText[static_cast<std::size_t>(2 * r)] + "\t" +
                t.BoundText[static_cast<std::size_t>(2 * r + 1)] + "\t";
        for (int k = 0; k < 6; ++k) text += t.Cells[static_cast<std::size_t>(6 * r + k)] + "\t";
        text += "\n" + prefix;
    }
    // Each row is followed by the prefix for the next line, so the last one is surplus. The text
    // is non-empty only if a row was added, so there is always a prefix to remove.
    if (!text.empty()) text.erase(text.size() - prefix.size());
    return text;
}

std::string StructRoICopy(const StructRoITable& t) {
    std::string text = "ROI\tFirst\tLast";
    for (const std::string& h : t.Headers) text += "\t" + h;
    text += "\n";
    for (int r = 0; r < 6; ++r) {
        if (!t.Tick[static_cast<std::size_t>(r)]) continue;
        text += std::to_string(r) + "\t" + t.BoundText[static_cast<std::size_t>(2 * r)] + "\t" +
                t.BoundText[static_cast<std::size_t>(2 * r + 1)];
        for (int k = 0; k < 6; ++k) text += "\t" + t.Cells[static_cast<std::size_t>(6 * r + k)];
        text += "\n";
    }
    return text;
}

// ---- the elemental-profile RoIs ----

double ElemRoIAmount(const ElemRoIProfile& p, bool nm, double lo, double hi) {
    if (hi < lo) std::swap(lo, hi);
    // The smallest of the limits wins, so neither a point count larger than the arrays nor a
    // profile beyond index 400 is read. With fewer than two points the loop does not run and the
    // result is 0.
    const int last = std::min({p.NumPoints - 1, 400, static_cast<int>(p.Conc.size()) - 1,
                               static_cast<int>(p.DepthTFU.size()) - 1});
    auto at = [](const std::vector<float>& v, int j) {
        return j < static_cast<int>(v.size()) ? static_cast<double>(v[static_cast<std::size_t>(j)]) : 0.0;
    };
    double sum = 0;
    for (int j = 1; j <= last; ++j) {
        const double conc = p.Conc[static_cast<std::size_t>(j)];
        const double a = p.DepthTFU[static_cast<std::size_t>(j - 1)];
        const double b = p.DepthTFU[static_cast<std::size_t>(j)];
        if (!nm) {
            sum += conc * Overlap(a, b, lo, hi);
            continue;
        }
        // The overlap is measured on the DepthNm scale and then converted by the interval's own
        // ratio. For 0 to 10 against 0 to 500, concentration 40 and range 2 to 6, the term is 40 *
        // 4 * 500 / 10 = 8000. DepthNm may be shorter than the other arrays, as missing points
        // read as 0.
        const double an = at(p.DepthNm, j - 1);
        const double bn = at(p.DepthNm, j);
        const float width = static_cast<float>(bn - an);
        // Skips intervals that have no width or run backwards, which also keeps the division below
        // away from zero.
        if (width <= 1e-18f) continue;
        sum += conc * Overlap(an, bn, lo, hi) * (b - a) / width;
    }
    return sum;
}

ElemRoIPlotView* setElementsPlot(ElemRoIPlotView* plot) {
    ElemRoIPlotView* previous = elemPlot;
    elemPlot = plot;
    return previous;
}

ElemRoIPlotView* elementsPlot() { return elemPlot; }

namespace {

// The list is static because callers receive a reference, which must stay valid after the return.
const std::vector<ElemRoIProfile>& NoCurves() {
    static const std::vector<ElemRoIProfile> none;
    return none;
}

const std::vector<ElemRoIProfile>& Curves() {
    return elemPlot ? elemPlot->curves() : NoCurves();
}

// The profiles shown, from ElRoIFirstFile on, at most twelve.
int ShownColumns() {
    // With 15 profiles and an offset of 5, ten columns are shown; with an offset of 20 the
    // difference is negative and becomes 0.
    const int n = static_cast<int>(Curves().size()) - ElRoIFirstFile;
    return std::clamp(n, 0, 12);
}

}  // namespace

ElemRoITable::ElemRoITable() {
    // Headings stay empty until a recompute names the profiles.
    BoundText.fill("0");
}

// Stores one bound and recomputes its row. The two bounds are not exchanged when reversed: they
// are only sorted into lo and hi for the sum, so the stored pair and the boxes keep the order
// typed.
void ElemRoIText4Change(ElemRoITable& t, int index, const std::function<void(int)>& windowPointer) {
    if (index < 0 || index > 11) return;
    auto pointers = [&](int picture, int window) {
        if (elemPlot) elemPlot->setPicturePointer(picture);
        if (windowPointer) windowPointer(window);
    };
    pointers(kPointerBusy, kPointerBusy);
    // Half to even, without the 16-bit limit of the integer conversion.
    ElRoIDepths(index + 1) =
        static_cast<float>(std::nearbyint(vb::Val(t.BoundText[static_cast<std::size_t>(index)])));
    const int r = index / 2;
    const double lo = std::min(ElRoIDepths(2 * r + 1), ElRoIDepths(2 * r + 2));
    const double hi = std::max(ElRoIDepths(2 * r + 1), ElRoIDepths(2 * r + 2));
    const std::vector<ElemRoIProfile>& curves = Curves();
    const int n = static_cast<int>(curves.size()) - ElRoIFirstFile;
    const bool nm = elemPlot && elemPlot->unitCaption() == kDepthUnitCaptions[0];
    const bool ticked = ElRoIOn(r) != 0;
    // This loop fills the columns that have a profile and the next one clears the rest. With n =
    // 5, columns 0 to 4 are filled and 5 to 11 cleared. If the offset lies past the last profile,
    // n is negative and this loop does nothing.
    for (int c = 0; c <= std::min(n - 1, 11); ++c) {
        const ElemRoIProfile& p = curves[static_cast<std::size_t>(ElRoIFirstFile + c)];
        std::string& cell = t.Cells[static_cast<std::size_t>(12 * r + c)];
        cell = ticked ? Figures(ElemRoIAmount(p, nm, lo, hi) / 100, -1) : std::string();
        t.Headers[static_cast<std::size_t>(c)] = p.Title;
    }
    for (int c = std::max(n, 0); c <= 11; ++c) {
        t.Cells[static_cast<std::size_t>(12 * r + c)].clear();
        // A column past the last profile is headed by the number a profile there would have.
        t.Headers[static_cast<std::size_t>(c)] = "File" + std::to_string(c + ElRoIFirstFile);
    }
    // The redraw is asked for only after the bound and the table are up to date, as the plot may
    // read either while drawing.
    if (elemPlot) elemPlot->toggleRoIRedraw();
    pointers(kPointerCross, kPointerDefault);
}

// Uses the same column count and offset as ElemRoITitle2 and ElemRoIValues, so the three texts
// line up when joined. The offset must not change between the calls.
std::string ElemRoITitle() {
    std::string text = "ROI\tFirst\tLast";
    const int shown = ShownColumns();
    for (int c = 0; c < shown; ++c)
        text += "\t" + Curves()[static_cast<std::size_t>(ElRoIFirstFile + c)].FileName;
    return text + "\n";
}

// The two leading tabs and the one before each title skip the three columns for the range and its
// bounds, placing each title under its file name.
std::string ElemRoITitle2() {
    std::string text = "\t\t";
    const int shown = ShownColumns();
    for (int c = 0; c < shown; ++c)
        text += "\t" + Curves()[static_cast<std::size_t>(ElRoIFirstFile + c)].Title;
    return text + "\n";
}

std::string ElemRoIValues(const ElemRoITable& t) {
    std::string text;
    const int shown = ShownColumns();
    for (int r = 0; r < 6; ++r) {
        if (!t.Tick[static_cast<std::size_t>(r)]) continue;
        text += vb::Str(r) + "\t" + t.BoundText[static_cast<std::size_t>(2 * r)] + "\t" +
                t.BoundText[static_cast<std::size_t>(2 * r + 1)];
        // Cells are stored twelve to a range, so range 2, column 3 is cell 27. Only the columns
        // that have a profile are written, which leaves out the blanked ones.
        for (int c = 0; c < shown; ++c) text += "\t" + t.Cells[static_cast<std::size_t>(12 * r + c)];
        text += "\n";
    }
    return text;
}

std::string ElemRoIHelpText() {
    static const char* const lines[] = {
        "",
        "This plot DEPENDS on the fit being GOOD to be valid.",
        "",
        "For each spectrum,  each real element in the structure file is displayed on a "
        "concentration vs depth scale.",
        "This is done by taking the COLLECTED SPECTRUM,  subtracting ALL the partial spectra for "
        "the OTHER elements PLUS the pileup (etc)",
        "        and plotting the resultant partial spectrum.",
        "        Note that this depends on correct stopping powers.",
        "        Note that any misfits with the data will give artefacts. ",
        "",
        "Note that these plots are NOT corrected for detector resolution or straggle. ",
        "Therefore if there are sharp changes in the scattering cross-section (common in EBS - "
        "non-Rutherford elastic scattering)",
        "        the plots will be inaccurate.  The error can be VERY LARGE for EBS.",
        "",
        "Note that this plot is very useful for RBS to directly compare the signals from "
        "multiple detectors",
        "        Signals will not coincide if there are relative calibration errors.",
        "        Signal widths will differ for different detector energy resolutions.",
        "",
    };
    std::string text;
    // Each line ends in a carriage return alone, so the text has to be shown by something that
    // breaks lines on that character.
    for (const char* line : lines) text += std::string(line) + "\r";
    return text;
}

}  // namespace Mod
