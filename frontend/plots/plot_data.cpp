/*
 * Holds the plot windows' shared state as plain globals and returns it to start values at two
 * depths. The full reset calls the other plot modules' resets and sets the regions, print layout
 * and axis range itself. The lighter one, for a change of batch, clears just the arithmetic and
 * polynomial buffers and hides their curves, leaving regions and range alone. Both go through one
 * helper, which differs only in the channel count it is given.
 */
#include "frontend/plots/plot_data.hpp"

#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectrum_reader.hpp"

namespace Mod {

vb::Array<std::int16_t> RoIChannels;
vb::Array<std::int16_t> RoIOn;
std::int16_t RoINextBound = 0;
std::int16_t RoIFirstFile = 0;
vb::Array<std::int16_t> FitRoIChannels;
vb::Array<std::int16_t> FitRoIOn;
std::int16_t FitRoINextBound = 0;
std::int16_t Roifs_file_offset = 0;
bool FitRoISSU = false;
bool FitRoIPileupCorrected = false;

FileMathRec FileMathData;
std::int16_t FileMathChannels = 0;
std::string FileMathName;
vb::Array<double> FitFileMathCurve;
float FitFileMathCharge = 0;
float FitFileMathScale = 0;
std::string FitFileMathName;

vb::Array<float> PolyFitCurve;
vb::Array<float> PolyCoef;
bool PolyFitFixed = false;
float PolyFitCharge = 0;
float PolyFitScale = 0;
std::string PolyFitName;
vb::Array<float> FitPolyCoef;
vb::Array<float> FitPolyFitCurve;
float FitPolyFitCharge = 0;
float FitPolyFitScale = 0;
std::string FitPolyFitName;

std::int16_t PrintLayout = 0;
float Xmin = -2.2f, Xmax = -1.1f, Ymin = -2.2f, Ymax = -1.1f;
SpecPlotKeepRec SpecPlotKeep;

// With 40 in slot 3 and 12 in slot 4, RoI 1 comes back as 12 to 40; the stored order is untouched.
ChannelRange RoIRange(const vb::Array<std::int16_t>& channels, int roi) {
    std::int16_t a = channels(2 * roi + 1);
    std::int16_t b = channels(2 * roi + 2);
    return a <= b ? ChannelRange{a, b} : ChannelRange{b, a};
}

namespace {

// The arithmetic buffers zeroed over channels 0 to `channels`; a spectrum read with more
// channels grows them.
void emptyPlotBuffers(std::int16_t channels) {
    // Replacing the whole record also drops its Counts, so the array must be dimensioned after
    // this line.
    FileMathData = FileMathRec{};
    FileMathData.Counts.ReDim(0, channels);
    FileMathChannels = channels;
    FileMathName = "File Math";
    FitFileMathCurve.ReDim(0, channels);
    FitFileMathCharge = 0;
    FitFileMathScale = 0;
    FitFileMathName = "File Math";

    PolyFitCurve.ReDim(0, 2048);
    PolyCoef.ReDim(0, 5);
    PolyFitFixed = false;
    PolyFitCharge = 0;
    PolyFitScale = 0;
    PolyFitName = "Poly Fit";
    FitPolyCoef.ReDim(0, 5);
    FitPolyFitCurve.ReDim(0, 2048);
    FitPolyFitCharge = 0;
    FitPolyFitScale = 0;
    FitPolyFitName = "Poly Fit";
}

}  // namespace

void ForgetPlotBuffers() {
    // Zeros over the channels the buffers had, which the next batch's spectra may grow.
    emptyPlotBuffers(FileMathChannels);
    // The dimensioned test comes first so that UBound is not asked of an array without bounds.
    for (int slot : {21, 22})
        if (SpectraStyles.dimensioned() && slot <= SpectraStyles.UBound()) SpectraStyles(slot).Shown = false;
    // FitSlot keeps 41 and 42 free for these overlays: the fit of spectrum 20 would land on 41 and
    // moves to 43.
    for (int slot : {41, 42})
        if (FitStyles.dimensioned() && slot <= FitStyles.UBound()) FitStyles(slot).Shown = false;
}

void ResetPlotData() {
    ResetElemCurves();
    RoIChannels.ReDim(0, 14);
    RoIOn.ReDim(0, 6);
    RoINextBound = 0;
    RoIFirstFile = 0;
    FitRoIChannels.ReDim(0, 12);
    FitRoIOn.ReDim(0, 6);
    FitRoINextBound = 0;
    Roifs_file_offset = 0;
    FitRoISSU = false;
    FitRoIPileupCorrected = false;
    ResetDepthRoIs();
    ResetBestStructure();

    // Leaves one element, channel 0, in each File Math curve; PlotFit::Read01 enlarges both when
    // it reads a fitted file.
    emptyPlotBuffers(0);

    PrintLayout = 0;
    Xmin = -2.2f;
    Xmax = -1.1f;
    Ymin = -2.2f;
    Ymax = -1.1f;
    SpecPlotKeep = SpecPlotKeepRec{};

    ResetPlotStyles();
    ResetFitSpectra();
    ResetPIXEResult();
    ResetPIXEChart();
    ResetGeometryCalibration();
    ResetSpectraPlot();
}

}  // namespace Mod
