#include "engine/simulation/ds_cross_sections.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/ds_kinematics.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2.0f;

// acos of a value that rounding may have carried just past +-1.
float safe_acos(float x) {
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

// Angle of event 1 before the move away from pi/2.
float event1_angle(float psi, float phi) {
    const float a = exp_par(8, iong);
    return safe_acos(std::sin(a) * std::sin(psi) * std::sin(phi) - std::cos(a) * std::cos(psi));
}

// Moving particle of event k: the beam ion for the first event, ipart for the second.
std::int32_t moving_particle(std::int32_t k) {
    return k == 1 ? 1 : ipart;
}

bool inside_cutoff(std::int32_t k, float angle, float cut) {
    return ds_event_inside_cutoff(k, angle, cut);
}

float screening(std::int32_t iel, float energy, std::int32_t p, float angle, std::int32_t k,
                float& chi_kept) {
    const float ratio = m1(iong, p) / m(iel);
    const float ecm = energy / (1.0f + ratio);
    const FText<1>& letter = f_screen(iong);
    if (letter == "n") return 1.0f;
    const float z2 = static_cast<float>(z(iel));
    if (letter == "e") {
        const float z1b = static_cast<float>(z1(iong, 1));
        return std::max(0.0f, 1.0f - 0.049f * z1b * std::pow(z2, 4.0f / 3.0f) / ecm);
    }
    float chi = chi_kept;
    if (technique(k) == "rbs") {
        const float st = std::sin(angle);
        const float g = 1.0f - ratio * ratio * st * st;
        if (g < 0.0f) return 0.0f;
        const float s = st * (ratio * std::cos(angle) + std::sqrt(g));
        if (std::fabs(s) >= 1.0f) {
            chi = kHalfPi;
        } else if (std::fabs(angle) < std::atan(1.0f / ratio)) {
            chi = std::asin(s);
        } else {
            chi = kPi - std::asin(s);
        }
        chi_kept = chi;
    } else if (technique(k) == "erd") {
        chi = kPi - 2.0f * std::fabs(angle);
        chi_kept = chi;
        if (chi <= 0.0f) return 0.0f;
    }
    const float z1p = static_cast<float>(z1(iong, p));
    const float v1 =
        48.73f * z1p * z2 * std::sqrt(std::pow(z1p, 2.0f / 3.0f) + std::pow(z2, 2.0f / 3.0f));
    const float v = v1 / (1000.0f * ecm);
    const float q = v / (2.0f * std::sin(chi / 2.0f));
    const float num = (1.0f + v / 2.0f) * (1.0f + v / 2.0f);
    const float den = 1.0f + v + q * q;
    const float f = num / (den * den);
    return f < 0.0f ? 0.0f : f;
}

// Neighbours and weights of x in the increasing list xs(1..n); false when no interval holds
// it (a list that is not increasing).
template <class At>
bool neighbours(float x, std::int32_t n, At xs, std::int32_t& i1, std::int32_t& i2, float& w1,
                float& w2) {
    if (n < 1 || x <= xs(1)) {
        i1 = i2 = 1;
        w1 = w2 = 0.5f;
        return true;
    }
    if (x >= xs(n)) {
        i1 = i2 = n;
        w1 = w2 = 0.5f;
        return true;
    }
    for (std::int32_t i = 1; i < n; ++i) {
        const float a = xs(i);
        const float b = xs(i + 1);
        if (a <= x && x <= b) {
            i1 = i;
            i2 = i + 1;
            // Two equal points hold x only when it equals them: the first one's value.
            w1 = b > a ? (b - x) / (b - a) : 1.0f;
            w2 = 1.0f - w1;
            return true;
        }
    }
    return false;
}

// Both events of the direction (psi, phi) lie outside the cut-off.
bool cell_point_outside_cutoff(float psi, float phi, float cut) {
    return !inside_cutoff(1, grid_event1_angle(psi, phi), cut) &&
           !inside_cutoff(2, SCAT2(psi, phi), cut);
}

// The angular factor of event k at this angle for a target of unlimited mass: the shape of
// the trajectories' distribution, the same for every element, so that where a cell's
// trajectories lie does not depend on which elements the sample lists.
double heavy_target_factor(std::int32_t k, float angle) {
    const double a = static_cast<double>(angle);
    if (technique(k) == "rbs") {
        const double s = std::sin(0.5 * a);
        return s != 0.0 ? 1.0 / (s * s * s * s) : 0.0;
    }
    if (technique(k) == "erd") {
        const double c = std::cos(a);
        return c > 0.0 ? 1.0 / (c * c * c) : 0.0;
    }
    return 0.0;
}

// Sub-cells per side of the fine rule of a cell across a cut-off line.
constexpr std::int32_t kFineRule = 32;

std::vector<DsPathSlice> path_slices;

// The part outside of the last crossed cell: its mean direction, weighted as its trajectories.
struct OutsideCentre {
    bool set = false;
    float psi = 0.0f, phi = 0.0f;
};
OutsideCentre outside_centre;

// Cross sections of cell j over its part outside both cut-offs, by the midpoint rule on
// kFineRule x kFineRule sub-cells of exact solid angle: int_psiphi1 is the mean over the whole
// cell of the factor where it counts (so that it carries the part's share of the cell's solid
// angle, as the first event's cross section times the cell's solid angle does), int_psiphi2
// the mean over the part itself (the second event's cross section where the trajectories are).
// With `with_path` the part inside the cut-offs where the path ratio is extreme goes the same
// way, slice by slice of polar angle, into path_slices. False when no sub-cell lies outside.
bool integrate_part_outside(float psi0, float dpsi, float phi0, float dphi, std::int32_t j,
                            float cut, bool with_path) {
    static_assert(kFineRule % ds_path_slices == 0);
    constexpr std::int32_t rows = kFineRule / ds_path_slices;
    const std::int32_t a1 = std::max(nels1(1), 1), b1 = std::min(nels2(1), ds_elem_max);
    const std::int32_t a2 = std::max(nels1(2), 1), b2 = std::min(nels2(2), ds_elem_max);
    std::array<double, ds_elem_max + 1> acc1{}, acc2{}, path1{}, path2{};
    double w_all = 0.0, w_out = 0.0, w_path = 0.0, moment = 0.0, moment_phi = 0.0, weight = 0.0;
    std::array<double, 3> centre{};  // the weighted sum of the unit vectors of the part outside
    const float h_psi = dpsi / static_cast<float>(kFineRule);
    const float h_phi = dphi / static_cast<float>(kFineRule);
    const float pc = with_path ? p_cutoff(iong) : 0.0f;
    const double corr = static_cast<double>(solid_corr_grazing(j)) * nc_corr_grazing(j);
    std::vector<DsPathSlice> slices;
    for (std::int32_t a = 0; a < kFineRule; ++a) {
        const float psi = psi0 + (static_cast<float>(a) + 0.5f) * h_psi;
        const double wa = std::cos(static_cast<double>(psi) - 0.5 * h_psi) -
                          std::cos(static_cast<double>(psi) + 0.5 * h_psi);
        for (std::int32_t b = 0; b < kFineRule; ++b) {
            w_all += wa;
            const float phi = phi0 + (static_cast<float>(b) + 0.5f) * h_phi;
            const float t1 = grid_event1_angle(psi, phi);
            const float t2 = SCAT2(psi, phi);
            const bool inside = inside_cutoff(1, t1, cut) || inside_cutoff(2, t2, cut);
            if (inside && !(with_path && ds_beyond_path_limits(t1, t2) &&
                            ds_path_ratio_extreme(psi, ds_reference_cosine(t1, t2, cut), pc))) {
                continue;
            }
            auto& to1 = inside ? path1 : acc1;
            auto& to2 = inside ? path2 : acc2;
            (inside ? w_path : w_out) += wa;
            const float s1 = std::sin(t1), c1 = std::cos(t1);
            const float s2 = std::sin(t2), c2 = std::cos(t2);
            double f1 = 0.0, f2 = 0.0;
            for (std::int32_t e = a1; e <= b1; ++e) {
                const float f = TRIG_FACTOR(s1, c1, e, 1);
                to1[e] += wa * f;
                f1 += f;
            }
            for (std::int32_t e = a2; e <= b2; ++e) {
                const float f = TRIG_FACTOR(s2, c2, e, 2);
                to2[e] += wa * f;
                f2 += f;
            }
            if (inside) {
                moment += wa * f1 * f2 * psi;
                moment_phi += wa * f1 * f2 * phi;
                weight += wa * f1 * f2;
            } else {
                const double v = wa * heavy_target_factor(1, t1) * heavy_target_factor(2, t2);
                const double sp = std::sin(static_cast<double>(psi));
                centre[0] += v * sp * std::cos(static_cast<double>(phi));
                centre[1] += v * sp * std::sin(static_cast<double>(phi));
                centre[2] += v * std::cos(static_cast<double>(psi));
            }
        }
        // The end of a slice of the path part.
        if ((a + 1) % rows == 0) {
            if (w_path > 0.0) {
                DsPathSlice slice;
                const float lo = psi0 + static_cast<float>(a + 1 - rows) * h_psi;
                const float hi = psi0 + static_cast<float>(a + 1) * h_psi;
                slice.psi = weight > 0.0 ? std::clamp(static_cast<float>(moment / weight), lo, hi)
                                         : 0.5f * (lo + hi);
                slice.phi = weight > 0.0 ? std::clamp(static_cast<float>(moment_phi / weight),
                                                      phi0, phi0 + dphi)
                                         : phi0 + 0.5f * dphi;
                // Raw sums here; the share of the whole cell once the cell is summed.
                for (std::int32_t e = a1; e <= b1; ++e) slice.int1[e] = static_cast<float>(path1[e]);
                for (std::int32_t e = a2; e <= b2; ++e)
                    slice.int2[e] = static_cast<float>(path2[e] / w_path);
                slices.push_back(slice);
            }
            path1 = {};
            path2 = {};
            w_path = moment = moment_phi = weight = 0.0;
        }
    }
    if (!(w_out > 0.0) || !(w_all > 0.0)) return false;
    for (std::int32_t e = a1; e <= b1; ++e)
        int_psiphi1(j, e) = static_cast<float>(acc1[e] / w_all * corr);
    for (DsPathSlice& slice : slices) {
        for (std::int32_t e = a1; e <= b1; ++e)
            slice.int1[e] = static_cast<float>(slice.int1[e] / w_all * corr);
    }
    for (std::int32_t e = a2; e <= b2; ++e) int_psiphi2(j, e) = static_cast<float>(acc2[e] / w_out);
    path_slices = std::move(slices);
    const double r = std::hypot(centre[0], centre[1], centre[2]);
    if (r > 0.0) {
        constexpr double two_pi = 2.0 * 3.14159265358979323846;
        const double phi = std::atan2(centre[1], centre[0]) - phi0;
        outside_centre.set = true;
        outside_centre.psi = static_cast<float>(std::acos(std::clamp(centre[2] / r, -1.0, 1.0)));
        outside_centre.phi = phi0 + static_cast<float>(phi - two_pi * std::floor(phi / two_pi));
    }
    return true;
}

}  // namespace

