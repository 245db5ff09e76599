/*
 * Profile edits run on two levels here: on a file, read raw and written back in a new column
 * order, and on a record in memory, whose arrays are edited in place. Every file edit reduces to a
 * list of old column numbers, with -1 for a column of zeros, which is checked against the raw
 * column count before anything is written. When a structure changes, its old and new logical
 * elements are matched first, and the resulting map then yields that list for the profile, for its
 * flag file and for the profiles of single samples. Record edits shift values, fractions, flags
 * and read texts together, but fraction totals are recomputed in a separate step.
 */
#include "frontend/profile/prf_edits.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace Mod {

namespace {

// The name falls back in order: the caller's path, then PRFworkName, then QVR.PRF in the current
// setting of the file helpers.
std::string workPath(const std::string& path) {
    if (!path.empty()) return path;
    return PRFworkName.empty() ? std::string("QVR.PRF") : PRFworkName;
}

// The search is for the last bar, so "1 2 | 3 | note" keeps "1 2 | 3 " and an earlier bar stays
// among the items.
std::string withoutComment(const std::string& line) {
    const std::size_t bar = line.rfind('|');
    return bar == std::string::npos ? line : line.substr(0, bar);
}

// The raw read shared by the file edits; warnings carry the caller's title.
bool readRaw(PRFrec& rec, const std::string& file, const std::string& title) {
    if (!FileExists(file, -1)) {
        ShowWarning("Profile file, " + file + " appears not to exist", title);
        return false;
    }
    bool ok = false;
    try {
        std::vector<std::string> lines;
        if (ReadProfileLines(file, lines) && lines.size() >= 2) {
            const std::vector<std::string> head = LineItems(lines[0]);
            rec.numLayers = vb::CInt(head.empty() ? 0.0 : vb::Val(head[0]));
            if (rec.numLayers >= 1 && static_cast<int>(lines.size()) > rec.numLayers) {
                const std::vector<std::string> first = LineItems(withoutComment(lines[1]));
                // The first layer line fixes the column count for the whole file: "40 2 6" gives
                // numLE 2. A blank first layer line gives -1, which makes every column number out
                // of range for the edits below.
                rec.numLE = static_cast<std::int16_t>(static_cast<int>(first.size()) - 1);
                rec.Values.ReDim(0, rec.numLayers, 0, rec.numLE < 0 ? 0 : rec.numLE);
                rec.ReadTexts.assign(static_cast<std::size_t>(rec.numLayers) + 1, {});
                for (int r = 1; r <= rec.numLayers; ++r) {
                    const std::vector<std::string> items =
                        LineItems(withoutComment(lines[static_cast<std::size_t>(r)]));
                    // The items are kept as text beside the numbers, so that a rewrite can give
                    // back the digits of the file instead of a rounded float.
                    rec.ReadTexts[static_cast<std::size_t>(r)] = items;
                    for (int j = 0; j <= rec.numLE; ++j) {
                        const std::size_t k = static_cast<std::size_t>(j);
                        // A layer line shorter than the first one is filled with zeros. Items
                        // beyond numLE stay in ReadTexts but get no value, so a rewrite leaves
                        // them out.
                        rec.Values(r, j) =
                            k < items.size() ? static_cast<float>(vb::Val(items[k])) : 0.0f;
                    }
                }
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ShowWarning("Corrupted profile file, " + file, "PRFsetrawOK");
    return ok;
}

// A value as the file held it (every digit it was read with), else in its short form.
std::string valueText(const PRFrec& rec, int r, int j) {
    // A leading blank stands in for the minus sign, and the trailing blank keeps neighbouring
    // values apart when the line is joined.
    return (rec.Values(r, j) < 0 ? "" : " ") + PRFvalueText(rec, r, j) + " ";
}

// The file rewritten from the raw record, each line from the given column order (-1: a new
// zero column).
bool rewrite(const PRFrec& rec, const std::string& file, const std::vector<int>& order,
             const std::string& title) {
    // The text comes from the record alone: the first line carries just the layer count, and
    // comments after a bar or further items of the old first line are not carried over.
    std::string text = std::to_string(rec.numLayers) + "\n";
    for (int r = 1; r <= rec.numLayers; ++r) {
        for (int j : order) text += j < 0 ? std::string(" 0 ") : valueText(rec, r, j);
        text += "\n";
    }
    return WriteProfileText(file, text, title);
}

std::string rangeText(int count) {
    return "{0, " + std::to_string(count) + "}";
}

// A file edit: the raw read, the plan of the new column order (false: out of range, already
// reported), the rewrite.
bool editColumns(const std::string& path, const std::string& title,
                 const std::function<bool(const PRFrec&, std::vector<int>&)>& plan) {
    const std::string file = workPath(path);
    PRFrec raw;
    if (!readRaw(raw, file, title)) return false;
    std::vector<int> order;
    // A refused plan ends the edit before the rewrite, so the file on disk is unchanged.
    if (!plan(raw, order)) return false;
    return rewrite(raw, file, order, title);
}

// Both array types share this edit. The new block is built aside, the array is enlarged if an
// insertion needs it, the block is copied back, and the counts change last. Cells outside the
// block keep their contents.
template <class T>
bool editArray(vb::Array2D<T>& array, std::int16_t& rows, std::int16_t& cols, int first, int second,
               bool layerEdit) {
    try {
        const int n = layerEdit ? rows : cols;
        // The argument outside 0..n tells the kind of edit, the other one gives the position. With
        // n = 4, (-1, 2) inserts at 2 and (2, -1) deletes 2; two arguments inside the range, or
        // two outside it, are refused.
        const bool insertion = OutOfRange(first, 0, n);
        const bool deletion = !insertion && OutOfRange(second, 0, n);
        if (!insertion && !deletion) return false;
        const int p = insertion ? second : first;
        if (OutOfRange(p, 0, n)) return false;
        const int newRows = rows + (layerEdit ? (insertion ? 1 : -1) : 0);
        const int newCols = cols + (layerEdit ? 0 : (insertion ? 1 : -1));
        // The old block position that lands on position q of the new block (-1: a new cell).
        auto source = [&](int q) {
            // Inserting at p = 2 takes new positions 0, 1, 2, 3, 4 from old 0, 1, none, 2, 3, so
            // the old position 2 moves up by one. Deleting at 2 takes 0, 1, 2, 3 from old 0, 1, 3,
            // 4.
            if (insertion) return q < p ? q : (q == p ? -1 : q - 1);
            return q < p ? q : q + 1;
        };
        vb::Array2D<T> block(0, newRows, 0, newCols);
        for (int i = 0; i <= newRows; ++i) {
            for (int j = 0; j <= newCols; ++j) {
                const int si = layerEdit ? source(i) : i;
                const int sj = layerEdit ? j : source(j);
                if (si >= 0 && sj >= 0) block(i, j) = array(si, sj);
            }
        }
        // Step 4 only now, so that a failure above leaves the array as it was.
        if (insertion) {
            // The array may be larger than its used block. It grows just as far as the new block
            // needs and never shrinks here, and a lower bound other than 0 is brought to 0.
            const int hi1 = array.UBound(1) < newRows ? newRows : array.UBound(1);
            const int hi2 = array.UBound(2) < newCols ? newCols : array.UBound(2);
            if (hi1 != array.UBound(1) || hi2 != array.UBound(2) || array.LBound(1) != 0 ||
                array.LBound(2) != 0) {
                vb::Array2D<T> grown(0, hi1, 0, hi2);
                for (int i = array.LBound(1); i <= array.UBound(1); ++i)
                    for (int j = array.LBound(2); j <= array.UBound(2); ++j)
                        if (grown.contains(i, j)) grown(i, j) = array(i, j);
                array = std::move(grown);
            }
        }
        for (int i = 0; i <= newRows; ++i)
            for (int j = 0; j <= newCols; ++j) array(i, j) = block(i, j);
        if (deletion) {
            // The freed last row (or column) of the block.
            if (layerEdit) {
                // The row index is the old count, since rows and cols are not updated until the
                // clearing is done. Without this step the last layer would remain twice, once
                // moved down and once in its old place.
                for (int j = 0; j <= cols; ++j) array(rows, j) = T{};
            } else {
                for (int i = 0; i <= rows; ++i) array(i, cols) = T{};
            }
        }
        rows = static_cast<std::int16_t>(newRows);
        cols = static_cast<std::int16_t>(newCols);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A copy of the array over (0..rows, 0..cols), keeping the cells that fit.
template <class T>
void resizeKeeping(vb::Array2D<T>& array, int rows, int cols) {
    vb::Array2D<T> sized(0, rows, 0, cols);
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j)
            if (array.contains(i, j)) sized(i, j) = array(i, j);
    array = std::move(sized);
}

// An inclusion takes two columns, volume fraction and flag. Roughness takes two as well, or one
// when the caller allows for a file without the roughness flag.
int trailingColumns(const PRFlayout& l, int roughColumns = 2) {
    return (l.inclusion ? 2 : 0) + (l.roughness ? roughColumns : 0);
}

// The element of a single-element LE ("Ag" for Ag, 107Ag or "Ag 5.8"); empty for a molecule.
std::string elementOf(const LogEltRec& le) {
    // Molecules return empty so that the element comparison in LEcolumnMap cannot pair them.
    if (le.MolIndex >= 1) return {};
    if (!le.Symbol.empty()) return Trim(le.Symbol);
    const std::vector<std::string> items = LineItems(le.Formula);
    if (items.empty()) return {};
    // Leading digits are the mass number, so "107Ag" becomes "Ag"; an item made of digits alone
    // names no element.
    const std::size_t letter = items[0].find_first_not_of("0123456789");
    return letter == std::string::npos ? std::string() : items[0].substr(letter);
}

// The column order that takes a raw file of layout before to layout after; false when the
// file's column count is that of neither.
bool followOrder(const PRFrec& raw, const PRFlayout& before, const std::vector<int>& from,
                 const PRFlayout& after, std::vector<int>& order, bool& unchanged) {
    // A roughness column without its flag column is a file the engine reads as well.
    int roughColumns = 2;
    // A layout is recognised by its column count alone. With 3 elements, inclusion and roughness,
    // 7 columns are the full layout and 6 are the one without the roughness flag.
    if (before.roughness && raw.numLE == before.les + trailingColumns(before, 1)) roughColumns = 1;
    if (raw.numLE != before.les + trailingColumns(before, roughColumns)) {
        // A file that already has the new column count is reported as unchanged, not as a failure.
        // The old layout is tested first, so when both layouts have equal counts the file is taken
        // as the old one and its columns are moved.
        unchanged = raw.numLE == after.les + trailingColumns(after);
        return false;
    }
    order.push_back(0);
    for (int j = 1; j <= after.les; ++j) {
        // With before.les = 3 and from = {1, 2, 0, 3}, the order becomes 0, 1, 2, -1, 3. A map
        // entry that is absent or outside the old elements also gives a zero column.
        const int k = j <= static_cast<int>(from.size()) ? from[static_cast<std::size_t>(j) - 1] : 0;
        order.push_back(k >= 1 && k <= before.les ? k : -1);
    }
    // From here next points at the first old column after the elements. It must step over the old
    // inclusion pair even when the new layout drops it, or the roughness would be read from the
    // inclusion columns.
    int next = before.les + 1;
    if (after.inclusion) {
        order.push_back(before.inclusion ? next : -1);
        order.push_back(before.inclusion ? next + 1 : -1);
    }
    if (before.inclusion) next += 2;
    if (after.roughness) {
        order.push_back(before.roughness ? next : -1);
        order.push_back(before.roughness && roughColumns == 2 ? next + 1 : -1);
    }
    unchanged = false;
    return true;
}

// A file edited only when it holds the layout: the raw read without its warnings.
bool followFile(const std::string& file, const PRFlayout& before, const std::vector<int>& from,
                const PRFlayout& after, bool& unchanged) {
    PRFrec raw;
    const bool shown = WarningsShown;
    // A file that cannot be read is an expected case here, so its warnings are held back. The
    // setting is restored before the rewrite, whose own warnings still follow it.
    WarningsShown = false;
    const bool read = readRaw(raw, file, "PRFfollow");
    WarningsShown = shown;
    unchanged = false;
    if (!read) return false;
    std::vector<int> order;
    if (!followOrder(raw, before, from, after, order, unchanged)) return false;
    return rewrite(raw, file, order, "PRFfollow");
}

// An unreadable or empty file counts as automatic, so the callers leave it alone. Otherwise the
// second item of the first line decides by its first four letters in any case, as in "5 AUTO".
bool automaticFlags(const std::string& file) {
    std::vector<std::string> lines;
    if (!ReadProfileLines(file, lines) || lines.empty()) return true;
    const std::vector<std::string> head = LineItems(lines[0]);
    return head.size() >= 2 && LowerText(head[1].substr(0, 4)) == "auto";
}

}  // namespace

PRFlayout LayoutOf(const StructureRec& structure) {
    PRFlayout l;
    l.inclusion = structure.HasIncl != 0;
    // LEcount includes the inclusion as one element, while its columns are counted separately:
    // LEcount 4 with an inclusion gives les = 3, followed by two inclusion columns.
    l.les = structure.LEcount - (l.inclusion ? 1 : 0);
    l.roughness = HasProfileRoughness(structure);
    return l;
}

std::vector<int> LEcolumnMap(const StructureRec& before, const StructureRec& after) {
    const int n = std::max<int>(after.TRL.nLE, 0), m = std::max<int>(before.TRL.nLE, 0);
    std::vector<int> from(static_cast<std::size_t>(n), 0);
    // Marks old elements already assigned, so that no old column is copied to two new elements.
    std::vector<bool> taken(static_cast<std::size_t>(m) + 1, false);
    const auto oldLE = [&](int k) -> const LogEltRec& { return before.TRL.LogElt(k); };
    const auto newLE = [&](int j) -> const LogEltRec& { return after.TRL.LogElt(j); };
    // Runs one rule over all new elements still without a column, taking the first free old
    // element that fits. The rules go from strict to loose, because a loose match made first could
    // take a column that an exact match needs.
    const auto match = [&](const auto& same) {
        for (int j = 1; j <= n; ++j) {
            int& f = from[static_cast<std::size_t>(j) - 1];
            for (int k = 1; k <= m && f == 0; ++k) {
                if (taken[static_cast<std::size_t>(k)] || !same(oldLE(k), newLE(j), k, j)) continue;
                f = k;
                taken[static_cast<std::size_t>(k)] = true;
            }
        }
    };
    // Equal formulas first: from {Ag, 107Ag} to {107Ag, Ag} this gives {2, 1}, whereas the element
    // rule alone would give {1, 2} and exchange the amounts.
    match([](const LogEltRec& a, const LogEltRec& b, int, int) {
        return SqueezeBlanks(Trim(a.Formula)) == SqueezeBlanks(Trim(b.Formula));
    });
    match([](const LogEltRec& a, const LogEltRec& b, int, int) {
        const std::string e = elementOf(a);
        return !e.empty() && e == elementOf(b);
    });
    // The last rule goes by place: if SiO2 in position 1 is edited to HfO2, the new molecule keeps
    // column 1, provided no earlier rule has used it.
    match([](const LogEltRec& a, const LogEltRec& b, int k, int j) {
        return k == j && a.MolIndex >= 1 && b.MolIndex >= 1;
    });
    return from;
}

bool PRFfollow(const PRFlayout& before, const std::vector<int>& from, const PRFlayout& after,
               const std::string& path) {
    const std::string file = ProfileFilePath(path);
    if (!platform::fileExists(file)) return true;
    bool unchanged = false;
    const bool done = followFile(path, before, from, after, unchanged);
    // Without a rewrite the flag file is not touched either, so the two files are not moved out of
    // step with each other.
    if (!done) return unchanged;
    const std::size_t slash = LastSeparator(path);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (LowerText(name) == "qvr.prf") {
        // The flag file is looked for in the directory given with the profile's path. Its own
        // result does not affect the return value.
        const std::string flags =
            (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "QVRPRF.ORD";
        if (platform::fileExists(ProfileFilePath(flags)) && !automaticFlags(flags)) {
            bool same = false;
            followFile(flags, before, from, after, same);
        }
    }
    return true;
}

bool PRFfollowStructure(const StructureRec& before, const StructureRec& after,
                        const std::string& path) {
    return PRFfollow(LayoutOf(before), LEcolumnMap(before, after), LayoutOf(after), path);
}

void PRFfollowRunProfiles(const StructureRec& before, const StructureRec& after, bool withFlags) {
    const PRFlayout from = LayoutOf(before), to = LayoutOf(after);
    const std::vector<int> columns = LEcolumnMap(before, after);
    // This flag file is handled independently of any profile, unlike in PRFfollow, where it
    // follows a rewritten qvr.prf.
    if (withFlags && platform::fileExists(ProfileFilePath("QVRPRF.ORD")) &&
        !automaticFlags("QVRPRF.ORD")) {
        bool same = false;
        followFile("QVRPRF.ORD", from, columns, to, same);
    }
    std::string ext, file = after.FileName;
    // Structures are compared by lower-case name without directory and extension, so differences
    // in case or folder do not separate them.
    const std::string stem = LowerText(SplitExt(SplitPath(file, false), ext));
    std::vector<std::string> done;
    for (int k = 1; k <= NumSamples && k < static_cast<int>(Samples.size()); ++k) {
        std::string structure = Samples[static_cast<std::size_t>(k)].StructFile;
        structure = LowerText(SplitExt(SplitPath(structure, false), ext));
        // The current sample is taken whatever its structure name. If the saved structure has no
        // file name, it is the only one taken, since an empty stem would match every sample
        // without a structure.
        if (k != CurSample && (stem.empty() || structure != stem)) continue;
        std::int16_t length = 3, sample = static_cast<std::int16_t>(k);
        const std::string name = SamplePRFname(length, sample);
        // Samples may share a profile name, and a file must be rearranged once only: exchanging
        // two columns a second time would put them back. The name qvr.prf is left to PRFfollow.
        if (LowerText(name) == "qvr.prf" ||
            std::find(done.begin(), done.end(), LowerText(name)) != done.end())
            continue;
        done.push_back(LowerText(name));
        PRFfollow(from, columns, to, name);
    }
}

bool PRFsetrawOK(PRFrec& rec, const std::string& path) {
    return readRaw(rec, workPath(path), "PRFsetrawOK");
}

bool PRFaddLE(std::int16_t k, const std::string& path) {
    return editColumns(path, "PRFaddLE", [k](const PRFrec& raw, std::vector<int>& order) {
        if (OutOfRange(k, 0, raw.numLE)) {
            ShowWarning("insertion point not within profile file range, " + rangeText(raw.numLE),
                        "PRFaddLE");
            return false;
        }
        // With 3 value columns and k = 1 the order is 0, 1, -1, 2, 3; k = 0 puts the new column
        // right after the thickness, and k = 3 puts it at the end.
        for (int j = 0; j <= raw.numLE; ++j) {
            order.push_back(j);
            if (j == k) order.push_back(-1);
        }
        return true;
    });
}

bool PRFdelLE(std::int16_t k, const std::string& path) {
    return editColumns(path, "PRFdelLE", [k](const PRFrec& raw, std::vector<int>& order) {
        if (OutOfRange(k, 0, raw.numLE)) {
            ShowWarning("deletion point not within profile file range, " + rangeText(raw.numLE),
                        "PRFdelLE");
            return false;
        }
        // With 3 value columns and k = 2 the order is 0, 1, 3, and the columns after the removed
        // one close up.
        for (int j = 0; j <= raw.numLE; ++j)
            if (j != k) order.push_back(j);
        return true;
    });
}

bool PRFswap(std::int16_t a, std::int16_t b, const std::string& path) {
    return editColumns(path, "PRFswap", [a, b](const PRFrec& raw, std::vector<int>& order) {
        const char* const which[] = {"First", "Second"};
        const std::int16_t element[] = {a, b};
        // Both numbers are checked before any order is built, and the first one out of range is
        // the one reported. Column 0, the thickness, is a permitted number.
        for (int w = 0; w < 2; ++w) {
            if (OutOfRange(element[w], 0, raw.numLE)) {
                ShowWarning(std::string(which[w]) + " logical element, #" +
                                std::to_string(element[w]) + ", not within profile file range, " +
                                rangeText(raw.numLE),
                            "PRFswap");
                return false;
            }
        }
        // With 4 value columns, a = 1 and b = 3 give 0, 3, 2, 1, 4. Equal numbers leave the order
        // as it is, though the file is still rewritten.
        for (int j = 0; j <= raw.numLE; ++j) order.push_back(j == a ? b : (j == b ? a : j));
        return true;
    });
}

// Both ends belong to the range. When hi is below lo, every x is out of range.
bool OutOfRange(int x, int lo, int hi) {
    return x < lo || x > hi;
}

bool EditPRFarray(vb::Array2D<float>& array, std::int16_t& rows, std::int16_t& cols, int first,
                  int second, bool layerEdit) {
    return editArray(array, rows, cols, first, second, layerEdit);
}

bool EditPRFarray(vb::Array2D<std::int16_t>& array, std::int16_t& rows, std::int16_t& cols,
                  int first, int second, bool layerEdit) {
    return editArray(array, rows, cols, first, second, layerEdit);
}

namespace {

// The texts the values were read or typed with follow their cells: a row (layer) or a
// column inserted at p or deleted at p, as the value block.
void moveTexts(std::vector<std::vector<std::string>>& texts, int p, bool insertion,
               bool layerEdit) {
    // With neither argument in range the position can be negative, and it must not become a huge
    // unsigned index.
    if (p < 0) return;
    const auto at = static_cast<std::size_t>(p);
    auto edit = [&](auto& list) {
        using Item = typename std::decay_t<decltype(list)>::value_type;
        // The bounds are tested for each list because a row may hold fewer texts than the record
        // has columns. A new cell gets an empty text, having never been read or typed.
        if (insertion && at <= list.size()) list.insert(list.begin() + p, Item{});
        if (!insertion && at < list.size()) list.erase(list.begin() + p);
    };
    if (layerEdit) {
        edit(texts);
    } else {
        for (std::vector<std::string>& row : texts) edit(row);
    }
}

}  // namespace

// Each array is edited with its own copy of the counts, because every call changes the counts it
// is given; the record's counts are set once afterwards. Fractions are moved but not recomputed,
// so their totals in row 0 need NormalisePRF after the edit.
bool EditPRFrec(PRFrec& rec, int first, int second, bool layerEdit) {
    const std::int16_t C = PRFcolumns(rec);
    std::int16_t rows = rec.numLayers, cols = C;
    const bool valuesDone = EditPRFarray(rec.Values, rows, cols, first, second, layerEdit);
    std::int16_t fRows = rec.numLayers, fCols = C;
    const bool fractionsDone = EditPRFarray(rec.Fractions, fRows, fCols, first, second, layerEdit);
    if (!valuesDone && !fractionsDone) return false;
    // One successful edit of values or fractions is enough, and the new counts come from the one
    // that succeeded.
    if (!valuesDone) {
        rows = fRows;
        cols = fCols;
    }
    // The flags of layer r sit in row r - 1, so a layer's flags move from one row lower.
    std::int16_t gRows = rec.numLayers, gCols = C;
    // Layer 3 has its flags in row 2. Values below 1 pass unchanged, so that -1 still marks the
    // kind of edit.
    const auto flagRow = [](int p) { return p < 1 ? p : p - 1; };
    EditPRFarray(rec.VarFlags, gRows, gCols, layerEdit ? flagRow(first) : first,
                 layerEdit ? flagRow(second) : second, layerEdit);
    // This must be decided with the old counts, before numLayers and numLE are changed below.
    const bool insertion = OutOfRange(first, 0, layerEdit ? rec.numLayers : C);
    moveTexts(rec.ReadTexts, insertion ? second : first, insertion, layerEdit);
    if (layerEdit) {
        rec.numLayers = rows;
    } else {
        // The change is added instead of assigning cols, because PRFcolumns need not equal numLE.
        rec.numLE = static_cast<std::int16_t>(rec.numLE + (cols - C));
    }
    if (insertion) {
        // The column count is taken again after numLE has changed. The three arrays then get
        // exactly the bounds 0..numLayers and 0..n, and cells beyond those are dropped.
        const int n = PRFcolumns(rec);
        resizeKeeping(rec.Values, rec.numLayers, n);
        resizeKeeping(rec.Fractions, rec.numLayers, n);
        resizeKeeping(rec.VarFlags, rec.numLayers, n);
    }
    return true;
}

// Results are collected in F and copied to Fractions at the end; Values is read only. Column 0 of
// Fractions, and any column after numLE, comes out as zero.
void NormalisePRF(PRFrec& rec) {
    const int C = PRFcolumns(rec);
    const int N = rec.numLayers;
    // The inclusion column is the last of numLE. It is a volume fraction, not an amount, so it
    // stays out of the sum.
    const int K = rec.numLE - (rec.inclFL ? 1 : 0);
    if (N < 0 || C < 0) return;
    const auto value = [&](int r, int j) {
        return rec.Values.contains(r, j) ? rec.Values(r, j) : 0.0f;
    };
    vb::Array2D<float> F(0, N, 0, C);
    for (int r = 1; r <= N; ++r) {
        double s = 0;
        for (int j = 1; j <= K; ++j) s += value(r, j);
        // Amounts 2 and 6 have the sum 8 and become 0.25 and 0.75. The lower limit on the sum
        // avoids a division by zero in an empty layer.
        for (int j = 1; j <= K && j <= C; ++j)
            F(r, j) = s >= 0.0001 ? static_cast<float>(value(r, j) / s) : 0.0f;
    }
    // Each fraction is weighted with the layer thickness in column 0: a thickness of 40 with 0.25
    // and 0.75 adds 10 and 30 to the totals. The fractions of all layers must be ready before
    // this.
    for (int j = 1; j <= K && j <= C; ++j)
        for (int r = 1; r <= N; ++r) F(0, j) += F(r, j) * value(r, 0);
    if (rec.inclFL && rec.numLE >= 1 && rec.numLE <= C)
        for (int r = 1; r <= N; ++r) F(r, rec.numLE) = value(r, rec.numLE);
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= C; ++j)
            if (rec.Fractions.contains(i, j)) rec.Fractions(i, j) = F(i, j);
}

}  // namespace Mod
