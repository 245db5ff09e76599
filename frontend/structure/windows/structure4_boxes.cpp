// The structure file editor's text boxes, its labels that act as buttons and its list click:
// each box is taken on Enter only, after its value has been bounded and written in its
// standard form.

#include <algorithm>
#include <exception>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/formula_check.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/molecule_text.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace SE = Mod::StructureEditor;

namespace {

// The background colour doubles as state: a box in this colour holds a change that has not been
// taken. leaveRange, HasUnsavedEdits and takeDensity read the colour back, so painting a box for
// looks alone would change what gets taken.
constexpr forms::Color kChanged = SE::kChangedColour;

void putCursorAtEnd(forms::TextBox& b, bool focus = true) {
    b.setSelStart(static_cast<int>(b.Text().size()));
    if (focus) b.SetFocus();
}

std::string lengthText(const forms::TextBox& b) {
    return SE::Plain(static_cast<float>(b.Text().size()));
}

// Whether the box is on show: it and every frame around it visible. A box in a hidden frame
// keeps its own visible flag, but the user can neither see nor type into it.
bool onShow(const forms::Control& c) {
    const forms::Control* at = &c;
    while (at) {
        if (!at->Visible()) return false;
        at = dynamic_cast<const forms::Control*>(&at->container());
    }
    return true;
}

// Marks the time a box that the user has left is taken: nothing then takes the keyboard.
struct LeavingBox {
    // The former flag is kept and put back rather than cleared, so a guard made inside another
    // leaves the outer one in force. The destructor also runs when takeRange throws.
    explicit LeavingBox(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~LeavingBox() { flag_ = was_; }
    LeavingBox(const LeavingBox&) = delete;
    LeavingBox& operator=(const LeavingBox&) = delete;
    bool& flag_;
    bool was_;
};

}  // namespace

// ---- range boxes ----

void Structure4::Text1_Change(int index) {
    Text1(index).setBackColor(kChanged);
}

void Structure4::Text1_KeyDown(int index, int& keyCode, int) {
    if (index < 0 || index > 5) return;
    forms::TextBox& box = Text1(index);
    if (!onShow(box) || !box.Enabled() || keyCode != 13) return;
    try {
        takeRange(index);
    } catch (const std::exception&) {
        // The box is left with "0", taken only by a further Enter.
        box.setEnabled(true);
        box.setText("0");
        box.SetFocus();
        MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
    }
}

// Takes a typed range when the user moves on without Enter. The colour test makes the call
// repeatable: a box that takeRange has already taken is back in the window colour and is passed
// over.
void Structure4::leaveRange(int i) {
    if (i < 0 || i > 5 || !isLoaded()) return;
    forms::TextBox& box = Text1(i);
    if (box.BackColor() != kChanged || !onShow(box) || !box.Enabled()) return;
    const LeavingBox left(leaving_);
    try {
        takeRange(i, true);
    } catch (const std::exception&) {
        box.setEnabled(true);
        MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
    }
}

bool Structure4::HasUnsavedEdits() {
    const Mod::StructureRec& s = Mod::STRedit;
    if (s.Unsaved != 0) return true;
    // A box the user typed into and did not leave yet, on show in its change colour, whose
    // value is not the one the structure holds (the editor's own filling of a box colours it
    // too, with the value it holds).
    auto typed = [](const forms::TextBox& box, float stored) {
        // Both sides pass through float and Plain, so only a change of value counts: a box reading
        // 1.50 against a stored 1.5 gives the same text twice and is not an edit.
        return box.BackColor() == kChanged && onShow(box) && box.Enabled() &&
               SE::Plain(static_cast<float>(vb::Val(box.Text()))) != SE::Plain(stored);
    };
    const bool inclusion = SE::IsInclusionLE(s, LElt);
    const bool ordinary = !inclusion && LElt >= 1 && LElt <= s.TRL.nLE;
    for (int i = 0; i <= 5; ++i) {
        float lo = 0, hi = 0;
        // Boxes 4 and 5 hold the thickness limits of the whole structure, so they are compared
        // whatever LElt stands at. Even boxes hold the lower limit of a pair, odd ones the upper.
        if (i >= 4) {
            lo = s.MinThick;
            hi = s.MaxThick;
        } else if (inclusion) {
            lo = i < 2 ? s.Incl.DepthMin : s.Incl.ConcMin;
            hi = i < 2 ? s.Incl.DepthMax : s.Incl.ConcMax;
        } else if (ordinary) {
            const Mod::LogEltRec& e = s.TRL.LogElt(LElt);
            lo = i < 2 ? e.DepthMin : e.ConcMin;
            hi = i < 2 ? e.DepthMax : e.ConcMax;
        } else {
            continue;
        }
        if (typed(Text1(i), i % 2 == 0 ? lo : hi)) return true;
    }
    if (const Mod::LogEltRec* e = shownLE())
        for (int i = 0; i <= 1; ++i)
            if (typed(Text2(i), i == 0 ? e->Density : e->Rho)) return true;
    return false;
}

void Structure4::takeTypedBoxes() {
    // Ranges go first because a density is taken through applyMolecule, which ends by displaying
    // the LE afresh; the ranges are read while their boxes still hold what was typed.
    for (int i = 0; i <= 5; ++i) leaveRange(i);
    for (int i = 0; i <= 1; ++i) leaveDensity(i);
}

void Structure4::takeRange(int i, bool leaving) {
    Mod::StructureRec& s = Mod::STRedit;
    // The other box of the same min and max pair: 2 gives 3, and 5 gives 4.
    const int p = i % 2 == 0 ? i + 1 : i - 1;
    forms::TextBox& box = Text1(i);
    // While the box is disabled, Text1_KeyDown and leaveRange turn back at once, so its own
    // rewriting cannot start a second take. An exception leaves it disabled, and the callers'
    // catch blocks enable it again.
    box.setEnabled(false);
    const bool inclusion = SE::IsInclusionLE(s, LElt);
    float* pair[2] = {nullptr, nullptr};
    int line = 0;
    if (i >= 4) {
        pair[0] = &s.MinThick;
        pair[1] = &s.MaxThick;
    } else if (inclusion) {
        Mod::InclusionRec& in = s.Incl;
        pair[0] = i < 2 ? &in.DepthMin : &in.ConcMin;
        pair[1] = i < 2 ? &in.DepthMax : &in.ConcMax;
        line = 3 * LElt + (i < 2 ? 2 : 3);
    } else {
        if (LElt < 1 || LElt > s.TRL.nLE) throw std::out_of_range("no such logical element");
        Mod::LogEltRec& e = s.TRL.LogElt(LElt);
        if (i >= 2 && e.ConcMax == 0) e.ConcMax = 1;
        pair[0] = i < 2 ? &e.DepthMin : &e.ConcMin;
        pair[1] = i < 2 ? &e.DepthMax : &e.ConcMax;
        line = 3 * LElt + (i < 2 ? 0 : 1);
    }
    const SE::RangeEntry r = SE::BoundRange(i, box.Text(), *pair[0], *pair[1]);
    if (r.partnerMoved) Text1(p).setText(r.partnerText);
    // Enter shows a corrected value first and takes it with the next Enter; a box the user
    // has left takes the value it shows at once.
    const bool standard = leaving || r.asTyped;
    box.setText(r.text);
    box.setEnabled(true);
    if (!leaving) putCursorAtEnd(box);
    // On this return the list line is unchanged and the box keeps the change colour its new text
    // gave it, so leaveRange can still take the value if no second Enter comes.
    if (!standard) return;

    *pair[0] = r.min;
    *pair[1] = r.max;
    *pair[i % 2] = r.value;
    if (i >= 4) {
        List1.setList(0, SE::ThicknessLine(s.MinThick, s.MaxThick));
        if (s.MaxThick <= 0) {
            Command2.setVisible(true);
            Label2(5).setVisible(false);
            Text1(5).setVisible(false);
        }
    } else {
        if (line >= List1.ListCount()) throw std::out_of_range("no such list line");
        // A concentration line keeps the word d that the LE's limits carry.
        const bool concLine = !inclusion && i >= 2;
        List1.setList(line, concLine ? SE::ConcLine(s.TRL.LogElt(LElt))
                                     : SE::RangeLine(*pair[0], *pair[1]));
        Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
        if (inclusion && rough && rough->isOpen()) {
            rough->setRangeText(i, box.Text());
            rough->setRangeText(p, Text1(p).Text());
        }
    }
    MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
    box.setBackColor(forms::vbWindowBackground);
    Text1(p).setBackColor(forms::vbWindowBackground);
}

// ---- molecule box ----

void Structure4::Text3_Change() {
    Text3.setBackColor(kChanged);
}

void Structure4::moleculeKeyUpdates() {
    Label1.setCaption(lengthText(Text3));
    setNormaliseLabel();
    Text3.setBackColor(forms::vbWindowBackground);
    Text2(0).setBackColor(forms::vbWindowBackground);
    Text2(1).setBackColor(forms::vbWindowBackground);
    // The argument tells whether the edit matches the saved file, not whether it is unsaved: other
    // calls pass the result of StructuresMatch. A key in the molecule is counted as a change
    // without comparing.
    MarkStr4Unsaved(false);
}

// Handles a key before the box gets it, so setting keyAscii to 0 swallows the key. Other methods,
// such as takeDensity, check and the label clicks, call it with 13 to have the text now in the box
// taken.
void Structure4::Text3_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        applyMolecule();
        return;
    }
    if (!SE::MoleculeKeyAccepted(keyAscii)) {
        keyAscii = 0;
        return;
    }
    moleculeKeyUpdates();
}

