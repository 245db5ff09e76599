#pragma once
// Geometry3 ("Geometry: other parameters & functions"): the fit variations, the FLAGVAR flags,
// the FWHM linear term, the detector efficiency and depletion, the NDP background and the XML
// directive of the geometry the main editor has open, edited on a working copy that "Save and
// Exit" copies back field by field; with the solid-angle and the exit-angle calculators.
// Opened by the editor's "More+" (GeometryWindows::ShowGeometry3).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/geometry_record.hpp"

namespace GeometryWindows {

// Unloads a loaded instance, shows a fresh one in its normal state.
void ShowGeometry3();
// Makes "More+" open the window and the editor's unload close it.
void InstallGeometry3();

// What the window needs of the spectrum viewer until the viewer provides it: its table of
// the current sample's spectra (geometry name without ".geo", charge), from position 0.
struct Geometry3Seams {
    std::function<std::vector<std::pair<std::string, float>>()> spectrumTable;
};
Geometry3Seams& geometry3Seams();

}  // namespace GeometryWindows

struct Geometry3Form : forms::Form {
    forms::Frame FrameVar{*this, "Frame1"};    // "Geometry File Variation"
    forms::Frame FrameLin{*this, "Frame2"};    // "FWHM linear term"
    forms::Frame FrameDet{*this, "Frame3"};    // "Detector; QVR9:5.11"
    forms::Frame FrameNDP{*this, "Frame4"};    // "NDP background"
    forms::Frame FrameXML{*this, "Frame5"};    // "XML output "
    forms::Frame FrameSolid{*this, "Frame6"};  // "Solid Angle Calculator"
    forms::Frame FrameExit{*this, "Frame7"};   // "Exit Angle Calculator"
    forms::Frame FrameThin{*this, "Frame8"};   // "Thin Film Thickness Calculator"

    forms::Label LabelValue{FrameVar, "Label4"};
    forms::Label LabelVariation{FrameVar, "Label6"};
    forms::ControlArray<forms::Label> Label9{FrameVar, "Label9"};
    forms::ControlArray<forms::Label> Label12{FrameVar, "Label12"};
    forms::ControlArray<forms::TextBox> Text2;
    forms::ControlArray<forms::Label> Label10;
    forms::Label Label13{FrameVar, "Label13"};

    forms::Label LabelLinear{FrameLin, "Label15"};
    forms::Label Label14{FrameLin, "Label14"};

    forms::CheckBox Check4{FrameDet, "Check4"};
    forms::TextBox Text3{FrameDet, "Text3"};
    forms::CommandButton Command2{FrameDet, "Command2"};
    forms::CheckBox Check3{FrameDet, "Check3"};
    forms::TextBox Text4{FrameDet, "Text4"};

    forms::ControlArray<forms::TextBox> Text5;
    forms::ControlArray<forms::Label> Label16;

    forms::ComboBox Combo1{FrameXML, "Combo1", 2};
    forms::CheckBox Check1{FrameXML, "Check1"};
    forms::Label Label2{FrameXML, "Label2"};

    forms::ControlArray<forms::Label> Label8{FrameSolid, "Label8"};
    forms::ControlArray<forms::TextBox> Text1{FrameSolid, "Text1"};
    forms::Label Label7{FrameSolid, "Label7"};
    forms::Label Label5{FrameSolid, "Label5"};
    forms::Label Label1{FrameSolid, "Label1"};

    forms::ControlArray<forms::Label> Label3{FrameExit, "Label3"};
    forms::Label LabelThin{FrameThin, "Label11"};

    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    // The working copy and the calculator.
    Mod::GeoRec work;
    Mod::SolidAngleCalculator calc;

    Geometry3Form();

    static std::string FlagVarCap(int flag);
    void ShowNDPback();
    void Command1_Click(int index);
    void Label10_Click(int index);
    void Text2_KeyPress(int index, int& key);
    // The variation box's value into the working copy: always (Return), or only when its
    // text is not the value it holds (the box left, the save).
    void enterVariation(int index, bool always);
    void Text3_KeyPress(int& key);
    void Command2_Click();
    void Check1_Click();
    void Combo1_Click();
    void Check4_Click();
    void FrameNDP_Click();
    void exitAngleChange();
    void Label16_Click();
    // The option controls a derivative takes from its default file.
    void lockOptions(bool enabled);
    // Whether the window holds values, entered or only typed, that the geometry does not.
    bool HasUnsavedEdits() const;
    // Every variation typed taken as typed, and the window's values copied into the geometry
    // (as "Save and Exit" does before it writes the file).
    void TakeEdits();
    // The calculator's texts, enabled states and italics into the boxes.
    void syncCalculator();
    // The figures in the depth label and the figures tip of the note and the label.
    void showFigures();

  private:
    void Form_Load();
    void Form_Unload();
    void buildLayout();
    void shapeLayout();
    bool checkEfficiency();
    void copyBack() const;
    // The name as the data directory holds it (any case), empty when none.
    static std::string findInDataDir(const std::string& name);

    forms::Container* nextParent_ = nullptr;
    std::string xmlTips_[4];
    bool optionsEnabled_ = true;
    bool loading_ = false;
};
