/*
 * Splits the lines of a text file into list-directed tokens and converts each to the type of the
 * variable it is meant for. A read runs through begin, one item call per variable and finish; each
 * item calls take, which calls next, which may call scan_value. The state they share is the
 * current line, the position in it, the pending repeat copies and the flags for a passed value and
 * a slash. Tokens are views into the line or the quote buffer, so they are used before scanning
 * goes on. Failures keep the line and its number for the error message.
 */
#include "engine/runtime/listread.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/runtime/stop.hpp"

namespace qvr {

namespace {

// A tab counts as a blank here, unlike in the text helpers of ftext.hpp, which strip the space
// character only.
inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
// These characters end an unquoted token, so a/b yields the value a and then a slash that ends the
// read.
inline bool is_sep(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '/';
}
inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
inline char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Takes an optional sign and then digits only, so "5." and "1e3" are refused. v is written only on
// success, so a refused token leaves the variable as it was.
bool parse_int(std::string_view t, std::int32_t& v) {
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size()) return false;
    // The negative range reaches one further, so -2147483648 is accepted and 2147483648 is not.
    // Testing after each digit keeps r far from the 64-bit limit however long the token is.
    const std::int64_t limit = neg ? 2147483648LL : 2147483647LL;
    std::int64_t r = 0;
    for (; i < t.size(); ++i) {
        if (!is_digit(t[i])) return false;
        r = r * 10 + (t[i] - '0');
        if (r > limit) return false;
    }
    v = static_cast<std::int32_t>(neg ? -r : r);
    return true;
}

// Checks the Fortran form of a real and rewrites it into `norm` in the form from_chars
// takes: no leading '+', the exponent letter as 'e'.
template <class T>
bool parse_real(std::string_view t, T& v, std::string& norm) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    norm.clear();
    bool neg = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        if (neg) norm += '-';
        ++i;
    }
    const std::string_view rest = t.substr(i);
    // The words are matched before the digit scan, which would refuse them for having no digits.
    // The sign is already taken off, so "-Inf" works too.
    if (same_nocase(rest, "inf") || same_nocase(rest, "infinity")) {
        v = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (same_nocase(rest, "nan")) {
        v = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    std::size_t digits = 0;
    const std::size_t m0 = i;
    while (i < n && is_digit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && is_digit(t[i])) ++i, ++digits;
    }
    // At least one digit must stand before or after the point: "5." and ".5" pass, while "." and
    // "e5" do not.
    if (digits == 0) return false;
    norm.append(t.substr(m0, i - m0));
    if (i < n) {
        const char c = upper(t[i]);
        if (c == 'E' || c == 'D' || c == 'Q') {
            ++i;
            norm += 'e';
            if (i < n && (t[i] == '+' || t[i] == '-')) norm += t[i++];
        } else if (c == '+' || c == '-') {
            // A bare sign starts the exponent, so "1.5+3" becomes "1.5e+3" and reads as 1500.
            norm += 'e';
            norm += t[i++];
        } else {
            return false;
        }
        const std::size_t e0 = i;
        while (i < n && is_digit(t[i])) ++i;
        // An exponent needs digits and nothing may follow them, so "1e" and "1e5x" are refused.
        if (i == e0 || i != n) return false;
        norm.append(t.substr(e0, i - e0));
    }
    // The result goes to a local first, so a failed conversion leaves v untouched.
    T r{};
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), r);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small a value becomes a denormal or zero, as it would on any read; too large a
        // one can't be held and is a bad value.
        errno = 0;
        if constexpr (std::is_same_v<T, float>)
            r = std::strtof(norm.c_str(), nullptr);
        else
            r = std::strtod(norm.c_str(), nullptr);
        // For a float, "1e50" comes back infinite and is refused, while "1e-50" comes back as 0
        // and is kept.
        if (std::isinf(r)) return false;
    } else if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) {
        return false;
    }
    v = r;
    return true;
}

}  // namespace

