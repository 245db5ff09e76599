#pragma once
// The spectrum format writer: a loaded spectrum of the current sample rewritten as a plain
// single-column file (one count per channel), its data-format code switched to the code
// chosen, and the geometry editor opened with that code. The former file is kept as
// <name>.bak, and a code whose nominal channel count is below the spectrum's is refused.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

// The lines of the single-column layout: channels 1 to nchan, each count as the short
// single-precision text with its leading blank for values not negative, a trailing blank
// and a line feed ("." whatever the locale).
std::string SingleColumnText(const vb::Array<float>& counts, int nchan);

// The nominal channel count of a code the writer writes (0: 512, 6: 1024, 25: 2048); 0 for
// any other code.
int SingleColumnChannels(int code);

enum class SaveSpecOutcome {
    NotImplemented,   // a code the writer does not write
    Refused,          // the code holds fewer channels than the spectrum
    Cancelled,        // the overwrite question was answered Cancel
    Failed,           // "Problem writing file"
    WrittenNoEditor,  // written; the geometry is not in the main window's list (close)
    Written,          // written, and the geometry editor opened with the code
};

// write01: writes the spectrum SpecView[spectrum] into the file name (relative to the data
// directory) in code; on success the spectrum's Format becomes code, the main window's
// geometry list selects its geometry and the editor opens on it with code.
SaveSpecOutcome SaveSpecWrite01(const std::string& name, int code, int spectrum);

}  // namespace Mod
