#pragma once
// The batch file and the result batch.
//
// A batch file lists the samples of a run, one line per spectrum. A sample line (4 or 5 words)
// opens a sample: data file, charge, geometry name, structure name and an optional per-sample
// number. A spectrum line (3 words) adds a spectrum to the current sample; a linked spectrum
// line adds one whose fourth word is a link marker (n), [n], {n} or <n> to spectrum n of the
// same sample. Any other line (an empty one included) ends the batch. The result batch
// (extension .spx) has the same layout; the result writers rewrite it sample by sample.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

// A charge a spectrum can have, read from the line just read (a78) of the batch file as
// `word`: finite, not negative and at most 1e12 (uC: a million coulombs, which no beam
// delivers). Every simulated count is proportional to it. A negative charge stops the run
// with the batch file, the line and the charge as written.
bool usable_charge(const TextFile& batch, float charge, std::string_view word);

// Stops for a charge word of the line just read that `usable_charge` refused or that does not
// read: `text` first, then a line naming the batch file, the line and what is wrong with the
// charge.
[[noreturn]] void refuse_charge(const TextFile& batch, std::string_view text, std::string_view word);

// Stops for another value of the line just read: `text`, then the batch file, the line and
// `why`.
[[noreturn]] void refuse_batch_value(const TextFile& batch, std::string_view text,
                                     const std::string& why);

// The result batch name (also NAMEBATCHX): the batch name with its extension .spc replaced by
// .spx. The driver sets it before the batch is read.
extern FText<132> namebatchx;

// Spectra of each sample of a batch file, in order, as the batch reader would find them.
struct BatchCount {
    std::vector<std::int32_t> spectra;    // one entry per sample
    bool spectrum_before_sample = false;  // a spectrum line came before the first sample line
};

// Counts the samples and their spectra of a batch file without storing anything. Stops with
// " A problem with batch file SPC" when the file can't be opened.
BatchCount count_batch(std::string_view file);

// The same for a file that is read as a batch: a spectrum line ahead of the first sample line
// stops the run.
BatchCount COUNT_SAMPLES_SPECTRA(std::string_view file);

// Makes sure the result batch exists and has the structure of the batch (re-creating it from
// the batch when it doesn't), then reads the result batch (selection letter f, when it was
// kept) or the batch into the batch arrays (engine/state/batch_arrays.hpp) and reports how
// many samples the run will fit or simulate. The batch arrays must have been made by
// ALLOC_VARS_0; ngeom_aux is released on return.
void SPEC();

}  // namespace qvr
