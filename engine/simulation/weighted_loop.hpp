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

namespace qvr {

// The current pass of a weighted loop (1 outside a calculation) and its weight.
extern std::int32_t iloop;
extern float loop_weight;

void INITIALISE_LOOP_FUNCTION();
void UPDATE_LOOP_FUNCTION();
void CLOSE_LOOP_FUNCTION();

}  // namespace qvr