float grid_event1_angle(float psi, float phi) {
    const float t = event1_angle(psi, phi);
    return t == kHalfPi ? 0.4995f * kPi : t;
}

bool ds_event_inside_cutoff(std::int32_t k, float angle, float cut) {
    if (technique(k) == "rbs") return std::fabs(angle) <= cut;
    if (technique(k) == "erd") return std::fabs(angle) >= kHalfPi - cut;
    return false;
}

float ds_cutoff_distance(std::int32_t k, float angle, float cut) {
    if (technique(k) == "rbs") return std::fabs(angle) - cut;
    return (kHalfPi - cut) - std::fabs(angle);
}

float ds_reference_cosine(float angle1, float angle2, float cut) {
    const std::int32_t g = iong;
    return ds_cutoff_distance(2, angle2, cut) <= ds_cutoff_distance(1, angle1, cut)
               ? 0.001f / std::fabs(factg2(g))
               : 0.001f / std::fabs(factg1(g));
}

bool ds_beyond_path_limits(float angle1, float angle2) {
    const auto beyond = [](std::int32_t ev, float angle) {
        if (technique(ev) == "rbs") return std::fabs(angle) > kPi / 180.0f;
        if (technique(ev) == "erd") return std::fabs(angle) < 89.0f * kPi / 180.0f;
        return false;
    };
    return beyond(1, angle1) && beyond(2, angle2);
}

