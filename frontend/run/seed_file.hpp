#pragma once
// The seed file ISEED of the data directory: two seeds on one line, "a,b". No file means the
// engine's built-in seeds 12345 and 67890; a zero among them asks for random seeds (the engine
// takes them from the clock).

#include <array>
#include <cstdint>
#include <string>

namespace Mod {

using Seeds = std::array<std::int32_t, 2>;
inline constexpr Seeds kDefaultSeeds{12345, 67890};

// The options of the seed window.
enum class SeedOption { None = -1, Default = 0, Random = 1, Custom = 2 };

// The seed file of the data directory, whatever the letter case of its name; empty when
// there is none.
std::string FindSeedFile();
// The two seeds of a file, its first two items separated by commas or blanks; false when the
// file cannot be opened or they are not two whole numbers of 32 bits (the engine stops on it).
bool ReadSeeds(const std::string& path, Seeds& seeds);
// FilePath/ISEED replaced by "a,b"; the reason of a failure, empty on success.
std::string WriteSeeds(const Seeds& seeds);
// The option the seeds of a read file stand for: Custom when neither is 0, else Random.
SeedOption OptionOfSeeds(const Seeds& seeds);
// The seeds an option sets: 0 and 0 for Random, the defaults otherwise.
Seeds SeedsOfOption(SeedOption option);
// A typed seed: its text's value rounded to a whole number, 0 for a text that is no number
// (and for one beyond 32 bits).
std::int32_t SeedOfText(const std::string& text);

}  // namespace Mod