void Structure4::applyMolecule() {
    Mod::StructureRec& s = Mod::STRedit;
    // The inclusion LE and the roughness entry have no molecule to take.
    if (SE::IsInclusionLE(s, LElt) || LElt < 1 || LElt > s.TRL.nLE) return;
    const std::string text = Mod::Trim(Text3.Text());
    std::string parsed = text;
    Mod::MoleculeRec m;
    std::int16_t P = 0;
    std::vector<Mod::MoleculeBox> held;
    const std::int32_t code = Mod::Parse_MolHeld(parsed, m, P, held);
    if (code > 0) {
        // One report for the Enter: the parser's own boxes would only say the same again.
        const int caret = Text3.SelStart();
        vb::MsgBox(Mod::MoleculeReport("Error in molecule " + text + ":  Parse_Mol error code = " +
                                           Mod::MolErrorText(code),
                                       held),
                   vb::vbOKOnly, "Structure4.Text3_KeyPress error");
        if (Text3.Visible() && Text3.Enabled()) {
            Text3.SetFocus();
            Text3.setSelStart(std::min<int>(caret, static_cast<int>(Text3.Text().size())));
        }
        return;
    }
    Mod::ShowHeldBoxes(held);
    s.Unsaved = -1;
    // AssignLE2Target gets the whole of s as well as the inclusion, so the inclusion is passed as
    // a copy and not as a reference into the record being changed.
    const Mod::InclusionRec incl = s.Incl;
    Mod::AssignLE2Target(m, s, LElt, incl, 0);
    const int r = 3 * LElt - 1;
    if (r < 0 || List1.ListCount() < r + 1 || LElt > s.TRL.nLE) {
        vb::MsgBox("Code error", vb::vbOKOnly, "Structure4.Text3_KeyPress error");
        return;
    }
    Mod::LogEltRec& e = s.TRL.LogElt(LElt);
    List1.setList(r, SE::MoleculeLine(e, true));
    // The line as the reader takes it from the list, so that a molecule typed back to its
    // saved text leaves the record as saved.
    std::string blank;
    e.Line = Mod::SqueezeChar(List1.List(r), blank);
    // DisplayLE comes before moleculeKeyUpdates because filling the molecule box gives it the
    // change colour, which the second call then clears.
    DisplayLE(LElt);
    moleculeKeyUpdates();
}

