#pragma once
// The slab-engine sample extended by everything the spectrum of a backscattering or recoil
// geometry reads: channels and calibration, isotopes with their kinematic and Rutherford
// tables, cross-section and screening switches, efficiency, multiple-scattering polynomial,
// spread tables and the work vectors. The physics helpers compute the expected numbers
// independently, in double precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::spectest {

// ---- independent physics, double precision ----
inline constexpr double e2_kev_fm = 1.439964e3;  // e^2 / (4 pi eps0)
inline constexpr double deg = 3.14159265358979323846 / 180.0;
// Counts per (uC msr) x (mb/sr) x (1e15 at/cm2): particles per uC x 1e-3 sr x 1e-27 cm2 x 1e15.
inline constexpr double yield_unit = 1.0e-6 / 1.602176634e-19 * 1.0e-3 * 1.0e-27 * 1.0e15;

// Elastic kinematic factor of mass m1 scattered by mass m2 through theta (radians).
inline double kinematic(double m1, double m2, double theta) {
    const double s = m1 * std::sin(theta);
    const double k = (std::sqrt(m2 * m2 - s * s) + m1 * std::cos(theta)) / (m1 + m2);
    return k * k;
}

// Laboratory Rutherford cross section (mb/sr) at E keV.
inline double rutherford_lab(double z1, double z2, double m1, double m2, double e, double theta) {
    const double r = m1 / m2;
    const double a = std::sqrt(1.0 - std::pow(r * std::sin(theta), 2));
    const double pre = z1 * z2 * e2_kev_fm / (4.0 * e);
    return pre * pre * 4.0 / std::pow(std::sin(theta), 4) * std::pow(a + std::cos(theta), 2) / a *
           10.0;
}

// Laboratory cross section (mb/sr) of recoils of mass m2 ejected at phi by mass m1 at E keV.
inline double recoil_lab(double z1, double z2, double m1, double m2, double e, double phi) {
    const double pre = z1 * z2 * e2_kev_fm / (4.0 * e);
    return pre * pre * 4.0 * std::pow(m1 + m2, 2) / (m2 * m2 * std::pow(std::cos(phi), 3)) * 10.0;
}

// The energy-independent factor the kinematics set-up stores: sigma(E) E^2 in yield units.
inline double rutherford_factor(double z1, double z2, double m1, double m2, double theta) {
    return rutherford_lab(z1, z2, m1, m2, 1.0, theta) * yield_unit;
}

class SpectrumFixture : public slabtest::SlabFixture {
  protected:
    std::int32_t NCH = 0;

    // `elements` elements in `layers` layers, `channels` channels of `gain` keV from 0 keV,
    // beam energy e0, every element one isotope of abundance 1 with sigfact 1 and K = recoi.
    void make_spectrum(std::int32_t elements, std::int32_t layers, std::int32_t channels,
                       float gain, float e0) {
        make_sample(elements, layers, 2000, 4000, 1.0f);
        NCH = channels;
        nchcompr_max = channels;
        icross = NCROSS;
        const std::int32_t g = G;
        const FBounds grid_b{1, inlays + 1};
        alloc(totspc, channels, g);
        alloc(back, channels, g);
        alloc(data, channels, g);
        alloc(partial, std::max(elements, 3), channels, g);
        alloc(counts, channels);
        alloc(values, FBounds{-channels, channels});
        alloc(aux1_512, std::max(channels, elements + NM));
        alloc(aux_rj, FBounds{0, 4 * channels + 1});
        alloc(dsigmad, FBounds{0, 2 * channels}, g);
        alloc(dsigmad_gamma, FBounds{0, 2 * channels}, g);
        alloc(scater, grid_b);
        alloc(evals, grid_b);
        alloc(scint, grid_b);
        alloc(res_nonrutcs, elements, grid_b, g);
        alloc(depth, g, elements, 4, grid_b);
        alloc(de_depth, g, elements, 2, grid_b);
        alloc(lowe_strag, elements, grid_b);
        alloc(nisotop, elements);
        alloc(ABUN, elements, niso_max);
        alloc(MIST, elements, niso_max);
        alloc(sigfact, elements, niso_max, g);
        alloc(deltak, elements, niso_max, g);
        alloc(fsigfact, elements, niso_max, g);
        alloc(f_d_ascatt, elements, niso_max, g);
        alloc(x_as, elements, niso_max, FBounds{0, NCROSS}, g);
        alloc(f_nonruth, elements, g);
        alloc(screenin, elements, FBounds{0, NCROSS}, g);
        alloc(nonrutcs, elements, FBounds{0, NCROSS}, g);
        alloc(f_screen, g);
        alloc(scross, g);
        alloc(mspoly, elements, 4, g);
        alloc(mscutoff, elements, g);
        alloc(xfinel, elements, g);
        alloc(fwhmconv, g, elements);
        alloc(idepth, g, elements);
        alloc(xini, g, 5);
        alloc(xfin, g, 5);
        alloc(nrois, g);
        alloc(nchcompr, g);
        alloc(flag4par_iong, nexp_par, g);
        alloc(effi, FBounds{0, 2 * channels + 1}, g);
        for (auto* a : {&flagfwhm, &f_strag_function, &xiniforce, &ifwhmx2ini, &ifwhmx2, &ifwhmc,
                        &iel_msbrel}) {
            alloc(*a, g);
        }
        for (auto* a : {&effi_emin, &effi_step, &sigfwhm}) alloc(*a, g);
        for (auto* a : {&effi_flag, &forceroi, &autolayer, &f_res_rough, &flag_msbrel,
                        &flag_msbrel_val_cutoff}) {
            alloc(*a, g);
        }
        alloc(roi_msbrel, 3, 2, g);
        alloc(fmultspec, 1, g);
        alloc(e0_beamfoil, g);

        geoname(1, 1) = "au-si.geo";
        exp_par(1, 1) = gain;
        exp_par(2, 1) = 0.0f;
        exp_par(4, 1) = 10.0f;
        exp_par(6, 1) = e0;
        e0_beamfoil(1) = e0;
        eminedou(1) = 1.0f;
        mindk(1) = 0.0f;
        f_screen(1) = "n";
        scross(1) = 200.0f;
        nrois(1) = 1;
        xini(1, 1) = 1;
        xfin(1, 1) = channels;
        nchcompr(1) = channels;
        flagfwhm(1) = 1;
        f_strag_function(1) = 1;
        ifwhmx2ini(1) = 3;
        screenin = 1.0f;
        x_as = 1.0f;
        res_nonrutcs = 1.0f;
        for (std::int32_t e = 1; e <= elements; ++e) {
            nisotop(e) = 1;
            ABUN(e, 1) = 1.0f;
            sigfact(e, 1, 1) = 1.0f;
            fsigfact(e, 1, 1) = true;
            mspoly(e, 1, 1) = 1.0f;
            xfinel(e, 1) = channels;
            fwhmconv(1, e) = 1;
        }
        flagfinal = false;
        flagchain = false;
        f_rough = false;
        flag_latent = false;
        verbose3 = false;
        poisson_noise = false;
        pure_simulation = false;
        restore_spectrum_entry_points();
    }

