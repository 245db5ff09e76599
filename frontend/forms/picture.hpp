#pragma once
// The picture box (a control, a container and a canvas) and the printer (a canvas on
// PDF pages).

#include <memory>
#include <string>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/control.hpp"
#include "frontend/runtime/clipboard.hpp"

class QImage;
class QPdfWriter;

namespace forms {

class PictureView;

class PictureBox : public Control, public Container, public Canvas {
  public:
    PictureBox(Container& parent, std::string name);
    ~PictureBox() override;

    QWidget* surface() override { return widget(); }
    Form& form() override { return parentForm(); }

    // With AutoRedraw the drawing persists; without it a new size clears the picture and
    // raises Paint, where the window draws again.
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool v) { autoRedraw_ = v; }
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    void setBackColor(Color c) override;
    void setForeColor(Color c) override;
    Color BackColor() const { return Canvas::BackColor(); }
    Color ForeColor() const { return Canvas::ForeColor(); }
    // The font serves the control and the drawing alike.
    const FontSpec& Font() const { return Canvas::Font(); }
    void setFont(const FontSpec& f);
    void setFontName(const std::string& v);
    void setFontSize(float v);
    void setFontBold(bool v);
    void setFontItalic(bool v);
    void setFontUnderline(bool v);
    // The picture as drawn.
    const QImage& Image() const;
    // Loads a picture file to show; false when it cannot be read.
    bool LoadPicture(const std::string& path);

    Event<> Paint;
    Event<> Resize;

  protected:
    bool holdsControls() const override { return true; }
    void applyGeometry() override;
    void toUserUnits(const QPointF& px, float& x, float& y) const override;
    void afterDraw() override;

  private:
    friend class PictureView;
    void fitImage();
    bool autoRedraw_ = false;
    int borderStyle_ = 1;
    bool inPaint_ = false;
};

// The printer: pages of a PDF file chosen through the printer dialog (or set by code).
// The first drawing with no file chosen asks for one through the printer dialog, and the
// choice holds for the rest of the session (a kept file that can no longer be written is
// asked for again); drawing after that dialog was cancelled raises the printer error.
class PrinterDevice : public Canvas {
  public:
    PrinterDevice();
    ~PrinterDevice() override;

    const std::string& FileName() const { return fileName_; }
    void setFileName(const std::string& v);
    // Asks for the PDF file through the printer dialog when none is chosen yet; true when
    // the printer has a file afterwards.
    bool chooseFile();
    int Orientation() const { return orientation_; }  // 1 portrait, 2 landscape
    void setOrientation(int v);
    int Page() const { return page_; }
    // Page size in twips.
    float Width() const;
    float Height() const;
    void NewPage();
    // Finishes the file; the next drawing starts a new document.
    void EndDoc();
    void KillDoc();
    bool printing() const { return writer_ != nullptr; }

  protected:
    void beforeDraw() override;

  private:
    friend class PdfBackend;
    void open();
    bool begin();
    std::string fileName_;
    int orientation_ = 1;
    int page_ = 0;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
};

PrinterDevice& Printer();

// Pictures for the clipboard: a canvas image, or a window as it shows now (a render of
// the window, where Windows would copy screen pixels).
vb::Picture toPicture(const QImage& image);
vb::Picture pictureOf(const PictureBox& p);
vb::Picture snapshot(Form& f);

}  // namespace forms
