#pragma once
// Names of the per-sample and per-spectrum files of the current batch, as the engine builds
// them from a prefix of the batch name, a kind and two-character sample codes; small path
// helpers; the split of an isotope word into its mass number and the rest.

#include <cstdint>
#include <string>

namespace Mod {

// "07", "42", "a0" (100) .. "z9" (359); the units digit for 360..999, "00" from 1000, empty
// below 0.
std::string SampleCode(std::int16_t n);
// The first `length` characters of BatchName + middle + the code of sample. A sample of 0
// becomes CurSample, a length of 0 becomes 3, and a length longer than BatchName its length
// (all written back).
std::string SampleFileName(std::int16_t& length, std::int16_t& sample, const std::string& middle);
std::string SamplePRFname(std::int16_t& length, std::int16_t& sample);
std::string PeakFileName(std::int16_t& sample);
std::string BestStructName(std::int16_t mode, bool elementWise);
// kind "spx", "spc", "str", "geo", "prf", "res", "ord" (any case; becomes "." + kind).
std::string SPXname(std::string& kind, std::int16_t sample, std::int16_t spectrum);
// The directory part (before the last "\" or "/") or the file-name part; path is trimmed.
std::string SplitPath(std::string& path, bool directoryWanted);
// The text before the last "."; extension gets the text after it (unchanged when no dot).
std::string SplitExt(const std::string& name, std::string& extension);
std::string AutoRangeText(bool on);

namespace QVRcontrol {
// The number at the start of an isotope word ("12C": 12, rest "C"); with a rest given, the
// value of the word less that many trailing characters ("13C" with rest "C": 13).
std::int16_t LeadingNumber(const std::string& word, std::string& rest);
// True when the first character is a digit; the digit is kept for LeadingNumber.
bool TakeDigit(const std::string& text);
}  // namespace QVRcontrol

}  // namespace Mod
