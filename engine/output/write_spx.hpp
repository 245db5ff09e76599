#pragma once
// The current sample's lines of the result batch: the fitted sample points to its best-fit
// geometry and structure files and carries the fitted charges (WRITE_SPX); a simulated sample
// keeps its own files with the charges of the last calculation (WRITE_SPC).

#include <ostream>

#include "engine/runtime/textfile.hpp"

namespace qvr {

// Reads the sample's ngeom(is) lines of the previous result batch from `old_lines` and writes
// as many to `out`. In stopping-fit mode, which writes no best-fit files, the old lines are
// copied as they are.
void WRITE_SPX(TextFile& old_lines, std::ostream& out);
// The same on the driver's two result-batch units.
void WRITE_SPX();

// Writes the sample's ngeom(is) lines to `out`.
void WRITE_SPC(std::ostream& out);
// The same on the driver's new result-batch unit.
void WRITE_SPC();

}  // namespace qvr
