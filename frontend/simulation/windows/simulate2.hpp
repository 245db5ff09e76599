#pragma once
// The repeat-mode hand-shake window "Simulation Window": it starts the engine for the
// interactive simulation, writes its one-letter commands, watches the profile being edited,
// talk.w, talk.n and the sample's report, and on a 200 ms timer walks the hand-shake through
// its three steps, refreshing the data-and-fit plot when a simulation has finished.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/timer.hpp"

namespace SimulationWindows {

// The second step of the toolbar key "Simulate" and the Simulation window's label "S":
// shows the hand-shake window (loading it first).
void ShowSimulate2();

}  // namespace SimulationWindows

struct Simulate2 : forms::Form {
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
    forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::Timer Timer1{*this, "Timer1"};

    Simulate2();

    // 0 unloads the window, 1 starts the engine.
    void Command1_Click(int index);
    // 0, 1, 2 write "r", "n", "t" into talk.w; 3 deletes it; 4 writes the start profile.
    void Command2_Click(int index);
    // Refreshes every indicator of the window.
    void CheckFiles4Sim();
    // The archive mark of a file: mode 0 reads it (1 changed, 0 not), 1 sets, 2 clears; 0 for
    // a missing file, -1 after a file error.
    int RSCArchiveBit1(const std::string& name, int mode);
    // Starts the timer, or stops it when it runs (its tooltip tells which).
    void Label1_Click();
    // Left button: clears the watched file's mark; right button: opens it in the editor.
    void Label3_MouseDown(int button, int shift, float x, float y);
    // 0 talk.w, 1 talk.n, 2 the report: left clears the mark, right shows the file.
    void Label5_MouseDown(int index, int button, int shift, float x, float y);
    // Keeps the check boxes read-only.
    void Check1_Click(int index);

    const std::string& WatchedFile() const { return watchedFile_; }
    const std::string& ResultFile() const { return resultFile_; }

  private:
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void setTimerRunning(bool running);
    void selectCurrentSampleAlone();

    std::string watchedFile_;
    std::string resultFile_;
    // Milliseconds of the elapsed-time clock when the last new simulation was demanded.
    std::int64_t demandTime_ = 0;
    // What each check box shows from its file, so that a click can be undone.
    std::array<int, 4> checkShown_{};
};
