#include "engine/simulation/lowe.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/interp.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/slab_helpers.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

LoweState lowe_state;

namespace {

constexpr float kFwhm2ToVariance = 5.5451775f;  // 8 ln 2
constexpr float kSigmaToFwhm = 2.35482f;        // sqrt(8 ln 2)

// Last entry of the second dimension of lowe_strag that may be written.
std::int32_t strag_top() {
    return static_cast<std::int32_t>(lowe_strag.ubound(2));
}

// Puts points 1..n of plane `ey` of table `ty` of element e into x_depth / y_depth: the
// energies depth(iong, e, 1, .) and the spreads ty(iong, e, ey, .).
void use_table(std::int32_t e, const FArray<float, 4>& ty, std::int32_t ey) {
    const std::int32_t g = iong;
    const std::int32_t n = std::min<std::int32_t>(
        {idepth(g, e), static_cast<std::int32_t>(x_depth.ubound(1)),
         static_cast<std::int32_t>(y_depth.ubound(1)), static_cast<std::int32_t>(depth.ubound(4)),
         static_cast<std::int32_t>(ty.ubound(4))});
    for (std::int32_t k = 1; k <= n; ++k) {
        x_depth(k) = depth(g, e, 1, k);
        y_depth(k) = ty(g, e, ey, k);
    }
    lowe_state.table_last = std::max(n, 0);
    lowe_state.table_pos = 1;
}

// The table in use at energy x (linear, decreasing energies). The search resumes at the
// remembered position; an energy above that position's interval (the mean may rise a little
// between layers, and the position carries over between calls) starts it again at the top.
float table_at(float x) {
    LoweState& st = lowe_state;
    const std::int32_t n = st.table_last;
    if (n == 1) return y_depth(1);
    if (st.table_pos < 1 || st.table_pos > n - 1 || x > x_depth(st.table_pos)) st.table_pos = 1;
    std::int32_t flag = 0;
    return INTERP_XDECREASE_BOTTOMUP(&x_depth(1), &y_depth(1), x, st.table_pos, n, flag);
}

// Straggling of the detected particle across internal layer k on the way out. Bohr's formula
// alone (flagbohr = 1) does not depend on the energy, and every particle crosses layer k over
// the same path, so its value is computed once per call of the slab engine and read back.
struct OutwardStraggling {
    std::vector<float> value;
    std::vector<std::uint32_t> stamp;
    std::uint32_t generation = 0;
    bool energy_free = false;
};
OutwardStraggling out_strag;

void begin_outward_straggling() {
    OutwardStraggling& c = out_strag;
    const auto n = static_cast<std::size_t>(std::max(nsub + 2, 2));
    if (c.value.size() < n) {
        c.value.assign(n, 0.0f);
        c.stamp.assign(n, 0u);
        c.generation = 0;
    }
    if (++c.generation == 0) {
        std::fill(c.stamp.begin(), c.stamp.end(), 0u);
        c.generation = 1;
    }
    c.energy_free = flagbohr.allocated() && flagbohr(iong) == 1;
}

float outward_straggling(float energy, std::int32_t k, float dx) {
    OutwardStraggling& c = out_strag;
    const auto at = static_cast<std::size_t>(k);
    if (!c.energy_free || !(energy > 0.0f) || at >= c.value.size()) {
        return STRAGG2_LAYER(energy, k, dx);
    }
    if (c.stamp[at] != c.generation) {
        c.value[at] = STRAGG2_LAYER(energy, k, dx);
        c.stamp[at] = c.generation;
    }
    return c.value[at];
}

// Zeq^2 of the composition of internal layer j.
float zeq2_of(std::int32_t j) {
    const std::int32_t n = std::min<std::int32_t>(nels, 92);
    for (std::int32_t c = 1; c <= 92; ++c) f_zeq[c - 1] = c <= n ? cp(j, c) : 0.0f;
    const float zq = ZEQ(std::span<const float>(f_zeq, 92));
    return zq * zq;
}

// The Bohr-Chu update of a spread term v after a crossing of internal layer k (structure
// boundary between k and `next`): straggling s at the entry mean, weighted by the kept
// fraction squared, and the Tschalar factor of the stopping ratio at exit and entry means;
// s1 is the stopping of k at the entry mean.
float bohr_chu_update(float v, float s, float f, float s1, float new_mean, std::int32_t k_entry,
                      std::int32_t k_exit, std::int32_t next) {
    if (s1 <= 0.0f || reallayer(k_entry) != reallayer(next)) return s * f * f + v;
    float t = 1.0f;
    if (tschalar(iong)) t = (se_cached(new_mean, k_exit, ipart) / s1 - 1.0f) * f + 1.0f;
    return s * f * f + t * t * v;
}

}  // namespace

