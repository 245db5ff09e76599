#pragma once
// How the fit regions-of-interest window and the fit-spectrum arithmetic reach the windows
// around them: the fit plots (the data-and-fit plot, and the PIGE plot while it is open),
// the fit plots' polynomial-fit source list, and the fit RoI window's place record. Each
// window installs itself here when it loads and takes itself away when it unloads; nothing
// is reached while no window is installed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// A fit plot as the fit RoI window sees it.
class FitPlotView {
  public:
    virtual ~FitPlotView() = default;
    // Inverts the hidden Check1, whose change redraws the RoI rectangles.
    virtual void toggleRoIRedraw() = 0;
    // The mouse pointer over the plot's picture Picture1 (11 hourglass, 2 cross-hair).
    virtual void setPicturePointer(int pointer) = 0;
};

// The data-and-fit plot: a fit plot with the chooser of the separated spectra.
class DataFitPlotView : public FitPlotView {
  public:
    // The list index of Combo1, the spectrum whose separated spectra are read; -1 for none.
    virtual int sepSpecChoice() const = 0;
    // The "Sep Spectra" command (Command13_Click).
    virtual void sepSpectra() = 0;
    // Clears the picture and redraws the plot.
    virtual void redraw() = 0;
};

// The data-and-fit plot in use (nullptr: not open); returns the previous one.
DataFitPlotView* setDataFitPlot(DataFitPlotView* plot);
DataFitPlotView* dataFitPlot();
// Other fit plots whose RoI rectangles follow the fit RoIs (the PIGE plot while open).
void addFitPlot(FitPlotView* plot);
void removeFitPlot(FitPlotView* plot);
// The data-and-fit plot first, then the others.
std::vector<FitPlotView*> fitPlots();

// The source list Option1 of the fit plots' polynomial-fit window.
class FitPolyFitSourceView {
  public:
    virtual ~FitPolyFitSourceView() = default;
    // Enables entry and gives it the caption.
    virtual void enableSource(int entry, const std::string& caption) = 0;
};
FitPolyFitSourceView* setFitPolyFitSources(FitPolyFitSourceView* sources);
FitPolyFitSourceView* fitPolyFitSources();

// ROIfitRect: the fit RoI window's place (twips) and its open flag ROIfitOpen, the record
// Talvo.INI keeps for it with the other window records.
using FitRoIWindowRect = WindowRectRec;
inline FitRoIWindowRect& ROIfitRect() {
    return WindowRect(Win::ROIfit);
}
inline bool ROIfitOpen() {
    return ROIfitRect().Open != 0;
}

// Recording fakes of the views, for tests and for programs without the windows.
class RecordingDataFitPlot : public DataFitPlotView {
  public:
    void toggleRoIRedraw() override {
        Check1 = !Check1;
        ++roiRedraws;
    }
    void setPicturePointer(int pointer) override { pointers.push_back(pointer); }
    int sepSpecChoice() const override { return Combo1; }
    void sepSpectra() override { ++sepSpectraRuns; }
    void redraw() override { ++redraws; }

    bool Check1 = false;
    int roiRedraws = 0;
    std::vector<int> pointers;
    int Combo1 = -1;
    int sepSpectraRuns = 0;
    int redraws = 0;
};

class RecordingPolyFitSources : public FitPolyFitSourceView {
  public:
    void enableSource(int entry, const std::string& caption) override {
        enabled.emplace_back(entry, caption);
    }
    std::vector<std::pair<int, std::string>> enabled;
};

}  // namespace Mod
