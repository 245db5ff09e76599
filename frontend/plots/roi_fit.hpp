#pragma once
// The counts inside the six fit regions of interest: what the fit RoI window shows for every
// curve of the current sample that the fit plots know (data and fit of each shown spectrum,
// the File Math or pure pile-up curve, the Poly Fit curve and the separated spectra), or, in
// the separated-spectra view, each element's separated counts with their counting-statistics
// uncertainty; and the window's table as tab-separated text.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Mod {

struct RoIfitCell {
    std::string Caption;
    std::string ToolTip;
};

// The controls of the fit RoI window that the recompute reads and writes.
struct RoIfitTable {
    std::array<RoIfitCell, 72> Cells;      // Label5(12r + c); rows 3 to 5 the uncertainties
    std::array<RoIfitCell, 12> Headers;    // Label4(4 + c)
    std::array<std::string, 6> RowLabels;  // Label4(16 + r)
    std::array<std::string, 12> BoundText;  // Text4(k): first bound 2r, last 2r + 1 of RoI r
    std::array<bool, 12> BoundEnabled{};
    std::array<bool, 12> BoundVisible{};
    std::array<std::int16_t, 6> Tick{};  // Check3(r): 1 ticked, 0 not
    std::array<bool, 6> TickEnabled{};
    std::array<bool, 6> TickVisible{};

    // As the window is designed.
    RoIfitTable();
};

// Mouse pointers of the window and the plots.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerCross = 2;
inline constexpr int kPointerBusy = 11;

// Text4Change(index): takes over the typed bound of box index while boxInput is true,
// recomputes RoI index / 2 in the view shown (FitRoISSU), rewrites the headers and their
// tool tips and toggles the RoI redraw of every fit plot. windowPointer sets the window's own
// mouse pointer. The curves and counts come from the shared records: FitSpectra for the
// first List3-count entries of the main window, the File Math and Poly Fit curves of the
// fit plots, SepSpecText and ElementList.
void RoIfitText4Change(RoIfitTable& t, int index, bool boxInput,
                       const std::function<void(int)>& windowPointer = {});

// The header row: "ROI", "First", "Last" and the twelve column headers (twice, with one more
// tab between, in the separated-spectra view), each followed by a tab.
std::string RoIfitTitle(const RoIfitTable& t);
// The rows of the ticked RoIs: number, bounds as typed and the cells, each followed by a tab;
// each row ended by a line feed unless noLineFeed. No ticked RoI: "".
std::string RoIfitValues(const RoIfitTable& t, bool noLineFeed);

// The tool tips of the bound boxes: the one the next plot click fills, and the others.
extern const char* const kRoIfitNextBoundTip;
extern const char* const kRoIfitBoundTip;

}  // namespace Mod
