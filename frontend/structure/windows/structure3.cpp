// The roughness and inclusions window: check boxes and lists write into STRedit at once,
// number boxes when "OK" is pressed; "OK" and "Cancel" redraw the structure file editor.

#include "frontend/structure/windows/structure3.hpp"

#include <exception>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace SE = Mod::StructureEditor;

namespace {

// Background of a number box whose text has been edited but not yet taken by Enter or "OK". Code
// that accepts a value sets the window colour after writing the text, so a Change raised by that
// write can't leave the mark behind.
constexpr forms::Color kChanged = SE::kChangedColour;

// Hands out a reference into the shared record, so an assignment through it changes STRedit at
// once. Take a copy where the values must hold still while handlers run, as Form_Load does.
Mod::RoughnessRec& rough() {
    return Mod::STRedit.Rough;
}
Mod::InclusionRec& incl() {
    return Mod::STRedit.Incl;
}

void cursorToEnd(forms::TextBox& b) {
    b.setSelStart(static_cast<int>(b.Text().size()));
}

// Enter and "OK" both read the number boxes through this one function, so a text gives the same
// number whichever way it is taken.
float valueOf(const forms::TextBox& b) {
    return static_cast<float>(vb::Val(b.Text()));
}

// The editor redrawn and showing the LE it showed before.
void redrawEditor(bool keepLE) {
    // With no editor loaded there is nothing to redraw; the changes already made to STRedit stand.
    if (!forms::isLoaded<Structure4>()) return;
    Structure4& editor = forms::the<Structure4>();
    // The shown LE is noted before the redraw, which may move the editor to another one, and is
    // put back afterwards when keepLE asks for it.
    const int k = editor.LElt;
    editor.ReDrawStructure4();
    if (keepLE) editor.DisplayLE(k);
}

}  // namespace

namespace {
// The window's height: its bottom row of buttons inside the client area.
constexpr float kHeight = 5850;
}  // namespace

// Builds the controls through layOut first and attaches the handlers afterwards. No handler exists
// while layOut runs, so the starting texts it writes mark no box as changed and the list items it
// adds reach no click code.
Structure3::Structure3()
    : Form("Structure3", true),
      Text4(*this, "Text4",
            [this](forms::Container& c, const std::string& n) {
                // The elements of this array live in two different frames, so the parent is looked
                // up at creation time: nextParent_ when layOut has set it, otherwise the array's
                // own container.
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label2(*this, "Label2", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Roughness & Inclusions");
    Move(0, 0, 6800, kHeight);
    layOut();
    // One handler serves the whole array: each element's closure keeps a reference to its own box
    // and asks for its index when clicked.
    Check1.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check1_Click(b.Index()); }; });
    Check2.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check2_Click(b.Index()); }; });
    Check3.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check3_Click(b.Index()); }; });
    Text4.onLoad([this](forms::TextBox& b) {
        b.Change = [&b] { b.setBackColor(kChanged); };
        b.KeyPress = [this, &b](int& key) { Text4_KeyPress(b.Index(), key); };
    });
    Text5.onLoad([this](forms::TextBox& b) {
        b.Change = [&b] { b.setBackColor(kChanged); };
        b.KeyPress = [this, &b](int& key) { Text5_KeyPress(b.Index(), key); };
    });
    Text6.onLoad([this](forms::TextBox& b) {
        b.Change = [&b] { b.setBackColor(kChanged); };
        b.KeyPress = [this, &b](int& key) { Text6_KeyPress(b.Index(), key); };
    });
    // The pointer is captured by value because the loop variable is gone by the time a Change
    // arrives; a captured reference would dangle.
    for (forms::TextBox* b : {&Text1, &Text2, &Text3}) b->Change = [b] { b->setBackColor(kChanged); };
    Text1.KeyPress = [this](int& key) { Text1_KeyPress(key); };
    Text2.KeyPress = [this](int& key) { Text2_KeyPress(key); };
    Text3.KeyPress = [this](int& key) { Text3_KeyPress(key); };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Combo3.KeyPress = [this](int& key) { Combo3_KeyPress(key); };
    Combo4.Click = [this] { Combo4_Click(); };
    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    Command2.Click = [this] { Command2_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int& cancel) { Form_Unload(cancel); };
}

