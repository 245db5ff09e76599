// First allocation stage of a sample.

#include <cstdint>

#include "engine/input/readprf.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/arrays_sequence.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void ALLOC_VARS_1() {
    run_stage(1);
}

void release_vars_1() {
    release_stage(1);
}

namespace array_steps {

// New constraint flags hold 1 everywhere, so no constraint file has been applied to them yet,
// and no profile has said that its own roughness and inclusion flags hold.
void clear_flag_prford() {
    flag_prford = false;
    prf_flags_from_ordfile = true;
}

// The measured and simulated PIXE records start empty for every element and geometry.
void clear_pixe_records() {
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        for (std::int32_t ig = 1; ig <= ngeom(is); ++ig) {
            PIXEDATA(ig, iel) = PixeData{};
            PIXEFIT(ig, iel) = PixeFit{};
            PIXEFIT_tot(ig, iel) = PixeFit{};
        }
    }
}

}  // namespace array_steps

}  // namespace qvr
