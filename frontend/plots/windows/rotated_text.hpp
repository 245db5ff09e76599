#pragma once
// Text printed with the surface's font turned by an angle: the vertical titles of the plots.

#include <string>

#include "frontend/forms/canvas.hpp"

namespace Rtextbas {

// Prints text from (x, y) with target's current font turned by angle degrees
// counter-clockwise about the text's top-left corner. fontName and fontSize are accepted
// and not used: the font is the target's own. The target's font is not left turned.
void PrintRotatedText(int angle, forms::Canvas& target, const std::string& fontName,
                      float fontSize, int x, int y, const std::string& text);

}  // namespace Rtextbas
