/*
 * Carries out the edits of the Simulation window directly on the shared profile arrays, with the
 * selection taken from SelLayer and SelLE. An edit of amounts ends by refreshing the layer's mean
 * mass and density, which later unit conversions read; an edit of links or step sizes ends with
 * NormaliseLinks. Rows and columns count from 1, and PRFarr(0, 0) repeats NumLayers, so code that
 * changes the number of layers must set both. Most functions index the arrays unchecked, so
 * HasLayer belongs before them. The rest builds captions, tooltips and list lines from its
 * arguments and the arrays.
 */
#include "frontend/simulation/simulation_steps.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/structure/densities.hpp"

namespace Simulation {

namespace {

// Below this an amount sum, mass or density counts as none.
constexpr double kNone = 1e-10;

// A link value as the index it names, 1..own (0 or less is the first).
int linkIndex(float value, int own) {
    // The upper bound is kept at 1 or more because std::clamp needs its bounds in order. With own
    // = 4, a link of 9 gives 4 and a link of -2 gives 1.
    return std::clamp<int>(vb::CInt(value), 1, std::max(own, 1));
}

// The sum of the amounts of layer r; 1 when it is none.
double amountSum(int r) {
    double S = 0;
    for (int j = 1; j <= NumLE; ++j) S += PRFarr(r, j);
    // The result is used as a divisor, so it must not be 0.
    return S < kNone ? 1 : S;
}

// The mean mass and density of layer r after its amounts changed; a layer left without any
// amount keeps them (and its thickness).
void refreshMeans(int r) {
    double S = 0;
    for (int j = 1; j <= NumLE; ++j) S += PRFarr(r, j);
    if (S >= 1e-16) LayerAverages(r);
}

}  // namespace

bool HasLayer(int r) {
    // The order matters: a bound is asked for only after the array is known to be dimensioned. For
    // the step and link arrays only that they are dimensioned is checked, not their size.
    return r >= 1 && r <= NumLayers && PRFarr.dimensioned() && PRFarr.UBound(1) >= r &&
           PRFarrSS.dimensioned() && PRFarrEq.dimensioned() && DisplayArr.dimensioned() &&
           DisplayArr.UBound(1) >= r;
}

std::string LayerRowText(int r, int decimals) {
    int last = NumLE;
    if (RoughFlag) ++last;
    if (RoughFitFlag) ++last;
    return Mod::Row2Str(PRFarr, r, 0, last, Separator, decimals);
}

// ---------------------------------------------------------------- steps

float StepSign(const std::string& caption) {
    // The match is case-sensitive, and any other caption steps down. The captions from
    // DirectionSwitchOf are worded to suit it.
    return caption.find("Increase") != std::string::npos ? 1.0f : -1.0f;
}

void StepThickness(const std::vector<int>& layers, float sign) {
    for (int r : layers) {
        // The step is read from the layer's own row and its link is not followed. With thickness
        // 20, step 30 and sign -1 the result is -10, stored as 0. A layer listed twice is stepped
        // twice.
        float v = PRFarr(r, 0) + sign * PRFarrSS(r, 0);
        PRFarr(r, 0) = v < 0 ? 0.0f : v;
    }
}

void StepContents(const std::vector<int>& layers, const std::vector<int>& elements, float sign) {
    for (int r : layers) {
        for (int k : elements) {
            // Amounts are changed as stored, without scaling the others, so the layer's sum may
            // change.
            float v = PRFarr(r, k) + sign * PRFarrSS(r, k);
            PRFarr(r, k) = v < 0 ? 0.0f : v;
        }
        // Done once per layer after its last element, so the means are taken from the complete new
        // amounts.
        refreshMeans(r);
    }
}

std::string FixTip(int index, const std::string& caption) {
    const bool fix = caption == "Fix";
    if (index == 2)
        return fix ? "Change only the thicknesses of selected layer,  keeping total thickness of "
                     "checked layers constant"
                   : "Change the thicknesses of checked layers as specified in Step Size window";
    return fix ? "Change only the mol% of selected logical element keeping constant the "
                 "proportion of checked logical elements taken together"
               : "Change the mol% of checked logical elements adjusting the proportions of "
                 "unchecked LogElts as necessary";
}

FixSwitchState FixSwitchPress(int index, const std::string& caption) {
    FixSwitchState state;
    // Any caption other than "Fix" turns into "Fix" and raises the notice. The tooltip is taken
    // from the new caption, not the pressed one.
    if (caption == "Fix") {
        state.caption = "NoFix";
    } else {
        state.caption = "Fix";
        state.notImplemented = true;
    }
    state.tooltip = FixTip(index, state.caption);
    return state;
}

// The buttons form the pairs 4/5 and 6/7, each naming the other as partner. Index 4 sets step
// button 0 to "Increase Layer Thickness", from which StepSign later gets +1.
DirectionSwitch DirectionSwitchOf(int index) {
    switch (index) {
        case 4:
            return {5, 0, "Increase Layer Thickness"};
        case 5:
            return {4, 0, "Decrease Layer Thickness"};
        case 6:
            return {7, 1, "Increase Log Elt content"};
        case 7:
            return {6, 1, "Decrease Log Elt content"};
        default:
            return {};
    }
}

// ---------------------------------------------------------------- links

LinkChange ChangeLink(int list, int L) {
    const int s = SelLayer, e = SelLE, n = NumLayers, m = NumLE;
    LinkChange out;
    const float link = static_cast<float>(L);
    // Entry column of layers s + 1..n that named `from` now names L.
    auto relinkLater = [n, s](int column, float from, float to) {
        // Without this, later layers would keep naming a layer that is itself linked elsewhere. If
        // layer 4 names layer 2 and layer 2 is now linked to 1, layer 4 is set to 1 as well. Only
        // layers after s are searched.
        for (int r = s + 1; r <= n; ++r)
            if (PRFarrEq(r, column) == from) PRFarrEq(r, column) = to;
    };
    switch (list) {
        case 0:
            if (L == 0) {
                for (int r = 1; r <= n; ++r) PRFarrEq(r, 0) = 1;
                out.toFirstItem = true;
            } else {
                PRFarrEq(s, 0) = link;
                if (L != s) relinkLater(0, static_cast<float>(s), link);
            }
            break;
        case 2:
            if (L == 0) {
                // This clears more than the group column: every element link of every layer
                // becomes 1 too.
                for (int r = 1; r <= n; ++r)
                    for (int k = 1; k <= m; ++k) PRFarrEq(r, k) = 1;
                out.toFirstItem = true;
            } else {
                PRFarrEq(s, 1) = link;
                if (L != s) relinkLater(1, static_cast<float>(s), link);
            }
            break;
        case 1:
            if (L == 0) {
                for (int k = 1; k <= m; ++k) PRFarrEq(s, k) = 1;
                // Element 1 has no link of its own, since its column holds the group link; with e
                // below 2 nothing is written.
                out.toFirstItem = true;
            } else if (e >= 2) {
                PRFarrEq(s, e) = link;
                if (L != e)
                    for (int k = e + 1; k <= m; ++k)
                        if (PRFarrEq(s, k) == static_cast<float>(e)) PRFarrEq(s, k) = link;
            }
            break;
        default:
            // An unknown list leaves before the links are normalised, so nothing changes.
            return out;
    }
    NormaliseLinks(0);
    switch (list) {
        case 0:
            // Read back from the array rather than compared with L, so it reflects what
            // NormaliseLinks left there.
            out.own = vb::CInt(PRFarrEq(s, 0)) == s;
            break;
        case 2:
            out.own = vb::CInt(PRFarrEq(s, 1)) == s;
            break;
        default:
            out.own = e == 1 || vb::CInt(PRFarrEq(s, e)) == e;
            break;
    }
    return out;
}

// ---------------------------------------------------------------- layer structure

std::string AddDelCaption(int which, bool copyChecked, bool above) {
    const std::string w = copyChecked ? "Layers" : "Layer";
    if (which == 0) return "Delete " + w;
    return "Add " + w + (above ? " Above" : " Below");
}

std::string AddDelTip(int which, bool copyChecked, bool above) {
    const std::string q = copyChecked ? "checked layers" : "selected layer";
    if (which == 0) return "Delete " + q;
    return "Add " + q + (above ? " above " : " below ") + "the selected layer.  The added " +
           (copyChecked ? "layers are" : "layer is") + " copied from the " + q + ".";
}

// Copies into a new array, taking only cells the old one has, so the column count may grow too.
// Row count is not copied even if the old array had it: after a deletion that row can hold
// leftovers of the removed layer.
void AddArrayRow(int count, int columns, vb::Array2D<float>& array) {
    vb::Array2D<float> kept(0, count, 0, columns);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c <= columns; ++c)
            if (array.contains(r, c)) kept(r, c) = array(r, c);
    array = std::move(kept);
}

