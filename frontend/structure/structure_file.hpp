#pragma once
// The structure file (.str) of the data directory as the front end reads and writes it: the
// reader fills STRfile, LEtable, the working sections, the real-element list and the current
// sample's LE data; the writer emits STRfile in the lines the engine's reader reads.
//
// The file: line 1 the minimum and maximum layer thickness (TFU, 0 none); line 2 the number
// of LEs, the inclusion LE included; each LE a molecule line, a depth line and a
// concentration line ("s" substrate, "d" pure layer), or "f" and a formula file name in
// place of both; the inclusion LE a SPHERE or CYLINDER line with its own lines; then a ROUGH
// section (distribution, three model numbers, three parameter lines) and a SURFACE section.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

// The source name under which the reader takes the structure file editor's lines.
inline constexpr const char* kEditorLinesName = "Structure4.List1";

// The structure file editor's list of lines, as the reader takes it; the editor implements it.
class StructureLineSource {
  public:
    virtual ~StructureLineSource() = default;
    virtual int count() const = 0;
    virtual std::string item(int index) const = 0;  // 0 .. count - 1
};
// Installs the editor's lines (nullptr: none, an empty list); returns the previous source.
StructureLineSource* setStructureEditorLines(StructureLineSource* source);

// Writes STRfile as the file path of the data directory, through the front end's write rule
// (an old file stays whole when the write fails). Afterwards RoughPar, InclPar, the thickness
// and LE-count globals follow STRfile and STRfile.FileName is StructureName (".str" added when
// it holds no dot). False, after the box "Unexpected error for file ", when it failed.
bool WriteStructureFile(const std::string& path);

namespace QVRcontrol {

// The lines of a file of the data directory (found without regard to case), or of the
// structure file editor's list when fileName is kEditorLinesName: lines of length 0 skipped,
// every other line squeezed (blanks off the ends, runs of blanks reduced to one), in
// lines(0 .. numLines - 1). maxLen: the longest raw line (of the list: the longest squeezed
// item).
void ReadInFile(const std::string& fileName, vb::Array<std::string>& lines,
                std::int16_t& numLines, std::int16_t& maxLen);

// Reads the structure file name (".str" in place of any extension; the file-name part only,
// unless it is one directory and a file; "" reads null.str, written with a new structure when
// missing) or, for kEditorLinesName, the editor's lines. errorFlag 0 when STRfile and the rest
// hold the new structure; -1 after a failure, which leaves them all as they were (the current
// sample's reading mark then stays 1, except for a missing file). name returns normalised,
// with ".str" after a successful read from a file.
void ReadStructureFile(std::string& name, std::int16_t& errorFlag);

// Writes STRfile as the file-name part of path (an empty path: dlg_FileName) with ".str" in
// place of its extension, in the data directory: asks before replacing a file the caller
// named, refuses a name that is not 8.3 while the geometry syntax is below 2, and makes the
// file the current sample's structure (List4, StructureName, the sample's StructFile, the five
// geometry and spectrum menus). True when the file was written, also by the save dialog that
// No to the overwrite question opens; on a failed write the names stay as they were.
bool WriteStructureFile(std::string& path);

}  // namespace QVRcontrol

}  // namespace Mod
