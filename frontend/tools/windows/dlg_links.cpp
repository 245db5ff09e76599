// The link window: the kind and target of one association's link, kept in step with the
// main window's association list while it is open.

#include <stdexcept>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/links.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

// Edits the link of one association to an earlier one: its kind through option buttons and its
// target through a list. Form_Load and LinksWindowUpdate take the association from the main
// window's list, and fill stores its index in association_, which OK and Remove Link later write
// to. Rows of the target list count from 0 while stored link numbers count from 1, so the code
// converts between them both ways. Kind 0 stands for no link, and the Remove Link button is
// disabled while it is chosen.
DLG_Links::DLG_Links() : Form("DLG_Links", true) {
    setCaption("Link Associations");
    Move(0, 0, 7020, 4350);
    Label1.setCaption("Link Association:");
    Label1.Move(120, 150, 1680, 255);
    Text1.Move(1860, 120, 4980, 315);
    Text1.setLocked(true);
    Label2.setCaption("with Association:");
    Label2.Move(120, 570, 1680, 255);
    Combo1.Move(1860, 540, 4980, 315);
    Frame1.setCaption("Properties");
    Frame1.setToolTipText(
        "Properties:  In the first case the linked spectra are summed to match the data,  for the "
        "others there is only an effect if the charge or gain/offset are fitted");
    Frame1.Move(120, 960, 6720, 2220);
    // Registered before the loop below adds the buttons, so it is in place when they are created.
    Option1.onLoad([this](forms::OptionButton& o) {
        o.Click = [this] { Command3.setEnabled(SelectedKind() != 0); };
    });
    int row = 0;
    for (const Mod::Links::KindOption& option : Mod::Links::KindOptions) {
        // The button's index is the kind itself, which lets SelectedKind return it directly. row
        // merely sets the height: 300, 660, 1020 and so on.
        forms::OptionButton& o = Option1.add(option.kind);
        o.setCaption(option.caption);
        o.Move(120, 300 + 360.0f * static_cast<float>(row++), 6480, 315);
    }
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(120, 3360, 1500, 420);
    Command3.setCaption("Remove Link");
    Command3.Move(1800, 3360, 1500, 420);
    Command4.setCaption("Make Default");
    Command4.Move(3480, 3360, 1500, 420);
    Command2.setCaption("Cancel");
    Command2.setCancel(true);
    Command2.Move(5340, 3360, 1500, 420);

    Command1.Click = [this] { Command1_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command2.Click = [this] { Unload(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { RunWindows::storePlace(*this, Mod::LinksRect, false); };
}

// Gives 0, the same as no link, when no button is set.
std::int16_t DLG_Links::SelectedKind() const {
    for (const auto& [kind, option] : Option1)
        if (option->Value()) return static_cast<std::int16_t>(kind);
    return 0;
}

// A kind without a button falls back to 0, so button 0 must exist. Remove Link is set here as
// well, because a button that is already on need not raise its click.
void DLG_Links::selectKind(std::int16_t kind) {
    if (!Option1.exists(kind)) kind = 0;
    Option1(kind).setValue(true);
    Command3.setEnabled(kind != 0);
}

void DLG_Links::fill(int i) {
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    association_ = i;
    Text1.setText(view.listItem(Mod::ListId::List3, i));
    Combo1.Clear();
    // Only associations before i are offered, so a link chosen here points backwards. For the
    // first association, i = 0, the list stays empty.
    for (int j = 0; j < i; ++j) Combo1.AddItem(view.listItem(Mod::ListId::List3, j));
}

void DLG_Links::Form_Load() {
    RunWindows::applyPlace(*this, Mod::LinksRect, false);
    Mod::LinksRect.Open = true;
    try {
        const int i = Mod::qvrcontrol().listIndex(Mod::ListId::List3);
        if (i < 0) return;
        fill(i);
        // The default kind is the starting choice for an association without a link; a stored link
        // replaces it below.
        selectKind(Mod::DefaultLinkKind);
        const std::int16_t n = Mod::Links::StoredNumber(i);
        if (n > 0) {
            // With i = 3 the list has rows 0 to 2. Number 2 gives row 1 and number 4 gives row 2,
            // while number 5 gives row 3, which is out of range and ends in the error message.
            const int entry = n <= i ? n - 1 : n - 2;
            if (entry < 0 || entry >= Combo1.ListCount()) throw std::out_of_range("link target");
            Combo1.setListIndex(entry);
            selectKind(Mod::Links::StoredKind(i));
        } else if (Combo1.ListIndex() < 0 && Combo1.ListCount() > 0) {
            Combo1.setListIndex(0);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "DLG_Links.Form Error");
    }
}

// Refreshes an open window after the main list has changed. The kept row is chosen again if it
// still exists, then kind and target are read from the stored link. Without a link the number 0
// gives entry -1, so no target is chosen; Form_Load offers the first row instead.
void DLG_Links::LinksWindowUpdate() {
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    const int keep = KeepQVRcontrolList3ListIndex;
    if (keep >= 0 && keep < view.listCount(Mod::ListId::List3)) view.setListIndex(Mod::ListId::List3, keep);
    const int i = view.listIndex(Mod::ListId::List3);
    if (i < 0) return;
    fill(i);
    selectKind(Mod::Links::StoredKind(i));
    const int entry = Mod::Links::StoredNumber(i) - 1;
    Combo1.setListIndex(entry >= 0 && entry < Combo1.ListCount() ? entry : -1);
}

void DLG_Links::Command1_Click() {
    try {
        const std::int16_t kind = SelectedKind();
        // Kind 0 goes with number 0. Otherwise row 0 becomes number 1, and a list without a
        // choice, at -1, gives 0.
        const std::int16_t n = kind == 0 ? 0 : static_cast<std::int16_t>(Combo1.ListIndex() + 1);
        if (!Mod::Links::SetLink(association_, kind, n)) {
            vb::MsgBox("No earlier association to link to", vb::vbOKOnly, "DLG_Links");
            // The window stays open after a refusal, so another target or kind can be chosen.
            return;
        }
        Unload();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "DLG_Links.Command1 Error");
    }
}

void DLG_Links::Command3_Click() {
    // Kind 0 with number 0 is the same pair OK writes when no link is chosen.
    Mod::Links::SetLink(association_, 0, 0);
    Unload();
}

void DLG_Links::Command4_Click() {
    // Changes just the default for unlinked associations; the link being edited is not stored and
    // the window stays open.
    Mod::DefaultLinkKind = SelectedKind();
}
