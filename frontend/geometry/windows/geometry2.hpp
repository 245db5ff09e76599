#pragma once
// The advanced geometry window Geometry2 ("Geometry - Further Parameters"): the per-element
// corrections and the stopping tables are edited here; the other topic frames show what the
// geometry holds and stay disabled until their handlers are part of the window. The editor's
// "More" opens it (GeometryWindows::InstallGeometry2 connects the two).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/geometry/geometry_record.hpp"

namespace GeometryWindows {
// Connects Geometry2 to the editor ("More", the save's "Done", the open flag), to the
// directory chooser's EBS mode and to the lock list of EnableGeoOptions.
void InstallGeometry2();
// "More": unloads the window when it is open, then shows it afresh.
void ShowGeometry2();
}  // namespace GeometryWindows

struct Geometry2Form : forms::Form {
    // The topic frames sit on pages of their own, beside the frames edited here.
    forms::SSTab Topics{*this, "Topics", 4};

    // ---- "Real Element Corrections" ----
    forms::Frame Frame12{*this, "Frame12"};
    forms::Label Label1{Frame12, "Label1"};
    forms::ComboBox Combo1{Frame12, "Combo1", 2};
    forms::Label Label17{Frame12, "Label17"};
    forms::CheckBox Check1{Frame12, "Check1"};
    forms::CheckBox Check23{Frame12, "Check23"};
    forms::Label Label3{Frame12, "Label3"};
    forms::TextBox Text5{Frame12, "Text5"};
    forms::CommandButton Command8{Frame12, "Command8"};
    forms::ComboBox Combo10{Frame12, "Combo10", 2};
    forms::CheckBox Check8{Frame12, "Check8"};
    forms::CheckBox Check2{Frame12, "Check2"};
    forms::TextBox Text2{Frame12, "Text2"};
    forms::CheckBox Check5{Frame12, "Check5"};
    forms::TextBox Text4{Frame12, "Text4"};

    // ---- "Yield Corrections" ----
    forms::Frame Frame10{*this, "Frame10"};
    forms::ControlArray<forms::CheckBox> Check3{Frame10, "Check3"};
    forms::CommandButton Command10{Frame10, "Command10"};
    forms::Frame Frame11{Frame10, "Frame11"};
    forms::ControlArray<forms::OptionButton> Option1{Frame11, "Option1"};
    forms::ControlArray<forms::TextBox> Text1{Frame10, "Text1"};
    forms::Label Label5{Frame10, "Label5"};

    // ---- "Stopping Powers" ----
    forms::Frame Frame4{*this, "Frame4"};
    forms::SSTab SSTab1{Frame4, "SSTab1", 5};
    forms::ControlArray<forms::Label> Label18;
    forms::ControlArray<forms::ComboBox> Combo2;
    forms::ControlArray<forms::Label> Label19;
    forms::ControlArray<forms::ComboBox> Combo4;
    forms::ControlArray<forms::ComboBox> Combo5;
    forms::ControlArray<forms::CommandButton> Command6;
    forms::CommandButton Command5{Frame4, "Command5"};

    // ---- "Straggling and corrections" and the DEPTH frame (page 0) ----
    forms::Frame Frame1{Topics.page(0), "Frame1"};
    forms::ControlArray<forms::Label> Label6{Frame1, "Label6"};
    forms::ControlArray<forms::ComboBox> Combo8{
        Frame1, "Combo8", [](forms::Container& c, const std::string& n) {
            return std::make_unique<forms::ComboBox>(c, n, 2);
        }};
    forms::ListBox List4{Frame1, "List4", false, 2};
    forms::Label Label14{Frame1, "Label14"};
    forms::ComboBox Combo3{Frame1, "Combo3", 2};
    forms::Label Label15{Frame1, "Label15"};
    forms::TextBox Text7{Frame1, "Text7"};
    forms::CheckBox Check11{Frame1, "Check11"};
    forms::Frame Frame6{Topics.page(0), "Frame6"};
    forms::ComboBox Combo9{Frame6, "Combo9", 2};
    forms::CommandButton Command7{Frame6, "Command7"};
    forms::Label Label20{Frame6, "Label20"};
    forms::TextBox Text11{Frame6, "Text11"};
    forms::Label Label9{Frame6, "Label9"};
    forms::TextBox Text8{Frame6, "Text8"};
    forms::Label Label21{Frame6, "Label21"};
    forms::TextBox Text9{Frame6, "Text9"};
    forms::CheckBox Check7{Frame6, "Check7"};
    forms::Label Label10{Frame6, "Label10"};
    forms::TextBox Text22{Frame6, "Text22"};
    forms::Label Label7{Frame6, "Label7"};
    forms::CheckBox Check14{Frame6, "Check14"};
    forms::Label Label23{Frame6, "Label23"};
    forms::TextBox Text17{Frame6, "Text17"};
    forms::CheckBox Check16{Frame6, "Check16"};
    forms::CheckBox Check15{Frame6, "Check15"};
    forms::Label Label24{Frame6, "Label24"};
    forms::TextBox Text18{Frame6, "Text18"};
    forms::CheckBox Check12{Frame6, "Check12"};
    forms::CheckBox Check13{Frame6, "Check13"};

