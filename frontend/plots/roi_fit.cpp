/*
 * Fills the table of integrated counts per region of interest (RoI) and turns it into
 * tab-separated text. RoIfitText4Change is the entry: it takes over a typed bound on request,
 * recomputes the one row that the bound belongs to and then has the fit plots redrawn. The
 * FitRoISSU switch picks the layout: NormalView shows data and fit sums side by side in six rows,
 * SeparatedView shows element sums in rows 0 to 2 with their uncertainties three rows below. Both
 * write into the same 72 cells, 12 to a row, so each has to undo the labels and visibility the
 * other left. RoIfitTitle and RoIfitValues read the finished table and must follow the same
 * layout.
 */
#include "frontend/plots/roi_fit.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

const char* const kRoIfitNextBoundTip =
    "This will be the RoI value to be changed when you click on the Picture";
const char* const kRoIfitBoundTip =
    "You can enter a value anywhere, RoI integrals change when you press Return\"";

namespace {

const char* const kCodeErrorTitle = "RoIfit.Text4Change CODE ERROR";
const char* const kDimensionTitle = "ROIfit.Text4Change (code error?)";
const char* const kNotSelected = "RoI not selected";

// The tool tips of one kind of column: header and cell while the RoI is ticked, and while it
// is not (nullptr: the header keeps its tool tip).
struct ColumnTips {
    const char* headTicked;
    const char* cellTicked;
    const char* headUnticked;
    const char* cellUnticked;
};
const ColumnTips kDataTips{"Integrated counts per RoI for this collected spectrum in this column",
                           "Integrated counts in this RoI for this collected spectrum)",
                           "Counts per RoI in this collected spectrum in this column", kNotSelected};
const ColumnTips kFitTips{"Integrated counts per RoI for this fitted spectrum in this column",
                          "Integrated counts in this RoI for this collected spectrum)",
                          "Counts per RoI in this fitted spectrum in this column", kNotSelected};
const ColumnTips kFileMathTips{"Integrated counts per RoI for the FileMath spectrum in this column",
                               "Integrated counts in this RoI for the FileMath spectrum",
                               "Counts per RoI in FileMath spectrum in this column",
                               "Pure pileup counts in this RoI"};
const ColumnTips kPileupTips{
    "Integrated counts per RoI for the pure pileup spectrum in this column",
    "Integrated counts in this RoI for the pure pileup spectrum",
    "Pure pileup counts per RoI in this column", "Pure pileup counts in this RoI"};
const ColumnTips kPolyFitTips{
    "Integrated counts per RoI for the polynomial fit spectrum in this column",
    "Integrated counts in polynomial fit in this RoI",
    "Counts per RoI in Polyfit spectrum in this column", kNotSelected};
const ColumnTips kSepTips{"Integrated counts per RoI for this separated spectrum in this column",
                          "Integrated counts in this RoI for this separated spectrum",
                          "Counts per RoI in this separated spectrum in this column", kNotSelected};
const ColumnTips kNoElementTips{"No further elements", "No further elements for this spectrum)",
                                nullptr, kNotSelected};

// A cell text: the value with the figures choice 0.
std::string Cell(double value) {
    std::int16_t figures = 0;
    return WriteLabel5(value, figures);
}

std::string NameOr(const std::string& name, const char* empty) {
    return name.empty() ? std::string(empty) : name;
}

// Element numbers start at 1 here: the callers pass 2d - 1 with d from 1 on, or offset + c + 1
// with c from 0 on.
std::string SepName(int element) {
    return "SS - " + ElementList.Names(element);
}

bool IsParticle(const FitSpectrumRec& s) {
    return !s.IsPIXE && !s.IsPIGE;
}

// The functions below use entry i of this list and record i of FitSpectra as a pair, both counted
// from 0, so the two must stay in step.
int AssociationCount() {
    return qvrcontrol().listCount(ListId::List3);
}

// Limits first and last to the channel count of the particle spectra among entries
// 0..count-1; a particle spectrum whose count differs from the first one's is reported.
void ClipToChannels(int& first, int& last, int count, bool plainBox) {
    // With no entries there is nothing to compare with, and the limits stay as they came in.
    if (count < 1) return;
    // The reference is the first particle spectrum; the search stops before the last entry, which
    // serves as the reference when no earlier one qualifies.
    int e = count - 1;
    for (int i = 0; i <= count - 2; ++i)
        if (IsParticle(FitSpectra(i))) {
            e = i;
            break;
        }
    const int ne = FitSpectra(e).nchan;
    // Both ends are cut, so a range wholly above the spectrum shrinks to its last channel: 600 to
    // 700 with 512 channels becomes 512 to 512 and still sums one channel.
    last = std::min(last, ne);
    first = std::min(first, ne);
    for (int j = e + 1; j <= count - 1; ++j) {
        const FitSpectrumRec& s = FitSpectra(j);
        if (!IsParticle(s) || s.nchan == ne) continue;
        std::string message = "Dimension of " + OrdinalText(static_cast<std::int16_t>(j + 1)) +
                              " spectrum (" + vb::Str(s.nchan) + ") is different from zeroth (" +
                              vb::Str(FitSpectra(0).nchan) + ")";
        // plainBox selects a direct message box; otherwise the text goes through ShowWarning.
        // SeparatedView asks for the first, NormalView for the second.
        if (plainBox)
            vb::MsgBox(message, vb::vbOKOnly, kDimensionTitle);
        else
            ShowWarning(message, kDimensionTitle);
        // A shorter spectrum lowers the limits further, while a longer one is reported but changes
        // nothing. The range left at the end exists in all the particle spectra compared.
        last = std::min<int>(last, s.nchan);
        first = std::min<int>(first, s.nchan);
    }
}

// Sums in double precision over channels first..last; a channel the array lacks fails.
template <class T>
double SumChannels(const vb::Array<T>& values, int first, int last) {
    double sum = 0;
    for (int j = first; j <= last; ++j) sum += values(j);
    return sum;
}

// Channel j of the curves is line j of the separated-spectra table, as the engine numbers
// both from channel 1.
double SumTable(int first, int last, int column) {
    // The callers use columns 1 to Nelts for the elements and Nelts + 1 for the pure pileup. The
    // sum comes back unscaled; a display factor is the caller's task.
    return SumColumn(SepSpecText, SepSpecCols, first, last, column);
}

void SetHeader(RoIfitCell& h, const std::string& caption, const ColumnTips& tips, bool ticked) {
    h.Caption = caption;
    const char* tip = ticked ? tips.headTicked : tips.headUnticked;
    if (tip) h.ToolTip = tip;
}
void SetCell(RoIfitCell& c, const std::string& caption, const ColumnTips& tips, bool ticked) {
    c.Caption = caption;
    c.ToolTip = ticked ? tips.cellTicked : tips.cellUnticked;
}

void NormalView(RoIfitTable& t, int index) {
    // SeparatedView hides and disables the lower three rows and relabels them, so they are
    // restored here before the row is computed.
    for (int r = 3; r <= 5; ++r) t.TickVisible[r] = true;
    for (int k = 6; k <= 11; ++k) {
        t.BoundVisible[k] = true;
        t.BoundEnabled[k] = true;
    }
    t.RowLabels[3] = "  3";
    t.RowLabels[4] = "  4";
    t.RowLabels[5] = "  5";

    const int n = AssociationCount();
    int nshown = n;
    // PIXE entries take no column pair, so they are left out of the count that separates spectra
    // from the columns after them.
    for (int i = 0; i < n; ++i)
        if (FitSpectra(i).IsPIXE) --nshown;
    const int nelts = ElementList.Nelts;
    const int offset = Roifs_file_offset;
    // g is the last column pair to fill. The pairs run in the order spectra, File Math with Poly
    // Fit, then elements two by two. With 2 spectra, 3 elements and offset 0, g is 2 + 2 - 0 = 4:
    // pairs 0 and 1 are spectra, 2 the overlays, 3 elements 1 and 2, 4 element 3 alone. The lower
    // limit 0 keeps one pass even when the offset lies beyond the last pair.
    const int g = std::clamp((nelts + 1) / 2 + nshown - offset, 0, 5);
    const int r = index / 2;
    // An unticked RoI gets empty captions in the columns filled below, and no sum is formed for
    // it, so the limits of 0 set next are not used.
    const bool ticked = FitRoIOn(r) != 0;

    int first = 0, last = 0;
    double P = 0;
    if (ticked) {
        ChannelRange range = RoIRange(FitRoIChannels, r);
        first = range.Low;
        last = range.High;
        ClipToChannels(first, last, nshown, false);
        // The pileup sum must use the clipped limits, since it is subtracted from sums over those
        // same channels.
        if (FitRoIPileupCorrected) P = SumTable(first, last, nelts + 1);
    }

    for (int p = 0; p <= g; ++p) {
        const int q = offset + p;
        // d tells the kind of the pair: negative for a spectrum, 0 for the overlays, and from 1 on
        // the d-th pair of elements.
        const int d = q - nshown;
        RoIfitCell& cellA = t.Cells[12 * r + 2 * p];
        RoIfitCell& cellB = t.Cells[12 * r + 2 * p + 1];
        RoIfitCell& headA = t.Headers[2 * p];
        RoIfitCell& headB = t.Headers[2 * p + 1];
        if (d < 0) {
            const FitSpectrumRec& s = FitSpectra(q);
            std::string a, b;
            if (ticked) {
                // Pileup comes off before the display scale is applied: 1000 counts with P = 40
                // and Ratio 2 show as 1920. P is 0 when the correction is off.
                double A = SumChannels(s.Data, first, last) - P;
                double B = SumChannels(s.Fit, first, last) - P;
                a = Cell(s.Ratio * A);
                b = Cell(s.Ratio * B);
            }
            SetCell(cellA, a, kDataTips, ticked);
            SetCell(cellB, b, kFitTips, ticked);
            // Headings belong to columns and not to rows, so recomputing any row rewrites them,
            // and their tool tips follow the tick of the row computed last.
            SetHeader(headA, s.FileName + " expt", kDataTips, ticked);
            SetHeader(headB, s.FileName + " fit", kFitTips, ticked);
        } else if (d == 0) {
            const ColumnTips& mathTips = FitRoIPileupCorrected ? kPileupTips : kFileMathTips;
            std::string a, b;
            if (ticked) {
                // With the correction on, this column shows the pileup sum itself and the
                // polynomial one shows 0. Without it, both curves are summed once File Math has
                // channels, else both show 0.
                double A = P, B = 0;
                if (!FitRoIPileupCorrected && FileMathChannels >= 1) {
                    A = SumChannels(FitFileMathCurve, first, last);
                    B = SumChannels(FitPolyFitCurve, first, last);
                }
                a = Cell(FitFileMathScale * A);
                b = Cell(FitPolyFitScale * B);
            }
            SetCell(cellA, a, mathTips, ticked);
            SetCell(cellB, b, kPolyFitTips, ticked);
            SetHeader(headA, FitRoIPileupCorrected ? std::string("PUP")
                                                   : NameOr(FitFileMathName, "File Math"),
                      mathTips, ticked);
            SetHeader(headB, NameOr(FitPolyFitName, "Poly Fit"), kPolyFitTips, ticked);
        } else if (d < (nelts + 3) / 2) {
            // False when an odd number of elements leaves the last pair half full: with 3
            // elements, d = 2 gives 3 < 3, so element 3 stands alone.
            const bool partner = 2 * d - 1 < nelts;
            std::string a, b;
            if (ticked) {
                a = Cell(SepSpecRatio * SumTable(first, last, 2 * d - 1));
                if (partner) b = Cell(SepSpecRatio * SumTable(first, last, 2 * d));
            }
            SetCell(cellA, a, kSepTips, ticked);
            SetHeader(headA, SepName(2 * d - 1), kSepTips, ticked);
            if (partner) {
                SetCell(cellB, b, kSepTips, ticked);
                SetHeader(headB, SepName(2 * d), kSepTips, ticked);
            } else {
                SetCell(cellB, "", kNoElementTips, ticked);
                if (ticked) SetHeader(headB, "", kNoElementTips, ticked);
            }
        } else {
            // Past the last item (the offset scrolled beyond it).
            headA = RoIfitCell{};
        }
    }

    for (int p = std::max(0, n + (nelts + 3) / 2 - offset); p <= 5; ++p) {
        t.Cells[12 * r + 2 * p].Caption.clear();
        t.Cells[12 * r + 2 * p + 1].Caption.clear();
        // A column with no curve gets no heading: a numbered "File" would name nothing.
        t.Headers[2 * p].Caption.clear();
        t.Headers[2 * p + 1].Caption.clear();
    }
}

void SeparatedView(RoIfitTable& t, int index) {
    // The uncertainty tool tips are set again at the end, so the ways out before that leave these
    // cells without one.
    for (int c = 36; c < 72; ++c) t.Cells[c].ToolTip.clear();
    for (int r = 3; r <= 5; ++r) t.TickVisible[r] = false;
    for (int k = 6; k <= 11; ++k) {
        t.BoundVisible[k] = false;
        t.BoundEnabled[k] = false;
    }
    const int r = index / 2;
    // Rows 3 to 5 hold the uncertainties of rows 0 to 2; RoIs 3 to 5 have no row here.
    if (r > 2) return;
    const int nelts = ElementList.Nelts;
    const int offset = Roifs_file_offset;
    // Value columns and headers both show element offset + c + 1.
    const int lastColumn = std::min(11, nelts - 1 - offset);

    if (FitRoIOn(r) == 0) {
        for (int c = 0; c <= lastColumn; ++c) {
            t.Headers[c].Caption = SepName(offset + c + 1);
            t.Cells[12 * r + c].Caption.clear();
            t.Cells[12 * r + c + 36].Caption.clear();
        }
    } else {
        ChannelRange range = RoIRange(FitRoIChannels, r);
        int first = range.Low, last = range.High;
        ClipToChannels(first, last, AssociationCount(), true);
        try {
            DataFitPlotView* plot = dataFitPlot();
            // Without a plot the choice is -1, which names no spectrum; the failing access then
            // ends in the warning below instead of in numbers.
            const int s = plot ? plot->sepSpecChoice() : -1;
            const FitSpectrumRec& spectrum = FitSpectra(s);
            double N = SumChannels(spectrum.Data, first, last);
            // The measured counts are the basis of the uncertainty; the fitted ones step in when
            // the measured sum is 0. A negative sum is raised to 0, as the square root below
            // needs.
            if (N == 0) N = SumChannels(spectrum.Fit, first, last);
            if (N < 0) N = 0;
            for (int c = 0; c <= lastColumn; ++c) {
                const double I = SumTable(first, last, offset + c + 1);
                t.Cells[12 * r + c].Caption = Cell(SepSpecRatio * I);
                t.Headers[c].Caption = SepName(offset + c + 1);
                // The uncertainty relates the root of the whole spectrum's counts to this
                // element's share: N = 10000 and I = 2000 give 100 x 100 / 2000 = 5 percent. It
                // uses the unscaled I, so the display factor does not alter it, and a share of
                // practically nothing gives 0 instead of a division by zero.
                const double U = I > 1e-7 ? 100 * std::sqrt(N) / I : 0;
                t.Cells[12 * r + c + 36].Caption = Cell(U);
            }
        } catch (const vb::RuntimeError&) {
            ShowWarning("Please select a file for which to display separated spectra",
                        "RoIfit.Text4Change warning");
            return;
        }
    }

    // Columns past the last element are emptied in both the value row and its uncertainty row, so
    // that nothing from an earlier offset stays visible.
    for (int c = std::max(0, nelts - offset); c <= 11; ++c) {
        t.Cells[12 * r + c].Caption.clear();
        t.Cells[12 * r + c + 36].Caption.clear();
        t.Headers[c].Caption.clear();
    }
    for (int c = 36; c < 72; ++c)
        t.Cells[c].ToolTip = "% uncertainty from counting statistics of fitted partial spectrum 3 rows up";
    t.RowLabels[3] = "  0";
    t.RowLabels[4] = "  1";
    t.RowLabels[5] = "  2";
}

void SetPointers(int plotPointer, int windowPointer,
                 const std::function<void(int)>& setWindowPointer) {
    // Either target may be absent: the plot may not exist, and the caller may pass an empty
    // function.
    if (DataFitPlotView* plot = dataFitPlot()) plot->setPicturePointer(plotPointer);
    if (setWindowPointer) setWindowPointer(windowPointer);
}

}  // namespace

