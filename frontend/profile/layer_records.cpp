/*
 * Holds one profile as numbered layer records in memory and converts it from and to the text of
 * the profile file. A read replaces the records and their count and then remembers the text they
 * produce; a save writes that text and remembers it again, so the test for unsaved edits is a
 * comparison of two texts. How many columns count comes from EditLEcount and EditExtraCount, and
 * EditLEcount must be set before a read, which works out the other from it. Split and add raise
 * the count, make room and only then move records.
 */
#include "frontend/profile/layer_records.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

vb::Array<LayerRec> EditLayers;
std::int16_t EditLayerCount = 0;
std::int16_t EditLEcount = 0;
std::int16_t EditExtraCount = 0;
std::string EditPRFname;
std::int16_t EditSampleNo = 0;
std::string EditSequenceState;

namespace {

// The profile text of the records as read or last saved: an edit is a difference from it.
std::string heldText;

// Each name is followed by a blank, so a column without a name still adds its blank.
std::string columnNames(int columns) {
    std::string s;
    for (int j = 1; j <= columns; ++j) s += EditColumnName(j) + " ";
    return s;
}

constexpr const char* kBar = "             | ";

// Amounts grow but do not shrink, so values past the present column count survive. With 3 columns
// the upper bound is 16, with 18 it is 18.
void sizeAmounts(LayerRec& rec, int columns) {
    const int hi = std::max(kDrawnColumns, columns);
    if (!rec.Amount.dimensioned()) {
        rec.Amount.ReDim(1, hi);
    } else if (rec.Amount.UBound() < hi) {
        rec.Amount.ReDimPreserve(hi);
    }
}

// Layers from..to-1 each moved one place on (the caller has made room for to).
void shiftDown(int from, int to) {
    // Runs from the end downwards so that a record is copied before it is overwritten. With from 2
    // and to 4, record 4 takes 3 and 3 takes 2; record 2 stays, which leaves 2 and 3 equal.
    for (int i = to; i >= from + 1; --i) EditLayers(i) = EditLayers(i - 1);
}

// The text column j of a layer was read or typed with, if any.
const std::string& heldOf(const LayerRec& rec, int j) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return j >= 0 && static_cast<std::size_t>(j) < rec.Texts.size()
               ? rec.Texts[static_cast<std::size_t>(j)]
               : none;
}

}  // namespace

// Total is not touched here; EditLayerSum gives the sum of the present amounts.
void SetEditLayerValue(LayerRec& rec, int j, const std::string& text) {
    if (j < 0) return;
    const std::string item = Trim(text);
    const float v = static_cast<float>(vb::Val(item));
    if (j == 0) {
        rec.Thick = v;
    } else {
        // Leaves before the text is stored, so no text is kept for a column that has no amount.
        if (!rec.Amount.dimensioned() || j > rec.Amount.UBound()) return;
        rec.Amount(j) = v;
    }
    // Columns passed over on the way to j get empty texts.
    if (rec.Texts.size() <= static_cast<std::size_t>(j))
        rec.Texts.resize(static_cast<std::size_t>(j) + 1);
    rec.Texts[static_cast<std::size_t>(j)] = item;
}

void ResetEditLayers() {
    EditLayers = vb::Array<LayerRec>();
    EditLayerCount = 0;
    EditLEcount = 0;
    EditExtraCount = 0;
    EditPRFname.clear();
    EditSampleNo = 0;
    EditSequenceState.clear();
    heldText.clear();
}

std::string EditColumnName(int j) {
    if (!LEtable.dimensioned() || j < LEtable.LBound() || j > LEtable.UBound()) return {};
    return LEtable(j).Name;
}

int EditColumnCount() {
    return std::max(0, EditLEcount + EditExtraCount);
}

void SizeEditLayers(int layers) {
    // One record more than asked for, and at least one: 0 layers give 1 record, 4 give 5.
    const int hi = std::max(1, layers + 1);
    if (!EditLayers.dimensioned()) {
        EditLayers.ReDim(1, hi);
    } else if (EditLayers.UBound() < hi) {
        EditLayers.ReDimPreserve(hi);
    }
    const int c = EditColumnCount();
    // Goes through the whole array, not just the counted layers: new records have no amounts yet,
    // and the column count may have grown since the old ones were sized.
    for (int i = 1; i <= EditLayers.UBound(); ++i) sizeAmounts(EditLayers(i), c);
}

// L must be an existing record whose amounts reach the column count, as SizeEditLayers and
// ReadEditProfile leave them.
float EditLayerSum(int L) {
    float sum = 0;
    const LayerRec& rec = EditLayers(L);
    for (int j = 1; j <= EditColumnCount(); ++j) sum += rec.Amount(j);
    return sum;
}

std::string DefaultEditProfileText(int columns) {
    std::string layer = "100 ";
    for (int j = 1; j <= columns; ++j) layer += "1 ";
    layer += kBar + columnNames(columns) + " ";
    return "1" + std::string(34, ' ') + "| number of layers\n" + layer + "\n";
}

