#pragma once
// The result writers' own state, and the seam of the inclusion densities that they and the
// profile reader's check of a layer's density use.

#include <cstdint>
#include <functional>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Thickness of every layer in nm, as the last WRITE computed it for the profile tables and
// the report; 1:nlay_max.
extern FArray<float, 1> thick_nm;

// Atomic density of a layer with its void or molecule inclusions: the shipped entry is the
// inclusion code's `DENS_VOID`; tests put their own function here.
std::function<float(std::int32_t)>& dens_void_entry();
void restore_dens_void_entry();

}  // namespace qvr
