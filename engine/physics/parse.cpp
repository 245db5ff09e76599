/*
 * Keeps one shared input line and splits it into words held in fixed, blank-padded slots counted
 * from 1. Both ways of loading the line end in store_line, and PARSE then walks it as a
 * fixed-width record without a terminator. The words, lengths and count belong to the last parse,
 * so PARSE has to run again after each new line. MOLBLANK_TEXT borrows the same line and slots,
 * which overwrites whatever a caller had pending there.
 */
#include "engine/physics/parse.hpp"

#include <algorithm>
#include <cstring>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

FText<1000> a78;
StaticArray<FText<132>, 92> parts;
StaticArray<std::int32_t, 92> lparts;
std::int32_t nparts = 0;
std::string a78_file;

namespace {

inline bool is_separator(char c) {
    return c == ' ' || c == '\t';
}

void store_line(std::string_view line) {
    char* dst = &a78[0];
    const std::size_t n = std::min<std::size_t>(line.size(), a78_length);
    // An empty view may carry no storage at all: memcpy must never see its null pointer.
    if (n > 0) std::memcpy(dst, line.data(), n);
    // Blanking the tail keeps the end of a longer earlier line from being parsed as part of this
    // one.
    std::memset(dst + n, ' ', a78_length - n);
}

}  // namespace

bool read_a78(TextFile& file) {
    std::string_view line;
    if (!file.next_line(line)) return false;
    store_line(line);
    a78_file.assign(file.name());
    return true;
}

void set_a78(std::string_view line, std::string_view source) {
    store_line(line);
    a78_file.assign(source);
}

void PARSE() {
    // One pass over the line: a word is a run of characters that are neither blank nor tab.
    // The line itself is never touched, so a reader may parse it again.
    const char* line = a78.str().data();
    // Most lines are short: skip the blank tail eight characters at a time.
    std::int32_t end = a78_length;
    static constexpr char blanks8[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (end >= 8 && std::memcmp(line + end - 8, blanks8, 8) == 0) end -= 8;
    std::int32_t found = 0;
    std::int32_t pos = 0;
    while (true) {
        while (pos + 8 <= end && std::memcmp(line + pos, blanks8, 8) == 0) pos += 8;
        while (pos < end && is_separator(line[pos])) ++pos;
        // A blank line leaves here on the first round with found at 0, and the loop below then
        // clears all slots.
        if (pos >= end) break;
        const std::int32_t start = pos;
        while (pos < end && !is_separator(line[pos])) ++pos;
        // The test comes before the slot is touched, so a 93rd word stops the run instead of
        // indexing past the arrays.
        if (found == nparts_max) {
            nparts = found;
            stop(" More than 92 words on a line of file " + a78_file + ": " +
                 std::string(rtrim(std::string_view(line, 60))));
        }
        ++found;
        const std::int32_t len = pos - start;
        // The copy is cut but the recorded length is not: a word of 140 characters stores 132 and
        // sets lparts to 140. Code that reads a slot by its length must clamp it, as MOLBLANK_TEXT
        // does.
        const std::int32_t kept = std::min(len, part_length);
        char* slot = &parts(found)[0];
        std::memcpy(slot, line + start, static_cast<std::size_t>(kept));
        std::memset(slot + kept, ' ', static_cast<std::size_t>(part_length - kept));
        lparts(found) = len;
    }
    // Slots of a longer earlier line must not survive.
    for (std::int32_t k = found + 1; k <= nparts_max; ++k) {
        std::memset(&parts(k)[0], ' ', part_length);
        lparts(k) = 0;
    }
    nparts = found;
}

namespace parse_detail {

void lower_ascii(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<char>(p[i] + 32);
    }
}

// Digits ahead of the first letter do not use up the capital: "28SI  " becomes "28Si  " and the
// result is 4.
int symbol_case(char* p, std::size_t n) {
    int last = static_cast<int>(n);
    while (last > 0 && p[last - 1] == ' ') --last;
    bool seen = false;
    for (int i = 0; i < last; ++i) {
        const char c = p[i];
        if (c >= 'a' && c <= 'z') {
            if (!seen) p[i] = static_cast<char>(c - 32);
            seen = true;
        } else if (c >= 'A' && c <= 'Z') {
            if (seen) p[i] = static_cast<char>(c + 32);
            seen = true;
        }
    }
    return last;
}

}  // namespace parse_detail

void STANDARD_A132() {
    parse_detail::lower_ascii(&a78[0], a78_length);
}

void STANDARD_A(std::string& s) {
    parse_detail::lower_ascii(s.data(), s.size());
}

int STANDARD(std::string& s) {
    return parse_detail::symbol_case(s.data(), s.size());
}

void CAP(FText<2>& out, std::string_view in) {
    out = "  ";
    const std::string_view two = in.substr(0, std::min<std::size_t>(in.size(), 2));
    const int last = len_trim(two);
    for (int i = 0; i < last; ++i) {
        const auto c = static_cast<unsigned char>(two[static_cast<std::size_t>(i)]);
        // "si" gives "SI", while "h2" gives "H " because the digit's code is below 65.
        if (c > 64) out[static_cast<std::size_t>(i)] = static_cast<char>(c > 96 ? c - 32 : c);
    }
}

// "Si 1 O 2" comes back as "Si1O2".
void MOLBLANK_TEXT(FText<1000>& text) {
    a78 = text.str();
    PARSE();
    std::string joined;
    joined.reserve(a78_length);
    for (std::int32_t k = 1; k <= nparts; ++k) {
        joined.append(parts(k).str(), 0,
                      static_cast<std::size_t>(std::min(lparts(k), part_length)));
    }
    text = joined;
}

void MOLBLANK() {
    for (std::int32_t imol = 1; imol <= nmols; ++imol) MOLBLANK_TEXT(molname(imol));
}

char NUMBER(std::int32_t n) {
    return static_cast<char>('0' + n);
}

}  // namespace qvr
