/*
 * Draws the measured spectra of the current sample as histograms over shared axes and legend, with
 * RoI rectangles, a polynomial curve and a File Math curve on top. Loading fills one record per
 * associated spectrum in SpecView and one per opened file in SpecViewAux; GraphUpdate reads what
 * is still unread, settles scales and Y range, then draws axes, curves, rectangles and overlays in
 * that order. The ranges, switches and shown flags are shared state outside the window class.
 * Curves are numbered with the associations first and the opened spectra after them, and the
 * flags, styles and legend rows rely on that numbering. ChanWidth comes out of drawing a curve,
 * and the RoI rectangles are placed with it.
 */
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

using namespace Mod;

namespace {

// The two overlay slots lie in the middle of the curve slots, so spectrum curves numbered 21 and
// up sit two slots higher; drawit takes the 2 off again to find their style.
constexpr int kFileMathSlot = 21;
constexpr int kPolyFitSlot = 22;
// Highest index of the overlay arrays, which run from 0 to 2048 and so hold 2049 values.
constexpr int kOverlayChannels = 2048;
constexpr const char* kUnknownError = "Unknown error.  (Press cancel to silence this message.)";

// The plot windows' silenceable error box.
void plotError(const std::string& title) {
    // The switch is the one GraphUpdate uses for its box about having no spectra, so cancelling
    // either box silences both.
    if (!WarningsShown) return;
    if (vb::MsgBox(kUnknownError, vb::vbOKCancel, title) == vb::vbCancel) SetWarningsShown(false);
}

// Samples count from 1. With CurSample at 0 or past the end the caller gets a blank record that is
// wiped at each such call, so anything written into it is lost.
SampleRec& currentSample() {
    static SampleRec none;
    if (CurSample < 1 || static_cast<std::size_t>(CurSample) >= Samples.size()) {
        none = SampleRec{};
        return none;
    }
    return Samples[static_cast<std::size_t>(CurSample)];
}

WindowRectRec& place() { return WindowRect(Win::Plotspectra); }

// Curve k's shown flag, -1 shown; the flags grow to k, new ones from the curve's style.
vb::Array<std::int16_t>& shownFlags(int last) {
    vb::Array<std::int16_t>& shown = SpectraShown;
    // First index without a flag: with flags 0 to 4 and last at 7, only 5, 6 and 7 are added, and
    // the choices already made for 0 to 4 stay. The array is not shortened when last is smaller.
    const int first = shown.dimensioned() ? shown.UBound() + 1 : 0;
    if (first <= last) {
        shown.ReDimPreserve(last);
        for (int k = first; k <= last; ++k) shown(k) = SpectraCurveStyle(k).Shown ? -1 : 0;
        if (ShowFlagsSize < last) ShowFlagsSize = static_cast<std::int16_t>(last);
    }
    return shown;
}

// The natural logarithms of the counts 0 to n; 0 for counts of 0 or less.
vb::Array<float> logarithms(const vb::Array<float>& data, int n) {
    // Starts as zeros, and channels past the end of the data keep them. A count of 1 also gives 0,
    // so counts of 1 and of nothing look alike on the logarithmic plot.
    vb::Array<float> out(0, n);
    for (int c = 0; c <= n; ++c)
        if (c <= data.UBound() && data(c) > 0) out(c) = std::log(data(c));
    return out;
}

// A spectrum whose geometry file is not there has no format to read its data file by: it is
// left undrawn (showing the sample reported the missing geometry) rather than read by a
// format the file does not have, which would blame a data file that reads.
bool geometryMissing(const SpecViewRec& r) {
    // A record that names no geometry file does not count as missing one; its data file is then
    // read by the format already in the record.
    return !r.GeoFile.empty() &&
           !platform::fileExists(platform::resolveCase(platform::joinPath(FilePath, r.GeoFile + ".geo")));
}

// Used by GraphUpdate for records that hold no channels yet. The error code of the read is not
// passed on; callers judge the result by NumChan.
void readSpectrum(SpecViewRec& r) {
    if (geometryMissing(r)) {
        // NumChan 0 marks the record as unread: GraphUpdate skips it when drawing and tries it
        // again at the next redraw, so a geometry file that turns up later is noticed.
        r.NumChan = r.FormatChans = 0;
        r.Data.ReDim(0, 0);
        return;
    }
    std::int16_t err = 0;
    r.NumChan = static_cast<std::int16_t>(NumChannels(r.Format));
    // FormatChans keeps the nominal count of the format, while NumChan goes on to the reader and
    // can come back as the number of channels found in the file.
    r.FormatChans = r.NumChan;
    r.Data.ReDim(0, r.NumChan);
    SpectrumFile::Read01(FilePath + "/" + r.DataFile, r.Format, r.Data, r.MaxCount, r.NumChan, err);
}

}  // namespace