void Structure3::layOut() {
    Frame6.Move(60, 60, 3420, 3840);
    Frame6.setCaption("Roughness");
    const char* const models[] = {"model 1", "model 2", "model 3", "model 4", "model 5",
                                  "density variation"};
    const char* const modelTips[] = {
        "Layers of varying thickness (similar to model4).  Local search only: PRF file modified",
        "Deformed substrate surface (layer thickness constant).  Needs dtheta set",
        "Rough substrate surface (similar to model5).  Needs dX and L.",
        "Rough or intermixed interface (similar to model1).  Local search only: PRF file modified",
        "Multilayers: equal intermixing at all interfaces (similar to model 3).  Needs dX and L.",
        "See QVR9 Manual section 13.6.  Local search only: PRF file modified"};
    // Fills two columns of three, top to bottom. Index 4 gives column 1 and row 1, so left 1560,
    // top 600, caption "model 5": the index is one less than the model's number, and index 5 is
    // the density variation.
    for (int i = 0; i < 6; ++i) {
        forms::CheckBox& b = Check2.add(i);
        b.Move(120 + 1440.0f * (i / 3), 300 + 300.0f * (i % 3), i / 3 ? 1800 : 1380, 270);
        b.setCaption(models[i]);
        b.setToolTipText(modelTips[i]);
    }
    Combo1.Move(120, 1260, 1560, 315);
    for (const char* d : {"(Default)", "Gauss", "Gamma"}) Combo1.AddItem(d);
    Combo1.setToolTipText(
        "Gauss roughness is fast,  Gamma roughness can be VERY slow.  Defaults to Gamma if "
        "Rough>20%. See QVR Manual 13.2");
    forms::Label* names[] = {&Label10, &Label11, &Label12};
    const char* const captions[] = {"dq", "dX", "L"};
    const char* const tips[] = {
        "Initial value of dtheta in degrees (Model2, Eq.14.2 in QVR9 Manual)",
        "initial value of dX in nm (models 3 & 5, Eq.14.3 in QVR9 Manual)",
        "Correlation Length in nm -  the size of surface structures in models 3 and 5 (Eq.14.3 "
        "in QVR9 Manual)"};
    // One index ties together the label, the Text6 box and the Check3 box of a row: 0 is dq, 1 is
    // dX, 2 is L. Form_Load, Check3_Click and "OK" depend on this order.
    for (int i = 0; i < 3; ++i) {
        const float top = 1740 + 360.0f * i;
        names[i]->Move(120, top + 30, 420, 240);
        names[i]->setCaption(captions[i]);
        names[i]->setToolTipText(tips[i]);
        forms::TextBox& t = Text6.add(i);
        t.Move(510, top, 630, 285);
        t.setText("0");
        t.setToolTipText(tips[i]);
        forms::CheckBox& c = Check3.add(i);
        c.Move(1200, top, 2130, 285);
        c.setCaption("constant during fit");
        c.setToolTipText("flag marking this parameter as variable or not");
    }
    // The angle's name in the symbol font, where "dq" reads as delta theta.
    Label10.setFontName("Symbol");
    Label9.Move(120, 2880, 3000, 480);
    Label9.setWordWrap(true);
    Label9.setCaption("You must read QVR9 Manual sect.13 for models + parameters!");

    Frame7.Move(3540, 60, 3140, 3840);
    Frame7.setCaption("Voids and Inclusions");
    Label3.Move(120, 330, 600, 240);
    Label3.setCaption("Type");
    Combo2.Move(780, 270, 1800, 315);
    for (const char* t : {"NONE", "SPHERES", "CYLINDERS"}) Combo2.AddItem(t);
    Combo2.setToolTipText("The inclusions can have spherical or cylindrical shapes");
    Combo3.Move(120, 660, 2940, 315);
    Combo3.setToolTipText(
        "The inclusion can be made of just one (or none) of the logical elements.  You can "
        "change the name of the LE (press Enter)");
    forms::Label* labels[] = {&Label4, &Label5, &Label6};
    forms::TextBox* boxes[] = {&Text1, &Text2, &Text3};
    const char* const sizeCaptions[] = {"Radius (nm)", "Height (nm)", "Organisation Factor"};
    const char* const sizeTexts[] = {"100", "1000", "1"};
    for (int i = 0; i < 3; ++i) {
        const float top = 1050 + 330.0f * i;
        labels[i]->Move(120, top + 30, 1680, 240);
        labels[i]->setCaption(sizeCaptions[i]);
        boxes[i]->Move(1860, top, 1200, 285);
        boxes[i]->setText(sizeTexts[i]);
    }
    Label6.setToolTipText(
        "{0.125, 1.0} This should be 1. Values below 1 are for readers of the paper that "
        "introduces the organisation factor only.");
    Frame3.Move(90, 2070, 3020, 840);
    Frame3.setCaption("Depth Range (1015atm/cm2)");
    Frame3.setToolTipText("These limits are the same as for the other logical elements");
    Frame2.Move(90, 2940, 3020, 840);
    Frame2.setCaption("Relative Concentration");
    Frame2.setToolTipText("These limits are the same as for the other logical elements");
    forms::Frame* rangeFrames[] = {&Frame3, &Frame2};
    // The label indices skip 1, so they can't be computed from the box index: boxes 0, 1, 2 and 3
    // go with labels 0, 2, 3 and 4.
    const int labelIndex[] = {0, 2, 3, 4};
    const char* const rangeTips[] = {
        "Thin film units.  0 (zero) defaults to \"no limitation\"",
        "Between 0 and 1.  0 (zero) defaults to no limitation"};
    for (int f = 0; f < 2; ++f) {
        // Must be set before the add calls below, since the factories given in the constructor
        // read it as each label and box is created.
        nextParent_ = rangeFrames[f];
        for (int k = 0; k < 2; ++k) {
            // Minimums get even indices and maximums odd ones: f = 1, k = 0 gives box 2, the
            // lowest concentration. Text4_KeyPress finds a box's partner from this numbering.
            const int i = 2 * f + k;
            Label2.add(labelIndex[i]).Move(120, 255 + 270.0f * k, 1500, 210);
            Label2(labelIndex[i]).setCaption(k == 0 ? "Minimum Value" : "Maximum Value");
            forms::TextBox& t = Text4.add(i);
            t.Move(1740, 225 + 270.0f * k, 1140, 270);
            // Box 3, the highest concentration, starts at 1; the other limits start at 0.
            t.setText(i == 3 ? "1" : "0");
            t.setToolTipText(rangeTips[f]);
        }
    }
    // Back to null, so that an element added later goes to the array's own container and not to
    // the last range frame.
    nextParent_ = nullptr;

    Frame1.Move(120, 3960, 6560, 960);
    Frame1.setCaption("Extra-pathlength (Gurbich) roughness");
    const char* const surface[] = {"Not used", "Standard deviation (nm)", "Separation (nm)"};
    const float surfaceLeft[] = {120, 1500, 1500};
    for (int i = 0; i < 3; ++i) {
        forms::CheckBox& c = Check1.add(i);
        // Boxes 1 and 2 stand at tops 270 and 600, level with Text5(0) and Text5(1), the values
        // they belong to.
        c.Move(surfaceLeft[i], 270 + 330.0f * (i == 2 ? 1 : 0), i == 0 ? 1260 : 2400, 285);
        c.setCaption(surface[i]);
    }
    for (int i = 0; i < 2; ++i) {
        forms::TextBox& t = Text5.add(i);
        t.Move(3960, 270 + 330.0f * i, 840, 285);
        t.setText("Text5");
    }
    Combo4.Move(120, 600, 1260, 315);
    // A filler entry: Form_Load clears this list and builds it from the profile's layers.
    Combo4.AddItem("Layer 99");
    Combo4.setToolTipText(
        "The average of all the surface layers down to the selected layer number is used: Layer "
        "1 always used.");
    Label7.Move(4920, 630, 1560, 240);
    Label7.setCaption("Separation (nm)");
    Label7.setToolTipText("Layer thickness considered for the algorithm (TFU)");
    Command2.Move(5580, 240, 840, 330);
    Command2.setCaption("Help");
    Command2.setToolTipText("Press to get an explanation of Gurbich roughness");

    const char* const commands[] = {"OK", "Exit", "Cancel"};
    const char* const commandTips[] = {
        "Update structure file editor",
        "Exit without further modifying structure file editor (Escape key)",
        "Exit discarding changes to structure file editor (Escape key)"};
    // The position in this list is the index Command1_Click branches on: 0 takes the number boxes,
    // 1 leaves, 2 restores the structure.
    for (int i = 0; i < 3; ++i) {
        forms::CommandButton& b = Command1.add(i);
        b.Move(3480 + 1080.0f * i, 5010, 1000, 345);
        b.setCaption(commands[i]);
        b.setToolTipText(commandTips[i]);
    }
    // Escape answers "Cancel".
    Command1(2).setCancel(true);
    Label1.Move(120, 5070, 3240, 240);
    Label1.setCaption("You must read QVR9 Manual sect.13");
}

