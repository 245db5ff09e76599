#pragma once
// A spectrum of a sample with layers of distributed thickness is the probability-weighted sum
// of the spectra of every combination of layer thicknesses. The recursion walks the
// combinations layer by layer (the outermost over the points of the last layer, the innermost
// over those of layer 1), sets `thick` and `p_thick_lay` of each layer to its current point,
// runs the ordinary calculation and adds the result with the weight of the combination.
//
// The accumulators are the `_tot` arrays, handled exactly as the weighted loop handles its
// `_loop` arrays; the nominal thicknesses are kept in `thick0` and put back at the end.
//
// Shared names used here: nlay is `driver_state::nlays`, the stopping-fit mode
// `driver_state::flagfitsc` (also flag_fitsc), the final calculation's `flagfinal` (also
// flag_partials).

#include <cstdint>

namespace qvr {

// Probability of the current combination of layer points.
extern float rd_weight;

// Clears the accumulators of spectrum `iong`; `thick0` = `thick` for every layer.
void INITIALISEVARS_ROUGHDIST_IONG();
// Accumulator += rd_weight x result, for spectrum `iong`.
void UPDATEVARS_ROUGHDIST_IONG();
// Result = accumulator for spectrum `iong`; `thick` = `thick0`.
void CLOSEVARS_ROUGHDIST_IONG();

// Every combination of the points of layers 1 .. l for the current spectrum `iong`
// (start with l = nlay).
void RECURSIVECALL_CALC_FUNCTION_IONG(std::int32_t& l);
// Every combination of the points of layers 1 .. l for every spectrum of the sample; the
// layer composition is rebuilt once per combination.
void RECURSIVECALL_CALC_FUNCTION(std::int32_t& l);

}  // namespace qvr