Plotspectra::Plotspectra() : Form("Plotspectra", /*mdiChild=*/true) {
    setCaption("Spectra plots");
    Move(6000, 0, 9000, 6900);
    Picture1.setAutoRedraw(true);
    Picture1.setBackColor(forms::vbWhite);
    Picture1.setToolTipText(
        "Left click to set RoI:  right click to set channel number for electronics calibration");
    // One rectangle per RoI, with the same index 0 to 5 as the flags in RoIOn and the entries of
    // Combo1.
    for (int k = 0; k < 6; ++k) plotcanvas::RoIShapeDesign(Shape1.add(k));
    Line1.setBorderColor(forms::RGB(128, 128, 128));

    Frame1.setCaption("");
    const char* names[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    // The box numbers do not follow the captions: Xmin is Text2, Xmax Text1, Ymin Text5 and Ymax
    // Text3. This order must match names and tips, since one index runs through all three.
    forms::TextBox* boxes[4] = {&Text2, &Text1, &Text5, &Text3};
    const char* tips[4] = {"minimun x value", "maximum x value", "minimum y value",
                           "maximum y value (turns off autoscaling: enter blank turns on autoscaling)"};
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows: i = 0 lands at 60, 150, i = 1 at 1200, 150, i = 2 at 60, 450
        // and i = 3 at 1200, 450.
        const float left = 60 + 1140 * (i % 2), top = 150 + 300 * (i / 2);
        Label5.add(i).Move(left, top + 30, 495, 240);
        Label5(i).setCaption(names[i]);
        boxes[i]->Move(left + 495, top, 600, 285);
        boxes[i]->setText("0");
        boxes[i]->setToolTipText(tips[i]);
        // The flag is true for the two Y boxes, i = 2 and 3.
        fitplotview::RangeBoxKeys(*boxes[i], i >= 2);
    }
    Command8.Move(2310, 150, 700, 585);
    Command8.setCaption("Apply");
    Command8.setToolTipText("apply range changes");

    struct Design {
        forms::CommandButton* b;
        const char* caption;
        const char* tip;
    };
    const Design buttons[] = {
        {&Command1, "x->", "shift axis right"}, {&Command2, "<-x", "shift axis left"},
        {&Command3, "y/2", "halve y-axis"},     {&Command4, "y*2", "double y axis"},
        {&Command5, "x/2", "halve x-axis"},     {&Command6, "x*2", "double x-axis"},
        {&Command11, "log(y)", ""},             {&Command13, "Calibration", ""},
        {&Command7, "Normalise:", ""},          {&Command9, "Exit", "Close Spectra Plot window"},
        {&Command10, "Refresh", "Redraw window"}};
    for (const Design& d : buttons) {
        d.b->setCaption(d.caption);
        if (*d.tip) d.b->setToolTipText(d.tip);
    }
    Command12.add(0).setCaption("Norm to Charge:");
    Command12.add(1).setCaption("Set");
    const char* links[4] = {"FileMath", "PlotOptions", "Fonts", "PolyFit"};
    for (int i = 0; i < 4; ++i) {
        Label11.add(i).setCaption(links[i]);
        Label11(i).setForeColor(forms::RGB(0, 0, 255));
        Label11(i).setFontUnderline(true);
    }
    Label1.setCaption("Channel");
    Label2.setCaption("Counts");
    Label3.setCaption("0");
    Label4.setCaption("0");
    Label3.setToolTipText("X-value of cursor");
    Label4.setToolTipText("Y-value of cursor");
    Label6.setCaption("uC");
    Text4.setText("10");
    for (const char* r : {"RoI0", "RoI1", "RoI2", "RoI3", "RoI4", "RoI5"}) Combo1.AddItem(r);
    Check1.setCaption("Check1");
    Check4.setCaption("Check1");
    // Both check boxes stay hidden and serve through their click handlers: Check1 places the RoI
    // rectangles again, Check4 clears and redraws the whole picture.
    Check1.setVisible(false);
    Check4.setVisible(false);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Check1.Click = [this] { Check1_Click(); };
    Label11(0).Click = [] { ShowFileMath(); };
    Check4.Click = [this] { Check4_Click(); };
    wireControls();
}

int Plotspectra::associations() const { return qvrcontrol().listCount(ListId::List3); }
// LastOpened is the index of the last opened spectrum, not a count, so -1 means there are none and
// 0 means one.
bool Plotspectra::nothingToPlot() const { return associations() == 0 && LastOpened == -1; }

// The counter is the loop index loading had reached, which tells which spectrum, opened file or
// curve flag was being handled when the exception came.
void Plotspectra::reportLoadError(int counter) {
    const SampleRec& s = currentSample();
    vb::MsgBox("(PlotSpec) Unexpected Error: current number of associations =" +
                   vb::Str(s.NumSpectra) + " and number of unassociated files =" +
                   vb::Str(s.PendingDataFiles),
               vb::vbExclamation, "PlotSpectra error:  i=" + Trim(vb::Str(counter)));
}

