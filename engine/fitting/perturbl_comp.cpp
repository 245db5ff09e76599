/*
 * Fits the molecule amounts of the layers by treating a spectrum as a sum of partial spectra
 * weighted by element amounts. PERTURBL_COMP first simulates once with flagnewb set to fill b_ijk,
 * packs a copy, and then visits the layers in shuffled order. For each molecule of a layer,
 * latent_comp_trials alternates between DELTAIDELTAJ_MOL, which finds how all amounts respond to a
 * step, and latent_comp_sums, which fits the residuals to that response. PIXE spectra need extra
 * simulations for their derivatives, made before each layer's moves. The routines pass their
 * results through shared arrays such as didj, y_lat and molamnt_old, so the order of calls
 * matters.
 */
#include "engine/fitting/perturbl_comp.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {


std::int32_t nlay() {
    return driver_state::nlays;
}

// Molecule amounts of layer lay back to a sum of 1; a layer whose amounts all vanish gets
// equal shares.
void normalise_layer(std::int32_t lay) {
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) s += molamnt(m, lay);
    if (s > 0.0f) {
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, lay) /= s;
    } else {
        for (std::int32_t m = 1; m <= nmols; ++m)
            molamnt(m, lay) = 1.0f / static_cast<float>(nmols);
    }
}

// The depth-dependent amount limits of layer lay.
void limit_layer(std::int32_t lay) {
    FitSeam& seam = fit_seam();
    // Layer 1 reads thick_int(0), so that entry has to exist and be current.
    seam.LIMIT_AMNT_LAY(lay, thick_int(lay - 1), thick_int(lay));
    if (nfelsd > 0) seam.LIMIT_AMNT_DELTA(lay);
}

// The channel range of partial spectrum (g, el, lay), from `first` on, within the arrays.
struct Span {
    std::int32_t lo;
    std::int32_t hi;
};
// The upper end is cut to the extents of both b_ijk and y_lat, which lets callers run plain
// pointers over the range. Limits of 40 to 900 with first = 60 and arrays of 800 channels give
// 60..800. A result with hi below lo means no channels.
Span partial_span(std::int32_t g, std::int32_t el, std::int32_t lay, std::int32_t first) {
    const auto top = static_cast<std::int32_t>(std::min(b_ijk.ubound(4), y_lat.ubound(1)));
    return {std::max({k_ij(g, el, lay, 1), first, 1}), std::min(k_ij(g, el, lay, 2), top)};
}

// A contiguous copy of the partial spectra, which the molecule moves of one call read again
// and again: the channel is the slowest index of b_ijk, so a sweep over the channels of one
// partial spectrum strides through the whole array. Filled once per call after the
// decomposition and kept between calls, so that nothing is allocated once it is large enough.
struct PackedPartials {
    std::vector<float> data;
    std::vector<std::size_t> offset;  // per (g, el, lay)
    std::vector<Span> span;
    std::size_t ng = 0;
    std::size_t ne = 0;
    bool active = false;

    std::size_t index(std::int32_t g, std::int32_t el, std::int32_t lay) const {
        // The spectrum runs fastest, then the element, then the layer. With ng = 2 and ne = 3,
        // (2,1,1) is 1, (1,2,1) is 2 and (1,1,2) is 6.
        return static_cast<std::size_t>(g - 1) +
               ng * (static_cast<std::size_t>(el - 1) + ne * static_cast<std::size_t>(lay - 1));
    }
    // Works in two passes: the first fixes each span and its offset and adds up the size, the
    // second copies. The data must be resized in between, because the copy writes through a raw
    // pointer.
    void fill() {
        ng = static_cast<std::size_t>(ngeom(is));
        ne = static_cast<std::size_t>(nels);
        const std::size_t n = ng * ne * static_cast<std::size_t>(nlay());
        offset.resize(n);
        span.resize(n);
        std::size_t total = 0;
        for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
            for (std::int32_t el = 1; el <= nels; ++el) {
                for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                    const std::size_t i = index(g, el, lay);
                    // PIXE spectra get an empty span and so take no room in the copy.
                    span[i] = pixeflag(g) ? Span{1, 0} : partial_span(g, el, lay, 1);
                    offset[i] = total;
                    if (span[i].hi >= span[i].lo)
                        total += static_cast<std::size_t>(span[i].hi - span[i].lo + 1);
                }
            }
        }
        data.resize(total);
        for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
            for (std::int32_t el = 1; el <= nels; ++el) {
                for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                    const std::size_t i = index(g, el, lay);
                    float* out = data.data() + offset[i];
                    for (std::int32_t ch = span[i].lo; ch <= span[i].hi; ++ch) {
                        *out++ = b_ijk(g, el, lay, ch);
                    }
                }
            }
        }
    }
};

