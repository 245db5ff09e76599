// The pile-up frame of the advanced geometry window: the model boxes and their options, the
// directive syntax, the time and parameter boxes, the MG help and the PILESPEED marker.

#include <cfloat>
#include <cmath>
#include <optional>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/pileup_options.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using namespace Mod;

std::string shortText(float v) {
    return Trim(vb::ShortText(v));
}

// The leading number of a box as a Single; none when it does not fit one.
std::optional<float> single(const std::string& text) {
    // The bound is tested on the double because casting an out-of-range double to float is
    // undefined. "1e39" lies above FLT_MAX, about 3.4e38, so it gives none and the caller keeps
    // the value it had.
    const double v = vb::Val(text);
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
    return static_cast<float>(v);
}

// Models 1 and 2 read Text10 as gamma, while model 5 uses the same box for BLRpar, so the model
// must be settled before Text10 is read.
bool amsel(int model) {
    return model == 1 || model == 2;
}

bool ticked(const forms::CheckBox& box) {
    return box.Value() == forms::vbChecked;
}

}  // namespace

void Geometry2Form::wirePileUp() {
    // Boxes of the control array get their handler as they load, and it passes on the index by
    // which Check6_Click branches.
    Check6.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check6_Click(b.Index()); }; });
    for (forms::TextBox* t : {&Text13, &Text6, &Text15, &Text10}) {
        t->Change = [this, t] { PileText_Change(*t); };
        t->KeyPress = [this](int& key) { Keycheck(key); };
    }
    Text14.Change = [this] { Text14_Change(); };
    Text14.KeyPress = [this](int& key) { Keycheck(key); };
    // Left, the box shows the channel it holds (a number typed was kept as typed).
    Text14.LostFocus = [this] {
        if (!Text14.Visible() || !Text14.Enabled() || !isLoaded()) return;
        PileUpRec& p = advgeompileup;
        const auto typed = LLDChannel(vb::Val(Text14.Text()));
        if (typed && *typed != p.LLDch) {
            // Text14_Change returns at once while KeyOK is 0, so the flag is set by hand here to
            // get the channel stored and the geometry marked unsaved.
            KeyOK = 1;
            Text14_Change();
        }
        const std::string shown = LLDChannelText(p.LLDch);
        if (Text14.Text() != shown) setTextQuiet(Text14, shown);
    };
    Text23.Change = [this] { Text23_Change(); };
    Text23.KeyPress = [this](int& key) {
        if (key != 13) return;
        key = 0;
        // Enter only rewrites the number in the box. The storing is done by Text23_Change, which
        // the new text sets off.
        Text23.setText(Trim(vb::ShortTextDouble(vb::Val(Text23.Text()))));
    };
    Command9.Click = [this] { Command9_Click(); };
}

