/*
 * Converts between text, numbers, colours and dates by the rules of VB. Number output starts from
 * std::to_chars digits: numberText trims them for the ShortText and Str families, while Format
 * cuts the picture into sections, parses one into a Picture and lays the rounded digits out in it.
 * Dates are doubles that count days from 30 December 1899 with the time as fraction, and they pass
 * through a civil-day count on the way in and out. The functions keep no changing state;
 * conversions that cannot give a result throw RuntimeError, except ParseDate, which returns false.
 */
#include "frontend/runtime/vb.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace vb {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Reads a cleaned number text "sddd.ddde[s]ddd". The conversions of this file never use
// the C library's locale: the window toolkit sets the user's locale, whose decimal point may
// be a comma, and number texts here always use ".".
double readNumber(const std::string& text) {
    std::string_view s = text;
    bool negative = false;
    // std::from_chars accepts no leading "+", so the sign is taken off here and applied at the
    // end.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v untouched when the value is out of range, so the result is chosen by
    // hand: "1e400" gives infinity and "1e-400" gives 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small: infinity or zero, as the exponent says.
        std::size_t e = s.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    (void)ptr;
    return negative ? -v : v;
}

// printf's %.*e and %.*f without the locale.
std::string scientificText(double v, int precision) {
    char buf[400];
    // to_chars writes no terminating zero, so the string has to be built from the returned end
    // pointer.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
    return std::string(buf, r.ptr);
}

// The caller, numberText, uses this for exponents from -4 to 14 and at most 18 decimals, so the
// text stays far below the buffer's 400 characters.
std::string fixedText(double v, int precision) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    return std::string(buf, r.ptr);
}

// Expects the output of scientificText for a finite value, which has an "e". The "+" must be
// skipped because from_chars rejects it: "1.5e+07" gives 7.
int exponentOf(const std::string& scientific) {
    std::size_t e = scientific.find('e');
    int x = 0;
    std::string_view rest(scientific);
    rest.remove_prefix(e + 1);
    bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
    std::from_chars(rest.data(), rest.data() + rest.size(), x);
    return negative ? -x : x;
}

}  // namespace

// Reads the longest number at the start of the text and ignores what follows, so "1.2.3" gives
// 1.2. Text without a leading number gives 0 rather than an error; use IsNumeric first where the
// difference matters.
double Val(std::string_view text) {
    std::string s;  // the number's characters, with E for either exponent letter
    std::size_t i = 0;
    // Called after each accepted character, which lets blanks stand anywhere inside the number. A
    // carriage return is not among them and ends it.
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s += text[i++];
        skip();
    }
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        s += text[i++];
        digits = true;
        skip();
    }
    if (i < text.size() && text[i] == '.') {
        s += text[i++];
        skip();
        while (i < text.size() && isDigit(text[i])) {
            s += text[i++];
            digits = true;
            skip();
        }
    }
    // A sign or a point alone is not a number: "-" and "." give 0.
    if (!digits) return 0;
    if (i < text.size() && (lower(text[i]) == 'e' || lower(text[i]) == 'd')) {
        std::size_t mark = i;
        // The exponent is collected apart and joined on only if it has digits, so "1e+" still
        // reads as 1. A "d" becomes "e" here because from_chars does not know it: "1D3" gives
        // 1000.
        std::string exponent = "e";
        ++i;
        skip();
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent += text[i++];
            skip();
        }
        bool expDigits = false;
        while (i < text.size() && isDigit(text[i])) {
            exponent += text[i++];
            expDigits = true;
            skip();
        }
        if (expDigits)
            s += exponent;
        else
            i = mark;
    }
    return readNumber(s);
}

// Tells whether the whole text is one number, with spaces allowed at the ends but not inside. It
// keeps its own scan instead of asking Val, which accepts inner blanks and trailing text.
bool IsNumeric(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    std::string_view s = text.substr(b, e - b);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "."
    // fails.
    int digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (lower(s[i]) == 'e' || lower(s[i]) == 'd')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        int expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over, such as the "2" in "1 2", makes the text not numeric.
    return i == s.size();
}

namespace {
double roundHalfEven(double v) {
    // NaN compares false with both bounds in CInt and CLng, so it would slip past their range
    // checks into an undefined cast; it has to be stopped here.
    if (!std::isfinite(v)) throw RuntimeError(errOverflow, "Overflow");
    return std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
}
}  // namespace

