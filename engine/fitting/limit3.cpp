#include "engine/fitting/limit3.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/angles.hpp"
#include "engine/driver/inonrerd.hpp"
#include "engine/driver/kinematics.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/screening.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// 8 ln 2: a Gaussian's FWHM squared over its variance.
constexpr float kFwhmSquaredPerVariance = 5.5451775F;

// Sets iong for the calls of one rebuild and gives the caller's value back afterwards.
class CurrentSpectrum {
  public:
    explicit CurrentSpectrum(std::int32_t g) : saved_(iong) { iong = g; }
    ~CurrentSpectrum() { iong = saved_; }
    CurrentSpectrum(const CurrentSpectrum&) = delete;
    CurrentSpectrum& operator=(const CurrentSpectrum&) = delete;

  private:
    std::int32_t saved_;
};

bool valid_spectrum(std::int32_t g) {
    return g >= 1 && g <= ngeom(is);
}

// A link of the batch to another spectrum of this sample; 0 for none or one that points
// outside the sample.
std::int32_t link_of(const FArray<std::int32_t, 2>& links, std::int32_t h) {
    if (!links.allocated() || is < links.lbound(1) || is > links.ubound(1) || h < links.lbound(2) ||
        h > links.ubound(2))
        return 0;
    const std::int32_t c = links(is, h);
    return valid_spectrum(c) ? c : 0;
}

bool sample_has_links() {
    return fspec.allocated() && is >= fspec.lbound(1) && is <= fspec.ubound(1) && fspec(is);
}

void refresh_edges(std::int32_t g) {
    ithick_active = 1;
    XFINMAX(g);
}

// Coefficient k of the background polynomial of element iel in spectrum g brought into the
// band of chmspoly around its reference; for a negative reference the band's ends swap. A
// value that is not a number takes the band's lower end.
void into_band(std::int32_t iel, std::int32_t k, std::int32_t g) {
    const float r = xmspolyx(iel, k, g);
    const float a = (1.0F - chmspoly) * r;
    const float b = (1.0F + chmspoly) * r;
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    float& p = mspoly(iel, k, g);
    if (!(p >= lo))
        p = lo;
    else if (p > hi)
        p = hi;
}

// The depth points of element i in spectrum g that the resolution change can reach: the
// table's own count, never past the stored tables.
std::int32_t depth_points(std::int32_t g, std::int32_t i) {
    if (fwhmconv(g, i) <= 1) return 0;
    const std::int32_t n = layzero(g, i);
    if (n <= 0) return 0;
    return std::min({n, static_cast<std::int32_t>(depth.ubound(4)),
                     static_cast<std::int32_t>(eout_stragg.ubound(1))});
}

// Folds the change D(j) of the squared detector FWHM into point j of element i.
template <class Change>
void fold_into_depth(std::int32_t g, Change change) {
    const CurrentSpectrum current(g);
    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    first = std::max(first, 1);
    last = std::min(last, nels);
    for (std::int32_t i = first; i <= last; ++i) {
        const std::int32_t n = depth_points(g, i);
        for (std::int32_t j = 1; j <= n; ++j) {
            const float d = change(j, i);
            const float f = depth(g, i, 2, j);
            const float f2 = f * f + d;
            if (f == 0.0F || !(f2 >= 0.0F)) {
                // No real FWHM: the point keeps a narrow spread of its own at the surface,
                // below it that of the point above.
                if (j == 1) {
                    depth(g, i, 2, j) = 0.01F;
                    depth(g, i, 3, j) = 1e-4F;
                } else {
                    depth(g, i, 2, j) = depth(g, i, 2, j - 1);
                    depth(g, i, 3, j) = depth(g, i, 3, j - 1);
                }
                continue;
            }
            depth(g, i, 2, j) = std::sqrt(f2);
            if (f_rough) depth(g, i, 3, j) += d / kFwhmSquaredPerVariance;
        }
    }
}

}  // namespace