void Geometry2Form::Check6_Click(int Index) {
    forms::CheckBox& box = Check6(Index);
    // Enabled doubles as a guard against re-entry: where this method or pileupvis clears or ticks
    // the model boxes, they are disabled first, and the clicks this raises end here.
    if (!box.Enabled()) return;
    PileUpRec& p = advgeompileup;
    const bool on = ticked(box);
    if (Index <= 5 && on) {
        // The first six boxes act as option buttons. Without the disabling, each box cleared below
        // would come back through this method with on false and set the model to -1.
        for (int i = 0; i <= 5; ++i) Check6(i).setEnabled(false);
        for (int i = 0; i <= 5; ++i)
            if (i != Index) Check6(i).setValue(0);
        for (int i = 0; i <= 5; ++i) Check6(i).setEnabled(true);
    }
    // Text15 is filled before readPileBoxes copies it into p.f, so with box 8 unticked a choice of
    // model 1 to 4 leaves p.f at 1.9.
    auto fBox = [this, &p] { Text15.setText(ticked(Check6(8)) ? shortText(p.f) : "1.9"); };
    if (Index <= 5 && !on) {
        p.model = -1;
    } else {
        switch (Index) {
            case 0: p.model = 0; break;
            case 1:
            case 2:
                p.model = static_cast<std::int16_t>(Index);
                // With box 7 unticked, model 1 starts from a gamma of 0.2 and model 2 from 0, and
                // readPileBoxes then stores that number.
                Text10.setText(ticked(Check6(7)) ? shortText(p.gamma) : Index == 1 ? "0.2" : "0");
                fBox();
                break;
            case 3:
                p.model = 3;
                fBox();
                Text6.setText("0");
                break;
            case 4:
                p.model = 4;
                fBox();
                break;
            case 5:
                p.model = 5;
                setQuiet(Check6(9), true);
                // Text10 has to show BLRpar before readPileBoxes runs, or a gamma left in the box
                // by model 1 or 2 would be stored as BLRpar.
                Text10.setText(shortText(p.BLRpar));
                setQuiet(Check6(7), p.BLR != 0);
                setQuiet(Check6(11), p.BMS != 0);
                break;
            case 6:
                if (on) {
                    if (auto channel = LLDChannel(vb::Val(Text14.Text()))) p.LLDch = *channel;
                    // The record's flags follow Visual Basic, where True is -1 and False is 0.
                    p.LLD = -1;
                } else {
                    p.LLD = 0;
                }
                break;
            case 7:
                if (amsel(p.model)) {
                    if (on) {
                        if (auto v = single(Text10.Text())) p.gamma = *v;
                        p.gammaOn = -1;
                    } else {
                        p.gammaOn = 0;
                    }
                } else if (p.model == 5) {
                    if (on) {
                        if (auto v = single(Text10.Text())) p.BLRpar = *v;
                        p.BLR = -1;
                        // A parameter of 0 is replaced by a default worked out from the detector's
                        // FWHM and gain. The box is rewritten too, because readPileBoxes would
                        // otherwise copy the 0 back into the record.
                        if (p.BLRpar == 0) {
                            p.BLRpar = BLRDefault(Geometry.FWHM, Geometry.Gain);
                            Text10.setText(shortText(p.BLRpar));
                        }
                    } else {
                        p.BLR = 0;
                    }
                }
                break;
            case 8:
                if (on) {
                    if (auto v = single(Text15.Text())) p.f = *v;
                    p.fOn = -1;
                } else {
                    p.fOn = 0;
                }
                break;
            case 9: {
                // Box 9 works as a push button: it stays ticked and its caption holds the state.
                // "CR-2RC" turns into "CR-RC" and back, and readPileBoxes derives p.MGfilter, 2 or
                // 1, from that text, so the captions must keep their "2RC" mark.
                setQuiet(Check6(9), true);
                const bool twoRC = Check6(9).Caption().find("2RC") != std::string::npos;
                Check6(9).setCaption(twoRC ? "MG filter:  CR-RC" : "MG filter:  CR-2RC");
                Check6(9).setToolTipText(twoRC ? "Filter of shaping amplifier given by CR-RC circuit"
                                               : "Filter of shaping amplifier given by CR-2RC circuit");
                // This raises a nested click on box 5, which sets the model to 5 before the rest
                // of this click runs.
                if (!ticked(Check6(5))) Check6(5).setValue(1);
                break;
            }
            case 10: p.syntax = NextPileUpSyntax(p.syntax); break;
            case 11: p.BMS = on ? -1 : 0; break;
            default:
                // The marker file is written or deleted at once; it is not part of the geometry.
                try {
                    p.PileSpeed = on ? -1 : 0;
                    std::string text = on ? "" : "-1";
                    WritePileSpeed(text);
                } catch (const std::exception&) {
                    vb::MsgBox("Unexpected error", vb::vbOKOnly, "Geometry2.Check6 (PileSpeed error)");
                }
                return;
        }
    }
    ++pileClickDepth_;
    // The order matters. The boxes are read while they still hold the entries, pileupvis may then
    // raise p.syntax from -1 to 2, and ApplySyntax comes last so that it gets the final value.
    readPileBoxes();
    pileupvis(p.model);
    ApplySyntax(p.syntax);
    markUnsaved();
    --pileClickDepth_;
    // The older syntaxes write lines our engine runs as no pile-up: a model chosen, or a
    // syntax switched to, under one of them is told so once, by the outermost click.
    const bool chosen = (Index <= 5 && on) || Index == 10;
    if (chosen && pileClickDepth_ == 0 && !loading_ && p.model >= 0 && p.model <= 5 &&
        (p.syntax == 0 || p.syntax == 1))
        vb::MsgBox(PileUpNotRunText(p.syntax), vb::vbExclamation, "Geometry2.Check6");
}

void Geometry2Form::readPileBoxes() {
    PileUpRec& p = advgeompileup;
    // A number too large for a Single leaves the field as it was.
    auto take = [](float& field, const forms::TextBox& box) {
        if (auto v = single(box.Text())) field = *v;
    };
    take(p.Tw, Text13);
    take(p.Tpur, Text6);
    take(p.f, Text15);
    if (amsel(p.model)) take(p.gamma, Text10);
    if (p.model == 5) take(p.BLRpar, Text10);
    if (auto channel = LLDChannel(vb::Val(Text14.Text()))) p.LLDch = *channel;
    p.MGfilter = Check6(9).Caption().find("2RC") != std::string::npos ? 2 : 1;
    take(p.R, Text23);
}

