#pragma once
// The polynomial windows of the two plots. PolyCoefs and PolyCoefs_Fit ("Polynomial
// Coefficients") hold a0 to a4 of the plot's Poly Fit curve: Apply draws it, "Save:" writes
// it as a spectrum file in the layout of the viewer's first spectrum. Polyfit and Polyfit_Fit
// ("Polynomial Fit") fit a polynomial to one curve over the ticked regions of interest and
// hand it to the coefficients window; the viewer's twin also estimates pile-up.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/runtime/array.hpp"
#include "frontend/tools/poly_fit.hpp"

// What the two coefficient windows share; `fit` serves the fit plot.
struct PolyCoefsBase : forms::Form {
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};  // "+", "X +", "X    +"
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};  // the exponents 2, 3, 4
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::TextBox Text2{*this, "Text2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::ComboBox Combo1{*this, "Combo1", 2};

    PolyCoefsBase(const char* name, bool fit);
    void Text1_Change(int Index);
    // "Save:": the curve in the layout of the viewer's first associated spectrum.
    void Command2_Click();
    // "Send to Mult Scat Corr for:": a0 to a3 into the advanced editor's correction of the
    // chosen element, after the editor's unsaved question.
    void Command1_Click();
    virtual void Command3_Click() = 0;

  protected:
    virtual bool ReadCoefs() { return true; }
    vb::Array<float>& coefficients() const;
    // The values "Save:" writes, channels 0 to 2048.
    virtual vb::Array<float> savedCurve() const = 0;
    bool fit_;
};

struct PolyCoefs : PolyCoefsBase {
    PolyCoefs();
    // True when every box holds a number; else the "PolyCoefs - illegal input" box.
    bool ReadCoefs() override;
    void Command3_Click() override;

  protected:
    vb::Array<float> savedCurve() const override;
};

struct PolyCoefs_Fit : PolyCoefsBase {
    PolyCoefs_Fit();
    void Command3_Click() override;

  protected:
    vb::Array<float> savedCurve() const override;
};

// What the two fit windows share: the source options, the order options, the RoI boxes.
struct PolyfitBase : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::CommandButton Command1{*this, "Command1"};

    PolyfitBase(const char* name, int sources, int orders);
    int SourceOption() const;
    int OrderOption() const;
    // Enables source option i with its caption (the File Math windows call it too).
    void EnableSource(int i, const std::string& caption);

  protected:
    // The points of the ticked RoIs of a store; false after the window's box.
    bool gather(const vb::Array<std::int16_t>& bounds, const Mod::PolySource& source,
                std::vector<std::pair<double, double>>& points);
    float top_ = 0;  // where the RoI boxes start
};

struct Polyfit : PolyfitBase {
    forms::Frame Frame3{*this, "Frame3"};
    forms::TextBox Text1{Frame3, "Text1"};
    forms::TextBox Text2{Frame3, "Text2"};
    forms::TextBox Text3{Frame3, "Text3"};
    forms::Label Label1{Frame3, "Label1"};
    forms::Label Label2{Frame3, "Label2"};
    forms::Label Label3{Frame3, "Label3"};

    Polyfit();
    void Form_Load();
    // The sources again from the viewer's spectra (a sample shown anew, a spectrum added).
    void RefreshSources();
    void Option2_Click(int Index);
    void Command1_Click();

  private:
    void pileUp();
    // After a fit or an estimate: the File Math operand and the RoI sums.
    void finish();
};

struct Polyfit_Fit : PolyfitBase {
    Polyfit_Fit();
    void Form_Load();
    // The sources again from the fit plot's spectra, after its reload.
    void RefreshSources();
    void Command1_Click();
};

namespace ToolsWindows {

// The viewer's Tools > "poly&fit" and "PolyFit" label, and "&addpoly".
void ShowPolyfit();
void ShowPolyCoefs();
// The fit plots' "poly&fit" and "&addpoly".
void ShowPolyfitFit();
void ShowPolyCoefsFit();

}  // namespace ToolsWindows
