/*
 * Finds, reads and searches the per-sample report files. Names go through inDataFolder, which
 * settles the folder and letter case before the disk is touched. ReadReportFile supplies the lines
 * that a ReportScan then walks forward, with HoldsKeys deciding which of them match.
 */
#include "frontend/tools/results_report.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"

namespace Mod {

std::string ReportFileName(std::int16_t sample) {
    std::int16_t length = 3;
    return SampleFileName(length, sample, "") + ".res";
}

namespace {

// A name that already has a folder stays there, so a path FindReport returned with its folder is
// not joined to FilePath again.
std::string inDataFolder(const std::string& name) {
    const std::string p = platform::normalizeSeparators(name);
    if (p.find('/') != std::string::npos) return platform::resolveCase(p);
    return platform::resolveCase(platform::joinPath(FilePath, p));
}

}  // namespace

ReportRead ReadReportFile(const std::string& name, std::vector<std::string>& lines) {
    const std::string path = inDataFolder(name);
    if (!platform::fileExists(path)) return ReportRead::Missing;
    const auto text = platform::readText(path);
    lines.clear();
    if (!text) return ReportRead::Failed;
    lines = platform::splitLines(*text);
    return ReportRead::Read;
}

std::string FindReport(const std::string& name) {
    const std::string path = inDataFolder(name);
    return platform::fileExists(path) ? path : std::string();
}

// Taken by value because NextItem cuts the item off the text it is given.
std::string FirstItem(std::string text) {
    std::string separator;
    return NextItem(text, separator);
}

bool HoldsKeys(const std::string& line, const std::string& key1, const std::string& key2) {
    const std::string lower = LowerText(line);
    // The keys may overlap and stand in any order: "File:" alone satisfies the pair "File:" and
    // ":".
    return lower.find(LowerText(key1)) != std::string::npos &&
           lower.find(LowerText(key2)) != std::string::npos;
}

bool ReportScan::next(const std::string& key1, const std::string& key2, std::string& line) {
    while (!ended_ && pos_ < lines_.size()) {
        // The position moves on before the test, so a found line is used up: a match at index 4
        // leaves pos_ at 5.
        const std::string& candidate = lines_[pos_++];
        if (HoldsKeys(candidate, key1, key2)) {
            line = candidate;
            return true;
        }
    }
    ended_ = true;
    return false;
}

bool ReportScan::nextBefore(const std::string& key1, const std::string& key2,
                            const std::string& stop1, const std::string& stop2, std::string& line) {
    while (!ended_ && pos_ < lines_.size()) {
        const std::string& candidate = lines_[pos_];
        // The stop test comes first, so a line holding both pairs of keys counts as a stop. ended_
        // stays false here, and a later next starts with that stop line.
        if (HoldsKeys(candidate, stop1, stop2)) return false;
        ++pos_;
        if (HoldsKeys(candidate, key1, key2)) {
            line = candidate;
            return true;
        }
    }
    ended_ = true;
    return false;
}

}  // namespace Mod
