#pragma once
// The yield-correction frame's reckoning: which corrections an element's record holds, the
// cut-off channel a text stands for, and the texts the frame shows.

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// -1 none, 0 the MS correction, 1 the thin-film correction, 2 both, 3 the Brel trick.
std::int16_t YieldKindOf(const AdvGeomElement& e);
// The cut-off channel of a text read as a number with an exponent, the nearest integer with
// a tie to the even one; none when no 16-bit channel holds it.
std::optional<std::int16_t> CutoffChannel(const std::string& text);
// The MS box's tool tip ("Brel Trick: ..." for the Brel trick).
std::string MSCorrectionTip(bool brel);
// The tool tips of Text1(0..2) for an option (0 cubic, 1 Dirtier trick, 2 thin film).
const char* YieldBoxTip(int option, int box);
// The Brel-trick help, its lines joined by carriage returns.
std::string BrelTrickHelp();

}  // namespace Mod
