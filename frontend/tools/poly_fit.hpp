#pragma once
// The polynomial tools' arithmetic: the curve a fit window offers under each of its source
// options, the points of the ticked regions of interest, the least-squares coefficients, the
// polynomial's values channel by channel, and the pile-up estimate of a spectrum.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// Channels 0 to 2048 of the Poly Fit curves.
inline constexpr int kPolyChannels = 2049;
// Room for points of one fit.
inline constexpr std::size_t kMaxFitPoints = 2049;

// One curve a fit window offers: its counts by channel (nothing beyond lastChannel), its
// charge, display scale, energy calibration and live time.
struct PolySource {
    std::function<double(int)> value;  // empty: the option has no curve
    int lastChannel = -1;
    float Charge = 0;
    float Scale = 0;
    float Gain = 0;
    float Offset = 0;
    float LiveTime = 0;
    bool has() const { return static_cast<bool>(value) && lastChannel >= 0; }
    // The count at channel c; 0 beyond the curve.
    double at(int c) const { return has() && c >= 0 && c <= lastChannel ? value(c) : 0.0; }
};

// The viewer's source options: 0 to 5 the spectra (associations first, then the stand-alone
// spectra), 6 the File Math curve.
inline constexpr int kViewerFileMathOption = 6;
PolySource ViewerPolySource(int option);
// The caption of a viewer option that holds a spectrum (its file name), empty when none.
std::string ViewerSourceCaption(int option);
// The fit plot's: 2j the measured and 2j + 1 the fitted values of spectrum j (j up to 5),
// 12 the File Math curve.
inline constexpr int kFitFileMathOption = 12;
PolySource FitPolySource(int option);

enum class PointsStatus { Ok, NoRoI, TooMany };
// The (channel, count) points of every ticked RoI (bounds in slots 2k + 1 and 2k + 2 of
// `bounds`, walked from the lower to the higher channel); a channel in two ticked RoIs
// counts twice, channels beyond the curve are not taken.
PointsStatus GatherRoIPoints(const vb::Array<std::int16_t>& bounds,
                             const std::array<bool, 6>& ticked, const PolySource& source,
                             std::vector<std::pair<double, double>>& points);

// a0 to a5 of the least-squares polynomial of the order (0 to 4) through the points, each in
// single precision; a5 is 0, and so is every coefficient above the degree the points allow.
std::array<float, 6> FitCoefficients(const std::vector<std::pair<double, double>>& points,
                                     int order);

// The polynomial a0 + a1 c + ... + a4 c^4 at channels 0 to 2048, in single precision.
vb::Array<float> PolyCurveValues(const vb::Array<float>& coef);

enum class PileUpStatus { Ok, BadLLD, BadFactor, NoData, NoLiveTime };
struct PileUpResult {
    PileUpStatus status = PileUpStatus::Ok;
    vb::Array<float> curve;  // channels 0 to 2048 when Ok
};
// The pile-up spectrum of counts y(0..2048): below the LLD (a channel, decimals allowed) the
// counts are extrapolated as 1/E^2 from the count at the LLD, the spectrum is folded with
// itself (each unordered pair of channels once) and scaled by factor x 1e-6 and the live
// time.
PileUpResult PileUpEstimate(std::vector<double> y, double gain, double offset, double lld,
                            double factor, float liveTime);
// The same from the window's texts: LLD (a non-number is 0), factor and live time; an LLD
// above 2048 and a factor that is not a number are refused.
PileUpResult PileUpFromTexts(const PolySource& source, const std::string& lldText,
                             const std::string& factorText, const std::string& liveTimeText);
// The multiple-scattering correction of element k of the geometry (0: all elements): the
// flag on in record k and in the all-elements record, as the geometry reader sets it, and
// a0 to a3 as the four coefficients of record k. False when the geometry has no record k.
bool SendMSCorrection(int k, const std::array<float, 4>& a);

// The message of a refusal, title "Pile-Up Failed".
std::string PileUpMessage(PileUpStatus status);

}  // namespace Mod
