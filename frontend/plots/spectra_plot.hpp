#pragma once
// What the spectra plot keeps beside the main window's records: the count of spectra opened
// in it, whether the plot windows may read at their load, the style slot of each curve, the
// header values of a data file opened without association, and the link to the calibration
// tool's start rows.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod {

// The highest index of the opened spectra in use, -1 for none (also LastStandAlone,
// LastExtraSpectrum).
extern std::int16_t LastOpened;
// Off while the start-up loads the plot windows only to give them their font: their load
// then only places them.
extern bool PlotFormsReady;

// The calibration tool's element names of its first four rows and its current row (also
// CalibElements, CalibRow, CalibSlot), which the spectra plot's load sets; nothing is done
// while no tool is installed.
struct SpectraPlotLinks {
    std::function<void(const std::array<std::string, 4>& elements, std::int16_t row)>
        SetCalibrationStart;
};
SpectraPlotLinks& spectraPlotLinks();

// The style slot of curve k of the spectra plot (the associations from 0, then the opened
// spectra): curves 0 to 20 take slots 0 to 20; from the 22nd curve on they take slots 23
// upward, so that slots 21 (File Math) and 22 (Poly Fit) stay the overlays'.
int SpectraSlot(int curve);
// The style of curve k; a slot beyond the array is added with the start-up style (black,
// line style 5, width 1, symbol 1, shown), which the settings file does not keep.
CurveStyle& SpectraCurveStyle(int curve);

// The live time, real time and charge of a data file opened without association, by its
// format code. rec holds the batch's charge, which stays unless the file names one (codes 1
// and 2; a missing or zero charge there is 10 uC). The times are those the engine takes
// (SpectrumFile::EngineTimes); a file that cannot be read gives 0.
void ReadHeaderValues(const std::string& path, SpectrumRec& rec);

// Puts the values above back to their start (LastOpened -1, PlotFormsReady on) and the
// links to their defaults.
void ResetSpectraPlot();

}  // namespace Mod
