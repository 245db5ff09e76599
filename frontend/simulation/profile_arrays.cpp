#include "frontend/simulation/profile_arrays.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <exception>
#include <optional>
#include <vector>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/sim_files.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Simulation {

vb::Array2D<float> PRFarr;
vb::Array2D<float> PRFarrSS;
vb::Array2D<float> PRFarrEq;
vb::Array2D<float> DisplayArr;
vb::Array2D<float> LayerSumArr;
std::int16_t NumLayers = 0;
std::int16_t NumLE = 0;
bool RoughFlag = false;
bool RoughFitFlag = false;
std::int16_t Decimals = 3;
std::string Separator = "  ";
std::array<std::string, 5> DefaultTexts = {"1000", "100", "", "0", "10"};
std::int16_t SelLayer = 0;
std::int16_t SelLE = 0;

std::string ReplaceWriter(const std::string& path, std::string_view text, bool& atOpen) {
    Mod::ReplaceStage stage = Mod::ReplaceStage::None;
    std::string why = Mod::ReplaceFile(path, text, &stage);
    atOpen = stage == Mod::ReplaceStage::Open;
    return why;
}

FileWriter PRFWriter = ReplaceWriter;

namespace {

// The arrays as the profile file last read or written holds them, with the file's path: what
// the window shows that is not in its file yet is what differs from these.
struct FileProfile {
    std::string path;
    std::int16_t layers = 0, elements = 0;
    int last = -1;
    vb::Array2D<float> values, steps, links;
};

FileProfile& fileProfile() {
    static FileProfile kept;
    return kept;
}

// The items of the profile file last read, as written there, by array, layer and column: a
// value still as read is written back as the file had it (every digit, the file's own form).
using ItemTexts = std::map<std::pair<int, int>, std::string>;
struct ReadTexts {
    ItemTexts values, steps;
    ItemTexts* of(const vb::Array2D<float>& array) {
        if (&array == &PRFarr) return &values;
        if (&array == &PRFarrSS) return &steps;
        return nullptr;
    }
};
ReadTexts& readTexts() {
    static ReadTexts kept;
    return kept;
}

}  // namespace

void ResetProfileState() {
    PRFarr.Erase();
    PRFarrSS.Erase();
    PRFarrEq.Erase();
    DisplayArr.Erase();
    LayerSumArr.Erase();
    NumLayers = 0;
    NumLE = 0;
    RoughFlag = RoughFitFlag = false;
    Decimals = 3;
    Separator = "  ";
    DefaultTexts = {"1000", "100", "", "0", "10"};
    SelLayer = SelLE = 0;
    fileProfile() = FileProfile{};
    readTexts() = ReadTexts{};
    PRFWriter = ReplaceWriter;
}

namespace {

const Mod::LogEltRec* ordinaryLE(int k) {
    const Mod::TargetRecList& t = Mod::STRfile.TRL;
    if (k < 1 || k > t.nLE || !t.LogElt.dimensioned() || k > t.LogElt.UBound()) return nullptr;
    return &t.LogElt(k);
}

// The logical element behind column k: the inclusion material for the last column with
// inclusions (none for voids).
const Mod::LogEltRec* propertiesOf(int k) {
    if (HasInclusions() && k == NumLE) return ordinaryLE(Mod::STRfile.Incl.HostLE);
    return ordinaryLE(k);
}

// The elements that are no inclusion column.
int ordinaryCount() {
    return HasInclusions() ? NumLE - 1 : NumLE;
}

int roundIndex(float v) {
    return vb::CInt(v);
}

}  // namespace

bool HasInclusions() {
    return Mod::STRfile.HasIncl != 0;
}

float LEMass(int k) {
    const Mod::LogEltRec* le = propertiesOf(k);
    return le ? le->AMass : 0.0f;
}

float LEDensity(int k) {
    const Mod::LogEltRec* le = propertiesOf(k);
    return le ? le->Density : 0.0f;
}

std::string DefaultAmountsText() {
    std::string text;
    for (int k = 1; k < NumLE; ++k) text += " 1";
    if (NumLE >= 1) text += HasInclusions() ? " 0" : " 1";
    return text;
}

void LayerAverages(int r) {
    const int m = NumLE;
    double S = 0, A = 0, B = 0;
    const int ordinary = ordinaryCount();
    for (int k = 1; k <= ordinary; ++k) {
        const double c = PRFarr(r, k);
        S += c;
        A += c * LEMass(k);
        B += c * LEDensity(k);
    }
    if (HasInclusions() && m >= 1) {
        const double c = PRFarr(r, m);
        S += c;
        // Voids add to the amounts only.
        A += c * LEMass(m);
        B += c * LEDensity(m);
    }
    if (S < 1e-16) {
        S = 1;
        PRFarr(r, 0) = 0;
    }
    DisplayArr(r, m + 3) = static_cast<float>(S / 100);
    if (A < 1e-16) A = 1;
    DisplayArr(r, m + 4) = static_cast<float>(A / 100);
    PRFarr(r, m + 3) = static_cast<float>(A / S);
    PRFarr(r, m + 4) = static_cast<float>(B / S);
}