// Disables the controls, fills them, and enables them again at the end from the answer of
// PileUpVisFor, so the clicks raised in between are ignored. Check6_Click passes p.model itself as
// the reference.
void Geometry2Form::pileupvis(std::int16_t& model) {
    PileUpRec& p = advgeompileup;
    for (int i = 0; i <= 10; ++i) Check6(i).setEnabled(false);
    // The order must match the indexes of v.textTouched, v.textShown and v.textEnabled: 0 is
    // Text13 and 5 is Text23.
    forms::TextBox* texts[] = {&Text13, &Text6, &Text15, &Text10, &Text14, &Text23};
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Text13, &Label13, &Text6, &Label4, &Text15, &Text10, &Text14, &Label12, &Label22, &Text23})
        c->setEnabled(false);
    for (int i = 0; i <= 5; ++i) {
        Check6(i).setVisible(true);
        // A model of -1 matches no index and clears all six.
        Check6(i).setValue(i == model ? 1 : 0);
    }
    Check6(10).setVisible(true);
    for (int i = 6; i <= 9; ++i) Check6(i).setVisible(false);
    // Every model, QH included, is written in the newest form: the engine applies a pile-up
    // directive only when it names its method, and reads the older one-time line as none.
    if (p.syntax == -1 && model >= 0 && model <= 5) {
        p.syntax = 2;
        Frame3.setCaption("Pile-up:  QVR9 and above");
    }
    // A syntax can still be negative here, for example -1 with no model chosen. ApplySyntax is
    // then handed a local 0 in place of p.syntax.
    if (p.syntax < 0) {
        std::int16_t qvr7 = 0;
        ApplySyntax(qvr7);
    }
    const PileVis v = PileUpVisFor(model, p.syntax,
                                   {ticked(Check6(6)), ticked(Check6(7)), ticked(Check6(8))});
    for (int i = 6; i <= 9; ++i) Check6(i).setVisible(v.checkShown[static_cast<std::size_t>(i)]);
    if (model < 0) Check6(11).setVisible(false);
    else Check6(11).setVisible(v.bmsShown);
    // A text box that is not marked as touched keeps the visibility it had.
    for (std::size_t t = 0; t < 6; ++t)
        if (v.textTouched[t]) texts[t]->setVisible(v.textShown[t]);
    if (v.labelsShown)
        for (forms::Label* l : {&Label12, &Label13, &Label4}) l->setVisible(true);
    // This must follow the loop, since it copies the visibility Text23 has just been given.
    Label22.setVisible(Text23.Visible());
    if (!v.check7Caption.empty()) {
        Check6(7).setCaption(v.check7Caption);
        Check6(7).setToolTipText(v.check7Tip);
        Text10.setToolTipText(v.text10Tip);
    }
    Label13.setCaption(v.label13Caption);
    for (int i = 0; i <= 10; ++i) Check6(i).setEnabled(v.checkEnabled[static_cast<std::size_t>(i)]);
    for (std::size_t t = 0; t < 6; ++t) texts[t]->setEnabled(v.textEnabled[t]);
    Label12.setEnabled(v.label12Enabled);
    Label13.setEnabled(v.label13Enabled);
    Label4.setEnabled(v.label4Enabled);
    Label22.setEnabled(v.label22Enabled);
    // With no model the focus goes to box 0. A disabled or hidden box is passed over, as it cannot
    // take the focus.
    forms::CheckBox& focus = Check6(model >= 0 && model <= 5 ? model : 0);
    if (focus.Enabled() && focus.Visible()) focus.SetFocus();
}

// KeyOK is spent here: one change gets through and later ones return until it is set again. Text
// put in by code, such as the stored value shown after a number that does not fit, is therefore
// not taken for typing.
void Geometry2Form::PileText_Change(forms::TextBox& box) {
    if (KeyOK == 0) return;
    KeyOK = 0;
    PileUpRec& p = advgeompileup;
    // Text10 is the box left over after the first three tests. Under models other than 1, 2 and 5
    // it has no field, so the pointer is null and nothing is stored.
    float* field = &box == &Text13   ? &p.Tw
                   : &box == &Text6  ? &p.Tpur
                   : &box == &Text15 ? &p.f
                   : amsel(p.model)  ? &p.gamma
                   : p.model == 5    ? &p.BLRpar
                                     : nullptr;
    const auto v = single(box.Text());
    if (!v) {
        // A number no Single holds: the box shows what is stored.
        if (field) box.setText(shortText(*field));
        return;
    }
    if (field) *field = *v;
    markUnsaved();
}

void Geometry2Form::Text14_Change() {
    if (KeyOK == 0) return;
    KeyOK = 0;
    PileUpRec& p = advgeompileup;
    if (auto channel = LLDChannel(vb::Val(Text14.Text()))) p.LLDch = *channel;
    // A number being typed stays as typed: rewritten at each key, "" became "0." and the
    // next digit "0.1", a channel of 0 again.
    const std::string shown = LLDBoxText(Text14.Text(), p.LLDch);
    if (shown != Text14.Text()) {
        // KeyOK is already 0, so the change raised by this text returns at once. The caret then
        // goes to the end, where typing continues.
        Text14.setText(shown);
        Text14.setSelStart(static_cast<int>(shown.size()));
    }
    markUnsaved();
}

void Geometry2Form::Text23_Change() {
    // There is no KeyOK test here, so text set by code, such as the rewrite on Enter, is stored as
    // well.
    if (auto v = single(Text23.Text())) advgeompileup.R = *v;
    markUnsaved();
    KeyOK = 0;
}

void Geometry2Form::Command9_Click() {
    vb::MsgBox(MGHelpText(), vb::vbOKOnly, "Help for Molodtsov & Gurbich Pileup Parameters");
}
