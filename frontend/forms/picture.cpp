/*
 * Backs two canvases: a picture box that keeps its drawing in an image, and a printer that draws
 * onto PDF pages. Picture drawing goes into the backend image, afterDraw asks for a repaint, and
 * PictureView copies the image to the window inside the border. On the printer, beforeDraw opens a
 * document when none is open, and PdfBackend reads the writer, painter and orientation straight
 * from PrinterDevice. That document stays open until EndDoc, KillDoc or destruction. The helpers
 * at the end turn images into clipboard pictures.
 */
#include "frontend/forms/picture.hpp"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <optional>

#include "frontend/forms/form.hpp"
#include "frontend/forms/text.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace forms {

namespace {
int px(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}
constexpr int kPrinterDpi = 600;
}  // namespace

class PictureView : public QWidget {
  public:
    PictureBox* owner = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner) return;
        QPainter p(this);
        int b = owner->borderStyle_ ? 2 : 0;
        p.drawImage(b, b, owner->Image());
        if (b) {
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawRect(0, 0, width() - 1, height() - 1);
            p.setPen(QColor(0x40, 0x40, 0x40));
            // A one-pixel outline covers one pixel more than the size given, so this inner frame
            // ends one pixel inside the outer one and the two fill the 2-pixel border.
            p.drawRect(1, 1, width() - 3, height() - 3);
        }
    }
};

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Container& parent, std::string name)
    : Control(parent, std::move(name), new PictureView),
      Canvas(std::make_unique<ImageBackend>(1, 1, vbButtonFace)) {
    static_cast<PictureView*>(widget())->owner = this;
    // Takes the focus as a window's other controls do, so its keys reach KeyDown.
    widget()->setFocusPolicy(Qt::StrongFocus);
    Canvas::setBackColor(vbButtonFace);
    Canvas::setForeColor(vbButtonText);
    // The backend starts at 1 by 1 pixel. An applyGeometry call made while Control is being built
    // cannot reach this class's override, so the real size is taken here.
    fitImage();
}

PictureBox::~PictureBox() {
    // The view checks for null, so a paint arriving after this point draws nothing instead of
    // reading a destroyed box.
    static_cast<PictureView*>(widget())->owner = nullptr;
}

const QImage& PictureBox::Image() const {
    return static_cast<ImageBackend&>(backend()).image();
}

// Matches the image to the area inside the border: a box 100 pixels wide with a border gets a
// 96-pixel image. An unchanged size returns early and raises no event. A Paint handler may resize
// the box; inPaint_ then lets the image and Resize follow but prevents a nested Paint.
void PictureBox::fitImage() {
    int b = borderStyle_ ? 2 : 0;
    int w = std::max(1, px(Width()) - 2 * b);
    int h = std::max(1, px(Height()) - 2 * b);
    auto& img = static_cast<ImageBackend&>(backend());
    if (img.widthPx() == w && img.heightPx() == h) return;
    img.resize(w, h, Canvas::BackColor());
    widget()->update();
    Resize();
    if (!autoRedraw_ && !inPaint_) {
        // Without a persistent picture the window draws again on a new size.
        inPaint_ = true;
        Cls();
        Paint();
        inPaint_ = false;
    }
}

void PictureBox::applyGeometry() {
    Control::applyGeometry();
    fitImage();
}

void PictureBox::setBorderStyle(int v) {
    borderStyle_ = v;
    fitImage();
    widget()->update();
}

// Control and Canvas each hold a colour and must be set together, since BackColor() reads the
// canvas one. Cls comes last, after the canvas has the new colour.
void PictureBox::setBackColor(Color c) {
    Control::setBackColor(c);
    Canvas::setBackColor(c);
    // Setting the back colour clears the picture, as on Windows.
    Cls();
}
void PictureBox::setForeColor(Color c) {
    Control::setForeColor(c);
    Canvas::setForeColor(c);
}

void PictureBox::setFont(const FontSpec& f) {
    Control::setFont(f);
    Canvas::setFont(f);
}
// Control changes one part of its font, then the whole font is copied to the canvas, which is what
// Font() returns. The other single-property setters work the same way.
void PictureBox::setFontName(const std::string& v) {
    Control::setFontName(v);
    Canvas::setFont(Control::Font());
}
void PictureBox::setFontSize(float v) {
    Control::setFontSize(v);
    Canvas::setFont(Control::Font());
}
void PictureBox::setFontBold(bool v) {
    Control::setFontBold(v);
    Canvas::setFont(Control::Font());
}
void PictureBox::setFontItalic(bool v) {
    Control::setFontItalic(v);
    Canvas::setFont(Control::Font());
}
void PictureBox::setFontUnderline(bool v) {
    Control::setFontUnderline(v);
    Canvas::setFont(Control::Font());
}

bool PictureBox::LoadPicture(const std::string& path) {
    QImage pic;
    if (!pic.load(toQt(path))) return false;
    auto& img = static_cast<ImageBackend&>(backend());
    // The picture is painted at the top left over the existing drawing, without scaling to the
    // box; what falls outside the image is cut off.
    QPainter p(const_cast<QImage*>(&img.image()));
    p.drawImage(0, 0, pic);
    p.end();
    widget()->update();
    return true;
}

void PictureBox::toUserUnits(const QPointF& p, float& x, float& y) const {
    // Undoes the border offset used in painting: with a border, widget pixel 2 is image pixel 0.
    int b = borderStyle_ ? 2 : 0;
    x = fromPxX(p.x() - b);
    y = fromPxY(p.y() - b);
}