void Plotspectra::Form_Load() {
    // The place: defaults, then every stored value that is not 0.
    WindowRectRec& rect = place();
    // Form_Resize returns at once while the form is disabled, so left, top and height can be set
    // without a layout at a half-set size. The form is enabled again before the width, the last
    // value, so that change can lay out the final size.
    setEnabled(false);
    setLeft(rect.Left ? static_cast<float>(rect.Left) : 6000.0f);
    setTop(rect.Top ? static_cast<float>(rect.Top) : 0.0f);
    setHeight(rect.Height ? static_cast<float>(rect.Height) : 6900.0f);
    setEnabled(true);
    setWidth(rect.Width ? static_cast<float>(rect.Width) : 9000.0f);
    // GraphUpdate returns at once while this is false, so it has to be set before the redraw
    // further down.
    rect.Open = true;
    // The start-up's font pass reads nothing.
    if (!PlotFormsReady) return;

    int counter = 0;
    try {
        // The display state and the frame at the first load.
        if (!Visible()) {
            LogY = SpecPlotKeep.LogY;
            Plot = plotcanvas::Frame{};
            ChanSpan = 512;
            RoINextBound = 12;
            // A provisional width per channel over a 512-channel span; drawit replaces it with the
            // width it really used.
            ChanWidth = static_cast<float>(Plot.Width) / static_cast<float>(ChanSpan);
            PrintLayout = 5;
            Text4.setText("10");
            NormCharge = SpecPlotKeep.NormCharge;
            // The box is what every redraw reads: it shows the kept charge.
            if (NormCharge > 0) Text4.setText(Trim(vb::Str(NormCharge)));
            Normflag = SpecPlotKeep.Normflag;
            NormToRoI = SpecPlotKeep.NormToRoI;
            AutoRange = SpecPlotKeep.AutoRange;
            if (NormToRoI) {
                Command12(0).setCaption("Norm to RoI:");
                Command12(0).setToolTipText(
                    "All the spectra will be displayed normalised to the selected RoI and "
                    "collected charge of the first spectrum");
            }
        }

        // One record per association, with its geometry values and its counts.
        SampleRec& sample = currentSample();
        NSpec = static_cast<std::int16_t>(associations());
        // The list grows but is not shortened here, so records of an earlier sample can remain
        // past NSpec. Loops over it must stop at the number of associations, not at its size.
        if (SpecView.size() < static_cast<std::size_t>(NSpec)) SpecView.resize(static_cast<std::size_t>(NSpec));
        for (int h = 0; h < NSpec; ++h) {
            counter = h;
            SpecViewRec& r = SpecView[static_cast<std::size_t>(h)];
            // Without its geometry file the spectrum keeps the frame of its format's channels
            // and has no counts.
            const bool noGeometry = geometryMissing(r);
            if (!noGeometry) {
                InitGeometry(Geometry);
                std::int16_t failed = 0;
                ReadGeometry(r.GeoFile, failed);
                r.Format = Geometry.FileFormat;
                r.IonMass = Geometry.IonMass(1);
                r.Energy = Geometry.Energy;
                r.FWHM = Geometry.FWHM;
                r.Angle = Geometry.ScatAngle;
                r.Gain = Geometry.Gain;
                r.Offset = Geometry.Offset;
            }
            const std::int16_t n = static_cast<std::int16_t>(NumChannels(r.Format));
            r.NumChan = r.FormatChans = n;
            r.Data.ReDim(0, n);
            // Both File Math buffers are resized for each spectrum, so they end up with the length
            // of the last association; counts below that length are kept.
            FileMathData.Counts.ReDimPreserve(n);
            FitFileMathCurve.ReDimPreserve(n);
            FileMathChannels = n;
            // The values -1.1 and -2.2 mark a range limit that has not been set yet. Only the
            // first spectrum finds them, so it alone decides the opening range: with 512 channels
            // in the first and 1024 in the second, Xmax stays at 512.
            const bool firstRange = Xmax == -1.1f;
            if (firstRange) Xmax = n;
            if (Xmin == -2.2f) Xmin = 0;
            if (Ymax == -1.1f) Ymax = 1000;
            if (Ymin == -2.2f) Ymin = 0;
            AutoRange = true;
            std::int16_t err = 0;
            if (noGeometry)
                r.NumChan = 0;
            else
                SpectrumFile::Read01(FilePath + "/" + r.DataFile, r.Format, r.Data, r.MaxCount,
                                    r.NumChan, err);
            // A format whose files give their own length (a resonance scan, a list of
            // pairs) opens on the channels read: a shorter spectrum would be spread over the
            // frame under the nominal channel numbers, a longer one cut at them.
            if (firstRange && r.NumChan >= 1 && r.NumChan != n) Xmax = r.NumChan;
            // A range kept from another sample that starts at or above the last channel of
            // this one would show none of it: the plot opens on it as at its first opening.
            if (h == 0 && r.NumChan >= 1 && Xmin >= r.NumChan) {
                // For example, a kept Xmin of 600 and a first spectrum with 512 channels gives a
                // plot from 0 to 512. Only the first spectrum is tested, so a shorter one later in
                // the list does not move the range.
                Xmin = 0;
                Xmax = r.NumChan < n ? r.NumChan : n;
                Ymin = 0;
                Text1.setText(vb::Str(Xmax));
                Text2.setText(vb::Str(Xmin));
            }
            r.Label = r.DataFile;
            if (static_cast<std::size_t>(h) < sample.Spectra.size()) {
                // The label goes both ways: a stored plot label wins over the file name, and where
                // there is none the file name is stored in the sample, so the next load finds it
                // as the label.
                SpectrumRec& batch = sample.Spectra[static_cast<std::size_t>(h)];
                if (!batch.PlotLabel.empty())
                    r.Label = batch.PlotLabel;
                else
                    batch.PlotLabel = r.Label;
            }
            // The range boxes show the range drawn, also when the window opens again on a
            // range kept from before (a zoom to Xmin 250 shows 250, not the box's first 0).
            Text1.setText(vb::Str(Xmax));
            Text2.setText(vb::Str(Xmin));
        }

        // The sample's data files without association, as opened spectra from 0.
        std::vector<SpecViewRec>& opened = SpecViewAux;
        LastOpened = -1;
        // In the sample's list the files without association follow the associated ones: with 3
        // associations and 2 pending files, the pending ones are entries 3 and 4.
        const int first = sample.NumSpectra;
        for (int k = 0; k < sample.PendingDataFiles; ++k) {
            counter = k;
            const std::size_t b = static_cast<std::size_t>(first + k);
            if (b >= sample.Spectra.size()) break;
            ++LastOpened;
            if (opened.size() <= static_cast<std::size_t>(LastOpened))
                opened.resize(static_cast<std::size_t>(LastOpened) + 1);
            SpecViewRec& r = opened[static_cast<std::size_t>(LastOpened)];
            // The record may have served another file, so it is emptied first. The assignment
            // after it fills only the part shared with the sample's record; the view's own values
            // stay at their defaults until they are read.
            r = SpecViewRec{};
            static_cast<SpectrumRec&>(r) = sample.Spectra[b];
            ReadHeaderValues(FilePath + "/" + r.DataFile, r);
            std::int16_t err = 0;
            r.NumChan = r.FormatChans = static_cast<std::int16_t>(NumChannels(r.Format));
            r.Data.ReDim(0, r.NumChan);
            SpectrumFile::Read01(FilePath + "/" + r.DataFile, r.Format, r.Data, r.MaxCount,
                                r.NumChan, err);
            r.Label = r.PlotLabel.empty() ? r.DataFile : r.PlotLabel;
            if (err != 0) {
                // A file that cannot be read gives its place back and the next file reuses it, so
                // the opened spectra have no gaps: if the second of three files fails, the third
                // becomes number 1.
                r = SpecViewRec{};
                --LastOpened;
            }
        }

        // The sums of the normalisation RoI, then the redraw.
        CalcRoINorm();
        Check4_Click();

        // The picture's font, and the printer's (a printer that refuses it is passed over).
        if (!SpectraFont.Name.empty()) Picture1.setFontName(SpectraFont.Name);
        Picture1.setFontBold(SpectraFont.Bold);
        // A stored size of 6 or less is ignored and the picture keeps the size it has.
        if (SpectraFont.Size > 6) Picture1.setFontSize(SpectraFont.Size);
        Picture1.setFontItalic(SpectraFont.Italic);
        Picture1.setFontUnderline(SpectraFont.Underline);
        forms::FontSpec f = Picture1.Font();
        f.Strikethru = SpectraFont.Strikethru;
        Picture1.setFont(f);
        try {
            forms::Printer().setFont(Picture1.Font());
        } catch (...) {
        }

        // The cursor line at the frame's left edge.
        CursorX = static_cast<float>(Plot.Left);
        placeCursor();

        // The spectra for the calibration tool; choosing the first opens nothing.
        Combo2.Clear();
        fillCalibrationChoice();

        // The calibration tool's start rows.
        if (spectraPlotLinks().SetCalibrationStart)
            spectraPlotLinks().SetCalibrationStart({"Au", "Ni", "Si", "O"}, 0);

        // The shown flags of every curve and of the particle spectra from the styles.
        const int last = std::max<int>(NumFitSpectra, NSpec + LastOpened + 1);
        vb::Array<std::int16_t>& shown = shownFlags(last);
        for (int i = 0; i <= last; ++i) {
            counter = i;
            // shownFlags fills in only the flags it adds. This loop sets all of them again, so
            // loading drops any earlier showing or hiding that the styles do not hold.
            shown(i) = SpectraCurveStyle(i).Shown ? -1 : 0;
        }
    } catch (const std::exception&) {
        reportLoadError(counter);
    }
}

