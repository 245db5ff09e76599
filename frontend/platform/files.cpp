/*
 * Wraps POSIX calls and the standard filesystem library for path text, file state, name matching
 * and whole-file text. Paths are split and joined as strings, without asking the disk. Lookup
 * without regard to case lives in resolveCase, which readText uses and readLines therefore shares;
 * writing, deleting and renaming take the path as given. Listing passes folder entries through a
 * kind check and the patterns, and deleteMatching works from that list. Nothing is remembered
 * between calls, and failures come back as false, an empty optional or an empty list.
 */
#include "frontend/platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Only A to Z change, whatever the locale; bytes of multi-byte characters pass through untouched.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool lessNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = lowerAscii(a[i]), y = lowerAscii(b[i]);
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ only in case fall back to byte order, so "A" and "a" still have a fixed
    // order and the sorted list is the same each time.
    return a < b;
}

// Reads errno, so it must run right after the failing call, or after the caller has set errno
// itself.
void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

// Names of a folder's entries ("" lists the current directory).
std::vector<std::string> entries(const std::string& folder) {
    // A folder that cannot be opened gives the same empty list as an empty one. The order is
    // whatever readdir delivers, so callers sort.
    std::vector<std::string> out;
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(name);
    }
    closedir(d);
    return out;
}

}  // namespace

std::string normalizeSeparators(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Leading separators of the name are dropped, so "a" and "/b" give "a/b" and not the root's "/b".
// Backslashes further inside the name stay as they are.
std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out = normalizeSeparators(folder);
    if (out.back() != '/') out += '/';
    std::string_view rest = name;
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    return out + std::string(rest);
}

std::string folderOf(std::string_view path) {
    std::string p = normalizeSeparators(path);
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    // A slash in first place is the root itself: "/x" gives "/", while "x" alone gives an empty
    // folder.
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string nameOf(std::string_view path) {
    std::string p = normalizeSeparators(path);
    std::size_t slash = p.rfind('/');
    // A path that ends in a separator has an empty name: "a/b/" splits into "a/b" and "".
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> fileSize(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st;
    // stat follows links, so the stamp describes the target. Folders have no stamp.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.size = st.st_size;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    return s;
}

bool setFileTime(const std::string& path, std::int64_t mtimeNs) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time as it was.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(mtimeNs / 1000000000LL);
    times[1].tv_nsec = static_cast<long>(mtimeNs % 1000000000LL);
    // Division truncates toward zero, so a time before 1970 can leave negative nanoseconds, which
    // utimensat rejects. For -1 the parts are 0 and -1, and become second -1 with 999999999
    // nanoseconds.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000L;
        --times[1].tv_sec;
    }
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// An existing file at the target is replaced in one step. Both names must be on the same
// filesystem, otherwise rename fails.
bool renameFile(const std::string& from, const std::string& to, std::string* error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        setError(error, "cannot rename " + from + " to " + to);
        return false;
    }
    return true;
}

