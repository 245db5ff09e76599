#pragma once
// The per-sample set-up: after the sample's arrays exist and its structure is read, INIT sets
// the per-geometry defaults, reads every geometry file of the sample twice (head and keyword
// section, then the stopping keywords), derives the charge products and the calibration
// limits, loads the stopping data bases, prepares every geometry by its technique (angles,
// resolution kernel, kinematics, cross sections, foils, efficiency, stopping tables), unites
// the fit windows of summed spectra, fixes the lowest energies to simulate and reports what
// the fit keeps constant.
//
// The routines of other parts of the engine are reached through the set-up's own table
// (engine/driver/init_seam.hpp), so that tests can follow the sequence.

#include <cstdint>

#include "engine/simulation/ntesksim.hpp"

namespace qvr {

// Spectra of the sample that are not summed into another one; a real, since it normalises
// the figure of merit: the objective's divisor x2_nspec itself.
inline float& nspec_indep = x2_nspec;
// Highest beam energy exp_par(6, g) of the sample's geometries, keV; the most negative
// single-precision number for a sample without geometry.
extern float e0max;

// Some stopping is read from a user file (the stopping keywords of the geometry files); the
// set-up clears it before the geometry files are read.
extern bool flagstopfile;

// Runs the set-up of sample `is`. Leaves iong at ngeom(is) + 1. Returns early, after the
// stopping data bases are loaded, when a geometry file asks for the fit of a stopping curve.
// A geometry file that can't be opened stops the run with a blank text after a console line.
void INIT();

}  // namespace qvr
