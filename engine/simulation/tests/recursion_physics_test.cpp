// A gold film of gamma-distributed thickness on silicon, computed in full through the
// recursion: the gold peak keeps the area of the smooth film and its energy variance grows by
// that of a count-weighted mixture of flat films whose thickness has mean t and deviation r.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"
#include "engine/simulation/weighted_loop.hpp"

namespace qvr::spectest {
namespace {

class RoughGold : public SpectrumFixture {
  protected:
    static constexpr double t = 200.0;
    static constexpr double r = 60.0;
    std::ostringstream out;
    std::ostream* saved_console = nullptr;

    template <class A, class... D>
    void ensure(A& a, D... dims) {
        if (!a.allocated()) alloc(a, dims...);
    }

    void SetUp() override {
        au_on_si(t, 1000.0);
        stopping_of(1, 100.0F);
        resolution(1.0F);
        flagfwhm(1) = 1;
        xdmin(1) = 2.0F;  // cinc 1 at normal incidence
        ensure(thick0, FBounds{0, NL});
        ensure(p_thick_lay, FBounds{0, NL});
        ensure(npts_gamma, NL);
        ensure(step_gamma, FBounds{0, NL});
        ensure(alfa_gamma, NL);
        ensure(beta_gamma, NL);
        ensure(x_gamma_limits, NL, FBounds{0, 2 * ngamma_max + 10});
        ensure(x_gamma_center, NL, 2 * ngamma_max + 10);
        ensure(roughness_recursive, NL);
        ensure(roughness_flag_gamma, NL);
        ensure(roughness_flag_roughdist, NL);
        ensure(simsflag, G);
        ensure(pixeflag, G);
        ensure(totspc_tot, NCH, G);
        ensure(partial_tot, 3, NCH, G);
        ensure(loop_function, G);
        ensure(loop_deltfoil_n, G);
        ensure(p_thick_active, G, 2);
        loop_deltfoil_n(1) = 1;
        roughpar(1, 1) = static_cast<float>(r);
        f_gauss_rough = f_gamma_rough = false;
        // The spread tables of a detector of fixed width need only the slab grid.
        entry_points().STRAGGLING = [] {
            LAYERM();
            EDOUT();
        };
        saved_console = set_console(&out);
    }

    void TearDown() override {
        set_console(saved_console);
        restore_entry_points();
        restore_sim_entry_points();
        rough_model1 = 0;
        SpectrumFixture::TearDown();
    }

    struct Moments {
        double area, mean, variance;
    };
    // Moments in energy of the gold signal: everything above channel 700 (1400 keV), well
    // above the silicon edge at 1131 keV and below the gold edge at 1845 keV less the signal
    // width of the thickest film of the grid.
    Moments gold() const {
        double s0 = 0.0;
        double s1 = 0.0;
        double s2 = 0.0;
        const double gain = exp_par(1, 1);
        for (std::int32_t ich = 700; ich <= NCH; ++ich) {
            const double y = totspc(ich, 1);
            const double e = gain * ich;
            s0 += y;
            s1 += y * e;
            s2 += y * e * e;
        }
        const double mean = s1 / s0;
        return {s0, mean, s2 / s0 - mean * mean};
    }

    Moments calculate(bool rough) {
        rough_model1 = rough ? 1 : 0;
        INITIALISERECURS();
        CALC_NPTS_GAMMA();
        iong = 1;
        CALC_FUNCTION_IONG();
        return gold();
    }
};

TEST_F(RoughGold, PeakAreaKeptAndVarianceGrowsAsTheMixture) {
    const Moments smooth = calculate(false);
    const Moments rough = calculate(true);
    ASSERT_TRUE(roughness_flag_gamma(1));
    ASSERT_GT(npts_gamma(1), 1);
    ASSERT_GT(smooth.area, 0.0);
    EXPECT_NEAR(rough.area, smooth.area, 0.01 * smooth.area);
    // [S] = (K_Au S / cos 0 + S / cos 10) x 1e-3 keV per 1e15 at/cm2.
    const double k_au = kinematic(m_he, m_au, theta);
    const double s = (k_au * 100.0 + 100.0 / std::cos(10.0 * deg)) * 0.001;
    const double growth = s * s * (r * r / 2.0 + 5.0 * std::pow(r, 4) / (12.0 * t * t));
    EXPECT_NEAR(rough.variance - smooth.variance, growth, 0.04 * growth);
    EXPECT_EQ(thick(1), static_cast<float>(t));
}

}  // namespace
}  // namespace qvr::spectest
