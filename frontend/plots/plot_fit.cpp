#include "frontend/plots/plot_fit.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <vector>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

std::int16_t FitNchan = 0;
vb::Array<std::int16_t> RoIChanSaved(0, 12);
vb::Array<std::int16_t> RoifssuOrder(0, 5);
bool FitAutoMaxKept = true;

namespace PlotFit {

std::function<void(FitSpectrumRec&)> ReadPIGE;

namespace {

// The highest slot the overlays own; spectrum slots from here on move up by two.
constexpr int kFirstOverlaySlot = 41;
constexpr int kLastOverlaySlot = 42;

bool holdsEngineMark(const std::string& line) {
    return line.find("QVR") != std::string::npos ||
           line.find("IBA Morvessa") != std::string::npos;
}

// The items of a line as a comma-delimited sequential read gives them: leading blanks
// skipped, each item ending at a comma or at the line end.
void appendItems(const std::string& line, std::vector<std::string>& items) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string item = line.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start);
        const std::size_t first = item.find_first_not_of(" \t");
        items.push_back(first == std::string::npos ? std::string() : item.substr(first));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

std::string stemOf(const std::string& name) {
    std::string ext;
    return SplitExt(name, ext);
}

void read01Failed(const std::string& fileName) {
    if (!WarningsShown) return;
    const int answer =
        vb::MsgBox("Can't Open " + fileName + " (press Cancel to not show this warning)",
                   vb::vbOKCancel + vb::vbExclamation, kRead01Title);
    if (answer == vb::vbCancel) SetWarningsShown(false);
}

int particleCount() {
    return std::max<int>(0, NumFitSpectra);
}

std::int16_t shownFlag(bool on) {
    return on ? -1 : 0;
}

}  // namespace

std::string FitFileName(std::int16_t sample, int spectrum) {
    std::int16_t length = 3;
    return SampleFileName(length, sample, "f") + SampleCode(static_cast<std::int16_t>(spectrum)) +
           ".dat";
}

bool NotFittedYet(std::int16_t sample, int spectrum) {
    return ResultFileExists(sample) && !platform::fileExists(DataPath(FitFileName(sample, spectrum)));
}

std::string SepSpecFileName(std::int16_t sample, int spectrum) {
    std::int16_t length = 3;
    return SampleFileName(length, sample, "X") + SampleCode(static_cast<std::int16_t>(spectrum)) +
           ".dat";
}

std::string DataPath(const std::string& name) {
    return platform::resolveCase(FilePath.empty() ? name : FilePath + "/" + name);
}

void OpeningLabels(FitSpectrumRec& rec) {
    rec.DataLabel = rec.FileName + ".Expt";
    rec.FitLabel = rec.FileName + ".Fit";
}

void ReloadLabels(FitSpectrumRec& rec, std::int16_t sample, int spectrum) {
    const std::string stem = stemOf(FitFileName(sample, spectrum));
    rec.DataLabel = stem + ".data";
    rec.FitLabel = stem + ".fit";
}

bool Read01(const std::string& fileName, vb::Array<float>& Data1, vb::Array<float>& Data2,
            std::int16_t& nchan) {
    const std::string path = DataPath(fileName);
    if (!platform::fileExists(path)) return false;
    const std::optional<std::vector<std::string>> lines = platform::readLines(path);
    std::size_t first = 0;
    if (lines && !lines->empty() && holdsEngineMark(lines->front())) first = 6;
    // A channel count must fit the 16-bit channel index.
    if (!lines || lines->size() < first || lines->size() - first > 32767) {
        read01Failed(fileName);
        return false;
    }
    const int n = static_cast<int>(lines->size() - first);
    if (n > 0) {
        // The engine numbers the lines from channel 1, as its calibration and the data file
        // do: data line k (from 0) is channel k + 1, channel 0 holds 0.
        Data1.ReDim(0, n + 1);
        Data2.ReDim(0, n + 1);
        for (int k = 0; k < n; ++k) {
            std::string text = (*lines)[first + static_cast<std::size_t>(k)];
            std::string sep;
            NextItem(text, sep);
            Data1(k + 1) = static_cast<float>(vb::Val(NextItem(text, sep)));
            Data2(k + 1) = static_cast<float>(vb::Val(NextItem(text, sep)));
        }
        // The File Math buffers hold the n channels (1 to n) and one beyond.
        FitFileMathCurve.ReDimPreserve(n + 1);
        FileMathData.Counts.ReDimPreserve(n + 1);
        FileMathChannels = static_cast<std::int16_t>(n);
    }
    nchan = static_cast<std::int16_t>(n);
    FitNchan = nchan;
    return true;
}

