// The yield-correction frame of the advanced geometry window: the MS and channelling
// polynomial and the thin-film correction of the element chosen in the target-atom selector.

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/yield_corrections.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using namespace Mod;

bool checked(const forms::CheckBox& box) {
    return box.Value() == forms::vbChecked;
}

// Bold marks the correction whose numbers the shared text boxes hold at the moment. Text1_Change
// reads it to decide which fields of the record a typed number goes to, so the font here is state
// and not decoration.
bool bold(const forms::CheckBox& box) {
    return box.Font().Bold;
}

}  // namespace

void Geometry2Form::wireYield() {
    Check3.onLoad([this](forms::CheckBox& b) {
        b.MouseDown = [this, &b](int button, int shift, float x, float y) {
            // A new press drops a left release that is still waiting for its Click, so a later
            // toggle cannot finish an old one.
            pendingYieldRelease_ = -1;
            Check3_MouseDown(b.Index(), button, shift, x, y);
        };
        // The box toggles after its release reaches us: a left release is finished by the
        // toggle's Click, a right one (no toggle) at once.
        b.MouseUp = [this, &b](int button, int shift, float, float) {
            if (button == 1) {
                pendingYieldRelease_ = b.Index();
                pendingButton_ = button;
                pendingShift_ = shift;
                return;
            }
            // Check3_MouseUp takes its arguments by non-const reference to 16-bit integers, so
            // named locals of that type are needed; the ints of the event could not bind to them.
            std::int16_t i = static_cast<std::int16_t>(b.Index()), bt = static_cast<std::int16_t>(button),
                         sh = static_cast<std::int16_t>(shift);
            float x = 0, y = 0;
            Check3_MouseUp(i, bt, sh, x, y);
        };
        b.Click = [this, &b] {
            // A Click without a waiting left release of this same box is ignored, so a toggle that
            // does not come from the mouse stays out of Check3_MouseUp.
            if (pendingYieldRelease_ != b.Index()) return;
            // Cleared before the call, so a Click raised from inside Check3_MouseUp stops at the
            // test above.
            pendingYieldRelease_ = -1;
            std::int16_t i = static_cast<std::int16_t>(b.Index()), bt = static_cast<std::int16_t>(pendingButton_),
                         sh = static_cast<std::int16_t>(pendingShift_);
            float x = 0, y = 0;
            Check3_MouseUp(i, bt, sh, x, y);
        };
    });
    Option1.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option1_Click(o.Index()); }; });
    Text1.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { Text1_Change(t.Index()); };
        t.KeyPress = [this](int& key) { Keycheck(key); };
    });
    Command10.Click = [this] { Command10_Click(); };
}

// This also takes the bold off both boxes, so afterwards Text1_Change stores no number until one
// of them is made bold again.
void Geometry2Form::hideYieldNumbers() {
    for (int i = 0; i <= 4; ++i) Text1(i).setVisible(false);
    for (int i = 0; i <= 2; ++i) Option1(i).setVisible(false);
    Check3(0).setFontBold(false);
    Check3(1).setFontBold(false);
}

// The numbers are written while the box is bold, so they are stored back as shown.
void Geometry2Form::showMSNumbers(const AdvGeomElement& r) {
    Text1(0).setText(vb::ShortText(static_cast<float>(r.MSCutoff)));
    // MSValues is used from 1 to 4 so that its index matches the text box; box 0 holds the cutoff
    // channel.
    for (int i = 1; i <= 4; ++i) Text1(i).setText(vb::ShortText(r.MSValues(i)));
}

// Boxes 0 to 2 are the same ones that show the MS numbers, so the thin-film box has to be the bold
// one before this is called from a place that expects the numbers to be stored.
void Geometry2Form::showThinFilmNumbers(const AdvGeomElement& r) {
    Text1(0).setText(vb::ShortText(r.ThinFilmC));
    Text1(1).setText(vb::ShortText(r.ThinFilmXmin));
    Text1(2).setText(vb::ShortText(r.ThinFilmXmax));
}

// The option set off and on again, which runs its Click.
void Geometry2Form::reselect(int option) {
    // Option1_Click returns at once for an option that is off, so this step has no effect there;
    // it makes the next line a real change even when the option was already chosen.
    Option1(option).setValue(false);
    Option1(option).setValue(true);
}

