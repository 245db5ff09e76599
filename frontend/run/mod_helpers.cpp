/*
 * Turns brackets, number texts, values and file times into the codes, format pictures, labels and
 * dates that the windows use. The functions share no state and can be called in any order.
 * DecimalFormat and WriteLabel5 also change the caller's argument, the first to the stripped
 * number text and the second to the number of decimals it chose.
 */
#include "frontend/run/mod_helpers.hpp"

#include <cmath>

#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

std::int16_t LinkKind(const std::string& text) {
    if (text == "(") return 1;
    if (text == "[") return 2;
    if (text == "{") return 3;
    if (text == "<") return 4;
    return 0;
}

std::string CloseBracket(const std::string& text) {
    if (text == "(") return ")";
    if (text == "[") return "]";
    if (text == "{") return "}";
    if (text == "<") return ">";
    return {};
}

std::string DecimalFormat(std::string& numberText) {
    bool negative = !numberText.empty() && numberText[0] == '-';
    std::string t = negative ? numberText.substr(1) : numberText;
    // Stripping stops at the first character that is not "0", so "0.50" becomes ".50"; a text of
    // zeros alone ends up empty and is set back to "0".
    std::size_t nz = t.find_first_not_of('0');
    t = nz == std::string::npos ? std::string() : t.substr(nz);
    if (t.empty()) t = "0";
    std::string pattern;
    std::size_t dot = t.find('.');
    if (dot != std::string::npos)
        pattern = "#0." + std::string(t.size() - dot - 1, '0');
    else
        pattern = "#0" + std::string(t.size() - 1, '0');
    numberText = negative ? "-" + t : t;
    return pattern;
}

std::string WriteLabel5(double x, std::int16_t& q) {
    if (!std::isfinite(x)) {
        vb::MsgBox("Unknown error, WriteLabel5", vb::vbOKOnly);
        return {};
    }
    double ax = std::fabs(x);
    if (q == -1) {
        // The magnitude is taken after floor, so -639.5 counts as 640 and gets 4 decimals, while
        // 639.5 gets 3.
        double a0 = std::fabs(std::floor(x));
        if (x >= 0)
            q = a0 <= 63 ? 5 : a0 <= 511 ? 4 : a0 <= 2441 ? 3 : 0;
        else
            q = a0 <= 639 ? 5 : a0 <= 5119 ? 4 : a0 <= 9999 ? 3 : 0;
    }
    bool whole = x == std::trunc(x);
    // Whole values leave here before the test for values below 10: with q 0, 7 is printed as
    // digits but 7.5 goes to scientific form.
    if (whole && q == 0) {
        if (ax > 99999999) return vb::Format(x, "scientific");
        if (x >= 0) return vb::Format(x, "########");
        return vb::Format(x, ax > 9999999 ? "scientific" : "#######");
    }
    // Negative values switch earlier: -100000.5 is scientific while 100000.5 still gets a fixed
    // picture.
    if (ax > 999999 || (q == 0 && ax < 10) || (x < 0 && ax > 99999))
        return vb::Format(x, "scientific");
    const char* pattern = "######.#";
    const char* zero = "0.0";
    switch (q) {
        case 0:
            pattern = "######.0";
            // No zero text is needed, since with q 0 a fraction below 10 has already returned in
            // scientific form.
            zero = nullptr;
            break;
        case 1:
            pattern = "######.0";
            zero = "0.0";
            break;
        case 2:
            pattern = "#####.00";
            zero = "0.00";
            break;
        case 3:
            pattern = "####.000";
            zero = "0.000";
            break;
        case 4:
            pattern = "###.0000";
            zero = "0.0000";
            break;
        case 5:
            pattern = "##.00000";
            zero = "0.00000";
            break;
        case 6:
            pattern = "#.000000";
            zero = "0.000000";
            break;
        case 7:
            pattern = ".0000000";
            zero = ".0000000";
            break;
        default:
            break;
    }
    std::string text = vb::Format(x, pattern);
    // "#" prints nothing for a zero before the point, so 0.001 with two decimals would show as
    // ".00"; the fixed text gives "0.00", and without a sign for small negative values.
    if (zero && vb::Val(text) == 0) return zero;
    return text;
}

vb::Date FileDate(const std::string& path) {
    auto stamp = platform::fileStamp(platform::resolveCase(path));
    if (!stamp) return 0;
    platform::LocalTime t = platform::localTimeOf(stamp->mtimeNs);
    // Fractions of a second are dropped, so two writes within the same second give equal dates.
    return vb::MakeDate({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

}  // namespace Mod
