#pragma once
// The allocation sequence of the table (internal to the state folder).

#include <cstdint>
#include <span>

#include "engine/state/arrays_alloc.hpp"

namespace qvr {

struct SequenceEntry {
    enum class Kind { array, step, remake };
    Kind kind;
    int stage;
    ArrayGroup group;
    const char* name;
    void (*run)();
    void (*release)();
    ArrayInfo (*describe)();
    std::uint64_t (*planned_bytes)();  // bytes at the present counts, nothing allocated
};

std::span<const SequenceEntry> array_sequence();

// Runs the entries of one stage in order; an array of a group that is absent is skipped.
void run_stage(int stage);
// Releases every array of one stage that exists (not those it only made again).
void release_stage(int stage);

// Whether the conditional groups exist at this point of the second stage.
bool group_condition_nrp();
bool group_condition_latent();

// Steps that a stage runs between its arrays, named in the table.
namespace array_steps {
void clear_flag_prford();
void clear_pixe_records();
void correct_icross_for_many_spectra();
void decide_latent_group();
void clear_flagnewb();
}  // namespace array_steps

}  // namespace qvr
