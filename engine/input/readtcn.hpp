#pragma once
// The run options: command line, point-by-point request, sample selection, annealing presets
// and the technical file.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace qvr {

// Reads "non_ruth.cor", the command-line arguments `args` (without the program name; at most
// ten count, a missing or blank one is asked for on `in`), "qvr.ord" and, for run types 6 and
// 9, "qvr.tcn", into the run options of engine/state/options.hpp. Prompts and confirmations go
// to `out`. The end of `in` at a prompt is the run time's read error.
void READTCN(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

}  // namespace qvr
