#pragma once
// The best-fit structure file: a copy of the sample's structure file in which every molecule
// definition carries the fitted stoichiometries, part densities and part amounts (fitted
// values marked " ?="), and the roughness block carries the fitted roughness parameters.
//
// Shared names used here: incl_spheres/incl_cylinders are `flagsphere`/`flagcylinder`; the
// roughness switches are `rough_sw` (1 layer roughness, 2 angular spread, 3 erf model,
// 4 surface asperities), rough_model is `rough_model1`, rough_erf_model `rough_model3`,
// rough_force_gauss/gamma `f_gauss_rough`/`f_gamma_rough`.

#include <string>
#include <string_view>

namespace qvr {

// Name of the best-fit structure file for the profile name prefix + SS + ".prf":
// prefix + "s" + SS + ".str".
std::string bestfit_str_name(std::string_view profile_name);

// The molecule definition line of molecule j as the best-fit file writes it.
std::string bestfit_molecule_line(int j);

// Writes the best-fit structure file for the sample's profile name. The source is the
// structure file this run read, parname(is); when that is the output file itself (a run from
// a result batch) it is read whole before the output replaces it.
void WRITEBSSSTR(std::string_view profile_name);

}  // namespace qvr
