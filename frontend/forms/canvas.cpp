/*
 * Turns drawing calls made in user scale units into primitives in device pixels and hands them to
 * a backend. A Canvas verb fills in geometry and colour, put adds the pen, fill and font settings
 * and converts the corners, and the backend's draw paints from the pixel values. Text is measured
 * by the same backend that draws it, so the current position moves by the width painted. The verbs
 * share that position and update it after drawing.
 */
#include "frontend/forms/canvas.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "frontend/forms/text.hpp"

namespace forms {

namespace {

QColor qcolor(Color c) {
    return QColor::fromRgb(qtRgb(c));
}

// Drawing and measuring both convert their text here; if only one did, CurrentX would end up in
// the wrong place after converted text.
QString symbolText(const FontSpec& f, const std::string& s) {
    return greekForSymbol(f.Name, toQt(s));
}

// Style 5 draws no outline, so a box keeps only its fill; styles 0 and 6 end as a solid line. A
// pen of width 3 with style 1 skips the switch and is solid too.
QPen penFor(const Primitive& p) {
    if (p.drawStyle == 5) return QPen(Qt::NoPen);
    Qt::PenStyle style = Qt::SolidLine;
    // Dashes are for thin lines only; a wider pen always draws solid.
    if (p.drawWidth <= 1) {
        switch (p.drawStyle) {
            case 1:
                style = Qt::DashLine;
                break;
            case 2:
                style = Qt::DotLine;
                break;
            case 3:
                style = Qt::DashDotLine;
                break;
            case 4:
                style = Qt::DashDotDotLine;
                break;
            default:
                break;
        }
    }
    QPen pen(qcolor(p.color), std::max(1, p.drawWidth), style);
    // Qt's default square cap would lengthen a line by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Style 1, the canvas default, gives no brush, so the inside of a box or circle keeps what was
// there.
QBrush brushFor(const Primitive& p) {
    QColor c = qcolor(p.fillColor);
    switch (p.fillStyle) {
        case 0:
            return QBrush(c);
        case 2:
            return QBrush(c, Qt::HorPattern);
        case 3:
            return QBrush(c, Qt::VerPattern);
        case 4:
            return QBrush(c, Qt::BDiagPattern);
        case 5:
            return QBrush(c, Qt::FDiagPattern);
        case 6:
            return QBrush(c, Qt::CrossPattern);
        case 7:
            return QBrush(c, Qt::DiagCrossPattern);
        default:
            return QBrush(Qt::NoBrush);
    }
}

}  // namespace

// ---------------------------------------------------------------- PainterBackend

void PainterBackend::draw(const Primitive& p) {
    QPainter* g = painter();
    // A backend may lend the same painter for many calls, since done does nothing by default.
    // Saving here and restoring at the end keeps one primitive's pen, brush and turn out of the
    // next.
    g->save();
    g->setRenderHint(QPainter::Antialiasing, false);
    g->setRenderHint(QPainter::TextAntialiasing, true);
    QRectF box = QRectF(QPointF(p.px1, p.py1), QPointF(p.px2, p.py2)).normalized();
    switch (p.kind) {
        case Primitive::Cls:
            g->fillRect(QRect(0, 0, widthPx(), heightPx()), qcolor(p.fillColor));
            break;
        case Primitive::Line:
            g->setPen(penFor(p));
            g->drawLine(QPointF(p.px1, p.py1), QPointF(p.px2, p.py2));
            break;
        case Primitive::Box:
            g->setPen(penFor(p));
            g->setBrush(brushFor(p));
            g->drawRect(box);
            break;
        // Corners at 10 and 20 cover 11 pixels. The colour is the line colour, not the fill
        // colour.
        case Primitive::FilledBox:
            // Both corners are inside the box, as with a drawn outline.
            g->fillRect(box.adjusted(0, 0, 1, 1), qcolor(p.color));
            break;
        case Primitive::Circle: {
            g->setPen(penFor(p));
            QRectF r(p.px1 - p.pradiusX, p.py1 - p.pradiusY, 2 * p.pradiusX, 2 * p.pradiusY);
            if (p.start == 0 && p.end == 0) {
                g->setBrush(brushFor(p));
                g->drawEllipse(r);
            } else {
                double a0 = std::fabs(p.start), a1 = std::fabs(p.end);
                double span = a1 - a0;
                // An arc that ends before it starts runs on through zero: from 3pi/2 to pi/2 the
                // difference is -pi, which becomes a span of pi, or 180 * 16 = 2880 in Qt's
                // sixteenths of a degree.
                if (span <= 0) span += 2 * std::numbers::pi;
                int s16 = static_cast<int>(std::lround(a0 * 180 / std::numbers::pi * 16));
                int l16 = static_cast<int>(std::lround(span * 180 / std::numbers::pi * 16));
                // The sign is only a flag: a negative angle at either end joins the arc to the
                // centre and fills it, otherwise it stays an open curve.
                if (p.start < 0 || p.end < 0) {
                    g->setBrush(brushFor(p));
                    g->drawPie(r, s16, l16);
                } else {
                    g->drawArc(r, s16, l16);
                }
            }
            break;
        }
        case Primitive::Text: {
            QFont f = toQFont(p.font);
            g->setFont(f);
            g->setPen(qcolor(p.color));
            QFontMetricsF fm(f, device());
            // The origin moves to the text's top-left corner before the turn, so the text turns
            // about that corner. Qt's positive angles run clockwise on the screen, hence the minus
            // sign. drawText wants the baseline, one ascent below the top.
            g->translate(p.px1, p.py1);
            if (p.angle != 0) g->rotate(-p.angle);
            g->drawText(QPointF(0, fm.ascent()), symbolText(p.font, p.text));
            break;
        }
    }
    g->restore();
    done(g);
}

double PainterBackend::textWidthPx(const FontSpec& f, const std::string& s) {
    QFontMetricsF fm(toQFont(f), device());
    return fm.horizontalAdvance(symbolText(f, s));
}

double PainterBackend::textHeightPx(const FontSpec& f) {
    QFontMetricsF fm(toQFont(f), device());
    return fm.height();
}

// ---------------------------------------------------------------- ImageBackend

ImageBackend::ImageBackend(int w, int h, Color back)
    : image_(std::make_unique<QImage>(std::max(1, w), std::max(1, h), QImage::Format_RGB32)) {
    image_->fill(qcolor(back));
}
// Defined here because the header only declares QImage, and unique_ptr needs the full type to
// delete it.
ImageBackend::~ImageBackend() = default;
int ImageBackend::widthPx() const {
    return image_->width();
}
int ImageBackend::heightPx() const {
    return image_->height();
}
// A painter lives for one primitive, until draw passes it to done, so the image has no open
// painter when it is read or replaced.
QPainter* ImageBackend::painter() {
    return new QPainter(image_.get());
}
QPaintDevice* ImageBackend::device() {
    return image_.get();
}
void ImageBackend::done(QPainter* p) {
    delete p;
}
// Growing from 100 to 150 pixels adds a strip of 50 in the back colour; shrinking loses what falls
// outside for good.
void ImageBackend::resize(int w, int h, Color back) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == image_->width() && h == image_->height()) return;
    auto next = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    next->fill(qcolor(back));
    {
        QPainter p(next.get());
        p.drawImage(0, 0, *image_);
    }
    image_ = std::move(next);
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(std::unique_ptr<CanvasBackend> backend) : backend_(std::move(backend)) {}
Canvas::~Canvas() = default;

void Canvas::setBackend(std::unique_ptr<CanvasBackend> b) {
    backend_ = std::move(b);
}

// Extents may be negative, which turns an axis round. Scale(0, 100, 100, 0) stores top 100 and
// height -100, so on a surface 200 pixels high y = 25 lands at (25 - 100) * 200 / -100 = 150.
void Canvas::Scale(float x1, float y1, float x2, float y2) {
    scaleMode_ = 0;
    scaleLeft_ = x1;
    scaleTop_ = y1;
    scaleWidth_ = x2 - x1;
    scaleHeight_ = y2 - y1;
}
void Canvas::ScaleDefault() {
    setScaleMode(1);
}

// Only mode 0 uses the stored extent; the others ask the backend at each call and so follow a
// resize. At 15 twips per pixel, 200 pixels are 3000 wide in mode 1.
float Canvas::ScaleWidth() const {
    if (scaleMode_ == 0) return scaleWidth_;
    if (scaleMode_ == 3) return static_cast<float>(backend_->widthPx());
    return static_cast<float>(backend_->widthPx() * backend_->twipsPerPixel());
}
float Canvas::ScaleHeight() const {
    if (scaleMode_ == 0) return scaleHeight_;
    if (scaleMode_ == 3) return static_cast<float>(backend_->heightPx());
    return static_cast<float>(backend_->heightPx() * backend_->twipsPerPixel());
}
void Canvas::setScaleMode(int m) {
    if (m != 0 && m != 1 && m != 3) throw VbError(380, "Invalid property value");
    if (m == 0) {
        // Keep the present extent as the user scale.
        scaleWidth_ = ScaleWidth();
        // Both extents must be read before scaleMode_ changes, as ScaleWidth and ScaleHeight
        // answer by the old mode.
        scaleHeight_ = ScaleHeight();
    } else {
        scaleLeft_ = 0;
        scaleTop_ = 0;
    }
    scaleMode_ = m;
}
// Moving the origin first freezes the present extent as a user scale: from mode 1 with a width of
// 3000, the width stays 3000 and the mode becomes 0.
void Canvas::setScaleLeft(float v) {
    if (scaleMode_ != 0) setScaleMode(0);
    scaleLeft_ = v;
}
void Canvas::setScaleTop(float v) {
    if (scaleMode_ != 0) setScaleMode(0);
    scaleTop_ = v;
}
void Canvas::setScaleWidth(float v) {
    if (v == 0) throw VbError(380, "Invalid property value");
    if (scaleMode_ != 0) setScaleMode(0);
    scaleWidth_ = v;
}
void Canvas::setScaleHeight(float v) {
    if (v == 0) throw VbError(380, "Invalid property value");
    if (scaleMode_ != 0) setScaleMode(0);
    scaleHeight_ = v;
}

void Canvas::setDrawWidth(int v) {
    if (v < 1 || v > 32767) throw VbError(380, "Invalid property value");
    drawWidth_ = v;
}
void Canvas::setDrawStyle(int v) {
    if (v < 0 || v > 6) throw VbError(380, "Invalid property value");
    drawStyle_ = v;
}
void Canvas::setFillStyle(int v) {
    if (v < 0 || v > 7) throw VbError(380, "Invalid property value");
    fillStyle_ = v;
}
void Canvas::setBackColor(Color c) {
    backColor_ = c;
}

double Canvas::toPxX(float x) const {
    float w = ScaleWidth();
    return w == 0 ? 0.0 : (x - scaleLeft_) * backend_->widthPx() / static_cast<double>(w);
}
double Canvas::toPxY(float y) const {
    float h = ScaleHeight();
    return h == 0 ? 0.0 : (y - scaleTop_) * backend_->heightPx() / static_cast<double>(h);
}
float Canvas::fromPxX(double px) const {
    int w = backend_->widthPx();
    return w == 0 ? scaleLeft_ : static_cast<float>(scaleLeft_ + px * ScaleWidth() / w);
}
float Canvas::fromPxY(double py) const {
    int h = backend_->heightPx();
    return h == 0 ? scaleTop_ : static_cast<float>(scaleTop_ + py * ScaleHeight() / h);
}

// The caller supplies kind, corners and colour; the settings here overwrite whatever it put in the
// other fields. beforeDraw comes first because it may open the device whose size the conversions
// use.
void Canvas::put(Primitive& p) {
    beforeDraw();
    p.drawWidth = drawWidth_;
    p.drawStyle = drawStyle_;
    p.fillStyle = fillStyle_;
    p.fillColor = fillColor_;
    p.font = font_;
    p.transparentText = fontTransparent_;
    p.px1 = toPxX(p.x1);
    p.py1 = toPxY(p.y1);
    p.px2 = toPxX(p.x2);
    p.py2 = toPxY(p.y2);
    // Kept before drawing, so the copy is there even if the backend throws. The vector is the
    // caller's and must outlive the recording.
    if (tap_) tap_->push_back(p);
    backend_->draw(p);
    afterDraw();
}

// Bypasses put, which would replace the back colour with the current fill colour.
void Canvas::Cls() {
    Primitive p;
    p.kind = Primitive::Cls;
    beforeDraw();
    p.fillColor = backColor_;
    p.fillStyle = 0;
    if (tap_) tap_->push_back(p);
    backend_->draw(p);
    afterDraw();
    currentX_ = scaleLeft_;
    currentY_ = scaleTop_;
}

void Canvas::Line(float x1, float y1, float x2, float y2, Color color, LineKind kind) {
    Primitive p;
    p.kind = kind == LineKind::Plain ? Primitive::Line
             : kind == LineKind::B   ? Primitive::Box
                                     : Primitive::FilledBox;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    p.color = color == -1 ? foreColor_ : color;
    put(p);
    currentX_ = x2;
    currentY_ = y2;
}

void Canvas::LineTo(float x2, float y2, Color color, LineKind kind) {
    Line(currentX_, currentY_, x2, y2, color, kind);
}

void Canvas::Circle(float x, float y, float radius, Color color, double start, double end,
                    float aspect) {
    Primitive p;
    p.kind = Primitive::Circle;
    p.x1 = p.x2 = x;
    p.y1 = p.y2 = y;
    p.radius = radius;
    p.start = start;
    p.end = end;
    p.aspect = aspect;
    p.color = color == -1 ? foreColor_ : color;
    float w = ScaleWidth();
    double r = w == 0 ? 0.0 : std::fabs(radius * backend_->widthPx() / static_cast<double>(w));
    // For a positive aspect the radius is the longer half-axis: 40 pixels with aspect 2 gives 20
    // across and 40 down, with aspect 0.5 it gives 40 across and 20 down.
    if (aspect > 1) {
        p.pradiusY = r;
        p.pradiusX = r / aspect;
    } else {
        p.pradiusX = r;
        p.pradiusY = r * std::fabs(aspect);
    }
    put(p);
    currentX_ = x;
    currentY_ = y;
}

void Canvas::Print(const std::string& text, bool newLine) {
    Primitive p;
    p.kind = Primitive::Text;
    p.text = text;
    p.x1 = p.x2 = currentX_;
    p.y1 = p.y2 = currentY_;
    p.color = foreColor_;
    p.angle = rotation_;
    // Empty text draws nothing, yet the position still moves below, which is how a blank line is
    // printed.
    if (!text.empty()) put(p);
    if (newLine) {
        currentX_ = scaleLeft_;
        // In a scale that runs upwards TextHeight is negative, so the next line is still lower on
        // the screen.
        currentY_ += TextHeight(text);
    } else {
        currentX_ += TextWidth(text);
    }
}

void Canvas::PrintRotated(const std::string& text, float angle, bool newLine) {
    float keep = rotation_;
    rotation_ = angle;
    // The old turn comes back on an exception too; otherwise later Print calls would come out
    // turned.
    try {
        Print(text, newLine);
    } catch (...) {
        rotation_ = keep;
        throw;
    }
    rotation_ = keep;
}

float Canvas::TextWidth(const std::string& text) const {
    int w = backend_->widthPx();
    if (w == 0) return 0;
    return static_cast<float>(backend_->textWidthPx(font_, text) * ScaleWidth() / w);
}
// The text is ignored, so this is the height of one line. With the recording backend at size 8 it
// is 16 pixels, or 240 twips at 15 per pixel.
float Canvas::TextHeight(const std::string&) const {
    int h = backend_->heightPx();
    if (h == 0) return 0;
    return static_cast<float>(backend_->textHeightPx(font_) * ScaleHeight() / h);
}

}  // namespace forms
