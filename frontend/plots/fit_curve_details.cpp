/*
 * Feeds the curve-details windows of two plots from the fit records. entries pairs each caption
 * with a slot number, and the other methods turn that slot back into a style, a title or a display
 * flag. PIGECurveDetails inherits title and storeTitle, so both plots share legends and overlay
 * names, while their styles stay apart in FitStyles and PIGEStyles.
 */
#include "frontend/plots/fit_curve_details.hpp"

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"

namespace Mod {

namespace {

constexpr int kFileMathSlot = 41;
constexpr int kPolyFitSlot = 42;

// The legend a data (fit false) or fit slot belongs to: FitSlot read backwards.
FitSpectrumRec* recordOfSlot(int slot, bool& fit) {
    if (slot < 0 || slot == kFileMathSlot || slot == kPolyFitSlot) return nullptr;
    // Slots 41 and 42 interrupt the data and fit pairs, so later slots first move down by 2: slot
    // 40 is the data of spectrum 20, and slot 43 becomes 41, its fit.
    const int s = slot > kPolyFitSlot ? slot - 2 : slot;
    fit = s % 2 == 1;
    const int spectrum = s / 2;
    if (!FitSpectra.dimensioned() || spectrum > FitSpectra.UBound()) return nullptr;
    return &FitSpectra(spectrum);
}

}  // namespace

std::optional<std::vector<CurveDetailsEntry>> FitCurveDetails::entries() {
    std::vector<CurveDetailsEntry> list;
    for (int i = 0; i < NumFitSpectra && FitSpectra.dimensioned() && i <= FitSpectra.UBound(); ++i) {
        const std::string& name = FitSpectra(i).FileName;
        list.push_back({name + " Expt.", PlotFit::FitSlot(i, false)});
        list.push_back({name + " Fit", PlotFit::FitSlot(i, true)});
    }
    list.push_back({"File Math", kFileMathSlot});
    list.push_back({"Poly Fit", kPolyFitSlot});
    return list;
}

// style indexes FitStyles without a test of its own, so this has to be asked first.
bool FitCurveDetails::holdsSlot(int slot) {
    return slot >= 0 && FitStyles.dimensioned() && slot <= FitStyles.UBound();
}

CurveStyle& FitCurveDetails::style(int slot) {
    return FitStyles(slot);
}

AxesStyle& FitCurveDetails::axes() {
    return FitAxes;
}

std::optional<std::string> FitCurveDetails::title(int slot) {
    if (slot == kFileMathSlot) return FitFileMathName;
    if (slot == kPolyFitSlot) return FitPolyFitName;
    bool fit = false;
    if (FitSpectrumRec* rec = recordOfSlot(slot, fit)) return fit ? rec->FitLabel : rec->DataLabel;
    // A slot without a record gives an empty title, not nullopt.
    return std::string();
}

void FitCurveDetails::storeTitle(int slot, const std::string& text) {
    if (slot == kFileMathSlot) {
        FitFileMathName = text;
        return;
    }
    if (slot == kPolyFitSlot) {
        FitPolyFitName = text;
        return;
    }
    bool fit = false;
    // The conditional yields the chosen legend itself, so the text lands in FitSpectra; without a
    // record it is dropped.
    if (FitSpectrumRec* rec = recordOfSlot(slot, fit)) (fit ? rec->FitLabel : rec->DataLabel) = text;
}

void FitCurveDetails::shownStored(int slot, bool ticked) {
    // FitCurveOn has its own length, and a slot beyond its end is left alone. -1 is Visual Basic's
    // True.
    if (FitCurveOn.dimensioned() && slot <= FitCurveOn.UBound()) FitCurveOn(slot) = ticked ? -1 : 0;
}

std::optional<std::vector<CurveDetailsEntry>> PIGECurveDetails::entries() {
    std::vector<CurveDetailsEntry> list;
    for (int i = PlotPIGE::FirstEntry(); i < PlotPIGE::EndEntry() && FitSpectra.dimensioned() &&
                                         i <= FitSpectra.UBound();
         ++i) {
        const std::string& name = FitSpectra(i).FileName;
        // Slots follow the index in FitSpectra, not the distance from FirstEntry: entry 5 gets 10
        // and 11.
        list.push_back({name + " Expt.", 2 * i});
        list.push_back({name + " Fit", 2 * i + 1});
    }
    list.push_back({"File Math", kFileMathSlot});
    list.push_back({"Poly Fit", kPolyFitSlot});
    return list;
}

bool PIGECurveDetails::holdsSlot(int slot) {
    return slot >= 0 && PIGEStyles.dimensioned() && slot <= PIGEStyles.UBound();
}

CurveStyle& PIGECurveDetails::style(int slot) {
    return PIGEStyles(slot);
}

}  // namespace Mod
