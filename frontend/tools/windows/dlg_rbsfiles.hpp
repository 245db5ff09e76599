#pragma once
// The spectra selection window DLG_RBSFiles ("Select Spectra files"): data files of the data
// directory added to the current sample, and accelerator machine files read into the frame's
// boxes and stored as a spectrum file and a geometry file, listed and associated.

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/tools/machine_import.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"

struct DLG_RBSFiles : PickerDialog {
    // From the picker family: Label1 "Selected Files:", File1, Label2 "Select Files:", List1,
    // Label4 "Directory:", Label3, Label5 "Filter:", Text1, Command1 "Store", Command2 "Cancel".
    forms::Label Label6{*this, "Label6"};  // "Filetype:"
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::CheckBox Check2{*this, "Check2"};
    forms::CheckBox Check3{*this, "Check3"};  // "Add GEO"
    forms::CommandButton Command3{*this, "Command3"};  // "Select All"
    forms::CommandButton Command4{*this, "Command4"};  // "Make Default"
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::TextBox> Text2{Frame1, "Text2"};
    forms::ControlArray<forms::Label> Label7{Frame1, "Label7"};
    forms::ComboBox Combo3{Frame1, "Combo3", 2};
    forms::ControlArray<forms::ComboBox> Combo2{
        Frame1, "Combo2", [](forms::Container& c, const std::string& name) {
            return std::make_unique<forms::ComboBox>(c, name, 2);
        }};
    forms::CheckBox Check1{Frame1, "Check1"};          // "Query"
    forms::CommandButton Command5{Frame1, "Command5"};  // "Store file and geo file, and associate"
    forms::CommandButton Command6{Frame1, "Command6"};  // "Help"

    int DurhamIndex = 0;
    int SwallowIndex = 0;
    bool LoadingMode = false;
    Mod::Import::CountState Counts;
    Mod::GeoRec NewGeo = Mod::Import::EmptyImportGeometry();
    Mod::GeoRec KeptGeo = Mod::Import::EmptyImportGeometry();
    std::int16_t ChannelsToUse = 0;
    std::int16_t CompressFactor = 0;

    DLG_RBSFiles();
    void Combo1_Click();
    void Check2_Click();
    // Enter in the filter box.
    void ApplyFilter();
    void RBSFile1_Click();
    void Command1_Click();  // Store
    void Command3_Click();  // Select All
    void Command4_Click();  // Make Default
    void Command5_Click();  // Store file and geo file, and associate
    void Command6_Click();  // Help
    void Combo3_Click();
    void Label7_Click(int index);
    // The frame's controls as the import logic sees them, and back.
    Mod::Import::ImportFrame frame() const;
    void setFrame(const Mod::Import::ImportFrame& f);
    // Writes the geometry file of the record (asking before it replaces one); false when it
    // was not written.
    bool WriteGeoFile(const Mod::GeoRec& geo);
    // The data directory shown in Label3 and File1.
    void showDirectory(const std::string& folder);

  private:
    void Form_Load();
    void Form_Unload();
    void placeControls();
    void generalSize();
    void specialSize();
    // Reads the clicked machine file; false when the user cancelled the geometry question.
    bool readMachineFile(Mod::Import::MachineType type);
    // Writes lines as name in the data directory, asking first when it exists; false when
    // not written.
    bool writeImportFile(const std::string& name, const std::vector<std::string>& lines);
    std::string readFrom_;  // the machine file last read, never written over
};

namespace ToolWindows {

// Spectra > "&Add Spectra": the window shown without waiting.
void ShowRBSFiles();
// The hooks of the menus and of the change of data directory.
void InstallRBSFiles();

}  // namespace ToolWindows
