#include "engine/fitting/latent_iong.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void LATENT_FUNCTION_IONG() {
    stop(not_available_text("LATENT_FUNCTION_IONG"));
}

void DIF_LIMITS_IONG_K(std::int32_t) {
    stop(not_available_text("DIF_LIMITS_IONG_K"));
}

void DIF_LIMITS_PIXE_K(std::int32_t, std::int32_t, std::int32_t) {
    stop(not_available_text("DIF_LIMITS_PIXE_K"));
}

}  // namespace qvr
