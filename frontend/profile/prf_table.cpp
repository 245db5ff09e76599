/*
 * Works out the rows, edits and texts of the tabular profile editor from a PRFrec. The column
 * helpers fix where roughness, its variation and the hidden inclusion flag sit, and the row
 * display, typed rows and variation marks go through them, so screen and record agree on the
 * order. Edits change rec.Values in place, and typed text goes along through SetTypedValue when it
 * stands for the number stored. For saving, SaveTarget's display text is split back into file
 * names by SaveFiles, and SaveProfile writes the record under each name.
 */
#include "frontend/profile/prf_table.hpp"

#include <algorithm>

#include "frontend/main/mod_text.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::PrfTable {

// Column 0 is the thickness and 1 to numLE are the logical elements, so the extra columns follow
// them. With numLE 3 and inclusions the flag is column 4, roughness 5 and its variation 6; without
// inclusions roughness is 4 and variation 5.
int RoughColumn(const PRFrec& rec) {
    if (!rec.roughFL) return -1;
    return rec.numLE + (rec.inclFL ? 1 : 0) + 1;
}

int RoughVarColumn(const PRFrec& rec) {
    // Both flags are tested here because RoughColumn gives -1 without roughness, and -1 + 1 would
    // name column 0, the thickness.
    if (!rec.roughFL || !rec.roughVarFL) return -1;
    return RoughColumn(rec) + 1;
}

int InclFlagColumn(const PRFrec& rec) {
    return rec.inclFL ? rec.numLE + 1 : -1;
}

// LayerRow prints and TypeRow parses in this one order, so a change here moves both together. With
// numLE 2, inclusions and roughness the result is 0, 1, 2, 4; column 3 is left out.
std::vector<int> ShownColumns(const PRFrec& rec) {
    std::vector<int> columns;
    for (int j = 0; j <= rec.numLE; ++j) columns.push_back(j);
    if (RoughColumn(rec) >= 0) columns.push_back(RoughColumn(rec));
    if (RoughVarColumn(rec) >= 0) columns.push_back(RoughVarColumn(rec));
    return columns;
}

namespace {

template <class A>
bool has(const A& a, int i) {
    return a.dimensioned() && i >= a.LBound() && i <= a.UBound();
}

// The name of logical element j: the structure's, else the table's.
std::string leName(const StructureRec& structure, int j) {
    std::string name;
    if (has(structure.TRL.LogElt, j)) name = structure.TRL.LogElt(j).Name;
    // An element number outside both tables ends as an empty name, not as a read out of range.
    if (name.empty() && has(LEtable, j)) name = LEtable(j).Name;
    return name;
}

float value(const PRFrec& rec, int r, int j) {
    return rec.Values.contains(r, j) ? rec.Values(r, j) : 0.0f;
}

}  // namespace

std::string LayerRow(const PRFrec& rec, int r) {
    std::string row = std::to_string(r) + " " + vb::ShortText(value(rec, r, 0)) + "  ";
    for (int j : ShownColumns(rec))
        if (j > 0) row += vb::ShortText(value(rec, r, j)) + " ";
    return row;
}

std::string RowWithoutNumber(const std::string& row) {
    const std::size_t blank = row.find(' ');
    return blank == std::string::npos ? std::string() : row.substr(blank + 1);
}

std::vector<std::string> LERows(const PRFrec& rec, const StructureRec& structure) {
    std::vector<std::string> rows;
    const bool incl = structure.HasIncl != 0;
    // The inclusion counts as the last logical element and gets its own row below: numLE 4 with
    // inclusions gives rows 1 to 3 and then the inclusion row.
    const int last = rec.numLE - (incl ? 1 : 0);
    for (int j = 1; j <= last; ++j) {
        rows.push_back(std::to_string(j) + " " + leName(structure, j));
    }
    if (incl) {
        std::string madeOf = "void";
        const int host = structure.Incl.HostLE;
        if (host > 0) madeOf = leName(structure, host);
        static const char* const shapes[] = {" (none)", " (spheres)", " (cylinders)"};
        // The value is an index into shapes, so it is held to 0..2: -1 reads as none and 7 as
        // cylinders.
        const int shape = std::clamp<int>(structure.Incl.InclType, 0, 2);
        rows.push_back("Inclusions type  " + madeOf + shapes[shape]);
    }
    return rows;
}

