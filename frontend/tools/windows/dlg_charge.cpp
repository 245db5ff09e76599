// The charge dialog: one spectrum's collected charge, typed by the user or handed over by the
// windows that drive it as a procedure.

#include "frontend/main/mod_text.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/charge_store.hpp"
#include "frontend/tools/comments.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::DLG_Charge);
}

// OK's storing of a text, with its box for a text that is no number.
Mod::ChargeDialog::Stored storeText(const std::string& text) {
    const Mod::ChargeDialog::Stored stored = Mod::ChargeDialog::Store(text);
    if (stored == Mod::ChargeDialog::Stored::NotNumber) vb::MsgBox(Mod::ChargeDialog::NotNumberMessage(text));
    return stored;
}

}  // namespace

DLG_Charge::DLG_Charge() : Form("DLG_Charge", true) {
    setCaption("Change Charge");
    Move(0, 0, 4500, 2100);
    Label1.setCaption("");
    Label1.Move(120, 120, 4140, 255);
    Label1.setAlignment(2);
    Text1.Move(1200, 540, 1500, 315);
    Label2.setCaption("uC");
    Label2.Move(2820, 580, 400, 255);
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(720, 1080, 1200, 375);
    Command2.setCaption("Cancel");
    Command2.setCancel(true);
    Command2.Move(2520, 1080, 1200, 375);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Load = [this] { Form_Load(); };
    QueryUnload = [this](int&, int) { RunWindows::storePlace(*this, place(), false); };
}

void DLG_Charge::Form_Load() {
    batch_ = Mod::Comments::BatchKey();
    RunWindows::applyPlace(*this, place(), false);
    place().Open = true;
    const Mod::ChargeDialog::Shown shown = Mod::ChargeDialog::Load();
    selected_ = shown.selected;
    shown_ = shown.charge;
    if (!shown.selected) return;
    Label1.setCaption(shown.heading);
    Text1.setText(shown.charge);
    Text1.setSelStart(0);
    Text1.setSelLength(static_cast<int>(shown.charge.size()));
}

bool DLG_Charge::Stale() const {
    return batch_ != Mod::Comments::BatchKey();
}

bool DLG_Charge::HasUnsavedEdits() const {
    if (!selected_ || Stale()) return false;
    const std::string text = Text1.Text();
    // The same charge written another way ("15.50" for "15.5") is no change.
    if (vb::IsNumeric(text) && vb::IsNumeric(shown_)) return vb::Val(text) != vb::Val(shown_);
    return Mod::Trim(text) != Mod::Trim(shown_);
}

bool DLG_Charge::StoreTyped() {
    return !Stale() && storeText(Text1.Text()) == Mod::ChargeDialog::Stored::Done;
}

void DLG_Charge::Command1_Click() {
    using Mod::ChargeDialog::Stored;
    // The association it names belongs to a batch no longer open.
    if (Stale()) {
        vb::MsgBox("This charge was opened for another batch, which is no longer open: no charge "
                   "is changed",
                   vb::vbOKOnly + vb::vbExclamation, "Change Charge");
        Unload();
        return;
    }
    switch (storeText(Text1.Text())) {
        case Stored::NoSelection:
        case Stored::NotNumber:
            return;
        case Stored::Done:
        case Stored::NoRecord:
            break;
    }
    Unload();
}

namespace ToolsWindows {

void ShowCharge() {
    // A dialog still open for another association starts afresh on the selected one.
    forms::Unload<DLG_Charge>();
    forms::the<DLG_Charge>().Show();
}

void HandChargeToDialog(const std::string& text) {
    // The main window's double click on the selected charge: the same association selected
    // and the dialog opened on it.
    if (forms::isLoaded<QVRcontrol>()) {
        QVRcontrol& w = forms::the<QVRcontrol>();
        if (w.List5.DblClick) {
            w.List5.DblClick();
        }
    }
    // A dialog left open on another batch starts afresh on this one.
    if (forms::isLoaded<DLG_Charge>() && forms::the<DLG_Charge>().Stale()) forms::Unload<DLG_Charge>();
    DLG_Charge& dialog = forms::the<DLG_Charge>();
    dialog.Text1.setText(text);
    dialog.Command1_Click();
}

}  // namespace ToolsWindows