PackedPartials& packed() {
    static PackedPartials p;
    return p;
}

// Channels lo..hi (within the partial spectrum's own range) of partial spectrum (g, el, lay)
// as a pointer to channel lo and the step between channels: from the packed copy while a
// composition move runs, else from b_ijk itself, both ends through the checked accessor.
struct Strided {
    const float* p;
    std::ptrdiff_t step;
};
Strided channels(std::int32_t g, std::int32_t el, std::int32_t lay, const Span& s) {
    const PackedPartials& pk = packed();
    if (pk.active) {
        const std::size_t i = pk.index(g, el, lay);
        // The requested span must lie within the stored one; spans from partial_span do, since the
        // copy was made with the smallest start, 1. A stored span of 40..90 and a request from 60
        // start 20 floats into that block.
        return {pk.data.data() + pk.offset[i] + static_cast<std::size_t>(s.lo - pk.span[i].lo), 1};
    }
    const float* p = &b_ijk(g, el, lay, s.lo);
    (void)b_ijk(g, el, lay, s.hi);
    // With the channel as the slowest index, neighbouring channels are the product of the first
    // three extents apart: sizes 2, 3 and 4 give a step of 24 floats.
    const auto step = static_cast<std::ptrdiff_t>(b_ijk.size(1) * b_ijk.size(2) * b_ijk.size(3));
    return {p, step};
}

// The packed copy is in use from its filling to the end of the move, however that ends.
struct PackedUse {
    PackedUse() {
        // Filling comes before the switch, so a failure while filling leaves the copy marked as
        // not in use.
        packed().fill();
        packed().active = true;
    }
    ~PackedUse() { packed().active = false; }
    // A copy of this object would switch the packed data off at its own destruction, while the
    // first one still relies on it.
    PackedUse(const PackedUse&) = delete;
    PackedUse& operator=(const PackedUse&) = delete;
};

// y_lat(lo..hi, g) += a * partial spectrum (g, el, lay) over the same channels.
void add_partial(std::int32_t g, std::int32_t el, std::int32_t lay, const Span& s, float a) {
    // An empty span must leave before the accessors, since its ends need not be valid channels.
    if (s.hi < s.lo) return;
    const Strided b = channels(g, el, lay, s);
    float* y = &y_lat(s.lo, g);
    (void)y_lat(s.hi, g);
    const std::int32_t n = s.hi - s.lo + 1;
    for (std::int32_t i = 0; i < n; ++i) y[i] += b.p[i * b.step] * a;
}

// imol must be a permutation of 1..nmols; anything else (an order never set) starts afresh.
void check_order() {
    for (std::int32_t i = 1; i <= nmols; ++i) {
        if (imol(i) < 1 || imol(i) > nmols) {
            for (std::int32_t k = 1; k <= nmols; ++k) imol(k) = k;
            return;
        }
    }
}

bool decomposed(std::int32_t g) {
    return !pixeflag(g) && !nrpflag(g) && !simsflag(g);
}

}  // namespace

// Rebuilds the spectrum selected by iong from the background plus amount times partial spectrum,
// summed over elements and layers. It needs b_ijk from an earlier simulation with flagnewb set and
// amnt matching the present structure.
void Y_LATENT() {
    const std::int32_t g = iong;
    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    // With no region the end falls one before the start, and the background loop does nothing.
    const std::int32_t end = nrois(g) >= 1 ? xfin(g, nrois(g)) : xini(g, 1) - 1;
    for (std::int32_t ch = xini(g, 1); ch <= end; ++ch) y_lat(ch, g) = back(ch, g);
    for (std::int32_t el = first; el <= last; ++el) {
        for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
            // The last layer is taken even when its flag is off.
            if (!flag_ij(g, el, lay) && lay != nlay()) continue;
            const float a = amnt(el, lay);
            if (!(a > 0.0f)) continue;
            add_partial(g, el, lay, partial_span(g, el, lay, 1), a);
        }
    }
}

