#pragma once
// A small sample for the double-scattering kernels: the slab fixture's sample plus the
// double-scattering settings of its one geometry and the module's fixed storage, with the
// event kinds and element ranges set for both events. Masses and the e^2 constant the tests
// compute their expectations from.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"
#include "engine/state/arrays.hpp"

namespace qvr::dstest {

inline constexpr double kMassHe = 4.002603;
inline constexpr double kMassH = 1.007825;
inline constexpr double kMassSi = 28.0855;
inline constexpr double kMassAu = 196.96657;
inline constexpr double kE2 = 1.439964e-10;  // e^2 in keV cm
inline constexpr double kPi = 3.14159265358979323846;

inline double rad(double deg) {
    return deg * kPi / 180.0;
}

class DsFixture : public slabtest::SlabFixture {
  protected:
    static constexpr std::int32_t NSC = 20;  // energy rows of the evaluated tables

    // `elements` elements of atomic numbers zs and masses ms (the rest 1 and 1.0), `layers`
    // layers, beam of atomic number zb and mass mb; both events scatterings over every element.
    void make_ds(std::int32_t elements, std::int32_t layers, std::int32_t zb = 2,
                 double mb = kMassHe) {
        make_sample(elements, layers);
        alloc(fsigfact_ds, elements, G, 2);
        alloc(recoi1, elements, 5000);
        alloc(recoi2, elements, 5000);
        alloc(calc_ds, G, 92);
        alloc(xdmin_ds_iion, G, 2);
        alloc(f_screen, G);
        for (auto* a : {&a_cutoff, &xdmin_ds, &ds_reject, &omega}) alloc(*a, G);
        for (auto* a : {&auto_ds, &auto_ds_nolow}) alloc(*a, G);
        for (auto* a : {&geometry, &np}) alloc(*a, G);
        alloc(sigmacalc_nangles, elements, G, 2);
        alloc(sigmacalc_nenergies, elements, G, 2);
        alloc(xa_sc, 50, elements, G, 2);
        alloc(xe_sc, NSC, elements, G, 2);
        alloc(y_sc, 50, FBounds{0, NSC}, elements, G, 2);
        alloc(indexx, 16928);
        ALLOC_VARS_DS();
        reset_ds_kernel_state();
        ds_trend_rising = ds_trend_falling = ds_trend_turning = 0;
        omega_excl = 0.0f;
        nslab1_max = 2000;
        nslab2_max = 2000;
        fsigfact_ds = true;
        calc_ds = 1;
        z1(1, 1) = zb;
        m1(1, 1) = static_cast<float>(mb);
        z1(1, 2) = zb;
        m1(1, 2) = static_cast<float>(mb);
        for (std::int32_t e = 1; e <= elements; ++e) {
            z(e) = 1;
            m(e) = 1.0f;
        }
        f_screen(1) = "n";
        geometry(1) = 1;
        omega(1) = 1.0f;
        xdmin_ds(1) = 1.0f;
        events("rbs", "rbs");
        ipart = 1;
    }

    void element(std::int32_t e, std::int32_t zz, double mass) {
        z(e) = zz;
        m(e) = static_cast<float>(mass);
    }

    void events(const char* first, const char* second) {
        technique(1) = first;
        technique(2) = second;
        nels1(1) = nels1(2) = 1;
        nels2(1) = nels2(2) = nels;
    }

    // Angles of the geometry (degrees): scattering angle, incidence, exit.
    void angles(double theta, double alpha, double beta) {
        exp_par(7, 1) = static_cast<float>(rad(theta));
        exp_par(8, 1) = static_cast<float>(rad(alpha));
        exp_par(9, 1) = static_cast<float>(rad(beta));
    }

    void TearDown() override {
        release_vars_ds();
        ipart = 1;
        SlabFixture::TearDown();
    }
};

}  // namespace qvr::dstest
