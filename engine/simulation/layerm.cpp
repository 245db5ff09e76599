#include "engine/simulation/layerm.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t nsub = 0;
std::int32_t nlaycut = 0;
float xstep = 0.0f;
std::int32_t nfine = 0;
std::vector<std::int32_t> grid_limit_warned;

namespace {

// trunc(x) toward zero, held to [lo, hi] first so no value (huge, infinite, not a number)
// overflows the conversion.
std::int32_t trunc_held(float x, std::int32_t lo, std::int32_t hi) {
    if (!(x >= static_cast<float>(lo))) return lo;
    if (x >= static_cast<float>(hi)) return hi;
    return static_cast<std::int32_t>(x);
}

bool element_in_formula(std::int32_t el) {
    const std::int32_t mf = imol_formula;
    if (mf < 1 || mf > nmols) return false;
    for (std::int32_t p = 1; p <= molnsub(mf); ++p) {
        for (std::int32_t k = 1; k <= molnats(mf, p); ++k) {
            if (molflag(mf, p, k) == el) return true;
        }
    }
    return false;
}

// The formula clamped to 0 .. 1 at depth t; a value that is not a number counts as 0.
float formula_at(float t) {
    vals_formula(1) = t;
    const float f = interpreter::EVALUATE(vals_formula);
    if (!(f > 0.0f)) return 0.0f;
    return std::min(f, 1.0f);
}

void warn_grid_limit(std::int32_t layer) {
    if (is < 1 || iong < 1) return;
    if (grid_limit_warned.size() < static_cast<std::size_t>(iong)) {
        grid_limit_warned.resize(static_cast<std::size_t>(iong), 0);
    }
    std::int32_t& seen = grid_limit_warned[static_cast<std::size_t>(iong - 1)];
    if (seen == is) return;
    seen = is;
    std::string geo;
    if (geoname.allocated() && is <= geoname.ubound(1) && iong <= geoname.ubound(2)) {
        geo = std::string(geoname(is, iong).trimmed());
    }
    // A target cut short is a result the user must not miss: the console shows it too.
    say(" Warning: the depth grid of geometry " + geo + " ends at " + std::to_string(inlays) +
        " internal layers in layer " + std::to_string(layer) + "; deeper layers are left out");
}

// The columns of no element of cp hold zeros down to the rows a cut reaches. Nothing writes
// them but these clearings and the formula mixing, so the rows an earlier cut of the same
// storage, with the same element count, cleared are still clear: a cut clears only the rows
// below them. The formula mixing (which may put any element anywhere) and new storage start
// the count again.
struct ClearedColumns {
    const float* storage = nullptr;
    FIndex size = 0;
    std::int32_t first_column = 0;
    std::int32_t last_row = 1;  // rows 2 .. last_row of those columns are zero
};
ClearedColumns cleared_columns;

}  // namespace

