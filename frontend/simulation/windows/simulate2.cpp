// The repeat-mode hand-shake window. All its state is in its captions, its check boxes, the
// names of the two files it watches for the current sample and the files themselves.

#include "frontend/simulation/windows/simulate2.hpp"

#include <exception>
#include <stdexcept>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/sim_files.hpp"

namespace SimulationWindows {

// Runs the engine again each time a watched profile file is saved and plots each result. The user
// starts the engine with a button and the timer with a click on the help text. On each tick
// CheckFiles4Sim writes the state of four files and of the engine process into captions and check
// boxes, and Timer1_Timer reads those back to choose the next step. The mouse handlers that clear
// a file's archive mark serve both the user and the timer, which uses them to tick off a change it
// has handled.
void ShowSimulate2() {
    forms::the<Simulate2>().Show();
}

}  // namespace SimulationWindows

namespace {

// The two tips are also the timer's state: Label1_Click, the end of Timer1_Timer and the
// file-error box compare or set Label1's tip to tell running from stopped. Set them through these
// constants, as a differing text would break the comparison.
const char* const kStartTip = "Click this text to start the timer running!";
const char* const kStopTip = "Click this text to stop the timer running!";
const char* const kTalkWTipThere =
    "This box will show the state of Talvo: when QVR finishes, Talvo will display the result";
const char* const kTalkWTipMissing =
    "This box will show the state of Talvo: when QVR finishes, Talvo will display the result.  "
    "Click the box to write talk.w";
// Command1_Click starts the engine just when the button shows this caption, and Timer1_Timer
// searches the button for "Start". A reworded caption must keep that word, and the captions for a
// running engine must not contain it.
const char* const kStartCaption = "Start Simulation";

using Simulation::kTalkN;
using Simulation::kTalkW;

}  // namespace

