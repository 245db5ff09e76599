#pragma once
// A small sample for the detector-resolution and energy-spread convolution tests: G
// geometries of NCH channels, a few elements with energy-spread tables of up to NPTS points,
// and the per-layer partial spectra of the latent-variable mode. Every geometry starts with a
// linear calibration of 1 keV per channel, no offset, fit window 1 .. NCH.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr::spreadtest {

inline constexpr double fwhm_per_sigma = 2.35482;

class SpreadFixture : public ::testing::Test {
  protected:
    std::int32_t G = 2;
    std::int32_t NCH = 1024;
    std::int32_t NELS = 2;
    std::int32_t NPTS = 12;
    std::int32_t NLAY = 3;

    void SetUp() override { make(2, 1024); }
    void TearDown() override { release(); }

    void make(std::int32_t geometries, std::int32_t channels) {
        release();
        G = geometries;
        NCH = channels;
        is = 1;
        iong = 1;
        nchcompr_max = NCH;
        exp_par.allocate(11, G);
        exp_par.fill(0.0f);
        nchcompr.allocate(G);
        xini.allocate(G, 5);
        xfin.allocate(G, 5);
        nrois.allocate(G);
        flagfwhm.allocate(G);
        sigfwhm.allocate(G);
        ifwhmc.allocate(G);
        ifwhmx2.allocate(G);
        ifwhmx2ini.allocate(G);
        forceroi.allocate(G);
        f_strag_function.allocate(G);
        e0_beamfoil.allocate(G);
        nraflag.allocate(G);
        anra.allocate(G);
        bnra.allocate(G);
        cnra.allocate(G);
        recoi.allocate(NELS, G);
        idepth.allocate(G, NELS);
        depth.allocate(G, NELS, 4, NPTS);
        lowe_strag.allocate(NELS, NPTS);
        evals.allocate(NPTS);
        dsigmad.allocate(FBounds{0, 2 * NCH}, G);
        dsigmad_gamma.allocate(FBounds{0, 2 * NCH}, G);
        aux_rj.allocate(FBounds{0, 4 * NCH + 1});
        aux1_512.allocate(NCH);
        values.allocate(FBounds{-NCH, NCH});
        counts.allocate(NCH);
        totspc.allocate(NCH, G);
        b_ijk.allocate(G, NELS, NLAY, NCH);
        k_ij.allocate(G, NELS, NLAY, 4);
        zero(exp_par, sigfwhm, e0_beamfoil, anra, bnra, cnra, recoi, lowe_strag, depth, evals,
             dsigmad, dsigmad_gamma, totspc, aux_rj, aux1_512, values, counts, b_ijk, nchcompr,
             nrois, flagfwhm, ifwhmc, ifwhmx2, ifwhmx2ini, f_strag_function, xini, xfin, idepth,
             k_ij, forceroi, nraflag);
        for (std::int32_t g = 1; g <= G; ++g) {
            exp_par(1, g) = 1.0f;
            nchcompr(g) = NCH;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = NCH;
            ifwhmx2ini(g) = 10;
        }
        flagchain = false;
        flag_latent = false;
        flag_newkern = true;
        nkern_lo = 0;
        nkern_hi = 0;
    }

    void release() {
        drop(exp_par, sigfwhm, e0_beamfoil, anra, bnra, cnra, recoi, lowe_strag, depth, evals,
             dsigmad, dsigmad_gamma, totspc, aux_rj, aux1_512, values, counts, b_ijk, nchcompr,
             nrois, flagfwhm, ifwhmc, ifwhmx2, ifwhmx2ini, f_strag_function, xini, xfin, idepth,
             k_ij, forceroi, nraflag);
        flag_latent = false;
        iong = 0;
    }

    template <class... A>
    static void zero(A&... a) {
        (a.fill({}), ...);
    }
    template <class... A>
    static void drop(A&... a) {
        (a.deallocate(), ...);
    }

    // Energy-spread table of element iel in geometry iong: (energy, FWHM) from the surface
    // down, energies decreasing.
    void table(std::int32_t iel, const std::vector<std::pair<float, float>>& points) {
        idepth(iong, iel) = static_cast<std::int32_t>(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            const auto j = static_cast<std::int32_t>(k) + 1;
            depth(iong, iel, 1, j) = points[k].first;
            depth(iong, iel, 2, j) = points[k].second;
            depth(iong, iel, 3, j) = static_cast<float>(std::pow(points[k].second / 2.35482, 2));
        }
        idepthcur = idepth(iong, iel);
    }

    // Sum, mean and central moments of counts (or of any channel function) over 1 .. NCH.
    struct Moments {
        double sum = 0, mean = 0, var = 0, third = 0;
    };
    template <class Get>
    Moments moments(Get get) const {
        Moments m;
        for (std::int32_t c = 1; c <= NCH; ++c) {
            m.sum += get(c);
            m.mean += get(c) * c;
        }
        m.mean /= m.sum;
        for (std::int32_t c = 1; c <= NCH; ++c) {
            const double d = c - m.mean;
            m.var += get(c) * d * d;
            m.third += get(c) * d * d * d;
        }
        m.var /= m.sum;
        m.third /= m.sum;
        return m;
    }
    Moments counts_moments() const {
        return moments([](std::int32_t c) { return static_cast<double>(counts(c)); });
    }
};

// Integral of the unit Gaussian of width sigma over [lo, hi], in double precision.
inline double gauss_mass(double lo, double hi, double sigma) {
    return 0.5 *
           (std::erf(hi / (sigma * std::sqrt(2.0))) - std::erf(lo / (sigma * std::sqrt(2.0))));
}

}  // namespace qvr::spreadtest