void Plotspectra::fillCalibrationChoice() {
    const SampleRec& sample = currentSample();
    std::vector<std::string> files;
    for (int h = 0; h < sample.NumSpectra && static_cast<std::size_t>(h) < sample.Spectra.size(); ++h)
        files.push_back(sample.Spectra[static_cast<std::size_t>(h)].DataFile);
    // Count, names and order must all agree for the list to be left alone; the same files in
    // another order build it again.
    bool same = Combo2.ListCount() == static_cast<int>(files.size());
    for (int h = 0; same && h < Combo2.ListCount(); ++h)
        same = Combo2.List(h) == files[static_cast<std::size_t>(h)];
    // The same spectra keep the one chosen.
    if (same) return;
    Combo2.Clear();
    for (const std::string& f : files) Combo2.AddItem(f);
    if (Combo2.ListCount() > 0) {
        // The list is disabled around the choice so that selecting the first entry from code does
        // not act like a choice by the user.
        Combo2.setEnabled(false);
        Combo2.setListIndex(0);
        Combo2.setEnabled(true);
    }
}

void Plotspectra::placeInPicture(forms::Control& c, float left, float top, float width,
                                 float height) {
    plotcanvas::PlaceInPicture(Picture1, c, left, top, width, height);
}

void Plotspectra::placeCursor() {
    // Width 0 over the full frame height makes the line vertical at CursorX, which is in the
    // picture's own units.
    placeInPicture(Line1, CursorX, static_cast<float>(Plot.Top), 0, static_cast<float>(Plot.Height));
}