void LAYERM() {
    const std::int32_t g = iong;
    const std::int32_t nlay = driver_state::nlays;
    const bool formula = flagformula;

    reallayer(1) = 0;
    xstep = xdmin(g) / cinc(g);

    if (formula) {
        vals_formula(1) = 0.0f;
        for (std::int32_t i = 1; i <= nlay; ++i) flag_reallayer_formula(i) = false;
        for (std::int32_t gg = 1; gg <= roi_reallayer_formula.ubound(1); ++gg) {
            for (std::int32_t i = 1; i <= nlay; ++i) {
                roi_reallayer_formula(gg, i, 1) = inlays + 2;
                roi_reallayer_formula(gg, i, 2) = 0;
            }
        }
    }

    // Layers to cut.
    const bool needs_element = erdaflag(g) || nraflag(g) || nrpflag(g);
    const std::int32_t el = erdaflag(g) ? erdaelem(g) : nraelem(g);
    if (!needs_element) {
        nlaycut = nlay;
    } else if (formula && element_in_formula(el)) {
        nlaycut = nlay;
    } else {
        // An element found in no layer cuts nothing: its spectrum is zero.
        nlaycut = 0;
        for (std::int32_t i = nlay; i >= 1; --i) {
            if (amnt(el, i) > 0.0f) {
                nlaycut = i;
                break;
            }
        }
    }

    // Cutting.
    std::int32_t j = 2;
    std::int32_t jlast = 0;
    bool full = false;
    std::int32_t full_layer = 0;
    ntot(g, 2) = 0.0f;
    // Every row the cutting starts is empty; the element columns are cleared as each row
    // starts, the columns of no element once after the cutting, down the rows it reached
    // (a column is contiguous, a row strides across the whole grid).
    const std::int32_t row_elements = std::clamp(nels, 0, 92);
    for (std::int32_t c = 1; c <= row_elements; ++c) cp(2, c) = 0.0f;
    nsub = 2;

    // Step counts are held far above any grid (which ends at inlays) but inside the integers.
    constexpr std::int32_t most = 1 << 30;
    for (std::int32_t i = 1; i <= nlaycut && !full; ++i) {
        const float t = thick(i);
        const float step = (i == 1 && nlaycut > 1) ? 0.5f * xstep : xstep;
        std::int32_t n = std::max(2, trunc_held(t / step, 0, most));
        float d = t / static_cast<float>(n);
        std::int32_t nc = n;

        const float sigma = roughpar(1, i);
        if (rough_sw(1) == 1 && sigma > 1.0e-6f) {
            nc = std::max(0, trunc_held((t - 3.0348542f * sigma) / d, -most, most) + 1);
            nfine = trunc_held(d / sigma + 6.5f, 0, most);
            // Rounding of t / d can not add a step beyond the layer.
            nc = std::min(nc, n);
            if (nc == n) {
                nfine = 3;
                nc = n - 1;
            }
        }
        if (rough_model1 == 4 && i > 1 && roughpar(1, i - 1) > 0.0f) {
            n += 2;
            nc += 2;
            d = t / static_cast<float>(n);
        }

        auto write = [&](float thickness) {
            nsub = j;
            reallayer(j) = i;
            ntot(g, j) = thickness;
            for (std::int32_t e = 1; e <= nels; ++e) cp(j, e) = amnt(e, i);
            if (j == inlays) {
                full = true;
                return false;
            }
            ++j;
            ntot(g, j) = 0.0f;
            for (std::int32_t c = 1; c <= row_elements; ++c) cp(j, c) = 0.0f;
            return true;
        };

        bool more = true;
        for (std::int32_t s = 0; s < nc && more; ++s) more = write(d);
        if (more && n > nc) {
            const std::int32_t nf = std::max(nfine, 1);
            const float df = d / static_cast<float>(nf);
            for (std::int32_t s = 0; s < n - nc && more; ++s) {
                for (std::int32_t f = 0; f < nf && more; ++f) more = write(df);
            }
        }

        if (full) {
            full_layer = i;
            if (needs_element) {
                float top = 0.0f;
                for (std::int32_t k = 2; k < nsub; ++k) top += ntot(g, k);
                if (amnt(el, i) > 0.0f || (formula && formula_at(top) > 0.0f)) jlast = nsub;
            }
            break;
        }
        if (needs_element && (amnt(el, i) > 0.0f || trans_geo(g) || formula)) jlast = j;
    }
    ClearedColumns& kept = cleared_columns;
    if (kept.storage != cp.data() || kept.size != cp.size() ||
        kept.first_column != row_elements + 1) {
        kept = {cp.data(), cp.size(), row_elements + 1, 1};
    }
    if (j > kept.last_row) {
        for (std::int32_t c = row_elements + 1; c <= 92; ++c) {
            (void)cp(j, c);  // the last row through the checked accessor
            std::fill_n(&cp(kept.last_row + 1, c), j - kept.last_row, 0.0f);
        }
        kept.last_row = j;
    }

    if (full) {
        warn_grid_limit(full_layer);
        nsub = needs_element ? std::max(jlast, 2) : inlays;
    } else {
        nsub = j;
        if (needs_element) nsub = std::max(jlast, 2);
    }

    if (formula) {
        // Splitting where the formula varies across an internal layer.
        for (std::int32_t k = 1; k <= nsub; ++k) nlays_formula(k) = 1;
        std::int32_t a = 0;
        float t = 0.0f;
        for (std::int32_t k = 2; k <= nsub - 1; ++k) {
            const float v = VAR_FORMULA(t, k);
            if (v >= 0.01f) {
                const float held = std::min(v, 2.0f);
                const std::int32_t mparts =
                    std::min(20, static_cast<std::int32_t>((held - 0.01f) * 18.0f) + 3);
                nlays_formula(k) = mparts;
                a += mparts - 1;
                flag_reallayer_formula(reallayer(k)) = true;
            }
            t += ntot(g, k);
        }
        if (nsub > 2) {
            float row[92];
            std::int32_t r = a;
            for (std::int32_t k = nsub - 1; k >= 2; --k) {
                const std::int32_t mparts = nlays_formula(k);
                const float part = ntot(g, k) / static_cast<float>(mparts);
                const std::int32_t layer = reallayer(k);
                for (std::int32_t e = 1; e <= nels; ++e) row[e - 1] = cp(k, e);
                const std::int32_t first = k + r - mparts + 1;
                for (std::int32_t q = 0; q < mparts; ++q) {
                    const std::int32_t idx = first + q;
                    if (idx > inlays) break;
                    ntot(g, idx) = part;
                    reallayer(idx) = layer;
                    for (std::int32_t e = 1; e <= nels; ++e) cp(idx, e) = row[e - 1];
                }
                if (layer >= 1) {
                    std::int32_t& lo = roi_reallayer_formula(g, layer, 1);
                    std::int32_t& hi = roi_reallayer_formula(g, layer, 2);
                    lo = std::max(2, std::min(lo, first));
                    hi = std::min(inlays, std::max(hi, k + r));
                }
                r -= mparts - 1;
            }
        }
        if (!full || a > 0) {
            nsub = std::min(nsub + a, inlays);
            ntot(g, nsub) = 0.0f;
            for (std::int32_t c = 1; c <= 92; ++c) cp(nsub, c) = 0.0f;
        }

        // Mixing: the formula molecule's share of each internal layer, Simpson's rule on four
        // intervals.
        const std::int32_t mf = imol_formula;
        t = 0.0f;
        for (std::int32_t k = 2; k <= nsub - 1; ++k) {
            const float h = ntot(g, k) / 4.0f;
            const float f0 = formula_at(t);
            const float f1 = formula_at(t + h);
            const float f2 = formula_at(t + 2.0f * h);
            const float f3 = formula_at(t + 3.0f * h);
            const float f4 = formula_at(t + 4.0f * h);
            const float c = ((f0 + f4) / 3.0f + (f1 + f3) * 4.0f / 3.0f + f2 * 2.0f / 3.0f) / 4.0f;
            if (c > 0.0f && mf >= 1 && mf <= nmols) {
                for (std::int32_t e = 1; e <= nels; ++e) cp(k, e) *= (1.0f - c);
                cleared_columns.last_row = 1;
                for (std::int32_t p = 1; p <= molnsub(mf); ++p) {
                    for (std::int32_t at = 1; at <= molnats(mf, p); ++at) {
                        const std::int32_t e = molflag(mf, p, at);
                        if (e < 1 || e > 92) continue;
                        cp(k, e) = molcomp(mf, p, at) * molsubcomp(mf, p) * c;
                    }
                }
            }
            t += ntot(g, k);
        }
    }

    // Closing. A grid cut at the limit ends on an internal layer of its own layer.
    if (nlaycut != nlay && !full) reallayer(nsub) = nlaycut + 1;
    thick_int(0) = 0.0f;
    for (std::int32_t i = 1; i <= nlay; ++i) thick_int(i) = thick_int(i - 1) + thick(i);
    ntot_int(g, 1) = 0.0f;
    for (std::int32_t k = 2; k <= nsub; ++k) ntot_int(g, k) = ntot_int(g, k - 1) + ntot(g, k);
}

}  // namespace qvr
