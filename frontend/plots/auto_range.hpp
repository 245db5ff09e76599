#pragma once
// The automatic vertical ranges of the spectra plot and of the data-and-fit plots, and the
// rounding of a number up to a few leading digits. In logarithmic mode a range is the
// natural logarithm of counts, as the plots draw them.

#include <cstdint>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// One curve the spectra plot draws: its counts from channel 0, its channel count, the factor
// it is drawn with (charge or RoI normalisation) and whether it is left out.
struct SpecCurve {
    const vb::Array<float>* Counts = nullptr;
    int NumChans = 0;
    float Scale = 1;
    bool Hidden = false;
};

// Ymax from the largest drawn count in the window Xmin..Xmax of the curves that are not
// hidden (a curve without channels is passed over): Int(1.3 x maximum), in logarithmic mode
// the whole number nearest to its logarithm plus 2 (0 for 0). True when a curve counted.
bool SetAutoSpec(const std::vector<SpecCurve>& curves, bool logarithmic);

// FitYmax from the largest shown data and fit value of the first NumFitSpectra records in
// the window FitXmin(0)..FitXmax(0); each record's Ratio becomes 1, or normCharge / Charge
// when normalised and the charge is not 0. Rounded up to 1 leading digit (2 in logarithmic
// mode) unless noRounding. A record without channels draws a warning and is passed over.
bool SetAutoFit(float normCharge, bool normalised, bool logarithmic, bool noRounding);
// FitYmin: the smallest of the same values, starting from FitYmax.
bool SetAutoFitMin(float normCharge, bool normalised, bool logarithmic);

// value rounded up at its digits-th leading digit: (1234, 1) 2000, (1234, 2) 1300, (12, 2) 12,
// (5, 2) 6. A digits of 0 becomes 1, written back; lead, when given, receives the leading
// digits. A negative value is read from its text with the minus sign: (-2, 2) -2, (-25, 2)
// -10, (-40, 1) 100.
double RoundUpNice(double value, std::int16_t& digits, double* lead = nullptr);

}  // namespace Mod