void Read02(const std::string& fileName, std::string& buffer, std::int16_t& ncols) {
    ncols = 0;
    const std::string path = DataPath(fileName);
    const std::optional<std::vector<std::string>> lines =
        platform::fileExists(path) ? platform::readLines(path) : std::nullopt;
    auto failed = [&] { ShowWarning("Can 't Open " + fileName, kRead02Title, 0); };
    if (!lines || lines->empty()) return failed();
    std::vector<std::string> items;
    for (const std::string& line : *lines) appendItems(line, items);
    if (!holdsEngineMark(items.front())) {
        vb::MsgBox("filetype for file " + fileName + " not recognised as Separated Spectra type",
                   vb::vbOKOnly);
        return;
    }
    buffer.clear();
    std::size_t k = 1;
    while (k < items.size() && LowerText(items[k]).find("channel") == std::string::npos) ++k;
    if (k + 1 >= items.size()) return failed();
    // The engine lists the elements on the line before the heading, after the line
    // "elements <count>"; their columns come in that order, the background last.
    SepSpecNames.clear();
    if (k >= 2 && LowerText(Trim(items[k - 2])).rfind("elements", 0) == 0) {
        std::istringstream names(items[k - 1]);
        for (std::string n; names >> n;) SepSpecNames.push_back(n);
        SepSpecNames.push_back("background");
    }
    ++k;
    // Every line after the heading is kept, the closing line of sums too: the readers of the
    // text take the data lines by their channel and pass that line over.
    for (bool firstKept = true; k < items.size(); ++k) {
        buffer += items[k] + '\n';
        if (firstKept) {
            std::string blank = " ";
            ncols = NumItems(items[k], blank);
            firstKept = false;
        }
    }
}

int FitSlot(int spectrum, bool fit) {
    const int slot = 2 * spectrum + (fit ? 1 : 0);
    return slot >= kFirstOverlaySlot ? slot + 2 : slot;
}

void GrowFitSlots(int count) {
    const int highest = std::max(kLastOverlaySlot, count > 0 ? FitSlot(count - 1, true) : 0);
    const int old = FitStyles.dimensioned() ? FitStyles.UBound() : -1;
    if (old < highest) FitStyles.ReDimPreserve(highest);
    // A slot past the overlays takes the style of its place in the first forty unless it
    // has one: showing a large sample grows the array with empty records (width 0), and
    // drawing with those fails on every redraw.
    for (int s = kLastOverlaySlot + 1; s <= highest; ++s)
        if (s > old || FitStyles(s).LineWidth < 1) FitStyles(s) = FitStyles((s - kLastOverlaySlot - 1) % 40);
    for (vb::Array<std::int16_t>* a : {&FitCurveOn, &FitCurveOnSaved})
        if (!a->dimensioned() || a->UBound() < highest) a->ReDimPreserve(highest);
}

namespace {
void showSpectra(bool all, int only) {
    const int n = particleCount();
    GrowFitSlots(n);
    for (int i = 0; i < n; ++i) {
        const std::int16_t on = shownFlag(all || i == only);
        FitCurveOn(FitSlot(i, false)) = on;
        FitCurveOn(FitSlot(i, true)) = on;
    }
}

// The slots the stored flags cover: 0 to last, and both of every particle spectrum.
template <class Step>
void forStoredSlots(int last, Step step) {
    const int n = particleCount();
    GrowFitSlots(n);
    last = std::min({last, kLastOverlaySlot, FitStyles.UBound(), FitCurveOn.UBound()});
    for (int w = 0; w <= last; ++w) step(w);
    for (int i = 0; i < n; ++i) {
        const int data = FitSlot(i, false);
        if (data > last) step(data);
        step(FitSlot(i, true));
    }
}
}  // namespace

void ShowOnlySpectrum(int c) {
    showSpectra(false, c);
}

void ShowAllSpectra() {
    showSpectra(true, -1);
}

void ShownFromStyles() {
    forStoredSlots(2 * ShowFlagsSize + 2,
                   [](int w) { FitCurveOn(w) = shownFlag(FitStyles(w).Shown); });
    FitCurveOnSaved = FitCurveOn;
}