void LayerThicknesses() {
    const int m = NumLE;
    for (int r = 1; r <= NumLayers; ++r) {
        const double t = PRFarr(r, 0);
        LayerSumArr(r, 0) = static_cast<float>(t);
        LayerSumArr(r, 1) = static_cast<float>(Mod::TFUToUgCm2(t, PRFarr(r, m + 3)));
        LayerSumArr(r, 2) = static_cast<float>(Mod::TFUToNm(t, PRFarr(r, m + 4)));
    }
}

void StepMolToRaw(int layer, float v, std::int16_t decimals, std::string& text, float& raw) {
    const int m = NumLE;
    float a = DisplayArr(layer, m + 3);
    if (a < 1e-16f) a = 1;
    const float amount = PRFarr(layer, SelLE);
    float b = amount / a;
    if (b < 1e-16f) b = 1;
    raw = amount * v / b;
    std::int16_t d = decimals;
    text = Mod::WriteLabel5(raw, d);
}

void NormaliseLinks(int mode) {
    const int n = NumLayers, m = NumLE;
    // Links name a layer or element from 1 up to the entry's own; a value below 1 (not set,
    // or no index at all) means the first.
    auto clampLink = [](float& v, int own) {
        if (v == 0 || roundIndex(v) < 1) v = 1;
        if (v > own) v = static_cast<float>(own);
    };
    for (int r = 1; r <= n; ++r) clampLink(PRFarrEq(r, 0), r);
    for (int r = 1; r <= n; ++r) {
        clampLink(PRFarrEq(r, 1), r);
        for (int k = 2; k <= m; ++k) clampLink(PRFarrEq(r, k), k);
    }

    auto layerPass = [n](int column) {
        for (int k = 1; k <= n; ++k)
            for (int l = k + 1; l <= n; ++l)
                if (PRFarrEq(l, column) == k)
                    for (int q = l + 1; q <= n; ++q)
                        if (PRFarrEq(q, column) == l) PRFarrEq(q, column) = static_cast<float>(k);
    };
    auto elementPass = [n, m] {
        for (int r = 1; r <= n; ++r)
            for (int l = 2; l <= m; ++l)
                for (int q = l + 1; q <= m; ++q)
                    if (PRFarrEq(r, q) == l)
                        for (int t = q + 1; t <= m; ++t)
                            if (PRFarrEq(r, t) == q) PRFarrEq(r, t) = static_cast<float>(l);
    };
    const int only = mode < 1 ? -1 : (mode - 1) % 3;
    if (only < 0 || only == 0) layerPass(0);
    if (only < 0 || only == 1) elementPass();
    if (only < 0 || only == 2) layerPass(1);

    for (int r = 1; r <= n; ++r) PRFarrSS(r, 0) = PRFarrSS(roundIndex(PRFarrEq(r, 0)), 0);
    for (int r = 1; r <= n; ++r) {
        const int g = roundIndex(PRFarrEq(r, 1));
        PRFarrSS(r, 1) = PRFarrSS(g, 1);
        for (int k = 2; k <= m; ++k) PRFarrSS(r, k) = PRFarrSS(g, roundIndex(PRFarrEq(r, k)));
    }
}

