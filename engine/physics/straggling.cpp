/*
 * Computes the variance of energy-loss straggling as Bohr's value times a factor built from
 * effective charge, Chu's correction and a correlation term. ZETA4STRAGG tabulates these three
 * parts on an even energy grid for the elements and particle kinds of geometry iong,
 * stragg_corrected_factor joins them, and STRAGG2 applies the result to the Bohr variance. The
 * tables must be filled for a geometry before STRAGG2 uses them; with flagbohr equal to 1 they are
 * bypassed. STRAGG2 and the layer sums take the particle from ipart. ZETA, SCHU2 and SDELTA2 work
 * at a single energy without the tables.
 */
#include "engine/physics/straggling.hpp"

#include <algorithm>
#include <cmath>

#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr float kOneThird = 0.3333333f;
constexpr float kFourThirds = 1.3333334f;
constexpr float kTwoThirds = 0.6666667f;

// Chu's coefficients A1..A4 by target atomic number.
constexpr float kChu[92][4] = {
    {0.0f, 0.0f, 0.0f, 0.0f},                 // 1
    {-0.3291f, -0.8312f, 0.246f, -1.022f},    // 2
    {-0.5615f, -0.5898f, 0.5205f, -0.7258f},  // 3
    {-0.528f, -0.4981f, 0.5519f, -0.5865f},   // 4
    {-0.5125f, -0.4625f, 0.566f, -0.519f},    // 5
    {-0.5127f, -0.8595f, 0.5626f, -0.8721f},  // 6
    {-0.5174f, -1.193f, 0.5565f, -1.198f},    // 7
    {-0.5179f, -1.185f, 0.556f, -1.207f},     // 8
    {-0.5209f, -0.9355f, 0.559f, -1.025f},    // 9
    {-0.5255f, -0.7766f, 0.572f, -0.9412f},   // 10
    {-0.5776f, -0.6665f, 0.6598f, -0.8484f},  // 11
    {-0.6013f, -0.6045f, 0.7321f, -0.7671f},  // 12
    {-0.5781f, -0.5518f, 0.7605f, -0.6919f},  // 13
    {-0.5587f, -0.4981f, 0.7835f, -0.6195f},  // 14
    {-0.5466f, -0.4656f, 0.7978f, -0.5771f},  // 15
    {-0.5406f, -0.469f, 0.8031f, -0.5718f},   // 16
    {-0.5391f, -0.5061f, 0.8024f, -0.5974f},  // 17
    {-0.538f, -0.6483f, 0.7962f, -0.697f},    // 18
    {-0.5355f, -0.7722f, 0.7962f, -0.7839f},  // 19
    {-0.5329f, -0.772f, 0.7988f, -0.7846f},   // 20
    {-0.5335f, -0.7671f, 0.7984f, -0.7933f},  // 21
    {-0.5324f, -0.7612f, 0.7998f, -0.8031f},  // 22
    {-0.5305f, -0.73f, 0.8031f, -0.799f},     // 23
    {-0.5307f, -0.7178f, 0.8049f, -0.8216f},  // 24
    {-0.5248f, -0.6621f, 0.8165f, -0.7919f},  // 25
    {-0.518f, -0.6502f, 0.8266f, -0.7986f},   // 26
    {-0.5084f, -0.6408f, 0.8396f, -0.8048f},  // 27
    {-0.4967f, -0.6331f, 0.8549f, -0.8093f},  // 28
    {-0.4861f, -0.6508f, 0.8712f, -0.8432f},  // 29
    {-0.47f, -0.6186f, 0.8961f, -0.8132f},    // 30
    {-0.4545f, -0.572f, 0.9227f, -0.771f},    // 31
    {-0.4404f, -0.5226f, 0.9481f, -0.7254f},  // 32
    {-0.4288f, -0.4778f, 0.9701f, -0.685f},   // 33
    {-0.4199f, -0.4425f, 0.9874f, -0.6539f},  // 34
    {-0.4131f, -0.4188f, 0.9998f, -0.6332f},  // 35
    {-0.4089f, -0.4057f, 1.007f, -0.6218f},   // 36
    {-0.4039f, -0.3913f, 1.015f, -0.6107f},   // 37
    {-0.3987f, -0.3698f, 1.024f, -0.5938f},   // 38
    {-0.3977f, -0.3608f, 1.026f, -0.5852f},   // 39
    {-0.3972f, -0.36f, 1.026f, -0.5842f},     // 40
    {-0.3985f, -0.3803f, 1.02f, -0.6013f},    // 41
    {-0.3985f, -0.3979f, 1.015f, -0.6168f},   // 42
    {-0.3968f, -0.399f, 1.016f, -0.6195f},    // 43
    {-0.3971f, -0.4432f, 1.005f, -0.6591f},   // 44
    {-0.3944f, -0.4665f, 1.001f, -0.6825f},   // 45
    {-0.3924f, -0.5109f, 0.9921f, -0.7235f},  // 46
    {-0.3882f, -0.5158f, 0.9947f, -0.7343f},  // 47
    {-0.3838f, -0.5125f, 0.9999f, -0.737f},   // 48
    {-0.3786f, -0.4976f, 1.009f, -0.731f},    // 49
    {-0.3741f, -0.4738f, 1.02f, -0.7155f},    // 50
    {-0.3969f, -0.4496f, 1.032f, -0.6982f},   // 51
    {-0.3663f, -0.4297f, 1.043f, -0.6828f},   // 52
    {-0.363f, -0.412f, 1.053f, -0.6689f},     // 53
    {-0.3597f, -0.3964f, 1.062f, -0.6564f},   // 54
    {-0.3555f, -0.3809f, 1.072f, -0.6454f},   // 55
    {-0.3525f, -0.3607f, 1.082f, -0.6289f},   // 56
    {-0.3505f, -0.3465f, 1.09f, -0.6171f},    // 57
    {-0.3397f, -0.357f, 1.102f, -0.6384f},    // 58
    {-0.3314f, -0.3552f, 1.113f, -0.6441f},   // 59
    {-0.3235f, -0.3531f, 1.123f, -0.6498f},   // 60
    {-0.315f, -0.3483f, 1.136f, -0.6539f},    // 61
    {-0.306f, -0.3441f, 1.149f, -0.6593f},    // 62
    {-0.2968f, -0.3396f, 1.163f, -0.6649f},   // 63
    {-0.2935f, -0.3225f, 1.176f, -0.6527f},   // 64
    {-0.2797f, -0.3262f, 1.194f, -0.6722f},   // 65
    {-0.2704f, -0.3202f, 1.21f, -0.677f},     // 66
    {-0.2815f, -0.3227f, 1.248f, -0.6775f},   // 67
    {-0.288f, -0.3245f, 1.281f, -0.6801f},    // 68
    {-0.3034f, -0.3263f, 1.327f, -0.6778f},   // 69
    {-0.2936f, -0.3215f, 1.343f, -0.6835f},   // 70
    {-0.3282f, -0.32f, 1.398f, -0.665f},      // 71
    {-0.326f, -0.307f, 1.409f, -0.6552f},     // 72
    {-0.3511f, -0.3074f, 1.447f, -0.6442f},   // 73
    {-0.3501f, -0.3064f, 1.45f, -0.6442f},    // 74
    {-0.349f, -0.3027f, 1.455f, -0.6418f},    // 75
    {-0.3487f, -0.3048f, 1.457f, -0.6447f},   // 76
    {-0.3478f, -0.3074f, 1.46f, -0.6483f},    // 77
    {-0.3501f, -0.3283f, 1.454f, -0.6669f},   // 78
    {-0.3494f, -0.3373f, 1.455f, -0.6765f},   // 79
    {-0.3485f, -0.3373f, 1.456f, -0.6774f},   // 80
    {-0.3462f, -0.33f, 1.463f, -0.6728f},     // 81
    {-0.3462f, -0.3225f, 1.469f, -0.6662f},   // 82
    {-0.3453f, -0.3094f, 1.479f, -0.6553f},   // 83
    {-0.3844f, -0.3134f, 1.524f, -0.6412f},   // 84
    {-0.3848f, -0.3018f, 1.531f, -0.6303f},   // 85
    {-0.3862f, -0.2955f, 1.536f, -0.6237f},   // 86
    {-0.4262f, -0.2991f, 1.586f, -0.6115f},   // 87
    {-0.4278f, -0.291f, 1.59f, -0.6029f},     // 88
    {-0.4303f, -0.2817f, 1.594f, -0.5927f},   // 89
    {-0.4315f, -0.2719f, 1.601f, -0.5829f},   // 90
    {-0.4359f, -0.2914f, 1.605f, -0.601f},    // 91
    {-0.4365f, -0.2982f, 1.608f, -0.608f},    // 92
};

