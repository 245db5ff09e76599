/*
 * Turns tabulated stopping powers into the loss terms for a beam entering an internal layer and
 * for the detected particle leaving it. Loss factors go through slab::SE, which maps the internal
 * layer to its structure layer and the energy to a grid point, then has layer_stopping add up the
 * constituents there. Everything reads the geometry from iong, so that must be set before any
 * call.
 */
#include "engine/simulation/se.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/istop.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace slab {

StoppingGrid stopping_grid(std::int32_t p) {
    // Only the detected particle of a reaction geometry has a grid with its own origin; the beam
    // of that geometry still uses the ordinary one.
    if (p == 2 && nraflag(iong)) return {true, onnstop(iong), cnnstop(iong), innstop};
    return {false, 0.0f, xnnstop(iong), innstop};
}

std::int32_t stopping_point(float energy, std::int32_t p) {
    return grid_point(stopping_grid(p), energy);
}

float layer_stopping(std::int32_t L, std::int32_t k, std::int32_t p) {
    const std::int32_t g = iong;
    float s = 0.0f;
    if (stop_mol(g)) {
        if (nmols < 1) return 0.0f;
        for (std::int32_t mo = 1; mo <= nmols; ++mo) {
            float t = 0.0f;
            if (f_stop_mol_iz1(g, p, mo)) {
                // A molecule with a stopping table of its own is stored after the elements, at row
                // nelstot_final + mo, so its atoms are not summed.
                t = nnstop(nelstot_final + mo, k, g, p);
            } else {
                for (std::int32_t sm = 1; sm <= molnsub(mo); ++sm) {
                    float sub = 0.0f;
                    for (std::int32_t a = 1; a <= molnats(mo, sm); ++a) {
                        sub += molcomp(mo, sm, a) * nnstop(molflag(mo, sm, a), k, g, p);
                    }
                    t += molsubcomp(mo, sm) * sub;
                }
            }
            s += molamnt(mo, L) * t;
        }
    } else {
        for (std::int32_t e = 1; e <= nels; ++e) s += amnt(e, L) * nnstop(e, k, g, p);
    }
    return s;
}

float SE(float energy, std::int32_t j, std::int32_t p) {
    const std::int32_t L = reallayer(j);
    // Small but not zero, so a loss computed for an entry outside the layers stays positive.
    if (L == 0) return 1.0e-6f;
    const float s = layer_stopping(L, stopping_point(energy, p), p);
    return std::max(s, 0.0f);
}

void install_se() {
    set_se_function([](float energy, std::int32_t j, std::int32_t p) { return SE(energy, j, p); });
}

namespace {
// The engine-wide stopping entry is this one from start-up on.
const bool installed = [] {
    install_se();
    return true;
}();
}  // namespace

}  // namespace slab

// Solves for the square root of the product energy in MeV and squares it. With a = 0, c = 0 and b
// = 4 the root is 2, giving 4000 keV.
float reaction_energy(float energy) {
    const float a = anra(iong);
    const float b = bnra(iong);
    const float c = cnra(iong);
    const float e = energy / 1000.0f;
    const float r = a * std::sqrt(e) + std::sqrt(a * a * e + c * e + b);
    return 1000.0f * r * r;
}

float EPSIL(std::int32_t j, std::int32_t e) {
    const float energy = EIN(iong, j);
    const float s1 = slab::SE(energy, j, 1);
    float e2 = recoi(e, iong) * energy;
    if (nraflag(iong)) {
        const float a = anra(iong);
        const float b = bnra(iong);
        const float c = cnra(iong);
        const float x = energy / 1000.0f;
        const float r = a * std::sqrt(x) + std::sqrt(c * x + b + a * a * x);
        // The reaction energy replaces only the exit energy; recoi still scales the inward term
        // below.
        e2 = 1000.0f * r * r;
    }
    const float s2 = slab::SE(e2, j, 2);
    return recoi(e, iong) * s1 * factg1(iong) + s2 * factg2(iong);
}

float DE_EPSIL(std::int32_t j) {
    return slab::SE(EIN(iong, j), j, 1) * factg1(iong);
}

}  // namespace qvr
