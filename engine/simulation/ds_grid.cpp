#include "engine/simulation/ds_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/physics/interp.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_paths.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/ms_ultrathin.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

FArray<float, 1> psi_ds;
FArray<float, 1> phi_ds;
FArray<float, 1> cosa_co;
FArray<bool, 1> do_cross_sec;
FArray<bool, 1> inwards_sample;
FArray<bool, 1> ds_ms_ultrathin;
FArray<float, 1> ds_importance;
FArray<std::int32_t, 1> ds_order;
std::int32_t nc_ds = 0;
std::int32_t mid_ring_ds = 0;
float mid_width_ds = 0.0f;
FArray<std::int32_t, 1> np_c;
FArray<std::int32_t, 1> np_c_cum;
FArray<std::int32_t, 1> np_c_taken;
FArray<float, 1> psi_c;
FArray<float, 1> area;
FArray<float, 1> area_g;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kFourPi = 4.0f * kPi;
constexpr float kHalfPi = kPi / 2.0f;

float safe_acos(float x) {
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

// Polar angle that bounds, from the pole, the cone of solid angle a.
float psi_of_area(float a) {
    return safe_acos(1.0f - a / kTwoPi);
}

// Polar angles of every cell from the ring areas `ring` (the standard or the narrowed ones).
// Every ring, the middle one too, spreads its cells over its band: a cell stands for its share
// of the band, so its direction samples the band. Sub-positions of rings of 32 cells or more
// straddle the ring's centre line, A - 4/9 area ... A + 4/9 area, so that every cell stays
// inside the band over which its cross sections are integrated. (Cells of the middle ring
// held within a fiftieth of its band of the surface plane stood for the whole band with
// nearly endless paths inside the layer, and the yield of long paths fell only as slowly as
// the band narrowed with more cells.)
void place_polar_angles(const FArray<float, 1>& ring, FArray<float, 1>& psi, bool nudge_half_pi) {
    for (std::int32_t i = 1; i <= nc_ds; ++i) {
        const float a_i = ring(i);
        const float centre = a_i / 2.0f + kTwoPi * (1.0f - std::cos(psi_c(i)));
        for (std::int32_t n = np_c_cum(i - 1) + 1; n <= np_c_cum(i); ++n) {
            const float s = ((n + 2) / 2) % 2 == 0 ? 1.0f : -1.0f;
            const bool even = n % 2 == 0;
            float value;
            if (np_c(i) < 32) {
                value = centre + s * a_i / (even ? 4.0f : 8.0f);
            } else {
                const float pos = static_cast<float>((n - 1) % 8) / 7.0f;
                value = centre - (4.0f / 9.0f) * a_i + pos * (8.0f / 9.0f) * a_i;
            }
            float p = psi_of_area(value);
            if (nudge_half_pi && p == kHalfPi) p += s * 1.0e-5f;
            psi(n) = p;
        }
    }
}

// Boundaries psi_c(2..nc) from the ring areas; psi_c(1) = 0, psi_c(nc + 1) = pi.
void place_boundaries(const FArray<float, 1>& ring) {
    psi_c(1) = 0.0f;
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= nc_ds - 1; ++i) {
        sum += ring(i);
        psi_c(i + 1) = psi_of_area(sum);
    }
    psi_c(nc_ds + 1) = kPi;
}

// Event angles of cell k from its direction.
void cell_event_angles(std::int32_t k, const FArray<float, 1>& psi, const FArray<float, 1>& phi) {
    ascatt1(k) = grid_event1_angle(psi(k), phi(k));
    ascatt2(k) = SCAT2(psi(k), phi(k));
}

// Energy factor of the importance: how far above the lowest energy the detected particle of
// the pair (e1, e2) ends, relative to the most a pair could keep.
float energy_factor(std::int32_t e1, std::int32_t e2, std::int32_t k, float emin) {
    float ea = exp_par(6, iong);
    float eb = ea;
    const auto recoil = [](float ma, float mb) { return 4.0f * ma * mb / ((ma + mb) * (ma + mb)); };
    if (technique(1) == "erd") {
        const float ma = m1(iong, 1), mb = m(e1);
        const float c = std::cos(ascatt1(k));
        ea *= recoil(ma, mb);
        eb *= c > 0.0f ? 4.0f * c * c * ma * mb / ((ma + mb) * (ma + mb)) : 0.0f;
    }
    if (technique(2) == "erd") {
        const float ma = m1(iong, ipart), mb = m(e2);
        const float c = std::cos(ascatt2(k));
        ea *= recoil(ma, mb);
        eb = ea * (c > 0.0f ? 4.0f * c * c * ma * mb / ((ma + mb) * (ma + mb)) : 0.0f);
    }
    const float span = ea - emin;
    if (!(span > 0.0f)) return 0.0f;
    return std::max(0.0f, (eb - emin) / span);
}

