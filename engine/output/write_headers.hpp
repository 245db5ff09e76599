#pragma once
// The header lines every result table starts with, and the one-line progress messages of the
// annealing and the local search. The front end compares the version and time stamp of the
// first line with those of the sample's report to find stale files.

#include <cstdint>
#include <ostream>
#include <string_view>

namespace qvr {

// Run line with the current date and time and the first `length` characters of `name` (the
// name blank-padded to that length; nothing for a length below 1).
void WRITE_TIME_NOW(std::ostream& unit, std::int32_t length, std::string_view name);
// The same with the start time of the current sample and the name in 16 characters.
void WRITE_TIME_INI(std::ostream& unit, std::string_view name);
void WRITE_BATCH(std::ostream& unit);
void WRITE_STR(std::ostream& unit);
void WRITE_FILE(std::ostream& unit, std::int32_t ig);
void WRITE_GEO(std::ostream& unit, std::int32_t ig);
void WRITE_ELS(std::ostream& unit, std::int32_t iel);
void WRITE_ELS_ALL(std::ostream& unit);
void WRITE_MOLS(std::ostream& unit);

// Progress lines: temperature, X2 and the best X2 (sample log first, then the console), and
// the X2 of the local search (console first, then the sample log).
void PRINTFIT(float temperature, float x2);
void PRINTOLD(float x2);

}  // namespace qvr
