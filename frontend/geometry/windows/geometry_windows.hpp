#pragma once
// The main geometry editor Geometry1 ("Geometry"): one geometry file shown from the record
// the reader filled, edited box by box, saved through the one writer. The main window opens
// it through GeometryWindows::OpenEditor (its geometry list and "&Edit Geometry"),
// GeometryWindows::NewGeometry ("&New" under Setup > Geometries) and ShowEditor (the toolbar
// key "Geo").

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/timer.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/structure/pickers.hpp"

namespace GeometryWindows {

// Makes the editor window the one the geometry procedures act on (Mod::geoEditor).
void Install();
// A double click in the main window's geometry list: Mod::OpenGeometryEditor(name).
void OpenEditor(const std::string& name);
// "&Edit Geometry": unloads the editor and shows it again on GeoName.
void EditGeometry();
// "&New": unloads the editor, starts the record as a new geometry's and shows it.
void NewGeometry();
// The toolbar key "Geo" and the remembered windows at start-up: shows the editor.
void ShowEditor();

// The windows around the editor that later parts of the front end provide. Each button or
// menu entry that opens one is disabled while its entry here is empty.
struct Companions {
    std::function<void()> showGeometry2;  // "More": unload, then show afresh
    std::function<void()> showGeometry3;  // "More+"
    std::function<bool()> geometry2Open;  // its WindowRect open flag
    std::function<void()> geometry2Done;  // its "Done": commits and closes
    std::function<void()> showSaveGeom;   // DLG_Save_Geom
    std::function<void()> showGeomFiles;  // DLG_GeomFiles
    // Unloads Geometry2, Geometry3, PeriodicTableForm, AddFoil, DepthParFile and DLG_Save_Geom
    // (exitOnly: only Geometry2, PeriodicTableForm and AddFoil, as "Save + Exit" does).
    std::function<void(bool exitOnly)> unloadCompanions;
    // The particle picker PeriodicTableForm: shown modeless on PickParticleIndex,
    // PickParticleName and PickAnalysisType (after unloading it), and unloaded. The particle
    // buttons stay disabled while there is none.
    std::function<void()> showParticlePicker;
    std::function<void()> unloadParticlePicker;
};
Companions& companions();

// What the editor offers the particle picker in reaction mode (its buttons, labels, type list
// and the hand-back into the buttons and the record).
Mod::ReactionPickerHost& reactionPicker();

}  // namespace GeometryWindows

