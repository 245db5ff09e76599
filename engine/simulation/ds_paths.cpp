#include "engine/simulation/ds_paths.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/driver/qvr_main.hpp"
#include "engine/simulation/ds_kinematics.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Number of slabs of a stretch t at step x: at least 2. A zero step or a huge stretch is held
// below the integer range before the conversion; the callers stop filling at their slab limit.
std::int32_t slab_count(float t, float x) {
    const float q = t / x;
    if (!(q >= 2.0f)) return 2;
    if (q >= 1.0e9f) return 1000000000;
    return static_cast<std::int32_t>(q);
}

// These routines run once per first-event slab and grid cell, so they clear only what an
// earlier call may have written: the highest slab index written so far into the intermediate
// path (nlays1layer2, ntot2, ntot1_2) and into each element's column of ein2. Beyond those
// marks the storage holds zeros, as after a clearing of the whole array. The marks start at
// the full extent, so the first call clears everything.
std::int32_t path_mark = ds_slab_max;
std::array<std::int32_t, ds_elem_max + 1> ein2_mark = [] {
    std::array<std::int32_t, ds_elem_max + 1> a{};
    a.fill(ds_slab_max);
    return a;
}();

// Lowest energy the intermediate and exit paths follow: five channels, or the first channel.
float lowest_energy() {
    const float gain = exp_par(1, iong);
    return std::max(5.0f * gain, gain + exp_par(2, iong));
}

}  // namespace

void LAYERM_IN() {
    const std::int32_t g = iong;
    const std::int32_t nl = driver_state::nlays;
    const float xstep = xdmin_ds(g) * xdmin(g) / cinc(g);
    // The walk of the intermediate path may look one slab past the closing one.
    const std::int32_t jmax = std::min(nslab1_max, ds_slab_max - 1);
    ntot1(1) = 0.0f;
    thickleft1(1) = 0.0f;
    reallayer1(1) = 0;
    for (std::int32_t e = 1; e <= ds_elem_max; ++e) cp1(1, e) = 0.0f;
    std::int32_t j = 2;
    for (std::int32_t l = 1; l <= nl && j < jmax; ++l) {
        const std::int32_t n = slab_count(thick(l), xstep);
        const float delta = thick(l) / static_cast<float>(n);
        for (std::int32_t k = 1; k <= n && j < jmax; ++k, ++j) {
            ntot1(j) = delta;
            for (std::int32_t e = 1; e <= nels; ++e) cp1(j, e) = amnt(e, l);
            for (std::int32_t e = nels + 1; e <= ds_elem_max; ++e) cp1(j, e) = 0.0f;
            thickleft1(j) = thick(l) - static_cast<float>(k - 1) * delta;
            reallayer1(j) = l;
        }
    }
    nslab1 = j;
    // Nothing of an earlier geometry's path stays behind the closing slab.
    for (std::int32_t i = j; i <= ds_slab_max; ++i) {
        ntot1(i) = 0.0f;
        thickleft1(i) = 0.0f;
        reallayer1(i) = 0;
        for (std::int32_t e = 1; e <= ds_elem_max; ++e) cp1(i, e) = 0.0f;
    }
    p_in(1) = 0.0f;
    p_out(1) = 0.0f;
    float sum = 0.0f;
    for (std::int32_t i = 2; i <= ds_slab_max; ++i) {
        sum += ntot1(i);
        p_in(i) = cinc(g) * sum;
        p_out(i) = 1000.0f * factg2(g) * sum;
    }
    ELOSS_IN();
}

