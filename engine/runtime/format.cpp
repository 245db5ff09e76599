/*
 * Compiles Fortran-style format texts into a flat list of items and writes typed values through
 * that list as text records. Parser does the compiling once; Format keeps the items and interprets
 * them on each write, building number fields in a Field buffer and placing them in the current
 * Record. F, E and G editing of reals share the same digit helpers, and list-directed output
 * reuses the field builders with fixed layouts and no format text. Scratch buffers are per thread,
 * a mutex guards the format cache, and an atomic counter tallies reals whose field shows no
 * number.
 */
#include "engine/runtime/format.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace qvr {

// The active alternative of the variant decides the kind. Text is taken here; the other
// alternatives go through FArg(x), and the result is assigned over this object, so the Int32 set
// first is only a placeholder.
FArg::FArg(const FValue& v) : kind(Kind::Int32) {
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) {
                kind = Kind::Text;
                text = x;
            } else {
                *this = FArg(x);
            }
        },
        v);
}

namespace {

// Shared by all threads and only ever increased. Relaxed order is enough because no other data is
// published through it.
std::atomic<std::uint64_t> unwritten_real_count{0};

// Counts a real whose field shows no number.
void count_unwritten(const FArg& a, std::string_view field) {
    // Infinity and NaN count even when their names fit the field; a finite value counts only when
    // its width forced asterisks. Other kinds are ignored, so a text that holds '*' does not
    // count.
    const bool real = a.kind == FArg::Kind::Real4 || a.kind == FArg::Kind::Real8;
    if (real && (!std::isfinite(a.r) || field.find('*') != std::string_view::npos)) {
        unwritten_real_count.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

std::uint64_t unwritten_reals() {
    return unwritten_real_count.load(std::memory_order_relaxed);
}

// Unformatted output: the stream's width and fill settings have no effect, and null characters
// inside the text are written too.
void write_text(std::ostream& os, const std::string& text) {
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

using Op = Format::Op;
using Item = Format::Item;

Item item(Op op) {
    Item it;
    it.op = op;
    return it;
}

// ---------------------------------------------------------------- compiling

[[noreturn]] void bad_format(std::string_view text, std::size_t at, const char* what) {
    throw FormatError("format " + std::string(text) + ": " + what + " at position " +
                      std::to_string(at + 1));
}

class Parser {
  public:
    explicit Parser(std::string_view t) : t_(t) {}

    // Fills `items` in text order, without the outer parentheses, and sets `reversion` to the item
    // where a further pass over the format starts. That is the opening of the last group closed
    // directly inside the outer parentheses, or 0 without such a group: (I5,2(F6.2)) gives I,
    // Open, F, Close and reversion 1.
    void parse(std::vector<Item>& items, std::size_t& reversion) {
        skip_blanks();
        if (!eat('(')) bad_format(t_, p_, "expected '('");
        std::size_t last_top_open = SIZE_MAX;
        std::vector<std::size_t> opens;
        for (;;) {
            skip_blanks();
            if (p_ >= t_.size()) bad_format(t_, p_, "missing ')'");
            const char c = t_[p_];
            // Commas are skipped wherever an item may start, which makes them optional: 1PE12.4
            // reads as a scale factor followed by an E item.
            if (c == ',') {
                ++p_;
                continue;
            }
            if (c == ')') {
                ++p_;
                // With no group open, this parenthesis matches the one eaten at the start, and the
                // list ends.
                if (opens.empty()) break;
                const std::size_t open = opens.back();
                opens.pop_back();
                Item it = item(Op::Close);
                it.link = static_cast<int>(open);
                // Open and Close refer to each other by index, which stays valid when `items`
                // reallocates.
                items[open].link = static_cast<int>(items.size());
                // The group was already popped, so an empty stack means it stood at the top level;
                // a later such group replaces an earlier one.
                if (opens.empty()) last_top_open = open;
                items.push_back(std::move(it));
                continue;
            }
            if (c == '\'' || c == '"') {
                Item it = item(Op::Lit);
                it.lit = literal(c);
                items.push_back(std::move(it));
                continue;
            }
            // optional (signed) count
            const std::size_t start = p_;
            // The number comes before the letter that gives it a meaning: a scale for P, a
            // distance for X, a repeat count for the rest. So the sign can be judged only once the
            // letter is known.
            bool neg = false, has_num = false;
            if (c == '-' || c == '+') {
                neg = c == '-';
                ++p_;
            }
            int num = 0;
            if (p_ < t_.size() && is_digit(t_[p_])) {
                num = number();
                has_num = true;
            } else if (p_ != start) {
                bad_format(t_, start, "sign without a number");
            }
            skip_blanks();
            if (p_ >= t_.size()) bad_format(t_, p_, "missing ')'");
            const char d = upper(t_[p_]);
            if (d == 'P') {
                ++p_;
                if (!has_num) bad_format(t_, start, "scale factor needs a number");
                Item it = item(Op::Scale);
                it.w = neg ? -num : num;
                items.push_back(std::move(it));
                continue;
            }
            if (p_ != start && !has_num) bad_format(t_, start, "bad item");
            if (neg || t_[start] == '+') bad_format(t_, start, "sign only allowed before P");
            // 0X is accepted and moves nothing. Everywhere else zero is refused, so `rep` is at
            // least 1 for the loops in Format::write.
            if (has_num && num == 0 && d != 'X') bad_format(t_, start, "repeat count of zero");
            const int rep = has_num ? num : 1;
            if (d == '(') {
                ++p_;
                Item it = item(Op::Open);
                it.rep = rep;
                opens.push_back(items.size());
                items.push_back(std::move(it));
                continue;
            }
            if (d == '/' || d == ':') {
                ++p_;
                Item it = item(d == '/' ? Op::Slash : Op::Colon);
                it.rep = rep;
                items.push_back(std::move(it));
                continue;
            }
            if (d == 'X') {
                ++p_;
                Item it = item(Op::X);
                // X keeps its count as a distance in w, so 5X is one move of five columns and not
                // five items.
                it.w = rep;
                items.push_back(std::move(it));
                continue;
            }
            // A literal without a count was handled at the top of the loop, so a quote found here
            // follows a number.
            if (d == '\'' || d == '"') bad_format(t_, start, "repeat count before a literal");
            ++p_;
            if (d == 'T') {
                Item it = item(Op::T);
                if (p_ < t_.size() && upper(t_[p_]) == 'L') {
                    it.op = Op::TL;
                    ++p_;
                } else if (p_ < t_.size() && upper(t_[p_]) == 'R') {
                    it.op = Op::TR;
                    ++p_;
                }
                skip_blanks();
                if (has_num || p_ >= t_.size() || !is_digit(t_[p_]))
                    bad_format(t_, start, "T, TL and TR need a position");
                it.w = number();
                // T names a column counted from 1, and write() subtracts 1 from it. TL and TR take
                // distances, which may be 0.
                if (it.op == Op::T && it.w == 0)
                    bad_format(t_, start, "T needs a position of 1 or more");
                items.push_back(std::move(it));
                continue;
            }
            Item it{};
            it.rep = rep;
            switch (d) {
                case 'I':
                    it.op = Op::I;
                    break;
                case 'F':
                    it.op = Op::F;
                    break;
                case 'D':
                    it.op = Op::D;
                    break;
                case 'G':
                    it.op = Op::G;
                    break;
                case 'A':
                    it.op = Op::A;
                    break;
                case 'L':
                    it.op = Op::L;
                    break;
                case 'E':
                    it.op = Op::E;
                    if (p_ < t_.size() && upper(t_[p_]) == 'S') {
                        it.op = Op::ES;
                        ++p_;
                    } else if (p_ < t_.size() && upper(t_[p_]) == 'N') {
                        it.op = Op::EN;
                        ++p_;
                    }
                    break;
                default:
                    bad_format(t_, start, "unknown edit descriptor");
            }
            data_fields(it, start);
            items.push_back(std::move(it));
        }
        skip_blanks();
        if (p_ != t_.size()) bad_format(t_, p_, "text after the closing ')'");
        reversion = last_top_open == SIZE_MAX ? 0 : last_top_open;
    }

  private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
    void skip_blanks() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
    }
    bool eat(char c) {
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    int number() {
        // Callers check first that a digit stands at p_; without one the result would be 0. The
        // limit is tested after each digit, so v stays at or below 10,000,009 and fits even a
        // 32-bit long.
        long v = 0;
        const std::size_t start = p_;
        while (p_ < t_.size() && is_digit(t_[p_])) {
            v = v * 10 + (t_[p_] - '0');
            if (v > 1000000) bad_format(t_, start, "number too large");
            ++p_;
        }
        return static_cast<int>(v);
    }
    std::string literal(char q) {
        // A doubled delimiter stands for one character of the text: 'it''s' gives it's. The other
        // kind of quote needs no doubling. A missing end is reported at the opening quote.
        const std::size_t start = p_++;
        std::string s;
        for (;;) {
            if (p_ >= t_.size()) bad_format(t_, start, "unterminated literal");
            if (t_[p_] == q) {
                if (p_ + 1 < t_.size() && t_[p_ + 1] == q) {
                    s += q;
                    p_ += 2;
                    continue;
                }
                ++p_;
                return s;
            }
            s += t_[p_++];
        }
    }
    // Reads w, then .d, then Ee, with blanks allowed between the parts, and afterwards checks the
    // combination against the descriptor. The field builders rely on these checks, for instance on
    // a width above 0 for the E forms.
    void data_fields(Item& it, std::size_t start) {
        skip_blanks();
        if (p_ < t_.size() && is_digit(t_[p_])) {
            it.has_w = true;
            it.w = number();
        }
        skip_blanks();
        if (it.has_w && p_ < t_.size() && t_[p_] == '.') {
            ++p_;
            skip_blanks();
            if (p_ >= t_.size() || !is_digit(t_[p_]))
                bad_format(t_, start, "missing digits after '.'");
            it.has_d = true;
            it.d = number();
            skip_blanks();
        }
        const bool exp_form = it.op == Op::E || it.op == Op::ES || it.op == Op::EN ||
                              it.op == Op::D || it.op == Op::G;
        // An E is taken as an exponent width only after the decimals of an exponent form or G, so
        // F8.2E12.4 without a comma still reads as two items. D takes no exponent width.
        if (it.has_d && exp_form && p_ < t_.size() && upper(t_[p_]) == 'E' && it.op != Op::D) {
            ++p_;
            skip_blanks();
            if (p_ >= t_.size() || !is_digit(t_[p_]))
                bad_format(t_, start, "missing exponent width");
            it.has_e = true;
            it.e = number();
            if (it.e == 0) bad_format(t_, start, "exponent width of zero");
        }
        switch (it.op) {
            case Op::I:
                if (!it.has_w) bad_format(t_, start, "I needs a width");
                break;
            case Op::F:
                if (!it.has_d) bad_format(t_, start, "F needs a width and decimals");
                break;
            case Op::E:
            case Op::ES:
            case Op::EN:
            case Op::D:
                if (!it.has_d) bad_format(t_, start, "exponent form needs a width and decimals");
                if (it.w == 0) bad_format(t_, start, "exponent form needs a positive width");
                if (it.op == Op::ES || it.op == Op::EN || it.op == Op::D) break;
                break;
            case Op::G:
                if (!it.has_w) bad_format(t_, start, "G needs a width");
                // G0 may stand without decimals. With a positive width they are required, although
                // integers, logicals and text do not use them.
                if (it.w > 0 && !it.has_d) bad_format(t_, start, "G needs decimals");
                break;
            case Op::L:
                if (!it.has_w) it.w = 1;
                if (it.w == 0) bad_format(t_, start, "L needs a positive width");
                break;
            case Op::A:
                if (it.has_d) bad_format(t_, start, "A takes no decimals");
                if (it.has_w && it.w == 0) bad_format(t_, start, "A needs a positive width");
                break;
            default:
                break;
        }
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

// ---------------------------------------------------------------- numbers

// A field of at most a few hundred characters is built in a buffer of this class.
class Field {
  public:
    void clear() { s_.clear(); }
    void add(char c) { s_.push_back(c); }
    void add(std::string_view v) { s_.append(v.data(), v.size()); }
    void add(char c, std::size_t n) { s_.append(n, c); }
    std::size_t size() const { return s_.size(); }
    std::string_view view() const { return s_; }
    std::string& str() { return s_; }

  private:
    std::string s_;
};

void stars(Field& f, int w) {
    // A width of 0 still gives one asterisk, so the result is never empty and count_unwritten can
    // find it.
    f.clear();
    f.add('*', static_cast<std::size_t>(std::max(w, 1)));
}

// Puts `body` right-justified into a field of width w, or asterisks when it does not fit.
// A width of 0 means "as narrow as the value".
void justify(Field& f, std::string_view body, int w) {
    // `body` must not view f's own buffer, because that buffer is emptied before the copy.
    f.clear();
    if (w == 0) {
        f.add(body);
    } else if (body.size() > static_cast<std::size_t>(w)) {
        stars(f, w);
    } else {
        f.add(' ', static_cast<std::size_t>(w) - body.size());
        f.add(body);
    }
}

// Builds sign, leading zeros and digits as one body and lets justify place it. m is the least
// number of digits and is read only when has_m is set.
void int_field(Field& f, std::int64_t v, int w, bool has_m, int m) {
    char buf[64];
    char* p = buf;
    const bool neg = v < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit
    // integer, where -v would overflow.
    const std::uint64_t mag =
        neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, mag);
    std::size_t n = static_cast<std::size_t>(end - digits);
    if (has_m && m == 0 && mag == 0) n = 0;  // Iw.0 writes zero as blanks
    if (neg) *p++ = '-';
    // The sign does not count towards m: -7 in I5.3 has n = 1, gets 2 zeros, and becomes " -007".
    // When n already reaches m, no zeros are added.
    const std::size_t zeros = has_m && static_cast<std::size_t>(m) > n ? m - n : 0;
    // For example, 5 in I80.70 needs 69 zeros, more than buf can hold, so the body is built in a
    // string instead.
    if (zeros + n + 2 > sizeof buf) {  // min digits wider than any field we build on the stack
        std::string big(neg ? "-" : "");
        big.append(zeros, '0');
        big.append(digits, n);
        justify(f, big, w);
        return;
    }
    std::memset(p, '0', zeros);
    p += zeros;
    std::memcpy(p, digits, n);
    p += n;
    justify(f, std::string_view(buf, static_cast<std::size_t>(p - buf)), w);
}

// Infinity and NaN in a numeric field of width w.
void special_field(Field& f, double v, int w) {
    if (std::isnan(v)) {
        justify(f, "NaN", w);
        return;
    }
    const bool neg = v < 0;
    // The sign uses up one column, so width 8 holds "Infinity" but for a negative value only
    // "-Inf". Width 0 is treated as roomy enough for the long name.
    const int room = w == 0 ? 9 : w - (neg ? 1 : 0);
    if (room >= 8)
        justify(f, neg ? "-Infinity" : "Infinity", w);
    else if (room >= 3)
        justify(f, neg ? "-Inf" : "Inf", w);
    else
        stars(f, w);
}

// The first `n` significant decimal digits of |v| (> 0, finite), correctly rounded, and the
// exponent x with |v| ~ 0.d1d2...dn * 10^x.
int sig_digits(double v, int n, char* digits) {
    // n must be from 1 to kMaxDigits, and `digits` must have room for n characters. At the upper
    // limit the digits, the point and an exponent such as e-308 take 54 characters, which fit buf.
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
    const char* e =
        static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
    int k = 0;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits[k++] = *p;
    int x = 0;
    // from_chars does not accept a leading plus, so it is skipped. The printed exponent belongs to
    // d1.d2..., and adding 1 turns it into that of 0.d1d2...: 0.0123 with n = 3 prints as 1.23e-02
    // and yields digits 123 and exponent -1.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, x);
    return x + 1;
}

constexpr int kMaxDigits = 48;  // more significant digits than a double holds are zeros

// Digits for n significant figures; beyond kMaxDigits the rest are zeros.
int sig_digits_any(double v, int n, std::string& out) {
    // The string starts as all zeros, so digits past the 48th need no further work, and a value of
    // zero can return at once. Zero has no leading digit to take an exponent from; its result of 0
    // is a convention that callers adjust.
    out.assign(static_cast<std::size_t>(std::max(n, 1)), '0');
    if (v == 0.0) return 0;
    char d[kMaxDigits + 2];
    const int m = std::min(n, kMaxDigits);
    const int x = sig_digits(v, std::max(m, 1), d);
    if (n > 0) out.replace(0, static_cast<std::size_t>(m), d, static_cast<std::size_t>(m));
    return x;
}

// Fixed form of |v| * 10^k with `d` decimals: integer digits (no leading zeros, may be
// empty) and exactly d fraction digits.
void fixed_parts(double v, int d, int k, std::string& ip, std::string& fp) {
    const double a = std::fabs(v);
    ip.clear();
    fp.clear();
    // Printing the unscaled value with d + k decimals rounds once, on the exact value; the point
    // is then moved in the text. 12.3456 with d = 2 and k = 1 prints as 12.346 and becomes 123.46,
    // with no multiplication that could disturb the last digit.
    const int prec = d + k;  // decimals of the unscaled value
    thread_local std::string s, i, f;
    if (prec >= 0) {
        // The largest double has 309 integer digits, so 330 extra characters cover them and the
        // point for every finite value.
        s.resize(static_cast<std::size_t>(prec) + 330);
        auto res = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::fixed, prec);
        s.resize(static_cast<std::size_t>(res.ptr - s.data()));
        const std::size_t dot = s.find('.');
        i.assign(s, 0, dot);
        if (dot == std::string::npos)
            f.clear();
        else
            f.assign(s, dot + 1);
        // move the decimal point k places to the right
        if (k > 0) {
            i += f.substr(0, static_cast<std::size_t>(k));
            f.erase(0, static_cast<std::size_t>(k));
        } else if (k < 0) {
            const std::size_t shift = static_cast<std::size_t>(-k);
            // Padding keeps at least one integer digit after the move: 0.5 with d = 3 and k = -2
            // prints as 0.5, the integer part becomes 000, and two of its zeros move over to give
            // the fraction 005.
            if (i.size() < shift + 1) i.insert(0, shift + 1 - i.size(), '0');
            f.insert(0, i.substr(i.size() - shift));
            i.erase(i.size() - shift);
        }
        // Zeros in front are stripped here, also the single 0 of a value below 1. An empty `ip`
        // tells f_field that the zero before the point is optional.
        const std::size_t nz = i.find_first_not_of('0');
        if (nz == std::string::npos)
            ip.clear();
        else
            ip.assign(i, nz);
        fp = f;
    } else {
        // rounding to a position left of the units: done on the scaled value
        const long double scaled = static_cast<long double>(a) * std::pow(10.0L, k);
        fixed_parts(static_cast<double>(scaled), d, 0, ip, fp);
    }
}

void f_field(Field& f, double v, int w, int d, int k) {
    if (!std::isfinite(v)) return special_field(f, v, w);
    thread_local std::string ip, fp;
    fixed_parts(v, d, k, ip, fp);
    // The sign bit is used and not v < 0, so negative zero and small negative values that round to
    // zero keep their minus: -0.001 in F6.2 gives " -0.00".
    const bool neg = std::signbit(v);
    const std::size_t core = ip.size() + 1 + fp.size() + (neg ? 1 : 0);
    f.clear();
    if (w == 0) {
        // as narrow as possible: the optional zero goes unless it is all there is
        if (neg) f.add('-');
        // 0.5 in F0.2 gives ".50", while zero in F0.0 gives "0.", because a lone point would show
        // no digit.
        if (ip.empty() && fp.empty()) f.add('0');
        f.add(ip);
        f.add('.');
        f.add(fp);
        return;
    }
    const std::size_t uw = static_cast<std::size_t>(w);
    bool zero = ip.empty();
    if (core + (zero ? 1 : 0) > uw) {
        // 0.5 in F3.2 needs 3 columns without its zero and 4 with it, so it becomes ".50". With no
        // decimals the zero is the only digit and may not be dropped, so the field turns into
        // asterisks.
        if (!zero || fp.empty() || core > uw) return stars(f, w);
        zero = false;  // drop the optional zero before the point
    }
    f.add(' ', uw - core - (zero ? 1 : 0));
    if (neg) f.add('-');
    if (zero) f.add('0');
    f.add(ip);
    f.add('.');
    f.add(fp);
}

// Appends the exponent part; false when the exponent does not fit.
bool exponent(Field& f, int x, bool has_e, int e, char letter) {
    // Without an explicit width the exponent takes four characters: 5 gives E+05 and -100 gives
    // -100. With e = 3, 5 gives E+005. Both failing checks come before the first add, so f is
    // unchanged when the result is false.
    const int ax = std::abs(x);
    char digits[16];
    auto res = std::to_chars(digits, digits + sizeof digits, ax);
    const int n = static_cast<int>(res.ptr - digits);
    const char sign = x < 0 ? '-' : '+';
    if (has_e) {
        if (n > e) return false;
        f.add(letter);
        f.add(sign);
        f.add('0', static_cast<std::size_t>(e - n));
    } else if (ax <= 99) {
        f.add(letter);
        f.add(sign);
        if (n < 2) f.add('0');
    } else if (ax <= 999) {
        f.add(sign);  // a three-digit exponent takes the place of the letter
    } else {
        return false;
    }
    f.add(std::string_view(digits, static_cast<std::size_t>(n)));
    return true;
}

// E, D (k is the scale factor), ES and EN editing.
void e_field(Field& f, double v, Op op, int w, int d, bool has_e, int e, int k) {
    if (!std::isfinite(v)) return special_field(f, v, w);
    const bool neg = std::signbit(v);
    // scratch kept between calls: spectrum writers call this for every channel
    thread_local std::string digs, mant, all;
    thread_local Field ex;
    int x = 0;              // written exponent
    bool opt_zero = false;  // a "0" before the point that may be left out
    mant.clear();
    if (op == Op::ES) {
        // sig_digits_any counts the exponent for 0.d1d2..., and here the first digit stands before
        // the point, hence the - 1: 12346 with d = 3 gives digits 1235, x = 4 and 1.235E+04. Zero
        // would come out as -1 and is set to 0.
        x = sig_digits_any(v, d + 1, digs) - 1;
        if (v == 0.0) x = 0;
        mant.push_back(digs[0]);
        mant.push_back('.');
        mant.append(digs, 1);
    } else if (op == Op::EN) {
        int lead = 1;
        if (v != 0.0) {
            // the decade of the unrounded value picks the group of three; a rounding carry
            // gives the mantissa one more digit, or moves it into the next group
            const int s = sig_digits_any(v, kMaxDigits, all) - 1;
            // Adding 3 before the second remainder keeps the result from 1 to 3 for negative
            // decades as well. 0.5 has s = -1, which gives lead = 3 and x = -3, so it is written
            // as 500 with E-03.
            lead = ((s % 3) + 3) % 3 + 1;
            x = s - (lead - 1);
            // The exponent differs from s only when rounding carried into a new decade, and the
            // digits are then a 1 followed by zeros. 999.96 with d = 1 has s = 2 and lead = 3,
            // rounds up to 1000, and ends as 1.0E+03.
            if (sig_digits_any(v, lead + d, digs) - 1 != s) {
                if (++lead == 4) {
                    lead = 1;
                    x += 3;
                }
                digs.assign(static_cast<std::size_t>(lead + d), '0');
                digs[0] = '1';
            }
        } else {
            digs.assign(static_cast<std::size_t>(d + 1), '0');
        }
        mant.append(digs, 0, static_cast<std::size_t>(lead));
        mant.push_back('.');
        mant.append(digs, static_cast<std::size_t>(lead));
    } else {
        // The lower limit keeps d + k at 1 or more digits, so E10.0 without a scale factor gives
        // asterisks. The upper limit keeps k within the d + 1 digits of the positive case below.
        if (k <= -d || k >= d + 2) return stars(f, w);  // scale factor outside what E allows
        if (k <= 0) {
            // For k <= 0, -k zeros follow the point and d + k digits are left, with the exponent
            // raised to match: 12346 in E10.3 gives 0.123E+05, and with -1P it gives 0.012E+06.
            const int x0 = sig_digits_any(v, d + k, digs);
            x = v == 0.0 ? 0 : x0 - k;
            mant.push_back('.');
            mant.append(static_cast<std::size_t>(-k), '0');
            mant.append(digs, 0, static_cast<std::size_t>(d + k));
            opt_zero = true;
        } else {
            // For k > 0, k digits stand before the point and d - k + 1 after it, d + 1 in all.
            // 12346 with d = 3 gives 1.235E+04 for 1P and 12.35E+03 for 2P.
            const int x0 = sig_digits_any(v, d + 1, digs);
            x = v == 0.0 ? 0 : x0 - k;
            mant.append(digs, 0, static_cast<std::size_t>(k));
            mant.push_back('.');
            mant.append(digs, static_cast<std::size_t>(k));
        }
    }
    ex.clear();
    if (!exponent(ex, x, has_e, e, op == Op::D ? 'D' : 'E')) return stars(f, w);
    const std::size_t uw = static_cast<std::size_t>(w);
    const std::size_t core = (neg ? 1 : 0) + mant.size() + ex.size();
    bool zero = opt_zero;
    // 12346 in E9.4 needs exactly 9 columns as .1235E+05, so only the leading zero is given up.
    // ES, EN and positive scale factors have no such zero and turn into asterisks when they are
    // too long.
    if (core + (zero ? 1 : 0) > uw) {
        if (core > uw) return stars(f, w);
        zero = false;
    }
    f.clear();
    f.add(' ', uw - core - (zero ? 1 : 0));
    if (neg) f.add('-');
    if (zero) f.add('0');
    f.add(mant);
    f.add(ex.view());
}

template <class T>
T power_of_ten(int n) {
    // Negative powers are the reciprocal of the product and not repeated divisions. g_decimals
    // compares against the values rounded in this way, so computing them differently could move a
    // limit.
    T r = 1;
    for (int i = 0; i < std::abs(n); ++i) r *= 10;
    return n >= 0 ? r : T(1) / r;
}

// How G edits the magnitude m with d significant digits: the decimals of the F form, or -1 for
// the E form. The limits are computed in the value's own precision, so that a value on a
// boundary (0.095 in G10.1) is edited as the reference compiler edits it.
template <class T>
int g_decimals(T m, int d) {
    const T r = 0.5;
    const T exp_d = power_of_ten<T>(d);
    // Scales a power of ten down to the smallest magnitude that still rounds up to it at d digits:
    // for d = 1 the factor is 0.95, so the limit below 0.1 is about 0.095.
    const T r_sc = 1 - r / exp_d;
    // volatile makes the limit be stored and read back as a T, so extra precision held in a
    // register cannot decide a comparison on the boundary.
    volatile T temp = static_cast<T>(0.1 * r_sc);
    // The F form covers zero and magnitudes from just under 0.1 to just under 10^d; the rest goes
    // to the E form, as does everything when d is 0. This test comes first so that the search
    // below is given a value within its range.
    if ((m > 0 && (m < temp || r >= exp_d - m)) || d == 0) return -1;
    if (m == 0) return d - 1;
    // Finds the decade of m by bisection. For m = 123.4 and d = 4, mid goes 2 (limit near 10), 4
    // (near 1000), 3 (near 100); lbound is then 3 and ubound 4, so mid ends at 4 and the result is
    // 5 - 4 = 1 decimal, four digits in all.
    int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
    while (low <= high) {
        mid = (low + high) / 2;
        temp = power_of_ten<T>(mid - 1) * r_sc;
        if (m < temp) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            high = mid - 1;
        } else if (m > temp) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            low = mid + 1;
        } else {
            // A value equal to the limit rounds up to the power of ten, so it belongs to the next
            // decade and gets one decimal less.
            ++mid;
            break;
        }
    }
    return d + 1 - mid;
}

int g_decimals(double v, bool single, int d) {
    // A single-precision value must be compared with limits computed in float; limits computed in
    // double could put a boundary value on the other side.
    return single ? g_decimals<float>(static_cast<float>(std::fabs(v)), d)
                  : g_decimals<double>(std::fabs(v), d);
}

// G editing of a real: F form with trailing blanks for moderate magnitudes, E form otherwise.
void g_real(Field& f, double v, bool single, int w, int d, bool has_e, int e, int k, bool one_p) {
    if (!std::isfinite(v)) return special_field(f, v, w);
    const int fd = g_decimals(v, single, d);
    if (fd >= 0) {
        // These columns stay blank where the E form would have its exponent, so digits of both
        // forms line up in a table: e + 2 for letter, sign and digits, or 4 by default.
        int n = has_e ? e + 2 : 4;
        // Keeps the width passed to f_field at 1 or more, because 0 would mean "as narrow as the
        // value". w itself must be positive here; G0 goes to g0_real.
        if (n >= w) n = w - 1;
        // The scale factor is passed as 0: under G it affects only the E form.
        f_field(f, v, w - n, fd, 0);
        // Asterisks must fill all w columns, not just the narrower part in front of the trailing
        // blanks.
        if (f.view().front() == '*') return stars(f, w);
        f.add(' ', static_cast<std::size_t>(n));
        return;
    }
    // ES with d - 1 decimals shows the same number of digits as E with d decimals, but puts the
    // first one before the point.
    if (one_p)
        e_field(f, v, Op::ES, w, d - 1, has_e, e, 0);
    else
        e_field(f, v, Op::E, w, d, has_e, e, k);
}

// The list-directed field of a real, without the separating blank.
void list_real(Field& f, const FArg& a) {
    // 1.5 as Real4 gets 8 decimals in 12 columns and then 4 blanks, 16 in all. Real8 has a
    // three-digit exponent field and so leaves 5 blanks.
    if (a.kind == FArg::Kind::Real4)
        g_real(f, a.r, true, 16, 9, true, 2, 0, true);
    else
        g_real(f, a.r, false, 25, 17, true, 3, 0, true);
}

// G0 of a real: the free-format form without its blanks, but an exponent form of all the
// digits after "0." with the exponent as short as it goes.
void g0_real(Field& f, const FArg& a) {
    const bool single = a.kind == FArg::Kind::Real4;
    // These counts must match the d values in list_real, because the test below predicts which
    // form list_real would choose.
    const int digits = single ? 9 : 17;
    if (!std::isfinite(a.r) || g_decimals(a.r, single, digits) >= 0) {
        list_real(f, a);
        std::string& s = f.str();
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return;
    }
    std::string digs;
    // The exponent already belongs to digits after "0.", so it is written as it is, without
    // padding: 1e20 as Real8 gives 0.10000000000000000E+21.
    const int x = sig_digits_any(a.r, digits, digs);
    f.clear();
    if (std::signbit(a.r)) f.add('-');
    f.add("0.");
    f.add(digs);
    f.add(x < 0 ? "E-" : "E+");
    f.add(std::to_string(std::abs(x)));
}

const char* kind_name(FArg::Kind k) {
    switch (k) {
        case FArg::Kind::Int32:
        case FArg::Kind::Int64:
            return "INTEGER";
        case FArg::Kind::Real4:
        case FArg::Kind::Real8:
            return "REAL";
        case FArg::Kind::Logical:
            return "LOGICAL";
        case FArg::Kind::Text:
            return "CHARACTER";
    }
    return "?";
}

[[noreturn]] void bad_value(const std::string& text, std::size_t index, const char* expected,
                            const FArg& a) {
    // The index counts values from 0, while the message counts them from 1.
    throw FormatError("format " + text + ": item " + std::to_string(index + 1) + " is " +
                      kind_name(a.kind) + ", the descriptor expects " + expected);
}

bool is_int(const FArg& a) {
    return a.kind == FArg::Kind::Int32 || a.kind == FArg::Kind::Int64;
}
bool is_real(const FArg& a) {
    return a.kind == FArg::Kind::Real4 || a.kind == FArg::Kind::Real8;
}

// ---------------------------------------------------------------- records

// The record being written: the tail of `out` from `start`, with a current position.
struct Record {
    std::string& out;
    // An offset and not a pointer, so it stays valid when `out` grows. Column moves count from
    // here and cannot reach text that was in `out` earlier.
    std::size_t start;
    std::size_t pos = 0;

    void put(std::string_view s) {
        const std::size_t at = start + pos;
        if (at == out.size()) {  // the usual case: writing on at the end of the record
            out.append(s);
            pos += s.size();
            return;
        }
        // Moving the position writes nothing; the gap is filled with blanks only when more text
        // arrives. A trailing 5X therefore leaves no blanks at the end of the record.
        if (out.size() < at) out.append(at - out.size(), ' ');
        // After a move to the left, new text overwrites what is there and only the rest is
        // appended: "abc", T2 and 'X' give "aXc".
        const std::size_t over = std::min(s.size(), out.size() - at);
        out.replace(at, over, s.data(), over);
        out.append(s.data() + over, s.size() - over);
        pos += s.size();
    }
    void next() {
        out.push_back('\n');
        start = out.size();
        pos = 0;
    }
};

}  // namespace

// ---------------------------------------------------------------- Format

Format::Format(std::string_view text) : text_(text) {
    // has_data_ is true when an item from the reversion point on has an op up to L in the enum.
    // The order of the Op enumerators therefore matters: a data descriptor placed after L would
    // not be counted.
    Parser(text).parse(items_, reversion_);
    // Reversion only terminates when the part it repeats consumes values.
    for (std::size_t i = reversion_; i < items_.size(); ++i)
        if (items_[i].op <= Op::L) has_data_ = true;
}

// Compiles each distinct text once and returns the shared object afterwards. Entries are never
// erased and each Format lives on the heap, so the reference stays valid when the map rehashes.
// The lock is also held while compiling; a text that fails to parse throws before anything is
// stored.
const Format& Format::cached(std::string_view text) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<Format>, Hash, std::equal_to<>> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(text);
    if (found != cache.end()) return *found->second;
    auto f = std::make_unique<Format>(text);
    const Format& ref = *f;
    cache.emplace(std::string(text), std::move(f));
    return ref;
}

