/*
 * Brings the common profile and flag file into step with the profile a run starts from, and edits
 * variation flags as a matrix seen through a window of at most ten rows and ten columns. The text
 * that Source returns selects the branch Prepare takes. The matrix works on its own copy of the
 * flags: Load fills it and sets the counts the other methods rely on, so it must come first.
 * Clicks, headers and buttons address cells by window position, ten times the row plus the column,
 * and Save puts the copy back into a record and writes the flag files.
 */
#include "frontend/profile/ord_editors.hpp"

#include <algorithm>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_table.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

WindowRectRec SetupPrfOrdRect;
WindowRectRec VariationMatrixRect;

namespace OrdSource {

std::string Source(bool setupOpen, const std::string& setupLabel) {
    if (setupOpen) {
        // The first two items of the label are cut off; the trimmed rest is the source.
        std::string rest = setupLabel, separator;
        NextItem(rest, separator, false);
        separator.clear();
        NextItem(rest, separator, false);
        return Trim(rest);
    }
    std::string source;
    // Later tests override earlier ones: with NotFromSPX zero the result is "b.SPX", whatever
    // FromQVRprf holds.
    if (Techen.FromQVRprf && Techen.NotFromSPX) source = "QVR.PRF";
    if (!Techen.FromQVRprf) source = "bs.PRF";
    if (!Techen.NotFromSPX) source = "b.SPX";
    return source;
}

namespace {

bool fits(const std::string& name) {
    return PRFfitsStructure(name, STRfile);
}

void copy(const std::string& target, const std::string& source) {
    bool ask = false;
    std::int16_t code = 0;
    // The general flag file the engine reads, where there are two of different case.
    const bool general = LowerText(target) == kEngineFlagFile;
    const bool fromGeneral = LowerText(source) == kEngineFlagFile;
    CopyFiles(general ? ProfileFilePath(target) : target,
              fromGeneral ? ProfileFilePath(source) : source, ask, code);
}

// Blank lines at the end are dropped, so files that differ only there compare as equal.
std::vector<std::string> contentLines(std::vector<std::string> lines) {
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound includes the end of the text, so "a\nb\n" first gives "a", "b" and an empty line,
    // which contentLines then removes.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return contentLines(lines);
}

// Whether QVR.PRF may become this content: asked only when it exists and differs.
bool mayReplaceQVRPRF(const std::string& source, const std::vector<std::string>& content) {
    std::vector<std::string> now;
    if (!platform::fileExists(ProfileFilePath("QVR.PRF")) || !ReadProfileLines("QVR.PRF", now))
        return true;
    if (contentLines(now) == content) return true;
    return vb::MsgBox("Replace QVR.PRF by " + source + "?", vb::vbYesNo, "setupQVRprfOrd") ==
           vb::vbYes;
}

std::vector<std::string> fileLines(const std::string& name) {
    std::vector<std::string> lines;
    ReadProfileLines(name, lines);
    return contentLines(lines);
}

// The layer count a profile or flag file declares in its first line; -1 when it has none.
int declaredLayers(const std::string& name) {
    const std::vector<std::string> lines = fileLines(name);
    if (lines.empty()) return -1;
    const std::vector<std::string> head = LineItems(lines[0]);
    if (head.empty() || !IsNumberItem(head[0])) return -1;
    return vb::CInt(vb::Val(head[0]));
}

// A flag file goes with a profile when it fits the structure and has a row for each of the
// profile's layers: the engine takes the flags of no other file.
bool flagsFit(const std::string& ord, const std::string& prf) {
    // The test for more than 0 keeps two files without a count from matching, since both would
    // give -1.
    return fits(ord) && declaredLayers(ord) == declaredLayers(prf) && declaredLayers(prf) > 0;
}

// The flag file the engine writes for itself when it finds none that fits the profile: marked
// auto, with the flags it then varies.
void writeEngineFlags(const std::string& prf) {
    PRFrec rec;
    rec.QVRPRFordFL = -1;
    // A profile that cannot be loaded leaves the flag file unwritten.
    if (LoadPRFrec(prf, rec)) WritePRFord(rec, 0);
}

}  // namespace

// For QVR.PRF the cases run in order of preference: a default profile if the common one does not
// fit the structure, then the common flags copied to the sample, then the sample's flags copied to
// the common file, and last new flags.
void Prepare(const std::string& source) {
    std::string kind = "PRF";
    const std::string prf = SPXname(kind, CurSample, 0);
    const std::string ord = PRFordName(CurSample);
    if (source == "QVR.PRF") {
        if (!fits("QVR.PRF")) {
            // The default text is compared with the present file, so the question comes up only
            // when something would really change.
            if (mayReplaceQVRPRF("a default profile", textLines(DefaultProfileText(STRfile))))
                WritePRFandORD("QVR.PRF", true, "QVRPRF.ORD");
        } else if (flagsFit("QVRPRF.ORD", "QVR.PRF")) {
            copy(ord, "QVRPRF.ORD");
        } else if (fits(prf) && flagsFit(ord, "QVR.PRF")) {
            copy("QVRPRF.ORD", ord);
        } else {
            // The run reads QVR.PRF: its flags come from it, as the engine would take them.
            writeEngineFlags("QVR.PRF");
            // Skipped when the sample's flag file is the general one, which would be copied onto
            // itself.
            if (LowerText(ord) != "qvrprf.ord") copy(ord, "QVRPRF.ORD");
        }
        return;
    }
    if (source != "bs.PRF" && source != "b.SPX") return;
    const bool prfFits = fits(prf);
    // The content QVR.PRF is about to get, worked out before anything is written so that a No
    // leaves the files as they are.
    const std::vector<std::string> next =
        prfFits ? fileLines(prf) : textLines(DefaultProfileText(STRfile));
    if (!mayReplaceQVRPRF(prf, next)) return;
    if (prfFits) {
        copy("QVR.PRF", prf);
        // The sample's flag file is renewed first if it does not fit, because the next line copies
        // it to the common one.
        if (!flagsFit(ord, prf)) WritePRFandORD(prf, true, ord);
        copy("QVRPRF.ORD", ord);
    } else {
        // The sample's own files come first here, as both copies below read them.
        WritePRFandORD(prf, true, ord);
        copy("QVR.PRF", prf);
        copy("QVRPRF.ORD", ord);
    }
}

std::string Caption() {
    std::int16_t length = 3, sample = CurSample;
    // Sample 0 has no file of its own, so the file test is not reached for it.
    const bool own = CurSample > 0 && FileExists(SamplePRFname(length, sample), -1);
    return "Setup " + PRFordName(own ? CurSample : std::int16_t{0});
}

std::string ModeText(bool writtenByEngine) {
    return writtenByEngine ? "QVRPRF.ORD is written whenever bs.PRF is written (QVR9.4)"
                           : "QVRPRF.ORD is changed only when user edits it (QVR9.5+)";
}

}  // namespace OrdSource

