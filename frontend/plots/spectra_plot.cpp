#include "frontend/plots/spectra_plot.hpp"

#include <optional>

#include "frontend/main/show_sample.hpp"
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
    switch (code) {
        case 1:
        case 2: {
            // The number after the keyword up to its unit; a time without its unit is taken
            // as 100 s and a charge that is missing or 0 as 10 uC.
            rec.LiveTime = static_cast<float>(headerNumber(path, "Ltime", "secs").value_or(100));
            rec.RealTime = static_cast<float>(headerNumber(path, "RTime", "secs").value_or(100));
            const float charge = static_cast<float>(headerNumber(path, "LCharge", "uC").value_or(0));
            rec.Charge = charge == 0 ? 10.0f : charge;
            return;
        }
        case 0: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
        case 12: case 13: case 16: case 18: case 19: case 20: case 24: case 25: case 29: {
            // The sample display's rules by format; the charge stays the batch's.
            float charge = rec.Charge;
            try {
                ReadLiveTimes(path, code, charge, rec.LiveTime, rec.RealTime);
            } catch (const vb::RuntimeError&) {
                // A file that cannot be read fails its count read as well and is dropped.
                rec.LiveTime = rec.RealTime = 0;
            }
            return;
        }
        default:
            rec.LiveTime = rec.RealTime = 100;
            if (WarningsShown &&
                vb::MsgBox("Default livetime =" + vb::Str(rec.LiveTime) + ";  file format# =" +
                               vb::Str(code) + " (press Cancel to avoid this message)",
                           vb::vbOKCancel, "PlotSpectra.Load") == vb::vbCancel)
                SetWarningsShown(false);
            return;
    }
}

void ResetSpectraPlot() {
    LastOpened = -1;
    PlotFormsReady = true;
    links = SpectraPlotLinks{};
}

}  // namespace Mod