LayerRows TakeLayerRows(int r) {
    LayerRows rows;
    // The width of PRFarr sets the length of all three rows; a cell missing from the step or link
    // array is taken as 0. The rows are copies, so they stay valid while layers are inserted.
    const int columns = PRFarr.UBound(2);
    for (int c = 0; c <= columns; ++c) {
        rows.value.push_back(PRFarr(r, c));
        rows.step.push_back(PRFarrSS.contains(r, c) ? PRFarrSS(r, c) : 0.0f);
        rows.link.push_back(PRFarrEq.contains(r, c) ? PRFarrEq(r, c) : 0.0f);
    }
    return rows;
}

void InsertLayerRows(const LayerRows& rows, int at) {
    const int n = NumLayers + 1;
    // Fixed before the loop, because the loop replaces PRFarr itself. It leaves room for the
    // columns up to NumLE + 5.
    const int columns = std::max(PRFarr.UBound(2), NumLE + 5);
    struct Target {
        vb::Array2D<float>* array;
        const std::vector<float>* row;
    };
    for (const Target& t : {Target{&PRFarr, &rows.value}, Target{&PRFarrSS, &rows.step},
                            Target{&PRFarrEq, &rows.link}}) {
        vb::Array2D<float>& a = *t.array;
        AddArrayRow(n, columns, a);
        // Runs from the bottom so each row is read before it is overwritten. For n = 4 and at = 2,
        // row 3 goes to 4, row 2 goes to 3, and then row 2 takes the new layer. Link values move
        // unchanged.
        for (int r = n; r > at; --r)
            for (int c = 0; c <= columns; ++c) a(r, c) = a(r - 1, c);
        for (int c = 0; c <= columns; ++c)
            a(at, c) = static_cast<std::size_t>(c) < t.row->size()
                           ? (*t.row)[static_cast<std::size_t>(c)]
                           : 0.0f;
    }
    NumLayers = static_cast<std::int16_t>(n);
    PRFarr(0, 0) = static_cast<float>(n);
    DisplayArr.ReDim(0, n, 0, NumLE + 5);
    LayerSumArr.ReDim(0, n, 0, 3);
}