std::int16_t CInt(double v) {
    double r = roundHalfEven(v);
    // Checked after rounding: 32767.4 has become 32767 and fits, 32767.5 has become 32768 and
    // throws.
    if (r < -32768 || r > 32767) throw RuntimeError(errOverflow, "Overflow");
    return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double v) {
    double r = roundHalfEven(v);
    if (r < -2147483648.0 || r > 2147483647.0) throw RuntimeError(errOverflow, "Overflow");
    return static_cast<std::int32_t>(r);
}

// Rounds towards minus infinity where Fix cuts towards zero: -2.5 gives -3 here and -2 there.
double Int(double v) {
    return std::floor(v);
}
double Fix(double v) {
    return std::trunc(v);
}

namespace {

// The shortest text of v with at most `digits` significant digits.
std::string numberText(double v, int digits, int maxFixedExponent) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    if (v == 0) return "0";
    char buf[64];
    // The exponent is read from the rounded text, not from v. The float 0.0001f lies just below
    // 1E-04 but rounds to 1.000000e-04, so its exponent is -4 and it stays in plain notation.
    std::string e = scientificText(v, digits - 1);
    std::size_t epos = e.find('e');
    int exponent = exponentOf(e);
    std::string out;
    // With ShortText's limit of 6, 1234567 (exponent 6) is written out and 12345678 (exponent 7)
    // becomes "1.234568E+07".
    if (exponent < -4 || exponent > maxFixedExponent) {
        std::string mantissa = e.substr(0, epos);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
        }
        int a = std::abs(exponent);
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', a);
        out = mantissa + buf;
    } else {
        // Places left after the digits before the point. For 12.5 with 7 digits the exponent is 1,
        // so 5 decimals give "12.50000", trimmed below to "12.5". For 1/3 the exponent is -1, so 7
        // decimals give ".3333333".
        int decimals = digits - 1 - exponent;
        if (decimals < 0) decimals = 0;
        out = fixedText(v, decimals);
        // Zeros may be trimmed only behind a point; without this test 1234560 would lose its last
        // digit.
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0') out.pop_back();
            if (out.back() == '.') out.pop_back();
        }
        // No zero before the point.
        if (out.rfind("0.", 0) == 0)
            out.erase(0, 1);
        else if (out.rfind("-0.", 0) == 0)
            out.erase(1, 1);
    }
    return out;
}

}  // namespace

// Seven digits with a largest plain exponent of 6 means that an integer part is never written out
// with more digits than are kept. ShortTextDouble pairs 15 with 14 for the same reason.
std::string ShortText(float v) {
    return numberText(static_cast<double>(v), 7, 6);
}
std::string ShortTextDouble(double v) {
    return numberText(v, 15, 14);
}

namespace {
// Puts back the zero that numberText removes: ".5" becomes "0.5" and "-.25" becomes "-0.25". Texts
// in exponent form start with a digit and pass unchanged.
std::string withLeadingZero(std::string t) {
    if (t.rfind(".", 0) == 0) return "0" + t;
    if (t.rfind("-.", 0) == 0) return "-0" + t.substr(1);
    return t;
}
}  // namespace

std::string PlainText(float v) {
    return withLeadingZero(ShortText(v));
}
std::string PlainTextDouble(double v) {
    return withLeadingZero(ShortTextDouble(v));
}

// Starts from the 7-digit text and tries 8 and then 9 digits if needed. Nine significant digits
// are enough to tell any two floats apart, so the loop ends there. Non-finite values return early,
// as NaN never equals itself.
std::string ExactText(float v) {
    std::string t = ShortText(v);
    if (!std::isfinite(v)) return t;
    for (int digits = 8; digits <= 9 && std::strtof(t.c_str(), nullptr) != v; ++digits)
        t = numberText(static_cast<double>(v), digits, 6);
    return t;
}
std::string PlainExactText(float v) {
    return withLeadingZero(ExactText(v));
}

// Puts a space where a negative number has its minus, so 1.5 gives " 1.5" and -1.5 gives "-1.5".
// NaN fails v >= 0 and needs its own test to get the space.
std::string Str(float v) {
    std::string t = ShortText(v);
    return (v >= 0 || std::isnan(v)) ? " " + t : t;
}

std::string StrDouble(double v) {
    std::string t = ShortTextDouble(v);
    return (v >= 0 || std::isnan(v)) ? " " + t : t;
}

std::string Str(long long v) {
    return (v >= 0 ? " " : "") + std::to_string(v);
}

// ---- Format ----

