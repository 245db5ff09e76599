/*
 * Picks the totals of a sample out of the engine's report by searching for fixed phrases, and lays
 * them out as tab-separated text for the clipboard. GetTotals returns rows ended by carriage
 * returns in a fixed order: logical elements, the same without the last layer, real elements, the
 * same without the last layer, then two signal blocks with a row per particle spectrum. Both
 * tables take these rows by position, so a change to the order must be made in all three places.
 * The table of several samples shows each selected sample twice, first to measure the column
 * widths and then to write, and finally restores the remembered one.
 */
#include "frontend/tools/totals_tables.hpp"

#include <algorithm>
#include <exception>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/tools/charge_tables.hpp"
#include "frontend/tools/results_commands.hpp"

namespace Mod::TextResults {

namespace {

const std::string kTotal = "Total amount (1e15at/cm2):";
const std::string kNotLast = "Not considering last layer:";
const std::string kSignal = "Signal areas (in counts)";
// The end of the layer table's heading, after which the engine names its columns.
const std::string kLayerHeading = "r(1e22at/cm3)";

// Thrown once a warning has been shown, to leave GetTotals. It is not a std::exception, so the
// general handler there does not show a second warning.
struct Warned {};

[[noreturn]] void warn(const std::string& message) {
    ShowWarning(message, kTotalsWarningTitle);
    throw Warned{};
}

// The words of a text: runs of characters between blanks.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    // The added blank closes the last word. Only blanks separate words; a tab would stay inside
    // one.
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

std::string cells(const std::vector<std::string>& values) {
    std::string row;
    // The last value gets its tab too, so the number of tabs in a row is its number of cells,
    // which cellCount relies on.
    for (const std::string& v : values) row += v + "\t";
    return row;
}

// The words after key, taken from the third character after it.
std::vector<std::string> wordsAfter(const std::string& line, const std::string& key) {
    // The line must hold the key: the position is not checked here. A line that ends within two
    // characters after the key gives no words.
    const std::size_t at = line.find(key);
    const std::size_t from = at + key.size() + 2;
    return from < line.size() ? words(line.substr(from)) : std::vector<std::string>{};
}

// From start on, the first entry holding key (letter case counts); found only when it is
// not the last entry.
bool search(const std::vector<std::string>& report, std::size_t start, const std::string& key,
            std::size_t& found) {
    for (std::size_t i = start; i < report.size(); ++i) {
        if (report[i].find(key) == std::string::npos) continue;
        found = i;
        // Callers read the entry after the match, so a match in the last entry counts as not
        // found, and the search does not look further.
        return i + 1 < report.size();
    }
    return false;
}

// The row of the entry after a totals line: its values, or a placeholder of count tabs.
std::string notLastRow(const std::string& line, std::size_t count) {
    if (line.find(kNotLast) != std::string::npos) return cells(wordsAfter(line, kNotLast));
    // The placeholder is as wide as the totals row above it, and it keeps the later rows at their
    // positions.
    return Tabs(static_cast<int>(count));
}

// The rows of a totals text, without their carriage returns.
std::vector<std::string> rowsOf(const std::string& totals) {
    std::vector<std::string> rows;
    std::string row;
    for (char c : totals) {
        if (c == '\r') {
            rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    // Text after the last carriage return is dropped, so each row must be ended by one, as
    // GetTotals does.
    return rows;
}

// The number of tab-ended cells of a row.
int cellCount(const std::string& row) {
    return static_cast<int>(std::count(row.begin(), row.end(), '\t'));
}

int particleSpectra() {
    // Never negative, because GetTotals converts the count to an unsigned type.
    return std::max<int>(CountParticleSpectra(CurSample), 0);
}

// The current sample's totals, the viewer refreshed first.
std::string currentTotals() {
    TableLinks& l = tableLinks();
    // The refresh and the pending events come before the report is read, so that it can belong to
    // the current sample. Without a reportLines link the report is empty and GetTotals warns.
    if (l.refreshViewer) l.refreshViewer();
    vb::DoEvents();
    const std::vector<std::string> report = l.reportLines ? l.reportLines() : std::vector<std::string>{};
    return GetTotals(report, l.caption ? l.caption() : std::string(), particleSpectra());
}

// Samples selected in the sample selection, from 1.
std::vector<int> selectedSamples() {
    std::vector<int> out;
    const auto& selected = links().ordSelected;
    // Samples count from 1, the selection list from 0.
    for (int k = 1; k <= NumSamples; ++k)
        if (selected && selected(k - 1)) out.push_back(k);
    return out;
}

}  // namespace

std::string GetTotals(const std::vector<std::string>& report, const std::string& caption,
                      int particleSpectra) {
    // Declared outside the try block: after a warning the rows gathered so far are still returned,
    // so callers must expect fewer rows than the full set.
    std::string totals;
    try {
        if (report.size() < 2) warn("Unknown error");
        const std::size_t last = report.size() - 1;
        const std::string in = " in " + caption;
        std::size_t i = 0;
        if (!search(report, 1, kTotal, i)) warn("Something wrong:  could not find Logical Element Totals " + in);
        const std::vector<std::string> logical = wordsAfter(report[i], kTotal);
        totals += cells(logical) + "\r";
        std::size_t e = i + 1;
        totals += notLastRow(report[e], logical.size()) + "\r";
        if (e == last) warn("Unknown error");
        if (!search(report, e + 1, kTotal, i)) warn("Something wrong:  could not find Real Element Totals " + in);
        const std::vector<std::string> real = wordsAfter(report[i], kTotal);
        totals += cells(real) + "\r";
        e = i + 1;
        totals += notLastRow(report[e], real.size()) + "\r";
        const auto p = static_cast<std::size_t>(particleSpectra);
        std::size_t t = 0;
        if (e == last || !search(report, e + 1, kSignal, t))
            warn("Something wrong:  could not find Signal Area Totals (background subtracted)" + in);
        auto signalRows = [&](std::size_t title) {
            // The entry after the title is a heading, and the first word of each row is its label.
            // With the title at 40 and p = 2, rows 42 and 43 are read. A report cut short here
            // makes at() throw, which ends in the "Unknown error" warning.
            for (std::size_t r = title + 2; r <= title + 1 + p; ++r) {
                std::vector<std::string> w = words(report.at(r));
                if (!w.empty()) w.erase(w.begin());
                totals += cells(w) + "\r";
            }
        };
        signalRows(t);
        // The entry right after the block is passed over: with the title at 40 and p = 2 that is
        // 44, and the search goes on from 45.
        const std::size_t skipped = t + 2 + p;
        if (skipped >= last || !search(report, t + 3 + p, kSignal, t))
            warn("Something wrong:  could not find Signal Area Totals (background not subtracted)" + in);
        signalRows(t);
    } catch (const Warned&) {
    } catch (const std::exception&) {
        ShowWarning("Unknown error", kTotalsWarningTitle);
    }
    return totals;
}

std::vector<std::string> RealElementNames(const std::vector<std::string>& report) {
    std::size_t logical = 0, real = 0, title = 0;
    if (!search(report, 1, kTotal, logical)) return {};
    if (search(report, logical + 2, kTotal, real)) {
        // Walks upwards from the real totals to the entry after the logical ones, so the heading
        // nearest above the real totals wins. With logical = 10 and real = 20, k runs from 19 down
        // to 11.
        for (std::size_t k = real; k-- > logical + 1;) {
            const std::size_t at = report[k].find(kLayerHeading);
            if (at != std::string::npos) return words(report[k].substr(at + kLayerHeading.size()));
        }
    }
    // Without a layer heading, the names come from the heading under the first signal title, less
    // its first word.
    if (search(report, logical + 1, kSignal, title)) {
        std::vector<std::string> w = words(report[title + 1]);
        if (!w.empty()) w.erase(w.begin());
        return w;
    }
    return {};
}

std::string TotalsOneSample() {
    const std::vector<std::string> rows = rowsOf(currentTotals());
    std::size_t next = 0;
    // Rows are handed out in order, and missing ones read as empty, so the labels appear even
    // after a failed search. Each statement calls this once, which keeps the order fixed.
    auto row = [&] { return next < rows.size() ? rows[next++] : std::string(); };
    std::string text = "Log Elt Totals\t\t" + row() + "\r";
    text += "\tnot last layer\t" + row() + "\r";
    text += "RealElt Totals\t\t" + row() + "\r";
    text += "\tnot last layer\t" + row() + "\r";
    const int p = particleSpectra();
    for (const char* block : {"Signal Areas, background subtracted", "Signal Areas, background not subtracted"}) {
        text += std::string(block) + "\r";
        for (int e = 1; e <= p; ++e) text += "Geometry #" + std::to_string(e) + "\t\t" + row() + "\r";
    }
    return text;
}

std::string TotalsTable() {
    TableLinks& l = tableLinks();
    const std::int16_t remembered = CurSample;
    if (l.showOrdEditor) l.showOrdEditor();
    if (!l.ordListIndex || l.ordListIndex() < 0) return {};
    const std::vector<int> samples = selectedSamples();
    // Widths start at 1, so that a group keeps a column even when no sample yields rows.
    int d = 1, lCount = 1, r = 1;
    // The names over the real-element columns are the report's own, in its order: a compound
    // logical element stands there as the elements the engine split it into.
    std::vector<std::string> reportNames;
    for (int k : samples) {
        qvrcontrol().showSample(static_cast<std::int16_t>(k));
        const std::vector<std::string> rows = rowsOf(currentTotals());
        d = std::max(d, particleSpectra());
        if (!rows.empty()) lCount = std::max(lCount, cellCount(rows[0]));
        if (rows.size() > 2) r = std::max(r, cellCount(rows[2]));
        std::vector<std::string> names =
            RealElementNames(l.reportLines ? l.reportLines() : std::vector<std::string>{});
        if (!names.empty()) reportNames = std::move(names);
    }
    std::string table = "Sample#\tLog Elt Totals (TFU)" + Tabs(2 * lCount) + "RealElt Totals (TFU)" +
                        Tabs(2 * r) + "Signal Areas (counts), background subtracted" + Tabs(d * r) +
                        "Signal Areas (counts), background not subtracted\n";
    std::string dets;
    for (int det = 1; det <= d; ++det) dets += "Det" + std::to_string(det) + Tabs(r);
    // With lCount = 2, r = 3 and d = 2, the groups start in columns 2 and 4 (logical), 6 and 9
    // (real), 12 and 18 (signals); the tab counts here and in the title row must agree on that.
    table += Tabs(lCount + 1) + "NoLast" + Tabs(lCount + r) + "NoLast" + Tabs(r) + dets + dets + "\n";
    std::string les, elements;
    const SampleRec* current = CurSample >= 1 && CurSample < static_cast<int>(Samples.size())
                                   ? &Samples[static_cast<std::size_t>(CurSample)]
                                   : nullptr;
    const int m = current ? current->MatrixCount + current->MoleculeCount : 0;
    int named = 0;
    for (int i = 1;
         i <= m && i <= lCount && i <= STRfile.TRL.nLE && i <= STRfile.TRL.LogElt.UBound();
         ++i, ++named)
        les += STRfile.TRL.LogElt(i).Name + "\t";
    // Each group of names spans its group of values, so that the next group's names stand over
    // the next group's values.
    les += Tabs(lCount - named);
    if (reportNames.empty())
        for (int i = 1; i <= ElementList.Nelts && i <= ElementList.Names.UBound(); ++i)
            reportNames.push_back(ElementList.Names(i));
    named = 0;
    for (const std::string& name : reportNames) {
        // Names beyond the measured width would push the following groups out of line.
        if (named == r) break;
        elements += name + "\t";
        ++named;
    }
    elements += Tabs(r - named);
    table += "\t" + les + les;
    // Two groups of real totals and d groups in each of the two signal blocks: for d = 2, six
    // copies.
    for (int i = 0; i < 2 * d + 2; ++i) table += elements;
    table += "\n";

    for (int k : samples) {
        qvrcontrol().showSample(static_cast<std::int16_t>(k));
        const std::vector<std::string> rows = rowsOf(currentTotals());
        std::size_t next = 0;
        auto padded = [&](int width) {
            // A missing row becomes a full width of empty cells, so the columns after it stay in
            // place.
            const std::string row = next < rows.size() ? rows[next++] : std::string();
            return row + Tabs(width - cellCount(row));
        };
        std::string line = std::to_string(k) + "\t";
        line += padded(lCount);
        line += padded(lCount);
        line += padded(r);
        line += padded(r);
        // Each block is padded to D spectra, so that the second block stands under its header
        // for a sample with fewer particle spectra.
        const int p = particleSpectra();
        for (int block = 0; block < 2; ++block) {
            for (int e = 0; e < p; ++e) line += padded(r);
            // With d = 3, p = 1 and r = 4, one row and 8 tabs fill the 12 cells of the block.
            line += Tabs((d - p) * r);
        }
        table += line + "\n";
    }
    CurSample = remembered;
    qvrcontrol().showSample(remembered);
    return table;
}

void TotalsMouseDown(int button) {
    // Cleared before the button is looked at, so a button other than 1 or 2 leaves the clipboard
    // empty.
    vb::clipboard().clear();
    if (button == 1) vb::clipboard().setText(TotalsOneSample());
    if (button == 2) vb::clipboard().setText(TotalsTable());
}

}  // namespace Mod::TextResults