void ShownToStyles() {
    forStoredSlots(2 * ShowFlagsSize + 1, [](int w) { FitStyles(w).Shown = FitCurveOn(w) != 0; });
}

void PrepareRecords(bool reload) {
    if (NSpec < 0) return;
    if (!FitSpectra.dimensioned() || FitSpectra.UBound() < NSpec) FitSpectra.ReDimPreserve(NSpec);
    const SampleRec* sample = CurSample >= 1 && static_cast<std::size_t>(CurSample) < Samples.size()
                                  ? &Samples[static_cast<std::size_t>(CurSample)]
                                  : nullptr;
    for (int i = 0; i < NSpec; ++i) {
        FitSpectrumRec& rec = FitSpectra(i);
        rec.Charge = static_cast<float>(vb::Val(qvrcontrol().listItem(ListId::List5, i)));
        rec.FileName = FitFileName(CurSample, i + 1);
        if (reload)
            ReloadLabels(rec, CurSample, i + 1);
        else
            OpeningLabels(rec);
        const bool known = sample && static_cast<std::size_t>(i) < sample->Spectra.size();
        rec.IsPIGE = vb::CBoolInt(known && sample->Spectra[static_cast<std::size_t>(i)].IsPIGE);
        rec.IsPIXE = vb::CBoolInt(known && sample->Spectra[static_cast<std::size_t>(i)].IsPIXE);
    }
}

namespace {
// A result that could not be read: not drawn, no stale values.
void markUnread(FitSpectrumRec& rec) {
    rec.Data.Erase();
    rec.Fit.Erase();
    rec.Extra.Erase();
    rec.LineNames.Erase();
    rec.nchan = -1;
}
}  // namespace

bool ReadParticleSpectrum(FitSpectrumRec& rec, int j) {
    if (Read01(rec.FileName, rec.Data, rec.Fit, rec.nchan)) {
        rec.DataOnly = false;
        return true;
    }
    // A fitted file that is there but unreadable has had its box; only a missing one falls
    // back on the measured spectrum.
    if (platform::fileExists(DataPath(rec.FileName))) return false;
    if (CurSample < 1 || static_cast<std::size_t>(CurSample) >= Samples.size()) return false;
    const SampleRec& sample = Samples[static_cast<std::size_t>(CurSample)];
    if (j < 0 || static_cast<std::size_t>(j) >= sample.Spectra.size() || j >= sample.NumSpectra)
        return false;
    const SpectrumRec& s = sample.Spectra[static_cast<std::size_t>(j)];
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, s.DataFile));
    if (s.DataFile.empty() || !platform::fileExists(path)) return false;
    // The spectrum's format is its geometry's: without the geometry, whose absence the
    // sample's reading has told, the file cannot be read as what it is.
    if (!platform::fileExists(platform::resolveCase(platform::joinPath(FilePath, s.GeoFile + ".geo"))))
        return false;
    std::int16_t channels =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(NumChannels(s.Format), 0, 32767));
    if (channels < 1) return false;
    vb::Array<float> counts(0, channels);
    float largest = 0;
    std::int16_t problem = 0;
    // Its own box reports a file it cannot read; the start-up and silenced warnings show none.
    SpectrumFile::Read01(path, s.Format, counts, largest, channels, problem);
    if (problem != 0 || channels < 1) return false;
    // The reader numbers the channels as the engine does (its first count is channel 1), as
    // the fitted files do: the curve lies over the fitted spectra's. The arrays have the
    // fitted file's extent for as many channels.
    const int n = std::min<int>(channels, counts.UBound());
    rec.Data.ReDim(0, n + 1);
    rec.Fit.ReDim(0, n + 1);
    for (int c = 1; c <= n; ++c) rec.Data(c) = counts(c);
    rec.nchan = static_cast<std::int16_t>(n);
    rec.DataOnly = true;
    // The engine's file names the labels carry do not exist for a spectrum it has not
    // fitted: its one curve is named by its data file, and there is no fit to name.
    rec.DataLabel = s.DataFile;
    rec.FitLabel.clear();
    return true;
}

