#pragma once
// Densities and stopping of a layer with inclusions. The layer is a mixture of a matrix (the
// molecules other than the inclusion molecule) and the inclusions (the inclusion molecule, or
// nothing for voids). Densities in the unit of MOLATRHO_FULL (1e22 at/cm3), stopping cross
// sections in the unit of nnstop.
//
// Shared names used here: flag_void is `f_void`, mol_incl `incl_mol` (also imol_sphere).

#include <cstdint>

namespace qvr {

// Atomic density of the matrix of layer L.
float DENS_NONSPHERE(std::int32_t L);

// Atomic density of the inclusion molecule.
float DENS_SPHERE();

// Atomic density of layer L with its inclusions.
float DENS_VOID(std::int32_t L);

// Stopping of the matrix molecules of the layer of internal layer j at grid point k for
// particle dir (1 beam, 2 outgoing), weighted by their amounts in the layer.
float SE_NONSPHERE(std::int32_t k, std::int32_t j, std::int32_t dir);

// The same for the inclusion molecule alone.
float SE_SPHERE(std::int32_t k, std::int32_t j, std::int32_t dir);

// Which sample and spectrum last wrote each out-of-range diagnostic file ("elt0" below the
// grid, "egt1000" above it): the file holds the first out-of-range look-up of a sample and
// spectrum, later ones write nothing.
namespace inclusions_state {
extern std::int32_t elt0_is;
extern std::int32_t elt0_iong;
extern std::int32_t egt_is;
extern std::int32_t egt_iong;
void reset();
}  // namespace inclusions_state

}  // namespace qvr
