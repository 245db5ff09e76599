/*
 * Reads a sample's depth-profile table into one of two shared sets, one by logical and one by real
 * elements, and derives from it what a plot window shows. ReadPlotStructure parses the table named
 * in the set's FileName, fills the window state and picks a range where the stored one is
 * negative, so ResetBestStructure has to run first if automatic ranges are wanted. The range and
 * unit functions then work on those same sets, passing depths from one unit's column to another
 * through CarryDepth. Weight percent is computed on a copy when it is asked for, so the stored
 * concentrations stay as they were read.
 */
#include "frontend/plots/best_structure.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

StructPlotRec StructPlot;
StructPlotRec StructREPlot;
// Both range records start with zeros, which do not count as "choose a range"; ResetBestStructure
// writes the negative values that do.
StructRangeRec StructRange;
StructRangeRec StructRERange;

namespace {

constexpr int kMaxCurves = 20;  // counts above are a read error (21 curves, 0 to 20)

// A failure while reading: reported by the caller, nothing stored.
struct ReadFailure {};

std::string DataPathOf(const std::string& name) {
    return FilePath.empty() ? name : FilePath + "/" + name;
}

// The items of a line by position: the leading number of each, 0 when missing.
std::vector<double> Items(std::string line) {
    std::vector<double> items;
    std::string separator;
    line = Trim(line);
    while (!line.empty()) items.push_back(vb::Val(NextItem(line, separator)));
    return items;
}

double Item(const std::vector<double>& items, std::size_t i) {
    return i < items.size() ? items[i] : 0;
}

// Four entries are added to LastPoint, so an empty set (LastPoint -1) still gets four zeros and
// copies nothing. PrevDepth and DepthRatio stay zero until ChangeDepthUnit fills them.
void ResizeDepthArrays(StructWindowState& w, const StructPlotRec& set) {
    const std::size_t n = static_cast<std::size_t>(std::max(set.LastPoint, 0)) + 4;
    w.PlotDepth.assign(n, 0);
    w.PrevDepth.assign(n, 0);
    w.DepthRatio.assign(n, 0);
    for (int i = 0; i <= set.LastPoint; ++i) w.PlotDepth[static_cast<std::size_t>(i)] = set.depth(w.DepthUnit, i);
}

// Legend titles of the logical elements: the lines of <structure file>.ini, the user's own
// structure taking the place of a best-fit one; the display names where no line is left.
void LogicalTitles(StructPlotRec& set, int curves) {
    const std::string name = LegendNameFile();
    std::vector<std::string> lines;
    const std::string ini = platform::resolveCase(DataPathOf(name));
    if (!name.empty() && platform::fileExists(ini)) {
        std::optional<std::vector<std::string>> read = platform::readLines(ini);
        if (!read) throw ReadFailure{};
        lines = std::move(*read);
    }
    for (int k = 1; k <= curves; ++k) {
        if (k <= static_cast<int>(lines.size()))
            set.Names[static_cast<std::size_t>(k)] = lines[static_cast<std::size_t>(k - 1)];
        else
            set.Names[static_cast<std::size_t>(k)] =
                LEtable.dimensioned() && k <= LEtable.UBound() ? LEtable(k).Name : std::string();
    }
}

void RealTitles(StructPlotRec& set, int curves) {
    for (int k = 1; k <= curves; ++k)
        set.Names[static_cast<std::size_t>(k)] =
            k <= ElementList.Nelts && ElementList.Names.dimensioned() && k <= ElementList.Names.UBound()
                ? ElementList.Names(k)
                : std::string();
}

// Rounds to three decimals, for example 12.34567 to 12.346.
double Round3(double v) {
    return std::nearbyint(v * 1000) / 1000;
}

// The mass of an element or isotope name; 0 when it is not known.
double NameMass(std::string name) {
    std::int16_t Z = 0, A = 0, notFound = 0, analysisType = 0;
    float mass = 0;
    ParticleRec particle;
    assignZA(name, Z, mass, A, notFound, particle, analysisType);
    return notFound == -1 ? 0 : mass;
}

}  // namespace

