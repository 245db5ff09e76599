/*
 * Computes, for elastic scattering and elastic recoil, the share of the beam energy a detected
 * particle keeps and the angular part of the Rutherford cross section. IKINEM_SIGMA_ONCE first
 * picks the heaviest element or the recoil element, and IKINEM_SIGMA then fills the tables per
 * element and per isotope for the current angles. The isotope entries deltak are differences from
 * the factor at the element's mean mass, which is why recoi is filled before them. KINEM_F and
 * SIG_TRIG give single values from the same formulas without touching the tables.
 */
#include "engine/driver/kinematics.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Lab-frame angular factor of elastic backscattering of mass m1 on mass m2:
// 4 (m2 cos + g)^2 / (m2 sin^4 g) with g = sqrt(m2^2 - m1^2 sin^2). Close to 180 degrees the
// quotient is 0/0 and its limit (1 - m1^2/m2^2)^2 is taken. Where g^2 <= 0 the mass cannot
// scatter to this angle at all: 0, never a root of a negative number or a pole.
float backscatter_factor(float mass1, float mass2, float cos_t, float sin_sq) {
    // This cosine corresponds to about 179.92 degrees; beyond it the limit replaces the quotient.
    if (cos_t > -0.999999f) {
        const float g2 = mass2 * mass2 - mass1 * mass1 * sin_sq;
        // Written as a negated test so that a NaN from bad masses also returns 0.
        if (!(g2 > 0.0f)) return 0.0f;
        const float g = std::sqrt(g2);
        const float num = mass2 * cos_t + g;
        return 4.0f * num * num / (mass2 * sin_sq * sin_sq * g);
    }
    const float q = 1.0f - (mass1 * mass1) / (mass2 * mass2);
    return q * q;
}

// Lab-frame angular factor of an elastic recoil of mass m2 at recoil angle phi:
// 4 (m1 + m2)^2 / (m2^2 cos^3 phi); 0 at and beyond 90 degrees, where no recoil goes.
float recoil_factor(float mass1, float mass2, float cos_t, float cos_cub) {
    if (!(cos_t > 0.0f)) return 0.0f;
    const float sum = mass1 + mass2;
    return 4.0f * sum * sum / (mass2 * mass2 * cos_cub);
}

// Z1^2 Z2^2 as the integer product the Rutherford factor is formed with.
float charge_product(std::int32_t z_beam, std::int32_t z_target) {
    // For atomic numbers up to 118 the product stays below 1.94e8 and fits 32 bits.
    const std::int32_t p = z_beam * z_beam * z_target * z_target;
    return static_cast<float>(p);
}

void recoil_missing_line(std::int32_t g, const char* tail) {
    say(" ERDA recoil " + fixed_width(ionfull(g, 2).str(), 5) + " in geometry " + fmt("(I2)", g) +
        tail);
}

