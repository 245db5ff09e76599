// The polynomial tools' arithmetic (see the header).

#include "frontend/tools/poly_fit.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/regression.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// The last channel of an array that holds slot 0. An undimensioned array, or one starting above 0,
// gives -1, which makes PolySource::has() false and at() return 0 for every channel.
template <class T>
int lastOf(const vb::Array<T>& a) {
    return a.dimensioned() && a.LBound() <= 0 ? a.UBound() : -1;
}

}  // namespace

// The value function reads the counts from the record at each call, while lastChannel, charge,
// scale, calibration and live time are taken once, here. Use the source before the record behind
// it is changed or resized. An option without a spectrum returns the default source, whose at()
// gives 0.
PolySource ViewerPolySource(int option) {
    PolySource s;
    if (option == kViewerFileMathOption) {
        const FileMathRec& m = FileMathData;
        s.lastChannel = lastOf(m.Counts);
        s.value = [&m](int c) { return static_cast<double>(m.Scale) * m.Counts(c); };
        s.Charge = m.Charge;
        s.Scale = m.Scale;
        s.Gain = m.Gain;
        s.Offset = m.Offset;
        s.LiveTime = m.LiveTime;
        return s;
    }
    const SpecViewRec* r = MathSpectrum(option);
    if (!r) return s;
    // The array may reach past the channels in use, so the smaller limit ends the curve: slots 0
    // to 2047 with NumChan 1000 stop at channel 1000.
    s.lastChannel = std::min<int>(lastOf(r->Data), r->NumChan);
    s.value = [r](int c) { return static_cast<double>(r->Data(c)); };
    s.Charge = r->Charge;
    s.Scale = r->Scale;
    s.Gain = r->Gain;
    s.Offset = r->Offset;
    s.LiveTime = r->LiveTime;
    return s;
}

std::string ViewerSourceCaption(int option) {
    const SpecViewRec* r = option == kViewerFileMathOption ? nullptr : MathSpectrum(option);
    return r ? r->DataFile : std::string();
}

// Option 7, for example, is the fitted curve of spectrum 3. Gain, Offset and LiveTime stay 0 in
// the sources returned here.
PolySource FitPolySource(int option) {
    PolySource s;
    if (option == kFitFileMathOption) {
        s.lastChannel = lastOf(FitFileMathCurve);
        s.value = [](int c) { return static_cast<double>(FitFileMathScale) * FitFileMathCurve(c); };
        s.Charge = FitFileMathCharge;
        s.Scale = FitFileMathScale;
        return s;
    }
    const int j = option / 2;
    // Integer division turns option -1 into j = 0, so the sign is tested on the option itself.
    // Option 13 gives j = 6 and is refused.
    if (option < 0 || j > 5 || j >= NumFitSpectra || !FitSpectra.dimensioned() ||
        j > FitSpectra.UBound())
        return s;
    const FitSpectrumRec& r = FitSpectra(j);
    const vb::Array<float>& values = option % 2 == 0 ? r.Data : r.Fit;
    s.lastChannel = lastOf(values);
    s.value = [&values](int c) { return static_cast<double>(values(c)); };
    s.Charge = r.Charge;
    s.Scale = r.Ratio;
    return s;
}

// Ok can come with no points, when the ticked regions lie beyond the curve or the source has none.
// After TooMany the points gathered so far stay in the vector.
PointsStatus GatherRoIPoints(const vb::Array<std::int16_t>& bounds,
                             const std::array<bool, 6>& ticked, const PolySource& source,
                             std::vector<std::pair<double, double>>& points) {
    points.clear();
    if (std::none_of(ticked.begin(), ticked.end(), [](bool t) { return t; }))
        return PointsStatus::NoRoI;
    for (int k = 0; k < 6; ++k) {
        if (!ticked[static_cast<std::size_t>(k)]) continue;
        const ChannelRange r = RoIRange(bounds, k);
        const int high = std::min<int>(r.High, source.lastChannel);
        for (int c = std::max<int>(r.Low, 0); c <= high; ++c) {
            // Tested before adding, so exactly 2049 points still fit: one region over channels 0
            // to 2048 passes, and one more point from a second region ends in TooMany.
            if (points.size() == kMaxFitPoints) return PointsStatus::TooMany;
            points.emplace_back(c, source.at(c));
        }
    }
    return PointsStatus::Ok;
}

