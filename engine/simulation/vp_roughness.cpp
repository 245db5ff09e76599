#include "engine/runtime/real_index.hpp"
#include "engine/simulation/vp_roughness.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/alloc_vars.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

FArray<double, 1> vp_Y0;
FArray<double, 1> vp_Y;
FArray<double, 1> vp_E;
FArray<double, 1> vp_S;
FArray<double, 1> vp_T;

namespace vp_state {
double sigma = 0.0;
double d = 0.0;
double t = 0.0;
double N = 0.0, A = 0.0, B = 0.0;
double K = 1.0;
double R = 1.0;
double g = 0.0, c = 0.0;
std::int32_t k = 0;
std::int32_t ch1 = 0, ch2 = 0, nch = 0;
double E0 = 0.0;
double x_last = 0.0;
bool full_sum = false;
bool empty_range_said = false;
double density_factor = 0.0;
}  // namespace vp_state

namespace {

using namespace vp_state;

void make_table(FArray<double, 1>& a, const char* name, std::int32_t n) {
    if (a.allocated()) a.deallocate();
    try {
        a.allocate(std::max(n, 0));
    } catch (const std::bad_alloc&) {
        stop(std::string("Memory allocation problem with ") + name);
    }
    a = 0.0;
}

// Layers of the surface range that exist and have a thickness.
bool surface_range(std::int32_t& l1, std::int32_t& l2) {
    l1 = std::max(surf_lay1, 1);
    l2 = std::min(surf_lay2, driver_state::nlays);
    for (std::int32_t l = l1; l <= l2; ++l) {
        if (thick(l) > 0.0f) return true;
    }
    return false;
}

// Mean stopping per unit length of the surface layers at energy E for particle p.
double mean_stopping(double E, std::int32_t p, std::int32_t l1, std::int32_t l2) {
    double s = 0.0;
    double t_sum = 0.0;
    for (std::int32_t l = l1; l <= l2; ++l) {
        s += static_cast<double>(SE_REALLAYER(static_cast<float>(E), l, p)) * DENS(l) * thick(l);
        t_sum += thick(l);
    }
    return t_sum > 0.0 ? s / t_sum : 0.0;
}

// Beam energies of the channels on the way in: where element j's detected energy falls in an
// internal layer's interval, the beam energy there; the others from their matched neighbours.
// False when no channel matches.
bool beam_energies(std::int32_t j) {
    const std::int32_t gi = iong;
    std::vector<char> matched(static_cast<std::size_t>(ch2 - ch1 + 1), 0);
    std::int32_t first = 0;
    std::int32_t last = 0;
    for (std::int32_t ch = ch1; ch <= ch2; ++ch) {
        const double E = ch * g + c;
        for (std::int32_t i = 2; i <= nsub - 2; ++i) {
            const double a = eout(gi, i, j);
            const double b = eout(gi, i + 1, j);
            if (E < std::min(a, b) || E > std::max(a, b)) continue;
            const double f = a == b ? 0.5 : std::abs(E - a) / std::abs(b - a);
            vp_E(ch) = (1.0 - f) * EIN(gi, i) + f * EIN(gi, i + 1);
            matched[static_cast<std::size_t>(ch - ch1)] = 1;
            if (first == 0) first = ch;
            last = ch;
            break;
        }
    }
    if (first == 0) return false;
    if (first == last) {
        for (std::int32_t ch = ch1; ch <= ch2; ++ch) vp_E(ch) = vp_E(first);
        return true;
    }
    // Between matched channels: linear between the matched neighbours.
    std::int32_t prev = first;
    for (std::int32_t ch = first + 1; ch <= last; ++ch) {
        if (!matched[static_cast<std::size_t>(ch - ch1)]) continue;
        for (std::int32_t u = prev + 1; u < ch; ++u) {
            vp_E(u) = vp_E(prev) + (vp_E(ch) - vp_E(prev)) * (u - prev) / (ch - prev);
        }
        prev = ch;
    }
    // Outside them: the slope of the two first, respectively last, matched channels.
    std::int32_t second = first + 1;
    while (!matched[static_cast<std::size_t>(second - ch1)]) ++second;
    std::int32_t before_last = last - 1;
    while (!matched[static_cast<std::size_t>(before_last - ch1)]) --before_last;
    const double s1 = (vp_E(second) - vp_E(first)) / (second - first);
    const double s2 = (vp_E(last) - vp_E(before_last)) / (last - before_last);
    for (std::int32_t ch = ch1; ch < first; ++ch) vp_E(ch) = vp_E(first) + s1 * (ch - first);
    for (std::int32_t ch = last + 1; ch <= ch2; ++ch) vp_E(ch) = vp_E(last) + s2 * (ch - last);
    return true;
}

}  // namespace

