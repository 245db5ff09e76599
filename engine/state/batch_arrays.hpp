#pragma once
// The batch-level arrays: what the batch file says about every sample and spectrum of the run.
// `ALLOC_VARS_0` scans the batch file for the counts and makes them once per run, the batch
// reader fills them, and `DEALLOC_VARS_SPEC` releases them after the sample loop.
//
// The first index of a two-dimensional batch array is the sample (1:nspec), the second the
// spectrum within the sample (1:ngeom_max). `ngeom` and `verbosity` are batch arrays too; they
// are declared with the per-sample counts (engine/state/counts.hpp) and made here.

#include <cstdint>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

// Largest number of spectrum lines of one sample in the batch file, the sample line included.
extern std::int32_t ngeom_max;

extern FArray<float, 2> carga;               // charge of each spectrum (second word)
extern FArray<std::int32_t, 1> ngeom_aux;    // spectra per sample of the result batch; the batch
                                             // reader releases it when it is done
extern FArray<std::int32_t, 1> fmtcode;      // (ngeom_max): data-format code of each spectrum of
                                             // the sample being processed
extern FArray<std::int32_t, 2> fmultspec;    // sum link of each spectrum, 0 none
extern FArray<std::int32_t, 2> fchargespec;  // charge link, 0 none
extern FArray<std::int32_t, 2> fcalibspec;   // calibration link, 0 none
extern FArray<FText<132>, 2> allnames;       // data-file name of each spectrum
extern FArray<FText<132>, 2> geoname;        // geometry-file name of each spectrum, with ".geo"
extern FArray<FText<132>, 1> parname;        // structure-file name of each sample, with ".str"
extern FArray<bool, 1> fspec;                // the sample has linked spectra

// Scans the batch file `namebatch` for nspec and ngeom_max and makes the batch arrays, each
// cleared. Stops with " Problem with batch file allo" when the file can't be opened and with
// "Something wrong with batch file" when it holds no sample line. The lines are classified
// exactly as the batch reader classifies them, so that it never finds more samples or spectra
// than the arrays hold.
void ALLOC_VARS_0();

// Releases the batch arrays (not ngeom_aux, which the batch reader released).
void DEALLOC_VARS_SPEC();

// How the batch file and the result batch classify a line from its words.
enum class BatchLine {
    sample,    // 4 or 5 words, no link marker: a new sample
    spectrum,  // 3 words: a further spectrum of the current sample
    linked,    // 4 or 5 words whose fourth holds one of ( < [ {: a further, linked spectrum
    end,       // any other count: the batch ends here
};

// Classifies the line that PARSE split last (engine/physics/parse.hpp).
BatchLine classify_batch_line();

}  // namespace qvr
