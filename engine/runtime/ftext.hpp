#pragma once
// Fixed-width texts and the text helpers the engine's readers and writers share.
//
// A text field of width N holds exactly N characters: a shorter value is padded with blanks,
// a longer one is cut on storing. Comparisons ignore trailing blanks, so "Si" equals "Si   ".
// "Blank" means the space character only. Positions are counted from 1 where a helper takes
// or returns one (`index`, `substring`), as the numerical code counts them.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvr {

// `value` blank-padded or cut to exactly `width` characters.
std::string fixed_width(std::string_view value, std::size_t width);

// Equality and ordering as if the shorter text were padded with blanks.
bool same_text(std::string_view a, std::string_view b);
int compare_text(std::string_view a, std::string_view b);  // <0, 0 or >0

// ASCII case folding; other bytes are kept as they are.
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
bool same_text_nocase(std::string_view a, std::string_view b);  // same_text after folding

// Blank stripping: `rtrim` drops trailing blanks (the numerical code's TRIM), `ltrim` leading
// ones, `trim` both.
std::string_view rtrim(std::string_view s);
std::string_view ltrim(std::string_view s);
std::string_view trim(std::string_view s);

// Length without trailing blanks.
int len_trim(std::string_view s);

// Same length, with the leading blanks moved to the end (adjustl) or the trailing blanks
// moved to the front (adjustr).
std::string adjustl(std::string_view s);
std::string adjustr(std::string_view s);

// 1-based position of the first (or, with `back`, the last) occurrence of `sub` in `s`; 0 when
// absent. An empty `sub` is found at 1 (or, with `back`, at length + 1).
int index(std::string_view s, std::string_view sub, bool back = false);

// Characters `first` to `last` (1-based, inclusive) as a text of last - first + 1 characters;
// positions outside `s` read as blanks, as if `s` were a blank-padded line of any width.
// Empty when last < first.
std::string substring(std::string_view s, int first, int last);

// A text field of fixed width N.
template <std::size_t N>
class FText {
  public:
    FText() : text_(N, ' ') {}
    FText(std::string_view value) : text_(fixed_width(value, N)) {}  // NOLINT: stores like '='
    FText(const char* value) : FText(std::string_view(value)) {}     // NOLINT

    FText& operator=(std::string_view value) {
        text_ = fixed_width(value, N);
        return *this;
    }
    FText& operator=(const char* value) { return *this = std::string_view(value); }
    FText& operator=(const std::string& value) { return *this = std::string_view(value); }

    static constexpr std::size_t width() { return N; }
    // The full field, blanks included.
    const std::string& str() const noexcept { return text_; }
    // The field without trailing blanks.
    std::string_view trimmed() const noexcept { return rtrim(text_); }
    int len_trim() const { return qvr::len_trim(text_); }
    char& operator[](std::size_t i) { return text_[i]; }  // 0-based
    char operator[](std::size_t i) const { return text_[i]; }

    friend bool operator==(const FText& a, const FText& b) { return same_text(a.text_, b.text_); }
    template <std::size_t M>
    friend bool operator==(const FText& a, const FText<M>& b) {
        return same_text(a.str(), b.str());
    }
    friend bool operator==(const FText& a, std::string_view b) { return same_text(a.text_, b); }
    friend bool operator==(const FText& a, const char* b) { return same_text(a.text_, b); }
    friend bool operator<(const FText& a, const FText& b) {
        return compare_text(a.text_, b.text_) < 0;
    }

  private:
    std::string text_;
};

}  // namespace qvr
