#pragma once
// The ion's path through one sample layer as a list of (energy, stopping, depth) points,
// placed where the stopping power or the X-ray attenuation changes; also where the ion leaves
// the layer or falls to the final energy.

#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"
#include "engine/pixe/pixe_sample.hpp"

namespace qvr::pixe {

// Halvings deeper than this accept their interval as it is.
constexpr int slicing_depth_limit = 40;

// X-weighted stopping of the compound at E from the element tables; a value that is not
// positive ends the run.
double compound_stopping(const Compound& c, const std::vector<StoppingTable>& stopping, double E);

// Fills the effective thickness, ESxArray, nESx and the exit energy of `layer` from its
// entrance energy and foil.
void slice_layer(const PixeSetup& setup, const Foil& foil,
                 const std::vector<StoppingTable>& stopping, double mu_max, LayerCalc& layer);

}  // namespace qvr::pixe