// Gives didj, the change of each molecule amount per unit step of molecule m, by making the step,
// renormalising, applying the limits and putting the amounts back. For amounts 0.3 and 0.7 and a
// step of 0.01 on the first, renormalising gives 0.3069 and 0.6931, so didj is about +0.69 and
// -0.69 if no limit acts.
void DELTAIDELTAJ_MOL(std::int32_t m, std::int32_t lay) {
    float e = latent_comp_step;
    const float a = molamnt(m, lay);
    if (a + e > 1.0f) {
        e = 1.0f - a;
    } else if (a + e < 0.0f) {
        e = -a;
    }
    // The step actually possible is handed back, and latent_comp_trials compares its result with
    // this one rather than the one it asked for.
    latent_comp_step = e;
    // No room to move: a zero response avoids dividing by zero below.
    if (e == 0.0f) {
        for (std::int32_t j = 1; j <= nmols; ++j) didj(j) = 0.0f;
        return;
    }
    for (std::int32_t j = 1; j <= nmols; ++j) molamnt_old(j) = molamnt(j, lay);
    molamnt(m, lay) = std::max(a + e, 0.0f);
    normalise_layer(lay);
    limit_layer(lay);
    for (std::int32_t j = 1; j <= nmols; ++j) didj(j) = (molamnt(j, lay) - molamnt_old(j)) / e;
    for (std::int32_t j = 1; j <= nmols; ++j) molamnt(j, lay) = molamnt_old(j);
}

LatentSums latent_comp_sums(std::int32_t lay) {
    LatentSums s;
    const std::int32_t n = ngeom(is);
    for (std::int32_t k = 1; k <= n; ++k) {
        const bool pixe = pixeflag(k);
        const std::int32_t first = xini(k, 1) + ifwhmx2(k);
        for (std::int32_t j = 1; j <= nmols; ++j) {
            const float dj = didj(j);
            // Molecules that hardly respond are skipped to save the channel loops; the PIXE branch
            // has no such threshold.
            if (!pixe && !(std::fabs(dj) >= 1e-5f)) continue;
            for (std::int32_t sub = 1; sub <= molnsub(j); ++sub) {
                for (std::int32_t at = 1; at <= molnats(j, sub); ++at) {
                    const std::int32_t el = molflag(j, sub, at);
                    if (el < 1 || el > nels) continue;
                    // Carries the response from molecule to element amount: didj times the part's
                    // share of the molecule times the atom's share of the part.
                    const float f = dj * molsubcomp(j, sub) * molcomp(j, sub, at);
                    if (pixe) {
                        const PixeData& data = PIXEDATA(k, el);
                        const PixeFit& fit = PIXEFIT(k, el);
                        const PixeRecord& d = b_ijk_PIXElay(k, el, lay);
                        for (const int c : latent_lines::cells) {
                            if (!latent_line_fitted(k, el, c)) continue;
                            const auto p = static_cast<std::size_t>(c);
                            const auto u = static_cast<float>(data.pixsigma[p]);
                            s.add(f * static_cast<float>(d.line(c)),
                                  static_cast<float>(data.pixarea[p] - fit.pixarea[p]), u * u);
                        }
                        continue;
                    }
                    if (!flag_ij(k, el, lay)) continue;
                    const Span sp = partial_span(k, el, lay, first);
                    if (sp.hi < sp.lo) continue;
                    const Strided b = channels(k, el, lay, sp);
                    // The first and last channel go through the accessors before the loop uses
                    // bare pointers, so the whole range is covered by their indexing.
                    const float* data = &mcmcdata(sp.lo, k);
                    const float* var = &mcmcvar(sp.lo, k);
                    const float* y = &y_lat(sp.lo, k);
                    (void)mcmcdata(sp.hi, k);
                    (void)mcmcvar(sp.hi, k);
                    const std::int32_t len = sp.hi - sp.lo + 1;
                    for (std::int32_t i = 0; i < len; ++i) {
                        s.add(f * b.p[i * b.step], data[i] - y[i], var[i]);
                    }
                }
            }
        }
    }
    return s;
}