namespace {

// The trapezoid stages on a callable known at compile time, so that the innermost loop of the
// convolution makes no indirect call.
template <class Fn>
void trapezoid_stage(const Fn& f, double a, double b, double& s, std::int32_t n) {
    if (n == 1) {
        s = 0.5 * (b - a) * (f(a) + f(b));
        return;
    }
    const std::int32_t it = 1 << (n - 2);
    const double del = (b - a) / it;
    double x = a + 0.5 * del;
    double sum = 0.0;
    for (std::int32_t p = 1; p <= it; ++p, x += del) sum += f(x);
    s = 0.5 * (s + (b - a) * sum / it);
}

template <class Fn>
void trapezoid(const Fn& f, double a, double b, double& s) {
    double olds = 0.0;
    for (std::int32_t n = 1; n <= 7; ++n) {
        trapezoid_stage(f, a, b, s, n);
        if (n >= 6 && (std::abs(s - olds) < 0.001 * std::abs(olds) || (s == 0.0 && olds == 0.0)))
            return;
        olds = s;
    }
}

// The path integrals of the convolution on the stopping of this call, giving what PATH(a, b)
// gives bit for bit, at a fraction of the cost: they are the innermost work of the
// O(window^2) redistribution.
//
// ST's channel index is the truncated quotient (E - c) / g. Here it comes from the product
// with 1 / g, set right by the lowest energy of each channel interval (`start_`), found once
// per call with the quotient itself; the slope of each interval and n * g are formed in advance
// with ST's own operations. The integrand values of QTRAP's first six stages do not depend on
// one another: those of several integrals with the same lower end are computed together, two
// at a time, then summed stage by stage in QTRAP's order. Entries are written and read back
// in the same widths, so that no read waits on two writes.
class PathTable {
  public:
    // False where the call needs the plain routines (one channel, a gain that is not
    // positive, or an interval start that can not be pinned down).
    bool build() {
        if (!(g > 0.0) || ch2 - 1 < ch1) return false;
        lo_ = ch1;
        hi_ = ch2 - 1;
        const auto n = static_cast<std::size_t>(hi_ - lo_ + 1);
        if (S_.size() < n) {
            S_.resize(n);
            dS_.resize(n);
            ng_.resize(n);
        }
        if (start_.size() < n + 1) start_.resize(n + 1);
        c_ = c;
        g_ = g;
        inv_g_ = 1.0 / g;
        has_a_ = false;
        for (std::int32_t ch = lo_; ch <= hi_; ++ch) {
            const auto i = static_cast<std::size_t>(ch - lo_);
            S_[i] = vp_S(ch);
            dS_[i] = (vp_S(ch + 1) - vp_S(ch)) / g;
            ng_[i] = ch * g;
        }
        // A comparison with NaN is false: the ends of the table never move the index.
        const double none = std::numeric_limits<double>::quiet_NaN();
        start_[0] = none;
        start_[n] = none;
        for (std::int32_t ch = lo_ + 1; ch <= hi_; ++ch) {
            double E = 0.0;
            if (!interval_start(ch, E)) return false;
            start_[static_cast<std::size_t>(ch - lo_)] = E;
        }
        return true;
    }

