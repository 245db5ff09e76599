/*
 * Scales the stored cross sections of one element in the current geometry, point by point and in
 * place. READ_SIGMA_DATA calls the steps after sorting, in the order total, centre of mass,
 * Rutherford ratio, and skips a step whose flag_cs entry is true. Nothing here records that a step
 * has run, so a second call would scale the table twice.
 */
#include "engine/input/sigma_convert.hpp"

#include <cmath>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

void TOTAL2DIFF_NONRUTCS(std::int32_t iel) {
    const std::int32_t g = iong;
    for (std::int32_t i = 1; i <= nnr(iel, g); ++i) {
        ynr(i, iel, g) = ynr(i, iel, g) / (4.0f * pi);
    }
}

void CM2LAB_NONRUTCS(std::int32_t iel) {
    const std::int32_t g = iong;
    const std::int32_t n = nnr(iel, g);
    if (rbsflag(g)) {
        const float M1 = m1(g, 1);
        const float M2 = m(iel);
        // One factor serves the whole table, since no energy enters it. With M1 = 4, M2 = 2 and
        // sithsq 0.5, root is 0.25 - 0.5, so every point becomes 0.
        const float root = M2 * M2 / (M1 * M1) - sithsq(g);
        // Beyond the largest scattering angle of a lighter target there is no real factor.
        const float factor =
            root > 0.0f ? recoi(iel, g) * (M1 + M2) * (M1 + M2) / (M1 * M2 * std::sqrt(root))
                        : 0.0f;
        for (std::int32_t i = 1; i <= n; ++i) ynr(i, iel, g) = ynr(i, iel, g) * factor;
    } else if (erdaflag(g)) {
        const float factor = 4.0f * std::fabs(coth(g));
        for (std::int32_t i = 1; i <= n; ++i) ynr(i, iel, g) = ynr(i, iel, g) * factor;
    } else if (nraflag(g)) {
        const float Q = qnra(g) / 1000.0f;
        const float mm1 = mnra(g, 1);
        const float mm2 = mnra(g, 2);
        const float mm3 = mnra(g, 3);
        const float mm4 = mnra(g, 4);
        const float a = anra(g);
        const float b = bnra(g);
        const float c = cnra(g);
        const float s2 = sithsq(g);
        for (std::int32_t i = 1; i <= n; ++i) {
            const float E = xnr(i, iel, g) / 1000.0f;
            const float inner = a * a * E + b + c * E;
            float factor = 0.0f;
            // E > 0 keeps A13 from being a zero divisor, and E + Q > 0 drops points below the
            // reaction threshold: a table energy of 2000 with qnra -3000 gives 2 - 3 = -1, hence
            // factor 0.
            if (E > 0.0f && inner >= 0.0f && E + Q > 0.0f) {
                const float root3 = a * std::sqrt(E) + std::sqrt(inner);
                const float E3 = root3 * root3;
                const float A13 = mm1 * mm3 * E / ((mm1 + mm2) * (mm3 + mm4) * (E + Q));
                const float A24 =
                    mm2 * mm4 * (1.0f + mm1 * Q / (mm2 * (E + Q))) / ((mm1 + mm2) * (mm3 + mm4));
                const float root = A13 * A24 * (A24 / A13 - s2);
                // Beyond the kinematic limit of the product there is no real factor.
                if (root > 0.0f) factor = (E3 / (E + Q)) / std::sqrt(root);
            }
            ynr(i, iel, g) = ynr(i, iel, g) * factor;
        }
    }
}

void MB2RR(std::int32_t iel) {
    const std::int32_t g = iong;
    float S = 0.0f;
    if (nisotop(iel) <= 1) {
        S = sigfact(iel, 1, g);
    } else {
        // The weighted sum is not divided by the total of the weights.
        for (std::int32_t k = 1; k <= nisotop(iel); ++k) S += sigfact(iel, k, g) * ABUN(iel, k);
    }
    for (std::int32_t i = 1; i <= nnr(iel, g); ++i) {
        const float E = xnr(i, iel, g);
        // The Rutherford cross section grows without bound towards energy 0.
        if (E == 0.0f) {
            ynr(i, iel, g) = 0.0f;
            continue;
        }
        // Dividing by a term in 1/E^2 multiplies by E^2: equal input values at 1000 and 2000 give
        // ratios 1 to 4.
        ynr(i, iel, g) = ynr(i, iel, g) / (S * 1.0e21f * echarge / (E * E));
    }
}

}  // namespace qvr
