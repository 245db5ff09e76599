/*
 * Puts the simulator's global state into a known small configuration and undoes it after each
 * test. A test calls make_sample first, which sets the counts and flags and sizes the global
 * arrays through alloc; flat_stopping, layer and direct writes then fill in the physics. Each
 * alloc also queues a release, and TearDown runs that queue. Because the state is global rather
 * than held in the fixture, whatever a test leaves behind would reach the next one.
 */
#pragma once
// A small in-memory sample for the depth-grid and slab-engine tests: G geometries, a few
// elements and layers, flat stopping tables, and the slab-engine seams reset after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::slabtest {

// A derived fixture that overrides TearDown has to call this one as well, or the global arrays
// stay allocated and replaced entry points stay in place.
class SlabFixture : public ::testing::Test {
  protected:
    static constexpr std::int32_t NL = 10;  // layer slots
    static constexpr std::int32_t NM = 2;   // molecule slots
    static constexpr std::int32_t NCROSS = 20;
    // Read by make_sample as an array extent, so a test that wants more geometries sets it
    // beforehand. The starting values below are written for geometry 1 only.
    std::int32_t G = 1;
    std::vector<std::function<void()>> releases;

    template <class A, class... D>
    void alloc(A& a, D... dims) {
        // Lets make_sample run again, or a derived fixture resize an array, within one test. Each
        // call still queues its own release, so deallocate() then runs more than once on that
        // array at teardown.
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        // The array is captured by reference and must outlive the fixture, which holds for the
        // global state arrays.
        releases.push_back([&a] { a.deallocate(); });
    }

    // One geometry, `elements` elements, `layers` layers; grid limit `grid`, stopping grid of
    // `points` + 1 points of step `step` keV.
    void make_sample(std::int32_t elements, std::int32_t layers, std::int32_t grid = 2000,
                     std::int32_t points = 4000, float step = 1.0f) {
        nspec = 1;
        is = 1;
        iong = 1;
        alloc(ngeom, 1);
        ngeom(1) = G;
        nels = elements;
        nmols = NM;
        nelstot_final = elements;
        driver_state::nlays = layers;
        inlays = grid;
        innstop = points;
        nfoilstep_max = 2000;
        flagformula = false;
        imol_formula = -1;
        rough_sw.fill(0);
        rough_model1 = 0;
        edoutflag = false;
        flag_nrpyield = false;
        flag_mcmccros = false;
        ithick_active = 1;
        // Molecules take the slots after the elements: 2 elements and NM = 2 give 4 slots, with
        // the molecules in 3 and 4.
        const std::int32_t slots = elements + NM;
        const FBounds grid_b{1, grid + 1};
        alloc(geoname, 1, G);
        alloc(EIN, G, grid_b);
        alloc(eout, G, grid_b, elements);
        alloc(layzero, G, elements);
        alloc(reallayer, grid_b);
        alloc(ntot, G, grid_b);
        alloc(cp, grid_b, 92);
        alloc(ntot_int, G, grid_b);
        alloc(nlays_formula, grid_b);
        alloc(thick_int, FBounds{0, NL});
        alloc(thick, FBounds{0, NL});
        alloc(flag_reallayer_formula, NL);
        alloc(roi_reallayer_formula, G, NL, 2);
        alloc(amnt, elements, NL);
        alloc(roughpar, 4, NL);
        alloc(molamnt, NM, NL);
        alloc(molnsub, NM);
        alloc(molnats, NM, 3);
        alloc(molflag, NM, 3, elements);
        alloc(molcomp, NM, 3, elements);
        alloc(molsubcomp, NM, 3);
        // Energy index 0 is included, so the default 4000 points of 1 keV give 4001 entries
        // covering 0 to 4000 keV. The last index is the particle: 1 incoming, 2 detected.
        alloc(nnstop, slots, FBounds{0, points}, G, 2);
        alloc(f_stop_mol_iz1, G, 2, NM);
        alloc(recoi, elements, G);
        alloc(flag_calc_el, elements, G);
        alloc(f_resonance, elements, G);
        alloc(nnr, elements, G);
        alloc(xnr, FBounds{0, NCROSS}, elements, G);
        alloc(ynr, FBounds{0, NCROSS}, elements, G);
        alloc(yintnr, FBounds{0, NCROSS}, elements, G);
        alloc(sigma_nrp_xnr, FBounds{0, NCROSS + 1});
        alloc(sigma_nrp_data, FBounds{0, NCROSS + 1});
        alloc(sigma_nrp_intdata, FBounds{0, NCROSS + 1});
        alloc(ntot_nrp, grid_b);
        alloc(sigma_nrp_s, grid_b);
        alloc(flux_nrp, grid_b);
        alloc(z, slots);
        alloc(m, slots);
        alloc(z1, G, 2);
        alloc(m1, G, 2);
        alloc(exp_par, 11, G);
        alloc(effi, FBounds{0, 2}, G);
        alloc(totspc, 10, G);
        // The upper bound repeats nfoilstep_max set above; change the two together.
        alloc(deltfoil, FBounds{0, 2000}, G, 1);
        // The braced list deduces a single pointer type, so a new array belongs in the loop whose
        // arrays share its type.
        for (auto* a : {&xdmin, &cinc, &xnnstop, &onnstop, &cnnstop, &anra, &bnra, &cnra, &factg1,
                        &factg2, &totthis, &e0min, &mindk, &eminedou, &afoil, &bfoil, &emin}) {
            alloc(*a, G);
        }
        for (auto* a : {&erdaflag, &nraflag, &nrpflag, &rbsflag, &ndpflag, &trans_geo, &stop_mol,
                        &ffoil, &fdead, &f_k_as, &f_s_as, &flag_lowe}) {
            alloc(*a, G);
        }
        for (auto* a : {&erdaelem, &nraelem, &nlaykill}) alloc(*a, G);
        for (std::int32_t e = 1; e <= elements; ++e) {
            flag_calc_el(e, 1) = true;
            recoi(e, 1) = 1.0f;
        }
        xnnstop(1) = step;
        cnnstop(1) = step;
        cinc(1) = 1.0f;
        xdmin(1) = 10.0f;
        factg1(1) = 0.001f;
        factg2(1) = 0.001f;
        rbsflag(1) = true;
        // Replacements for the slab entry points must therefore be installed after make_sample, as
        // this call drops earlier ones.
        restore_slab_entry_points();
    }

    // Stopping s at every grid point of both particles for every element.
    void flat_stopping(float s) { nnstop = s; }

    // Layer i of thickness t made of element e alone.
    void layer(std::int32_t i, float t, std::int32_t e) {
        thick(i) = t;
        // Loops to nels, so make_sample has to come first. With two elements, layer(1, 500, 2)
        // sets amnt(1, 1) = 0 and amnt(2, 1) = 1. The number of layers in use is left alone.
        for (std::int32_t k = 1; k <= nels; ++k) amnt(k, i) = k == e ? 1.0f : 0.0f;
    }

    void TearDown() override {
        // Tested before the flag is cleared, since the flag alone tells whether a formula needs
        // destroying.
        if (flagformula) interpreter::DESTROYFUNC();
        flagformula = false;
        restore_slab_entry_points();
        for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
        releases.clear();
        grid_limit_warned.clear();
    }
};

}  // namespace qvr::slabtest
