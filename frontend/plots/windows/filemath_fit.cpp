/*
 * Builds the fit plots' arithmetic window and turns its choices into the shared File Math curve.
 * Loading enables the operand slots that have something to offer and picks defaults. Choosing a
 * slot fetches that operand's charge, and the charge boxes, their ticks and the operator all feed
 * one combined charge. Apply passes operands, operator and ticked RoIs to the calculation, stores
 * curve and charge in Mod and has the open plot redraw; saving is a separate step after it.
 * Callers come in through the free functions at the end, which check closeAfterLoad before they
 * use the window.
 */
#include "frontend/plots/windows/filemath_fit.hpp"

#include <algorithm>
#include <array>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/filemath_fit.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/buffer_file.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

const char* const kFileMathData = "File Math Data";

// One operand's frame: fifteen slots in a column, the constant's own frame beside slot 14,
// below slot 13, whose caption may be a long curve name.
void LayOperand(forms::Frame& frame, forms::ControlArray<forms::OptionButton>& options,
                forms::Frame& constantFrame, forms::TextBox& constant, float left) {
    frame.Move(left, 60, 3240, 3840);
    frame.setCaption("File");
    // The order fixes the slot numbers used everywhere else: spectrum s has its data at 2s and its
    // fit at 2s + 1, then come 12, 13 and 14. Form_Load replaces the captions of the slots it
    // offers.
    const char* captions[15] = {"Spectrum 1 expt", "Spectrum 1 fit", "Spectrum 2 expt",
                                "Spectrum 2 fit",  "Spectrum 3 expt", "Spectrum 3 fit",
                                "Spectrum 4 expt", "Spectrum 4 fit", "Spectrum 5 expt",
                                "Spectrum 5 fit",  "Spectrum 6 expt", "Spectrum 6 fit",
                                "File Math",       "Poly Fit",        "Constant"};
    // Slots are 210 apart, so slot 14 starts at 240 + 14 * 210 = 3180, level with the constant's
    // frame at 3195. Its width of 1200 ends it at 1320, short of that frame's left edge at 1380.
    for (int i = 0; i < 15; ++i) {
        auto& o = options.add(i);
        o.Move(120, 240 + 210 * static_cast<float>(i), i == 14 ? 1200 : 3000, 210);
        o.setCaption(captions[i]);
    }
    constantFrame.Move(1380, 3195, 1800, 630);
    constantFrame.setCaption("Constant");
    constant.Move(120, 240, 1560, 285);
    constant.setText("0.0");
}

// An operand's charge under its frame: the tick that includes it, "Charge:", the box, "uC".
void LayCharge(forms::CheckBox& include, forms::Label& label, forms::TextBox& charge,
               forms::Label& unit, float left) {
    include.Move(left, 3930, 240, 285);
    // A bare tick box at the left of the charge it takes into the combined charge.
    include.setCaption("");
    label.Move(left + 270, 3960, 660, 255);
    label.setCaption("Charge:");
    charge.Move(left + 960, 3930, 1680, 285);
    unit.Move(left + 2700, 3960, 360, 255);
    unit.setCaption("uC");
}

}  // namespace

