#pragma once
// The name sets of a sample's result files, built by the one naming rule of names.hpp: the
// report, profile and fitted-spectrum names, the partial-spectra name, and the name table of
// the chain's uncertainty files and the report's stopping files.

#include <cstdint>
#include <vector>

#include "engine/runtime/ftext.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// Names of the current sample `is` of batch `namebatch`: fitted profile, report, profile table
// and one fitted-spectrum name per spectrum (`fitted` gets ngeom(is) entries).
void FILESWR(FText<12>& prf, FText<12>& res, FText<12>& pdat, std::vector<FText<12>>& fitted);

// Partial-spectra name of sample `is` and spectrum `iong`.
void NOMEPART(FText<12>& name);

// Name table of ERNOME: 93 slots of 12 characters.
using NameTable = StaticArray<FText<12>, 93>;

// Fills the slots of `nimi` that file code `code` names (1 chain files, one per molecule in the
// chain's depth-grid mode, 2 sampled stopping curve in slot istopfit_3, 3 sampled cross section
// in the slot of its element, 4 roughness, 5 one stopping file per element, 6 one per
// molecule); any other code does nothing.
void ERNOME(NameTable& nimi, std::int32_t code);

}  // namespace qvr