StructPlotRec& structPlotSet(StructRoISide side) {
    return side == StructRoISide::Logical ? StructPlot : StructREPlot;
}

StructRangeRec& structRanges(StructRoISide side) {
    return side == StructRoISide::Logical ? StructRange : StructRERange;
}

std::string LegendNameFile() {
    std::string ext;
    std::string base = SplitExt(STRfile.FileName, ext);
    std::int16_t length = 3, sample = CurSample;
    // The comparison ignores case. When the loaded structure is the current sample's own best-fit
    // file, its name is replaced by the user's. An empty base returns an empty string instead of a
    // bare ".ini", and LogicalTitles tests for that.
    if (LowerText(base) == LowerText(SampleFileName(length, sample, "S")))
        base = SplitExt(UserStructureFileName(), ext);
    return base.empty() ? std::string() : base + ".ini";
}

std::string UserStructureFileName() {
    return STRfile.BaseName;
}

void ResetBestStructure() {
    for (StructRangeRec* r : {&StructRange, &StructRERange}) {
        // The negative values are markers: ReadTable chooses a range when it finds Ymax or the
        // shown unit's Xmax below zero.
        r->Xmin.fill(-2.2f);
        r->Xmax.fill(-1.1f);
        r->Ymax = -1.1f;
    }
    StructPlot = StructPlotRec{};
    StructREPlot = StructPlotRec{};
}

