#pragma once
// One drawing surface for picture boxes and the printer: a user scale, a current
// position, pen and fill settings, and the drawing verbs the windows use. What is drawn
// goes to a backend: a recording (primitives in scale units, fixed font metrics), an
// image, or a PDF file for the printer.

#include <memory>
#include <string>
#include <vector>

#include "frontend/forms/control.hpp"

class QImage;
class QPainter;
class QPaintDevice;
class QPdfWriter;

namespace forms {

enum class LineKind { Plain, B, BF };

// One drawing call, in scale units and in device pixels.
struct Primitive {
    enum Kind { Cls, Line, Box, FilledBox, Circle, Text };
    Kind kind = Line;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;       // scale units; a circle's centre in x1, y1
    float radius = 0;                           // scale units of x
    double px1 = 0, py1 = 0, px2 = 0, py2 = 0;  // device pixels
    double pradiusX = 0, pradiusY = 0;
    double start = 0, end = 0;  // arc angles in radians; both 0 for a whole circle
    float aspect = 1;
    Color color = vbBlack;
    int drawWidth = 1;
    int drawStyle = 0;
    int fillStyle = 1;
    Color fillColor = vbBlack;
    std::string text;
    FontSpec font;
    float angle = 0;  // text rotation, degrees counter-clockwise
    bool transparentText = true;
};

class CanvasBackend {
  public:
    virtual ~CanvasBackend() = default;
    virtual int widthPx() const = 0;
    virtual int heightPx() const = 0;
    // Twips per device pixel (15 on the screen).
    virtual double twipsPerPixel() const { return TwipsPerPixel; }
    virtual void draw(const Primitive& p) = 0;
    virtual double textWidthPx(const FontSpec& f, const std::string& s) = 0;
    virtual double textHeightPx(const FontSpec& f) = 0;
};

// Keeps every primitive. Font metrics are fixed so that sizes can be checked by hand:
// a character is Size pixels wide and a line 2 * Size pixels high.
class RecordingBackend : public CanvasBackend {
  public:
    RecordingBackend(int widthPx, int heightPx) : w_(widthPx), h_(heightPx) {}
    int widthPx() const override { return w_; }
    int heightPx() const override { return h_; }
    void draw(const Primitive& p) override { items.push_back(p); }
    double textWidthPx(const FontSpec& f, const std::string& s) override {
        return f.Size * static_cast<double>(s.size());
    }
    double textHeightPx(const FontSpec& f) override { return 2.0 * f.Size; }
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
    }

    std::vector<Primitive> items;

  private:
    int w_, h_;
};

// Draws with a painter on some device; the image and PDF backends derive from it.
class PainterBackend : public CanvasBackend {
  public:
    void draw(const Primitive& p) override;
    double textWidthPx(const FontSpec& f, const std::string& s) override;
    double textHeightPx(const FontSpec& f) override;

  protected:
    virtual QPainter* painter() = 0;     // may throw when there is no device
    virtual QPaintDevice* device() = 0;  // for font metrics
    virtual void done(QPainter*) {}
};

class ImageBackend : public PainterBackend {
  public:
    ImageBackend(int widthPx, int heightPx, Color back = vbWhite);
    ~ImageBackend() override;
    int widthPx() const override;
    int heightPx() const override;
    const QImage& image() const { return *image_; }
    // A new size keeps what is drawn; new parts take the back colour.
    void resize(int w, int h, Color back);

  protected:
    QPainter* painter() override;
    QPaintDevice* device() override;
    void done(QPainter* p) override;

  private:
    std::unique_ptr<QImage> image_;
};

class Canvas {
  public:
    explicit Canvas(std::unique_ptr<CanvasBackend> backend);
    virtual ~Canvas();

    CanvasBackend& backend() const { return *backend_; }
    // Replaces the backend (a picture box that changes size); the scale is kept.
    void setBackend(std::unique_ptr<CanvasBackend> b);

