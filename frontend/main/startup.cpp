// The start-up's window-free reckoning: versions, captions, the splash wait and the glossary.

#include "frontend/main/startup.hpp"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::string TalvoVersion() {
    return std::to_string(kTalvoMajor) + "." + std::to_string(kTalvoMinor) + "." +
           std::to_string(kTalvoRevision);
}

std::string EngineVersionItem(const std::string& banner) {
    std::string rest = banner;
    std::string separator;
    // The first call only takes the leading name off rest. The separator is emptied before the
    // second call, so that one starts with the same arguments as the first.
    NextItem(rest, separator);
    separator.clear();
    return NextItem(rest, separator);
}

std::int16_t EngineVersionNumber(const std::string& version, std::int16_t major) {
    const auto dot = version.find('.');
    if (dot == std::string::npos) throw std::invalid_argument("no point in " + version);
    // The number is found by cutting from the end until the remainder is numeric: "6i" becomes
    // "6". If nothing is left, the version is refused.
    std::string minor = version.substr(dot + 1);
    while (!minor.empty() && !vb::IsNumeric(minor)) minor.pop_back();
    if (minor.empty()) throw std::invalid_argument("no number behind the point of " + version);
    const long number = std::lround(vb::Val(minor));
    const int letter =
        std::toupper(static_cast<unsigned char>(version.back())) - static_cast<int>('A') + 1;
    return static_cast<std::int16_t>(major * 1000 + 100 * number + letter);
}

std::string FrameCaption(const std::string& version, const std::string& comments) {
    std::string note;
    std::string lower;
    // The lowered copy serves only the prefix test; the note is cut from the original and keeps
    // its capitals. The cast matters because tolower is undefined for negative char values.
    for (char c : comments) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("rev:", 0) == 0) {
        std::string rest = comments.substr(4);
        std::string separator;
        note = " (rev: " + NextItem(rest, separator) + ")";
    }
    return "Talvo v" + TalvoVersion() + note + ":  running QVR version " + version;
}

bool SplashWaitOver(double shownAt, double now) {
    // Shown at 100.4 the wait ends at 101, shown at 100.6 at 102, so it lasts between half a
    // second and one and a half.
    const double end = std::floor(shownAt + 0.5) + 1.0;
    // A smaller clock value means midnight has passed. Shown at 86399.8, the end is 86401, which a
    // clock reading of 1.0 reaches as 86401.
    if (now < shownAt) now += 86400.0;
    return now >= end;
}

std::string GlossaryVersionOf(const std::string& path) {
    const std::string notFound = path + " not found";
    const auto lines = platform::readLines(platform::resolveCase(path));
    if (!lines) return notFound;
    for (const std::string& line : *lines) {
        if (line.find("Glossary") == std::string::npos) continue;
        const auto open = line.find('(');
        // The first line with "Glossary" decides: without a bracket there, later lines are not
        // tried.
        if (open == std::string::npos) return notFound;
        std::string text = line.substr(open + 1);
        const auto close = text.find(')');
        if (close != std::string::npos) text = text.substr(0, close);
        return "Glossary for " + text;
    }
    return notFound;
}

}  // namespace Mod
