/*
 * Builds a font description from a copied font and an angle, with a running number as its handle.
 * setLogFont and setRotation both release the old description first and call MakeFont only while a
 * font is held, so a zero handle goes with a default description.
 */
#include "frontend/plots/log_font.hpp"

#include <cmath>

namespace Mod {

std::function<int()> ScreenPixelsPerInchY = [] { return 96; };

namespace {

constexpr std::size_t kFaceNameChars = 31;  // the 32-character field keeps its end mark
std::int32_t nextHandle = 0;

std::int32_t roundLong(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

}  // namespace

CLogFont::~CLogFont() { release(); }

void CLogFont::release() {
    handle_ = 0;
    description_ = LogFontRec{};
}

void CLogFont::setLogFont(const std::optional<FontObject>& font) {
    release();
    font_ = font;
    if (font_) handle_ = MakeFont();
}

void CLogFont::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    release();
    if (font_) handle_ = MakeFont();
}

std::int32_t CLogFont::MakeFont() {
    const FontObject& f = *font_;
    const std::int32_t angle = roundLong(rotation_);
    const bool turned = angle % 360 != 0;
    LogFontRec d;
    // The size to four decimals, as the font object keeps it, before the division.
    const double size = std::round(static_cast<double>(f.Size) * 10000.0) / 10000.0;
    // 8.25 points at 96 pixels per inch give 8.25 * 96 / 72 = 11, stored as -11.
    d.Height = -roundLong(size * ScreenPixelsPerInchY() / 72.0);
    d.Escapement = d.Orientation = roundLong(rotation_ * 10.0);
    d.Weight = f.Weight;
    d.Italic = f.Italic ? 255 : 0;
    d.Underline = f.Underline ? 255 : 0;
    d.StrikeOut = f.Strikethrough ? 255 : 0;
    d.CharSet = static_cast<std::uint8_t>(f.Charset);
    // turned goes by whole degrees, so 360 counts as unturned and keeps character set 255.
    if (f.Charset == 255 && turned) d.CharSet = 0;
    d.OutPrecision = turned ? 7 : 0;
    d.FaceName = f.Name.substr(0, kFaceNameChars);
    description_ = d;
    ++builds_;
    // The counter is shared by all CLogFont objects, so a rebuilt font gets a new number too.
    if (++nextHandle <= 0) nextHandle = 1;
    return nextHandle;
}

}  // namespace Mod
