#pragma once
// The run-control windows: the engine console QVRDOS, the sample log TextLog, the warnings
// page QVRwarnings, the seed window RanNumSeed and the sample selection editor QVRordEditor.
// The main window's menus open them through the Show... functions below.

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/timer.hpp"
#include "frontend/run/console_text.hpp"
#include "frontend/run/seed_file.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace RunWindows {

// "QVR output window (QVRDOS.out)", "QVR alt output window (QVRDOS1.out)" and the fit run.
void ShowQVRDOS();
// After a start: shows the console and lets its first tick come after 500 ms.
void WatchEngineStart();
// "View &Log" and the toolbar key "log".
void ShowTextLog();
// "Random number s&eed".
void ShowRanNumSeed();
// "QVR.&ORD" and the toolbar key "ord": the editor, or "Empty (new) batch file - cannot open
// QVR.ORD" when the batch has no current sample.
void ShowQVRordEditor();
// Makes the warnings page the listener of Mod.LogWarning, so that the first warning opens it.
void InstallWarningsPage();
// Makes the console follow each run the front end starts: shown (opened when it is not), empty,
// and its timer watching the run to its end.
void InstallConsole();

// The main frame as Talvo.INI places it: maximised, or normal at the stored place.
class FormIniFrame : public Mod::IniFrame {
  public:
    explicit FormIniFrame(forms::Form& frame) : frame_(frame) {}
    bool maximised() const override;
    void maximise() override;
    void place(const Mod::WindowRectRec& rect) override;

  private:
    forms::Form& frame_;
};

}  // namespace RunWindows

// The engine console.
struct QVRDOS : forms::Form {
    forms::Timer Timer1{*this, "Timer1"};
    forms::RichTextBox RichTextBox1{*this, "RichTextBox1"};

    QVRDOS();
    void Form_Load();
    void Timer1_Timer();
    // A run has started: the last run's text and its "QVR FINISHED" caption go, the box
    // follows the new output from its first line, and the timer watches until the run ends.
    void NewRun();

  private:
    void UpdateQVRdos();
    void sizeBox();
    void Form_QueryUnload(int& cancel, int mode);

    Mod::ConsoleCopy copy_;
    float widthMargin_ = 0, heightMargin_ = 0;
};

// The current sample's log.
struct TextLog : forms::Form {
    forms::ListBox List1{*this, "List1"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    TextLog();
    // "Refresh".
    void Command1_Click();
    // The current sample (or the batch) has changed: the window shows the log of the sample
    // shown now, empty while that sample has none.
    void SampleChanged();
    void mnuCopy_Click();
    void mnuPrint_Click();

  private:
    void Form_Resize();
};

// Every warning of the front end, one line each.
struct QVRwarnings : forms::Form {
    forms::ListBox List1{*this, "List1"};

    QVRwarnings();
    // Adds the line, selects it and shows the window in normal state.
    void AddWarning(const std::string& text);

  private:
    void Form_Resize();
};

// The random-number seeds and the file ISEED.
struct RanNumSeed : forms::Form {
    forms::ControlArray<forms::OptionButton> Option1{*this, "Option1"};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    RanNumSeed();
    void Command1_Click(int index);
    // Whether the option or the seeds shown differ from what the window found at its opening
    // (the seed file, or none): what "Save" would change.
    bool HasUnsavedEdits() const;

  private:
    void Form_Load();
    void Option1_Click(int index);
    void Text1_Change(int index);
    void readNamed();
    void setSeedBoxes();

    // The option checked (-1 none) and the seeds, shown at the opening.
    int checked() const;
    Mod::Seeds seeds_ = Mod::kDefaultSeeds;
    bool custom_ = false;
    int openedOption_ = -1;
    Mod::Seeds openedSeeds_ = Mod::kDefaultSeeds;
};

// The sample selection qvr.ord.
struct QVRordEditor : forms::Form {
    forms::CommandButton Command1{*this, "Command1"};
    forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};
    forms::ControlArray<forms::CommandButton> Command3{*this, "Command3"};
    forms::ListBox List1{*this, "List1", false, 0, 1};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::CommandButton Command4{*this, "Command4"};  // "Layer editor"

    // The edit-mode value: 6 while the layer editor steps through the samples.
    std::int16_t EditMode = 0;

    QVRordEditor();
    // Whether the marks differ from what qvr.ord of the data folder says.
    bool HasUnsavedEdits() const;
    // 0 save, 1 cancel, 2 save and close, 3 read qvr.ord again.
    void Command2_Click(int index);
    // 0 invert, 1 clear, 2 the current sample alone.
    void Command3_Click(int index);
    // Whether line k-1 (sample k) is marked.
    bool marked(int sample) const;

  private:
    void Form_Load();
    bool SetORDfollows();
    void readOrd(bool updateLabel = true);
    std::vector<bool> marks() const;
    void setMarks(const std::vector<bool>& marks);
    void storePlace();
};