// "OK" reads the text back, so what reaches the record is the number as displayed here, not v
// itself.
void Structure3::plainNumber(forms::TextBox& box, float v) {
    box.setText(SE::Plain(v));
    cursorToEnd(box);
}

// ---- load and unload ----

bool Structure3::LoadDisabled = false;

void Structure3::Form_Load() {
    // A disabled load stops before the snapshot is taken and before any control is filled, so
    // STRatLoad then holds nothing from STRedit.
    if (LoadDisabled) setEnabled(false);
    if (!Enabled()) return;
    try {
        Show();
        setHeight(kHeight);
        setWidth(6800);
        Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure3);
        RunWindows::applyPlace(*this, place, false);
        place.Open = true;
        setCaption("Voids, Inclusions & Roughness " + Mod::StructureName +
                   Mod::StructureUnsavedMark);
        Check1(0).setEnabled(true);
        // The snapshot that "Cancel" puts back; the destination comes first. It must precede the
        // control settings below, because their handlers already write into STRedit.
        Mod::AssignStructure(STRatLoad, Mod::STRedit);
        Combo1.setListIndex(rough().RoughDist);
        // A copy, not a reference: ticking a box below runs Check2_Click, which rewrites the live
        // record while the remaining fields are still to be read.
        const Mod::RoughnessRec r = rough();
        // The stored codes are not box indices. LayerModel 1, 4 and 6 belong to boxes 0, 3 and 5,
        // and Model35 1 and 5 to boxes 2 and 4. Check2_Click does the reverse mapping, so the two
        // must be changed together.
        if (r.LayerModel == 1) Check2(0).setValue(forms::vbChecked);
        if (r.LayerModel == 4) Check2(3).setValue(forms::vbChecked);
        if (r.LayerModel == 6) Check2(5).setValue(forms::vbChecked);
        if (r.Model2 != 0) Check2(1).setValue(forms::vbChecked);
        if (r.Model35 == 1) Check2(2).setValue(forms::vbChecked);
        if (r.Model35 == 5) Check2(4).setValue(forms::vbChecked);
        plainNumber(Text6(0), r.dq);
        plainNumber(Text6(1), r.dX);
        plainNumber(Text6(2), r.L);
        const std::int16_t fits[] = {r.dqFit, r.dXFit, r.LFit};
        for (int i = 0; i < 3; ++i) {
            // Set twice so that the handler writes the caption whatever the box held.
            Check3(i).setValue(fits[i] ? forms::vbUnchecked : forms::vbChecked);
            Check3(i).setValue(fits[i] ? forms::vbChecked : forms::vbUnchecked);
        }
        // Check1_Click returns at once for a disabled box, so the flags can be shown without
        // writing them back to the record. The caption it would have set is therefore written
        // here, and the visibility is settled at the end of the load.
        for (int i = 0; i <= 2; ++i) Check1(i).setEnabled(false);
        Check1(0).setValue(r.SurfaceOn ? forms::vbChecked : forms::vbUnchecked);
        Check1(1).setValue(r.SurfSDFit ? forms::vbChecked : forms::vbUnchecked);
        Check1(2).setValue(r.SurfSepFit ? forms::vbChecked : forms::vbUnchecked);
        Check1(0).setCaption(r.SurfaceOn ? "Used" : "Not used");
        for (int i = 0; i <= 2; ++i) Check1(i).setEnabled(true);
        plainNumber(Text5(0), r.SurfSD);
        plainNumber(Text5(1), r.SurfSep);

        int n = r.SurfLayers;
        Combo4.Clear();
        // This entry makes the list index equal to the number of layers: index 0 is none, index 3
        // is "Layer 3".
        Combo4.AddItem("No layers");
        for (int k = 1; k <= Mod::PRFfile.numLayers; ++k) Combo4.AddItem("Layer " + SE::Plain(k));
        // While the list is disabled Combo4_Click ignores selections, so the interim ones below
        // don't overwrite SurfLayers.
        Combo4.setEnabled(false);
        Combo4.setListIndex(0);
        if (Combo4.ListCount() > 1) Combo4.setListIndex(1);
        // The profile may have fewer layers than the structure asks for. With 3 layers the list
        // has 4 entries, so a stored 5 becomes 3.
        if (n > Combo4.ListCount() - 1) n = Combo4.ListCount() - 1;
        // Enabled again before the final selection, so that Combo4_Click can act on it and store
        // the limited number.
        Combo4.setEnabled(true);
        Combo4.setListIndex(n);
        if (Mod::PRFfile.PRFname.empty()) {
            Frame1.setCaption("Extra-pathlength (Gurbich) roughness; PRFfile currently does not exist");
            Mod::PRFfile.numLayers = 0;
        } else {
            Frame1.setCaption("Extra-pathlength (Gurbich) roughness; PRFfile is " +
                              Mod::PRFfile.PRFname);
        }

        // Copied for the same reason as the roughness record: choosing entries in Combo3 and
        // Combo2 below runs handlers that write to the live inclusion record.
        const Mod::InclusionRec in = incl();
        plainNumber(Text1, in.Radius);
        plainNumber(Text2, in.Height);
        plainNumber(Text3, in.OrgFactor);
        plainNumber(Text4(0), in.DepthMin);
        plainNumber(Text4(1), in.DepthMax);
        plainNumber(Text4(2), in.ConcMin);
        plainNumber(Text4(3), in.ConcMax);
        // A negative host leaves the list as it is. Otherwise entry 0 stands for voids and entry k
        // for logical element k, so HostLE serves directly as the list index.
        if (in.HostLE >= 0) {
            Combo3.Clear();
            Combo3.AddItem("Voids");
            Mod::TargetRecList& list = Mod::STRedit.TRL;
            for (int k = 1; k <= list.nLE; ++k) {
                Mod::LogEltRec& e = list.LogElt(k);
                // An element without a name is shown by its formula, or failing that by the name
                // of its molecule if MolIndex is within 1 to nMol. The result is stored back into
                // STRedit, while the snapshot taken earlier keeps the old name.
                std::string name = e.Name;
                if (name.empty()) name = e.Formula;
                if (name.empty() && e.MolIndex > 0 && e.MolIndex <= list.MRL.nMol)
                    name = list.MRL.Mol(e.MolIndex).Name;
                e.Name = name;
                Combo3.AddItem(name);
            }
            // A host beyond the last element falls back to the last entry: with 3 elements, a
            // stored 5 selects entry 3.
            Combo3.setListIndex(std::min<int>(in.HostLE, Combo3.ListCount() - 1));
        }
        // Comes after Combo3 is filled, because Combo2_Click selects the host in that list and
        // shows or hides the inclusion controls.
        Combo2.setListIndex(in.InclType);
        for (forms::TextBox* b : {&Text1, &Text5(0), &Text5(1)}) b->setBackColor(forms::vbWhite);
        // Needed even after the settings above: with no model ticked Check2_Click may not have run
        // at all, and Check1_Click was held off.
        ShowModelControls();
        ShowSurfaceControls();
    } catch (const std::exception&) {
        vb::MsgBox("Code Error", vb::vbInformation, "Structure3 error");
    }
}