bool DeleteLayerRows(int p) {
    const int n = NumLayers;
    // The last remaining layer cannot be deleted.
    if (n < 2 || p < 1 || p > n) return false;
    for (vb::Array2D<float>* a : {&PRFarr, &PRFarrSS, &PRFarrEq, &DisplayArr}) {
        const int columns = a->UBound(2);
        // Moving upwards, the rows are copied from the top down. The old last row keeps its
        // contents but lies beyond NumLayers.
        for (int r = p; r < n; ++r)
            for (int c = 0; c <= columns; ++c) (*a)(r, c) = (*a)(r + 1, c);
    }
    NumLayers = static_cast<std::int16_t>(n - 1);
    PRFarr(0, 0) = static_cast<float>(n - 1);
    return true;
}

JoinRun FindJoinRun(const std::vector<bool>& checked) {
    JoinRun run;
    const int n = static_cast<int>(checked.size());
    if (std::count(checked.begin(), checked.end(), true) < 2) {
        run.refusal = 1;
        return run;
    }
    // Here i is a layer number, so checked[i - 1] and checked[i] are layers i and i + 1. With
    // layers 1, 3, 4 and 5 of 6 checked, i stops at 3 and j grows from 4 to 5, giving the run
    // 3..5.
    for (int i = 1; i < n; ++i) {
        if (!checked[static_cast<std::size_t>(i - 1)] || !checked[static_cast<std::size_t>(i)])
            continue;
        int j = i + 1;
        while (j < n && checked[static_cast<std::size_t>(j)]) ++j;
        run.first = i;
        run.last = j;
        return run;
    }
    run.refusal = 2;
    return run;
}

