#pragma once
// Which engine syntax generations (7, 8, 9) can read the geometry now held, the settings the
// installed generation cannot read and their help boxes; and the small geometry helpers that
// the reader, the writer and the windows share: the exit angle, the test for variations, the
// validity check of a record and the keeping of comment lines from reading to writing.
//
// A generation set is a mask: 1 generation 7, 2 generation 8, 4 generation 9; 7 (or -1)
// every generation; low three bits 0 none.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod {

// The syntax generation of the current input files: 7, 8 or 9 when exactly one fits, -1
// several or undetermined, 0 an inconsistent geometry.
extern std::int16_t SyntaxVersion;

// The report words of the sixteen reported features, by bit of SyntaxConflicts.
extern const char* const SyntaxReportNames[16];
// The help text of each of them, by bit.
extern const char* const SyntaxHelpTexts[16];

// Classifies, sets Geometry.Syntax, Geometry.SyntaxUndetermined and SyntaxVersion, reports
// the conflicts with the installed generation and offers their help.
void CheckGeometrySyntax();
// SyntaxMarks set afresh from the current settings; returns their AND (0 to 7).
std::int16_t ClassifyGeometrySyntax();
// SyntaxConflicts rebuilt from SyntaxMarks and QVRverSyn; text gets the report words of the
// conflicts run together in bit order. True when there is one.
bool ListSyntaxConflicts(std::string& text);
// One feature: on a conflict the report name is appended and the bit set, else the bit is
// cleared. Returns the new text.
std::string SyntaxConflictItem(std::int16_t mark, std::string& text, const std::string& name,
                               int bit);
// One box per conflict of SyntaxConflicts; No ends the walk.
void ShowSyntaxHelp();

// The exit angle (degrees) for the scattering geometry, the type compared in upper case:
// IBM 180 - scattering + incidence; CORNELL the angle whose cosine is
// cos(180 - scattering) cos(incidence); GENERAL the given exit angle; otherwise 0.
float ExitAngle(const std::string& geoType, float scatAngle, float incAngle, float exitAngle);
// Recomputes the record's FlagVarCalib and FlagVarAny; True when the file carries any
// variation.
bool HasGeoVariation(GeoRec& geo);
// Whether the record can be used for an imported measurement. Cancel on a file box clears
// fileWarnings; after any Cancel the next failing value clears valueWarnings.
bool IsGeomValid(const GeoRec& geo, bool& valueWarnings, bool& fileWarnings);

// Reads the next meaningful line of open file fileNumber into line. Skipped lines (comments
// starting with "/" or "\", a blank line stored as two blanks, and every line after a blank
// line) are stored raw in map at their physical line numbers, map growing as needed. n is
// the number of the next physical line. False when no meaningful line was read.
// The engine reads the first 132 columns of a line: what lies beyond them has no meaning,
// so a line blank in those columns is a blank line and line holds those columns trimmed;
// raw, when given, gets the meaningful line as the file has it.
bool NextGeoLine(int& n, int fileNumber, std::string& line, vb::Array<std::string>& map,
                 std::string* raw = nullptr);
// The columns of a geometry-file line the engine reads.
std::string EngineColumns(const std::string& raw);
// Whether the engine reads the line as blank (no character but blanks and tabs in its
// columns).
bool EngineBlank(const std::string& raw);
// Writes to open file fileNumber the stored lines of Geometry.GeoLines that follow line n;
// n ends on the empty entry (or the end of the map) that stopped it.
void WriteGeoComments(int& n, int fileNumber);

}  // namespace Mod

namespace Geometry1 {

// The syntax label of the geometry editor; the editor window sets it while it is open.
extern std::function<void(const std::string&)> SyntaxLabel;
// Sets the label and SyntaxVersion from Geometry.Syntax and Geometry.SyntaxUndetermined;
// returns the label's text.
std::string CheckGeomSyntaxLbl();

}  // namespace Geometry1