    // ---- "Pile-up" (page 1) ----
    forms::Frame Frame3{Topics.page(1), "Frame3"};
    forms::ControlArray<forms::CheckBox> Check6{Frame3, "Check6"};
    forms::Label Label4{Frame3, "Label4"};
    forms::TextBox Text6{Frame3, "Text6"};
    forms::Label Label13{Frame3, "Label13"};
    forms::TextBox Text13{Frame3, "Text13"};
    forms::TextBox Text14{Frame3, "Text14"};
    forms::TextBox Text10{Frame3, "Text10"};
    forms::TextBox Text15{Frame3, "Text15"};
    forms::Label Label22{Frame3, "Label22"};
    forms::TextBox Text23{Frame3, "Text23"};
    forms::Label Label12{Frame3, "Label12"};
    forms::CommandButton Command9{Frame3, "Command9"};

    // ---- double scattering and screening (page 2) ----
    forms::Frame Frame9{Topics.page(2), "Frame9"};
    forms::CheckBox Check21{Frame9, "Check21"};
    forms::ComboBox Combo7{Frame9, "Combo7", 2};
    forms::CheckBox Check20{Frame9, "Check20"};
    forms::ControlArray<forms::Label> Label30{Frame9, "Label30"};
    forms::TextBox Text21{Frame9, "Text21"};
    forms::TextBox Text16{Frame9, "Text16"};
    forms::Frame Frame5{Topics.page(2), "Frame5"};  // the older double-scattering frame, never shown
    forms::CheckBox Check9{Frame5, "Check9"};
    forms::ComboBox Combo6{Frame5, "Combo6", 2};
    forms::CheckBox Check10{Frame5, "Check10"};
    forms::Label Label2{Frame5, "Label2"};
    forms::TextBox Text12{Frame5, "Text12"};
    forms::Frame Frame7{Topics.page(2), "Frame7"};
    forms::ComboBox Combo11{Frame7, "Combo11", 2};
    forms::Label Label25{Frame7, "Label25"};

    // ---- foils (page 3) ----
    forms::Frame Frame8{Topics.page(3), "Frame8"};
    forms::CheckBox Check17{Frame8, "Check17"};
    forms::ListBox List2{Frame8, "List2"};
    forms::CommandButton Command3{Frame8, "Command3"};
    forms::Label Label27{Frame8, "Label27"};
    forms::TextBox Text19{Frame8, "Text19"};
    forms::CheckBox Check18{Frame8, "Check18"};
    forms::TextBox Text24{Frame8, "Text24"};
    forms::CheckBox Check22{Frame8, "Check22"};
    forms::CheckBox Check19{Frame8, "Check19"};
    forms::ListBox List3{Frame8, "List3"};
    forms::CommandButton Command4{Frame8, "Command4"};
    forms::Label Label29{Frame8, "Label29"};
    forms::TextBox Text20{Frame8, "Text20"};
    forms::Label Label28{Frame8, "Label28"};
    forms::Frame Frame2{Topics.page(3), "Frame2"};
    forms::CheckBox Check4{Frame2, "Check4"};
    forms::ListBox List1{Frame2, "List1"};
    forms::CommandButton Command2{Frame2, "Command2"};
    forms::Label Label8{Frame2, "Label8"};
    forms::ControlArray<forms::TextBox> Text3{Frame2, "Text3"};
    forms::Label Label16{Frame2, "Label16"};
    forms::Label Label11{Frame2, "Label11"};

    forms::CommandButton Command1{*this, "Command1"};  // "Done"
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    // ---- form-level state ----
    std::int16_t KeyOK = 0;
    // Set while the load shows the record: handlers that couple one option to another
    // (low energy to allres) then leave the record as the file gave it.
    bool loading_ = false;
    std::int16_t KeyChar = 0;
    std::int16_t AddExceptionOK = 0;
    std::int16_t ExceptionJustAdded = 0;
    std::string Command5Caption;

    Geometry2Form();

