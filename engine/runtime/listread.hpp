#pragma once
// Free-format (list-directed) reading over a TextFile.
//
// Values are separated by blanks or a comma (blanks around a comma count once; the end of a
// line counts as a blank). A comma with no value before it is a null value: the variable keeps
// what it held. A slash ends the read; the variables not yet read keep their values. `r*v`
// stands for r copies of v and `r*` for r null values. A quoted text ('...' or "...", a doubled
// quote inside stands for one) keeps its blanks and may go on over the line end; an unquoted
// text ends at a blank, comma or slash. Reals take an optional decimal point and an exponent
// with E, D (either case) or just a sign: 1.5d3, .5, 5., 1e-3, 1.5+3. Logicals are T or F,
// optionally after a point, with anything up to the separator ignored (.TRUE., f, true).
//
// Every read starts on a new line; a read that needs more values goes on to the following lines
// (blank lines are passed over), and the rest of the line it ends on is dropped.
//
// `try_read` returns Ok, End (the file ended before the read was done) or Error (a value that
// can't be read); `read` stops the run with the run time's read error in both failing cases.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

enum class ReadStatus { Ok, End, Error };

namespace detail {
template <class T>
concept ListScalar = std::same_as<T, std::int32_t> || std::same_as<T, float> ||
    std::same_as<T, double> || std::same_as<T, bool> || std::same_as<T, std::string>;

template <class R>
using element_t = std::remove_cvref_t<decltype(*std::declval<R&>().data())>;

// Arrays, vectors, spans and the like: anything with data() and size() over list scalars.
template <class R>
concept ListRange = requires(R& r) {
    r.size();
}
&&ListScalar<element_t<std::remove_cvref_t<R>>>;
}  // namespace detail

class ListReader {
  public:
    explicit ListReader(TextFile& file) : file_(file) {}

    template <class... T>
    ReadStatus try_read(T&&... items) {
        if (!begin()) return ReadStatus::End;
        ReadStatus st = ReadStatus::Ok;
        (void)((((st = item(items)) == ReadStatus::Ok) && ...));
        return finish(st);
    }

    template <class... T>
    void read(T&&... items) {
        if (try_read(items...) != ReadStatus::Ok) fail();
    }

    template <detail::ListScalar T>
    ReadStatus try_read_n(T* values, std::size_t n) {
        if (!begin()) return ReadStatus::End;
        return finish(item_n(values, n));
    }

    template <detail::ListScalar T>
    void read_n(T* values, std::size_t n) {
        if (try_read_n(values, n) != ReadStatus::Ok) fail();
    }

    // A read with no variables: passes over one line.
    ReadStatus try_skip() { return try_read(); }
    void skip() { read(); }

    // After a failed read: the line it failed on and its number (for End, the number after the
    // last line and an empty text), and the run time's read error built from them.
    int error_line_number() const noexcept { return err_line_no_; }
    const std::string& error_line() const noexcept { return err_line_; }
    std::string error_message() const;

    // Stops with error_message().
    [[noreturn]] void fail() const;

    // Stops with the run time's read error for the line the last read ended on: its values
    // read, but one of them is a value its quantity cannot take.
    [[noreturn]] void refuse() const;

    TextFile& file() noexcept { return file_; }

  private:
    enum class Tok { Value, Null, Slash, End, Error };

    bool begin();
    ReadStatus finish(ReadStatus st);
    Tok next();
    Tok scan_value();
    bool take(ReadStatus& st);
    ReadStatus bad_value();

    ReadStatus item(std::int32_t& v);
    ReadStatus item(float& v);
    ReadStatus item(double& v);
    ReadStatus item(bool& v);
    ReadStatus item(std::string& v);
    template <std::size_t N>
    ReadStatus item(FText<N>& v) {
        std::string s;
        const ReadStatus st = item(s);
        if (st == ReadStatus::Ok && assigned_) v = s;
        return st;
    }
    template <detail::ListRange R>
    ReadStatus item(R&& r) {
        return item_n(r.data(), static_cast<std::size_t>(r.size()));
    }
    template <class T>
    ReadStatus item_n(T* values, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            ReadStatus st = item(values[i]);
            if (st != ReadStatus::Ok) return st;
        }
        return ReadStatus::Ok;
    }

    TextFile& file_;
    std::string_view line_;
    std::size_t pos_ = 0;
    bool after_value_ = false;  // a value was read and its separating comma not yet passed
    bool slash_ = false;
    bool assigned_ = false;  // the last item got a value (it was not null or after a slash)
    long repeat_left_ = 0;
    bool repeat_null_ = false;
    bool repeat_quoted_ = false;
    std::string_view repeat_tok_;
    std::string_view tok_;
    bool quoted_ = false;
    std::string quoted_buf_;
    std::string norm_buf_;
    int err_line_no_ = 0;
    std::string err_line_;
};

}  // namespace qvr
