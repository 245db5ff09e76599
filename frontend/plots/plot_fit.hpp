#pragma once
// What the data-and-fit plot reads and decides without a window: the names of a spectrum's
// fitted-spectrum and separated-spectra files, the two readers, the curve slots of the
// spectra and which of them are shown, and the reading of every spectrum of the sample.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod {

// The last channel of the fitted spectrum read last (the plot's channel count).
extern std::int16_t FitNchan;
// The fit RoI bounds as they were before the single-spectrum-unit mode (0 to 12) and the
// order of the RoIs in that mode (0 to 5).
extern vb::Array<std::int16_t> RoIChanSaved;
extern vb::Array<std::int16_t> RoifssuOrder;
// The plot's automatic vertical range switch, kept while the window is closed.
extern bool FitAutoMaxKept;

namespace PlotFit {

// "PlotFit.Read01 error" and the other titles of the plot's boxes.
inline constexpr const char* kRead01Title = "PlotFit.Read01 error";
inline constexpr const char* kRead02Title = "PlotFit.Read02 error";

// The fitted-spectrum file of spectrum (1-based) of sample: the first three characters of
// BatchName, "f", the two codes and ".dat"; the separated-spectra file has "X" for "f".
std::string FitFileName(std::int16_t sample, int spectrum);
// A spectrum the engine has not fitted yet: its sample has been run (its result file is
// there) but the spectrum has no fitted file, as for one added to the batch after the run.
bool NotFittedYet(std::int16_t sample, int spectrum);
std::string SepSpecFileName(std::int16_t sample, int spectrum);
// A file of the data directory: FilePath + "/" + name, found without regard to case.
std::string DataPath(const std::string& name);

// The legends the opening gives (FileName + ".Expt" / ".Fit") and those of the reload (the
// stem of the fitted file + ".data" / ".fit").
void OpeningLabels(FitSpectrumRec& rec);
void ReloadLabels(FitSpectrumRec& rec, std::int16_t sample, int spectrum);

// Reads a fitted-spectrum file of the data directory: the k-th data line (from 0) is channel
// k + 1, as the engine numbers it (its measured and fitted counts the second and third items;
// a missing item counts 0), the arrays become 0 to n + 1 for n data lines (indexes 0 and
// n + 1 are 0), nchan and FitNchan n; the File Math buffers grow to n + 1, keeping their
// contents, and FileMathChannels is n. A header (first line holding "QVR" or
// "IBA Morvessa") is the first line and five more, skipped whole. A missing file changes
// nothing and returns false; a short header gives the box "Can't Open ..." while warnings
// are on (Cancel switches them off), changes nothing and returns false. True when read.
bool Read01(const std::string& fileName, vb::Array<float>& Data1, vb::Array<float>& Data2,
            std::int16_t& nchan);
// Reads a separated-spectra file: the lines after the heading holding "channel" (any case),
// each followed by LF, up to the line of sums (kept out); ncols the items of the first kept
// line. A first line without "QVR" or "IBA Morvessa" gives its box, buffer unchanged, ncols 0;
// a missing file or one without heading or data gives the warning "Can 't Open <name>".
void Read02(const std::string& fileName, std::string& buffer, std::int16_t& ncols);

// The style and shown slot of spectrum i's data (fit false) or fit curve: 2i or 2i + 1, two
// higher from 41 on, so that 41 (File Math) and 42 (Poly Fit) stay the overlays'.
int FitSlot(int spectrum, bool fit);
// FitStyles, FitCurveOn and FitCurveOnSaved grown to the slots of spectra 0 to count - 1;
// a new style slot s takes the style of slot (s - 43) mod 40.
void GrowFitSlots(int count);
// Only spectrum c shown, or every one, among the first NumFitSpectra; other slots untouched.
void ShowOnlySpectrum(int c);
void ShowAllSpectra();
// FitCurveOn from the styles' Shown flags (slots 0 to the smaller of 42 and 2 x ShowFlagsSize
// + 2, and every particle spectrum's), then FitCurveOnSaved := FitCurveOn.
void ShownFromStyles();
// The shown flags back into the styles: slots 0 to the smaller of 42 and 2 x ShowFlagsSize
// + 1, and every particle spectrum's.
void ShownToStyles();

// Charge, file name, legends and kinds of the first NSpec records from the current sample
// (reload: the reload's legends, else the opening's). FitSpectra grows when it is short.
void PrepareRecords(bool reload);

// The PIGE result reader (it fills a record's Data, Fit, Extra and nchan from its FileName);
// until the PIGE plot installs it a PIGE record counts as not read.
extern std::function<void(FitSpectrumRec&)> ReadPIGE;
// Reads particle spectrum j (0-based) of the current sample into its record: its fitted
// spectrum file when the engine wrote one; else, when its data file can be read, the
// measured counts of that file as the record's data alone (DataOnly, Fit all 0), so that a
// spectrum added after the run is drawn with what it has. False when neither was read (the
// record is left as it was).
bool ReadParticleSpectrum(FitSpectrumRec& rec, int j);

// Reads every spectrum of the current sample: particle spectra by Read01, PIXE results by
// the PIXE reader (through CurPIXESpectrum), PIGE results by ReadPIGE; particle spectra by
// ReadParticleSpectrum. A PIXE or PIGE result
// that cannot be read leaves an empty record with nchan -1 and is not counted in
// NumPIXESpectra or NumPIGESpectra; the others go on. NumFitSpectra: the spectra that are
// neither PIXE nor PIGE. True when a fitted
// spectrum was read (the plot's "&Plot" menu then opens).
bool ReadSpectra();

// The fit plots' range (FitXmin, FitXmax, FitYmin, shared by the data-and-fit and the PIGE
// plot) when a plot loads a sample whose spectrum ends at lastChannel: a range kept from
// another sample whose lower end lies at or above that channel would show nothing of it, so
// the plot starts again from its first opening's 0 to 512 with the bottom at 0; a right end
// beyond that channel, which the plots draw at the channel, becomes it. True when the range
// was changed; no spectrum read (lastChannel below 1) keeps it.
bool RangeOnSpectrum(int lastChannel);
// Another batch is opened: a range kept belongs to the other batch's spectra, so the next
// RangeOnSpectrum gives the whole of the new batch's spectrum (0 to its last channel, bottom
// 0) and says so through NewBatchRange, whose caller then finds the height anew. Before the
// plots have set a range, the first opening's range stands.
void RangeLeavesBatch();
bool NewBatchRange();

// The warnings of spectra whose last channel differs from spectrum 0's.
void DimensionWarnings();

// The cursor's read-out at a channel: for each of the first nine particle spectra its
// measured and fitted counts there times its display scale (Ratio), as number texts. A
// spectrum none of whose two curves is drawn (switched off, or with neither line nor
// symbol), or without that channel, gets empty texts.
struct ReadoutRow {
    std::string Data, Fit;
};
std::vector<ReadoutRow> CursorReadout(int channel);

}  // namespace PlotFit
}  // namespace Mod
