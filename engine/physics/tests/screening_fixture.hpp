/*
 * Builds the global sample state that the screening tests run on and frees it again. A derived
 * fixture calls make to set the counts and allocate the arrays, then beam and element to write the
 * ion and target values. That order is needed, since those two index arrays that make has just
 * allocated. The arrays are shared by the whole process, so release_all runs both before
 * allocation and in TearDown.
 */
#pragma once
// One sample with one geometry and a few elements: the grid, table, screening and layer
// arrays made with the bounds of the array table.

#include <gtest/gtest.h>

#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class ScreeningState : public ::testing::Test {
  protected:
    static constexpr int kPoints = 5000;

    void make(int elements, int grid_points, float step, int layers = 1) {
        release_all();  // another suite may have left some of them behind
        iong = 1;
        nels = elements;
        icross = grid_points;
        driver_state::nlays = layers;
        z1.allocate(1, 2);
        m1.allocate(1, 2);
        z.allocate(elements);
        m.allocate(elements);
        scross.allocate(1);
        // Grid point j lies at j times this step, so 10 points with a step of 200 end at 2000.
        scross(1) = step;
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &ndpflag, &ds_flag}) {
            f->allocate(1);
            f->fill(false);
        }
        rbsflag(1) = true;
        sigmandp.allocate(1);
        sigmandp(1) = 0.0f;
        f_screen.allocate(1);
        f_screen(1) = "a";
        // Keeps at least seven rows even when nexp_par is smaller, because a test writes
        // exp_par(7, 1).
        exp_par.allocate(nexp_par > 7 ? nexp_par : 7, 1);
        exp_par.fill(0.0f);
        ionfull.allocate(1, 2);
        sith2_cm.allocate(1, elements);
        sith2_cm.fill(1.0f);
        xnr.allocate({0, kPoints}, elements, 1);
        ynr.allocate({0, kPoints}, elements, 1);
        yintnr.allocate({0, kPoints}, elements, 1);
        xnr.fill(0.0f);
        ynr.fill(0.0f);
        yintnr.fill(0.0f);
        nnr.allocate(elements, 1);
        nnr.fill(0);
        f_nonruth.allocate(elements, 1);
        f_nonruth.fill(false);
        indexnr.allocate({0, grid_points}, elements, 1);
        // The index tables start at 0, so -7 cannot pass for a stored index.
        indexnr.fill(-7);
        nonrutcs.allocate(elements, {0, grid_points}, 1);
        nonrutcs_ds.allocate(elements, {0, grid_points}, 1);
        screenin.allocate(elements, {0, grid_points}, 1);
        nonrutcs.fill(0.0f);
        nonrutcs_ds.fill(0.0f);
        screenin.fill(0.0f);
        screen_cross_ratio.allocate({0, grid_points});
        s_screenfile.allocate({0, 250});
        amnt.allocate(elements, layers);
        eamnt.allocate(elements, layers);
        amnt.fill(0.0f);
        eamnt.fill(0.0f);
    }

    void TearDown() override { release_all(); }

    static void release_all() {
        release(m1, m, scross, sigmandp, exp_par, sith2_cm, xnr, ynr, yintnr, nonrutcs, nonrutcs_ds,
                screenin, screen_cross_ratio, s_screenfile, amnt, eamnt);
        z1.deallocate();
        z.deallocate();
        nnr.deallocate();
        indexnr.deallocate();
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &ndpflag, &ds_flag}) f->deallocate();
        f_nonruth.deallocate();
        f_screen.deallocate();
        ionfull.deallocate();
        // make does not allocate these two; releasing them keeps an allocation made during a test
        // from outlasting it.
        release(thick, molamnt);
    }

    // The comma fold deallocates the arrays one by one from left to right, whatever their element
    // types and ranks.
    template <class... A>
    static void release(A&... a) {
        (a.deallocate(), ...);
    }

    // Element iel: atomic number, mass, name.
    static void element(int iel, int zz, float mm, const std::string& name) {
        z(iel) = zz;
        m(iel) = mm;
        // namefull is neither allocated nor released by this fixture, so the name stays in place
        // after the test.
        namefull(iel) = name;
    }
    static void beam(int zz, float mm, const std::string& name) {
        z1(1, 1) = zz;
        m1(1, 1) = mm;
        ionfull(1, 1) = name;
    }
};

}  // namespace qvr::testing
