/*
 * Runs the curve-style details windows: CurveDetails keeps the list, the selected position and the
 * title text, and passes edits on to a family object that knows which shared records hold the
 * styles and titles. load has to come first, since it builds the list and selects the first entry.
 * For the spectra plot it also records the number of associations, which later decides which
 * record a slot's title belongs to. Style edits go straight into the shared records, and the plot
 * is redrawn through apply.
 */
#include "frontend/plots/curve_details.hpp"

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

namespace {

constexpr int kFileMathSlot = 21;
constexpr int kPolyFitSlot = 22;

// The curve of a spectra-plot slot (the associations, then the opened spectra).
int CurveOfSlot(int slot) {
    // Slots 21 and 22 are reserved, so slot 20 is curve 20 but slot 23 is curve 21. Callers must
    // deal with the two reserved slots first, as they would come out here as curves 19 and 20.
    return slot < kFileMathSlot ? slot : slot - 2;
}

std::int16_t Short(int v) {
    return static_cast<std::int16_t>(v);
}

}  // namespace

// ---- CurveDetails ----

bool CurveDetails::load() {
    // The old state is cleared before the family is asked, so a refused load leaves an empty list
    // with nothing selected.
    entries_.clear();
    position_ = -1;
    // A new list keeps no title typed or shown for a curve of the list before.
    titleText_.clear();
    std::optional<std::vector<CurveDetailsEntry>> list = family_.entries();
    if (!list) return false;
    entries_ = std::move(*list);
    if (!entries_.empty()) select(0);
    return true;
}

int CurveDetails::slot() const {
    if (position_ < 0 || position_ >= static_cast<int>(entries_.size())) return -1;
    return entries_[static_cast<std::size_t>(position_)].Slot;
}

// A position outside the list is ignored and the present selection stays.
void CurveDetails::select(int position) {
    if (position < 0 || position >= static_cast<int>(entries_.size())) return;
    // Must be set before slot() and usable() are called, as both read it.
    position_ = position;
    const int s = slot();
    // The repair is written into the stored record, so merely selecting a curve can change its
    // style from 0 to 1.
    if (family_.repairsZero() && usable()) {
        CurveStyle& st = family_.style(s);
        if (st.LineWidth == 0) st.LineWidth = 1;
        if (st.Symbol == 0) st.Symbol = 1;
    }
    if (std::optional<std::string> t = family_.title(s)) titleText_ = *t;
}

// With three entries and the last one selected, this goes to the first if the family wraps and
// otherwise does nothing.
void CurveDetails::next() {
    const int count = static_cast<int>(entries_.size());
    if (count == 0) return;
    if (position_ + 1 < count)
        select(position_ + 1);
    else if (family_.wraps())
        select(0);
}

void CurveDetails::previous() {
    const int count = static_cast<int>(entries_.size());
    if (count == 0) return;
    if (position_ - 1 >= 0)
        select(position_ - 1);
    else if (family_.wraps())
        select(count - 1);
}

// Guards the setters: with nothing selected slot() is -1, and style() would hand that to the
// family as an index.
bool CurveDetails::usable() const {
    const int s = slot();
    return s >= 0 && family_.holdsSlot(s);
}

void CurveDetails::setColour(std::uint32_t colour) {
    if (usable()) style().Colour = colour;
}
void CurveDetails::setLineStyle(int option) {
    if (usable()) style().LineStyle = Short(option);
}
void CurveDetails::setLineWidth(int option) {
    // Options count from 0 but stored widths and symbols from 1, so 0 stays free to mean a value
    // that was never set, which select can repair.
    if (usable()) style().LineWidth = Short(option + 1);
}
void CurveDetails::setSymbol(int option) {
    if (usable()) style().Symbol = Short(option + 1);
}
void CurveDetails::setShown(bool ticked) {
    if (!usable()) return;
    style().Shown = ticked;
    // Called after the flag is stored, so a family that reacts to it already sees the new value.
    family_.shownStored(slot(), ticked);
}
void CurveDetails::setAxesWidth(int option) {
    // The axes settings belong to the whole plot, so they need no selected curve.
    axes().AxesWidth = Short(option + 1);
}
void CurveDetails::setTicSpacing(int option) {
    axes().TicSpacing = Short(option);
}
void CurveDetails::setSymbolSpacing(int option) {
    axes().SymbolSpacing = Short(option + 1);
}
void CurveDetails::setLegend(bool ticked) {
    axes().Legend = ticked;
}

void CurveDetails::titleTyped(const std::string& text) {
    if (!usable()) return;
    titleText_ = text;
    family_.storeTitle(slot(), text);
}

void CurveDetails::apply(const std::string& text) {
    // The title is stored before the family's apply, so that the redraw can show it. Without a
    // usable slot the title is dropped but the redraw still runs.
    if (family_.storesTitleAtApply()) titleTyped(text);
    family_.apply();
}

void CurveDetails::titleEntered(const std::string& text) {
    // Checks just for a selection, not whether the style array holds the slot; the family decides
    // what to do with the text.
    if (slot() < 0) return;
    titleText_ = text;
    family_.titleEntered(slot(), text);
}