void Geometry2Form::yieldSelection(int k) {
    AdvGeomElement& r = AdvGeomElements(k);
    YieldKind = YieldKindOf(r);
    // Everything is hidden and unbolded first, so each case below turns on just what it needs and
    // nothing is left from the previous element.
    hideYieldNumbers();
    Label5.setVisible(false);
    switch (YieldKind) {
        case 0:
            setQuiet(Check3(0), true);
            // Bold goes on before the numbers are written, because Text1_Change sends them to the
            // MS fields by that mark.
            Check3(0).setFontBold(true);
            setQuiet(Check3(1), false);
            // Row 0 is the blank row: its box is set, but it gets no numbers and no options.
            if (k >= 1) {
                showMSNumbers(r);
                Option1(0).setVisible(true);
                Option1(1).setVisible(true);
                for (int i = 0; i <= 4; ++i) Text1(i).setVisible(true);
                if (r.MSDirtier != 0) {
                    Text1(3).setVisible(false);
                    Text1(4).setVisible(false);
                }
                // The italic option is the form not in use: with MSDirtier at -1, Option1(0) turns
                // italic and Option1(1) stays upright.
                if (Geometry.Indirection != 0 && r.MSGiven != 0) {
                    Option1(0).setFontItalic(r.MSDirtier != 0);
                    Option1(1).setFontItalic(r.MSDirtier == 0);
                }
            }
            break;
        case 1:
            setQuiet(Check3(0), false);
            setQuiet(Check3(1), true);
            Check3(1).setFontBold(true);
            Option1(2).setVisible(true);
            showThinFilmNumbers(r);
            break;
        // With both corrections on, neither box is bold and no numbers show, since the boxes can
        // hold one set at a time. A right click on either box then picks the set to show.
        case 2:
            setQuiet(Check3(0), true);
            setQuiet(Check3(1), true);
            for (int i = 0; i <= 2; ++i) Option1(i).setVisible(true);
            Label5.setVisible(true);
            break;
        case 3:
            setQuiet(Check3(0), true);
            Check3(0).setFontBold(true);
            setQuiet(Check3(1), false);
            break;
        default:
            setQuiet(Check3(0), false);
            setQuiet(Check3(1), false);
            break;
    }
    Check3(0).setToolTipText(MSCorrectionTip(YieldKind == 3));
}

// The press arrives before the box toggles, so the checks here see the old state. A left press
// with both boxes on raises the hint, and Check3_MouseUp later reads its visibility to know that
// two were on.
void Geometry2Form::Check3_MouseDown(int Index, int Button, int, float, float) {
    forms::CheckBox& box = Check3(Index);
    if (!box.Enabled() || !checked(box)) return;
    const int k = Combo1.ListIndex();
    const bool both = checked(Check3(0)) && checked(Check3(1));
    if (Button == 1) {
        if (both) Label5.setVisible(true);
    } else if (Button == 2 && k >= 0 && HasAdvGeomRecord(k)) {
        const AdvGeomElement& r = AdvGeomElements(k);
        // The hint goes, and every option may be chosen, only while both corrections are
        // on; the clicked box's numbers and form are shown in either case.
        if (both) {
            Label5.setVisible(false);
            // Option1_Click ignores a disabled option and leaves the other correction's options
            // disabled, so they are enabled before reselect is called.
            for (int i = 0; i <= 2; ++i) Option1(i).setEnabled(true);
        }
        // With neither box bold, the texts written below are display only; reselect then runs
        // Option1_Click, which makes the right box bold again.
        Check3(0).setFontBold(false);
        Check3(1).setFontBold(false);
        // The right click writes the numbers with their leading zero.
        if (Index == 0) {
            Text1(0).setText(vb::PlainText(static_cast<float>(r.MSCutoff)));
            for (int i = 1; i <= 4; ++i) Text1(i).setText(vb::PlainText(r.MSValues(i)));
            reselect(r.MSDirtier != 0 ? 1 : 0);
        } else {
            Text1(0).setText(vb::PlainText(r.ThinFilmC));
            Text1(1).setText(vb::PlainText(r.ThinFilmXmin));
            Text1(2).setText(vb::PlainText(r.ThinFilmXmax));
            reselect(2);
        }
    }
    markUnsaved();
}

