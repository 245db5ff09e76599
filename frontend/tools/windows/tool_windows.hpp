#pragma once
// The batch tools (the batch creation tool, the link window, the two copy windows) and the
// small information windows (the title window and the batch and sample comment windows).
// Their reckoning sits in the core (frontend/tools); these are the forms and handlers.

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/tools/batch_creation.hpp"

namespace ToolWindows {

// Connects the windows to the main window's buttons, menu entries and labels.
void Install();

// The openers the main window's entries run.
void ShowBatchCreationTool();
void ShowLinks();
void ShowCopyBSprf();
void ShowCopyBsPRFdialog();
void ShowSplash();
void CloseSplash();
void ShowAboutBatch();
void ShowAboutSample();

}  // namespace ToolWindows

// "Batch Creation Tool": a list of data files made into a new batch file.
struct BatchCreationTool : forms::Form {
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::CommandButton Command1{*this, "Command1"};  // "Browse"
    forms::ComboBox Combo2{*this, "Combo2", 0, true};  // group size
    forms::ComboBox Combo3{*this, "Combo3", 2};        // charge format
    forms::ComboBox Combo1{*this, "Combo1", 2};        // association rule
    forms::ListBox List1{*this, "List1"};
    forms::ListBox List2{*this, "List2", false, 1};
    forms::ListBox List3{*this, "List3"};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::CommandButton Command4{*this, "Command4"};  // "SaveAs"
    forms::CommandButton Command5{*this, "Command5"};  // "Exit/Cancel"

    BatchCreationTool();

    // 1 new, 6 overwritten, 7 declined, 2 cancelled, -1 failed.
    int WriteBatchFile(const std::string& BatFName);

    void Command1_Click();
    void Combo2_Click();
    void List2_Click();
    void Label2_Click(int index);
    void Command4_Click();

    // The tool's state; List1 shows its lines.
    Mod::BatchCreation::Tool tool;

    // The data directory changed while the tool is open: the geometry and structure lists are
    // those of the folder the batch will be written into (the working list is kept).
    void ShowFolder();

  private:
    void Form_Load();
    // Lists the geometry and structure files of the data directory; false (the window
    // closed, with the box saying why) when it holds none of a kind.
    bool listFolder();
    void Combo2_KeyPress(int& key);
    void Text1_KeyPress(int& key);
    void List1_Key(int& key);
    void showLines();
    void readTextFile(const std::string& path);
    bool closing_ = false;
};

// "Link Associations": sets the link of one association of the current sample.
struct DLG_Links : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label2{*this, "Label2"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::CommandButton Command1{*this, "Command1"};  // "OK"
    forms::CommandButton Command3{*this, "Command3"};  // "Remove Link"
    forms::CommandButton Command4{*this, "Command4"};  // "Make Default"
    forms::CommandButton Command2{*this, "Command2"};  // "Cancel"

    // The main window's List3 position the window follows.
    std::int16_t KeepQVRcontrolList3ListIndex = 0;

    DLG_Links();
    void LinksWindowUpdate();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    // The kind of the selected option (0 when none).
    std::int16_t SelectedKind() const;
    int Association() const { return association_; }

  private:
    void Form_Load();
    void fill(int i);
    void selectKind(std::int16_t kind);
    int association_ = -1;
};

// "Copy bs.PRF to new batch *.SPC": profiles of the chosen samples under a new prefix.
struct CopyBSprf : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::Label Label3{*this, "Label3"};
    forms::TextBox Text2{*this, "Text2"};
    forms::Label Label5{*this, "Label5"};
    forms::TextBox Text1{*this, "Text1"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command1{*this, "Command1"};  // "Copy files"
    forms::CommandButton Command2{*this, "Command2"};  // "Exit"
    forms::Label Label2{*this, "Label2"};
    forms::Label Label4{*this, "Label4"};

    CopyBSprf();
    void Command1_Click();
    void Command3_Click();
    void ShowBatchInfo();
    bool Accepted() const { return accepted_; }
    bool WarningsGiven() const;

  private:
    void Form_Load();
    void setAccepted(bool on);
    bool accepted_ = true;
};

// "Copy bs.PRF to batch:": profiles, structures and geometries under another prefix.
struct DLG_Copy_bsPRF : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label3{*this, "Label3"};
    forms::TextBox Text1{*this, "Text1"};
    forms::CommandButton Command1{*this, "Command1"};  // "OK"
    forms::CommandButton Command2{*this, "Command2"};  // "Cancel"

    DLG_Copy_bsPRF();
    void Command1_Click();
    void Command2_Click();
};

// The title window.
struct frmSplash : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::PictureBox imgLogo{Frame1, "imgLogo"};
    forms::Label lblProductName{Frame1, "lblProductName"};
    forms::Label lblCompanyProduct{Frame1, "lblCompanyProduct"};
    forms::Label lblPlatform{Frame1, "lblPlatform"};
    forms::Label lblVersion{Frame1, "lblVersion"};
    forms::CommandButton Command1{Frame1, "Command1"};  // "Dismiss"

    frmSplash();

  private:
    void drawLogo();
};

// The comment windows of the batch and of one sample.
struct CommentWindow : forms::Form {
    forms::TextBox Text1{*this, "Text1", true};
    forms::CommandButton Command1{*this, "Command1"};  // "Save Changes"
    forms::CommandButton Command2{*this, "Command2"};  // "Quit"

    CommentWindow(const std::string& name, bool batch);
    void Command1_Click();

    // The sample window's sample, the one current when it was opened: its text is saved
    // there even after the user has moved on.
    std::int16_t Sample = 0;
    // The data directory and batch the text was taken from: after another batch is opened
    // the text is not saved into it.
    std::string Batch;

  private:
    bool batch_;
};

struct AboutBatch_disp : CommentWindow {
    AboutBatch_disp() : CommentWindow("AboutBatch_disp", true) {}
};

struct AboutSample_disp : CommentWindow {
    AboutSample_disp() : CommentWindow("AboutSample_disp", false) {}
};
