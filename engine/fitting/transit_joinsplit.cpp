// Changes of the number of layers. The chain's per-layer limits travel with their layers and
// are derived for every new layer, also when no chain runs (nothing reads them then).
#include <algorithm>
#include <cmath>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::int32_t& nlay() {
    return driver_state::nlays;
}

// The cap in force, never beyond the layer arrays.
std::int32_t layer_cap() {
    return std::min(nlay_fitmax, nlay_max);
}

float u() {
    return fit_seam().R();
}

// Everything a layer carries from place `from` to place `to`.
void copy_layer(std::int32_t to, std::int32_t from) {
    thick(to) = thick(from);
    sl_thick(to) = sl_thick(from);
    for (std::int32_t m = 1; m <= nmols; ++m) {
        molamnt(m, to) = molamnt(m, from);
        sl_molamnt(m, to) = sl_molamnt(m, from);
    }
}

// Layers a + 1 .. n move one place shallower.
void shift_down(std::int32_t a, std::int32_t n) {
    for (std::int32_t j = a + 1; j < n; ++j) copy_layer(j, j + 1);
}

// Layers a .. n move one place deeper, the deepest first; layer a + 1 starts as a copy of a.
void shift_up(std::int32_t a, std::int32_t n) {
    for (std::int32_t j = n; j >= a; --j) copy_layer(j + 1, j);
}

void sole(std::int32_t c, std::int32_t l) {
    for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = 0.0f;
    molamnt(c, l) = 1.0f;
}

// Layer a takes the thickness-weighted means of a and a + 1 and their summed thickness; the
// layers below a + 1 (down to the old count n) move up. Two layers without thickness get
// plain means instead of a division by zero.
void merge(std::int32_t a, std::int32_t n) {
    const float t1 = thick(a);
    const float t2 = thick(a + 1);
    const float t = t1 + t2;
    const float w1 = t > 0.0f ? t1 / t : 0.5f;
    const float w2 = t > 0.0f ? t2 / t : 0.5f;
    sl_thick(a) = sl_thick(a) * w1 + sl_thick(a + 1) * w2;
    for (std::int32_t m = 1; m <= nmols; ++m) {
        molamnt(m, a) = molamnt(m, a) * w1 + molamnt(m, a + 1) * w2;
        sl_molamnt(m, a) = sl_molamnt(m, a) * w1 + sl_molamnt(m, a + 1) * w2;
    }
    for (std::int32_t j = 1; j <= nfelsd; ++j) {
        if (molamnt(felsd(j), a) > 0.0f) {
            sole(felsd(j), a);
            break;
        }
    }
    thick(a) = t;
    shift_down(a, n);
}

// Scales the chain's limit of layer l with its thickness, which was `old` before.
void rescale_limit(std::int32_t l, float old) {
    if (old > 0.0f) sl_thick(l) *= thick(l) / old;
}

void split(std::int32_t n) {
    const std::int32_t top =
        std::min(static_cast<std::int32_t>(u() * static_cast<float>(n - 1)), std::max(0, n - 2));
    const std::int32_t a = top + 1;
    nlay() = n + 1;
    shift_up(a, n);
    const float w = u();
    const float t = thick(a);
    thick(a) = std::max((1.0f - w) * t, thick_min);
    thick(a + 1) = std::max(w * t, thick_min);
    rescale_limit(a, t);
    rescale_limit(a + 1, t);
}

void insert(std::int32_t n) {
    const std::int32_t v =
        std::min(static_cast<std::int32_t>(u() * static_cast<float>(n - 2)), std::max(0, n - 3));
    const std::int32_t above = v + 1;
    const std::int32_t fresh = v + 2;
    const std::int32_t below = v + 3;
    nlay() = n + 1;
    shift_up(fresh, n);
    const std::int32_t thinner = thick(above) <= thick(below) ? above : below;
    const std::int32_t other = thinner == above ? below : above;
    const float f = u();
    const float mid = std::max((0.49f * f * f + 0.01f) * thick(thinner), thick_min);
    thick(fresh) = mid;
    for (const std::int32_t x : {thinner, other}) {
        const float old = thick(x);
        thick(x) = std::max(old - 0.5f * mid, thick_min);
        rescale_limit(x, old);
    }
    const float t1 = thick(above);
    const float t3 = thick(below);
    if (t1 > 0.0f && t3 > 0.0f) {
        const float wsum = 1.0f / t1 + 1.0f / t3;
        sl_thick(fresh) =
            thick(fresh) * (sl_thick(above) / (t1 * t1) + sl_thick(below) / (t3 * t3)) / wsum;
        for (std::int32_t m = 1; m <= nmols; ++m) {
            sl_molamnt(m, fresh) = (sl_molamnt(m, above) / t1 + sl_molamnt(m, below) / t3) / wsum;
        }
    } else {
        // A neighbour without thickness carries no weight to share out: plain means.
        sl_thick(fresh) = 0.5f * (sl_thick(above) + sl_thick(below));
        for (std::int32_t m = 1; m <= nmols; ++m) {
            sl_molamnt(m, fresh) = 0.5f * (sl_molamnt(m, above) + sl_molamnt(m, below));
        }
    }
    for (std::int32_t m = 1; m <= nmols; ++m) {
        molamnt(m, fresh) = 0.5f * (molamnt(m, above) + molamnt(m, below));
    }
}

// A new layer just above the substrate, which moves one place deeper.
void above_substrate() {
    const std::int32_t n = nlay();
    nlay() = n + 1;
    chain_flags::move_made = true;
    copy_layer(n + 1, n);
    const float f = u();
    if (n >= 2) {
        const float prev = thick(n - 1);
        thick(n) = std::max((1.75f * f + 0.25f) * prev, thick_min);
        sl_thick(n) = prev > 0.0f ? thick(n) * sl_thick(n - 1) / prev : sl_thick(n - 1);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            molamnt(m, n) = 0.5f * (molamnt(m, n - 1) + molamnt(m, n + 1));
            sl_molamnt(m, n) = sl_molamnt(m, n - 1);
        }
    } else {
        thick(1) = (4.0f * f + 1.0f) * thick_min;
        sl_thick(1) = thick(1) / 100.0f;
        const float share = 1.0f / static_cast<float>(nmols);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            molamnt(m, 1) = 0.5f * (molamnt(m, 2) + share);
            sl_molamnt(m, 1) = molamnt(m, 1) / 100.0f;
        }
    }
}

}  // namespace

void TRANSIT_JOINSPLIT() {
    chain_flags::move_made = false;
    if (u() < 0.5f) {
        const std::int32_t n = nlay();
        if (n <= 2) return;
        nlay() = n - 1;
        chain_flags::move_made = true;
        const std::int32_t a =
            std::min(static_cast<std::int32_t>(u() * static_cast<float>(n - 1)) + 1, n - 1);
        merge(a, n);
        return;
    }
    const float kind = u();
    const std::int32_t n = nlay();
    if (n < layer_cap()) {
        if (kind < 0.2f) {
            chain_flags::move_made = true;
            split(n);
        } else if (n > 1) {
            chain_flags::move_made = true;
            insert(n);
        }
    }
    if (!f_substrate) return;
    const float add = u();
    if (nlay() < layer_cap() && add < 0.1f * std::sqrt(var_move)) {
        above_substrate();
    }
}

void TRANSIT_JOIN(std::int32_t& a) {
    const std::int32_t n = nlay();
    // Only two existing neighbours can be merged.
    if (a < 1 || a >= n) return;
    nlay() = n - 1;
    chain_flags::move_made = true;
    merge(a, n);
}

}  // namespace qvr
