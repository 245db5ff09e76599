#include "frontend/run/seed_file.hpp"

#include <cmath>
#include <exception>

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

bool ReadSeeds(const std::string& path, Seeds& seeds) {
    int n = 0;
    try {
        n = vb::FreeFile();
        vb::Open(path, vb::OpenMode::Input, n);
        Seeds read{};
        for (std::int32_t& s : read) s = vb::CLng(vb::InputNumber(n));
        vb::Close(n);
        seeds = read;
        return true;
    } catch (const std::exception&) {
        if (n > 0) vb::Close(n);
        return false;
    }
}

std::string WriteSeeds(const Seeds& seeds) {
    return ReplaceFile(platform::joinPath(FilePath, "ISEED"),
                       std::to_string(seeds[0]) + "," + std::to_string(seeds[1]) + "\n");
}

SeedOption OptionOfSeeds(const Seeds& seeds) {
    return seeds[0] != 0 || seeds[1] != 0 ? SeedOption::Custom : SeedOption::Random;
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
