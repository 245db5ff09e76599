/*
 * Holds the rules behind the advanced geometry windows: which controls suit a file syntax, how
 * list positions map to stored codes, and how stopping exceptions and per-element corrections are
 * kept. The layout functions return plain values for the caller to apply, while the stopping and
 * correction functions change the shared AdvGeomElements and NumStopExceptions directly. One
 * record k serves two tables, stopping exception k and the corrections of element k, and record 0
 * sums up the stopping corrections. Cross-section files are checked here as well, with the outcome
 * returned as a message.
 */
#include "frontend/geometry/advanced_geometry.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

namespace {

}  // namespace

bool HasAdvGeomRecord(int k) {
    return k >= AdvGeomElements.LBound() && k <= AdvGeomElements.UBound();
}

// ---- number boxes ----

void Keycheck(int keyAscii, std::int16_t& keyOK, std::int16_t& keyChar) {
    // Accepts digits, the point, Backspace (8) and Enter (13). A refused key yields keyChar 0, so
    // a caller can assign keyChar back to cancel the key; a sign or an exponent letter is refused
    // too.
    keyOK = 0;
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (digit || keyAscii == '.' || keyAscii == 8 || keyAscii == 13) {
        keyChar = static_cast<std::int16_t>(keyAscii);
        keyOK = -1;
    } else {
        keyChar = 0;
    }
}

// ---- captions and layouts ----

std::string AdvGeomCaption(int syntax, bool syntaxUnknown) {
    // -3 and -1 share a caption that depends on syntaxUnknown; a syntax outside the known ones
    // gives an empty string.
    const std::string head = "Geometry - Further Parameters; Syntax=";
    switch (syntax) {
        case 0: return head + "QVR7";
        case 1: return head + "QVR8";
        case 2: return head + "QVR9";
        case -2: return head + "pre-QVR9";
        case -3:
        case -1: return head + (syntaxUnknown ? "Inconsistent" : "Undetermined");
        default: return {};
    }
}

PileUpLayout PileUpLayoutFor(int syntax) {
    PileUpLayout l;
    // Each check starts at -1, and entries a case does not set keep it. For syntax 0, checks 1 to
    // 8 become 0, checks 0 and 10 become 1, and check 9 stays -1.
    l.check.fill(-1);
    l.text.fill(1);
    auto checks = [&l](int from, int to, int state) {
        for (int i = from; i <= to; ++i) l.check[static_cast<std::size_t>(i)] = state;
    };
    switch (syntax) {
        case 0:
            l.caption = "Pile-up:  QVR7 and below";
            checks(1, 8, 0);
            l.check[0] = 1;
            l.check[10] = 1;
            l.text = {1, 0, 0, 0, 0};
            l.label13 = false;
            break;
        case 1:
        case -2:
            l.caption = syntax == 1 ? "Pile-up:  QVR8a,b" : "Pile-up:  pre-QVR9";
            checks(0, 6, 1);
            checks(7, 8, 0);
            l.text = {1, 0, 1, 1, 0};
            l.reshow = true;
            break;
        case 2:
        case -1:
            l.caption = syntax == 2 ? "Pile-up:  QVR9 and above" : "Pile-up:  not determined";
            checks(0, 8, 1);
            break;
        default:
            // Returns before valid is set, leaving the error caption for the caller to show.
            l.caption = "Pile-up: ERROR, advgeompileup.syntax=" + vb::Str(syntax);
            return l;
    }
    l.valid = true;
    return l;
}

std::string PileUpSyntaxCaption(int syntax) {
    switch (syntax) {
        case 0: return "Pile-up:  QVR7 and below";
        case 1: return "Pile-up:  QVR8a,b";
        case 2: return "Pile-up:  QVR9";
        default: return {};
    }
}

