#pragma once
// Which element pairs and directions of the intermediate path the double-scattering
// calculation computes, and the loss of beam along the incoming path.

namespace qvr {

// Sets forward, backward and first_scatterer for the current geometry and, with automatic
// selection and auto_ds_nolow, the element codes calc_ds of the geometry.
void PRECEDENCES();

// Beam removed by scattering into the grid's trajectories with an event inside the cut-off
// a_cut (radians): fills lost and f_remaining and may shorten nslab1.
void PARTICLE_LOSS(float a_cut);

}  // namespace qvr
