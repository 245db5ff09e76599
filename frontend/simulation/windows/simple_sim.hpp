#pragma once
// The window "Simple Simulator": the current sample's profile, structure and geometry data
// edited in one place while the engine, started from here in its repeat mode, simulates the
// sample again after every accepted change. Its opening prepares the files the engine
// simulates from; its frame "QVR Controller" starts and stops the engine and shows its state.

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim_editors.hpp"

namespace SimulationWindows {

// "S&imulate Sample", the toolbar's "RunSim" and "Simulate": shows the simple simulator
// (its opening may close it again).
void ShowSimpleSim();
// The window's "Exit" while it is open and not opening (the sample display's seam).
void ExitSimpleSim();
// The sample display closes the window through its "Exit"; the console's timer checks the
// engine state while it is open.
void InstallSimpleSimLinks();
// The editors, file tools and geometry frame the window calls (nullptr: its own); returns
// the previous ones.
Simulation::SimpleSimParts* setSimpleSimParts(Simulation::SimpleSimParts* parts);

}  // namespace SimulationWindows

struct SimpleSim : forms::Form {
  private:
    forms::Container* boxParent_ = nullptr;

  public:
    // The layer editor (0) and the structure editor (1).
    forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
    std::unique_ptr<forms::ComboBox> Combo1;
    std::unique_ptr<forms::ComboBox> Combo2;
    // The boxes and their labels, each in its editor's frame (boxParent_ while it is made).
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1", [this](forms::Container& c,
                                                                    const std::string& n) {
        return std::make_unique<forms::TextBox>(boxParent_ ? *boxParent_ : c, n);
    }};
    forms::ControlArray<forms::Label> Label2{*this, "Label2", [this](forms::Container& c,
                                                                   const std::string& n) {
        return std::make_unique<forms::Label>(boxParent_ ? *boxParent_ : c, n);
    }};
    // The decimals buttons "S" of the layer and the LE editor, and the layer editor's
    // "Split", "Join", "Undo" and "Redo", which have no action.
    // The layer buttons (0 to 4) and the LE buttons (5 to 9); "TFU?" and "PRFed".
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1", [this](
                                                                          forms::Container& c,
                                                                          const std::string& n) {
        return std::make_unique<forms::CommandButton>(boxParent_ ? *boxParent_ : c, n);
    }};
    std::unique_ptr<forms::CommandButton> Command8;
    std::unique_ptr<forms::CommandButton> Command10;
    std::unique_ptr<forms::CommandButton> Command5;
    std::unique_ptr<forms::CommandButton> Command6;
    forms::ControlArray<forms::CommandButton> Command7{*this, "Command7", [this](
                                                                          forms::Container& c,
                                                                          const std::string& n) {
        return std::make_unique<forms::CommandButton>(boxParent_ ? *boxParent_ : c, n);
    }};
    // The file tools and the geometry frame, shown below the window's first 5000 twips.
    forms::Frame Frame2{*this, "Frame2"};
    forms::ControlArray<forms::CommandButton> Command2{Frame2, "Command2"};
    forms::Frame Frame4{*this, "Frame4"};
    forms::ComboBox Combo3{Frame4, "Combo3", 2};
    // Charge, gain, offset, solid angle, resolution, beam, exit, incident and scattering
    // angle; the labels 9 and 10 head the angles and the energies.
    forms::ControlArray<forms::TextBox> Text2{Frame4, "Text2"};
    forms::ControlArray<forms::Label> Label3{Frame4, "Label3"};
    // The engine control.
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};
    forms::Frame Frame3{*this, "Frame3"};
    forms::ControlArray<forms::CommandButton> Command3{Frame3, "Command3"};
    forms::ControlArray<forms::CommandButton> Command4{*this, "Command4"};
    forms::CommandButton Command9{*this, "Command9"};

    SimpleSim();

    // 0 Exit, 1 file tools, 2 geometries, 3 Accept.
    void Command4_Click(int index);
    // The layer and LE buttons.
    void Command1_Click(int index);
    // "Copy" (a copy of layer p inserted as layer at) or "Delete" (layer p removed) on the
    // working profile; p may be lowered by "Delete".
    bool PRFlayerEd(const std::string& operation, std::int16_t& p, std::int16_t at);
    // The LE list's keys: Enter applies its text as the current LE's molecule.
    void Combo2_KeyPress(int& keyAscii);
    // The file tools: 0 "Load QVR.PRF" ... 10 "Show current STR".
    void Command2_Click(int index);
    void Command8_Click();
    // The geometry list's choice: its geometry and charge shown in the boxes.
    void Combo3_Click();
    void Text2_Change(int index);
    void Text2_KeyPress(int index, int& keyAscii);
    // The first geometry-list entry that occurs in association line i (lower case); -1.
    std::int16_t GeometryOfAssociation(int i);
    // The charge of the association of geometry entry index, passed on to the spectra
    // linked to it; false when a geometry has no association.
    bool SetCharge(int index, float charge);
    void Command10_Click();
    // 0 Simulate, 1 Stop Simulation.
    void Command3_Click(int index);
    // "Sim from QVR.PRF".
    void Command9_Click();
    // Reads name's profile (extension ext, ".prf" when empty) into record and the working copy.
    bool readPRF(const std::string& name, Mod::PRFrec& record, const std::string& ext);
    void RefreshWindow();
    // Tools > Variation enabled while the profile has inclusions.
    void showVariationEntry();
    void CommitProfile();
    // The state check of every console tick: engines receives the number of running engines;
    // true when the engine rewrote its report since the last check (the plots were refreshed).
    bool CheckQVRstate(std::int16_t& engines);

    // The frame "QVR Controller" shows the state.
    void showState();
    // The window's own editors (whatever parts are installed).
    SimpleSimEditors& editors() { return *ownParts_; }

  private:
    void Form_Load();
    void openWindow();
    void Form_Unload();
    // The working copy written to the profile the engine simulates from, with the copies the
    // start-profile mode asks for.
    void writeWorkingProfile();
    // The profile record written to the file it names (counted like the commit's writes).
    bool writeRecord();
    // The structure file the window works with.
    std::string structureFile() const;
    // A file dialog over the data directory; empty after Cancel.
    std::string fileDialog(bool save, bool profile, const std::string& title, int flags);
    // After a structure was read: the profile read again to fit it, the editors refreshed.
    void checkProfileAfterStructure();
    // The file tools' or the geometry frame's button: shows one frame below the controls.
    void toggleFrame(int index);
    Simulation::SimpleSimParts& parts();
    std::unique_ptr<SimpleSimEditors> ownParts_;
    // Set once the opening has changed the run settings, which the closing then restores.
    bool settingsChanged_ = false;
};
