// Second allocation stage of a sample, and the decision on the latent-variable arrays.

#include <cstdint>

#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/arrays_sequence.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {
// The second stage ran to its end and its arrays have not been released since.
bool stage2_complete = false;
}  // namespace

bool group_condition_nrp() {
    return nnrp_geom > 0;
}
bool group_condition_latent() {
    return flagnewb;
}

void ALLOC_VARS_2() {
    stage2_complete = false;
    run_stage(2);
    stage2_complete = true;
}

void release_vars_2() {
    release_stage(2);
    stage2_complete = false;
}

void CHECK_FLAGNEWB() {
    flagnewb = false;
    TextFile file;
    if (file.open(platform::resolve_case_blind("mcmc.bi"))) {
        // A value that cannot be read ends the read; it and the rest keep what they held.
        ListReader(file).try_read(mcmc_iter, mcmc_kind, mcmc_fake, mcmc_errdata);
    }
    flagnewb = mcmc_iter > 0 || verbosity(is) >= 2;
    if (stage2_complete && !b_ijk.allocated()) flagnewb = false;
}

namespace array_steps {

// Many spectra make the cross-section tables large; their point count is cut back towards
// 10 spectra's worth, never below the standard value.
void correct_icross_for_many_spectra() {
    const std::int32_t g = ngeom(is);
    if (g > 10 && icross > icross_std) {
        const std::int32_t ten_times = 10 * icross;
        const float quotient = static_cast<float>(ten_times) / static_cast<float>(g);
        const std::int32_t reduced = static_cast<std::int32_t>(quotient) + 1;
        icross = reduced > icross_std ? reduced : icross_std;
        write_fmt(console(), "(A,I6)", " icross was corrected due to many spectra, to ", icross);
    }
}

void decide_latent_group() {
    CHECK_FLAGNEWB();
}

// The simulation routines that read the flag start with it false.
void clear_flagnewb() {
    flagnewb = false;
}

}  // namespace array_steps

}  // namespace qvr