void Geometry2Form::Check3_MouseUp(std::int16_t& Index, std::int16_t& Button, std::int16_t&, float&,
                                   float&) {
    forms::CheckBox& box = Check3(Index);
    if (!box.Enabled()) return;
    const int k = Combo1.ListIndex();
    if (k < 1 || !HasAdvGeomRecord(k)) {
        // No element list, or the blank row: nothing to correct (no box: the load comes here).
        setQuiet(box, false);
        box.setFontBold(false);
        return;
    }
    AdvGeomElement& r = AdvGeomElements(k);
    if (Button == 1) {
        // Both boxes on while the hint is hidden means that the second one has just been switched
        // on.
        if (checked(Check3(0)) && checked(Check3(1)) && !Label5.Visible()) YieldKind = 2;
        if (YieldKind == 2) {
            Label5.setVisible(true);
            hideYieldNumbers();
        } else {
            // If the hint was up, the numbers of the box still on are wanted, not those of the box
            // clicked. With both on and box 1 switched off, Index is 1 but show becomes 0, and the
            // MS numbers return.
            int show = Index;
            if (Label5.Visible()) {
                Label5.setVisible(false);
                if (checked(Check3(0))) show = 0;
                else if (checked(Check3(1))) show = 1;
            }
            for (int i = 0; i <= 2; ++i) Option1(i).setEnabled(true);
            if (show == 0 && checked(Check3(0))) {
                Check3(0).setFontBold(false);
                Check3(1).setFontBold(false);
                Check3(0).setFontBold(true);
                showMSNumbers(r);
                reselect(r.MSDirtier != 0 ? 1 : 0);
            } else if (show == 1 && checked(Check3(1))) {
                Check3(0).setFontBold(false);
                Check3(1).setFontBold(true);
                showThinFilmNumbers(r);
                reselect(2);
            } else {
                hideYieldNumbers();
            }
        }
        YieldKind = -1;
        // The flags use -1 for on and 0 for off. They are taken from the boxes last, after
        // reselect, because Option1_Click writes ThinFilm too.
        r.MSCorr = checked(Check3(0)) ? -1 : 0;
        r.ThinFilm = checked(Check3(1)) ? -1 : 0;
    }
    markUnsaved();
}

void Geometry2Form::Option1_Click(int Index) {
    forms::OptionButton& option = Option1(Index);
    const int k = Combo1.ListIndex();
    if (!option.Enabled() || Combo1.ListCount() < 1 || !option.Value() || k < 0 || !HasAdvGeomRecord(k))
        return;
    AdvGeomElement& r = AdvGeomElements(k);
    // Boxes 0 to 2 serve every option; boxes 3 and 4 belong to option 0 alone and are set in the
    // branches below.
    for (int i = 0; i <= 2; ++i) {
        Text1(i).setVisible(true);
        Option1(i).setVisible(true);
    }
    Label5.setVisible(false);
    const int tips = Index;
    if (Index <= 1) {
        r.MSDirtier = Index == 1 ? -1 : 0;
        Text1(3).setVisible(Index == 0);
        Text1(4).setVisible(Index == 0);
        Option1(0).setEnabled(true);
        Option1(1).setEnabled(true);
        Option1(2).setEnabled(false);
        Check3(0).setFontBold(true);
        Check3(1).setFontBold(false);
    } else {
        r.ThinFilm = -1;
        Text1(3).setVisible(false);
        Text1(4).setVisible(false);
        Option1(0).setEnabled(false);
        Option1(1).setEnabled(false);
        Option1(2).setEnabled(true);
        Check3(0).setFontBold(false);
        Check3(1).setFontBold(true);
    }
    for (int b = 0; b <= 2; ++b) Text1(b).setToolTipText(YieldBoxTip(tips, b));
    markUnsaved();
}

void Geometry2Form::Text1_Change(int Index) {
    forms::TextBox& box = Text1(Index);
    // A disabled box marks a text written by the program, which must not be stored. The refusal of
    // a channel below relies on this.
    if (!box.Enabled()) return;
    const bool ms = bold(Check3(0)), film = bold(Check3(1));
    // With both boxes bold the owner of the number is unclear, so nothing is stored.
    if (ms && film) return;
    const int k = Combo1.ListIndex();
    if (k >= 0 && HasAdvGeomRecord(k)) {
        AdvGeomElement& r = AdvGeomElements(k);
        if (ms) {
            if (Index == 0) {
                // A channel no 16-bit number holds is refused: the box shows the stored one.
                if (auto channel = CutoffChannel(box.Text())) {
                    r.MSCutoff = *channel;
                } else {
                    box.setEnabled(false);
                    box.setText(vb::ShortText(static_cast<float>(r.MSCutoff)));
                    box.setEnabled(true);
                }
            } else {
                std::string text = box.Text();
                r.MSValues(Index) = static_cast<float>(ValExp(text));
            }
        } else if (film && Index <= 2) {
            const float v = static_cast<float>(vb::Val(box.Text()));
            (Index == 0 ? r.ThinFilmC : Index == 1 ? r.ThinFilmXmin : r.ThinFilmXmax) = v;
        }
    }
    markUnsaved();
}

void Geometry2Form::Command10_Click() {
    vb::MsgBox(BrelTrickHelp(), vb::vbOKCancel, "Help: 'Brel Trick' (QVR Manual sect.11.7.6)");
}
