#pragma once
// A spectrum computed as the weighted sum of several passes that differ in one experimental
// condition (the detector's active-layer thickness). Every result a technique routine writes
// for the spectrum has an accumulator of the same shape: cleared before the first pass, given
// weight x result after each pass, copied back over the results after the last, so that every
// later reader of the results needs no knowledge of the loop. The layer thicknesses are saved
// before the passes and put back after them.
//
// All three act on the current geometry `iong` and leave it unchanged. The per-element and
// per-layer results take part only while the final calculation asks for them (`flagfinal`,
// also flag_partials) and their arrays exist.

#include <cstdint>

#include "engine/pixe/pixe_records.hpp"
#include "engine/runtime/farray.hpp"
#include "engine/state/arrays.hpp"

namespace qvr {

// The current pass of a weighted loop (1 outside a calculation) and its weight.
extern std::int32_t iloop;
extern float loop_weight;

void INITIALISE_LOOP_FUNCTION();
void UPDATE_LOOP_FUNCTION();
void CLOSE_LOOP_FUNCTION();

// The accumulators of one weighted sum of calculations, each of the shape of its result, and
// the array that keeps the layer thicknesses meanwhile. The weighted loop uses the `_loop`
// set; the recursion over distributed layers the `_tot` set with `thick0`.
struct AccumulatorSet {
    FArray<float, 2>* totspc;
    FArray<float, 3>* partial;
    FArray<float, 4>* b_ijk;
    FArray<std::int32_t, 4>* k_ij;
    FArray<PixeFit, 2>* pixefit;
    FArray<PixeRecord, 2>* pixe_total;
    FArray<PixeRecord, 3>* pixe_lay;
    FArray<float, 1>* thick_saved;
};

// The weighted loop's set.
AccumulatorSet loop_accumulators();

// Clear the accumulators of spectrum `iong` and keep the thicknesses; add w x result; copy
// the accumulators back over the results and restore the thicknesses.
void initialise_accumulators(const AccumulatorSet& acc);
void update_accumulators(const AccumulatorSet& acc, float w);
void close_accumulators(const AccumulatorSet& acc);

}  // namespace qvr
