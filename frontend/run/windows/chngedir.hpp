#pragma once
// The directory chooser ChngeDir ("Change Directory:"): a drive, a directory and a file list
// with a pattern. Its mode, the window's tag, says what OK sets: "0" the data directory,
// "1" the EBS cross-section directory and file, "2" the directory and file of a derivative's
// default geometry.

#include <string>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

namespace RunWindows {

// Shows the chooser in a mode; caption replaces "Change Directory:" when given (mode "1":
// "Change Directory: EBS cross-section files"); mode "2" then sets the pattern "*.geo".
void ShowChngeDir(const std::string& mode, const std::string& caption = "");
// The main window's data-directory line: the question "Changing the Directory Will Reset the
// File and Geometry lists. Do you want to continue?" and, on Yes, the chooser in mode "0".
void ChangeDataDirectory();

}  // namespace RunWindows

struct ChngeDir : forms::Form {
    forms::DriveListBox Drive1{*this, "Drive1"};
    forms::DirListBox Dir1{*this, "Dir1"};
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text1{*this, "Text1"};
    forms::TextBox Text2{*this, "Text2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    ChngeDir();
    void Command1_Click();

  private:
    void Form_Load();
};