bool ds_path_ratio_extreme(float psi, float cosa, float pc) {
    const float r = std::fabs(std::cos(kPi - psi)) / cosa;
    return r <= 1.0f / pc || r >= pc;
}

const std::vector<DsPathSlice>& ds_last_path_slices() {
    return path_slices;
}

bool ds_last_outside_centre(float& psi, float& phi) {
    if (!outside_centre.set) return false;
    psi = outside_centre.psi;
    phi = outside_centre.phi;
    return true;
}

float AREA_PSI(float psi) {
    return 2.0f * kPi * (1.0f - std::cos(psi));
}

float PSI_AREA(float area) {
    return safe_acos(1.0f - area / (2.0f * kPi));
}

float SCAT1(float psi, float phi) {
    const float t = event1_angle(psi, phi);
    return t == kHalfPi ? 0.999f * kHalfPi : t;
}

float SCAT2(float psi, float phi) {
    const float theta = exp_par(7, iong);
    const float alpha = exp_par(8, iong);
    const float beta = exp_par(9, iong);
    float t = 0.0f;
    switch (geometry(iong)) {
        case 1: {
            const float g = alpha + kPi - theta;
            t = safe_acos(std::cos(g) * std::cos(psi) -
                          std::sin(g) * std::sin(psi) * std::sin(phi));
            break;
        }
        case 2:
            t = safe_acos(std::cos(theta) * (std::sin(alpha) * std::sin(psi) * std::sin(phi) -
                                             std::cos(alpha) * std::cos(psi)) -
                          std::sin(theta) * std::sin(psi) * std::cos(phi));
            break;
        case 3: {
            float c = 1.0f;
            float sd = 0.0f;
            const float ss = std::sin(alpha) * std::sin(beta);
            const float cc = std::cos(alpha) * std::cos(beta);
            if (alpha != 0.0f && beta != 0.0f) {
                const float cback = std::cos(kPi - theta);
                c = std::clamp((cback - cc) / ss, -1.0f, 1.0f);
                if (ss * c + cc < 0.0f) c = std::clamp(-(cback + cc) / ss, -1.0f, 1.0f);
                sd = std::sqrt(1.0f - c * c);
            }
            // cos(phi - phi_d) with cos phi_d = c and sin phi_d = sd.
            const float cdiff = std::cos(phi) * c + std::sin(phi) * sd;
            t = kPi -
                safe_acos(std::sin(beta) * std::sin(psi) * cdiff - std::cos(beta) * std::cos(psi));
            break;
        }
        default:
            return 0.0f;
    }
    if (std::fabs(t - kHalfPi) < 0.0001f) t = t >= kHalfPi ? kHalfPi + 0.0001f : kHalfPi - 0.0001f;
    return t;
}

