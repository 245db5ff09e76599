#pragma once
// The profile file of a sample and its constraint file.
//
// READPRF reads the starting depth profile (qvr.prf, or <prefix><cc>.prf when every sample has
// its own profile) into the layer arrays: thickness and molecule amounts of every layer and,
// where the structure asks for them, the inclusion fraction and the layer roughness with their
// variation flags; a roughness column may instead name a thickness-distribution file. A missing
// profile is created as the standard 11-layer start. The fit's variation flags then come from
// qvrprf.ord, which is kept in step with the profile when it does not match it.
//
// The structure must have been read first: the layout of a layer record depends on the
// molecule count, the inclusion block and the layer-roughness switch.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime/ftext.hpp"

namespace qvr {

void READPRF();

// Routines READPRF reaches that live elsewhere, and the engine's own check of whether it holds
// a file open. Tests replace entries with fakes and put the shipped table back with
// `restore_prf_entry_points`.
struct PrfEntryPoints {
    // Normalises the molecule amounts of a layer and clamps its inclusion fraction (the fit
    // constraints' LIMIT2B).
    std::function<void(std::int32_t)> LIMIT2B;
    // True while the engine itself has the named file open. Every reader of the engine reads
    // its file whole and closes it before it returns, so between two readers no profile is
    // ever open and the shipped check answers false.
    std::function<bool(const std::string&)> file_is_open;
};

PrfEntryPoints& prf_entry_points();
PrfEntryPoints shipped_prf_entry_points();
void restore_prf_entry_points();

// What the last profile read leaves for the fit, the constraint checks and the writers.
// Name of the profile file last read (12 characters); the distribution reader names it in its
// messages.
extern FText<12> prf_name;
// True unless the profile has the "rough" line after its layers; while true the constraint
// file's roughness and inclusion flags replace the profile's own. The first allocation stage
// sets it true for every sample, with the new constraint flags.
extern bool prf_flags_from_ordfile;
// That the constraint file was read completely and matched the profile is the shared switch
// flag_prford (engine/state/counts.hpp).

}  // namespace qvr
