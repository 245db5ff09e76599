/*
 * Answers questions about paths and names by asking the file system directly, and keeps no state
 * between calls. Case-blind lookup first tries the name as spelled, then walks it component by
 * component, comparing sorted folder listings under ASCII case folding. Deletion by pattern uses
 * the same listing and folding, so both agree on what counts as the same letter. An empty folder
 * string means the working directory throughout, which lets relative names be built up from
 * nothing.
 */
#include "engine/platform/files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/stop.hpp"

namespace qvr::platform {

namespace {

// Folds ASCII letters only, independent of locale; bytes of multi-byte characters compare exactly.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_case_blind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Uses lstat, so a link whose target is missing still counts as present and its spelling is kept.
bool path_present(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry names of a folder, without "." and "..", sorted so that a choice between
// several case-blind matches is always the same.
std::vector<std::string> list_folder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that can't be opened reads as empty: name lookup then finds no match and deletion
    // removes nothing.
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name(entry->d_name);
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// stat follows links, so a link to a folder is not a file here, and a dangling link is neither
// file nor folder.
bool file_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directory_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    s.size = static_cast<std::uint64_t>(st.st_size);
    return s;
}

// Nanoseconds decide only when the seconds are equal; size plays no part, so equal times are not
// newer in either direction.
bool newer_than(const FileStamp& a, const FileStamp& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.nanoseconds > b.nanoseconds;
}

std::string normalize_separators(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

namespace {

// The components of `wanted` resolved one by one; at the first one that exists under no case,
// the whole name as given (`keep_rest` false) or the resolved folders followed by the rest as
// spelled (`keep_rest` true).
std::string resolve_components(const std::string& wanted, bool keep_rest) {
    // A leading slash must be kept here, because the loop skips empty components and would turn an
    // absolute name into a relative one.
    std::string current = wanted.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos <= wanted.size()) {
        std::size_t end = wanted.find('/', pos);
        if (end == std::string::npos) end = wanted.size();
        const std::string part = wanted.substr(pos, end - pos);
        pos = end + 1;
        // Doubled and trailing slashes give empty components, which add nothing to the path.
        if (part.empty()) continue;
        const std::string exact = join_path(current, part);
        if (path_present(exact)) {
            current = exact;
            continue;
        }
        std::string found;
        // list_folder leaves out these two names, so a search for them could not succeed.
        if (part != "." && part != "..") {
            for (const std::string& entry : list_folder(current)) {
                // The first match in sorted order wins and is not revisited: with both "DATA" and
                // "Data" present, "data" resolves to "DATA" even if a later component exists only
                // under "Data".
                if (equal_case_blind(entry, part)) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.empty()) {
            if (!keep_rest) return wanted;
            // pos is already past the separator, so stepping back by the part's length plus one
            // gives the part's start. For "Data/New/a.txt" failing at "New", pos is 9 and 9 - (3 +
            // 1) = 5, which leaves "New/a.txt" to join to the resolved folder.
            return join_path(current, wanted.substr(pos - (part.size() + 1)));
        }
        current = join_path(current, found);
    }
    return current;
}

}  // namespace

std::string resolve_case_blind(std::string_view name) {
    const std::string wanted = normalize_separators(name);
    if (wanted.empty() || path_present(wanted)) return wanted;
    return resolve_components(wanted, false);
}

std::string resolve_case_blind_for_writing(std::string_view name) {
    const std::string wanted = normalize_separators(name);
    if (wanted.empty() || path_present(wanted)) return wanted;
    return resolve_components(wanted, true);
}

std::string join_path(std::string_view folder, std::string_view name) {
    // The name is returned untouched, so an absolute name stays absolute; with a folder given, its
    // leading slashes are dropped and "a/" with "/b" gives "a/b".
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    std::size_t skip = 0;
    while (skip < name.size() && name[skip] == '/') ++skip;
    name.remove_prefix(skip);
    if (name.empty()) return out;
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one back-tracking point: the last `*` seen.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a `*` in the pattern acts as a wildcard even
        // when the name holds a `*` too.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Lets the star take one more character and retries. For "aab" against "*ab", the
            // second "a" fails against "b", resume moves from 0 to 1, and "ab" then matches to the
            // end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int delete_matching(const std::string& folder, std::string_view pattern) {
    // A pattern is one name; a separator in it would reach outside the folder.
    if (pattern.empty() || pattern.find_first_of("/\\") != std::string_view::npos) return 0;
    int removed = 0;
    // The listing is complete before the first unlink, so deleting doesn't disturb the iteration.
    // Names starting with a dot are matched by `*` like others.
    for (const std::string& entry : list_folder(folder)) {
        if (!matches_pattern(entry, pattern)) continue;
        const std::string path = join_path(folder, entry);
        struct stat st;
        // lstat: a link is not followed, and only plain files go.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

bool is_safe_name(std::string_view name) {
    // The dot is an allowed character, so "." and any ".." must be refused separately; "a..b" is
    // refused as well.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '+';
        if (!ok) return false;
    }
    return true;
}

void require_safe_name(std::string_view name, std::string_view what) {
    if (is_safe_name(name)) return;
    std::string text = " Refused ";
    text += what;
    text += " name \"";
    text += name;
    text += "\": only letters, digits and . _ - + are allowed, no separators or ..";
    stop(text);
}

}  // namespace qvr::platform