void JoinLayers(int first, int last) {
    const int m = NumLE;
    double T = 0;
    for (int r = first; r <= last; ++r) T += PRFarr(r, 0);
    // With no thickness in the whole run the weighted amounts are all 0, and dividing by 1 keeps
    // them so.
    const double divisor = T < 1e-16 ? 1 : T;
    // Collected apart from PRFarr, because layer first is both a source and the target.
    std::vector<double> amounts(static_cast<std::size_t>(m) + 1, 0.0);
    for (int r = first; r <= last; ++r) {
        const double S = amountSum(r);
        // Each layer is scaled to 100 and then weighted by thickness. Thickness 100 with amounts
        // 1, 1 and thickness 300 with 1, 3 give 50 * 100 + 25 * 300 = 12500 and 50 * 100 + 75 *
        // 300 = 27500; over 400 that is 31.25 and 68.75.
        for (int k = 1; k <= m; ++k)
            amounts[static_cast<std::size_t>(k)] += PRFarr(r, k) / S * 100 * PRFarr(r, 0);
    }
    for (int k = 1; k <= m; ++k)
        PRFarr(first, k) = static_cast<float>(amounts[static_cast<std::size_t>(k)] / divisor);
    PRFarr(first, 0) = static_cast<float>(T);
    refreshMeans(first);
}

// ---------------------------------------------------------------- typed values

bool ThicknessInTFU(int r, int unit, double v, float& tfu) {
    const int m = NumLE;
    double t = v;
    if (unit == 1) {
        // Column m + 3 is the mean mass and m + 4 the mean density. On a refusal tfu is left
        // untouched.
        if (PRFarr(r, m + 3) < kNone) return false;
        t = Mod::UgCm2ToTFU(v, PRFarr(r, m + 3));
    } else if (unit == 2) {
        if (PRFarr(r, m + 4) < kNone) return false;
        t = Mod::NmToTFU(v, PRFarr(r, m + 4));
    }
    tfu = static_cast<float>(t);
    return true;
}

bool EnterThickness(int r, int unit, float v) {
    float tfu = 0;
    // The conversion comes before both writes, so a refused value leaves the display and the
    // profile in agreement.
    if (!ThicknessInTFU(r, unit, v, tfu)) return false;
    DisplayArr(r, 0) = v;
    PRFarr(r, 0) = tfu;
    return true;
}

bool EnterThicknessStep(int r, int unit, float v) {
    float tfu = 0;
    if (!ThicknessInTFU(r, unit, v, tfu)) return false;
    DisplayArr(r, NumLE + 5) = v;
    // The value is converted with layer r's own means but stored where its link points: with link
    // 2 on layer 5 it goes to row 2. NormaliseLinks then passes it on to the linked layers.
    PRFarrSS(linkIndex(PRFarrEq(r, 0), r), 0) = tfu;
    NormaliseLinks(0);
    return true;
}

CompositionEntry EnterComposition(int r, int unit, const std::string& text) {
    const int m = NumLE;
    std::vector<double> typed(static_cast<std::size_t>(m) + 1, 0.0);
    std::string rest = text;
    double s = 0;
    for (int j = 1; j <= m; ++j) {
        std::string sep;
        // NextItem takes the first item off rest, so each pass reads the next element.
        const double v = vb::Val(Mod::NextItem(rest, sep));
        typed[static_cast<std::size_t>(j)] = v;
        s += v;
    }
    std::vector<double> amounts(typed);
    if (unit == 2) {
        // Mass fractions over the elements' masses, scaled to add up to 100.
        double sum = 0;
        for (int j = 1; j <= m; ++j) {
            // Both refusals come before the first write to the arrays, so a refused entry changes
            // nothing.
            if (PRFarr(0, j) == 0) return CompositionEntry::Refused;
            amounts[static_cast<std::size_t>(j)] = typed[static_cast<std::size_t>(j)] / PRFarr(0, j);
            sum += amounts[static_cast<std::size_t>(j)];
        }
        if (!(std::fabs(sum) > 1e-30)) return CompositionEntry::Refused;
        // Typed 10 and 90 with masses 10 and 30 become 1 and 3, whose sum is 4; dividing by 0.04
        // gives 25 and 75.
        for (int j = 1; j <= m; ++j) amounts[static_cast<std::size_t>(j)] /= sum / 100;
    }
    CompositionEntry result = CompositionEntry::Stored;
    if (s < kNone) {
        // Keeps the mol% division below away from 0. A layer of nothing also gets no thickness.
        s = 1;
        PRFarr(r, 0) = 0;
        DisplayArr(r, 0) = 0;
        result = CompositionEntry::ThicknessZeroed;
    }
    s /= 100;
    DisplayArr(r, m + 3) = static_cast<float>(s);
    for (int j = 1; j <= m; ++j) {
        const double a = amounts[static_cast<std::size_t>(j)];
        DisplayArr(r, j) = static_cast<float>(typed[static_cast<std::size_t>(j)]);
        // In mol% the typed values need not add up to 100: 1 and 1 give s = 0.02 and are stored as
        // 50 and 50. Raw amounts are stored as typed.
        PRFarr(r, j) = static_cast<float>(unit == 1 ? a / s : a);
    }
    refreshMeans(r);
    return result;
}

