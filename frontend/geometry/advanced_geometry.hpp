#pragma once
// What the advanced geometry window Geometry2 decides without any window: the key filter of
// its number boxes, its captions and layouts by syntax generation, the stopping tables and
// their exceptions, the per-element correction records and the check of a two-column
// non-Rutherford cross-section file. The window (geometry/windows) shows what these return.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// Whether AdvGeomElements holds record k.
bool HasAdvGeomRecord(int k);

// ---- number boxes ----

// The filter of the window's number boxes: keyOK is set and keyChar takes the key for a digit,
// ".", Backspace or Return; otherwise keyOK is clear and keyChar 0. The key itself passes.
void Keycheck(int keyAscii, std::int16_t& keyOK, std::int16_t& keyChar);

// ---- captions and layouts by syntax generation ----

// The window caption for a syntax generation (load, ApplySyntax); empty for a value that
// leaves the caption as it is.
std::string AdvGeomCaption(int syntax, bool syntaxUnknown);

// The pile-up frame as the load lays it out for advgeompileup.syntax. Enabled states are 1
// enabled, 0 disabled, -1 untouched.
struct PileUpLayout {
    bool valid = false;           // -2 to 2; else only the caption changes
    std::string caption;
    std::array<int, 11> check{};  // Check6(0..10)
    std::array<int, 5> text{};    // Text6, Text10, Text13, Text14, Text15
    bool label4 = true;
    bool label13 = true;
    bool reshow = false;          // the window is shown again (syntax 1 and -2)
};
PileUpLayout PileUpLayoutFor(int syntax);
// The pile-up frame caption that ApplySyntax sets (0 to 2; empty otherwise).
std::string PileUpSyntaxCaption(int syntax);

// The straggling frame of load step 17.
struct StragLayout {
    bool valid = false;      // -3 to 2; otherwise the message and the designed frame
    std::string caption;     // the window caption
    int shapeBox = -1;       // Check11 shown 1, hidden 0, -1 untouched
    int spreadList = -1;     // Label6(0) and Combo8(0)
    int lowELabel = -1;      // Label6(1)
    int lowEList = -1;       // Combo8(1)
    std::string firstItem;   // item 0 of Combo3
};
StragLayout StragLayoutFor(const GeoRec& geo, const MDepthParamsRec& depth);
// "Code Error! Illegal value,   Geometry.Syntax =" and the value.
std::string IllegalSyntaxMessage(int syntax);
// Load step 18: the straggling entry by the model word (lower-cased) and factor; current
// when the word is none of them.
int StragEntry(const std::string& model, float factor, int current);

// The DEPTH program list: with "wdepth" (syntax Qvr9) none, wdepth, mdepth, depth; without
// it none, mdepth, depth. The stored program code is 0 none, 1 wdepth, 2 mdepth, 3 depth.
std::vector<std::string> DepthProgramItems(bool withWdepth);
// The list position of a program code (-1 when the list lacks it), and the code of a position.
int DepthProgramIndex(int code, bool withWdepth);
int DepthProgramCode(int index, bool withWdepth);

// ---- stopping tables and exceptions ----

// The tables a row offers: "Cancel" (row 0: "Default"), "ZBL90", "ZBL00", "MSTAR", "SR03".
extern const char* const StopTableItems[5];
// The entry of the default table: "ZBL90" 1, "ZBL00" 2, "MSTAR" 3, "SR03" 4 compared exactly,
// anything else 0 ("Default").
int StopTableIndex(const std::string& table);

// What the tab handler shows for a number of exceptions.
struct StopRow {
    bool shown = false;
    std::string tabCaption;
    std::string button;   // caption of Command6(row)
    std::string toolTip;  // its tool tip ("" leaves it)
};
struct StopTabs {
    bool exceptionButton = false;  // Command6(0) "Exception" shown
    std::array<StopRow, 5> rows;   // rows 1..4 (row 0 unused)
};
StopTabs StopTabsFor(int numExceptions);

// Makes sure the records reach exception k (new records constructed as InitAdvGeomElt does).
void EnsureStopRecords(int k);
// Exception k removed: the table, ion and element of the later exceptions move up one and
// the last one's are cleared; the other fields of the records stay. NumStopExceptions falls.
void RemoveStopException(int k);
// The tab handler's removal of the marked rows 1..4 (as far as the exceptions reach); a row
// taken over by the next is examined again. marked is indexed by row and moves with them.
void RemoveMarkedStopExceptions(std::array<bool, 5>& marked);

// ---- per-element corrections ----

// Selecting element k (1 and above) for the first time: its name stored and its
// non-Rutherford, yield-correction and stopping flags cleared.
void FirstSelection(int k, const std::string& name);
// The part of a file name after its last separator (all of it without one).
std::string FileTitleOf(const std::string& path);
// The directory of a full file name (up to its last separator), empty for a bare name.
std::string FolderOf(const std::string& path);
// Record 0's summary of the stopping factors (in: incident ion, else exit ion): on with
// factor 1.0 while some real element has the flag, else off with factor 0.
void UpdateStopSummary(bool in);
// A stopping correction switched on for element k: a factor of 0 becomes 1.0 (incident) or
// 1.1 (exit); the flag is set; returns the box text (plain form for the incident ion,
// blank-led for the exit ion).
std::string StopFactorOn(int k, bool in);
// A typed factor stored for element k: the leading number of the text; the flag is on
// exactly when the factor is not 1; then record 0's summary.
void StoreTypedFactor(int k, const std::string& text, bool in);
// Whether the element names (entries 0..Nelts) hold "H" or "He", compared exactly.
bool HasLightElement();

// The help of the frame "Real Element Corrections".
std::string RealElementHelp();

// The double-click check of a two-column non-Rutherford file named by the text of the file
// box; a bare name is looked for in EBSFilePath (the data directory when that is empty).
// Returns the one message the check ends with (title "Non-Rutherford file checking").
std::string CheckTwoColumnNonRFile(const std::string& boxText);

}  // namespace Mod
