#pragma once
// The stopping step of a sample's set-up, per geometry: the stopping tables of the beam and
// of the detected particle, and the stopping ratio against helium-4 at 1500 keV in and 750 keV
// out that scales the geometry's minimum slab thicknesses and the sample's thickness limits;
// and the mean stopping over the energy lost across one slab.

#include <cstdint>
#include <functional>

namespace qvr {

// Builds both tables of the current geometry `iong` and sets stop_factor(iong), xdmin(iong),
// xdmin_ds_iion(iong, 1..2) (with double scattering), minthick and maxthick. Stops with
// "istop error" for a geometry with no technique flag.
void ISTOP();

// The stopping of sub-layer `layer` for particle kind k at energy E (keV), from the tables.
using StoppingAt = std::function<float(float energy, std::int32_t layer, std::int32_t k)>;
// The stopping routine INTEGRATE_SE uses: the slab engine's SE, installed at start-up; tests
// put their own here. Left empty it stops with " SE is not available in this version".
StoppingAt set_se_function(StoppingAt se);
float SE(float energy, std::int32_t layer, std::int32_t k);

// The mean stopping over the energy S(E) f1 f2 lost across a slab: Simpson's rule on five
// points when that loss is above 50 table steps, on three above 5 steps, else the two-point
// mean.
float INTEGRATE_SE(float energy, std::int32_t layer, std::int32_t k, float f1, float f2);

}  // namespace qvr
