/*
 * Computes nuclear stopping and the squared effective-charge fraction from plain arguments, with
 * thin routines that feed them from the shared state of geometry `iong`. EFFECTIVE_CHARGE_CORR
 * divides the built-in fraction out of an electronic table and puts the user's charge in. It
 * multiplies nnstop in place, so the table must already be filled, and a second call would apply
 * the correction twice. It also overwrites the work arrays aux1_nnstop and aux2_nnstop.
 */
#include "engine/physics/charge_nuclear.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

// Above eps = 30 the short high-energy form takes over; at the joint the two forms give about
// 0.0567 and 0.0572, a step of one percent. At eps = 0 the lower form is 0 / 0, so callers must
// pass a positive value.
float zbl_universal_sn(float eps) {
    if (eps >= 30.0f) return std::log(eps) / (2.0f * eps);
    return 0.5f * std::log(1.0f + 1.1383f * eps) /
           (eps + 0.19593f * std::pow(eps, 0.5f) + 0.01321f * std::pow(eps, 0.21226f));
}

float zbl_nuclear(int z1, float m1, int z2, float m2, float energy) {
    // The lower energy limit also keeps eps away from 0, where the reduced function is undefined.
    if (z1 <= 0 || z2 < 1 || energy / m1 < 1e-10f) return 0.0f;
    const float fz1 = static_cast<float>(z1);
    const float fz2 = static_cast<float>(z2);
    // The same d scales the reduced energy and the result, so a change to it moves both.
    const float d = (m1 + m2) * (std::pow(fz1, 0.23f) + std::pow(fz2, 0.23f));
    const float eps = 32.53f * m2 * energy / (fz1 * fz2 * d);
    return 8.462f * fz1 * fz2 * m1 * zbl_universal_sn(eps) / d;
}

namespace {

// c[0] + c[1] w + c[2] w^2 + ... by Horner's rule.
template <std::size_t N>
float polynomial(const float (&c)[N], float w) {
    float s = c[N - 1];
    // The unsigned index is tested before it is decremented, so the loop ends after c[0] without
    // wrapping.
    for (std::size_t i = N - 1; i-- > 0;) s = s * w + c[i];
    return s;
}

float helium_fraction(int model, int z2, float e) {
    // Below 1 keV/u the logarithm is held at 0 and the fraction stays constant; the ZBL polynomial
    // then gives 1 - exp(-0.2865), about 0.249.
    const float w = std::log(std::max(1.0f, e));
    float l;
    if (model == 4) {
        // The SRIM helium fraction: one fit for targets above silicon, one up to it.
        static constexpr float heavy_target[] = {0.374f,   0.281f,  -0.132f,  0.0943f,
                                                 -0.0569f, 0.0179f, -0.0026f, 0.000147f};
        static constexpr float light_target[] = {0.575f,    0.262f,   -0.469f,   0.377f,    -0.107f,
                                                 -0.00496f, 0.00787f, -0.00133f, 0.0000714f};
        l = z2 > 14 ? polynomial(heavy_target, w) : polynomial(light_target, w);
    } else {
        // The ZBL helium polynomial, without the extra term of the 2000 stopping formula.
        static constexpr float zbl[] = {0.2865f,  0.1266f,   -0.001429f,
                                        0.02402f, -0.01135f, 0.001475f};
        l = polynomial(zbl, w);
    }
    // At the cap exp(-30) is already lost in float precision, so the fraction is 1.
    return 1.0f - std::exp(-std::min(30.0f, l));
}

}  // namespace

// The ion decides first: hydrogen is fully stripped under each model, helium has its own fits, and
// only heavier ions reach the zeta formulas. The table `t` is read only in the last branch, so it
// may be empty when `table_missing` is set.
float effective_charge_fraction(int z1, float m1, int z2, float energy, int model,
                                bool table_missing, float vfermi, float ambda, const ZblTable& t) {
    if (z1 < 1 || z2 < 1) return 0.0f;
    if (z1 == 1) return 1.0f;
    const float e = std::max(0.0f, energy / m1);
    if (z1 == 2) return helium_fraction(model, z2, e);
    float zeta;
    if (model == 1 || table_missing) {
        zeta = zbl90_zeta(z1, z2, e, vfermi, ambda);
    } else {
        zeta = zbl00_zeta(z1, z2, e, t);
    }
    return zeta * zeta;
}

