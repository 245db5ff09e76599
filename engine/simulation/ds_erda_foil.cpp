#include "engine/simulation/ds_erda_foil.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_kinematics.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr float kPiF = 3.14159265f;
constexpr float kDeg = kPiF / 180.0f;
constexpr std::int32_t kBinMax = 500;
constexpr std::int32_t kFoilSlabMax = 500;
constexpr std::int32_t kAngleSteps = 10;

// Slabs of a layer of thickness t cut in steps of about dx: at least one; held in floating
// point first, so that no thickness can overflow the conversion.
std::int32_t layer_slabs(float t, float dx) {
    const float q = t / dx;
    if (!(q >= 1.0f)) return 1;
    if (q >= static_cast<float>(ds_slab_max)) return ds_slab_max;
    return static_cast<std::int32_t>(q);
}

// Slabs of the foil: one per 50 started, at most 500.
std::int32_t foil_slabs(float t) {
    const float q = t / 50.0f;
    if (!(q >= 0.0f)) return 1;
    if (q >= static_cast<float>(kFoilSlabMax)) return kFoilSlabMax;
    return std::min(static_cast<std::int32_t>(q) + 1, kFoilSlabMax);
}

// Stopping of the first foil layer (Bragg's rule at the grid point of the energy) for both
// particles, one value per grid point: each walk step then reads one entry. The sums are
// those of a direct evaluation, in the same order.
struct FoilStopping {
    std::vector<float> beam, recoil;

    void fill(std::int32_t g) {
        beam.assign(static_cast<std::size_t>(innstop) + 1, 0.0f);
        recoil.assign(static_cast<std::size_t>(innstop) + 1, 0.0f);
        for (std::int32_t ie = 0; ie <= innstop; ++ie) {
            float sb = 0.0f, sr = 0.0f;
            for (std::int32_t k = 1; k <= nelsfoil(g, 1); ++k) {
                const std::int32_t el = foil2nelstot(k, g, 1);
                sb += cpfoil(k, g, 1) * nnstop(el, ie, g, 1);
                sr += cpfoil(k, g, 1) * nnstop(el, ie, g, 2);
            }
            beam[static_cast<std::size_t>(ie)] = sb;
            recoil[static_cast<std::size_t>(ie)] = sr;
        }
    }
    float at(const std::vector<float>& s, float energy) const {
        return s[static_cast<std::size_t>(ds_stopping_index(energy))];
    }
};
FoilStopping foil_stopping;

// Histogram of the particles the sample scatters towards the detector, bins 0..500.
std::array<float, kBinMax + 1> hist;

// Stage 1: slabs of the sample along the beam and the beam's energies in them; energies on
// leaving the sample after a scattering in each slab. Returns the lowest histogram energy
// and sets emax.
float sample_side(std::int32_t g, float e_low, float& emax) {
    ipart = 1;
    const float dx = 2.0f * xdmin(g) / cinc(g);
    const std::int32_t jmax = std::min(nslab1_max, ds_slab_max - 1);
    ntot1(1) = 0.0f;
    for (std::int32_t c = 1; c <= ds_elem_max; ++c) cp1(1, c) = 0.0f;
    std::int32_t j = 2;
    for (std::int32_t l = 1; l <= driver_state::nlays && j < jmax; ++l) {
        const std::int32_t n = layer_slabs(thick(l), dx);
        const float delta = thick(l) / static_cast<float>(n);
        for (std::int32_t k = 1; k <= n && j < jmax; ++k, ++j) {
            ntot1(j) = delta;
            for (std::int32_t c = 1; c <= ds_elem_max; ++c)
                cp1(j, c) = c <= nels ? amnt(c, l) : 0.0f;
        }
    }
    nslab1 = j;
    ELOSS_IN();
    const std::int32_t slabs = nslab1;

    for (std::int32_t c = 1; c <= nels; ++c) layzero_ds(c) = slabs;
    emax = 0.0f;
    const float m_beam = m1(g, 1);
    for (std::int32_t c = 1; c <= nels; ++c) {
        const float kf = KIN_FACTOR(m_beam, m(c), sith(g), coth(g), c, 1);
        for (std::int32_t s = 1; s <= ds_slab_max; ++s) eout2(s, c) = 0.0f;
        eout2(2, c) = exp_par(6, g) * kf;
        emax = std::max(emax, eout2(2, c));
        for (std::int32_t s = 3; s <= slabs; ++s) {
            float e = kf * ein1(s);
            bool out = true;
            for (std::int32_t t = s - 1; t >= 2; --t) {
                if (e <= e_low) {
                    out = false;
                    break;
                }
                e -= ntot1(t) * factg2(g) * SE1(ds_stopping_index(e), t, 1);
            }
            // A particle that leaves at or below the lowest energy is not followed either.
            if (!out || e <= e_low) {
                layzero_ds(c) = s - 1;
                break;
            }
            eout2(s, c) = e;
        }
    }
    float elow_h = exp_par(6, g);
    std::int32_t deepest = 0;
    for (std::int32_t c = nels1(1); c <= nels2(1); ++c) {
        elow_h = std::min(elow_h, eout2(layzero_ds(c), c));
        deepest = std::max(deepest, layzero_ds(c));
    }
    nslab1 = deepest;
    return elow_h;
}

