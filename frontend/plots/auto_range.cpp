#include "frontend/plots/auto_range.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/main/warnings.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// The channels scanned: from the window's lower end (not below 0) to the last channel of the
// curve inside its upper end.
struct Window {
    int first, last;
};
Window channelWindow(float low, float high, int channels) {
    return {std::max(0, vb::CLng(low)), std::min(channels, vb::CLng(high)) - 1};
}

bool flagOn(const vb::Array<std::int16_t>& flags, int slot) {
    return flags.dimensioned() && slot <= flags.UBound() && flags(slot) != 0;
}

// The common scan of the fit records: f(value) for every shown data and fit value, scaled.
template <class F>
bool scanFitSpectra(float normCharge, bool normalised, F&& f) {
    bool any = false;
    for (int i = 0; i < NumFitSpectra; ++i) {
        FitSpectrumRec& r = FitSpectra(i);
        // A spectrum its reading found unreadable (its file or geometry missing, which that
        // reading has told) has nothing to scan; that is no second fault.
        if (r.nchan < 0) continue;
        if (r.nchan == 0) {
            ShowWarning("Fit spectrum #" + std::to_string(i) + " not dimensioned!",
                        "SetAutoFit warning");
            continue;
        }
        r.Ratio = 1;
        if (normalised && r.Charge != 0) r.Ratio = normCharge / r.Charge;
        const bool dataOn = flagOn(FitCurveOn, 2 * i);
        const bool fitOn = flagOn(FitCurveOn, 2 * i + 1) && !r.DataOnly;
        const Window w = channelWindow(FitXmin[0], FitXmax[0], r.nchan);
        for (int c = w.first; c <= w.last; ++c) {
            if (dataOn) f(r.Data(c) * r.Ratio);
            if (fitOn) f(r.Fit(c) * r.Ratio);
        }
        any = true;
    }
    return any;
}

}  // namespace

bool SetAutoSpec(const std::vector<SpecCurve>& curves, bool logarithmic) {
    float maximum = 0;
    bool any = false;
    for (const SpecCurve& curve : curves) {
        if (curve.Hidden || curve.NumChans <= 0 || curve.Counts == nullptr) continue;
        const Window w = channelWindow(Xmin, Xmax, curve.NumChans);
        for (int c = w.first; c <= w.last; ++c) {
            float v = (*curve.Counts)(c)*curve.Scale;
            if (v > maximum) maximum = v;
        }
        any = true;
    }
    Ymax = static_cast<float>(vb::Int(1.3 * maximum));
    if (logarithmic) Ymax = Ymax > 0 ? static_cast<float>(std::nearbyint(std::log(Ymax)) + 2) : 0;
    return any;
}

bool SetAutoFit(float normCharge, bool normalised, bool logarithmic, bool noRounding) {
    float maximum = 0;
    bool any = scanFitSpectra(normCharge, normalised, [&](float v) {
        if (v > maximum) maximum = v;
    });
    double top = maximum;
    if (logarithmic) top = maximum > 0 ? vb::Int(std::log(maximum)) + 1 : 0;
    std::int16_t digits = logarithmic ? 2 : 1;
    FitYmax = static_cast<float>(noRounding ? top : RoundUpNice(top, digits));
    return any;
}

bool SetAutoFitMin(float normCharge, bool normalised, bool logarithmic) {
    float minimum = FitYmax;
    bool any = scanFitSpectra(normCharge, normalised, [&](float v) {
        if (v < minimum) minimum = v;
    });
    FitYmin = minimum;
    if (logarithmic) FitYmin = minimum > 0 ? static_cast<float>(vb::Int(std::log(minimum))) : 0;
    return any;
}

double RoundUpNice(double value, std::int16_t& digits, double* lead) {
    if (digits == 0) digits = 1;
    if (digits < 0)
        throw vb::RuntimeError(vb::errInvalidCall, "Invalid procedure call or argument");
    if (!std::isfinite(value)) value = 0;
    // The digits are read from the whole part's text, sign included: a leading minus reads
    // as 0 on its own, so -2 with 2 digits stays -2 and -40 with 1 digit becomes 100.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", vb::Int(value) + 0.0);
    const std::string s = buffer;
    const int b = static_cast<int>(s.size()) - digits;
    double v = vb::Val(s.substr(0, 1)) + 1;
    if (b >= 0) v = vb::Val(s.substr(0, static_cast<std::size_t>(digits))) + (b > 0 ? 1 : 0);
    if (lead != nullptr) *lead = v;
    for (int k = 0; k < b; ++k) v *= 10;
    return v;
}

}  // namespace Mod
