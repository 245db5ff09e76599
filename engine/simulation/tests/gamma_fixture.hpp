#pragma once
// A rough sample on the slab engine for the thickness-grid and recursion tests: one element,
// flat stopping of 100 eV/(1e15 at/cm2) for both particles, K = 0.5 and factg1 = factg2 =
// 0.001, so that the energy-loss factor is 0.15 keV per 1e15 at/cm2. The energy-spread build
// is a fake that runs the real layer builder and slab engine and writes a spread of 15 keV
// FWHM at every point. A fake backscattering technique writes thick(1) into every channel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/recursion.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"
#include "engine/simulation/weighted_loop.hpp"
#include "tests/support/gamma_reference.hpp"

namespace qvr::slabtest {

class GammaFixture : public SlabFixture {
  protected:
    static constexpr std::int32_t NCH = 10;
    std::ostringstream out;
    std::ostream* saved_console = nullptr;  // nullptr is standard output
    bool redirected = false;
    std::int32_t calculations = 0;
    std::vector<float> seen_thick;   // thick(1) at every calculation
    std::vector<float> seen_weight;  // and the probability of its point
    float spread = 15.0F;            // FWHM of the energy-spread tables, keV
    // The thickness of every layer at every calculation, and the weight of the combination.
    std::vector<std::vector<float>> seen_layers;
    std::vector<double> seen_combination;

    // `layers` layers of thickness t each, roughness r, `spectra` backscattering spectra.
    void make(std::int32_t layers, float t, float r, std::int32_t spectra = 1) {
        calculations = 0;
        seen_thick.clear();
        seen_weight.clear();
        seen_layers.clear();
        seen_combination.clear();
        G = spectra;
        make_sample(1, layers, 2000, 4000, 1.0F);
        flat_stopping(100.0F);
        for (std::int32_t l = 1; l <= layers; ++l) {
            layer(l, t, 1);
            roughpar(1, l) = r;
        }
        const FBounds grid_b{1, inlays + 1};
        alloc(thick0, FBounds{0, NL});
        alloc(p_thick_lay, FBounds{0, NL});
        alloc(npts_gamma, NL);
        alloc(step_gamma, FBounds{0, NL});
        alloc(alfa_gamma, NL);
        alloc(beta_gamma, NL);
        alloc(x_gamma_limits, NL, FBounds{0, 2 * ngamma_max + 10});
        alloc(x_gamma_center, NL, 2 * ngamma_max + 10);
        alloc(roughness_recursive, NL);
        alloc(roughness_flag_gamma, NL);
        alloc(roughness_flag_roughdist, NL);
        alloc(idepth, G, nels);
        alloc(fwhmconv, G, nels);
        alloc(depth, G, nels, 4, grid_b);
        alloc(simsflag, G);
        alloc(pixeflag, G);
        alloc(simselem, G);
        // What the dispatch and the accumulators read.
        alloc(nchcompr, G);
        alloc(nrois, G);
        alloc(xini, G, 2);
        alloc(xfin, G, 2);
        alloc(totspc_tot, NCH, G);
        alloc(partial, 3, NCH, G);
        alloc(partial_tot, 3, NCH, G);
        alloc(loop_function, G);
        alloc(loop_deltfoil_n, G);
        alloc(p_thick_active, G, 2);
        for (std::int32_t g = 1; g <= G; ++g) {
            rbsflag(g) = true;
            recoi(1, g) = 0.5F;
            exp_par(6, g) = 2000.0F;
            exp_par(10, g) = 1.0F;
            eminedou(g) = 10.0F;
            xnnstop(g) = cnnstop(g) = 1.0F;
            cinc(g) = 1.0F;
            xdmin(g) = 10.0F;
            factg1(g) = factg2(g) = 0.001F;
            flag_calc_el(1, g) = true;
            fwhmconv(g, 1) = 2;
            nchcompr(g) = NCH;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = NCH;
            loop_deltfoil_n(g) = 1;
        }
        rough_model1 = 1;
        f_gauss_rough = false;
        f_gamma_rough = false;
        flagfinal = false;
        driver_state::flagfitsc = false;
        entry_points().STRAGGLING = [this] { fake_straggling(); };
        SimEntryPoints& e = sim_entry_points();
        e.LAYERM = [] {};
        e.SPCTRM = [this] {
            ++calculations;
            seen_thick.push_back(thick(1));
            seen_weight.push_back(p_thick_lay(1));
            std::vector<float> layers(static_cast<std::size_t>(driver_state::nlays) + 1, 0.0F);
            double w = 1.0;
            for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                layers[static_cast<std::size_t>(l)] = thick(l);
                w *= p_thick_lay(l);
            }
            seen_layers.push_back(std::move(layers));
            seen_combination.push_back(w);
            for (std::int32_t ich = 1; ich <= NCH; ++ich) totspc(ich, iong) = thick(1);
        };
        saved_console = set_console(&out);
        redirected = true;
    }

    void fake_straggling() {
        const std::int32_t g = iong;
        if (!rbsflag(g)) return;
        LAYERM();
        EDOUT();
        for (std::int32_t k = 1; k <= nels; ++k) {
            idepth(g, k) = nsub;
            for (std::int32_t m = 1; m <= nsub; ++m) {
                depth(g, k, 1, m) = EIN(g, m);
                depth(g, k, 2, m) = spread;
            }
        }
    }

    void TearDown() override {
        if (redirected) set_console(saved_console);
        redirected = false;
        restore_entry_points();
        restore_sim_entry_points();
        rough_model1 = 0;
        f_gauss_rough = f_gamma_rough = false;
        SlabFixture::TearDown();
    }

    // Selection and grid, as before a fit stage.
    void build() {
        INITIALISERECURS();
        CALC_NPTS_GAMMA();
    }

    // Absolute cell limit i of layer l with the bounds of the build.
    float limit(std::int32_t l, std::int32_t i, float xlow, float xhigh) const {
        return i == 0 ? x_gamma_limits(l, 0) : xlow + x_gamma_limits(l, i) * (xhigh - xlow);
    }

    // The whole recursion for spectrum 1, as the dispatch runs it.
    void recurse() {
        iong = 1;
        INITIALISEVARS_ROUGHDIST_IONG();
        std::int32_t n = driver_state::nlays;
        RECURSIVECALL_CALC_FUNCTION_IONG(n);
        CLOSEVARS_ROUGHDIST_IONG();
    }
};

// Distribution function of a gamma distribution of mean t and deviation r at x, in double
// precision.
inline double gamma_cdf_reference(double t, double r, double x) {
    return testref::gamma_cdf(t, r, x);
}

}  // namespace qvr::slabtest
