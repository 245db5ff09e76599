#pragma once
// The logic of the structure file editor window: the lines of its structure list, what one
// logical element (LE) shows, the bounding of typed ranges, the molecule key filter, the
// normalised and joined molecule texts, the list click, the resize offsets and the profile
// files it keeps while it is open; and the seams through which it reaches its companion
// windows (the roughness and inclusions window, the element selection and the logical
// element editor).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The roughness and inclusions window as the structure file editor uses it.
class RoughnessWindowLink {
  public:
    virtual ~RoughnessWindowLink() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // The open flag of its window record.
    virtual bool isOpen() const = 0;
    virtual void load() = 0;
    virtual void show() = 0;
    // Its inclusion type list (Combo2), enabled and set to the list index.
    virtual void setInclusionType(int listIndex) = 0;
    // Its range boxes Text4(i), i 0 to 3.
    virtual void setRangeText(int i, const std::string& text) = 0;
    // "OK": its values into STRedit and the editor redrawn.
    virtual void ok() = 0;
    // Its surface roughness box Check1(0): enabled, and checked when asked.
    virtual void enableSurfaceBox(bool checked) = 0;
    // Its six roughness model boxes unchecked, which switches the models off.
    virtual void uncheckModels() = 0;
    // "Exit": closed, keeping what its boxes and lists wrote.
    virtual void exit() = 0;
    virtual void focus() = 0;
    virtual void unload() = 0;
};

// A window the editor only closes (the element selection, the logical element editor).
class CompanionWindowLink {
  public:
    virtual ~CompanionWindowLink() = default;
    virtual void unload() = 0;
};

struct StructureEditorLinks {
    RoughnessWindowLink* roughness = nullptr;  // none: a disabled window that never opens
    CompanionWindowLink* elementSelection = nullptr;
    CompanionWindowLink* logicalElementEditor = nullptr;
    // The logical element editor shown on the LE the editor shows (none: not there yet).
    std::function<void()> showLogicalElementEditor;
    // The save dialog for a structure file: whether there is one, and showing it.
    std::function<bool()> saveDialogAvailable;
    std::function<void()> showSaveDialog;
};
StructureEditorLinks& structureEditorLinks();

namespace StructureEditor {

// The pale orange of a box changed and not yet taken (&H0080C0FF).
inline constexpr std::uint32_t kChangedColour = 8438015;

// The two number forms of the editor: the short text with a blank in front of a value that
// is not negative, and the short text alone.
std::string Padded(float v);
std::string Plain(float v);

// The molecule line of an LE: its formula, and the density after a blank when it is given;
// padded puts the density in the padded form (two blanks before a positive density).
std::string MoleculeLine(const LogEltRec& e, bool padded);
// Padded minimum, a blank, padded maximum.
std::string RangeLine(float min, float max);
// An LE's concentration line: its limits, and the word d when they hold only where it is.
std::string ConcLine(const LogEltRec& e);
// Line 0: the minimum thickness, and the maximum after a blank when it is not 0.
std::string ThicknessLine(float min, float max);
// Every line of the structure list: thickness limits, LE count, three lines per LE record,
// the inclusion block and the roughness lines.
std::vector<std::string> ListLines(const StructureRec& s);

// What number n shows: an ordinary LE, the inclusion LE, or the roughness entry.
enum class Entry { None, Ordinary, Inclusion, Roughness };
bool HasInclusions(const StructureRec& s);  // InclType > 0
// n raised to 1; None when n lies past the last entry (LEcount, or LEcount + 1 for the
// roughness entry when roughness is on). With inclusions LE LEcount is the inclusion LE, and
// LEcount + 1 the roughness entry.
Entry EntryOf(const StructureRec& s, int& n);
// The list line selected for entry n: the molecule line 3n - 1, or for the roughness entry
// beside inclusions the first roughness line.
int SelectedLine(const StructureRec& s, int n);
// The inclusion LE is shown: HasIncl set and n = LEcount.
bool IsInclusionLE(const StructureRec& s, int n);

// One typed range or thickness value, bounded and ordered against its pair.
struct RangeEntry {
    float value = 0;      // the bounded value
    float min = 0;        // the pair after ordering
    float max = 0;
    bool partnerMoved = false;
    std::string text;         // plain value
    std::string partnerText;  // plain partner, when it moved
    // The typed text is the plain value as a user writes it: the same text, or the same with
    // the zero before the decimal point that the plain form leaves out ("0.8" for ".8"). An
    // Enter takes such a text at once; another (a bound applied, "2.50") is shown first.
    bool asTyped = false;
};
// box 0/1 depth, 2/3 concentration, 4/5 thickness limits (even the minimum); min and max the
// stored pair.
RangeEntry BoundRange(int box, const std::string& typed, float min, float max);

// Keys the molecule box takes: letters, digits, backspace, blank, ".", "=", "?", "(", ")".
bool MoleculeKeyAccepted(int keyAscii);
// The LE a click on list line index shows (1 to leCount).
int ListClickLE(int listIndex, int leCount);
// The width beyond the designed one that the resize hands to the list and the LE frame.
int ResizeExtra(float windowWidth);

// The molecule in percentages: each sub-molecule's element amounts, and the sub-molecule
// amounts when there are several; Formula and Name rebuilt. All-zero amounts end it with a
// message; the texts are then not rebuilt.
void NormaliseMolecule(MoleculeRec& mol);
// The molecule as one flat element list: each element's amount times its sub-molecule's.
std::string JoinedText(MoleculeRec& mol);

// The profile files while the editor is open: qvr.prf made fit for the structure (a misfit
// replaced only after a Yes), then copied to temporaryQVR.PRF and keepQVR.PRF (the old file
// kept there when it is replaced); PRFworkName names the working copy.
void OpenWorkingProfiles(const StructureRec& s);
// The editor closed: the working copies go (a save has already made qvr.prf of them).
void CloseWorkingProfiles();
// At a save: the working profile's inclusion and roughness columns brought to the saved
// structure (its LE columns already follow the editor's LE commands), before it becomes
// qvr.prf.
void FollowWorkingProfile(const StructureRec& saved);
// The inclusion LE deleted: the working profile loses its inclusion columns (each layer's
// volume fraction and that fraction's fit flag) at once, when it has them. The LE columns
// and any roughness columns stay.
void DropWorkingInclusion();

// ---- the roughness and inclusions window ----

// The model boxes that box i (0 model 1 .. 4 model 5, 5 density variation) excludes.
std::vector<int> ExcludedModels(int box);
// An organisation factor held within 0.125 to 1.
float OrganisationFactor(float v);
// Inclusion range box i (0/1 depth, 2/3 concentration) typed as v against its partner w:
// v not negative, a concentration maximum 1 unless within (0, 1], the pair swapped when out
// of order.
void OrderInclusionRange(int box, float& v, float& w);
// The layer list's tool tip for n layers of a profile of count layers.
std::string SurfaceLayersTip(int n, int count);
// The thickness of the profile's layers 1 to n (TFU).
float LayersThickness(const PRFrec& profile, int n);
// The help text on the extra-pathlength roughness.
std::string UltraRoughnessHelp();

}  // namespace StructureEditor
}  // namespace Mod