namespace {

// One parsed section of a format picture, filled by parsePicture and read by formatMagnitude. The
// prefix and suffix are left for Format to add.
struct Picture {
    std::string prefix, suffix;  // literal characters before and after the number
    int intPlaces = 0;           // "#" and "0" before the point
    int intZeros = 0;            // "0" before the point (the minimum of integer digits)
    bool point = false;
    int decPlaces = 0;      // "#" and "0" after the point
    int decZeros = 0;       // leading run of "0" after the point (always shown)
    bool grouping = false;  // "," among the integer places
    bool percent = false;
    bool exponent = false;
    char expLetter = 'E';
    bool expPlus = false;  // E+ shows the sign always, E- only when negative
    int expDigits = 0;
};

// Goes through the picture once. Literals land in prefix until the first "#", "0" or point; the
// first literal after the number goes to suffix and sets done, after which the rest is copied to
// suffix unread. In "(0.0)" the brackets become prefix and suffix.
Picture parsePicture(std::string_view p) {
    Picture pic;
    std::size_t i = 0;
    bool inNumber = false, afterPoint = false, done = false;
    // Turns false at the first "#" behind the point, so later zeros count as places but not as
    // forced ones: "0.0#0" has decPlaces 3 and decZeros 1.
    bool decZerosRun = true;
    for (; i < p.size(); ++i) {
        char c = p[i];
        if (done) {
            pic.suffix += c;
            continue;
        }
        if (c == '#' || c == '0') {
            inNumber = true;
            if (afterPoint) {
                ++pic.decPlaces;
                if (c == '0' && decZerosRun)
                    ++pic.decZeros;
                else
                    decZerosRun = false;
            } else {
                ++pic.intPlaces;
                if (c == '0') ++pic.intZeros;
            }
        } else if (c == '.' && !afterPoint) {
            inNumber = true;
            afterPoint = true;
            pic.point = true;
        } else if (c == ',' && inNumber && !afterPoint) {
            // Where the comma stands among the integer places does not matter; it only switches on
            // grouping by threes. Before the number or behind the point it is a plain literal.
            pic.grouping = true;
        } else if ((c == 'E' || c == 'e') && inNumber && i + 1 < p.size() &&
                   (p[i + 1] == '+' || p[i + 1] == '-')) {
            pic.exponent = true;
            pic.expLetter = c;
            pic.expPlus = p[i + 1] == '+';
            i += 2;
            while (i < p.size() && (p[i] == '0' || p[i] == '#')) {
                if (p[i] == '0') ++pic.expDigits;
                ++i;
            }
            // The for loop adds one again, so this step back keeps the character after the
            // exponent from being skipped.
            --i;
            done = true;
        } else if (c == '\\' && i + 1 < p.size()) {
            (inNumber ? pic.suffix : pic.prefix) += p[++i];
            if (inNumber) done = true;
        } else if (c == '"') {
            std::size_t j = p.find('"', i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            if (j == std::string_view::npos) j = p.size();
            std::string lit(p.substr(i + 1, j - i - 1));
            (inNumber ? pic.suffix : pic.prefix) += lit;
            if (inNumber) done = true;
            i = j;
        } else {
            // The sign is still shown as a literal; the flag makes formatMagnitude multiply by
            // 100.
            if (c == '%') pic.percent = true;
            if (inNumber) {
                pic.suffix += c;
                done = true;
            } else {
                pic.prefix += c;
            }
        }
    }
    return pic;
}

// The 15 significant digits of |v| and the decimal exponent of the first one.
void decimalDigits(double v, std::string& digits, int& exponent) {
    // Fifteen digits hide the binary error of a decimal fraction: 2.675 is stored slightly low but
    // reads as 267500000000000, so two decimals give 2.68.
    std::string s = scientificText(std::fabs(v), 14);
    std::size_t epos = s.find('e');
    exponent = exponentOf(s);
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i)
        if (isDigit(s[i])) digits += s[i];
}

// Keeps `keep` leading digits, rounding half away from zero; a carry adds a digit in front
// (the exponent grows by one). Returns the kept digits (possibly empty when keep <= 0 and
// the value rounds to zero).
std::string roundDigits(const std::string& digits, int keep, int& exponent) {
    // Zeros stand in for digits beyond the fifteenth: 1e20 with picture "0" asks for 21 and gets 6
    // of them.
    if (keep >= static_cast<int>(digits.size())) {
        return digits + std::string(keep - digits.size(), '0');
    }
    // The first digit lies at least two places behind the last one shown, so it cannot round up
    // into view: 0.0005 in "0.00" asks for -1 digits.
    if (keep < 0) return {};
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        // With keep 3, the digits of 9.996 are "999" followed by 6; the nines turn to zeros and a
        // 1 goes in front, giving "1000". With keep 0 the loop is skipped and the 1 is the whole
        // result, which is how 0.006 becomes 0.01 in "0.00".
        int j = keep - 1;
        while (j >= 0 && kept[j] == '9') kept[j--] = '0';
        if (j >= 0)
            ++kept[j];
        else {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    return kept;
}

std::string groupThousands(const std::string& intDigits) {
    std::string out;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out += intDigits[i];
        // A comma follows a digit when the count of digits still to come is a multiple of three:
        // in 1234567 that is after the 1 (6 left) and the 4 (3 left).
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Formats |v| with the picture; `zero` tells whether the shown number is zero.
std::string formatMagnitude(double v, const Picture& pic, bool& zero) {
    std::string digits;
    int exponent = 0;
    // Scaled before the digits are taken, so rounding applies to the percentage shown.
    if (pic.percent) v *= 100;
    if (v == 0) {
        digits = std::string(15, '0');
        exponent = 0;
    } else {
        decimalDigits(v, digits, exponent);
    }
    std::string intPart, decPart, expText;
    if (pic.exponent) {
        int lead = pic.intPlaces > 0 ? pic.intPlaces : 0;
        if (lead == 0 && !pic.point) lead = 1;
        int shown = lead + pic.decPlaces;
        // Moves the exponent to suit the digits before the point. For 1234.5 the exponent is 3:
        // "0.00E+00" keeps it at 3 and gives 1.23E+03, while ".00E+00" has no leading digit and
        // raises it to 4, giving .12E+04.
        int e = v == 0 ? 0 : exponent - (lead > 0 ? lead - 1 : -1);
        int exp2 = exponent;
        std::string kept = v == 0 ? std::string(shown, '0') : roundDigits(digits, shown, exp2);
        if (exp2 != exponent) {  // 9.995 -> 10.00: one digit too many
            e += 1;
            // A carry into a new digit leaves zeros behind the 1, so the dropped character is a
            // zero and the shown value does not change.
            kept.pop_back();
        }
        intPart = kept.substr(0, lead);
        decPart = kept.substr(lead);
        int ae = std::abs(e);
        std::string ed = std::to_string(ae);
        if (static_cast<int>(ed.size()) < pic.expDigits)
            ed = std::string(pic.expDigits - ed.size(), '0') + ed;
        expText = std::string(1, pic.expLetter) + (e < 0 ? "-" : (pic.expPlus ? "+" : "")) + ed;
        zero = v == 0;
    } else {
        // Digits before the point: exponent + 1 (none when the value is below 1).
        int intCount = exponent + 1;
        // How many digits survive rounding. For 12.345 in "#####.00" it is 2 + 2 = 4, so 12345
        // becomes 1235 and prints as 12.35. Small values can make it zero or negative, which
        // roundDigits handles.
        int keep = intCount + pic.decPlaces;
        int exp2 = exponent;
        std::string kept = v == 0 ? std::string() : roundDigits(digits, keep, exp2);
        if (exp2 != exponent) ++intCount;
        if (v == 0 || kept.empty()) {
            kept.clear();
            intCount = 0;
        }
        std::string all = kept;
        if (intCount > 0) {
            intPart = all.substr(0, intCount);
            decPart = all.substr(intCount);
        } else {
            // For values below 1, puts back the zeros between the point and the first digit: 0.05
            // in "0.00" has intCount -1 and digit "5", which gives "05".
            decPart = std::string(-intCount, '0') + all;
            if (static_cast<int>(decPart.size()) > pic.decPlaces) decPart.resize(pic.decPlaces);
        }
        if (static_cast<int>(decPart.size()) < pic.decPlaces)
            decPart += std::string(pic.decPlaces - decPart.size(), '0');
        // Judged by the digits shown, not by v, so 0.001 in "0.00" counts as zero. Format relies
        // on this to drop the minus sign and to pick the third section.
        zero = true;
        for (char c : intPart + decPart)
            if (c != '0') zero = false;
        // Integer digits: drop leading zeros, then pad to the "0" places.
        std::size_t nz = intPart.find_first_not_of('0');
        intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    }
    // Only "0" places force digits: 5 in "000" gives "005", while 0.5 in "######.0" stays ".5".
    if (static_cast<int>(intPart.size()) < pic.intZeros)
        intPart = std::string(pic.intZeros - intPart.size(), '0') + intPart;
    // Optional decimals ("#") lose their trailing zeros; the "0" places stay.
    while (static_cast<int>(decPart.size()) > pic.decZeros && !decPart.empty() &&
           decPart.back() == '0')
        decPart.pop_back();
    // Grouping follows the padding, so padded zeros are counted in the groups too.
    if (pic.grouping) intPart = groupThousands(intPart);
    std::string out = intPart;
    // The point appears whenever the picture has one, even with no decimals left: 3 in "######.#"
    // gives "3.".
    if (pic.point) out += "." + decPart;
    return out + expText;
}

// Splits at each ";" outside quotes. Quotes and backslashes stay in the pieces because
// parsePicture still has to interpret them. The result has at least one element, even for an empty
// picture, so Format may take sections[0] without a check.
std::vector<std::string> splitSections(std::string_view p) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '"') quoted = !quoted;
        if (c == '\\' && i + 1 < p.size()) {
            out.back() += c;
            out.back() += p[++i];
            continue;
        }
        if (c == ';' && !quoted) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

}  // namespace

// The sections stand for positive, negative and zero values. Names such as "Scientific" match in
// any letter case, but the picture itself keeps its case, so "0.00e+00" prints a small e.
std::string Format(double v, std::string_view picture) {
    std::string name = lowerText(picture);
    std::string pic;
    if (picture.empty() || name == "general number") {
        return PlainTextDouble(v);
    } else if (name == "scientific") {
        pic = "0.00E+00";
    } else if (name == "fixed") {
        pic = "0.00";
    } else if (name == "standard") {
        pic = "#,##0.00";
    } else if (name == "percent") {
        pic = "0.00%";
    } else {
        pic = std::string(picture);
    }
    // Infinity and NaN have no decimal digits to lay out, so they must leave before
    // formatMagnitude.
    if (!std::isfinite(v)) return ShortTextDouble(v);
    std::vector<std::string> sections = splitSections(pic);
    bool negative = v < 0;
    const std::string* section = &sections[0];
    bool ownNegative = false;
    // A negative section brings its own marks, so no minus is added: -1.5 with "0.0;(0.0)" gives
    // "(1.5)". If that section is empty, the first one is used with a minus.
    if (negative && sections.size() > 1 && !sections[1].empty()) {
        section = &sections[1];
        ownNegative = true;
    }
    Picture p = parsePicture(*section);
    bool zero = false;
    std::string number = formatMagnitude(std::fabs(v), p, zero);
    // Can only be decided after formatting, since a small value may turn into zero by rounding.
    if (zero && sections.size() > 2 && !sections[2].empty()) {
        Picture zp = parsePicture(sections[2]);
        bool z2;
        return zp.prefix + formatMagnitude(0, zp, z2) + zp.suffix;
    }
    // A value that rounds to zero shows no minus sign.
    std::string sign = (negative && !ownNegative && !zero) ? "-" : "";
    return sign + p.prefix + number + p.suffix;
}

// ---- colours ----

std::uint32_t QBColor(int index) {
    static const std::uint32_t colours[16] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Guards the table access below: an index outside 0 to 15 throws instead of reading past the
    // array.
    if (index < 0 || index > 15) throw RuntimeError(errInvalidCall, "Invalid procedure call");
    return colours[index];
}

// ---- dates ----

namespace {

// Days from 1 March of year 0 (proleptic Gregorian), the usual civil-date arithmetic.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // Division in C++ cuts towards zero; subtracting 399 first makes negative years round down, so
    // yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11; adding -3 works through unsigned wrap-around.
    // (153 * month + 2) / 5 is the number of days before that month: for April, month 1, 155 / 5 =
    // 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days, and the last term shifts the count so that 1 January
    // 1970 is day 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. For 16863, z becomes 736331, so era is 5 and doe 5846; yoe is 5842
// / 365 = 16 and doy is 2, which gives mp 0 and thus 3 March 2016.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of a Date on the scale of daysFromCivil, which is -25569. DateSerial subtracts it and
// SplitDate adds it back, so both must use the same value.
const long long kEpoch = daysFromCivil(1899, 12, 30);

// The month is tested first because it indexes the table below. February passes with 29 days
// there, and the leap-year rule then decides: 2000 has the day, 1900 does not.
bool validDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1 || y < 100 || y > 9999) return false;
    static const int len[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > len[m - 1]) return false;
    if (m == 2 && d == 29) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return true;
}

}  // namespace

