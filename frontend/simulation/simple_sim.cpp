/*
 * Holds the simulator window's state and its working copy of the profile in two function-local
 * statics, and supplies the rules the window applies to them. Engine states are plain codes:
 * CheckedState derives the next one, and the caption and tooltip functions look it up in a single
 * table. The entry helpers split typed text item by item and reduce each number to a single, the
 * precision the arrays hold. The row and charge functions change only the container passed in, so
 * layer counts kept elsewhere have to be adjusted by the caller.
 */
#include "frontend/simulation/simple_sim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/sim_files.hpp"

namespace Simulation {

namespace {

struct StateText {
    std::int16_t code;
    const char* word;
    const char* tip;
};

const StateText kStates[] = {
    {0, "not running", "QVR is not running"},
    {1, "initialising", "QVR is initialising its internal arrays:  this may take many seconds"},
    {2, "running",
     "QVR has initialised its internal arrays and is running a new simulation "},
    {3, "waiting",
     "QVR has initialised its internal arrays and is waiting for instructions to simulate "
     "again"},
    {4, "terminated", "QVR has been given the command to terminate"},
    {-1, "commanded to initialise",
     "QVR is commanded to initialise its internal arrays:  this may take many seconds"},
    {-2, "commanded to run",
     "QVR has initialised its internal arrays and is is commanded to run a new simulation "},
    {-3, "exited in error", "QVR has found some problem and has exited prematurely"},
};

// Found by search rather than by index, since codes run below zero; callers have to handle the
// null returned for an unlisted code.
const StateText* stateText(std::int16_t code) {
    for (const StateText& s : kStates)
        if (s.code == code) return &s;
    return nullptr;
}

// An empty optional means the file could not be read, which keeps it apart from an empty file. The
// text is rebuilt with a newline after each line, the last included.
std::optional<std::string> readWhole(const std::string& path) {
    const auto lines = platform::readLines(path);
    if (!lines) return std::nullopt;
    std::string text;
    for (const std::string& l : *lines) text += l + "\n";
    return text;
}

}  // namespace

std::function<void()> prfRoughness;
std::function<void(const std::string&)> chargeDialog;

SimpleSimState& simpleSim() {
    static SimpleSimState state;
    return state;
}

// Assigns into the existing objects, so references obtained earlier stay valid. The two hooks
// prfRoughness and chargeDialog are left installed.
void ResetSimpleSim() {
    simpleSim() = SimpleSimState{};
    simpleSimProfile() = SimpleSimProfile{};
}

std::string Frame3Caption(std::int16_t code) {
    const StateText* s = stateText(code);
    return std::string("QVR Controller : QVR state is ") + (s ? s->word : "");
}

std::string Frame3TTT(std::int16_t code) {
    const StateText* s = stateText(code);
    return s ? s->tip : "";
}

std::int16_t CheckedState(std::int16_t previous, std::int16_t engines, bool reportChanged) {
    // A command code is the negative of the state it leads to, so with an engine present -1
    // (commanded to initialise) becomes 1 (initialising).
    const int magnitude = std::abs(static_cast<int>(previous));
    if (engines <= 0) return magnitude == 1 || magnitude == 2 ? -3 : 0;
    if (!reportChanged) return static_cast<std::int16_t>(magnitude);
    return 3;
}

bool StopEndsProcess(std::int16_t state) {
    return state == 0 || state == 1 || state == 4;
}

std::vector<float> ChargeLinkFactors(const Mod::SampleRec& sample) {
    const int s = std::max<int>(0, sample.NumSpectra);
    std::vector<float> factors(static_cast<std::size_t>(s) + 1, 0.0f);
    // Spectra may hold fewer entries than NumSpectra announces; the factors beyond it, and the
    // extra last element, stay 0.
    for (int k = 0; k < s && k < static_cast<int>(sample.Spectra.size()); ++k) {
        const std::string& c = sample.Spectra[static_cast<std::size_t>(k)].LinkChar;
        factors[static_cast<std::size_t>(k)] = c == "(" || c == "<" || c == "[" ? 1.0f : 0.0f;
    }
    return factors;
}

// The 0 for a missing file equals the start value of TimeNow and TimeThen.
std::int64_t ReportTime(const std::string& name) {
    const auto stamp = platform::fileStamp(DataPath(name));
    return stamp ? stamp->mtimeNs : 0;
}

std::string CopyKeepingOriginal(const std::string& target, const std::string& source,
                                std::set<std::string>& backedUp) {
    if (!DataFileExists(source)) return {};
    const auto text = readWhole(DataPath(source));
    if (!text) return "cannot read " + source;
    const std::string targetPath = DataPath(target);
    // A target that already holds the text keeps its time stamp: an engine in repeat mode
    // takes a rewritten geometry or batch file for a change and simulates again.
    if (platform::fileExists(targetPath)) {
        const auto now = readWhole(targetPath);
        // Returns before the target is recorded in backedUp, so a later copy with different text
        // still saves the original.
        if (now && *now == *text) return {};
    }
    const std::string key = platform::nameOf(targetPath);
    if (!backedUp.count(key)) {
        if (platform::fileExists(targetPath)) {
            const auto original = readWhole(targetPath);
            if (!original) return "cannot read " + target;
            const std::string why = Mod::ReplaceFile(targetPath + ".bak", *original);
            if (!why.empty()) return why;
        }
        // Recorded only once the backup is written, so a failed backup is tried again on the next
        // call. A target that did not exist is recorded too; otherwise the next copy would save
        // our own output as the original.
        backedUp.insert(key);
    }
    return Mod::ReplaceFile(targetPath, *text);
}

std::string DecimalsFormat(int n) {
    return n <= 0 ? "#0" : "#0." + std::string(static_cast<std::size_t>(n), '0');
}

std::string DecimalsText(float v, int n) {
    return Mod::TrimZeros(vb::Format(v, DecimalsFormat(n)));
}

// With n = 2, 1.5 gives "1.5", which reads back equal and is shown; 0.1234 gives "0.12", which
// does not, so its exact text is used.
std::string BoxValueText(float v, int n) {
    const std::string t = DecimalsText(v, n);
    return std::strtof(t.c_str(), nullptr) == v ? t : vb::PlainExactText(v);
}

std::string InclusionText(int type, const std::string& name) {
    const char* const words[] = {"No inclusions", "Spherical inclusions", "Cylindrical inclusions"};
    std::string text = type >= 0 && type <= 2 ? words[type] : "";
    if (!name.empty()) text += " (" + name + ")";
    return text;
}

// With three elements the column is 4, or 5 when the inclusions' flag takes column 4.
int RoughnessColumn(const Mod::PRFrec& record) {
    if (!record.roughFL) return -1;
    return record.numLE + 1 + (record.inclFL ? 1 : 0);
}

bool CanonicalEntry(std::string& text) {
    std::string blank = " ";
    text = Mod::SqueezeChar(text, blank);
    if (text.empty()) return true;
    // Each number in the shortest form that still means the single it was typed as, so that
    // the form shown for the second Enter is the value that Enter takes.
    std::string rest = text;
    std::string joined;
    bool same = true;
    while (!Mod::Trim(rest).empty()) {
        std::string separator;
        const std::string item = Mod::NextItem(rest, separator, false);
        const std::string exact = vb::ExactText(static_cast<float>(vb::Val(item)));
        // Only a changed number counts: "1.50" becomes "1.5" and gives false, and a second call on
        // that text gives true. Surplus blanks alone do not.
        if (exact != item) same = false;
        joined += exact + " ";
    }
    text = Mod::Trim(joined);
    return same;
}

// For a model other than 6, 20 typed at thickness 500 stores 100; 60 also warns but is stored; 100
// stores nothing and puts 50 in the box.
RoughnessEntry RoughnessEntryOf(float typed, int model, float thickness) {
    RoughnessEntry e;
    const float limit = model == 6 ? 1.0f : 100.0f;
    e.warn = typed >= limit / 2;
    if (typed >= limit) {
        e.replacement = vb::ShortText(limit / 2);
        return e;
    }
    e.store = true;
    e.value = model == 6 ? typed : typed * thickness / 100;
    return e;
}

std::vector<float> CompositionItems(const std::string& text, int count) {
    std::vector<float> items(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    std::string rest = text;
    for (int j = 0; j < count; ++j) {
        std::string separator;
        const std::string item = Mod::NextItem(rest, separator);
        if (item.empty()) break;
        items[static_cast<std::size_t>(j)] = static_cast<float>(vb::Val(item));
    }
    return items;
}

// With n = 3, "30 70 5" keeps 30 and 70 and turns the 5 into 0.05. When the result is false,
// rebuilt may hold only the leading items and must not be used.
bool PercentWithInclusions(const std::string& text, int n, std::string& rebuilt) {
    std::string rest = text;
    rebuilt.clear();
    for (int j = 1; j < n; ++j) {
        std::string separator;
        const std::string item = Mod::NextItem(rest, separator);
        if (item.empty()) return false;
        rebuilt += item + " ";
    }
    std::string separator;
    const std::string last = Mod::NextItem(rest, separator);
    separator.clear();
    if (last.empty() || !Mod::NextItem(rest, separator).empty()) return false;
    rebuilt += vb::ExactText(static_cast<float>(vb::Val(last) / 100));
    return true;
}

float ToggledFlag(float v) {
    // 0 gives 1, and 1 gives 2 and so 0; 0.5 gives 1.5, which rounds to 2 and so also gives 0.
    return static_cast<float>(std::fmod(std::nearbyint(static_cast<double>(v) + 1), 2.0));
}

int SurfaceLayers(float v, int layers) {
    int n = static_cast<int>(std::floor(v));
    if (n < 1) n = 1;
    // The upper bound is applied last, so it wins over the minimum of 1 when layers is 0.
    if (n > layers) n = layers;
    return n;
}

bool CopyLayerRow(vb::Array2D<float>& values, int layers, int columns, int p, int at) {
    // Row p has to exist already, while at may be layers + 1, which appends the copy.
    if (p < 0 || at < 0 || p - 1 > layers || at - 1 > layers || p > layers) return false;
    vb::Array2D<float> grown(layers + 1, columns);
    for (int r = 0; r <= layers + 1; ++r)
        for (int j = 0; j <= columns; ++j) {
            // Both p and from count rows of the old matrix. With 3 layers, p = 1 and at = 3, new
            // rows 0 to 4 come from old rows 0, 1, 2, 1, 3.
            const int from = r < at ? r : r == at ? p : r - 1;
            grown(r, j) = values(from, j);
        }
    values = grown;
    return true;
}

bool DeleteLayerRow(vb::Array2D<float>& values, int layers, int columns, int p) {
    if (layers <= 1 || p < 1 || p > layers) return false;
    vb::Array2D<float> shrunk(layers - 1, columns);
    // Row 0 survives because p is at least 1. With 3 layers and p = 2, new rows 0 to 2 come from
    // old rows 0, 1, 3.
    for (int r = 0; r <= layers - 1; ++r)
        for (int j = 0; j <= columns; ++j) shrunk(r, j) = values(r < p ? r : r + 1, j);
    values = shrunk;
    return true;
}

std::vector<int> ChainCharges(std::vector<ChargeLink>& spectra, int a, float charge) {
    std::vector<int> changed;
    if (a < 0 || a >= static_cast<int>(spectra.size())) return changed;
    // The old charge has to be read before it is overwritten, as the ratio for the linked spectra
    // depends on it.
    const float old = spectra[static_cast<std::size_t>(a)].charge;
    const float ratio = old > 0 ? charge / old : 1.0f;
    spectra[static_cast<std::size_t>(a)].charge = charge;
    changed.push_back(a);
    // Only later spectra are searched, so the recursion ends even if links form a circle. linkNum
    // counts from 1, hence a + 1.
    for (int i = a + 1; i < static_cast<int>(spectra.size()); ++i) {
        const ChargeLink& s = spectra[static_cast<std::size_t>(i)];
        if (s.linkNum != a + 1 || s.factor == 0) continue;
        // If spectrum 0 goes from 10 to 12, the ratio 1.2 takes a linked 5 to 6, and that call in
        // turn takes a 20 linked to it to 24.
        const std::vector<int> more = ChainCharges(spectra, i, ratio * s.charge);
        changed.insert(changed.end(), more.begin(), more.end());
    }
    return changed;
}

SimpleSimProfile& simpleSimProfile() {
    static SimpleSimProfile profile;
    return profile;
}

// Changes the record as well: its value array is replaced by the reshaped one, so both start out
// with the same shape and contents. The selection in curLayer and curLE is left as it was.
void TakeWorkingCopy(Mod::PRFrec& record) {
    SimpleSimProfile& p = simpleSimProfile();
    p.numLayers = record.numLayers;
    p.numLEcols = record.numLE;
    p.numCols = Mod::PRFcolumns(record);
    // Re-dimensioned with its contents kept where the old and new shapes overlap.
    vb::Array2D<float> values(p.numLayers, p.numCols);
    for (int r = 0; r <= p.numLayers; ++r)
        for (int j = 0; j <= p.numCols; ++j)
            if (record.Values.contains(r, j)) values(r, j) = record.Values(r, j);
    record.Values = values;
    p.LayerValues = values;
    p.LayerFractions.ReDim(p.numLayers, p.numCols);
}

}  // namespace Simulation