void Plotspectra::Form_Resize() {
    if (!Enabled()) return;
    WindowRectRec& rect = place();
    const float H = Height();
    // Very small sizes are laid out or passed over but not stored, so a collapsed window does not
    // replace the size used at the next opening.
    if (Width() > 200) rect.Width = static_cast<std::int32_t>(Width());
    if (H > 1500) rect.Height = static_cast<std::int32_t>(H);
    if (H <= 1500) return;
    // Across, the controls fill the client area, which a frame around the window narrows.
    const float W = ScaleWidth();
    try {
        Picture1.Move(0, 0, W - 15 - kReadoutColumns, H - 1860);
        // The picture measures 6700 by 5000 units whatever its size on the form, so the frame,
        // cursor and RoI rectangles keep their numbers. The cursor is placed after this because
        // its position is given in those units.
        Picture1.Scale(0, 0, 6700, 5000);
        placeCursor();
        Frame1.Move(0, H - 1850, 3050, 800);
        // The three button rows hang from the bottom edge: at a height of 6900 the picture is 5040
        // high and the rows start at 5160, 5520 and 5880.
        const float rowB = H - 1740, rowC = H - 1380, rowD = H - 1020;
        Command1.Move(3150, rowB, 450, 300);
        Command2.Move(3630, rowB, 450, 300);
        Command3.Move(4110, rowB, 450, 300);
        Command4.Move(4590, rowB, 450, 300);
        Label11(0).Move(5150, rowB + 30, 700, 240);
        Label11(1).Move(5880, rowB + 30, 1000, 240);
        Label11(2).Move(6960, rowB + 30, 480, 240);
        Label1.Move(7460, rowB + 30, 780, 240);
        Label3.Move(8250, rowB + 30, 600, 240);
        Label11(3).Move(5150, rowC + 30, 700, 240);
        Command5.Move(3150, rowC, 450, 300);
        Command6.Move(3630, rowC, 450, 300);
        Command11.Move(4110, rowC, 930, 300);
        Command13.Move(5900, rowC, 1000, 300);
        Label2.Move(7460, rowC + 30, 780, 240);
        Label4.Move(8250, rowC + 30, 600, 240);
        Command12(0).Move(0, rowD, 1440, 300);
        Command12(1).Move(1470, rowD, 450, 300);
        Combo1.Move(1950, rowD, 800, 300);
        Command7.Move(2790, rowD, 1000, 300);
        Text4.Move(3840, rowD, 600, 300);
        Label6.Move(4470, rowD + 30, 300, 240);
        Combo2.Move(4840, rowD, 1500, 300);
        Command10.Move(6440, rowD, 900, 300);
        Command9.Move(7390, rowD, 800, 300);
        placeReadout(W, H);
        Picture1.Cls();
        // A new size redraws what there is; with nothing to plot, the opening or the refresh
        // has said so already, and a box at each size step would only repeat it.
        if (!nothingToPlot()) GraphUpdate();
    } catch (const std::exception&) {
        // A window too small for its controls is laid out again at a size that holds them.
        setEnabled(false);
        setWidth(8000);
        setEnabled(true);
        setHeight(8000);
    }
}

// Factor for association h, which must be a valid index. With NormCharge 10 and a charge of 5 it
// is 2. Normalised to the RoI, a first spectrum with charge 5 and sum 100 and another with sum 200
// gives (10 / 5) / (200 / 100) = 1, so both show the same RoI content. A spectrum with no charge
// of its own stays at 1 in either mode.
float Plotspectra::displayScale(int h) const {
    const SpecViewRec& r = SpecView[static_cast<std::size_t>(h)];
    if (!Normflag || r.Charge == 0) return 1;
    if (!NormToRoI) return NormCharge / r.Charge;
    const SpecViewRec& r0 = SpecView[0];
    // The exception is caught in GraphUpdate, so one zero sum or a first spectrum without charge
    // ends the whole redraw with the error box.
    if (r0.Charge == 0 || r.RoISum == 0 || r0.RoISum == 0)
        throw vb::RuntimeError(11, "Division by zero");
    return static_cast<float>((NormCharge / r0.Charge) / (r.RoISum / r0.RoISum));
}

