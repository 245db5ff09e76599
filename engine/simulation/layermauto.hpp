#pragma once
// Automatic internal layers: after a first run of the slab engine, the grid of the current
// geometry is re-cut so that no internal layer holding an element with a tabulated cross
// section straddles one of its table energies, and, for a resonance spectrum, so that the beam
// loses no more than half the resonance width in an internal layer; the slab engine then runs
// again on the new grid. Expects EDOUT to have run on the current grid.

namespace qvr {

void LAYERMAUTO();

}  // namespace qvr
