#pragma once
// Text, number and file helpers of the module Mod used by the set-up, plot and editor windows.

#include <cstdint>
#include <string>

#include "frontend/runtime/vb.hpp"

namespace Mod {

// "(" 1, "[" 2, "{" 3, "<" 4; anything else 0.
std::int16_t LinkKind(const std::string& text);
// The closing bracket of an opening one; anything else gives an empty text.
std::string CloseBracket(const std::string& text);
// A picture with as many digits as the number text shows ("#0.00" for "-0012.50", which
// becomes "-12.50").
std::string DecimalFormat(std::string& numberText);
// The value as a label; decimals -1 chooses them (the choice is written back).
std::string WriteLabel5(double value, std::int16_t& decimals);
// The last-modified local date and time of the file (to the second), 0 when it is missing.
vb::Date FileDate(const std::string& path);

}  // namespace Mod