    // Integrals taken side by side, and the nodes of each in the first six stages but a.
    static constexpr std::int32_t kLanes = 4;
    static constexpr std::int32_t kNodes = 32;

    // PATH(a, b[l]) into P[l] for l = 0 .. lanes - 1, lanes <= kLanes: integrals side by side
    // keep independent chains of work in flight.
    void path(double a, const double* b, double* P, std::int32_t lanes) {
        // Per lane: b and stage 2's midpoint, then the 2, 4, 8 and 16 midpoints of stages 3 to
        // 6, so that every stage from the third on starts at an even entry and the integrand is
        // taken two nodes at a time. The value at a is the same for every b: it is kept.
        constexpr std::int32_t first = kNodes;
        double* x = x_;
        double* f = f_;
        if (!(a == a_) || !has_a_) {
            alignas(16) const double at_a[2] = {a, a};
            alignas(16) double f_a[2];
            integrand(at_a, f_a, 2);
            a_ = a;
            f_a_ = f_a[0];
            has_a_ = true;
        }
        for (std::int32_t l = 0; l < lanes; ++l) {
            double* xl = x + l * first;
            store(xl, b[l], a + 0.5 * (b[l] - a));
            std::int32_t q = 2;
            for (std::int32_t n = 3; n <= 6; ++n) q = nodes(a, b[l], n, xl, q);
        }
        integrand(x, f, lanes * first);
        for (std::int32_t l = 0; l < lanes; ++l) P[l] = combine(a, b[l], f_a_, f + l * first);
    }

  private:
    // Two lanes of double precision and of integers; the same IEEE operations as one at a
    // time, so every value is the one PATHX gives.
    using Pair = double __attribute__((vector_size(16)));
    using Mask = std::int64_t __attribute__((vector_size(16)));
    using Index = std::int32_t __attribute__((vector_size(8)));

    // PATHX at the energies x[0 .. count) into f; count even, at most kNodes kLanes. Taken in two
    // passes over all the nodes, each free of a carried dependence, so that many nodes are in
    // flight at once.
    void integrand(const double* x, double* f, std::int32_t count) const {
        constexpr std::int32_t most = kNodes * kLanes;
        alignas(16) std::int32_t guess[most];
        const Pair c = {c_, c_};
        const Pair inv_g = {inv_g_, inv_g_};
        const Pair lo = {static_cast<double>(lo_), static_cast<double>(lo_)};
        const Pair hi = {static_cast<double>(hi_), static_cast<double>(hi_)};
        const Pair one = {1.0, 1.0};
        const Pair zero = {0.0, 0.0};
        const Index base = {lo_, lo_};
        // The channel index from the product with 1 / g, clamped to the table before the
        // conversion, which then never overflows; it is at most one off ST's quotient, and
        // the interval starts settle it.
        for (std::int32_t k = 0; k < count; k += 2) {
            const Pair E = load(x + k);
            Pair q = (E - c) * inv_g;
            q = q < hi ? q : hi;
            q = q > lo ? q : lo;
            const Index n = __builtin_convertvector(q, Index);
            Index u = n - base;
            u[0] = index(E[0], u[0]);
            u[1] = index(E[1], u[1]);
            std::memcpy(guess + k, &u, sizeof u);
        }
        // Where the extrapolated stopping is not positive the material adds no path.
        for (std::int32_t k = 0; k < count; k += 2) {
            const auto u0 = static_cast<std::size_t>(guess[k]);
            const auto u1 = static_cast<std::size_t>(guess[k + 1]);
            const Pair S = {S_[u0], S_[u1]};
            const Pair dS = {dS_[u0], dS_[u1]};
            const Pair ng = {ng_[u0], ng_[u1]};
            const Pair E = load(x + k);
            const Pair st = S + dS * (E - ng - c);
            const Mask positive = st > zero;
            const Pair r = one / (positive ? st : one);
            const Pair v = positive ? r : zero;
            std::memcpy(f + k, &v, sizeof v);
        }
    }