std::string Format::str(std::span<const FArg> args) const {
    std::string out;
    write(out, args);
    // write() ends its output with a newline whenever it returns, so this removes exactly that
    // one. Newlines between records remain.
    out.pop_back();
    return out;
}

// Runs the items as a small program: pc is the current item, ai the next value. Records are
// appended to `out`, so when a value does not suit its descriptor and FormatError is thrown, text
// written before it is still there.
void Format::write(std::string& out, std::span<const FArg> args) const {
    Record rec{out, out.size()};
    struct Loop {
        std::size_t open;
        int left;
    };
    Loop stack[64];
    int depth = 0;
    std::size_t ai = 0;
    // A scale factor holds until the next P item, also across groups and reversion, and starts at
    // 0 again for every call.
    int scale = 0;
    std::size_t pc = 0;
    const std::size_t n_items = items_.size();
    thread_local Field field;
    for (;;) {
        if (pc == n_items) {
            // With all values used, the end of the items ends the output; reverting here would add
            // an empty record.
            if (ai == args.size()) break;
            // Without this check, a repeated part that takes no values would produce records for
            // ever.
            if (!has_data_)
                throw FormatError("format " + text_ + " has no data descriptor for the values");
            rec.next();  // format reversion: a new record, from the last top-level group
            // (I5,2(F6.2)) with one integer and four reals writes the integer and two reals, then
            // a second record with the other two. The jump lands on the Open item itself, so the
            // group gets its full repeat count again.
            pc = reversion_;
            depth = 0;
            continue;
        }
        const Item& it = items_[pc];
        switch (it.op) {
            case Op::Open:
                if (depth == 64) throw FormatError("format " + text_ + " nests too deeply");
                stack[depth++] = {pc, it.rep};
                ++pc;
                continue;
            case Op::Close:
                // 2(I3) starts with left = 2. The first Close lowers it to 1 and jumps behind the
                // Open; the second reaches 0, drops the loop and goes on.
                if (depth > 0 && --stack[depth - 1].left > 0) {
                    pc = stack[depth - 1].open + 1;
                } else {
                    if (depth > 0) --depth;
                    ++pc;
                }
                continue;
            case Op::Lit:
                rec.put(it.lit);
                break;
            case Op::X:
            case Op::TR:
                rec.pos += static_cast<std::size_t>(it.w);
                break;
            case Op::T:
                rec.pos = static_cast<std::size_t>(it.w - 1);
                break;
            case Op::TL:
                // Clamped to the position, as the unsigned subtraction would otherwise wrap when
                // moving left of column 1.
                rec.pos -= std::min(rec.pos, static_cast<std::size_t>(it.w));
                break;
            case Op::Slash:
                for (int r = 0; r < it.rep; ++r) rec.next();
                break;
            case Op::Colon:
                // Ends the output before literals that should appear only between values:
                // (3(I3,:,',')) with 1 and 2 gives "  1,  2" without a trailing comma.
                if (ai == args.size()) goto done;
                break;
            case Op::Scale:
                scale = it.w;
                break;
            default:
                for (int r = 0; r < it.rep; ++r) {
                    // Output stops at the first data descriptor that finds no value, so literals
                    // before it are still written: (I3,' a',I3) with 5 gives "  5 a". A goto is
                    // needed because break would leave only the inner loop.
                    if (ai == args.size()) goto done;
                    const FArg& a = args[ai];
                    switch (it.op) {
                        case Op::I:
                            if (!is_int(a)) bad_value(text_, ai, "INTEGER", a);
                            int_field(field, a.i, it.w, it.has_d, it.d);
                            break;
                        case Op::F:
                            if (!is_real(a)) bad_value(text_, ai, "REAL", a);
                            f_field(field, a.r, it.w, it.d, scale);
                            break;
                        case Op::E:
                        case Op::ES:
                        case Op::EN:
                        case Op::D:
                            if (!is_real(a)) bad_value(text_, ai, "REAL", a);
                            e_field(field, a.r, it.op, it.w, it.d, it.has_e, it.e, scale);
                            break;
                        case Op::L:
                            if (a.kind != FArg::Kind::Logical) bad_value(text_, ai, "LOGICAL", a);
                            justify(field, a.i ? "T" : "F", it.w);
                            break;
                        case Op::A:
                            if (a.kind != FArg::Kind::Text) bad_value(text_, ai, "CHARACTER", a);
                            // A without a width writes the whole text, and a longer text keeps its
                            // leftmost characters: "hello" gives "hel" in A3 and "  hello" in A7.
                            // Only the padded case goes through `field`.
                            if (!it.has_w)
                                rec.put(a.text);
                            else if (a.text.size() >= static_cast<std::size_t>(it.w))
                                rec.put(a.text.substr(0, static_cast<std::size_t>(it.w)));
                            else
                                justify(field, a.text, it.w);
                            if (!it.has_w || a.text.size() >= static_cast<std::size_t>(it.w)) {
                                ++ai;
                                // Continues the repeat loop, skipping the shared put below, since
                                // the text is already in the record and `field` still holds an
                                // earlier value.
                                continue;
                            }
                            break;
                        case Op::G:
                            if (is_int(a)) {
                                int_field(field, a.i, it.w, false, 0);
                            } else if (a.kind == FArg::Kind::Logical) {
                                justify(field, a.i ? "T" : "F", it.w == 0 ? 1 : it.w);
                            } else if (a.kind == FArg::Kind::Text) {
                                justify(field, a.text, it.w == 0 ? 0 : it.w);
                                // justify has filled the field with asterisks for a text that is
                                // too long; under G the leftmost w characters replace them, as
                                // with A.
                                if (it.w != 0 && a.text.size() > static_cast<std::size_t>(it.w))
                                    field.str().assign(
                                        a.text.substr(0, static_cast<std::size_t>(it.w)));
                            } else if (it.w == 0) {
                                g0_real(field, a);
                            } else {
                                g_real(field, a.r, a.kind == FArg::Kind::Real4, it.w, it.d,
                                       it.has_e, it.e, scale, false);
                            }
                            break;
                        default:
                            break;
                    }
                    // Must run before the next value reuses `field`, which holds just one edited
                    // value at a time.
                    count_unwritten(a, field.view());
                    rec.put(field.view());
                    ++ai;
                }
                break;
        }
        ++pc;
    }
done:
    out.push_back('\n');
}