// Builds the controls and connects their handlers. File names and file states are left to
// Form_Load, so the texts given here for them are placeholders until then.
Simulate2::Simulate2() : Form("Simulate2", true) {
    setCaption("Simulation Window");
    Move(0, 0, 6480, 4800);

    Label1.setCaption(
        "This window watches the qvr.prf (or bs.prf) file.  When it is updated,  the simulation "
        "is run again,  and when the simulation finishes,  the result is displayed in the "
        "PlotFit window.  Exit to release QVR.");
    Label1.setToolTipText(kStartTip);
    Label1.setWordWrap(true);
    Label1.setBorderStyle(1);
    Label1.Move(120, 120, 6120, 900);
    Label1.Click = [this] { Label1_Click(); };

    Label3.setCaption("Watch:");
    Label3.setToolTipText(
        "This is the watch file:  each time you save it the simulation runs again.  Click to "
        "reset archive bit, right click to view it.");
    Label3.Move(120, 1140, 4800, 255);
    Label3.MouseDown = [this](int b, int s, float x, float y) { Label3_MouseDown(b, s, x, y); };

    struct Design {
        const char* caption;
        const char* tip;
    };
    const Design label5[] = {
        {"talk.w exists",
         "Click to clear archive bit.  Right click to view  talk.w.  This box effectively shows "
         "the state of QVR: when QVR starts it deletes talk.n,  when it finishes it creates it."},
        {"talk.n exists",
         "Click to clear archive bit. Right click to view talk.n. This box effectively shows the "
         "state of QVR: when QVR starts it deletes talk.n,  when it finishes it creates it."},
        {"Result file does not exist",
         "Click to clear archive bit. Right click to view result file. "}};
    // The handler is registered before the labels are added, so that each one gets it when it is
    // made and passes its own index on.
    Label5.onLoad([this](forms::Label& l) {
        l.MouseDown = [this, &l](int b, int s, float x, float y) {
            Label5_MouseDown(l.Index(), b, s, x, y);
        };
    });
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = Label5.add(i);
        l.setCaption(label5[i].caption);
        l.setToolTipText(label5[i].tip);
        l.Move(120, 1440 + 300.0f * i, 4800, 255);
    }

    Check1.onLoad(
        [this](forms::CheckBox& c) { c.Click = [this, &c] { Check1_Click(c.Index()); }; });
    // Box 0 stands beside the watched file's line and boxes 1 to 3 beside Label5(0) to Label5(2),
    // so a box's index is one higher than that of its label. The tops run 1130, 1430, 1730 and
    // 2030, each 10 above its line.
    for (int i = 0; i < 4; ++i) {
        forms::CheckBox& c = Check1.add(i);
        // Each box stands beside the line of its file: ticked, the file has changed.
        c.setCaption("changed");
        c.setToolTipText("Checked when archive bit is set");
        c.Move(5040, 1130 + 300.0f * i, 1200, 275);
    }

    const Design label4[] = {
        {"Timer running",
         "Need timer for continuous simulations.  Click the help window at top to start or stop "
         "the timer."},
        {"Watched file saved",
         "Echoes when watched file is saved and a new simulation is required"},
        {"Simulation started", "Echoes when a new simulation is demanded"},
        {"New simulation displayed", "Echoes when new result file is demanded"}};
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = Label4.add(i);
        l.setCaption(label4[i].caption);
        l.setToolTipText(label4[i].tip);
    }
    Label4(0).Move(120, 2460, 2400, 255);
    for (int i = 1; i < 4; ++i) Label4(i).Move(120, 2790 + 300.0f * (i - 1), 6120, 255);

    Label2.setCaption("Etime");
    Label2.setToolTipText("Time to complete repeated simulatioin in msecs");
    Label2.setBorderStyle(1);
    Label2.Move(2640, 2440, 1400, 275);

    const Design command2[] = {
        {"r", "Write talk.w with \"w\" in (QVR executes if qvr.prf write time changes)"},
        {"n", "Write talk.w with \"n\" in (QVR stops running,  but does not terminate)"},
        {"t", "Write talk.w with \"t\" in (terminates QVR)"},
        {"D", "Delete talk.w "},
        {"F", "Click to create a dummy profile file"}};
    Command2.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command2_Click(b.Index()); }; });
    for (int i = 0; i < 5; ++i) {
        forms::CommandButton& b = Command2.add(i);
        b.setCaption(command2[i].caption);
        b.setToolTipText(command2[i].tip);
        b.Move(120 + 480.0f * i, 3780, 420, 375);
    }

    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    Command1.add(1).setCaption(kStartCaption);
    Command1(1).Move(2700, 3780, 1980, 375);
    Command1.add(0).setCaption("Exit");
    Command1(0).Move(4800, 3780, 1440, 375);

    // The timer stays off after loading; the click on Label1 gives it an interval and starts it.
    Timer1.setEnabled(false);
    Timer1.setInterval(0);
    Timer1.Tick = [this] { Timer1_Timer(); };

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void Simulate2::Form_Load() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Simulate2);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    for (int i = 1; i < 4; ++i) Label4(i).setCaption("");
    // Both names are taken once at loading and kept in members, so the checks, the clicks and the
    // captions refer to the same two files. They must be set before CheckFiles4Sim, which builds
    // its captions from them.
    resultFile_ = Simulation::ResultFileName();
    watchedFile_ = Simulation::WatchedFileName();
    Label3.setCaption(watchedFile_);
    Timer1.setEnabled(false);
    Label4(0).setCaption("Timer stopped");
    Label4(0).setFontBold(false);
    CheckFiles4Sim();
    for (int i = 0; i < 4; ++i) Check1(i).setEnabled(true);
}

void Simulate2::Form_Unload() {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::Simulate2), false);
}

void Simulate2::Command1_Click(int index) {
    if (index == 0) {
        Unload();
        return;
    }
    // The caption serves as the state, so a click while the engine is shown as running does
    // nothing. CheckFiles4Sim brings the start caption back when the process is no longer found.
    if (index != 1 || Command1(1).Caption() != kStartCaption) return;
    // The selection is written before the engine starts, so that the run finds the current sample
    // chosen.
    selectCurrentSampleAlone();
    Command1(1).setCaption("QVR running");
    Simulation::SimulationLink& link = Simulation::simulationLink();
    link.setLabel2Caption(Simulation::Lbl2Cap(1));
    // The engine reads the profile this window watches (its command line is made from the
    // active settings); the user's choice of samples and of the result batch stays for the
    // runs after.
    const Mod::RunSettings user = Mod::Techen;
    Mod::Techen = Simulation::RepeatRunSettings(user);
    const Mod::RunSettings settings = Mod::Techen;
    Mod::RunStub(settings);
    // Just these two fields go back to the user's values. Whatever else RepeatRunSettings changed
    // stays in the active settings.
    Mod::Techen.RunBatch = user.RunBatch;
    Mod::Techen.NotFromSPX = user.NotFromSPX;
    // Read after RunStub, so that it is the number of this run. CheckFiles4Sim uses it to see
    // whether the engine is still alive.
    link.setQVRprocNumber(Mod::EngineTaskId);
}

