#pragma once
// Stopping powers of the PIXE library: the coefficient table read from the two coefficient
// files, the electronic stopping of any ion (Z1 1-92) in any element (Z2 1-92) and the
// universal nuclear stopping. Energies in keV, stopping in eV per 1e15 atoms/cm2. The engine
// has its own reader of the same files; the two share nothing but the files.

#include <array>
#include <cstdint>

namespace qvr::pixe {

// 93 rows (1-92 the elements, 93 the shared interpolation nodes) of 55 single-precision
// numbers; position 0 of a row and row 0 are never filled. Positions 1-16 come from the first
// file, 17-54 from the second.
using ScoefTable = std::array<std::array<float, 55>, 94>;
const ScoefTable& scoef_table();

// Loads the table. A file that cannot be opened, ends before its 93 rows or holds a token that
// is not a number ends the run.
void readSCOEF(const char* file_a, const char* file_b);

// Proton electronic stopping in element z2 at eps keV/u.
float protonSe(std::int32_t z2, float eps);

// s[i] = electronic stopping of ion z1 (mass m1 u; below 1 takes the table mass) in z2 at e[i].
void electronicStopping(std::int32_t z1, std::int32_t z2, double m1, const double* e,
                        std::int32_t n, double* s);

// s[i] = nuclear stopping at e[i]; m1 or m2 below 1 takes the table mass; returns the largest
// s[i] (0 when none is positive).
double nuclearStopping(std::int32_t z1, std::int32_t z2, double m1, double m2, const double* e,
                       std::int32_t n, double* s);

}  // namespace qvr::pixe
