#pragma once
// The element-list parser of the module Mod: one list of element or isotope names with their
// amounts and an optional density ("Si 1 O ?=2 2.2") into a SMolRec, and what it shares with
// the molecule parser: the result bit set, its texts and two text helpers.
//
// Result of both parsers: above 0 a bit set of failures (the text was not accepted); 0 or
// below the status value of an accepted text: 0 several elements with a written density, -1
// one element with a written density, -4 several elements with the density computed, -5 one
// element with the density from the element table.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// Failure bits.
inline constexpr std::int32_t kMolNameBit = 1;         // element not recognised
inline constexpr std::int32_t kMolIsotopeBit = 2;      // with bit 1: the name could not be read
inline constexpr std::int32_t kMolConcBit = 4;         // amount or concentration
inline constexpr std::int32_t kMolDensityBit = 8;      // density
inline constexpr std::int32_t kMolEmptyBit = 16;       // empty text or sub-molecule
inline constexpr std::int32_t kMolNotUniqueBit = 32;   // an element or sub-molecule twice
inline constexpr std::int32_t kMolUnmatchedBit = 128;  // numbers of "(" and ")" differ
inline constexpr std::int32_t kMolNestedBit = 256;
inline constexpr std::int32_t kMolSinglePairBit = 512;
inline constexpr std::int32_t kMolSpacingBit = 1024;  // spacing, bare elements, length
// Status marks, turned into the status value at a successful end.
inline constexpr std::int32_t kMolOneElementMark = 16777216;     // bit 24
inline constexpr std::int32_t kMolDensityNotWrittenMark = 67108864;  // bit 26
inline constexpr std::int32_t kMolOneItemMarks = kMolOneElementMark | kMolDensityNotWrittenMark;

// The status value of a result without failure bits (minus 1 for bit 24, 2 for bit 25, 4 for
// bit 26, 8 for bit 20); a result with a failure bit is returned as it is.
std::int32_t MolStatusValue(std::int32_t result);

// Parses the element list text into R. On a failure the failing part replaces text, a box
// says what failed and P is the characters read before it (names counted, a failing amount
// not); on success text is unchanged and P is 0.
std::int32_t Parse_SMol(std::string& text, SMolRec& R, std::int16_t& P);

// The phrases of the bits set in b, each followed by ";  ", the last two characters dropped;
// empty for b <= 0.
std::string MolErrorText(std::int32_t b);

// texts(1..n) all different? flag (True on entry) becomes False at the first repeat, and n
// then the index of the earlier equal text. Returns True only when n is 2 and the two
// differ (n then becomes 1); otherwise 0. Letter case counts.
std::int16_t AllDifferent(std::int16_t& n, const vb::Array<std::string>& texts,
                          std::int16_t& flag);

// The items of the text (split as NextItem's default mode does) joined with nothing between
// them: "  Si  1   O 2 " gives "Si1O2".
std::string SqueezeBlanks(const std::string& text);

}  // namespace Mod
