/*
 * Collects tab-separated cells per spectrum by scanning the results report forward and adding
 * values from the data file, the sample record and the charge list. ChargesMouseDown sends either
 * one sample's cells from GetCharges or the whole ChargesTable to the clipboard. GetCharges works
 * on CurSample, so ChargesTable selects a sample and refreshes the viewer before it asks for the
 * cells. A warning travels as an exception from the scanning helpers up to GetCharges, which then
 * gives back no cells at all.
 */
#include "frontend/tools/charge_tables.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_report.hpp"

namespace Mod::TextResults {

// One set of callbacks shared by the whole program, created at the first call. A callback may be
// unset, so the code here tests it before calling.
TableLinks& tableLinks() {
    static TableLinks l;
    return l;
}

namespace {

// The failure that ends the table of a sample: its warning given.
struct Warned {};

// Warned is not derived from std::exception, so GetCharges ends quietly on it instead of adding
// its "Unknown error" box to the warning already shown.
[[noreturn]] void warn(const std::string& message) {
    ShowWarning(message, kChargesWarningTitle);
    throw Warned{};
}


std::string lower(const std::string& s) {
    return LowerText(s);
}

// The first item of the text that starts `skip` characters after key on line.
std::string itemAfter(const std::string& line, const std::string& key, std::size_t skip) {
    // The skip is counted from the start of the key, not from its end: 5 for "FWHM" passes the
    // four letters and one more character. A line that ends sooner gives an empty cell.
    const std::size_t at = lower(line).find(lower(key));
    if (at == std::string::npos || at + skip > line.size()) return {};
    return FirstItem(line.substr(at + skip));
}

// From line `from` on, the first line holding key while a next line exists: its index, or
// nothing when the line found is the report's last or none holds the key.
std::optional<std::size_t> findBeforeLast(const std::vector<std::string>& report, std::size_t from,
                                          const std::string& key) {
    for (std::size_t k = from; k < report.size(); ++k) {
        if (!HoldsKeys(report[k], key, "")) continue;
        if (k + 1 >= report.size()) return std::nullopt;
        return k;
    }
    return std::nullopt;
}

// The collected charge written in a data file's header, when it has one.
std::optional<std::string> fileCharge(const std::string& dataFile) {
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, dataFile));
    const auto lines = platform::readLines(path);
    // An unreadable data file is not a Warned: it reaches the general handler in GetCharges and
    // shows as "Unknown error".
    if (!lines) throw std::runtime_error("data file " + dataFile);
    for (const std::string& line : *lines) {
        // The first line with both keys decides. If its value is not numeric the sample ends
        // there; later lines are not tried.
        if (!HoldsKeys(line, "lcharge", "uC")) continue;
        bool notFound = false;
        const std::string text = FilterString(line, "lcharge", "uc", notFound);
        if (notFound || !vb::IsNumeric(text))
            warn("Something wrong:  could not find charge for spectrum " + dataFile);
        return text;
    }
    return std::nullopt;
}

// The offset of a calibration line: the word after its first "ch"; a lone sign stands before
// the number it belongs to.
std::string offsetCell(const std::string& line) {
    // The search ignores case and "Charge" also begins with "ch", so the offset is found only if
    // the gain's unit comes earlier on the line. A rest of "- 12.5" gives "-12.5", and "+ 12.5"
    // gives "12.5".
    const std::size_t ch = lower(line).find("ch");
    if (ch == std::string::npos) return {};
    std::string rest = Trim(line.substr(ch + 2));
    std::string separator;
    std::string item = NextItem(rest, separator);
    if (item == "+" || item == "-") {
        const std::string number = NextItem(rest, separator);
        item = item == "-" ? "-" + number : number;
    }
    return item;
}