// Only lays out controls and wires handlers. Nothing is read from the plots here; that waits for
// Form_Load, so the offer is worked out when the window loads.
FileMath_Fit::FileMath_Fit() : Form("FileMath_Fit", /*mdiChild=*/true) {
    setCaption("File Math");
    Move(0, 0, 6825, 6255);
    LayOperand(Frame1, Option1, Frame3, Text2, 60);
    LayOperand(Frame2, Option3, Frame4, Text3, 3420);

    LayCharge(Check2, Label1, Text4, Label2, 60);
    LayCharge(Check3, Label3, Text5, Label4, 3420);

    Frame5.Move(60, 4320, 2340, 585);
    Frame5.setCaption("Op");
    const char* ops[4] = {"+", "-", "*", "/"};
    for (int i = 0; i < 4; ++i) {
        auto& o = Option2.add(i);
        o.Move(120 + 540 * static_cast<float>(i), 240, 540, 255);
        o.setCaption(ops[i]);
    }
    // Two rows of three: r = 4 gives column 1, row 1, so left 2520 + 1020 = 3540 and top 4320 +
    // 285 = 4605.
    for (int r = 0; r < 6; ++r) {
        auto& c = Check1.add(r);
        c.Move(2520 + 1020 * static_cast<float>(r % 3), 4320 + 285 * static_cast<float>(r / 3), 960, 270);
        c.setCaption("ROI " + std::to_string(r));
    }

    Label5.Move(60, 5010, 1620, 255);
    Label5.setCaption("Combined Charge:");
    Text6.Move(1710, 4980, 1440, 285);
    Label6.Move(3210, 5010, 360, 255);
    Label6.setCaption("uC");
    Command1.Move(3780, 4950, 1200, 345);
    Command1.setCaption("Apply");
    Command2.Move(5100, 4950, 1200, 345);
    Command2.setCaption("Quit");
    Command3.Move(60, 5400, 1200, 345);
    Command3.setCaption("Save As:");
    Text1.Move(1320, 5430, 4980, 285);
    Text1.setText("");

    Option1.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option1_Click(o.Index()); }; });
    Option3.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option3_Click(o.Index()); }; });
    Option2.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option2_Click(o.Index()); }; });
    Check2.Click = [this] { recombine(); };
    Check3.Click = [this] { recombine(); };
    // Text6 has no handler of its own: a combined charge typed there stands until the next
    // recombination, and Apply stores whatever the box then shows.
    Text4.Change = [this] { recombine(); };
    Text5.Change = [this] { recombine(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Command3.Click = [this] { Command3_Click(); };
    Load = [this] { Form_Load(); };
}

void FileMath_Fit::Form_Load() {
    setHeight(6255);
    setWidth(6825);
    // Slots 0 to 13 stay off until the steps below find something for them. Slot 14, the constant,
    // needs no data and is left usable.
    for (int i = 0; i <= 13; ++i) {
        Option1(i).setEnabled(false);
        Option3(i).setEnabled(false);
    }
    // Stops before any default is chosen and only raises the flag; LoadedFileMathFit does the
    // unloading once the load has returned.
    if (Mod::qvrcontrol().listCount(Mod::ListId::List3) < 1) {
        closeAfterLoad = true;
        return;
    }
    offered_ = Mod::OfferedFitSpectra();
    // Entry s of offered_ owns slots 2s and 2s + 1, so s = 2 fills 4 and 5. It must hold six
    // entries at most, since a seventh would land on slots 12 and 13.
    for (std::size_t s = 0; s < offered_.size(); ++s) {
        const int i = offered_[s];
        // A spectrum the fit plot has not read yet has no name.
        const bool read = Mod::FitSpectra.dimensioned() && i >= Mod::FitSpectra.LBound() &&
                          i <= Mod::FitSpectra.UBound();
        const std::string name = read ? Mod::FitSpectra(i).FileName : std::string();
        for (auto* options : {&Option1, &Option3}) {
            (*options)(2 * s).setEnabled(true);
            (*options)(2 * s).setCaption(name + " expt");
            (*options)(2 * s + 1).setEnabled(true);
            (*options)(2 * s + 1).setCaption(name + " fit");
        }
    }
    // Styles 41 and 42 belong to the File Math and Poly Fit curves; a curve that is not shown
    // cannot be chosen as an operand.
    if (Mod::FitStyles(41).Shown) {
        for (auto* options : {&Option1, &Option3}) {
            (*options)(12).setEnabled(true);
            (*options)(12).setCaption(Mod::FitFileMathName.empty() ? "File Math" : Mod::FitFileMathName);
        }
    }
    if (Mod::FitStyles(42).Shown) {
        for (auto* options : {&Option1, &Option3}) {
            (*options)(13).setEnabled(true);
            (*options)(13).setCaption(Mod::FitPolyFitName.empty() ? "Poly Fit" : Mod::FitPolyFitName);
        }
    }
    Option2(0).setValue(true);
    Check2.setValue(forms::vbChecked);
    Check3.setValue(forms::vbChecked);
    // B takes the second offered spectrum; with fewer, the first one's fit.
    Option1(0).setValue(true);
    Option3(offered_.size() < 2 ? 1 : 2).setValue(true);
    recombine();
    Command3.setCaption("Save As:");
}

// Index of the first option that is set, or 0 when none is, so callers get a valid slot or
// operator without checking.
int FileMath_Fit::selected(const forms::ControlArray<forms::OptionButton>& options) const {
    for (const auto& [i, o] : options)
        if (o->Value()) return i;
    return 0;
}

// The constant's charge is the text of its own value box. For other slots offered_ goes along,
// because a slot number alone does not tell which spectrum it stands for.
void FileMath_Fit::Option1_Click(int slot) {
    Text4.setText(slot == Mod::kFitOperandConstant ? Text2.Text() : Mod::FitOperandCharge(slot, offered_));
}

void FileMath_Fit::Option3_Click(int slot) {
    Text5.setText(slot == Mod::kFitOperandConstant ? Text3.Text() : Mod::FitOperandCharge(slot, offered_));
}

// Serves both as click handler and as the calculation behind recombine. The option index is cast
// straight to FitFileMathOp, so the enum must keep the order + - * / of the captions.
void FileMath_Fit::Option2_Click(int op) {
    const double charge =
        Mod::FitCombinedCharge(vb::Val(Text4.Text()), vb::Val(Text5.Text()), Check2.Value() != 0,
                               Check3.Value() != 0, static_cast<Mod::FitFileMathOp>(op));
    Text6.setText(vb::StrDouble(charge));
}

void FileMath_Fit::recombine() {
    Option2_Click(selected(Option2));
}

// An operand set to the constant is skipped: its handler would overwrite a charge typed into the
// box with the constant's value.
void FileMath_Fit::Update_All() {
    recombine();
    const int a = selected(Option1), b = selected(Option3);
    if (a != Mod::kFitOperandConstant) Option1_Click(a);
    if (b != Mod::kFitOperandConstant) Option3_Click(b);
}

void FileMath_Fit::OfferPolyFit() {
    for (auto* options : {&Option1, &Option3}) {
        (*options)(13).setCaption("Polynomial Fit");
        (*options)(13).setEnabled(true);
    }
}

void FileMath_Fit::Command1_Click() {
    // The check comes before any shared state changes, so the previous curve survives an Apply
    // without a ticked RoI.
    std::array<bool, 6> ticked{};
    for (int r = 0; r < 6; ++r) ticked[r] = Check1(r).Value() != 0;
    if (std::none_of(ticked.begin(), ticked.end(), [](bool t) { return t; })) {
        vb::MsgBox("Select at least one ROI", vb::vbExclamation, "Oops");
        return;
    }
    // The coming result is not saved yet, so a "Saved As:" left from the last one must go.
    Command3.setCaption("Save As:");
    const Mod::FitOperand a{selected(Option1), vb::Val(Text2.Text())};
    const Mod::FitOperand b{selected(Option3), vb::Val(Text3.Text())};
    const auto op = static_cast<Mod::FitFileMathOp>(selected(Option2));
    // Either operand may be the File Math curve itself (slot 12), so the result is built in its
    // own vector and copied only after the operands have been read.
    std::vector<double> result = Mod::FitFileMathResult(a, b, op, ticked, offered_);

    // A negative combined charge is stored as 0: a box showing -2 gives 0.
    Mod::FitFileMathCharge = static_cast<float>(std::max(0.0, vb::Val(Text6.Text())));
    for (auto* options : {&Option1, &Option3}) {
        (*options)(12).setEnabled(true);
        (*options)(12).setCaption(kFileMathData);
    }
    if (Mod::FitPolyFitSourceView* sources = Mod::fitPolyFitSources())
        sources->enableSource(12, kFileMathData);
    // The bounds are first and last index, not a count, and FileMathChannels is likewise the last
    // index. The loop reads kFitFileMathLength values from result unchecked, so it must be at
    // least that long.
    Mod::FitFileMathCurve.ReDim(0, Mod::kFitFileMathLength - 1);
    for (int k = 0; k < Mod::kFitFileMathLength; ++k) Mod::FitFileMathCurve(k) = result[k];
    Mod::FileMathChannels = Mod::kFitFileMathLength - 1;
    // Set before the redraw, which should already find the curve shown; it also makes the next
    // load offer slot 12.
    Mod::FitStyles(41).Shown = true;
    if (Mod::DataFitPlotView* plot = Mod::dataFitPlot()) plot->redraw();
    // The RoI window's own load replays its ticks; loading it here would only reset its bounds.
    if (forms::isLoaded<ROIfit>())
        for (int r = 0; r < 6; ++r)
            if (Mod::FitRoIOn(r)) forms::the<ROIfit>().Text4Change(2 * r);
}

void FileMath_Fit::Command3_Click() {
    // The caption changes only when the save reports success; otherwise it still reads as unsaved.
    if (!SaveFileMathBuffer(*this, Mod::Trim(Text1.Text()), Mod::FitFileMathText())) return;
    Command3.setCaption("Saved As:");
}

namespace {
// The window loaded, or nullptr when its load found no association (it is closed again).
FileMath_Fit* LoadedFileMathFit() {
    // The flag means something only once the load has run, so it is tested after this line. After
    // the Unload w must not be used, hence the nullptr.
    FileMath_Fit& w = forms::the<FileMath_Fit>();
    if (w.closeAfterLoad) {
        forms::Unload<FileMath_Fit>();
        return nullptr;
    }
    return &w;
}
}  // namespace

void ShowFileMathFit() {
    if (FileMath_Fit* w = LoadedFileMathFit()) w->Show();
}

void FileMathFitUpdateAll() {
    if (FileMath_Fit* w = LoadedFileMathFit()) w->Update_All();
}
