#pragma once
// The head of a geometry file: an optional readgeo line naming a head file, then nine
// positional lines (format, fit windows, particles, beam energy, resolution, geometry type,
// angles, solid angle, energy calibration). The head reader sets the geometry's defaults,
// reads what the lines give, applies the readgeo head file and completes the head: window
// order, particle identification, technique details, exit angle, calibration and windows on
// the working channel axis, energy-spread switches. The keyword section is read afterwards
// from the same open file, starting with the first record the head did not take.
//
// Messages go to the sample log, then to the console, and name the geometry file as the batch
// file gives it.

#include <cstdint>

#include "engine/runtime/textfile.hpp"

namespace qvr {

// The open geometry file of the current spectrum: the per-sample set-up opens it, the head
// reader and then the keyword-section reader read it in turn.
extern TextFile geo_unit;

// The head's calibration on the channel axis of the spectrum file, as the calibration line
// and the readgeo head file give it; the completion converts it to the working axis in
// exp_par(1, 2, 5). Kept apart from exp_par on purpose: the two hold the calibration on
// different axes, and the repeat-mode re-reader fills these three the same way.
extern float geo_gain;    // keV per channel of the spectrum file
extern float geo_offset;  // keV
extern float geo_quad;    // quadratic term
// Geometry index of the last neutron-depth geometry read (sample level).
extern std::int32_t ndp_iong;

// A detector solid angle a spectrum can have: a finite number above 0. A detector of no solid
// angle sees nothing, and the charge the report gives is the yield factor divided by it.
bool usable_solid_angle(float omega);

// An angle of the angle line, in degrees, that a geometry can have: finite, and for the
// scattering angle (p = 7) and the incidence angle (8) within -180..180, for the exit angle of
// a general geometry (9) within -360..360. The sign of the scattering angle is kept: the
// physics takes its absolute value where the side of the beam does not matter.
bool usable_angle(std::int32_t p, float degrees);

// Reads the head of geometry iong of sample is from geo_unit and completes it. Stops the run
// on a region, particle, angle or calibration line that can't be used, and on a plain number
// that isn't one (the read error).
void IREADGEO();

// Applies the readgeo head file file_readgeo(iong) of the current geometry, when there is one
// and it can be opened; clears readgeo_mspoly first in any case.
void READGEO();

}  // namespace qvr