float EnterRoughness(int r, const std::string& text) {
    float p = static_cast<float>(std::fabs(vb::Val(text)));
    if (p > 50) p = 50;
    // Stored in thickness units, as LimitRoughness expects: 30 percent of a thickness of 200 is
    // stored as 60.
    PRFarr(r, NumLE + 1) = p * PRFarr(r, 0) / 100;
    return p;
}

void EnterElementStep(int r, bool molMode, float v) {
    const int e = SelLE;
    float raw = v;
    if (molMode) {
        std::string text;
        StepMolToRaw(r, v, Decimals, text, raw);
    }
    // The entry whose step element e of layer r uses: its group-link layer, its linked element.
    const int g = linkIndex(PRFarrEq(r, 1), r);
    // Element 1 is a special case because its link column holds the group link just used for g.
    // For layer 3 with group link 2 and element 4 linked to 2, the step lands in row 2, column 2.
    const int k = e == 1 ? 1 : linkIndex(PRFarrEq(r, e), e);
    PRFarrSS(g, k) = raw;
    NormaliseLinks(0);
}

std::string ThicknessEntryLine(const std::string& box, std::string oldLine) {
    std::string sep;
    // Cuts the old thickness off the front; oldLine is a copy, so the caller's line is unaffected.
    Mod::NextItem(oldLine, sep);
    return box + "  " + oldLine;
}

std::string CompositionEntryLine(int r) {
    const int m = NumLE;
    std::string line = vb::PlainText(PRFarr(r, 0));
    for (int j = 1; j <= m; ++j) line += " " + vb::PlainText(PRFarr(r, j));
    if (RoughFlag) line += " " + vb::PlainText(PRFarr(r, m + 1));
    if (RoughFitFlag) line += " " + vb::PlainText(PRFarr(r, m + 2));
    return line;
}

std::string RoughnessEntryLine(int r) {
    const int m = NumLE;
    std::string line = vb::PlainText(PRFarr(r, 0)) + " ";
    for (int j = 1; j <= m; ++j) line += " " + vb::PlainText(PRFarr(r, j));
    std::int16_t d = Decimals;
    // Only the roughness follows the window's decimals; the other values are written as plain
    // text. This column is written without asking RoughFlag.
    line += " " + Mod::WriteLabel5(PRFarr(r, m + 1), d);
    if (RoughFitFlag) line += " " + vb::PlainText(PRFarr(r, m + 2));
    return line;
}

// ---------------------------------------------------------------- formats

std::int16_t MoreSigFigs(std::int16_t d) {
    // The sign is kept, so the setting moves away from 0 on the side it is on: 2 goes to 3 and -2
    // to -3.
    if (d > 0) return static_cast<std::int16_t>(d + 1);
    if (d < 0) return static_cast<std::int16_t>(d - 1);
    return 1;
}

std::int16_t LessSigFigs(std::int16_t d) {
    if (d > 0) return static_cast<std::int16_t>(d - 1);
    if (d < 0) return static_cast<std::int16_t>(d + 1);
    // Repeated presses run 2, 1, 0, -1 and then alternate between 0 and -1.
    return -1;
}

std::string MoreSpaces(const std::string& separator) {
    return separator + " ";
}

std::string LessSpaces(const std::string& separator) {
    // pop_back on an empty string is undefined, so an empty separator starts as two blanks and
    // ends as one. Pressing again from a single blank gives an empty one.
    std::string s = separator.empty() ? std::string("  ") : separator;
    s.pop_back();
    return s;
}

}  // namespace Simulation
