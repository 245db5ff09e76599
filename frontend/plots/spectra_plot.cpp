#include "frontend/plots/spectra_plot.hpp"

#include <utility>

#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::int16_t LastOpened = -1;
bool PlotFormsReady = true;

namespace {

// The records the links hold until their owners install their own.
std::vector<SpecViewRec> heldOpened;
vb::Array<std::int16_t> heldShown{0, 0};

SpectraPlotLinks defaultLinks() {
    SpectraPlotLinks l;
    l.Opened = []() -> std::vector<SpecViewRec>& { return heldOpened; };
    l.Shown = []() -> vb::Array<std::int16_t>& { return heldShown; };
    l.HeaderNumber = nullptr;
    l.SetCalibrationStart = nullptr;
    return l;
}

SpectraPlotLinks links = defaultLinks();

constexpr int kFileMathSlot = 21;
constexpr int kPolyFitSlot = 22;

// The first item of line n (from 1) of lines, as a number; 0 when the line is missing.
float firstItem(const std::vector<std::string>& lines, std::size_t n) {
    if (n == 0 || n > lines.size()) return 0;
    std::string text = lines[n - 1], separator;
    return static_cast<float>(vb::Val(NextItem(text, separator)));
}

std::optional<double> headerNumber(const std::string& path, const std::string& keyword,
                                   const std::string& unit) {
    if (!links.HeaderNumber) return std::nullopt;
    return links.HeaderNumber(path, keyword, unit, false);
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
    auto both = [&rec](float t) { rec.LiveTime = rec.RealTime = t; };
    auto lines = [&path] { return platform::readLines(path).value_or(std::vector<std::string>{}); };
    switch (code) {
        case 0: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 19: case 25:
        case 29:
            both(firstItem(lines(), 1));
            return;
        case 3: case 8: case 9: case 13:
            both(firstItem(lines(), 15));
            return;
        case 18:
            both(firstItem(lines(), 514));
            return;
        case 20: case 24: {
            const std::vector<std::string> l = lines();
            // Line 1 holds the count of lines to skip; the value is the second item after them.
            const long long skip = static_cast<long long>(vb::Int(firstItem(l, 1)));
            const long long n = 2 + (skip > 0 ? skip : 0);
            float value = 0;
            if (n <= static_cast<long long>(l.size())) {
                std::string text = l[static_cast<std::size_t>(n - 1)], separator;
                NextItem(text, separator);
                value = static_cast<float>(vb::Val(NextItem(text, separator)));
            }
            both(value);
            return;
        }
        case 1: case 2: {
            // The number after the keyword up to its unit; a time without its unit is taken
            // as 100 s and a charge that is missing or 0 as 10 uC.
            rec.LiveTime = static_cast<float>(headerNumber(path, "Ltime", "secs").value_or(100));
            rec.RealTime = static_cast<float>(headerNumber(path, "RTime", "secs").value_or(100));
            const float charge = static_cast<float>(headerNumber(path, "LCharge", "uC").value_or(0));
            rec.Charge = charge == 0 ? 10.0f : charge;
            return;
        }
        case 16:
            both(100);
            vb::MsgBox("PNL Ascii data,  livetime in first line, chars 37-42,  (?) but what are "
                       "the units?");
            return;
        default:
            both(100);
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
    heldOpened.clear();
    heldShown.ReDim(0, 0);
    links = defaultLinks();
}

}  // namespace Mod
