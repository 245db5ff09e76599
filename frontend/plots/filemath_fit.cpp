/*
 * Combines two fit-plot curves channel by channel and works out the charge that goes with the
 * result. OfferedFitSpectra picks the usable spectra, and its list must be handed on to the value,
 * charge and result functions, since an operand's slot is decoded to a position in that list, not
 * to an index into FitSpectra. The curves come from the shared fit-plot state, which is only read
 * here: the caller stores the returned result.
 */
#include "frontend/plots/filemath_fit.hpp"

#include <algorithm>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// A curve may be missing or shorter than the result; the channels it lacks count as 0, so callers
// need no bounds tests.
template <class T>
double ValueAt(const vb::Array<T>& values, int k) {
    if (!values.dimensioned() || k < values.LBound() || k > values.UBound()) return 0;
    return values(k);
}

// With offered {0, 1, 3}, slot 5 gives s = 2 and so FitSpectra(3). The slot < 0 test is needed
// because -1 / 2 is 0 and would pass as the first spectrum.
const FitSpectrumRec* OfferedRecord(int slot, const std::vector<int>& offered) {
    const int s = slot / 2;
    if (slot < 0 || s >= static_cast<int>(offered.size())) return nullptr;
    const int i = offered[s];
    if (!FitSpectra.dimensioned() || i < FitSpectra.LBound() || i > FitSpectra.UBound())
        return nullptr;
    return &FitSpectra(i);
}

}  // namespace

std::vector<int> OfferedFitSpectra() {
    std::vector<int> offered;
    const int n = qvrcontrol().listCount(ListId::List3);
    const SampleRec* sample =
        CurSample >= 1 && CurSample < static_cast<int>(Samples.size()) ? &Samples[CurSample]
                                                                        : nullptr;
    for (int i = 0; i < n && static_cast<int>(offered.size()) < kFitMaxOffered; ++i) {
        int link = 0;
        // Without a current sample, or past the end of its Spectra, the link stays 0 and the List3
        // entry is offered.
        if (sample && i < static_cast<int>(sample->Spectra.size())) link = sample->Spectra[i].LinkNum;
        if (link < 1) offered.push_back(i);
    }
    return offered;
}

double FitOperandValue(const FitOperand& operand, int k, const std::vector<int>& offered) {
    switch (operand.Slot) {
        case kFitOperandFileMath:
            return FitFileMathScale * ValueAt(FitFileMathCurve, k);
        case kFitOperandPolyFit:
            return FitPolyFitScale * ValueAt(FitPolyFitCurve, k);
        case kFitOperandConstant:
            return operand.Constant;
        default:
            break;
    }
    const FitSpectrumRec* s = OfferedRecord(operand.Slot, offered);
    if (!s) return 0;
    return s->Ratio * ValueAt(operand.Slot % 2 == 0 ? s->Data : s->Fit, k);
}

// Each charge takes the same factor as its curve in FitOperandValue; a spectrum's data and fit
// slots show the same charge.
std::string FitOperandCharge(int slot, const std::vector<int>& offered) {
    if (slot == kFitOperandFileMath) return vb::Str(FitFileMathScale * FitFileMathCharge);
    if (slot == kFitOperandPolyFit) return vb::Str(FitPolyFitScale * FitPolyFitCharge);
    const FitSpectrumRec* s = OfferedRecord(slot, offered);
    return vb::Str(s ? s->Ratio * s->Charge : 0.0f);
}

double FitCombinedCharge(double a, double b, bool includeA, bool includeB, FitFileMathOp op) {
    if (includeA && includeB) {
        switch (op) {
            case FitFileMathOp::Plus:
                return a + b;
            case FitFileMathOp::Minus:
                return a - b;
            case FitFileMathOp::Times:
                return a * b;
            case FitFileMathOp::Divide:
                return b == 0 ? 0 : a / b;
        }
    }
    // B alone keeps its sign even under Minus: for a = 10 and b = 4, both included give 6, B alone
    // 4.
    if (includeB) return b;
    return includeA ? a : 0;
}

std::vector<double> FitFileMathResult(const FitOperand& a, const FitOperand& b, FitFileMathOp op,
                                      const std::array<bool, 6>& ticked,
                                      const std::vector<int>& offered) {
    std::vector<double> result(kFitFileMathLength, 0.0);
    for (int r = 0; r < 6; ++r) {
        if (!ticked[r]) continue;
        ChannelRange range = RoIRange(FitRoIChannels, r);
        // Bounds of -5 and 3000 become 0 and 2047, which keeps result[k] inside the vector.
        const int low = std::max<int>(range.Low, 0);
        const int high = std::min<int>(range.High, kFitFileMathLength - 1);
        for (int k = low; k <= high; ++k) {
            // Both values are read from the operands, not from result, so a channel in two ticked
            // regions gets the same value twice instead of accumulating.
            const double x = FitOperandValue(a, k, offered);
            const double y = FitOperandValue(b, k, offered);
            switch (op) {
                case FitFileMathOp::Plus:
                    result[k] = x + y;
                    break;
                case FitFileMathOp::Minus:
                    result[k] = x - y;
                    break;
                case FitFileMathOp::Times:
                    result[k] = x * y;
                    break;
                case FitFileMathOp::Divide:
                    if (y != 0) result[k] = x / y;
                    break;
            }
        }
    }
    return result;
}

std::string FitFileMathText() {
    std::string text;
    // Writes the stored values, without the FitFileMathScale that FitOperandValue applies.
    for (int k = 0; k < kFitFileMathLength; ++k)
        text += vb::StrDouble(ValueAt(FitFileMathCurve, k)) + "\n";
    return text;
}

}  // namespace Mod