StragLayout StragLayoutFor(const GeoRec& geo, const MDepthParamsRec& depth) {
    StragLayout l;
    l.caption = AdvGeomCaption(geo.Syntax, geo.SyntaxUndetermined != 0);
    // The low-energy list is wanted once straggling or a DEPTH program is chosen.
    const bool lowE = (geo.StragFactor != 0 && !geo.StragModel.empty()) || depth.MDepth != 0;
    switch (geo.Syntax) {
        case 0:
            l.shapeBox = 0;
            l.spreadList = 0;
            l.lowELabel = 0;
            l.lowEList = 0;
            l.firstItem = "Default none";
            break;
        case 1:
            l.shapeBox = 0;
            l.spreadList = 1;
            l.lowELabel = 1;
            l.lowEList = lowE ? 1 : 0;
            l.firstItem = "Default none";
            break;
        case 2:
            l.shapeBox = 1;
            l.spreadList = 1;
            l.lowEList = lowE ? 1 : 0;
            // Here the label follows the list, whereas syntaxes 1 and -2 show the label even while
            // the list is hidden.
            l.lowELabel = l.lowEList;
            l.firstItem = "Default Chu";
            break;
        case -2: {
            l.shapeBox = 0;
            l.spreadList = 1;
            l.lowELabel = 1;
            const std::string m = geo.StragModel;
            // This syntax goes by the model name and leaves StragFactor out: "Chu" with factor 0
            // shows the list here, but hides it under syntax 1 unless a DEPTH program is chosen.
            l.lowEList = (m != "Default" && m != "None") || depth.MDepth != 0 ? 1 : 0;
            l.firstItem = "Default none";
            break;
        }
        case -3:
        case -1:
            l.shapeBox = 1;
            l.spreadList = 1;
            l.firstItem = "Default";
            break;
        // AdvGeomCaption gave an empty caption for such a syntax, and valid is not set.
        default:
            return l;
    }
    l.valid = true;
    return l;
}

std::string IllegalSyntaxMessage(int syntax) {
    return "Code Error! Illegal value,   Geometry.Syntax =" + vb::Str(syntax);
}

// Finds the list position for a stored model, ignoring case. With factor 0 the two named models
// take the later entries, so "Bohr" gives 3 instead of 1 and "Chu" 4 instead of 2. A name not
// known here keeps the current position.
int StragEntry(const std::string& model, float factor, int current) {
    const std::string m = LowerText(model);
    if (m.empty()) return 0;
    if (m == "bohr") return factor == 0 ? 3 : 1;
    if (m == "chu") return factor == 0 ? 4 : 2;
    return current;
}

std::vector<std::string> DepthProgramItems(bool withWdepth) {
    if (withWdepth) return {"none", "wdepth", "mdepth", "depth"};
    return {"none", "mdepth", "depth"};
}

// Turns a stored code into a position in DepthProgramItems. Without wdepth the later items move up
// by one: code 2 gives position 1, "mdepth", and DepthProgramCode turns 1 back into 2. Code 1 has
// no position in that list and gives -1, which DepthProgramCode reads as 0. The two functions and
// the item list must change together.
int DepthProgramIndex(int code, bool withWdepth) {
    if (code < 0 || code > 3) return -1;
    if (withWdepth) return code;
    if (code == 1) return -1;
    return code == 0 ? 0 : code - 1;
}

int DepthProgramCode(int index, bool withWdepth) {
    if (index < 0) return 0;
    if (withWdepth) return index;
    return index == 0 ? 0 : index + 1;
}

// ---- stopping ----

const char* const StopTableItems[5] = {"Cancel", "ZBL90", "ZBL00", "MSTAR", "SR03"};

int StopTableIndex(const std::string& table) {
    // The search starts at 1, so "Cancel" and an unknown name both give 0.
    for (int i = 1; i < 5; ++i)
        if (table == StopTableItems[i]) return i;
    return 0;
}

StopTabs StopTabsFor(int numExceptions) {
    StopTabs t;
    // There are four rows at most, but the unclamped count still decides the texts of row 4 below.
    // With two exceptions, row 1 gets "D", row 2 gets "X", and rows 3 and 4 are not marked as
    // shown.
    const int n = std::clamp(numExceptions, 0, 4);
    t.exceptionButton = numExceptions <= 0;
    for (int r = 1; r <= 4; ++r) {
        StopRow& row = t.rows[static_cast<std::size_t>(r)];
        if (r > n) continue;
        row.shown = true;
        row.tabCaption = "Xcept'n" + std::to_string(r);
        if (r == n) {
            row.button = "X";
            row.toolTip = "add another exception, or select 'Exit' to delete:  see QVR9 Manual ";
        } else {
            row.button = "D";
            row.toolTip = "delete this exception";
        }
    }
    // A single exception is both the last row and the one to delete, so its button combines the
    // two letters.
    if (numExceptions == 1) {
        t.rows[1].button = "XD";
        t.rows[1].toolTip = "click to add another exception, select 'Exit' to delete";
    }
    // Row 4 gets its texts whether or not it is shown; from five exceptions on, they point to
    // those that have no row.
    StopRow& last = t.rows[4];
    if (numExceptions < 5) {
        last.button = "X";
        last.toolTip = "Use Notepad to generate further exceptions.";
    } else {
        last.button = "M";
        last.toolTip = "There are further exceptions in the existing file.  Use Notepad to access.";
    }
    return t;
}

void EnsureStopRecords(int k) {
    const int old = AdvGeomElements.UBound();
    // The array only grows here. Records up to old keep their contents, and just the added ones
    // are initialised.
    if (k <= old) return;
    AdvGeomElements.ReDimPreserve(k);
    for (int i = old + 1; i <= k; ++i) InitAdvGeomElt(AdvGeomElements(i));
}

