#pragma once
// The curve-style details of the depth-profile plots: the elemental profiles (one entry per
// profile), the best structure by logical elements (the molecules, then the uncertainty
// profiles, with the legend titles kept aside until they are committed and written to the
// legend-name file) and by real elements (the elements, then the uncertainty profiles). The
// lists stop at their ends; "Apply" redraws the plot.

#include <array>
#include <functional>
#include <string>

#include "frontend/plots/curve_details.hpp"

namespace Mod {

// What the three members share: the lists stop at their ends, a symbol below 1 shows the
// first option, "Apply" does not store the title box and redraws the plot, and the "Legend"
// box only writes.
class DepthCurveDetails : public CurveDetailsFamily {
  public:
    std::function<void()> redraw;

    bool wraps() const override { return false; }
    bool colourCancels() const override { return false; }
    bool shownOnlyWhenTicked() const override { return true; }
    void apply() override {
        if (redraw) redraw();
    }
    bool storesTitleAtApply() const override { return false; }
    bool legendAtLoad() const override { return false; }
};

class ElemCurveDetails : public DepthCurveDetails {
  public:
    std::string caption() const override { return "Plot Details"; }
    std::string heading() const override { return "Elemental Plots"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override { return ElemAxes; }
    std::optional<std::string> title(int slot) override;
    void storeTitle(int slot, const std::string& text) override;
    bool ignoresGreyedDisplay() const override { return true; }
};

class StructCurveDetails : public DepthCurveDetails {
  public:
    std::array<std::string, 21> EditTitles;

    std::string caption() const override { return "Plot Details"; }
    std::string heading() const override { return "Structure Plots"; }
    std::string listLabel() const override { return "Element:"; }
    // Also copies the plot's titles into EditTitles.
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override { return StructAxes; }
    std::optional<std::string> title(int slot) override;
    void storeTitle(int slot, const std::string& text) override;
    // Every kept title committed, the logical elements' display names set from them, the
    // legend-name file written, the plot redrawn.
    void apply() override;
    // Enter commits the slot's title and applies.
    void titleEntered(int slot, const std::string& text) override;
    bool titlePending(int slot) const override;
};

class StructRECurveDetails : public DepthCurveDetails {
  public:
    std::string caption() const override { return "PlotStructure (real elements) Details"; }
    std::string heading() const override { return "Structure Plots"; }
    std::string listLabel() const override { return "Element:"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override { return StructREAxes; }
    std::optional<std::string> title(int slot) override;
    void storeTitle(int slot, const std::string& text) override;
};

// The logical elements' legend titles 1 .. count written to the legend-name file. A name
// equal to the settings file is refused; a failed write leaves the old file. Both are told
// in a box; false then.
bool WriteLegendNames(int count);

}  // namespace Mod