namespace {

// The run time's number of a failed write to an open file.
constexpr int kDeviceIO = 57;

void writeError(const std::string& path, int number, const std::string& description) {
    vb::MsgBox("writePRFs error for filename '" + path + " with error number: " +
                   std::to_string(number),
               vb::vbOKOnly, "Error: " + description);
}

// The last column of the layer rows: the amounts, then the roughness columns there are.
int lastValueColumn() {
    int last = NumLE;
    if (RoughFlag) ++last;
    if (RoughFitFlag) ++last;
    return last;
}

// The row text of the window's number format, where a value that format would change is
// written whole instead: the file is what the engine simulates and what the window reads
// back, so a value shown with fewer decimals than it has (an engine's 0.333333, a fitted
// thickness) keeps every digit the engine reads, and a value still as the file read gave it
// keeps the file's text, so that a save without an edit leaves the profile as it was.
std::string keptRowText(const vb::Array2D<float>& array, int r, int last, int decimals) {
    const ItemTexts* read = readTexts().of(array);
    std::string out;
    for (int c = 0; c <= last; ++c) {
        std::string t = Mod::Row2Str(array, r, c, c, "", decimals);
        if (t.empty()) return {};
        const auto kept = read ? read->find({r, c}) : ItemTexts::const_iterator{};
        if (read && kept != read->end() && std::strtof(kept->second.c_str(), nullptr) == array(r, c))
            t = kept->second;
        else if (decimals != 0 && std::strtof(t.c_str(), nullptr) != array(r, c))
            t = vb::ExactText(array(r, c));
        out += (c == 0 ? "" : Separator) + t;
    }
    return out;
}

void keepFileProfile(const std::string& path) {
    fileProfile() = FileProfile{DataPath(path), NumLayers, NumLE, lastValueColumn(), PRFarr, PRFarrSS, PRFarrEq};
}

// Rows 1..n, columns 0..last of two arrays alike.
bool sameRows(const vb::Array2D<float>& a, const vb::Array2D<float>& b, int n, int last) {
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c <= last; ++c) {
            const bool inA = a.contains(r, c), inB = b.contains(r, c);
            if (inA != inB || (inA && a(r, c) != b(r, c))) return false;
        }
    return true;
}

}  // namespace

void writePRFs(std::string& path) {
    if (path.empty()) return;
    const int n = NumLayers, m = NumLE;
    std::string text = std::to_string(n) + "\n";
    struct Block {
        const vb::Array2D<float>* array;
        const char* heading;
        int last;
        int decimals;
    };
    const Block blocks[] = {
        {&PRFarr, nullptr, lastValueColumn(), Decimals},
        {&PRFarrSS, "PRFarrSS:  the step size array", m, Decimals},
        {&PRFarrEq, "PRFarrEq:  the flags array for linking array element step sizes", m, 1},
    };
    for (const Block& b : blocks) {
        if (b.heading) text += std::string(" \n") + b.heading + "\n";
        for (int r = 1; r <= n; ++r) {
            const std::string row = keptRowText(*b.array, r, b.last, b.decimals);
            // Row2Str has shown why; nothing is written.
            if (row.empty()) {
                writeError(path, 0, "no row text");
                path.clear();
                return;
            }
            text += row + "\n";
        }
    }
    bool atOpen = false;
    const std::string why = PRFWriter(DataPath(path), text, atOpen);
    if (!why.empty()) {
        writeError(path, atOpen ? vb::errPathFileAccess : kDeviceIO, why);
        path.clear();
        return;
    }
    keepFileProfile(path);
}

bool ProfileUnsaved(const std::string& path) {
    if (path.empty() || !PRFarr.dimensioned()) return false;
    const FileProfile& kept = fileProfile();
    const int m = NumLE;
    return kept.path != DataPath(path) || kept.layers != NumLayers || kept.elements != m ||
           kept.last != lastValueColumn() ||
           !sameRows(kept.values, PRFarr, NumLayers, lastValueColumn()) ||
           !sameRows(kept.steps, PRFarrSS, NumLayers, m) || !sameRows(kept.links, PRFarrEq, NumLayers, m);
}

namespace {

// The items of one line into columns first..last of a row; missing items give 0 and, with
// positive, negative values 0 too.
void readRow(vb::Array2D<float>& array, int r, int first, int last, std::string line,
             bool positive) {
    std::string sep;
    ItemTexts* texts = readTexts().of(array);
    for (int c = first; c <= last; ++c) {
        const std::string item = Mod::NextItem(line, sep);
        float v = item.empty() ? 0.0f : static_cast<float>(vb::Val(item));
        if (positive && v < 0) v = 0;
        array(r, c) = v;
        if (texts && !item.empty() && vb::IsNumeric(item)) (*texts)[{r, c}] = Mod::Trim(item);
        sep.clear();
    }
}

}  // namespace

