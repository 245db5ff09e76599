/*
 * Reads free-format values in the manner of Fortran list-directed input. FreeRead::items takes
 * whole lines from its current position, has itemsOf cut each into texts and empty items, and goes
 * on until the requested count is reached. The texts stay unconverted; FreeInteger and FreeReal
 * turn one into a number or refuse it, leaving the target value untouched on refusal.
 */
#include "frontend/run/free_read.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Mod {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool ends(char c) {
    return isBlank(c) || c == ',' || c == '/';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Item {
    bool empty = false;
    std::string text;
};

// The items of one line; `slash` tells that a slash ended them.
std::vector<Item> itemsOf(const std::string& line, bool& slash) {
    std::vector<Item> items;
    slash = false;
    bool wantValue = true;  // a comma here stands for an empty item
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        const char c = line[i];
        if (c == ',') {
            // An empty item: "1,,3" gives 1, empty, 3, because the first comma is consumed
            // together with the 1. A trailing comma adds nothing.
            if (wantValue) items.push_back({true, {}});
            wantValue = true;
            ++i;
            continue;
        }
        if (c == '/') {
            slash = true;
            break;
        }
        std::string token;
        if (c == '\'' || c == '"') {
            // A quoted text is one item (never a number).
            std::size_t j = i + 1;
            while (j < n && line[j] != c) ++j;
            // The quotes stay in the token, so both number readers refuse it and a star inside is
            // not taken for a repeat. Without a closing quote the item runs to the end of the
            // line.
            token = line.substr(i, std::min(n, j + 1) - i);
            i = std::min(n, j + 1);
        } else {
            std::size_t j = i;
            while (j < n && !ends(line[j])) ++j;
            token = line.substr(i, j - i);
            i = j;
        }
        const std::size_t star = token.find('*');
        std::size_t k = 0;
        while (k < token.size() && isDigit(token[k])) ++k;
        // A repeat needs digits alone before the star: "3*0.5" gives 0.5 three times, and "2*"
        // gives two empty items.
        if (star != std::string::npos && star == k && k > 0) {
            // Nine digits at most are converted, and the loop below stops at 100000 items, so a
            // huge repeat count cannot exhaust memory.
            const long long r = std::atoll(token.substr(0, std::min<std::size_t>(k, 9)).c_str());
            const std::string value = token.substr(star + 1);
            if (r == 0) {
                items.push_back({false, token});  // "0*" repeats nothing: no value
            } else {
                for (long long m = 0; m < r && m < 100000; ++m)
                    items.push_back({value.empty(), value});
            }
        } else {
            items.push_back({false, token});
        }
        wantValue = false;
        while (i < n && isBlank(line[i])) ++i;
        if (i < n && line[i] == ',') {
            wantValue = true;
            ++i;
        }
    }
    return items;
}

}  // namespace

// Blank lines are passed over. When the lines run out the result is false and out holds what was
// found so far.
bool FreeRead::items(std::size_t count, std::vector<std::optional<std::string>>& out) {
    out.clear();
    while (out.size() < count) {
        if (at_ >= lines_.size()) return false;
        bool slash = false;
        const std::vector<Item> line = itemsOf(lines_[at_++], slash);
        for (const Item& it : line) {
            // Surplus items are dropped with their line: asking for 3 from "1 2" and "3 4" yields
            // 1, 2, 3, and the next call starts on the line after.
            if (out.size() == count) break;
            if (it.empty) {
                out.emplace_back(std::nullopt);
            } else {
                out.emplace_back(it.text);
            }
        }
        // A slash leaves all remaining places without a value instead of reading on.
        if (slash) {
            while (out.size() < count) out.emplace_back(std::nullopt);
        }
    }
    return true;
}

bool FreeInteger(const std::string& text, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size()) return false;
    // The negative side reaches one further, so -2147483648 is accepted. Testing after each digit
    // keeps r far from overflowing.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long r = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        r = r * 10 + (text[i] - '0');
        if (r > limit) return false;
    }
    value = static_cast<std::int32_t>(negative ? -r : r);
    return true;
}

// Rebuilds the number in a form strtod accepts, checking each character itself, since strtod alone
// would also take "inf", "nan" or hexadecimal.
bool FreeReal(const std::string& text, double& value) {
    std::string plain;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    std::size_t digits = 0;
    const std::size_t from = i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    plain += text.substr(from, i - from);
    if (i < n) {
        const char c = text[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
            ++i;
            plain += 'e';
            if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        } else if (c == '+' || c == '-') {
            // An exponent may come without its letter: "1.5-3" becomes "1.5e-3".
            plain += 'e';
            plain += text[i++];
        } else {
            return false;
        }
        const std::size_t e = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == e || i != n) return false;
        plain += text.substr(e, i - e);
    }
    errno = 0;
    const double v = std::strtod(plain.c_str(), nullptr);
    // Too large a value, such as "1e999", is refused; one too small for a double is still
    // accepted.
    if (std::isinf(v)) return false;
    value = v;
    return true;
}

}  // namespace Mod
