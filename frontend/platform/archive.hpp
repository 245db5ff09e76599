#pragma once
// The archive mark of a file, kept by the front end itself: a file counts as changed since
// it was last cleared when its stamp (modification time in nanoseconds, size, and the file's
// identity on its device) differs from the one recorded when it was cleared. A file never
// cleared counts as changed. The records live in one text file (one file a line).

#include <string>

namespace platform {

enum class ArchiveState { Missing, Changed, Unchanged };

class ArchiveStamps {
  public:
    // The standard place beside the settings: $XDG_CONFIG_HOME/Talvo/archive.
    ArchiveStamps();
    explicit ArchiveStamps(std::string storeFile);

    ArchiveState query(const std::string& path) const;
    // Records the file's present stamp (clears the mark); false when the file is missing or
    // the record cannot be written.
    bool clear(const std::string& path);
    // Forgets the record (sets the mark); false when the file is missing or on a write error.
    bool set(const std::string& path);

    const std::string& storeFile() const { return store_; }

  private:
    bool update(const std::string& path, bool record);
    std::string store_;
};

}  // namespace platform
