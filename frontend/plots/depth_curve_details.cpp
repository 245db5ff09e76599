/*
 * Connects the curve-details dialog to three depth plots: it lists their curves, hands out style
 * records to edit in place and reads or stores legend titles. The structure plot by logical
 * elements edits a private copy of its titles, and applying commits that copy to the plot, then to
 * the display names, then to the legend-name file, before redrawing. The other two plots write a
 * title straight into their shared plot data. In both structure plots a curve in slot s uses title
 * s + 1, while the elemental profiles use one number for both.
 */
#include "frontend/plots/depth_curve_details.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

namespace {

constexpr int kTitles = 21;  // titles 0 to 20

// Returns a reference the caller may write through. For a slot outside the array it is a shared
// dummy, reset on each such call, so edits to it are lost and a later caller starts from defaults
// again.
CurveStyle& SlotOf(vb::Array<CurveStyle>& styles, int slot) {
    static CurveStyle none;
    if (!styles.dimensioned() || slot < styles.LBound() || slot > styles.UBound()) {
        none = CurveStyle{};
        return none;
    }
    return styles(slot);
}

// The element entries, then the uncertainty profiles; positions whose title (position + 1)
// passes 20 or whose slot passes the style array are left out.
std::vector<CurveDetailsEntry> DepthEntries(const std::vector<std::string>& elements, const vb::Array<CurveStyle>& styles) {
    // With 18 elements, 4 profiles and a large enough style array there are 22 texts. Positions 0
    // to 19 are listed, so the last two profiles drop out. The stored slot equals the list
    // position, which ties each entry to its style.
    std::vector<std::string> texts = elements;
    for (int m = 0; m < McmcCount && m < kMcmcSlots; ++m) texts.push_back(McmcProfiles[static_cast<std::size_t>(m)].Name);
    std::vector<CurveDetailsEntry> list;
    const int top = styles.dimensioned() ? styles.UBound() : -1;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        if (i + 1 > kTitles - 1 || i > top) break;
        list.push_back({texts[static_cast<std::size_t>(i)], i});
    }
    return list;
}

// Slots 0 to 19 pass, standing for titles 1 to 20. Title 0 therefore cannot be reached through a
// slot.
bool TitleSlot(int slot) {
    return slot >= 0 && slot + 1 < kTitles;
}

}  // namespace

// ---- the elemental profiles ----

std::optional<std::vector<CurveDetailsEntry>> ElemCurveDetails::entries() {
    std::vector<CurveDetailsEntry> list;
    const int top = ElemStyles.dimensioned() ? ElemStyles.UBound() : -1;
    // The loop needs a style for each listed curve, so with an undimensioned style array top is -1
    // and the list is empty.
    for (int s = 0; s < NumElemCurves && s < kElemCurveSlots && s <= top; ++s)
        list.push_back({ElemCurves[static_cast<std::size_t>(s)].Title, s});
    return list;
}

CurveStyle& ElemCurveDetails::style(int slot) {
    return SlotOf(ElemStyles, slot);
}

std::optional<std::string> ElemCurveDetails::title(int slot) {
    if (slot < 0 || slot >= kElemCurveSlots) return std::string();
    return ElemCurves[static_cast<std::size_t>(slot)].Title;
}

void ElemCurveDetails::storeTitle(int slot, const std::string& text) {
    if (slot >= 0 && slot < kElemCurveSlots) ElemCurves[static_cast<std::size_t>(slot)].Title = text;
}

// ---- the best structure by logical elements ----

std::optional<std::vector<CurveDetailsEntry>> StructCurveDetails::entries() {
    // Reloading the list overwrites the private titles, so edits not yet committed are dropped
    // here. Titles the plot does not have become empty, which keeps old text from surviving in the
    // copy.
    const std::vector<std::string>& names = StructPlot.Names;
    for (int j = 0; j < kTitles; ++j)
        EditTitles[static_cast<std::size_t>(j)] = j < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(j)] : "";
    std::vector<std::string> molecules;
    // The table is counted from 1, and the recorded count is cut to its upper bound so that a
    // count larger than the table cannot index past its end.
    const int count = LEtable.dimensioned() ? std::min<int>(STRfile.LEcount, LEtable.UBound()) : 0;
    for (int k = 1; k <= count; ++k) molecules.push_back(LEtable(k).Formula);
    return DepthEntries(molecules, StructStyles);
}

CurveStyle& StructCurveDetails::style(int slot) {
    return SlotOf(StructStyles, slot);
}

std::optional<std::string> StructCurveDetails::title(int slot) {
    return TitleSlot(slot) ? EditTitles[static_cast<std::size_t>(slot + 1)] : std::string();
}

