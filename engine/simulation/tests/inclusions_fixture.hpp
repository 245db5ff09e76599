/*
 * Gives each inclusion test a fresh sample and an empty working directory of its own, and undoes
 * both afterwards. A derived SetUp calls this one first and then changes what it needs; the test
 * selects empty or filled inclusions through voids() or filled().
 */
#pragma once
// A sample for the inclusion tests: two elements, molecule 1 (the matrix, element 1, density
// 5) and molecule 2 (element 2, density 8), flat stopping, the inclusion block switched off
// after each test.

#include <unistd.h>

#include <filesystem>

#include "engine/input/structure_state.hpp"
#include "engine/simulation/inclusions_dens.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::incltest {

class InclusionFixture : public slabtest::SlabFixture {
  protected:
    std::filesystem::path old_dir;
    std::filesystem::path tmp_dir;

    void SetUp() override {
        // Comes first because the allocations below take their bounds from the sample sizes.
        make_sample(2, 3, 40, 2000, 1.0f);
        alloc(molatrho, NM, 3);
        alloc(fvol_sphere, NL);
        alloc(rough2, FBounds{1, inlays + 1}, nels);
        alloc(de_rough2, FBounds{1, inlays + 1});
        alloc(geometry, G);
        molecule(1, 1, 5.0f);
        molecule(2, 2, 8.0f);
        flat_stopping(100.0f);
        flagsphere = false;
        flagcylinder = false;
        f_void = false;
        incl_mol = 0;
        incl_radius = 3.0f;
        incl_height = 20.0f;
        incl_korg = 1.0f;
        inclusions_state::reset();
        // Must be read before the switch below, or TearDown could not return to it.
        old_dir = std::filesystem::current_path();
        // The process number and test name keep test programs running at the same time out of each
        // other's files.
        tmp_dir = std::filesystem::temp_directory_path() /
                  ("qvr_incl_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tmp_dir);
        std::filesystem::current_path(tmp_dir);
    }

    void TearDown() override {
        // Leaves the directory before it is deleted, so the process never stands in a removed one.
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(tmp_dir);
        flagsphere = false;
        flagcylinder = false;
        f_void = false;
        incl_mol = 0;
        // Drops functions a test has put into the table, such as the density lambdas.
        restore_sim_entry_points();
        SlabFixture::TearDown();
    }

    // Molecule m of one part made of element e alone, density rho.
    void molecule(std::int32_t m, std::int32_t e, float rho) {
        molnsub(m) = 1;
        molsubcomp(m, 1) = 1.0f;
        molnats(m, 1) = 1;
        molflag(m, 1, 1) = e;
        molcomp(m, 1, 1) = 1.0f;
        molatrho(m, 1) = rho;
    }

    void voids() {
        f_void = true;
        incl_mol = 0;
    }

    // Molecule m becomes the inclusion material. Amounts and volume fraction are left for the test
    // to set.
    void filled(std::int32_t m) {
        f_void = false;
        incl_mol = m;
    }
};

}  // namespace qvr::incltest