// The repeat run simulates one sample: qvr.ord selects the current sample alone, one line a
// sample of the batch, as the selection editor's "Select This Sample" and "Save" write it.
// Without the file the engine would make an empty one, which selects no sample for the
// checks of the runs after. An editor left open keeps showing the selection; one holding a
// list of another length (from before a change of the batch) is made anew first.
void Simulate2::selectCurrentSampleAlone() {
    if (Mod::NumSamples < 1 || Mod::CurSample < 1 || Mod::CurSample > Mod::NumSamples) return;
    const bool open = forms::isLoaded<QVRordEditor>();
    if (open && forms::the<QVRordEditor>().List1.ListCount() != Mod::NumSamples)
        forms::Unload<QVRordEditor>();
    // Asked a second time because the editor may just have been unloaded. One that was open and
    // fits the batch stays open; one that had to be made for this purpose takes the other button.
    const bool keepOpen = forms::isLoaded<QVRordEditor>();
    QVRordEditor& editor = forms::the<QVRordEditor>();
    editor.Command3_Click(2);
    editor.Command2_Click(keepOpen ? 0 : 2);
}

// Each action reports trouble as a text, empty meaning success. A text that is not empty is
// thrown, so that all failures, the missing sample included, end in the same message. The timer
// also calls this with 0 to demand a run.
void Simulate2::Command2_Click(int index) {
    try {
        std::string why;
        if (index >= 0 && index <= 2) {
            static const char* const letters[] = {"r", "n", "t"};
            forms::DoEvents();
            why = Simulation::WriteTalk(letters[index]);
        } else if (index == 3) {
            why = Simulation::DeleteTalk();
        } else if (index == 4) {
            const int sample = Mod::CurSample;
            // Samples are numbered from 1 and used directly as the index, so the vector must be
            // longer than the number: sample 3 needs at least four elements.
            if (sample < 1 || sample > Mod::NumSamples ||
                static_cast<std::size_t>(sample) >= Mod::Samples.size())
                throw std::out_of_range("no current sample");
            const Mod::SampleRec& rec = Mod::Samples[static_cast<std::size_t>(sample)];
            forms::DoEvents();
            why =
                Mod::ReplaceFile(Simulation::DataPath(watchedFile_),
                                 Simulation::StartProfileText(rec.MatrixCount + rec.MoleculeCount));
        }
        if (!why.empty()) throw std::runtime_error(why);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error (filename=talk.w or " + watchedFile_ + ")", vb::vbExclamation,
                   "Simulate2.Command2");
    }
}