void backscattering_tables(std::int32_t g) {
    const float mass1 = m1(g, 1);
    const float c = coth(g);
    const float s2 = sithsq(g);
    const bool screening_a = f_screen(g) == "a";

    for (std::int32_t iel = 1; iel <= nels; ++iel) maxdk(iel, g) = 0.0f;

    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        const float r = mass1 / m(iel);
        // Clamping keeps the root real when the mean mass cannot scatter to this angle, so recoi
        // still gets a finite value there. KINEM_F returns 0 in that case instead.
        const float w = std::max(0.0f, 1.0f - s2 * r * r);
        const float o = r * c + std::sqrt(w);
        // For mass 4 on mass 28 at 180 degrees, r = 1/7 and o = 6/7, so the factor is (6/8)^2 =
        // 0.5625.
        recoi(iel, g) = (o / (1.0f + r)) * (o / (1.0f + r));
        if (screening_a) {
            if (w > 0.0f) {
                const float sn = sith(g) * o;  // sine of the centre-of-mass angle
                float theta_cm;
                // Rounding can push the sine to 1 or past it, where asin would give NaN; the angle
                // is then 90 degrees.
                if (std::fabs(sn) >= 1.0f) {
                    theta_cm = pi / 2.0f;
                } else if (std::fabs(exp_par(7, g)) < std::atan(m(iel) / mass1)) {
                    theta_cm = std::asin(sn);
                } else {
                    theta_cm = pi - std::asin(sn);
                }
                sith2_cm(g, iel) = std::sin(theta_cm / 2.0f);
            } else {
                sith2_cm(g, iel) = 0.0f;
            }
        }
    }

    float k = -1.0f;
    for (std::int32_t iel = 1; iel <= nels; ++iel) k = std::max(k, recoi(iel, g));
    kmax(g) = k;

    // Starting mindk and maxdk at 0 keeps mindk at or below zero and maxdk at or above it, even
    // for one isotope. mindk covers the whole geometry, maxdk one element.
    mindk(g) = 0.0f;
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        if (nisotop(iel) < 1) continue;
        // Set when the element is reached only through rare isotopes: it then needs no more
        // than the simpler energy-spread treatment.
        bool rare_only = false;
        const float zz = charge_product(z1(g, 1), z(iel));
        for (std::int32_t k2 = 1; k2 <= nisotop(iel); ++k2) {
            const float mass2 = MIST(iel, k2);
            const float r = mass1 / mass2;
            const float b = 1.0f - s2 * r * r;
            if (b < 1e-10f) {
                // The isotope's deltak and sigfact are not written on this path, so fsigfact has
                // to be tested before they are used.
                fsigfact(iel, k2, g) = false;
                continue;
            }
            const float o = r * c + std::sqrt(b);
            // A sum that is not positive means no backward solution, as for a beam particle
            // heavier than or equal to the target at angles beyond 90 degrees.
            if (o < 1e-10f) {
                fsigfact(iel, k2, g) = false;
                continue;
            }
            fsigfact(iel, k2, g) = true;
            if (ABUN(iel, k2) > 0.001f) {
                flag_calc_el(iel, g) = true;
            } else if (fwhmconv(g, iel) >= 3) {
                rare_only = true;
            }
            const float dk = (o / (r + 1.0f)) * (o / (r + 1.0f)) - recoi(iel, g);
            deltak(iel, k2, g) = dk;
            mindk(g) = std::min(mindk(g), dk);
            maxdk(iel, g) = std::max(maxdk(iel, g), dk);
            sigfact(iel, k2, g) = ruth_pref * zz * backscatter_factor(mass1, mass2, c, s2);
        }
        // One reachable isotope with an abundance above 0.001 is enough to keep the fuller
        // treatment. flag_calc_el is not cleared here, so a value set in an earlier call counts
        // too.
        if (!flag_calc_el(iel, g) && rare_only) fwhmconv(g, iel) = 2;
    }
}

void recoil_tables(std::int32_t g) {
    const std::int32_t e = erdaelem(g);
    if (e == 0) {
        recoil_missing_line(g, " not in STR file");
        return;
    }
    const float mass1 = m1(g, 1);
    const float me = m(e);
    const float csq = cothsq(g);
    // Mass 4 on mass 1 at 30 degrees gives 4 * 4 * 1 * 0.75 / 25 = 0.48.
    const float L = 4.0f * mass1 * me * csq / ((mass1 + me) * (mass1 + me));
    recoi(e, g) = L;
    heavyel(g) = e;
    kmax(g) = L;
    // A recoil at lab angle phi belongs to a centre-of-mass scattering angle of pi - 2 phi.
    if (f_screen(g) == "a") sith2_cm(g, e) = std::sin((pi - 2.0f * exp_par(7, g)) / 2.0f);

    for (std::int32_t iel = 1; iel <= nels; ++iel) maxdk(iel, g) = 0.0f;
    mindk(g) = 0.0f;
    const float zz = charge_product(z1(g, 1), z(e));
    for (std::int32_t k = 1; k <= nisotop(e); ++k) {
        const float mass2 = MIST(e, k);
        const float dk = 4.0f * mass1 * csq * mass2 / ((mass1 + mass2) * (mass1 + mass2)) - L;
        deltak(e, k, g) = dk;
        sigfact(e, k, g) = ruth_pref * zz * recoil_factor(mass1, mass2, coth(g), cothcub(g));
        maxdk(e, g) = std::max(maxdk(e, g), dk);
        mindk(g) = std::min(mindk(g), dk);
    }
}

}  // namespace

