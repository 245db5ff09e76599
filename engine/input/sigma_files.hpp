#pragma once
// An element's tabulated cross section for one geometry: read from its file (R33 when
// CHECK_R33 accepts it, else two-column text), sorted by energy with no two points at one
// energy, converted to the engine's convention, written out as the converted copy
// x<sample><geometry><element>.dat when anything was converted, and handed to the
// simulation's preparation MAKE_NONRUTCS.

#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

// Reads the table of element iel for the current geometry iong of the current sample is.
// The caller has set flag_cs(iel, iong, 1..3) true, made filenrut(iel, iong, 1) the full file
// name and prepared the geometry's kinematics.
void READ_SIGMA_DATA(std::int32_t iel);

// Sorts points 1..nnr(iel, iong) by energy and separates equal energies, writing " Sorted file"
// after each pass that found some. Points the nudges cannot separate, and points at or below
// energy 0 (where point 0 stands), are dropped, so that energies 0..nnr strictly increase.
// With `switches` the fit switches change_sigma_function(iong, i) move with their points.
void sort_sigma_table(std::int32_t iel, bool switches);

// The name of the converted copy: "x" and the codes of sample, geometry and element, ".dat".
std::string converted_table_name(std::int32_t sample, std::int32_t geometry, std::int32_t iel);

// The preparation of a table for the simulation, MAKE_NONRUTCS(iel, g), reached through this
// entry so that tests can record the call; the shipped entry is the preparation itself.
using MakeNonrutcsEntry = std::function<void(std::int32_t iel, std::int32_t g)>;
MakeNonrutcsEntry& make_nonrutcs_entry();
void restore_make_nonrutcs_entry();

}  // namespace qvr
