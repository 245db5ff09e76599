#pragma once
// The data-and-fit plot's own work on the fit regions of interest: "RoI refresh" (back from
// the separated-spectra table to the normal one, every row recomputed), "SSU" (the first
// three ticked RoIs moved into rows 0 to 2, whose table then shows each element's separated
// counts with their counting-statistics uncertainty) and the RoI table of this sample as
// clipboard text. The RoI window is reached through FitRoIRows.

#include <cstdint>
#include <functional>
#include <string>

namespace Mod {

// The fit RoI window as these commands drive it.
class FitRoIRows {
  public:
    virtual ~FitRoIRows() = default;
    // Edge box `box` (0 to 11) shows the channel.
    virtual void setBound(int box, std::int16_t channel) = 0;
    // Tick box `row` unticked and, when on, ticked again; its click stores FitRoIOn(row) and
    // recomputes the row.
    virtual void retick(int row, bool on) = 0;
    // Recomputes the row of edge box `box` in the view FitRoISSU chooses.
    virtual void recompute(int box) = 0;
    // The window shown in its normal state (loaded first when it was not).
    virtual void show() = 0;
    // Caption, normal window state and the focus.
    virtual void titled(const std::string& caption) = 0;
};

// "Regions of Interest (Fit): Sample n" and the separated-spectra table's caption.
std::string FitRoICaption(bool separated, int sample);

// "RoI refresh": in SSU mode the edges of RoIChanSaved and the ticks of RoifssuOrder come
// back; SSU mode ends and every row is recomputed, then the window is titled. Any failure
// ends it with "Unknown error, RoifssuOrder(j)=v" (j the row reached, v -1 past row 5);
// what was done stays. False after such a failure.
bool FitRoIRefresh(FitRoIRows& rows);
// The text of that failure for row j.
std::string FitRoIRefreshError(int row);

// "SSU": RoIChanSaved and RoifssuOrder taken, the first three ticked RoIs moved into rows
// 0 to 2 (rows without one unticked), SSU mode set, the window titled and rows 0 to 2
// recomputed as the separated-spectra table.
void FitRoISSUTable(FitRoIRows& rows);

// "C" with the left button (and the RoI window's Edit > Copy): the heading row at the
// column offset, a line feed and the rows of the ticked RoIs, each ended by a line feed,
// on the clipboard.
void CopyFitRoITable(const std::function<std::string(int&)>& title, int offset,
                     const std::function<std::string(int&)>& values);

}  // namespace Mod
