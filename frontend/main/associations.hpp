#pragma once
// Associations of the current sample: a data file paired with a geometry becomes a spectrum,
// with its charge and times read from the data file; links to earlier associations; the
// removal of associations, data files and geometries with the renumbering of the links that
// follow; the sample and verbosity selectors; and the one-sample batch of a plain
// simulation. Everything works on the batch records and the main window's view, so that it
// runs and is tested without windows.

#include <functional>
#include <string>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// Format code, charge and times of a new association of dataFile with geometry geo (no
// extension), both in FilePath. The format code is the geometry file's first value. On
// success spec holds Format, Charge, LiveTime, RealTime and Channels, chargeText the text for
// List5, and appendTen tells that "10.000" is appended to List5 rather than set at the
// association's place. A value that is not found gives the box "File error on ..." and false.
struct AssociationCharge {
    SpectrumRec spec;
    std::string chargeText;
    bool appendTen = false;
};
bool ReadAssociationCharge(const std::string& dataFile, const std::string& geo,
                           AssociationCharge& out);

// The data-file side (before " ==> ") and the geometry side (after it, without its link
// marker, trimmed) of an association line.
std::string AssociationDataPart(const std::string& line);
std::string AssociationGeoPart(const std::string& line);
// The link marker " (2)" of a link, empty for none.
std::string LinkMarker(const std::string& linkChar, int linkNum);
// The line with its link marker replaced by this one (the text before the marker is kept).
std::string WithLinkMarker(const std::string& line, const std::string& linkChar, int linkNum);

// Removes association r of the current sample: the links behind it renumbered, its records,
// its List3 and List5 items gone, NumSpectra one less and AllDataAssociated false.
void RemoveAssociationAt(int r);

// Names of the sample's data files and geometries that wait for an association, taken from
// the main window's lists before they are emptied, and listed again (each once) afterwards.
void NoteWaitingNames(std::int16_t sample);
void ListWaitingNames(std::int16_t sample);

// The windows the commands reach, installed by those windows; an empty one is skipped.
struct AssociationWindows {
    std::function<void()> showLinks;                 // DLG_Links shown
    std::function<void(int)> keepList3Index;         // DLG_Links.KeepQVRcontrolList3ListIndex
    std::function<void()> focusMain;                 // the main window takes the focus
    std::function<void()> showPlotspectra;           // the spectrum plot shown again
    std::function<void(const std::string&)> setVerbosityTip;  // Combo3's tool tip
    // Put the picture of a result window on the clipboard (after its refresh).
    std::function<void(Win)> putPictureOnClipboard;
};
AssociationWindows& associationWindows();

// The verbosity selector's tool tip for a verbosity, and the one it shows now.
std::string VerbosityToolTip(int verbosity);
extern std::string Combo3ToolTip;

namespace QVRcontrol {

void Command1_Click();
void Command3_Click();
void Command3_MouseDown(int button, int shift, float x, float y);
// Builds every association of the sample anew from List1 and List2 (geometry number g > 0:
// List2 item g - 1 for all).
void AssociateRange(std::int16_t dataCount, std::int16_t geoCount, std::int16_t geoNumber);
void Command2_Click();
void mnuRemoveFile_Click();
void mnuRemoveGeometry_Click();
void mnuRemoveAssociation_Click();
void SyncSampleState();
std::int16_t Find_List3Index(const std::string& GeoFilename);

void Combo1_Click();
void Combo1_KeyDown(int keyCode);
void Combo1_KeyPress();
void Combo1_Scroll();
void Combo3_Click();

}  // namespace QVRcontrol

// The one-sample batch of a plain simulation: null spectrum, structure and geometry, saved.
void NewSimBatchProcedure();

}  // namespace Mod
