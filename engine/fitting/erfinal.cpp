#include "engine/fitting/erfinal.hpp"

#include <cmath>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

ChainMoments chain_moments(double s, double s2, double n) {
    ChainMoments r;
    if (n <= 0.0) return r;
    r.mean = s / n;
    const double v = s2 - n * r.mean * r.mean;
    r.deviation = v > 0.0 ? std::sqrt(v / n) : 0.0;
    return r;
}

void ERFINAL() {
    stop(not_available_text("ERFINAL"));
}

}  // namespace qvr
