#pragma once
// The save and open dialogs: DLG_Save_batch (the batch file), DLG_Save_Geom (the geometry
// file, also driven unseen by the new-geometry procedure), DLG_Save_Struc (the structure
// file), DLG_Save_TCN (a technical file) and DLG_Open_TCN (a technical file copied onto
// qvr.tcn and read). OK hands the name over in dlg_FileName and starts the writer or reader.

#include <string>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

struct SaveDialog : forms::Form {
    forms::Label Label1{*this, "Label1"};  // "Select File:"
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label3{*this, "Label3"};  // "Filter:"
    forms::TextBox Text2{*this, "Text2"};  // the filter box
    forms::Label Label2{*this, "Label2"};  // "Name"
    forms::TextBox Text1{*this, "Text1"};  // the name box
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

  protected:
    // filter: the dialog has a filter box; named: its name box is labelled "Name".
    SaveDialog(const std::string& name, const std::string& caption, bool filter, bool named);
    // The file list shows folder with pattern (the working directory when folder is none).
    void showFiles(const std::string& folder, const std::string& pattern);
    // The tool tips of a dialog with a filter box, whose every change is applied to the list
    // and kept in keptPattern.
    void filterTips(const std::string& nameTip, std::string& keptPattern);
    // The first listed file equal to name without regard to case is clicked.
    void preselect(const std::string& name);
};

struct DLG_Save_batch : SaveDialog {
    DLG_Save_batch();
    void Command1_Click();
    void Command2_Click();
};

struct DLG_Save_Geom : SaveDialog {
    DLG_Save_Geom();
    // OK, also called by code on a dialog that was never shown.
    void Command1_Click();
    void Command2_Click();

  private:
    void Form_Load();
    void Form_Unload();
};

struct DLG_Save_Struc : SaveDialog {
    DLG_Save_Struc();
    void Command1_Click();
    void Command2_Click();

  private:
    void Form_Load();
    void Form_Unload();
};

struct DLG_Save_TCN : SaveDialog {
    DLG_Save_TCN();
    void Command1_Click();
    void Command2_Click();
};

struct DLG_Open_TCN : SaveDialog {
    DLG_Open_TCN();
    void Command1_Click();
    void Command2_Click() { Unload(); }
    // A mouse button released on the file list: 1 takes the name, 2 opens the file.
    void File1_MouseUp(int button);
};

namespace ToolWindows {

void ShowSaveBatch();
void ShowSaveGeom();
void ShowSaveStruc();
// Shows the structure dialog and returns once it has closed, running window events meanwhile
// (the writer its OK starts runs inside the wait).
void ShowSaveStrucAndWait();
void ShowSaveTCN();
void ShowOpenTCN();
// What the new-geometry procedure does with the save dialog: the name put into its name box
// (which loads it unseen) and its OK.
void SaveGeometryUnseen(const std::string& name);

}  // namespace ToolWindows
