#pragma once
// What the PIGE plot decides without a window: its frame and scale switches, the range
// boxes' Apply, the log switch, the automatic vertical range and the zoom buttons, the
// curve styles its load gives, and the reload of the sample's PIGE entries. The ranges are
// the fit plots' shared FitXmin(0), FitXmax(0), FitYmin and FitYmax.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod::PlotPIGE {

inline constexpr const char* kCaption = "QVR PIGE plot - Data Fit";

// The window variables the drawing reads.
struct View {
    int PlotLeft = 885;
    int PlotTop = 620;
    int PlotHeight = 3900;
    int PlotWidth = 4096;
    int InitialSpan = 512;
    float XScale = 8;  // units per point of the last curve drawn
    bool AutoScaleY = true;
    bool LogY = false;
};

// The four range boxes as Apply reads and rewrites them.
struct RangeBoxes {
    std::string Xmax, Xmin, Ymax, Ymin;
};

// The PIGE entries of FitSpectra: NumFitSpectra to NSpec - NumPIXESpectra - 1.
int FirstEntry();
int EndEntry();  // one past the last

// The text a box shows for a value: decimal, no blanks.
std::string BoxText(float v);

// Apply: the boxes' ranges into FitXmax(0)/FitXmin(0) (clamped 10..2048 and 0..1014, swapped
// when reversed, at least 2 apart) and FitYmax/FitYmin (swapped, at least 1 apart);
// AutoScaleY off. The boxes show what was changed.
void Apply(View& v, RangeBoxes& boxes);
// "log(y)"/"lin(y)": flips LogY and converts FitYmax; returns the button's new caption.
std::string ToggleLog(View& v);
// The last point the redraw shows: FitXmax(0) rounded, at most the first entry's nchan.
int LastShownPoint();
// The automatic vertical range over the PIGE entries (while AutoScaleY is set).
void AutoRange(const View& v, int n);
// The six buttons: 0 "x->", 1 "<-x", 2 "y/2", 3 "y*2", 4 "x/2", 5 "x*2".
void Zoom(View& v, int button);
// The cursor read-out: the point under x (not below FitXmin(0)) and the value at y, in the
// picture's units.
int CursorChannel(const View& v, float x);
long CursorValue(const View& v, float y);
// The value read-out beside the channel: for the PIGE entries in order, at most nine, the
// entry's data and fit at the channel as decimal text; empty texts for an entry whose data
// slot is hidden or invisible (no line, no symbol) or which has no such point.
struct ReadoutRow {
    std::string Data, Fit;
};
std::vector<ReadoutRow> ReadoutValues(int channel);
// Load steps 9 and 10: every PIGE entry's data slot shown with no line and symbol 4, its fit
// slot solid without symbol; the other slots to 20 and slot 42 hidden. Colours untouched.
void LoadStyles();
// Load step 5: ranges 0..512 and FitYmin 0 while no fit plot has opened.
void InitialRanges();
// Refresh's caption: the text before the first ":" and "  Sample <n>".
std::string RefreshCaption(const std::string& caption, int sample);
// The data files of the current sample's PIGE spectra, in batch order.
std::vector<std::string> PIGEDataFiles();
// The reload's reads: ReadPIGE on every PIGE entry, legends "<file>.Expt"/"<file>.Fit".
// False (nothing read) when NSpec is below 1, after the box while warnings are on.
bool ReloadEntries(bool& plotEnabled);

}  // namespace Mod::PlotPIGE