RoIfitTable::RoIfitTable() {
    // Headings stay empty until a recompute names the curves.
    for (int c = 0; c < 12; ++c) {
        // Even columns are data and odd ones fit, the pairing that NormalView fills.
        Headers[c].ToolTip = c % 2 == 0 ? "Column showing integrals in RoI for data files"
                                        : "Column showing integrals in RoI for fit files";
        BoundText[c] = "0";
    }
    for (int k = 0; k < 72; ++k)
        Cells[k].ToolTip = k % 2 == 0 ? "RoI integral (first to last inclusive)  in data file"
                                      : "RoI integral (first to last inclusive)  in fit file";
    for (int r = 0; r < 6; ++r) RowLabels[r] = "  " + std::to_string(r);
    BoundEnabled.fill(true);
    BoundVisible.fill(true);
    TickEnabled.fill(true);
    TickVisible.fill(true);
}

void RoIfitText4Change(RoIfitTable& t, int index, bool boxInput,
                       const std::function<void(int)>& windowPointer) {
    // Boxes 2r and 2r + 1 hold the first and last channel of RoI r. SeparatedView disables boxes 6
    // to 11 and NormalView enables them again, so after leaving the separated mode the first call
    // has to use an index below 6; a call for a disabled box returns without doing anything.
    if (index < 0 || index > 11 || !t.BoundEnabled[index]) return;
    try {
        const int n = AssociationCount();
        for (int i = 0; i < n; ++i)
            if (FitSpectra(i).nchan < 1) return;

        // -1 is Visual Basic's True. A tick that is disabled keeps its state.
        for (int i = 0; i < 6; ++i)
            if (t.TickEnabled[i]) t.Tick[i] = FitRoIOn(i) == -1 ? 1 : 0;

        if (boxInput) {
            SetPointers(kPointerBusy, kPointerBusy, windowPointer);
            // Text without a leading number counts as 0, and a fraction is rounded to a whole
            // channel. The bound stored below lies between 0 and 2047.
            double value = std::nearbyint(vb::Val(t.BoundText[index]));
            if (value > 2047) {
                t.BoundText[index] = "2047";
                SetPointers(kPointerCross, kPointerDefault, windowPointer);
                return;
            }
            if (value < 0) {
                value = 0;
                t.BoundText[index] = "0";
            }
            // The bounds array counts from 1: box 5, the last channel of RoI 2, is element 6.
            FitRoIChannels(index + 1) = static_cast<std::int16_t>(value);
        }

        if (!FitRoISSU)
            NormalView(t, index);
        else
            SeparatedView(t, index);
    } catch (const vb::RuntimeError&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, kCodeErrorTitle);
    }
    // This also runs after an error was caught, so the busy pointer set above does not remain.
    for (FitPlotView* plot : fitPlots()) plot->toggleRoIRedraw();
    SetPointers(kPointerCross, kPointerDefault, windowPointer);
}