float TRIG_FACTOR(float s, float c, std::int32_t iel, std::int32_t k) {
    const std::int32_t p = moving_particle(k);
    if (technique(k) == "rbs") {
        const float zz1 = static_cast<float>(z1(iong, p));
        const float zz2 = static_cast<float>(z(iel));
        const float zsq = zz1 * zz1 * zz2 * zz2;
        const float r = m1(iong, p) / m(iel);
        if (std::fabs(c) < 0.9999f) {
            const float x = 1.0f - r * r * s * s;
            if (x <= 0.0f) {
                fsigfact_ds(iel, iong, k) = false;
                return 0.0f;
            }
            fsigfact_ds(iel, iong, k) = true;
            const float rx = std::sqrt(x);
            const float s2 = s * s;
            return std::fabs(zsq * 4.0f * (c + rx) * (c + rx) / (s2 * s2 * rx));
        }
        if (c >= 0.9999f || m(iel) <= m1(iong, p)) {
            fsigfact_ds(iel, iong, k) = false;
            return 0.0f;
        }
        fsigfact_ds(iel, iong, k) = true;
        const float d = 1.0f - r * r;
        return std::fabs(zsq * d * d);
    }
    if (technique(k) == "erd") {
        if (c <= 0.0001f) {
            fsigfact_ds(iel, iong, k) = false;
            return 0.0f;
        }
        fsigfact_ds(iel, iong, k) = true;
        const float zz1 = static_cast<float>(z1(iong, 1));
        const float zz2 = static_cast<float>(z(iel));
        const float sum = m1(iong, 1) + m(iel);
        return std::fabs(zz1 * zz1 * zz2 * zz2 * 4.0f * sum * sum / (m(iel) * m(iel) * c * c * c));
    }
    return 0.0f;
}