    // Incidence and exit angles (degrees from the normal).
    void angles(double alpha, double beta) {
        cinc(1) = static_cast<float>(1.0 / std::cos(alpha * deg));
        factg1(1) = static_cast<float>(0.001 / std::cos(alpha * deg));
        factg2(1) = static_cast<float>(std::fabs(0.001 / std::cos(beta * deg)));
    }

    // Constant stopping (eV per 1e15 at/cm2) of element slot e for both particles.
    void stopping_of(std::int32_t e, float s) {
        for (std::int32_t k = 0; k <= innstop; ++k) {
            nnstop(e, k, 1, 1) = s;
            nnstop(e, k, 1, 2) = s;
        }
    }

    // The detector kernel of the current resolution, as the set-up builds it.
    void resolution(float fwhm) {
        exp_par(10, 1) = fwhm;
        ICONV();
    }

    void run() {
        LAYERM();
        SPCTRM();
    }

    std::vector<float> total() const {
        std::vector<float> t(static_cast<std::size_t>(NCH) + 1, 0.0f);
        for (std::int32_t n = 1; n <= NCH; ++n) t[n] = totspc(n, 1);
        return t;
    }

    // 4He of e0 keV at 170 degrees, normal incidence, exit 10 degrees from the normal, 10 uC msr,
    // `channels` channels of `gain` keV: a gold film of `nt_au` on silicon of `nt_si` (1e15
    // at/cm2), constant stopping of 130 and 60 eV per 1e15 at/cm2, elements without isotopes,
    // kinematic and Rutherford factors from the masses, a detector of zero width.
    static constexpr double m_he = 4.002602;
    static constexpr double m_au = 196.96657;
    static constexpr double m_si = 28.0855;
    static constexpr double theta = 170.0 * deg;
    void au_on_si(double nt_au, double nt_si, std::int32_t channels = 1024, double gain = 2.0,
                  double e0 = 2000.0) {
        make_spectrum(2, 2, channels, static_cast<float>(gain), static_cast<float>(e0));
        xdmin(1) = 100.0f;
        angles(0.0, 10.0);
        z1(1, 1) = 2;
        m1(1, 1) = static_cast<float>(m_he);
        z(1) = 79;
        z(2) = 14;
        m(1) = static_cast<float>(m_au);
        m(2) = static_cast<float>(m_si);
        layer(1, static_cast<float>(nt_au), 1);
        layer(2, static_cast<float>(nt_si), 2);
        stopping_of(1, 130.0f);
        stopping_of(2, 60.0f);
        recoi(1, 1) = static_cast<float>(kinematic(m_he, m_au, theta));
        recoi(2, 1) = static_cast<float>(kinematic(m_he, m_si, theta));
        sigfact(1, 1, 1) = static_cast<float>(rutherford_factor(2, 79, m_he, m_au, theta));
        sigfact(2, 1, 1) = static_cast<float>(rutherford_factor(2, 14, m_he, m_si, theta));
        deltak = 0.0f;
        resolution(0.0f);
    }

    void TearDown() override {
        restore_spectrum_entry_points();
        flagfinal = false;
        flag_latent = false;
        poisson_noise = false;
        pure_simulation = false;
        SlabFixture::TearDown();
    }
};

}  // namespace qvr::spectest