// Draws over whatever the picture holds and does not clear it itself; Form_Resize and Check4_Click
// call Cls first.
void Plotspectra::GraphUpdate() {
    if (!place().Open) return;
    const int nAssoc = associations();
    if (nothingToPlot()) {
        if (WarningsShown &&
            vb::MsgBox("No Associated Spectra to Plot (Cancel to silence this message)",
                       vb::vbOKCancel, "PlotSpectra Error") == vb::vbCancel)
            SetWarningsShown(false);
        return;
    }
    try {
        NormCharge = static_cast<float>(vb::Val(Text4.Text()));
        // A blank, zero, negative or non-numeric entry becomes 10, and the box is corrected to
        // match. This keeps the scales positive wherever the charges are.
        if (!(NormCharge > 0)) {
            NormCharge = 10;
            Text4.setText("10");
        }
        SampleRec& sample = currentSample();
        const int n = std::min<int>(sample.NumSpectra, static_cast<int>(SpecView.size()));
        std::vector<SpecViewRec>& opened = SpecViewAux;
        const int lastOpened = std::min<int>(LastOpened, static_cast<int>(opened.size()) - 1);
        // The flags are sized before anything is drawn, because the code below indexes them by
        // curve number without a bounds test.
        vb::Array<std::int16_t>& shown = shownFlags(std::max(nAssoc, n) + lastOpened + 1);

        for (int i = 0; i < n; ++i) {
            SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
            if (r.NumChan >= 1) continue;
            readSpectrum(r);
            // Only a spectrum read just now has its flag reset; one already loaded keeps what was
            // chosen for it. Linked spectra, with LinkNum of 1 or more, start hidden.
            shown(i) = r.LinkNum < 1 ? -1 : 0;
        }
        for (int i = 0; i <= lastOpened; ++i) {
            SpecViewRec& r = opened[static_cast<std::size_t>(i)];
            if (r.NumChan >= 1) continue;
            readSpectrum(r);
            r.Label = r.DataFile;
        }
        // Spectra of a sample shown since the last sums (their sums are still 0) are scaled to
        // the RoI by sums of their own counts, not left to divide by nothing.
        if (Normflag && NormToRoI) {
            // A sum of 0 is taken as not yet counted. Linked spectra are left out of the test
            // because they are not drawn and need no scale.
            bool uncounted = false;
            for (int i = 0; i < n; ++i) {
                const SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
                if (r.NumChan >= 1 && r.LinkNum < 1 && r.RoISum == 0) uncounted = true;
            }
            if (uncounted) CalcRoINorm();
        }

        // Opened spectra are drawn as read, or normalised to their charge.
        auto openedScale = [&](const SpecViewRec& r) {
            // Under RoI normalisation opened spectra stay at scale 1, because that mode works with
            // the sums of the associated ones.
            return Normflag && !NormToRoI && r.Charge != 0 ? NormCharge / r.Charge : 1.0f;
        };
        if (AutoRange) {
            // Each entry holds the address of a record's data, so neither list of records may be
            // resized before SetAutoSpec has returned.
            std::vector<SpecCurve> curves;
            for (int i = 0; i < n; ++i) {
                SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
                if (r.NumChan < 1) continue;
                // These repairs run only while autoscaling, and only if at least one association
                // has channels. A reversed X range ends at this spectrum's channel count; a
                // reversed Y range ends at 1000.
                if (Xmin < 0) Xmin = 0;
                if (Xmax < Xmin) Xmax = r.NumChan;
                if (Ymax < Ymin) {
                    Ymax = 1000;
                    if (Ymin < 0) Ymin = 0;
                }
                // The scale must be known before the range is sought, since the range has to fit
                // the scaled curves. The last value of the entry is true for linked or hidden
                // spectra.
                r.Scale = displayScale(i);
                curves.push_back({&r.Data, r.NumChan, r.Scale, r.LinkNum >= 1 || shown(i) == 0});
            }
            for (int i = 0; i <= lastOpened; ++i) {
                SpecViewRec& r = opened[static_cast<std::size_t>(i)];
                if (r.NumChan < 1) continue;
                r.Scale = openedScale(r);
                curves.push_back({&r.Data, r.NumChan, r.Scale, shown(nAssoc + i) == 0});
            }
            SetAutoSpec(curves, LogY);
        }
        // Written after autoscaling, so the boxes show the limits that are drawn now and not those
        // of the previous plot.
        Text3.setText(vb::Str(Ymax));
        Text5.setText(vb::Str(Ymin));
        Picture1.setDrawWidth(SpectraAxes.AxesWidth);

        std::string title = "Counts";
        if (LogY && Normflag)
            title = "Ln(Norm.Counts)";
        else if (LogY)
            title = "Ln(Counts)";
        else if (Normflag)
            title = "Norm. Counts";
        axes(Picture1, "Channel", Xmin, Xmax, title, Ymin, Ymax);

        auto draw = [&](SpecViewRec& r, float scale, int curve) {
            // The scale is stored before the test of the flag, so a hidden spectrum also carries
            // the current one.
            r.Scale = scale;
            if (shown(curve) == 0) return;
            if (LogY) {
                // The logarithms are taken of the unscaled counts; the scale goes to drawit
                // separately, exactly as for the linear plot.
                const vb::Array<float> logs = logarithms(r.Data, r.NumChan);
                drawit(Picture1, r.Scale, logs, Ymin, Ymax, r.NumChan, SpectraSlot(curve));
            } else {
                drawit(Picture1, r.Scale, r.Data, Ymin, Ymax, r.NumChan, SpectraSlot(curve));
            }
        };
        for (int h = 0; h < nAssoc && h < static_cast<int>(SpecView.size()); ++h) {
            SpecViewRec& r = SpecView[static_cast<std::size_t>(h)];
            if (r.NumChan < 1 || r.LinkNum > 0) continue;
            draw(r, displayScale(h), h);
        }
        for (int i = 0; i <= lastOpened; ++i) {
            SpecViewRec& r = opened[static_cast<std::size_t>(i)];
            if (r.NumChan < 1) continue;
            // Opened spectra continue the curve numbers after the associations: with 3
            // associations the first opened spectrum is curve 3.
            draw(r, openedScale(r), nAssoc + i);
        }
        // Comes after the spectra because it uses the ChanWidth their drawing left behind, and
        // before the overlays, whose own drawing sets that width again.
        ShowRoIShapes();
        plotPolyFit(Picture1);
        plotFileMath(Picture1);
        setCaption("QVRplot - Spectra Plots:  Sample " + Trim(vb::Str(CurSample)));
    } catch (const std::exception&) {
        plotError("PlotSpectra.GraphUpdate");
    }
}

