#pragma once
// Cross-section files in function form: a first line whose first word contains "function",
// then three parameters of a SIMS sensitivity curve p1 + p2 x + p3 x^2, each as value, lower
// limit, upper limit and an integer fit switch. The parameters belong to the geometry, not to
// the element: the file read last stands for the geometry.

#include <cstdint>

namespace qvr {

// True when the first word of the first line of filenrut(iel, iong, 1), lower-cased, contains
// "function". Stops the run when the file is missing.
bool CHECK_FUNCTION_DATA(std::int32_t iel);

// Reads the three parameters into vals_sigma_function(iong, k, 1..3) and their switches into
// change_sigma_function(iong, k); p1 and p2 are made non-negative and p3 kept at or above
// -0.5 p2. Stops the run when the file or one of its twelve values is missing.
void READ_SIGMA_FUNCTION(std::int32_t iel);

}  // namespace qvr