void TypeRow(PRFrec& rec, int k, const std::string& text) {
    // Enter on the row just as it is shown is no edit: the hidden inclusion flag keeps its
    // value too, which a row typed anew sets to 0.
    auto blankless = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    // LayerRow leaves a blank after its last value, so trailing blanks are dropped on both sides
    // before comparing.
    if (blankless(text) == blankless(RowWithoutNumber(LayerRow(rec, k)))) return;
    std::vector<int> order = ShownColumns(rec);
    const int C = PRFcolumns(rec);
    // Columns not shown go to the end, so items typed after the shown ones can still reach them:
    // with numLE 2 and inclusions the fourth item lands in column 3, the flag.
    for (int j = 0; j <= C; ++j)
        if (std::find(order.begin(), order.end(), j) == order.end()) order.push_back(j);
    std::string rest = text;
    for (int j : order) {
        std::string separator;
        const std::string item = NextItem(rest, separator, false);
        // Tested after NextItem has taken the item, so a cell outside the record still uses up its
        // item and the later ones stay with their columns.
        if (!rec.Values.contains(k, j)) continue;
        // An item as the row shows it is the value left as it was: the row shows a short form,
        // and taking that form would cut the digits the file held.
        if (!item.empty() && item == vb::ShortText(rec.Values(k, j))) continue;
        if (item.empty())
            rec.Values(k, j) = 0.0f;
        else
            SetTypedValue(rec, k, j, item);
    }
}

void MarkRoughVariation(PRFrec& rec, const std::vector<bool>& rowSelected) {
    const int column = RoughVarColumn(rec);
    if (column < 0) return;
    // Starting at row 1 leaves layer 1 as it is. Layers past the end of rowSelected keep their
    // marks too.
    for (int i = 1; i < static_cast<int>(rowSelected.size()) && i < rec.numLayers; ++i)
        if (rec.Values.contains(i + 1, column))
            rec.Values(i + 1, column) = rowSelected[static_cast<std::size_t>(i)] ? 1.0f : 0.0f;
}

std::string NormalForm(const std::string& typed, float& x) {
    // Narrowed to float before formatting, so the text shows the number the record can hold and
    // not the double that was typed.
    x = static_cast<float>(vb::Val(typed));
    std::string stripped = typed;
    const std::string picture = DecimalFormat(stripped);
    return vb::Format(static_cast<double>(x), picture);
}

namespace {

// An index outside the vector counts as not selected, so a list shorter than the record is
// allowed.
bool selected(const std::vector<bool>& s, int i) {
    return i >= 0 && i < static_cast<int>(s.size()) && s[static_cast<std::size_t>(i)];
}

// A cell set to the value typed, with the text when it means that value.
void setTo(PRFrec& rec, int r, int j, float x, const std::string& typed) {
    // Compared in single precision because x is a float: the text 0.1 matches 0.1f, while its
    // double value would not. Text that disagrees with x is dropped and x alone is stored.
    if (!typed.empty() && static_cast<float>(vb::Val(typed)) == x)
        SetTypedValue(rec, r, j, typed);
    else
        rec.Values(r, j) = x;
}

}  // namespace

void ApplyThickness(PRFrec& rec, const std::vector<bool>& layerSelected, const ChangeModes& m,
                    float x, const std::string& typed) {
    for (int r = 1; r <= rec.numLayers; ++r) {
        if (!selected(layerSelected, r) || !rec.Values.contains(r, 0)) continue;
        float& v = rec.Values(r, 0);
        // ThickPercent counts only while ThickBy is set. With x = -0.5 a thickness of 100 becomes
        // 99.5 when shifted and 50 when scaled, since x is a fraction added to 1.
        if (!m.ThickBy)
            setTo(rec, r, 0, x, typed);
        else if (!m.ThickPercent)
            v = v + x;
        else
            v = v * (1.0f + x);
    }
}

void ApplyLE(PRFrec& rec, const std::vector<bool>& layerSelected,
             const std::vector<bool>& leSelected, const ChangeModes& m, float x,
             const std::string& typed) {
    for (int r = 1; r <= rec.numLayers; ++r) {
        if (!selected(layerSelected, r)) continue;
        for (int j = 1; j <= rec.numLE; ++j) {
            if (!selected(leSelected, j) || !rec.Values.contains(r, j)) continue;
            float& v = rec.Values(r, j);
            if (m.LEByFactor)
                v = v * (1.0f + x);
            else
                setTo(rec, r, j, x, typed);
        }
    }
}

