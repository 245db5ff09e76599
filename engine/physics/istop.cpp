/*
 * Sets up the stopping of one geometry: ISTOP fills the tables for the incoming and outgoing
 * particle, sums the elements' stopping at the energies in play and compares it with helium
 * reference sums. The ratio sets the geometry's slab thickness and may raise the shared minthick
 * and maxthick. ISTOP reads the tables directly, whereas INTEGRATE_SE goes through SE, which
 * forwards to a replaceable function that must be installed first. Both take the geometry from
 * iong, so it has to be set beforehand.
 */
#include "engine/physics/istop.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/allstoppings.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

StoppingAt& se_function() {
    static StoppingAt f;
    return f;
}

// A table index held to the grid.
std::int32_t grid_index(float x) {
    // A zero table step makes the quotient infinite or NaN; lround has no usable result for that,
    // so entry 0 is read.
    if (!std::isfinite(x)) return 0;
    const long j = std::lround(x);
    return static_cast<std::int32_t>(std::clamp<long>(j, 0, innstop));
}

}  // namespace

// Hands back the previous function so that a caller can restore it afterwards.
StoppingAt set_se_function(StoppingAt se) {
    StoppingAt old = std::move(se_function());
    se_function() = std::move(se);
    return old;
}

float SE(float energy, std::int32_t layer, std::int32_t k) {
    if (!se_function()) stop(" SE is not available in this version");
    return se_function()(energy, layer, k);
}

