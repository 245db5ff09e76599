#pragma once
// The slab-engine sample plus the arrays of the low-energy mode, the resonance average and the
// automatic internal layers: spread tables, the mode's work arrays, the uniform cross-section
// grid and the tabulated-cross-section switches.

#include <cmath>
#include <cstdint>

#include "engine/simulation/lowe.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr::slabtest {

class LoweFixture : public SlabFixture {
  protected:
    static constexpr double kSigmaToFwhm = 2.35482;
    static constexpr double kPi = 3.14159265358979;

    // The slab-engine sample with `grid` internal layers at most and an icross-point
    // uniform cross-section grid of step `step` keV.
    void make_lowe_sample(std::int32_t elements, std::int32_t layers, std::int32_t grid = 2000,
                          std::int32_t cross_points = 4000, float cross_step = 1.0f) {
        make_sample(elements, layers, grid, 4000, 1.0f);
        const std::int32_t g = G;
        const FBounds pts{1, inlays + 1};
        alloc(depth, g, elements, 4, pts);
        alloc(de_depth, g, elements, 2, pts);
        alloc(idepth, g, elements);
        alloc(fwhmconv, g, elements);
        alloc(lowe_strag, elements, pts);
        alloc(ein_lowe, pts);
        alloc(tz, pts);
        alloc(tz_tot, pts);
        alloc(x_depth, pts);
        alloc(y_depth, pts);
        alloc(res_nonrutcs, elements, pts, g);
        icross = cross_points;
        alloc(nonrutcs, elements, FBounds{0, icross}, g);
        alloc(indexnr, FBounds{0, icross}, elements, g);
        alloc(f_nonruth, elements, g);
        alloc(filenrut, elements, g, 2);
        for (auto* a : {&bes, &md_bes, &f_strag, &scross, &nrp_reswidth}) alloc(*a, g);
        for (auto* a : {&tschalar, &fbeamfoil, &nonrpautolayer, &autolayer}) alloc(*a, g);
        alloc(flagbohr, g);
        scross(1) = cross_step;
        f_strag(1) = 1.0f;
        flagbohr(1) = 1;
        lowe_state = LoweState{};
    }

    // Carbon (z 6) target, 4He beam and detected particle.
    void helium_on_carbon() {
        for (std::int32_t e = 1; e <= nels; ++e) {
            z(e) = 6;
            m(e) = 12.0f;
        }
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.002602f;
    }

    // Exit angle beta (degrees) at normal incidence.
    void exit_angle(double beta_deg) {
        factg1(1) = 0.001f;
        factg2(1) = static_cast<float>(0.001 / std::cos(beta_deg * kPi / 180.0));
    }

    void TearDown() override {
        edoutflag = false;
        SlabFixture::TearDown();
    }
};

}  // namespace qvr::slabtest