float KINEM_F(std::int32_t iel) {
    const std::int32_t g = iong;
    const float mass1 = m1(g, 1);
    const float mass2 = m(iel);
    const float c = coth(g);
    if (rbsflag(g)) {
        const float r = mass1 / mass2;
        const float h = 1.0f - r * r * sithsq(g);
        if (h <= 0.0f) return 0.0f;
        const float o = (r * c + std::sqrt(h)) / (1.0f + r);
        return o * o;
    }
    if (erdaflag(g)) {
        if (c <= 0.0f) return 0.0f;
        // Squares coth directly instead of reading cothsq, so a caller that changes the angle for
        // a moment need not update cothsq. SIG_TRIG forms its cube the same way.
        return 4.0f * mass1 * mass2 * c * c / ((mass1 + mass2) * (mass1 + mass2));
    }
    return 0.0f;
}

float SIG_TRIG(std::int32_t iel, std::int32_t k) {
    const std::int32_t g = iong;
    const float mass1 = m1(g, 1);
    const float mass2 = MIST(iel, k);
    const float c = coth(g);
    if (rbsflag(g)) return backscatter_factor(mass1, mass2, c, sithsq(g));
    if (erdaflag(g)) return recoil_factor(mass1, mass2, c, c * c * c);
    return 0.0f;
}

void IKINEM_SIGMA_ONCE() {
    const std::int32_t g = iong;
    erdaelem(g) = 0;
    if (rbsflag(g)) {
        std::int32_t heaviest = 0;
        float mass = 0.0f;
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            // The strict comparison keeps the first of several equally heavy elements; with no
            // element of positive mass heavyel becomes 0.
            if (m(iel) > mass) {
                mass = m(iel);
                heaviest = iel;
            }
        }
        heavyel(g) = heaviest;
    } else if (erdaflag(g)) {
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            // Both names are brought to five characters before comparing, so padding does not
            // matter. The search runs on after a match, so the last matching element is kept.
            if (same_text(fixed_width(ionfull(g, 2).str(), 5),
                          fixed_width(namefull(iel).str(), 5))) {
                erdaelem(g) = iel;
                heavyel(g) = iel;
            }
        }
        const std::int32_t e = erdaelem(g);
        if (e == 0) {
            recoil_missing_line(g, " not in STR file. Aborting.");
            stop(" ");
        }
        // Clears the flags of all isotopes in this geometry first, leaving just those of the
        // recoil element set. recoil_tables does not write fsigfact, so this is where a recoil
        // geometry gets it.
        for (std::int32_t k = fsigfact.lbound(2); k <= fsigfact.ubound(2); ++k) {
            for (std::int32_t iel = fsigfact.lbound(1); iel <= fsigfact.ubound(1); ++iel) {
                fsigfact(iel, k, g) = false;
            }
        }
        for (std::int32_t k = 1; k <= nisotop(e); ++k) fsigfact(e, k, g) = true;
        flag_calc_el(e, g) = true;
    }
}

void IKINEM_SIGMA() {
    const std::int32_t g = iong;
    if (rbsflag(g)) {
        backscattering_tables(g);
    } else if (erdaflag(g)) {
        recoil_tables(g);
    }
}

}  // namespace qvr
