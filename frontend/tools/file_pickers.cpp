/*
 * Handles file picking in two halves: Click turns mouse clicks and key states into a list of
 * names, and the Deliver functions put such a list into the main window and the shared records.
 * KeyChange must see both the press and the release of Shift and Ctrl, because Click reads the
 * flags it leaves in the SelectionState. Between the halves stand helpers for name patterns and
 * lookups.
 */
#include "frontend/tools/file_pickers.hpp"

#include <algorithm>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/fit_spectra.hpp"

namespace Mod::Pickers {

namespace {

int anchorOf(const SelectionState& state) {
    // The anchor is kept as text; when it does not start with a number, or the number is too
    // large, entry 0 is used.
    try {
        return std::stoi(state.AnchorIndex);
    } catch (const std::exception&) {
        return 0;
    }
}

void append(std::vector<std::string>& selection, const std::string& name) {
    if (!name.empty()) selection.push_back(name);
}

SampleRec* currentSampleRec() {
    // Slot 0 is accepted here; an index outside the vector gives null, and the callers then skip
    // the record.
    if (CurSample < 0 || CurSample >= static_cast<int>(Samples.size())) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

}  // namespace

void KeyChange(SelectionState& state, int keyCode, bool down) {
    if (keyCode == kKeyShift) state.ShiftDown = down;
    if (keyCode == kKeyCtrl) state.CtrlDown = down;
}

void Click(SelectionState& state, const std::vector<std::string>& names, int i,
           std::vector<std::string>& selection) {
    if (i < 0 || i >= static_cast<int>(names.size())) return;
    const std::string& name = names[static_cast<std::size_t>(i)];
    if (!state.ShiftDown && !state.CtrlDown) {
        selection.clear();
        append(selection, name);
        state.AnchorIndex = std::to_string(i);
        state.AnchorSet = true;
    } else if (state.CtrlDown && !state.ShiftDown) {
        const auto before = selection.size();
        // Ctrl toggles: an unchanged size after the removal means the name was not selected, so it
        // is added. The anchor stays as it was.
        selection.erase(std::remove(selection.begin(), selection.end(), name), selection.end());
        if (selection.size() == before) append(selection, name);
    } else if (state.ShiftDown && !state.CtrlDown && !state.AnchorSet) {
        // Shift without an anchor adds the name to the selection and sets the anchor for the next
        // Shift click.
        append(selection, name);
        state.AnchorIndex = std::to_string(i);
        state.AnchorSet = true;
    } else if (state.ShiftDown && !state.CtrlDown) {
        // The list may be shorter than when the anchor was set, hence the clamp; the check at the
        // top ensures at least one entry. Anchor 5 and a click on 2 select entries 2 to 5 in list
        // order.
        const int anchor = std::clamp(anchorOf(state), 0, static_cast<int>(names.size()) - 1);
        selection.clear();
        for (int k = std::min(anchor, i); k <= std::max(anchor, i); ++k)
            append(selection, names[static_cast<std::size_t>(k)]);
        // A finished range uses up its anchor, so the next Shift click begins a new one.
        state.AnchorSet = false;
    }
    // Shift and Ctrl together: nothing.
}

std::string LessExtension(const std::string& fileName) {
    // Cuts the last four characters whatever they are: "a.dat" gives "a", while a bare ".dat" is
    // too short and gives an empty name.
    if (fileName.size() < 5) return {};
    return fileName.substr(0, fileName.size() - 4);
}

int FindNoCase(const std::vector<std::string>& entries, const std::string& wanted) {
    const std::string w = LowerText(wanted);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (LowerText(entries[i]) == w) return static_cast<int>(i);
    return -1;
}

std::string ElemFilesPattern(const std::string& batchName) {
    if (batchName.empty()) return "*.dat";
    // "ab12" gives "ab0*.dat; ab1*.dat".
    const std::string p = batchName.substr(0, 2);
    return p + "0*.dat; " + p + "1*.dat";
}

std::string DataFitPattern(const std::string& batchName) {
    if (batchName.empty()) return "*f*.dat";
    // "abc1" gives "abcf*.dat".
    return batchName.substr(0, 3) + "f*.dat";
}

std::string SepSpecName(std::int16_t sample, int spectrum) {
    std::int16_t length = 3;
    return SampleFileName(length, sample, "x") + SampleCode(static_cast<std::int16_t>(spectrum)) +
           ".dat";
}

float SepSpecChargeOf(const SampleRec& sample, const std::string& dataFile) {
    float charge = 0;
    const std::size_t n =
        std::min(sample.Spectra.size(), static_cast<std::size_t>(std::max<int>(sample.NumSpectra, 0)));
    // With repeated file names the last match counts; without a match the charge is 0. A count
    // larger than the vector, or negative, is limited above.
    for (std::size_t i = 0; i < n; ++i)
        if (sample.Spectra[i].DataFile == dataFile) charge = sample.Spectra[i].Charge;
    return charge;
}

bool DeliverStructure(const std::vector<std::string>& selection) {
    // Leaving before the list is cleared keeps the present structure when nothing was picked.
    if (selection.empty()) return false;
    QVRcontrolView& view = qvrcontrol();
    view.listClear(ListId::List4);
    view.listAdd(ListId::List4, selection.front());
    if (SampleRec* s = currentSampleRec()) s->StructFile = selection.front();
    return true;
}

int DeliverGeometries(const std::vector<std::string>& selection) {
    QVRcontrolView& view = qvrcontrol();
    SampleRec* s = currentSampleRec();
    int added = 0;
    for (const std::string& name : selection) {
        if (name.empty()) continue;
        bool listed = false;
        // The list is read afresh for each name, so a name that occurs twice in the selection is
        // added once. The comparison is case-sensitive.
        for (int j = 0; j < view.listCount(ListId::List2) && !listed; ++j)
            listed = view.listItem(ListId::List2, j) == name;
        if (listed) continue;
        view.listAdd(ListId::List2, name);
        // The count grows with the list and the flag is cleared; a name already listed changes
        // neither.
        if (s) {
            ++s->NumGeoFiles;
            s->AllGeoAssociated = false;
        }
        ++added;
    }
    return added;
}

void DeliverElemFiles(const std::vector<std::string>& selection) {
    // Names beyond kMaxElemFiles are dropped, and an empty selection sets the curve count to 0.
    const int n = std::min<int>(static_cast<int>(selection.size()), kMaxElemFiles);
    NumElemCurves = static_cast<std::int16_t>(n);
    for (int i = 0; i < n; ++i)
        ElemCurves[static_cast<std::size_t>(i)].FileName = selection[static_cast<std::size_t>(i)];
}

int DeliverFitFiles(const std::vector<std::string>& selection) {
    if (!FitSpectra.dimensioned()) return 0;
    // The bounds are read only once the array is known to be dimensioned. Bounds 1 to 3 give 3
    // records; surplus names are ignored, and records without a new name keep the old one.
    const int records = FitSpectra.UBound() - FitSpectra.LBound() + 1;
    const int n = std::min<int>(static_cast<int>(selection.size()), std::max(records, 0));
    for (int i = 0; i < n; ++i)
        FitSpectra(FitSpectra.LBound() + i).FileName = selection[static_cast<std::size_t>(i)];
    return n;
}

}  // namespace Mod::Pickers
