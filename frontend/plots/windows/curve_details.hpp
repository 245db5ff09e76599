#pragma once
// The curve-style details windows: Plotspecdetails ("Plot Details") over the spectra plot's
// curves and PlotfitSepSpecdetails ("Plot Fit Details for separated (partial) spectra") over
// the data-and-fit plot's separated spectra. One form with the curve list, the title box, the
// colour swatch with "Change", previews and options of line style, line thickness, symbol and
// axes thickness, tic and symbol spacing, "Display", "Legend", "Apply", "Done" and the
// "Next" / "Previous" menu; what differs is the family record of Mod::CurveDetails.

#include <memory>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/plots/curve_details.hpp"
#include "frontend/plots/depth_curve_details.hpp"

struct CurveDetailsForm : forms::Form {
    forms::Label Label1{*this, "Label1"};  // the heading
    forms::Label Label2{*this, "Label2"};  // "File Name:"
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::Label Label3{*this, "Label3"};  // "Title:"
    forms::TextBox Text1{*this, "Text1"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::PictureBox Picture1{Frame1, "Picture1"};  // colour swatch
    forms::CommandButton Command1{Frame1, "Command1"};  // "Change"
    forms::Frame Frame2{*this, "Frame2"};
    forms::PictureBox Picture2{Frame2, "Picture2"};
    forms::ControlArray<forms::OptionButton> Option1{Frame2, "Option1"};  // line style
    forms::Frame Frame3{*this, "Frame3"};
    forms::PictureBox Picture3{Frame3, "Picture3"};
    forms::ControlArray<forms::OptionButton> Option2{Frame3, "Option2"};  // line thickness
    forms::Frame Frame4{*this, "Frame4"};
    forms::PictureBox Picture4{Frame4, "Picture4"};
    forms::ControlArray<forms::OptionButton> Option3{Frame4, "Option3"};  // symbol
    forms::Frame Frame5{*this, "Frame5"};
    forms::PictureBox Picture5{Frame5, "Picture5"};
    forms::ControlArray<forms::OptionButton> Option4{Frame5, "Option4"};  // axes thickness
    forms::Frame Frame6{*this, "Frame6"};
    forms::ControlArray<forms::OptionButton> Option5{Frame6, "Option5"};  // tic spacing
    forms::Frame Frame7{*this, "Frame7"};
    forms::ControlArray<forms::OptionButton> Option6{Frame7, "Option6"};  // symbol spacing
    forms::CheckBox Check1{*this, "Check1"};  // "Display"
    forms::CheckBox Check2{*this, "Check2"};  // "Legend"
    forms::CommandButton Command2{*this, "Command2"};  // "Apply"
    forms::CommandButton Command3{*this, "Command3"};  // "Done"
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    // Shows style slot i: swatch, previews, options, "Display" and the title box.
    void drawform(int& i);
    Mod::CurveDetails& details() { return details_; }
    // The list built again from the plot's curves as they are now (another sample or batch
    // shown), as at load.
    void relist() { Form_Load(); }

  protected:
    CurveDetailsForm(const char* name, Mod::CurveDetailsFamily& family, const char* menuCaption,
                     const char* nextName = "mnuNext", const char* previousName = "mnuPrevious");

  private:
    void Form_Load();
    void Combo1_Click();
    void Command1_Click();
    void showSelected();
    void drawPreviews(const Mod::CurveStyle& style);
    void paintTitleBox();

    Mod::CurveDetailsFamily& family_;
    Mod::CurveDetails details_;
};

struct Plotspecdetails : CurveDetailsForm {
    Plotspecdetails();
    Mod::SpectraCurveDetails family;
};

struct PlotfitSepSpecdetails : CurveDetailsForm {
    PlotfitSepSpecdetails();
    Mod::SepSpecCurveDetails family;
};

// The depth-profile plots' members: the elemental profiles, the best structure by logical
// and by real elements.
struct Plotelemdetails : CurveDetailsForm {
    Plotelemdetails();
    Mod::ElemCurveDetails family;
};

struct Plotstrucdetails : CurveDetailsForm {
    Plotstrucdetails();
    Mod::StructCurveDetails family;
};

struct PlotstrucREdetails : CurveDetailsForm {
    PlotstrucREdetails();
    Mod::StructRECurveDetails family;
};

// Options > "&Plot" of the three depth-profile plots: the window in its normal state.
void ShowPlotelemdetails();
void ShowPlotstrucdetails();
void ShowPlotstrucREdetails();

// The spectra plot's "PlotOptions" and Options > "&Plot".
void ShowPlotspecdetails();
// The data-and-fit plot's "Plot&SepSpec": the window when there are separated spectra, else
// the box "no separated spectra visible".
void ShowPlotfitSepSpecdetails();
