#pragma once
// Built-in values of a run, the random seeds, the pile-up speed marker and the engine directory.

#include <string>
#include <string_view>

namespace qvr {

// Sets every built-in value of the run state (engine/state/options.hpp): the identity texts,
// standard sizes, fixed limits, constants and pile-up coefficients; the seeds from the file
// "iseed" of the working directory (or the clock, or 12345 and 67890); the pile-up speed from
// the file "pilespeed". Runs once at start-up, before the run options are read.
void FUNDAMENTAL();

// Reads the engine directory from PATHQVR into `enginedir`; a value of 200 characters without
// a blank is taken to be cut off, and stops the run.
void ENVVAR();

// The path of a reference-data file of the engine directory: the directory without trailing
// blanks, "/" and `name`; the bare name (the working directory) when the directory begins with
// a blank.
std::string reference_path(std::string_view name);

}  // namespace qvr
