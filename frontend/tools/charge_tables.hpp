#pragma once
// The "C" and "E" tables of the results viewer: per spectrum of a sample the detector
// resolution, the beam energy ("E"), gain and offset, the collected and the fitted charge, the
// live and real times, the solid angle and the partial chi-squared, as tab-separated cells for
// a spreadsheet; for one sample or for every sample selected for the engine.

#include <functional>
#include <string>
#include <vector>

namespace Mod::TextResults {

inline constexpr const char* kChargesWarningTitle = "TextResults.GetCharges warning";

// What the tables read of the viewer and change in other windows.
struct TableLinks {
    std::function<std::vector<std::string>()> reportLines;  // the viewer's list
    std::function<std::string()> caption;                   // the viewer's caption
    std::function<void()> refreshViewer;                    // its "Refresh"
    std::function<void()> showOrdEditor;                    // the sample selection, when closed
    std::function<int()> ordListIndex;                      // its list's current entry (-1 none)
    std::function<void(const std::string&)> setSpectraPlotCaption;
};
TableLinks& tableLinks();

// The cells of every spectrum of the current sample, each followed by a tab, no line end;
// empty after any warning.
std::string GetCharges(bool withEnergy, const std::vector<std::string>& report,
                       const std::string& caption);

// The table over the samples selected in the sample selection: three header rows, then one
// row per selected sample (" n", a tab, its cells), every row ended by a line feed. The
// sample current before is made current and shown again.
std::string ChargesTable(bool withEnergy);

// "C" (withEnergy false) and "E": the left button the current sample's cells, the right the
// table; another button an empty text. The clipboard is emptied first.
void ChargesMouseDown(bool withEnergy, int button);

}  // namespace Mod::TextResults
