#pragma once
// The data-and-fit plot's member of the curve-style details windows, "Plot Fit Details":
// the data and fit curve of every loaded fitted spectrum (in the slots FitSlot gives them),
// "File Math" (slot 41) and "Poly Fit" (42); titles into the spectra's legends and the
// overlays' names; "Display" switches the plot's curve flag with the style; the ends of the
// list stop "Next" and "Previous"; "Apply" redraws the plot without storing the title.

#include <functional>

#include "frontend/plots/curve_details.hpp"

namespace Mod {

class FitCurveDetails : public CurveDetailsFamily {
  public:
    // The plot's clear-and-redraw (its hidden Check4's handler).
    std::function<void()> redraw;

    std::string caption() const override { return "Plot Fit Details"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override;
    std::optional<std::string> title(int slot) override;
    void storeTitle(int slot, const std::string& text) override;
    bool wraps() const override { return false; }
    void apply() override {
        if (redraw) redraw();
    }
    bool holdsSlot(int slot) override;
    void shownStored(int slot, bool ticked) override;
    bool storesTitleAtApply() const override { return false; }
    bool legendAtLoad() const override { return false; }
    bool colourCancels() const override { return false; }
};

// The PIGE/NRP plot's member, "Plot PIGE Details": the measured and fitted yield of every
// PIGE entry of the fit records and the two overlays, in the PIGE plot's own style slots
// (2i data and 2i + 1 fit of entry i, 41 and 42); "Display" is the style's Shown flag, which
// that plot reads itself.
class PIGECurveDetails : public FitCurveDetails {
  public:
    std::string caption() const override { return "Plot PIGE Details"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    bool holdsSlot(int slot) override;
    void shownStored(int, bool) override {}
};

}  // namespace Mod
