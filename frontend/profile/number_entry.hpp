#pragma once
// Typed numbers in the profile and simulation windows. The boxes read a text leniently (its
// leading number, vb::Val), so "2,5" reads as 2; a text that holds no number at all is not
// read as 0 but refused, so that a slip of the keyboard never empties a layer.

#include <string_view>

namespace Mod {

// Whether the text begins, after blanks, tabs and line feeds, with a number: an optional
// sign, then digits, or a decimal point followed by a digit.
bool HoldsNumber(std::string_view text);
// Whether a text of several values (items parted as Mod::NextItem parts them) has at least
// one item, and every item holds a number.
bool HoldsNumbers(const std::string& text);

}  // namespace Mod
