#include "engine/driver/foils.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// The elements of one foil layer with their fractions; its stopping follows Bragg's rule at
// the grid point of the energy.
struct Mix {
    std::vector<std::int32_t> el;
    std::vector<float> frac;

    float stopping(float energy, std::int32_t g, std::int32_t p) const {
        const std::int32_t j = slab::stopping_point(energy, p);
        float s = 0.0f;
        for (std::size_t k = 0; k < el.size(); ++k) s += frac[k] * nnstop(el[k], j, g, p);
        return s;
    }
    // Straggling variance (model 2) of a thickness of the layer, for the particle `ipart`;
    // the straggling routine takes amounts in 1e18 atoms/cm2.
    float stragg(float energy, float thickness) const {
        float v = 0.0f;
        for (std::size_t k = 0; k < el.size(); ++k) {
            v += STRAGG2(energy, frac[k] * thickness / 1000.0f, el[k]);
        }
        return v;
    }
};

Mix absorber(std::int32_t g) {
    Mix f;
    for (std::int32_t k = 1; k <= nelsfoil(g, 1); ++k) {
        f.el.push_back(foil2nelstot(k, g, 1));
        f.frac.push_back(cpfoil(k, g, 1));
    }
    return f;
}

Mix dead_layer(std::int32_t g) {
    Mix f;
    for (std::int32_t k = 1; k <= nelsdead(g); ++k) {
        f.el.push_back(dead2nelstot(k, g));
        f.frac.push_back(cpdead(k, g));
    }
    return f;
}

Mix beam_foil(std::int32_t g) {
    Mix f;
    for (std::int32_t k = 1; k <= nelsbeamfoil(g, 1); ++k) {
        f.el.push_back(beamfoil2nelstot(k, g, 1));
        f.frac.push_back(cpbeamfoil(k, g, 1));
    }
    return f;
}

// Number of equal steps a layer of thickness t is crossed in: one per 50 started, at most
// `most`. Held in floating point first, so no thickness can overflow the conversion.
std::int32_t step_count(float t, std::int32_t most) {
    const float x = t / 50.0f + 1.0f;
    if (!(x >= 1.0f)) return 1;
    if (x >= static_cast<float>(most)) return most;
    return std::clamp(static_cast<std::int32_t>(x), 1, most);
}

// Largest maxdk over the isotopes the geometry can reach.
float largest_dk(std::int32_t g) {
    float dk = 0.0f;
    for (std::int32_t i = 1; i <= nels; ++i) {
        for (std::int32_t j = 1; j <= nisotop(i); ++j) {
            if (fsigfact(i, j, g)) dk = std::max(dk, maxdk(i, g));
        }
    }
    return dk;
}

void zero_tables(std::int32_t g, std::int32_t entries) {
    for (std::int32_t n = 1; n <= entries; ++n) {
        for (std::int32_t i = 0; i <= nfoilstep_max; ++i) deltfoil(i, g, n) = 0.0f;
    }
    for (std::int32_t i = 0; i <= nfoilstep_max; ++i) {
        tschalar_foil(i, g) = 0.0f;
        stragg2_foil(i, g) = 0.0f;
    }
}

void absorber_foil(std::int32_t g) {
    const std::int32_t N = nfoilstep_max;
    const Mix f = absorber(g);
    const float T = thfoil(g, 1);
    const float inh = inhfoil(g, 1);
    const std::int32_t K = step_count(T, 1000);
    const float dt = T / static_cast<float>(K);
    const bool model2 = flagfwhm(g) == 2;
    // The step whose depth interval holds T - inh/2: the energy at its start is the one a
    // particle keeps when it crosses the thinner part of an uneven foil.
    std::int32_t ju = 1;
    if (inh > 0.0f) {
        const float x = (T - inh / 2.0f) / dt;
        ju = x > 0.0f ? (x >= static_cast<float>(K) ? K : static_cast<std::int32_t>(x) + 1) : 1;
        ju = std::clamp(ju, 1, K);
    }

    ipart = 2;
    deltfoil(0, g, 1) = 0.0f;
    tschalar_foil(0, g) = 0.0f;
    stragg2_foil(0, g) = 0.0f;
    for (std::int32_t i = 1; i <= N; ++i) {
        const float ei = bfoil(g) + static_cast<float>(i) * afoil(g);
        float e = ei;
        float var = 0.0f;
        const float s0 = f.stopping(e, g, 2);
        if (model2) tschalar_foil(i, g) = s0;
        float u = ei;
        bool stopped = false;
        float s_old = s0;
        for (std::int32_t j = 1; j <= K; ++j) {
            if (j == ju) u = e;
            e -= s_old * dt / 1000.0f;
            if (e <= 0.0f) {
                stopped = true;
                break;
            }
            const float s_new = f.stopping(e, g, 2);
            if (model2) {
                const float carried = s_old != 0.0f ? var * (s_new / s_old) * (s_new / s_old) : var;
                var = f.stragg(e, dt) + carried;
            }
            s_old = s_new;
        }
        const float t = std::max(0.0f, e);
        deltfoil(i, g, 1) = stopped ? 1.001f * ei : ei - t;
        if (inh > 0.0f) var += 4.0f * (u - t) * (u - t);
        stragg2_foil(i, g) = var;
        if (model2) {
            if (t <= 0.0f || t <= eminedou(g)) {
                tschalar_foil(i, g) = 0.0f;
            } else {
                // Without any stopping in the foil nothing changes across it.
                const float ratio = s0 > 0.0f ? f.stopping(t, g, 2) / s0 : 1.0f;
                tschalar_foil(i, g) = ratio * ratio;
            }
        }
    }
}

