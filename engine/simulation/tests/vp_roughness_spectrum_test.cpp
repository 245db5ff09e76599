// The path-length roughness inside the backscattering spectrum: a gold film on silicon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/alloc_vars.hpp"

namespace qvr::spectest {
namespace {

class AsperitySpectrum : public SpectrumFixture {
  protected:
    void SetUp() override {
        au_on_si(10.0, 1000.0);
        // Atomic densities: gold 5.9, silicon 5.0 (1e22 at/cm3).
        alloc(molatrho, NM, 3);
        for (std::int32_t mo = 1; mo <= 2; ++mo) {
            molnsub(mo) = 1;
            molsubcomp(mo, 1) = 1.0f;
            for (std::int32_t l = 1; l <= NL; ++l) molamnt(mo, l) = 0.0f;
        }
        molatrho(1, 1) = 5.9f;
        molatrho(2, 1) = 5.0f;
        molamnt(1, 1) = 1.0f;
        molamnt(2, 2) = 1.0f;
        alloc(pixeflag, 1);
        alloc(simsflag, 1);
        alloc(vpN, 1, 2);
        alloc(vpA, 1, 2);
        alloc(vpB, 1, 2);
        alloc(vpcalc, 1, 2);
        VP_ROUGHNESS_ALLOCATE(NCH);
        surf_lay1 = surf_lay2 = 1;
        roughpar(4, 1) = 10.0f;  // nm
        roughpar(4, 2) = 20.0f;
        // Has to follow the roughness lengths and the surface layer range set above, from which
        // sigma and d are worked out.
        VBRECALCULATE_SIGMAD();
        for (std::int32_t p = 1; p <= 2; ++p) {
            // Set by hand and alike for both paths: half of the counts take an extra path,
            // whatever the angles are.
            vpN(1, p) = 0.5;
            vpA(1, p) = 4.22047;
            vpB(1, p) = 1.70795;
        }
    }

    void TearDown() override {
        // The switch is global and would reach the next test if left on. The roughness tables are
        // freed before the fixture takes down its own arrays.
        rough_sw.fill(0);
        VP_ROUGHNESS_DEALLOCATE();
        SpectrumFixture::TearDown();
    }

    double sum_above_background() const {
        double s = 0.0;
        for (std::int32_t n = 1; n <= NCH; ++n) s += totspc(n, 1) - back(n, 1);
        return s;
    }
    double centroid(std::int32_t lo, std::int32_t hi) const {
        double s = 0.0, s1 = 0.0;
        // Mean channel weighted by the counts, background included. The range must hold counts, or
        // the division is zero by zero.
        for (std::int32_t n = lo; n <= hi; ++n) {
            s += totspc(n, 1);
            s1 += totspc(n, 1) * n;
        }
        return s1 / s;
    }
};

TEST_F(AsperitySpectrum, PathsThatAreNotCorrectedGiveTheSmoothSpectrum) {
    run();
    const std::vector<float> smooth = total();
    rough_sw(4) = 1;
    // Roughness is switched on but neither path is marked for it, so the spectra must be equal bit
    // for bit; a pass through the convolution could already change the rounding.
    vpcalc(1, 1) = vpcalc(1, 2) = false;
    run();
    for (std::int32_t n = 1; n <= NCH; ++n) EXPECT_EQ(totspc(n, 1), smooth[n]) << n;
}

TEST_F(AsperitySpectrum, ExtraPathsMoveCountsDownwardsAndKeepTheirTotal) {
    struct Case {
        const char* name;
        bool in, out;
    };
    for (const Case& c : {Case{"way in", true, false}, Case{"way out", false, true},
                          Case{"both ways", true, true}}) {
        // The previous case left the switch on; it goes off first so that each case measures a
        // smooth reference.
        rough_sw(4) = 0;
        run();
        const double smooth_sum = sum_above_background();
        const double smooth_gold = centroid(860, 990);
        rough_sw(4) = 1;
        vpcalc(1, 1) = c.in;
        vpcalc(1, 2) = c.out;
        run();
        EXPECT_NEAR(sum_above_background(), smooth_sum, 1e-2 * smooth_sum) << c.name;
        // The range starts at 800 instead of 860 because the moved counts lie below the smooth
        // gold peak, and cutting them off would hide part of the shift.
        EXPECT_LT(centroid(800, 990), smooth_gold - 1.0) << c.name;
    }
}

}  // namespace
}  // namespace qvr::spectest