void VarMatrix::Load(const PRFrec& rec, const StructureRec& structure) {
    PRFrec copyRec = rec;
    L = rec.numLayers;
    // N is an index, not a count: the rows below get N + 1 cells, with column 0 for the thickness.
    N = PRFcolumns(copyRec);
    c = structure.LEcount;
    numLE = rec.numLE;
    I = structure.HasIncl != 0;
    R = rec.roughFL != 0;
    InclColumn = I ? rec.numLE : -1;
    RoughColumn = R ? PrfTable::RoughColumn(rec) : -1;
    CellFlags.assign(static_cast<std::size_t>(std::max(L, 0)),
                     std::vector<bool>(static_cast<std::size_t>(N + 1), false));
    // Cells for which the record has no flag stay false.
    for (int l = 0; l < L; ++l)
        for (int j = 0; j <= N; ++j)
            if (rec.VarFlags.contains(l, j))
                CellFlags[static_cast<std::size_t>(l)][static_cast<std::size_t>(j)] =
                    rec.VarFlags(l, j) != 0;
    // The reference Save compares with to tell whether a cell was changed.
    LoadedFlags = CellFlags;
    TopLayer = LeftColumn = FocusCell = 0;
    MultipleMode = false;
    ShowLEs = true;
    ManyLayers = L > 10;
    Chosen = None;
    Bold.fill(false);
}

int VarMatrix::lastRow() const {
    // 4 layers give row 3, 25 give row 9, and none gives -1, so that no cell is shown.
    return std::min(9, L - 1);
}

int VarMatrix::lastCol() const {
    if (ShowLEs) return std::min(9, N);
    // The reduced view has the thickness in column 0, then inclusion and roughness as far as they
    // exist: with both the last column is 2, with neither 0.
    return (I ? 1 : 0) + (R ? 1 : 0);
}

