#include "engine/simulation/expand.hpp"

#include <algorithm>

#include "engine/physics/nonrutcs.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/runtime/strided_run.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// What one walk needs to turn a piece of yield into counts.
struct Walk {
    float factor;
    std::int32_t iel;
    std::int32_t iso;
    std::int32_t g;
    bool resonance;  // f_resonance(iel, g)
    bool angular;    // f_d_ascatt(iel, iso, g)
    bool spread;     // fwhmconv(g, iel) >= 2: the depth-dependent convolution takes the yield
    bool gamma;      // gamma-shaped spread
    std::int32_t nch;
    bool nonruth;   // f_nonruth(iel, g): the cross-section table gives the factor
    bool screened;  // the geometry's screening is on (f_screen is not "n")
    ScreeningColumn screening;
};

Walk start_walk(float factor, std::int32_t iel, std::int32_t iso) {
    const std::int32_t g = iong;
    Walk w{factor,
           iel,
           iso,
           g,
           f_resonance(iel, g),
           f_d_ascatt(iel, iso, g),
           fwhmconv(g, iel) >= 2,
           f_strag_function(g) == 2,
           nchcompr(g),
           f_nonruth(iel, g),
           !(f_screen(g) == "n"),
           ScreeningColumn(iel, !f_nonruth(iel, g) && !(f_screen(g) == "n"))};
    if (fwhmconv(g, iel) > 1) idepthcur = idepth(g, iel);
    return w;
}

// A piece of weight `weight` whose beam energies run from e1 to e2, resonance ratio `res`,
// in layer L, delivered to channel n. Returns false when the mean beam energy is not positive
// (the particle stopped: no further piece can give counts).
bool deliver(const Walk& w, std::int32_t n, float weight, float e1, float e2, float res,
             std::int32_t L) {
    const float em = (e1 + e2) / 2.0f;
    if (!(em > 0.0f)) return false;
    float ratio = 1.0f;
    float screening = 1.0f;
    if (w.nonruth) {
        CROSSSECTION_SCREENING(w.iel, e1, e2, ratio, screening);
    } else if (w.screened) {
        screening = w.screening.at(e1, e2);
    }
    float y = ratio * screening * w.factor * weight / (em * em);
    if (w.resonance) y *= res;
    if (w.angular) {
        const float kr = em / scross(w.g) + 0.5f;
        const std::int32_t top = static_cast<std::int32_t>(x_as.ubound(3));
        const std::int32_t k =
            kr <= 0.0f ? 0 : (kr >= static_cast<float>(top) ? top : static_cast<std::int32_t>(kr));
        y *= x_as(w.iel, w.iso, k, w.g);
    }
    if (!(y > 0.0f) || n < 1 || n > w.nch) return true;
    ichan = n;
    if (!w.spread) {
        counts(n) += y;
        if (flag_latent && L >= 1 && L <= nlay_max) {
            b_ijk(w.g, w.iel, L, n) += y;
            k_ij(w.g, w.iel, L, 1) = std::min(k_ij(w.g, w.iel, L, 1), n);
            k_ij(w.g, w.iel, L, 2) = std::max(k_ij(w.g, w.iel, L, 2), n);
        }
        return true;
    }
    values(0) = y;
    emean = em;
    nkern_lo = 0;
    nkern_hi = 0;
    if (w.gamma) {
        CONVDEPT_GAMMA(w.iel, L, 2);
    } else {
        CONVDEPT(w.iel, L, 2);
    }
    return true;
}

// The element's own layer for a piece in internal layer jj: an internal layer without the
// element borrows the layer below it.
std::int32_t piece_layer(std::int32_t jj, std::int32_t iel) {
    if (cp(jj, iel) == 0.0f && jj + 1 <= static_cast<std::int32_t>(reallayer.ubound(1))) {
        return reallayer(jj + 1);
    }
    return reallayer(jj);
}

void fixed_width_smearing(const Walk& w) {
    if (fwhmconv(w.g, w.iel) == 1 && flagfwhm(w.g) > 1) CONVFWHM(1);
}

// Cumulative weight, beam energy and resonance ratio at detected energy E inside internal
// layer jj (between the tops of jj and jj + 1), linear in E.
struct Point {
    float weight;
    float beam;
    float res;
};

// The walk's layer tables of element iel in geometry g.
// Each is read along the internal layers 2 .. top, after the walk has reached layer top
// through the checked accessor.
struct LayerTables {
    StridedRun<float> evals;
    StridedRun<float> scint;
    StridedRun<float> beam;  // EIN(g, .)
    StridedRun<float> res;   // res_nonrutcs(iel, ., g)
};

LayerTables layer_tables(std::int32_t iel, std::int32_t g, std::int32_t top) {
    (void)evals(top);
    (void)scint(top);
    (void)EIN(g, top);
    (void)res_nonrutcs(iel, top, g);
    return {{evals(2), evals(3), 2},
            {scint(2), scint(3), 2},
            {EIN(g, 2), EIN(g, 3), 2},
            {res_nonrutcs(iel, 2, g), res_nonrutcs(iel, 3, g), 2}};
}

Point inside(const LayerTables& t, std::int32_t jj, float E) {
    const float top = t.evals(jj);
    const float bottom = t.evals(jj + 1);
    const float span = top - bottom;
    const float f = span != 0.0f ? (top - E) / span : 0.0f;
    return {t.scint(jj) + (t.scint(jj + 1) - t.scint(jj)) * f,
            t.beam(jj) + (t.beam(jj + 1) - t.beam(jj)) * f,
            t.res(jj) + (t.res(jj + 1) - t.res(jj)) * f};
}

}  // namespace