// The trajectories of the band [ps, pe] x [phi0, phi0 + dphi] counted by the product of the
// angular factors of both events (summed over the elements of each event) and by solid angle,
// on 64 x 16 sub-cells, cumulated in polar angle; by solid angle alone when the factors vanish.
class BandWeights {
  public:
    BandWeights(float ps, float pe, float phi0, float dphi) : ps_(ps), h_((pe - ps) / kSteps) {
        std::array<double, kSteps + 1> solid{};
        for (std::int32_t a = 0; a < kSteps; ++a) {
            const float p = ps + (static_cast<float>(a) + 0.5f) * h_;
            const double w = std::cos(static_cast<double>(p) - 0.5 * h_) -
                             std::cos(static_cast<double>(p) + 0.5 * h_);
            double f = 0.0;
            for (std::int32_t b = 0; b < kAcross; ++b) {
                const float ph =
                    phi0 + (static_cast<float>(b) + 0.5f) * dphi / static_cast<float>(kAcross);
                const float t1 = grid_event1_angle(p, ph), t2 = SCAT2(p, ph);
                double f1 = 0.0, f2 = 0.0;
                for (std::int32_t e = nels1(1); e <= nels2(1); ++e)
                    f1 += TRIG_FACTOR(std::sin(t1), std::cos(t1), e, 1);
                for (std::int32_t e = nels1(2); e <= nels2(2); ++e)
                    f2 += TRIG_FACTOR(std::sin(t2), std::cos(t2), e, 2);
                f += f1 * f2;
            }
            cum_[a + 1] = cum_[a] + w * f;
            solid[a + 1] = solid[a] + w;
        }
        if (!(cum_[kSteps] > 0.0)) cum_ = solid;
    }

    // Polar angle below which the fraction u (0..1) of the band's trajectories lies, linear
    // within a sub-band.
    float at(float u) const {
        const double target = std::clamp(static_cast<double>(u), 0.0, 1.0) * cum_[kSteps];
        for (std::int32_t a = 0; a < kSteps; ++a) {
            if (cum_[a + 1] >= target && cum_[a + 1] > cum_[a]) {
                const double t = (target - cum_[a]) / (cum_[a + 1] - cum_[a]);
                return ps_ + (static_cast<float>(a) + static_cast<float>(t)) * h_;
            }
        }
        return ps_ + 0.5f * h_ * kSteps;
    }

  private:
    static constexpr std::int32_t kSteps = 64, kAcross = 16;
    float ps_, h_;
    std::array<double, kSteps + 1> cum_{};
};

// The span [ps, pe] of the band [a, b] of polar angles over which the path ratio |cos psi| / cosa
// is extreme for the cut-off pc (ds_path_ratio_extreme), from the first to the last such
// angle; false when there is none. The edges are solved for, since the sub-band's share of the
// cell and the slices cut from it follow them. (Found by stepping across the band in
// hundredths, each edge fell up to a step inside the true one, by an amount that depended on
// where the ring boundaries happened to lie; the yield of the long paths next to the surface
// plane, whose band is only a few steps wide, moved by up to a percent from one grid to the
// next, and not towards a limit.)
bool extreme_ratio_span(float a, float b, float cosa, float pc, float& ps, float& pe) {
    if (!(b > a) || !(cosa > 0.0f)) return false;
    // |cos psi| <= low around the surface plane, |cos psi| >= high towards both poles.
    const double low = static_cast<double>(cosa) / pc, high = static_cast<double>(cosa) * pc;
    std::array<std::array<double, 2>, 3> spans{};
    std::int32_t n = 0;
    if (low >= high || low >= 1.0) {
        spans[n++] = {0.0, kPi};
    } else {
        if (low >= 0.0) {
            const double edge = std::acos(low);
            spans[n++] = {edge, kPi - edge};
        }
        if (high <= 1.0) {
            const double edge = std::acos(std::max(high, 0.0));
            spans[n++] = {0.0, edge};
            spans[n++] = {kPi - edge, kPi};
        }
    }
    bool any = false;
    double lo_edge = b, hi_edge = a;
    for (std::int32_t t = 0; t < n; ++t) {
        const double from = std::max<double>(a, spans[t][0]);
        const double to = std::min<double>(b, spans[t][1]);
        if (!(to >= from)) continue;
        any = true;
        lo_edge = std::min(lo_edge, from);
        hi_edge = std::max(hi_edge, to);
    }
    if (!any) return false;
    ps = static_cast<float>(lo_edge);
    pe = static_cast<float>(hi_edge);
    return true;
}

