/*
 * Works on paths, text files and marked lines for the windows. Names are compared after lower has
 * folded their case, and existingFile turns a path into the spelling found on disk, or an empty
 * string. GeoNumber chains three of the functions: FileFromTreename checks the file,
 * FileFilterString searches the opened stream, and the matching line or the default goes back.
 * FindAssociation uses FilterString to split the entries of List3 at their arrow. The functions
 * that catch exceptions turn them into a message box or a failure flag.
 */
#include "frontend/main/file_helpers.hpp"

#include <exception>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

namespace {

// Folds the letters A to Z and leaves other bytes alone. The length never changes, so a position
// found in the folded text is valid in the original; FilterString depends on that.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string namePart(const std::string& path) {
    const std::size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The file a path names, looked up without regard to case; empty when there is none.
std::string existingFile(const std::string& path) {
    if (path.empty()) return {};
    const std::string name = namePart(path);
    // A path that ends in a separator has no name part, and a name with wildcards does not name
    // one file; both count as not existing.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return {};
    std::string resolved = platform::resolveCase(platform::normalizeSeparators(path));
    return platform::fileExists(resolved) ? resolved : std::string();
}

}  // namespace

bool PathKind(const std::string& path, std::int16_t& kind) {
    // The tests run in this order, so a path with a colon gives -1 even when it starts with a dot.
    if (path.find(':') != std::string::npos) {
        kind = -1;
    } else if (!path.empty() && path[0] == '.') {
        kind = -2;
    } else {
        int separators = 0;
        for (char c : path)
            if (IsSeparator(c)) ++separators;
        // Counts above two are folded together: data/a.dat gives 1 and the result true, while
        // /x/y/a.dat has three separators and gives 2.
        kind = static_cast<std::int16_t>(separators > 2 ? 2 : separators);
    }
    return kind == 1;
}

std::int16_t CountLines(const std::string& path) {
    const std::string file = existingFile(path);
    if (file.empty()) return -1;
    auto lines = platform::readLines(file);
    if (!lines) return -1;
    // Capped at 32767, the largest value the return type holds; a longer file would otherwise come
    // back as a wrong, possibly negative, count.
    return static_cast<std::int16_t>(lines->size() > 32767 ? 32767 : lines->size());
}

void CopyFiles(const std::string& target, const std::string& source, bool& ask,
               std::int16_t& code) {
    // Success is assumed here, and each early return or failure below replaces the value.
    code = 1;
    if (lower(target) == lower(source)) {
        vb::MsgBox("File and copy target (" + target + ") are the same!  Please correct",
                   vb::vbExclamation, "CopyFiles warning");
        code = 5;
        return;
    }
    // For a bare source name this call also makes FilePath the current directory, which the
    // lookups and the write below then use. It therefore has to come before the target is looked
    // up.
    if (!FileExists(source, 0)) {
        if (ask)
            vb::MsgBox("File " + source + " doesn't exist!", vb::vbExclamation, "copyFiles error");
        code = 5;
        return;
    }
    std::string targetFile = platform::normalizeSeparators(target);
    const std::string existing = existingFile(targetFile);
    // Taking over the spelling on disk makes the copy replace that file, rather than create a
    // second one whose name differs in case.
    if (!existing.empty()) targetFile = existing;
    if (ask && !existing.empty()) {
        const int answer = vb::MsgBox("File " + target +
                                          " exists,  do you want to overwrite? (Cancel to "
                                          "overwrite without warning)",
                                      vb::vbYesNoCancel);
        if (answer == vb::vbNo) {
            code = vb::vbNo;
            return;
        }
        // Clearing the caller's flag carries the answer on: a further call with the same variable
        // overwrites without asking.
        if (answer == vb::vbCancel) ask = false;
    }
    // Only this copy's own files are touched; the target is replaced only once the copy is
    // complete.
    const std::string temp = targetFile + ".tmp~";
    std::string why;
    bool ok = false;
    if (auto lines = platform::readLines(existingFile(source))) {
        // The rename is reached after the temporary file has been written in full, so a failed
        // write leaves the old target untouched.
        ok = platform::writeLines(temp, *lines) && platform::renameFile(temp, targetFile, &why);
    }
    if (!ok) {
        // Removes what a failed write or rename may have left beside the target.
        platform::deleteFile(temp);
        vb::MsgBox("Error in copying file " + source + " to file " + target, vb::vbExclamation,
                   "Error Number: " + std::to_string(vb::errPathFileAccess));
        code = 3;
    }
}

void copyBS2prf(bool& failed) {
    try {
        std::int16_t length = 3, sample = 0;
        const std::string source = platform::joinPath(FilePath, SamplePRFname(length, sample));
        if (FileExists(source, 0)) {
            // With ask false an existing qvr.prf is replaced without a question.
            bool ask = false;
            std::int16_t code = 0;
            CopyFiles(platform::joinPath(FilePath, "qvr.prf"), source, ask, code);
            failed = false;
        } else {
            ShowWarning(source + " apparently does not exist", "copyBS2prf warning");
            failed = true;
        }
    } catch (const std::exception&) {
        failed = true;
    }
}

