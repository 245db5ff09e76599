#pragma once
// The rules of the file pickers: which names a click puts into the selection (single clicks,
// Ctrl toggles and Shift ranges from an anchor), the names they hand over, the patterns they
// list, and what their OK writes into the batch and the plots' records.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

struct SampleRec;

namespace Pickers {

// Key codes of the modifier keys on the file list.
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyCtrl = 17;
// The elemental-profile curves a plot holds.
inline constexpr int kMaxElemFiles = 21;

// The selection state of the multi-select pickers, reset at every load.
struct SelectionState {
    bool ShiftDown = false;
    bool CtrlDown = false;
    bool AnchorSet = false;
    std::string AnchorIndex = "0";  // the anchor's index in the file list, as decimal text
};

// A key pressed (down) or released on the file list: Shift and Ctrl follow it.
void KeyChange(SelectionState& state, int keyCode, bool down);

// A click on entry i of the file list whose entries hand over names (one per entry): the
// selection list changes by the first matching case (plain click, Ctrl toggle, Shift with no
// anchor, Shift range, Shift with Ctrl). An empty name (a file name too short to lose its
// extension) is never put into the selection.
void Click(SelectionState& state, const std::vector<std::string>& names, int i,
           std::vector<std::string>& selection);

// The name a structure or geometry picker hands over: the file name less its last four
// characters; empty for a name of fewer than five characters.
std::string LessExtension(const std::string& fileName);

// The first entry equal to wanted without regard to case, or -1.
int FindNoCase(const std::vector<std::string>& entries, const std::string& wanted);

// The patterns the elemental-profile and fit-file pickers list for a batch name.
std::string ElemFilesPattern(const std::string& batchName);
std::string DataFitPattern(const std::string& batchName);

// The separated-spectra file of spectrum (1-based) of sample, named by the sample-code rule:
// the first three characters of BatchName, "x", the two codes, ".dat".
std::string SepSpecName(std::int16_t sample, int spectrum);
// The charge of the last spectrum of the sample whose data file is dataFile; 0 when none is.
float SepSpecChargeOf(const SampleRec& sample, const std::string& dataFile);

// OK of the structure picker: the first selected name becomes the current sample's structure
// file and the main window's one structure entry. False (and nothing changed) when the
// selection is empty.
bool DeliverStructure(const std::vector<std::string>& selection);
// OK of the geometry picker: each name not yet in the main window's geometry list (exact
// comparison) is appended, raising the sample's geometry count and clearing its
// all-associated flag. Returns how many were added.
int DeliverGeometries(const std::vector<std::string>& selection);
// OK of the elemental-profile picker: the count and the file names of the curve store (the
// first kMaxElemFiles names).
void DeliverElemFiles(const std::vector<std::string>& selection);
// OK of the fit-file picker: the file names of the fit records from 0, as many as there are
// records. Returns how many were written.
int DeliverFitFiles(const std::vector<std::string>& selection);

}  // namespace Pickers
}  // namespace Mod