void LIMIT3(float v, std::int32_t k, std::int32_t g) {
    if (!valid_spectrum(g) || k < 1 || k > nexp_par) return;
    float& p = exp_par(k, g);
    if (p > xparx(g, k, 2))
        p = xparx(g, k, 2);
    else
        p = std::max(xparx(g, k, 1), p);

    switch (k) {
        case 7: {
            const CurrentSpectrum current(g);
            IANGLE();
            if (!nraflag(g)) IKINEM_SIGMA();
            if (erdaflag(g) && (erda_1h(g) || erda_2h(g))) {
                CALC_SCREENING(erdaelem(g), true);
                INONRERD();
            }
            break;
        }
        case 8:
        case 9: {
            const CurrentSpectrum current(g);
            IANGLE();
            // The path lengths through a rough surface follow the incoming (incidence angle)
            // or the outgoing (exit angle) path.
            if (rough_sw(4) == 1) vbrecalculate_nab_seam(k == 8 ? 1 : 2);
            break;
        }
        case 10:
            UPDATE_DEPTH2_PAR10(g, v, k);
            break;
        case 11:
            UPDATE_DEPTH2_PAR11(g, v);
            break;
        default:
            break;
    }

    if (k == 1 || k == 2 || k == 6) refresh_edges(g);
    if (k <= 5 && sample_has_links()) LIMIT_SPEC(g);
}

void LIMIT_SPEC(std::int32_t g) {
    if (!valid_spectrum(g)) return;
    for (std::int32_t h = g; h <= ngeom(is); ++h) {
        const std::int32_t charge = link_of(fchargespec, h);
        if (charge != 0) exp_par(4, h) = spec_cha(h) * exp_par(4, charge);
        const std::int32_t calib = link_of(fcalibspec, h);
        if (calib != 0) {
            exp_par(5, h) = exp_par(5, calib);
            exp_par(1, h) = exp_par(1, calib);
            exp_par(2, h) = exp_par(2, calib);
            refresh_edges(h);
        }
    }
}

void UPDATE_DEPTH2_PAR10(std::int32_t g, float v, std::int32_t k) {
    if (!valid_spectrum(g) || k < 1 || k > nexp_par) return;
    const float d = exp_par(k, g);
    const float change = d * d - v * v;
    fold_into_depth(g, [change](std::int32_t, std::int32_t) { return change; });
}

void UPDATE_DEPTH2_PAR11(std::int32_t g, float v) {
    if (!valid_spectrum(g)) return;
    const float e10 = exp_par(10, g);
    const float e11 = exp_par(11, g);
    fold_into_depth(g, [e10, e11, v](std::int32_t j, std::int32_t i) {
        const float e = eout_stragg(j, i);
        const float now = e11 * e + e10;
        const float before = v * e + e10;
        return now * now - before * before;
    });
}

void LIMITMS(std::int32_t iel, std::int32_t g) {
    if (free_mspoly(iel, g) == 2) return;
    for (std::int32_t k = 1; k <= 3; ++k) into_band(iel, k, g);
    const float u = static_cast<float>(mscutoff(iel, g));
    // A cut-off at channel 0 leaves p4 free of the cut-off point (no division by 0).
    if (u == 0.0F) return;
    const float v = val_cutoff(iel, g);
    mspoly(iel, 4, g) =
        (v - mspoly(iel, 1, g) - mspoly(iel, 2, g) * u - mspoly(iel, 3, g) * u * u) / (u * u * u);
}

void LIMITMS1(std::int32_t iel, float x, float y, std::int32_t g) {
    if (free_mspoly(iel, g) == 2) return;
    into_band(iel, 3, g);
    const float u = static_cast<float>(mscutoff(iel, g));
    // A point at the cut-off channel defines no line through both: only the bands apply.
    if (x != u) {
        const float v = val_cutoff(iel, g);
        const float p3 = mspoly(iel, 3, g);
        const float p4 = mspoly(iel, 4, g);
        const float p2 = (y - v - p3 * (x * x - u * u) - p4 * (x * x * x - u * u * u)) / (x - u);
        mspoly(iel, 2, g) = p2;
        mspoly(iel, 1, g) = y - p2 * x - p3 * x * x - p4 * x * x * x;
    }
    into_band(iel, 1, g);
    into_band(iel, 2, g);
}

}  // namespace qvr