bool FileFromTreename(std::string& path, int flags) {
    const std::string name = namePart(path);
    // The split is at the first dot, so a.b.txt has the base a and an extension of five
    // characters, which flag 2 reports. sample01.dat, with eight and three, passes.
    const std::size_t dot = name.find('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::size_t extLength = dot == std::string::npos ? 0 : name.size() - dot - 1;
    // Has to be worked out before path is cut down to its name, since the folder is lost after
    // that.
    const bool exists = !path.empty() && !existingFile(path).empty();
    path = name;
    if (flags == 0) return exists;
    std::string message = "FileFromTreename error";
    // The unchanged start is kept for comparison: several complaints can join one text, and the
    // box appears when at least one was added.
    const std::string start = message;
    if ((flags & 1) && !exists)
        message += ": File with treename " + name + " apparently doesn't exist";
    if ((flags & 2) && (base.size() > 8 || extLength > 3))
        message += ": Filename " + name + " is not legal DOS filename";
    if ((flags & 4) && name.empty())
        message += ": File with treename " + name + " apparently doesn't exist";
    if (message != start) vb::MsgBox(message, vb::vbOKOnly);
    return exists;
}

void GeoNumber(const std::string& path, int fileNumber, const std::string& marker1,
               const std::string& marker2, std::string& line, const std::string& defaultLine) {
    line = defaultLine;
    // FileFromTreename shortens its argument to the file name, so it gets a copy and path keeps
    // its folder for the Open below.
    std::string copy = path;
    if (!FileFromTreename(copy, WarningsShown ? 7 : 0)) return;
    try {
        vb::Open(existingFile(path), vb::OpenMode::Input, fileNumber);
        std::string found;
        std::int32_t count = 0;
        // The empty path makes the search read the stream opened above. The result goes to found
        // and not to line, because an unsuccessful search leaves the last line read in it.
        if (!FileFilterString(fileNumber, marker1, marker2, found, count, "")) {
            ShowWarning("Error in " + path + ": probably cannot find delimiters " + marker1 +
                            ",  or " + marker2 + "; is File Format right?",
                        "GeoNumber warning");
            line = defaultLine;
        } else {
            line = found;
        }
        vb::Close(fileNumber);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected Error in " + path, vb::vbOKOnly, "Module1.GeoNumber");
        vb::Close(fileNumber);
    }
}

bool FileFilterString(int fileNumber, const std::string& marker1, const std::string& marker2,
                      std::string& line, std::int32_t& count, const std::string& path) {
    line.clear();
    int n = fileNumber;
    const bool own = !path.empty();
    const std::string m1 = lower(marker1), m2 = lower(marker2);
    try {
        if (own) {
            n = vb::FreeFile();
            vb::Open(platform::normalizeSeparators(path), vb::OpenMode::Input, n);
            for (std::int32_t i = 0; i < count && !vb::Eof(n); ++i) vb::LineInput(n);
        }
        bool found = false;
        while (!vb::Eof(n)) {
            line = vb::LineInput(n);
            ++count;
            const std::string l = lower(line);
            if (l.find(m1) != std::string::npos && l.find(m2) != std::string::npos) {
                found = true;
                break;
            }
        }
        // A stream given by the caller stays open, placed just after the matching line, so the
        // caller can read on and has to close it.
        if (own) vb::Close(n);
        return found;
    } catch (const std::exception&) {
        if (own) vb::Close(n);
        vb::MsgBox(
            "Unexpected File Error on input stream# " + std::to_string(n) + " on line " + line,
            vb::vbOKOnly, "qvrcontrol.FileFilterString");
        return false;
    }
}

std::string FilterString(const std::string& line, const std::string& startMarker,
                         const std::string& endMarker, bool& notFound) {
    // Stays true until both markers have been found. An empty result with notFound false therefore
    // means that nothing stands between them.
    notFound = true;
    const std::string l = lower(line);
    std::size_t start = 0;
    if (!startMarker.empty()) {
        const std::size_t p = l.find(lower(startMarker));
        if (p == std::string::npos) return {};
        start = p + startMarker.size();
    }
    // The end marker is searched for in the part after the start marker, so an earlier occurrence
    // does not count. For "a.dat ==> B.geo" with start marker " ==> ", the marker is at 5, the
    // rest starts at 10, and the result is B.geo.
    const std::string rest = line.substr(start);
    std::size_t end = rest.size();
    if (!endMarker.empty()) {
        end = lower(rest).find(lower(endMarker));
        if (end == std::string::npos) return {};
    }
    notFound = false;
    return Trim(rest.substr(0, end));
}

int FindAssociation(const std::string& name, bool geometrySide) {
    auto& view = qvrcontrol();
    const std::string wanted = lower(name);
    for (int i = 0; i < view.listCount(ListId::List3); ++i) {
        bool notFound = false;
        const std::string item = view.listItem(ListId::List3, i);
        const std::string side = geometrySide ? FilterString(item, " ==> ", "", notFound)
                                              : FilterString(item, "", " ==> ", notFound);
        // Entries without the arrow set notFound and are passed over. The side is already trimmed
        // but the wanted name is not, so a name with blanks around it matches nothing.
        if (!notFound && lower(side) == wanted) return i;
    }
    return -1;
}

bool InList(const std::string& text, const StringList& list) {
    const std::string wanted = lower(text);
    // The loop stops at the smaller of Count and the real size, so a Count larger than Items does
    // not read past its end.
    for (int i = 0; i < list.Count && static_cast<std::size_t>(i) < list.Items.size(); ++i)
        if (lower(list.Items[static_cast<std::size_t>(i)]) == wanted) return true;
    return false;
}

}  // namespace Mod
