#pragma once
// Small file and path helpers of the windows: the kind of a path, counting lines, copying a
// text file with an overwrite prompt, the sample's profile onto the working profile, the
// first line with two markers and the text between two markers, the 8.3 check, and finding
// an association of the main window.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// kind -1 (has ":"), -2 (begins with "."), 0 (no separator), 1 (one), 2 (more); True for 1.
bool PathKind(const std::string& path, std::int16_t& kind);
// The number of lines of a file, -1 when the path names no existing file.
std::int16_t CountLines(const std::string& path);

// code 1 copied, 3 the copy failed (the target is left as it was), 5 same file or missing
// source, 7 the user declined to overwrite. Cancel to the overwrite question copies and sets
// ask to false. The copy goes through a temporary file beside the target.
void CopyFiles(const std::string& target, const std::string& source, bool& ask, std::int16_t& code);
// The current sample's profile file copied over FilePath/qvr.prf; failed when it is missing.
void copyBS2prf(bool& failed);

// flags 1 (missing), 2 (not an 8.3 name), 4 (empty name) report in a box; path becomes its
// file-name part. True when the file exists.
bool FileFromTreename(std::string& path, int flags);
// The first line of the file that holds both markers, else the default.
void GeoNumber(const std::string& path, int fileNumber, const std::string& marker1,
               const std::string& marker2, std::string& line, const std::string& defaultLine);
// Searches for the first line holding both markers (ignoring case; an empty marker matches
// every line). With a path the file is opened, `count` lines are skipped and it is closed
// again; count then tells the found line's number. Without a path the open file fileNumber
// is read on from its current line. Not found: line holds the last line read.
bool FileFilterString(int fileNumber, const std::string& marker1, const std::string& marker2,
                      std::string& line, std::int32_t& count, const std::string& path);
// The trimmed text between the markers (ignoring case; empty markers mean the ends).
std::string FilterString(const std::string& line, const std::string& startMarker,
                         const std::string& endMarker, bool& notFound);
// The index in List3 of the first association whose data-file side (or geometry side)
// equals the name ignoring case; -1 when none.
int FindAssociation(const std::string& name, bool geometrySide);

struct StringList {
    std::vector<std::string> Items;
    int Count = 0;
};
bool InList(const std::string& text, const StringList& list);

}  // namespace Mod