void dead_layer_loss(std::int32_t g) {
    const std::int32_t N = nfoilstep_max;
    const Mix f = dead_layer(g);
    const float T = thdead(g);
    const std::int32_t K = step_count(T, 10);
    const float dt = T / static_cast<float>(K);
    for (std::int32_t i = 1; i <= N; ++i) {
        const float ei = bfoil(g) + static_cast<float>(i) * afoil(g);
        const float J = ei - deltfoil(i, g, 1);
        if (!(J > 0.0f)) continue;
        float e = J;
        bool stopped = false;
        for (std::int32_t j = 1; j <= K; ++j) {
            e -= f.stopping(e, g, 2) * dt / 1000.0f;
            if (e <= 0.0f) {
                stopped = true;
                break;
            }
        }
        deltfoil(i, g, 1) += stopped ? 1.001f * J : J - std::max(0.0f, e);
    }
}

// What the active layer does not turn into signal: the non-ionising (nuclear) loss, scaled
// by factornil, and with given thicknesses the energy a particle still has when it leaves.
void active_layer_loss(std::int32_t g) {
    const std::int32_t N = nfoilstep_max;
    const std::int32_t entries =
        std::min<std::int32_t>(loop_deltfoil_n(g), static_cast<std::int32_t>(deltfoil.ubound(3)));
    const std::int32_t el = active2nelstot(g);
    for (std::int32_t n = 2; n <= entries; ++n) {
        for (std::int32_t i = 0; i <= N; ++i) deltfoil(i, g, n) = deltfoil(i, g, 1);
    }
    for (std::int32_t n = 1; n <= entries; ++n) {
        float v = 0.1f;
        std::int32_t M = 0;  // 0: until the particle stops
        if (factive(g)) {
            const float x = thick_active(g, n) / 100.0f;
            M = x >= 10.0f ? 10 : (x >= 1.0f ? static_cast<std::int32_t>(x) : 1);
            v = thick_active(g, n) / 1000.0f / static_cast<float>(M);
        }
        for (std::int32_t i = 1; i <= N; ++i) {
            const float ei = bfoil(g) + static_cast<float>(i) * afoil(g);
            const float k0 = ei - deltfoil(i, g, n);
            if (!(k0 > 0.0f)) continue;
            float e = k0;
            float sum = 0.0f;
            float last = 0.0f;  // nuclear loss of the step the particle stopped in
            for (std::int32_t j = 1; M == 0 || j <= M; ++j) {
                const float w = nnstop(el, slab::stopping_point(e, 2), g, 2);
                float sn = 0.0f;
                ZBL_SN(sn, el, e, 2);
                const float wv = w * v;
                const float next = e - wv;
                // Without given thicknesses the steps run until the particle stops; a step
                // that loses nothing (no stopping, or a loss below the energy's precision)
                // would never get there, so the particle counts as stopped here.
                if (M == 0 && !(wv > 0.0f && next < e)) break;
                if (next <= 0.0f) {
                    // Only the part of the step it travelled counts.
                    last = v * sn * (e / wv);
                    e = next;
                    break;
                }
                sum += v * sn;
                e = next;
            }
            float L = (sum + last) * factornil(g) + deltfoil(i, g, n);
            if (factive(g) && e > 0.0f) L += e;
            deltfoil(i, g, n) = std::min(ei, L);
        }
    }
}

}  // namespace