// ---- the spectra plot's member ----

std::optional<std::vector<CurveDetailsEntry>> SpectraCurveDetails::entries() {
    std::vector<CurveDetailsEntry> list;
    // Kept for later calls, because opened spectra are numbered after the associations: with three
    // associations, the second opened spectrum is curve 4.
    associations_ = qvrcontrol().listCount(ListId::List3);
    for (int j = 0; j < associations_ && j < static_cast<int>(SpecView.size()); ++j) {
        const SpecViewRec& r = SpecView[static_cast<std::size_t>(j)];
        // Linked associations are left out of the list, but j still counts them, so the remaining
        // slots keep matching their SpecView index.
        if (r.LinkNum < 1) list.push_back({r.DataFile, SpectraSlot(j)});
    }
    for (int k = 0; k <= LastOpened && k < static_cast<int>(SpecViewAux.size()); ++k)
        list.push_back({SpecViewAux[static_cast<std::size_t>(k)].DataFile, SpectraSlot(associations_ + k)});
    list.push_back({"File Math", kFileMathSlot});
    list.push_back({"Poly Fit", kPolyFitSlot});
    return list;
}

CurveStyle& SpectraCurveDetails::style(int slot) {
    if (slot == kFileMathSlot || slot == kPolyFitSlot) return SpectraStyles(slot);
    return SpectraCurveStyle(CurveOfSlot(slot));
}

std::optional<std::string> SpectraCurveDetails::title(int slot) {
    if (slot == kFileMathSlot) return FileMathName.empty() ? std::string("File Math") : FileMathName;
    if (slot == kPolyFitSlot) return PolyFitName.empty() ? std::string("Poly Fit") : PolyFitName;
    const int curve = CurveOfSlot(slot);
    if (curve < associations_) {
        if (curve < static_cast<int>(SpecView.size())) return SpecView[static_cast<std::size_t>(curve)].Label;
    } else if (curve - associations_ < static_cast<int>(SpecViewAux.size())) {
        return SpecViewAux[static_cast<std::size_t>(curve - associations_)].Label;
    }
    // An empty string clears the title box, whereas std::nullopt would leave the previous curve's
    // title in it.
    return std::string();
}

void SpectraCurveDetails::storeTitle(int slot, const std::string& text) {
    if (slot == kFileMathSlot) {
        FileMathName = text;
        return;
    }
    if (slot == kPolyFitSlot) {
        PolyFitName = text;
        return;
    }
    const int curve = CurveOfSlot(slot);
    if (curve < associations_) {
        // An association's title is kept in two places, the viewer record and the current sample's
        // spectrum, each with its own bounds check. An opened spectrum has just its viewer record.
        if (curve < static_cast<int>(SpecView.size())) SpecView[static_cast<std::size_t>(curve)].Label = text;
        if (CurSample >= 0 && CurSample < static_cast<int>(Samples.size())) {
            SampleRec& s = Samples[static_cast<std::size_t>(CurSample)];
            if (curve < static_cast<int>(s.Spectra.size())) s.Spectra[static_cast<std::size_t>(curve)].PlotLabel = text;
        }
    } else if (curve - associations_ < static_cast<int>(SpecViewAux.size())) {
        SpecViewAux[static_cast<std::size_t>(curve - associations_)].Label = text;
    }
}

std::optional<bool> SpectraCurveDetails::displayAtLoad() {
    // Without associations or a filled SpectraShown array there is no value to offer; otherwise
    // the first entry decides.
    if (associations_ < 1 || !SpectraShown.dimensioned() || SpectraShown.UBound() < 0) return std::nullopt;
    return SpectraShown(0) != 0;
}

// ---- the separated spectra's member ----

std::optional<std::vector<CurveDetailsEntry>> SepSpecCurveDetails::entries() {
    if (SepSpecCols <= 0) {
        vb::MsgBox("no separated spectra visible", vb::vbCritical, "PlotFit - separated spectra");
        return std::nullopt;
    }
    std::vector<CurveDetailsEntry> list;
    for (int j = 1; j <= SepSpecCols; ++j) {
        std::string text = "SS - " + SepSpecFile;
        // Columns beyond the known elements are listed by file name alone.
        if (j <= ElementList.Nelts) text += " " + ElementList.Names(j);
        list.push_back({text, j});
    }
    return list;
}

CurveStyle& SepSpecCurveDetails::style(int slot) {
    // Grows the array on demand and keeps the styles already set, so a slot past the end gets a
    // record instead of failing.
    if (!SepSpecStyles.dimensioned() || SepSpecStyles.UBound() < slot) SepSpecStyles.ReDimPreserve(slot);
    return SepSpecStyles(slot);
}

std::optional<std::string> SepSpecCurveDetails::title(int slot) {
    if (slot >= 1 && slot <= ElementList.Nelts) return ElementList.Names(slot);
    // A column without an element name leaves the title box as it is.
    return std::nullopt;
}

void SepSpecCurveDetails::apply() {
    // Does nothing while no data-and-fit plot is available.
    if (DataFitPlotView* plot = dataFitPlot()) plot->redraw();
}

}  // namespace Mod
