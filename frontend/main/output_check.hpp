#pragma once
// The check of a sample's engine output files against its report (.res): every file must
// carry the report's engine version and must not be older than the report. Problems are
// listed in "Report" + the sample code + ".txt" of the data directory, and the user is asked
// whether to see that list.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// Only while the engine found at start-up is of major version 9.
void CheckOutputFiles(std::int16_t& sample);

// One file, prefix + code + extension, where code is the sample code of number2 when it is
// not 0, else of number (empty for 0). Problem lines go to report; the counters grow. True
// when the file could not be checked (no version in its header, or it could not be read).
bool CheckOutputFile(const std::string& reportVersion, const std::string& reportStamp,
                     const std::string& prefix, const std::string& extension,
                     const std::string& label, std::int16_t number,
                     std::vector<std::string>& report, std::int16_t& versionProblems,
                     std::int16_t& stampProblems, std::int16_t number2 = 0);

// The engine version of a header line (the trimmed text before the first "run"), or empty.
std::string HeaderVersion(const std::string& line);

}  // namespace Mod