Date DateSerial(int year, int month, int day) {
    // Months and days out of range carry over, as in VB.
    long long y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    // The remainder of a negative number is negative, so it is moved up by a year: month 0 gives
    // -1, then 11, which is December of the year before.
    if (m < 0) {
        m += 12;
        --y;
    }
    return static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m + 1), 1) - kEpoch +
                               (day - 1));
}

Date TimeSerial(int hour, int minute, int second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// Joins date and time into one serial number, the reverse of SplitDate. Noon on 29 December 1899
// is day -1 with fraction .5, stored as -1.5 and not -0.5.
Date MakeDate(const DateParts& p) {
    Date day = DateSerial(p.year, p.month, p.day);
    Date time = TimeSerial(p.hour, p.minute, p.second);
    // Before the epoch the fraction still counts forward within the day, as in VB.
    return day >= 0 ? day + time : day - time;
}

DateParts SplitDate(Date d) {
    // Cutting towards zero matches MakeDate: -1.5 splits into day -1 and half a day, with the
    // fraction taken as positive.
    double whole = std::trunc(d);
    double frac = std::fabs(d - whole);
    // Rounds to the nearest second, because a stored fraction may lie just below the intended one
    // and cutting it off would lose a second.
    long long secs = std::llround(frac * 86400.0);
    // Rounding can fill up the whole day: 1.999999 gives 86400 seconds and becomes day 2 at
    // midnight.
    if (secs >= 86400) {
        secs -= 86400;
        whole += d >= 0 ? 1 : -1;
    }
    DateParts p;
    civilFromDays(static_cast<long long>(whole) + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

std::string DateText(Date d) {
    DateParts p = SplitDate(d);
    char buf[64];
    // Day 0 means a time alone, so 0.5 gives "12:00:00". With no time either, the date is printed
    // after all, and 0 gives "30/12/1899".
    bool hasDate = std::trunc(d) != 0;
    bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
    std::string out;
    if (hasDate || !hasTime) {
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
        out = buf;
    }
    if (hasTime) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// Splits the text into numbers and the separators between them, then uses the separators to tell
// date from time. out is written only on success, so a failed call leaves the caller's value as it
// was.
bool ParseDate(std::string_view text, Date& out) {
    std::string s(text);
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    std::vector<int> nums;
    std::vector<char> seps;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) return false;
        int v = 0, n = 0;
        while (i < s.size() && isDigit(s[i])) {
            // Four digits at most, which also keeps v from overflowing.
            if (++n > 4) return false;
            v = v * 10 + (s[i++] - '0');
        }
        nums.push_back(v);
        if (i < s.size()) {
            char c = s[i++];
            if (c != '/' && c != '-' && c != ':' && c != ' ' && c != '.') return false;
            while (c == ' ' && i < s.size() && s[i] == ' ') ++i;
            seps.push_back(c);
        }
    }
    // Fields that the text leaves out keep the values DateParts starts with, so these decide the
    // day of a time given alone and the hour of a date given alone.
    DateParts p;
    std::size_t t = 0;  // index of the first time number
    // A colon first means a time without a date. A single number has no separator and fails below
    // as a lone time number.
    bool hasDate = !seps.empty() && seps[0] != ':';
    if (hasDate) {
        // Three numbers imply two separators, so the size test must come first to make seps[1]
        // valid.
        if (nums.size() < 3 || seps[0] != seps[1]) return false;
        // Hyphens mean year first, as in "2016-03-03"; other separators mean day first, as in
        // "03/03/2016".
        if (seps[0] == '-')
            p.year = nums[0], p.month = nums[1], p.day = nums[2];
        else
            p.day = nums[0], p.month = nums[1], p.year = nums[2];
        if (!validDate(p.year, p.month, p.day)) return false;
        t = 3;
        if (nums.size() > 3 && seps[2] != ' ') return false;
    }
    std::size_t left = nums.size() - t;
    // After the date may come nothing, hours and minutes, or those with seconds. The subtraction
    // cannot wrap, since t is 3 only when at least three numbers were read.
    if (left == 1 || left > 3) return false;
    if (left >= 2) {
        for (std::size_t k = t; k + 1 < nums.size(); ++k)
            if (seps[k] != ':') return false;
        p.hour = nums[t];
        p.minute = nums[t + 1];
        p.second = left == 3 ? nums[t + 2] : 0;
        if (p.hour > 23 || p.minute > 59 || p.second > 59) return false;
    }
    out = MakeDate(p);
    return true;
}

}  // namespace vb