bool ReadEditProfile(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadProfileLines(path, lines) || lines.empty()) return false;
    int count = 0;
    try {
        // A count that cannot be converted ends in false here, before any shared state has
        // changed.
        count = vb::CInt(vb::Val(lines[0]));
    } catch (const std::exception&) {
        return false;
    }
    if (count < 0 || count > kMaxEditLayers || static_cast<int>(lines.size()) < count + 1)
        return false;

    // The first layer line tells how many values follow the logical elements.
    int extra = 0;
    if (count >= 1) {
        const std::vector<std::string> items = LineItems(lines[1]);
        int values = 0;
        // Starts at 1 because item 0 is the thickness, and stops at the first item that is no
        // number, such as the bar. With EditLEcount 3, "100 1 1 1 5 |" gives 4 values and so 1
        // further column.
        for (std::size_t i = 1; i < items.size() && vb::IsNumeric(items[i]); ++i) ++values;
        extra = std::max(0, values - EditLEcount);
    }
    // Must be set before the next line, since EditColumnCount reads it.
    EditExtraCount = static_cast<std::int16_t>(extra);
    const int c = EditColumnCount();
    // Filled apart from EditLayers and moved in at the end, so an exception during the parse
    // leaves the old records in place.
    vb::Array<LayerRec> layers(1, count + 1);
    for (int L = 1; L <= count + 1; ++L) sizeAmounts(layers(L), c);
    for (int L = 1; L <= count; ++L) {
        const std::vector<std::string> items = LineItems(Trim(lines[L]));
        LayerRec& rec = layers(L);
        // At most the thickness and c amounts, so the bar and names after a full line are not held
        // as texts.
        rec.Texts.assign(items.begin(),
                         items.begin() + static_cast<std::ptrdiff_t>(
                                             std::min<std::size_t>(items.size(), c + 1)));
        rec.Thick = items.empty() ? 0.0f : static_cast<float>(vb::Val(items[0]));
        rec.Total = 0;
        for (int j = 1; j <= c; ++j) {
            const std::size_t at = static_cast<std::size_t>(j);
            // A line that is too short gets 0 for the missing amounts.
            rec.Amount(j) = at < items.size() ? static_cast<float>(vb::Val(items[at])) : 0.0f;
            rec.Total += rec.Amount(j);
        }
    }
    EditLayers = std::move(layers);
    EditLayerCount = static_cast<std::int16_t>(count);
    // Taken from the records rather than from the file's lines, so a file with other spacing or
    // names does not count as edited right after the read.
    heldText = EditProfileText();
    return true;
}

std::string EditProfileText() {
    const int c = EditColumnCount();
    std::string text = vb::Str(static_cast<int>(EditLayerCount)) + "\n";
    const std::string names = columnNames(c);
    for (int i = 1; i <= EditLayerCount; ++i) {
        const LayerRec& rec = EditLayers(i);
        std::string line = " " + HeldValueText(heldOf(rec, 0), rec.Thick);
        for (int j = 1; j <= c; ++j) line += " " + HeldValueText(heldOf(rec, j), rec.Amount(j));
        text += line + kBar + names + " \n";
    }
    return text;
}

bool SaveEditProfile() {
    std::string text;
    try {
        text = EditProfileText();
    } catch (const std::exception&) {
        vb::MsgBox("Can't write " + EditPRFname, vb::vbExclamation, "Edit_layer");
        return false;
    }
    // heldText changes only after a successful write; after a failed one the edits still count as
    // unsaved.
    if (!WriteProfileText(EditPRFname, text, "Edit_layer")) return false;
    heldText = text;
    return true;
}

bool EditProfileUnsaved() {
    // After a reset the text would still hold a count line and differ from the empty heldText, so
    // this case is settled first.
    if (EditLayerCount == 0 && heldText.empty()) return false;
    try {
        return EditProfileText() != heldText;
    } catch (const std::exception&) {
        // Records that cannot be turned into text count as unsaved.
        return true;
    }
}

bool SplitEditLayer(int cur) {
    if (EditLayerCount >= kMaxEditLayers) {
        vb::MsgBox("A profile holds at most 100 layers", vb::vbExclamation, "Layer_Details");
        return false;
    }
    if (cur < 1 || cur > EditLayerCount) return false;
    // Halved before the copy is made, so both layers carry the half: 100 becomes 50 and 50.
    EditLayers(cur).Thick = EditLayers(cur).Thick / 2;
    ++EditLayerCount;
    // The room must exist before the shift, which writes to the record at the new count.
    SizeEditLayers(EditLayerCount);
    shiftDown(cur, EditLayerCount);
    return true;
}

bool AddEditLayer(int cur) {
    if (EditLayerCount >= kMaxEditLayers) {
        vb::MsgBox("A profile holds at most 100 layers", vb::vbExclamation, "Layer_Details");
        return false;
    }
    if (cur < 1 || cur > EditLayerCount) return false;
    ++EditLayerCount;
    SizeEditLayers(EditLayerCount);
    shiftDown(cur, EditLayerCount);
    return true;
}

bool DeleteEditLayer(std::int16_t& cur) {
    if (EditLayerCount <= 1 || cur < 1 || cur > EditLayerCount) return false;
    // The old count is needed because the loop still reads the former last layer. With cur 2 of 4,
    // record 2 takes 3 and 3 takes 4; record 4 keeps its values but is no longer counted.
    const int old = EditLayerCount;
    --EditLayerCount;
    for (int i = cur + 1; i <= old; ++i) EditLayers(i - 1) = EditLayers(i);
    if (cur > EditLayerCount) cur = EditLayerCount;
    return true;
}

}  // namespace Mod
