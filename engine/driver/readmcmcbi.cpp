/*
 * Turns the four leading numbers of mcmc.bi into the shared chain settings and, from the chain
 * kind, into the switches that tell the fit what may vary. Control leaves early when the file is
 * missing, unreadable or asks for no iterations, so only a complete read with a positive length
 * reaches the choice by kind.
 */
#include "engine/driver/readmcmcbi.hpp"

#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t ivar_thick = 1;
std::int32_t ivar_comp = 1;

namespace {

// Run type 6 follows the technical file's own cooling schedule and its own choice of what
// the fit varies: the chain's kind does not switch the variations on there.
bool custom_cooling() {
    return runtype == 6;
}

}  // namespace

void READMCMCBI() {

    const std::string path = platform::resolve_case_blind("mcmc.bi");
    if (!platform::file_exists(path)) return;
    TextFile unit20;
    if (!unit20.open(path)) return;

    ListReader in(unit20);
    if (in.try_read(mcmc_iter, mcmc_kind, mcmc_fake, mcmc_errdata) != ReadStatus::Ok) {
        unit20.close();
        return;
    }

    // A length of zero or less switches the inference off although the file is there: flagbi goes
    // false and the variation switches stay as they were before the call.
    if (mcmc_iter <= 0) {
        flagbi = false;
        unit20.close();
        return;
    }

    flagbi = true;
    const std::string data =
        mcmc_fake == 0 ? " Markov Chain raw data, " : " Markov Chain fake data, ";
    const std::string error = mcmc_errdata == 0 ? "error from misfit, read from MCMC.BI: "
                                                : "error from data, read from MCMC.BI: ";
    say(fmt("(A,A,I7)", data, error, mcmc_iter));

    switch (mcmc_kind) {
        case 1:
            say(" depth profile search");
            mcmc_profile_search = true;
            if (!custom_cooling()) {
                ivar_nlay = 1;
                ivar_thick = 1;
                ivar_comp = 1;
            }
            break;
        case 2:
            say(" layer thickness and composition search");
            mcmc_profile_search = true;
            // Also done for run type 6: this kind holds the layer count fixed, while thickness and
            // composition keep their earlier switches there.
            ivar_nlay = 0;
            if (!custom_cooling()) {
                ivar_thick = 1;
                ivar_comp = 1;
            }
            break;
        case 0:
            say(" no profile search");
            mcmc_profile_search = false;
            ivar_nlay = 0;
            ivar_thick = 0;
            ivar_comp = 0;
            break;
        default:
            // Any other kind, such as 3, leaves mcmc_profile_search and the three variation
            // switches untouched; flagbi is already on.
            console() << " BI search determined from QVR.TCN, which must exist\n";
            break;
    }
    unit20.close();
}

}  // namespace qvr
