#pragma once
// Test set-up of the profile and thickness-distribution readers: the structure set-up of one
// sample with two spectra and two molecules, no inclusions and no roughness, recording fakes
// for the routines the profile reader calls elsewhere, and the run options of a plain
// simulation from qvr.prf.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class PrfTest : public StructureTest {
  public:
    void SetUp() override {
        StructureTest::SetUp();
        allocate(2, 2, 2);
        reset_switches();
        namebatch = "run.spc";
        xdmin(1) = 10.0f;
        xdmin(2) = 25.0f;
        prf_name = "qvr.prf";
        driver_state::nlays = 0;
        prf_entry_points().LIMIT2B = [this](std::int32_t j) {
            limit2b_layers.push_back(j);
            std::vector<float> a;
            for (std::int32_t m = 1; m <= nmols; ++m) a.push_back(molamnt(m, j));
            limit2b_amounts.push_back(a);
        };
        prf_entry_points().file_is_open = [this](const std::string& name) {
            open_checks.push_back(name);
            if (busy_answers == 0) return false;
            --busy_answers;
            return true;
        };
        // The molecules of these tests have no densities; every layer holds atoms.
        dens_void_entry() = [](std::int32_t) { return 1.0f; };
        entry_points().LIMIT = [this] { ++limit_calls; };
    }

    void TearDown() override {
        restore_prf_entry_points();
        restore_dens_void_entry();
        restore_entry_points();
        reset_switches();
        namebatch = "";
        driver_state::nlays = 0;
        StructureTest::TearDown();
    }

    static void reset_switches() {
        flagsphere = false;
        flagcylinder = false;
        flagformula = false;
        imol_formula = -1;
        rough_sw.fill(0);
        f_gauss_rough = false;
        prf_per_sample = false;
        local_search = false;
        runtype = 0;
        flag_prford = false;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // Copies a fixture of tests/data/roughdist into the working folder.
    void fixture(const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(QVR_TEST_DATA_DIR) / "roughdist" / name,
                                   dir_ / name, std::filesystem::copy_options::overwrite_existing);
    }

    std::vector<std::int32_t> limit2b_layers;
    std::vector<std::vector<float>> limit2b_amounts;
    std::vector<std::string> open_checks;
    int busy_answers = 0;  // how many checks in a row find the profile open
    int limit_calls = 0;
};

}  // namespace qvr::testing