int VarMatrix::PRFfromORD(int g) const {
    if (ShowLEs) return LeftColumn + g;
    if (g == 0) return 0;
    // Without an inclusion the roughness moves up into column 1; without either the result is -1.
    if (g == 1) return I ? InclColumn : RoughColumn;
    if (g == 2 && I && R) return RoughColumn;
    return -1;
}

// Guards the access to CellFlags: flag and apply index the matrix only after this test. Position
// 37 is row 3, column 7 of the window, and the layer and column behind it are checked as well
// because they depend on the scrolling.
bool VarMatrix::shown(int k) const {
    if (k < 0 || k > 99 || k / 10 > lastRow() || k % 10 > lastCol()) return false;
    const int layer = layerOf(k), column = PRFfromORD(k % 10);
    return layer >= 0 && layer < L && column >= 0 && column <= N;
}

bool VarMatrix::flag(int k) const {
    if (!shown(k)) return false;
    return CellFlags[static_cast<std::size_t>(layerOf(k))]
                    [static_cast<std::size_t>(PRFfromORD(k % 10))];
}

std::string VarMatrix::caption(int k) const {
    if (!shown(k)) return {};
    return flag(k) ? "T" : "F";
}

std::string VarMatrix::headerCaption(int g) const {
    const int h = PRFfromORD(g);
    if (h == 0) return "T";
    if (I && h == InclColumn) return "I";
    if (R && h == RoughColumn) return "R";
    return std::to_string(h);
}

void VarMatrix::apply(int k, int action) {
    if (!shown(k) || action == None) return;
    // The element of a vector<bool> is a proxy, so assigning to this local changes the matrix
    // itself.
    auto cell = CellFlags[static_cast<std::size_t>(layerOf(k))]
                         [static_cast<std::size_t>(PRFfromORD(k % 10))];
    if (action == Set)
        cell = true;
    else if (action == Clear)
        cell = false;
    else
        cell = !cell;
}

// In Multiple mode a click only adds to the selection and does not take a cell out again; the
// flags change when an action button is pressed.
void VarMatrix::cellClick(int k) {
    if (!shown(k)) return;
    FocusCell = k;
    if (MultipleMode)
        Bold[static_cast<std::size_t>(k)] = true;
    else
        apply(k, Chosen);
}

void VarMatrix::applyTo(const std::vector<int>& cells) {
    for (int k : cells) {
        if (!shown(k)) continue;
        if (!MultipleMode) {
            apply(k, Chosen);
            continue;
        }
        // Here the action works on the selection marks instead of the flags. It is the one picked
        // in Immediate mode, since a button pressed in Multiple mode leaves Chosen alone.
        bool& b = Bold[static_cast<std::size_t>(k)];
        if (Chosen == Set) b = true;
        if (Chosen == Clear) b = false;
        if (Chosen == Invert) b = !b;
    }
}

void VarMatrix::rowHeader(int e) {
    std::vector<int> cells;
    // Row 2 gives positions 20 to 29; those outside the window are skipped by applyTo.
    for (int g = 0; g < 10; ++g) cells.push_back(10 * e + g);
    applyTo(cells);
}

void VarMatrix::columnHeader(int g) {
    std::vector<int> cells;
    for (int e = 0; e < 10; ++e) cells.push_back(10 * e + g);
    applyTo(cells);
}

// Reaches the cells in the window, not the layers or columns scrolled out of it.
void VarMatrix::all() {
    std::vector<int> cells;
    for (int k = 0; k < 100; ++k) cells.push_back(k);
    applyTo(cells);
}

void VarMatrix::actionButton(int i) {
    if (!MultipleMode) {
        Chosen = i;
        return;
    }
    // The marks belong to window positions, so the action hits the layers and columns scrolled
    // there now. They are kept afterwards, and a second action can follow on the same selection.
    for (int k = 0; k < 100; ++k)
        if (Bold[static_cast<std::size_t>(k)]) apply(k, i);
}

void VarMatrix::toggleMode() {
    MultipleMode = !MultipleMode;
}

// TopLayer stays within 0 to L - 10: with 25 layers it ends at 15, with 10 or fewer it remains 0.
void VarMatrix::scrollRows(int i) {
    if (i == 0 && TopLayer > 0) --TopLayer;
    if (i == 1 && TopLayer < L - 10) ++TopLayer;
    if (i == 2) TopLayer = 0;
    if (i == 3) TopLayer = std::max(0, L - 10);
}

