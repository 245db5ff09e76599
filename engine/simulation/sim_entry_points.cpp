/*
 * Holds one process-wide table of callable engine routines and fills it with the real ones.
 * Callers get a reference to that table, so a replaced entry takes effect at the next call made
 * through it.
 */
#include "engine/simulation/sim_entry_points.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/pixe/pixe_main.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/inclusions_dens.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/recursion.hpp"
#include "engine/simulation/sims_spectrum.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/spctrm_nra.hpp"
#include "engine/simulation/spctrm_nrp.hpp"

namespace qvr {

namespace {

SimEntryPoints& table() {
    // Built on first use, so code that runs during static initialisation also finds a filled
    // table.
    static SimEntryPoints t = shipped_sim_entry_points();
    return t;
}

}  // namespace

SimEntryPoints shipped_sim_entry_points() {
    SimEntryPoints e;
    e.LAYERM = [] { LAYERM(); };
    e.SPCTRM = [] { SPCTRM(); };
    e.SPCTRM_NRA = [] { SPCTRM_NRA(); };
    e.SPCTRM_NRP = [] { SPCTRM_NRP(); };
    e.SIMS = [] { SIMS(); };
    e.INITPIXE = [] { INITPIXE(); };
    e.INITIALISEVARS_ROUGHDIST_IONG = [] { INITIALISEVARS_ROUGHDIST_IONG(); };
    // The count is passed on by reference, so a change made in the recursion reaches the caller.
    e.RECURSIVECALL_CALC_FUNCTION_IONG = [](std::int32_t& l) {
        RECURSIVECALL_CALC_FUNCTION_IONG(l);
    };
    e.CLOSEVARS_ROUGHDIST_IONG = [] { CLOSEVARS_ROUGHDIST_IONG(); };
    e.RECURSIVECALL_CALC_FUNCTION = [](std::int32_t& l) { RECURSIVECALL_CALC_FUNCTION(l); };
    e.DENS_NONSPHERE = [](std::int32_t l) { return DENS_NONSPHERE(l); };
    e.DENS_SPHERE = [] { return DENS_SPHERE(); };
    e.CPIXEMAIN = [](std::int32_t mode) { return CPIXEMAIN(mode); };
    return e;
}

SimEntryPoints& sim_entry_points() {
    return table();
}

void restore_sim_entry_points() {
    // Assigns into the same object, so references obtained earlier stay valid and see the shipped
    // entries again.
    table() = shipped_sim_entry_points();
}

}  // namespace qvr
