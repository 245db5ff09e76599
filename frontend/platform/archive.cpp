/*
 * Keeps one line per file in a text store, the absolute path and then the stamp, parted by tabs,
 * and judges a file changed when its present stamp no longer matches that line. Clearing and
 * setting the mark share one rewrite of the whole store, which differs only in whether a fresh
 * line is appended. Nothing is cached, so a query reads the store anew.
 */
#include "frontend/platform/archive.hpp"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "frontend/platform/files.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"

namespace platform {

namespace {

// The key of a file: its absolute path, so that a change of directory finds the same record.
std::string keyOf(const std::string& path) {
    std::string p = normalizeSeparators(path);
    if (!p.empty() && p[0] != '/') p = joinPath(currentDirectory(), p);
    return p;
}

std::string stampText(const FileStamp& s) {
    return std::to_string(s.mtimeNs) + '\t' + std::to_string(s.size) + '\t' +
           std::to_string(s.device) + '\t' + std::to_string(s.inode);
}

}  // namespace

ArchiveStamps::ArchiveStamps()
    : store_(joinPath(folderOf(SettingsStore::standardFile()), "archive")) {}

ArchiveStamps::ArchiveStamps(std::string storeFile) : store_(std::move(storeFile)) {}

ArchiveState ArchiveStamps::query(const std::string& path) const {
    auto stamp = fileStamp(path);
    if (!stamp) return ArchiveState::Missing;
    // The tab closes the key, so that a record of /d/a.dat2 is not taken for one of /d/a.dat.
    std::string key = keyOf(path) + '\t';
    auto lines = readLines(store_);
    if (!lines) return ArchiveState::Changed;
    for (const std::string& line : *lines)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size()) == stampText(*stamp) ? ArchiveState::Unchanged
                                                                : ArchiveState::Changed;
    return ArchiveState::Changed;
}

bool ArchiveStamps::update(const std::string& path, bool record) {
    auto stamp = fileStamp(path);
    // A missing file ends it here, so an old record of it stays in the store.
    if (!stamp) return false;
    std::string key = keyOf(path) + '\t';
    std::vector<std::string> kept;
    if (auto lines = readLines(store_))
        for (std::string& line : *lines)
            if (line.rfind(key, 0) != 0) kept.push_back(std::move(line));
    if (record) kept.push_back(key + stampText(*stamp));
    std::string folder = folderOf(store_);
    if (!folder.empty() && !directoryExists(folder) && !makeDirectories(folder)) return false;
    // Written beside the store under a name with the process number, then renamed over it: a
    // failed write leaves the old records as they were.
    std::string temp = store_ + ".tmp" + std::to_string(static_cast<long>(getpid()));
    if (!writeLines(temp, kept) || !renameFile(temp, store_)) {
        deleteFile(temp);
        return false;
    }
    return true;
}

bool ArchiveStamps::clear(const std::string& path) {
    return update(path, true);
}
bool ArchiveStamps::set(const std::string& path) {
    return update(path, false);
}

}  // namespace platform