namespace {

// The reader's steps; a ReadFailure or a run-time error leaves the set as it was.
void ReadTable(StructRoISide side, StructWindowState& w, StructReadBoxes* boxes) {
    const bool real = side == StructRoISide::Real;
    StructPlotRec& set = structPlotSet(side);
    StructRangeRec& range = structRanges(side);
    if (set.FileName.size() <= (real ? 8u : 7u)) return;
    const std::string path = DataPathOf(set.FileName);
    // A missing table reads nothing and says nothing: the real-element window's Refresh
    // warns once for its table before it takes the second name, and the opening of a
    // window on a sample whose structure has no compound (the engine then writes no table
    // by elements) would repeat that warning at every read.
    if (!FileExists(path, -1)) return;
    {
        std::optional<std::vector<std::string>> lines = platform::readLines(platform::resolveCase(path));
        if (!lines) throw ReadFailure{};
        const std::string& first = lines->empty() ? std::string() : lines->front();
        std::size_t row = 0;
        int curves = w.NumCurves;
        // A table with one of these marks in its first line carries its own curve count as the
        // second item of its fourth line. Without a mark, the data begin at the first line and the
        // window's present NumCurves is used.
        if (first.find("QVR") != std::string::npos || first.find("IBA Morvessa") != std::string::npos) {
            if (lines->size() < 4) throw ReadFailure{};
            std::string rest = Trim((*lines)[3]);
            std::string separator;
            const std::string label = NextItem(rest, separator);
            // The count stays a double until it has passed the range check, because converting a
            // huge value to int would be undefined.
            const double count = std::nearbyint(vb::Val(rest));
            if (count < 0 || count > kMaxCurves) throw ReadFailure{};
            curves = static_cast<int>(count);
            const int expected = real ? ElementList.Nelts : STRfile.LEcount;
            // On a mismatch the set and NumCurves keep their old values. The logical side also
            // rebuilds the window's depth arrays from the profile it still holds.
            if (curves != expected) {
                // The count is taken only with data to match it.
                const std::string what = "(" + std::to_string(expected) + ", " + label + ") in profile file " +
                                         set.FileName + ": conflicts with current structure file, should reload";
                if (real) {
                    vb::MsgBox("numRealEls<>numRE " + what, vb::vbExclamation, "PlotStructureRE Fatal Error");
                } else {
                    ShowWarning("numLogEls<>numLE " + what, "PlotStructure Fatal Error");
                    ResizeDepthArrays(w, set);
                }
                return;
            }
            // Skips the four header lines and the title lines after them: two for real elements,
            // curves + 1 for logical ones. With three logical curves the data start at index 8.
            row = 4 + static_cast<std::size_t>(real ? 2 : curves + 1);
        }

        // The data rows, by position: depth, the concentrations, nm, density, ug/cm2.
        StructPlotRec read;
        // The number of columns never shrinks here. If the old set had five and the table has
        // three, columns 3 and 4 are copied over from the old set. They are copied, not moved,
        // because a later step may still throw.
        read.Conc.assign(static_cast<std::size_t>(std::max<int>(curves, static_cast<int>(set.Conc.size()))), {});
        for (std::size_t c = static_cast<std::size_t>(curves); c < read.Conc.size(); ++c) read.Conc[c] = set.Conc[c];
        int points = 0;
        for (; row < lines->size(); ++row, ++points) {
            // With two curves, item 0 is the depth, items 1 and 2 the concentrations, item 3 goes
            // to Depth[2], item 4 (density) is skipped and item 5 goes to Depth[1]. Each remaining
            // line counts as a point, and missing items read as 0.
            const std::vector<double> items = Items((*lines)[row]);
            read.Depth[0].push_back(static_cast<float>(Item(items, 0)));
            for (int c = 0; c < curves; ++c)
                read.Conc[static_cast<std::size_t>(c)].push_back(static_cast<float>(Item(items, static_cast<std::size_t>(c) + 1)));
            read.Depth[2].push_back(static_cast<float>(Item(items, static_cast<std::size_t>(curves) + 1)));
            read.Depth[1].push_back(static_cast<float>(Item(items, static_cast<std::size_t>(curves) + 3)));
        }
        read.LastPoint = points - 1;
        read.FileName = set.FileName;
        read.Names = set.Names;
        // Gives indexes 0 to 21, since titles start at 1 and the title functions write by index
        // without growing the vector.
        read.Names.resize(kMaxCurves + 2);
        if (real)
            RealTitles(read, curves);
        else
            LogicalTitles(read, curves);

        // The new profile takes effect here. The titles are read before this line because
        // LogicalTitles can throw ReadFailure.
        set = std::move(read);
        w.NumCurves = curves;
        const int u = w.DepthUnit;
        // The y top is shared by the three units, so it is chosen once; it starts from 1 and
        // therefore never ends up below that.
        if (range.Ymax < 0) {
            range.Ymax = 1;
            for (int c = 0; c < curves; ++c)
                for (int i = 0; i < set.LastPoint; ++i) range.Ymax = std::max(range.Ymax, set.conc(c, i));
            range.Xmin[static_cast<std::size_t>(u)] = 0;
        }
        // Tested apart from Ymax because each depth unit has its own Xmax: a unit shown for the
        // first time may still need one when the y top is already set.
        if (range.Xmax[static_cast<std::size_t>(u)] < 0) {
            range.Xmax[static_cast<std::size_t>(u)] = set.depth(u, set.LastPoint);
            if (boxes) {
                boxes->Text1 = vb::PlainText(range.Xmax[static_cast<std::size_t>(u)]);
                boxes->Text3 = vb::PlainText(range.Ymax);
            }
        }
        w.NumPoints = set.LastPoint + 1;
        // Plot width per point; 4096 over 200 points gives 20.48. Without points the full width is
        // used, which avoids a division by zero.
        w.XScale = w.NumPoints > 0 ? w.PlotWidth / static_cast<float>(w.NumPoints) : w.PlotWidth;
        ResizeDepthArrays(w, set);
    }
}

}  // namespace

// Both kinds of failure end up at the message below, while other exceptions pass through to the
// caller. The early return skips the message when the read went through or was declined quietly.
void ReadPlotStructure(StructRoISide side, StructWindowState& w, StructReadBoxes* boxes) {
    try {
        ReadTable(side, w, boxes);
        return;
    } catch (const vb::RuntimeError&) {
    } catch (const ReadFailure&) {
    }
    const bool real = side == StructRoISide::Real;
    // With warnings already off, the box is not opened at all. Cancel clears the shared flag, so
    // later read errors stay silent too.
    if (WarningsShown &&
        vb::MsgBox("Error reading file " + structPlotSet(side).FileName + " (Cancel to silence this message)",
                   vb::vbOKCancel | vb::vbExclamation,
                   real ? "Read PlotStructureRE error" : "Read PlotStructure error") == vb::vbCancel)
        SetWarningsShown(false);
}

