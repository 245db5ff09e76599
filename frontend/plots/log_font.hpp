#pragma once
// A font turned by an angle, as the plot windows write the title of their vertical axis: a
// copy of a font object and an angle, and the font description built from them (height in
// pixels of the screen, escapement in tenths of a degree, face name of at most 31
// characters), which the drawing surface turns. At most one description is built at a time;
// its handle is 0 while none is.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Mod {

// A font object as the windows hold it.
struct FontObject {
    std::string Name;
    float Size = 8.25f;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    std::int16_t Weight = 400;
    std::int16_t Charset = 0;  // 255 OEM
};

// The description a rotated font is built from.
struct LogFontRec {
    std::int32_t Height = 0;  // pixels, negative: the character height
    std::int32_t Width = 0;
    std::int32_t Escapement = 0;  // tenths of a degree
    std::int32_t Orientation = 0;
    std::int32_t Weight = 0;
    std::uint8_t Italic = 0;  // 255 with the attribute
    std::uint8_t Underline = 0;
    std::uint8_t StrikeOut = 0;
    std::uint8_t CharSet = 0;
    std::uint8_t OutPrecision = 0;  // 7 TrueType only, for a turned font
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 2;
    std::uint8_t PitchAndFamily = 0;
    std::string FaceName;  // at most 31 characters
};

// The vertical pixels per inch of the screen (96 unless the window layer installs its own).
extern std::function<int()> ScreenPixelsPerInchY;

class CLogFont {
  public:
    CLogFont() = default;
    CLogFont(const CLogFont&) = delete;
    CLogFont& operator=(const CLogFont&) = delete;
    ~CLogFont();

    // A new copy of the font (nothing drops it); the font is built anew.
    void setLogFont(const std::optional<FontObject>& font);
    const std::optional<FontObject>& LogFont() const { return font_; }
    // A new angle (degrees counter-clockwise) builds the font anew; the same angle does nothing.
    void setRotation(float degrees);
    float Rotation() const { return rotation_; }
    // Non-zero while a font is built.
    std::int32_t Handle() const { return handle_; }
    // What the current font was built from.
    const LogFontRec& Description() const { return description_; }
    // How many fonts this object has built.
    int Builds() const { return builds_; }

  private:
    std::int32_t MakeFont();
    void release();

    std::optional<FontObject> font_;
    float rotation_ = 0;
    std::int32_t handle_ = 0;
    LogFontRec description_;
    int builds_ = 0;
};

}  // namespace Mod
