#pragma once
// The Visual Basic run time as the windows and records use it: number reading and number
// texts, rounding, pictures for Format, colours, dates and Booleans. No Qt, no state.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vb {

// A trappable run-time error with its VB number.
class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

  private:
    int number_;
};

inline constexpr int errInvalidCall = 5;
inline constexpr int errOverflow = 6;
inline constexpr int errSubscript = 9;
inline constexpr int errTypeMismatch = 13;
inline constexpr int errBadFileNumber = 52;
inline constexpr int errFileNotFound = 53;
inline constexpr int errBadFileMode = 54;
inline constexpr int errFileAlreadyOpen = 55;
inline constexpr int errInputPastEnd = 62;
inline constexpr int errTooManyFiles = 67;
inline constexpr int errPathFileAccess = 75;
inline constexpr int errPathNotFound = 76;

// ---- Booleans: True is -1 where a value is stored or written ----
inline constexpr std::int16_t vbTrue = -1;
inline constexpr std::int16_t vbFalse = 0;
inline std::int16_t CBoolInt(bool b) {
    return b ? vbTrue : vbFalse;
}
inline bool CBool(double v) {
    return v != 0;
}

// ---- reading numbers ----
// The value of the leading number: blanks, tabs and line feeds are skipped wherever they
// occur; sign, digits, "." and an exponent with E or D; 0 when the text has no number.
double Val(std::string_view text);
// One number and nothing else apart from blanks at either end.
bool IsNumeric(std::string_view text);

// ---- rounding ----
// Half to the even neighbour; out of range raises errOverflow.
std::int16_t CInt(double v);
std::int32_t CLng(double v);
// Towards minus infinity, and towards zero.
double Int(double v);
double Fix(double v);

// ---- number texts ----
// The short text of a single: at most 7 significant digits, no trailing zeros or ".", no
// zero before the point (".5", "-.25"), the exponent form ("1.234568E+07", "1E-05") when the
// decimal exponent is below -4 or above 6.
std::string ShortText(float v);
// The same rule with 15 digits for doubles (exponent form above 14).
std::string ShortTextDouble(double v);
// The plain form: the short text with a zero before the point (".5" -> "0.5").
std::string PlainText(float v);
std::string PlainTextDouble(double v);
// The short text with as many significant digits as the single needs (7, 8 or 9) to read
// back as the same single: what a reader of single-precision values takes for this value.
// A value of 7 digits or fewer gives the short text itself.
std::string ExactText(float v);
// The exact text with a zero before the point.
std::string PlainExactText(float v);
// Str: a blank in front of a value that is not negative.
std::string Str(float v);
std::string Str(double v) = delete;  // say which precision: Str(float) or StrDouble
std::string StrDouble(double v);
std::string Str(long long v);
inline std::string Str(int v) {
    return Str(static_cast<long long>(v));
}
inline std::string Str(long v) {
    return Str(static_cast<long long>(v));
}
inline std::string Str(short v) {
    return Str(static_cast<long long>(v));
}
inline std::string CStr(long long v) {
    return std::to_string(v);
}

// Format with a numeric picture: "#" digit when significant, "0" digit always, "." the point
// (always "."), "," thousands, "E+00"/"E-00"/"e+00"/"e-00" exponents, other characters kept;
// up to three sections "positive;negative;zero". Named pictures: "scientific" (0.00E+00),
// "fixed", "standard", "percent", "general number". Rounds half away from zero on the
// 15-digit decimal text of the value. An empty picture gives the plain form of a double.
std::string Format(double v, std::string_view picture = {});

// ---- colours (0x00BBGGRR) ----
inline constexpr std::uint32_t RGB(int r, int g, int b) {
    return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
inline constexpr std::uint32_t vbBlack = 0x000000;
inline constexpr std::uint32_t vbRed = 0x0000FF;
inline constexpr std::uint32_t vbGreen = 0x00FF00;
inline constexpr std::uint32_t vbYellow = 0x00FFFF;
inline constexpr std::uint32_t vbBlue = 0xFF0000;
inline constexpr std::uint32_t vbMagenta = 0xFF00FF;
inline constexpr std::uint32_t vbCyan = 0xFFFF00;
inline constexpr std::uint32_t vbWhite = 0xFFFFFF;
// The 16 colours 0..15; anything else raises errInvalidCall.
std::uint32_t QBColor(int index);
inline constexpr int RedOf(std::uint32_t c) {
    return c & 255;
}
inline constexpr int GreenOf(std::uint32_t c) {
    return (c >> 8) & 255;
}
inline constexpr int BlueOf(std::uint32_t c) {
    return (c >> 16) & 255;
}

// ---- dates: days since 30 December 1899, the fraction is the time of day ----
using Date = double;
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};
Date DateSerial(int year, int month, int day);
Date TimeSerial(int hour, int minute, int second);
Date MakeDate(const DateParts& p);
// Split to the nearest second.
DateParts SplitDate(Date d);
// The general date text "dd/mm/yyyy hh:nn:ss" (time only when the date part is 0, date only
// when the time is 0).
std::string DateText(Date d);
// Reads "d/m/yyyy[ h:m[:s]]", "yyyy-mm-dd[ h:m[:s]]" or "h:m[:s]"; false when it is no valid
// date and time.
bool ParseDate(std::string_view text, Date& out);

}  // namespace vb