// ---- density boxes ----

void Structure4::Text2_KeyPress(int index, int& keyAscii) {
    DecimalTyping = false;
    forms::TextBox& box = Text2(index);
    const std::string text = box.Text();
    const bool atEnd = box.SelStart() == static_cast<int>(text.size());
    // A decimal part under way does not change the value yet: "2." and "2.0" both read as 2. The
    // flag makes Text2_Change leave the text alone, and the colour records that the conversion is
    // still owed. The next key clears the flag unless it is another such point or zero.
    if (keyAscii == '.' || (keyAscii == '0' && atEnd && text.find('.') != std::string::npos)) {
        DecimalTyping = true;
        box.setBackColor(kChanged);
        return;
    }
    if (keyAscii != 13) return;
    if (takeDensity()) putCursorAtEnd(Text2(index));
}

bool Structure4::takeDensity() {
    for (int i = 0; i <= 1; ++i)
        Text2(i).setText(vb::ShortTextDouble(vb::Val(Text2(i).Text())));
    // A box still in the change colour holds a value that Text2_Change has not converted, so the
    // two densities may disagree and neither is taken.
    if (Text2(0).BackColor() == kChanged || Text2(1).BackColor() == kChanged) return false;
    const Mod::LogEltRec* e = shownLE();
    if (!e) return false;
    // The density is taken as the last word of the molecule text: a formula Si 1 O 2 with 6.6 in
    // the box becomes Si 1 O 2 6.6 and goes through the same parser as typed text. Only Text2(0)
    // is read, since a value typed in Text2(1) has already been converted into it.
    Text3.setText(e->Formula + " " + Text2(0).Text());
    int enter = 13;
    Text3_KeyPress(enter);
    return true;
}

