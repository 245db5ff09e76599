// Roughness and inclusions inside the whole backscattering spectrum: 4He of 2000 keV at 170
// degrees on 100e15 at/cm2 of gold on silicon, constant stopping, a Bohr straggling scaled
// down to nothing and a detector of 15 keV FWHM, so that the energy-spread tables hold the
// detector alone. Below a rough or porous gold film every silicon depth gets the same extra
// variance; over the silicon edge the spectrum must then be the smooth sample's convolved with
// a Gaussian of that variance. The variance and the convolution are computed here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/inclusions_dens.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

constexpr double s_au = 0.130;  // keV per 1e15 at/cm2, both particles
constexpr double s_si = 0.060;
constexpr double nt_au = 100.0;
constexpr double nt_si = 5000.0;
constexpr double gain = 2.0;
constexpr double e0 = 2000.0;
constexpr double rho_au = 5.9;  // 1e22 at/cm3
constexpr double rho_si = 5.0;
constexpr double beta = 10.0 * deg;

class RoughSpectrum : public SpectrumFixture {
  protected:
    void SetUp() override {
        au_on_si(nt_au, nt_si, 1024, gain, e0);
        xdmin(1) = 10.0f;
        const std::int32_t slots = nels + NM;
        const FBounds pts{1, inlays + 1};
        // What the energy-spread tables need.
        alloc(depth_third, G, nels, pts);
        alloc(eout_stragg, pts, slots);
        for (auto* a : {&bes, &f_strag, &md_bes}) alloc(*a, G);
        for (auto* a : {&tschalar, &flag_third_moment, &fbeamfoil, &simsflag, &pixeflag}) {
            alloc(*a, G);
        }
        for (auto* a : {&flagbohr, &loop_deltfoil_n, &pointer_nrp_iong}) alloc(*a, G);
        alloc(stragg2_foil, FBounds{0, nfoilstep_max}, G);
        alloc(tschalar_foil, FBounds{0, nfoilstep_max}, G);
        alloc(step_zeta_stragg, G, 2);
        // What the roughness dispatch and the inclusion routines read.
        alloc(molatrho, NM, 3);
        alloc(roughness_recursive, NL);
        alloc(fvol_sphere, NL);
        alloc(rough2, pts, nels);
        alloc(de_rough2, pts);
        // Molecule e is element e alone, so the composition update keeps the layers as set.
        const double rho[] = {rho_au, rho_si};
        for (std::int32_t e = 1; e <= 2; ++e) {
            molnsub(e) = 1;
            molnats(e, 1) = 1;
            molflag(e, 1, 1) = e;
            molcomp(e, 1, 1) = 1.0f;
            molsubcomp(e, 1) = 1.0f;
            molatrho(e, 1) = static_cast<float>(rho[e - 1]);
            for (std::int32_t l = 1; l <= NL; ++l) molamnt(e, l) = l == e ? 1.0f : 0.0f;
        }
        // "bohr 0.000001": depth-dependent Gaussian spread, straggling negligible.
        flagfwhm(1) = 2;
        f_strag_function(1) = 1;
        flagbohr(1) = 1;
        f_strag(1) = 0.000001f;
        loop_deltfoil_n(1) = 1;
        exp_par(10, 1) = 15.0f;
        z1(1, 2) = 2;
        m1(1, 2) = static_cast<float>(m_he);
        for (std::int32_t e = 1; e <= 2; ++e) fwhmconv(1, e) = 2;
        smooth_sample();
        restore_spread_entry_points();
        restore_roughness_entry_points();
    }

    void TearDown() override {
        smooth_sample();
        restore_roughness_entry_points();
        restore_spread_entry_points();
        stragg_cached = true;
        SpectrumFixture::TearDown();
    }

    // No roughness model and no inclusions.
    void smooth_sample() {
        f_rough = false;
        rough_sw.fill(0);
        rough_model1 = 0;
        roughpar = 0.0f;
        flagsphere = flagcylinder = false;
        f_void = false;
        incl_mol = 0;
        fvol_sphere = 0.0f;
        roughness_state::reset();
        inclusions_state::reset();
    }

    // A fresh calculation: tables, grid, spectrum.
    std::vector<float> spectrum() {
        iong = 1;
        STRAGGLING();
        iong = 1;
        run();
        return total();
    }

