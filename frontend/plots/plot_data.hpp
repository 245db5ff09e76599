#pragma once
// The records the plot windows and their tool windows share for the whole run: the two
// stores of six regions of interest, the File Math and Poly Fit curves of the spectra plot
// and of the fit plots, the print layout, and the spectra plot's range and kept display
// state. ResetPlotData puts these, the style records, the fit records and the spectra plot's
// own values back to their start values.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

// ---- regions of interest: RoI r (0 to 5) has its bounds in slots 2r + 1 and 2r + 2, in
// either order, and its tick in slot r of the On array (-1 ticked, 0 not) ----
extern vb::Array<std::int16_t> RoIChannels;  // 0 to 14; 13, 14 the arithmetic's full range.
                                             // Also called RoIBounds
extern vb::Array<std::int16_t> RoIOn;        // 0 to 6; also called RoIShown, RoITicked
extern std::int16_t RoINextBound;            // 1 to 12; also called RoISlot
extern std::int16_t RoIFirstFile;

extern vb::Array<std::int16_t> FitRoIChannels;  // 0 to 12, 1 to 12 used; also called RoIChan,
                                                // FitRoIBounds
extern vb::Array<std::int16_t> FitRoIOn;        // 0 to 6; also called FitRoITicked
extern std::int16_t FitRoINextBound;            // 1 to 12; also called RoIEdge
extern std::int16_t Roifs_file_offset;          // also called RoIColumnOffset
extern bool FitRoISSU;                          // also called RoISSU
extern bool FitRoIPileupCorrected;              // also called RoIPUP

// The channels of RoI r (0 to 5) of a store, lower bound first whatever the slot order.
struct ChannelRange {
    std::int16_t Low = 0;
    std::int16_t High = 0;
};
ChannelRange RoIRange(const vb::Array<std::int16_t>& channels, int roi);

// ---- File Math of the spectra plot ----
struct FileMathRec {
    vb::Array<double> Counts;  // from channel 0; also called FileMathCurve, SpecFileMathBuf
    float Charge = 0;          // uC; also called FileMathCharge
    float LiveTime = 0;        // s
    float Scale = 0;           // display scale
    float Gain = 0;
    float Offset = 0;
};
extern FileMathRec FileMathData;
extern std::int16_t FileMathChannels;  // also called FileMathCount, FileMathLen
extern std::string FileMathName;       // also called FileMathLabel

// ---- File Math of the fit plots ----
extern vb::Array<double> FitFileMathCurve;  // also called FileMathBuf
extern float FitFileMathCharge;
extern float FitFileMathScale;  // also called FileMathRatio
extern std::string FitFileMathName;

// ---- Poly Fit of the spectra plot ----
extern vb::Array<float> PolyFitCurve;  // 0 to 2048
extern vb::Array<float> PolyCoef;      // a0 to a4 (slot 5 stays 0)
extern bool PolyFitFixed;              // the curve is a pile-up estimate; also PolyFitIsPileUp
extern float PolyFitCharge;
extern float PolyFitScale;
extern std::string PolyFitName;  // also called PolyFitLabel, PolyFitTitle

// ---- Poly Fit of the fit plots ----
extern vb::Array<float> FitPolyCoef;      // a0 to a4 (slot 5 stays 0)
extern vb::Array<float> FitPolyFitCurve;  // 0 to 2048; also called PolyBuf, FitPolyCurve
extern float FitPolyFitCharge;            // also called PolyCharge
extern float FitPolyFitScale;             // also called PolyRatio
extern std::string FitPolyFitName;        // also called PolyLabel

// 1 to 4 a quarter of the page, 5 the whole page, 0 until a plot window has set it.
extern std::int16_t PrintLayout;

// ---- the spectra plot's range: -2.2 (minimum) and -1.1 (maximum) mean not set yet ----
extern float Xmin, Xmax, Ymin, Ymax;

// The spectra plot's display state, kept while the window is closed.
struct SpecPlotKeepRec {
    bool LogY = false;
    bool Normflag = false;
    float NormCharge = 10;  // uC
    bool NormToRoI = false;
    bool AutoRange = true;
};
extern SpecPlotKeepRec SpecPlotKeep;

// Every record above, the plot styles and the fit plots' records back to their start values.
void ResetPlotData();
// The plots' arithmetic and polynomial-fit buffers emptied and their curves hidden: what they
// hold was made from one batch's spectra and means nothing for another's.
void ForgetPlotBuffers();

}  // namespace Mod