void EmptyPlotStructure(StructRoISide side, StructWindowState& w) {
    StructPlotRec& set = structPlotSet(side);
    for (std::vector<float>& column : set.Depth) column.clear();
    // Dropping the columns also matters for the next read, which would otherwise carry surplus old
    // columns over into the new set.
    set.Conc.clear();
    // LastPoint must be -1 before ResizeDepthArrays runs, or it would copy depths from the columns
    // just cleared.
    set.LastPoint = -1;
    w.NumCurves = 0;
    w.NumPoints = 0;
    w.XScale = w.PlotWidth;
    ResizeDepthArrays(w, set);
}

// With from {0, 100, 200} and to {0, 20, 50}, a depth of 150 gives 20 + 0.5 * 30 = 35, and 300
// lies past the end and gives 300 * 50 / 200 = 75. The window's arrays are padded with zeros past
// the last point, so callers must pass the real last index.
double CarryDepth(double x, const std::vector<float>& from, const std::vector<float>& to, int last) {
    // Limits last to the shorter column. An empty column makes it -1, and with fewer than two
    // points x comes back unchanged.
    last = std::min({last, static_cast<int>(from.size()) - 1, static_cast<int>(to.size()) - 1});
    if (last < 1) return x;
    for (int i = 0; i < last; ++i) {
        const double a = from[static_cast<std::size_t>(i)], b = from[static_cast<std::size_t>(i + 1)];
        // Requiring b > a skips pairs of equal depths, which would divide by zero.
        if (b > a && x >= a && x <= b)
            return to[static_cast<std::size_t>(i)] + (x - a) / (b - a) * (to[static_cast<std::size_t>(i + 1)] - to[static_cast<std::size_t>(i)]);
    }
    const double end = from[static_cast<std::size_t>(last)];
    if (x > end && end != 0) return x * to[static_cast<std::size_t>(last)] / end;
    return x;
}

void ApplyStructRange(StructRoISide side, const StructWindowState& w, StructApplyBoxes& boxes, bool carry) {
    StructRangeRec& r = structRanges(side);
    const int u = w.DepthUnit;
    // A negative entry is raised to 0, because a stored negative Ymax would make the next read
    // choose its own.
    r.Ymax = std::max(0.0f, static_cast<float>(vb::Val(boxes.Text3)));
    boxes.Text3 = vb::PlainText(r.Ymax);
    float xmax = static_cast<float>(vb::Val(boxes.Text1));
    if (xmax < 10) xmax = 10;
    float xmin = static_cast<float>(vb::Val(boxes.Text2));
    if (xmin < 0) xmin = 0;
    // Keeps the range more than 9 wide. Min 15 and max 20 become 15 to 25; min 80 and max 50 are
    // swapped to 50 to 80; equal ends of 30 become 30 to 40.
    if (xmin + 9.0f >= xmax) {
        if (xmax > xmin) {
            xmax = xmin + 10;
        } else {
            std::swap(xmin, xmax);
            if (xmin + 9.0f >= xmax) xmax = xmin + 10;
        }
    }
    boxes.Text1 = vb::PlainText(xmax);
    boxes.Text2 = vb::PlainText(xmin);
    r.Xmin[static_cast<std::size_t>(u)] = xmin;
    r.Xmax[static_cast<std::size_t>(u)] = xmax;
    if (!carry) return;
    const StructPlotRec& set = structPlotSet(side);
    // Units run from 1 to 3 while the columns run from 0 to 2, hence the minus one here and in the
    // loop.
    const std::vector<float>& shown = set.Depth[static_cast<std::size_t>(u - 1)];
    // The shown unit is included, so its stored ends are rounded to three decimals as well, while
    // the box texts were written before that rounding.
    for (int k = 1; k <= 3; ++k) {
        const std::vector<float>& column = set.Depth[static_cast<std::size_t>(k - 1)];
        r.Xmin[static_cast<std::size_t>(k)] = static_cast<float>(Round3(CarryDepth(xmin, shown, column, set.LastPoint)));
        r.Xmax[static_cast<std::size_t>(k)] = static_cast<float>(Round3(CarryDepth(xmax, shown, column, set.LastPoint)));
    }
}