    static double k_si() { return kinematic(m_he, m_si, theta); }
    // Channel holding the silicon edge.
    static std::int32_t edge_channel() {
        const double top = k_si() * (e0 - s_au * nt_au) - s_au * nt_au / std::cos(beta);
        return static_cast<std::int32_t>(top / gain) + 1;
    }
};

// The spectrum s convolved with a normalised Gaussian of sigma (channels), sampled at the
// channel offsets, at channel n.
double convolved(const std::vector<float>& s, double sigma, std::int32_t n) {
    if (sigma <= 0.0) return s[static_cast<std::size_t>(n)];
    const auto reach = static_cast<std::int32_t>(std::ceil(8.0 * sigma));
    double sum = 0.0;
    double norm = 0.0;
    for (std::int32_t k = -reach; k <= reach; ++k) {
        const double w = std::exp(-0.5 * k * k / (sigma * sigma));
        norm += w;
        const std::int32_t m = n - k;
        if (m >= 1 && m < static_cast<std::int32_t>(s.size()))
            sum += w * s[static_cast<std::size_t>(m)];
    }
    return sum / norm;
}

TEST_F(RoughSpectrum, SiliconEdgeIsTheSmoothOneConvolvedWithTheExtraVariance) {
    struct Case {
        std::string name;
        std::function<void()> set;
        std::function<double()> variance;  // keV^2 at every silicon depth
    };
    const std::vector<Case> cases = {
        {"layer roughness of 20 in the gold film",
         [] {
             f_rough = true;
             rough_sw(1) = 1;
             rough_model1 = 1;
             roughpar(1, 1) = 20.0f;
         },
         [] {
             // The gold film's energy-loss factor for silicon scatterers, times its roughness.
             const double sigma = 20.0 * (k_si() * s_au + s_au / std::cos(beta));
             EXPECT_NEAR(sigma, 4.111, 1e-3);
             return sigma * sigma;
         }},
        {"voids of 3 nm radius filling 0.3 of the gold film",
         [] {
             f_rough = true;
             flagsphere = true;
             f_void = true;
             incl_mol = 0;
             incl_radius = 3.0f;
             incl_korg = 1.0f;
             fvol_sphere(1) = 0.3f;
         },
         [] {
             // Chord moments of spheres of radius R: 3/(4R) per nm, mean chord 4R/3, chord
             // variance 2R^2/9; the film's depth in nm with its voids; the squared stopping per
             // length of full gold on both paths.
             const double R = 3.0;
             const double f = 0.3;
             const double chords =
                 3.0 / (4.0 * R) * (std::pow(4.0 * R / 3.0, 2) + 2.0 * R * R / 9.0);
             const double D = nt_au / ((1.0 - f) * rho_au);
             const double c = s_au * rho_au;  // keV/nm
             const double ds2 = std::pow(k_si() * c, 2) + c * c / std::cos(beta);
             return chords * D * ds2 * std::min(f, 1.0 - f);
         }},
    };
    const std::vector<float> smooth = spectrum();
    const std::int32_t edge = edge_channel();
    const double plateau = smooth[static_cast<std::size_t>(edge - 25)];
    ASSERT_GT(plateau, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smooth_sample();
        c.set();
        const std::vector<float> rough = spectrum();
        const double var = c.variance();
        ASSERT_GT(var, 1.0);
        const double sigma = std::sqrt(var) / gain;
        // Worst deviation from the smooth spectrum itself and from one convolved with a
        // Gaussian 25 % too wide: both far beyond the tolerance, so the check sees the width.
        double worst_plain = 0.0;
        double worst_wide = 0.0;
        for (std::int32_t n = edge - 20; n <= edge + 15; ++n) {
            const double r = rough[static_cast<std::size_t>(n)];
            EXPECT_NEAR(r, convolved(smooth, sigma, n), 0.01 * plateau) << "channel " << n;
            worst_plain = std::max(worst_plain, std::abs(r - smooth[static_cast<std::size_t>(n)]));
            worst_wide = std::max(worst_wide, std::abs(r - convolved(smooth, 1.25 * sigma, n)));
        }
        EXPECT_GT(worst_plain, 0.03 * plateau);
        EXPECT_GT(worst_wide, 0.01 * plateau);
    }
}

}  // namespace
}  // namespace qvr::spectest
