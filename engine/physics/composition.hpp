#pragma once
// Molecule and layer composition: from the molecules of the structure (sub-molecules of
// elements with fractions and atomic densities) to the element fractions `amnt` and the atomic
// density of every layer, and the normalisation of compositions and densities after a fit
// move. All work in place on the shared per-sample arrays; densities in 1e22 at/cm3, so a
// layer's thickness (1e15 at/cm2) divided by its DENS is in nm.
//
// Shared names used here: the layer count of the current profile is the driver's `nlays`
// (also nlay); the inclusion switches are the structure reader's `flagsphere`, `flagcylinder`
// (also flag_sphere, flag_cylinder), `f_void` (also flag_void) and `incl_mol` (also
// imol_sphere).

#include <cstdint>

namespace qvr {

// Densities of every sub-molecule whose density follows from its composition, then the
// reference copies molcompi, molsubcompi and moldensi. Once per sample, after the structure
// and the element densities are known.
void MOL_DENSITY();

// Element fractions of sub-molecule isub of molecule imol back to a sum of 1: a sum above 1 is
// divided out, a deficit is filled in proportion to the reference composition. Then the
// molecule's computed densities follow.
void NORM_MOLCOMP(std::int32_t imol, std::int32_t isub);

// The same for the sub-molecule fractions of molecule imol; negative fractions become 0 first.
void NORM_MOLSUBCOMP(std::int32_t imol);

// Keeps the density of sub-molecule isub of molecule imol within 0.5 to 2 times its reference.
void NORM_MOLDENS(std::int32_t imol, std::int32_t isub);

// Atomic density of molecule imol.
float MOLATRHO_FULL(std::int32_t imol);

// Atomic density of layer ilay, inclusions not taken into account.
float DENS(std::int32_t ilay);

// Element fractions amnt(:, ilay) from the molecule amounts of layer ilay.
void MOLLAYERM_LAY(std::int32_t ilay);

// Molecule amounts of layer ilay with filled inclusions: the inclusion molecule gets the share
// of the inclusion atoms, the matrix molecules the rest in their former proportions. A layer
// whose matrix holds nothing, or whose atoms would total 0, keeps its amounts.
void MOLAMNT_SPHERE(std::int32_t ilay);

// MOLAMNT_SPHERE where filled inclusions ask for it, then MOLLAYERM_LAY, for every layer of
// the current profile.
void MOLLAYERM();

}  // namespace qvr