void Plotspectra::drawit(forms::Canvas& object, float& Ratio, const vb::Array<float>& data,
                         float& dmin, float& dmax, int ddim, int slot) {
    // If drawing fails the width stays 0 instead of keeping the one from an earlier plot; RoI
    // rectangles placed then shrink to nothing at the frame's left edge.
    ChanWidth = 0;
    try {
        // Slots 21 and 22 have styles of their own. The others turn back into curve numbers: slot
        // 20 is curve 20, while slot 23 is curve 21.
        const CurveStyle& style = slot == kFileMathSlot || slot == kPolyFitSlot
                                      ? SpectraStyles(slot)
                                      : SpectraCurveStyle(slot < kFileMathSlot ? slot : slot - 2);
        plotcanvas::Window w{Xmin, Xmax, LogY, SpectraAxes.SymbolSpacing};
        ChanWidth = static_cast<float>(plotcanvas::drawit(object, Ratio, data, dmin, dmax, ddim, style, Plot, w));
    } catch (const std::exception&) {
        // The exception may have come with the curve's pen still set, so line style and width go
        // back to plain values for whatever is drawn next.
        object.setDrawStyle(0);
        object.setDrawWidth(1);
        plotError("PlotSpectra.Drawit");
    }
}

void Plotspectra::axes(forms::Canvas& object, const std::string& xxlabel, float xxmin,
                       float xxmax, const std::string& yylabel, float yymin, float yymax) {
    // Rows come in a fixed order: associations, opened spectra, File Math, Poly Fit. With the
    // legend off a null pointer is passed instead of an empty list.
    std::vector<plotcanvas::LegendRow> rows;
    if (SpectraAxes.Legend) {
        const vb::Array<std::int16_t>& shown = SpectraShown;
        auto isShown = [&shown](int k) {
            // A curve without a flag counts as hidden, so the axes can be drawn before any flags
            // exist.
            return shown.dimensioned() && k <= shown.UBound() && shown(k) != 0;
        };
        const int nAssoc = std::min<int>(associations(), static_cast<int>(SpecView.size()));
        // A linked spectrum is never drawn and gets no row.
        for (int h = 0; h < nAssoc; ++h)
            if (isShown(h) && SpecView[static_cast<std::size_t>(h)].LinkNum < 1) rows.push_back({SpectraCurveStyle(h), SpecView[static_cast<std::size_t>(h)].Label});
        const std::vector<SpecViewRec>& opened = SpecViewAux;
        for (int i = 0; i <= LastOpened && i < static_cast<int>(opened.size()); ++i)
            if (isShown(nAssoc + i))
                rows.push_back({SpectraCurveStyle(nAssoc + i), opened[static_cast<std::size_t>(i)].Label});
        // A File Math curve the user left untitled is still named in the legend.
        if (SpectraStyles(kFileMathSlot).Shown)
            rows.push_back({SpectraStyles(kFileMathSlot), FileMathName.empty() ? std::string("File Math") : FileMathName});
        if (SpectraStyles(kPolyFitSlot).Shown) rows.push_back({SpectraStyles(kPolyFitSlot), PolyFitName});
    }
    plotcanvas::axes(object, Plot, {SpectraFont.Name, static_cast<float>(SpectraFont.Size)}, xxlabel,
                     xxmin, xxmax, yylabel, yymin, yymax, SpectraAxes.Legend ? &rows : nullptr);
}

