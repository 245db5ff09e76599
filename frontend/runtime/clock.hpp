#pragma once
// Now and Timer of the run time, from the platform clock (which tests can replace).

#include "frontend/runtime/vb.hpp"

namespace vb {

// The local date and time as a date value (to the second).
Date Now();
// Seconds since midnight, with the milliseconds.
double Timer();

}  // namespace vb
