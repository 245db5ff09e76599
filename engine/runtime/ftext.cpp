/*
 * Pads, trims, folds, compares and cuts texts whose trailing blanks carry no meaning. The trimming
 * helpers return views into the caller's characters, so a result must not outlive the text it came
 * from; the padding, folding and cutting helpers return new strings. Equality and trimmed length
 * both go through rtrim, so they agree on what a trailing blank is.
 */
#include "engine/runtime/ftext.hpp"

#include <algorithm>

namespace qvr {

namespace {
char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string fixed_width(std::string_view value, std::size_t width) {
    std::string out(value.substr(0, width));
    out.resize(width, ' ');
    return out;
}

int compare_text(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

bool same_text(std::string_view a, std::string_view b) {
    return rtrim(a) == rtrim(b);
}

std::string to_upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upper_ascii);
    return out;
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower_ascii);
    return out;
}

bool same_text_nocase(std::string_view a, std::string_view b) {
    a = rtrim(a);
    b = rtrim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    return true;
}

std::string_view rtrim(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::string_view ltrim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view trim(std::string_view s) {
    return ltrim(rtrim(s));
}

int len_trim(std::string_view s) {
    return static_cast<int>(rtrim(s).size());
}

std::string adjustl(std::string_view s) {
    return fixed_width(ltrim(s), s.size());
}

std::string adjustr(std::string_view s) {
    const std::string_view kept = rtrim(s);
    return std::string(s.size() - kept.size(), ' ') + std::string(kept);
}

int index(std::string_view s, std::string_view sub, bool back) {
    const auto pos = back ? s.rfind(sub) : s.find(sub);
    // The 0-based find result moves up by one, which frees 0 for absent: "bc" in "abcabc" gives 2,
    // or 5 with back.
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string substring(std::string_view s, int first, int last) {
    if (last < first) return {};
    // Starting from all blanks leaves positions outside s blank: substring("abc", 0, 4) makes five
    // blanks, then p runs from 1 to 3 and fills out[1] to out[3], giving " abc ".
    std::string out(static_cast<std::size_t>(last - first + 1), ' ');
    for (int p = std::max(first, 1); p <= last && p <= static_cast<int>(s.size()); ++p)
        out[static_cast<std::size_t>(p - first)] = s[static_cast<std::size_t>(p - 1)];
    return out;
}

}  // namespace qvr