bool ReadSpectra() {
    NumPIXESpectra = 0;
    NumPIGESpectra = 0;
    int others = 0;  // PIXE and PIGE spectra, read or not
    bool fitted = false;
    for (int j = 0; j < NSpec; ++j) {
        FitSpectrumRec& rec = FitSpectra(j);
        if (rec.IsPIXE || rec.IsPIGE) ++others;
        if (rec.IsPIXE) {
            AssignAssociation(rec, CurPIXESpectrum);
            Mod::readPIXE();
            if (CurPIXESpectrum.nchan < 0 || PIXEReadFailed) {
                markUnread(rec);
                continue;
            }
            ++NumPIXESpectra;
            AssignAssociation(CurPIXESpectrum, rec);
        } else if (rec.IsPIGE) {
            if (ReadPIGE) ReadPIGE(rec);
            if (!ReadPIGE || rec.nchan < 1) {
                markUnread(rec);
                continue;
            }
            ++NumPIGESpectra;
        } else if (ReadParticleSpectrum(rec, j)) {
            fitted = !rec.DataOnly || fitted;
        } else {
            // Nothing of another sample's or batch's curve stays drawn under this name.
            markUnread(rec);
        }
    }
    NumFitSpectra = static_cast<std::int16_t>(NSpec - others);
    return fitted;
}

namespace {
bool rangeOfOtherBatch = false;
}  // namespace

void RangeLeavesBatch() {
    // No range set yet: the first opening's range stands.
    if (FitXmax[0] >= 0) rangeOfOtherBatch = true;
}

bool NewBatchRange() {
    return rangeOfOtherBatch;
}

bool RangeOnSpectrum(int lastChannel) {
    if (lastChannel < 1) return false;
    if (rangeOfOtherBatch) {
        rangeOfOtherBatch = false;
        const float last = static_cast<float>(lastChannel);
        FitXmin = {0, 0, 0};
        FitXmax = {last, last, last};
        FitYmin = 0;
        return true;
    }
    if (FitXmin[0] < static_cast<float>(lastChannel)) {
        // A right end beyond the spectrum is drawn at its last channel: the range becomes
        // the one drawn, so that the boxes show the axis.
        if (FitXmax[0] <= static_cast<float>(lastChannel)) return false;
        FitXmax = {static_cast<float>(lastChannel), static_cast<float>(lastChannel),
                   static_cast<float>(lastChannel)};
        return true;
    }
    FitXmin = {0, 0, 0};
    FitXmax = {512, 512, 512};
    FitYmin = 0;
    return true;
}

void DimensionWarnings() {
    if (!FitSpectra.dimensioned()) return;
    const int n = std::min<int>(NumFitSpectra, FitSpectra.UBound() + 1);
    // The warning compares the engine's fitted files; a spectrum it has not fitted yet is
    // drawn from its data file, whose channel count is its format's, not a fitted one.
    for (int i = 1; i < n; ++i)
        if (!FitSpectra(i).DataOnly && !FitSpectra(0).DataOnly && FitSpectra(i).nchan != FitSpectra(0).nchan)
            ShowWarning("Warning: spectrum #" + std::to_string(i) + " has different dimension (" +
                            std::to_string(FitSpectra(i).nchan) + ")from spectrum 0 (" +
                            std::to_string(FitSpectra(0).nchan) + ")",
                        "PlotFit.Form_Load", 0);
}

std::vector<ReadoutRow> CursorReadout(int channel) {
    constexpr int kRows = 9;
    std::vector<ReadoutRow> rows;
    auto drawn = [](int slot) {
        if (!FitCurveOn.dimensioned() || slot > FitCurveOn.UBound() || FitCurveOn(slot) == 0)
            return false;
        if (!FitStyles.dimensioned() || slot > FitStyles.UBound()) return false;
        const CurveStyle& s = FitStyles(slot);
        return s.LineStyle < 5 || s.Symbol < 6;
    };
    for (int i = 0; i < NumFitSpectra && i < kRows && i <= FitSpectra.UBound(); ++i) {
        const FitSpectrumRec& r = FitSpectra(i);
        if (r.IsPIXE) break;
        ReadoutRow row;
        const bool shown = drawn(FitSlot(i, false)) || drawn(FitSlot(i, true));
        if (shown && channel >= 0 && channel <= r.nchan && channel <= r.Data.UBound() &&
            channel <= r.Fit.UBound()) {
            row.Data = Trim(vb::Str(r.Data(channel) * r.Ratio));
            if (!r.DataOnly) row.Fit = Trim(vb::Str(r.Fit(channel) * r.Ratio));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace PlotFit
}  // namespace Mod
