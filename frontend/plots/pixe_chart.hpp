#pragma once
// The PIXE line-area chart's state and arithmetic: its value-axis range (linear or
// logarithmic, automatic or manual), where each bar goes and how long it is, the window
// height for a number of lines, the table CopyF puts on the clipboard and the read-out under
// the mouse. The window Plot_PIXE draws from these; the tests check them without a window.
// All lengths are twips.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// ---- the chart's globals, kept while the window is closed ----
extern float PIXEYmax, PIXEYmin;        // value-axis ends, counts
extern float PIXELogYmax, PIXELogYmin;  // their base-10 logarithms; PIXELogYmin 0 below 1
extern float PIXEXLength;               // the value axis: picture width less 2000
extern std::int16_t PIXELayout;         // 2 by line, 1 by kind
extern bool PIXELog;                    // logarithmic value axis
extern bool PIXEAuto;                   // automatic range
// The window is wanted: set by its load, cleared only by its Exit button.
extern bool PIXEShown;

// ---- layout constants ----
inline constexpr float kPIXEAxisOrigin = 1000;   // left end of the axis and of every bar
// Window width less picture width: the column of scale controls right of the chart, which
// in this platform's fonts needs more room than the first arrangement's 1925 twips.
inline constexpr float kPIXEWidthMargin = 2250;
inline constexpr float kPIXEHeightMargin = 1400;
inline constexpr float kPIXERowPitch = 240;
inline constexpr float kPIXEAxisAbove = 600;  // the axis line above the picture's bottom
inline constexpr float kPIXETick = 100;
inline constexpr float kPIXEBarHeight = 105;
inline constexpr int kPIXEMostShown = 35;  // lines 1 to 35 are drawn
inline constexpr float kPIXELoadWidth = 9090;

// ---- what the chart asks of other windows' records, installed by them ----
struct PIXEPlotFontRec {
    std::string Name;
    float Size = 0;
    bool Bold = false;
};
// The stored place of the window and its open flag (also called PlotPIXEOpen): the chart's
// record among the window places Talvo.INI keeps.
using PIXEWindowRect = WindowRectRec;
// The data-and-fit plot's PIXE chooser (its Combo3), which the chart keeps in step with its
// own. Setting its index while it is disabled keeps that plot from acting on it.
class PIXEChooserView {
  public:
    virtual ~PIXEChooserView() = default;
    virtual int ListIndex() const = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setListIndex(int index) = 0;
};
struct PIXEChartServices {
    // The spectrum viewer's plot font as loaded from Talvo.INI (SpectraFont).
    std::function<PIXEPlotFontRec()> PlotFont;
    // The window's record among the stored window places (PlotPIXERect).
    std::function<PIXEWindowRect&()> PlotPIXERect;
    // The data-and-fit plot's chooser; null while that plot is not there.
    std::function<PIXEChooserView*()> PlotfitCombo3;
    // Runs the chart's Refresh; the window installs it while it is loaded, so that the sample
    // display (Mod.ShowSample) can refresh an open chart.
    std::function<void()> Refresh;
};
// The services in use: by default the spectrum viewer's font as Talvo.INI loaded it (for a
// record without a name or size, what Talvo.INI stores for it: Arial, 16) and the chart's
// record among the window places.
PIXEChartServices& pixeChartServices();
bool PlotPIXEOpen();
// Runs the chart's Refresh when the window is open (for the sample display).
void RefreshPIXEChartIfOpen();

// ---- the arithmetic ----
// A number as the range boxes show it (no blanks).
std::string PIXEBoxText(float v);
// Lines drawn: the smaller of PIXENLines and 35, at least 0.
int PIXELinesShown();
// 240 x (lines shown, at most 35) + 2800.
float PIXEWindowHeight(int lines);
// The length of a bar of value v on the current axis (0 when it would be negative).
float PIXEBarLength(float v);
// The tops of line i's data and fit bars in the current layout.
float PIXEDataBarTop(int i);
float PIXEFitBarTop(int i);

// The load's range: the largest of 1 and the data and fit values of lines 1 to PIXENLines,
// minimum 0.
void PIXELoadRange();
// Refresh's automatic range: the rounded largest value, the rounded lead as minimum, and
// ticks one per decade (at least one interval; a lead that is not below the maximum gives a
// minimum of 0, or 1 on a logarithmic axis).
void PIXERefreshRange(std::int16_t& NTicks);
// The switch to automatic: minimum 0, maximum the largest of 2 and the values.
void PIXEAutoRange();
// The range boxes' values taken: Ymax at least 2, Ymin at least 0.
void PIXETakeYmax(const std::string& text);
void PIXETakeYmin(const std::string& text);

// CopyF's table: "LineName", "Data", "Fit", "Error" and one row per line, TAB between the
// fields, LF after each row.
std::string PIXETableText();

// The read-out of the line under the mouse, y twips from the picture's top.
struct PIXEReadOut {
    std::string Name, Data, Fit, Error, Ratio;
};
PIXEReadOut PIXEReadOutAt(float y);

// The chart's globals back to their start.
void ResetPIXEChart();

}  // namespace Mod
