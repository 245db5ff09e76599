/*
 * Keeps one shared table of callable steps, built from the shipped routines on first use. Callers
 * get a reference to that table, so an entry assigned through it changes what every later call
 * through the table runs. Restoring assigns a fresh shipped table over the same object, which
 * keeps references already handed out valid.
 */
#include "engine/driver/entry_points.hpp"

#include "engine/driver/init.hpp"
#include "engine/driver/parspec.hpp"
#include "engine/driver/single.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/initial_guess.hpp"
#include "engine/fitting/newbag_latent.hpp"
#include "engine/fitting/oldbag.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/readdata.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/readstr.hpp"
#include "engine/output/names.hpp"
#include "engine/output/write.hpp"
#include "engine/output/write_spx.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/mw_depth.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/simulation/sims_response.hpp"
#include "engine/state/alloc_vars.hpp"

namespace qvr {

namespace {

EntryPoints& table() {
    // A function-local static is built at the first call, so the table can be used even during the
    // start-up of other static objects.
    static EntryPoints t = shipped_entry_points();
    return t;
}

}  // namespace

EntryPoints shipped_entry_points() {
    // Every entry starts empty, and calling an empty one throws std::bad_function_call; a step
    // added to EntryPoints therefore needs its line here too.
    EntryPoints e;
    e.SINGLE = [] { SINGLE(); };
    e.ALLOC_VARS = ALLOC_VARS;
    e.NAMES = [](FText<12>& logname) { NAMES(logname); };
    e.INITSTRUCTURE = [] { INITSTRUCTURE(); };
    e.INIT = [] { INIT(); };
    e.READDATA = [] { READDATA(); };
    e.READPRF = [] { READPRF(); };
    e.INITPIXE = [] { INITPIXE(); };
    e.INITIA = [] { INITIA(); };
    e.INITIAL_GUESS_PROFILE = [] { INITIAL_GUESS_PROFILE(); };
    e.INIT_NTESKSIM = [] { INIT_NTESKSIM(); };
    // The argument passes through by reference, so a temperature the routine changes reaches the
    // caller.
    e.SIMANN = [](float& t) { SIMANN(t); };
    e.NTESKSIM = [](float& x2) { NTESKSIM(x2); };
    e.LAYERM = [] { LAYERM(); };
    e.EDOUT = [] { EDOUT(); };
    e.OLDBAG = [] { OLDBAG(); };
    e.LIMIT = [] { LIMIT(); };
    e.LIMIT2VOID = [](std::int32_t& l) { LIMIT2VOID(l); };
    e.CONSTRA = [] { CONSTRA(); };
    e.STRAGGLING = [] { STRAGGLING(); };
    e.MW_DEPTH = [] { MW_DEPTH(); };
    e.MOLLAYERM = [] { MOLLAYERM(); };
    e.DOUBLE_SCATT = [] { DOUBLE_SCATT(); };
    e.NEWBAG_LATENT = [] { NEWBAG_LATENT(); };
    e.PARSPEC = [] { PARSPEC(); };
    e.WRITE = [](float& temperature) { WRITE(temperature); };
    e.CLOSEPIXE = [] { CLOSEPIXE(); };
    e.WRITE_SPX = [] { WRITE_SPX(); };
    // The SIMS response keeps work tables of its own sized at each call; they go with the
    // sample's arrays.
    e.DEALLOC_VARS = [] {
        // Both releases share one entry, so replacing it replaces the release of the SIMS tables
        // as well.
        DEALLOC_VARS();
        release_sims_tables();
    };
    return e;
}

EntryPoints& entry_points() {
    return table();
}

void restore_entry_points() {
    // This overwrites all entries, including any a caller is still running, so call it only
    // between steps.
    table() = shipped_entry_points();
}

}  // namespace qvr