// Bohr's variance per unit amount and unit Z1^2 Z2 (keV^2 per 1e18 at/cm^2 through factg).
constexpr float kBohr = 0.26f;

// Effective-charge ratio zeta for z1, m1, target z2 with Fermi velocity vf, screening-length
// factor ambda, at energy E.
float zeta_of(float z1, float m1, float z2, float vf, float lambda, float energy) {
    // Written as negated comparisons so that a NaN also ends here with 0. A neutral or massless
    // particle would otherwise lead to a division by zero.
    if (!(z1 > 0.0f) || !(m1 > 0.0f)) return 0.0f;
    const float r = energy / m1;
    // Keeps the logarithm of r further down finite; r is the energy in keV per mass unit.
    if (!(r >= 1.0e-10f)) return 0.0f;
    // A hydrogen ion carries its full charge, as the stopping tables assume too. The formula
    // below is the heavy-ion one: its velocity term, divided by Z1^2, is a few per cent for
    // heavy ions but would lift a proton's ratio to about 1.3 near 2 MeV.
    if (z1 == 1.0f) return 1.0f;
    // A target without a Fermi velocity takes the limit vF -> 0 of the formula: the relative
    // velocity becomes the ion's own and ln(1 + x^2) / (2 vF^2) becomes 8 L^2 / 1.919^2.
    const bool no_fermi = !(vf > 0.0f);
    float vr;
    if (no_fermi) {
        // An energy of 25 keV per mass unit corresponds to the Bohr velocity, so the root gives
        // the ion's velocity in that unit.
        vr = std::sqrt(r / 25.0f);
    } else {
        const float v = std::sqrt(r / 25.0f) / vf;
        // The two forms of the relative velocity meet at v = 1: the upper gives vf x (1 + 1/5) =
        // 1.2 vf, the lower 0.75 vf x (1 + 2/3 - 1/15) = 1.2 vf. A slow ion tends to 0.75 vf, not
        // to 0, because the target electrons still move.
        if (v >= 1.0f) {
            vr = v * vf * (1.0f + 1.0f / (5.0f * v * v));
        } else {
            const float v2 = v * v;
            vr = 0.75f * vf * (1.0f + 2.0f * v2 / 3.0f - v2 * v2 / 15.0f);
        }
    }
    const float z23 = std::pow(z1, kTwoThirds);
    // The lower limits keep y from vanishing for slow ions. At y = 0.13 the exponent a is about
    // 0.0015, so the ionised fraction q is close to 0.
    const float y = std::max({0.13f, vr / z23, 1.0f / z23});
    const float a =
        0.38157f * y + 0.008983f * y * y - 0.803f * std::pow(y, 0.3f) + 1.3167f * std::pow(y, 0.6f);
    // Capping a at 50 doesn't change q, which is already 1 in single precision there; the clamp
    // keeps q within 0 and 1 should a come out negative.
    const float q = std::clamp(1.0f - std::exp(-std::min(a, 50.0f)), 0.0f, 1.0f);
    const float z13 = std::pow(z1, kOneThird);
    // Falls as q rises and can turn negative: with z1 = 18 and q = 1 the bracket is 0.8 - 1.2 =
    // -0.4. The maximum taken for l below replaces such a value.
    const float l0 = (0.8f - q * std::min(1.2f, 0.6f + z1 / 30.0f)) / z13;
    const float b = std::min(0.43f, std::max(0.32f, 0.12f + 0.025f * z1)) / z13;
    const float g = std::max(0.0f, 0.9f - 0.025f * z1);
    const float h = 0.025f * std::min(16.0f, z1);
    float bp;
    // bp is a lower limit for the screening length, shaped as a trapezoid in q. For z1 = 8, g is
    // 0.7 and h is 0.2: bp is 0 below q = 0.2, rises to b at 0.7, stays there up to 0.8 and falls
    // back to 0 at q = 1.
    if (q < 0.2f) {
        bp = 0.0f;
    } else if (q < g) {
        // Reached only with q at least 0.2 and below g, so g is above 0.2 here.
        bp = b * (q - 0.2f) / std::fabs(g - 0.2000001f);
    } else if (q < std::max(0.0f, 1.0f - h)) {
        bp = b;
    } else {
        bp = b * (1.0f - q) / h;
    }
    // bp is never negative, so neither is l, even where l0 is.
    const float l = std::max(bp, l0 * lambda);
    // The velocity term is largest where ln r = 7.6, near 2000 keV per mass unit.
    const float c = 7.6f - std::max(0.0f, std::log(r));
    float screened;
    if (no_fermi) {
        const float t = l / 1.919f;
        screened = (1.0f - q) * 8.0f * t * t;
    } else {
        const float x = 4.0f * vf * l / 1.919f;
        screened = (1.0f - q) / (2.0f * vf * vf) * std::log(1.0f + x * x);
    }
    // For z1 = 2 and z2 = 14 the velocity term adds at most (0.18 + 0.021) / 4, about 5 per cent.
    return (q + screened) * (1.0f + (0.18f + 0.0015f * z2) * std::exp(-c * c) / (z1 * z1));
}

