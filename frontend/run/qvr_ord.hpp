#pragma once
// The sample selection qvr.ord of the data directory: one line "1" or "0" per sample of the
// batch, and ORDfollows, which lets the selection follow the current sample.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/run/run_settings.hpp"

namespace Mod {

// True when, at the last opening or save of the selection editor, the current sample alone
// was selected.
extern bool ORDfollows;

// The caption of the selection editor's speed label for the run settings.
std::string OrdSpeedCaption(const RunSettings& settings);
// The caption of its custom-mode label for the mode code Flagoldb.
std::string OrdCustomCaption(std::int16_t flagoldb);

// Reads the marks of the first marks.size() samples from FilePath/qvr.ord: a mark is set
// exactly when its number is 1. A missing file or too few numbers end the read; the marks not
// read stay as they were.
void ReadQvrOrd(std::vector<bool>& marks);
// FilePath/qvr.ord replaced by one line per mark; the reason of a failure, empty on success.
std::string WriteQvrOrd(const std::vector<bool>& marks);
// True when exactly one of the marks is set and it is the current sample's (sample from 1).
bool OnlyCurrentMarked(const std::vector<bool>& marks, std::int16_t currentSample);

}  // namespace Mod