    // Scale (x1,y1)-(x2,y2): the left-top corner and the right-bottom corner.
    void Scale(float x1, float y1, float x2, float y2);
    // Back to twips with the origin at the top left.
    void ScaleDefault();
    float ScaleLeft() const { return scaleLeft_; }
    float ScaleTop() const { return scaleTop_; }
    float ScaleWidth() const;
    float ScaleHeight() const;
    void setScaleLeft(float v);
    void setScaleTop(float v);
    void setScaleWidth(float v);
    void setScaleHeight(float v);
    int ScaleMode() const { return scaleMode_; }  // 0 user, 1 twips, 3 pixels
    void setScaleMode(int m);

    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void setCurrentX(float v) { currentX_ = v; }
    void setCurrentY(float v) { currentY_ = v; }
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int v);
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int v);
    Color ForeColor() const { return foreColor_; }
    void setForeColor(Color c) { foreColor_ = c; }
    Color BackColor() const { return backColor_; }
    void setBackColor(Color c);
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int v);
    Color FillColor() const { return fillColor_; }
    void setFillColor(Color c) { fillColor_ = c; }
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool v) { fontTransparent_ = v; }
    const FontSpec& Font() const { return font_; }
    void setFont(const FontSpec& f) { font_ = f; }
    void setFontName(const std::string& v) { font_.Name = v; }
    void setFontSize(float v) { font_.Size = v; }
    void setFontBold(bool v) { font_.Bold = v; }
    void setFontItalic(bool v) { font_.Italic = v; }

    // Clears to the back colour and puts the current position at the scale origin.
    void Cls();
    // Line (x1,y1)-(x2,y2), color (-1 ForeColor), B box, BF filled box.
    void Line(float x1, float y1, float x2, float y2, Color color = -1,
              LineKind kind = LineKind::Plain);
    // Line -(x2,y2): from the current position.
    void LineTo(float x2, float y2, Color color = -1, LineKind kind = LineKind::Plain);
    // Circle (x,y), radius in x units; start and end angles in radians (0 and 0 for a whole
    // circle), aspect = height / width.
    void Circle(float x, float y, float radius, Color color = -1, double start = 0, double end = 0,
                float aspect = 1);
    // Print at the current position; a new line returns CurrentX to the left edge and
    // moves CurrentY down by one text height, otherwise CurrentX moves past the text.
    void Print(const std::string& text, bool newLine = true);
    // The turn of the selected font, degrees counter-clockwise about the text's top-left
    // corner (a rotated font selected into the surface); Print draws with it.
    float FontRotation() const { return rotation_; }
    void setFontRotation(float degrees) { rotation_ = degrees; }
    // Print with the font turned for this one call.
    void PrintRotated(const std::string& text, float angle, bool newLine = true);
    float TextWidth(const std::string& text) const;
    float TextHeight(const std::string& text = "A") const;

    // Also keeps a copy of every primitive drawn from now on (null stops).
    void record(std::vector<Primitive>* into) { tap_ = into; }

    // Scale units to device pixels.
    double toPxX(float x) const;
    double toPxY(float y) const;
    float fromPxX(double px) const;
    float fromPxY(double py) const;

  protected:
    // Called before every drawing call: the printer opens its file here.
    virtual void beforeDraw() {}
    // Called after every drawing call: a picture box repaints.
    virtual void afterDraw() {}
    void put(Primitive& p);

  private:
    std::unique_ptr<CanvasBackend> backend_;
    int scaleMode_ = 1;
    float scaleLeft_ = 0, scaleTop_ = 0;
    float scaleWidth_ = 0, scaleHeight_ = 0;  // user scale; 0 follows the device in twips
    float currentX_ = 0, currentY_ = 0;
    int drawWidth_ = 1, drawStyle_ = 0, fillStyle_ = 1;
    Color foreColor_ = vbBlack, backColor_ = vbWhite, fillColor_ = vbBlack;
    bool fontTransparent_ = true;
    float rotation_ = 0;
    FontSpec font_;
    std::vector<Primitive>* tap_ = nullptr;
};

}  // namespace forms