// Energy per mass unit (MeV/u) of a particle of mass m1 (u) at E keV, the velocity variable of
// Chu's factor and of the correlation term; 0 for a particle without a mass.
float per_mass_mev(float energy, float m1) {
    return m1 > 0.0f ? energy / (1000.0f * m1) : 0.0f;
}

std::int32_t element_z(std::int32_t j) {
    // An entry outside the element array counts as atomic number 0, for which STRAGG2 returns no
    // straggling.
    if (j < z.lbound(1) || j > z.ubound(1)) return 0;
    return z(j);
}

}  // namespace

// The effective charge enters squared, as the ion's charge does in Bohr's formula, and scales
// Chu's factor but not the correlation term. Index i belongs to the grid of ZETA4STRAGG, which
// must have run for iong.
float stragg_corrected_factor(std::int32_t j, std::int32_t i, std::int32_t k) {
    const std::int32_t g = iong;
    const float zt = zeta_stragg(g, j, i, k);
    return zt * zt * schu2_stragg(g, j, i, k) + sdelta2_stragg(g, j, i, k);
}

void CHUCOEFF() {
    // Turns the table round: coefficient first, element second. SCHU2 reads kChu itself and
    // doesn't depend on this call.
    for (std::int32_t zz = 1; zz <= 92; ++zz) {
        for (std::int32_t c = 1; c <= 4; ++c) chucoef(c, zz) = kChu[zz - 1][c - 1];
    }
}

