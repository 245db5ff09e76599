#pragma once
// The edits of the Simulation window on its profile arrays (profile_arrays.hpp), without the
// window: stepping thicknesses and amounts, linking step sizes, copying, deleting and joining
// layers, taking a typed value into the arrays, and the number formats of the window. Layers
// and logical elements are numbered from 1; the selected ones are SelLayer and SelLE.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Simulation {

// Whether the arrays hold a profile with the layer r.
bool HasLayer(int r);

// The line of layer r in the layer list: columns 0..m, then the roughness and roughness-fit
// columns the profile has, joined by the separator (decimals as Row2Str takes them).
std::string LayerRowText(int r, int decimals);

// ---------------------------------------------------------------- steps

// +1 for a step button whose caption says "Increase", else -1.
float StepSign(const std::string& caption);
// The thickness of each layer listed by sign times its own step size, never below 0.
void StepThickness(const std::vector<int>& layers, float sign);
// The amount of each element listed in each layer listed, the same way; the mean mass and
// density of each layer follow its new amounts.
void StepContents(const std::vector<int>& layers, const std::vector<int>& elements, float sign);

// A fix switch (index 2 thickness, 3 contents) pressed while it shows caption: its caption and
// tooltip then, and whether "Fix not implemented yet" is to be shown.
struct FixSwitchState {
    std::string caption;
    std::string tooltip;
    bool notImplemented = false;
};
FixSwitchState FixSwitchPress(int index, const std::string& caption);
// The tooltip of fix switch 2 or 3 showing "Fix" or "NoFix".
std::string FixTip(int index, const std::string& caption);

// A direction button (index 4..7): the partner it shows, the step button (0, 1) it sets and
// that button's caption then; partner 0 for any other index.
struct DirectionSwitch {
    int partner = 0;
    int stepButton = 0;
    std::string caption;
};
DirectionSwitch DirectionSwitchOf(int index);

// ---------------------------------------------------------------- links

// Item L chosen in link list 0 (thickness link of SelLayer), 2 (its group link) or 1 (the
// link of element SelLE in it); item 0 is "All Eq This". Then the links are normalised and the
// linked step sizes copied. toFirstItem: the list is to show item 1; own: the entry now uses
// its own step, so its step box is open.
struct LinkChange {
    bool toFirstItem = false;
    bool own = false;
};
LinkChange ChangeLink(int list, int item);

// ---------------------------------------------------------------- layer structure

// Caption and tooltip of the delete (0) and add (1) buttons.
std::string AddDelCaption(int which, bool copyChecked, bool above);
std::string AddDelTip(int which, bool copyChecked, bool above);

// The array grown to rows 0..count and columns 0..columns, rows 0..count - 1 kept.
void AddArrayRow(int count, int columns, vb::Array2D<float>& array);

// One layer's rows of the value, step and link arrays.
struct LayerRows {
    std::vector<float> value, step, link;
};
LayerRows TakeLayerRows(int r);
// Inserts the rows as layer at (1..n + 1); the layers from at on move down one. The display
// and per-layer sum arrays are sized anew, their values to be recomputed.
void InsertLayerRows(const LayerRows& rows, int at);
// Removes layer p; the layers below move up, the arrays keep their size. Nothing with fewer
// than two layers (false).
bool DeleteLayerRows(int p);

// The layers a join takes: the first run of at least two contiguous checked layers. refusal
// 1: fewer than two checked layers; 2: no two of them contiguous.
struct JoinRun {
    int first = 0, last = 0;
    int refusal = 0;
};
// checked[r - 1] for layers 1..n.
JoinRun FindJoinRun(const std::vector<bool>& checked);
// Layer first becomes the run first..last: its thickness their sum and its amounts their
// mol% weighted by their thicknesses; steps and links stay its own. The other layers of the
// run stay for the caller to delete.
void JoinLayers(int first, int last);

// ---------------------------------------------------------------- typed values

// A thickness (or step) v shown in unit 0 TFU, 1 ug/cm2, 2 nm of layer r, in TFU; false when
// the unit needs a mean mass or density the layer does not have.
bool ThicknessInTFU(int r, int unit, double v, float& tfu);
// Field 0 and field 1 of layer r: false (nothing stored) when the unit cannot be converted.
// A step goes to the layer whose step layer r uses, and on to every layer linked to it.
bool EnterThickness(int r, int unit, float v);
bool EnterThicknessStep(int r, int unit, float v);
// Field 2: one amount per logical element in the unit. Stored, stored with the thickness set
// to 0 (all amounts 0), or refused (wt% with an element of mass 0 or new amounts summing
// to 0).
enum class CompositionEntry { Stored, ThicknessZeroed, Refused };
CompositionEntry EnterComposition(int r, int unit, const std::string& text);
// Field 3: the roughness in percent (absolute value, at most 50), stored in thickness units;
// the percent taken.
float EnterRoughness(int r, const std::string& text);
// Field 4: the step of the selected element SelLE of layer r, v in mol% of that element
// (molMode) or raw; it goes to the entry whose step that element uses, and on to every entry
// linked to it.
void EnterElementStep(int r, bool molMode, float v);
// The list lines after entry into field 0 (the new box text before the old line's other
// items), field 2 and field 3.
std::string ThicknessEntryLine(const std::string& box, std::string oldLine);
std::string CompositionEntryLine(int r);
std::string RoughnessEntryLine(int r);

// ---------------------------------------------------------------- formats

// The decimals setting one away from 0, or one towards it (0 goes to -1).
std::int16_t MoreSigFigs(std::int16_t d);
std::int16_t LessSigFigs(std::int16_t d);
// The separator with one blank more, or one character less (an empty one holds one blank).
std::string MoreSpaces(const std::string& separator);
std::string LessSpaces(const std::string& separator);

}  // namespace Simulation