bool ListReader::begin() {
    pos_ = 0;
    after_value_ = false;
    slash_ = false;
    assigned_ = false;
    repeat_left_ = 0;
    repeat_null_ = false;
    if (!file_.next_line(line_)) {
        line_ = {};
        // finish records the end-of-file position; the comparison with Ok is false here, so the
        // caller sees a failed start.
        return finish(ReadStatus::End) == ReadStatus::Ok;
    }
    return true;
}

ReadStatus ListReader::finish(ReadStatus st) {
    if (st == ReadStatus::End) {
        err_line_no_ = file_.line_number() + 1;
        err_line_.clear();
    }
    // The rest of the line is dropped: the next read starts by taking a new line.
    repeat_left_ = 0;
    return st;
}

ReadStatus ListReader::bad_value() {
    err_line_no_ = file_.line_number();
    // The text is copied because line_ is only a view and the file may move on before the message
    // is built.
    err_line_.assign(line_);
    return ReadStatus::Error;
}

ListReader::Tok ListReader::next() {
    // Pending copies come before everything else, the slash included: in "2*7/" both 7s are handed
    // out before the slash is seen.
    if (repeat_left_ > 0) {
        --repeat_left_;
        if (repeat_null_) return Tok::Null;
        tok_ = repeat_tok_;
        quoted_ = repeat_quoted_;
        return Tok::Value;
    }
    if (slash_) return Tok::Slash;
    for (;;) {
        while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
        if (pos_ >= line_.size()) {
            // The line end counts as a blank, so a comma on the next line may still be the
            // separator after the last value.
            if (!file_.next_line(line_)) return Tok::End;
            pos_ = 0;
            continue;
        }
        const char c = line_[pos_];
        if (c == ',') {
            ++pos_;
            // The first comma after a value only separates; a further one stands for a null. In
            // "1,,3" the comma after 1 clears the flag, the second returns Null, and 3 follows.
            if (after_value_) {
                after_value_ = false;
                continue;
            }
            return Tok::Null;
        }
        if (c == '/') {
            // The flag makes every later call in this read return Slash, so the remaining
            // variables keep their values.
            slash_ = true;
            return Tok::Slash;
        }
        break;
    }

    // A repeat count: digits directly followed by '*'.
    std::size_t i = pos_;
    while (i < line_.size() && is_digit(line_[i])) ++i;
    if (i > pos_ && i < line_.size() && line_[i] == '*') {
        long r = 0;
        for (std::size_t k = pos_; k < i; ++k) {
            r = r * 10 + (line_[k] - '0');
            if (r > std::numeric_limits<std::int32_t>::max()) {
                bad_value();
                return Tok::Error;
            }
        }
        // A count of zero is an error, not an empty repeat.
        if (r == 0) {
            bad_value();
            return Tok::Error;
        }
        pos_ = i + 1;
        // Nothing after the star means nulls. "3*" returns one now and leaves two pending; setting
        // after_value_ makes a comma that follows the separator, not one more null.
        if (pos_ >= line_.size() || is_sep(line_[pos_])) {
            repeat_null_ = true;
            repeat_left_ = r - 1;
            after_value_ = true;
            return Tok::Null;
        }
        const Tok t = scan_value();
        if (t != Tok::Value) return t;
        repeat_null_ = false;
        // The copies share one view into line_ or quoted_buf_. Neither changes while copies are
        // pending, since next() serves them before it scans further.
        repeat_tok_ = tok_;
        repeat_quoted_ = quoted_;
        repeat_left_ = r - 1;
        return t;
    }
    return scan_value();
}