// A density differs from the LE's when it is still pale orange (a decimal part being typed)
// or reads as another value than the one shown for the LE.
bool Structure4::densityTyped(int i) {
    const Mod::LogEltRec* e = shownLE();
    if (!e) return false;
    const forms::TextBox& box = Text2(i);
    const float stored = i == 0 ? e->Density : e->Rho;
    return box.BackColor() == kChanged ||
           SE::Plain(static_cast<float>(vb::Val(box.Text()))) != SE::Plain(stored);
}

void Structure4::leaveDensity(int i) {
    if (i < 0 || i > 1 || !isLoaded()) return;
    forms::TextBox& box = Text2(i);
    if (!onShow(box) || !box.Enabled() || !densityTyped(i)) return;
    const LeavingBox left(leaving_);
    // The decimal part typed last is complete now.
    DecimalTyping = false;
    // Text2_Change turned back while DecimalTyping was set, so it is called by hand to convert the
    // finished value and clear the colour; without it takeDensity would refuse the box.
    if (box.BackColor() == kChanged) Text2_Change(i);
    takeDensity();
}

void Structure4::Text2_Change(int index) {
    forms::TextBox& box = Text2(index);
    // Disabling a box is the lock against re-entry: the setText calls below would otherwise start
    // this handler again, and the two densities would go on converting each other.
    if (!box.Enabled() || DecimalTyping) return;
    Mod::MoleculeRec m;
    std::int16_t P = 0;
    std::string text3 = Text3.Text();
    // The molecule box is reported on its own Enter, not at each key of a density.
    std::vector<Mod::MoleculeBox> held;
    if (Mod::Parse_MolHeld(text3, m, P, held) > 0 || m.nSMol > 1) return;
    box.setEnabled(false);
    const std::string text = box.Text();
    const float v = static_cast<float>(vb::Val(text));
    const std::string trimmed = Mod::Trim(text);
    // Text such as 0.0 or 2.50 would lose its last digits if rewritten in standard form between
    // two keys, so it is let through as it stands. Text such as 2.5x is cut back to what Val
    // reads, 2.5.
    const bool typing = !text.empty() && (text.front() == '0' || text.back() == '0' ||
                                          text.back() == '.');
    if (trimmed != SE::Plain(v) && !typing) {
        box.setText(SE::Plain(v));
        box.setEnabled(true);
        putCursorAtEnd(box, !leaving_);
        return;
    }
    Mod::SMolRec& sm = m.SMol(1);
    forms::TextBox& other = Text2(1 - index);
    other.setEnabled(false);
    other.setBackColor(forms::vbWindowBackground);
    if (index == 0) {
        sm.Density = v;
        sm.Rho = static_cast<float>(Mod::Density2Rho(sm));
        other.setText(SE::Plain(sm.Rho));
    } else {
        sm.Rho = v;
        sm.Density = static_cast<float>(Mod::Rho2Density(sm));
        other.setText(SE::Plain(sm.Density));
    }
    other.setSelStart(0);
    other.setSelLength(static_cast<int>(other.Text().size()));
    other.setEnabled(true);
    box.setBackColor(forms::vbWindowBackground);
    box.setEnabled(true);
    putCursorAtEnd(box, !leaving_);
}

// ---- labels ----

