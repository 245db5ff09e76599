#pragma once
// Links between the spectra of a sample: a later spectrum summed with an earlier one, or
// keeping a constant charge ratio or energy calibration with it. The link lives in the
// sample's batch record and in the viewer's copy of it (SpecView); the main window's
// association list shows it as a marker after the geometry.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// The kind the link window offers first when it opens (0: no link); lasts until the front
// end ends.
extern std::int16_t DefaultLinkKind;
// The link window's place and open flag (kept for the session only).
extern WindowRectRec LinksRect;

namespace Links {

struct KindOption {
    std::int16_t kind;
    const char* caption;
};
// The options in the order shown: the caption's number is not the kind.
extern const std::array<KindOption, 5> KindOptions;

// The opening bracket of a kind: "(", "[", "{", "<" for 1 to 4, a blank for 0.
std::string BracketOfKind(std::int16_t kind);

// The main window's association entry of spectrum i of the current sample, with its marker.
std::string AssociationEntry(int i);

// Sets the link of spectrum i of the current sample (kind 0 or number 0: no link) in the
// batch record and SpecView, rebuilds its association entry and marks the batch unsaved.
// Returns false, changing nothing, when kind 1 to 4 has no earlier spectrum to link to.
bool SetLink(int i, std::int16_t kind, std::int16_t number);

// The kind and number stored for spectrum i of the current sample.
std::int16_t StoredKind(int i);
std::int16_t StoredNumber(int i);

}  // namespace Links

}  // namespace Mod
