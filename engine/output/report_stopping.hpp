#pragma once
// The report's stopping-power lines of spectrum `iong` and, after the last spectrum, the
// stopping search with its [S](E) tables.

#include <ostream>

namespace qvr {

// Model, user-file, scaling, effective-charge and Tschalar lines of spectrum `iong`.
void report_stopping_lines(std::ostream& report);

// The fitted stopping curve: its report lines and one table file per fitted particle.
void report_stopping_search(std::ostream& report);

}  // namespace qvr
