#pragma once
// Keeps the fitted depth profile of the current sample admissible. `LIMIT` is the full pass
// after any change of the profile: layer count, thickness bounds, substrate, formula molecule,
// deepest depth, the depth range and the concentration range of every molecule, and the
// whole-layer molecules, in that order. The class routines each repair the one value a caller
// has just changed; `CONSTRA` only reports whether the final profile keeps the ranges.
//
// Everything works in place on the shared profile, allocates nothing and never fails. Depths
// are sums of layer thicknesses from the surface.
//
// Shared names used here: nlay is `driver_state::nlays`; the current layer cap (also
// nlay_max) is `nlay_fitmax`, the fixed array size of 100 layers the options' `nlay_max`;
// fit_nlay is `ivar_nlay`; mcmc_active is `flagchain`; f_formula and mol_formula are
// `flagformula` and `imol_formula`; mol_substrate is `substrate_mol`; maxdepth_all is
// `maxdepth_max`; incl_spheres and incl_cylinders are `flagsphere` and `flagcylinder`;
// prf_constraints_on is the shared switch `flag_prford`; vals_formula_min and
// vals_formula_max are columns 2 and 3 of `vals_formula`.

#include <cstdint>

namespace qvr {

void LIMIT();
// Concentration ranges of layer l, which lies between the depths top and bottom.
void LIMIT_AMNT_LAY(std::int32_t l, float top, float bottom);
// Whole-layer (kind D) molecules of layer l.
void LIMIT_AMNT_DELTA(std::int32_t l);
// Repairs layer l after the amount of molecule m changed.
void LIMIT2(std::int32_t m, std::int32_t l);
// Normalises layer l and bounds its inclusion fraction after the profile file was read.
void LIMIT2B(std::int32_t l);
// Bounds the inclusion fraction of layer l.
void LIMIT2VOID(std::int32_t l);
// Bounds formula value k by its fit range.
void LIMIT4(std::int32_t k);
// Bounds the three parameters of the cross-section function of spectrum g.
void LIMIT_SIGMA_FUNCTION(std::int32_t g);
// Keeps energy x value of a tabulated cross section from falling around point i.
void LIMIT_SIGMA_DATA(std::int32_t i, std::int32_t e, std::int32_t g);
// Normalises the thickness distribution of layer l after its point j changed.
void LIMIT_ROUGHDIST(std::int32_t l, std::int32_t j);
// Sets constraints_violated: 1 when the profile breaks a depth or concentration range.
void CONSTRA();

}  // namespace qvr