void ReadPRF(std::string& path) {
    const int m = NumLE;
    int counter = 0;
    const char* stage = " before reading PRFarr";
    auto fail = [&] {
        vb::MsgBox("ReadPRF error in file '" + path + " ' " + stage + " at line number " +
                       std::to_string(counter),
                   vb::vbOKOnly);
        path.clear();
    };
    std::vector<std::string> lines;
    std::size_t next = 0;
    int rowsRead = -1;
    readTexts() = ReadTexts{};
    try {
        const std::int16_t L = Mod::CountLines(DataPath(path));
        counter = L;
        RoughFitFlag = false;
        vb::DoEvents();
        auto read = path.empty() ? std::nullopt : platform::readLines(DataPath(path));
        if (!read || L < 0) {
            fail();
            return;
        }
        lines = std::move(*read);
        if (lines.empty()) {
            fail();
            return;
        }
        std::string first = lines[next++];
        std::string sep;
        double count = vb::Val(Mod::NextItem(first, sep));
        std::int16_t n = vb::CInt(count);
        if (n < 1) n = 1;
        if (n > L - 1) n = static_cast<std::int16_t>(L - 1);
        NumLayers = n;

        PRFarr.ReDim(0, n, 0, m + 5);
        PRFarrSS.ReDim(0, n, 0, m + 5);
        PRFarrEq.ReDim(0, n, 0, m + 5);
        DisplayArr.ReDim(0, n, 0, m + 5);
        LayerSumArr.ReDim(0, n, 0, 3);
        PRFarr(0, 0) = n;
        for (int k = 1; k <= m; ++k) {
            counter = k;
            PRFarr(0, k) = LEMass(k);
        }

        if (next < lines.size() && RoughFlag) {
            std::string s;
            if (Mod::NumItems(lines[next], s) > m + 1) RoughFitFlag = true;
        }
        for (int r = 1; r <= n; ++r) {
            counter = r;
            const std::string line = next < lines.size() ? lines[next] : std::string();
            readRow(PRFarr, r, 0, m + 5, line, true);
            for (int c = 0; c <= m + 5; ++c) PRFarrEq(r, c) = 0;
            PRFarrSS(r, 0) = 100;
            LayerAverages(r);
            for (int k = 1; k <= m; ++k) {
                std::string text;
                StepMolToRaw(r, 10.0f, Decimals, text, PRFarrSS(r, k));
            }
            ++next;
            if (next >= lines.size()) {
                rowsRead = r;
                break;
            }
        }
    } catch (const std::exception&) {
        fail();
        return;
    }

    // The two blocks are the window's own; a file without them keeps the steps above.
    auto block = [&](const char* marker, vb::Array2D<float>& array) {
        while (next < lines.size() && lines[next].find(marker) == std::string::npos) ++next;
        if (next >= lines.size()) return false;
        ++next;
        for (int r = 1; r <= NumLayers; ++r) {
            if (next >= lines.size()) return false;
            readRow(array, r, 0, m, lines[next++], false);
        }
        return true;
    };
    if (rowsRead < 0 && block("PRFarrSS", PRFarrSS)) block("PRFarrEq", PRFarrEq);

    try {
        if (rowsRead >= 0) NumLayers = static_cast<std::int16_t>(rowsRead);
        stage = " after reading arrays";
        NormaliseLinks(0);
        keepFileProfile(path);
    } catch (const std::exception&) {
        fail();
    }
}

void DefaultProfile() {
    const int m = NumLE;
    const int n = m;
    NumLayers = static_cast<std::int16_t>(n);
    int columns = m;
    if (RoughFlag) ++columns;
    if (RoughFitFlag) ++columns;
    PRFarr.ReDim(0, n, 0, columns);
    PRFarrSS.ReDim(0, n, 0, columns);
    PRFarrEq.ReDim(0, n, 0, columns);

    int substrate = 0;
    for (int k = 1; k <= m && substrate == 0; ++k) {
        const Mod::LogEltRec* le = ordinaryLE(k);
        if (le && le->Substrate != 0) substrate = k;
    }
    const int ordinary = substrate != 0 ? n - 1 : n;
    for (int r = 1; r <= ordinary; ++r) {
        PRFarrEq(r, 0) = static_cast<float>(r);
        for (int c = 1; c <= columns; ++c) PRFarrEq(r, c) = static_cast<float>(c);
        PRFarr(r, 0) = static_cast<float>(vb::Val(DefaultTexts[0]));
        PRFarrSS(r, 0) = static_cast<float>(vb::Val(DefaultTexts[1]));
        std::string amounts = DefaultAmountsText();
        std::string sep;
        for (int k = 1; k <= m; ++k) {
            PRFarr(r, k) = static_cast<float>(vb::Val(Mod::NextItem(amounts, sep)));
            sep.clear();
            PRFarrSS(r, k) = static_cast<float>(vb::Val(DefaultTexts[4]));
        }
        PRFarrSS(r, 1) = 0;
        if (RoughFlag) PRFarr(r, m + 1) = static_cast<float>(vb::Val(DefaultTexts[3]));
        if (RoughFitFlag) PRFarr(r, m + 2) = 0;
    }
    if (substrate != 0) {
        // The substrate layer: thick enough for any beam, its own element alone, nothing steps.
        PRFarr(n, 0) = 1e10f;
        PRFarrSS(n, 0) = 0;
        PRFarr(n, substrate) = 1;
    }
}

}  // namespace Simulation
