// Definitions of the table's arrays and the sequence that allocates, releases and describes
// them. The sequence holds one entry per row of arrays.def: an array, a step the stage runs at
// that point, or the re-creation of an array of an earlier stage with new bounds.

#include "engine/state/arrays.hpp"

#include <algorithm>

#include "engine/state/arrays_sequence.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

#define QVR_ARRAY(name, type, rank, stage, style, init, group, alias, dims) \
    FArray<array_types::type, rank> name{#name};
#define QVR_STEP(stage, action)
#define QVR_REMAKE(stage, name, style, dims)
#include "engine/state/arrays.def"
#undef QVR_ARRAY
#undef QVR_STEP
#undef QVR_REMAKE

namespace {

// A dimension lower:upper in the table's bounds.
FBounds bnd(FIndex lower, FIndex upper) {
    return FBounds{lower, upper};
}

#define QVR_UNPAREN(...) __VA_ARGS__

#define QVR_ARRAY(NAME, TYPE, RANK, STAGE, STYLE, INIT, GROUP, ALIAS, DIMS)            \
    SequenceEntry{SequenceEntry::Kind::array,                                          \
                  STAGE,                                                               \
                  ArrayGroup::GROUP,                                                   \
                  #NAME,                                                               \
                  [] {                                                                 \
                      allocate_styled(NAME, AllocStyle::STYLE, array_types::TYPE INIT, \
                                      QVR_UNPAREN DIMS);                               \
                  },                                                                   \
                  [] { NAME.deallocate(); },                                           \
                  [] {                                                                 \
                      ArrayInfo info = describe_array(NAME, array_types::TYPE INIT);   \
                      info.alias = ALIAS;                                              \
                      info.stage = STAGE;                                              \
                      info.style = AllocStyle::STYLE;                                  \
                      info.group = ArrayGroup::GROUP;                                  \
                      return info;                                                     \
                  }},
#define QVR_STEP(STAGE, ACTION)                                                  \
    SequenceEntry{SequenceEntry::Kind::step, STAGE,   ArrayGroup::none, #ACTION, \
                  &array_steps::ACTION,      nullptr, nullptr},
#define QVR_REMAKE(STAGE, NAME, STYLE, DIMS)                                      \
    SequenceEntry{SequenceEntry::Kind::remake,                                    \
                  STAGE,                                                          \
                  ArrayGroup::none,                                               \
                  #NAME,                                                          \
                  [] {                                                            \
                      NAME.deallocate();                                          \
                      allocate_styled(NAME, AllocStyle::STYLE,                    \
                                      std::decay_t<decltype(NAME)>::value_type{}, \
                                      QVR_UNPAREN DIMS);                          \
                  },                                                              \
                  nullptr,                                                        \
                  nullptr},

const SequenceEntry sequence[] = {
#include "engine/state/arrays.def"
};

#undef QVR_ARRAY
#undef QVR_STEP
#undef QVR_REMAKE
#undef QVR_UNPAREN

}  // namespace

std::span<const SequenceEntry> array_sequence() {
    return sequence;
}

bool group_present(ArrayGroup group) {
    switch (group) {
        case ArrayGroup::none:
            return true;
        case ArrayGroup::nrp:
            return group_condition_nrp();
        case ArrayGroup::latent:
            return group_condition_latent();
    }
    return false;
}

void run_stage(int stage) {
    for (const SequenceEntry& e : sequence) {
        if (e.stage != stage) continue;
        if (e.kind == SequenceEntry::Kind::array && !group_present(e.group)) continue;
        e.run();
    }
}

void release_stage(int stage) {
    for (const SequenceEntry& e : sequence) {
        if (e.stage == stage && e.kind == SequenceEntry::Kind::array) e.release();
    }
}

std::vector<ArrayInfo> describe_arrays() {
    std::vector<ArrayInfo> out;
    for (const SequenceEntry& e : sequence) {
        if (e.kind == SequenceEntry::Kind::array) out.push_back(e.describe());
    }
    return out;
}

}  // namespace qvr
