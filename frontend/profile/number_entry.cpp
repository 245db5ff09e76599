#include "frontend/profile/number_entry.hpp"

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
    if (i < text.size() && text[i] == '.') {
        ++i;
        skip();
        return i < text.size() && digit(text[i]);
    }
    return false;
}

}  // namespace Mod