void PictureBox::afterDraw() {
    widget()->update();
}

// ---------------------------------------------------------------- Printer

class PdfBackend : public PainterBackend {
  public:
    explicit PdfBackend(PrinterDevice* printer) : printer_(printer) {
        metrics_.setDotsPerMeterX(static_cast<int>(std::lround(kPrinterDpi / 0.0254)));
        metrics_.setDotsPerMeterY(static_cast<int>(std::lround(kPrinterDpi / 0.0254)));
    }
    int widthPx() const override { return static_cast<int>(std::lround(pageSize().width())); }
    int heightPx() const override { return static_cast<int>(std::lround(pageSize().height())); }
    double twipsPerPixel() const override { return 1440.0 / kPrinterDpi; }

  protected:
    QPainter* painter() override {
        if (!printer_->painter_) throw VbError(errPrinter, "Printer error");
        return printer_->painter_.get();
    }
    // Before a document is open, the 1 by 1 image stands in as the device. It carries the
    // printer's resolution, 600 / 0.0254 or about 23622 dots per metre, so measurements agree with
    // the page.
    QPaintDevice* device() override {
        if (printer_->writer_) return printer_->writer_.get();
        return &metrics_;
    }

  private:
    // Portrait A4 is about 8.27 by 11.69 inches, so roughly 4960 by 7015 pixels at 600 dpi;
    // orientation 2 swaps the two.
    QSizeF pageSize() const {
        QSizeF in = QPageSize(QPageSize::A4).size(QPageSize::Inch);
        if (printer_->orientation_ == 2) in.transpose();
        return in * kPrinterDpi;
    }
    PrinterDevice* printer_;
    QImage metrics_{1, 1, QImage::Format_RGB32};
};

// The backend receives this before the other members are built, so its constructor may only store
// the pointer.
PrinterDevice::PrinterDevice() : Canvas(std::make_unique<PdfBackend>(this)) {}
PrinterDevice::~PrinterDevice() {
    if (painter_) painter_->end();
}

void PrinterDevice::setFileName(const std::string& v) {
    if (writer_) throw VbError(errPrinter, "Printer error");
    fileName_ = v;
}

void PrinterDevice::setOrientation(int v) {
    if (v != 1 && v != 2) throw VbError(380, "Invalid property value");
    orientation_ = v;
    if (writer_)
        writer_->setPageOrientation(v == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

float PrinterDevice::Width() const {
    return static_cast<float>(backend().widthPx() * backend().twipsPerPixel());
}
float PrinterDevice::Height() const {
    return static_cast<float>(backend().heightPx() * backend().twipsPerPixel());
}

bool PrinterDevice::chooseFile() {
    if (!fileName_.empty()) return true;
    const std::optional<std::string> chosen = vb::dialogs().printerDialog();
    if (!chosen || chosen->empty()) return false;
    fileName_ = *chosen;
    return true;
}

bool PrinterDevice::begin() {
    writer_ = std::make_unique<QPdfWriter>(toQt(fileName_));
    writer_->setResolution(kPrinterDpi);
    writer_->setPageSize(QPageSize(QPageSize::A4));
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setPageOrientation(orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer_->setCreator("Talvo");
    painter_ = std::make_unique<QPainter>();
    // The page setup must precede this call, which starts the first page. On failure both pointers
    // are cleared, painter first, because a non-null writer_ means a document is open.
    if (painter_->begin(writer_.get())) return true;
    painter_.reset();
    writer_.reset();
    return false;
}

// A failed begin is retried only for a name that was already set: clearing it makes chooseFile ask
// again. A newly chosen file that fails raises the error at once, but its name stays, so the next
// attempt counts as kept.
void PrinterDevice::open() {
    const bool kept = !fileName_.empty();
    if (!chooseFile()) throw VbError(errPrinter, "Printer error");
    // A file kept from an earlier print that can no longer be written (its folder went) is
    // asked for once more.
    if (!begin() && !(kept && (fileName_.clear(), chooseFile()) && begin()))
        throw VbError(errPrinter, "Printer error");
    page_ = 1;
}

void PrinterDevice::beforeDraw() {
    if (!writer_) open();
}

// Called with no document open, this first opens one at page 1 and then adds a page, leaving page
// 1 blank and Page() at 2.
void PrinterDevice::NewPage() {
    if (!writer_) open();
    writer_->newPage();
    ++page_;
    setCurrentX(ScaleLeft());
    setCurrentY(ScaleTop());
}

void PrinterDevice::EndDoc() {
    if (!writer_) return;
    // The painter must finish while its writer still exists. fileName_ is kept, so the next
    // document goes to the same file unless the name is changed.
    painter_->end();
    painter_.reset();
    writer_.reset();
    page_ = 0;
}

void PrinterDevice::KillDoc() {
    if (!writer_) return;
    // Ending the document first releases the file before it is removed.
    EndDoc();
    QFile::remove(toQt(fileName_));
}

// Pixels are stored row by row from the top as ARGB values: in a picture 3 wide, the pixel at x 1,
// y 1 has index 4.
vb::Picture toPicture(const QImage& image) {
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    vb::Picture p;
    p.width = img.width();
    p.height = img.height();
    p.pixels.reserve(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(img.pixel(x, y));
    return p;
}

vb::Picture pictureOf(const PictureBox& p) {
    return toPicture(p.Image());
}

vb::Picture snapshot(Form& f) {
    return toPicture(f.window()->grab().toImage());
}

PrinterDevice& Printer() {
    static PrinterDevice p;
    return p;
}

}  // namespace forms
