#include "frontend/plots/spectra_plot.hpp"

#include <optional>

#include "frontend/main/show_sample.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::int16_t LastOpened = -1;
bool PlotFormsReady = true;

namespace {

SpectraPlotLinks links;

constexpr int kFileMathSlot = 21;
constexpr int kPolyFitSlot = 22;

std::optional<double> headerNumber(const std::string& path, const std::string& keyword,
                                   const std::string& unit) {
    return HeaderNumber(path, keyword, unit, false);
}

}  // namespace

SpectraPlotLinks& spectraPlotLinks() { return links; }

int SpectraSlot(int curve) { return curve < kFileMathSlot ? curve : curve + 2; }

CurveStyle& SpectraCurveStyle(int curve) {
    const int slot = SpectraSlot(curve);
    if (!SpectraStyles.dimensioned() || SpectraStyles.UBound() < slot) {
        const int first = SpectraStyles.dimensioned() ? SpectraStyles.UBound() + 1 : 0;
        SpectraStyles.ReDimPreserve(slot);
        for (int s = first; s <= slot; ++s) {
            CurveStyle& c = SpectraStyles(s);
            c.Colour = 0;
            c.LineStyle = 5;
            c.LineWidth = 1;
            c.Symbol = 1;
            c.Shown = s != kFileMathSlot && s != kPolyFitSlot;
        }
    }
    return SpectraStyles(slot);
}

void ReadHeaderValues(const std::string& path, SpectrumRec& rec) {
    const std::int16_t code = rec.Format;
    if (code == 1 || code == 2) {
        // A charge that is missing or 0 is taken as 10 uC.
        const float charge = static_cast<float>(headerNumber(path, "LCharge", "uC").value_or(0));
        rec.Charge = charge == 0 ? 10.0f : charge;
    }
    // The times the engine takes from the file for its run; a file that cannot be read has
    // none and fails its count read as well, which drops it.
    const std::optional<SpectrumFile::Times> t = SpectrumFile::EngineTimes(path, code);
    rec.LiveTime = t ? t->Live : 0.0f;
    rec.RealTime = t ? t->Real : 0.0f;
}

void ResetSpectraPlot() {
    LastOpened = -1;
    PlotFormsReady = true;
    links = SpectraPlotLinks{};
}

}  // namespace Mod
