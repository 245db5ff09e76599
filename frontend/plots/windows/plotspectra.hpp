#pragma once
// Plotspectra ("Spectra plots"): the measured spectra of the current sample, one curve per
// association followed by the spectra opened in the window, with the File Math and Poly Fit
// overlays, the six RoI rectangles, the axes and the legend. Its load builds the viewer
// records from the geometry and data files; its redraw runs from the hidden Check4.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"

struct Plotspectra : forms::Form {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};  // RoI rectangles 0 to 5
    forms::Line Line1{Picture1, "Line1"};                          // the cursor line
    forms::Frame Frame1{*this, "Frame1"};
    forms::TextBox Text1{Frame1, "Text1"};  // Xmax
    forms::TextBox Text2{Frame1, "Text2"};  // Xmin
    forms::TextBox Text3{Frame1, "Text3"};  // Ymax
    forms::TextBox Text5{Frame1, "Text5"};  // Ymin
    forms::ControlArray<forms::Label> Label5{Frame1, "Label5"};  // the boxes' names
    forms::CommandButton Command8{Frame1, "Command8"};           // "Apply"
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::CommandButton Command9{*this, "Command9"};
    forms::CommandButton Command10{*this, "Command10"};
    forms::CommandButton Command11{*this, "Command11"};
    forms::ControlArray<forms::CommandButton> Command12{*this, "Command12"};
    forms::CommandButton Command13{*this, "Command13"};
    forms::ControlArray<forms::Label> Label11{*this, "Label11"};  // tool links 0 to 3
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::Label Label6{*this, "Label6"};
    forms::ComboBox Combo1{*this, "Combo1", 2};  // the normalisation RoI
    forms::ComboBox Combo2{*this, "Combo2", 2};  // the spectrum for the calibration tool
    forms::TextBox Text4{*this, "Text4"};        // the normalisation charge, uC
    forms::CheckBox Check1{*this, "Check1"};     // hidden: redraws the RoI rectangles
    forms::CheckBox Check4{*this, "Check4"};     // hidden: redraws the plot
    forms::ControlArray<forms::Label> Label10{*this, "Label10"};  // read-out: channel, counts
    forms::ControlArray<forms::Label> Label12{*this, "Label12"};  // read-out: surface mass

    // The window's state (flags as the kept display state has them).
    bool LogY = false;
    bool Normflag = false;
    bool NormToRoI = false;
    bool AutoRange = true;
    float NormCharge = 10;  // uC
    plotcanvas::Frame Plot;  // PlotLeft, PlotTop, PlotWidth, PlotHeight
    int ChanSpan = 512;
    float ChanWidth = 8;  // picture units per channel, set by every curve drawn
    float CursorX = 885;  // the cursor line's place, picture units

    // Where each RoI rectangle stands in picture units (Shape1(k) shows it).
    struct RoIRect {
        bool Visible = false;
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    std::array<RoIRect, 6> RoIShapes{};

    // The RoI and the association count of the last RoI sums, -1 before any.
    int RoISumsRoI = -1;
    int RoISumsCount = 0;

    Plotspectra();

    // The viewer's spectrum-file reader, as the open-spectrum dialog calls it.
    static void Read01(const std::string& FileName, std::int16_t FileType, vb::Array<float>& data,
                       float& dmax, std::int16_t& ddim, std::int16_t& errflag) {
        SpectrumFile::Read01(FileName, FileType, data, dmax, ddim, errflag);
    }

    void Form_Load();
    void Form_Resize();
    // The full redraw on the picture.
    void GraphUpdate();
    void Check1_Click();
    void Check4_Click();
    void ShowRoIShapes();
    void plotPolyFit(forms::Canvas& object);
    void plotFileMath(forms::Canvas& object);
    // One curve in style slot `slot` of the spectra plot; an error ends only this curve.
    void drawit(forms::Canvas& object, float& Ratio, const vb::Array<float>& data, float& dmin,
                float& dmax, int ddim, int slot);
    // The axes and the legend of the curves shown.
    void axes(forms::Canvas& object, const std::string& xxlabel, float xxmin, float xxmax,
              const std::string& yylabel, float yymin, float yymax);

    // Cursor, zoom, ranges, clicks, Refresh and Exit.
    void Picture1_MouseMove(int Button, int Shift, float X, float Y);
    void Picture1_MouseDown(int Button, int Shift, float X, float Y);
    void updatecursor();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command8_Click();
    void Command11_Click();
    void Command10_Click();
    void Command9_Click();
    // Normalisation, charges and the calibration tool.
    void Command7_Click();
    void Command12_Click(int Index);
    void Combo1_Click();
    void Combo2_Click();
    void Command13_Click();
    void CalcRoINorm();
    void RefreshRoIs();
    // Printing, copying, fonts, settings and the tool windows.
    void mnuprintpage_Click();
    void mnuCopy_Click();
    void mnuFont_Click();
    // Shows the dialog that closes one of the spectra opened in the window.
    void mnuCloseFile_Click();
    void mnuOpenIni_Click();
    void mnuSaveIni_Click();
    void Form_Unload();

  private:
    // Twips of the read-out columns right of the picture.
    static constexpr float kReadoutColumns = 2200;
    void wireControls();
    void placeReadout(float W, float H);
    void rangeTooltips();
    void stepChannels(int step);
    void redrawRange();
    void leftClick(float X);
    void rightClick(float X);
    int associations() const;
    // Neither an associated spectrum nor an opened one.
    bool nothingToPlot() const;
    float displayScale(int h) const;
    void placeCursor();
    // Combo2 lists the data files of the current sample's associations; a new list selects
    // its first item without opening the calibration tool.
    void fillCalibrationChoice();
    void placeInPicture(forms::Control& c, float left, float top, float width, float height);
    void reportLoadError(int counter);
};

// The main window's "&Plot Spectra" (Ctrl+G) and the toolbar key "spec" show the window with this.
void OpenPlotspectra();
