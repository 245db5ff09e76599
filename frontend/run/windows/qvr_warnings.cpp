// The warnings page: every warning of the front end, shown or silenced, one line each.

#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {
constexpr float kMargin = 400;
}

QVRwarnings::QVRwarnings() : Form("QVRwarnings", true) {
    setCaption("QVR warnings page");
    Move(0, 0, 9000, 3600);
    List1.Move(0, 0, 8600, 3000);
    Resize = [this] { Form_Resize(); };
    QueryUnload = [this](int&, int) {
        RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::QVRwarnings), true);
    };
    Load = [this] {
        RunWindows::applyPlace(*this, Mod::WindowRect(Mod::Win::QVRwarnings), true, true);
        Mod::WindowRect(Mod::Win::QVRwarnings).Open = true;
        Form_Resize();
    };
}

void QVRwarnings::AddWarning(const std::string& text) {
    // The page comes up with each warning, but the keyboard stays where the user was typing:
    // a warning met while a text is being corrected must not take the next keys.
    forms::MDIForm* frame = forms::mdiFrame();
    forms::Form* active = frame ? frame->ActiveForm() : nullptr;
    forms::KeyboardKeeper keys;
    Show();
    List1.AddItem(text);
    List1.setListIndex(List1.ListCount() - 1);
    setWindowState(forms::vbNormal);
    if (active && active != this && active->Visible()) active->SetFocus();
    keys.restore();
}

void QVRwarnings::Form_Resize() {
    if (Height() - 1.5f * kMargin > 0) List1.setHeight(Height() - 1.5f * kMargin);
    if (Width() - kMargin > 0) List1.setWidth(Width() - kMargin);
}

namespace RunWindows {

bool FormIniFrame::maximised() const {
    return frame_.WindowState() == forms::vbMaximized;
}

void FormIniFrame::maximise() {
    frame_.setWindowState(forms::vbMaximized);
}

void FormIniFrame::place(const Mod::WindowRectRec& rect) {
    frame_.setWindowState(forms::vbNormal);
    applyPlace(frame_, rect, true);
}

void InstallWarningsPage() {
    Mod::WarningListener = [](const std::string& text) { forms::the<QVRwarnings>().AddWarning(text); };
}

}  // namespace RunWindows
