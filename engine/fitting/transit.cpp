#include "engine/fitting/transit.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void TRANSIT() {
    stop(not_available_text("TRANSIT"));
}

void TRANSIT_MCMC() {
    stop(not_available_text("TRANSIT_MCMC"));
}

void TRANSIT_LAYCOMP() {
    stop(not_available_text("TRANSIT_LAYCOMP"));
}

void TRANSIT_XNR() {
    stop(not_available_text("TRANSIT_XNR"));
}

}  // namespace qvr