void Structure3::Form_Unload(int&) {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::Structure3), false);
}

void Structure3::Structure3_Exit(std::int16_t&, std::int16_t&) {}

// ---- roughness ----

void Structure3::Check2_Click(int index) {
    // Also stops the nested calls caused by the loop below, which disables an excluded box before
    // it unticks it. Reversing those two steps would let the handler run again inside itself.
    if (!Check2(index).Enabled()) return;
    // Exclusions are rebuilt from nothing on each click: all boxes are released, then each model
    // still ticked shuts out its rivals. Unticking a model thus frees what it had blocked.
    for (int i = 0; i < 6; ++i) Check2(i).setEnabled(true);
    for (int i = 0; i < 6; ++i) {
        if (Check2(i).Value() != forms::vbChecked) continue;
        for (int x : SE::ExcludedModels(i)) {
            Check2(x).setEnabled(false);
            Check2(x).setValue(forms::vbUnchecked);
        }
    }
    bool any = false;
    for (int i = 0; i < 6; ++i) any = any || Check2(i).Value() == forms::vbChecked;
    Mod::RoughnessRec& r = rough();
    r.ModelsOn = vb::CBoolInt(any);
    // Only raised here, since surface roughness alone can also call for it; "OK" works it out
    // afresh from both sources.
    if (any) r.RoughAny = -1;
    const auto on = [this](int i) { return Check2(i).Value() == forms::vbChecked; };
    if (index == 1) {
        r.Model2 = static_cast<std::int16_t>(Check2(1).Value());
        Check3(0).setFontBold(r.Model2 != 0);
        Label10.setFontBold(r.Model2 != 0);
        Label10.setFontItalic(r.Model2 != 0);
    } else if (index == 2 || index == 4) {
        // Two boxes share this field: box 2 stores 1, box 4 stores 5, neither stores 0.
        r.Model35 = on(2) ? 1 : on(4) ? 5 : 0;
        for (int i : {1, 2}) Check3(i).setFontBold(r.Model35 > 0);
        for (forms::Label* l : {&Label11, &Label12}) {
            l->setFontBold(r.Model35 > 0);
            l->setFontItalic(r.Model35 > 0);
        }
    } else {
        // Boxes 0, 3 and 5 share one field. Ticking box 3 stores 4; with none of the three ticked
        // it becomes 0.
        r.LayerModel = on(0) ? 1 : on(3) ? 4 : on(5) ? 6 : 0;
    }
    ShowModelControls();
}