void Simulate2::CheckFiles4Sim() {
    try {
        // These captions are data for Timer1_Timer, which searches the two talk lines for "not". A
        // rewording must keep that word in the text for a missing file and out of the text for one
        // that exists.
        Label3.setCaption(watchedFile_ + (Simulation::DataFileExists(watchedFile_)
                                              ? " exists"
                                              : " does not exist"));
        if (Simulation::DataFileExists(kTalkW)) {
            forms::DoEvents();
            Label5(0).setCaption("talk.w exists: '" + Simulation::ReadTalkItem() + "'");
            Label5(0).setToolTipText(kTalkWTipThere);
        } else {
            Label5(0).setCaption("talk.w does not exist");
            Label5(0).setToolTipText(kTalkWTipMissing);
        }
        Label5(1).setCaption(Simulation::DataFileExists(kTalkN) ? "talk.n exists"
                                                                : "talk.n does not exist");
        Label5(2).setCaption(resultFile_ + (Simulation::DataFileExists(resultFile_)
                                                ? " exists"
                                                : " does not exist"));
        // The order fixes the meaning of the check boxes: 0 is the watched file, 1 talk.w, 2
        // talk.n and 3 the result file. Timer1_Timer relies on 0, 1 and 3.
        const std::string files[] = {watchedFile_, kTalkW, kTalkN, resultFile_};
        for (int i = 0; i < 4; ++i) {
            bool failed = false;
            // A missing file, or one whose mark cannot be read, is shown unchecked.
            const int mark = Simulation::ArchiveMark(files[i], 0, failed);
            checkShown_[static_cast<std::size_t>(i)] =
                mark == 1 ? forms::vbChecked : forms::vbUnchecked;
            // The box is off while its value is set, so that Check1_Click does not take this for a
            // click by the user. The value is also kept in checkShown_, from which that handler
            // restores it.
            Check1(i).setEnabled(false);
            Check1(i).setValue(checkShown_[static_cast<std::size_t>(i)]);
            Check1(i).setEnabled(true);
        }
        std::int16_t found = 0;
        const std::int32_t proc = Simulation::simulationLink().QVRprocNumber();
        const std::int16_t count = Mod::Module2::GetProcesses(Mod::kEngineImage, proc, found);
        // Three things are needed to count as running: a process number from a start, at least one
        // process of the engine's image, and that number found among them. Otherwise the button
        // offers a start again.
        Command1(1).setCaption(proc != 0 && count != 0 && found != 0 ? "QVR Running"
                                                                     : kStartCaption);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "Simulate2.CheckFiles4Sim");
    }
}

// Gives the mark's value, or -1 after a failure. With warnings turned off the failure goes
// unannounced; with them on, Cancel also stops the timer, and the start tip set on Label1 keeps a
// tick in progress from turning it on again.
int Simulate2::RSCArchiveBit1(const std::string& name, int mode) {
    bool failed = false;
    const int result = Simulation::ArchiveMark(name, mode, failed);
    if (!failed) return result;
    if (Mod::WarningsShown) {
        const int answer = vb::MsgBox(
            "Some file error has occurred:  filename = " + name + ", Cancel stops timer).",
            vb::vbOKCancel, "Simulate2.RSCArchiveBit error");
        if (answer == vb::vbCancel) {
            Timer1.setEnabled(false);
            Label1.setToolTipText(kStartTip);
            Label4(0).setCaption("Timer stopped");
            Label4(0).setFontBold(false);
        }
    }
    return -1;
}

// Interval, enabled state, tip and caption change together here, because Label1_Click and
// Timer1_Timer judge by the tip and not by the timer itself.
void Simulate2::setTimerRunning(bool running) {
    Timer1.setInterval(running ? 200 : 0);
    Timer1.setEnabled(running);
    Label1.setToolTipText(running ? kStopTip : kStartTip);
    Label4(0).setCaption(running ? "Timer running" : "Timer stopped");
    Label4(0).setFontBold(running);
}

void Simulate2::Label1_Click() {
    setTimerRunning(Label1.ToolTipText() == kStartTip);
}

// Left clears the file's archive mark, right opens the file. The timer calls this with the left
// button after it has demanded a run, so that the same save is not answered again on the next
// tick.
void Simulate2::Label3_MouseDown(int button, int, float, float) {
    try {
        if (button == forms::vbLeftButton) {
            bool failed = false;
            Simulation::ArchiveMark(watchedFile_, 2, failed);
        } else if (button == forms::vbRightButton) {
            Mod::OpenInNotepad(watchedFile_);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error (filename=" + watchedFile_ + ")", vb::vbExclamation,
                   "Simulate2.Label3_Mousedown");
    }
}