// Appends the cells in the order of kNames, each closed by a tab even when it is empty; a skipped
// tab would shift the columns of every detector after it.
std::string spectrumCells(bool withEnergy, const std::vector<std::string>& report,
                          const std::string& caption, const SampleRec& sample, std::size_t j) {
    QVRcontrolView& w = qvrcontrol();
    const SpectrumRec& spectrum = sample.Spectra.at(j);
    const std::string& dataFile = spectrum.DataFile;
    const std::optional<std::string> written = fileCharge(dataFile);
    // The header's charge comes first. The fallback reads row j of the main window's list, which
    // therefore has to show the same sample as the one passed in.
    const std::string collected = written ? *written : w.listItem(ListId::List5, static_cast<int>(j));

    // A spectrum the report does not name (one the engine has not fitted yet) ends the
    // sample's values with the warning: no row is put together from what the batch knows.
    const auto block = findBeforeLast(report, 0, dataFile);
    if (!block) warn("Something wrong:  could not find spectrum " + dataFile + " in " + caption);
    std::string cells;
    // Searching from the spectrum's own block keeps out values of spectra reported earlier. A
    // missing FWHM leaves the cell empty and is no reason for a warning.
    const auto fwhm = findBeforeLast(report, *block, "FWHM");
    cells += (fwhm ? itemAfter(report[*fwhm], "FWHM", 5) : std::string()) + "\t";
    const std::size_t afterFwhm = (fwhm ? *fwhm : *block) + 1;
    if (withEnergy) {
        std::string energy;
        if (fwhm && afterFwhm < report.size()) {
            // The energy is the second item of the line after FWHM; the first call only moves past
            // the first item.
            std::string rest = report[afterFwhm];
            std::string separator;
            NextItem(rest, separator);
            energy = NextItem(rest, separator);
        }
        cells += energy + "\t";
    }

    const std::string noCharge =
        "Something wrong:  could not find charge for spectrum " + dataFile + " in " + caption;
    // Both the stated count and the real size are tested, so reading record j + 1 below stays
    // within the vector.
    const bool lastSpectrum = j + 1 >= static_cast<std::size_t>(sample.NumSpectra) ||
                              j + 1 >= sample.Spectra.size();
    const std::string nextFile = lastSpectrum ? std::string() : sample.Spectra[j + 1].DataFile;
    std::size_t k = afterFwhm;
    // Looks for the fitted charge of this spectrum and ends in a warning if the report runs out or
    // the next spectrum's name comes first, since a charge found after that name would belong to
    // the neighbour. Since warn never returns, k is a valid index after the loop.
    for (;; ++k) {
        if (k >= report.size()) warn(noCharge);
        if (HoldsKeys(report[k], "Charge =", "")) {
            // The report's last line counts only right after the FWHM line.
            if (k + 1 >= report.size() && k != afterFwhm) warn(noCharge);
            break;
        }
        if (!lastSpectrum && HoldsKeys(report[k], nextFile, "")) warn(noCharge);
    }
    const std::string& line = report[k];
    // The gain is the first item after the line's first three characters; a shorter line gives an
    // empty cell.
    cells += FirstItem(line.size() > 3 ? line.substr(3) : std::string()) + "\t";
    cells += offsetCell(line) + "\t";
    cells += collected + "\t";
    cells += itemAfter(line, "Charge =", 8) + "\t";
    // These three come from the sample record, not from the report.
    for (float v : {spectrum.LiveTime, spectrum.RealTime, spectrum.SolidAngle})
        cells += vb::ShortText(v) + "\t";
    const auto chisq = findBeforeLast(report, k, "Partial chisquared");
    cells += (chisq ? itemAfter(report[*chisq], "Partial chisquared", 19) : std::string()) + "\t";
    return cells;
}

// The order has to match the cells of spectrumCells. Index 1, the energy, is the column left out
// when withEnergy is false.
const char* const kNames[] = {"FWHM", "Energy", "Gain", "Offset", "Collected", "Fitted",
                              "LTime", "RTime", "SolidAngle", "chisq"};
// One entry fewer than kNames, because chisq has no unit; the loop in ChargesTable stops reading
// units at index 9 for that reason.
const char* const kUnits[] = {"keV", "keV", "keV/ch", "keV", "uC", "uC", "secs", "secs", "msr"};

}  // namespace