void LOWE_ENTRY(std::int32_t first, std::int32_t last) {
    const std::int32_t g = iong;
    LoweState& st = lowe_state;
    st.mean = exp_par(6, g);
    st.fraction = 1.0f;

    float start = 0.0f;
    if (fbeamfoil(g) && bes(g) > 0.0f) {
        start = bes(g);
    } else {
        const float fw = md_bes(g) > 0.0f ? md_bes(g) : bes_min;
        start = fw * fw / kFwhm2ToVariance;
    }
    for (std::int32_t e = first; e <= last; ++e) lowe_strag(e, 2) = start;

    // The beam's spread table: the one reaching down to the lowest energy, the earlier element
    // on equal energies.
    std::int32_t chosen = 0;
    float chosen_low = 0.0f;
    for (std::int32_t e = first; e <= last; ++e) {
        const std::int32_t n = idepth(g, e);
        if (fwhmconv(g, e) <= 2 || !flag_spread || n <= 0) continue;
        const float low = depth(g, e, 1, std::max(n - 1, 1));
        if (chosen == 0 || chosen_low > low) {
            chosen = e;
            chosen_low = low;
        }
    }
    if (chosen > 0) {
        use_table(chosen, de_depth, 2);
    } else {
        st.table_last = 0;
    }
}

float LOWE_INWARD(std::int32_t j, std::int32_t first) {
    const std::int32_t g = iong;
    LoweState& st = lowe_state;
    const float prev = st.mean;
    LOWE_DEPT(first, j, EIN(g, j + 1), st.mean, st.fraction);
    if (flag_spread && j + 1 <= strag_top()) {
        const std::int32_t model = fwhmconv(g, first);
        if (model == 2) {
            const float dx = factg1(g) * ntot(g, j);
            const float s = STRAGG2_LAYER(prev, j, dx);
            lowe_strag(first, j + 1) =
                bohr_chu_update(lowe_strag(first, j), s, st.fraction, se_cached(prev, j, ipart),
                                st.mean, j, j + 1, j + 1);
        } else if (model >= 3 && st.table_last > 0) {
            lowe_strag(first, j + 1) = table_at(prev);
        }
    }
    return st.fraction;
}

void LOWE_OUTWARD_START(std::int32_t first, std::int32_t last) {
    const std::int32_t g = iong;
    const std::int32_t top = std::min(nsub + 1, strag_top());
    for (std::int32_t e = first + 1; e <= last; ++e) {
        for (std::int32_t k = 2; k <= top; ++k) lowe_strag(e, k) = lowe_strag(first, k);
    }
    begin_outward_straggling();
    // The particle created at the last entry nsub + 1 reads the beam's mean there too.
    if (nsub + 1 <= static_cast<std::int32_t>(ein_lowe.ubound(1))) {
        ein_lowe(nsub + 1) = lowe_state.mean;
    }
    bool tables = false;
    for (std::int32_t e = first; e <= last; ++e) tables = tables || (fwhmconv(g, e) > 2);
    if (!tables || !flag_spread) return;
    tz_tot(1) = 0.0f;
    float zeq2 = 0.0f;
    for (std::int32_t j = 2; j <= nsub; ++j) {
        if (j == nsub || reallayer(j) != reallayer(j - 1)) zeq2 = zeq2_of(j);
        tz(j) = zeq2 * ntot(g, j);
        tz_tot(j) = tz_tot(j - 1) + tz(j);
    }
}

void LOWE_SURFACE_TABLE(std::int32_t e, std::int32_t first) {
    const std::int32_t g = iong;
    if (fwhmconv(g, first) != 2 || !flag_spread || !f_resonance(e, g)) return;
    const std::int32_t n = std::min<std::int32_t>(
        {layzero(g, e), strag_top() - 1, static_cast<std::int32_t>(de_depth.ubound(4))});
    for (std::int32_t k = 1; k <= n; ++k) {
        const float v = lowe_strag(e, k + 1);
        de_depth(g, e, 2, k) = v;
        de_depth(g, e, 1, k) = std::sqrt(std::max(v, 0.0f));
    }
}

