#include "engine/simulation/layermauto.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Columns of cp that carry compositions.
std::int32_t cp_columns() {
    return std::min<std::int32_t>(nels, static_cast<std::int32_t>(cp.ubound(2)));
}

// Internal layer `to` takes the layer and composition of `from` and the thickness t.
void put(std::int32_t to, std::int32_t from, float t) {
    const std::int32_t g = iong;
    reallayer(to) = reallayer(from);
    ntot(g, to) = t;
    if (to == from) return;
    const std::int32_t nc = cp_columns();
    for (std::int32_t c = 1; c <= nc; ++c) cp(to, c) = cp(from, c);
}

// The split list, kept from call to call so that its storage is reused.
std::vector<float>& split_list() {
    static std::vector<float> list;
    return list;
}

// Collects every table energy the beam passes while it crosses an element with a tabulated
// cross section, ascending and without repeats.
void collect_table_energies(std::vector<float>& list) {
    const std::int32_t g = iong;
    list.clear();
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        if (filenrut(iel, g, 1)[0] == ' ') continue;
        std::int32_t first = nsub;
        std::int32_t last = 1;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) {
            if (cp(j, iel) > 0.0f) {
                first = std::min(first, j);
                last = j;
            }
        }
        const std::int32_t n =
            std::min<std::int32_t>(nnr(iel, g), static_cast<std::int32_t>(xnr.ubound(1)));
        if (first > last || n <= 0) continue;
        const float top = EIN(g, first);
        const float bottom = EIN(g, last);
        for (std::int32_t k = 1; k <= n; ++k) {
            const float et = xnr(k, iel, g);
            if (bottom < et && et < top) list.push_back(et);
        }
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Re-cuts the grid at the energies of `list` (ascending), from the bottom and in place.
// Returns true when an internal layer was cut or left with zero thickness.
bool cut_at(const std::vector<float>& list) {
    const std::int32_t g = iong;
    const std::int32_t count = static_cast<std::int32_t>(list.size());
    const std::int32_t nsub2 = nsub + count;
    bool changed = false;
    put(nsub2, nsub, ntot(g, nsub));
    std::int32_t s = nsub;
    float eb = EIN(g, nsub);
    std::int32_t next = 0;
    for (std::int32_t d = nsub2 - 1; d >= 2; --d) {
        const float top = EIN(g, s - 1);
        const float bottom = EIN(g, s);
        const float t = ntot(g, s - 1);
        if (next < count && bottom < list[static_cast<std::size_t>(next)] &&
            list[static_cast<std::size_t>(next)] <= top) {
            const float ek = list[static_cast<std::size_t>(next)];
            const float part = (ek - eb) * t / (top - bottom);
            put(d, s - 1, part);
            if (part == 0.0f) console() << list_out("autol", 0) << '\n';
            eb = ek;
            ++next;
            changed = true;
        } else {
            // An internal layer holding no split keeps its thickness exactly.
            float rest = t;
            if (eb != bottom) {
                rest = top == eb ? 0.0f : (top - eb) * t / (top - bottom);
                changed = true;
            }
            put(d, s - 1, rest);
            eb = top;
            --s;
        }
    }
    nsub = nsub2;
    return changed;
}

// Removes the internal layers of zero thickness among 2 .. nsub - 1.
void drop_empty() {
    const std::int32_t g = iong;
    std::int32_t to = 2;
    for (std::int32_t j = 2; j <= nsub - 1; ++j) {
        if (ntot(g, j) == 0.0f) continue;
        if (to != j) put(to, j, ntot(g, j));
        ++to;
    }
    if (to != nsub) put(to, nsub, ntot(g, nsub));
    nsub = to;
}

// Number of extra internal layers an internal layer takes for a beam energy loss dE.
std::int32_t resonance_parts(float de, float h) {
    if (!(de > h)) return 0;
    const float q = de / h;
    return q >= 2.0e9f ? 2000000000 : static_cast<std::int32_t>(q);
}

// Cuts every internal layer in which the beam loses more than half the resonance width into
// equal parts, as far as the internal-layer limit allows; from the bottom, in place.
void cut_resonance_width() {
    const std::int32_t g = iong;
    const float h = nrp_reswidth(g) / 2.0f;
    // First the count, deciding from the bottom as the room runs out.
    std::int32_t added = 0;
    for (std::int32_t j = nsub - 1; j >= 2; --j) {
        const std::int32_t m = resonance_parts(EIN(g, j) - EIN(g, j + 1), h);
        if (m > 0 && static_cast<std::int64_t>(nsub) + added + m <= inlays) added += m;
    }
    if (added == 0) return;
    // Then the moves: the same decisions again, each entry written at its final place.
    const std::int32_t total = added;
    put(nsub + total, nsub, ntot(g, nsub));
    std::int32_t done = 0;
    for (std::int32_t j = nsub - 1; j >= 2; --j) {
        std::int32_t m = resonance_parts(EIN(g, j) - EIN(g, j + 1), h);
        if (!(m > 0 && static_cast<std::int64_t>(nsub) + done + m <= inlays)) m = 0;
        done += m;
        const std::int32_t start = j + total - done;
        const float t = ntot(g, j) / static_cast<float>(m + 1);
        for (std::int32_t p = start + m; p >= start; --p) put(p, j, t);
    }
    nsub += total;
}

void cumulate_depths() {
    const std::int32_t g = iong;
    ntot_int(g, 1) = 0.0f;
    for (std::int32_t j = 2; j <= nsub; ++j) ntot_int(g, j) = ntot_int(g, j - 1) + ntot(g, j);
}

}  // namespace

void LAYERMAUTO() {
    const std::int32_t g = iong;
    if (!nonrpautolayer(g)) {
        std::vector<float>& list = split_list();
        collect_table_energies(list);
        // The grid holds no more than inlays - 1 entries after the cut; the lowest energies
        // stay in the list.
        const std::int64_t room = std::max<std::int64_t>(std::int64_t{inlays} - 1 - nsub, 0);
        if (static_cast<std::int64_t>(nsub) + static_cast<std::int64_t>(list.size()) >= inlays) {
            list.resize(static_cast<std::size_t>(room));
        }
        if (!list.empty() && cut_at(list)) drop_empty();
        EDOUT();
    }
    if (nrpflag(g) && nrp_reswidth(g) > 0.0f) cut_resonance_width();
    EDOUT();
    cumulate_depths();
}

}  // namespace qvr