// Geometry1: the form (its procedures of the same name are in namespace Geometry1).
struct Geometry1Form : forms::Form {
    // ---- analysis (Frame4) and derivative (Frame7) groups ----
    forms::Frame Frame6{*this, "Frame6"};
    forms::Frame Frame4{*this, "Frame4"};
    forms::Frame Frame7{*this, "Frame7"};
    forms::Frame Frame5{*this, "Frame5"};
    forms::Frame Frame3{*this, "Frame3"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::Frame Frame1{*this, "Frame1"};

    forms::ComboBox Combo5{Frame4, "Combo5", 2};
    forms::ControlArray<forms::Label> Label5{Frame4, "Label5"};
    forms::ControlArray<forms::CommandButton> Command6;
    forms::ComboBox Combo2{Frame4, "Combo2", 2};
    forms::TextBox Text10{Frame4, "Text10"};
    forms::ListBox List1{Frame4, "List1"};

    forms::ComboBox Combo3{Frame7, "Combo3", 2};
    forms::Label Label22{Frame7, "Label22"};
    forms::Label Label21{Frame7, "Label21"};
    forms::TextBox Text14{Frame7, "Text14"};
    forms::Label Label20{Frame7, "Label20"};

    // ---- geometry and calibration (Frame6) ----
    forms::Label Label17{Frame6, "Label17"};
    forms::ComboBox Combo1{Frame6, "Combo1", 2};
    forms::Label Label24{Frame6, "Label24"};
    forms::ComboBox Combo4{Frame6, "Combo4", 2};
    forms::Label Label8{Frame6, "Label8"};
    forms::TextBox Text3{Frame6, "Text3"};
    forms::Label Label19{Frame6, "Label19"};

    // ---- regions of interest (Frame5) ----
    forms::ControlArray<forms::Label> Label4{Frame5, "Label4"};
    forms::ControlArray<forms::Label> Label2{Frame5, "Label2"};
    forms::ControlArray<forms::TextBox> Text1{Frame5, "Text1"};
    forms::ControlArray<forms::Label> Label3{Frame5, "Label3"};
    forms::ControlArray<forms::TextBox> Text2{Frame5, "Text2"};
    forms::ControlArray<forms::CommandButton> Command5{Frame5, "Command5"};

    // ---- angles (Frame3) ----
    forms::Label Label16{Frame3, "Label16"};
    forms::Label Label11{Frame3, "Label11"};
    forms::TextBox Text6{Frame3, "Text6"};
    forms::Label Label10{Frame3, "Label10"};
    forms::TextBox Text5{Frame3, "Text5"};
    forms::Label Label6{Frame3, "Label6"};
    forms::TextBox Text13{Frame3, "Text13"};

    // ---- detector (Frame2) ----
    forms::Label Label7{Frame2, "Label7"};
    forms::Label Label9{Frame2, "Label9"};
    forms::TextBox Text4{Frame2, "Text4"};
    forms::Label Label12{Frame2, "Label12"};
    forms::TextBox Text7{Frame2, "Text7"};

    // ---- energy calibration (Frame1) ----
    forms::Label Label13{Frame1, "Label13"};
    forms::Label Label14{Frame1, "Label14"};
    forms::TextBox Text8{Frame1, "Text8"};
    forms::Label Label15{Frame1, "Label15"};
    forms::TextBox Text9{Frame1, "Text9"};
    forms::Label Label23{Frame1, "Label23"};
    forms::TextBox Text11{Frame1, "Text11"};
    forms::TextBox Text16{Frame1, "Text16"};
    forms::TextBox Text12{Frame1, "Text12"};

    // ---- buttons and status ----
    forms::CommandButton Command1{*this, "Command1"};  // "More"
    forms::CommandButton Command7{*this, "Command7"};  // "More+"
    forms::CommandButton Command3{*this, "Command3"};  // "Save"
    forms::CommandButton Command4{*this, "Command4"};  // "SaveAs ..."
    forms::CommandButton Command2{*this, "Command2"};  // "Cancel"
    forms::CommandButton Command8{*this, "Command8"};  // "Save + Exit"
    forms::CheckBox Check2{*this, "Check2"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};
    // Waits for the default-file chooser of "Browse" to close.
    forms::Timer Timer1{*this, "Timer1"};
    forms::Label Label18{*this, "Label18"};
    forms::Label Label1{*this, "Label1"};

    // ---- public variables ----
    bool FileExistsNoCheck = false;
    bool CheckFile = false;
    bool List2AddFile = false;
    bool keepAdvGeomOpen = false;
    bool numkey = false;
    // The last load's reader failed (the opener unloads the window).
    bool readFailed = false;

    Geometry1Form();

    // The load; public, so that opening a loaded editor can run it again. False when the
    // reader failed: the caller then unloads the window.
    bool Form_Load();
    bool mnuSaveFile_Click();
    void Command2_Click();
    void Command8_Click();
    void mnuOpenFile_Click();
    void mnuSaveAs_Click();
    void checkRoI();
    void Command5_Click(int index);
    void Label19_Click();
    void Label8_Click();
    void Label9_Click();
    void Label1_MouseMove();
    void SetLabel18Cap();
    void Combo1_Click();
    void Label18_Click();
    void Combo5_Click();
    void Combo3_Click();
    void Combo2_Click();
    void Command6_MouseDown(int index, int button);
    void List1_KeyPress(int& key);
    void List1_DblClick();
    void Text14_DblClick();
    void Text14_MouseDown(int button);
    void mnuOpenDerivativeFile_Click();

    // Number entry.
    void valbox(forms::TextBox& box, int boxnum);
    void RestoreBox(forms::TextBox& box);
    void KeyFilter(forms::TextBox& box, int boxnum, int& key);
    void BoxChange(forms::TextBox& box, int boxnum);

    // The visible part of the procedures (Mod::GeoEditorHost).
    void setPIXEControls(bool pixe);
    void lockControls(bool enabled);
    Mod::OvLabels ovLabels() const;
    void setOvLabels(const Mod::OvLabels& labels);
    void showReadgeoFrame(bool on);
    void selectFormat(std::int16_t code);
    bool write();
    // The picker's accepted reaction: into the buttons, the type list (its own change handling
    // held back), the caption and the record.
    void AcceptReaction(const Mod::ReactionChoice& choice);
    // The particle on button 0..4: its name, or the no-particle caption for an empty name.
    void showParticle(int button, const std::string& name);
    std::string particleOn(int button) const;

  private:
    void buildLayout();
    void wireAnalysis();
    void wireBox(forms::TextBox& box, int boxnum);
    void setItalics();
    void fillCombo2(bool viaWarning);
    void exitAngle();
    void Combo4_Click();
    void Form_Unload();
    forms::Label& ovLabel(Mod::OvLabel l) const;
    void markUnsaved();
    void pickParticle(int index);
    // A filter the list's buttons can act on: one selected, or the only one.
    bool filterInHand(const char* noneText);
    void addFilter(bool above);
    void editFilter(const std::string& title);
    void browseCalibrationFile();
    void browseDefaultFile();
    void showTypeControls(int buttons, int lastLabel);
    void switchToParticleFormat();

    forms::Container* nextParent_ = nullptr;
    std::string oldtext_;
    Mod::GeoRec saved_;
};
