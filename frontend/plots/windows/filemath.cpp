/*
 * Lets the user combine two spectra, or alter one, by a chosen operator within chosen regions, and
 * keeps the result in a shared buffer that can be saved, added to the sample or used as an operand
 * again. Picking a file fills its charge and live time boxes; a change of charge, tick or operator
 * passes through Option2_Click, which works out the combined values. Apply gathers the form's
 * state into one input record for Mod::MathApply, then refreshes the option lists, the spectra
 * viewer and the ticked regions. The arithmetic and the buffer live in Mod, so the result outlasts
 * the window. Handlers set controls that have handlers of their own, so the order of assignments
 * matters throughout.
 */
#include "frontend/plots/windows/filemath.hpp"

#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/buffer_file.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

// Caption the buffer's option takes in both file lists after a successful Apply; the same text
// goes to the polynomial fit's list of sources.
const char* const kFileMathData = "File Math Data";
// Slots in SpectraStyles, whose Shown flag decides whether the buffer or the fit can be chosen.
// They are not option indexes: in the file lists the same two stand at 6 and 7.
constexpr int kFileMathSlot = 21;
constexpr int kPolyFitSlot = 22;

// Returned by reference, because Form_Load and the Unloaded handler both write to the stored
// record.
Mod::WindowRectRec& place() { return Mod::WindowRect(Mod::Win::FileMath); }

// Null while the spectra window is not loaded, so callers must test the result before using it.
Plotspectra* viewer() { return forms::isLoaded<Plotspectra>() ? &forms::the<Plotspectra>() : nullptr; }

// A loaded viewer's own flag wins; without one the flag kept in SpecPlotKeep answers.
bool viewerNormalises() {
    const Plotspectra* p = viewer();
    return p ? p->Normflag : Mod::SpecPlotKeep.Normflag;
}

// Reads the text as a number and writes it back, giving one spelling per value.
// rewriteOperandBoxes relies on a second pass leaving the text unchanged.
std::string plainOf(const std::string& text) { return Mod::Trim(vb::StrDouble(vb::Val(text))); }

// Looks at indexes 0 to last inclusive. With nothing selected it answers 0, so callers cannot tell
// that from the first option being chosen; for the operators it means "+".
int firstSelected(const forms::ControlArray<forms::OptionButton>& options, int last) {
    for (int i = 0; i <= last; ++i)
        if (options(i).Value()) return i;
    return 0;
}

// A value's name, its box and its unit in one row.
void labelled(forms::Label& label, forms::TextBox& box, forms::Label& unit, const std::string& caption,
              const std::string& unitText, float left, float top) {
    // The box starts 1080 and the unit 2040 to the right of the label: with left at 360 they stand
    // at 1440 and 2400.
    label.Move(left, top + 30, 1020, 240);
    label.setCaption(caption);
    box.Move(left + 1080, top, 900, 285);
    box.setText("10.0");
    unit.Move(left + 2040, top + 30, 480, 240);
    unit.setCaption(unitText);
}

}  // namespace

