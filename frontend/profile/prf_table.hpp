#pragma once
// The tabular profile editor's rules without its window: the rows of the layer and
// logical-element lists, a typed layer row, the roughness-variation marks, the change boxes'
// normal number form and their arithmetic, the save target and the texts that follow the
// selection and the modes.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod::PrfTable {

// The roughness column and its variation column of the record, -1 when it has none; the
// column that carries the inclusion's variation flag, -1 without inclusions.
int RoughColumn(const PRFrec& rec);
int RoughVarColumn(const PRFrec& rec);
int InclFlagColumn(const PRFrec& rec);

// The columns a layer row shows, in order: the thickness, the logical elements, then the
// roughness columns; the inclusion flag column stays hidden.
std::vector<int> ShownColumns(const PRFrec& rec);
// Row of layer r: r, a blank, the thickness, two blanks, every further shown value and a
// blank after each.
std::string LayerRow(const PRFrec& rec, int r);
// The row without its first item (the layer number), as the row editor shows it.
std::string RowWithoutNumber(const std::string& row);
// The logical-element rows of the structure: "j name", then with inclusions one row
// "Inclusions type  " + made-of + shape in place of the last logical element.
std::vector<std::string> LERows(const PRFrec& rec, const StructureRec& structure);

// A typed row for layer k: the items in the order of ShownColumns, then the hidden columns;
// a missing or non-numeric item is 0.
void TypeRow(PRFrec& rec, int k, const std::string& text);

// The right button's marks: rowSelected(i) is list row i (layer i + 1). Each layer's mark is
// its own row's selection, the first layer is never marked. No effect without a variation
// column.
void MarkRoughVariation(PRFrec& rec, const std::vector<bool>& rowSelected);

// The change boxes' modes.
struct ChangeModes {
    bool ThickBy = false;
    bool ThickPercent = false;
    bool LEByFactor = false;
};

// The normal form of a typed number and its single-precision value: the text shown in the
// box ("0.5" for ".5", "1000" for "1e3"). The value is applied only when this equals the
// typed text.
std::string NormalForm(const std::string& typed, float& value);
// Every selected layer's thickness (layerSelected from index 1): set, shifted by x TFU, or
// scaled by (1 + x). A value set takes the typed text along when one is given, so that a save
// writes the digits typed.
void ApplyThickness(PRFrec& rec, const std::vector<bool>& layerSelected, const ChangeModes& m,
                    float x, const std::string& typed = {});
// The cells of the selected layers and selected logical elements (leSelected from index 1):
// set, or scaled by (1 + x); a value set takes the typed text along as above.
void ApplyLE(PRFrec& rec, const std::vector<bool>& layerSelected,
             const std::vector<bool>& leSelected, const ChangeModes& m, float x,
             const std::string& typed = {});

// The caption and tool tip of the thickness label and of the logical-element label for one
// or several selected layers.
struct LabelText {
    std::string caption, tip;
};
LabelText ThicknessLabel(const ChangeModes& m, bool several);
LabelText LELabel(const ChangeModes& m, bool several);

// The file a save writes: "QVR.PRF" for the label "QVR.PRF", else the shown name, behind
// "QVR.PRF and " while the label is italic.
std::string SaveTarget(const std::string& shownName, bool italic);
// The files of a save target.
std::vector<std::string> SaveFiles(const std::string& target);
// Writes the record to every file of the target through the profile writer; false when one
// could not be written. The record keeps its name.
bool SaveProfile(PRFrec& rec, const std::string& target);

// The save tool tips: Label1(4), Save, Save and Exit, the Save-mode button, and the caption.
struct SaveTips {
    std::string label, save, saveExit, mode, caption;
};
SaveTips SaveTipTexts(const std::string& shownName, const std::string& target, bool saveMode,
                      int roughColumns, const std::string& samplePRF);

// The structure frame's caption.
std::string StructureCaption(const StructureRec& structure, int selectedLEs);

}  // namespace Mod::PrfTable
