#pragma once
// The element range a spectrum's technique involves, and the shuffled orders in which the
// linearised updates visit layers and molecules.
//
// Shared names used here: nlay is `driver_state::nlays`; the orders are `jlay` and `imol`.
// Draws come from the fitting seam's `R`.

#include <cstdint>

namespace qvr {

// The element range of spectrum iong: 1..nels for backscattering, the recoil element for a
// recoil spectrum, the reaction element for a reaction spectrum. A PIXE or SIMS spectrum
// leaves first and last as they were; callers start from an empty range (1, 0).
void TECHNIQUE_EL(std::int32_t& first, std::int32_t& last);

// jlay(1..nlay) becomes a fresh shuffled order of the layers: nlay div 3 (at least one)
// random transpositions of 1..nlay.
void RANDOM_NLAY();

// nmols random transpositions of the present imol(1..nmols); the order is not reset.
void RANDOM_NMOLS();

// Cross-section points keep their order.
void RANDOM_NNR();

}  // namespace qvr
