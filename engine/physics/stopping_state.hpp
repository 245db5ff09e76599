#pragma once
// Shared values of the stopping code. The per-sample arrays the stopping routines read and fill
// (nnstop, mcoeff, ISABUN, z1, ...) are rows of the array table (engine/state/arrays.hpp), the
// counts and the current indices `is` and `iong` are the shared counts
// (engine/state/counts.hpp) and `geoname` is a batch array (engine/state/batch_arrays.hpp);
// this header brings them in together with the few values that only the stopping code and its
// callers share. The sample's element names (`namefull`, `name_elemento`) are the structure
// set-up's (engine/input/structure_state.hpp).

#include <cstdint>

#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

// Element entries listed so far by the geometry reader, foil elements included; during the
// stopping set-up it holds the final count (at most nelstot_final).
extern std::int32_t nelstot;

// The 2000 coefficient table (scoef.95a, scoef.95b) could not be read for a sample that needs
// it only for effective charges and screening: those fall back to the older model.
extern bool scoef_missing;

// The stopping curve of one element entry is fitted (geometry keyword "Fitsc"): the nuclear
// part of that entry is kept apart in nuclearstopping.
extern bool flag_fitstop;
extern std::int32_t iel_fitstop;  // ... that entry

// The sample's minimum layer thickness: 0 at the start of the sample's set-up, raised by ISTOP
// to 3.01 times the largest minimum slab thickness xdmin of its geometries (also xdmin_ref).
extern float minthick;

// The first 12 characters of the stopping module's file `version` in the engine directory.
extern FText<12> srim_version;

// The stopping code's former namespace: it names the shared state itself, so code that still
// spells a name through it (stopping_state::iong, stopping_state::geoname) reaches the one
// variable.
namespace stopping_state = ::qvr;

}  // namespace qvr
