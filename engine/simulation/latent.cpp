#include "engine/simulation/latent.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void VERIFY_LATENT() {
    stop(not_available_text("VERIFY_LATENT"));
}

void CONV_LATENT() {
    stop(not_available_text("CONV_LATENT"));
}

void MAKE_LATENT() {
    stop(not_available_text("MAKE_LATENT"));
}

std::string latent_file_name(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    stop(not_available_text("MAKE_LATENT"));
}

}  // namespace qvr