void Structure3::Check3_Click(int index) {
    // There is no Enabled test here, unlike in the other check box handlers, and Form_Load relies
    // on that to get the caption written.
    const std::int16_t v = static_cast<std::int16_t>(Check3(index).Value());
    Mod::RoughnessRec& r = rough();
    (index == 0 ? r.dqFit : index == 1 ? r.dXFit : r.LFit) = v;
    Check3(index).setCaption(v == 1 ? "varies during fit" : "constant during fit");
}

void Structure3::Combo1_Click() {
    // The list order is the stored code: 0 default, 1 Gauss, 2 Gamma. Reordering the items in
    // layOut would change the meaning of saved values.
    rough().RoughDist = static_cast<std::int16_t>(Combo1.ListIndex());
}

void Structure3::Check1_Click(int index) {
    forms::CheckBox& box = Check1(index);
    if (!box.Enabled()) return;
    const bool f = box.Value() == forms::vbChecked;
    Mod::RoughnessRec& r = rough();
    if (index == 0) {
        box.setCaption(f ? "Used" : "Not used");
        for (forms::Control* c : std::initializer_list<forms::Control*>{&Text5(0), &Text5(1), &Combo4, &Label7})
            c->setVisible(f);
        if (f) Mod::STRedit.RoughOn = -1;
        r.SurfaceOn = vb::CBoolInt(f);
    } else if (index == 1) {
        r.SurfSDFit = vb::CBoolInt(f);
        const std::string tip =
            std::string("Standard deviation of the surface layer roughness in nm: variation is") +
            (f ? "" : " not") + " allowed in local minimisation";
        box.setToolTipText(tip);
        Text5(0).setToolTipText(tip);
    } else {
        r.SurfSepFit = vb::CBoolInt(f);
        const std::string tip =
            std::string("Surface layer roughness asperity separation, in nm: variation is") +
            (f ? "" : " not") + " allowed in local minimisation";
        box.setToolTipText(tip);
        Text5(1).setToolTipText(tip);
    }
    // Reads SurfaceOn from the record, so it has to follow the assignment above.
    ShowSurfaceControls();
}

