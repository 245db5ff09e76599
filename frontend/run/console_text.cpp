/*
 * Turns raw console and log output into lists of lines for display. ConsoleLines does the
 * splitting for both users. ConsoleCopy::refresh copies the engine's output on each call but hands
 * back text only when the remembered line count or time has changed, while ReadSampleLog reads one
 * log afresh each time and keeps no state.
 */
#include "frontend/run/console_text.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/mod_helpers.hpp"

namespace Mod {

namespace {

// The largest log the window lists.
constexpr std::int64_t kLogLimit = 32767;
// The copy's lines are counted up to this many.
constexpr std::int16_t kCountLimit = 10001;

}  // namespace

// Blank lines are kept: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> ConsoleLines(const std::string& text, bool keepUnended) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR CR LF and CR LF are one end, as is a lone CR or LF.
            if (c == '\r' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n')
                i += 2;
            else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i += 1;
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    if (open && keepUnended) lines.push_back(line);
    return lines;
}

ConsoleCopy::Refresh ConsoleCopy::refresh() {
    Refresh r;
    const std::string out = platform::resolveCase(platform::joinPath(FilePath, "QVRDOS.out"));
    const std::string copy = platform::joinPath(FilePath, "QVRDOS1.out");
    std::int16_t count = 0;
    // Counted before the copy is overwritten, so growth within one second shows up one call later:
    // if 10 lines become 12, this call still counts 10 and the next one reloads on 12.
    if (platform::fileExists(copy)) count = std::min(CountLines(copy), kCountLimit);
    if (!platform::fileExists(out)) return r;
    r.present = true;
    platform::copyFile(out, copy, true);
    r.fileTime = FileDate(out);
    // Dates count in days; rounding to whole seconds keeps floating-point noise from looking like
    // a change.
    const bool otherSecond = std::llround(r.fileTime * 86400) != std::llround(shownTime_ * 86400);
    if (count != shownCount_ || otherSecond) {
        shownCount_ = count;
        shownTime_ = r.fileTime;
        r.reload = true;
        const auto text = platform::readText(copy);
        std::string joined;
        if (text) {
            const auto lines = ConsoleLines(*text);
            for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
        }
        r.text = joined;
    }
    return r;
}

void ConsoleCopy::restart() {
    // A count of -1 differs even from the 0 that stands for a missing copy.
    shownTime_ = 0;
    shownCount_ = -1;
}

std::string SampleLogName() {
    std::int16_t length = 3, sample = 0;
    return SampleFileName(length, sample, "") + ".log";
}

LogRead ReadSampleLog(const std::string& name, std::vector<std::string>& lines) {
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, name));
    const auto size = platform::fileSize(path);
    if (!size) return LogRead::Missing;
    lines.clear();
    // The size is tested before reading: 32767 bytes still load, 32768 do not, and the caller's
    // lines are already emptied.
    if (*size > kLogLimit) return LogRead::TooLarge;
    const auto text = platform::readText(path);
    if (!text) return LogRead::Missing;
    lines = ConsoleLines(*text, false);
    return LogRead::Read;
}

}  // namespace Mod
