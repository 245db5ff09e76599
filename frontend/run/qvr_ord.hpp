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

// The marks of the first marks.size() samples as the engine selects them from FilePath/qvr.ord:
// one whole number per line (blank lines passed over, what follows the first item of a line
// ignored), a mark set exactly when its number is 1. The read ends at the end of the file or at
// a line whose first item is no whole number; the samples it does not reach are selected up to
// sample 99 and not after, so a missing file selects samples 1 to 99.
void ReadQvrOrd(std::vector<bool>& marks);
// The same from the text of such a file.
void QvrOrdMarks(const std::string& text, std::vector<bool>& marks);
// FilePath/qvr.ord replaced by one line per mark; the reason of a failure, empty on success.
std::string WriteQvrOrd(const std::vector<bool>& marks);
// Before a run of the engine's arguments that reads the selection: a missing qvr.ord written
// with the selection the engine takes without one (every sample, up to sample 99), one line a
// sample of the batch, for the engine would otherwise leave an empty file behind, which the
// checks of the next runs read as selecting no sample. The reason of a failure, else empty.
std::string WriteSelectionRunReads(const std::vector<std::string>& argv);
// True when exactly one of the marks is set and it is the current sample's (sample from 1).
bool OnlyCurrentMarked(const std::vector<bool>& marks, std::int16_t currentSample);

}  // namespace Mod
