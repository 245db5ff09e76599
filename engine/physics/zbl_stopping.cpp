/*
 * Computes the electronic stopping of an ion in a single element, with an older coefficient family
 * and the 2000 family side by side. In both, the energy is divided by the projectile mass and the
 * proton fit is evaluated; helium and heavier ions scale that proton value by the square of an
 * effective charge. The pure functions take all their data as arguments, and the routines at the
 * end feed them from the shared arrays for the geometry in `iong`. Those arrays must be filled
 * before such a call. Projectiles or targets without a valid atomic number give 0.
 */
#include "engine/physics/zbl_stopping.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/stopping_state.hpp"

namespace qvr {

namespace {

constexpr int kTableRows = 92;  // rows 1..92 belong to elements; row 93 holds the grids
constexpr int kGridRow = 93;

inline float pw(float a, float b) {
    return std::pow(a, b);
}

// Straight line through (x1, y1) and (x2, y2), evaluated at x.
inline float line_at(float x, float x1, float y1, float x2, float y2) {
    // Equal abscissae would divide by zero. An x outside the interval is extrapolated, which the
    // table lookups rely on at the ends of their grids.
    if (x2 == x1) return y1;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// The helium fraction polynomial of both families, at B = ln(max(1, e)).
inline float helium_polynomial(float b) {
    // At b = 0 this is 0.2865, a fraction of 1 - exp(-0.2865) = 0.249; times 4, helium at 1 keV/u
    // stops at about the proton value.
    return 0.2865f +
           b * (0.1266f + b * (-0.001429f + b * (0.02402f + b * (-0.01135f + b * 0.001475f))));
}

// Relative velocity, reduced velocity and ionisation fraction of a heavier ion.
struct HeavyIonState {
    float yr = 0;
    float q = 0;
};

// Needs a positive vf, which divides here. The two branches meet at v = 1, where both give vr =
// 1.2 vf; at rest vr is 0.75 vf.
HeavyIonState heavy_ion_state(float z1, float e, float vf) {
    // 25 keV/u corresponds to velocity 1, so e = 100 with vf = 1 gives v = 2 and vr = 2.1.
    const float v = std::sqrt(std::max(0.0f, e) / 25.0f) / vf;
    float vr;
    if (v >= 1.0f) {
        vr = vf * v * (1.0f + 1.0f / (5.0f * v * v));
    } else {
        const float v2 = v * v;
        vr = 0.75f * vf * (1.0f + 2.0f * v2 / 3.0f - v2 * v2 / 15.0f);
    }
    const float z23 = pw(z1, 2.0f / 3.0f);
    HeavyIonState s;
    // The floor is 1/z23 up to Z1 = 21 and 0.13 from 22 on. The heavy-ion functions detect low
    // velocity by comparing yr with this same maximum, so the expressions must change together.
    s.yr = std::max({0.13f, vr / z23, 1.0f / z23});
    const float a = -0.803f * pw(s.yr, 0.3f) + 1.3167f * pw(s.yr, 0.6f) + 0.38157f * s.yr +
                    0.008983f * s.yr * s.yr;
    // At yr = 0.13 the exponent is only about 0.0015, so the ion is almost neutral; the clamp
    // keeps q within 0 to 1.
    s.q = std::clamp(1.0f - std::exp(-std::min(a, 50.0f)), 0.0f, 1.0f);
    return s;
}

// Effective-charge fraction from the ionisation fraction and the screening length.
float zeta_from(float z1, int z2, float e, float vf, float q, float l, float c0) {
    const float t = 4.0f * l * vf / 1.919f;
    // A fully stripped ion, q = 1, gives exactly 1 here; the second part adds the charge seen in
    // close collisions.
    const float first = q + (1.0f - q) / (2.0f * vf * vf) * std::log(1.0f + t * t);
    // Needs e above 0. The correction peaks at ln(e) = 7.6, about 2000 keV/u: for Z1 = 6 in
    // silicon with c0 = 0.18 it is 1 + 0.201 / 36 = 1.0056. Cutting the logarithm at 0 leaves it
    // negligible below 1 keV/u.
    const float d = 7.6f - std::max(0.0f, std::log(e));
    const float second =
        1.0f + (c0 + 0.0015f * static_cast<float>(z2)) / (z1 * z1) * std::exp(-d * d);
    return first * second;
}

// Takes the larger of a piecewise curve l1 and a line l0 scaled by ambda. For Z1 = 6, l1 rises
// from q = 0.2 to 0.75, stays level to 0.85 and falls to 0 at q = 1. Below q = 0.2 only l0 counts.
float older_screening_length(float z1, float q, float ambda) {
    const float z13 = pw(z1, 1.0f / 3.0f);
    float l1 = 0.0f;
    if (q >= 0.2f) {
        const float b = std::min(0.43f, std::max(0.32f, 0.12f + 0.025f * z1)) / z13;
        const float q1 = std::max(0.0f, 0.9f - 0.025f * z1);
        const float zc = 0.025f * std::min(16.0f, z1);
        if (q < q1) {
            // The offset in 0.2000001 keeps the divisor away from zero where q1 is 0.2, as for Z1
            // = 28.
            l1 = b * (q - 0.2f) / std::fabs(q1 - 0.2000001f);
        } else if (q < std::max(0.0f, 1.0f - zc)) {
            l1 = b;
        } else {
            l1 = b * (1.0f - q) / zc;
        }
    }
    // For heavy ions this turns negative as q nears 1 (Z1 = 30 gives 0.8 - 1.2), and the maximum
    // below then falls back on l1.
    const float l0 = (0.8f - q * std::min(1.2f, 0.6f + z1 / 30.0f)) / z13 * ambda;
    return std::max(l1, l0);
}

float table_screening_length(const ZblTable& t, int z1, float q) {
    // Finds the first grid column not below q. The clamp keeps both columns of the interval within
    // 22 to 39, so a q beyond either end extends the nearest interval.
    int c = 22;
    while (c <= 39 && !(q <= t(kGridRow, c))) ++c;
    const int c1 = std::clamp(c - 1, 22, 38);
    const float l = line_at(q, t(kGridRow, c1), t(z1, c1), t(kGridRow, c1 + 1), t(z1, c1 + 1));
    // The table entries are lengths times the cube root of Z1, which is divided out here.
    return l / pw(static_cast<float>(z1), 1.0f / 3.0f);
}

// No upper bound is needed because the older family gets its coefficients from the caller and does
// not index a table by z2.
bool valid_target(int z2) {
    return z2 >= 1;
}
// Stops at 92 because row 93 would be read as an element although it holds grid values.
bool in_table(int z) {
    return z >= 1 && z <= kTableRows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Older family.

float zbl90_proton_sp(const ZblCoefficients& a, int z2, float x) {
    // This coefficient stands inside the logarithm below; a value of 0 or less means no stopping.
    if (a[6] <= 0.0f) return 0.0f;
    // The fit is held at 25 keV/u and scaled down from there, so the curve is continuous at the
    // knee. For silicon at 6.25 keV/u the factor is 0.25^0.45 = 0.536, for carbon 0.25^0.25 =
    // 0.707.
    const float y = std::max(25.0f, x);
    const float slow = a[0] * pw(y, a[1]) + a[2] * pw(y, a[3]);
    const float shigh = a[4] / pw(y, a[5]) * std::log(a[6] / y + a[7] * y);
    float s = slow * shigh / (slow + shigh);
    if (x <= 25.0f) {
        const float p = z2 > 6 ? 0.45f : 0.25f;
        s *= pw(std::max(0.0f, x) / 25.0f, p);
    }
    return s;
}

float zbl90_proton(float m1, int z2, float energy, const ZblCoefficients& a) {
    if (!valid_target(z2)) return 0.0f;
    return zbl90_proton_sp(a, z2, energy / m1);
}

float zbl90_helium(float m1, int z2, float energy, const ZblCoefficients& a) {
    if (!valid_target(z2)) return 0.0f;
    const float e = energy / m1;
    if (e < 1e-10f) return 0.0f;
    // Below 1 keV/u both the fraction and the proton value stay at their 1 keV/u level, and the
    // square root alone carries the energy: e = 0.25 gives half.
    const float h = std::max(1.0f, e);
    const float fraction = 1.0f - std::exp(-std::min(30.0f, helium_polynomial(std::log(h))));
    float s = fraction * 4.0f * zbl90_proton_sp(a, z2, h);
    if (e <= 1.0f) s *= std::sqrt(e / 1.0f);
    return s;
}

// Has no checks of its own: e, vfermi and z1 must be positive, because they end up in a logarithm
// or a divisor.
float zbl90_zeta(int z1, int z2, float e, float vfermi, float ambda) {
    const float fz1 = static_cast<float>(z1);
    const HeavyIonState st = heavy_ion_state(fz1, e, vfermi);
    const float l = older_screening_length(fz1, st.q, ambda);
    return zeta_from(fz1, z2, e, vfermi, st.q, l, 0.18f);
}

float zbl90_heavy(int z1, float m1, int z2, float energy, const ZblCoefficients& a, float vfermi,
                  float ambda) {
    if (!valid_target(z2)) return 0.0f;
    const float e = energy / m1;
    if (e < 1e-10f || a[6] <= 0.0f) return 0.0f;
    const float fz1 = static_cast<float>(z1);
    const HeavyIonState st = heavy_ion_state(fz1, e, vfermi);
    const float l = older_screening_length(fz1, st.q, ambda);
    const float zeta = zeta_from(fz1, z2, e, vfermi, st.q, l, 0.18f);
    const float z23 = pw(fz1, 2.0f / 3.0f);
    const float zz = zeta * fz1;
    // Above the floor the ion's own velocity is used directly in the proton fit.
    if (st.yr > std::max(0.13f, 1.0f / z23)) return zbl90_proton_sp(a, z2, e) * zz * zz;
    // Low velocity: the stopping at the lowest velocity of the formula, scaled by a power of
    // the energy ratio.
    const float w = std::max(1.0f, 0.13f * z23);
    // The larger root of v + vf^2 / (5 v) = w, the high-velocity form of vr set equal to the
    // floor. With Z1 = 6 and vf = 1, w is 1, vmin is 0.724 and eee about 13.1 keV/u. A negative
    // radicand is cut to 0, leaving w / 2.
    const float vmin = 0.5f * (w + std::sqrt(std::max(0.0f, w * w - 0.8f * vfermi * vfermi)));
    const float eee = 25.0f * vmin * vmin;
    const float r = e / eee;
    float p = 0.5f;
    // The half added to fz1 makes the limit Z1 = 18: argon in silicon takes 0.35, potassium 0.5.
    if (z2 == 6 || ((z2 == 14 || z2 == 32) && fz1 + 0.5f <= 19.0f)) p = 0.35f;
    float s = zbl90_proton_sp(a, z2, eee) * zz * zz * pw(r, p);
    if (z2 == 6) s *= pw(r, 0.75f * p) / pw(r, p);  // carbon: power 0.2625 in all
    return s;
}

// Only the heavy-ion branch uses vfermi and ambda; for protons and helium they have no influence.
float zbl90_se(int z1, float m1, int z2, float energy, const ZblCoefficients& a, float vfermi,
               float ambda) {
    if (z1 < 1) return 0.0f;
    if (z1 == 1) return zbl90_proton(m1, z2, energy, a);
    if (z1 == 2) return zbl90_helium(m1, z2, energy, a);
    return zbl90_heavy(z1, m1, z2, energy, a, vfermi, ambda);
}

// ---------------------------------------------------------------------------------------------
// 2000 family.

float zbl00_proton_sp(const ZblTable& t, int z2, float x) {
    if (!in_table(z2)) return 0.0f;
    auto c = [&](int n) { return t(z2, n); };
    // Above 10000 keV/u a separate form in ln(x)/x takes over. There xx is small but positive, so
    // the last division is defined.
    if (x > 10000.0f) {
        const float xx = std::log(x) / x;
        return c(17) + c(18) * xx + c(19) * xx * xx + c(20) / xx;
    }
    // Same scheme as the older family with the knee at 10 keV/u, and 0.35 instead of 0.25 for
    // targets up to carbon.
    const float y = std::max(10.0f, x);
    const float slow = c(9) * pw(y, c(10)) + c(11) * pw(y, c(12));
    const float shigh = c(13) / pw(y, c(14)) * std::log(c(15) / y + c(16) * y);
    float s = slow * shigh / (slow + shigh);
    if (x <= 10.0f) {
        const float p = z2 > 6 ? 0.45f : 0.35f;
        s *= pw(std::max(0.0f, x) / 10.0f, p);
    }
    return s;
}

float zbl00_proton(float m1, int z2, float energy, const ZblTable& t) {
    if (!in_table(z2) || energy <= 1e-10f) return 0.0f;
    return zbl00_proton_sp(t, z2, energy / m1);
}

float zbl00_helium(float m1, int z2, float energy, const ZblTable& t) {
    if (!in_table(z2) || energy <= 1e-10f) return 0.0f;
    const float e = energy / m1;
    const float h = std::max(1.0f, e);
    const float b = std::log(h);
    const float d = 7.6f - b;
    // Squared below because it corrects a charge: for silicon its peak is 1.0077, which raises the
    // stopping by about 1.5 %.
    const float g = 1.0f + (0.007f + 0.00005f * static_cast<float>(z2)) * std::exp(-d * d);
    const float fraction = (1.0f - std::exp(-std::min(30.0f, helium_polynomial(b)))) * g * g;
    // Passes e rather than h, unlike the older family, so below 1 keV/u the proton power law acts
    // on top of the square root. In silicon e = 0.25 gives 0.268 of the value at 1.
    float s = fraction * 4.0f * zbl00_proton_sp(t, z2, e);
    if (e <= 1.0f) s *= std::sqrt(e / 1.0f);
    return s;
}

float zbl00_target_correction(const ZblTable& t, int z2, float x) {
    int c = 41;
    while (c <= 53 && !(x < t(kGridRow, c))) ++c;
    // Outside the grid the first or last interval is extended instead of the factor being held;
    // callers limit x themselves.
    const int c1 = std::clamp(c - 1, 41, 53);
    return line_at(x, t(kGridRow, c1), t(z2, c1), t(kGridRow, c1 + 1), t(z2, c1 + 1));
}

float zbl00_zeta(int z1, int z2, float e, const ZblTable& t) {
    if (!in_table(z1) || !in_table(z2)) return 0.0f;
    const float fz1 = static_cast<float>(z1);
    const float vf = t(z2, 7);
    const HeavyIonState st = heavy_ion_state(fz1, e, vf);
    const float l = table_screening_length(t, z1, st.q);
    return zeta_from(fz1, z2, e, vf, st.q, l, 0.08f);
}

float zbl00_heavy(int z1, float m1, int z2, float energy, const ZblTable& t) {
    if (!in_table(z1) || !in_table(z2) || energy <= 1e-10f) return 0.0f;
    const float e = energy / m1;
    const float fz1 = static_cast<float>(z1);
    const float vf = t(z2, 7);
    const HeavyIonState st = heavy_ion_state(fz1, e, vf);
    const float l = table_screening_length(t, z1, st.q);
    const float zeta = zeta_from(fz1, z2, e, vf, st.q, l, 0.08f);
    const float z23 = pw(fz1, 2.0f / 3.0f);
    const float zz = fz1 * fz1 * zeta * zeta;
    if (st.yr > std::max(0.13f, 1.0f / z23)) {
        // Only the correction is capped: at 20000 keV/u the proton value uses the true energy
        // while the factor is the one at 9999.
        return zbl00_proton_sp(t, z2, e) * zz *
               zbl00_target_correction(t, z2, std::min(e, 9999.0f));
    }
    const float w = std::max(1.0f, 0.13f * z23);
    const float vmin = 0.5f * (w + std::sqrt(std::max(0.0f, w * w - 0.8f * vf * vf)));
    const float eee = 25.0f * vmin * vmin;
    float p;
    // Lithium is tested first, so its 0.55 holds for each target. Otherwise oxygen takes 0.375 in
    // carbon and silicon but 0.47 in gold, and from Z1 = 18 on silicon gives 0.47 as well.
    if (z1 == 3) {
        p = 0.55f;
    } else if (z2 > 6 && (z1 > 17 || (z2 != 14 && z2 != 32))) {
        p = 0.47f;
    } else {
        p = 0.375f;
    }
    // Multiplying by m1 restores a total energy, so the cut-off is the one zbl00_proton applies.
    const float sp = m1 * eee <= 1e-10f ? 0.0f : zbl00_proton_sp(t, z2, eee);
    // The proton value and the correction are taken at eee, while zz was formed at the actual
    // energy.
    return zz * sp * zbl00_target_correction(t, z2, std::min(eee, 9999.0f)) * pw(e / eee, p);
}

float zbl00_se(int z1, float m1, int z2, float energy, const ZblTable& t) {
    if (z1 < 1) return 0.0f;
    if (z1 == 1) return zbl00_proton(m1, z2, energy, t);
    if (z1 == 2) return zbl00_helium(m1, z2, energy, t);
    return zbl00_heavy(z1, m1, z2, energy, t);
}

// ---------------------------------------------------------------------------------------------
// Routines of the shared state.

ZblCoefficients zbl90_coefficients(std::int32_t iel, std::int32_t k) {
    ZblCoefficients a{};
    // Shifts from the 1-based shared array to the 0-based a, so a[6] is coefficient 7.
    for (int n = 0; n < 8; ++n) a[n] = mcoeff(iong, k, iel, n + 1);
    return a;
}

void ZBL_SE(float& result, std::int32_t iel, float energy, std::int32_t k) {
    // The projectile is looked up at each call, so a change of `iong` or z1 takes effect at once.
    const int zi = z1(iong, k);
    if (zi < 1 || z(iel) < 1) {
        result = 0.0f;
    } else if (zi == 1) {
        NPSTOP(result, iel, energy, k);
    } else if (zi == 2) {
        NHESTOP(result, iel, energy, k);
    } else {
        NHVYSTP(result, iel, energy, k);
    }
}

void ZBL00_SE(float& result, std::int32_t iel, float energy, std::int32_t k) {
    const int zi = z1(iong, k);
    if (zi < 1 || z(iel) < 1) {
        result = 0.0f;
    } else if (zi == 1) {
        PSTOP00(result, iel, energy, k);
    } else if (zi == 2) {
        HESTOP00(result, iel, energy, k);
    } else {
        HVYSTOP00(result, iel, energy, k);
    }
}

void NPSTOP(float& result, std::int32_t iel, float energy, std::int32_t k) {
    // Treats slot k as a proton of mass m1 without looking at z1; choosing the right routine is up
    // to ZBL_SE or the caller.
    result =
        z(iel) < 1 ? 0.0f : zbl90_proton(m1(iong, k), z(iel), energy, zbl90_coefficients(iel, k));
}

void NHESTOP(float& result, std::int32_t iel, float energy, std::int32_t k) {
    result =
        z(iel) < 1 ? 0.0f : zbl90_helium(m1(iong, k), z(iel), energy, zbl90_coefficients(iel, k));
}

void NHVYSTP(float& result, std::int32_t iel, float energy, std::int32_t k) {
    result = z(iel) < 1 ? 0.0f
                        : zbl90_heavy(z1(iong, k), m1(iong, k), z(iel), energy,
                                      zbl90_coefficients(iel, k), vfermi(iel), ambda(iong, k));
}

void PSTOP00(float& result, std::int32_t iel, float energy, std::int32_t k) {
    // No check of z(iel) is needed here, since the pure function returns 0 outside rows 1 to 92.
    result = zbl00_proton(m1(iong, k), z(iel), energy, stopc);
}

void HESTOP00(float& result, std::int32_t iel, float energy, std::int32_t k) {
    result = zbl00_helium(m1(iong, k), z(iel), energy, stopc);
}

void HVYSTOP00(float& result, std::int32_t iel, float energy, std::int32_t k) {
    // Unlike NHVYSTP this passes neither vfermi nor ambda: the 2000 family takes its Fermi
    // velocity and screening from stopc.
    result = zbl00_heavy(z1(iong, k), m1(iong, k), z(iel), energy, stopc);
}

}  // namespace qvr