// Parts of a path cell: its sub-band cut into slices of polar angle, each followed along its
// own direction; of a cell across a cut-off line, the slices of its path part. Entry 0 of a
// cell is the cell itself.
constexpr std::int32_t kPathParts = ds_path_slices;
using PathPart = DsPathSlice;
std::vector<PathPart> path_parts;
FArray<std::int32_t, 1> path_part_first;  // index of the cell's entry 0, -1 for none
FArray<std::int32_t, 1> path_part_count;  // slices kept (0: the cell is followed whole)

void keep_cell_integrals(std::int32_t k, PathPart& to) {
    for (std::int32_t e = 1; e <= ds_elem_max; ++e) {
        to.int1[e] = int_psiphi1(k, e);
        to.int2[e] = int_psiphi2(k, e);
    }
}

}  // namespace

void alloc_ds_grid() {
    if (psi_ds.allocated()) return;
    path_part_first.allocate(ds_cell_max);
    path_part_count.allocate(ds_cell_max);
    path_part_first = -1;
    path_part_count = 0;
    psi_ds.allocate(ds_cell_max);
    phi_ds.allocate(ds_cell_max);
    cosa_co.allocate(ds_cell_max);
    do_cross_sec.allocate(ds_cell_max);
    inwards_sample.allocate(ds_cell_max);
    ds_ms_ultrathin.allocate(ds_cell_max);
    ds_importance.allocate(ds_cell_max);
    ds_order.allocate(ds_cell_max);
    np_c.allocate(ds_ring_max);
    np_c_cum.allocate({0, ds_ring_max});
    np_c_taken.allocate(ds_ring_max);
    psi_c.allocate(ds_ring_max + 1);
    area.allocate(ds_ring_max);
    area_g.allocate(ds_ring_max);
    psi_ds = 0.0f;
    phi_ds = 0.0f;
    cosa_co = 0.0f;
    do_cross_sec = false;
    inwards_sample = false;
    ds_ms_ultrathin = false;
    ds_importance = 0.0f;
    ds_order = 0;
    np_c = 0;
    np_c_cum = 0;
    np_c_taken = 0;
    psi_c = 0.0f;
    area = 0.0f;
    area_g = 0.0f;
}