    void Form_Load();
    void Keycheck(int& KeyAscii);
    void CorrectGeometrySyntax() {}
    void ApplySyntax(std::int16_t& SyntaxValue);
    void Command1_Click();

    // The element selector and its neighbours.
    void Combo1_Click();
    void mnuNextAtom_Click();
    void mnuPreviousAtom_Click();
    void Check1_Click();
    void Text5_KeyPress(int& KeyAscii);
    void Text5_DblClick();
    void Check23_Click();
    void StopFactor_Click(bool in);
    void StopFactor_Change(bool in);
    void Label17_Click();

    // The stopping tabs.
    void SSTab1_Click(int PreviousTab);
    void Combo2_Click(int index);
    void Combo4_Click(int index);
    void Combo5_Click(int index);
    void Command6_Click(int index);
    void Command6_MouseDown(int index);
    void Command6_MouseUp(int index);

    // The foils.
    void Check4_Click();
    void Check17_Click();
    void Check18_Click();
    void Check19_Click();
    void Text3_Change(int index);

    // Double scattering and screening.
    void Check21_Click();
    void Combo7_Click();
    void Text16_KeyPress(int& KeyAscii);
    void Text21_KeyPress(int& KeyAscii);
    void Combo11_Click();
    // Return in the factor box: DSFactor from its text (a negative value is 1).
    void commitDSFactor();

    // Straggling, energy spreading and DEPTH.
    void Combo3_Click();
    void Text7_KeyPress(int& KeyAscii);
    void Check11_Click();
    void Combo8_Click(int Index);
    void LowEoptionSet();
    void List4_Click();
    void Combo9_Click();
    void Check12_Click();
    void Check13_Click();
    void Check14_Click();
    void Check15_Click();
    void Check16_Click();
    void Check7_Click();
    void Text22_KeyPress(int& KeyAscii);

    // Yield corrections: the mouse on a box of Check3 (the release is public: other windows
    // switch an element's MS correction on through it), the form options, the number boxes.
    std::int16_t YieldKind = -1;
    void Check3_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Check3_MouseUp(std::int16_t& Index, std::int16_t& Button, std::int16_t& Shift, float& X,
                        float& Y);
    void Option1_Click(int Index);
    void Text1_Change(int Index);
    void Command10_Click();

    // Pile-up: a click on a box of Check6 (and a change of its value by code while it is
    // enabled), the frame's layout for a model, the MG help.
    void Check6_Click(int Index);
    void pileupvis(std::int16_t& model);
    void Command9_Click();

    // The lock list of EnableGeoOptions.
    void lock(bool enabled);

    // A value set without its handler doing anything (the control disabled meanwhile).
    void setQuiet(forms::CheckBox& box, bool on);
    void selectQuiet(forms::ComboBox& box, int index);
    void setTextQuiet(forms::TextBox& box, const std::string& text);

  private:
    void buildLayout();
    void wire();
    void loadRealElements();
    void loadYield();
    void loadStopping();
    void loadStraggling();
    void loadDepth();
    void loadPileUp();
    void wirePileUp();
    void wireYield();
    void wireStraggling();
    void commitStragFactor();
    void showDepthOptions(bool on);
    void useDepthFile(const std::string& name);
    int keptNoresLine() const;
    void showKeptNores();
    bool applyingSyntax_ = false;
    void showDPerror();
    void DepthText_Change(forms::TextBox& box);
    void yieldSelection(int k);
    void showMSNumbers(const Mod::AdvGeomElement& r);
    void showThinFilmNumbers(const Mod::AdvGeomElement& r);
    void hideYieldNumbers();
    void reselect(int option);
    // A release seen before the box has toggled: the toggle's Click finishes it.
    int pendingYieldRelease_ = -1;
    int pendingButton_ = 0, pendingShift_ = 0;
    void readPileBoxes();
    int pileClickDepth_ = 0;
    void PileText_Change(forms::TextBox& box);
    void Text14_Change();
    void Text23_Change();
    void loadFoils();
    void wireFoils();
    void FoilBox_Change(Mod::FoilRec& foil, forms::TextBox& box);
    void showDSFileBoxes(bool on);
    void showFileAndFactor();
    void showStopRow(int row);
    void markUnsaved();
    // A control-array element made on the page nextParent_ names (else the array's parent).
    template <class T, class... Extra>
    typename forms::ControlArray<T>::Factory onPage(Extra... extra) {
        return [this, extra...](forms::Container& c, const std::string& n) {
            return std::make_unique<T>(nextParent_ ? *nextParent_ : c, n, extra...);
        };
    }
    void Form_Unload();
    void commitShownBoxes();

    forms::Container* nextParent_ = nullptr;
    std::array<bool, 5> marked_{};
};
