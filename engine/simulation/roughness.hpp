#pragma once
// Roughness dispatch of the current spectrum: the extra energy variances of rough layers and
// inclusions, per internal layer, folded onto the spread tables. Runs only when some roughness
// or inclusion model is on (the structure reader's `f_rough`, also flag_anyrough); the models
// themselves are not part of this version, so a sample that switches one on stops with
// " ROUGHNESS is not available in this version".

namespace qvr {

void ROUGHNESS();

}  // namespace qvr