void ANGLES_DS_INI(FArray<float, 1>& psi, FArray<float, 1>& phi) {
    ALLOC_VARS_DS();
    alloc_ds_grid();
    const std::int32_t g = iong;
    np(g) = std::min(np(g), ds_cell_max);
    const std::int32_t n_cells = np(g);
    for (std::int32_t k = 1; k <= ds_cell_max; ++k) {
        solid_corr_grazing(k) = 1.0f;
        nc_corr_grazing(k) = 1.0f;
        ds_ms_ultrathin(k) = false;
    }
    omega_excl = 0.0f;
    if (n_cells < 1) stop("np.ne.np_c_cum(nc)");

    const float fn = static_cast<float>(n_cells);
    nc_ds = 2 * static_cast<std::int32_t>((std::sqrt(fn) + 3.0f) / 2.0f) - 3;
    nc_ds = std::clamp(nc_ds, 1, ds_ring_max);
    const std::int32_t nc = nc_ds;
    const std::int32_t m = nc / 2 + 1;
    mid_ring_ds = m;

    // First division at equal polar steps.
    float above = 0.0f;
    std::int32_t others = 0;
    for (std::int32_t i = 1; i <= nc; ++i) {
        const float cone =
            kTwoPi * (1.0f - std::cos(static_cast<float>(i) * kPi / static_cast<float>(nc)));
        area(i) = cone - above;
        above = cone;
        if (i == m) continue;
        std::int32_t c = static_cast<std::int32_t>(area(i) * fn / kFourPi + 0.5f);
        if (i == m - 1 || i == m + 1) c -= c % 2;
        np_c(i) = c;
        others += c;
    }
    np_c(m) = n_cells - others;

    // Equal solid angle per cell.
    for (std::int32_t i = 1; i <= nc; ++i) area(i) = static_cast<float>(np_c(i)) * kFourPi / fn;
    place_boundaries(area);

    np_c_cum(0) = 0;
    for (std::int32_t i = 1; i <= nc; ++i) np_c_cum(i) = np_c_cum(i - 1) + np_c(i);
    if (np_c_cum(nc) != n_cells || np_c(m) < 1) stop("np.ne.np_c_cum(nc)");
    for (std::int32_t i = 1; i <= nc; ++i) np_c_taken(i) = 0;

    if (ds_grazing(g)) {
        mid_width_ds = psi_c(m + 1) - psi_c(m);
        std::int32_t total = 0;
        for (std::int32_t i = 1; i <= nc; ++i) {
            std::int32_t t = 0;
            if (i <= m - 2 && np_c(i) > 2) t = np_c(i) / 2;
            if (i >= m + 2) t = np_c(i) / 2;
            np_c_taken(i) = t;
            total += t;
        }
        const std::int32_t q = total / 8;
        if (m - 1 >= 1) np_c_taken(m - 1) = -2 * q;
        if (m + 1 <= nc) np_c_taken(m + 1) = -2 * q;
        np_c_taken(m) = -(total - 4 * q);
        std::int32_t cum = 0;
        for (std::int32_t i = 1; i <= nc; ++i) {
            const std::int32_t old_count = np_c(i);
            np_c(i) = old_count - np_c_taken(i);
            const float corr = static_cast<float>(old_count) / static_cast<float>(np_c(i));
            for (std::int32_t n = cum + 1; n <= cum + np_c(i); ++n) nc_corr_grazing(n) = corr;
            cum += np_c(i);
            np_c_cum(i) = cum;
        }
        if (np_c_cum(nc) != n_cells) stop("np.ne.np_c_cum(nc)");
    }

    place_polar_angles(area, psi, false);

    for (std::int32_t i = 1; i <= nc; ++i) {
        const float phi0 =
            i == m ? 0.0f : (static_cast<float>(i - 1) / static_cast<float>(nc)) * kHalfPi;
        for (std::int32_t p = 0; p < np_c(i); ++p) {
            float v = static_cast<float>(p) / static_cast<float>(np_c(i)) * kTwoPi + phi0;
            if (v > kTwoPi) v -= kTwoPi;
            phi(np_c_cum(i - 1) + 1 + p) = v;
        }
    }
}

void ANGLES_DS_INI_GRAZING(float gamma, FArray<float, 1>& psi) {
    alloc_ds_grid();
    const std::int32_t nc = nc_ds;
    const std::int32_t m = mid_ring_ds;
    area_g(m) = kTwoPi * (std::cos((kPi - gamma) / 2.0f) - std::cos((kPi + gamma) / 2.0f));
    const float f = (kFourPi - area_g(m) - omega_excl) / (kFourPi - area(m) - omega_excl);
    for (std::int32_t i = 1; i <= nc; ++i) {
        if (i != m) area_g(i) = f * area(i);
    }
    const float mid_corr = area_g(m) / area(m);
    for (std::int32_t i = 1; i <= nc; ++i) {
        const float c = i == m ? mid_corr : f;
        for (std::int32_t n = np_c_cum(i - 1) + 1; n <= np_c_cum(i); ++n) solid_corr_grazing(n) = c;
    }
    place_boundaries(area_g);
    place_polar_angles(area_g, psi, true);
}