// Renormalisation and limits make the response depend on the size of the step, so the step is
// repeated until the one assumed and the one found agree, four times at most. The first probe
// points away from the nearer end: up for an amount below 0.5, down otherwise.
float latent_comp_trials(std::int32_t jm, std::int32_t lay,
                         const std::function<LatentSums()>& sums) {
    float e = molamnt(jm, lay) < 0.5f ? 0.01f : -0.01f;
    float sigma = 0.0f;
    for (int trial = 1; trial <= 4; ++trial) {
        latent_comp_step = e;
        DELTAIDELTAJ_MOL(jm, lay);
        const LatentSums s = sums();
        float delta = 0.0f;
        sigma = 0.0f;
        if (s.s_bb > 0.0f) {
            delta = std::min(std::max(s.s_rb / s.s_bb, -1.0f), 1.0f);
            sigma = s.sigma();
            const float a = molamnt(jm, lay);
            if (a + delta > 1.0f) {
                delta = 1.0f - a;
            } else if (a + delta < 0.0f) {
                delta = -a;
            }
        }
        e = latent_comp_step;
        const float gap = std::fabs(e - delta);
        // Agreement means a gap within an eighth of the two sizes together, or within 1 % of the
        // amount. Assuming 0.01 and finding 0.02 fails, as 0.01 exceeds 0.00375; assuming 0.02 and
        // finding 0.021 passes.
        if (gap <= (std::fabs(delta) + std::fabs(e)) / 8.0f || delta == 0.0f ||
            gap <= 0.01f * std::fabs(molamnt_old(jm))) {
            latent_comp_step = delta;
            dl_molamnt(jm, lay) = delta;
            sl_molamnt(jm, lay) = std::min(sigma, 0.25f);
            return delta;
        }
        e = delta;
    }
    // No agreement after four trials: the amount is to stay, but the last width is kept for the
    // table.
    dl_molamnt(jm, lay) = 0.0f;
    latent_comp_step = 0.0f;
    sl_molamnt(jm, lay) = std::min(sigma, 0.25f);
    return 0.0f;
}

// Per molecule the order is fixed: keep the old amounts, rebuild the spectra, find the step, apply
// it, refresh the element amounts. Later molecules then start from the amounts left by the earlier
// ones.
void CALC_LATENT_COMP_MOLAMNT(std::int32_t lay) {
    check_order();
    RANDOM_NMOLS();
    const std::int32_t n = ngeom(is);
    for (std::int32_t i = 1; i <= nmols; ++i) {
        const std::int32_t jm = imol(i);
        // Needed although DELTAIDELTAJ_MOL saves them too: with no room to step it returns before
        // doing so, and the trials still read molamnt_old.
        for (std::int32_t j = 1; j <= nmols; ++j) molamnt_old(j) = molamnt(j, lay);
        for (std::int32_t el = 1; el <= nels; ++el) amnt_old(el) = amnt(el, lay);
        // The global iong is itself the loop variable because Y_LATENT reads the spectrum from it.
        for (iong = 1; iong <= n; ++iong) {
            if (decomposed(iong)) Y_LATENT();
        }
        const float delta = latent_comp_trials(jm, lay, [lay] { return latent_comp_sums(lay); });
        if (latent_apply_shift) {
            molamnt(jm, lay) = std::max(0.0f, molamnt(jm, lay) + delta);
            normalise_layer(lay);
            limit_layer(lay);
            // Brings amnt in line with the new molecule amounts, so that the difference from
            // amnt_old below shows the change. Without an applied shift all differences are 0 and
            // nothing is added.
            MOLLAYERM_LAY(lay);
        }
        // The rebuilt spectra follow the applied change linearly.
        for (std::int32_t el = 1; el <= nels; ++el) {
            const float change = amnt(el, lay) - amnt_old(el);
            if (change == 0.0f) continue;
            for (std::int32_t k = 1; k <= n; ++k) {
                if (pixeflag(k) || !flag_ij(k, el, lay)) continue;
                add_partial(k, el, lay, partial_span(k, el, lay, 1), change);
            }
        }
    }
}

