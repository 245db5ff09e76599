#pragma once
// Calibration ("Electronics Calibration Tool (RBS)"): gain and offset of a backscattering
// spectrum from the surface edges of up to six known elements, fitted by least squares to
// the channels the user measured, handed to the main editor to be saved there. Opened by the
// spectrum viewer's "Calibration" button (GeometryWindows::ShowCalibration); its right click
// fills the yellow channel box (GeometryWindows::CalibrationRightClick).

#include <array>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/geometry/geometry_record.hpp"

namespace GeometryWindows {

// Unloads a loaded tool, sets CalibSpectrum to the viewer's selected spectrum and shows the
// tool in its normal state.
void ShowCalibration(int selectedSpectrum);
// The viewer's right click at a channel: shows the tool when closed, writes the channel into
// the next ticked row from CalibRow and moves the yellow box on.
void CalibrationRightClick(double channel);

}  // namespace GeometryWindows

struct CalibrationForm : forms::Form {
    forms::ControlArray<forms::Label> Label9{*this, "Label9"};
    forms::ControlArray<forms::Label> Caption{*this, "Label1"};  // the column and box captions
    forms::Label Label0{*this, "Label0"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::TextBox> Text2{*this, "Text2"};
    forms::ControlArray<forms::TextBox> Text3{*this, "Text3"};
    forms::ControlArray<forms::TextBox> Text4{*this, "Text4"};
    forms::ControlArray<forms::TextBox> Text5{*this, "Text5"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::ControlArray<forms::Label> Label6{*this, "Label6"};
    forms::ControlArray<forms::Label> Label7{*this, "Label7"};
    forms::ControlArray<forms::TextBox> Text6{*this, "Text6"};
    forms::ControlArray<forms::CheckBox> Check3{*this, "Check3"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    // The calibration and the rows (entry 6 the beam).
    float g = 0, o = 0, q = 0, theta = 0, E0 = 0;
    std::array<std::int16_t, 7> Z{};
    std::array<float, 7> M{};
    std::array<float, 7> E{};
    int spectrum = 0;
    // The tool's own copy of the spectrum's geometry.
    Mod::GeoRec geo;

    CalibrationForm();

    double KinematicalFactor(int i) const;
    void WriteChannel(int i);
    void ReCalcGain() {}
    void Refresh_Click();
    void Save_Click();
    void Quadratic_Click();
    void Text6_DblClick(int i);
    // A gain or offset other than the geometry's that Save has not handed to the editor.
    bool HasUnsavedEdits() const { return g != handedGain_ || o != handedOffset_; }

  private:
    // The calibration the geometry holds, or the last one Save handed to the editor.
    float handedGain_ = 0, handedOffset_ = 0;
    void Form_Load();
    void Form_Unload();
    void buildLayout();
    void AssignElement(int i);
    void Text4_Change(int i);
    void Text5_Return(int i);
    void Text1_Return(int k);
    void Text2_Return(int k);
    void clearRow(int m);
};
