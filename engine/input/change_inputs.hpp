#pragma once
// Re-reading in repeat mode, between two simulations of the same sample: the charges of the
// current sample from the batch file, and the head of one changed geometry file (beam
// energy, resolution, geometry type, angles, solid angle, calibration) with everything that
// depends on a changed parameter brought up to date. Nothing else of either file is read
// again, and nothing is written.
//
// Messages go to the sample log, then to the console.

#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

// The routines and services the re-reading reaches elsewhere. Tests replace entries with
// fakes; the spectrum-parameter limits (LIMIT3) come from the fitting seam.
struct ChangeInputsSeam {
    // True while the engine itself holds the named file open. Every reader of the engine reads
    // its file whole and closes it before it returns, so the shipped check answers false.
    std::function<bool(const std::string&)> file_is_open;
    // The wait before the busy check asks again, in milliseconds.
    std::function<void(int)> sleep_ms;
    std::function<void()> IANGLE_ONCE;  // angle checks and conversion of geometry iong
    std::function<void()> BEAMFOIL;     // the beam behind the beam foil of geometry iong
};

ChangeInputsSeam& change_inputs_seam();
ChangeInputsSeam shipped_change_inputs_seam();
void restore_change_inputs_seam();

// Re-reads the charges of the current sample's spectra from the batch file and renews
// exp_par(4, .) = omega x live_real x carga.
void CHANGE_SPC();

// Re-reads the head of geometry file geoname(is, g) and calls LIMIT3 for every parameter of
// spectrum g whose value changed.
void CHANGE_GEO(std::int32_t g);

}  // namespace qvr
