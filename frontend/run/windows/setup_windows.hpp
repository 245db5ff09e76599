#pragma once
// The two set-up windows of an engine run: qvrsetup (speed, start profile, command-line
// switches and the Bayesian-inference frame) and Technical (the technical file's values).
// The main window's "&QVRsetup" entries, "Run local fitting" and the toolbar key "QVRsetup"
// open qvrsetup through ShowQVRsetup; qvrsetup's "Tech Setup" opens Technical.

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/profile/prf_record.hpp"

namespace RunWindows {

// Makes the two windows the views of the run-settings and profile-flag procedures (the
// technical-file reader flips qvrsetup's labels, the flag procedures fill Technical's list);
// the program calls it once at start.
void InstallSetupViews();
// "&QVRsetup", "Run local fitting" and the toolbar key "QVRsetup".
void ShowQVRsetup();
// qvrsetup's "Tech Setup".
void ShowTechnical();
// Whether the windows are loaded (their open flags).
bool TechnicalOpen();
bool QVRsetupOpen();
// What "Save TCN" writes: Techen := TCNdummy, then (unless the start-up runs) "qvr.tcn" and
// the preset file of TCNpreset.
void SaveTechnicalFiles();

}  // namespace RunWindows

// "Technical Setup": the working settings TCNdummy one field at a time.
struct Technical : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ComboBox Combo1{Frame1, "Combo1", 2};
    forms::ControlArray<forms::CheckBox> Check1{Frame1, "Check1"};
    forms::ControlArray<forms::TextBox> Text1{Frame1, "Text1"};
    forms::Label Label5{Frame1, "Label5"};
    forms::ComboBox Combo2{Frame1, "Combo2", 2};
    forms::CheckBox Check4{Frame1, "Check4"};
    forms::CommandButton Command5{Frame1, "Command5"};
    forms::CommandButton Command8{Frame1, "Command8"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::ControlArray<forms::TextBox> Text2{Frame2, "Text2"};
    forms::ControlArray<forms::Label> Label2{Frame2, "Label2"};
    forms::CommandButton Command7{Frame2, "Command7"};
    forms::Label Label3{Frame2, "Label3"};
    forms::Label Label4{Frame2, "Label4"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::CheckBox Check3{*this, "Check3"};

    Technical();
    void UpdateTechnicalForm();
    void Command1_Click();  // "Save TCN"
    void Command2_Click();  // "Cancel"
    // Whether the technical file "Save TCN" would write differs from the one the window read
    // at its opening: values edited and not saved.
    bool HasUnsavedEdits() const;
    void SETcombo2TTT();
    void Check3_Click() {}
    void Command5_Click();
    void SetDetailsCaption(int k);
    void SimpleProfileConditions(bool set);
    void ComplexProfileConditions();
    void SetFreedomToolTip(int label);
    // Enter in a parameter box (Text2 index, or -1 for Text1(5)).
    void parameterEnter(int box);

    Mod::PRFrec PRFatOpen;

  private:
    void Form_Load();
    void Form_Unload();
    void Check1_Click(int i);
    void Text1_Change(int i);
    void Combo1_Click();
    void Combo2_Click();
    void Label2_Click(int j);
    void Command3_Click();
    void resetDefaults();
    void mnuSave_Click();
    void Command4_Click();  // "SaveAs"
    void helpBox();
    void afterAccepted();
    void profileConditionsBySum();
    void setFreedomCheck(int i, bool checked);
    void captionProfileCheck(bool varies);
    bool loading_ = false;
};

// "QVR Setup": how the next engine run goes.
struct qvrsetup : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::ControlArray<forms::Label> Label3{*this, "Label3"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::ComboBox Combo2{*this, "Combo2", 2};
    forms::ComboBox Combo1{*this, "Combo1", 0};
    forms::ControlArray<forms::CommandButton> Command4{*this, "Command4"};
    forms::CommandButton ShowTechSet{*this, "ShowTechSet"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::Frame Frame6{*this, "Frame6"};
    forms::ControlArray<forms::OptionButton> Option17{Frame6, "Option17"};
    forms::Label Label1{Frame6, "Label1"};
    forms::TextBox Text1{Frame6, "Text1"};
    forms::Label Label4{Frame6, "Label4"};
    forms::Frame Frame7{Frame6, "Frame7"};
    forms::ControlArray<forms::OptionButton> Option19{Frame7, "Option19"};
    forms::Frame Frame8{Frame6, "Frame8"};
    forms::ControlArray<forms::OptionButton> Option20{Frame8, "Option20"};
    forms::Frame Frame9{Frame6, "Frame9"};
    forms::ControlArray<forms::OptionButton> Option21{Frame9, "Option21"};
    forms::Label Label5{*this, "Label5"};
    forms::Label Label6{*this, "Label6"};
    forms::Label Label7{Frame6, "Label7"};

    qvrsetup();

    // Public operations.
    int GetPBSmode() const;
    void SetPBSmode(int mode);
    void SetPRFmode() { SetPBSmode(0); }
    void SetBSmode() { SetPBSmode(1); }
    void SetSPXmode() { SetPBSmode(2); }
    std::string SPXname(int k) const;
    void UpdateQVRsetupForm(bool batFound);
    void SetBIframe();
    void initBI();
    void assignBAT();
    void SetOption1Cap(int speed);
    void Command1_Click();
    void Command2_Click() { Unload(); }
    void Command3_Click();
    void Option1_Click(int i);
    void Label3_MouseDown(int index, int button, int shift, float x, float y);
    void Label2_MouseDown(int index, int button, int shift, float x, float y);
    void Option17_Click(int index);
    // Selects option i with its click handler kept quiet.
    void selectQuietly(int i);

    bool KeepOptionSAprf = false;
    bool KeepOptionSAonly = false;

  private:
    void Form_Load();
    void Form_Unload();
    void modeCycle();
    void setMode(int mode);
    void Command4_Click(int index);
    void Combo1_Click();
    void Combo1_Enter();
    void Combo2_Click();
    void Command5_Click();
    void Label4_MouseDown(int button);
    void Text1_Change();
    void selectCutoff();
    void showNorm();
    void presetMatching();
    void help(const std::string& title, const std::string& text);
    bool batFound_ = false;
    // Set while the window loads: its own selections are not the user's choices.
    bool loading_ = false;
    bool chainKeyTyped_ = false;
    bool lastKeyPermitted_ = false;
};
