#pragma once
// File services: existence, time stamps, case-blind name resolution, path joining, deletion
// by pattern and the check of names built from input text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvr::platform {

// True when `path` names an existing file that is not a directory.
bool file_exists(const std::string& path);
// True when `path` names an existing directory.
bool directory_exists(const std::string& path);

// Modification time (nanosecond resolution) and size of a file.
struct FileStamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of `path`, or nothing when it doesn't exist.
std::optional<FileStamp> file_stamp(const std::string& path);
// True when `a` is strictly newer than `b`, comparing the full resolution.
bool newer_than(const FileStamp& a, const FileStamp& b);

// Turns both `\` and `/` of a name read from input into `/`.
std::string normalize_separators(std::string_view name);

// Resolves a name the way a case-blind file system would: separators are normalized; when
// the exact path doesn't exist, each component that doesn't exist as spelled is matched
// against its folder's entries ignoring ASCII case. Returns the path that exists, or the
// normalized name when no match is found (so opening it fails with the name as given).
std::string resolve_case_blind(std::string_view name);

// The name to write a file under: the name `resolve_case_blind` finds when the file exists
// under any case; otherwise the folders that exist under another case are taken as found and
// the rest is kept as spelled, so that a new file joins the folder a reader finds rather than
// a second folder of another case.
std::string resolve_case_blind_for_writing(std::string_view name);

// Joins two paths with `/`. An empty folder means the working directory: the name alone.
std::string join_path(std::string_view folder, std::string_view name);

// True when `name` matches `pattern` ignoring ASCII case; `*` stands for any run of
// characters, `?` for one character.
bool matches_pattern(std::string_view name, std::string_view pattern);

// Deletes the regular files of `folder` (empty: the working directory) whose names match
// `pattern`; subfolders and what they hold are never touched. The folder is listed directly,
// no shell is involved. Returns the number of files removed.
int delete_matching(const std::string& folder, std::string_view pattern);

// True when a name built from input text is safe to use as one file or folder name: not
// empty, only letters, digits and `.`, `_`, `-`, `+`, no separator and no `..`.
bool is_safe_name(std::string_view name);
// Stops the run with a message naming `what` and the name unless `is_safe_name(name)`.
void require_safe_name(std::string_view name, std::string_view what);

}  // namespace qvr::platform