void LAYERM_SAMPLE(std::int32_t j, bool inwards, std::int32_t k) {
    const std::int32_t g = iong;
    for (std::int32_t s = 1; s <= path_mark; ++s) nlays1layer2(s) = 0;
    const float xstep = xdmin_ds(g) * xdmin_ds_iion(g, ipart);
    const float c2 = cinc2(k);
    const std::int32_t l0 = reallayer1(j);
    // The closing slab and the slab after it stay inside the storage; a path has at least one
    // slab before its limit.
    const std::int32_t cap = std::clamp(nslab2_max, 3, ds_slab_max - 2);
    reallayer2(1) = 0;
    ntot2(1) = 0.0f;
    ntot2(2) = 0.0f;
    ntot1_2(2) = 0.0f;

    std::int32_t s = 2;  // next slab to fill
    bool at_cap = false;
    // Walk state: incoming-path slab reached, normal distance travelled, running sum of the
    // incoming slabs passed, offset into the slab reached.
    std::int32_t m = j;
    float D = 0.0f;
    float C = inwards ? ntot1(j) : 0.0f;
    float r = 0.0f;

    const auto fill_layer = [&](std::int32_t l, float t) {
        if (t / xstep > static_cast<float>(cap)) t = xstep * static_cast<float>(cap);
        const std::int32_t n = slab_count(t, xstep);
        const float step = t / static_cast<float>(n);
        const float delta = step / c2;
        for (std::int32_t i = 1; i <= n && !at_cap; ++i, ++s) {
            ntot2(s) = step;
            for (std::int32_t e = 1; e <= nels; ++e) cp2(s, e) = amnt(e, l);
            for (std::int32_t e = nels + 1; e <= ds_elem_max; ++e) cp2(s, e) = 0.0f;
            reallayer2(s) = l;
            if (!inwards) {
                if (!(D < C)) {
                    do {
                        if (m <= 2) break;
                        m = m - 1;
                        r = D - C;
                        C = C + ntot1(m);
                    } while (!(C > D));
                }
                nlays1layer2(s) = m;
                ntot1_2(s) = ntot1(m) - r;
                D += delta;
                r += delta;
            } else {
                D += delta;
                while (C < D && m <= nslab1 && m < ds_slab_max) {
                    m = m + 1;
                    r = D - C;
                    C = C + ntot1(m);
                }
                nlays1layer2(s) = m;
                ntot1_2(s) = r;
                r += delta;
            }
            if (s == cap) at_cap = true;
        }
    };

    bool built = false;
    if (!inwards) {
        if (l0 >= 1) {
            for (std::int32_t l = l0; l >= 1 && !at_cap; --l) {
                const float t = l == l0 ? (thick(l0) - thickleft1(j)) * c2 : thick(l) * c2;
                if (!(t > 0.0f)) continue;
                fill_layer(l, t);
                built = true;
            }
        }
    } else {
        const std::int32_t last = nslab1 - 1;
        const std::int32_t L = last >= 1 && last <= ds_slab_max ? reallayer1(last) : 0;
        if (l0 >= 1 && L >= l0) {
            for (std::int32_t l = l0; l <= L && !at_cap; ++l) {
                const float t = l == l0 ? thickleft1(j) * c2 : thick(l) * c2;
                fill_layer(l, t);
                built = true;
            }
        }
    }

    if (!built) {
        nslab2 = 2;
    } else if (at_cap) {
        nslab2 = cap;
    } else {
        // Closing slab: no matter, the incoming-path slab of the slab before it.
        ntot2(s) = 0.0f;
        reallayer2(s) = reallayer2(s - 1);
        for (std::int32_t e = 1; e <= ds_elem_max; ++e) cp2(s, e) = cp2(s - 1, e);
        nlays1layer2(s) = nlays1layer2(s - 1);
        ntot1_2(s) = inwards ? ntot1(nlays1layer2(s)) : 0.0f;
        nslab2 = s;
    }
    // Nothing of an earlier, longer path stays behind the last slab.
    for (std::int32_t i = nslab2 + 1; i <= path_mark; ++i) {
        ntot2(i) = 0.0f;
        ntot1_2(i) = 0.0f;
    }
    path_mark = nslab2;

    float sum = 0.0f;
    for (std::int32_t i = 2; i <= nslab2; ++i) {
        sum += ntot2(i);
        p_sample(j, i) = sum;
    }
}

void ELOSS_SAMPLE(std::int32_t j, std::int32_t k) {
    const float emin_path = lowest_energy();
    const std::int32_t first = nels1(ipart), last = nels2(ipart);
    if (first > last) return;
    std::int32_t deepest = 0;
    for (std::int32_t e = first; e <= last; ++e) {
        layzero_ds(e) = nslab2;
        for (std::int32_t s = 1; s <= ein2_mark[static_cast<std::size_t>(e)]; ++s)
            ein2(s, e) = 0.0f;
        ein2_mark[static_cast<std::size_t>(e)] = std::max(2, nslab2);
        ein2(2, e) = ein1(j) * recoi1(e, k);
        for (std::int32_t s = 2; s <= nslab2 - 1; ++s) {
            const float en = ein2(s, e);
            if (en <= emin_path) {
                layzero_ds(e) = s - 1;
                break;
            }
            const float stop = SE2(ds_stopping_index(en), s, ipart);
            ein2(s + 1, e) = en - ntot2(s) * 0.001f * stop;
        }
        deepest = std::max(deepest, layzero_ds(e));
    }
    nslab2 = deepest;
}

