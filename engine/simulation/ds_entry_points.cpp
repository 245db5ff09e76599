/*
 * Keeps one program-wide table of double-scattering routines and hands it out by reference, so a
 * replaced entry stays in force for every caller until it is overwritten or restored.
 */
#include "engine/simulation/ds_entry_points.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_erda_foil.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ms_ultrathin.hpp"

namespace qvr {

namespace {

DsEntryPoints& table() {
    // Built on the first call, so static initialisers elsewhere cannot meet an unbuilt table.
    static DsEntryPoints t = shipped_ds_entry_points();
    return t;
}

}  // namespace

DsEntryPoints shipped_ds_entry_points() {
    DsEntryPoints e;
    e.MS = [](std::int32_t j, std::int32_t cell, bool& filled) { MS(j, cell, filled); };
    e.DS_ERDA_FOIL = [] { DS_ERDA_FOIL(); };
    e.DOUBLE_SCATT_CALC = [] { DOUBLE_SCATT_CALC(); };
    e.GEOM_DS = [](std::int32_t j, FArray<float, 1>& psi, FArray<float, 1>& phi, float domega,
                   float norm) { GEOM_DS(j, psi, phi, domega, norm); };
    return e;
}

DsEntryPoints& ds_entry_points() {
    return table();
}

void restore_ds_entry_points() {
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // shipped routines again.
    table() = shipped_ds_entry_points();
}

}  // namespace qvr
