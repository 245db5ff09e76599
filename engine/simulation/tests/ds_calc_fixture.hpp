#pragma once
// A double-scattering sample for the grid, channel-yield, calculation and driver tests: the
// kernel fixture's sample plus the settings, channel axis, cross-section tables and detector
// resolution those routines read. `gold_on_silicon` builds the small backscattering sample
// the calculation tests share.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/ds_expand.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/tests/ds_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr::dstest {

class DsCalcFixture : public DsFixture {
  protected:
    static constexpr std::int32_t kCross = 400;  // cross-section grid 0..kCross

    // `elements` elements, `layers` layers and a channel axis of `channels` channels of 1 keV
    // from 0, one fit window over all of it; every double-scattering switch off.
    void make_calc(std::int32_t elements, std::int32_t layers, std::int32_t channels = 1024) {
        make_ds(elements, layers);
        for (auto* a : {&p_cutoff, &ds_co, &ds_corr, &scross, &sigfwhm}) alloc(*a, G);
        for (auto* a :
             {&ds_grazing, &ds_ngr, &ds_npl, &dsms, &ds_nco, &ds_fast, &ds_erdafoil, &ds_flag}) {
            alloc(*a, G);
        }
        for (auto* a : {&loop_deltfoil_n, &nchcompr, &nrois, &ifwhmc, &flagfwhm}) alloc(*a, G);
        alloc(xini, G, 5);
        alloc(xfin, G, 5);
        icross = kCross;
        alloc(nonrutcs_ds, elements, FBounds{0, kCross}, G);
        alloc(sigmacalc, elements, G, 2);
        alloc(counts, channels);
        alloc(totspc, channels, G);
        alloc(dsigmad, FBounds{0, 2 * channels}, G);
        alloc(aux_rj, FBounds{0, 4 * channels + 1});
        for (auto* a : {&aux1_512, &aux2_512, &aux3_512}) alloc(*a, channels);
        alloc(verbosity, 1);
        verbosity(1) = 1;
        nonrutcs_ds = 1.0f;
        sigmacalc = false;
        scross(1) = 10.0f;
        ds_co(1) = 1.5f;
        ds_corr(1) = 1.0f;
        p_cutoff(1) = 2.0f;
        a_cutoff(1) = static_cast<float>(rad(20.0));
        ds_reject(1) = 0.0f;
        np(1) = 100;
        nchcompr(1) = channels;
        nrois(1) = 1;
        xini(1, 1) = 1;
        xfin(1, 1) = channels;
        exp_par(1, 1) = 1.0f;  // keV per channel
        exp_par(2, 1) = 0.0f;
        exp_par(5, 1) = 0.0f;
        alloc_ds_grid();
        alloc_ds_expand();
        restore_ds_entry_points();
    }

    // Au 500 on Si 5000 (1e15 atoms/cm2), 2 MeV He, IBM geometry at 170 degrees with normal
    // incidence, flat stopping of 600 eV per 1e15 atoms/cm2, 100 grid cells, 2 keV channels,
    // depth steps of 200 (two gold slabs, 25 silicon slabs).
    // Element slots: Au first, then Si, then `extra` more slots (z 6, mass 12) left empty.
    void gold_on_silicon(std::int32_t extra = 0) {
        make_calc(2 + extra, 2, 1024);
        element(1, 79, kMassAu);
        element(2, 14, kMassSi);
        for (std::int32_t e = 3; e <= 2 + extra; ++e) element(e, 6, 12.0);
        layer(1, 500.0f, 1);
        layer(2, 5000.0f, 2);
        flat_stopping(600.0f);
        angles(170.0, 0.0, 10.0);
        cinc(1) = 1.0f;
        factg1(1) = 0.001f;
        factg2(1) = static_cast<float>(0.001 / std::cos(rad(10.0)));
        exp_par(1, 1) = 2.0f;
        exp_par(4, 1) = 10.0f;
        exp_par(6, 1) = 2000.0f;
        exp_par(10, 1) = 15.0f;
        eminedou(1) = 100.0f;
        xdmin(1) = 200.0f;
        xdmin_ds(1) = 1.0f;
        xdmin_ds_iion(1, 1) = 200.0f;
        xdmin_ds_iion(1, 2) = 200.0f;
        f_screen(1) = "n";
        events("rbs", "rbs");
        ipart = 1;
    }

    void clear_counts() {
        for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) counts(ch) = 0.0f;
    }

    void TearDown() override {
        restore_ds_entry_points();
        DsFixture::TearDown();
    }
};

}  // namespace qvr::dstest