std::string RoIfitTitle(const RoIfitTable& t) {
    std::string text = "ROI\tFirst\tLast\t";
    auto group = [&] {
        for (const RoIfitCell& h : t.Headers) text += h.Caption + "\t";
    };
    group();
    // The separated mode repeats the headings after one empty column, because RoIfitValues puts
    // the uncertainties of a row there on the same line.
    if (FitRoISSU) {
        text += "\t";
        group();
    }
    return text;
}

std::string RoIfitValues(const RoIfitTable& t, bool noLineFeed) {
    const std::string end = noLineFeed ? "" : "\n";
    std::string text;
    // In the separated mode cell rows 3 to 5 are not RoIs of their own but the uncertainties of
    // rows 0 to 2. They are read 36 cells further on, and for RoI 1 that means cells 12 to 23
    // followed by 48 to 59.
    const int rows = FitRoISSU ? 3 : 6;
    for (int r = 0; r < rows; ++r) {
        if (t.Tick[r] == 0) continue;
        text += vb::Str(r) + "\t" + t.BoundText[2 * r] + "\t" + t.BoundText[2 * r + 1] + "\t";
        for (int c = 0; c < 12; ++c) text += t.Cells[12 * r + c].Caption + "\t";
        if (FitRoISSU) {
            text += "\t";
            for (int c = 0; c < 12; ++c) text += t.Cells[12 * r + c + 36].Caption + "\t";
        }
        // With noLineFeed several ticked rows run on in one line, parted just by the tab that ends
        // each cell.
        text += end;
    }
    return text;
}

}  // namespace Mod