ListReader::Tok ListReader::scan_value() {
    // Callers must leave pos_ on a character that is not a separator, so the index is in range and
    // an unquoted token is never empty.
    const char q = line_[pos_];
    if (q == '\'' || q == '"') {
        quoted_buf_.clear();
        ++pos_;
        for (;;) {
            if (pos_ >= line_.size()) {
                // A quoted text goes on over the line end, without anything for the break.
                if (!file_.next_line(line_)) return Tok::End;
                pos_ = 0;
                continue;
            }
            const std::size_t start = pos_;
            while (pos_ < line_.size() && line_[pos_] != q) ++pos_;
            quoted_buf_.append(line_.substr(start, pos_ - start));
            if (pos_ >= line_.size()) continue;
            ++pos_;  // the quote
            // A second quote right after the first stands for one quote in the text: 'it''s'
            // appends it, then the quote, then s. A quote at the line end closes the text, as the
            // next line is not checked for its pair.
            if (pos_ < line_.size() && line_[pos_] == q) {
                quoted_buf_ += q;
                ++pos_;
                continue;
            }
            break;
        }
        // A closing quote must be followed by a separator or the line end, so 'ab'c is an error.
        if (pos_ < line_.size() && !is_sep(line_[pos_])) {
            bad_value();
            return Tok::Error;
        }
        tok_ = quoted_buf_;
        quoted_ = true;
        after_value_ = true;
        return Tok::Value;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !is_sep(line_[pos_])) ++pos_;
    tok_ = line_.substr(start, pos_ - start);
    quoted_ = false;
    after_value_ = true;
    return Tok::Value;
}

// Takes the next value for one variable: true with the value in tok_, or false with `st` set
// (Ok for a null value or after a slash, End or Error).
bool ListReader::take(ReadStatus& st) {
    // Cleared before each token, so a null or a slash leaves it false. The FText overload reads
    // into a temporary string and stores it only if this is true; a stale true would blank the
    // field.
    assigned_ = false;
    switch (next()) {
        case Tok::Value:
            return true;
        case Tok::Null:
        case Tok::Slash:
            st = ReadStatus::Ok;
            return false;
        case Tok::End:
            st = ReadStatus::End;
            return false;
        case Tok::Error:
            break;
    }
    // The failing line was already recorded by bad_value() when the token was scanned.
    st = ReadStatus::Error;
    return false;
}

ReadStatus ListReader::item(std::int32_t& v) {
    ReadStatus st;
    if (!take(st)) return st;
    // A quoted number is refused, even '12'.
    if (quoted_ || !parse_int(tok_, v)) return bad_value();
    assigned_ = true;
    return ReadStatus::Ok;
}

ReadStatus ListReader::item(float& v) {
    ReadStatus st;
    if (!take(st)) return st;
    if (quoted_ || !parse_real(tok_, v, norm_buf_)) return bad_value();
    assigned_ = true;
    return ReadStatus::Ok;
}

ReadStatus ListReader::item(double& v) {
    ReadStatus st;
    if (!take(st)) return st;
    if (quoted_ || !parse_real(tok_, v, norm_buf_)) return bad_value();
    assigned_ = true;
    return ReadStatus::Ok;
}

ReadStatus ListReader::item(bool& v) {
    ReadStatus st;
    if (!take(st)) return st;
    if (quoted_) return bad_value();
    // Only the first letter after an optional point decides: ".TRUE." looks at index 1 and finds
    // T. A lone "." leaves no letter and is refused.
    const std::size_t i = (!tok_.empty() && tok_[0] == '.') ? 1 : 0;
    const char c = i < tok_.size() ? upper(tok_[i]) : '\0';
    if (c == 'T')
        v = true;
    else if (c == 'F')
        v = false;
    else
        return bad_value();
    assigned_ = true;
    return ReadStatus::Ok;
}

ReadStatus ListReader::item(std::string& v) {
    ReadStatus st;
    if (!take(st)) return st;
    // Any token will do, quoted or not, so 12 reads as the text "12". The copy is needed because
    // tok_ is a view that the next token replaces.
    v.assign(tok_);
    assigned_ = true;
    return ReadStatus::Ok;
}

namespace {
std::string read_error_text(const std::string& file, int line_no, std::string_view line) {
    std::string m = " Read error in file ";
    m += file;
    m += ", line ";
    m += std::to_string(line_no);
    m += ": ";
    m += line;
    return m;
}
}  // namespace

std::string ListReader::error_message() const {
    return read_error_text(file_.name(), err_line_no_, err_line_);
}

void ListReader::fail() const {
    stop(error_message());
}

void ListReader::refuse() const {
    // Takes the line from the file itself, because a successful read does not set err_line_no_ or
    // err_line_, and they may still hold an earlier failure.
    stop(read_error_text(file_.name(), file_.line_number(), file_.current_line()));
}

}  // namespace qvr