// Controls get their captions and starting values first and their handlers last, so the values set
// while building do not run handlers that expect a complete form.
FileMath::FileMath() : Form("FileMath", /*mdiChild=*/true) {
    setCaption("File Math");
    Move(0, 0, 7000, 6550);

    // ---- File A ----
    Frame1.Move(60, 0, 2250, 3330);
    Frame1.setCaption("File A");
    Frame1.setToolTipText("Binary or unary operation is applied to selected file");
    const char* specials[3] = {"File Math Data", "Polynomial Fit", "Constant"};
    for (int i = 0; i <= 8; ++i) {
        forms::OptionButton& o = Option1.add(i);
        o.Move(120, 240 + 240 * i, 2040, 240);
        // Indexes 0 to 5 are the spectra; 6 to 8 take their captions from specials, so 7 reads
        // specials[1], "Polynomial Fit".
        o.setCaption(i < 6 ? "Spectrum " + std::to_string(i + 1) : specials[i - 6]);
    }
    Frame4.Move(120, 2460, 2010, 600);
    Frame4.setCaption("Constant");
    Text2.Move(120, 240, 1770, 285);
    Text2.setText("0.0");

    // ---- the operator ----
    Frame2.Move(2370, 0, 690, 2010);
    Frame2.setCaption("Op");
    Frame2.setToolTipText("Binary or Unary operations");
    // The order is a contract: indexes 0 to 3 need two files and 4 to 6 only File A. Option2_Click
    // separates them by op < 4, and the index itself is passed on as the operation.
    const char* ops[7] = {"+", "-", "*", "/", "P", "Z", "1"};
    const char* opTips[7] = {"File A + File B in RoIs specified", "File A -  File B in RoIs specified",
                             "File A * File B in RoIs specified", "File A / File B in RoIs specified",
                             "No negative values (truncate at zero) (unary operator)",
                             "Zero the File A values in the RoIs specified (unary operator)",
                             " Make unity (zero outside RoI) (unary operator)"};
    for (int i = 0; i < 7; ++i) {
        forms::OptionButton& o = Option2.add(i);
        o.Move(120, 240 + 240 * i, 540, 240);
        o.setCaption(ops[i]);
        o.setToolTipText(opTips[i]);
    }

    // ---- File B ----
    Frame3.Move(3120, 0, 2250, 3330);
    Frame3.setCaption("File B");
    Frame3.setToolTipText("Binary operation is applied to selected file");
    for (int i = 0; i <= 10; ++i) {
        forms::OptionButton& o = Option3.add(i);
        // Eleven rows of 195 end at 240 + 11 * 195 = 2385, just above the constant's frame at
        // 2460; File A's taller rows of 240 would not fit here.
        o.Move(120, 240 + 195 * i, 2040, 195);
        o.setCaption(i < 6 ? "Spectrum " + std::to_string(i + 1)
                     : i < 9 ? specials[i - 6]
                     : i == 9 ? "Sum all spectra" : "Include FileMath");
    }
    Frame5.Move(120, 2460, 2010, 600);
    Frame5.setCaption("Constant");
    Text3.Move(120, 240, 1770, 285);
    Text3.setText("0.0");
    // Indexes 0 to 8 mean the same in both file lists, so one loop can serve both; 9 and 10 exist
    // only for File B.
    for (auto* options : {&Option1, &Option3}) {
        for (int i = 0; i < 6; ++i)
            (*options)(i).setToolTipText("Select this file to be operated on by binary or unary operator");
        (*options)(6).setToolTipText("Select the FileMath file to be operated on by binary or unary operator");
        (*options)(7).setToolTipText("Select the PolyFit file to be operated on by binary or unary operator");
        (*options)(8).setToolTipText("Select a constant value to be operated on by binary or unary operator");
    }
    Option3(9).setToolTipText("Sum all assigned spectra in QVRcontrol list in Full RoI");
    Option3(10).setToolTipText(
        "Cumulate all assigned spectra in QVRcontrol list with FileMath spectrum in Full RoI");
    for (forms::TextBox* t : {&Text2, &Text3})
        t->setToolTipText("Specify a constant value to be operated on by binary or unary operator");

    // ---- the regions ----
    Frame6.Move(5430, 0, 1440, 2010);
    Frame6.setCaption("RoIs");
    Frame6.setToolTipText("Select the RoIs in which you want the FileMath operation to occur");
    // Boxes 0 to 5 are the regions and 6 is "Full", the index the click handler treats as the
    // opposite of the others.
    for (int r = 0; r <= 6; ++r) {
        forms::CheckBox& c = Check1.add(r);
        c.Move(120, 240 + 240 * r, 1200, 240);
        c.setCaption(r < 6 ? "ROI " + std::to_string(r) : "Full");
    }
    Check1(6).setToolTipText("Full spectrum (don't need to define RoI for this option)");

    // ---- the operands' charges and live times ----
    Frame9.Move(60, 3390, 6810, 960);
    Frame9.setCaption("Parameters from selected Spectra");
    // All eight labels must exist before labelled uses them: 0 to 3 hold the names, 4 to 7 the
    // units. The left column belongs to File A, the right one to File B.
    for (int k = 0; k < 8; ++k) Label1.add(k);
    labelled(Label1(0), Text4, Label1(4), "Charge:", "uC", 360, 240);
    labelled(Label1(1), Text5, Label1(5), "Charge:", "uC", 3420, 240);
    labelled(Label1(2), Text8, Label1(6), "LTime:", "secs", 360, 570);
    labelled(Label1(3), Text9, Label1(7), "LTime:", "secs", 3420, 570);
    Check2.Move(90, 240, 240, 285);
    Check3.Move(3150, 240, 240, 285);
    Check5.Move(90, 570, 240, 285);
    Check6.Move(3150, 570, 240, 285);
    // Bare tick boxes: the charge or live time beside each is what they take in.
    for (forms::CheckBox* c : {&Check2, &Check3, &Check5, &Check6}) {
        c->setCaption("");
        // Both charges count towards the combined one until the user unticks one.
        c->setValue(forms::vbChecked);
    }
    for (forms::CheckBox* c : {&Check2, &Check3})
        c->setToolTipText("Check box if you want combined charge to use this value");
    for (forms::CheckBox* c : {&Check5, &Check6})
        c->setToolTipText("Live time of this file (the combined live time follows the charge ticks)");
    for (forms::TextBox* t : {&Text4, &Text5}) t->setToolTipText("Live charge in data file");
    for (forms::TextBox* t : {&Text8, &Text9}) t->setToolTipText("Live time in data file");

    // ---- executing ----
    Frame7.Move(60, 4410, 3420, 1290);
    Frame7.setCaption("Execute the operation");
    Command1.Move(120, 240, 1200, 330);
    Command1.setCaption("Apply");
    Command1.setToolTipText("Do the operation and put result iin the FileMath buffer");
    Command2.Move(1440, 240, 1200, 330);
    Command2.setCaption("Quit");
    Command2.setToolTipText("Close and exit window");
    // Each box stands in the blanks its label's caption leaves between name and unit.
    Label3.Move(120, 660, 3240, 240);
    Label3.setCaption("Combined Charge:                     uC");
    Text6.Move(1740, 630, 840, 285);
    Text6.setText("10.0");
    Label7.Move(120, 960, 3240, 240);
    Label7.setCaption("Combined LTime:                      secs");
    Text7.Move(1740, 930, 840, 285);
    Text7.setText("10.0");
    // A text box and a label are different types; casting both to their common base lets one list
    // hold them.
    for (forms::Control* c : {static_cast<forms::Control*>(&Text6), static_cast<forms::Control*>(&Label3)})
        c->setToolTipText("Live Charge in FileMath file resulting from FileMath operation");
    for (forms::Control* c : {static_cast<forms::Control*>(&Text7), static_cast<forms::Control*>(&Label7)})
        c->setToolTipText("Live Time in FileMath file resulting from FileMath operation");

    // ---- storing the buffer ----
    Frame8.Move(3540, 4410, 3330, 1290);
    Frame8.setCaption("Storing the FileMath buffer");
    Frame8.setToolTipText(
        "The FileMath operation puts the result in the FileMath buffer: this can be stored as a "
        "spectrum that can be used again");
    Command3.Move(120, 240, 1020, 330);
    Command3.setCaption("Save As:");
    Command3.setToolTipText("Write the FileMath buffer into the file named beside");
    Text1.Move(1200, 255, 1740, 285);
    Text1.setText("");
    Text1.setToolTipText("Enter a valid filename here or press the F button");
    Label6.Move(3000, 285, 240, 240);
    Label6.setCaption("F");
    Label6.setToolTipText("Click to select SaveAs filename from QVRcontrol");
    Check4.Move(120, 630, 2280, 285);
    Check4.setCaption("and add to sample list");
    Check4.setToolTipText(
        "When SaveAs button is pressed the filoe is added to the spectrum list in the QVRcontrol "
        "window");
    Label5.Move(120, 960, 1500, 240);
    Label5.setCaption("Assign Charge");
    Label5.setToolTipText("Write the combined charge into the batch for the file named above");
    for (forms::Label* l : {&Label5, &Label6}) {
        l->setForeColor(forms::RGB(0, 0, 255));
        l->setFontUnderline(true);
    }

    Label4.Move(60, 5790, 2400, 240);
    Label4.setCaption("Zero File Math Data");
    Label4.setForeColor(forms::RGB(0, 0, 255));
    Label4.setFontUnderline(true);
    Label4.setToolTipText(
        "The FileMathData array persists until you exit Talvo.  This button zeros FileMathData and "
        "FileMathData.Charge");

    // One method serves the whole array, told apart by Index. The handler holds a reference to its
    // element, so elements must stay where they are while the form lives.
    Option1.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option1_Click(o.Index()); }; });
    Option2.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option2_Click(o.Index()); }; });
    Option3.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option3_Click(o.Index()); }; });
    Check1.onLoad([this](forms::CheckBox& c) { c.Click = [this, &c] { Check1_Click(c.Index()); }; });
    Check2.Click = [this] { recombine(); };
    Check3.Click = [this] { recombine(); };
    // Any write to these boxes, by the user or by code, recombines the values. The live time boxes
    // have no such handler, so code that sets them must trigger the combining itself.
    Text4.Change = [this] { recombine(); };
    Text5.Change = [this] { recombine(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Command3.Click = [this] { Command3_Click(); };
    Label4.Click = [this] { Label4_Click(); };
    Label5.Click = [this] { Label5_Click(); };
    Label6.Click = [this] { Label6_Click(); };
    Load = [this] { Form_Load(); };
    // Stores the position, rounded to whole units, for Form_Load to restore, and marks the window
    // closed.
    Unloaded = [this](int&) {
        Mod::WindowRectRec& rect = place();
        rect.Left = static_cast<std::int32_t>(std::lround(Left()));
        rect.Top = static_cast<std::int32_t>(std::lround(Top()));
        rect.Open = false;
    };
}

// Restores the position, offers only the operands that exist, then makes the starting selection.
void FileMath::Form_Load() {
    setWidth(7000);
    setHeight(6550);
    Mod::WindowRectRec& rect = place();
    // A stored zero counts as no position and leaves the coordinate as the constructor set it.
    // Left and Top are judged separately.
    if (rect.Left) setLeft(static_cast<float>(rect.Left));
    if (rect.Top) setTop(static_cast<float>(rect.Top));
    rect.Open = true;
    // Everything but the constant starts disabled; the steps below enable an option only once
    // there is data behind it.
    for (int i = 0; i <= 7; ++i) {
        Option1(i).setEnabled(false);
        Option3(i).setEnabled(false);
    }
    // With nothing opened and an empty list there is nothing to operate on. The flag only asks for
    // closing; ShowFileMath does the unloading once loading has finished.
    if (Mod::LastOpened < 0 && Mod::qvrcontrol().listCount(Mod::ListId::List3) == 0) {
        closeAfterLoad = true;
        return;
    }
    // Spectrum p takes option p in both lists, so the count must not exceed 6, where the buffer's
    // option begins.
    for (int p = 0; p < Mod::MathSpectrumCount(); ++p) {
        const std::string& name = Mod::MathSpectrum(p)->DataFile;
        for (auto* options : {&Option1, &Option3}) {
            (*options)(p).setEnabled(true);
            (*options)(p).setCaption(name);
        }
    }
    // File A starts as the first spectrum and File B as the second. The operator comes last, so
    // that combining finds both files' charges and live times filled in.
    Option1(0).setValue(true);
    Option3(1).setValue(true);
    Option2(0).setValue(true);
    if (Mod::SpectraStyles(kFileMathSlot).Shown)
        for (auto* options : {&Option1, &Option3}) {
            (*options)(6).setEnabled(true);
            (*options)(6).setCaption(Mod::FileMathName);
        }
    if (Mod::SpectraStyles(kPolyFitSlot).Shown)
        for (auto* options : {&Option1, &Option3}) {
            (*options)(7).setEnabled(true);
            (*options)(7).setCaption(Mod::PolyFitName);
        }
    // Replaces the charge the clicks above left. When the viewer normalises, File A's charge
    // stands alone; otherwise the two are added, so 10 and 5 give 15.
    Text6.setText(viewerNormalises() ? Text4.Text()
                                     : Mod::Trim(vb::StrDouble(vb::Val(Text4.Text()) + vb::Val(Text5.Text()))));
    Command3.setCaption("Save As:");
}

// Setting the charge fires its Change handler, so the combined values follow a new choice of file.
// The constant's text goes along for the case where the constant is chosen.
void FileMath::Option1_Click(int i) {
    if (i > Mod::kMathConstant) return;
    Text4.setText(Mod::MathChoiceCharge(i, Text2.Text()));
    Text8.setText(Mod::MathChoiceLiveTime(i));
}

// An earlier choice of a sum may have locked File A and the operator, so both are unlocked before
// the new choice is examined.
void FileMath::Option3_Click(int i) {
    Frame1.setEnabled(true);
    Frame2.setEnabled(true);
    if (i <= Mod::kMathConstant) {
        Text5.setText(Mod::MathChoiceCharge(i, Text3.Text()));
        Text9.setText(Mod::MathChoiceLiveTime(i));
        return;
    }
    // The sum of the sample's spectra: File A becomes the buffer, over the full range.
    Option1(Mod::kMathBuffer).setValue(false);
    // Off and then on, so that the click handler runs even when the buffer was already File A.
    Option1(Mod::kMathBuffer).setValue(true);
    // The totals fetched below go into File B's boxes and take in the buffer when that was asked
    // for, so File A's own charge is kept out of the combined one.
    Check2.setValue(0);
    Check3.setValue(1);
    Check1(Mod::kMathFull).setValue(1);
    float charge = 0, liveTime = 0;
    Mod::MathSumTotals(i == Mod::kMathIncludeBuffer, charge, liveTime);
    Text5.setText(Mod::Trim(vb::Str(charge)));
    Text9.setText(Mod::Trim(vb::Str(liveTime)));
    // Clicks "+" afresh. This must follow the writing of Text9, since a new live time does not
    // start the combining by itself.
    Option2(0).setValue(false);
    Option2(0).setValue(true);
    // Locked last, once the forced choices are made: a sum works only with this File A and this
    // operator.
    Frame1.setEnabled(false);
    Frame2.setEnabled(false);
}

// Writes a box only if its text differs. Writing a charge box fires Change, which leads back here
// through recombine and Option2_Click; the comparison ends that loop, as "10.0" is rewritten once
// and then matches.
void FileMath::rewriteOperandBoxes() {
    for (forms::TextBox* t : {&Text4, &Text5, &Text8, &Text9}) {
        const std::string plain = plainOf(t->Text());
        if (t->Text() != plain) t->setText(plain);
    }
}

void FileMath::Option2_Click(int op) {
    rewriteOperandBoxes();
    // Operators 4 to 6 use File A alone, so File B disappears. Apply later reads this visibility
    // to know whether a second operand counts.
    Frame3.setVisible(op < 4);
    const Mod::MathCombined c = Mod::MathCombine(
        op, vb::Val(Text4.Text()), vb::Val(Text5.Text()), vb::Val(Text8.Text()), vb::Val(Text9.Text()),
        Check2.Value() != 0, Check3.Value() != 0, Text4.Text(), Text8.Text());
    Text6.setText(c.Charge);
    Text7.setText(c.LiveTime);
}

// Calls the handler directly and leaves the option buttons alone, so it can run from any change of
// a charge or tick.
void FileMath::recombine() { Option2_Click(firstSelected(Option2, 6)); }

void FileMath::Check1_Click(int r) {
    // A disabled box marks a change made by code. The steps below disable a box before altering
    // it, so the click this causes returns here and does not undo the user's choice.
    if (!Check1(r).Enabled()) return;
    if (r < Mod::kMathFull) {
        // Clearing a region changes nothing else; only ticking one switches "Full" off.
        if (!Check1(r).Value()) return;
        // "Full" goes off without clearing the RoIs.
        Check1(Mod::kMathFull).setEnabled(false);
        Check1(Mod::kMathFull).setValue(0);
        Check1(Mod::kMathFull).setEnabled(true);
        // The sum of all spectra runs over the full range, so it cannot stay chosen beside a
        // single region.
        Option3(Mod::kMathSumAll).setValue(false);
        return;
    }
    // Reached by any click on "Full", whether it ticks or unticks the box; the six regions are
    // cleared either way.
    for (int k = 0; k < Mod::kMathFull; ++k) {
        Check1(k).setEnabled(false);
        Check1(k).setValue(0);
        Check1(k).setEnabled(true);
    }
}

// Fetches the charge and live time of the selected files again after their data changed. Constants
// and sums lie outside 0 to 7 and keep their values.
void FileMath::Update_All() {
    recombine();
    for (int i = 0; i <= 7; ++i) {
        if (Option1(i).Value()) Option1_Click(i);
        if (Option3(i).Value()) Option3_Click(i);
    }
}

void FileMath::Command1_Click() {
    bool anyRoI = false;
    for (int r = 0; r < Mod::kMathFull; ++r) anyRoI = anyRoI || Check1(r).Value() != 0;
    // With no region ticked the operation covers the whole spectrum, and the tick shows the user
    // so.
    if (!anyRoI) Check1(Mod::kMathFull).setValue(1);
    // The buffer is about to change, so an earlier "Saved As:" would no longer hold.
    Command3.setCaption("Save As:");

    Mod::MathApplyInput in;
    in.A = firstSelected(Option1, Mod::kMathConstant);
    // The search for File B stops at the sum of all spectra; including the buffer in that sum
    // travels in a flag of its own.
    in.B = firstSelected(Option3, Mod::kMathSumAll);
    in.IncludeBuffer = Option3(Mod::kMathIncludeBuffer).Value();
    in.Op = firstSelected(Option2, 6);
    if (in.A == Mod::kMathConstant) {
        in.ConstantA = vb::Val(Text2.Text());
        Text2.setText(plainOf(Text2.Text()));
    }
    if (in.B == Mod::kMathConstant) {
        in.ConstantB = vb::Val(Text3.Text());
        Text3.setText(plainOf(Text3.Text()));
    }
    // The record needs seven entries, the six regions and then "Full".
    for (int r = 0; r <= Mod::kMathFull; ++r) in.Regions[static_cast<std::size_t>(r)] = Check1(r).Value() != 0;
    in.FileBShown = Frame3.Visible();
    in.Charge = vb::Val(Text6.Text());
    in.LiveTime = vb::Val(Text7.Text());
    try {
        // On failure the user sees the reason and the handler leaves before any option, style or
        // plot is updated, so the form does not present a result that was not produced.
        Mod::MathApply(in);
    } catch (const Mod::MathApplyError& e) {
        vb::MsgBox(e.message(), vb::vbCritical, "FileMath.Command1_Click");
        return;
    }

    // From here the buffer holds a result, so it becomes selectable as an operand in both lists.
    for (auto* options : {&Option1, &Option3}) {
        (*options)(Mod::kMathBuffer).setEnabled(true);
        (*options)(Mod::kMathBuffer).setCaption(kFileMathData);
    }
    if (Mod::polyfitLinks().EnableSource) Mod::polyfitLinks().EnableSource(Mod::kMathBuffer, kFileMathData);
    // An operand that is the buffer must now show the buffer's new charge: if 10 and 5 were
    // combined to 15, its box changes from 10 to 15. The write also recombines, which prepares
    // Text6 for a further Apply.
    if (in.A == Mod::kMathBuffer) Text4.setText(Text6.Text());
    if (in.B == Mod::kMathBuffer) Text5.setText(Text6.Text());
    if (viewerNormalises()) Text6.setText(Text4.Text());

    // Set before the viewer redraws; Form_Load tests the same flag to offer the buffer when the
    // window is opened again.
    Mod::SpectraStyles(kFileMathSlot).Shown = true;
    if (Plotspectra* p = viewer()) {
        p->Check1.setValue(p->Check1.Value() ? 0 : 1);
        p->Picture1.Cls();
        p->GraphUpdate();
    }
    // Must come after MathApply, because the ticked regions may be taken over the buffer's new
    // contents.
    RecomputeTickedROIs();
    rewriteOperandBoxes();
    // The operator's frame is locked while a sum is chosen, and then no fresh click is made.
    if (Frame2.Enabled()) {
        // Read before the option is switched off; afterwards firstSelected would find nothing and
        // answer 0, turning any operator into "+".
        const int op = firstSelected(Option2, 6);
        Option2(op).setValue(false);
        Option2(op).setValue(true);
    }
}

void FileMath::Command3_Click() {
    const std::string name = Mod::Trim(Text1.Text());
    std::string text;
    // Every line gets its line end, the last one included.
    for (const std::string& line : Mod::MathFileLines()) text += line + "\n";
    // Without a successful save nothing is added to the sample and the caption stays "Save As:".
    if (!SaveFileMathBuffer(*this, name, text)) return;
    if (Check4.Value()) {
        try {
            // Warnings arrive through the callback and do not stop the adding. An exception does,
            // but the file is already written by then, so the caption and the viewer are still
            // updated below.
            Mod::MathAddToSample(name, [](const std::string& warning) {
                vb::MsgBox(warning, vb::vbExclamation, "FileMath.Command3_Click");
            });
        } catch (const std::exception&) {
            vb::MsgBox("Unexpected error:  no current sample to add " + name + " to", vb::vbExclamation,
                       "FileMath.Command3_Click");
        }
    }
    Command3.setCaption("Saved As:");
    refreshViewer();
}

void FileMath::refreshViewer() {
    // The viewer reads the sample's spectra again and the RoIs follow.
    if (Plotspectra* p = viewer()) p->Command10_Click();
}

void FileMath::Label4_Click() {
    const int failedAt = Mod::MathZeroBuffers();
    // A negative result means success; otherwise it is the index at which zeroing failed, shown in
    // the message.
    if (failedAt >= 0) {
        vb::MsgBox("Unexpected error:  FileMath.Label4_Click (zero filemathdata).  i = " + vb::Str(failedAt),
                   vb::vbCritical, "FileMath.Label4_Click");
        return;
    }
    Text4.setText("0");
    Option3(Mod::kMathSumAll).setValue(false);
}

void FileMath::Label5_Click() {
    std::string name = Text1.Text();
    const std::string refusal = Mod::MathAssignCharge(name, Text6.Text());
    // The call may alter the name, so the box is rewritten when the two differ by more than outer
    // blanks. This happens before any refusal is shown; an empty refusal means the charge was
    // assigned.
    if (Mod::Trim(name) != Mod::Trim(Text1.Text())) Text1.setText(name);
    if (!refusal.empty()) vb::MsgBox(refusal, vb::vbExclamation, "FileMath.Label5_Click");
}

void FileMath::Label6_Click() {
    Mod::QVRcontrolView& main = Mod::qvrcontrol();
    const int i = main.listIndex(Mod::ListId::List1);
    // A negative index means no file is selected in the main window's list; the name box then
    // keeps its text.
    if (i < 0) {
        vb::MsgBox("Please select filename from QVRcontrol,  and try again", vb::vbExclamation,
                   "FileMath.Label6_Click");
        return;
    }
    Text1.setText(main.listItem(Mod::ListId::List1, i));
}

void ShowFileMath() {
    FileMath& w = forms::the<FileMath>();
    // The form has loaded by the time its flag is read. Unloading it here avoids destroying the
    // form from within its own Load handler.
    if (w.closeAfterLoad) {
        forms::Unload<FileMath>();
        return;
    }
    w.Show();
}

void FileMathUpdateAll() {
    // The check keeps a mere refresh from loading the window.
    if (forms::isLoaded<FileMath>()) forms::the<FileMath>().Update_All();
}
