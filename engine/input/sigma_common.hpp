#pragma once
// What the cross-section file readers share: opening a file the way all of them do, the names
// their messages show, the keyword-line split and the reads of numbers from a fixed column.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/textfile.hpp"

namespace qvr::sigma_detail {

// Only the first 132 characters of a line of a cross-section file count.
inline constexpr std::size_t sigma_line_length = 132;

// The cross-section file of element iel in the current geometry, without its blanks.
std::string sigma_file_name(std::int32_t iel);
// The geometry file of the current spectrum, without its blanks.
std::string geometry_file_name();

// Opens `name` (resolved case-blind) with every line cut to 132 characters; the file keeps
// `name` as given for its messages. False when it does not exist or cannot be read.
bool open_sigma_file(const std::string& name, TextFile& file);

// " Non-Rutherford file <file> in <geometry> is missing" on the console, then a stop.
[[noreturn]] void stop_missing(const std::string& file);

// Puts `line` into the shared input line, lower-cased and split into words.
void parse_lower(std::string_view line, const std::string& source);

// The run time's read error for line `line_no` of `file`, and the stop that follows it.
[[noreturn]] void stop_read_error(const std::string& file, int line_no, std::string_view line);

// Free-form reads of `n` reals (or integers) from column `column` (1-based) of `line` on; the
// line must hold them all, else the run time's read error for line `line_no` of `file`.
void read_reals_from(std::string_view line, int column, float* values, int n,
                     const std::string& file, int line_no);
void read_ints_from(std::string_view line, int column, std::int32_t* values, int n,
                    const std::string& file, int line_no);

}  // namespace qvr::sigma_detail
