#include "engine/driver/angles.hpp"

#include <cmath>

#include "engine/driver/entry_points.hpp"
#include "engine/input/readstr.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::function<void(std::int32_t)> vbrecalculate_nab_seam = VBRECALCULATE_NAB;

void IANGLE_ONCE() {
    const std::int32_t g = iong;
    const float theta = exp_par(7, g);
    const float alpha = exp_par(8, g);
    const float beta = exp_par(9, g);

    if (std::fabs(alpha) >= 90.0f) stop("   Missed the target!");
    // Only a detector exactly edge-on to the surface is refused; the tests are exact on purpose,
    // as the angles come straight from the geometry file.
    bool crashed = false;
    switch (geometry(g)) {
        case 1:
            crashed = std::fabs(theta - alpha) == 90.0f;
            break;
        case 2:
            crashed = std::fabs(theta) == 90.0f;
            break;
        case 3:
            crashed = std::fabs(beta) == 90.0f;
            break;
        default:
            break;
    }
    if (crashed) stop("   Detector has crashed!");

    exp_par(7, g) = theta * pi / 180.0f;
    exp_par(8, g) = alpha * pi / 180.0f;
    exp_par(9, g) = beta * pi / 180.0f;

    // The path lengths through a rough surface depend on the angles just converted.
    if (flagsurface) {
        vbrecalculate_nab_seam(1);
        vbrecalculate_nab_seam(2);
        vbrecalculate_sigmad_seam();
    }
}

void IANGLE() {
    const std::int32_t g = iong;
    const float theta = exp_par(7, g);
    const float alpha = exp_par(8, g);

    pi2_ain(g) = pi / 2.0f - std::fabs(alpha);
    cinc(g) = 1.0f / std::cos(alpha);
    factg1(g) = 0.001f * cinc(g);

    const float c = std::cos(theta);
    const float s = std::sin(theta);
    coth(g) = c;
    sith(g) = s;
    if (erdaflag(g)) {
        cothsq(g) = c * c;
        cothcub(g) = c * c * c;
    }
    // Forward of the beam (theta 0) the Rutherford angular term has no finite value; 0 keeps
    // the table finite, and nothing is scattered there anyway.
    const float half = std::sin(theta / 2.0f);
    const float half4 = half * half * half * half;
    sith24(g) = half4 > 0.0f ? 1.0f / half4 : 0.0f;
    sithsq(g) = s * s;

    float beta;
    switch (geometry(g)) {
        case 1:
            factg2(g) = std::fabs(0.001f / std::cos(theta - alpha));
            beta = std::fabs(theta - alpha);
            if (beta > pi) beta = 2.0f * pi - beta;
            break;
        case 2:
            // The sign is kept: a forward Cornell detector sees the particles through the sample.
            factg2(g) = 0.001f / (std::cos(pi - theta) * std::cos(alpha));
            beta = std::acos(std::cos(alpha) * std::cos(theta));
            break;
        case 3:
            factg2(g) = std::fabs(0.001f / std::cos(exp_par(9, g)));
            return;
        default:
            stop("Geometry is undefined");
    }
    exp_par(9, g) = beta;
    if (beta > pi / 2.0f) {
        exp_par(9, g) = pi - beta;
        trans_geo(g) = false;
    }
}

}  // namespace qvr