void Structure3::Combo4_Click() {
    if (!Combo4.Enabled()) return;
    const int n = Combo4.ListIndex();
    rough().SurfLayers = static_cast<std::int16_t>(n);
    Combo4.setToolTipText(SE::SurfaceLayersTip(n, Mod::PRFfile.numLayers));
    Label7.setCaption(SE::Plain(SE::LayersThickness(Mod::PRFfile, n)) + " TFU");
}

// ---- inclusions ----

void Structure3::Combo2_Click() {
    if (!Combo2.Enabled()) return;
    const int a = Combo2.ListIndex();
    Mod::StructureRec& s = Mod::STRedit;
    // Covers both "NONE" and an empty selection, whose index is -1.
    if (a <= 0) {
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &Label4, &Label5, &Label6, &Text1, &Text2, &Text3, &Frame2, &Frame3, &Combo3})
            c->setVisible(false);
        incl().InclType = 0;
        // The inclusion counts as one LE, and HasIncl makes sure it is counted once. From LEcount
        // 4, choosing spheres gives 5, changing to cylinders keeps 5, and "NONE" returns to 4.
        if (s.HasIncl) {
            s.HasIncl = 0;
            --s.LEcount;
        }
        return;
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Label4, &Text1, &Label6, &Text3})
        c->setVisible(true);
    // The height applies to cylinders only, which are type 2.
    Label5.setVisible(a == 2);
    Text2.setVisible(a == 2);
    Frame2.setVisible(true);
    Frame3.setVisible(true);
    Combo3.setVisible(true);
    incl().InclType = static_cast<std::int16_t>(a);
    if (Combo3.ListIndex() >= 0 && incl().HostLE < Combo3.ListCount())
        Combo3.setListIndex(incl().HostLE);
    if (!s.HasIncl) {
        s.HasIncl = -1;
        ++s.LEcount;
    }
    // The shared InclPar gets a copy of the record, and the boxes are refilled from it. A number
    // typed since the last "OK" is replaced when the type changes, because Enter alone doesn't
    // store it in the record.
    Mod::InclPar = incl();
    const Mod::InclusionRec& in = Mod::InclPar;
    plainNumber(Text1, in.Radius);
    plainNumber(Text2, in.Height);
    plainNumber(Text3, in.OrgFactor);
    plainNumber(Text4(0), in.DepthMin);
    plainNumber(Text4(1), in.DepthMax);
    plainNumber(Text4(2), in.ConcMin);
    plainNumber(Text4(3), in.ConcMax);
}

