#pragma once
// The shared input line and its words. Every text reader of the engine reads one record into
// `a78` and splits it with `PARSE`; keyword lines are lower-cased first with `STANDARD_A132`,
// element and isotope names are brought to symbol case with `STANDARD`.
//
// Words are separated by blanks and tabs only: commas, equals signs, quotes and brackets stay
// inside the word they touch. A line holds at most 92 words; `parts` keeps the first 132
// characters of each, `lparts` its full length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/options.hpp"

namespace qvr {

inline constexpr std::int32_t a78_length = 1000;  // characters of the shared line
inline constexpr std::int32_t nparts_max = 92;    // words of a line
inline constexpr std::int32_t part_length = 132;  // stored characters of a word

extern FText<1000> a78;                       // the input line
extern StaticArray<FText<132>, 92> parts;     // its words; unused slots blank
extern StaticArray<std::int32_t, 92> lparts;  // full length of each word
extern std::int32_t nparts;                   // words found, 0 to 92
// The file whose record `a78` holds, for messages; `read_a78` and `set_a78` keep it, a reader
// that fills `a78` by other means sets it too.
extern std::string a78_file;

// Reads the next line of `file` into `a78` (blank-padded, cut at 1000 characters) and records
// the file's name in `a78_file`. False, with `a78` unchanged, at the end of the file.
bool read_a78(TextFile& file);
// Stores `line` into `a78` the same way; `source` names where it came from.
void set_a78(std::string_view line, std::string_view source);

// Splits `a78` into `parts`, `lparts` and `nparts`; `a78` is left unchanged. A line of more
// than 92 words stops the run with a message naming `a78_file`.
void PARSE();

// Lower-cases the letters A to Z of `a78` (nothing else changes).
void STANDARD_A132();
// The same for any text, in place.
void STANDARD_A(std::string& s);
template <std::size_t N>
void STANDARD_A(FText<N>& s);

// Element-symbol case in place: the first letter upper case, every later letter lower case;
// digits and signs are kept and do not count as letters. Returns the length without trailing
// blanks.
int STANDARD(std::string& s);
template <std::size_t N>
int STANDARD(FText<N>& s);

// Upper-case two-character element symbol: characters of code 64 or below become blanks.
void CAP(FText<2>& out, std::string_view in);

// Removes the blanks and tabs from the definition text of every molecule (`molname`, 1 to
// nmols); leaves the parse of the last molecule text in `a78` and `parts`.
void MOLBLANK();
// The same for one definition text: its words joined without
// separators, blank-padded.
void MOLBLANK_TEXT(FText<1000>& text);

// The digit character of n (0 to 9).
char NUMBER(std::int32_t n);

// ---- implementation of the templates ----
namespace parse_detail {
void lower_ascii(char* p, std::size_t n);
int symbol_case(char* p, std::size_t n);
}  // namespace parse_detail

template <std::size_t N>
void STANDARD_A(FText<N>& s) {
    parse_detail::lower_ascii(&s[0], N);
}

template <std::size_t N>
int STANDARD(FText<N>& s) {
    return parse_detail::symbol_case(&s[0], N);
}

}  // namespace qvr
