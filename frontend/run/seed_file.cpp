#include "frontend/run/seed_file.hpp"

#include <cmath>
#include <optional>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::string FindSeedFile() {
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, "ISEED"));
    return platform::fileExists(path) ? path : std::string();
}

namespace {

// A whole number as the engine reads one: an optional sign and digits, within 32 bits.
bool wholeNumber(const std::string& word, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    if (i >= word.size()) return false;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
        if (v > limit) return false;
    }
    value = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

}  // namespace

bool ReadSeeds(const std::string& path, Seeds& seeds) {
    // The engine stops on a seed file whose first two items are not whole numbers: such a file
    // is not read as seeds here either, so that no save turns it into a run with other seeds.
    const std::optional<std::string> text = platform::readText(path);
    if (!text) return false;
    Seeds read{};
    std::size_t got = 0;
    std::string word;
    auto take = [&]() {
        if (word.empty() || got >= read.size()) return true;
        if (!wholeNumber(word, read[got])) return false;
        ++got;
        word.clear();
        return true;
    };
    for (const char c : *text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!take()) return false;
        } else {
            word += c;
        }
    }
    if (!take() || got < read.size()) return false;
    seeds = read;
    return true;
}

std::string WriteSeeds(const Seeds& seeds) {
    return ReplaceFile(platform::joinPath(FilePath, "ISEED"),
                       std::to_string(seeds[0]) + "," + std::to_string(seeds[1]) + "\n");
}

SeedOption OptionOfSeeds(const Seeds& seeds) {
    // The engine takes its seeds from the clock when either is zero.
    return seeds[0] != 0 && seeds[1] != 0 ? SeedOption::Custom : SeedOption::Random;
}

Seeds SeedsOfOption(SeedOption option) {
    return option == SeedOption::Random ? Seeds{0, 0} : kDefaultSeeds;
}

std::int32_t SeedOfText(const std::string& text) {
    const double v = vb::Val(text);
    if (!(std::fabs(v) < 2147483647.0)) return 0;
    return vb::CLng(v);
}

}  // namespace Mod
