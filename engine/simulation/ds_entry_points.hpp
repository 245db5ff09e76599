#pragma once
// Routines the double-scattering calculation reaches through a table, so that tests can put
// recording fakes in place and so that the ultra-thin-film correction and the recoils of the
// stopping foil can come with their own routines. The shipped table holds the real
// routines.

#include <cstdint>
#include <functional>

#include "engine/runtime/farray.hpp"

namespace qvr {

struct DsEntryPoints {
    // Ultra-thin-film correction of first-event slab j_slab and grid cell `cell`; `filled`
    // says whether beam_inside holds only ones.
    std::function<void(std::int32_t j_slab, std::int32_t cell, bool& filled)> MS;
    // Recoils produced in the stopping foil, added to counts.
    std::function<void()> DS_ERDA_FOIL;
    // One trajectory family into counts.
    std::function<void()> DOUBLE_SCATT_CALC;
    // Per-slab grid rebuild and cell cross sections.
    std::function<void(std::int32_t j, FArray<float, 1>& psi, FArray<float, 1>& phi, float domega,
                       float norm)>
        GEOM_DS;
};

// The table in use.
DsEntryPoints& ds_entry_points();

// The table as shipped.
DsEntryPoints shipped_ds_entry_points();

// Puts the shipped table back.
void restore_ds_entry_points();

}  // namespace qvr
