#pragma once
// Tables read point by point with free-format reads (cross sections, resonance and gamma yield
// tables, efficiency curves). A read that fails on a line ends such a table; when further
// lines of the file still read as points, that line was a typo inside the table rather than
// its end, and the table the reads left would be cut short without a word. These helpers tell
// the two apart and say what is wrong with the line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/runtime/textfile.hpp"

namespace qvr {

// The values of one point: `reals` real numbers, then `integers` whole numbers (a fit switch).
struct PointShape {
    int reals = 2;
    int integers = 0;
};

// True when `line` alone holds a point of that shape (the rest of it is not read, as a
// free-format read drops it).
bool reads_as_point(std::string_view line, PointShape shape);

// What keeps `line` from reading as a point: "abc does not read as a number", "the fit switch
// 1.0 is not a whole number", or, when no single word is to blame, "it does not read as 2
// numbers".
std::string point_fault(std::string_view line, PointShape shape);

// The number of the first line after line `after` of `file` that reads as a point, 0 when none
// does. A line for which `closes` is true ends the data: the search ends there. The file is
// read from its start again; where it stood before is not kept.
int next_point_line(TextFile& file, int after, PointShape shape,
                    const std::function<bool(std::string_view)>& closes = {});

// "<what>, line <n>: <line>" for a line with text, "<what>, line <n> is blank" for one without:
// the start of a message about a line of a table.
std::string table_line_ref(const std::string& what, int line_no, std::string_view line);

}  // namespace qvr
