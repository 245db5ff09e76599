/*
 * Reads and writes the sample selection qvr.ord and supplies the captions of its editor.
 * QvrOrdMarks holds the reading rules and works on plain text; ReadQvrOrd feeds it the file, and
 * WriteSelectionRunReads feeds it an empty text to get the default selection. Marks are indexed
 * from 0 while sample numbers count from 1. The caller sizes the vector before a read, and that
 * size sets how many samples are looked at.
 */
#include "frontend/run/qvr_ord.hpp"

#include <exception>
#include <optional>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

bool ORDfollows = false;

std::string OrdSpeedCaption(const RunSettings& settings) {
    const std::string& s = settings.CMDspeed;
    if (s == "0") return "Sim, pup from data";
    if (s == "1") return "Ultra-fast";
    if (s == "2") return "Fast";
    if (s == "3") return "Normal";
    if (s == "4") return "Slow";
    if (s == "5") return "Ultra-slow";
    if (s == "6") return "Custom Cooling";
    if (s == "p") return "Sim, pup from sim";
    if (s == "x") return settings.FromQVRprf != 0 ? "Local min from QVR.PRF" : "Local min from bs.PRF";
    return "ERROR! Unknown speed!";
}

std::string OrdCustomCaption(std::int16_t flagoldb) {
    switch (flagoldb) {
        case 0: return "Pure SimAnn";
        case 1: return "SimAnn with Local Min";
        case 2: return "Local Min from QVR.PRF";
        case 3: return "Local SimAnn: QVR.PRF";
        case -1: return "Simulation: QVR.PRF";
        default: return "ERROR! Unknown value!";
    }
}

namespace {

// The samples the engine selects without a number of the file for them.
constexpr std::size_t kSelectedUpTo = 99;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isSeparator(char c) {
    return isBlank(c) || c == ',' || c == '/';
}

// Number and Null each use up one sample's mark; Bad uses up none and leaves that sample and the
// later ones to the default.
enum class Item { Number, Null, Bad };

// The first item of a line that is not blank: a whole number (a repeat count "r*" before it
// counts as the number it repeats), an empty item (a leading comma or slash, which leaves the
// entry as it was, that is unselected), or anything else, which ends the read.
Item firstItem(const std::string& line, std::size_t from, long long& value) {
    // The position must be that of a character that is not blank, inside the line; QvrOrdMarks
    // skips blanks and empty lines before the call.
    if (line[from] == ',' || line[from] == '/') return Item::Null;
    std::size_t end = from;
    while (end < line.size() && !isSeparator(line[end])) ++end;
    std::string item = line.substr(from, end - from);
    const std::size_t star = item.find('*');
    if (star != std::string::npos) {
        const std::string count = item.substr(0, star);
        // The count is cut to nine characters so that stoll stays in range. Its size is not used
        // further, since one line fills one mark: "3*1" selects one sample, not three.
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos ||
            std::stoll(count.substr(0, 9)) == 0)
            return Item::Bad;
        item = item.substr(star + 1);
        if (item.empty()) return Item::Null;
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
    // A sign without digits is refused, and the limit of ten digits keeps v well inside 64 bits,
    // so the 32-bit test below sees the true value.
    if (i >= item.size() || item.size() - i > 10) return Item::Bad;
    long long v = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9') return Item::Bad;
        v = v * 10 + (item[i] - '0');
    }
    value = negative ? -v : v;
    if (value < -2147483648LL || value > 2147483647LL) return Item::Bad;
    return Item::Number;
}

}  // namespace

// With four marks, the text "1", blank line, "0 5", "x" on separate lines gives 1 and 0 for the
// first two samples; "x" ends the read, and samples 3 and 4 are selected by default.
void QvrOrdMarks(const std::string& text, std::vector<bool>& marks) {
    std::size_t k = 0;
    std::size_t at = 0;
    while (k < marks.size() && at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // Steps over one line end, be it CR, LF or CR LF. A last line without a line end is read
        // too.
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        std::size_t from = 0;
        while (from < line.size() && isBlank(line[from])) ++from;
        if (from >= line.size()) continue;
        long long value = 0;
        const Item item = firstItem(line, from, value);
        if (item == Item::Bad) break;
        // The index moves on only here, so blank lines use up no sample. Any number other than 1,
        // such as 2 or -1, leaves the sample unselected.
        marks[k++] = item == Item::Number && value == 1;
    }
    for (; k < marks.size(); ++k) marks[k] = k < kSelectedUpTo;
}

void ReadQvrOrd(std::vector<bool>& marks) {
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, "qvr.ord"));
    std::string text;
    // A file that cannot be read leaves the text empty, which gives the default selection and no
    // error.
    if (std::optional<std::vector<std::string>> lines = platform::readLines(path)) {
        for (const std::string& line : *lines) text += line + "\n";
    }
    QvrOrdMarks(text, marks);
}

std::string WriteQvrOrd(const std::vector<bool>& marks) {
    std::string text;
    for (bool m : marks) text += m ? "1\n" : "0\n";
    // The whole file is replaced, so marks of an earlier, longer batch do not stay behind.
    return ReplaceFile(platform::joinPath(FilePath, "qvr.ord"), text);
}

std::string WriteSelectionRunReads(const std::vector<std::string>& argv) {
    // The engine, its batch, the speed and five flags, then the selection letter: "n", or
    // none, runs the whole batch and reads no selection.
    constexpr std::size_t kSelection = 8;
    // An empty result means either that nothing had to be written or that the write succeeded;
    // only a failed write gives a text.
    if (argv.size() <= kSelection || argv[kSelection].empty()) return {};
    const char letter = argv[kSelection][0];
    if (letter == 'n' || letter == ' ' || NumSamples < 1) return {};
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, "qvr.ord"));
    // An existing file is left alone whatever it holds, so a selection made by the user is not
    // overwritten.
    if (platform::fileExists(path)) return {};
    std::vector<bool> marks(static_cast<std::size_t>(NumSamples));
    QvrOrdMarks("", marks);
    return WriteQvrOrd(marks);
}

bool OnlyCurrentMarked(const std::vector<bool>& marks, std::int16_t currentSample) {
    int count = 0;
    for (bool m : marks) count += m ? 1 : 0;
    // The range test stands before the indexing, so a current sample of 0 or one past the marks
    // gives false. Marks 0, 1, 0 give true for sample 2 only.
    return count == 1 && currentSample >= 1 && currentSample <= static_cast<int>(marks.size()) &&
           marks[currentSample - 1];
}

}  // namespace Mod
