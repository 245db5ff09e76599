#pragma once
// The counts inside the spectra plot's six regions of interest: for every ticked RoI the sum
// of each curve the RoI window shows (the associations' spectra from RoIFirstFile on, then
// the File Math and the Poly Fit curves), scaled as the plot draws them; and the window's
// table as tab-separated text.

#include <array>
#include <string>

namespace Mod {

// The controls of the spectra RoI window that the recompute reads and writes.
struct RoIsTable {
    std::array<std::string, 6> Headers;     // Label4(4 + k)
    std::array<std::string, 36> Cells;      // Label5(6r + k)
    std::array<std::string, 12> BoundText;  // Text4(k): first bound 2r, last 2r + 1 of RoI r

    // As the window opens: no column headings, every bound "0".
    RoIsTable();
};

enum class RoIsOutcome {
    NothingLoaded,  // association 0 has no channels: nothing changed
    BoxCorrected,   // the typed bound was beyond 0..2047: the box shows the limit, no store
    Recomputed,
};

// The name column e shows: association e's legend text, then File Math, then Poly Fit.
std::string RoIsCurveName(int e);

// Takes the number in bound box `box` (0 to 11) into RoIChannels, and the other bound of its
// RoI as its box shows it, and recomputes RoI box / 2 for the six columns from RoIFirstFile. A run-time error (a column whose spectrum record is
// missing) is thrown with the cells written so far kept in the table.
RoIsOutcome RoIsText4Change(RoIsTable& t, int box);

// Recomputes the cells of RoI r (0 to 5) over the bounds its two boxes show, each taken as
// the nearest channel within 0..2047, storing nothing: the sums follow a bound being typed.
void RoIsRecount(RoIsTable& t, int r);

// The clipboard table: "ROI", "First", "Last" and the six headers, then one row per ticked
// RoI (number, bound texts, six cells); TAB between fields, LF after every line.
std::string RoIsCopyText(const RoIsTable& t);

}  // namespace Mod
