#include "engine/simulation/edout.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/driver/entry_points.hpp"
#include "engine/physics/angular_spread.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/lowe.hpp"
#include "engine/simulation/nrp_yield.hpp"
#include "engine/simulation/resonance.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t ipart = 1;
bool flag_nrpyield = false;
std::int32_t inrp = 1;
std::int32_t nrplay = 0;
std::int32_t nnrp = 0;
bool flag_mcmccros = false;
std::int32_t iel_mcmccros = 1;
std::int32_t ithick_active = 1;
std::int32_t edout_first = 1;
std::int32_t edout_last = 0;

namespace {

SlabEntryPoints& table() {
    static SlabEntryPoints t = shipped_slab_entry_points();
    return t;
}

// trunc(x) toward zero held to [lo, hi] before the conversion.
std::int32_t trunc_held(float x, std::int32_t lo, std::int32_t hi) {
    if (!(x >= static_cast<float>(lo))) return lo;
    if (x >= static_cast<float>(hi)) return hi;
    return static_cast<std::int32_t>(x);
}

}  // namespace

SlabStoppingCache slab_stopping_cache;

namespace {

// A fresh generation for row r. Before the counter runs out every stamp starts afresh at 0
// and every row at 1, so every row is stale (which costs only a recomputation) and no later
// generation meets a stamp of an earlier one.
void renew_row(SlabStoppingCache& c, std::size_t r) {
    if (c.generation == UINT32_MAX) {
        for (SlabStoppingCache::Cell& cell : c.cell) cell.stamp = 0;
        std::fill(c.row_generation.begin(), c.row_generation.end(), 1u);
        c.generation = 1;
    }
    c.row_generation[r] = ++c.generation;
}

// The stopping tables of geometry g for both particles, as layer_stopping reads them, equal
// to the copy `seen` (which takes them when they differ).
bool same_tables(std::vector<float>& seen, std::int32_t g) {
    const FIndex block = nnstop.size(1) * nnstop.size(2);
    bool same = seen.size() == static_cast<std::size_t>(2 * block);
    for (std::int32_t p = 1; p <= 2; ++p) {
        const float* t = &nnstop(nnstop.lbound(1), nnstop.lbound(2), g, p);
        (void)nnstop(nnstop.ubound(1), nnstop.ubound(2), g, p);
        const std::size_t at = static_cast<std::size_t>((p - 1) * block);
        // Bit for bit: a value that is not a number is the same value only as the same bits.
        const std::size_t bytes = static_cast<std::size_t>(block) * sizeof(float);
        if (same && std::memcmp(t, seen.data() + at, bytes) == 0) continue;
        if (same) same = false;
        seen.resize(static_cast<std::size_t>(2 * block));
        std::copy(t, t + block, seen.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return same;
}

// Layer L's composition equal to its copy in `seen` (which takes it when it differs); a layer
// beyond the composition table is never taken as unchanged.
bool same_composition(std::vector<float>& seen, std::int32_t L, std::int32_t n) {
    if (L < 1 || L > amnt.ubound(2) || n > amnt.ubound(1)) return false;
    const std::size_t at = static_cast<std::size_t>(L) * static_cast<std::size_t>(n);
    bool same = true;
    for (std::int32_t e = 1; e <= n; ++e) {
        float& kept = seen[at + static_cast<std::size_t>(e - 1)];
        const float now = amnt(e, L);
        if (std::bit_cast<std::uint32_t>(kept) != std::bit_cast<std::uint32_t>(now)) {
            kept = now;
            same = false;
        }
    }
    return same;
}

}  // namespace

void begin_slab_stopping() {
    SlabStoppingCache& c = slab_stopping_cache;
    const std::int32_t g = iong;
    const std::int32_t wanted = std::max(driver_state::nlays, 0) + 2;
    const std::int32_t points = innstop + 1;
    // The layer slots only grow: a fit that joins or splits layers from one call to the next
    // keeps the rows of every layer whose composition stayed. A new layout keeps the storage:
    // every stamp in it is of an earlier generation, and the generation only grows, so nothing
    // stale is read.
    bool keep = c.points == points && c.layers >= wanted;
    if (!keep) {
        c.layers = c.points == points ? std::max(c.layers, wanted) : wanted;
        c.points = points;
        const std::size_t size =
            2 * static_cast<std::size_t>(c.layers) * static_cast<std::size_t>(points);
        if (c.cell.size() < size) c.cell.resize(size);
        c.row_generation.assign(2 * static_cast<std::size_t>(c.layers), 0u);
    }
    const std::int32_t layers = c.layers;
    const std::int32_t n = std::max(nels, 0);
    const bool tables = g >= nnstop.lbound(3) && g <= nnstop.ubound(3) && nnstop.size(2) == points;
    if (!tables || !(g >= stop_mol.lbound(1) && g <= stop_mol.ubound(1)) || stop_mol(g)) {
        keep = false;
    }
    if (g != c.geometry || n != c.elements) keep = false;
    if (tables && !same_tables(c.tables_seen, g)) keep = false;
    c.geometry = g;
    c.elements = n;
    const std::size_t columns = static_cast<std::size_t>(layers) * static_cast<std::size_t>(n);
    if (c.composition_seen.size() != columns) {
        c.composition_seen.assign(columns, 0.0f);
        keep = false;
    }
    for (std::int32_t L = 0; L < layers; ++L) {
        const bool same = same_composition(c.composition_seen, L, n);
        if (keep && same) continue;
        renew_row(c, static_cast<std::size_t>(L));
        renew_row(c, static_cast<std::size_t>(layers + L));
    }
}

namespace {

// se_cached with the geometry's grid and the cache taken once, for the loops over slabs.
class CachedStopping {
  public:
    explicit CachedStopping(std::int32_t p)
        : p_(p), grid_(slab::stopping_grid(p)), c_(slab_stopping_cache) {}

    float at(float energy, std::int32_t j) const {
        const std::int32_t L = reallayer(j);
        if (L == 0) return 1.0e-6f;
        const std::int32_t k = slab::grid_point(grid_, energy);
        if (L < 0 || L >= c_.layers || k >= c_.points || p_ < 1 || p_ > 2) {
            return slab::SE(energy, j, p_);
        }
        const auto row = static_cast<std::size_t>((p_ - 1) * c_.layers + L);
        SlabStoppingCache::Cell& cell =
            c_.cell[row * static_cast<std::size_t>(c_.points) + static_cast<std::size_t>(k)];
        const std::uint32_t current = c_.row_generation[row];
        if (cell.stamp != current) {
            cell.value = std::max(slab::layer_stopping(L, k, p_), 0.0f);
            cell.stamp = current;
        }
        return cell.value;
    }

    std::int32_t particle() const { return p_; }

  private:
    std::int32_t p_;
    slab::StoppingGrid grid_;
    SlabStoppingCache& c_;
};

// The way out of one element, taken apart once: for each internal layer its areal density
// times the geometry factor, where its layer's stopping row starts in the cache and the
// generation that row's values carry, so that a crossing on the quadratic way out is a
// division, a load and a multiply-subtract. The values and the order of the operations are
// CachedStopping's and the plain loop's. Made where the way out calls nothing else (no
// angular spread, resonance or low-energy mode), so the cache does not change under it but
// by its own look-ups.
class OutwardSlabs {
  public:
    OutwardSlabs(const CachedStopping& out, std::int32_t g, float f2, std::int32_t last)
        : out_(out), grid_(slab::stopping_grid(out.particle())), p_(out.particle()) {
        const SlabStoppingCache& c = slab_stopping_cache;
        const std::size_t n = static_cast<std::size_t>(std::max(last, 1)) + 1;
        if (scratch().size() < n) scratch().resize(n);
        slab_ = scratch().data();
        cells_ = slab_stopping_cache.cell.data();
        points_ = c.points;
        for (std::int32_t k = 2; k <= last; ++k) {
            Slab& s = slab_[k];
            s.dx = f2 * ntot(g, k);
            s.layer = reallayer(k);
            s.row = -1;
            s.current = 0;
            // Layers outside the cache (and no layer at all) take CachedStopping's own way.
            if (s.layer >= 1 && s.layer < c.layers && p_ >= 1 && p_ <= 2) {
                const std::size_t line = static_cast<std::size_t>((p_ - 1) * c.layers + s.layer);
                s.row = static_cast<std::ptrdiff_t>(line) * c.points;
                s.current = c.row_generation[line];
            }
        }
    }

    // E less the loss across internal layer k (gs 1).
    float cross(float energy, std::int32_t k) const {
        return step(slab_, cells_, grid_, points_, energy, k);
    }

    // The four paths that leave slabs j .. j + 3 with energies p[0] .. p[3], crossed up to
    // the surface: each path its own crossings in its own order, the four side by side.
    void cross4(float (&p)[4], std::int32_t j) const {
        const Slab* const slab = slab_;
        SlabStoppingCache::Cell* const cells = cells_;
        const slab::StoppingGrid grid = grid_;
        const std::int32_t points = points_;
        float a = p[0];
        float b = p[1];
        float c = p[2];
        float d = p[3];
        d = step(slab, cells, grid, points, d, j + 2);
        c = step(slab, cells, grid, points, c, j + 1);
        d = step(slab, cells, grid, points, d, j + 1);
        b = step(slab, cells, grid, points, b, j);
        c = step(slab, cells, grid, points, c, j);
        d = step(slab, cells, grid, points, d, j);
        for (std::int32_t k = j - 1; k >= 2; --k) {
            a = step(slab, cells, grid, points, a, k);
            b = step(slab, cells, grid, points, b, k);
            c = step(slab, cells, grid, points, c, k);
            d = step(slab, cells, grid, points, d, k);
        }
        p[0] = a;
        p[1] = b;
        p[2] = c;
        p[3] = d;
    }

  private:
    struct Slab {
        float dx;
        std::int32_t layer;
        std::ptrdiff_t row;     // its row's first cell
        std::uint32_t current;  // the generation of its row
    };

    // The state is passed in as values, so that the compiler keeps it in registers across
    // the writes of the look-ups that fill a cell.
    [[gnu::always_inline]] float step(const Slab* slab, SlabStoppingCache::Cell* cells,
                                      const slab::StoppingGrid& grid, std::int32_t points,
                                      float energy, std::int32_t k) const {
        const Slab& s = slab[k];
        if (s.row < 0) return energy - s.dx * out_.at(energy, k);
        const std::int32_t point = slab::grid_point(grid, energy);
        if (point >= points) return energy - s.dx * out_.at(energy, k);
        SlabStoppingCache::Cell& cell = cells[s.row + point];
        if (cell.stamp != s.current) {
            cell.value = std::max(slab::layer_stopping(s.layer, point, p_), 0.0f);
            cell.stamp = s.current;
        }
        return energy - s.dx * cell.value;
    }

    static std::vector<Slab>& scratch() {
        static std::vector<Slab> s;
        return s;
    }
    const CachedStopping& out_;
    slab::StoppingGrid grid_;
    std::int32_t p_;
    Slab* slab_ = nullptr;
    SlabStoppingCache::Cell* cells_ = nullptr;
    std::int32_t points_ = 0;
};

}  // namespace

float se_cached(float energy, std::int32_t j, std::int32_t p) {
    return CachedStopping(p).at(energy, j);
}

SlabEntryPoints shipped_slab_entry_points() {
    SlabEntryPoints e;
    e.S_ANGULAR_SPREAD = [](std::int32_t el, float energy, std::int32_t k, std::int32_t& pos) {
        float out = 1.0f;
        S_ANGULAR_SPREAD(el, energy, k, pos, out);
        return out;
    };
    e.K_ANGULAR_SPREAD = [](std::int32_t el, float energy, std::int32_t& pos) {
        float out = 1.0f;
        K_ANGULAR_SPREAD(el, energy, pos, out);
        return out;
    };
    e.NRP_NPB = [](std::int32_t n, float path, float q, float eff) {
        return nrp_slab_yield(n, path, q, eff);
    };
    e.INTEGRATE_CROSSSECTION = [](std::int32_t el, float e1, float e2) {
        return INTEGRATE_CROSSSECTION(el, e1, e2);
    };
    return e;
}

SlabEntryPoints& slab_entry_points() {
    return table();
}

void restore_slab_entry_points() {
    table() = shipped_slab_entry_points();
}

void EDOUT() {
    const std::int32_t g = iong;
    SlabEntryPoints& ep = table();
    const float e0 = exp_par(6, g);
    begin_slab_stopping();

    // Element range and the lowest energy followed.
    if (rbsflag(g)) {
        edout_first = 1;
        edout_last = nels;
        emin(g) = std::max(-mindk(g) * e0, eminedou(g));
    } else if (erdaflag(g)) {
        edout_first = edout_last = erdaelem(g);
        emin(g) = eminedou(g);
    } else if (nraflag(g)) {
        edout_first = edout_last = nraelem(g);
    } else if (nrpflag(g)) {
        edout_first = edout_last = nraelem(g);
        nnrp = nnr(edout_first, g);
        // Table points 0 .. nnrp go to positions 1 .. nnrp + 1; no more than the copies hold.
        const std::int32_t top =
            std::min<std::int32_t>({nnrp, static_cast<std::int32_t>(xnr.ubound(1)),
                                    static_cast<std::int32_t>(sigma_nrp_xnr.ubound(1)) - 1});
        for (std::int32_t k = 0; k <= top; ++k) {
            sigma_nrp_xnr(k + 1) = xnr(k, edout_first, g);
            sigma_nrp_data(k + 1) = ynr(k, edout_first, g);
            sigma_nrp_intdata(k + 1) = yintnr(k, edout_first, g);
        }
    }
    const std::int32_t first = edout_first;
    const std::int32_t last = edout_last;

    const bool lowe = flag_lowe(g);
    if (lowe) LOWE_ENTRY(first, last);

    const bool nrp_point = nrpflag(g) && flag_nrpyield;
    if (nrp_point) {
        nrplay = nsub - 2;
        if (!lowe) flux_nrp = 1.0f;
    }

    // Inward pass.
    ipart = 1;
    if (ndpflag(g)) {
        for (std::int32_t j = 2; j <= nsub; ++j) EIN(g, j) = 2.5e-5f;
    } else {
        EIN(g, 2) = e0;
        std::int32_t aspos = 1;
        const float f1 = factg1(g);
        for (std::int32_t j = 2; j <= nsub; ++j) {
            const float dx = f1 * ntot(g, j);
            const float energy = EIN(g, j);
            // The low-energy mode takes the stopping at the mean of the cut distribution.
            float s = 0.0f;
            if (lowe) {
                ein_lowe(j) = lowe_state.mean;
                s = se_cached(lowe_state.mean, j, 1);
            } else {
                s = se_cached(energy, j, 1);
            }
            if (f_s_as(g)) {
                const float gs = ep.S_ANGULAR_SPREAD(first, energy, 1, aspos);
                EIN(g, j + 1) = energy - gs * dx * s;
            } else {
                EIN(g, j + 1) = energy - dx * s;
            }
            float kept = 1.0f;
            if (lowe) {
                kept = LOWE_INWARD(j, first);
                if (nrp_point) flux_nrp(j - 1) = kept;
            }
            if (nrp_point && j < nsub) {
                ntot_nrp(j - 1) = ntot(g, j) * cp(j, first);
                if (!f_resonance(first, g)) {
                    sigma_nrp_s(j - 1) = ep.INTEGRATE_CROSSSECTION(first, EIN(g, j + 1), EIN(g, j));
                } else {
                    sigma_nrp_s(j - 1) = nrp_slab_cross_section(j);
                }
            }
            if (EIN(g, j + 1) <= eminedou(g) || (lowe && kept < 0.1f)) {
                nsub = j;
                if (nrpflag(g)) nrplay = j - 2;
                EIN(g, j + 1) = 0.0f;
                break;
            }
        }
    }
    if (nrp_point) {
        const float eff = effi(1, g) == 0.0f ? 1.0f : effi(1, g);
        totspc(inrp, g) = ep.NRP_NPB(nrplay, cinc(g), exp_par(4, g), eff);
    }

    // Outward pass. A resonance curve has no particle travelling to the detector, so every
    // internal layer the beam reaches contributes: also in the calls that only lay out the
    // energies (for the automatic re-cut, the spread tables and the roughness dispatch), which
    // would otherwise cut the grid where a reaction product that does not exist falls below the
    // lowest energy followed, and leave the yield call only the first internal layers.
    for (std::int32_t e = first; e <= last; ++e) layzero(g, e) = nsub;
    if (!nrpflag(g)) {
        if (lowe) LOWE_OUTWARD_START(first, last);
        ipart = 2;
        const float f2 = factg2(g);
        const bool spread = flag_spread;
        const CachedStopping out(ipart);
        if (!trans_geo(g)) {
            if (!rbsflag(g) && !erdaflag(g)) {
                const std::int32_t e = first;
                std::int32_t rpos = 2;
                eout(g, 2, e) = reaction_energy(EIN(g, 2));
                if (f_resonance(e, g) && spread) RESONANCE(2, e, rpos);
                bool ended = false;
                for (std::int32_t j = 3; j <= nsub && !ended; ++j) {
                    std::int32_t aspos = 1;
                    const float gs = f_s_as(g) ? ep.S_ANGULAR_SPREAD(e, EIN(g, j), 2, aspos) : 1.0f;
                    eout(g, j, e) = reaction_energy(EIN(g, j));
                    if (f_resonance(e, g) && spread) RESONANCE(j, e, rpos);
                    for (std::int32_t k = j - 1; k >= 2; --k) {
                        const float energy = eout(g, j, e);
                        if (energy <= onnstop(g)) {
                            layzero(g, e) = j - 1;
                            eout(g, j, e) = 0.0f;
                            ended = true;
                            break;
                        }
                        eout(g, j, e) = energy - out.at(energy, k) * f2 * gs * ntot(g, k);
                    }
                    if (ended) break;
                    if (eout(g, j, e) <= eminedou(g)) {
                        layzero(g, e) = j - 1;
                        eout(g, j, e) = 0.0f;
                        ended = true;
                    }
                }
            } else {
                for (std::int32_t e = first; e <= last; ++e) {
                    if (!flag_calc_el(e, g)) continue;
                    if (lowe) LOWE_SURFACE_TABLE(e, first);
                    std::int32_t rpos = 2;
                    std::int32_t kpos = 1;
                    float kf = recoi(e, g);
                    float gk = 1.0f;
                    if (f_k_as(g)) {
                        gk = ep.K_ANGULAR_SPREAD(e, EIN(g, 2), kpos);
                        kf = gk * recoi(e, g);
                    }
                    eout(g, 2, e) = kf * EIN(g, 2);
                    if (f_resonance(e, g) && spread) RESONANCE(2, e, rpos);
                    if (lowe) LOWE_SURFACE(e, gk);
                    // Without angular spreads, resonances or the low-energy mode no slab's
                    // path calls out, and two slabs' paths go out side by side: the same
                    // steps in the same order for each, overlapped in the processor.
                    const bool plain = !f_s_as(g) && !f_k_as(g) &&
                                       !(f_resonance(e, g) && spread) && !lowe;
                    std::optional<OutwardSlabs> slabs;
                    if (plain) slabs.emplace(out, g, f2, nsub);
                    // Keeps the energy out of slab j; true when the particle from there is
                    // lost below the lowest detected energy (the slabs below give nothing).
                    const auto lost = [&](std::int32_t j, float energy) {
                        eout(g, j, e) = energy;
                        if (!(energy <= emin(g))) return false;
                        layzero(g, e) = j - 1;
                        eout(g, j, e) = 0.0f;
                        return true;
                    };
                    for (std::int32_t j = 3; j <= nsub + 1; ++j) {
                        if (plain && j + 3 <= nsub + 1) {
                            // Four slabs' paths side by side, each with its own steps in its
                            // own order; the first one lost ends the layer as in the pairs.
                            kf = recoi(e, g);
                            float p[4];
                            for (std::int32_t m = 0; m < 4; ++m) p[m] = kf * EIN(g, j + m);
                            slabs->cross4(p, j);
                            if (lost(j, p[0]) || lost(j + 1, p[1]) || lost(j + 2, p[2]) ||
                                lost(j + 3, p[3])) {
                                break;
                            }
                            j += 3;
                            continue;
                        }
                        if (plain && j + 1 <= nsub + 1) {
                            // gs is 1 here, and 1 * dx is dx.
                            kf = recoi(e, g);
                            float a = kf * EIN(g, j);
                            float b = kf * EIN(g, j + 1);
                            b = slabs->cross(b, j);
                            for (std::int32_t k = j - 1; k >= 2; --k) {
                                a = slabs->cross(a, k);
                                b = slabs->cross(b, k);
                            }
                            if (lost(j, a) || lost(j + 1, b)) break;
                            ++j;
                            continue;
                        }
                        std::int32_t aspos = 1;
                        const float gs =
                            f_s_as(g) ? ep.S_ANGULAR_SPREAD(e, EIN(g, j), 2, aspos) : 1.0f;
                        kf = recoi(e, g);
                        if (f_k_as(g)) kf = ep.K_ANGULAR_SPREAD(e, EIN(g, j), kpos) * recoi(e, g);
                        eout(g, j, e) = kf * EIN(g, j);
                        if (f_resonance(e, g) && spread) RESONANCE(j, e, rpos);
                        if (lowe) {
                            if (LOWE_WAY_OUT(e, j, gs)) break;
                            continue;
                        }
                        float energy = eout(g, j, e);
                        for (std::int32_t k = j - 1; k >= 2; --k) {
                            const float dx = f2 * ntot(g, k);
                            energy = energy - gs * dx * out.at(energy, k);
                        }
                        if (lost(j, energy)) break;
                    }
                }
                if (lowe) LOWE_CLOSE(first, last);
            }
        } else {
            if (!rbsflag(g) && !erdaflag(g)) {
                const std::int32_t e = first;
                std::int32_t rpos = 2;
                for (std::int32_t j = 2; j <= nsub; ++j) {
                    eout(g, j, e) = reaction_energy(EIN(g, j));
                    if (f_resonance(e, g) && spread) RESONANCE(j, e, rpos);
                    for (std::int32_t k = j; k <= nsub; ++k) {
                        const float energy = eout(g, j, e);
                        if (energy <= onnstop(g)) {
                            eout(g, j, e) = 0.0f;
                            break;
                        }
                        eout(g, j, e) = energy - out.at(energy, k) * f2 * ntot(g, k);
                    }
                }
            } else {
                for (std::int32_t e = first; e <= last; ++e) {
                    if (!flag_calc_el(e, g)) continue;
                    std::int32_t rpos = 2;
                    for (std::int32_t j = 2; j <= nsub; ++j) {
                        eout(g, j, e) = EIN(g, j) * recoi(e, g);
                        if (f_resonance(e, g) && spread) RESONANCE(j, e, rpos);
                        for (std::int32_t k = j; k <= nsub; ++k) {
                            const float energy = eout(g, j, e);
                            if (energy <= 0.0f) {
                                eout(g, j, e) = 0.0f;
                                break;
                            }
                            eout(g, j, e) = energy - out.at(energy, k) * f2 * ntot(g, k);
                        }
                    }
                }
            }
        }

        // Detector foil and dead layer, by table look-up.
        if (ffoil(g) || fdead(g)) {
            const bool scatter = rbsflag(g) || erdaflag(g);
            for (std::int32_t e = first; e <= last; ++e) {
                // Energies that were not recomputed in this call already passed the foil.
                if (scatter && !flag_calc_el(e, g)) continue;
                const std::int32_t jl = layzero(g, e);
                for (std::int32_t j = 2; j <= jl; ++j) {
                    const float energy = eout(g, j, e);
                    const std::int32_t mstep =
                        trunc_held((energy - bfoil(g)) / afoil(g) + 0.5f, -1, nfoilstep_max + 1);
                    float after = 0.0f;
                    if (mstep >= 1 && mstep <= nfoilstep_max) {
                        after = std::max(energy - deltfoil(mstep, g, ithick_active), 0.0f);
                    }
                    if (after >= eminedou(g)) {
                        eout(g, j, e) = after;
                    } else if (scatter) {
                        layzero(g, e) = j - 1;
                        eout(g, j, e) = 0.0f;
                        break;
                    } else {
                        eout(g, j, e) = 0.0f;
                        layzero(g, e) = j;
                    }
                }
            }
        }

        // The grid ends at the deepest contributing internal layer.
        std::int32_t deepest = std::min(nsub, 3);
        for (std::int32_t e = first; e <= last; ++e) deepest = std::max(deepest, layzero(g, e));
        nsub = deepest;
        if (flag_mcmccros) e0min(g) = EIN(g, layzero(g, iel_mcmccros));
    } else if (flag_mcmccros) {
        e0min(g) = EIN(g, nsub);
    }

    float total = 0.0f;
    for (std::int32_t k = 2; k <= nsub; ++k) total += ntot(g, k);
    totthis(g) = total;

    std::int32_t layer = 1;
    for (std::int32_t k = nsub; k >= 2; --k) {
        if (ntot(g, k) > 0.0f) {
            layer = reallayer(k);
            break;
        }
    }
    nlaykill(g) = std::clamp(layer, 1, std::max(driver_state::nlays, 1));
}

}  // namespace qvr