void EMINFOILEMAXFOIL() {
    const std::int32_t g = iong;
    const float e0 = exp_par(6, g);
    const float de0 = chpar(6, g);
    const float gain = exp_par(1, g);
    const float fwhm = exp_par(10, g);

    if (!nraflag(g)) {
        const float dk = largest_dk(g);
        if (erdaflag(g)) {
            const std::int32_t e = erdaelem(g);
            const float k = e >= 1 ? recoi(e, g) : 0.0f;
            eminfoil(g) = 0.0f;
            emaxfoil(g) = (dk + k) * (de0 + e0) + 3.0f * gain + fwhm;
        } else if (rbsflag(g)) {
            eminfoil(g) = 0.0f;
            if (ds_flag(g)) {
                emaxfoil(g) = de0 + e0 + 3.0f * gain + fwhm;
            } else {
                emaxfoil(g) = (dk + kmax(g)) * (de0 + e0) + 3.0f * gain + fwhm;
            }
        }
        return;
    }

    // Reaction: the emitted energies over the beam energies the fit can reach.
    const float s = e0 / 100.0f;
    float upper = -1e30f;
    float lower = 1e30f;
    if (s > 0.0f) {
        const float x = (3.0f * de0 + e0 + gain + s) / s;
        const std::int32_t n = x >= 1e7f ? 10000000 : (x > 0.0f ? static_cast<std::int32_t>(x) : 0);
        const float a = anra(g);
        const float b = bnra(g);
        const float c = cnra(g);
        const float up = std::max(0.0f, fwhm + 3.0f * gain);
        const float down = std::min(0.0f, -3.0f * gain - fwhm);
        for (std::int32_t i = 0; i < n; ++i) {
            const float e = static_cast<float>(i) * s;
            const float d = a * a * e / 1000.0f + b + c * e / 1000.0f;
            if (!(d > 0.0f)) continue;
            const float r = a * std::sqrt(e / 1000.0f) + std::sqrt(d);
            const float e3 = 1000.0f * r * r;
            upper = std::max(upper, e3 + up);
            lower = std::min(lower, e3 + down);
        }
    }
    emaxfoil(g) = upper;
    float L = 0.0f;
    if (z1(g, 2) < z1(g, 1)) L = (1.0f - std::pow(m1(g, 2) / m1(g, 1), 0.75f)) * lower;
    eminfoil(g) = std::max(gain, L);
}

void FOIL() {
    const std::int32_t g = iong;
    const std::int32_t N = nfoilstep_max;
    const auto entries = static_cast<std::int32_t>(deltfoil.ubound(3));
    if (nrpflag(g)) return;
    if (rbsflag(g) || erdaflag(g)) {
        afoil(g) = emaxfoil(g) / static_cast<float>(N - 1);
        bfoil(g) = -afoil(g);
    } else if (nraflag(g)) {
        // A reaction that yields no particle has no energy range: its tables stay empty.
        if (!(emaxfoil(g) > eminfoil(g))) {
            zero_tables(g, entries);
            return;
        }
        afoil(g) = (emaxfoil(g) - eminfoil(g)) / static_cast<float>(N - 1);
        bfoil(g) = eminfoil(g) - afoil(g);
    }

    if (ffoil(g)) {
        absorber_foil(g);
    } else {
        zero_tables(g, 1);
    }
    if (fdead(g)) dead_layer_loss(g);
    if (fnil(g)) active_layer_loss(g);
}

void BEAMFOIL() {
    const std::int32_t g = iong;
    const bool model2 = flagfwhm(g) == 2;
    if (model2) {
        const float fw = md_bes(g) > 0.0f ? md_bes(g) : bes_min;
        bes(g) = fw * fw / 5.5451775f;
    }
    ipart = 1;
    e0_beamfoil(g) = exp_par(6, g);
    const Mix f = beam_foil(g);
    const float T = thbeamfoil(g, 1);
    const std::int32_t K = step_count(T, 100);
    const float dt = T / static_cast<float>(K);
    const std::int32_t first = flag4par_iong(6, g) ? -1 : 0;
    const std::int32_t last = flag4par_iong(6, g) ? 1 : 0;
    for (std::int32_t c = first; c <= last; ++c) {
        float e = static_cast<float>(c) * chpar(6, g) + e0_beamfoil(g);
        // The spread is that of the nominal beam; the shifted energies only bound the fit.
        const bool spread = model2 && c == 0;
        float s_old = f.stopping(e, g, 1);
        for (std::int32_t j = 1; j <= K; ++j) {
            e -= s_old * dt / 1000.0f;
            if (e <= 0.0f) stop("beam does not have energy enough to cross the BEAMFOIL");
            const float s_new = f.stopping(e, g, 1);
            if (spread) {
                const float carried =
                    s_old != 0.0f ? (s_new / s_old) * (s_new / s_old) * bes(g) : bes(g);
                bes(g) = f.stragg(e, dt) + carried;
            }
            s_old = s_new;
        }
        de_beamfoil(g, c) = e;
    }
    exp_par(6, g) = de_beamfoil(g, 0);
}

void EMINEDOUT() {
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        const std::int32_t g = iong;
        if (rbsflag(g) || erdaflag(g)) {
            eminedou(g) = std::max(0.0f, mindk(g) * kmax(g) * exp_par(6, g) + emin(g));
        } else if (nraflag(g)) {
            const std::int32_t e = nraelem(g);
            fsigfact(e, 1, g) = true;
            flag_calc_el(e, g) = true;
            eminedou(g) = emin(g);
        }
    }
}

}  // namespace qvr