std::string GetCharges(bool withEnergy, const std::vector<std::string>& report,
                       const std::string& caption) {
    try {
        const SampleRec& sample = Samples.at(static_cast<std::size_t>(CurSample));
        // A negative CurSample becomes a huge index and already fails in at(), but 0 can be a
        // valid slot and needs its own test.
        if (CurSample < 1) throw std::out_of_range("no current sample");
        std::string cells;
        // A negative count runs no pass. A count above the number of records makes at() throw in
        // spectrumCells, which ends as "Unknown error".
        for (std::size_t j = 0; j < static_cast<std::size_t>(std::max<int>(sample.NumSpectra, 0)); ++j) {
            vb::DoEvents();
            cells += spectrumCells(withEnergy, report, caption, sample, j);
        }
        return cells;
    } catch (const Warned&) {
        // Cells gathered before the warning are dropped, so a failure at the third spectrum gives
        // an empty result and not a partial row.
        return {};
    } catch (const std::exception&) {
        ShowWarning("Unknown error", kChargesWarningTitle);
        return {};
    }
}

std::string ChargesTable(bool withEnergy) {
    TableLinks& l = tableLinks();
    // Kept before the loop below selects other samples.
    const std::int16_t remembered = CurSample;
    if (l.showOrdEditor) l.showOrdEditor();
    int n = 0;
    // The header is made as wide as the sample with the most spectra.
    for (int k = 1; k <= NumSamples && k < static_cast<int>(Samples.size()); ++k)
        n = std::max<int>(n, Samples[static_cast<std::size_t>(k)].NumSpectra);
    std::string head1 = "Sample", head2, head3;
    for (int d = 1; d <= n; ++d) {
        // With energy a detector spans ten columns: its caption, nine tabs after it, and the tab
        // that opens the next detector.
        head1 += "\tDet " + std::to_string(d) + Tabs(withEnergy ? 9 : 8);
        std::string names, units;
        for (int c = 0; c < 10; ++c) {
            if (c == 1 && !withEnergy) continue;
            names += std::string(names.empty() ? "" : "\t") + kNames[c];
            if (c < 9) units += std::string(kUnits[c]) + "\t";
        }
        head2 += "\t" + names;
        head3 += "\t" + units;
    }
    std::string table = head1 + "\n" + head2 + "\n" + head3 + "\n";
    const auto& selected = links().ordSelected;
    for (int k = 1; k <= NumSamples; ++k) {
        // The selection list counts from 0 and samples from 1. Without the callback the table is
        // just its header.
        if (!selected || !selected(k - 1)) continue;
        // GetCharges reads CurSample, which this loop does not set itself; it relies on the
        // selection to make sample k current. The refresh has to follow before the report is read,
        // or the cells would be sought in the previous sample's report.
        qvrcontrol().setListIndex(ListId::Combo1, k - 1);
        if (l.refreshViewer) l.refreshViewer();
        const std::vector<std::string> report = l.reportLines ? l.reportLines() : std::vector<std::string>{};
        const std::string caption = l.caption ? l.caption() : std::string();
        // A sample that ended in a warning still gets its row, with the number and no cells.
        table += vb::Str(static_cast<long long>(k)) + "\t" + GetCharges(withEnergy, report, caption) + "\n";
        if (withEnergy && l.setSpectraPlotCaption)
            l.setSpectraPlotCaption("QVRplot - Spectra Plots:  Sample " + std::to_string(CurSample));
    }
    // The main window, the viewer and the next command all on the sample that was current.
    CurSample = remembered;
    qvrcontrol().showSample(remembered);
    return table;
}

void ChargesMouseDown(bool withEnergy, int button) {
    vb::clipboard().clear();
    if (button == 1) {
        TableLinks& l = tableLinks();
        // The left button uses the report as the viewer holds it now, without the refresh that the
        // table does per sample.
        const std::vector<std::string> report = l.reportLines ? l.reportLines() : std::vector<std::string>{};
        vb::clipboard().setText(GetCharges(withEnergy, report, l.caption ? l.caption() : std::string()));
    } else if (button == 2) {
        vb::clipboard().setText(ChargesTable(withEnergy));
    } else {
        vb::clipboard().setText("");
    }
}

}  // namespace Mod::TextResults