void CALC_LATENT_COMP_MOL_PIXE() {
    // The spectrum is remembered because the simulation may change iong, which is put back from g
    // after the calls.
    const std::int32_t g = iong;
    FitSeam& seam = fit_seam();
    latent_diff.fill(0.0f);
    recalc_iong.fill(true);
    flagnewb = false;
    for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
        for (std::int32_t el = 1; el <= nels; ++el) {
            for (std::int32_t k = 1; k <= nels; ++k) amnt_old(k) = amnt(k, lay);
            amnt(el, lay) += amnt(el, lay) < 0.5f ? 0.01f : -0.01f;
            float s = 0.0f;
            for (std::int32_t k = 1; k <= nels; ++k) s += amnt(k, lay);
            for (std::int32_t k = 1; k <= nels; ++k) {
                amnt(k, lay) = s > 0.0f ? amnt(k, lay) / s : 1.0f / static_cast<float>(nels);
            }
            // The change is taken after renormalising, not as the nominal 0.01: amounts summing to
            // 1 with 0.3 raised to 0.31 give 0.3069, so h is 0.0069.
            const float h = amnt(el, lay) - amnt_old(el);
            iong = g;
            seam.CALC_FUNCTION_IONG();
            iong = g;
            PixeRecord& up = PIXERESULTS_nlay(el, lay, 2);
            for (const int c : latent_lines::cells) {
                if (latent_line_fitted(g, el, c))
                    up.line(c) = PIXEFIT(g, el).pixarea[static_cast<std::size_t>(c)];
            }
            // The unchanged state is simulated second, so the amounts and the PIXE results end at
            // the current structure when the difference is formed.
            for (std::int32_t k = 1; k <= nels; ++k) amnt(k, lay) = amnt_old(k);
            seam.CALC_FUNCTION_IONG();
            iong = g;
            PixeRecord& at = PIXERESULTS_nlay(el, lay, 1);
            for (const int c : latent_lines::cells) {
                if (latent_line_fitted(g, el, c))
                    at.line(c) = PIXEFIT(g, el).pixarea[static_cast<std::size_t>(c)];
            }
            MAKE_LATENT_DIFF_PIXELAY(el, lay, h);
        }
    }
}

void PERTURBL_COMP() {
    FitSeam& seam = fit_seam();
    recalc_iong.fill(true);
    // The decomposition comes from a structure in which every molecule has at least 0.001, so
    // that no partial spectrum is missing; the moves start from the amounts as they were.
    bool raised = false;
    for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
        bool here = false;
        for (std::int32_t m = 1; m <= nmols; ++m) {
            // The amounts are kept for all molecules and layers, including those not raised,
            // because renormalising a layer changes the others in it too.
            molamnt_lat(m, lay) = molamnt(m, lay);
            if (molamnt(m, lay) < 0.001f) {
                molamnt(m, lay) = 0.001f;
                here = true;
            }
        }
        if (here) {
            float s = 0.0f;
            for (std::int32_t m = 1; m <= nmols; ++m) s += molamnt(m, lay);
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, lay) /= s;
            raised = true;
        }
    }
    // On for this one simulation, which fills the partial spectra, and off again so that the later
    // PIXE simulations do not run with it.
    flagnewb = true;
    seam.CALC_FUNCTION();
    flagnewb = false;
    if (raised) {
        for (std::int32_t lay = 1; lay <= nlay(); ++lay) {
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, lay) = molamnt_lat(m, lay);
        }
        MOLLAYERM();
    }
    RANDOM_NLAY();
    // Must come after the simulation above, because it copies b_ijk, and it stays in force until
    // the function returns. A later refill of b_ijk inside this scope would not reach the copy.
    const PackedUse use;
    const std::int32_t n = ngeom(is);
    for (std::int32_t i = 1; i <= nlay(); ++i) {
        const std::int32_t lay = jlay(i);
        for (std::int32_t g = 1; g <= n; ++g) {
            if (!pixeflag(g)) continue;
            iong = g;
            // Repeated before each layer's moves, so the PIXE derivatives follow the amounts that
            // the earlier layers have just received.
            CALC_LATENT_COMP_MOL_PIXE();
        }
        CALC_LATENT_COMP_MOLAMNT(lay);
    }
    seam.LIMIT();
}

}  // namespace qvr
