#pragma once
// Formatted writing with Fortran edit descriptors, and free-format (list-directed) output.
//
// A format text such as "(1X,A,I3,2F10.4,E12.5)" is compiled once into a Format and can be
// reused; fmt() and write_fmt() look compiled formats up by their text. A format with "/"
// or with more values than data descriptors (format reversion) writes several records: the
// returned text joins them with '\n', the stream writers end every record with '\n'.
//
// Values: integers (int32_t, int64_t), float, double, bool and texts. A container of values
// (std::vector, std::span, std::array of any of these, or of FValue) counts as its elements in
// turn, so a runtime-sized list is written as fmt("(5E12.5)", values).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qvr {

// A format text that cannot be compiled, or a value that does not suit its descriptor.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An owning value, for lists built at run time.
using FValue = std::variant<int32_t, int64_t, float, double, bool, std::string>;

// One value of a write, as the formatter sees it. It does not own its text: it lives only for
// the duration of one call.
struct FArg {
    enum class Kind : std::uint8_t { Int32, Int64, Real4, Real8, Logical, Text };
    Kind kind;
    std::int64_t i = 0;
    double r = 0.0;
    std::string_view text;

    FArg(bool v) : kind(Kind::Logical), i(v ? 1 : 0) {}
    FArg(char) = delete;  // a character is a text of length 1: pass a string
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        FArg(T v)
        : kind(sizeof(T) <= 4 && std::is_signed_v<T> ? Kind::Int32 : Kind::Int64) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= 8) {
            if (v > static_cast<T>(INT64_MAX))
                throw FormatError("integer value too large to write");
        }
        i = static_cast<std::int64_t>(v);
    }
    FArg(float v) : kind(Kind::Real4), r(v) {}
    FArg(double v) : kind(Kind::Real8), r(v) {}
    FArg(std::string_view v) : kind(Kind::Text), text(v) {}
    FArg(const char* v) : kind(Kind::Text), text(v) {}
    FArg(const std::string& v) : kind(Kind::Text), text(v) {}
    FArg(const FValue& v);
};

namespace format_detail {
template <class T>
concept ValueRange = std::ranges::sized_range<T> && !std::is_convertible_v<T, std::string_view>;

template <class T>
void append(std::vector<FArg>& out, const T& v) {
    if constexpr (ValueRange<T>) {
        for (const auto& e : v) append(out, e);
    } else {
        out.emplace_back(v);
    }
}

template <class... A>
inline constexpr bool any_range = (ValueRange<std::remove_cvref_t<A>> || ...);
}  // namespace format_detail

// A compiled format. Compiling checks the whole text; writing checks each value's type.
class Format {
  public:
    explicit Format(std::string_view text);

    // The compiled form of `text`, compiled on first use and kept for the rest of the run.
    static const Format& cached(std::string_view text);

    const std::string& text() const { return text_; }

    // Appends the records, each followed by '\n'.
    void write(std::string& out, std::span<const FArg> args) const;
    // The records joined by '\n' (no '\n' after the last one).
    std::string str(std::span<const FArg> args) const;

    template <class... A>
    std::string operator()(const A&... a) const;

    // Data edit descriptors first (up to L), then control and literal items.
    // clang-format off
    enum class Op : std::uint8_t {
        I, F, E, ES, EN, D, G, A, L,
        Lit, X, T, TL, TR, Slash, Colon, Scale, Open, Close
    };
    // clang-format on
    struct Item {
        Op op = Op::Lit;
        bool has_w = false, has_d = false, has_e = false;
        int rep = 1;  // repeat count of a data descriptor or "/", the count of a group
        int w = 0, d = 0, e = 0;
        int link = 0;  // Open: index of its Close; Close: index of its Open
        std::string lit;
    };

  private:
    std::string text_;
    std::vector<Item> items_;
    std::size_t reversion_ = 0;  // where writing resumes when values outlast the format
    bool has_data_ = false;      // the repeated part holds a data descriptor
};

// Writes `a...` with the format `format`; records are joined by '\n'.
template <class... A>
std::string fmt(std::string_view format, const A&... a);

// Writes `a...` with the format `format` to `os`, every record ended by '\n'.
template <class... A>
void write_fmt(std::ostream& os, std::string_view format, const A&... a);

// Free-format output: the record a list-directed write of the values produces, starting with
// its blank (an empty list gives an empty record).
std::string list_out_args(std::span<const FArg> args);
template <class... A>
std::string list_out(const A&... a);
// The same record written to `os` and ended by '\n'.
template <class... A>
void write_list(std::ostream& os, const A&... a);

void write_text(std::ostream& os, const std::string& text);

// How many real values the formatted and free-format writes of the program have written as
// NaN, Infinity or asterisks (a real too wide for its field) so far. A result file that holds
// one of them reports no result: its writer checks this count (result_text.hpp).
std::uint64_t unwritten_reals();

// ---- implementation of the templates ----

template <class F, class... A>
decltype(auto) with_args(F&& f, const A&... a) {
    if constexpr (format_detail::any_range<A...>) {
        std::vector<FArg> v;
        (format_detail::append(v, a), ...);
        return f(std::span<const FArg>(v));
    } else if constexpr (sizeof...(A) == 0) {
        return f(std::span<const FArg>());
    } else {
        const std::array<FArg, sizeof...(A)> v{FArg(a)...};
        return f(std::span<const FArg>(v));
    }
}

template <class... A>
std::string Format::operator()(const A&... a) const {
    return with_args([this](std::span<const FArg> s) { return str(s); }, a...);
}

template <class... A>
std::string fmt(std::string_view format, const A&... a) {
    return Format::cached(format)(a...);
}

template <class... A>
void write_fmt(std::ostream& os, std::string_view format, const A&... a) {
    const Format& f = Format::cached(format);
    std::string out;
    with_args([&](std::span<const FArg> s) { f.write(out, s); }, a...);
    write_text(os, out);
}

template <class... A>
std::string list_out(const A&... a) {
    return with_args([](std::span<const FArg> s) { return list_out_args(s); }, a...);
}

template <class... A>
void write_list(std::ostream& os, const A&... a) {
    std::string rec = list_out(a...);
    rec += '\n';
    write_text(os, rec);
}

}  // namespace qvr