bool deleteFile(const std::string& path, std::string* error) {
    // The check follows links, so a link to a folder is refused too. A link to a file passes, and
    // unlink then removes the link, not its target.
    if (directoryExists(path)) {
        errno = EISDIR;
        setError(error, "cannot delete " + path);
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        setError(error, "cannot delete " + path);
        return false;
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite, std::string* error) {
    if (!fileExists(from)) {
        // Set by hand because the source may exist but be a folder; stat then succeeded and errno
        // would hold an unrelated value.
        errno = ENOENT;
        setError(error, "cannot copy " + from);
        return false;
    }
    if (!overwrite && (fileExists(to) || directoryExists(to))) {
        errno = EEXIST;
        setError(error, "cannot copy to " + to);
        return false;
    }
    std::error_code ec;
    // Without overwrite the option none still makes the copy fail if the target appears after the
    // check above.
    std::filesystem::copy_file(from, to,
                               overwrite ? std::filesystem::copy_options::overwrite_existing
                                         : std::filesystem::copy_options::none,
                               ec);
    if (ec) {
        if (error) *error = "cannot copy " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

bool makeDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The folder is checked again because the result that matters is that it exists, not that this
    // call created it.
    if (ec || !directoryExists(path)) {
        if (error) *error = "cannot create folder " + path + ": " + ec.message();
        return false;
    }
    return true;
}

std::string resolveCase(std::string_view path) {
    std::string p = normalizeSeparators(path);
    struct stat st;
    // The exact name wins before the folder is read, so the search costs nothing in the usual
    // case.
    if (p.empty() || stat(p.c_str(), &st) == 0) return p;
    // Only the last part is searched without regard to case; the folder part must already be
    // spelled as on disk.
    std::string folder = folderOf(p);
    std::string name = nameOf(p);
    if (name.empty()) return p;
    std::vector<std::string> all = entries(folder);
    // Sorted by bytes to make the choice repeatable: with both "README" and "Readme" present,
    // "readme" gives "README".
    std::sort(all.begin(), all.end());
    for (const std::string& e : all)
        if (equalsNoCase(e, name)) return folder.empty() ? e : joinPath(folder, e);
    return p;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative match with one back-track point for the last "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // On a mismatch the last star takes one more character and matching resumes behind it. For
    // "abcbc" and "*bc" the star first takes "a", "bc" matches too early with "bc" left over, and
    // the star grows until it holds "abc".
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up; trailing stars may match nothing, but other pattern characters left
    // over mean no match.
    return p == pattern.size();
}

std::vector<std::string> listFolder(const std::string& folder, std::string_view patterns,
                                    ListKind kind) {
    std::vector<std::string> pats;
    std::string_view rest = patterns;
    while (true) {
        std::size_t semi = rest.find(';');
        // Without a further ";" semi is npos and substr takes the whole remainder. Blanks around a
        // pattern are trimmed and empty pieces dropped, so "*.spc; ;*.spx" gives two patterns.
        std::string_view one = rest.substr(0, semi);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (!one.empty()) pats.emplace_back(one);
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    if (pats.empty()) pats.emplace_back("*");
    std::vector<std::string> out;
    for (const std::string& e : entries(folder)) {
        std::string full = joinPath(folder, e);
        bool wanted = kind == ListKind::Files ? fileExists(full) : directoryExists(full);
        if (!wanted) continue;
        // Stops at the first matching pattern, so a name that fits several is listed once.
        for (const std::string& pat : pats)
            if (matchesPattern(e, pat)) {
                out.push_back(e);
                break;
            }
    }
    std::sort(out.begin(), out.end(), lessNoCase);
    return out;
}

int deleteMatching(const std::string& folder, std::string_view patterns) {
    int count = 0;
    // The list is complete before the first deletion, so removing entries cannot disturb the
    // reading of the folder. Files that fail to delete are just not counted.
    for (const std::string& name : listFolder(folder, patterns, ListKind::Files))
        if (deleteFile(joinPath(folder, name))) ++count;
    return count;
}

bool isSafeName(std::string_view name) {
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::string_view("._-+,()[]{}").find(c) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        // CR followed by LF is one end. In "a\r\nb\n" the first end is at 1 and the next line
        // starts at 3; the last end moves pos to 5, the text's size, so no empty line follows.
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::optional<std::string> readText(const std::string& name) {
    std::string path = resolveCase(name);
    // Needed before opening, since a stream can open a folder on Linux and fail only when reading.
    if (!fileExists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::vector<std::string>> readLines(const std::string& path) {
    auto text = readText(path);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

bool writeText(const std::string& path, std::string_view text) {
    if (directoryExists(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the test because buffered bytes may reach the disk only now, and a full disk
    // would show up here.
    out.close();
    return !out.fail();
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    return writeText(path, text);
}

}  // namespace platform