void LOWE_SURFACE(std::int32_t e, float gk) {
    const std::int32_t g = iong;
    LoweState& st = lowe_state;
    // A beam energy of variance V gives a detected energy K E of variance K^2 V. The particle
    // created at the last entry nsub + 1 is followed too, so its term is scaled as well.
    const float kk = gk * recoi(e, g);
    const float scale = kk * kk;
    const std::int32_t top = std::min(nsub + 1, strag_top());
    for (std::int32_t k = 2; k <= top; ++k) lowe_strag(e, k) *= scale;
    st.mean_out = eout(g, 2, e);
    if (fwhmconv(g, e) > 2 && flag_spread && idepth(g, e) > 0) use_table(e, depth, 3);
}

bool LOWE_WAY_OUT(std::int32_t e, std::int32_t j, float gs) {
    const std::int32_t g = iong;
    LoweState& st = lowe_state;
    const bool in_range = j <= strag_top();
    const std::int32_t model = fwhmconv(g, e);
    LOWE_DEPT(e, j, eout(g, j, e), st.mean_out, st.fraction_out);
    const bool tabulated = model >= 3 && flag_spread && in_range;
    if (tabulated) {
        st.spread_created = lowe_strag(e, j);
        // Without a table the spread stays at its value at the depth of creation.
        st.spread_surface = st.table_last > 0 ? table_at(ein_lowe(j)) : st.spread_created;
        st.tzsum = 0.0f;
    }
    const float f2 = factg2(g);
    float energy = eout(g, j, e);
    for (std::int32_t k = j - 1; k >= 2; --k) {
        const float dx = f2 * ntot(g, k);
        // The stopping at the entry mean serves the crossing and the spread update.
        const float s_entry = se_cached(st.mean_out, k, ipart);
        energy = energy - gs * dx * s_entry;
        eout(g, j, e) = energy;
        const float prev = st.mean_out;
        LOWE_DEPT(e, j, energy, st.mean_out, st.fraction_out);
        if (prev < st.mean_out) st.mean_out = 0.999f * prev;
        if (!flag_spread || !in_range) continue;
        if (model == 2) {
            const float s = outward_straggling(prev, k, dx);
            lowe_strag(e, j) = bohr_chu_update(lowe_strag(e, j), s, st.fraction_out, s_entry,
                                               st.mean_out, k, k, k + 1);
        } else if (model >= 3) {
            st.tzsum += tz(k);
            lowe_strag(e, j) = std::max(
                INTERP2PTS(0.0f, st.spread_created, tz_tot(j - 1), st.spread_surface, st.tzsum),
                0.0f);
        }
    }
    // Energies fall strictly with depth.
    const float above = eout(g, j - 1, e);
    if (above <= eout(g, j, e)) {
        const float d = std::min(exp_par(6, g), above);
        eout(g, j, e) = above - std::min(d / 100000.0f, 0.01f);
    }
    if (st.fraction_out < 0.1f || st.mean_out <= emin(g)) {
        layzero(g, e) = j - 1;
        eout(g, j, e) = 0.0f;
        return true;
    }
    return false;
}

void LOWE_CLOSE(std::int32_t first, std::int32_t last) {
    const std::int32_t g = iong;
    for (std::int32_t j = 2; j <= nsub; ++j) EIN(g, j) = ein_lowe(j);
    if (!flag_spread) return;
    const float w = exp_par(10, g) / kSigmaToFwhm;
    for (std::int32_t e = first; e <= last; ++e) {
        if (!flag_calc_el(e, g) || fwhmconv(g, e) != 2) continue;
        const std::int32_t n = std::min<std::int32_t>(
            {layzero(g, e), strag_top() - 1, static_cast<std::int32_t>(depth.ubound(4))});
        idepth(g, e) = n - 1;
        for (std::int32_t m = 1; m <= n; ++m) {
            const float v = lowe_strag(e, m + 1) + w * w;
            depth(g, e, 1, m) = EIN(g, m + 1);
            depth(g, e, 3, m) = v;
            depth(g, e, 2, m) = kSigmaToFwhm * std::sqrt(std::max(v, 0.0f));
        }
        if (n >= 2) {
            depth(g, e, 3, 1) = (3.0f * depth(g, e, 3, 1) + depth(g, e, 3, 2)) * 0.25f;
            depth(g, e, 2, 1) = kSigmaToFwhm * std::sqrt(std::max(depth(g, e, 3, 1), 0.0f));
        }
    }
}

}  // namespace qvr
