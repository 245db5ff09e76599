#pragma once
// The checks of profile files against their structure files before the engine starts from a
// profile: a plausibility test of the text (line and item counts, a few numbers), never a
// change of a file.

#include <cstdint>
#include <string>

namespace Mod {

// sample > 0: that sample; else every sample of the batch (Techen.RunBatch) or the samples
// selected in qvr.ord. True when every profile checked passes. quiet hides the problems of
// qvr.ord itself. A selected sample without its own profile is checked against qvr.prf.
bool CheckProfileFiles(std::int16_t sample, bool quiet);
// One profile against one structure file (".prf" and ".str" appended to the caller's names
// where missing); sample names the sample in the message title. False after the fault was
// shown.
bool chkPRF(std::string& prfName, std::string& strName, std::int16_t sample);

}  // namespace Mod
