#pragma once
// Element names and isotopes of the sample.
//
// BUFFERS reads the 92 element names of isotopes.dat in the engine directory and identifies
// every element of the sample's element list: symbol, atomic number, mass, whether the name
// denotes one isotope, and the reference data of each geometry (DATAIN). ISOTOPES then picks
// the isotopes each element is simulated with, their masses and abundances.

#include <cstdint>
#include <functional>

namespace qvr {

void BUFFERS();
void ISOTOPES();

// The reference-data load of one element for the current geometry; the stopping data readers
// by default. Tests may replace it. One seam serves every caller of the load; it is defined
// beside the geometry file's foil lines, which also append elements.
extern std::function<void(std::int32_t z, float mass, std::int32_t iel)> datain_seam;

}  // namespace qvr
