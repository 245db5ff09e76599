#include "engine/simulation/ds_expand.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<float, 1> scater_ds;
FArray<float, 1> evals_ds;
FArray<float, 1> scint_ds;
FArray<float, 2> beam_inside;
float w1_ds = 0.0f;

void alloc_ds_expand() {}

float ds_path_factor(float, float) {
    stop(not_available_text("EXPAND_DS"));
}

void EXPAND_DS(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    stop(not_available_text("EXPAND_DS"));
}

}  // namespace qvr
