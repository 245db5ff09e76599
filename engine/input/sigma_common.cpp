/*
 * Shared steps for reading cross-section files. A table is loaded whole into memory, each line cut
 * to a fixed length, and its header lines then go through the common word parser or are read as
 * numbers from a given column. The file names come from the shared state, so they follow the
 * current iong and is. A line that does not yield its numbers ends the run with the file, line
 * number and text.
 */
#include "engine/input/sigma_common.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr::sigma_detail {

std::string sigma_file_name(std::int32_t iel) {
    return std::string(trim(filenrut(iel, iong, 1).str()));
}

std::string geometry_file_name() {
    return std::string(trim(geoname(is, iong).str()));
}

bool open_sigma_file(const std::string& name, TextFile& file) {
    const std::string path = platform::resolve_case_blind(name);
    if (!platform::file_exists(path)) return false;
    TextFile disk;
    if (!disk.open(path)) return false;
    std::string text;
    std::string_view line;
    while (disk.next_line(line)) {
        // Each disk line gives exactly one line here, even when cut, so line numbers in later
        // messages match the file on disk.
        text.append(line.substr(0, std::min(line.size(), sigma_line_length)));
        text += '\n';
    }
    // The text keeps the name as given, not the resolved path.
    file = TextFile::from_string(name, std::move(text));
    return true;
}

void stop_missing(const std::string& file) {
    console() << " Non-Rutherford file " << file << " in " << geometry_file_name()
              << " is missing\n";
    stop(" ");
}

// The words land in the shared nparts and parts, which the next call replaces, so callers use them
// before parsing another line.
void parse_lower(std::string_view line, const std::string& source) {
    set_a78(line, source);
    STANDARD_A132();
    PARSE();
}

void stop_read_error(const std::string& file, int line_no, std::string_view line) {
    stop(" Read error in file " + file + ", line " + std::to_string(line_no) + ": " +
         std::string(line));
}

namespace {

template <class T>
void read_from(std::string_view line, int column, T* values, int n, const std::string& file,
               int line_no) {
    // Columns count from 1: column 11 skips ten characters, and a line of ten or fewer leaves an
    // empty text.
    const std::size_t start = static_cast<std::size_t>(column - 1);
    // No line end inside: the values must all stand on this line.
    TextFile one = TextFile::from_string(
        file, start < line.size() ? std::string(line.substr(start)) : std::string());
    ListReader in(one);
    if (in.try_read_n(values, static_cast<std::size_t>(n)) != ReadStatus::Ok) {
        stop_read_error(file, line_no, line);
    }
}

}  // namespace

void read_reals_from(std::string_view line, int column, float* values, int n,
                     const std::string& file, int line_no) {
    read_from(line, column, values, n, file, line_no);
    // Factors and angles scale every point of the table: one that is not finite leaves no
    // energy order to sort and no cross section to use.
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(values[k])) stop_read_error(file, line_no, line);
}

void read_ints_from(std::string_view line, int column, std::int32_t* values, int n,
                    const std::string& file, int line_no) {
    read_from(line, column, values, n, file, line_no);
}

}  // namespace qvr::sigma_detail