void StepStructRange(StructRangeRec& r, int unit, StructZoom step) {
    float& xmin = r.Xmin[static_cast<std::size_t>(unit)];
    float& xmax = r.Xmax[static_cast<std::size_t>(unit)];
    // The width is rounded to a whole number first, so repeated steps work with whole widths.
    const double span = vb::CLng(xmax - xmin);
    switch (step) {
        case StructZoom::Right:
            // Moves by half a width: 0 to 100 becomes 50 to 150. The lower end can fall below zero
            // only from a negative range; -2.2 to -1.1 has a rounded width of 1 and ends up as 0
            // to 1.
            xmax = static_cast<float>(xmax + span / 2);
            xmin = static_cast<float>(xmax - span);
            if (xmin < 0) {
                xmin = 0;
                xmax = static_cast<float>(span);
            }
            break;
        case StructZoom::Left:
            // Stops at zero but keeps the width: 20 to 120 becomes 0 to 100, not 0 to 70.
            xmin = std::max(0.0f, static_cast<float>(xmin - span / 2));
            xmax = static_cast<float>(xmin + span);
            break;
        case StructZoom::HalveX: {
            // Halves around the centre, with 2 as the smallest width: 0 to 100 becomes 25 to 75.
            const double h = std::max<double>(vb::CLng(span / 2), 2);
            const double c = vb::CLng(xmin + h);
            xmin = static_cast<float>(c - h / 2);
            xmax = static_cast<float>(xmin + h);
            if (xmin < 0) {
                xmin = 0;
                xmax = static_cast<float>(h);
            }
            break;
        }
        case StructZoom::DoubleX: {
            // Doubles around the centre: 40 to 60 becomes 30 to 70. Where that would pass zero the
            // range is shifted instead, so 0 to 20 becomes 0 to 40.
            const double c = vb::CLng(xmin + span / 2);
            const double n = 2 * span;
            xmin = static_cast<float>(c - n / 2);
            xmax = static_cast<float>(xmin + n);
            if (xmin < 0) {
                xmin = 0;
                xmax = static_cast<float>(n);
            }
            break;
        }
        case StructZoom::HalveY:
            r.Ymax /= 2;
            break;
        case StructZoom::DoubleY:
            r.Ymax *= 2;
            break;
    }
}

int NextDepthUnit(int unit, int button) {
    // For a button other than 1, adding one before the modulo steps back: 1 gives 3, 3 gives 2 and
    // 2 gives 1.
    return ((unit + (button == 1 ? 0 : 1)) % 3) + 1;
}

// w.DepthUnit must still hold the old unit on entry, as PrevDepth is filled from it; it is
// replaced last. The x ranges are not touched here.
void ChangeDepthUnit(StructRoISide side, StructWindowState& w, int newUnit) {
    const StructPlotRec& set = structPlotSet(side);
    const int old = w.DepthUnit;
    const std::size_t n = static_cast<std::size_t>(std::max(set.LastPoint, 0)) + 4;
    w.PrevDepth.assign(n, 0);
    w.PlotDepth.assign(n, 0);
    w.DepthRatio.assign(n, 0);
    for (int i = 0; i <= set.LastPoint; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        w.PrevDepth[k] = set.depth(old, i);
        w.PlotDepth[k] = set.depth(newUnit, i);
        // A point at depth 0 has no ratio and gets 0 instead of a division by zero.
        w.DepthRatio[k] = w.PrevDepth[k] != 0 ? w.PlotDepth[k] / w.PrevDepth[k] : 0;
    }
    StructRoIStore store = structRoIStore(side);
    // The edges are interpolated between points, not scaled by DepthRatio, and each is overwritten
    // in place, so running this twice for one change would convert them twice.
    for (int e = 1; e <= 12; ++e)
        store.Depths(e) = static_cast<float>(CarryDepth(store.Depths(e), w.PrevDepth, w.PlotDepth, set.LastPoint));
    w.DepthUnit = newUnit;
}