void ANGLES_DS(FArray<float, 1>& psi, FArray<float, 1>& phi) {
    alloc_ds_grid();
    const std::int32_t g = iong;
    const std::int32_t n_cells = np(g);
    const float gain = exp_par(1, g);
    const float emin = std::max(gain * 5.0f, gain + exp_par(2, g));
    const float cut = a_cutoff(g);
    const float pc = p_cutoff(g);

    for (std::int32_t k = 1; k <= n_cells; ++k) do_ds_path(k) = !ds_ngr(g);
    path_parts.clear();
    path_part_first = -1;
    path_part_count = 0;
    for (std::int32_t k = 1; k <= n_cells; ++k) {
        cell_event_angles(k, psi, phi);
        cosa_co(k) = ds_reference_cosine(ascatt1(k), ascatt2(k), cut);
        // The path ratio is judged over the cell's band when the cell is rescued below, not at
        // its direction alone: a cell whose direction lies where the ratio is ordinary still
        // holds the part of its band where it is extreme. (Judged at the direction, only some
        // of a ring's cells held that part, as many as the ring's sub-positions put there.)
        ain2_s(k) = kPi - psi(k);
        do_ds(k) = true;
    }

    const std::int32_t a1 = nels1(1), b1 = nels2(1);
    const std::int32_t a2 = nels1(2), b2 = nels2(2);
    bool nudge_up = true;
    for (std::int32_t i = 1; i <= nc_ds; ++i) {
        const std::int32_t first = np_c_cum(i - 1) + 1, last = np_c_cum(i);
        if (last < first) continue;
        const float dpsi = psi_c(i + 1) - psi_c(i);
        // A ring of one cell has no last two cells: its cell spans the whole azimuth.
        float dphi = kTwoPi;
        if (last > first) {
            dphi = phi(last) - phi(last - 1);
            if (!(dphi > 0.0f)) dphi += kTwoPi;
        }
        // A cell across a cut-off line keeps, besides its part outside, its part inside where
        // the path ratio is extreme, as a path cell would. (Left out, the grid lost a strip
        // along the line a cell wide, which narrowed only as the square root of the cells.)
        const DsCellCut mode = ds_ngr(g) ? DsCellCut::part_outside : DsCellCut::part_outside_and_path;
        for (std::int32_t k = first; k <= last; ++k) {
            INTEGRA_CS_J(psi_c(i), dpsi, phi(k) - dphi / 2.0f, dphi, k, mode);
            if (!do_ds(k)) continue;
            do_ds_path(k) = false;
            // A cell across a cut-off line is followed along the middle of the trajectories
            // of its part outside. (Its sub-position in the ring may lie inside the cut-off,
            // where the second event is so forward that the screening of its cross section
            // at low energies and the way out differ from those of the part that counts; as
            // the grid was refined, the cells along the cut-off line took their sub-positions
            // on one or the other side of it, and the yield far below the edge moved by more
            // than a percent from one grid to the next.)
            float centre_psi = 0.0f, centre_phi = 0.0f;
            if (ds_last_outside_centre(centre_psi, centre_phi)) {
                psi(k) = centre_psi;
                phi(k) = centre_phi;
                ain2_s(k) = kPi - psi(k);
                cell_event_angles(k, psi, phi);
                cosa_co(k) = ds_reference_cosine(ascatt1(k), ascatt2(k), cut);
            }
            const std::vector<DsPathSlice>& slices = ds_last_path_slices();
            if (slices.empty()) continue;
            path_part_first(k) = static_cast<std::int32_t>(path_parts.size());
            path_part_count(k) = static_cast<std::int32_t>(slices.size());
            PathPart own;
            own.psi = psi(k);
            own.phi = phi(k);
            keep_cell_integrals(k, own);
            path_parts.push_back(own);
            path_parts.insert(path_parts.end(), slices.begin(), slices.end());
        }
        // Rescue of path cells: the part of the band where the path ratio is extreme.
        for (std::int32_t k = first; k <= last; ++k) {
            if (do_ds(k) || !do_ds_path(k)) continue;
            float ps = 0.0f, pe = 0.0f;
            const bool found = extreme_ratio_span(psi_c(i), psi_c(i + 1), cosa_co(k), pc, ps, pe);
            if (!(found && ps < pe)) {
                do_ds_path(k) = false;
                continue;
            }
            // The path cell follows its trajectories along several directions: its sub-band
            // is cut into slices of equal polar width, and each slice is followed along the
            // middle of its trajectories (counted by their cross sections) with its own cross
            // sections. (Near the surface plane the path length changes steeply with the
            // direction, and near a cut-off the cross sections change by orders of magnitude
            // across a sub-band: one direction for the whole sub-band stood for paths that
            // were not there, and the yield of path cells moved by several percent with every
            // refinement of the grid.)
            const float phi0 = phi(k) - dphi / 2.0f;
            const BandWeights weights(ps, pe, phi0, dphi);
            const float band = std::cos(psi_c(i)) - std::cos(psi_c(i + 1));
            const auto nudged = [&](float p) {
                if (p == kHalfPi) {
                    p += nudge_up ? 0.0001f : -0.0001f;
                    nudge_up = !nudge_up;
                }
                return p;
            };
            const std::int32_t first_part = static_cast<std::int32_t>(path_parts.size());
            path_parts.emplace_back();
            std::int32_t kept_parts = 0;
            for (std::int32_t q = 0; q < kPathParts; ++q) {
                const float from = ps + static_cast<float>(q) * (pe - ps) / kPathParts;
                const float hi =
                    q == kPathParts - 1 ? pe : ps + static_cast<float>(q + 1) * (pe - ps) / kPathParts;
                if (!(hi > from)) continue;
                // The slice's direction: the middle of its trajectories.
                const float mid = BandWeights(from, hi, phi0, dphi).at(0.5f);
                if (!ds_beyond_path_limits(grid_event1_angle(mid, phi(k)), SCAT2(mid, phi(k))))
                    continue;
                INTEGRA_CS_J(from, hi - from, phi0, dphi, k, DsCellCut::centre);
                PathPart part;
                part.psi = nudged(mid);
                part.phi = phi(k);
                keep_cell_integrals(k, part);
                const float share = (std::cos(from) - std::cos(hi)) / band;
                for (std::int32_t e = a1; e <= b1; ++e) part.int1[e] *= share;
                path_parts.push_back(part);
                ++kept_parts;
            }
            const float moved = std::clamp(weights.at(0.5f), ps, pe);
            INTEGRA_CS_J(ps, pe - ps, phi0, dphi, k, DsCellCut::centre);
            if (kept_parts > 0) {
                // The cell itself (its importance, and what the grid's other readers see) is
                // the whole sub-band along the middle of its trajectories, or along its first
                // slice kept when that middle lies within the limits.
                const float p = ds_beyond_path_limits(grid_event1_angle(moved, phi(k)),
                                                      SCAT2(moved, phi(k)))
                                    ? nudged(moved)
                                    : path_parts[static_cast<std::size_t>(first_part + 1)].psi;
                psi(k) = p;
                ain2_s(k) = kPi - p;
                cell_event_angles(k, psi, phi);
                // The sub-band's share of the cell's solid angle, once: the integrals are
                // means over the sub-band, and the first event's carries the solid angle.
                const float share = (std::cos(ps) - std::cos(pe)) / band;
                for (std::int32_t e = a1; e <= b1; ++e) int_psiphi1(k, e) *= share;
                PathPart& own = path_parts[static_cast<std::size_t>(first_part)];
                own.psi = p;
                own.phi = phi(k);
                keep_cell_integrals(k, own);
                path_part_first(k) = first_part;
                path_part_count(k) = kept_parts;
            } else {
                path_parts.resize(static_cast<std::size_t>(first_part));
                psi(k) = moved;
                do_ds_path(k) = false;
            }
        }
    }

    // Importance of every cell.
    const float half_beam = exp_par(6, g) / 2.0f;
    for (std::int32_t k = 1; k <= n_cells; ++k) {
        float w = 0.0f;
        if (do_ds(k) || do_ds_path(k)) {
            const float corr = solid_corr_grazing(k) * nc_corr_grazing(k);
            // A cell across a cut-off line adds the slices of its path part.
            const std::int32_t slices = do_ds(k) ? ds_path_parts(k) : 0;
            for (std::int32_t e1 = a1; e1 <= b1; ++e1) {
                const float s1 = SCREEN1(e1, half_beam, k) / corr;
                const float f1 = int_psiphi1(k, e1) * s1;
                for (std::int32_t e2 = a2; e2 <= b2; ++e2) {
                    float pair = f1 * int_psiphi2(k, e2);
                    for (std::int32_t q = 1; q <= slices; ++q) {
                        const PathPart& part =
                            path_parts[static_cast<std::size_t>(path_part_first(k) + q)];
                        pair += part.int1[e1] * s1 * part.int2[e2];
                    }
                    if (pair == 0.0f) continue;
                    w += pair * SCREEN2(e2, half_beam, k) * energy_factor(e1, e2, k, emin);
                }
            }
        }
        ds_importance(k) = w;
        ds_order(k) = k;
        inwards_sample(k) = ain2_s(k) <= kHalfPi;
    }

    // Selection: the least important cells are dropped while their share stays below
    // ds_reject of the total without the largest 5%; the most important fifth always stays.
    SHELL(n_cells, ds_importance.data(), ds_order.data());
    const std::int32_t kept =
        n_cells - static_cast<std::int32_t>(0.05f * static_cast<float>(n_cells) + 0.5f);
    float wsum = 0.0f;
    for (std::int32_t p = 1; p <= kept; ++p) wsum += ds_importance(ds_order(p));
    const float limit = wsum * ds_reject(g);
    float running = 0.0f;
    for (std::int32_t p = 1; p <= n_cells; ++p) {
        const std::int32_t k = ds_order(p);
        if (do_ds(k) || do_ds_path(k)) {
            running += ds_importance(k);
            do_cross_sec(k) = running >= limit;
        } else {
            do_cross_sec(k) = false;
        }
    }
    const std::int32_t top = static_cast<std::int32_t>(0.8f * static_cast<float>(n_cells) + 0.5f);
    for (std::int32_t p = n_cells; p >= std::max(top, 1); --p) {
        const std::int32_t k = ds_order(p);
        if (ds_importance(k) > 0.0f) do_cross_sec(k) = true;
    }
}

