/*
 * Averages the kinematic factor and the screened cross section over Gaussian-weighted scattering
 * angles and stores the ratios that the look-ups later return. Both builders work on the current
 * geometry `iong` and sample by overwriting its shared sine and cosine entries, so nothing else
 * may read those while a builder runs. The look-ups walk tables whose energies fall with the
 * index, carrying the position in the caller's `pos`. k_as must be filled by KINEM_ANGULAR_SPREAD
 * before K_ANGULAR_SPREAD can read it.
 */
#include "engine/physics/angular_spread.hpp"

#include <cmath>

#include "engine/driver/kinematics.hpp"
#include "engine/physics/interp.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/slab_helpers.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// The trigonometric entries of geometry g that KINEM_F and SIG_TRIG read, kept while the
// builders sample other angles and put back afterwards.
struct SavedAngle {
    std::int32_t g;
    float s, c, s2;
    explicit SavedAngle(std::int32_t geo) : g(geo), s(sith(g)), c(coth(g)), s2(sithsq(g)) {}
    // Sine, cosine and squared sine change together; a stale sithsq would mix two angles in one
    // evaluation.
    void set(float angle) const {
        const float sv = std::sin(angle);
        sith(g) = sv;
        coth(g) = std::cos(angle);
        sithsq(g) = sv * sv;
    }
    // Restoring in the destructor covers each way out of a builder, early returns included.
    ~SavedAngle() {
        sith(g) = s;
        coth(g) = c;
        sithsq(g) = s2;
    }
};

// The mean of f over the sampled scattering angles around theta, relative to f at theta; 1
// for no spread or where f vanishes at theta.
template <class F>
float sampled_ratio(const SavedAngle& saved, float theta, float sigma, F f) {
    // Written as a negated test so that a NaN spread also gives 1; the shared angle is still
    // untouched here.
    if (!(sigma > 0.0f)) return 1.0f;
    const AngularSampling s = angular_sampling(sigma);
    saved.set(theta);
    const float f0 = f(theta);
    // f0 is the divisor at the end, so a zero, negative or NaN value has to leave here.
    if (!(f0 > 0.0f)) return 1.0f;
    float sum = s.w[0] * f0;
    float weight = s.w[0];
    for (int i = 1; i <= 100; ++i) {
        float both = 0.0f;
        for (int sign : {1, -1}) {
            // Near 0 or 180 degrees a sample can step past the end of the range, hence ANGLE0_180
            // before the angle is set.
            const float a = ANGLE0_180(theta + static_cast<float>(sign * i) * s.h);
            saved.set(a);
            both += f(a);
        }
        sum += s.w[i] * both;
        weight += 2.0f * s.w[i];
    }
    saved.set(theta);
    // Dividing by the summed weight takes out the rounding left in the normalised weights.
    return sum / weight / f0;
}

// One look-up on T(j, 1) energies, T(j, v) values, points 1 .. n.
template <class T>
float table_lookup(T t, std::int32_t n, std::int32_t v, float energy, std::int32_t& pos,
                   const char* label, bool with_column) {
    // The caller's position may come from another table, so it is first brought into 1 .. n.
    if (pos < 1) pos = 1;
    if (pos > n) pos = n;
    std::int32_t j = pos < n ? pos : n - 1;
    float out;
    // An energy at or above the current point takes that point's value without searching back.
    // With energies 2000, 1800, 1600, a look-up at 1700 moves pos to 2; asking for 1900 afterwards
    // returns the value at 1800. Energies along one path must therefore fall, or pos be set back
    // to 1.
    if (energy >= t(pos, 1)) {
        out = t(pos, v);
    } else if (energy <= t(n, 1)) {
        out = t(n, v);
    } else {
        // The last point's value stands if no interval brackets the energy.
        out = t(n, v);
        for (std::int32_t k = pos; k <= n - 1; ++k) {
            j = k;
            if (t(k, 1) >= energy && energy >= t(k + 1, 1)) {
                pos = k;
                out = INTERP2PTS(t(k, 1), t(k, v), t(k + 1, 1), t(k + 1, v), energy);
                break;
            }
        }
    }
    // A value of zero or less is logged with its bracketing points but still returned unchanged.
    // With n = 1 there is no pair to print, and j would be 0.
    if (out <= 0.0f && n >= 2 && j >= 1) {
        const std::string line =
            with_column ? list_out(label, v, t(j, 1), t(j, v), t(j + 1, 1), t(j + 1, v), energy)
                        : list_out(label, t(j, 1), t(j, v), t(j + 1, 1), t(j + 1, v), energy);
        samplelog::write(line);
        console() << line << '\n';
    }
    return out;
}

// Points of element iel's own table when the geometry has path tables; 0 otherwise.
std::int32_t lookup_points(std::int32_t iel) {
    // A count of 0 makes both look-ups return the neutral factor 1 and leave pos alone.
    const std::int32_t g = iong;
    if (n_s_as(g) == 0 || fwhmconv(g, iel) != 4) return 0;
    return idepth(g, iel);
}

}  // namespace

