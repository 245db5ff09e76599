#pragma once
// The best-fit profile file: the current depth profile of the sample (layer thicknesses and
// molecule amounts in percent, with the inclusion and roughness columns the structure needs),
// then the molecule list and the header lines, which the profile reader passes over.
//
// Shared names used here: nlay is `driver_state::nlays`; incl_spheres/incl_cylinders are
// `flagsphere`/`flagcylinder`; layer roughness is `rough_sw`(1); prf_no_rough is the profile
// reader's `prf_flags_from_ordfile`; batch_name is `namebatch`.

#include <string_view>

namespace qvr {

// Writes the profile file `name` (the sample's profile name, prefix + SS + ".prf"), replacing
// an earlier one.
void WRITEBPSPRF(std::string_view name);

}  // namespace qvr