void ELOSS_OUT(std::int32_t e1, std::int32_t k) {
    const std::int32_t g = iong;
    const float emin_path = lowest_energy();
    const std::int32_t last_s = std::min(nslab2 + 1, ds_slab_max);
    std::int32_t deepest = 0;
    for (std::int32_t e2 = nels1(2); e2 <= nels2(2); ++e2) {
        layzero_ds(e2) = nslab2;
        f_increasing(e2) = false;
        std::int32_t turn = 0;
        for (std::int32_t s = 2; s <= last_s; ++s) {
            float en = recoi2(e2, k) * ein2(s, e1);
            // Exit path: the part of the incoming-path slab reached, then the slabs above it.
            bool spent = false;
            for (std::int32_t mm = nlays1layer2(s); mm >= 2; --mm) {
                if (en <= emin_path) {
                    spent = true;
                    break;
                }
                const float t = mm == nlays1layer2(s) ? ntot1_2(s) : ntot1(mm);
                en -= t * factg2(g) * SE1(ds_stopping_index(en), mm, 2);
            }
            eout2(s, e2) = en;
            if (spent) {
                layzero_ds(e2) = s - 1;
                break;
            }
            if (s == 3) {
                f_increasing(e2) = eout2(3, e2) >= eout2(2, e2);
                if (f_increasing(e2)) {
                    ++ds_trend_rising;
                } else {
                    ++ds_trend_falling;
                }
            } else if (s >= 4 && s != last_s && turn == 0) {
                const bool turns = f_increasing(e2) ? eout2(s, e2) < eout2(s - 1, e2)
                                                    : eout2(s, e2) > eout2(s - 1, e2);
                if (turns) {
                    ++ds_trend_turning;
                    turn = s;
                }
            }
            if (eout2(s, e2) <= emin_path) {
                layzero_ds(e2) = s - 1;
                break;
            }
        }
        if (turn != 0) {
            const std::int32_t L = layzero_ds(e2);
            if (turn == L) {
                --ds_trend_turning;
            } else if (L > 2) {
                // A sequence that turns is not trusted: the line between its ends instead.
                const float e_first = eout2(2, e2);
                const float e_last = eout2(L, e2);
                for (std::int32_t i = 3; i <= L - 1; ++i) {
                    eout2(i, e2) = e_first + static_cast<float>(i - 2) * (e_last - e_first) /
                                                 static_cast<float>(L - 2);
                }
                f_increasing(e2) = e_last >= e_first;
            }
        }
        i_incr(e2) = f_increasing(e2) ? -1 : 1;
    }

    if (ffoil(g) || fdead(g)) {
        for (std::int32_t e2 = nels1(2); e2 <= nels2(2); ++e2) {
            const std::int32_t top = layzero_ds(e2);
            for (std::int32_t s = 2; s <= top; ++s) {
                const float x = (eout2(s, e2) - bfoil(g)) / afoil(g) + 0.5f;
                std::int32_t i;
                if (!(x >= 1.0f)) {
                    i = 0;
                } else if (x >= static_cast<float>(nfoilstep_max)) {
                    i = nfoilstep_max;
                } else {
                    i = static_cast<std::int32_t>(x);
                }
                eout2(s, e2) = i < 1 ? 0.0f : eout2(s, e2) - deltfoil(i, g, ithick_active);
                if (eout2(s, e2) < eminedou(g)) {
                    if (nraflag(g)) {
                        layzero_ds(e2) = s;
                    } else {
                        layzero_ds(e2) = s - 1;
                        break;
                    }
                }
            }
        }
    }
    for (std::int32_t e2 = nels1(2); e2 <= nels2(2); ++e2)
        deepest = std::max(deepest, layzero_ds(e2));
    nlays2_el(e1) = std::min(deepest, nslab2_max + 1);
}

}  // namespace qvr