void ISTOP() {
    const std::int32_t g = iong;
    ALLSTOPPINGS(1);
    ALLSTOPPINGS(2);

    // Past this check, a geometry without the RBS, ERDA, NRA or NRP flag must be PIXE, which the
    // last branch of the ratio below relies on.
    if (!rbsflag(g) && !erdaflag(g) && !nraflag(g) && !pixeflag(g) && !nrpflag(g)) {
        stop("istop error");
    }
    const float e0 = exp_par(6, g);
    const float xnn = xnnstop(g);

    // Inward reference: helium-4 at 1500 keV.
    float href_in = 0.0f;
    float s_in = 0.0f;
    {
        const std::int32_t z1_save = z1(g, 1);
        const float m1_save = m1(g, 1);
        // Helium replaces the projectile only around the reference calls. The tables were filled
        // above, so s_in still belongs to the real beam, and the saved values must go back before
        // later code reads z1 and m1.
        z1(g, 1) = 2;
        m1(g, 1) = 4.0f;
        const std::int32_t j0 = grid_index(e0 / xnn);
        for (std::int32_t i = 1; i <= nels; ++i) {
            if (z(i) != 0) {
                float h = 0.0f;
                NHESTOP(h, i, 1500.0f, 1);
                href_in += h;
            }
            s_in += nnstop(i, j0, g, 1);
        }
        z1(g, 1) = z1_save;
        m1(g, 1) = m1_save;
    }

    // Outward reference: helium-4 at 750 keV.
    float href_out = 0.0f;
    float s_out = 0.0f;
    float e_out = 0.0f;
    {
        const std::int32_t z1_save = z1(g, 2);
        const float m1_save = m1(g, 2);
        z1(g, 2) = 2;
        m1(g, 2) = 4.0f;
        if (nraflag(g)) {
            const float a = anra(g);
            const float b = bnra(g);
            const float c = cnra(g);
            const float r = a * std::sqrt(e0 / 1000.0f) +
                            std::sqrt(a * a * e0 / 1000.0f + b + c * e0 / 1000.0f);
            // r is the square root of the outgoing energy in MeV: e0 = 1000, a = 0.5, b = 1.5 and
            // c = 0.5 give r = 0.5 + 1.5 = 2 and e_out = 4000 keV.
            e_out = 1000.0f * r * r;
        }
        for (std::int32_t i = 1; i <= nels; ++i) {
            if (z(i) != 0) {
                float h = 0.0f;
                NHESTOP(h, i, 750.0f, 2);
                href_out += h;
            }
            if (rbsflag(g)) {
                s_out += nnstop(i, grid_index(e0 * recoi(i, g) / xnn), g, 2);
            } else if (erdaflag(g)) {
                // Each element is read at the same energy here, that of erdaelem(g), while the RBS
                // branch uses a separate energy per element.
                s_out += nnstop(i, grid_index(recoi(erdaelem(g), g) * e0 / xnn), g, 2);
            } else if (nraflag(g)) {
                // The detected particle's grid of a reaction starts at onnstop.
                s_out += nnstop(i, grid_index((e_out - onnstop(g)) / cnnstop(g)), g, 2);
            } else {
                s_out = 0.0f;  // PIXE and NRP detect no particle
            }
        }
        z1(g, 2) = z1_save;
        m1(g, 2) = m1_save;
    }

    const float c = std::cos(2.0f * exp_par(8, g) / 3.0f);
    const float total = (href_in + href_out) / 1500.0f;
    const float iin = href_in / 1500.0f;
    float r = 0.0f;
    float ds_in = 0.0f;
    float ds_out = 0.0f;
    const bool ds = ds_flag(g);
    if (rbsflag(g) || erdaflag(g)) {
        r = c * total / ((s_in + s_out) / e0);
        ds_in = iin * xdminx * c / (s_in / e0);
        ds_out = (href_out / 1500.0f) * xdminx * c / (s_out / e0);
    } else if (nraflag(g)) {
        r = c * total / (s_in / e0 + s_out / e_out);
        ds_in = iin * xdminx * c / (s_in / e0);
        ds_out = (href_out / 1500.0f) * xdminx * c / (s_out / e_out);
    } else if (nrpflag(g)) {
        r = c * iin / (s_in / emaxnrp(g));
    } else {
        r = c * iin / (s_in / e0);
    }
    // A sample that does not stop at these energies has no ratio: the standard thickness.
    if (!std::isfinite(r)) {
        console() << " Zero stopping in geometry " << geoname(is, g).trimmed()
                  << ": standard slab thickness used\n";
        r = 1.0f;
    }
    stop_factor(g) = r;
    float x = r * xdminx;
    if (rbsflag(g) && z1(g, 1) == 1) x *= 0.5f;
    if (autolayer(g)) x *= 0.5f;
    // The clamp comes after the halvings, so they cannot pass the lower limit: r = 0.08 halved
    // twice gives 0.02 xdminx, raised to 0.05 xdminx. stop_factor keeps the unhalved ratio.
    xdmin(g) = std::clamp(x, xdminx / 20.0f, 20.0f * xdminx);
    if (ds && (rbsflag(g) || erdaflag(g) || nraflag(g))) {
        if (!std::isfinite(ds_in)) ds_in = xdminx;
        if (!std::isfinite(ds_out)) ds_out = xdminx;
        xdmin_ds_iion(g, 1) = std::clamp(ds_in, xdminx / 10.0f, 10.0f * xdminx);
        xdmin_ds_iion(g, 2) = std::clamp(ds_out, xdminx / 10.0f, 10.0f * xdminx);
    }

    // Both limits can only grow here, so over several geometries the largest demand wins; a tmax
    // that is not finite leaves maxthick as it was.
    minthick = std::max(minthick, 3.01f * xdmin(g));
    const float tmax = maxthick_tcn * c * total / ((s_in + s_out) / e0);
    if (std::isfinite(tmax)) maxthick = std::max(maxthick, tmax);
}

float INTEGRATE_SE(float energy, std::int32_t layer, std::int32_t k, float f1, float f2) {
    const std::int32_t g = iong;
    const float s0 = SE(energy, layer, k);
    const float w = (k == 2 && nraflag(g)) ? cnnstop(g) : xnnstop(g);
    // The loss is estimated from the stopping at the entry energy alone and selects the rule: with
    // w = 2, a loss of 30 lies between 10 and 100, so three points are read, at energy, energy -
    // 15 and energy - 30.
    const float de = s0 * f2 * f1;
    if (de > 50.0f * w) {
        const float s1 = SE(energy - de / 4.0f, layer, k);
        const float s2 = SE(energy - de / 2.0f, layer, k);
        const float s3 = SE(energy - 3.0f * de / 4.0f, layer, k);
        const float s4 = SE(energy - de, layer, k);
        return (s0 + 4.0f * s1 + 2.0f * s2 + 4.0f * s3 + s4) / 12.0f;
    }
    if (de > 5.0f * w) {
        const float s1 = SE(energy - de / 2.0f, layer, k);
        const float s2 = SE(energy - de, layer, k);
        return (s0 + 4.0f * s1 + s2) / 6.0f;
    }
    const float s1 = SE(energy - de, layer, k);
    return (s0 + s1) / 2.0f;
}

}  // namespace qvr