    static Pair load(const double* p) {
        Pair v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // Two entries written as one, so that they are read back as one.
    static void store(double* p, double u, double v) {
        const Pair w = {u, v};
        std::memcpy(p, &w, sizeof w);
    }

    // QTRAP's stages from the integrand at the nodes of the first six, the seventh taken
    // where the sixth has not settled.
    double combine(double a, double b, double fa, const double* f) const {
        double s = 0.5 * (b - a) * (fa + f[0]);
        // Stage 2: its one midpoint is its sum.
        s = 0.5 * (s + (b - a) * f[1]);
        double olds = s;
        std::int32_t q = 2;
        for (std::int32_t n = 3; n <= 6; ++n) {
            const std::int32_t it = 1 << (n - 2);
            double sum = 0.0;
            for (std::int32_t p = 0; p < it; ++p) sum += f[q++];
            s = 0.5 * (s + (b - a) * sum / it);
            if (n >= 6 &&
                (std::abs(s - olds) < 0.001 * std::abs(olds) || (s == 0.0 && olds == 0.0)))
                return s;
            olds = s;
        }
        constexpr std::int32_t it = 32;
        alignas(16) double y[it];
        alignas(16) double g7[it];
        nodes(a, b, 7, y, 0);
        integrand(y, g7, it);
        double sum = 0.0;
        for (std::int32_t p = 0; p < it; ++p) sum += g7[p];
        return 0.5 * (s + (b - a) * sum / it);
    }

    // The midpoints of stage n >= 3 as QTRAP steps through them, from x[q] on (q even).
    static std::int32_t nodes(double a, double b, std::int32_t n, double* x, std::int32_t q) {
        const std::int32_t it = 1 << (n - 2);
        const double del = (b - a) / it;
        double e = a + 0.5 * del;
        for (std::int32_t p = 1; p <= it; p += 2) {
            const double e2 = e + del;
            store(x + q, e, e2);
            q += 2;
            e = e2 + del;
        }
        return q;
    }

    // Lowest energy whose quotient (E - c) / g reaches ch, ST's index test; the quotient
    // grows with E, so a few steps of one unit in the last place from ch * g + c find it.
    bool interval_start(std::int32_t ch, double& E) const {
        auto reaches = [&](double e) { return (e - c_) / g_ >= ch; };
        constexpr std::int32_t most = 4096;
        constexpr double down = -std::numeric_limits<double>::infinity();
        constexpr double up = std::numeric_limits<double>::infinity();
        E = ch * g_ + c_;
        if (!std::isfinite(E)) return false;
        std::int32_t steps = 0;
        if (reaches(E)) {
            for (double e = std::nextafter(E, down); reaches(e); e = std::nextafter(e, down)) {
                if (++steps > most) return false;
                E = e;
            }
        } else {
            while (!reaches(E)) {
                if (++steps > most) return false;
                E = std::nextafter(E, up);
            }
        }
        return true;
    }

    // Table entry of ST's index for energy E, from a first guess u at most one entry off.
    std::int32_t index(double E, std::int32_t u) const {
        const auto i = static_cast<std::size_t>(u);
        return u + static_cast<std::int32_t>(E >= start_[i + 1]) -
               static_cast<std::int32_t>(E < start_[i]);
    }

    // Stopping, slope and n * g of each channel interval.
    std::vector<double> S_, dS_, ng_;
    std::vector<double> start_;  // lowest energy of each interval; NaN at both ends
    double c_ = 0.0, g_ = 1.0, inv_g_ = 1.0;
    std::int32_t lo_ = 0, hi_ = 0;
    // Nodes and integrand values of the integrals taken together.
    alignas(16) double x_[kLanes * kNodes];
    alignas(16) double f_[kLanes * kNodes];
    // The integrand at the lower end of the last integrals, for this call's table.
    double a_ = 0.0, f_a_ = 0.0;
    bool has_a_ = false;
};

PathTable path_table;

}  // namespace

void VP_ROUGHNESS_ALLOCATE(std::int32_t n) {
    make_table(vp_Y0, "vp_Y0", n);
    make_table(vp_Y, "vp_Y", n);
    make_table(vp_E, "vp_E", n);
    make_table(vp_S, "vp_S", n);
    make_table(vp_T, "vp_T", n);
    empty_range_said = false;
}

void VP_ROUGHNESS_DEALLOCATE() {
    for (auto* a : {&vp_Y0, &vp_Y, &vp_E, &vp_S, &vp_T}) {
        if (a->allocated()) a->deallocate();
    }
}

void VBRECALCULATE_SIGMAD() {
    sigma = roughpar(4, 1) / 1000.0;
    d = roughpar(4, 2) / 1000.0;
}

void VBRECALCULATE_NAB(std::int32_t kp) {
    const std::int32_t gi = iong;
    if (pixeflag(gi) || nrpflag(gi) || ndpflag(gi) || simsflag(gi)) {
        vpcalc(gi, kp) = false;
        return;
    }
    const float angle = kp == 1 ? exp_par(8, gi) : exp_par(9, gi);
    t = 180.0 - std::abs(static_cast<double>(angle) * 180.0 / static_cast<double>(pi));
    if (t >= 179.0) {
        vpcalc(gi, kp) = false;
        return;
    }
    vpcalc(gi, kp) = true;
    VP_ROUGHNESS_NAB();
    vpN(gi, kp) = N;
    vpA(gi, kp) = A;
    vpB(gi, kp) = B;
}

void VP_ROUGHNESS_NAB() {
    const double r = std::log10(sigma / d);
    const double a1 = 0.003153841 * t - 7.847791e-06 * t * t - 0.434228;
    const double a2 = 0.003362381 * t - 8.335862e-06 * t * t - 0.463601;
    const double a3 = 0.005161513 * t - 1.23808e-05 * t * t - 0.725205;
    const double u1 = t * std::sin(a1) + r * std::cos(a1);
    const double u2 = t * std::sin(a2) + r * std::cos(a2);
    const double u3 = t * std::sin(a3) + r * std::cos(a3) + 38.300683;
    N = (1.0 - std::exp(-1.266967 * std::pow(180.0 - t, 0.758736))) /
        std::pow(1.0 + std::exp(-1.946959 * (u1 + 21.846094)), 18.246493);
    A = 5.841618 * std::pow(std::cosh(3.368274 * (u2 + 21.980735)), -0.821193) - 0.204358;
    B = std::max(0.0, ((t - 68.840521) * u3 * std::exp(-0.24447 * u3 * u3) - 3.825508 +
                       0.055992 * t - 0.0001523431 * t * t) /
                          (1.0 + std::exp(20.799132 - 4.985807 * u3)));
}

void GURBICH_ROUGHNESS(std::int32_t j, std::int32_t kp) {
    const std::int32_t gi = iong;
    k = kp;
    K = kp == 1 ? recoi(j, gi) : 1.0;
    if (!vpcalc(gi, kp)) return;
    N = vpN(gi, kp);
    A = vpA(gi, kp);
    B = vpB(gi, kp);
    g = exp_par(1, gi);
    c = exp_par(2, gi);
    nch = nchcompr(gi);
    ch1 = std::max(xini(gi, 1), 1);
    ch2 = std::min(xfin(gi, nrois(gi)), nch);
    // No window, no calibration or no kinematic factor: nothing can be moved.
    if (ch2 < ch1 || g == 0.0 || K <= 0.0) return;
    std::int32_t l1 = 0;
    std::int32_t l2 = 0;
    if (!surface_range(l1, l2)) {
        if (!empty_range_said) {
            say(" Surface roughness layers " + std::to_string(surf_lay1) + " to " +
                std::to_string(surf_lay2) + " hold no layer: correction not applied");
            empty_range_said = true;
        }
        return;
    }
    for (std::int32_t ch = ch1; ch <= ch2; ++ch) {
        if (kp == 2) {
            vp_Y0(ch) = totspc(ch, gi) - back(ch, gi);
            vp_E(ch) = ch * g + c;
        } else {
            vp_Y0(ch) = counts(ch);
        }
    }
    if (kp == 1 && !beam_energies(j)) return;
    for (std::int32_t ch = ch1; ch <= ch2; ++ch) vp_S(ch) = mean_stopping(vp_E(ch), kp, l1, l2);
    if (kp == 1) {
        for (std::int32_t ch = ch1; ch <= ch2; ++ch)
            vp_T(ch) = mean_stopping(ch * g + c, 2, l1, l2);
    }
    VP_ROUGHNESS();
    for (std::int32_t ch = ch1; ch <= ch2; ++ch) {
        if (kp == 2) {
            totspc(ch, gi) = static_cast<float>(vp_Y(ch) + back(ch, gi));
        } else {
            counts(ch) = static_cast<float>(vp_Y(ch));
        }
    }
}

void VP_ROUGHNESS() {
    if (sigma <= 0.0 || d <= 0.0) {
        const auto n = std::min(nchcompr(iong), static_cast<std::int32_t>(vp_Y.ubound(1)));
        for (std::int32_t ch = 1; ch <= n; ++ch) vp_Y(ch) = vp_Y0(ch);
        return;
    }
    density_factor = N * std::pow(B, A + 1.0) / GAMMA1(A + 1.0);
    // The sum of a channel ends once the gamma density has fallen below 1e-15 of its peak.
    const bool cut = !full_sum && A > 0.0 && B > 0.0;
    const double x_peak = cut ? A / B : 0.0;
    const double log_floor = cut ? A * std::log(x_peak) - A + std::log(1e-15) : 0.0;
    if (ch2 < ch1) return;
    const bool fast = path_table.build();
    // The tables, once through the checked accessors at both ends of the window.
    const double* Y0 = &vp_Y0(ch1);
    const double* S = &vp_S(ch1);
    const double* T = &vp_T(ch1);
    (void)vp_Y0(ch2);
    (void)vp_S(ch2);
    if (k == 1) (void)vp_T(ch2);
    auto at = [](const double* t, std::int32_t ch) { return t[ch - ch1]; };
    for (std::int32_t i = ch1; i <= ch2; ++i) {
        E0 = vp_E(i);
        R = 1.0;
        double sum = 0.0;
        // Neighbouring channels have their path integrals taken together; the terms are added
        // one by one in channel order, as YIELD gives them.
        constexpr std::int32_t most = PathTable::kLanes;
        std::int32_t lanes = 1;
        for (std::int32_t m = i + 1; m <= ch2; m += lanes) {
            lanes = fast ? std::min(most, ch2 - m + 1) : 1;
            double E1[most];
            double Rm[most];
            for (std::int32_t l = 0; l < lanes; ++l) {
                const std::int32_t ml = m + l;
                E1[l] = vp_E(ml);
                Rm[l] = 1.0;
                if (k == 1) {
                    Rm[l] = at(T, ml) > 0.0 && at(T, i) > 0.0 ? at(T, i) / at(T, ml) : 1.0;
                    E1[l] = E0 + (ml - i) * g;
                }
            }
            double P[most] = {};
            if (fast) {
                path_table.path(E0, E1, P, lanes);
            } else {
                P[0] = PATH(E0, E1[0]);
            }
            bool ended = false;
            for (std::int32_t l = 0; l < lanes && !ended; ++l) {
                const std::int32_t ml = m + l;
                R = Rm[l];
                // YIELD, with the path integral already taken.
                x_last = -1.0;
                const double y0 = at(Y0, ml);
                const double sm = at(S, ml);
                if (y0 <= 0.0 || sm <= 0.0) continue;
                const double x = (P[l] / sigma) / (K * R);
                x_last = x;
                if (x <= 0.0) continue;
                const double exponent = A * std::log(x) - B * x;
                sum += density_factor * std::exp(exponent) * y0 / (sigma * sm) * g / (K * R);
                if (cut && x > x_peak && exponent < log_floor) ended = true;
            }
            if (ended) break;
        }
        vp_Y(i) = sum + (1.0 - N) * vp_Y0(i);
    }
}

double YIELD(double E1, std::int32_t m) {
    if (vp_Y0(m) <= 0.0 || vp_S(m) <= 0.0) return 0.0;
    const double P = PATH(E0, E1);
    const double x = (P / sigma) / (K * R);
    x_last = x;
    if (x <= 0.0) return 0.0;
    // F(x) with its constant factor N B^a / Gamma(a) taken once per call.
    const double density = density_factor * std::exp(A * std::log(x) - B * x);
    return density * vp_Y0(m) / (sigma * vp_S(m)) * g / (K * R);
}

float SE_REALLAYER(float E, std::int32_t l, std::int32_t kp) {
    if (l == 0) return 1.0e-6f;
    const std::int32_t gi = iong;
    const float x = nraflag(gi) && kp == 2
                        ? (E < onnstop(gi) ? 0.0f : (E - onnstop(gi)) / cnnstop(gi) + 0.5f)
                        : E / xnnstop(gi) + 0.5f;
    const auto n = static_cast<std::int32_t>(held_index(x, 0, innstop, nnstop.name(), 2));
    float S = 0.0f;
    if (!stop_mol(gi)) {
        for (std::int32_t e = 1; e <= nels; ++e) S += amnt(e, l) * nnstop(e, n, gi, kp);
    } else {
        for (std::int32_t mo = 1; mo <= nmols; ++mo) {
            float T = 0.0f;
            if (f_stop_mol_iz1(gi, kp, mo)) {
                T = nnstop(nelstot_final + mo, n, gi, kp);
            } else {
                for (std::int32_t p = 1; p <= molnsub(mo); ++p) {
                    for (std::int32_t at = 1; at <= molnats(mo, p); ++at) {
                        T += nnstop(molflag(mo, p, at), n, gi, kp) * molsubcomp(mo, p) *
                             molcomp(mo, p, at);
                    }
                }
            }
            S += molamnt(mo, l) * T;
        }
    }
    return std::max(S, 0.0f);
}

double ST(double E) {
    const auto n = static_cast<std::int32_t>(held_index((E - c) / g, ch1, std::max(ch1, ch2 - 1), vp_S.name()));
    if (n + 1 > ch2) return vp_S(n);
    return vp_S(n) + (vp_S(n + 1) - vp_S(n)) / g * (E - n * g - c);
}

double PATHX(double E) {
    const double s = ST(E);
    // Where the extrapolated stopping is not positive the material adds no path.
    return s > 0.0 ? 1.0 / s : 0.0;
}

double PATH(double e0, double e1) {
    double s = 0.0;
    trapezoid([](double E) { return PATHX(E); }, e0, e1, s);
    return s;
}

double F(double x) {
    const double a = A + 1.0;
    return N * std::pow(B, a) * std::pow(x, A) * std::exp(-B * x) / GAMMA1(a);
}

double GAMMA1(double a) {
    const double ser = 1.000000000190015 + 76.18009172947146 / (a + 1.0) -
                       86.50532032941678 / (a + 2.0) + 24.01409824083091 / (a + 3.0) -
                       1.231739572450155 / (a + 4.0) + 0.001208650973866179 / (a + 5.0) -
                       5.395239384953e-06 / (a + 6.0);
    return (2.5066282746310002 / a) * ser * std::pow(a + 5.5, a + 0.5) * std::exp(-(a + 5.5));
}

void TRAPZD(const std::function<double(double)>& f, double a, double b, double& s, std::int32_t n) {
    trapezoid_stage(f, a, b, s, n);
}

void QTRAP(const std::function<double(double)>& f, double a, double b, double& s) {
    trapezoid(f, a, b, s);
}

}  // namespace qvr