LabelText ThicknessLabel(const ChangeModes& m, bool several) {
    const std::string layers = several ? "layers" : "layer";
    const char* const click = " (Click label to change function.)";
    // The modes are asked in the same order as in ApplyThickness; keep the two alike, or the label
    // would promise another operation than the one applied.
    if (!m.ThickBy)
        return {"Change selected " + layers + " to (TFU) :-",
                several
                    ? std::string("Selected layer thicknesses are all set to this number of thin "
                                  "film units (TFU).  NB: the same for all layers.") +
                          click
                    : std::string("Selected layer thickness is set to this number of thin film "
                                  "units (TFU).") +
                          click};
    if (!m.ThickPercent)
        return {"Change selected " + layers + " by (TFU) :-",
                std::string(several ? "Selected layer thicknesses are all modified"
                                    : "Selected layer thickness is modified") +
                    " by adding this number (+ve or -ve) of thin film units (TFU) to each selected "
                    "layer." +
                    click};
    return {"Change selected " + layers + " by (%) :-",
            std::string(several ? "Selected layer thicknesses are all modified"
                                : "Selected layer thickness is modified") +
                " by adding (subtracting) this percentage to the selected layer thickness. So to "
                "divide by 2 enter '-0.5'." +
                click};
}

LabelText LELabel(const ChangeModes& m, bool several) {
    const char* const click = " (Click label to change function.)";
    const std::string lead = several ? "For all selected layers stoichiometry" : "Stoichiometry";
    if (m.LEByFactor)
        return {"Change selected LE by (factor) :-",
                lead +
                    " is modified by adding (subtracting) this percentage to the selected "
                    "logical element. So to divide by 2 enter '-0.5'." +
                    click};
    return {"Change selected LE to :-",
            lead + " is modified by setting the selected logical element to this value." + click};
}

std::string SaveTarget(const std::string& shownName, bool italic) {
    // The match is exact, capitals included. It keeps an italic label from giving a target that
    // names QVR.PRF twice.
    if (shownName == "QVR.PRF") return shownName;
    return italic ? "QVR.PRF and " + shownName : shownName;
}

std::vector<std::string> SaveFiles(const std::string& target) {
    // This must stay the same text that SaveTarget puts in front, as it is recognised only at the
    // very start of the target.
    const std::string both = "QVR.PRF and ";
    if (target.rfind(both, 0) == 0) return {"QVR.PRF", target.substr(both.size())};
    return {target};
}

bool SaveProfile(PRFrec& rec, const std::string& target) {
    const std::string name = rec.PRFname;
    bool ok = true;
    for (const std::string& file : SaveFiles(target)) {
        // The writer gets its file name from the record, so the record carries each target name
        // for the length of one write. A failed file does not stop the next one.
        rec.PRFname = file;
        if (WritePRFrec(rec) != 0) ok = false;
    }
    rec.PRFname = name;
    return ok;
}

SaveTips SaveTipTexts(const std::string& shownName, const std::string& target, bool saveMode,
                      int roughColumns, const std::string& samplePRF) {
    SaveTips t;
    t.label = "PRF file read from " + shownName + ". NB: Profile file saved to " + target +
              " (SIM button uses QVR.PRF; use the C button to copy to and from QVR.PRF)";
    // Each form begins with its own punctuation because it is joined directly to the text before
    // it. A count other than 0 or 1 reads as both columns.
    const std::string R = roughColumns == 0   ? ". "
                          : roughColumns == 1 ? "; with roughness column. "
                                              : "; with roughness and variation columns. ";
    const std::string S = R + "If QVR is in rep-mode it will simulate spectra for this structure.";
    t.save = "Save profile file to " + target + " (no exit)" + S;
    t.saveExit = "Save profile file to " + target + " and exit" + S;
    std::string H;
    // The hint depends on what is shown: the common file points to the sample's file, a joined
    // target, known by its " and ", points back to QVR.PRF, and a single own file repeats the save
    // text.
    if (shownName == "QVR.PRF")
        H = "To save to " + samplePRF + " rightclick 'C' button.";
    else if (target.find(" and ") != std::string::npos)
        H = "To save to QVR.PRF leftclick 'C' button.";
    else
        H = S;
    if (saveMode) {
        t.mode = "Carriage Return in text boxes saves " + target + " (click to change)" + H;
        t.caption = "PRFed: textboxes write *.PRF";
    } else {
        t.mode = "Carriage Return in text boxes does not save files (click to change)" + H;
        t.caption = "Profile file editor";
    }
    return t;
}

std::string StructureCaption(const StructureRec& structure, int selectedLEs) {
    return "Structure file is " + structure.FileName + ": " + std::to_string(structure.LEcount) +
           " LEs - " + std::to_string(selectedLEs) + " sel.LE";
}

}  // namespace Mod::PrfTable