void EXPAND(float factor, std::int32_t iel, std::int32_t iso) {
    const Walk w = start_walk(factor, iel, iso);
    const std::int32_t g = w.g;
    const std::int32_t k0 = layzero(g, iel);
    const std::int32_t last_entry = static_cast<std::int32_t>(scint.ubound(1));

    // Cumulative weight from the surface to the top of each internal layer.
    scint(2) = 0.0f;
    const std::int32_t top_k = std::min(k0 + 1, last_entry);
    for (std::int32_t k = 3; k <= top_k; ++k) scint(k) = scint(k - 1) + scater(k - 1);

    // Start energy and channel.
    float elow = 0.0f;
    std::int32_t n = 0;
    if (evals(k0) > emin(g)) {
        elow = evals(k0);
        n = static_cast<std::int32_t>(E2CHANNEL(elow)) + 1;
        if (E2CHANNEL(elow) < 0.0f) {
            // Below the spectrum: channel 1 takes the yield from its own lower edge up.
            n = 1;
            elow = CHANNEL2E(0);
        }
    } else if (flag_lowe(g)) {
        elow = evals(k0);
        n = std::max(0, static_cast<std::int32_t>(E2CHANNEL(elow))) + 1;
    } else {
        elow = emin(g);
        n = xini(g, 1);
        if (CHANNEL2E(n) < 0.0f) n = static_cast<std::int32_t>(E2CHANNEL(emin(g))) + 1;
        // A first channel above the detection limit starts at its own lower edge: the yield
        // below it lies outside the computed spectrum and must not pile up in that channel.
        elow = std::max(elow, CHANNEL2E(n - 1));
    }

    // The internal layer whose detected energies bracket the start energy.
    std::int32_t jj = k0 - 1;
    while (jj >= 2 && evals(jj) <= elow) --jj;
    if (jj < 2) {
        fixed_width_smearing(w);
        return;
    }
    // jj only falls from here, so layers 2 .. jj + 1 are all the loop reads.
    const LayerTables t = layer_tables(iel, g, jj + 1);
    Point prev = inside(t, jj, elow);

    const std::int32_t last = xfinel(iel, g);
    for (; n <= last; ++n) {
        const float E = CHANNEL2E(n);
        // A channel wholly below the start energy holds none of the yield.
        if (E <= elow) continue;
        while (E >= t.evals(jj) && jj > 2) --jj;
        if (t.evals(jj) < 0.0f) break;
        const bool above_surface = E > t.evals(jj);
        Point here{0.0f, t.beam(jj), t.res(jj)};
        if (!above_surface) here = inside(t, jj, E);
        const float weight = prev.weight - here.weight;
        const std::int32_t L = piece_layer(jj, iel);
        if (!deliver(w, n, weight, prev.beam, here.beam, (prev.res + here.res) / 2.0f, L)) break;
        prev = here;
        if (above_surface) break;
    }
    fixed_width_smearing(w);
}

void EXPANDAUTOL(float factor, std::int32_t iel, std::int32_t iso) {
    const Walk w = start_walk(factor, iel, iso);
    const std::int32_t g = w.g;
    const std::int32_t last_entry = static_cast<std::int32_t>(evals.ubound(1));

    // One entry past the grid, and one above the surface a channel higher.
    if (nsub + 1 <= last_entry && nsub >= 2) {
        evals(nsub + 1) = 2.0f * evals(nsub) - evals(nsub - 1);
        EIN(g, nsub + 1) = 2.0f * EIN(g, nsub) - EIN(g, nsub - 1);
    }
    evals(1) = evals(2) - exp_par(1, g);

    const float nch = static_cast<float>(w.nch);
    const std::int32_t k0 = std::min(layzero(g, iel), last_entry);
    for (std::int32_t j = 2; j <= k0 - 1; ++j) {
        const float weight = scater(j);
        if (!(weight > 0.0f)) continue;
        const std::int32_t L = reallayer(j);
        const float x1 = E2CHANNEL(evals(j));
        const float x2 = E2CHANNEL(evals(j + 1));
        if (!(x1 >= 1.0f && x1 <= nch && x2 >= 1.0f && x2 <= nch)) continue;
        float lo = x1;
        float hi = x2;
        float beam_lo = EIN(g, j);
        float beam_hi = EIN(g, j + 1);
        if (x2 < x1) {
            std::swap(lo, hi);
            std::swap(beam_lo, beam_hi);
        }
        if (hi == lo) hi = lo + 0.001f;
        const float res = res_nonrutcs(iel, j, g);
        const std::int32_t clo = static_cast<std::int32_t>(lo);
        const std::int32_t chi = static_cast<std::int32_t>(hi);
        if (clo == chi) {
            deliver(w, clo + 1, weight, EIN(g, j), EIN(g, j + 1), res, L);
            continue;
        }
        // Weight and beam energy shared in proportion to the position interval.
        const float per_position = weight / (hi - lo);
        auto beam_at = [&](float x) {
            return beam_lo + (beam_hi - beam_lo) * (x - lo) / (hi - lo);
        };
        const float first_edge = static_cast<float>(clo + 1);
        deliver(w, clo + 1, per_position * (first_edge - lo), beam_at(lo), beam_at(first_edge), res,
                L);
        for (std::int32_t c = clo + 1; c < chi; ++c) {
            const float a = static_cast<float>(c);
            deliver(w, c + 1, per_position, beam_at(a), beam_at(a + 1.0f), res, L);
        }
        const float last_edge = static_cast<float>(chi);
        deliver(w, chi + 1, per_position * (hi - last_edge), beam_at(last_edge), beam_at(hi), res,
                L);
    }
    fixed_width_smearing(w);
}

}  // namespace qvr
