#pragma once
// plotfit, "QVR plot - Data Fit": the measured and fitted counts of every particle spectrum
// of the current sample, read from the engine's fitted-spectrum files; choosers of one
// spectrum, of its name kind and of the sample's PIXE results, the separated spectra of the
// chosen spectrum, Refresh and Exit. The drawing itself is installed through Drawing.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/runtime/array.hpp"

struct plotfit : forms::Form {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};  // the fit RoI rectangles
    forms::Line Line1{Picture1, "Line1"};                          // the cursor
    // The read-out along the picture's top, above the frame: "Chan" and "Cts" with the
    // channel and the count under the mouse, Label10(0) the cursor's channel, Label10(k) and
    // Label11(k) the data and the fit of spectrum k - 1 there.
    forms::Label Label1{Picture1, "Label1"};
    forms::Label Label2{Picture1, "Label2"};
    forms::Label Label3{Picture1, "Label3"};
    forms::Label Label4{Picture1, "Label4"};
    forms::ControlArray<forms::Label> Label10{Picture1, "Label10"};
    forms::ControlArray<forms::Label> Label11{Picture1, "Label11"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::ControlArray<forms::ComboBox> Combo2{*this, "Combo2"};
    forms::ComboBox Combo3{*this, "Combo3", 2};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::Label Label13{*this, "Label13"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::CommandButton Command9{*this, "Command9"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::TextBox Text1{Frame1, "Text1"};  // FitXmax
    forms::TextBox Text2{Frame1, "Text2"};  // FitXmin
    forms::ControlArray<forms::Label> XLabel{Frame1, "XLabel"};  // "Xmax", "Xmin"
    // The range buttons and the vertical range boxes: "x->", "<-x", "x/2", "x*2", "y/2",
    // "y*2", "log(y)", "Normalise:" with the charge box Text4, Text3 Ymax, Text5 Ymin and
    // "Apply".
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command11{*this, "Command11"};
    forms::CommandButton Command10{*this, "Command10"};
    forms::TextBox Text4{*this, "Text4"};
    forms::ControlArray<forms::Label> YLabel{*this, "YLabel"};  // "Ymax", "Ymin"
    forms::TextBox Text3{*this, "Text3"};
    forms::TextBox Text5{*this, "Text5"};
    forms::CommandButton Command8{*this, "Command8"};
    // Hidden boxes run as procedures: Check1 RoI rectangles, Check2 full reload, Check3 the
    // separated spectra, Check4 full redraw. Check5, the box a user ticks beside "Sep
    // Spectra", keeps the separated spectra drawn through Refresh.
    forms::CheckBox Check1{*this, "Check1"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::CheckBox Check3{*this, "Check3"};
    forms::CheckBox Check4{*this, "Check4"};
    forms::CheckBox Check5{*this, "Check5"};
    // The RoI and separated-spectra tools: "RoI refresh", "Sep Spectra", "SSU", and the
    // clipboard labels "C" (RoI tables) and "P" (peaks).
    forms::CommandButton Command12{*this, "Command12"};
    forms::CommandButton Command13{*this, "Command13"};
    forms::CommandButton Command14{*this, "Command14"};
    forms::Label Label12{*this, "Label12"};
    forms::Label Label14{*this, "Label14"};
    // Options > "&Plot" (the curve details), enabled once a fitted spectrum has been read.
    forms::Menu& mnuplot;

    // Public values of the drawing.
    float Ycpc = 0;
    float logYcpc = 0;

    // Form state the opening sets (the drawing reads it).
    bool Normalised = false;
    bool LogY = false;
    bool AutoMax = true;
    bool AutoMin = false;
    bool SepSpecOn = false;
    float NormCharge = 10;
    float ChanStep = 8;  // picture units per channel of the last curve drawn
    float PlotLeft = 885, PlotTop = 620, PlotHeight = 3900, PlotWidth = 4096;
    // The cursor line's x in picture units, while it is on the picture.
    float CursorX = 0;
    // The particle spectrum last chosen in Combo1.
    int LastSpectrum = 0;
    // A file name a dialog has set for the next reload (Check2) or separated-spectra read
    // (Check3); each handler takes it once.
    bool DialogFitNames = false;
    bool DialogSepSpecName = false;

    // The drawing of the plot (axes, curves, overlays); called by GraphUpdate.
    static inline std::function<void(plotfit&)> Drawing;

    plotfit();
    ~plotfit() override;

    void Command7_Click();  // Refresh
    void Command9_Click();  // Exit
    void Command12_Click();  // RoI refresh
    void Command13_Click();  // Sep Spectra
    void Command14_Click();  // SSU
    void Check4_Click();     // clear and full redraw, then the RoI rectangles
    void Label12_MouseDown(int button, int shift);
    void Label14_MouseDown(int button, int shift);
    void Check2_Click();    // full reload
    void Check3_Click();    // separated spectra of Combo1's spectrum
    // The redraw's new read of the separated spectra: as Check3_Click, but a file that is
    // not there, which the read asked for has reported, is passed over without a warning.
    void rereadSepSpectra();
    void Combo1_Click();
    void Combo2_Click(int index);
    void Label5_Click(int index);
    void Combo3_Click();
    void Label13_MouseDown(int button, int shift);
    void Combo1_KeyPress(int& KeyAscii);
    void Combo2_KeyPress(int index, int& KeyAscii);
    void Combo3_KeyPress(int& KeyAscii);
    // Clears the picture and draws it again.
    void GraphUpdate();
    // The cursor line at the mouse, the channel and count under it, then the read-out.
    void Picture1_MouseMove(float X, float Y);
    // The read-out for the channel under the cursor line (nothing before the mouse came).
    void updatecursor();
    // Inverts a hidden box, which runs its handler.
    static void toggle(forms::CheckBox& box);

    bool Read01(const std::string& name, vb::Array<float>& Data1, vb::Array<float>& Data2,
                std::int16_t& nchan);
    void Read02(const std::string& name, std::string& buffer, std::int16_t& ncols);

  private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void fillChoosers();
    void fillOneSpectrumChoosers();
    void readSepSpectra(bool quietWhenMissing);
    // The range boxes of a kept range given up for the sample's spectrum.
    void keepRangeOnSpectrum();
    void labelCaption0(const std::string& caption);
    void stepChooser(forms::ComboBox& box, int& KeyAscii);
    int chooserInUse() const;
    void installMenus();
    void installReadout();
    int cursorChannel() const;
    void installLinks();
    void removeLinks();
    struct Links;
    Links* links_ = nullptr;
};

// View QVR > "&Data Fit" and the toolbar key "Fit": shows the window and runs its Refresh.
void OpenPlotfit();
// The sample display's refresh of the open plot and the simulation windows' hand-shake;
// the window installs them when it is created, and the start-up may call it earlier.
void InstallPlotfitLinks();
