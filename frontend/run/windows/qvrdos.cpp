// The engine console: shows the copy of the engine's output while the engine runs and says
// in its caption whether it still runs.

#include <exception>

#include "frontend/forms/timer.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/clock.hpp"

namespace {

bool engineRunning() {
    return Mod::Module2::GetProcesses(Mod::kEngineImage) > 0;
}

// Lets pending events run for about ms milliseconds.
void eventsFor(int ms) {
    const std::int64_t until = platform::monotonicMs() + ms;
    do {
        forms::DoEvents();
        platform::sleepMs(10);
    } while (platform::monotonicMs() < until);
}

// The size the console's place assumes for the main control window while none is loaded.
constexpr float kControlWidth = 5000, kControlHeight = 7000;

}  // namespace

QVRDOS::QVRDOS() : Form("QVRDOS", true) {
    setCaption("QVR DOS output");
    Move(0, 0, 9600, 6000);
    RichTextBox1.Move(0, 0, 9000, 5400);
    RichTextBox1.setLocked(true);
    RichTextBox1.setToolTipText("Click on this screen to refresh");
    RichTextBox1.setFontName("Courier New");
    Timer1.setEnabled(false);
    Timer1.setInterval(0);
    Timer1.Tick = [this] { Timer1_Timer(); };
    RichTextBox1.Click = [this] { UpdateQVRdos(); };
    RichTextBox1.DblClick = [this] { UpdateQVRdos(); };
    Resize = [this] {
        if (WindowState() != forms::vbMinimized) sizeBox();
    };
    QueryUnload = [this](int& cancel, int mode) { Form_QueryUnload(cancel, mode); };
    Load = [this] { Form_Load(); };
}

void QVRDOS::Form_Load() {
    const float bar = forms::Screen().ScrollBarSize();
    widthMargin_ = bar;
    heightMargin_ = bar + 255;
    if (WindowState() == forms::vbNormal) {
        // Beside the main control window, as high as it, over the rest of the frame's width.
        const forms::Form* control = forms::Forms::find("QVRcontrol");
        const float controlWidth = control ? control->Width() : kControlWidth;
        const float controlHeight = control ? control->Height() : kControlHeight;
        const forms::MDIForm* frame = forms::mdiFrame();
        const float frameWidth = frame ? frame->ScaleWidth() : controlWidth + 9600;
        Move(controlWidth, 0, frameWidth - controlWidth - widthMargin_, controlHeight);
        RunWindows::applyPlace(*this, Mod::WindowRect(Mod::Win::QVRDOS), true);
        setEnabled(true);
        Mod::WindowRect(Mod::Win::QVRDOS).Open = true;
    }
    sizeBox();
    Timer1.setInterval(1000);
    Timer1.setEnabled(true);
    UpdateQVRdos();
}

void QVRDOS::sizeBox() {
    if (WindowState() == forms::vbMinimized) return;
    const float h = Height() - heightMargin_, w = Width() - widthMargin_;
    if (h > 0) RichTextBox1.setHeight(h);
    if (w > 0) RichTextBox1.setWidth(w);
}

void QVRDOS::Timer1_Timer() {
    if (Timer1.Interval() < 10) {
        Timer1.setInterval(0);
        Timer1.setEnabled(false);
        UpdateQVRdos();
        return;
    }
    if (engineRunning()) {
        Timer1.setInterval(1000);
        Timer1.setEnabled(true);
    } else {
        Timer1.setInterval(2);
    }
    UpdateQVRdos();
    if (Mod::WindowRect(Mod::Win::SimpleSim).Open && Mod::SimpleSimCheckQVRstate) {
        std::int16_t count = 0;
        Mod::SimpleSimCheckQVRstate(count);
    }
}

void QVRDOS::UpdateQVRdos() {
    try {
        const Mod::ConsoleCopy::Refresh r = copy_.refresh();
        if (!r.present) return;
        if (r.reload) {
            RichTextBox1.setText(r.text);
            RichTextBox1.setSelStart(static_cast<int>(RichTextBox1.Text().size()));
        }
        const bool running = engineRunning();
        if (!Mod::WindowRect(Mod::Win::QVRDOS).Open) return;
        if (running) {
            setCaption("Last screen update: " + vb::DateText(vb::Now()) + "  QVR still running...");
            Timer1.setInterval(1000);
            Timer1.setEnabled(true);
        } else {
            setCaption("QVR FINISHED! Last screen refresh: " + vb::DateText(vb::Now()) +
                       "  Last QVR.exe run: " + vb::DateText(r.fileTime));
            Timer1.setInterval(2);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error (QVRdos.UpdateQVRdos)");
    }
}

void QVRDOS::NewRun() {
    copy_.restart();
    RichTextBox1.setText("");
    setCaption("Last screen update: " + vb::DateText(vb::Now()) + "  QVR still running...");
    // The watch of this run: the timer stopped itself after the last run's final refresh, and
    // only some starters set it going again, so a run started otherwise (the menu's Run QVR.BAT)
    // would keep this caption over an empty box for good.
    Timer1.setInterval(500);
    Timer1.setEnabled(true);
}

void QVRDOS::Form_QueryUnload(int& cancel, int mode) {
    Timer1.setInterval(2);
    forms::DoEvents();
    eventsFor(500);
    const bool asks = mode == forms::vbFormControlMenu || mode == forms::vbFormCode || mode == 2;
    if (engineRunning() && asks) {
        const int answer = vb::MsgBox(
            "QVR.exe has not stopped running, closing this window will exit QVR too.  Do you want "
            "to close it?",
            vb::vbYesNo + vb::vbDefaultButton2, "QVRDOS unload query: QVR.exe not finished");
        if (answer == vb::vbNo) {
            cancel = 1;
            Timer1.setInterval(1000);
            Timer1.setEnabled(true);
            return;
        }
    }
    Mod::KillProcess(Mod::kEngineImage);
    forms::DoEvents();
    Timer1.setInterval(0);
    Timer1.setEnabled(false);
    forms::DoEvents();
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::QVRDOS), true);
}

namespace RunWindows {

void ShowQVRDOS() {
    forms::the<QVRDOS>().Show();
}

void InstallConsole() {
    // Every start of the engine, whoever makes it, is followed by the console from its first
    // line to its end.
    Mod::EngineRunStarted = [] {
        QVRDOS& console = forms::the<QVRDOS>();
        if (!console.Visible()) console.Show();
        console.NewRun();
    };
}

void WatchEngineStart() {
    QVRDOS& console = forms::the<QVRDOS>();
    console.Show();
    console.Timer1.setInterval(500);
    console.Timer1.setEnabled(true);
}

}  // namespace RunWindows