void Structure3::Combo3_Click() {
    // Remembered apart from the record so that "OK" can select the same entry again.
    HostChoice = static_cast<std::int16_t>(Combo3.ListIndex());
    incl().HostLE = HostChoice;
}

void Structure3::Combo3_KeyPress(int&) {}

// ---- number boxes ----

// Radius and height: a value that is not at least 0 becomes 0.
void Structure3::takeSize(forms::TextBox& box) {
    float v = valueOf(box);
    // Written as a negated test so that a NaN, which fails every comparison, also becomes 0; -5
    // becomes 0 too.
    if (!(v >= 0)) v = 0;
    plainNumber(box, v);
    box.setBackColor(forms::vbWindowBackground);
}

void Structure3::Text1_KeyPress(int& key) {
    if (key == 13) takeSize(Text1);
}

void Structure3::Text2_KeyPress(int& key) {
    if (key == 13) takeSize(Text2);
}

void Structure3::Text3_KeyPress(int& key) {
    if (key != 13) return;
    plainNumber(Text3, SE::OrganisationFactor(valueOf(Text3)));
    Text3.setBackColor(forms::vbWindowBackground);
}

void Structure3::Text4_KeyPress(int index, int& key) {
    if (key != 13) return;
    // Finds the other end of the range: 0 pairs with 1 and 2 with 3, so index 3 gives 2.
    const int p = index % 2 == 0 ? index + 1 : index - 1;
    float w = valueOf(Text4(p));
    float v = valueOf(Text4(index));
    SE::OrderInclusionRange(index, v, w);
    // Both ends are written back, since putting the pair in order can alter either of them. Only
    // the box where Enter was pressed loses its colour.
    plainNumber(Text4(p), w);
    plainNumber(Text4(index), v);
    Text4(index).setBackColor(forms::vbWindowBackground);
}

// The surface and model parameter boxes take any number on Enter.
void Structure3::takeNumber(forms::TextBox& b, const char* handler) {
    if (!b.Enabled()) return;
    try {
        const float v = valueOf(b);
        // The box is disabled while its text is replaced, and enabled again before SetFocus,
        // because a disabled control can't take the focus.
        b.setEnabled(false);
        b.setText(SE::Plain(v));
        b.setEnabled(true);
        // "OK" runs this for the model parameters even when no model is on and their boxes are
        // hidden; a hidden box can't be given the focus.
        if (b.Visible()) b.SetFocus();
        cursorToEnd(b);
        b.setBackColor(forms::vbWindowBackground);
    } catch (const std::exception&) {
        vb::MsgBox(std::string("Unexpected error:  Structure3.") + handler + ".KeyPress",
                   vb::vbOKOnly, " ");
    }
}

void Structure3::Text5_KeyPress(int index, int& key) {
    if (key == 13) takeNumber(Text5(index), "Text5");
}

void Structure3::Text6_KeyPress(int index, int& key) {
    if (key == 13) takeNumber(Text6(index), "Text6");
}

// ---- buttons ----