void Structure4::Label6_Click() {
    // The caption is the state: "N" normalises, otherwise the text kept in ShownMolText is put
    // back. That text is saved before the box is overwritten, and a molecule that does not parse
    // leaves box, caption and saved text alone.
    if (Label6.Caption() == "N") {
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        std::string text = Text3.Text();
        std::vector<Mod::MoleculeBox> held;
        const std::int32_t code = Mod::Parse_MolHeld(text, m, P, held);
        if (code > 0) {
            vb::MsgBox(Mod::MoleculeReport(Mod::MolErrorText(code), held), vb::vbOKOnly);
            return;
        }
        Mod::ShowHeldBoxes(held);
        Label6.setCaption("R");
        Label6.setToolTipText(
            "Press this button to revert to the previous unnormalised values for the molecule "
            "in the textbox");
        ShownMolText = Text3.Text();
        SE::NormaliseMolecule(m);
        Text3.setText(m.Formula);
    } else {
        setNormaliseLabel();
        Text3.setText(ShownMolText);
    }
    int enter = 13;
    Text3_KeyPress(enter);
    Label1.setCaption(lengthText(Text3));
}

void Structure4::Label7_Click(int index) {
    // Warnings stay quiet for the click only.
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(false);
    try {
        const Mod::LogEltRec* e = shownLE();
        // Copied now, because the Enter below changes the record e points to, and this former
        // formula is what ShownMolText gets at the end. A click with index 1 therefore swaps the
        // two texts, and a second one swaps them back.
        const std::string m = e ? e->Formula : std::string();
        bool apply = e != nullptr;
        if (apply && index == 0) {
            setNormaliseLabel();
            std::string t = m;
            Mod::MoleculeRec mol;
            std::int16_t P = 0;
            apply = Mod::MakeSMolAtCursor(t, Text3.SelStart()) && Mod::Parse_Mol(t, mol, P) <= 0;
            if (apply) Text3.setText(t);
        } else if (apply && index == 1) {
            Text3.setText(ShownMolText);
        } else if (apply && index == 2) {
            setNormaliseLabel();
            std::string t = m;
            Mod::MoleculeRec mol;
            std::int16_t P = 0;
            const std::int32_t code = Mod::Parse_Mol(t, mol, P);
            if (code > 0) {
                vb::MsgBox(Mod::MolErrorText(code), vb::vbOKOnly);
                apply = false;
            } else if (mol.nSMol <= 1) {
                Label7(2).setEnabled(false);
            } else {
                Text3.setText(SE::JoinedText(mol));
            }
        }
        if (apply) {
            int enter = 13;
            Text3_KeyPress(enter);
            ShownMolText = m;
            Label1.setCaption(lengthText(Text3));
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error (Label7_click Error1):  do you need to normalise?",
                   vb::vbOKOnly, " ");
    }
    Mod::SetWarningsShown(shown);
}

void Structure4::Label4_Click() {
    if (!Label4.Enabled()) return;
    const bool spheres = Label4.Caption() == "CylIncl";
    Label4.setCaption(InclShapeNames[spheres ? 0 : 1]);
    const std::string tip =
        std::string("QVRv9 Manual 14.2: If this box is checked the logical element is: ") +
        (spheres ? "Spherical Inclusions" : "Cylindrical Inclusions");
    Label3(3).setToolTipText(tip);
    Check1(3).setToolTipText(tip);
    Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
    if (!rough || !rough->enabled()) return;
    rough->show();
    rough->setInclusionType(spheres ? 1 : 2);
    rough->ok();
}

// ---- formula file box ----

void Structure4::Text6_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    std::string name = Mod::Trim(Text6.Text());
    for (;;) {
        if (!name.empty() && Mod::FileExists(name, 1)) {
            if (Mod::checkFormula(name)) Text6.setText(name);
            return;
        }
        platform::setCurrentDirectory(Mod::FilePath);
        // CancelError makes ShowOpen throw when the user cancels, and that ends the loop. A picked
        // name goes round again and must pass the same existence test; only a name that
        // checkFormula accepts is written to the box.
        CommonDialog1.CancelError = true;
        CommonDialog1.DialogTitle = "Browse for Formula File";
        CommonDialog1.Flags = 0;
        try {
            CommonDialog1.ShowOpen();
        } catch (const forms::VbError&) {
            Mod::ShowWarning("Browsing cancelled for Formula file",
                             "Structure4.Text6_KeyPress warning");
            return;
        }
        if (!CommonDialog1.FileTitle.empty()) name = Mod::Trim(CommonDialog1.FileTitle);
    }
}

// ---- list ----

void Structure4::List1_Click() {
    // The editor's commands disable the list while they rewrite it, so selections made by the
    // program in that time do not change LElt here.
    if (!List1.Enabled()) return;
    LElt = static_cast<std::int16_t>(SE::ListClickLE(List1.ListIndex(), Mod::STRedit.LEcount));
    DisplayLE(LElt);
}
