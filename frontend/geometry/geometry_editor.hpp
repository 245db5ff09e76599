#pragma once
// The procedures around the main geometry editor: opening it on a file or a new derivative,
// its caption with the unsaved marker, the particle and PIXE captions, the locking of what a
// derivative takes from its default file, and the number entry of its boxes (key filters,
// the box numbers and their record fields, the override flags, the regions of interest).
// The window itself lives in geometry/windows and implements GeoEditorHost.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// ---- the editor as the procedures see it ----

// The labels whose enabled state shows the overrides of a derivative.
enum class OvLabel : int {
    Min0,
    Min1,
    Min2,
    Min3,
    Min4,  // Label2(0..4) "Min:"
    Max0,
    Max1,
    Max2,
    Max3,
    Max4,    // Label3(0..4) "Max:"
    Energy,  // Label8
    FWHM,    // Label9
    Scat,    // Label10
    Inc,     // Label11
    Exit,    // Label6
    Solid,   // Label12
    Gain,    // Label14
    Offset,  // Label15
    Quad,    // Label23
    Count
};
using OvLabels = std::array<bool, static_cast<int>(OvLabel::Count)>;

// What the procedures need of Geometry1; the default answers stand for no editor at all.
class GeoEditorHost {
  public:
    virtual ~GeoEditorHost() = default;
    virtual bool loaded() const { return false; }
    virtual void setCaption(const std::string& caption) { (void)caption; }
    // Shows the window (its load runs when it was not loaded); reload: run the load again on
    // a loaded window and give it the focus.
    virtual void open(bool reload) { (void)reload; }
    virtual void unload() {}
    virtual void setNormal() {}
    virtual void setKeepAdvGeomOpen(bool on) { (void)on; }
    virtual void setCheckFile(bool on) { (void)on; }
    virtual void setList2AddFile(bool on) { (void)on; }
    // Frame7 shown with Combo3 at "Indirection" and Frame4 hidden (on), or the other way.
    virtual void showReadgeoFrame(bool on) { (void)on; }
    // The visible part of SetPIXEControls (the record part is done by the procedure).
    virtual void setPIXEControls(bool pixe) { (void)pixe; }
    // Combo1 selects the data format, as its click does.
    virtual void selectFormat(std::int16_t code) { (void)code; }
    // The editor part of EnableGeoOptions: the controls and labels get Enabled = enabled.
    virtual void lockControls(bool enabled) { (void)enabled; }
    virtual OvLabels ovLabels() const { return OvLabels{}; }
    virtual void setOvLabels(const OvLabels& labels) { (void)labels; }
    virtual void setIndirectText(const std::string& text) { (void)text; }
    virtual void setBrowseToolTip(const std::string& tip) { (void)tip; }
    // The writer on dlg_FileName with the editor's state; true when the file was written.
    virtual bool write() { return false; }
};

// The editor in use (a do-nothing host while no window is installed).
GeoEditorHost& geoEditor();
GeoEditorHost* setGeoEditor(GeoEditorHost* host);

// A geometry window's lock list: EnableGeoOptions calls each registered one with the enabled
// flag. Geometry1, Geometry2 and Geometry3 register theirs; name keys the entry.
void RegisterGeoLock(const std::string& name, std::function<void(bool enabled)> lock);
void UnregisterGeoLock(const std::string& name);

// ---- procedures of the module ----

// Opens the editor on a geometry file (after the unsaved question). True when the editor is
// open on it afterwards: false when the user kept the unsaved edits or the file could not be read.
bool OpenGeometryEditor(const std::string& name);
// Opens the editor on a new derivative of defaultFile, named derivative.
void OpenReadgeoEditor(const std::string& defaultFile, const std::string& derivative);
// "Geometry <name without extension>.geo", or "Geometry file not found!" for an empty name.
void SetGeoFileCaption(const std::string& name);
std::string GeoFileCaption(const std::string& name);
// GeoUnsaved := marker; a ".geo" in GeoName is cut off once; caption "Geometry <GeoName>.geo
// <marker>".
void SetGeometryCaption(const std::string& marker);
// Whether <first three letters of the batch><sample code>.res exists (lower case).
bool ResultFileExists(std::int16_t sample);
// Trimmed, every blank removed (tabs kept).
std::string StripBlanks(const std::string& text);
// Particle or PIXE captions and the PIXE default data format.
void SetPIXEControls(bool pixe);
// Locks (false) or unlocks (true) what a derivative takes from its default file, in every
// open geometry window; only for the version "v9.5b" (an empty text means it).
void EnableGeoOptions(bool enabled, const std::string& version);

// ---- number entry ----

enum class EntryKind { Integer, Unsigned, Signed };

// The entry kind of a box number; false for an invalid number.
bool BoxEntryKind(int boxnum, EntryKind& kind);

// One key press in a number box.
struct KeyResult {
    bool accepted = false;       // numkey afterwards
    std::string lastGood;        // the text a refused key restores
    bool clearOverride = false;  // the box was empty: ClearOverride first
    bool rewrite = false;        // the box text becomes newText (disabled), caret at the end
    std::string newText;
    bool swallow = false;  // the key does not reach the box
};
KeyResult FilterKey(EntryKind kind, int key, const std::string& text, bool caretAtStart);

// The general number text of a value (trimmed, a zero before the point).
std::string GeneralNumber(double value);

// The record's value of a box; invalid: the number is not a box (boxnum becomes 0).
void GetBoxValue(int& boxnum, bool& invalid, double& value);
// Stores a value into the box's field, sets the override flag of a derivative and the label
// in labels, and marks the geometry unsaved.
void StoreBoxValue(int& boxnum, double value, bool& invalid, OvLabels* labels);
// The label of a box (false when it has none).
bool BoxLabel(int boxnum, OvLabel& label);

// Drops an override when the user empties a box of a derivative.
void ClearOverride(int& boxnum, OvLabels& labels);

// ---- regions of interest ----

struct RoIRow {
    std::string min, max;  // the box texts
};
// The tidy of checkRoI over the five rows; nRoI in and out. The texts of the rows in use are
// changed where the check changes them; the record is not touched.
void CheckRoIRows(std::array<RoIRow, 5>& rows, std::int16_t& nRoI);
// The record's RoIMin, RoIMax and NRoI from the rows in use.
void StoreRoIRows(const std::array<RoIRow, 5>& rows, std::int16_t nRoI);

}  // namespace Mod

namespace Geometry1 {
// A new derivative named derivative of the default file the record names (ReadgeoFile).
void OpenDerivative(const std::string& derivative);
}  // namespace Geometry1