void Simulate2::Label5_MouseDown(int index, int button, int, float, float) {
    if (index < 0 || index > 2) return;
    // Index 0 is talk.w, 1 talk.n and 2 the result file, the order in which the labels were made.
    const std::string name = index == 0 ? kTalkW : index == 1 ? kTalkN : resultFile_;
    try {
        if (button == forms::vbLeftButton) {
            bool failed = false;
            Simulation::ArchiveMark(name, 2, failed);
        } else if (button == forms::vbRightButton) {
            if (Simulation::DataFileExists(name)) {
                vb::viewer().show(Simulation::DataPath(name));
            } else {
                vb::MsgBox(std::string(index < 2 ? "QVR control file " : "Result file ") +
                               Mod::FilePath + "/" + name + " appears not to exist",
                           vb::vbOKOnly, "Simulate2.label5(0).mousedown warning");
            }
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error (filename=" + name + ")", vb::vbExclamation,
                   "Simulate2.Label5_Mousedown");
    }
}

void Simulate2::Check1_Click(int index) {
    forms::CheckBox& box = Check1(index);
    // The boxes are for display, so a user's click is undone by setting the shown value again.
    // While the timer runs this is left to the next tick. The Enabled test also ends the call that
    // setting the value may cause.
    if (!box.Enabled() || Timer1.Enabled()) return;
    box.setEnabled(false);
    box.setValue(checkShown_[static_cast<std::size_t>(index)]);
    box.setEnabled(true);
}

void Simulate2::Timer1_Timer() {
    // Off during the tick, because DoEvents and message boxes inside it would otherwise let a
    // second tick begin before this one has ended.
    Timer1.setEnabled(false);
    CheckFiles4Sim();
    Simulation::SimulationLink& link = Simulation::simulationLink();
    // The hand-shake goes on while talk.w exists, talk.n does not and the engine is running. All
    // three are read from the captions that CheckFiles4Sim has just written.
    const bool active = Label5(0).Caption().find("not") == std::string::npos &&
                        Label5(1).Caption().find("not") != std::string::npos &&
                        Command1(1).Caption().find("Start") == std::string::npos;
    if (active) {
        // One step is taken per tick, with a new save first. A typical round: the saved profile
        // makes this branch write "r" to talk.w and clear the profile's mark; the next tick finds
        // talk.w changed and clears that; a later one finds the result file changed and plots it.
        if (Check1(0).Value() == forms::vbChecked) {
            demandTime_ = Simulation::ElapsedClockMs();
            Label4(1).setCaption("Profile file " + watchedFile_ + " saved.");
            Label4(2).setCaption("Demand new simulation");
            Label4(3).setCaption("Simulation pending");
            Command2_Click(0);
            Label3_MouseDown(forms::vbLeftButton, 0, 0, 0);
        } else if (Check1(1).Value() == forms::vbChecked) {
            Label4(1).setCaption("Profile file " + watchedFile_ + " saved+.");
            Label4(2).setCaption("New simulation demanded");
            Label4(3).setCaption("Simulation in progress");
            // Without this clearing talk.w would stay marked, this branch would be taken on each
            // tick, and the result branch after it would not be reached.
            Label5_MouseDown(0, forms::vbLeftButton, 0, 0, 0);
            link.setLabel2Caption(Simulation::AdvancedStatus(link.Label2Caption()));
        } else if (Check1(3).Value() == forms::vbChecked) {
            Label4(1).setCaption("Old profile file " + watchedFile_);
            Label4(2).setCaption("Simulation finished");
            Label4(3).setCaption("Results plotted");
            Label5_MouseDown(2, forms::vbLeftButton, 0, 0, 0);
            Simulation::PlotfitSeam& plot = Simulation::plotfit();
            // The plot window's functions may not be connected, so each is tested before it is
            // called. The link's window is brought to the front afterwards, so that it is not left
            // behind the plot.
            if (plot.Show) plot.Show();
            if (plot.Command7_Click) plot.Command7_Click();
            link.comeToFront();
            // The time since the demand. A save at clock 5000 whose result is plotted at 7300
            // shows 2300.
            Label2.setCaption(std::to_string(Simulation::ElapsedClockMs() - demandTime_));
            link.setLabel2Caption(Simulation::Lbl2Cap(3));
        }
    } else if (!Simulation::StatusIs(link.Label2Caption(), 0)) {
        link.setLabel2Caption(Simulation::AdvancedStatus(link.Label2Caption()));
    }
    // A Cancel in a file-error box during the tick stopped the timer for good.
    if (Label1.ToolTipText() == kStopTip) Timer1.setEnabled(true);
}