void StructCurveDetails::storeTitle(int slot, const std::string& text) {
    if (TitleSlot(slot)) EditTitles[static_cast<std::size_t>(slot + 1)] = text;
}

// A title the plot has no entry for counts as empty, so clearing such a title is not reported as a
// pending change.
bool StructCurveDetails::titlePending(int slot) const {
    if (!TitleSlot(slot)) return false;
    const std::size_t k = static_cast<std::size_t>(slot + 1);
    const std::string shown = k < StructPlot.Names.size() ? StructPlot.Names[k] : "";
    return EditTitles[k] != shown;
}

// Enter on one title goes through apply(), so pending edits in other slots are committed with it.
void StructCurveDetails::titleEntered(int slot, const std::string& text) {
    storeTitle(slot, text);
    if (!TitleSlot(slot)) return;
    const std::size_t k = static_cast<std::size_t>(slot + 1);
    if (StructPlot.Names.size() < kTitles) StructPlot.Names.resize(kTitles);
    StructPlot.Names[k] = EditTitles[k];
    apply();
}

void StructCurveDetails::apply() {
    // The titles are committed before anything shows or stores them, so that the plot, the
    // display names and the file agree.
    if (StructPlot.Names.size() < kTitles) StructPlot.Names.resize(kTitles);
    for (int j = 0; j < kTitles; ++j) StructPlot.Names[static_cast<std::size_t>(j)] = EditTitles[static_cast<std::size_t>(j)];
    TargetRecList& trl = STRfile.TRL;
    // Display names are numbered from 1 like the titles, so element i takes title i. Elements
    // above 20 keep the name they had.
    for (int i = 1; i <= trl.nLE && i < kTitles; ++i)
        if (trl.LogElt.dimensioned() && i <= trl.LogElt.UBound()) trl.LogElt(i).Name = StructPlot.Names[static_cast<std::size_t>(i)];
    // This reads the titles from StructPlot.Names and so has to follow the commit above. Its
    // result is not used: after a failed write the new titles stay in memory and the plot is still
    // redrawn.
    WriteLegendNames(STRfile.LEcount);
    if (redraw) redraw();
}

bool WriteLegendNames(int count) {
    const std::string name = LegendNameFile();
    // Without a legend-name file nothing is written and no box is shown, yet the result is false,
    // just as for a refusal.
    if (name.empty()) return false;
    std::string path = name;
    const std::string bare = SplitPath(path, false);
    // The comparison is made on the lower-case bare name, so neither capitals nor a folder in
    // front get round the refusal.
    if (LowerText(bare) == "talvo.ini") {
        vb::MsgBox("The legend names are not written: " + bare + " is the settings file of the program.",
                   vb::vbExclamation, "Plot Details");
        return false;
    }
    std::vector<std::string> lines;
    // Line i of the file holds title i. A missing title is written as an empty line, because
    // skipping it would shift the later names to the wrong elements.
    for (int i = 1; i <= count && i < kTitles; ++i)
        lines.push_back(static_cast<std::size_t>(i) < StructPlot.Names.size() ? StructPlot.Names[static_cast<std::size_t>(i)] : "");
    const std::string failure = ReplaceFile(PlotFit::DataPath(name), lines);
    if (!failure.empty()) {
        vb::MsgBox("The legend names could not be written to " + name + ": " + failure, vb::vbExclamation, "Plot Details");
        return false;
    }
    return true;
}

// ---- the best structure by real elements ----

std::optional<std::vector<CurveDetailsEntry>> StructRECurveDetails::entries() {
    std::vector<std::string> elements;
    const int count = ElementList.Names.dimensioned() ? std::min<int>(ElementList.Nelts, ElementList.Names.UBound()) : 0;
    for (int k = 1; k <= count; ++k) elements.push_back(ElementList.Names(k));
    return DepthEntries(elements, StructREStyles);
}

CurveStyle& StructRECurveDetails::style(int slot) {
    return SlotOf(StructREStyles, slot);
}

std::optional<std::string> StructRECurveDetails::title(int slot) {
    if (!TitleSlot(slot)) return std::string();
    const std::size_t k = static_cast<std::size_t>(slot + 1);
    return k < StructREPlot.Names.size() ? StructREPlot.Names[k] : std::string();
}

void StructRECurveDetails::storeTitle(int slot, const std::string& text) {
    // There is no private copy here, so a stored title takes effect in the plot data at once. A
    // short list is padded with empty titles to 21 first, which makes the highest index, 20,
    // valid.
    if (!TitleSlot(slot)) return;
    if (StructREPlot.Names.size() < kTitles) StructREPlot.Names.resize(kTitles);
    StructREPlot.Names[static_cast<std::size_t>(slot + 1)] = text;
}

}  // namespace Mod