float SCHU2(float z2, float mev_per_u) {
    const std::int32_t iz = static_cast<std::int32_t>(std::lround(z2));
    // Tested before the energy, so hydrogen gives 1 even at zero energy.
    if (iz == 1) return 1.0f;
    // No coefficients outside the table: no correction.
    if (iz < 2 || iz > 92) return 1.0f;
    // The factor falls to 0 as the energy goes to 0 (all exponents are negative).
    if (!(mev_per_u > 0.0f)) return 0.0f;
    // At 1 MeV per mass unit both powers are 1; for z2 = 14 the factor is 1 / (1 - 0.5587 +
    // 0.7835), about 0.816.
    const float* a = kChu[iz - 1];
    return 1.0f / (1.0f + a[0] * std::pow(mev_per_u, a[1]) + a[2] * std::pow(mev_per_u, a[3]));
}

float SDELTA2(float z1, float z2, float mev_per_u) {
    if (!(z1 > 0.0f) || !(z2 > 0.0f)) return 0.0f;
    // Protons have their own fit in the plain energy per mass unit. Heavier ions share one fit in
    // a scaled energy, and its result is scaled back by the charges at the end.
    const bool proton = z1 == 1.0f;
    float b1, b2, b3, b4, e;
    if (proton) {
        b1 = 0.1955f;
        b2 = 0.6941f;
        b3 = 2.522f;
        b4 = 1.04f;
        e = mev_per_u;
    } else {
        b1 = 0.01273f;
        b2 = 0.03458f;
        b3 = 0.3931f;
        b4 = 3.812f;
        // For z1 = 2, z2 = 14 and 1 MeV per mass unit, e = 1 / (2.828 x 3.742), about 0.094.
        e = mev_per_u / (std::pow(z1, 1.5f) * std::pow(z2, 0.5f));
    }
    // A resonance shape in e whose width gg grows from 0, so the term vanishes at zero energy and
    // fades again at high energy. For a proton at 1 MeV, gg is about 1.63, den about 2.75 and d
    // about 0.116.
    const float gg = b3 * (1.0f - std::exp(-b4 * e));
    const float den = (e - b2) * (e - b2) + gg * gg;
    if (!(den > 0.0f)) return 0.0f;
    float d = b1 * gg / den;
    if (!proton) d *= std::pow(z1, kFourThirds) / std::pow(z2, kOneThird);
    return d;
}

// Evaluates the same formula as the tables, but at the exact energy and not at a grid point.
float ZETA(std::int32_t j, float energy, std::int32_t kind) {
    const std::int32_t g = iong;
    return zeta_of(static_cast<float>(z1(g, kind)), m1(g, kind), static_cast<float>(element_z(j)),
                   vfermi(j), ambda(g, kind), energy);
}

