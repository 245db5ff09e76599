/*
 * Replaces a file as a whole: the text goes to a temporary file beside the target, which then
 * takes the target's name in one rename. Until that rename the old file stays untouched, and after
 * a failed step the temporary file is removed. The version for lines joins them and passes the
 * text on.
 */
#include "frontend/run/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "frontend/platform/files.hpp"

namespace Mod {

namespace {

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The mode a new file gets from the process's file-creation mask.
mode_t newFileMode() {
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string ReplaceFile(const std::string& target, std::string_view text, ReplaceStage* failedAt) {
    // An empty result means success, so a failure must never return an empty reason.
    auto fail = [&](ReplaceStage stage, const std::string& why) {
        if (failedAt) *failedAt = stage;
        return why.empty() ? std::string("unknown error") : why;
    };
    if (failedAt) *failedAt = ReplaceStage::None;
    const std::string path = platform::resolveCase(platform::normalizeSeparators(target));
    if (path.empty()) return fail(ReplaceStage::Open, "no file name");
    if (platform::directoryExists(path)) return fail(ReplaceStage::Open, "Is a directory");

    // An existing file keeps its permissions; a new one gets those of any new file.
    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();

    const std::string folder = platform::folderOf(path);
    // The temporary file shares the target's folder because rename does not work across file
    // systems.
    std::string pattern =
        platform::joinPath(folder, "." + platform::nameOf(path) + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(ReplaceStage::Open, reasonOf(errno));
    const std::string temp(name.data());

    int error = 0;
    const char* p = text.data();
    std::size_t left = text.size();
    // write may take only part of the text, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // mkstemp creates the file for its owner alone, so the wanted mode is set before the rename.
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    // The data is flushed to disk before the name changes hands.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The file is closed even after an error, and the first error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail(ReplaceStage::Write, reasonOf(error));
    }
    return {};
}

std::string ReplaceFile(const std::string& target, const std::vector<std::string>& lines,
                        ReplaceStage* failedAt) {
    std::string text;
    // Each line gets a line end, the last one too; an empty list writes an empty file.
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return ReplaceFile(target, text, failedAt);
}

}  // namespace Mod