AngularSampling angular_sampling(float sigma) {
    AngularSampling s;
    const float delta = 3.0f * sigma / 100.0f;
    float total = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        // Written without sigma, so the weights are the same for each spread and sigma = 0 causes
        // no division by zero. The outermost weight is exp(-4.5), about 0.011 of the central one.
        const float x = static_cast<float>(i) * 0.03f;  // i * delta / sigma
        s.w[i] = std::exp(-x * x / 2.0f);
        // Off-centre weights count twice because each serves both sides.
        total += i == 0 ? s.w[i] : 2.0f * s.w[i];
    }
    for (float& w : s.w) w /= total;
    s.h = 3.14159265f * (delta * 3.14159265f / 180.0f) * 0.5f;
    return s;
}

void KINEM_ANGULAR_SPREAD(std::int32_t iel) {
    const std::int32_t g = iong;
    if (fwhmconv(g, iel) != 4) return;
    const std::int32_t n = idepth(g, iel);
    if (n < 1) return;
    const SavedAngle saved(g);
    const float theta = exp_par(7, g);
    for (std::int32_t m = 1; m <= n - 1; ++m) {
        k_as(iel, m, g, 1) = depth(g, iel, 1, m);
        // KINEM_F takes no angle: it reads the entries that sampled_ratio has just set, so the
        // lambda ignores its argument.
        k_as(iel, m, g, 2) =
            sampled_ratio(saved, theta, d_ascatt(g, iel, m), [iel](float) { return KINEM_F(iel); });
    }
    k_as(iel, n, g, 1) = depth(g, iel, 1, n);
    // The last point copies the ratio of the one before it instead of using its own spread; a
    // table of one point gets 1.
    k_as(iel, n, g, 2) = n >= 2 ? k_as(iel, n - 1, g, 2) : 1.0f;
}

void XSECTION_ANGULAR_SPREAD(std::int32_t iel) {
    const std::int32_t g = iong;
    if (fwhmconv(g, iel) != 4) return;
    const std::int32_t n = idepth(g, iel);
    if (n < 1) return;
    const SavedAngle saved(g);
    const float theta = exp_par(7, g);
    // Isotopes beyond the second extent of x_as are left out, which keeps the writes below in
    // bounds.
    const std::int32_t isotopes = std::min<std::int32_t>(nisotop(iel), x_as.ubound(2));
    float sigma = d_ascatt(g, iel, 1);
    for (std::int32_t j = 1; j <= icross; ++j) {
        const float e = static_cast<float>(j) * scross(g);
        // Point n holds the lowest energy and point 1 the highest; outside the table the spread of
        // the nearer end is held.
        if (e < depth(g, iel, 1, n)) {
            sigma = d_ascatt(g, iel, n);
        } else if (e > depth(g, iel, 1, 1)) {
            sigma = d_ascatt(g, iel, 1);
        } else {
            bool found = false;
            for (std::int32_t m = n; m >= 2; --m) {
                if (depth(g, iel, 1, m) <= e && e <= depth(g, iel, 1, m - 1)) {
                    sigma = INTERP2PTS(depth(g, iel, 1, m), d_ascatt(g, iel, m),
                                       depth(g, iel, 1, m - 1), d_ascatt(g, iel, m - 1), e);
                    found = true;
                    break;
                }
            }
            if (!found) console() << "bleurk\n";
        }
        if (f_nonruth(iel, g)) continue;
        for (std::int32_t k = 1; k <= isotopes; ++k) {
            // SIG_TRIG depends on the shared angle entries while SCREEN is given the angle
            // directly, so both see the same sample. A negative screening factor counts as 0.
            x_as(iel, k, j, g) = sampled_ratio(saved, theta, sigma, [iel, k, e](float a) {
                return SIG_TRIG(iel, k) * std::max(0.0f, SCREEN(iel, e, a));
            });
            // Grid index 0 has no energy of its own to sample and takes the ratio of point 1.
            if (j == 1) x_as(iel, k, 0, g) = x_as(iel, k, 1, g);
        }
        for (std::int32_t k = 1; k <= isotopes; ++k) f_d_ascatt(iel, k, g) = true;
    }
}

void K_ANGULAR_SPREAD(std::int32_t iel, float energy, std::int32_t& pos, float& out) {
    const std::int32_t n = lookup_points(iel);
    if (n <= 0) {
        out = 1.0f;
        return;
    }
    const std::int32_t g = iong;
    out = table_lookup([iel, g](std::int32_t j, std::int32_t c) { return k_as(iel, j, g, c); },
                       n, 2, energy, pos, "auxk 0:", false);
}

void S_ANGULAR_SPREAD(std::int32_t iel, float energy, std::int32_t k, std::int32_t& pos,
                      float& out) {
    const std::int32_t n = lookup_points(iel);
    if (n <= 0) {
        out = 1.0f;
        return;
    }
    const std::int32_t g = iong;
    // Column 1 holds the energies, so the way in is column 2 and the way out column 3.
    out = table_lookup([iel, g](std::int32_t j, std::int32_t c) { return s_as(iel, j, g, c); },
                       n, k + 1, energy, pos, "auxs 0:", true);
}

}  // namespace qvr
