/*
 * Gives a test a ready engine state and takes it down again. make() has to come first: it enters a
 * new folder, sizes the batch arrays, then sets the counts and limits ahead of the allocation
 * calls for the per-sample arrays. The test then fills in molecules and layers, runs the writer
 * and looks at the outcome through read(), lines() and files(). The engine's quantities are shared
 * between tests, so TearDown() gives back the arrays, the clock and the working directory, with
 * made_ telling whether there are arrays to release.
 */
#pragma once
// A small sample for the result-writer tests: the batch and per-sample arrays made for it, the
// working directory moved to a fresh folder and the clock fixed at 3 March 2016 09:05:07.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace writer_test {

namespace fs = std::filesystem;
using namespace qvr;

// The defaults let a test name just what differs: make({.geometries = 2}) keeps one element, one
// molecule and four channels. Designated initialisers must follow the order of the fields here.
struct SampleSize {
    std::int32_t geometries = 1;
    std::int32_t elements = 1;
    std::int32_t molecules = 1;
    std::int32_t channels = 4;
    std::int32_t sample = 1;  // the sample's number in the batch
};

class WriterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        release();
        platform::set_clock_source({});
        // The process leaves the folder before the folder is removed.
        platform::set_current_directory(old_dir_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Must return void for the ASSERT macros, and a failed one leaves make() alone: the calling
    // test goes on.
    void make(const SampleSize& s) {
        // mkdtemp writes the unique name over the six X characters, so it needs a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "qvr_writer_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        old_dir_ = platform::current_directory();
        ASSERT_TRUE(platform::set_current_directory(dir_.string()));
        platform::set_clock_source([] {
            platform::DateTime t;
            t.year = 2016;
            t.month = 3;
            t.day = 3;
            t.hour = 9;
            t.minute = 5;
            t.second = 7;
            return t;
        });

        namebatch = "ab.spc";
        // The sample is the last one of its batch: sample 3 makes batch arrays of three rows and
        // works on row 3.
        nspec = s.sample;
        is = s.sample;
        const std::int32_t g = s.geometries;
        // The arrays keep room for one geometry even when the sample has none; ngeom(is) still
        // holds the true 0.
        ngeom_max = g > 0 ? g : 1;
        remake(ngeom, nspec);
        ngeom(is) = g;
        remake(verbosity, nspec);
        remake(fmultspec, nspec, ngeom_max);
        remake(fchargespec, nspec, ngeom_max);
        remake(fcalibspec, nspec, ngeom_max);
        remake(allnames, nspec, ngeom_max);
        remake(geoname, nspec, ngeom_max);
        remake(parname, nspec);
        remake(fspec, nspec);
        parname(is) = "ab.str";

        nels = s.elements;
        nmols = s.molecules;
        nelstot_final = s.elements;
        nthick_active = 1;
        release_vars_2();
        release_vars_1();
        ALLOC_VARS_1();
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = s.channels;
        nch_original_max = s.channels;
        nnrp_geom = 1;
        nnrp_e0 = s.channels;
        ALLOC_VARS_2();
        for (std::int32_t k = 1; k <= g; ++k) {
            allnames(is, k) = "d" + std::to_string(k) + ".dat";
            geoname(is, k) = "g" + std::to_string(k) + ".geo";
            namedata(k) = allnames(is, k).str();
            nchcompr(k) = s.channels;
            rbsflag(k) = true;
        }
        driver_state::nlays = 0;
        driver_state::flagfitsc = false;
        flagfinal = false;
        flagformula = false;
        imol_formula = -1;
        flagsphere = false;
        flagcylinder = false;
        fit_sigma = false;
        // Set last, so a make() that stopped at an ASSERT leaves release() nothing to do.
        made_ = true;
    }

    // Molecule j as one element k of mass `mass` and atomic density `rho`.
    static void simple_molecule(std::int32_t j, std::int32_t k, const std::string& name, float mass,
                                float rho) {
        molname(j) = name;
        molnsub(j) = 1;
        molnats(j, 1) = 1;
        molsubcomp(j, 1) = 1.0f;
        molatrho(j, 1) = rho;
        molcomp(j, 1, 1) = 1.0f;
        // Holds the number of the element slot, not a yes or no.
        molflag(j, 1, 1) = k;
        namefull(k) = name;
        nname(k) = name;
        m(k) = mass;
    }

    // Releases the batch arrays the fixture made, for a test that reads a batch itself.
    static void release_batch_arrays() {
        DEALLOC_VARS_SPEC();
        ngeom_aux.deallocate();
    }

    // A file that cannot be opened reads as an empty string, and lines() then returns no lines, so
    // a test should check the size before indexing.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> lines(const std::string& name) {
        std::vector<std::string> out;
        std::istringstream in(read(name));
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    static std::string rstrip(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Names of the files in the working folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        // Directory iteration has no defined order, so the expected lists in the tests depend on
        // this sort.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    // Drops the old array, allocates it with the sizes b and gives every element its type's
    // default, zero for numbers, so nothing carries over from an earlier test.
    template <class A, class... B>
    static void remake(A& a, B... b) {
        a.deallocate();
        a.allocate(b...);
        a.fill(typename A::value_type{});
    }
    void release() {
        if (!made_) return;
        release_vars_2();
        release_vars_1();
        // With the counts at zero, loops over molecules, elements or layers do not touch the
        // released arrays.
        nmols = 0;
        nels = 0;
        driver_state::nlays = 0;
        flagfinal = false;
        driver_state::flagfitsc = false;
        flagformula = false;
        imol_formula = -1;
        flagsphere = false;
        restore_dens_void_entry();
        made_ = false;
    }

    fs::path dir_;
    std::string old_dir_;
    bool made_ = false;
};

}  // namespace writer_test