// ---------------------------------------------------------------- free format

std::string list_out_args(std::span<const FArg> args) {
    std::string out;
    Field field;
    // Adjacent texts are joined without a blank, while every other item starts with one: "a", "b",
    // 5 begins with " ab" followed by the blank and the padded number.
    bool prev_text = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const FArg& a = args[i];
        const bool text = a.kind == FArg::Kind::Text;
        if (!(text && prev_text)) out.push_back(' ');
        switch (a.kind) {
            case FArg::Kind::Int32:
                // 11 columns hold the longest 32-bit value, -2147483648, so this field never turns
                // into asterisks.
                int_field(field, a.i, 11, false, 0);
                break;
            case FArg::Kind::Int64:
                // 20 columns are likewise enough for -9223372036854775808.
                int_field(field, a.i, 20, false, 0);
                break;
            case FArg::Kind::Real4:
            case FArg::Kind::Real8:
                list_real(field, a);
                count_unwritten(a, field.view());
                break;
            case FArg::Kind::Logical:
                field.clear();
                field.add(a.i ? 'T' : 'F');
                break;
            case FArg::Kind::Text:
                field.clear();
                field.add(a.text);
                break;
        }
        out.append(field.view());
        prev_text = text;
    }
    return out;
}

}  // namespace qvr
