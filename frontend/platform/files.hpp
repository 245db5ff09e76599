#pragma once
// Files and folders: existence, sizes, nanosecond stamps, rename, delete, copy, case-blind
// names, listing by patterns, and reading and writing text lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A name read from a file may use "\" or "/"; both become "/".
std::string normalizeSeparators(std::string_view name);
// Folder and name joined with one "/"; an empty folder gives the name.
std::string joinPath(std::string_view folder, std::string_view name);
// The folder part (empty when none) and the name part of a path.
std::string folderOf(std::string_view path);
std::string nameOf(std::string_view path);

bool fileExists(const std::string& path);  // a regular file (or a link to one)
bool directoryExists(const std::string& path);
std::optional<std::int64_t> fileSize(const std::string& path);

// The modification time in nanoseconds since 1970 and what identifies the file's contents.
struct FileStamp {
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);
// Sets the modification time (nanoseconds since 1970); false on failure.
bool setFileTime(const std::string& path, std::int64_t mtimeNs);

// Each returns false and leaves `error` (when given) with the reason on failure.
bool renameFile(const std::string& from, const std::string& to, std::string* error = nullptr);
bool deleteFile(const std::string& path, std::string* error = nullptr);
bool copyFile(const std::string& from, const std::string& to, bool overwrite = true,
              std::string* error = nullptr);
bool makeDirectories(const std::string& path, std::string* error = nullptr);

// The existing file or folder that a name means: the exact name when it exists, else the one
// entry of its folder whose name equals it without regard to case (the first in byte order
// when several do). Returns the name unchanged when nothing matches.
std::string resolveCase(std::string_view path);

// "*" any run, "?" one character, compared without regard to case.
bool matchesPattern(std::string_view name, std::string_view pattern);

enum class ListKind { Files, Folders };
// The entries of a folder that match one of the patterns joined by ";" ("*.spc;*.spx"; an
// empty pattern list means "*"), sorted without regard to case. Names only, not paths.
std::vector<std::string> listFolder(const std::string& folder, std::string_view patterns,
                                    ListKind kind = ListKind::Files);

// Deletes the files of a folder that match the patterns (as listFolder), by listing the folder;
// returns how many were deleted. Folders are never deleted.
int deleteMatching(const std::string& folder, std::string_view patterns);

// A name built from input text (a cache or result file name) may hold only letters, digits
// and "._-+,()[]{}" and no "..": no folder part can slip in.
bool isSafeName(std::string_view name);

// The lines of a text file, with LF, CRLF or CR ends; a last line without an end counts,
// an end at the very end adds no empty line. std::nullopt when the file cannot be read.
// Both readers look the name up without regard to case when it does not exist as given.
std::optional<std::vector<std::string>> readLines(const std::string& path);
std::optional<std::string> readText(const std::string& path);
// Splits a text into lines the same way.
std::vector<std::string> splitLines(std::string_view text);
// Writes each line followed by LF; false on failure.
bool writeLines(const std::string& path, const std::vector<std::string>& lines);
bool writeText(const std::string& path, std::string_view text);

}  // namespace platform