// Stage 2: the energy histogram; returns the number of bins n_b (0: one bin at elow_h).
std::int32_t fill_histogram(std::int32_t g, float elow_h, float emax, float& de) {
    const float width = 0.5f * exp_par(10, g) + exp_par(1, g);
    const float q = (emax - elow_h) / width;
    std::int32_t nb = 0;
    if (q >= static_cast<float>(kBinMax)) {
        nb = kBinMax;
    } else if (q >= 1.0f) {
        nb = static_cast<std::int32_t>(q);
    }
    // Everything in one bin when the range is narrower than a bin: no width to divide by.
    de = nb > 0 ? (emax - elow_h) / static_cast<float>(nb) : 0.0f;
    hist.fill(0.0f);
    for (std::int32_t c = 1; c <= nels; ++c) {
        const float y = exp_par(4, g) * cinc(g) * ruth_pref * TRIG_FACTOR(sith(g), coth(g), c, 1);
        for (std::int32_t s = 2; s <= layzero_ds(c) - 1; ++s) {
            const float ebar = 0.5f * (ein1(s) + ein1(s + 1));
            const float eo = 0.5f * (eout2(s, c) + eout2(s + 1, c));
            std::int32_t b = 0;
            if (nb > 0) {
                const float x = (eo - elow_h) / de + 0.5f;
                b = x >= static_cast<float>(nb) ? nb
                                                : (x >= 0.0f ? static_cast<std::int32_t>(x) : 0);
            }
            hist[static_cast<std::size_t>(b)] += y * cp1(s, c) * ntot1(s) / (ebar * ebar);
        }
    }
    return nb;
}

// Adds `amount` at real channel x: whole into the first or last channel, shared between
// int(x) and int(x) + 1 in between, dropped outside.
void add_shared(float x, float amount, std::int32_t nch) {
    if (!(x >= 1.0f) || !(x < static_cast<float>(nch) + 1.0f)) return;
    const std::int32_t i = static_cast<std::int32_t>(x);
    if (i == 1 || i == nch) {
        counts(i) += amount;
        return;
    }
    const float f = x - static_cast<float>(i);
    counts(i) += amount * (1.0f - f);
    counts(i + 1) += amount * f;
}

}  // namespace