void RemoveStopException(int k) {
    if (k < 1 || k > NumStopExceptions) return;
    // The count can exceed the records that exist, so the shift ends at whichever limit comes
    // first.
    const int last = std::min<int>(NumStopExceptions, AdvGeomElements.UBound());
    for (int j = k; j < last; ++j) {
        AdvGeomElement& to = AdvGeomElements(j);
        const AdvGeomElement& from = AdvGeomElements(j + 1);
        // Only the three stopping fields move. The rest of the record belongs to element j, and
        // copying it whole would shift the corrections to the wrong elements. Removing 1 of 3
        // moves 2 to 1 and 3 to 2, then clears those fields in 3.
        to.StopTable = from.StopTable;
        to.StopIon = from.StopIon;
        to.StopTarget = from.StopTarget;
    }
    if (HasAdvGeomRecord(last)) {
        AdvGeomElement& gone = AdvGeomElements(last);
        gone.StopTable.clear();
        gone.StopIon.clear();
        gone.StopTarget.clear();
    }
    --NumStopExceptions;
}

void RemoveMarkedStopExceptions(std::array<bool, 5>& marked) {
    int r = 1;
    while (r <= 4 && r <= NumStopExceptions) {
        if (!marked[static_cast<std::size_t>(r)]) {
            ++r;
            continue;
        }
        // r stays put after a removal because the next exception has slid into its place, and the
        // marks slide along with it. With 1 and 2 marked out of three, row 1 is removed twice and
        // the former third ends up as row 1. Advancing r here would skip the second one.
        RemoveStopException(r);
        for (int j = r; j < 4; ++j)
            marked[static_cast<std::size_t>(j)] = marked[static_cast<std::size_t>(j) + 1];
        marked[4] = false;
    }
}

// ---- per-element corrections ----

void FirstSelection(int k, const std::string& name) {
    if (k < 1 || !HasAdvGeomRecord(k)) return;
    AdvGeomElement& e = AdvGeomElements(k);
    // A record that already names an element keeps its corrections, so repeated calls do no harm
    // to entered values. Record 0 is refused above because it is the summary.
    if (!e.Element.empty()) return;
    e.Element = name;
    e.NonRuth = 0;
    e.MSCorr = 0;
    e.MSDirtier = 0;
    e.MSBrelTrickValue = 0;
    e.MSBrelTrick = 0;
    e.StopCorrIn = 0;
    e.StopCorrOut = 0;
}