std::array<float, 6> FitCoefficients(const std::vector<std::pair<double, double>>& points,
                                     int order) {
    RegressionObject fit;
    fit.Init();
    fit.Degree(order);
    for (const auto& [x, y] : points) fit.XYAdd(x, y);
    std::array<float, 6> a{};
    for (int i = 0; i <= order && i < 5; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(fit.Coeff(i));
    return a;
}

vb::Array<float> PolyCurveValues(const vb::Array<float>& coef) {
    auto a = [&coef](int i) { return lastOf(coef) >= i ? coef(i) : 0.0f; };
    vb::Array<float> curve(0, kPolyChannels - 1);
    for (int c = 0; c < kPolyChannels; ++c) {
        const float x = static_cast<float>(c);
        // Horner's form: a0 = 1, a1 = 2, a2 = 3 give (3 * 2 + 2) * 2 + 1 = 17 at channel 2.
        // Coefficients missing from the array count as 0, and a slot 5 is not read.
        curve(c) = (((a(4) * x + a(3)) * x + a(2)) * x + a(1)) * x + a(0);
    }
    return curve;
}

PileUpResult PileUpEstimate(std::vector<double> y, double gain, double offset, double lld,
                            double factor, float liveTime) {
    PileUpResult out;
    // Pads a short spectrum with zeros and cuts a long one, so the loops below can index channels
    // 0 to 2048 without further checks.
    y.resize(kPolyChannels, 0.0);
    // Below the discriminator the spectrum is taken to fall as 1/E^2 from its count there.
    const int m = vb::CLng(lld - 1);
    const int L = vb::CLng(lld);
    const double EL = gain * lld + offset;
    for (int i = 0; i <= m && i < kPolyChannels; ++i) {
        const double E = gain * i + offset;
        // E = 0 would divide by zero, so such a channel keeps its count. With gain 2, offset 0 and
        // LLD 50, EL is 100, and channel 25 (E = 50) gets four times the count of channel 50. An
        // LLD of 0 gives m = -1 and changes nothing.
        if (E != 0 && L >= 0 && L < kPolyChannels)
            y[static_cast<std::size_t>(i)] = EL * y[static_cast<std::size_t>(L)] * EL / (E * E);
    }
    // Each unordered pair of channels adding up to c once, the middle square once.
    std::vector<double> conv(kPolyChannels, 0.0);
    double ySum = 0, convSum = 0;
    for (int c = 0; c < kPolyChannels; ++c) {
        // For c = 4 the terms are y4*y0, y3*y1 and y2*y2; for c = 5 they are y5*y0, y4*y1 and
        // y3*y2. Pairs adding up to more than 2048 are not counted.
        double sum = 0;
        for (int j = 0; j <= c / 2; ++j)
            sum += y[static_cast<std::size_t>(c - j)] * y[static_cast<std::size_t>(j)];
        conv[static_cast<std::size_t>(c)] = sum;
        convSum += sum;
        ySum += y[static_cast<std::size_t>(c)];
    }
    // convSum is the divisor of r below, so this test must come first. It also takes precedence
    // over a bad live time.
    if (convSum == 0) {
        out.status = PileUpStatus::NoData;
        return out;
    }
    if (!(liveTime > 0)) {
        out.status = PileUpStatus::NoLiveTime;
        return out;
    }
    // Scales the folded spectrum to half the total count, since two piled-up counts are recorded
    // as one. With 1000 counts the folded part sums to 500, and after subtracting the spectrum the
    // curve sums to -500 before the outer factor, so channels can be negative.
    const double r = ySum / (2 * convSum);
    out.curve.ReDim(0, kPolyChannels - 1);
    for (int c = 0; c < kPolyChannels; ++c)
        out.curve(c) = static_cast<float>(factor * 1e-6 * ySum / liveTime *
                                          (r * conv[static_cast<std::size_t>(c)] - y[static_cast<std::size_t>(c)]));
    return out;
}

PileUpResult PileUpFromTexts(const PolySource& source, const std::string& lldText,
                             const std::string& factorText, const std::string& liveTimeText) {
    PileUpResult refused;
    const double lld = vb::Val(lldText);
    // The upper limit keeps the LLD's channel inside the 2049 slots. Refusals come in a fixed
    // order: LLD, factor, then the data and live time in PileUpEstimate. A live time text without
    // a number becomes 0 and is refused there.
    if (lld > kPolyChannels - 1) {
        refused.status = PileUpStatus::BadLLD;
        return refused;
    }
    if (!vb::IsNumeric(factorText)) {
        refused.status = PileUpStatus::BadFactor;
        return refused;
    }
    std::vector<double> y(kPolyChannels, 0.0);
    for (int c = 0; c < kPolyChannels; ++c) y[static_cast<std::size_t>(c)] = source.at(c);
    return PileUpEstimate(std::move(y), source.Gain, source.Offset, lld, vb::Val(factorText),
                          static_cast<float>(vb::Val(liveTimeText)));
}

bool SendMSCorrection(int k, const std::array<float, 4>& a) {
    // Both records are checked before anything is written, so a refusal leaves the geometry
    // unchanged. With k = 0 the loop below sets the same record twice, to the same values.
    if (!HasAdvGeomRecord(k) || !HasAdvGeomRecord(0)) return false;
    for (int r : {0, k}) {
        AdvGeomElements(r).MSCorr = -1;
        AdvGeomElements(r).MSGiven = -1;
    }
    AdvGeomElement& e = AdvGeomElements(k);
    e.MSDirtier = 0;  // all four coefficients are written
    // The slots count from 1, so a0 goes into slot 1 and a3 into slot 4. An array that already
    // reaches slot 4 is kept, with its further slots untouched.
    if (!e.MSValues.dimensioned() || e.MSValues.UBound() < 4) e.MSValues.ReDim(1, 7);
    for (int i = 0; i < 4; ++i) e.MSValues(i + 1) = a[static_cast<std::size_t>(i)];
    return true;
}

std::string PileUpMessage(PileUpStatus status) {
    switch (status) {
        case PileUpStatus::BadLLD:
            return "The LLD must be a channel from 0 to 2048";
        case PileUpStatus::BadFactor:
            return "Factor must be a number";
        case PileUpStatus::NoData:
            return "Doesn't seem to be any data in file";
        case PileUpStatus::NoLiveTime:
            return "Live Time must be > 0";
        default:
            return {};
    }
}

}  // namespace Mod