void DS_ERDA_FOIL() {
    const std::int32_t g = iong;
    console() << "Calculating production of recoils in stopping foil... " << std::flush;

    const float e_low = std::max(exp_par(2, g) + exp_par(1, g), 5.0f * exp_par(1, g));
    float emax = 0.0f;
    const float elow_h = sample_side(g, e_low, emax);
    float de = 0.0f;
    const std::int32_t nb = fill_histogram(g, elow_h, emax, de);

    // Stage 3: the foil, crossed at right angles; only its first layer counts.
    const float t = thfoil(g, 1);
    const std::int32_t n = foil_slabs(t);
    const float dt = t / static_cast<float>(n);
    // A geometry without a recoil element of the sample has no foil recoils to count; the
    // beam the foil lets through still is.
    const std::int32_t r = erdaelem(g);
    const bool recoils = r >= 1 && r <= nels;
    const std::int32_t rr = recoils ? r : 1;
    float f_r = 0.0f;
    for (std::int32_t k = 1; recoils && k <= nelsfoil(g, 1); ++k) {
        const std::int32_t el = foil2nelstot(k, g, 1);
        if (z(el) == z(r) && m(el) == m(r)) f_r = cpfoil(k, g, 1);
    }
    foil_stopping.fill(g);
    const float m_beam = m1(g, 1);
    const std::int32_t z_beam = z1(g, 1);
    const bool transmits = (recoils && z_beam == z(r)) || z_beam == 2;
    const std::int32_t nch = nchcompr(g);
    const float mr = m(rr);
    const float sigma_r = 4.0f * (m_beam + mr) * (m_beam + mr) / (mr * mr) *
                          static_cast<float>(z_beam * z_beam) * static_cast<float>(z(rr) * z(rr));
    const bool tables = recoils && sigmacalc(r, g, 1);

    for (std::int32_t k = 1; k <= kAngleSteps; ++k) {
        const float phi = (static_cast<float>(k) - 0.5f) * 8.0f * kDeg;
        const float cphi = std::cos(phi);
        const float cone = std::cos(phi - 4.0f * kDeg) - std::cos(phi + 4.0f * kDeg);
        const float per_atom =
            ruth_pref2 * 1.0e15f * cone / (cphi * cphi * cphi) * 2.0f * kPiF * dt * f_r * sigma_r;
        const float k_r = 4.0f * mr * m_beam * cphi * cphi / ((mr + m_beam) * (mr + m_beam));
        for (std::int32_t b = nb; b >= 0; --b) {
            const float content = hist[static_cast<std::size_t>(b)];
            // Entrance energies of the foil's slab boundaries; m the last one still above the
            // lowest energy (n + 1: the particle gets through).
            ein1(1) = static_cast<float>(b) * de + elow_h;
            std::int32_t mm = 0;
            if (ein1(1) > e_low) {
                mm = 1;
                ipart = 1;
                for (std::int32_t s = 1; s <= n; ++s) {
                    ein1(s + 1) =
                        ein1(s) - foil_stopping.at(foil_stopping.beam, ein1(s)) * dt / 1000.0f;
                    if (ein1(s + 1) <= e_low) break;
                    mm = s + 1;
                }
            }
            nslab1 = mm;
            if (k == 1 && transmits && mm == n + 1) {
                ipart = 1;
                nslab1 = n + 1;
                const float x = E2CHANNEL(ein1(n + 1));
                if (x >= 1.0f && x < static_cast<float>(nch) + 1.0f) {
                    counts(static_cast<std::int32_t>(x)) += content;
                }
            }
            // Recoils born at each boundary, slowed down through the rest of the foil; an empty
            // bin has none to give.
            ipart = 2;
            if (content == 0.0f || !recoils) continue;
            std::int32_t born = 0;
            for (std::int32_t s = 1; s <= mm; ++s) {
                float e = ein1(s) * k_r;
                if (e <= e_low) break;
                bool out = true;
                for (std::int32_t u = s; u <= n; ++u) {
                    e -= foil_stopping.at(foil_stopping.recoil, e) * dt / (1000.0f * cphi);
                    if (e <= e_low) {
                        out = false;
                        break;
                    }
                }
                if (!out) break;
                eout2(s, 1) = e;
                born = s;
            }
            for (std::int32_t s = 1; s <= born - 1; ++s) {
                const float ebar = 0.5f * (ein1(s) + ein1(s + 1));
                float ratio = 1.0f;
                if (tables) {
                    ratio = CALC_SIGMACALC(ebar, phi, r, 1);
                } else {
                    const float q = ebar / scross(g) + 0.5f;
                    const std::int32_t ie = q >= static_cast<float>(icross)
                                                ? icross
                                                : (q >= 0.0f ? static_cast<std::int32_t>(q) : 0);
                    ratio = nonrutcs_ds(r, ie, g);
                }
                const float y = ratio * per_atom / (ebar * ebar);
                const float x = E2CHANNEL(0.5f * (eout2(s, 1) + eout2(s + 1, 1)));
                add_shared(x, y * content, nch);
            }
        }
    }
    console() << "ready" << std::endl;
}

}  // namespace qvr
