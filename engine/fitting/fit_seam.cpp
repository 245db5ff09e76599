/*
 * Binds the callable entries of the routing table to direct calls of the routines of the same
 * names, and keeps one modifiable table for the whole program. `fit_seam` hands out a reference to
 * that table, so a replaced entry takes effect at the next call made through it.
 * `restore_fit_seam` assigns a newly built shipped table over it, which drops all replacements at
 * once.
 */
#include "engine/fitting/fit_seam.hpp"

#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/limit3.hpp"
#include "engine/fitting/oldbag_mcmc.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/save_revert_latent.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_calib.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/random.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/lld.hpp"
#include "engine/simulation/msbrel.hpp"
#include "engine/simulation/ntesksim.hpp"

namespace qvr {

namespace {

// Built on the first call, so the table is ready even if it is first asked for while static
// objects elsewhere are still being set up.
FitSeam& table() {
    static FitSeam t = shipped_fit_seam();
    return t;
}

}  // namespace

// The two numeric limits are not set here and keep their member initialisers, 2000 and 200.
FitSeam shipped_fit_seam() {
    FitSeam s;
    s.NTESKSIM = [](float& x2) { NTESKSIM(x2); };
    s.LIMIT3 = [](float v, std::int32_t k, std::int32_t g) { LIMIT3(v, k, g); };
    s.LIMITMS = [](std::int32_t iel, std::int32_t g) { LIMITMS(iel, g); };
    s.RECALC_STOP = [](std::int32_t j) { RECALC_STOP(j); };
    s.RECALC_NONRUTCS = [] { RECALC_NONRUTCS(); };
    s.RECALC_NONRUTCS_IONG = [] { RECALC_NONRUTCS_IONG(); };
    s.RECALC_FITSC = [] { RECALC_FITSC(); };
    s.MAKE_LLD = [](float& position) { MAKE_LLD(position); };
    s.OLDBAG_MCMC = [] { OLDBAG_MCMC(); };
    s.STRAGGLING = [] { STRAGGLING(); };
    s.TRANSIT = [] { TRANSIT(); };
    s.TRANSIT_CALIB = [] { TRANSIT_CALIB(); };
    s.MSBREL = [](std::int32_t j) { MSBREL(j); };
    s.PRINTFIT = [](float t, float x2) { PRINTFIT(t, x2); };
    s.CALC_FUNCTION = [] { CALC_FUNCTION(); };
    s.CALC_FUNCTION_IONG = [] { CALC_FUNCTION_IONG(); };
    s.LIMIT = [] { LIMIT(); };
    s.LIMIT_AMNT_LAY = [](std::int32_t l, float top, float bottom) {
        LIMIT_AMNT_LAY(l, top, bottom);
    };
    s.LIMIT_AMNT_DELTA = [](std::int32_t l) { LIMIT_AMNT_DELTA(l); };
    s.MOLLAYERM = [] { MOLLAYERM(); };
    s.NORM_MOLCOMP = [](std::int32_t m, std::int32_t p) { NORM_MOLCOMP(m, p); };
    s.NORM_MOLSUBCOMP = [](std::int32_t m) { NORM_MOLSUBCOMP(m); };
    s.NORM_MOLDENS = [](std::int32_t m, std::int32_t p) { NORM_MOLDENS(m, p); };
    s.LIMITROUGH = [](std::int32_t k, std::int32_t l) { LIMITROUGH(k, l); };
    s.CHECK_RECALC_IONG = [](std::int32_t g) { CHECK_RECALC_IONG(g); };
    s.SAVE_YNR = [](std::int32_t k1, std::int32_t k2) { SAVE_YNR(k1, k2); };
    s.REVERT_YNR = [](std::int32_t k1, std::int32_t k2) { REVERT_YNR(k1, k2); };
    s.R = [] { return R(); };
    s.RGAUSS = [] { return RGAUSS(); };
    return s;
}

FitSeam& fit_seam() {
    return table();
}

// The assignment leaves the table at the same address, so references taken earlier from `fit_seam`
// stay valid and see the shipped entries and limits again.
void restore_fit_seam() {
    table() = shipped_fit_seam();
}

}  // namespace qvr
