/*
 * Builds file names from the shared BatchName, CurSample and Samples, with SampleCode supplying
 * the part that tells samples apart. Several functions write resolved values back through their
 * reference parameters, so callers see which sample, length or kind was really used. The isotope
 * helpers work as a pair: TakeDigit leaves the digit it found in heldDigit, and LeadingNumber
 * reads it at once.
 */
#include "frontend/main/sample_names.hpp"

#include <cmath>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"

namespace Mod {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A batch name shorter than three characters is used whole, and an empty one gives an empty
// prefix.
std::string prefix() {
    return BatchName.substr(0, 3);
}

// Changes only when TakeDigit returns true; after a false result it still holds the earlier digit.
int heldDigit = 0;

}  // namespace

std::string SampleCode(std::int16_t n) {
    if (n < 0) return {};
    if (n < 10) return "0" + std::to_string(n);
    if (n < 100) return std::to_string(n);
    if (n < 360) {
        static const char* letters = "abcdefghijklmnopqrstuvwxyz";
        // Tens above 100 pick the letter and the units follow: 237 gives index 13, so "n7".
        return std::string(1, letters[(n - 100) / 10]) + std::to_string(n % 10);
    }
    if (n < 1000) return std::to_string(n % 10);
    return "00";
}

std::string SampleFileName(std::int16_t& length, std::int16_t& sample, const std::string& middle) {
    if (sample == 0) sample = CurSample;
    if (length == 0) length = 3;
    // Comes after the default of 3, so a batch name "AB" turns a length of 0 into 2.
    if (BatchName.size() < 3) length = static_cast<std::int16_t>(BatchName.size());
    // A negative length must become 0 here; cast directly it would be huge and take the whole
    // batch name.
    std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length);
    return BatchName.substr(0, n) + middle + SampleCode(sample);
}

std::string SamplePRFname(std::int16_t& length, std::int16_t& sample) {
    return SampleFileName(length, sample, "") + ".prf";
}

// A sample of 0 is written back to the caller as CurSample. Batch "ABCD" with sample 7 gives
// "ABCpeak07.pe".
std::string PeakFileName(std::int16_t& sample) {
    std::int16_t length = 3;
    return SampleFileName(length, sample, "peak") + ".pe";
}

std::string BestStructName(std::int16_t mode, bool elementWise) {
    const std::string c = SampleCode(CurSample);
    if (!elementWise) return prefix() + "p" + c + ".dat";
    // For batch "ABC" and sample 12 the names are "ABCp12.dat" when not element-wise,
    // "ABCp1e2.dat" for mode -1 and "ABCpe12.dat" for other modes. The size test keeps
    // one-character and empty codes away from the split, which needs two characters.
    if (mode != -1 || c.size() < 2) return prefix() + "pe" + c + ".dat";
    return prefix() + "p" + c.substr(0, 1) + "e" + c.substr(1, 1) + ".dat";
}

std::string SPXname(std::string& kind, std::int16_t sample, std::int16_t spectrum) {
    // Only the code and the spectrum count use this resolved number; the range check and the "ord"
    // case look at sample as passed.
    const std::int16_t which = sample == 0 ? CurSample : sample;
    const std::string s = SampleCode(which);
    const std::string f = SampleCode(spectrum);
    if (sample < 0 || sample > NumSamples) return {};
    if (lower(kind) == "geo") {
        // Stays 0 when the sample has no entry in Samples, so any positive spectrum is then
        // refused.
        std::int16_t count = 0;
        if (which >= 0 && static_cast<std::size_t>(which) < Samples.size())
            count = Samples[static_cast<std::size_t>(which)].NumSpectra;
        if (spectrum > count) {
            ShowWarning("", "SPXname warning: FileNumber = " + std::to_string(spectrum) +
                                "; number of expts = " + std::to_string(count));
            return {};
        }
        if (spectrum == 0) {
            ShowWarning("Spectrum (and associated GEO file) not specified", "SPXname warning");
            return {};
        }
        if (spectrum < 0) {
            ShowWarning("Spectrum number < 0 illegal!",
                        "SPXname warning: FileNumber = " + std::to_string(spectrum));
            return {};
        }
    }
    // The dot is written back to the caller, so kind must be set afresh before each call: a second
    // call with ".geo" would make "..geo" and return an empty name. The refusals above leave kind
    // unchanged.
    kind = "." + kind;
    const std::string p = prefix();
    const std::string k = lower(kind);
    if (k == ".spx" || k == ".spc") return p + kind;
    if (k == ".str") return p + "S" + s + kind;
    // Batch "ABC", sample 2 and spectrum 1 with kind "geo" give "ABCG0201.geo".
    if (k == ".geo") return p + "G" + s + f + kind;
    if (k == ".prf" || k == ".res") return p + s + kind;
    if (k == ".ord") {
        if (sample <= 0) return "QVRPRF.ORD";
        return lower(p) + "PRF" + lower(s) + upper(kind);
    }
    return {};
}

std::string SplitPath(std::string& path, bool directoryWanted) {
    if (path.empty()) return {};
    path = Trim(path);
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string::npos) return directoryWanted ? std::string() : path;
    return directoryWanted ? path.substr(0, sep) : path.substr(sep + 1);
}

std::string SplitExt(const std::string& name, std::string& extension) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    // Written before name is read again, so name and extension must be different strings.
    extension = name.substr(dot + 1);
    return name.substr(0, dot);
}

std::string AutoRangeText(bool on) {
    return std::string("Auto-ranging is now ") + (on ? "ON" : "OFF");
}

namespace QVRcontrol {

std::int16_t LeadingNumber(const std::string& word, std::string& rest) {
    // Only the length of rest counts; its characters are not compared with the word. A rest as
    // long as the word or longer leaves no number and gives 0.
    if (!rest.empty()) {
        if (rest.size() >= word.size()) return 0;
        double v = std::nearbyint(vb::Val(word.substr(0, word.size() - rest.size())));
        if (v > 32767 || v < -32768) return 0;
        return static_cast<std::int16_t>(v);
    }
    // A word of more than five characters gives 0 and an empty rest.
    rest = word.size() > 5 ? std::string() : word;
    int result = 0;
    // TakeDigit looks at the first character only, so each digit is erased once used: "12C" runs
    // through 1 and 12 and leaves "C".
    while (TakeDigit(rest)) {
        result = result * 10 + heldDigit;
        rest.erase(0, 1);
    }
    return static_cast<std::int16_t>(result);
}

bool TakeDigit(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    heldDigit = text[0] - '0';
    return true;
}

}  // namespace QVRcontrol

}  // namespace Mod