void GEOM_DS(std::int32_t j, FArray<float, 1>& psi, FArray<float, 1>& phi, float domega,
             float norm) {
    const std::int32_t g = iong;
    if (ds_grazing(g)) {
        const float psi_kept = psi(1), phi_kept = phi(1);
        psi(1) = 90.001f * kPi / 180.0f;
        phi(1) = 0.0f;
        ain2_s(1) = kPi - psi(1);
        cell_event_angles(1, psi, phi);
        RECOI_SIG(1, domega, norm);
        LAYERM_SAMPLE(j, true, 1);
        ELOSS_SAMPLE(j, 1);
        const std::int32_t layer = reallayer1(j);
        std::int32_t best = 0;
        float best_w = -1.0f;
        for (std::int32_t e = nels1(1); e <= nels2(1); ++e) {
            if (!first_scatterer(e)) continue;
            const float ze = static_cast<float>(z(e));
            const float w = ze * ze * (layer >= 1 ? amnt(e, layer) : 0.0f);
            if (w > best_w) {
                best_w = w;
                best = e;
            }
        }
        float gamma = mid_width_ds;
        if (best != 0) {
            ELOSS_OUT(best, 1);
            const std::int32_t s = nlays2_el(best);
            const float path = s >= 1 ? p_sample(j, s) : 0.0f;
            if (path > 0.0f && layer >= 1) gamma = 8.0f * std::atan(thick(layer) / path);
        }
        psi(1) = psi_kept;
        phi(1) = phi_kept;
        if (gamma >= mid_width_ds) {
            ANGLES_DS_INI(psi, phi);
        } else {
            ANGLES_DS_INI_GRAZING(gamma, psi);
        }
        // The narrowed band is where first-scattered particles travel within the thin top
        // layer: its cells take the ultra-thin-film correction when the geometry asks for it.
        MARK_MS_ULTRATHIN(gamma < mid_width_ds);
        ANGLES_DS(psi, phi);
    }
    for (std::int32_t k = 1; k <= np(g); ++k) RECOI_SIG(k, domega, norm);
}

