#pragma once
// Test set-up of one sample for the structure readers: a fresh working folder that is also the
// engine directory, the first-stage arrays made for the given counts, the console captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class StructureTest : public ::testing::Test {
  public:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "qvr-structure-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        enginedir = dir_.string();
        previous_console_ = set_console(&out_);
        use_isotopes = 0;
        ngamma_max = 100;
        allocate(2, 4, 4);
    }

    void TearDown() override {
        release_vars_1();
        set_console(previous_console_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        enginedir = "";
    }

    // Makes the first-stage arrays anew for `geometries` spectra, `molecules` molecules and
    // `elements` elements, as the sizing scans would have counted them.
    void allocate(std::int32_t geometries, std::int32_t molecules, std::int32_t elements) {
        release_vars_1();
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        nmols = molecules;
        nels = elements;
        nelstot_final = elements;
        nthick_active = 1;
        ALLOC_VARS_1();
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        mcmc_iter = 0;
        parname.deallocate();
        parname.allocate(1);
        parname(1) = "s.str";
        molecule_sources.clear();
        stopping_state::geoname.deallocate();
        stopping_state::geoname.allocate(1, geometries);
        stopping_state::is = 1;
        stopping_state::iong = 1;
        flagformula = false;
        imol_formula = -1;
        for (auto& n : namefull) n = "";
        auxel.fill(false);
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    std::string console_text() const { return out_.str(); }

    // Runs `body`, expecting a stop; returns its text.
    template <class F>
    static std::string stop_text(F&& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        ADD_FAILURE() << "expected the run to stop";
        return "<no stop>";
    }

    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace qvr::testing
