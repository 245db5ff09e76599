#pragma once
// Brings the simulated spectra of the current sample up to date: which spectra are computed,
// which technique routine computes each one, the weighted loop of passes or the recursion over
// distributed layer thicknesses around it, the fit windows, and the spectra that the batch
// file sums into another spectrum.
//
// Shared names used here: the layer count of the current profile is the driver's `nlays`
// (also nlay), the stopping-fit mode its `flagfitsc` (also flag_fitsc).

namespace qvr {

// One pass of the current spectrum `iong` by its technique: resonance profiling, PIXE,
// backscattering and recoils, nuclear reactions or SIMS; nothing without a technique flag.
void technique_dispatch();

// The passes of the current spectrum; `iloop` is 1 afterwards.
void NONRECURSIVE_CALC_FUNCTION_IONG();

// The current spectrum, through the thickness recursion when a layer's thickness is
// distributed.
void CALC_FUNCTION_IONG();

// Every spectrum marked in recalc_iong, with its fit windows; then each summed spectrum is
// rebuilt from its own calculation plus all its sources. Marking any member of a sum group
// marks the whole group, so a target never misses a source nor counts one twice. Leaves
// `iong` as it found it.
void CALC_TOTSPC();

// Every spectrum, marks, windows and sums left alone; `iong` ends one past the last spectrum.
void CALC_FUNCTION();

// Every spectrum without the thickness recursion.
void NONRECURSIVE_CALC_FUNCTION();

}  // namespace qvr
