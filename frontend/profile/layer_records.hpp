#pragma once
// The layers the graphical layer editor works on: one sample's profile read into layer
// records (thickness, total, one amount per column), saved back in the profile file's form,
// and the layer operations of its details window (split, delete, add).

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// One layer of the edited profile.
struct LayerRec {
    float Thick = 0;  // TFU
    // The sum of Amount(1..c); a total of exactly 0 is drawn as 1.
    float Total = 0;
    // Columns 1..max(16, c): the logical elements, then the further columns; unused ones 0.
    vb::Array<float> Amount;
    // The texts the values were read or typed with (0 the thickness, j Amount(j)), so that a
    // save writes every digit they held; a text is used only while it still means its value.
    std::vector<std::string> Texts;
};
// Column j of a layer (0 the thickness) takes the number of a typed text, and keeps the text.
void SetEditLayerValue(LayerRec& rec, int j, const std::string& text);

// The records from index 1; at least EditLayerCount + 1 of them.
extern vb::Array<LayerRec> EditLayers;
extern std::int16_t EditLayerCount;
extern std::int16_t EditLEcount;     // the sample's logical elements
extern std::int16_t EditExtraCount;  // the further columns (roughness, inclusion)
extern std::string EditPRFname;      // without folder; it lies in FilePath
extern std::int16_t EditSampleNo;    // the batch sample edited, from 1
// "Undone" while the sample-by-sample editing runs, else empty.
extern std::string EditSequenceState;

// The engine reads at most this many layers; split and add stop there.
inline constexpr int kMaxEditLayers = 100;
// The drawn columns (blocks of a bar) and the names a structure holds.
inline constexpr int kDrawnColumns = 16;
inline constexpr int kNamedColumns = 20;

// The records and counts back to their start values.
void ResetEditLayers();
// c = EditLEcount + EditExtraCount.
int EditColumnCount();
// Room for layers 1..layers + 1, every Amount 1..max(16, c); values kept, new entries 0.
void SizeEditLayers(int layers);
// The current structure's name of column j; columns past its table have none.
std::string EditColumnName(int j);
// The sum of the amounts 1..c of layer L, in column order, in single precision.
float EditLayerSum(int L);

// The profile file of sample n with one layer of 100 TFU and an amount of 1 per column; the
// names after the bar are those of the current structure.
std::string DefaultEditProfileText(int columns);
// Reads the profile at path into the records (EditLEcount set before): line 1 the layer
// count, then one line per layer. EditExtraCount becomes the number of values of the first
// layer line after the logical elements. False, the records as they were, when the file
// cannot be read, its count is outside 0..kMaxEditLayers or a layer line is missing.
bool ReadEditProfile(const std::string& path);
// The file text of the records: the count, then per layer the values, the bar and the
// structure's column names.
std::string EditProfileText();
// Writes EditProfileText as FilePath/EditPRFname; on failure "Can't write " + name (title
// "Edit_layer") and false, the old file kept.
bool SaveEditProfile();
// Whether the records differ from the profile as it was read or last saved.
bool EditProfileUnsaved();

// Layer cur halved and doubled: layers cur and cur + 1 equal. False at kMaxEditLayers.
bool SplitEditLayer(int cur);
// A copy of layer cur inserted after it. False at kMaxEditLayers.
bool AddEditLayer(int cur);
// Layer cur removed; cur becomes the new last layer when it was the last one. False when
// only one layer is left.
bool DeleteEditLayer(std::int16_t& cur);

}  // namespace Mod
