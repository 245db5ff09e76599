/*
 * Tests typed text for numbers, one value by scanning its characters and a list by putting its
 * items to the same test until one fails.
 */
#include "frontend/profile/number_entry.hpp"

#include "frontend/main/mod_text.hpp"

namespace Mod {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool HoldsNumber(std::string_view text) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
        skip();
    }
    if (i < text.size() && digit(text[i])) return true;
    // Blanks may follow the sign and the point, so "- . 5" passes while "-." does not.
    if (i < text.size() && text[i] == '.') {
        ++i;
        skip();
        return i < text.size() && digit(text[i]);
    }
    return false;
}

bool HoldsNumbers(const std::string& text) {
    std::string rest = text;
    int items = 0;
    while (!Trim(rest).empty()) {
        std::string separator;
        if (!HoldsNumber(NextItem(rest, separator, false))) return false;
        ++items;
    }
    // Blank text yields no item and is refused.
    return items > 0;
}

}  // namespace Mod