void Structure3::Command1_Click(int index) {
    // The range test comes first, so a wrong index never reaches the control array.
    if (index < 0 || index > 2 || !Command1(index).Enabled()) return;
    if (index == 0) {
        // "OK" acts as if Enter had been pressed in the boxes, so that limits and ordering are
        // applied before the texts are read below. The handlers take the key by reference, hence a
        // variable.
        int enter = 13;
        for (int i = 0; i <= 2; ++i) Text6_KeyPress(i, enter);
        Text1_KeyPress(enter);
        Text2_KeyPress(enter);
        Text3_KeyPress(enter);
        for (int i = 0; i <= 3; ++i) Text4_KeyPress(i, enter);
        Combo3_KeyPress(enter);
        // Selecting the entry runs Combo3_Click, which writes the host into the record. The test
        // keeps a choice beyond the end of the list from being selected.
        if (Combo3.ListCount() > 0 && HostChoice < Combo3.ListCount()) Combo3.setListIndex(HostChoice);
        Mod::StructureRec& s = Mod::STRedit;
        Mod::InclusionRec& in = s.Incl;
        // LEcount is left alone here, because Combo2_Click has already kept it in step with the
        // type.
        s.HasIncl = vb::CBoolInt(in.InclType > 0);
        in.Radius = valueOf(Text1);
        in.Height = valueOf(Text2);
        in.OrgFactor = valueOf(Text3);
        in.DepthMin = valueOf(Text4(0));
        in.DepthMax = valueOf(Text4(1));
        in.ConcMin = valueOf(Text4(2));
        in.ConcMax = valueOf(Text4(3));
        Mod::RoughnessRec& r = s.Rough;
        // The codes Check2_Click stores are not negative, so the sum is 0 only when no model is
        // chosen: 0 + 1 + 0 turns the models on.
        r.ModelsOn = vb::CBoolInt(r.LayerModel + r.Model2 + r.Model35 != 0);
        // Depends on ModelsOn, so it must come after the line above.
        r.RoughAny = vb::CBoolInt(r.SurfaceOn || r.ModelsOn);
        r.dq = valueOf(Text6(0));
        r.dX = valueOf(Text6(1));
        r.L = valueOf(Text6(2));
        r.SurfSD = valueOf(Text5(0));
        r.SurfSep = valueOf(Text5(1));
        // Redraws once the whole record is filled. The window stays open and the snapshot is not
        // renewed, so a later "Cancel" still goes back to the state at load.
        redrawEditor(true);
        for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4(0), &Text4(1), &Text4(2),
                                  &Text4(3), &Text6(0), &Text6(1), &Text6(2)})
            b->setBackColor(forms::vbWindowBackground);
    } else if (index == 1) {
        std::int16_t reply = 0, noQuery = 0;
        Structure3_Exit(reply, noQuery);
        // What the check boxes and lists took is in the editor's record; its list, which the
        // editor saves, shows it too, so that a save keeps the models the window showed.
        if (Mod::StructuresDiffer(Mod::STRedit, STRatLoad, false)) redrawEditor(true);
        // Leaving this way keeps what the check boxes and lists have stored, but numbers typed
        // since the last "OK" are dropped.
        Unload();
    } else {
        // Puts the snapshot over the live record, undoing the handlers' direct writes as well as
        // any "OK" since the load. It has to come before the redraw, which would otherwise show
        // the discarded values.
        Mod::AssignStructure(Mod::STRedit, STRatLoad);
        redrawEditor(false);
        Unload();
    }
}

void Structure3::Command2_Click() {
    vb::MsgBox(SE::UltraRoughnessHelp(), vb::vbOKOnly,
               " 'Roughness & inclusions' Help: ultra-roughness");
}

void Structure3::ShowSurfaceControls() {
    // Goes by the record and not by the check box, so callers must store the new state first.
    // Check1(0) is not in the list: it stays visible so that the roughness can be switched on
    // again.
    const bool on = rough().SurfaceOn != 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Label7, &Combo4, &Text5(0), &Text5(1), &Check1(1), &Check1(2)})
        c->setVisible(on);
}

void Structure3::ShowModelControls() {
    // Follows ModelsOn in the same way; the Check2 boxes are left out, so a model can still be
    // picked when none is active.
    const bool on = rough().ModelsOn != 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Label10, &Label11, &Label12, &Combo1, &Text6(0), &Text6(1), &Text6(2), &Check3(0),
             &Check3(1), &Check3(2)})
        c->setVisible(on);
}