void INTEGRA_CS_J(float psi0, float dpsi, float phi0, float dphi, std::int32_t j,
                  DsCellCut cut_mode) {
    for (std::int32_t e = 1; e <= ds_elem_max; ++e) {
        int_psiphi1(j, e) = 0.0f;
        int_psiphi2(j, e) = 0.0f;
    }
    path_slices.clear();
    outside_centre.set = false;
    // Weights of the seven sub-points of the open rule.
    constexpr std::array<float, 7> rule{1.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f};
    std::array<float, 7> w{};
    float wsum = 0.0f;
    for (std::int32_t k = 1; k <= 7; ++k) {
        const float psi = psi0 + static_cast<float>(k) * dpsi / 8.0f;
        w[k - 1] = 2.0f * kPi * (std::cos(psi - dpsi / 16.0f) - std::cos(psi + dpsi / 16.0f));
        wsum += w[k - 1];
    }
    if (w[0] == 0.0f) write_list(console(), j, psi0, dpsi);
    const float cut = a_cutoff(iong);
    std::int32_t outside = 0;
    if (cut_mode == DsCellCut::centre) {
        // The cut-off is judged at the centre of the cell.
        const float psi = psi0 + 4.0f * dpsi / 8.0f;
        const float phi = phi0 + 4.0f * dphi / 8.0f;
        if (!cell_point_outside_cutoff(psi, phi, cut)) do_ds(j) = false;
    } else {
        // The part of the cell outside both cut-offs, probed on the eighths with the edges.
        for (std::int32_t k = 0; k <= 8; ++k) {
            const float psi = psi0 + static_cast<float>(k) * dpsi / 8.0f;
            for (std::int32_t l = 0; l <= 8; ++l) {
                const float phi = phi0 + static_cast<float>(l) * dphi / 8.0f;
                if (cell_point_outside_cutoff(psi, phi, cut)) ++outside;
            }
        }
        if (outside == 0) do_ds(j) = false;
    }
    // A cell whose weights sum to nothing has no mean: its integrals stay 0.
    if (wsum == 0.0f) return;
    if (cut_mode != DsCellCut::centre && outside > 0 && outside < 81) {
        // A cell across a cut-off: its share of the yield is the part outside, whatever side
        // of the line its centre lies on, and, when asked, its path part inside.
        if (!integrate_part_outside(psi0, dpsi, phi0, dphi, j, cut,
                                    cut_mode == DsCellCut::part_outside_and_path)) {
            do_ds(j) = false;
            path_slices.clear();
        }
        return;
    }
    for (float& v : w) v = v * 7.0f / wsum;

    const std::int32_t a1 = std::max(nels1(1), 1), b1 = std::min(nels2(1), ds_elem_max);
    const std::int32_t a2 = std::max(nels1(2), 1), b2 = std::min(nels2(2), ds_elem_max);
    std::array<float, ds_elem_max + 1> acc1{}, acc2{};
    for (std::int32_t k = 1; k <= 7; ++k) {
        const float psi = psi0 + static_cast<float>(k) * dpsi / 8.0f;
        std::array<float, ds_elem_max + 1> g1{}, g2{};
        for (std::int32_t l = 1; l <= 7; ++l) {
            const float phi = phi0 + static_cast<float>(l) * dphi / 8.0f;
            const float t1 = grid_event1_angle(psi, phi);
            const float t2 = SCAT2(psi, phi);
            const float s1 = std::sin(t1), c1 = std::cos(t1);
            const float s2 = std::sin(t2), c2 = std::cos(t2);
            const float rw = rule[static_cast<std::size_t>(l - 1)];
            for (std::int32_t e = a1; e <= b1; ++e) g1[e] += rw * TRIG_FACTOR(s1, c1, e, 1);
            for (std::int32_t e = a2; e <= b2; ++e) g2[e] += rw * TRIG_FACTOR(s2, c2, e, 2);
        }
        const float wk = rule[static_cast<std::size_t>(k - 1)] * w[k - 1];
        for (std::int32_t e = a1; e <= b1; ++e) acc1[e] += wk * (g1[e] / 8.0f);
        for (std::int32_t e = a2; e <= b2; ++e) acc2[e] += wk * (g2[e] / 8.0f);
    }
    const float corr = solid_corr_grazing(j) * nc_corr_grazing(j);
    for (std::int32_t e = a1; e <= b1; ++e) int_psiphi1(j, e) = acc1[e] / 8.0f * corr;
    for (std::int32_t e = a2; e <= b2; ++e) int_psiphi2(j, e) = acc2[e] / 8.0f;
}

