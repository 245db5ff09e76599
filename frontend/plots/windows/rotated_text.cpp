/*
 * Prints one text at an angle by copying the canvas font into a font description, taking the turn
 * from it and giving the canvas its former rotation back afterwards.
 */
#include "frontend/plots/windows/rotated_text.hpp"

#include "frontend/plots/log_font.hpp"

namespace Rtextbas {

void PrintRotatedText(int angle, forms::Canvas& target, const std::string& /*fontName*/,
                      float /*fontSize*/, int x, int y, const std::string& text) {
    const forms::FontSpec& f = target.Font();
    Mod::CLogFont font;
    Mod::FontObject copy;
    copy.Name = f.Name;
    copy.Size = f.Size;
    copy.Bold = f.Bold;
    copy.Italic = f.Italic;
    copy.Underline = f.Underline;
    copy.Strikethrough = f.Strikethru;
    // 700 and 400 are the Windows weights for bold and normal.
    copy.Weight = f.Bold ? 700 : 400;
    font.setLogFont(copy);
    font.setRotation(static_cast<float>(angle));
    // The turned font is selected for this one text, then the previous one again.
    const float previous = target.FontRotation();
    // Escapement is in tenths of a degree: 900 gives 90.0 here.
    target.setFontRotation(static_cast<float>(font.Description().Escapement) / 10.0f);
    target.setCurrentX(static_cast<float>(x));
    target.setCurrentY(static_cast<float>(y));
    target.Print(text);
    target.setFontRotation(previous);
}

}  // namespace Rtextbas
