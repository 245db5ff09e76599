#pragma once
// Tables of many samples for the clipboard: the fit plot's regions of interest, the peaks and
// edges the engine found in each sample's spectra (raw and sorted under the first sample's),
// and the depth-profile plots' regions of interest, one row block per sample selected in the
// sample selection. Cells are separated by a tab, rows end in one line feed.

#include <functional>
#include <string>

namespace Mod {

// The windows the tables visit, installed by those windows; an empty one is skipped (an
// empty text for the texts).
struct ClipboardTableWindows {
    // The sample selection: shown when it is not open; whether sample i (0-based) is marked.
    std::function<bool()> ordEditorOpen;
    std::function<void()> showOrdEditor;
    std::function<bool(int)> ordSelected;
    // The fit plot's buttons "Refresh", "Sep Spectra", "RoI refresh" and "SSU", and its SSU mode.
    std::function<void()> fitRefresh, fitSepSpectra, fitRoIRefresh, fitSSU;
    std::function<bool()> fitSSUMode;
    // The fit plot's RoI window: header by scroll position, values (NoLineFeed), scroll position.
    std::function<std::string(int&)> roiFitTitle;
    std::function<std::string(int&)> roiFitValues;
    std::function<int()> roiFitScroll;
    // The main window, the fit plot and its RoI window brought to the front, in that order.
    std::function<void()> fitWindowsToFront;
    // The profile plot and its RoI window (real elements or logical ones): shown, brought to
    // the front, the RoI header (sample, scroll position) and values (sample, padding).
    std::function<void(bool realElements)> showProfileRoI;
    std::function<void(bool realElements)> profileToFront;
    std::function<int(bool realElements)> profileRoIScroll;
    std::function<std::string(bool realElements, int sample, int scroll)> profileRoITitle;
    std::function<std::string(bool realElements, int sample, const std::string& padding)>
        profileRoIValues;
    // Selects sample i (0-based) in the sample selector as a click on it would.
    std::function<void(int)> selectSample;
};
ClipboardTableWindows& clipboardTableWindows();

// |a - b| < tolerance, a tolerance of 0 being 5 (written back).
bool PeaksMatch(float& a, float& b, float& tolerance);
inline bool PeaksMatch(float a, float b, int tolerance) {
    float t = static_cast<float>(tolerance);
    return PeaksMatch(a, b, t);
}

void CopyRoIfitTable();
void PutOnClipboardPeaks();
void PutOnClipboardRoIfit(std::int16_t& realElements);

}  // namespace Mod
