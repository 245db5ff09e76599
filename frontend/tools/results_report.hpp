#pragma once
// The engine's per-sample report as the results viewer and its commands read it: the report's
// name, its lines (CR, LF or CR LF ends alike, a last line without an end kept), whether the
// report of the current sample is there, and the one forward pass that finds lines by two keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// The first three characters of BatchName (all when shorter), the sample code of sample
// (0: CurSample) and ".res": "abc12.res", "abca5.res". A bare name, looked for in FilePath.
std::string ReportFileName(std::int16_t sample = 0);

enum class ReportRead { Read, Missing, Failed };
// The lines of the named report (a bare name is taken in FilePath; the name is resolved
// without regard to case). Missing leaves lines as they were; Failed (the file exists but
// cannot be read) leaves them empty.
ReportRead ReadReportFile(const std::string& name, std::vector<std::string>& lines);

// The report check of the write-back commands: the path of the current sample's report when
// FilePath holds a file of that name (letter case aside), else empty.
std::string FindReport(const std::string& name);

// The first item of a text as Mod.NextItem takes it with its default separators.
std::string FirstItem(std::string text);

// True when line holds both keys, letter case ignored; an empty key is in every line.
bool HoldsKeys(const std::string& line, const std::string& key1, const std::string& key2);

// A report read forward once and never rewound.
class ReportScan {
  public:
    explicit ReportScan(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // Reads on to the next line holding both keys; false at the end of the report, and every
    // later call is false too.
    bool next(const std::string& key1, const std::string& key2, std::string& line);
    // The lines read so far: after a find, the 1-based number of the line found (its index in
    // the viewer's list + 1).
    int linesRead() const { return static_cast<int>(pos_); }
    // As next, but the search ends, and the stop line stays unread, at the next line holding
    // both stop keys.
    bool nextBefore(const std::string& key1, const std::string& key2, const std::string& stop1,
                    const std::string& stop2, std::string& line);

  private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// The keys of the report lines the commands look for.
inline constexpr const char* kSpectrumKey1 = "File:";
inline constexpr const char* kSpectrumKey2 = ":";
inline constexpr const char* kCalibrationKey1 = "Charge =";
inline constexpr const char* kCalibrationKey2 = "uC";
inline constexpr const char* kPolynomialKey = "polynomial:";

}  // namespace Mod
