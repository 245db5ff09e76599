#pragma once
// Test support shared by the engine's test programs.

#include <cstdint>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

// The per-sample arrays of a small sample, made and released through the array table.
class SampleArrays {
  public:
    SampleArrays(std::int32_t geometries, std::int32_t elements, std::int32_t molecules,
                 bool second_stage = false) {
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        nels = elements;
        nmols = molecules;
        nelstot_final = elements;
        nthick_active = 1;
        release_vars_2();
        release_vars_1();
        ALLOC_VARS_1();
        if (second_stage) {
            inlays = 20;
            icross = 10;
            innstop = 10;
            nchcompr_max = 16;
            nch_original_max = 16;
            nnrp_geom = 0;
            nnrp_e0 = 0;
            ALLOC_VARS_2();
        }
    }
    ~SampleArrays() {
        release_vars_2();
        release_vars_1();
        nmols = 0;
    }
};

}  // namespace qvr::testing
