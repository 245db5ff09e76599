#include "engine/simulation/rough_models.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/special_functions.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// One side of a model: its energy-loss factor per internal layer, its variance column and the
// last internal layer it covers.
struct Side {
    std::function<float(std::int32_t)> F;
    std::function<float&(std::int32_t)> V;
    std::int32_t M;
};

// The last internal layer the grid stores. Model 4 reads two internal layers beyond the one it
// fills; on a full grid the deepest stored entry stands in.
std::int32_t stored_last() {
    return static_cast<std::int32_t>(EIN.ubound(2));
}

Side beam_side() {
    return Side{[](std::int32_t i) { return DE_EPSIL(std::clamp(i, 1, stored_last())); },
                [](std::int32_t i) -> float& { return de_rough2(i); }, nsub - 1};
}

Side yield_side(std::int32_t j) {
    return Side{[j](std::int32_t i) { return EPSIL(std::clamp(i, 1, stored_last()), j); },
                [j](std::int32_t i) -> float& { return rough2(i, j); }, layzero(iong, j) - 1};
}

void clear(const Side& s) {
    for (std::int32_t i = 1; i <= s.M; ++i) s.V(i) = 0.0f;
}

// Thickness of the internal layers of the same layer above d, carried while walking down.
float depth_in_layer(std::int32_t d, float h) {
    if (d <= 2 || reallayer(d) != reallayer(d - 1)) return 0.0f;
    return h + ntot(iong, d - 1);
}

bool skipped(std::int32_t l) {
    return l < 1 || roughness_recursive(l);
}

// Depth in nm of an internal layer of layer l; a layer without atoms adds no depth.
float depth_nm(std::int32_t i) {
    const float rho = DENS(reallayer(i));
    return rho > 0.0f ? ntot(iong, i) / rho : 0.0f;
}

void model_1(const Side& s) {
    clear(s);
    double& C = roughness_state::run_c;
    double& h = roughness_state::run_h;
    C = 0.0;
    h = 0.0;
    for (std::int32_t d = 2; d <= s.M; ++d) {
        if (d == 2 || reallayer(d) != reallayer(d - 1)) {
            const std::int32_t f = reallayer(d - 1);
            if (f < 1) {
                C = 0.0;
            } else if (roughpar(1, f) <= 0.0f || roughness_recursive(f)) {
                C = s.V(d - 1);
            } else {
                const double w = static_cast<double>(roughpar(1, f)) * s.F(d - 1);
                C += w * w;
            }
            h = 0.0;
        } else {
            h += ntot(iong, d - 1);
        }
        const std::int32_t l = reallayer(d);
        double sigma = l >= 1 ? roughpar(1, l) : 0.0f;
        if (skipped(l) || sigma <= 0.0) {
            s.V(d) = static_cast<float>(C);
            continue;
        }
        if (h < thick(l)) sigma *= h / thick(l);
        if (sigma <= 0.0) {
            s.V(d) = static_cast<float>(C);
        } else {
            const double w = sigma * s.F(d);
            s.V(d) = static_cast<float>(C + w * w);
        }
    }
}

void model_4(const Side& s) {
    clear(s);
    float h = 0.0f;
    for (std::int32_t d = 2; d <= s.M; ++d) {
        h = depth_in_layer(d, h);
        const std::int32_t l = reallayer(d);
        if (l < 1) continue;
        float sigma = roughpar(1, l);
        if (sigma > 0.0f && !roughness_recursive(l)) {
            if (h < thick(l)) sigma *= h / thick(l);
            if (sigma > 0.0f) {
                const float w = 0.5f * (s.F(d) + s.F(d + 2)) * sigma;
                s.V(d) = w * w;
            }
        }
        if (l > 1) {
            float tau = roughpar(1, l - 1);
            if (tau > 0.0f) {
                if (h > 0.0f) tau *= (thick(l) - h) / thick(l);
                if (tau > 0.0f) {
                    const float w = std::sqrt(s.V(d)) + 0.5f * (s.F(d) + s.F(d - 2)) * tau;
                    s.V(d) = w * w;
                }
            }
        }
    }
}

void model_6(const Side& s) {
    clear(s);
    float A = 0.0f;
    for (std::int32_t d = 3; d <= s.M; ++d) {
        const std::int32_t above = reallayer(d - 1);
        const float rho = above >= 1 ? roughpar(1, above) : 0.0f;
        A += s.F(d) * ntot(iong, d - 1);
        s.V(d) = (rho * A) * (rho * A);
    }
}

// Models 2 and 3 / 5 share the walk: the depth x in nm down to internal layer d and a width
// in thickness units from it; internal layer 2 gets the share of internal layer 3.
void add_width(const Side& s, const std::function<float(float x, std::int32_t d)>& width) {
    float x = 0.0f;
    for (std::int32_t d = 3; d <= s.M; ++d) {
        x += depth_nm(d - 1);
        const float w = width(x, d);
        const float v = w * w * s.F(d) * s.F(d);
        s.V(d) += v;
        if (d == 3) {
            const float t2 = ntot(iong, 2);
            const float t3 = ntot(iong, 3);
            if (t2 + t3 > 0.0f) s.V(2) += v * t2 / (t2 + t3);
        }
    }
}

void model_2(const Side& s) {
    const float da = roughpar(2, 1);
    const float k = std::tan(std::abs(exp_par(8, iong)) + std::abs(da)) * da;
    add_width(s, [k](float x, std::int32_t d) { return x * k * DENS(reallayer(d)); });
}

void model_3(const Side& s) {
    const float G = std::abs(std::tan(exp_par(8, iong))) + std::abs(std::tan(exp_par(7, iong)));
    const float L = roughpar(3, 2);
    const float dX = roughpar(3, 1);
    const float q = rough_model3 == 5 ? 1.0f : G;
    add_width(s, [q, L, dX](float x, std::int32_t d) {
        // A length of 0 is a sharp step: the full amplitude below the surface. DERF keeps its
        // relative accuracy at the small arguments of the first nanometres, where 1 - erfc
        // cancels.
        const float e = L > 0.0f ? DERF(x * q / L) : (x > 0.0f ? 1.0f : 0.0f);
        return dX * DENS(reallayer(d)) * e;
    });
}

}  // namespace

void DE_ROUGH_1() {
    model_1(beam_side());
}
void DE_ROUGH_4() {
    model_4(beam_side());
}
void DE_ROUGH_6() {
    model_6(beam_side());
}
void DE_ROUGH_2() {
    model_2(beam_side());
}
void DE_ROUGH_3() {
    model_3(beam_side());
}

void ROUGH_1(std::int32_t j) {
    model_1(yield_side(j));
}
void ROUGH_4(std::int32_t j) {
    model_4(yield_side(j));
}
void ROUGH_6(std::int32_t j) {
    model_6(yield_side(j));
}
void ROUGH_2(std::int32_t j) {
    model_2(yield_side(j));
}
void ROUGH_3(std::int32_t j) {
    model_3(yield_side(j));
}

}  // namespace qvr
