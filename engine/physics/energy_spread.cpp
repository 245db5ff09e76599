#include "engine/physics/energy_spread.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/layermauto.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t stragg_foil_mid = 1;
float stragg_c3 = 0.0f;
bool stragg_cached = true;

namespace {

constexpr float kFwhm = 2.35482f;
constexpr float kFwhm2 = 5.5451775f;  // kFwhm squared
constexpr float kDefaultBeamFwhm = 0.01f;
constexpr float kElectronMass = 5.4858e-4f;

SpreadEntryPoints shipped() {
    SpreadEntryPoints e;
    e.LAYERMAUTO = [] { LAYERMAUTO(); };
    return e;
}

SpreadEntryPoints& table() {
    static SpreadEntryPoints t = shipped();
    return t;
}

// Gives xdmin(g) its value back however the grid build ends.
struct XdminRestore {
    std::int32_t g;
    float saved;
    ~XdminRestore() { xdmin(g) = saved; }
};

// Energy of the reaction product for beam energy x with the reaction's Q term taken at the
// beam energy e (both keV). Below the reaction threshold the root is held at 0.
float reaction_product(float x, float e, std::int32_t g) {
    const float q = cnra(g) * e / 1000.0f + bnra(g);
    const float a = anra(g);
    const float xs = std::max(x, 0.0f) / 1000.0f;
    const float r = a * std::sqrt(xs) + std::sqrt(std::max(a * a * xs + q, 0.0f));
    return 1000.0f * r * r;
}

// The third-moment increment of a sublayer crossed between energies e1 and e2 with variance
// dv and Bohr variance b.
float third_increment(float e1, float e2, float dv, float b) {
    if (!(b > 0.0f) || !(dv > 0.0f)) return 0.0f;
    return (e1 + e2) / 2.0f * stragg_c3 * dv * std::sqrt(dv / b);
}

// Per-call look-ups of the sublayer variances. The inward values depend on the sublayer
// alone and serve every element; on the way out a sublayer's variance depends on the energy
// only through the straggling grid entry (and not at all for the Bohr model), so each
// sublayer keeps its elements' Bohr terms and the corrected factors are read per entry.
// Every value is the direct routines', bit for bit.
struct SpreadCache {
    std::int32_t n = 0;
    std::vector<float> p_out;     // outward path amount of sublayer c
    std::vector<float> bohr_out;  // Bohr normaliser of sublayer c for the detected particle
    std::vector<float> dv_in;     // inward variance, Tschalar ratio and third-moment term
    std::vector<float> ratio_in;
    std::vector<float> inc_in;
    // Outward: per sublayer c the elements it holds with their Bohr variances
    // (entries first[c] .. first[c + 1] - 1), their sum for the Bohr model, and the corrected
    // factor of every element at every grid entry of the detected particle.
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> element;
    std::vector<float> bohr_part;
    std::vector<float> bohr_sum;
    std::vector<float> factor;  // [j * (kStraggSteps + 1) + entry]
    float step = 0.0f;
    bool bohr = true;
};
SpreadCache cache;

void begin_cache(std::int32_t n) {
    SpreadCache& c = cache;
    const std::size_t slots = static_cast<std::size_t>(n + 2);
    c.n = n;
    c.p_out.assign(slots, 0.0f);
    c.bohr_out.assign(slots, 0.0f);
    c.dv_in.assign(slots, 0.0f);
    c.ratio_in.assign(slots, 1.0f);
    c.inc_in.assign(slots, 0.0f);
    c.first.assign(slots, 0);
    c.bohr_sum.assign(slots, 0.0f);
    c.element.clear();
    c.bohr_part.clear();
}

// Inward terms of sublayers 2 .. wmax (particle kind 1).
void fill_inward(std::int32_t wmax, bool third) {
    const std::int32_t g = iong;
    ipart = 1;
    for (std::int32_t w = 2; w <= wmax; ++w) {
        const float ein = EIN(g, w);
        const float eout_w = EIN(g, w + 1);
        const float dv = STRAGG2_LAYER(ein, w, factg1(g) * ntot(g, w));
        float ratio = 1.0f;
        if (tschalar(g)) {
            const float s_in = se_cached(ein, w, 1);
            if (s_in > 0.0f) ratio = se_cached(eout_w, w, 1) / s_in;
        }
        cache.dv_in[static_cast<std::size_t>(w)] = dv;
        cache.ratio_in[static_cast<std::size_t>(w)] = ratio;
        if (third) {
            cache.inc_in[static_cast<std::size_t>(w)] =
                third_increment(ein, eout_w, dv, STRAGG2BOHR_LAYER(ein, w));
        }
    }
}

// Outward terms of sublayers 2 .. n (particle kind 2): the same products and sums, in the
// same order, as the variance routines form them.
void fill_outward(std::int32_t n, bool third) {
    const std::int32_t g = iong;
    SpreadCache& c = cache;
    ipart = 2;
    c.bohr = flagbohr(g) == 1;
    c.step = step_zeta_stragg(g, 2);
    const std::int32_t iz1 = z1(g, 2);
    const float fz1 = static_cast<float>(iz1);
    const float f = f_strag(g);
    for (std::int32_t s = 2; s <= n; ++s) {
        const float p = factg2(g) * ntot(g, s);
        c.p_out[static_cast<std::size_t>(s)] = p;
        if (third) c.bohr_out[static_cast<std::size_t>(s)] = STRAGG2BOHR_LAYER(1.0f, s);
        c.first[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(c.element.size());
        float sum = 0.0f;
        for (std::int32_t j = 1; j <= nels; ++j) {
            const float a = p * cp(s, j);
            const std::int32_t iz2 = z(j);
            if (!(a > 0.0f) || iz1 == 0 || iz2 == 0) continue;
            const float v = 0.26f * f * f * fz1 * fz1 * static_cast<float>(iz2) * a;
            c.element.push_back(j);
            c.bohr_part.push_back(v);
            sum += v;
        }
        c.bohr_sum[static_cast<std::size_t>(s)] = sum;
    }
    c.first[static_cast<std::size_t>(n + 1)] = static_cast<std::int32_t>(c.element.size());
    if (!c.bohr) {
        const std::size_t row = kStraggSteps + 1;
        c.factor.assign(static_cast<std::size_t>(nels + 1) * row, 0.0f);
        for (std::int32_t j = 1; j <= nels; ++j) {
            for (std::int32_t i = 0; i <= kStraggSteps; ++i) {
                c.factor[static_cast<std::size_t>(j) * row + static_cast<std::size_t>(i)] =
                    stragg_corrected_factor(j, i, 2);
            }
        }
    }
}

// Outward variance of sublayer c reached with energy ea > 0 after it.
float out_variance(std::int32_t c, float ea, float p) {
    if (!stragg_cached) return STRAGG2_LAYER(ea, c, p);
    const SpreadCache& k = cache;
    const std::size_t s = static_cast<std::size_t>(c);
    if (k.bohr) return k.bohr_sum[s];
    const std::size_t i = static_cast<std::size_t>(stragg_grid_entry(ea, k.step));
    const std::size_t row = kStraggSteps + 1;
    float sum = 0.0f;
    for (std::int32_t e = k.first[s]; e < k.first[s + 1]; ++e) {
        const std::size_t at = static_cast<std::size_t>(e);
        sum += k.bohr_part[at] * k.factor[static_cast<std::size_t>(k.element[at]) * row + i];
    }
    return sum;
}

// One crossing of sublayer c on the way out, starting at energy eb: adds to the variance v
// and the third moment t of the point, moves eb to the energy after; false when the particle
// stops inside (eb then holds the non-positive energy reached).
bool cross_out(std::int32_t c, float& eb, float& v, float& t, bool third, bool tsch) {
    const std::int32_t g = iong;
    const float p =
        stragg_cached ? cache.p_out[static_cast<std::size_t>(c)] : factg2(g) * ntot(g, c);
    const float sb = se_cached(eb, c, 2);
    const float ea = eb - sb * p;
    if (ea <= 0.0f) {
        eb = ea;
        return false;
    }
    const float dv = out_variance(c, ea, p);
    float ratio = 1.0f;
    if (tsch && sb > 0.0f) ratio = se_cached(ea, c, 2) / sb;
    v = ratio * ratio * v + dv;
    if (third) {
        const float b =
            stragg_cached ? cache.bohr_out[static_cast<std::size_t>(c)] : STRAGG2BOHR_LAYER(eb, c);
        t = ratio * ratio * ratio * t + third_increment(eb, ea, dv, b);
    }
    eb = ea;
    return true;
}

void spread_of_element(std::int32_t iel, std::int32_t n) {
    const std::int32_t g = iong;
    const bool third = flag_third_moment(g);
    const std::int32_t top = static_cast<std::int32_t>(depth.ubound(4));
    const std::int32_t lz = std::clamp(layzero(g, iel), 1, top);

    // Beam spread at the surface, then the way in.
    depth(g, iel, 3, 1) = bes(g);
    if (third) depth_third(g, iel, 1) = 0.0f;
    ipart = 1;
    if (ndpflag(g)) {
        // No beam crosses the sample: every point starts from the beam spread.
        for (std::int32_t k = 2; k <= lz; ++k) {
            depth(g, iel, 3, k) = bes(g);
            if (third) depth_third(g, iel, k) = 0.0f;
        }
    } else {
        const std::int32_t wmax = std::min(lz, static_cast<std::int32_t>(EIN.ubound(2)) - 1);
        if (!stragg_cached) fill_inward(wmax, third);
        for (std::int32_t w = 2; w <= wmax; ++w) {
            const std::size_t at = static_cast<std::size_t>(w);
            const float ratio = cache.ratio_in[at];
            depth(g, iel, 3, w) = ratio * ratio * depth(g, iel, 3, w - 1) + cache.dv_in[at];
            if (third) {
                depth_third(g, iel, w) =
                    ratio * ratio * ratio * depth_third(g, iel, w - 1) + cache.inc_in[at];
            }
        }
    }

    // The beam's own spread, kept for the resonance cross sections: plane 2 the variance,
    // plane 1 the standard deviation.
    if (f_resonance(iel, g)) {
        for (std::int32_t k = 1; k <= lz; ++k) {
            const float v = depth(g, iel, 3, k);
            de_depth(g, iel, 2, k) = v;
            de_depth(g, iel, 1, k) = std::sqrt(std::max(v, 0.0f));
        }
    }

    // From the beam's spread to the detected particle's.
    if (nraflag(g)) {
        if (lz >= 2) {
            for (std::int32_t k = 1; k <= lz - 1; ++k) {
                const float v = depth(g, iel, 3, k);
                const float e = EIN(g, k + 1);
                if (v != 0.0f) {
                    const float h = std::sqrt(std::max(v, 0.0f)) / 2.0f;
                    const float hi = reaction_product(e + h, e, g);
                    const float lo = reaction_product(std::max(e - h, e / 100.0f), e, g);
                    depth(g, iel, 3, k) = (hi - lo) * (hi - lo);
                    if (k == 1) eout_stragg(1, iel) = hi;
                } else if (k == 1) {
                    eout_stragg(1, iel) = reaction_product(e, e, g);
                }
            }
            depth(g, iel, 3, lz) = depth(g, iel, 3, lz - 1);
        }
    } else if (!nrpflag(g)) {
        const float kf = recoi(iel, g);
        for (std::int32_t k = 1; k <= lz; ++k) {
            depth(g, iel, 3, k) *= kf * kf;
            if (third) depth_third(g, iel, k) *= kf * kf * kf;
        }
        eout_stragg(1, iel) = kf * EIN(g, 2);
    }

    // The way out.
    ipart = 2;
    const bool tsch = tschalar(g);
    auto start_energy = [&](std::int32_t d) {
        const float e = EIN(g, d);
        return nraflag(g) ? reaction_product(e, e, g) : recoi(iel, g) * e;
    };
    if (!trans_geo(g)) {
        for (std::int32_t d = 3; d <= lz; ++d) {
            float eb = start_energy(d);
            float v = depth(g, iel, 3, d - 1);
            float t = third ? depth_third(g, iel, d - 1) : 0.0f;
            for (std::int32_t c = d - 1; c >= 2; --c) {
                if (!cross_out(c, eb, v, t, third, tsch)) break;
            }
            depth(g, iel, 3, d - 1) = v;
            if (third) depth_third(g, iel, d - 1) = t;
            eout_stragg(d - 1, iel) = eb;
        }
    } else {
        const std::int32_t last = std::min(n, top);
        for (std::int32_t d = 2; d <= last; ++d) {
            float eb = start_energy(d);
            float v = depth(g, iel, 3, d - 1);
            float t = third ? depth_third(g, iel, d - 1) : 0.0f;
            for (std::int32_t c = d; c <= n; ++c) {
                if (!cross_out(c, eb, v, t, third, tsch)) break;
            }
            depth(g, iel, 3, d - 1) = v;
            if (third) depth_third(g, iel, d - 1) = t;
            eout_stragg(d - 1, iel) = eb;
        }
    }

    // Detector foil: energy loss and spread from the foil tables, interpolated between grid
    // entries d and d + 1; an energy beyond the table stops the particle.
    if (ffoil(g)) {
        const std::int32_t steps = std::min<std::int32_t>(
            {nfoilstep_max, static_cast<std::int32_t>(stragg2_foil.ubound(1)),
             static_cast<std::int32_t>(tschalar_foil.ubound(1)),
             static_cast<std::int32_t>(deltfoil.ubound(1))});
        const std::int32_t variant =
            std::clamp(stragg_foil_mid, 1, static_cast<std::int32_t>(deltfoil.ubound(3)));
        for (std::int32_t k = 1; k <= lz - 1; ++k) {
            const float e = eout_stragg(k, iel);
            const float x = (e - bfoil(g)) / afoil(g);
            if (!(x <= static_cast<float>(steps)) || steps < 1) {
                eout_stragg(k, iel) = 0.0f;
                continue;
            }
            const std::int32_t d = x > 0.0f ? std::min(static_cast<std::int32_t>(x), steps - 1) : 0;
            const float f = std::max(x - static_cast<float>(d), 0.0f);
            const float after = e - deltfoil(d, g, variant);
            if (after > 0.0f) {
                const float gv = (1.0f - f) * stragg2_foil(d, g) + f * stragg2_foil(d + 1, g);
                const float tv =
                    tschalar(g) ? (1.0f - f) * tschalar_foil(d, g) + f * tschalar_foil(d + 1, g)
                                : 1.0f;
                depth(g, iel, 3, k) = gv + tv * depth(g, iel, 3, k);
            }
            eout_stragg(k, iel) = std::max(after, 0.0f);
        }
    }
}

}  // namespace

SpreadEntryPoints& spread_entry_points() {
    return table();
}

void restore_spread_entry_points() {
    table() = shipped();
}

void STRAGGLING_CALC() {
    const std::int32_t g = iong;
    const std::int32_t nfoil = loop_deltfoil_n(g);
    stragg_foil_mid = nfoil < 2 ? 1 : (nfoil + 1) / 2;

    // The slab grid at the current composition, built without the spread tables.
    MOLLAYERM();
    edoutflag = false;
    {
        XdminRestore keep{g, xdmin(g)};
        if (rbsflag(g) && z1(g, 1) == 1) xdmin(g) = 2.0f * keep.saved;
        LAYERM();
        flag_nrpyield = false;
        EDOUT();
        if (autolayer(g)) table().LAYERMAUTO();
    }
    edoutflag = true;

    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    first = std::max(first, 1);
    last = std::min(last, nels);

    if (!fbeamfoil(g)) {
        const float f = md_bes(g) > 0.0f ? md_bes(g) : kDefaultBeamFwhm;
        bes(g) = f * f / kFwhm2;
    }
    if (flag_third_moment(g) && m1(g, 1) > 0.0f) stragg_c3 = 2.0f * kElectronMass / m1(g, 1);

    const std::int32_t n = std::min(nsub, static_cast<std::int32_t>(depth.ubound(4)));
    begin_slab_stopping();
    begin_cache(std::max(n, 1));
    if (stragg_cached && !ndpflag(g)) {
        fill_inward(std::min(n, static_cast<std::int32_t>(EIN.ubound(2)) - 1),
                    flag_third_moment(g));
    }
    if (stragg_cached) fill_outward(n, flag_third_moment(g));
    for (std::int32_t iel = first; iel <= last; ++iel) {
        if (fwhmconv(g, iel) != 2) continue;
        spread_of_element(iel, n);
    }

    const float det = exp_par(10, g);
    const float slope = exp_par(11, g);
    for (std::int32_t iel = first; iel <= last; ++iel) {
        if (fwhmconv(g, iel) != 2) continue;
        const std::int32_t lz = std::clamp(layzero(g, iel), 1, n > 0 ? n : 1);
        if (n >= 2) eout_stragg(n, iel) = eout_stragg(n - 1, iel);
        if (slope != 0.0f) {
            for (std::int32_t k = 1; k <= lz; ++k) {
                const float w = (det + slope * eout_stragg(k, iel)) / kFwhm;
                depth(g, iel, 3, k) += w * w;
            }
        } else {
            const float w = det / kFwhm;
            for (std::int32_t k = 1; k <= n; ++k) depth(g, iel, 3, k) += w * w;
        }
        idepth(g, iel) = lz - 1;
        for (std::int32_t k = 1; k <= lz - 1; ++k) {
            depth(g, iel, 1, k) = EIN(g, k + 1);
            depth(g, iel, 2, k) = kFwhm * std::sqrt(std::max(depth(g, iel, 3, k), 0.0f));
        }
    }
    ipart = 2;
}

void STRAGGLING() {
    const std::int32_t g = iong;
    if (simsflag(g)) return;
    if (!nrpflag(g)) {
        STRAGGLING_CALC();
        return;
    }
    const std::int32_t e = nraelem(g);
    if (e < 1 || e > nels || !f_resonance(e, g)) return;
    const std::int32_t s = pointer_nrp_iong(g);
    const std::int32_t points =
        std::min<std::int32_t>({nchcompr(g), static_cast<std::int32_t>(e0_nrp.ubound(2)),
                                static_cast<std::int32_t>(idepth_nrp.ubound(2))});
    const std::int32_t cap =
        std::min(kNrpDepthPoints, static_cast<std::int32_t>(de_depth_nrp.ubound(4)));
    // A geometry without a slot in the resonance tables has nowhere to keep its points.
    const bool stored = s >= 1 && s <= de_depth_nrp.ubound(1) && s <= idepth_nrp.ubound(1);
    for (std::int32_t i = 1; i <= points; ++i) {
        exp_par(6, g) = e0_nrp(g, i);
        STRAGGLING_CALC();
        if (!stored) continue;
        const std::int32_t u = layzero(g, e);
        if (u - 1 <= cap) {
            idepth_nrp(s, i) = std::max(u - 1, 0);
            for (std::int32_t j = 1; j <= u - 1; ++j) {
                de_depth_nrp(s, i, 1, j) = EIN(g, j + 1);
                de_depth_nrp(s, i, 2, j) = de_depth(g, e, 1, j);
            }
            continue;
        }
        // Resampled to the stored points along the boundary scale, ends kept as they are.
        const std::int32_t mm = cap;
        idepth_nrp(s, i) = mm;
        de_depth_nrp(s, i, 1, 1) = EIN(g, 2);
        de_depth_nrp(s, i, 2, 1) = de_depth(g, e, 1, 1);
        de_depth_nrp(s, i, 1, mm) = EIN(g, u);
        de_depth_nrp(s, i, 2, mm) = de_depth(g, e, 1, u - 1);
        for (std::int32_t p = 2; p <= mm - 1; ++p) {
            const float x = 2.0f + static_cast<float>(p - 1) * static_cast<float>(u - 2) /
                                       static_cast<float>(mm - 1);
            const std::int32_t a = std::clamp(static_cast<std::int32_t>(x), 2, u - 1);
            const float w = static_cast<float>(a + 1) - x;
            de_depth_nrp(s, i, 1, p) = w * EIN(g, a) + (1.0f - w) * EIN(g, a + 1);
            de_depth_nrp(s, i, 2, p) =
                w * de_depth(g, e, 1, a - 1) + (1.0f - w) * de_depth(g, e, 1, a);
        }
    }
}

}  // namespace qvr
