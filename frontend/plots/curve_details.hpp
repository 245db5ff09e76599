#pragma once
// The curve-style details windows of the plots: a list of the plot's curves, each editing one
// style slot (colour, line style, line width, symbol, shown, title), and the plot-wide axes
// settings. CurveDetails holds what every member does; a CurveDetailsFamily says what differs
// (the curves listed, the records edited, the titles, the ends of the list, "Apply").

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/plots/plot_styles.hpp"

namespace Mod {

struct CurveDetailsEntry {
    std::string Text;
    int Slot = 0;
};

class CurveDetailsFamily {
  public:
    virtual ~CurveDetailsFamily() = default;
    virtual std::string caption() const = 0;
    virtual std::string heading() const { return "Spectra Plots"; }
    // The list built at load; std::nullopt when the window refuses to open (it has shown
    // why).
    virtual std::optional<std::vector<CurveDetailsEntry>> entries() = 0;
    virtual CurveStyle& style(int slot) = 0;
    virtual AxesStyle& axes() = 0;
    // The title box's text for a slot; std::nullopt keeps the box's text.
    virtual std::optional<std::string> title(int slot) = 0;
    // Stores a typed title; a member whose titles cannot be edited does nothing.
    virtual void storeTitle(int slot, const std::string& text) = 0;
    // "Next" past the last entry goes to the first (and "Previous" the other way).
    virtual bool wraps() const = 0;
    // A line width or symbol of 0 is shown and stored as 1.
    virtual bool repairsZero() const { return false; }
    // The value the "Display" box takes right after the load, when there is one.
    virtual std::optional<bool> displayAtLoad() { return std::nullopt; }
    // "Apply" after the title was stored: the plot redraws.
    virtual void apply() = 0;
    // Whether the style array holds the slot; a slot it does not hold is neither previewed
    // nor changed.
    virtual bool holdsSlot(int slot) { return slot >= 0; }
    // The "Display" box changed the slot's Shown flag; a member may switch more with it.
    virtual void shownStored(int /*slot*/, bool /*ticked*/) {}
    // The caption over the list.
    virtual std::string listLabel() const { return "File Name:"; }
    // "Apply" stores the title box's text first (else only typing or Enter stores it).
    virtual bool storesTitleAtApply() const { return true; }
    // The "Legend" box shows the plot's setting when the window loads (else it only writes).
    virtual bool legendAtLoad() const { return true; }
    // A greyed "Display" box leaves the style as it is.
    virtual bool ignoresGreyedDisplay() const { return false; }
    // Enter in the title box; by default it stores the text as typing does.
    virtual void titleEntered(int slot, const std::string& text) { storeTitle(slot, text); }
    // The colour dialog closed without a choice leaves the style (else the colour the
    // dialog holds is stored).
    virtual bool colourCancels() const { return true; }
    // "Display" stores true only for a ticked box (else for any box not cleared).
    virtual bool shownOnlyWhenTicked() const { return false; }
    // The typed title of a slot still differs from the one the plot shows.
    virtual bool titlePending(int) const { return false; }
};

// The state and handlers of a details window over its controls' values.
class CurveDetails {
  public:
    explicit CurveDetails(CurveDetailsFamily& family) : family_(family) {}

    // Builds the list; false when the window refuses to open.
    bool load();
    const std::vector<CurveDetailsEntry>& entries() const { return entries_; }
    int position() const { return position_; }
    // The slot of the selected entry (-1 none).
    int slot() const;
    CurveStyle& style() { return family_.style(slot()); }
    AxesStyle& axes() { return family_.axes(); }

    // Selects an entry and shows its slot; the title box takes its text (or keeps it).
    void select(int position);
    void next();
    void previous();
    // The title box's text as shown; the box is disabled while it is filled.
    const std::string& titleText() const { return titleText_; }

    void setColour(std::uint32_t colour);
    void setLineStyle(int option);    // option k stores k
    void setLineWidth(int option);    // option k stores k + 1
    void setSymbol(int option);       // option k stores k + 1
    void setShown(bool ticked);
    void setAxesWidth(int option);    // k + 1
    void setTicSpacing(int option);   // k
    void setSymbolSpacing(int option);  // k + 1
    void setLegend(bool ticked);
    // The title box changed by the user (or Enter): stored while the box is not being filled.
    void titleTyped(const std::string& text);
    // "Apply": the title stored (where the member does so), then the plot's redraw.
    void apply(const std::string& text);
    // Enter in the title box.
    void titleEntered(const std::string& text);
    bool titlePending() const { return slot() >= 0 && family_.titlePending(slot()); }
    CurveDetailsFamily& family() { return family_; }

  private:
    // A selected slot the style array holds.
    bool usable() const;

    CurveDetailsFamily& family_;
    std::vector<CurveDetailsEntry> entries_;
    int position_ = -1;
    std::string titleText_;
};

// The spectra plot's member "Plot Details": the associations that are not linked, the opened
// spectra, "File Math" (slot 21) and "Poly Fit" (22); titles into the viewer records and the
// sample's spectra; "Apply" runs redraw (the plot's hidden Check4).
class SpectraCurveDetails : public CurveDetailsFamily {
  public:
    std::function<void()> redraw;

    std::string caption() const override { return "Plot Details"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override { return SpectraAxes; }
    std::optional<std::string> title(int slot) override;
    void storeTitle(int slot, const std::string& text) override;
    bool wraps() const override { return true; }
    std::optional<bool> displayAtLoad() override;
    void apply() override {
        if (redraw) redraw();
    }

  private:
    int associations_ = 0;  // n at load
};

// The data-and-fit plot's separated spectra: one entry per column of the separated-spectra
// table (slot = position + 1), titles not editable, "Apply" redraws the data-and-fit plot.
class SepSpecCurveDetails : public CurveDetailsFamily {
  public:
    std::string caption() const override { return "Plot Fit Details for separated (partial) spectra"; }
    std::optional<std::vector<CurveDetailsEntry>> entries() override;
    CurveStyle& style(int slot) override;
    AxesStyle& axes() override { return SepSpecAxes; }
    std::optional<std::string> title(int slot) override;
    void storeTitle(int, const std::string&) override {}
    bool wraps() const override { return false; }
    bool repairsZero() const override { return true; }
    void apply() override;
};

}  // namespace Mod
