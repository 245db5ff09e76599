// The sequence that allocates, releases and describes the table's arrays: one entry per row
// of arrays.def, an array, a step the stage runs at that point, or the re-creation of an array
// of an earlier stage with new bounds. The arrays themselves are defined in arrays.cpp.

#include "engine/state/arrays_sequence.hpp"

#include <algorithm>
#include <type_traits>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// A dimension lower:upper in the table's bounds.
FBounds bnd(FIndex lower, FIndex upper) {
    return FBounds{lower, upper};
}

// Element slots followed by one slot per molecule.
FIndex slots() {
    // With nelstot_final 5 and nmols 3 this gives 8: the elements use slots 1 to 5 and the
    // molecules 6 to 8.
    return FIndex{nelstot_final} + nmols;
}

// Each value is converted to FIndex first, because the list form of std::max takes a single type
// while a bound may mix counts of different types. At least one value is needed.
template <class... A>
FIndex most(A... values) {
    return std::max<FIndex>({static_cast<FIndex>(values)...});
}

// Strips the parentheses that hold a row's bounds together as one macro argument: QVR_UNPAREN (a,
// b) leaves a, b, which then become separate call arguments.
#define QVR_UNPAREN(...) __VA_ARGS__

// TYPE and INIT are joined into one expression that constructs the initial value. The lambdas
// capture nothing, so they convert to the plain function pointers of SequenceEntry, and the bounds
// inside them are evaluated at each call. A count changed before the call therefore changes the
// size, both in the allocation and in the planned bytes.
#define QVR_ARRAY(NAME, TYPE, RANK, STAGE, STYLE, INIT, GROUP, ALIAS, DIMS)                     \
    SequenceEntry{                                                                              \
        SequenceEntry::Kind::array,                                                             \
        STAGE,                                                                                  \
        ArrayGroup::GROUP,                                                                      \
        #NAME,                                                                                  \
        [] {                                                                                    \
            allocate_styled(NAME, AllocStyle::STYLE, array_types::TYPE INIT, QVR_UNPAREN DIMS); \
        },                                                                                      \
        [] { NAME.deallocate(); },                                                              \
        [] {                                                                                    \
            ArrayInfo info = describe_array(NAME, array_types::TYPE INIT);                      \
            info.alias = ALIAS;                                                                 \
            info.stage = STAGE;                                                                 \
            info.style = AllocStyle::STYLE;                                                     \
            info.group = ArrayGroup::GROUP;                                                     \
            return info;                                                                        \
        },                                                                                      \
        [] {                                                                                    \
            return array_bytes<array_types::TYPE>(std::array<FBounds, RANK>{QVR_UNPAREN DIMS}); \
        }},
// A step has only a run function. The other three pointers are null, so a loop over the sequence
// must test the kind or the pointer before calling one.
#define QVR_STEP(STAGE, ACTION)                                                  \
    SequenceEntry{SequenceEntry::Kind::step, STAGE,   ArrayGroup::none, #ACTION, \
                  &array_steps::ACTION,      nullptr, nullptr,          nullptr},
// The old array has to go first, because allocate_styled treats an array that is still allocated
// as a failed request. Its contents are lost and the new elements are value-initialised. There is
// no release function, since the array's own row already has one, and no byte count, so
// planned_bytes leaves the second size out.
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
                  [] {                                                            \
                      using T = std::decay_t<decltype(NAME)>::value_type;         \
                      ArrayInfo info = describe_array(NAME, T{});                 \
                      info.stage = STAGE;                                         \
                      info.style = AllocStyle::STYLE;                             \
                      return info;                                                \
                  },                                                              \
                  nullptr},

// Row order is execution order. A step must stand before the arrays whose bounds or group depend
// on what it sets, as the one that may lower icross does for arrays sized by it.
constexpr SequenceEntry sequence[] = {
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

// The answer holds only for the moment of the call: the latent condition reads flagnewb, which
// steps of the sequence set and clear.
bool group_present(ArrayGroup group) {
    switch (group) {
        case ArrayGroup::none:
            return true;
        case ArrayGroup::nrp:
            return group_condition_nrp();
        case ArrayGroup::latent:
            return group_condition_latent();
    }
    // Reached only by a value that is none of the enumerators; such a group counts as absent.
    return false;
}

void run_stage(int stage) {
    for (const SequenceEntry& e : sequence) {
        if (e.stage != stage) continue;
        // Asked again for each array instead of once per stage, because an earlier step of the
        // same stage can change the answer.
        if (e.kind == SequenceEntry::Kind::array && !group_present(e.group)) continue;
        e.run();
    }
}

// The group conditions are not consulted, because flagnewb may be false again although the latent
// arrays were made. The kind test keeps steps and remakes, whose release pointer is null, from
// being called.
void release_stage(int stage) {
    for (const SequenceEntry& e : sequence) {
        if (e.stage == stage && e.kind == SequenceEntry::Kind::array) e.release();
    }
}

// The groups come as arguments because the latent condition is settled only while the stage runs.
// No step is run here, so icross counts at its present value. A real array of 10 by 20 adds 800
// bytes; one above the size limit adds just 4294967296, which makes the total a lower bound.
std::uint64_t planned_bytes(int stage, bool with_nrp, bool with_latent) {
    std::uint64_t total = 0;
    for (const SequenceEntry& e : sequence) {
        if (e.stage != stage || !e.planned_bytes) continue;
        if (e.group == ArrayGroup::nrp && !with_nrp) continue;
        if (e.group == ArrayGroup::latent && !with_latent) continue;
        total += e.planned_bytes();
    }
    return total;
}

std::vector<ArrayInfo> describe_arrays() {
    std::vector<ArrayInfo> out;
    for (const SequenceEntry& e : sequence) {
        if (e.describe) out.push_back(e.describe());
    }
    return out;
}

}  // namespace qvr
