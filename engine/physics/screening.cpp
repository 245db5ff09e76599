/*
 * Fills one element's row of screening factors. Letters b, l, m and u pass the whole job to the
 * screened-potential routines, while a and e are worked out here from closed formulas at each step
 * of the energy grid.
 */
#include "engine/physics/screening.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/potential_screening.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void CALC_SCREENING(std::int32_t iel, bool fit_move) {
    const char letter = f_screen(iong).str()[0];
    if (letter == 'b' || letter == 'l' || letter == 'm' || letter == 'u') {
        if (fit_move) {
            POTENTIAL_SCREENING_FIT(iel);
        } else {
            POTENTIAL_SCREENING(iel);
        }
        return;
    }
    // Slot 0 is set for every letter that gets this far. A letter other than a or e leaves slots 1
    // to icross as they were.
    screenin(iel, 0, iong) = 1.0f;
    const float z1v = static_cast<float>(z1(iong, 1));
    const float z2v = static_cast<float>(z(iel));
    const float mass_ratio = m1(iong, 1) / m(iel);
    const float two_thirds = 2.0f / 3.0f;
    const float four_thirds = 4.0f / 3.0f;
    const float v1 =
        48.73f * z1v * z2v * std::sqrt(std::pow(z1v, two_thirds) + std::pow(z2v, two_thirds));
    const float lecuyer = 0.049f * z1v * std::pow(z2v, four_thirds);
    const float s = sith2_cm(iong, iel);
    for (std::int32_t j = 1; j <= icross; ++j) {
        // Dividing by 1 + m1/m turns the grid energy into the centre-of-mass energy; equal masses
        // halve it.
        const float ecm = static_cast<float>(j) * scross(iong) / (1.0f + mass_ratio);
        float factor;
        if (letter == 'a') {
            if (s == 0.0f) continue;  // no angle: the row keeps what it held
            const float v = v1 / (1000.0f * ecm);
            const float num = (1.0f + v / 2.0f) * (1.0f + v / 2.0f);
            const float q = v / (2.0f * s);
            const float den = 1.0f + v + q * q;
            factor = num / (den * den);
        } else if (letter == 'e') {
            factor = 1.0f - lecuyer / ecm;
        } else {
            continue;
        }
        // At low energy lecuyer / ecm can pass 1: a ratio of 2 gives -1, which is stored as 0.
        screenin(iel, j, iong) = std::max(0.0f, factor);
    }
}

}  // namespace qvr
