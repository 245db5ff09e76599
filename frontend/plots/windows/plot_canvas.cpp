/*
 * Draws spectra and their surroundings on a canvas: curves as steps and symbols, axes with
 * numbers, titles and legend, and also handles print layouts, RoI shapes and the plot font. Curves
 * and ticks agree only when drawit and axes get the same frame and range; drawit may raise dmax,
 * so axes needs the value it leaves behind. Vertical positions grow downwards from frame.Top to
 * frame.bottom(). Line style and width are put back to solid and 1 after use, while text colour
 * and font stay as last set.
 */
#include "frontend/plots/windows/plot_canvas.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/plots/windows/rotated_text.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/vb.hpp"

namespace plotcanvas {

namespace {

constexpr int kIntervals = 4;        // five ticks on each axis
constexpr int kTick = 100;           // tick length, gap to the numbers, legend offsets
constexpr int kLegendLine = 200;     // length of a legend line sample
constexpr int kTitleGap = 600;       // vertical title left of the frame
constexpr float kScientific = 1000000;

// A surface position as a whole number (to the even neighbour on a tie).
long whole(double v) { return static_cast<long>(std::nearbyint(v)); }

// std::clamp requires Top <= bottom, so a frame must not have a negative height.
float clampY(double y, const Frame& f) {
    return static_cast<float>(std::clamp<double>(y, f.Top, f.bottom()));
}

// Maps the spacing setting to "a symbol every n channels": 3 means 5 and 4 means 10, other
// positive values count as themselves, and 0 or less means every channel.
int spacingOf(std::int16_t symbolSpacing) {
    if (symbolSpacing <= 0) return 1;
    if (symbolSpacing == 3) return 5;
    if (symbolSpacing == 4) return 10;
    return symbolSpacing;
}

}  // namespace

std::string AxisNumber(float v) { return vb::Str(v); }

// Places the channels first, then draws the steps and the symbols over them, and returns the
// surface units per channel it used. Of the reference parameters only dmax is ever changed.
double drawit(forms::Canvas& object, float& Ratio, const vb::Array<float>& data, float& dmin,
              float& dmax, int ddim, const Mod::CurveStyle& style, const Frame& frame,
           const Window& window, const Rules& rules) {
    // A return of 0 tells the caller that nothing was drawn, so it must not be used as a divisor.
    if (rules.FitPlot && (window.Xmin < 0 || window.Xmax < 0)) return 0;
    // Both ends are rounded and held to 0..ddim, then at least one channel is forced. With ddim =
    // 100 and a range of 200 to 300 both become 100 and upper becomes 101. Since upper can be one
    // past the data, it is an end bound and must not index data or y unchecked.
    int upper = std::max(0, std::min<int>(vb::CInt(window.Xmax), ddim));
    const int lower = std::max(0, std::min<int>(vb::CInt(window.Xmin), ddim));
    if (lower >= upper) upper = lower + 1;
    // The logarithm of the display scale is taken in both modes.
    if (!(Ratio > 0)) throw vb::RuntimeError(5, "Invalid procedure call or argument");
    // In log mode the data already holds natural logarithms, so scaling by Ratio becomes adding
    // ln(Ratio).
    const double lnRatio = std::log(static_cast<double>(Ratio));
    const float fitSpan = dmax - dmin;
    // A flat spectrum would divide by zero below, so the caller's dmax is raised by 1. The fit
    // plot keeps its range and treats a zero span point by point.
    if (dmax == dmin && !rules.FitPlot) dmax = dmin + 1;

    const int bottom = frame.bottom();
    // Indexed by channel number, not by position in the window; entries outside the window stay 0
    // and are not read.
    std::vector<double> y(static_cast<std::size_t>(ddim) + 1, 0.0);
    // The fit plot also places its last channel, which carries a symbol.
    const int lastPlaced = rules.FitPlot ? std::min(upper, ddim) : upper - 1;
    // With WholeSpan the range is rounded to a whole number, so a range of 0.4 becomes 0 and takes
    // the zero-span branch below.
    const double span = !rules.FitPlot ? dmax - dmin
                        : rules.WholeSpan ? vb::CLng(static_cast<double>(fitSpan))
                                          : static_cast<double>(fitSpan);
    for (int c = lower; c <= lastPlaced; ++c) {
        const double v = window.LogY ? data(c) + lnRatio : static_cast<double>(data(c)) * Ratio;
        if (!rules.FitPlot) {
            // Not limited to the frame here; the step drawing clamps it later.
            y[static_cast<std::size_t>(c)] = bottom - (v - dmin) * frame.Height / span;
        } else if (span == 0) {
            // Without a span there is no scale, so every point goes to the frame's top edge.
            y[static_cast<std::size_t>(c)] = frame.Top;
        } else {
            // With Top 100, Height 4000 and a range of 0 to 200, a value of 50 lands at 100 + 4000
            // * 0.75 = 3100. The raw position is limited before rounding because a huge value over
            // a tiny span would not fit a 32-bit long.
            const double raw = frame.Top + frame.Height * (1 - (v - dmin) / span);
            y[static_cast<std::size_t>(c)] = clampY(whole(std::clamp(raw, -2147483640.0, 2147483640.0)), frame);
        }
    }
    // A whole number of units per channel would end the curve up to half a unit per channel
    // short of the axis end or past it.
    const double drawn = upper - static_cast<double>(window.Xmin);
    // A window starting beyond the data gives no positive count: Xmin = 500 with upper = 101 makes
    // drawn -399, and the frame width stands in as the scale.
    const double chanWidth = drawn > 0 ? frame.Width / drawn : frame.Width;
    auto x = [&](double c) { return (c - window.Xmin) * chanWidth + frame.Left; };
    // Nothing goes past either end of the channel axis: a range whose ends are not whole
    // channels starts its first step left of the axis, and the last channel's point would sit
    // half a step beyond its end.
    const double axisLeft = frame.Left, axisRight = static_cast<double>(frame.Left) + frame.Width;
    auto inside = [&](double px) { return std::clamp(px, axisLeft, axisRight); };

    const forms::Color colour = static_cast<forms::Color>(style.Colour);
    if (style.LineStyle < rules.StepStylesBelow) {
        object.setDrawStyle(style.LineStyle);
        object.setDrawWidth(style.LineWidth);
        for (int c = lower; c <= upper - 1; ++c) {
            const float y1 = static_cast<float>(whole(clampY(y[static_cast<std::size_t>(c)], frame)));
            // Each step runs 2 units into the next one; the last one so into its drop.
            const long xEnd = whole(x(c + 1) + 2);
            object.Line(static_cast<float>(whole(inside(x(c)))), y1, static_cast<float>(xEnd), y1,
                        colour);
            // The vertical stroke sits one unit inside the step's end. If the next channel starts
            // at 1000, this step runs to 1002 and the stroke is at 1001, so the corner closes
            // without a gap.
            const long xr = xEnd - 1;
            // The last step drops to the axis and closes the outline. It also must not look at the
            // next channel, which may lie past the end of y.
            const float y2 = c == upper - 1
                                 ? static_cast<float>(bottom)
                                 : clampY(y[static_cast<std::size_t>(c) + 1], frame);
            object.Line(static_cast<float>(xr), y1, static_cast<float>(xr), y2, colour);
        }
        object.setDrawStyle(0);
        object.setDrawWidth(1);
    }
    // Symbol numbers from 6 up mean no symbol.
    if (style.Symbol < 6) {
        object.setDrawStyle(0);
        const int spacing = spacingOf(window.SymbolSpacing);
        int counter = 0;
        const int lastSymbol = rules.FitPlot ? (upper == 0 ? -1 : lastPlaced) : upper - 1;
        // The counter starts at the window's first channel, so with a spacing of 5 the first
        // symbol is on channel lower + 4, then on every fifth one. The pattern therefore shifts
        // when the window moves.
        for (int c = lower; c <= lastSymbol; ++c) {
            if (++counter < spacing) continue;
            counter = 0;
            // Symbols belong to the middle of the channel. One whose middle is off the axis is
            // left out, not moved to the edge, where it would mark a wrong channel.
            const long xs = whole(x(c + 0.5)) + 1;
            if (xs < axisLeft || xs > axisRight) continue;
            const long ys = std::max<long>(whole(y[static_cast<std::size_t>(c)]), frame.Top);
            drawsymbol(object, xs, ys, colour, style.LineWidth, style.Symbol);
        }
    }
    object.setDrawStyle(0);
    return chanWidth;
}

// Draws one symbol centred on X, Y, its half size growing with the line width: 20 units for width
// 1, 30 for width 2. Numbers without a case draw nothing. The width is left at 1, not at the
// caller's value, and the line style is the caller's to set.
void drawsymbol(forms::Canvas& object, long X, long Y, forms::Color Icol, int Width, int symbol) {
    object.setDrawWidth(Width);
    const float s = 10.0f * static_cast<float>(Width) + 10.0f;
    const float x = static_cast<float>(X), y = static_cast<float>(Y);
    switch (symbol) {
        case 1:
            object.Circle(x, y, s, Icol);
            break;
        case 2:
            object.Line(x - s, y - s, x + s, y + s, Icol, forms::LineKind::B);
            break;
        case 3:
            object.Line(x - s, y - s, x + s, y - s, Icol);
            object.Line(x + s, y - s, x, y + s, Icol);
            object.Line(x, y + s, x - s, y - s, Icol);
            break;
        case 4:
            object.Line(x - s, y + s, x + s, y + s, Icol);
            object.Line(x + s, y + s, x, y - s, Icol);
            object.Line(x, y - s, x - s, y + s, Icol);
            break;
        case 5:
            object.Line(x - s, y - s, x + s, y - s, Icol);
            object.Line(x - s, y + s, x + s, y + s, Icol);
            object.Line(x - s, y - s, x + s, y + s, Icol);
            object.Line(x - s, y + s, x + s, y - s, Icol);
            break;
        default:
            break;
    }
    object.setDrawWidth(1);
}

// Draws the frame lines, five ticks per axis, the end numbers, both titles and, when legend is not
// null, the legend right of the frame. Text is measured with the surface's current font, so the
// font must be set before anything is placed.
void axes(forms::Canvas& object, const Frame& frame, const AxesText& font,
          const std::string& xxlabel, float xxmin, float xxmax, const std::string& yylabel,
          float yymin, float yymax, const std::vector<LegendRow>* legend, const Rules& rules) {
    // Until a plot font is chosen (a session without Talvo.INI) the axes are written in the
    // surface's own font: a plot without its numbers cannot be read.
    if (!font.FontName.empty()) {
        object.setFontName(font.FontName);
        if (font.FontSize > 0) object.setFontSize(font.FontSize);
    }

    const float left = static_cast<float>(frame.Left), top = static_cast<float>(frame.Top);
    const float bottom = static_cast<float>(frame.bottom()), right = static_cast<float>(frame.right());
    object.Line(left, bottom, right, bottom, forms::vbBlack);
    object.Line(left, bottom, left, top, forms::vbBlack);
    // The tick distance is rounded once and multiplied, counting from the top: a height of 4001
    // gives 1000, so the lowest tick is 1 unit above the axis corner.
    const int dy = vb::CInt(frame.Height / static_cast<double>(kIntervals));
    for (int i = 0; i <= kIntervals; ++i) {
        const float yt = top + static_cast<float>(i * dy);
        object.Line(left, yt, left - kTick, yt, forms::vbBlack);
    }
    const int dx = vb::CInt(frame.Width / static_cast<double>(kIntervals));
    for (int i = 0; i <= kIntervals; ++i) {
        const float xt = left + static_cast<float>(i * dx);
        object.Line(xt, bottom, xt, bottom + kTick, forms::vbBlack);
    }
    object.setForeColor(forms::vbBlack);

    auto printAt = [&object](float x, float y, const std::string& text) {
        object.setCurrentX(x);
        object.setCurrentY(y);
        object.Print(text);
    };
    const std::string xHigh = AxisNumber(xxmax), xLow = AxisNumber(xxmin);
    printAt(right - object.TextWidth(xHigh) / 2, bottom + kTick, xHigh);
    printAt(left - object.TextWidth(xLow) / 2, bottom + kTick, xLow);
    printAt(left + static_cast<float>(frame.Width) / 2 - object.TextWidth(xxlabel) / 2,
            bottom + kTick, xxlabel);

    const std::string yLow = AxisNumber(yymin);
    printAt(left - kTick - object.TextWidth(yLow), bottom - object.TextHeight(yLow) / 2, yLow);
    // Large maxima are written in scientific form from 1000000 up, since the full number would
    // need more room than there is left of the axis.
    const std::string yHigh = yymax >= kScientific ? vb::Format(yymax, "scientific") : AxisNumber(yymax);
    // A number too wide for the margin starts at 0 and runs towards the axis, so its leading
    // digits are not cut off.
    const float yHighX = std::max(0.0f, left - kTick - object.TextWidth(yHigh));
    printAt(yHighX, top - object.TextHeight(yHigh) / (rules.TopNumberCentred ? 2 : 1), yHigh);

    // The turned title runs upwards from its start, so it begins half its length below the frame's
    // middle: for Top 0, Height 4000 and a text width of 600 that is 2300.
    const int titleY = static_cast<int>(
        std::floor(top + static_cast<float>(frame.Height) / 2 + object.TextWidth(yylabel) / 2));
    Rtextbas::PrintRotatedText(90, object, font.FontName, font.FontSize, frame.Left - kTitleGap,
                               titleY, yylabel);

    if (!legend) return;
    const float h = static_cast<float>(vb::CInt(object.TextHeight("Lg")));
    int n = 0;
    for (const LegendRow& row : *legend) {
        // An empty row draws nothing but still uses up its place, so the rows after it keep their
        // positions.
        if (row.Empty) {
            ++n;
            continue;
        }
        const forms::Color colour = static_cast<forms::Color>(row.Style.Colour);
        object.setForeColor(colour);
        // Sample and label share a centre line in both layouts. With top 0, h = 200 and n = 1 the
        // sample is at 300 and the label starts at 200 when rows count from the top, otherwise at
        // 400 and 300.
        const float y =
            top + kTick + (static_cast<float>(n) + (rules.LegendRowsFromTop ? 0.0f : 0.5f)) * h;
        if (row.Style.LineStyle <= rules.LegendLineStylesUpTo) {
            object.setDrawStyle(row.Style.LineStyle);
            object.setDrawWidth(row.Style.LineWidth);
            object.Line(right - kLegendLine, y, right, y, colour);
            object.setDrawStyle(0);
            object.setDrawWidth(1);
        }
        drawsymbol(object, whole(right - kTick), whole(y), colour, row.Style.LineWidth,
                   row.Style.Symbol);
        // In the second layout a row with symbol 6 and line style 5 gets no label, yet n still
        // counts it and a gap remains.
        if (rules.LegendRowsFromTop)
            printAt(right + kTick, y - h / 2, row.Label);
        else if (!(row.Style.Symbol == 6 && row.Style.LineStyle == 5))
            printAt(right + kTick, top + kTick + static_cast<float>(n) * h, row.Label);
        ++n;
    }
}

// A simpler form of axes for a frame given in floats: it uses the surface's own font, has no
// legend, and neither shortens large numbers nor keeps them off the left edge.
void depthAxes(forms::Canvas& object, float L, float T, float W, float H, const std::string& xxlabel,
               float xxmin, float xxmax, const std::string& yylabel, float yymin, float yymax) {
    constexpr float tick = 100;
    object.Line(L, T + H, L + W, T + H, forms::vbBlack);
    object.Line(L, T + H, L, T, forms::vbBlack);
    // Quarter distances are rounded to whole units, so the fifth tick can miss the axis end by up
    // to 2 units.
    const float a = std::nearbyint(W * 0.25f), b = std::nearbyint(H * 0.25f);
    for (int i = 0; i <= 4; ++i) {
        object.Line(L, T + i * b, L - tick, T + i * b, forms::vbBlack);
        object.Line(L + i * a, T + H, L + i * a, T + H + tick, forms::vbBlack);
    }
    object.setForeColor(forms::vbBlack);
    auto printAt = [&object](float x, float y, const std::string& text) {
        object.setCurrentX(x);
        object.setCurrentY(y);
        object.Print(text, false);
    };
    const std::string xHigh = vb::Str(xxmax), xLow = vb::Str(xxmin);
    printAt(L + W - object.TextWidth(xHigh) / 2, T + H + tick, xHigh);
    printAt(L - object.TextWidth(xLow) / 2, T + H + tick, xLow);
    printAt(L + W * 0.5f - object.TextWidth(xxlabel) * 0.5f, T + H + tick, xxlabel);
    const std::string yLow = vb::Str(yymin), yHigh = vb::Str(yymax);
    printAt(L - tick - object.TextWidth(yLow), T + H - object.TextHeight(yLow) * 0.5f, yLow);
    printAt(L - tick - object.TextWidth(yHigh), T - object.TextHeight(yHigh) * 0.5f, yHigh);
    const forms::FontSpec& font = object.Font();
    Rtextbas::PrintRotatedText(90, object, font.Name, font.Size, static_cast<int>(std::lround(L - 600)),
                               static_cast<int>(std::floor(T + H * 0.5f + object.TextWidth(yylabel) * 0.5f)), yylabel);
}

// Places a plot drawn from the origin by changing the page's coordinates, not the drawing code.
// Layouts 1 to 4 all span 13200 by 10200 units; moving the origin to the page middle puts the plot
// in the right half (2), the lower half (3) or the lower right quarter (4). Layout 5 spans 6200 by
// 5200, so the same plot comes out about twice as large. Other numbers leave the scale as it is.
void PrintScale(forms::Canvas& printer, int layout) {
    switch (layout) {
        case 1:
            printer.Scale(-100, -100, 13100, 10100);
            break;
        case 2:
            printer.Scale(-6600, -100, 6600, 10100);
            break;
        case 3:
            printer.Scale(-100, -5100, 13100, 5100);
            break;
        case 4:
            printer.Scale(-6600, -5100, 6600, 5100);
            break;
        case 5:
            printer.Scale(-100, -100, 6100, 5100);
            break;
        default:
            break;
    }
}

void RoIShapeDesign(forms::Shape& s) {
    s.setBorderColor(forms::RGB(0, 128, 0));
    s.setBorderStyle(3);
    // A transparent fill keeps the curves visible through the rectangle.
    s.setFillStyle(1);
    s.setVisible(false);
}

void PlaceInPicture(forms::PictureBox& picture, forms::Control& c, float left, float top,
                    float width, float height) {
    // Picture units to twips of the picture.
    const float sx = picture.ScaleWidth() != 0 ? picture.Width() / picture.ScaleWidth() : 1;
    const float sy = picture.ScaleHeight() != 0 ? picture.Height() / picture.ScaleHeight() : 1;
    // For a picture 6000 wide with ScaleWidth 3000 and ScaleLeft -100, sx is 2 and a left of 500
    // becomes (500 + 100) * 2 = 1200. Sizes are only multiplied, as the origin does not affect
    // them.
    const float l = (left - picture.ScaleLeft()) * sx, t = (top - picture.ScaleTop()) * sy;
    // A line control is set by its end points, from one corner of the given box to the other; a
    // width of 0 makes it vertical.
    if (auto* line = dynamic_cast<forms::Line*>(&c)) {
        line->setX1(l);
        line->setY1(t);
        line->setX2(l + width * sx);
        line->setY2(t + height * sy);
        return;
    }
    c.Move(l, t, width * sx, height * sy);
}

bool ChooseFont(forms::PictureBox& picture, Mod::PlotFont& kept) {
    forms::CommonDialog dlg;
    dlg.Flags = 259;
    // Makes Cancel arrive as an exception, which leads to the early return before the picture, the
    // printer or the record has changed.
    dlg.CancelError = true;
    const forms::FontSpec now = picture.Font();
    dlg.FontName = now.Name;
    dlg.FontSize = now.Size;
    dlg.FontBold = now.Bold;
    dlg.FontItalic = now.Italic;
    dlg.FontStrikethru = now.Strikethru;
    dlg.FontUnderline = now.Underline;
    try {
        dlg.ShowFont();
    } catch (const std::exception&) {
        return false;
    }
    // Starts from the present font so that attributes the dialog does not cover are carried over.
    forms::FontSpec f = now;
    f.Name = dlg.FontName;
    f.Size = dlg.FontSize;
    f.Bold = dlg.FontBold;
    f.Italic = dlg.FontItalic;
    f.Strikethru = dlg.FontStrikethru;
    f.Underline = dlg.FontUnderline;
    // A failure at the printer must not stop the choice from reaching the picture and the record.
    try {
        forms::Printer().setFont(f);
    } catch (...) {
    }
    picture.setFont(f);
    kept.Name = dlg.FontName;
    // The record keeps a whole size while the picture takes the exact one: 9.75 is shown now, but
    // RestoreFont will later bring back 10.
    kept.Size = vb::CInt(dlg.FontSize);
    kept.Bold = dlg.FontBold;
    kept.Italic = dlg.FontItalic;
    kept.Strikethru = dlg.FontStrikethru;
    kept.Underline = dlg.FontUnderline;
    return true;
}

// Applies a recorded font to the picture and then tries the same on the printer, ignoring a
// failure there. An empty name keeps the picture's own, whereas the style flags are taken over in
// any case.
void RestoreFont(forms::PictureBox& picture, const Mod::PlotFont& kept) {
    forms::FontSpec f = picture.Font();
    if (!kept.Name.empty()) f.Name = kept.Name;
    // Recorded sizes of 6 or less, including an unset 0, leave the picture's size alone.
    if (kept.Size > 6) f.Size = kept.Size;
    f.Bold = kept.Bold;
    f.Italic = kept.Italic;
    f.Strikethru = kept.Strikethru;
    f.Underline = kept.Underline;
    picture.setFont(f);
    try {
        forms::Printer().setFont(picture.Font());
    } catch (...) {
    }
}

}  // namespace plotcanvas
