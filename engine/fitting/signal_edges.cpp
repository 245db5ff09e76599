#include "engine/fitting/signal_edges.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

NdpGuess ndp_guess;

void XFINMAX(std::int32_t& /*g*/) {
    stop(not_available_text("XFINMAX"));
}

void GUESS_NDPEXP() {
    stop(not_available_text("GUESS_NDPEXP"));
}

void NDPEXP() {
    stop(not_available_text("NDPEXP"));
}

float SURFACE_YIELD(std::int32_t& /*g*/, std::int32_t& /*iel*/) {
    stop(not_available_text("SURFACE_YIELD"));
}

}  // namespace qvr
