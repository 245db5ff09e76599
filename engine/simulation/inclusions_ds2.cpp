#include "engine/simulation/inclusions_ds2.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/simulation/inclusions_dens.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Nearest grid point; values far outside the grid become -1 or innstop + 1 so that the look-up
// reports them instead of overflowing the integer.
std::int32_t grid_index(double x) {
    const double k = x + 0.5;
    if (!(k > -1.0)) return -1;
    if (k > static_cast<double>(innstop) + 1.0) return innstop + 1;
    return static_cast<std::int32_t>(k);
}

std::int32_t index_in(std::int32_t j) {
    return grid_index(static_cast<double>(EIN(iong, j)) / xnnstop(iong));
}

std::int32_t index_out(std::int32_t j, std::int32_t e) {
    const double E = EIN(iong, j);
    if (nraflag(iong)) {
        const double ep = E / 1000.0;
        const double a = anra(iong);
        // Below the reaction threshold there is no outgoing energy to speak of.
        const double rad = std::max(0.0, cnra(iong) * ep + bnra(iong) + a * a * ep);
        const double v = a * std::sqrt(std::max(0.0, ep)) + std::sqrt(rad);
        const double eout = 1000.0 * v * v;
        return grid_index((eout - onnstop(iong)) / cnnstop(iong));
    }
    return grid_index(E * recoi(e, iong) / xnnstop(iong));
}

// Stopping per unit length of the matrix minus that of the inclusions. For filled inclusions
// the amount-weighted stopping of each side is turned back into the stopping of its pure
// material, so that inclusions of the matrix's own material have no contrast.
float contrast(std::int32_t k, std::int32_t j, std::int32_t L, std::int32_t dir) {
    if (f_void) {
        float n_all = 0.0f;
        for (std::int32_t m = 1; m <= nmols; ++m) n_all += MOLATRHO_FULL(m) * molamnt(m, L);
        return SE_NONSPHERE(k, j, dir) * n_all;
    }
    const float x = incl_mol >= 1 ? molamnt(incl_mol, L) : 0.0f;
    const float matrix = x < 1.0f ? SE_NONSPHERE(k, j, dir) / (1.0f - x) * DENS_NONSPHERE(L) : 0.0f;
    const float incl = x > 0.0f ? SE_SPHERE(k, j, dir) / x * DENS_SPHERE() : 0.0f;
    return matrix - incl;
}

float in_part(std::int32_t j, std::int32_t e, std::int32_t L) {
    const float c = recoi(e, iong) * contrast(index_in(j), j, L, 1);
    return c * c * factg1(iong) / 1000.0f;
}

float out_part(std::int32_t j, std::int32_t e, std::int32_t L) {
    const float c = contrast(index_out(j, e), j, L, 2);
    return c * c * factg2(iong) / 1000.0f;
}

}  // namespace

float DS2_IN(std::int32_t j, std::int32_t e, std::int32_t L) {
    return in_part(j, e, L);
}

float DS2_OUT(std::int32_t j, std::int32_t e, std::int32_t L) {
    return out_part(j, e, L);
}

float DS2(std::int32_t j, std::int32_t e, std::int32_t L) {
    return in_part(j, e, L) + out_part(j, e, L);
}

float DE_DS2(std::int32_t j, std::int32_t L) {
    const float c = contrast(index_in(j), j, L, 1);
    return c * c * factg1(iong) / 1000.0f;
}

}  // namespace qvr
