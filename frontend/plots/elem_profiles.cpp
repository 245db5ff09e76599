/*
 * Builds profile file names from batch, sample, spectrum and element, reads those files into the
 * shared slots of ElemCurves, and keeps the ranges the plot shows. BuildCurveList goes from
 * FileName through Read01 to ReadProfile, and an emptied file name is the sign back up the chain
 * that a slot can be reused. The first successful read sets the depth range while ElemXmax is
 * still negative, so a read must come before the range functions have real depths to work on.
 * RereadCurves repeats the reading for the names already listed. ConvertRanges also changes the
 * RoI edges, since they are held in the unit shown.
 */
#include "frontend/plots/elem_profiles.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod::PlotElements {

namespace {

// The batch prefix of the names: the first two characters, fewer for a shorter name.
std::size_t prefixLength() {
    // The lower bound matters to SplitName, which expects exactly this many characters before the
    // six code characters.
    return std::min<std::size_t>(2, BatchName.size());
}

// A two-character code by the sample-code rule ("07", "a5" = 105); 0 when it is none.
int decodeCode(const std::string& code) {
    // The second character must be a digit, while the first may be a digit or a letter of either
    // case: "B3" gives (10 + 1) * 10 + 3 = 113. A code of "00" also gives 0, so callers cannot
    // tell it from an invalid one.
    if (code.size() != 2 || !std::isdigit(static_cast<unsigned char>(code[1]))) return 0;
    const char c = code[0];
    if (std::isdigit(static_cast<unsigned char>(c))) return (c - '0') * 10 + (code[1] - '0');
    if (c >= 'a' && c <= 'z') return (10 + (c - 'a')) * 10 + (code[1] - '0');
    if (c >= 'A' && c <= 'Z') return (10 + (c - 'A')) * 10 + (code[1] - '0');
    return 0;
}

std::string baseName(const std::string& name) {
    // Both separators are accepted, and a name without one comes back whole.
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

const SampleRec* currentSample() {
    // The index is checked against the list on each call, so a caller gets nullptr instead of a
    // reference outside Samples and must test for it.
    if (CurSample < 0 || CurSample >= static_cast<int>(Samples.size())) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

std::optional<float> number(const std::string& token) {
    if (token.empty()) return std::nullopt;
    std::string t = token;
    // Exponents written with d or D are turned into E because strtod does not know them: "1.5D3"
    // is read as 1500.
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'E';
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole token must be used up, so "12abc" is refused and not read as 12.
    if (end != t.c_str() + t.size()) return std::nullopt;
    return static_cast<float>(v);
}

// The numbers of the lines from first on (blanks, tabs and commas separate them); nullopt
// when an entry is not a number.
std::optional<std::vector<float>> numbersFrom(const std::vector<std::string>& lines,
                                              std::size_t first) {
    // Line boundaries are not kept: the result is one flat run of values, and ReadProfile cuts it
    // into rows by the column count.
    std::vector<float> out;
    for (std::size_t l = first; l < lines.size(); ++l) {
        std::string token;
        // Ends the token collected so far. An empty token is accepted, which lets several
        // separators in a row, or blanks at the start of a line, count as one gap.
        auto flush = [&]() -> bool {
            if (token.empty()) return true;
            auto v = number(token);
            token.clear();
            if (!v) return false;
            out.push_back(*v);
            return true;
        };
        for (char c : lines[l]) {
            if (c == ' ' || c == '\t' || c == ',') {
                if (!flush()) return std::nullopt;
            } else {
                token += c;
            }
        }
        // The end of a line ends a number too; without this the last value of one line would be
        // lost.
        if (!flush()) return std::nullopt;
    }
    return out;
}

bool nmCaption(bool nmShown) {
    return nmShown;
}

const vb::Array<float>& shownDepths(const ElemCurve& c, bool nmShown) {
    return nmCaption(nmShown) ? c.DepthNm : c.DepthTFU;
}

// Ties go to the even neighbour under the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
float roundEven(double v) {
    return static_cast<float>(std::nearbyint(v));
}

}  // namespace

std::string FileName(std::int16_t sample, int spectrum, int element) {
    std::int16_t length = 2;
    return SampleFileName(length, sample, "") + SampleCode(static_cast<std::int16_t>(spectrum)) +
           SampleCode(static_cast<std::int16_t>(element)) + ".dat";
}

// Only the length of the prefix is checked, not its characters. With a two-character prefix,
// "ab010214.dat" gives sample code "01", spectrum 2 and element 14. A code that cannot be decoded
// still returns true with the number 0, and on false the parts are left untouched.
bool SplitName(const std::string& name, NameParts& parts) {
    std::string base = baseName(name);
    const std::size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    const std::size_t p = prefixLength();
    // This test must come before the cuts below, which rely on six characters following the
    // prefix.
    if (base.size() != p + 6) return false;
    parts.sampleCode = Trim(base.substr(p, 2));
    parts.spectrumCode = Trim(base.substr(p + 2, 2));
    parts.elementCode = Trim(base.substr(p + 4, 2));
    parts.spectrum = decodeCode(base.substr(p + 2, 2));
    parts.element = decodeCode(base.substr(p + 4, 2));
    return true;
}

std::string Title(const std::string& name) {
    NameParts parts;
    // A name that does not split serves as its own legend, without its directory.
    if (!SplitName(name, parts)) return baseName(name);
    std::string element = parts.elementCode;
    // The element number is checked against both the count and the array bound before the lookup;
    // outside them the two-character code stays as the element's name.
    if (parts.element >= 1 && parts.element <= ElementList.Nelts &&
        ElementList.Names.dimensioned() && parts.element <= ElementList.Names.UBound())
        element = ElementList.Names(parts.element);
    return element + " " + parts.sampleCode + " " + parts.spectrumCode;
}

// The checks run from the name to the sample to the file contents, and the first that fails
// decides the result. Failures before the points are counted leave the curve as it was, so a
// caller must go by the result and not by NumPoints.
ReadResult ReadProfile(const std::string& name, ElemCurve& curve, bool nmShown) {
    const std::string base = baseName(name);
    if (base.find('.') == std::string::npos) return ReadResult::Failed;
    NameParts parts;
    if (!SplitName(name, parts)) return ReadResult::Illegal;
    const SampleRec* s = currentSample();
    const int spectra = s ? s->NumSpectra : 0;
    // Without a sample the count is 0, so a spectrum number of 1 or more stops here and 0 stops at
    // the next line. That is why s can be used below without another null test.
    if (parts.spectrum - 1 >= spectra) return ReadResult::Illegal;
    if (parts.spectrum - 1 < 0) return ReadResult::Failed;
    const std::size_t j = static_cast<std::size_t>(parts.spectrum - 1);
    // A spectrum marked IsPIXE is passed over before its file is looked for, and Read01 gives no
    // message for it.
    if (j < s->Spectra.size() && s->Spectra[j].IsPIXE) return ReadResult::Skipped;

    const std::string path = platform::resolveCase(
        FilePath.empty() ? name : platform::joinPath(FilePath, name));
    const auto lines = platform::readLines(path);
    if (!lines || lines->empty()) return ReadResult::Failed;
    const std::string& first = (*lines)[0];
    // A marker in the first line tells the file with a heading from the plain one. The plain one
    // is taken as two columns, depth and value, starting at its first line.
    const bool header = first.find("QVR") != std::string::npos ||
                        first.find("IBA Morvessa") != std::string::npos;
    std::size_t from = 0;
    std::size_t columns = 2;
    if (header) {
        std::size_t heading = 0;
        while (heading < lines->size() &&
               (*lines)[heading].find("depth(at/cm2)") == std::string::npos)
            ++heading;
        // Covers both a heading that was never found and one with no line after it.
        if (heading + 1 >= lines->size()) return ReadResult::Failed;
        std::string separator;
        // The first data line decides the column count for the whole file; with a heading only
        // three or four columns are accepted.
        const int n = NumItems((*lines)[heading + 1], separator);
        if (n != 3 && n != 4) return ReadResult::Failed;
        columns = static_cast<std::size_t>(n);
        from = heading + 1;
    }
    const auto values = numbersFrom(*lines, from);
    if (!values) return ReadResult::Failed;
    // Whole rows only: 11 values in 3 columns give 3 points, and the 2 left over are dropped.
    const std::size_t points = values->size() / columns;
    if (points == 0) {
        if (ElemXmax < 0) ElemXmin = 0;
        curve.NumPoints = 0;
        return ReadResult::Failed;
    }
    const int last = static_cast<int>(points) - 1;
    curve.DepthTFU.ReDim(0, last);
    curve.Conc.ReDim(0, last);
    curve.DepthNm.ReDim(0, last);
    for (std::size_t i = 0; i < points; ++i) {
        const float* v = values->data() + i * columns;
        const int k = static_cast<int>(i);
        curve.DepthTFU(k) = v[0];
        curve.Conc(k) = v[1];
        // The nm depth is taken from the last column, so in a four-column file the third is not
        // used.
        curve.DepthNm(k) = columns == 2 ? 0.0f : v[columns - 1];
    }
    // The count is a 16-bit field, so it is capped at its largest value, although the arrays hold
    // all the points.
    curve.NumPoints = static_cast<std::int16_t>(std::min<std::size_t>(points, 32767));
    // A negative ElemXmax means that no range has been set. Once it is set, later reads leave the
    // range alone, so the curves that follow do not rescale the plot.
    if (ElemXmax < 0) {
        ElemXmin = 0;
        const float deepest = shownDepths(curve, nmShown)(last);
        if (deepest > ElemXmax) ElemXmax = deepest;
    }
    return ReadResult::Read;
}

bool Read01(std::string& name, ElemCurve& curve, bool nmShown) {
    const ReadResult r = ReadProfile(name, curve, nmShown);
    if (r == ReadResult::Read) return true;
    // A skipped file also ends with an empty name and false, but without a message.
    if (r != ReadResult::Skipped && WarningsShown) {
        const bool illegal = r == ReadResult::Illegal;
        const std::string text =
            illegal ? "Elemental profile filename " + name + " appears to be illegal"
                    : "Error reading file " + name + ".  (Cancel silences this message.)";
        const int style = vb::vbOKCancel + (illegal ? 0 : vb::vbExclamation);
        // Cancel turns the warnings off for the calls that follow as well, not just for this file.
        if (vb::MsgBox(text, style, kReadTitle) == vb::vbCancel) SetWarningsShown(false);
    }
    name.clear();
    return false;
}

namespace {
// The missing files told about since the window opened.
std::set<std::string> toldMissing;
}  // namespace

void ForgetMissingFiles() { toldMissing.clear(); }

void BuildCurveList(int elementChoice, bool read, bool nmShown) {
    int n = 0;
    // The engine writes these files only when it makes point-by-point profiles: a sample
    // without them is told so once per list, not once for every element and spectrum, and
    // once while the window is open, not again at every refresh. A sample the engine has not
    // run has none yet, which is its normal state.
    bool missingTold = !ResultFileExists(CurSample);
    // The path is formed the same way as in ReadProfile, so both look at the same file.
    auto missing = [](const std::string& name) {
        return !platform::fileExists(platform::resolveCase(FilePath.empty() ? name : platform::joinPath(FilePath, name)));
    };
    if (!BatchName.empty()) {
        const int spectra = qvrcontrol().listCount(ListId::List3);
        const int elements = ElementList.Nelts;
        for (int j = 1; j <= spectra && n < kElemCurveSlots; ++j) {
            // A spectrum the engine has not fitted yet (no fitted file: one added after the
            // run) has no elemental profiles either; that is its normal state, not a fault.
            if (PlotFit::NotFittedYet(CurSample, j)) continue;
            const int from = elementChoice == 0 ? 1 : elementChoice;
            const int to = elementChoice == 0 ? elements : elementChoice;
            for (int k = from; k <= to && n < kElemCurveSlots; ++k) {
                // The slot index n grows only when a name is kept, so a failed file is overwritten
                // by the next one and the list has no gaps.
                ElemCurve& slot = ElemCurves[static_cast<std::size_t>(n)];
                slot.FileName = FileName(CurSample, j, k);
                if (read) {
                    const bool absent = missing(slot.FileName);
                    // The first absent file still goes to Read01, which reports it; the absent
                    // ones after it lose their name silently. If the sample has no result file,
                    // missingTold starts true and even the first is silent.
                    if (absent && (missingTold || toldMissing.count(slot.FileName))) {
                        slot.FileName.clear();
                    } else {
                        if (absent) toldMissing.insert(slot.FileName);
                        Read01(slot.FileName, slot, nmShown);
                    }
                    missingTold = missingTold || absent;
                }
                if (slot.FileName.empty()) continue;
                slot.Title = Title(slot.FileName);
                if (ElemStyles.dimensioned() && n <= ElemStyles.UBound()) ElemStyles(n).Shown = true;
                ++n;
            }
        }
    }
    NumElemCurves = static_cast<std::int16_t>(n);
    // A range kept from another sample that starts at or below the deepest point of these
    // profiles would show none of them: the plot takes its first range again, to the end of
    // the first profile read.
    if (!read) return;
    // The value -1 in first means that no curve with points has been met yet.
    float deepest = 0, first = -1;
    for (int c = 0; c < n; ++c) {
        const ElemCurve& e = ElemCurves[static_cast<std::size_t>(c)];
        if (e.NumPoints <= 0) continue;
        const float end = shownDepths(e, nmShown)(e.NumPoints - 1);
        deepest = std::max(deepest, end);
        if (first < 0) first = end;
    }
    // With a kept start of 5000 and a deepest point of 3000, the range becomes 0 to the end of the
    // first curve. The test for a positive depth leaves the range alone when all nm depths are 0.
    if (deepest > 0 && ElemXmin >= deepest) {
        ElemXmin = 0;
        ElemXmax = first;
    }
}

void RereadCurves(bool nmShown) {
    int kept = 0;
    for (int c = 0; c < NumElemCurves && c < kElemCurveSlots; ++c) {
        ElemCurve& slot = ElemCurves[static_cast<std::size_t>(c)];
        if (!Read01(slot.FileName, slot, nmShown)) continue;
        slot.Title = Title(slot.FileName);
        // Curves move down by swapping, after the title is set so that it travels along. If the
        // second of three fails, the third is swapped into slot 1 and the count becomes 2.
        if (kept != c) std::swap(ElemCurves[static_cast<std::size_t>(kept)], slot);
        if (ElemStyles.dimensioned() && kept <= ElemStyles.UBound()) {
            // Styles belong to the position in the list and not to the curve, so the style of the
            // new position is set.
            CurveStyle& s = ElemStyles(kept);
            s.Shown = true;
            s.LineStyle = 5;
            s.LineWidth = 1;
            s.Symbol = 1;
        }
        ++kept;
    }
    NumElemCurves = static_cast<std::int16_t>(kept);
}

// The flag names the unit that value is in now, and the result is in the other one. The value is
// scaled by the ratio at the first point at or below it in depth, or at the last point when it
// lies deeper: 800 with a point at 1000 here and 200 there gives 160.
float ConvertDepth(float value, const ElemCurve& curve0, bool nmShown) {
    const int n = curve0.NumPoints;
    if (n <= 0 || !curve0.DepthTFU.dimensioned()) return value;
    const vb::Array<float>& C = shownDepths(curve0, nmShown);
    const vb::Array<float>& O = nmShown ? curve0.DepthTFU : curve0.DepthNm;
    int i = 0;
    while (i < n - 1 && !(value <= C(i))) ++i;
    if (C(i) == 0) return value;
    return roundEven(static_cast<double>(O(i)) * value / C(i));
}

void ConvertRanges(bool nmShown) {
    // Without a curve there is no ratio between the units, so the ranges and edges keep their
    // numbers.
    if (NumElemCurves <= 0) return;
    // Curve 0 supplies the ratio for all the values, which keeps the range and the RoI edges in
    // step with each other.
    const ElemCurve& c0 = ElemCurves[0];
    ElemXmax = ConvertDepth(ElemXmax, c0, nmShown);
    ElemXmin = ConvertDepth(ElemXmin, c0, nmShown);
    if (ElRoIDepths.dimensioned())
        for (int e = 1; e <= 12 && e <= ElRoIDepths.UBound(); ++e)
            ElRoIDepths(e) = ConvertDepth(ElRoIDepths(e), c0, nmShown);
}

// Text that is no number counts as 0, and only the boxes whose value had to be corrected are
// rewritten. As ElemXmax ends at 10 or more, a later read no longer sets the first range.
void ApplyRanges(RangeBoxes& boxes) {
    ElemXmax = static_cast<float>(vb::Val(boxes.Xmax));
    if (ElemXmax < 10) {
        ElemXmax = 10;
        boxes.Xmax = "10";
    }
    ElemXmin = static_cast<float>(vb::Val(boxes.Xmin));
    ElemYmax = static_cast<float>(vb::Val(boxes.Ymax));
    // The top is settled before the bottom because the limit on the bottom is derived from it: a
    // top of 50 with a bottom of 60 gives 49.
    if (ElemYmax == 0) {
        ElemYmax = 1;
        boxes.Ymax = "1";
    }
    ElemYmin = static_cast<float>(vb::Val(boxes.Ymin));
    // The drawing divides by the span: it stays at least 1.
    if (ElemYmin > ElemYmax - 1) {
        ElemYmin = ElemYmax - 1;
        boxes.Ymin = vb::Str(ElemYmin);
    }
}

void ShiftZoom(int button) {
    // The width is taken once before either end moves, so the shifts keep it: 0 to 100 becomes 50
    // to 150 with button 1.
    const double w = std::nearbyint(static_cast<double>(ElemXmax) - ElemXmin);
    switch (button) {
        case 1:
            ElemXmax = static_cast<float>(ElemXmax + w / 2);
            ElemXmin = static_cast<float>(ElemXmax - w);
            break;
        case 2:
            ElemXmin = static_cast<float>(ElemXmin - w / 2);
            ElemXmax = static_cast<float>(ElemXmin + w);
            break;
        case 3:
            // Only the top moves: the bottom the user set stays where it is.
            ElemYmax /= 2;
            break;
        case 4:
            ElemYmax *= 2;
            break;
        case 5: {
            // Here e is both the distance from the old start to the centre and the new width: 0 to
            // 100 has its centre at 50 and becomes 25 to 75. The width does not go below 2.
            const double e = std::max(2.0, std::nearbyint(w / 2));
            const double c = std::nearbyint(ElemXmin + e);
            ElemXmin = static_cast<float>(c - e / 2);
            ElemXmax = static_cast<float>(ElemXmin + e);
            break;
        }
        case 6: {
            const double c = std::nearbyint(ElemXmin + w / 2);
            // The width doubles about the rounded centre: 100 to 200 becomes 50 to 250.
            const double e = 2 * w;
            ElemXmin = static_cast<float>(c - e / 2);
            ElemXmax = static_cast<float>(ElemXmin + e);
            break;
        }
        default:
            break;
    }
}

void AutoRange() {
    // Starting at 1 gives the top its lower limit, and it also stands when no curve is listed.
    ElemYmax = 1;
    ElemYmin = 0;
    for (int c = 0; c < NumElemCurves && c < kElemCurveSlots; ++c) {
        const ElemCurve& curve = ElemCurves[static_cast<std::size_t>(c)];
        for (int i = 0; i < curve.NumPoints && curve.Conc.dimensioned() && i <= curve.Conc.UBound();
             ++i)
            if (curve.Conc(i) > ElemYmax) ElemYmax = curve.Conc(i);
    }
}

std::string Caption() {
    std::int16_t length = 2;
    std::int16_t sample = CurSample;
    const std::string prefix = SampleFileName(length, sample, "");
    return "QVRplot - Elemental Profiles:  Sample " + Trim(vb::Str(static_cast<int>(CurSample))) +
           "; files: bsfe.DAT = " + prefix + "fe.DAT";
}

}  // namespace Mod::PlotElements