void ZBL_SN(float& result, std::int32_t iel, float energy, std::int32_t k) {
    result = zbl_nuclear(z1(iong, k), m1(iong, k), z(iel), m(iel), energy);
}

void EFFECTIVE_CHARGE_STATE(float energy, std::int32_t iel, std::int32_t k, float& result) {
    const int zi = z1(iong, k);
    const int zt = z(iel);
    if (zi < 1 || zt < 1) {
        result = 0.0f;
        return;
    }
    if (zi == 1) {
        result = 1.0f;
        return;
    }
    const int model = zblmstar(iong, k, iel);
    // Must stay in step with the branch in effective_charge_fraction that picks the older method:
    // the Fermi velocity and ambda are fetched just for that case and passed as 0 otherwise.
    const bool heavy_older = zi > 2 && (model == 1 || scoef_missing);
    result = effective_charge_fraction(zi, m1(iong, k), zt, energy, model, scoef_missing,
                                       heavy_older ? vfermi(iel) : 0.0f,
                                       heavy_older ? ambda(iong, k) : 0.0f, stopc);
}

void EFFECTIVE_CHARGE_CORR(std::int32_t iel, std::int32_t k) {
    const std::string name(rtrim(file_effective_charge(iong, k).str()));
    TextFile file;
    if (!file.open(platform::resolve_case_blind(name))) stop_open_error(name);
    ListReader reader(file);
    const FIndex capacity = aux1_nnstop.size();
    FIndex n = 0;
    for (;;) {
        float x = 0.0f;
        float q = 0.0f;
        if (reader.try_read(x, q) != ReadStatus::Ok) break;
        // Tested before the store, against both work arrays, so a file that fills them exactly is
        // still accepted.
        if (n >= capacity || n >= aux2_nnstop.size()) {
            stop(" More than " + std::to_string(capacity) + " points in effective-charge file " +
                 name);
        }
        ++n;
        aux1_nnstop(n) = x;
        aux2_nnstop(n) = q;
    }
    // A file without a leading pair of numbers leaves the stopping table as it was.
    if (n == 0) return;

    const float e0 = exp_par(6, iong);
    const float zi = static_cast<float>(z1(iong, k));
    const bool nra_grid = k == 2 && nraflag(iong);
    // First and last points serve as the limits, so the file must list its energies in rising
    // order.
    const float xlo = aux1_nnstop(1);
    const float xhi = aux1_nnstop(n);
    // Grid point 0 is not rescaled.
    for (std::int32_t j = 1; j <= innstop; ++j) {
        const float ej = nra_grid ? onnstop(iong) + static_cast<float>(j) * cnnstop(iong)
                                  : static_cast<float>(j) * xnnstop(iong);
        // The file is indexed by energy below the beam: with a 2000 keV beam, the grid point at
        // 1500 keV is looked up at 500.
        const float x = e0 - ej;
        if (!(x >= xlo && x <= xhi)) continue;  // outside: the built-in effective charge stays
        float gamma2 = 0.0f;
        EFFECTIVE_CHARGE_STATE(ej, iel, k, gamma2);
        // The pair below x, searched from the top of the table down.
        FIndex i = n - 1;
        while (i > 1 && x < aux1_nnstop(i)) --i;
        float q;
        // With a single point i is 0, which is no valid index, so the pair is not formed.
        if (n == 1) {
            q = aux2_nnstop(1);
        } else {
            const float x1 = aux1_nnstop(i), x2 = aux1_nnstop(i + 1);
            const float q1 = aux2_nnstop(i), q2 = aux2_nnstop(i + 1);
            // Two points at the same energy would divide by zero; the first one's charge is used.
            q = x2 == x1 ? q1 : q1 + (q2 - q1) * (x - x1) / (x2 - x1);
        }
        if (gamma2 == 0.0f) continue;
        // q is the charge itself, not a fraction of Z1. For Z1 = 2, q = 1.8 and gamma2 = 0.9 the
        // factor is 3.24 / (0.9 * 4) = 0.9.
        const float scaled = nnstop(iel, j, iong, k) * q * q / (gamma2 * zi * zi);
        // A result that overflows or is NaN is dropped and the old stopping stays.
        if (std::isfinite(scaled)) nnstop(iel, j, iong, k) = scaled;
    }
}

}  // namespace qvr