void Plotspectra::plotPolyFit(forms::Canvas& object) {
    if (!SpectraStyles(kPolyFitSlot).Shown) return;
    PolyFitScale = Normflag && PolyFitCharge != 0 ? NormCharge / PolyFitCharge : 1.0f;
    // The channels filled run from just above Xmin to Xmax, but not beyond the array end at 2048,
    // however far the plot reaches.
    const int last = std::min<int>(vb::CInt(Xmax), kOverlayChannels);
    vb::Array<float> logs(0, kOverlayChannels);
    for (int d = vb::CInt(Xmin + 1); d <= last; ++d) {
        if (d < 0) continue;
        // A fixed curve is drawn from its stored values; otherwise each shown channel is computed
        // anew from the coefficients. With 100 and 2 as the first two and the rest 0, channel 10
        // gets 100 + 2 * 10 = 120.
        if (!PolyFitFixed) {
            const float x = static_cast<float>(d);
            PolyFitCurve(d) = PolyCoef(0) + PolyCoef(1) * x + PolyCoef(2) * x * x +
                              PolyCoef(3) * x * x * x + PolyCoef(4) * x * x * x * x;
        }
        // Values of 0 or less have no logarithm and keep the 0 the array starts with.
        if (LogY && PolyFitCurve(d) > 0) logs(d) = std::log(PolyFitCurve(d));
    }
    drawit(object, PolyFitScale, LogY ? logs : PolyFitCurve, Ymin, Ymax, kOverlayChannels,
           kPolyFitSlot);
}

void Plotspectra::plotFileMath(forms::Canvas& object) {
    // Set before the test of the style, so the scale follows the normalisation even while the
    // curve is hidden.
    FileMathData.Scale =
        Normflag && FileMathData.Charge != 0 ? NormCharge / FileMathData.Charge : 1.0f;
    if (!SpectraStyles(kFileMathSlot).Shown) return;
    // The window, kept inside the File Math buffer.
    const int top = FileMathData.Counts.dimensioned() ? FileMathData.Counts.UBound() : -1;
    // With Xmin 100, Xmax 400 and a buffer ending at 255 the copy runs from 100 to 255. Without a
    // buffer top is -1, the loop has nothing to do and the curve is all zeros.
    const int a = std::max(0, std::min<int>(vb::CInt(Xmin), top));
    const int b = std::min<int>(vb::CInt(Xmax - 1), top);
    // A separate array takes the values, so the stored File Math counts stay linear when the plot
    // is logarithmic.
    vb::Array<float> curve(0, kOverlayChannels);
    for (int c = a; c <= b && c <= kOverlayChannels; ++c) {
        const double v = FileMathData.Counts(c);
        curve(c) = LogY ? (v > 0 ? static_cast<float>(std::log(v)) : 0.0f) : static_cast<float>(v);
    }
    drawit(object, FileMathData.Scale, curve, Ymin, Ymax, kOverlayChannels, kFileMathSlot);
}

void Plotspectra::ShowRoIShapes() {
    for (int k = 0; k < 6; ++k) {
        Shape1(k).setVisible(false);
        // The stored rectangle is emptied before the tests, so a RoI that is off or has equal
        // bounds leaves no old position behind.
        RoIShapes[static_cast<std::size_t>(k)] = RoIRect{};
        // The bounds are kept in pairs counted from 1: RoI 0 uses entries 1 and 2, RoI 5 uses 11
        // and 12.
        const int lo = RoIChannels(2 * k + 1), hi = RoIChannels(2 * k + 2);
        if (lo == hi || RoIOn(k) == 0) continue;
        // Channel to picture units: with Xmin 100, ChanWidth 10 and the frame's left at 500,
        // channels 120 to 150 give 700 to 1000, a rectangle 300 wide. It is not cut at the frame,
        // so a RoI outside the range shown falls outside the plot.
        const long x1 = std::lround((lo - Xmin) * ChanWidth + Plot.Left);
        const long x2 = std::lround((hi - Xmin) * ChanWidth + Plot.Left);
        RoIRect& r = RoIShapes[static_cast<std::size_t>(k)];
        r.Visible = true;
        // The two bounds may be stored in either order; the smaller position becomes the left
        // edge.
        r.Left = static_cast<int>(std::min(x1, x2));
        r.Width = static_cast<int>(std::labs(x2 - x1));
        // Each rectangle starts 50 units higher than the one before, from 50 to 300 above the
        // frame, and is taller by the same amount. The bottoms all meet the frame's lower edge,
        // and overlapping RoIs can be told apart by their tops.
        r.Top = Plot.Top - 50 * (k + 1);
        r.Height = Plot.Height + 50 * (k + 1);
        placeInPicture(Shape1(k), static_cast<float>(r.Left), static_cast<float>(r.Top),
                       static_cast<float>(r.Width), static_cast<float>(r.Height));
        Shape1(k).setVisible(true);
    }
}

void Plotspectra::Check1_Click() { ShowRoIShapes(); }

void Plotspectra::Check4_Click() {
    // Disabling the hidden check box holds back the redraw, including the one Form_Load asks for.
    if (!Check4.Enabled()) return;
    Picture1.Cls();
    GraphUpdate();
    // GraphUpdate can return before it reaches the rectangles, for instance with nothing to plot;
    // this call brings them up to date in that case too.
    ShowRoIShapes();
}

void OpenPlotspectra() { forms::the<Plotspectra>().Show(); }
