#include "engine/simulation/inclusions_rough.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/structure_state.hpp"
#include "engine/simulation/inclusions_chords.hpp"
#include "engine/simulation/inclusions_dens.hpp"
#include "engine/simulation/inclusions_ds2.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Walks internal layers 2..last with the depth path D from the surface. Where the layer has
// inclusions, term(j, L, D, fs) gives the variance (fs the symmetric fraction); below it the
// term of the deepest inclusion internal layer is carried on unchanged. add(j, v) adds.
template <class Term, class Add>
void walk(std::int32_t last, Term term, Add add) {
    float d = 0.0f;
    float g = 0.0f;
    for (std::int32_t j = 2; j <= last; ++j) {
        const std::int32_t L = reallayer(j);
        // The closing internal layer lies below the sample (layer 0): it holds no inclusions
        // and adds no depth, so it takes the term carried from above. The cylinder walk
        // reaches it whenever an element's signal comes from the whole sample.
        if (L < 1) {
            add(j, g);
            continue;
        }
        // A layer without atoms has no thickness in nm; it adds no depth.
        const float dv = DENS_VOID(L);
        if (dv > 0.0f) d += ntot(iong, j) / dv;
        const float f = fvol_sphere(L);
        if (f > 0.0f) {
            g = d > 0.0f ? term(j, L, d, std::min(f, 1.0f - f)) : 0.0f;
            if (j == 2) {
                const float s = ntot(iong, 2) + ntot(iong, 3);
                add(j, s > 0.0f ? g * ntot(iong, 2) / s : 0.0f);
            } else {
                add(j, g);
            }
        } else {
            add(j, g);
        }
    }
}

// Square of the path length through depth d along the angle theta to the normal.
float path2(float d, float theta) {
    const float c = std::cos(theta);
    if (c == 0.0f) return std::numeric_limits<float>::infinity();
    const float x = d / c;
    return x * x;
}

float sphere_factor() {
    return A_V_SPHERE() * incl_korg * (LMED2_SPHERE() + LSIG2_SPHERE());
}

}  // namespace

void ROUGH_SPHERE(std::int32_t e) {
    const float k = sphere_factor();
    walk(
        layzero(iong, e) - 1,
        [&](std::int32_t j, std::int32_t L, float d, float fs) {
            return k * d * DS2(j, e, L) * fs;
        },
        [&](std::int32_t j, float v) { rough2(j, e) += v; });
}

void DE_ROUGH_SPHERE() {
    const float k = sphere_factor();
    walk(
        nsub - 1,
        [&](std::int32_t j, std::int32_t L, float d, float fs) {
            return k * d * fs * DE_DS2(j, L);
        },
        [](std::int32_t j, float v) { de_rough2(j) += v; });
}

void ROUGH_CYLINDER(std::int32_t e) {
    const float lin2 = LMED2_CYLINDER(1);
    const float sin2 = LSIG2_CYLINDER(1);
    const float lout2 = LMED2_CYLINDER(2);
    const float sout2 = LSIG2_CYLINDER(2);
    const float th_in = exp_par(8, iong);
    const float th_out = exp_par(9, iong);
    walk(
        layzero(iong, e),
        [&](std::int32_t j, std::int32_t L, float d, float fs) {
            const float in = DS2_IN(j, e, L) * (std::min(lin2, path2(d, th_in)) + sin2);
            const float out = DS2_OUT(j, e, L) * (std::min(lout2, path2(d, th_out)) + sout2);
            return incl_korg * d * fs * A_V_CYLINDER(d) * (in + out);
        },
        [&](std::int32_t j, float v) { rough2(j, e) += v; });
}

void DE_ROUGH_CYLINDER() {
    const float lin2 = LMED2_CYLINDER(1);
    const float sin2 = LSIG2_CYLINDER(1);
    const float th_in = exp_par(8, iong);
    walk(
        nsub - 1,
        [&](std::int32_t j, std::int32_t L, float d, float fs) {
            return incl_korg * d * (std::min(lin2, path2(d, th_in)) + sin2) * fs * A_V_CYLINDER(d) *
                   DE_DS2(j, L);
        },
        [](std::int32_t j, float v) { de_rough2(j) += v; });
}

}  // namespace qvr
