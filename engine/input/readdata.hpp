#pragma once
// The spectrum reader: for every spectrum of the current sample the data file by its format
// code (data_formats.hpp, pixe_peaks.hpp) into dataorig, an optional background file into back,
// the checks of the live and real times, the compression into the working spectrum data (sums;
// means for the NRP and SIMS point lists), natural logarithms for the logarithmic SIMS layout,
// the region of interest where the geometry leaves it to the engine, and at the end the clamp of
// the calibration parameters' fit changes.
//
// Data and background files are opened read-only and never created; a missing one reads as an
// empty one, with its warning. Messages go to the sample log, then the console. Nothing is kept
// between calls: every spectrum starts from a cleared file spectrum and background and zero
// times, so a second call (repeat mode) gives the same state.

#include <functional>

namespace qvr {

// Loads the spectra of every geometry iong = 1..ngeom(is) and calls CHANGPAR once at the end.
void READDATA();

// The region of interest of geometry iong chosen from its working spectrum: from the first to
// the last channel from 3 on with more than 2 counts (3 and nchcompr(iong) when none has).
// Reported when the run fits (runtype not 0).
void DEFINEROI();

// CHANGPAR, which READDATA calls last, belongs to the per-sample set-up. The entry READDATA
// calls; the shipped one is CHANGPAR itself. Tests put their own in.
std::function<void()>& changpar_entry();
// Puts the shipped entry back.
void restore_changpar_entry();

}  // namespace qvr
