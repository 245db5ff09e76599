#pragma once
// Thickness-distribution files of rough layers.
//
// A profile record may name, in its roughness column, a file that gives the layer a spread of
// thicknesses instead of one value. READ_ROUGHDIST reads that file for one layer: a mode line,
// then "segment" (two points of a piecewise-linear weight density), "delta" (one thickness with
// its own weight) and "distribution" (a ready table) entries. NORMALISE_SEGMENTS_ROUGHDIST
// turns segments and delta points into one table of thicknesses and weights summing to 1 in
// thick_lay_roughdist(j, .) and p_thick_lay_roughdist(j, .), npts_gamma(j) points.
//
// Both stop the run (after a message) when the file cannot be used.

#include <cstdint>

namespace qvr {

// Reads file_roughdist(j) for layer j; the molecule amounts of the layer must be those of its
// profile record (a file in nm is converted with the layer's density).
void READ_ROUGHDIST(std::int32_t j);

// Builds the table of layer j from the segments and delta points READ_ROUGHDIST stored.
void NORMALISE_SEGMENTS_ROUGHDIST(std::int32_t j);

}  // namespace qvr