std::string FileTitleOf(const std::string& path) {
    const std::size_t p = LastSeparator(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t p = LastSeparator(path);
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

// Rebuilds record 0 from the flags of the elements: with at least one flag set it gets -1 and
// factor 1, otherwise 0 and 0. It must run after a flag has changed, as StoreTypedFactor does.
void UpdateStopSummary(bool in) {
    if (!HasAdvGeomRecord(0)) return;
    bool any = false;
    for (int k = 1; k <= ElementList.Nelts && HasAdvGeomRecord(k); ++k)
        any = any || (in ? AdvGeomElements(k).StopCorrIn : AdvGeomElements(k).StopCorrOut) != 0;
    AdvGeomElement& all = AdvGeomElements(0);
    (in ? all.StopCorrIn : all.StopCorrOut) = any ? -1 : 0;
    (in ? all.StopFactorIn : all.StopFactorOut) = any ? 1.0f : 0.0f;
}

std::string StopFactorOn(int k, bool in) {
    if (!HasAdvGeomRecord(k)) return {};
    AdvGeomElement& e = AdvGeomElements(k);
    // A reference, so that the default chosen below is stored in the record as well as returned. A
    // factor of 0 counts as not yet given and becomes 1 for the in side or 1.1 for the out side;
    // another value is kept.
    float& factor = in ? e.StopFactorIn : e.StopFactorOut;
    if (factor == 0) factor = in ? 1.0f : 1.1f;
    (in ? e.StopCorrIn : e.StopCorrOut) = -1;
    return in ? vb::ShortText(factor) : vb::Str(factor);
}

void StoreTypedFactor(int k, const std::string& text, bool in) {
    if (!HasAdvGeomRecord(k)) return;
    AdvGeomElement& e = AdvGeomElements(k);
    // A factor of exactly 1 changes nothing and switches the correction off, while 0.95 switches
    // it on. For k = 0 the values stored here are then replaced by the summary.
    const float factor = static_cast<float>(vb::Val(text));
    (in ? e.StopFactorIn : e.StopFactorOut) = factor;
    (in ? e.StopCorrIn : e.StopCorrOut) = factor != 1.0f ? -1 : 0;
    UpdateStopSummary(in);
}

bool HasLightElement() {
    for (int i = 0; i <= ElementList.Nelts && i <= ElementList.Names.UBound(); ++i) {
        // Names may start above index 0, so lower indices are skipped rather than read.
        if (i < ElementList.Names.LBound()) continue;
        const std::string& n = ElementList.Names(i);
        if (n == "H" || n == "He") return true;
    }
    return false;
}

std::string RealElementHelp() {
    const std::string cr = "\r", tab = "\t";
    return "QVR decomposes the current depth profile, which is in terms of logical elements, "
           "into elemental depth profiles, " + cr +
           tab + "and calculates partial spectra for each element,  where the calculated "
                 "spectrum is the sum of the partials" + cr +
           "The dropdown list shows the list of real elements in the sample, in the order they "
           "appear in the structure file" + cr +
           tab + "Note that real elements (shown here) are distinguished from logical elements "
                 "(shown in the structure file editor)" + cr +
           tab + "Note also that real elements can be specified isotopes, so QVR treats 'Si' as "
                 "DIFFERENT from '28Si'" + cr +
           cr +
           "Non-Rutherford cross-sections must be given per real element" + cr +
           tab + "AutoL is VERY slow: turn off where there are no sharp resonances." + cr +
           cr +
           "Stopping power corrections can be given here as a factor" + cr +
           tab + "Different stopping powers can be specified (in Stopping Power frame) for "
                 "specified real elements" + cr +
           cr +
           "Straggling can also be calculated correctly using DEPTH (see DEPTH frame) for "
           "specified real elements" + cr +
           tab + cr +
           cr;
}

std::string CheckTwoColumnNonRFile(const std::string& boxText) {
    // A bare name lives in the folder of the cross-section files; a relative folder or name
    // is taken from the data directory.
    auto inData = [](const std::string& p) {
        const std::string n = platform::normalizeSeparators(p);
        if (!n.empty() && n[0] == '/') return n;
        return FilePath.empty() ? n : platform::joinPath(FilePath, n);
    };
    // Trailing separators go so that joining gives a single slash. With EBSFilePath "ebs/" and the
    // box text "c.dat", shown is "ebs/c.dat", which inData then places under FilePath. Messages
    // about a missing file quote shown, not the full path.
    std::string folder = EBSFilePath;
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    const std::string shown = LastSeparator(boxText) == std::string::npos && !folder.empty()
                                  ? folder + "/" + boxText
                                  : boxText;
    const std::string wanted = inData(shown);
    const std::string found = platform::resolveCase(wanted);
    std::error_code ec;
    if (boxText.empty() || !std::filesystem::is_regular_file(found, ec))
        return "File " + shown + " appears not to exist.";

    const auto lines = platform::readLines(found);
    // Serves as the current line for error messages and, once the loop is done, as the total. The
    // first bad line ends the check.
    int n = 0;
    if (!lines) return "Unknown error at line " + vb::Str(n);
    float previous = 0, first = 0, last = 0, minimum = 0, maximum = 0;
    for (const std::string& raw : *lines) {
        ++n;
        std::string rest = raw, e, s;
        // A tab anywhere in the line makes tabs the separators, so blanks inside a field do not
        // split it; other lines are split by NextItem.
        if (raw.find('\t') != std::string::npos) {
            e = NextTabField(rest);
            s = NextTabField(rest);
        } else {
            std::string sep;
            e = NextItem(rest, sep);
            sep.clear();
            s = NextItem(rest, sep);
        }
        if (!vb::IsNumeric(e) || !vb::IsNumeric(s))
            return "Energy " + e + " keV or non-R cross-section " + s +
                   " is not numeric:  Line number is " + vb::Str(n);
        const float E = static_cast<float>(vb::Val(e));
        const float S = static_cast<float>(vb::Val(s));
        if (S < 0)
            return "Non-R crossection " + s + " should not be negative:  Line number is " +
                   vb::Str(n);
        // The minimum is seeded from the first line, since a start at 0 would stay the minimum for
        // good. The maximum can start at 0 because negative values have been refused above.
        if (n == 1) {
            first = E;
            minimum = S;
        }
        if (!(E > previous))
            return "Problem at line number " + vb::Str(n) + ".  Energy must increase monotonically.";
        previous = E;
        last = E;
        minimum = std::min(minimum, S);
        maximum = std::max(maximum, S);
    }
    return boxText + " checks OK. There are " + vb::Str(n) + " lines, energies from " +
           vb::Str(first) + " to " + vb::Str(last) + " keV,  and values relative to Rutherford " +
           "between " + vb::Str(minimum) + " and " + vb::Str(maximum);
}

}  // namespace Mod