void VarMatrix::scrollColumns(int i) {
    if (i == 0 && LeftColumn > 0) --LeftColumn;
    if (i == 1 && LeftColumn < N - 9) ++LeftColumn;
    if (i == 2) LeftColumn = 0;
    // The last column then stands at the right edge: N of 12 gives 3, which shows columns 3 to 12.
    if (i == 3) LeftColumn = N < 9 ? 0 : N - 9;
}

void VarMatrix::keepInWindow(int& row, int& col) {
    const int lastR = std::min(10, L) - 1;
    const int lastC = lastCol();
    // One step past the edge scrolls by one layer and keeps the row at the edge: with 25 layers
    // and TopLayer 0, row 10 becomes row 9 with TopLayer 1.
    if (row > lastR) {
        if (TopLayer < L - 10) ++TopLayer;
        row = lastR;
    } else if (row < 0) {
        if (TopLayer > 0) --TopLayer;
        row = 0;
    }
    if (col > lastC) {
        // The reduced view fits the window as a whole, so its columns are clamped without
        // scrolling.
        if (ShowLEs && LeftColumn < N - 9) ++LeftColumn;
        col = lastC;
    } else if (col < 0) {
        if (ShowLEs && LeftColumn > 0) --LeftColumn;
        col = 0;
    }
}

void VarMatrix::move(int dRow, int dCol) {
    int row = FocusCell / 10 + dRow, col = FocusCell % 10 + dCol;
    keepInWindow(row, col);
    // Goes through cellClick, so in Immediate mode a key move also applies the chosen action to
    // the cell it reaches.
    cellClick(10 * row + col);
}

void VarMatrix::toggleView() {
    int row = FocusCell / 10;
    // Read before ShowLEs changes, because the mapping of window columns depends on it.
    const int f = PRFfromORD(FocusCell % 10);
    ShowLEs = !ShowLEs;
    int target = 0;
    if (ShowLEs) {
        // Rolled to the last columns, unless the focused column lies before them.
        scrollColumns(3);
        // With N of 20 the window starts at column 11. A focus on column 15 then lands at window
        // column 4, while one on column 4 moves the start back to 4 and lands at 0.
        if (f >= 0 && f < LeftColumn) LeftColumn = f;
        target = std::max(0, f - LeftColumn);
    } else if (f > 0) {
        // Columns missing from the reduced view send the focus to the thickness.
        if (R && f == RoughColumn)
            target = lastCol();
        else if (I && f == InclColumn)
            target = 1;
    }
    keepInWindow(row, target);
    FocusCell = 10 * row + target;
}

void VarMatrix::Save(PRFrec& rec) const {
    for (int l = 0; l < L; ++l)
        for (int j = 0; j <= N; ++j)
            if (rec.VarFlags.contains(l, j))
                rec.VarFlags(l, j) =
                    CellFlags[static_cast<std::size_t>(l)][static_cast<std::size_t>(j)] ? 1 : 0;
    // Cells as they were loaded leave the mode as the file gave it: an automatic file stays
    // automatic, whatever flags are written below its first line.
    if (rec.QVRPRFordFL != 2 && CellFlags != LoadedFlags) {
        // What the flag writer puts in place of the flags outside the manual mode.
        bool same = true;
        for (int l = 0; l < L && same; ++l)
            for (int j = 0; j <= N; ++j) {
                // Mode 1 derives a set flag for every cell; otherwise a value above 0 derives one,
                // so 0.3 gives true and 0 gives false. Values count layers from 1 and flags from
                // 0, hence l + 1.
                const bool derived = rec.QVRPRFordFL == 1 ||
                                     (rec.Values.contains(l + 1, j) && rec.Values(l + 1, j) > 0);
                if (CellFlags[static_cast<std::size_t>(l)][static_cast<std::size_t>(j)] !=
                    derived) {
                    same = false;
                    break;
                }
            }
        if (!same) {
            // The mode turns manual before the files are written, since in the other modes the
            // writer would put derived flags in place of the edited ones.
            rec.QVRPRFordFL = 2;
            SetTechnicalORD(rec);
        }
    }
    // The files are written even when no cell was changed.
    WritePRFordFiles(rec, 0);
}

}  // namespace Mod
