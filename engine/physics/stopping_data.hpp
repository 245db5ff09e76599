#pragma once
// Readers of the stopping reference data in the engine directory: isotope abundances and
// masses (rbssimnew.dat), densities, Fermi velocities, projectile factors and the older proton
// coefficients (pscoef.dat), and the 2000 coefficient table (scoef.95a, scoef.95b).

#include <cstdint>
#include <string>
#include <string_view>

namespace qvr {

// The path of a reference file: the engine directory `enginedir` (blank: the working
// directory) and the name, resolved case-blind.
std::string reference_file_path(std::string_view name);

// Stops with the run time's open error " Can't open file <name>".
[[noreturn]] void stop_open_error(const std::string& name);

// Isotopes, densities, Fermi velocity and older coefficients of element entry iel (atomic
// number z, mass `mass`) for the current geometry, and a user coefficient file where the
// geometry names one. Does nothing while the element arrays are not allocated.
void DATAIN(std::int32_t z, float mass, std::int32_t iel);
// The projectile factor ambda of the beam and the detected particle of every geometry.
void NDATAIN();
// The 2000 coefficient table, when the sample needs it.
void STOPC00();

}  // namespace qvr
