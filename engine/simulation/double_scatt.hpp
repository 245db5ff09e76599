#pragma once
// Double scattering of one spectrum: the calculation of one family of trajectories and the
// driver that runs the families of a spectrum, convolves, and keeps the result in a cache file.

#include <cstdint>
#include <string>
#include <vector>

namespace qvr {

// Solid angle of one grid cell (msr) and the yield normalisation of the calculation.
extern float domega_ds;
extern float norm_ds;

// Partial contributions of a recoil spectrum before the convolution, per channel from 1: the
// beam scattered and then making the recoil, the recoil made and then scattered, and the
// recoils of the stopping foil. Kept for the extended cache file.
extern std::vector<float> ds_part_scatter_first;
extern std::vector<float> ds_part_recoil_first;
extern std::vector<float> ds_part_foil;

// Adds to counts the yield of the trajectory family set up in technique, nels1, nels2 and
// ipart, for the current geometry iong. Deterministic.
void DOUBLE_SCATT_CALC();

// Names of the cache file and of its extended form for sample `sample`, geometry `geo`:
// the batch prefix, "ds", the two codes and ".dat" (the extended one with "s" before ".dat").
std::string ds_cache_name(std::int32_t sample, std::int32_t geo);
std::string ds_cache_name_ext(std::int32_t sample, std::int32_t geo);

// The double-scattering contribution of geometry iong of sample is, in counts
// (1..nchcompr(iong)), read from the cache file in fast mode or calculated and written there;
// ds_corr applied.
void DOUBLE_SCATT();

}  // namespace qvr
