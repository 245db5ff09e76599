#pragma once
// The one write rule of the front end, for every file that the engine or the front end reads
// back by name: a file of the folder whose name differs from the target only in letter case
// is replaced under its own spelling (a reader that finds names without regard to case would
// otherwise see only one of two files); a new file gets the name as given. The text goes into
// a temporary file beside the target, which is renamed over it once complete, so a failed
// write leaves the old file whole.

#include <string>
#include <string_view>
#include <vector>

namespace Mod {

// Where a failed replacement stopped: the temporary file could not be created (Open), or
// writing or renaming it failed (Write).
enum class ReplaceStage { None, Open, Write };

// Writes text (lines already ended by LF) as the file target. Returns the reason of a
// failure, empty on success; failedAt, when given, tells the stage.
std::string ReplaceFile(const std::string& target, std::string_view text,
                        ReplaceStage* failedAt = nullptr);
// The same with each line followed by LF.
std::string ReplaceFile(const std::string& target, const std::vector<std::string>& lines,
                        ReplaceStage* failedAt = nullptr);

}  // namespace Mod