void RECOI_SIG(std::int32_t j, float f1, float f2) {
    do_ds_pathj(j) = do_ds_path(j) && !do_ds(j);
    cinc2(j) = 1.0f / std::fabs(std::cos(ain2_s(j)));
    const float s1 = std::sin(ascatt1(j)), c1 = std::cos(ascatt1(j));
    for (std::int32_t e = nels1(1); e <= nels2(1); ++e) {
        sig1(e, j) = int_psiphi1(j, e) * f1;
        recoi1(e, j) = KIN_FACTOR(m1(iong, 1), m(e), s1, c1, e, 1);
    }
    const float s2 = std::sin(ascatt2(j)), c2 = std::cos(ascatt2(j));
    for (std::int32_t e = nels1(2); e <= nels2(2); ++e) {
        sig2(e, j) = int_psiphi2(j, e) * f2;
        recoi2(e, j) = KIN_FACTOR(m1(iong, ipart), m(e), s2, c2, e, 2);
    }
}

float SCREEN1(std::int32_t iel, float energy, std::int32_t j) {
    return screening(iel, energy, 1, ascatt1(j), 1, screen1_chi);
}

float SCREEN2(std::int32_t iel, float energy, std::int32_t j) {
    return screening(iel, energy, ipart, ascatt2(j), 2, screen2_chi);
}

float CALC_SIGMACALC(float energy, float theta, std::int32_t iel, std::int32_t n) {
    const float deg = theta * 180.0f / kPi;
    SigmaCalcNeighbours& p = sigmacalc_prev;
    SigmaCalcNeighbours now = p;
    if (!neighbours(
            deg, sigmacalc_nangles(iel, iong, n),
            [&](std::int32_t i) { return xa_sc(i, iel, iong, n); }, now.ia1, now.ia2, now.wa1,
            now.wa2)) {
        now.ia1 = p.ia1, now.ia2 = p.ia2, now.wa1 = p.wa1, now.wa2 = p.wa2;
    }
    if (!neighbours(
            energy, sigmacalc_nenergies(iel, iong, n),
            [&](std::int32_t i) { return xe_sc(i, iel, iong, n); }, now.ie1, now.ie2, now.we1,
            now.we2)) {
        now.ie1 = p.ie1, now.ie2 = p.ie2, now.we1 = p.we1, now.we2 = p.we2;
    }
    p = now;
    return now.wa1 * now.we1 * y_sc(now.ia1, now.ie1, iel, iong, n) +
           now.wa1 * now.we2 * y_sc(now.ia1, now.ie2, iel, iong, n) +
           now.wa2 * now.we1 * y_sc(now.ia2, now.ie1, iel, iong, n) +
           now.wa2 * now.we2 * y_sc(now.ia2, now.ie2, iel, iong, n);
}

}  // namespace qvr
