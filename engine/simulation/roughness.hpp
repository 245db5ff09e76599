#pragma once
// Roughness dispatch of the current spectrum: the extra energy variances of rough layers and
// inclusions, per internal layer, folded onto the spread tables. Runs only when some roughness
// or inclusion model is on (the structure reader's `f_rough`, also flag_anyrough).
//
// Shared names used here: flagrough is `rough_sw`, model_layrough `rough_model1`, model_rough3
// `rough_model3`, flag_sphere / flag_cylinder `flagsphere` / `flagcylinder`.

#include <cstdint>
#include <functional>

namespace qvr {

// The slab engine and the inclusion routines that the dispatch runs; the shipped entries are
// the routines themselves. Tests put recording fakes in place.
struct RoughnessEntryPoints {
    std::function<void()> EDOUT;
    std::function<void()> DE_ROUGH_SPHERE;
    std::function<void()> DE_ROUGH_CYLINDER;
    std::function<void(std::int32_t j)> ROUGH_SPHERE;
    std::function<void(std::int32_t j)> ROUGH_CYLINDER;
};

RoughnessEntryPoints& roughness_entry_points();
RoughnessEntryPoints shipped_roughness_entry_points();
void restore_roughness_entry_points();

// The last interpolated yield-side and beam-side variances of the fold; a table point that
// lies in no internal layer's energy interval keeps them. They start at 0 for each sample.
namespace roughness_state {
extern float kept_r;
extern float kept_s;
// Model 1's running variance and depth inside the current layer.
extern double run_c;
extern double run_h;
void reset();
}  // namespace roughness_state

// The slab engine, the beam-side models (only for spectra with resonant cross sections), then
// the yield side of every element of the technique with an energy-dependent spread.
void ROUGHNESS();

// Yield-side models of element j and the fold of its variances onto its spread table.
void ROUGH_S(std::int32_t j);

}  // namespace qvr