void ZETA4STRAGG() {
    const std::int32_t g = iong;
    // Pure Bohr straggling never looks at the tables, because STRAGG2 returns before using them.
    if (flagbohr(g) == 1) return;
    // With nrpflag set, only kind 1 gets a step and tables.
    const std::int32_t kinds = nrpflag(g) ? 1 : 2;
    // The element loop must not run past the second dimension of the tables, whatever the element
    // count.
    const std::int32_t nel =
        std::min<std::int32_t>(nelstot_final, static_cast<std::int32_t>(zeta_stragg.ubound(2)));
    for (std::int32_t k = 1; k <= kinds; ++k) {
        // The last grid point falls on emax_inout itself. The step is stored because
        // stragg_grid_index needs the same one to turn an energy into an index.
        const float step = emax_inout(g, k) / static_cast<float>(kStraggSteps);
        step_zeta_stragg(g, k) = step;
        const float fz1 = static_cast<float>(z1(g, k));
        const float fm1 = m1(g, k);
        const float lambda = ambda(g, k);
        for (std::int32_t j = 1; j <= nel; ++j) {
            const float fz2 = static_cast<float>(element_z(j));
            const float vf = vfermi(j);
            // Set directly instead of by the formulas, since SCHU2 would give 1 for hydrogen at
            // zero energy. With all three parts 0, the corrected factor at index 0 is 0 for every
            // element.
            zeta_stragg(g, j, 0, k) = 0.0f;
            schu2_stragg(g, j, 0, k) = 0.0f;
            sdelta2_stragg(g, j, 0, k) = 0.0f;
            for (std::int32_t i = 1; i <= kStraggSteps; ++i) {
                const float e = static_cast<float>(i) * step;
                const float per_mass = per_mass_mev(e, fm1);
                schu2_stragg(g, j, i, k) = SCHU2(fz2, per_mass);
                zeta_stragg(g, j, i, k) = zeta_of(fz1, fm1, fz2, vf, lambda, e);
                sdelta2_stragg(g, j, i, k) = SDELTA2(fz1, fz2, per_mass);
            }
        }
    }
}

// Uses the step stored by ZETA4STRAGG for iong and this kind, so that must have run first.
std::int32_t stragg_grid_index(float energy, std::int32_t kind) {
    return stragg_grid_entry(energy, step_zeta_stragg(iong, kind));
}

float STRAGG2(float energy, float amount, std::int32_t j) {
    const std::int32_t g = iong;
    const std::int32_t k = ipart;
    const std::int32_t iz1 = z1(g, k);
    const std::int32_t iz2 = element_z(j);
    // A neutron, an unknown element, or an energy or amount that is zero, negative or NaN gives no
    // straggling and no table access.
    if (iz1 == 0 || iz2 == 0 || !(energy > 0.0f) || !(amount > 0.0f)) return 0.0f;
    const float fz1 = static_cast<float>(iz1);
    const float f = f_strag(g);
    // f_strag scales the width, so it enters the variance squared: 1.1 raises the result by 21 per
    // cent. For z1 = 2, z2 = 14, f = 1 and amount 1 the value is 0.26 x 4 x 14 = 14.56.
    const float v = kBohr * f * f * fz1 * fz1 * static_cast<float>(iz2) * amount;
    if (flagbohr(g) == 1) return v;
    return v * stragg_corrected_factor(j, stragg_grid_index(energy, k), k);
}

// Variances of the elements add, so the result is a variance too, and a caller takes the root only
// after summing. p times the concentration cp is the amount of each element; elements that are
// absent are passed over.
float STRAGG2_LAYER(float energy, std::int32_t sublayer, float p) {
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= nels; ++j) {
        const float a = p * cp(sublayer, j);
        if (a > 0.0f) sum += STRAGG2(energy, a, j);
    }
    return sum;
}

// Gives the Bohr sum whatever flagbohr says, so it needs no tables; the energy serves only as a
// check for being positive.
float STRAGG2BOHR_LAYER(float energy, std::int32_t sublayer) {
    const std::int32_t g = iong;
    const std::int32_t iz1 = z1(g, ipart);
    if (iz1 <= 0 || !(energy > 0.0f)) return 0.0f;
    const float fz1 = static_cast<float>(iz1);
    const float f = f_strag(g);
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= nels; ++j) {
        // The amount comes from the sublayer's whole content ntot, converted by factg1 of the
        // geometry, whereas STRAGG2_LAYER is handed its amount as p.
        const float y = factg1(g) * ntot(g, sublayer) * cp(sublayer, j);
        const std::int32_t iz2 = element_z(j);
        if (y > 0.0f && iz2 > 0) sum += kBohr * fz1 * fz1 * f * f * y * static_cast<float>(iz2);
    }
    return sum;
}

}  // namespace qvr