// Two curves at 50 each with masses 10 and 30 sum to 2000 and give 25 and 75. Sums are taken from
// conc, not from out, so values already converted do not affect the rest of the point. Columns
// past the curve count are returned unconverted.
std::vector<std::vector<float>> WeightPercent(const std::vector<std::vector<float>>& conc,
                                              const std::vector<double>& masses, int curves, int points) {
    std::vector<std::vector<float>> out(conc.size());
    for (std::size_t c = 0; c < conc.size(); ++c) out[c] = conc[c];
    auto at = [&](int c, int i) {
        const auto& col = conc[static_cast<std::size_t>(c)];
        return i < static_cast<int>(col.size()) ? static_cast<double>(col[static_cast<std::size_t>(i)]) : 0.0;
    };
    curves = std::min({curves, static_cast<int>(conc.size()), static_cast<int>(masses.size())});
    for (int i = 0; i < points; ++i) {
        double sum = 0;
        for (int c = 0; c < curves; ++c) sum += at(c, i) * masses[static_cast<std::size_t>(c)];
        for (int c = 0; c < curves; ++c) {
            auto& col = out[static_cast<std::size_t>(c)];
            // A column shorter than the others counts as 0 in the sum and is not lengthened.
            if (i >= static_cast<int>(col.size())) continue;
            col[static_cast<std::size_t>(i)] =
                sum > 0 ? static_cast<float>(100 * at(c, i) * masses[static_cast<std::size_t>(c)] / sum) : 0.0f;
        }
    }
    return out;
}

std::vector<double> StructCurveMasses(StructRoISide side, int curves) {
    std::vector<double> masses;
    for (int k = 1; k <= curves; ++k) {
        // An unknown mass is still pushed as 0, so that masses[c] stays aligned with curve c; such
        // a curve then shows 0 weight percent.
        double m = 0;
        if (side == StructRoISide::Real) {
            if (k <= ElementList.Nelts) m = NameMass(ElementList.Names(k));
        } else if (LEtable.dimensioned() && k <= LEtable.UBound()) {
            const LogEltRec& le = LEtable(k);
            const MoleculeRecList& mrl = STRfile.TRL.MRL;
            // A logical element with a valid molecule index takes that molecule's mass. Otherwise
            // its formula is looked up, or its name when the formula is empty.
            if (le.MolIndex >= 1 && mrl.Mol.dimensioned() && le.MolIndex <= mrl.Mol.UBound())
                m = mrl.Mol(le.MolIndex).AMass;
            else
                m = NameMass(le.Formula.empty() ? le.Name : le.Formula);
        }
        masses.push_back(m);
    }
    return masses;
}

std::vector<std::vector<float>> ShownConcentrations(StructRoISide side, const StructWindowState& w) {
    const StructPlotRec& set = structPlotSet(side);
    if (w.ConcUnit != 2) return set.Conc;
    return WeightPercent(set.Conc, StructCurveMasses(side, w.NumCurves), w.NumCurves, set.LastPoint + 1);
}

std::string ProfileClipboardText(const std::vector<std::string>& lines) {
    std::string text;
    // The line is taken by value because splitting it consumes the text. "a b" gives a, tab, b,
    // tab, return, and a blank line gives just the return.
    for (std::string line : lines) {
        std::string separator;
        line = Trim(line);
        while (!line.empty()) text += NextItem(line, separator) + "\t";
        text += "\r";
    }
    return text;
}

}  // namespace Mod
