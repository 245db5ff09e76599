// Clipboard tables of many samples (see the header).

#include "frontend/main/clipboard_tables.hpp"

#include <cmath>
#include <vector>

#include "frontend/main/associations.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"

namespace Mod {

namespace {

constexpr char kTab = '\t';
constexpr char kLF = '\n';

// Trim removes any blank the conversion puts around the digits, so a cell holds the number alone.
std::string number(float v) {
    return Trim(vb::ShortText(v));
}

// With no ordSelected installed, no sample counts as selected, and the tables come out with their
// headings but no sample rows.
bool selected(int i) {
    const auto& w = clipboardTableWindows();
    return w.ordSelected && w.ordSelected(i);
}

// The sample selection is shown when it is not open, so that its list exists.
void openSelection() {
    const auto& w = clipboardTableWindows();
    if (w.ordEditorOpen && !w.ordEditorOpen() && w.showOrdEditor) w.showOrdEditor();
}

// Calling an empty std::function throws, so a button that no window has installed is skipped here.
void press(const std::function<void()>& button) {
    if (button) button();
}

// Sample i (0-based) chosen in the sample selector, whose Click shows it.
void selectSample(int i) {
    auto& view = qvrcontrol();
    // CurSample counts from 1 and the list index from 0: i = 2 makes sample 3 current at index 2.
    CurSample = static_cast<std::int16_t>(i + 1);
    const bool on = view.enabled(ListId::Combo1);
    // The list is disabled while its index changes and then gets its earlier state back, so one
    // that was already disabled stays so. The Click is called explicitly below, after the flag is
    // set.
    view.setEnabled(ListId::Combo1, false);
    view.setListIndex(ListId::Combo1, i);
    view.setEnabled(ListId::Combo1, on);
    QVRcontrol::SampleClickArmed = true;
    QVRcontrol::Combo1_Click();
}

// The items of a peaks-and-edges file: comma- or line-separated.
std::vector<std::string> peakItems(const std::string& name) {
    auto lines = platform::readLines(platform::joinPath(FilePath, name));
    // Both passes of PutOnClipboardPeaks read through here, so a file that cannot be read ends
    // that table in its catch block.
    if (!lines) throw vb::RuntimeError(vb::errFileNotFound, "File not found: " + name);
    std::vector<std::string> out;
    for (const std::string& line : *lines) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = line.find(',', start);
            // Empty pieces are kept: "a,,b" gives three items and an empty line gives one. Callers
            // look for words inside an item, so an empty item matches none of them.
            out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

bool holds(const std::string& item, const char* word) {
    return item.find(word) != std::string::npos;
}

// The number of a text cut from a peak item; a text that is none ends the table.
float peakValue(const std::string& item, const std::string& start, const std::string& end) {
    // The exception is caught in PutOnClipboardPeaks, so one unreadable mean or width gives up the
    // whole table rather than leaving a zero that would look like an absent peak.
    bool missing = false;
    const std::string text = FilterString(item, start, end, missing);
    bool notNumeric = false;
    const double v = ParseNumber(text, notNumeric);
    if (missing || notNumeric || text.empty())
        throw vb::RuntimeError(13, "Type mismatch: " + item);
    return static_cast<float>(v);
}

// Peak matrix (row, spectrum, column), all zero.
struct Matrix {
    // Both extents include index 0, so they are one larger than the highest spectrum and column
    // number.
    int spectra = 0, columns = 0;
    std::vector<float> cells;
    // Rows, spectra and columns are used from 1; cell (row, 0, 0) holds the sample number. For
    // rows = 2, e = 3, w = 4 the size is 3 * 4 * 5 = 60 cells.
    Matrix(int rows, int e, int w) : spectra(e + 1), columns(w + 1) {
        cells.assign(static_cast<std::size_t>((rows + 1) * spectra * columns), 0.0f);
    }
    float& at(int row, int spectrum, int column) {
        // With 4 spectra and 5 columns, at(1, 2, 3) is cell (1 * 4 + 2) * 5 + 3 = 33. Nothing
        // checks the range, so callers must stay within the sizes given to the constructor.
        return cells[static_cast<std::size_t>((row * spectra + spectrum) * columns + column)];
    }
};

}  // namespace

// The single instance is created on first use, so windows can install their functions in any
// order.
ClipboardTableWindows& clipboardTableWindows() {
    static ClipboardTableWindows windows;
    return windows;
}

// The comparison is strict: with the default tolerance, 100 and 104 match but 100 and 105 do not.
bool PeaksMatch(float& a, float& b, float& tolerance) {
    if (tolerance == 0) tolerance = 5;
    return std::fabs(a - b) < tolerance;
}

// Visits each selected sample, collects its row in memory and fills the clipboard only at the end,
// so a failure leaves the clipboard empty. Unlike the other two tables, it passes the exception on
// to its caller after restoring the starting sample.
void CopyRoIfitTable() {
    const auto& w = clipboardTableWindows();
    const std::int16_t remembered = CurSample;
    // "RoI refresh" ends the SSU mode, so the mode is the one of the click.
    const bool ssu = w.fitSSUMode && w.fitSSUMode();
    vb::clipboard().clear();
    openSelection();
    int scroll = w.roiFitScroll ? w.roiFitScroll() : 0;
    std::string text = std::string("Sample") + kTab + (w.roiFitTitle ? w.roiFitTitle(scroll) : "") + kLF;
    // SSU must come last, because the RoI refresh before it ends that mode.
    auto pressAll = [&] {
        press(w.fitSepSpectra);
        press(w.fitRoIRefresh);
        if (ssu) press(w.fitSSU);
    };
    // The starting sample is made current again whatever a visited sample does.
    auto backToStart = [&] {
        // The selector is clicked only when the sample really changed; the assignment after it
        // also covers a start with no current sample, where remembered is below 1.
        if (remembered >= 1 && CurSample != remembered) selectSample(remembered - 1);
        CurSample = remembered;
    };
    try {
        for (int i = 0; i < NumSamples; ++i) {
            if (!selected(i)) continue;
            selectSample(i);
            pressAll();
            // A variable is needed because the function takes a reference. The row's line feed is
            // added here, once.
            int noLineFeed = -1;
            text += " " + std::to_string(i + 1) + kTab + (w.roiFitValues ? w.roiFitValues(noLineFeed) : "") + kLF;
            press(w.fitWindowsToFront);
            vb::DoEvents();
            // This refresh ends the SSU mode again; the next pressAll restores it from the value
            // saved at the start.
            press(w.fitRoIRefresh);
        }
    } catch (const std::exception&) {
        backToStart();
        throw;
    }
    backToStart();
    vb::clipboard().setText(text);
    // Redraws the plot for the starting sample, in the mode it had at the click.
    pressAll();
}

// Any nonzero realElements selects the real-element plot; the argument is only read. A failure
// ends in a message box, with the clipboard already cleared.
void PutOnClipboardRoIfit(std::int16_t& realElements) {
    const auto& w = clipboardTableWindows();
    const bool real = realElements != 0;
    const std::int16_t remembered = CurSample;
    vb::clipboard().clear();
    try {
        openSelection();
        if (w.showProfileRoI) w.showProfileRoI(real);
        const int scroll = w.profileRoIScroll ? w.profileRoIScroll(real) : 0;
        // The heading is taken once, for the sample current at the start, and serves all rows.
        std::string text = std::string("Sample") + kTab +
                           (w.profileRoITitle ? w.profileRoITitle(real, CurSample, scroll) : "") + kLF;
        for (int i = 0; i < NumSamples; ++i) {
            if (!selected(i)) continue;
            selectSample(i);
            text += std::to_string(i + 1) + kTab +
                    (w.profileRoIValues ? w.profileRoIValues(real, i + 1, std::string(1, kTab)) : "");
            if (w.profileToFront) w.profileToFront(real);
        }
        // A remembered value of 0 means no sample was current, and there is then no list index to
        // go back to.
        if (remembered >= 1) selectSample(remembered - 1);
        vb::clipboard().setText(text);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PutOnClipboardRoIfit warning");
    }
}

// Works in two passes over the peak files: the first finds the matrix sizes, the second fills the
// raw matrix A. B then takes A's peaks and edges rearranged under those of the first row, and both
// are written below shared headings.
void PutOnClipboardPeaks() {
    const auto& w = clipboardTableWindows();
    auto& view = qvrcontrol();
    const std::int16_t remembered = CurSample;
    vb::clipboard().clear();
    try {
        openSelection();
        // Counting pass: the largest numbers of peaks, edges and spectra, and the files read.
        int f = 0, c = 0, e = 0;
        // Maps matrix rows to samples, since samples without a file get no row. If samples 1 and 3
        // are read, rows is {0, 2}, and matrix row 2 carries sample number 3.
        std::vector<int> rows;  // the 0-based samples whose file was read
        for (int i = 0; i < NumSamples; ++i) {
            if (!selected(i)) continue;
            CurSample = static_cast<std::int16_t>(i + 1);
            view.showSample(CurSample);
            press(w.fitRefresh);
            vb::DoEvents();
            std::int16_t sample = static_cast<std::int16_t>(i + 1);
            const std::string name = PeakFileName(sample);
            std::int16_t mode = 10;
            const bool exists = FileExists(name, mode);
            if (mode == 0) return;  // the user stopped in the existence check
            if (!exists) continue;
            int spectra = 0, peaks = 0, edges = 0;
            for (const std::string& item : peakItems(name)) {
                if (holds(item, "Spectrum")) {
                    ++spectra;
                    // Counting restarts at each spectrum, so f and c become the largest numbers
                    // within one spectrum: 3 peaks in one and 5 in the next give f = 5.
                    peaks = edges = 0;
                } else if (holds(item, "Peak")) {
                    f = std::max(f, ++peaks);
                } else if (holds(item, "Edge")) {
                    c = std::max(c, ++edges);
                }
            }
            e = std::max(e, spectra);
            rows.push_back(i);
        }
        // The filling pass needs only the files, so the starting sample is shown again before it.
        CurSample = remembered;
        view.showSample(CurSample);
        press(w.fitRefresh);

        const int d = static_cast<int>(rows.size());
        // Each spectrum's columns are f peak means, f peak widths, c edge means, c edge widths.
        // With f = 3 and c = 1, h is 6 and cells 8: means in 1 to 3, widths in 4 to 6, the edge in
        // 7 and 8.
        const int h = 2 * f, o = 2 * c, cells = h + o;
        Matrix A(d, e, cells), B(d, e, cells);
        // Filling pass.
        for (int r = 1; r <= d; ++r) {
            const int i = rows[static_cast<std::size_t>(r - 1)];
            A.at(r, 0, 0) = B.at(r, 0, 0) = static_cast<float>(i + 1);
            std::int16_t sample = static_cast<std::int16_t>(i + 1);
            int spectrum = 0, peak = 0, edge = 0;
            for (const std::string& item : peakItems(PeakFileName(sample))) {
                if (holds(item, "Spectrum")) {
                    ++spectrum;
                    peak = edge = 0;
                } else if (holds(item, "Peak") && spectrum >= 1) {
                    // Peaks ahead of the first spectrum are left out, because spectrum 0 is
                    // reserved for the sample number.
                    ++peak;
                    A.at(r, spectrum, peak) = peakValue(item, "mean=", "FWHM=");
                    A.at(r, spectrum, f + peak) = peakValue(item, "FWHM=", "");
                } else if (holds(item, "Edge") && spectrum >= 1) {
                    ++edge;
                    A.at(r, spectrum, h + edge) = peakValue(item, "mean=", "FWHM=");
                    A.at(r, spectrum, h + c + edge) = peakValue(item, "FWHM=", "");
                }
            }
        }
        // Sorting under the first row: the first peak within 5 of each reference peak.
        for (int u = 1; u <= d; ++u) {
            for (int j = 1; j <= e; ++j) {
                for (int v = 1; v <= f; ++v) {
                    for (int k = 1; k <= f; ++k) {
                        // The first match in file order wins, not the nearest, and one peak can
                        // fill two columns: 102 fits references 100 and 103. A peak matching no
                        // reference appears only in the raw matrix.
                        if (PeaksMatch(A.at(1, j, v), A.at(u, j, k), 0)) {
                            B.at(u, j, v) = A.at(u, j, k);
                            // The width moves along with its mean, so the pair stays together.
                            B.at(u, j, f + v) = A.at(u, j, f + k);
                            break;
                        }
                    }
                }
                for (int v = 1; v <= c; ++v) {
                    for (int k = 1; k <= c; ++k) {
                        if (PeaksMatch(A.at(1, j, h + v), A.at(u, j, h + k), 0)) {
                            B.at(u, j, h + v) = A.at(u, j, h + k);
                            B.at(u, j, h + c + v) = A.at(u, j, h + c + k);
                            break;
                        }
                    }
                }
            }
        }

        std::string text = "Sample#" + std::string(1, kTab);
        // Each heading is padded by the number of columns it spans, so a change to the column
        // layout must be repeated in all four heading rows.
        for (int s = 1; s <= e; ++s) text += "Det" + std::to_string(s) + Tabs(cells);
        text += kLF;
        text += kTab;
        for (int s = 1; s <= e; ++s) text += "Peaks" + Tabs(h) + "Edges" + Tabs(o);
        text += kLF;
        text += kTab;
        for (int s = 1; s <= e; ++s)
            text += "Mean" + Tabs(f) + "FWHM" + Tabs(f) + "Mean" + Tabs(c) + "FWHM" + Tabs(c);
        text += kLF;
        text += kTab;
        for (int s = 1; s <= e; ++s) {
            // The numbers run twice, once over the means and once over the widths.
            for (int twice = 0; twice < 2; ++twice)
                for (int k = 1; k <= f; ++k) text += std::to_string(k) + kTab;
            for (int twice = 0; twice < 2; ++twice)
                for (int k = 1; k <= c; ++k) text += std::to_string(k) + kTab;
        }
        text += kLF;
        auto matrixRows = [&](Matrix& m, bool emptyZeros) {
            for (int r = 1; r <= d; ++r) {
                text += number(m.at(r, 0, 0)) + kTab;
                for (int j = 1; j <= e; ++j) {
                    for (int k = 1; k <= cells; ++k) {
                        const float v = m.at(r, j, k);
                        // Only the number is left out for a zero; the tab is still written, so
                        // later columns keep their place.
                        if (!(emptyZeros && v == 0)) text += number(v);
                        text += kTab;
                    }
                }
                text += kLF;
            }
        };
        // Starting from a std::string makes this a concatenation; two plain chars would be added
        // as integers.
        text += std::string(1, kLF) + kTab + "Raw Matrix" + kLF;
        matrixRows(A, false);
        text += std::string(1, kLF) + kTab + "Sorted Matrix" + kLF;
        matrixRows(B, true);
        vb::clipboard().setText(text);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PutOnClipboardPeaks warning");
    }
}

}  // namespace Mod
