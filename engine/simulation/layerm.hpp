#pragma once
// The depth grid of one spectrum: the sample's layers of the current geometry `iong` cut into
// internal layers of one depth step, refined at rough lower interfaces, split and mixed where
// the depth formula varies, and stopped below the last layer a recoil or reaction spectrum
// needs.
//
// Shared names used here: the layer count is the driver's `nlays` (also nlay); the roughness
// switches are the structure reader's `rough_sw` (also flagrough) and `rough_model1` (also
// model_layrough); the formula switch and molecule are `flagformula` (also flag_formula) and
// `imol_formula` (also mol_formula).

#include <cstdint>
#include <vector>

namespace qvr {

// ---- grid scalars of the current spectrum (not in the shared tables yet; kept here) ----
extern std::int32_t nsub;     // the closing internal layer, the count of entries in use
                              // (also nslab, nsublay)
extern std::int32_t nlaycut;  // layers that were cut
extern float xstep;           // depth step of the cutting, xdmin / cinc
extern std::int32_t nfine;    // fine internal layers per coarse step at a rough interface

// Sample for which each geometry has reported a grid cut at the internal-layer limit, so the
// warning is written once per sample and geometry.
extern std::vector<std::int32_t> grid_limit_warned;

// Cuts the current geometry's sample into internal layers.
void LAYERM();

}  // namespace qvr