std::int32_t ds_path_parts(std::int32_t k) {
    if (!path_part_count.allocated() || k < 1 || k > ds_cell_max) return 0;
    return path_part_count(k);
}

void ds_use_path_part(std::int32_t k, std::int32_t q, float domega, float norm) {
    if (ds_path_parts(k) < q || q < 0) return;
    const PathPart& part =
        path_parts[static_cast<std::size_t>(path_part_first(k) + q)];
    const PathPart& own = path_parts[static_cast<std::size_t>(path_part_first(k))];
    psi_ds(k) = part.psi;
    phi_ds(k) = part.phi;
    ain2_s(k) = kPi - part.psi;
    cell_event_angles(k, psi_ds, phi_ds);
    inwards_sample(k) = ain2_s(k) <= kHalfPi;
    for (std::int32_t e = 1; e <= ds_elem_max; ++e) {
        int_psiphi1(k, e) = part.int1[e];
        int_psiphi2(k, e) = part.int2[e];
    }
    RECOI_SIG(k, domega, norm);
    // A slice counts as a path cell does, with the path factor of the channel yield.
    if (q > 0) do_ds_pathj(k) = true;
    // The cell's own integrals stay what the grid made of it.
    for (std::int32_t e = 1; e <= ds_elem_max; ++e) {
        int_psiphi1(k, e) = own.int1[e];
        int_psiphi2(k, e) = own.int2[e];
    }
}

}  // namespace qvr
