// The canvas: scale, current position, pen styles, fills and text, on the recording, the
// image and the PDF backends.

#include "frontend/forms/canvas.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

using namespace forms;

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ensureApplication(); }
};

// The canvas takes ownership of the backend. The pointer handed back through rec stays usable for
// looking at the recorded items while the canvas lives.
Canvas recording(int w, int h, RecordingBackend*& rec) {
    auto b = std::make_unique<RecordingBackend>(w, h);
    rec = b.get();
    return Canvas(std::move(b));
}

// Counts pixels of one colour inside a rectangle.
int countColor(const QImage& img, QRect r, QRgb c) {
    int n = 0;
    // Clipping to the image keeps pixel() from being asked for points outside it. A rectangle
    // wholly outside counts 0.
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++n;
    return n;
}
// The smallest rectangle around the pixels that are not white. A blank image gives a null QRect,
// which tests recognise by isEmpty() or by comparing with QRect().
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(CanvasTest, ScaleMapsUserUnitsToPixels) {
    RecordingBackend* rec;
    Canvas c = recording(670, 500, rec);
    // 6700 units over 670 pixels and 5000 over 500 make 10 units a pixel both ways, so x 670 lands
    // at pixel 67 and y 1000 at pixel 100.
    c.Scale(0, 0, 6700, 5000);
    c.Line(670, 500, 1340, 1000);
    ASSERT_EQ(rec->items.size(), 1u);
    const Primitive& p = rec->items[0];
    EXPECT_EQ(p.kind, Primitive::Line);
    EXPECT_FLOAT_EQ(p.x1, 670);
    EXPECT_FLOAT_EQ(p.y2, 1000);
    EXPECT_DOUBLE_EQ(p.px1, 67);
    EXPECT_DOUBLE_EQ(p.py1, 50);
    EXPECT_DOUBLE_EQ(p.px2, 134);
    EXPECT_DOUBLE_EQ(p.py2, 100);
    // A line leaves the current position at its end point, in user units and not in pixels.
    EXPECT_FLOAT_EQ(c.CurrentX(), 1340);
    EXPECT_FLOAT_EQ(c.CurrentY(), 1000);
    // A scale with y growing upwards turns the picture over.
    c.Scale(0, 100, 10, 0);
    EXPECT_DOUBLE_EQ(c.toPxY(100), 0);
    EXPECT_DOUBLE_EQ(c.toPxY(0), 500);
    // The scale is now 10 units wide over 670 pixels, so pixel 335, the middle, reads back as 5.
    EXPECT_FLOAT_EQ(c.fromPxX(335), 5);
    c.ScaleDefault();
    // The default scale is in twips, 15 to a pixel.
    EXPECT_FLOAT_EQ(c.ScaleWidth(), 670 * 15);
}

TEST_F(CanvasTest, PrintMovesTheCurrentPosition) {
    RecordingBackend* rec;
    Canvas c = recording(670, 500, rec);
    c.Scale(0, 0, 6700, 5000);
    c.setFontSize(10);
    c.setCurrentX(300);
    c.setCurrentY(200);
    float h = c.TextHeight("ab");
    EXPECT_FLOAT_EQ(h, 200) << "20 pixels of 0.1 pixel per unit";
    // Two letters take 200 units, which is 20 pixels at 10 units a pixel, so the recording backend
    // gives each letter here 10 pixels.
    EXPECT_FLOAT_EQ(c.TextWidth("ab"), 200);
    c.Print("ab");
    // Print ends the line: x goes back to 0, not to the 300 where the text began, and y moves down
    // by one text height.
    EXPECT_FLOAT_EQ(c.CurrentX(), 0);
    EXPECT_FLOAT_EQ(c.CurrentY(), 200 + h);
    ASSERT_EQ(rec->items.size(), 1u);
    EXPECT_EQ(rec->items[0].text, "ab");
    EXPECT_FLOAT_EQ(rec->items[0].x1, 300);
    c.Print("cd", false);
    // With false as second argument Print stays on its line, and x ends behind the text: 0 plus
    // the 200 units of "cd".
    EXPECT_FLOAT_EQ(c.CurrentX(), 200);
    EXPECT_FLOAT_EQ(c.CurrentY(), 200 + h);
    c.Cls();
    EXPECT_FLOAT_EQ(c.CurrentX(), 0);
    EXPECT_FLOAT_EQ(c.CurrentY(), 0);
}

TEST_F(CanvasTest, ATurnedFontPrintsThroughPrint) {
    RecordingBackend* rec;
    Canvas c = recording(100, 100, rec);
    c.setScaleMode(3);
    c.setCurrentX(10);
    c.setCurrentY(90);
    // The angle is recorded with the text and does not stay on the canvas, whereas setFontRotation
    // below holds for the following Print.
    c.PrintRotated("Yield", 90);
    EXPECT_FLOAT_EQ(c.FontRotation(), 0) << "the turn lasts one call";
    c.setFontRotation(45);
    c.Print("x");
    ASSERT_EQ(rec->items.size(), 2u);
    EXPECT_FLOAT_EQ(rec->items[0].angle, 90);
    EXPECT_FLOAT_EQ(rec->items[0].x1, 10);
    EXPECT_FLOAT_EQ(rec->items[1].angle, 45);
    EXPECT_FLOAT_EQ(rec->items[1].y1, 90 + c.TextHeight()) << "Print moved down as always";
}

TEST_F(CanvasTest, SettingsAreChecked) {
    RecordingBackend* rec;
    Canvas c = recording(10, 10, rec);
    // The values tried here lie just past a limit or are zero. A scale width of 0 would leave no
    // way to turn pixels back into units.
    EXPECT_THROW(c.setDrawStyle(7), VbError);
    EXPECT_THROW(c.setDrawWidth(0), VbError);
    EXPECT_THROW(c.setFillStyle(8), VbError);
    EXPECT_THROW(c.setScaleWidth(0), VbError);
}

// Pixels along a horizontal line at row y, as a string of '#' (ink) and '.' (white).
std::string rowPattern(const QImage& img, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) s += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
    return s;
}

TEST_F(CanvasTest, DrawStylesAsOnWindows) {
    struct Case {
        int style, width;
        bool gaps, ink;
    };
    // A style that leaves gaps at width 1 may be solid when wider: style 1 is broken at width 1
    // and unbroken at width 2. Style 5 draws nothing, so its row has gaps but no ink.
    for (Case k : {Case{0, 1, false, true}, Case{1, 1, true, true}, Case{1, 2, false, true},
                   Case{2, 1, true, true}, Case{5, 1, true, false}, Case{6, 1, false, true}}) {
        SCOPED_TRACE("DrawStyle " + std::to_string(k.style) + " width " + std::to_string(k.width));
        auto b = std::make_unique<ImageBackend>(200, 20);
        ImageBackend* img = b.get();
        Canvas c(std::move(b));
        c.setScaleMode(3);
        c.setDrawStyle(k.style);
        c.setDrawWidth(k.width);
        c.Line(10, 10, 190, 10);
        // The row is read from 20 to 179, well inside the line's ends at 10 and 190, so blank
        // paper beyond the line is not taken for a gap.
        std::string row = rowPattern(img->image(), 10, 20, 180);
        EXPECT_EQ(row.find('#') != std::string::npos, k.ink) << row;
        EXPECT_EQ(row.find('.') != std::string::npos, k.gaps) << row;
    }
}

TEST_F(CanvasTest, ImageShowsColoursWhereTheyAreDrawn) {
    auto b = std::make_unique<ImageBackend>(670, 500);
    ImageBackend* img = b.get();
    Canvas c(std::move(b));
    c.Scale(0, 0, 6700, 5000);
    c.Line(670, 500, 1340, 1000, vbRed);
    // This is a reference to the backend's own image, so the checks below see what later drawing
    // calls add without fetching it again.
    const QImage& im = img->image();
    // The line runs at y = 50 + (x - 67) * 50 / 67; at x = 100 that is 74.6.
    EXPECT_EQ(countColor(im, QRect(100, 73, 1, 4), qRgb(255, 0, 0)), 1) << "on the line";
    EXPECT_EQ(im.pixel(67, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(im.pixel(110, 75) & 0xFFFFFF, 0xFFFFFFu) << "10 pixels off";
    EXPECT_EQ(im.pixel(100, 85) & 0xFFFFFF, 0xFFFFFFu);

    c.Line(2000, 2000, 3000, 3000, vbBlue, LineKind::BF);
    // Units 2000 to 3000 are pixels 200 to 300 with both edges drawn, which makes 101 pixels a
    // side and not 100.
    EXPECT_EQ(countColor(im, QRect(200, 200, 101, 101), qRgb(0, 0, 255)), 101 * 101);
    c.setFillStyle(0);
    c.setFillColor(vbGreen);
    c.Line(4000, 2000, 5000, 3000, vbBlack, LineKind::B);
    EXPECT_EQ(im.pixel(450, 250) & 0xFFFFFF, 0x00FF00u) << "filled inside";
    // Unit 4000 is pixel 400, the box's left edge, which keeps the line colour although the inside
    // takes the fill colour.
    EXPECT_EQ(im.pixel(400, 250) & 0xFFFFFF, 0x000000u) << "outlined";
    // Style 1 turns filling off again; otherwise the circle's centre would be green and not white.
    c.setFillStyle(1);
    c.Circle(3350, 4000, 500, vbRed);
    // The centre 3350 plus the radius 500 is 3850 units, so the rightmost point is pixel 385.
    EXPECT_EQ(im.pixel(385, 400) & 0xFFFFFF, 0xFF0000u) << "rightmost point of the circle";
    EXPECT_EQ(im.pixel(335, 400) & 0xFFFFFF, 0xFFFFFFu) << "transparent fill";
    c.Cls();
    EXPECT_EQ(countColor(im, im.rect(), qRgb(255, 255, 255)), 670 * 500);
}

TEST_F(CanvasTest, TurnedTextIsTallerThanWide) {
    struct Case {
        float angle;
        bool tall;
    };
    for (Case k : {Case{0, false}, Case{90, true}}) {
        auto b = std::make_unique<ImageBackend>(300, 300);
        ImageBackend* img = b.get();
        Canvas c(std::move(b));
        c.setScaleMode(3);
        c.setFontSize(12);
        c.setCurrentX(150);
        c.setCurrentY(150);
        c.PrintRotated("Counts per channel", k.angle);
        QRect box = inkBox(img->image());
        ASSERT_FALSE(box.isEmpty());
        // The same words are wider than tall when level and taller than wide at 90 degrees, so
        // comparing the sides of the ink box shows the turn without relying on exact font sizes.
        EXPECT_EQ(box.height() > box.width(), k.tall) << box.width() << "x" << box.height();
        if (k.tall) {
            EXPECT_LE(box.bottom(), 152) << "90 degrees runs upwards from the point";
        }
    }
}

TEST_F(CanvasTest, SymbolLettersDrawAsGreek) {
    auto b = std::make_unique<ImageBackend>(100, 40);
    ImageBackend* img = b.get();
    Canvas c(std::move(b));
    c.setFontName("Symbol");
    EXPECT_EQ(c.Font().Name, "Symbol") << "the name reads back as set";
    float wLatin = 0, wGreek = c.TextWidth("m");
    c.setFontName("Arial");
    wLatin = c.TextWidth("m");
    EXPECT_NE(wLatin, wGreek) << "mu is narrower than m";
    c.setFontName("Symbol");
    c.Print("a");
    EXPECT_FALSE(inkBox(img->image()).isEmpty());
}

TEST_F(CanvasTest, PrinterWritesPagesIntoOnePdf) {
    QTemporaryDir dir;
    PrinterDevice& pr = Printer();
    // Tests share this printer object, so the file name is cleared first and again at the end; a
    // name kept from another test would let the print below succeed.
    pr.setFileName("");
    EXPECT_THROW(pr.Line(0, 0, 100, 100), VbError);
    try {
        pr.Print("x");
        FAIL() << "no printer error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), errPrinter);
    }
    std::string file = (dir.path() + "/out.pdf").toStdString();
    pr.setFileName(file);
    // Scale, drawing and page changes go to the same job until EndDoc, after which the file is
    // read.
    pr.Scale(0, 0, 6700, 5000);
    pr.Line(100, 100, 6000, 4000);
    pr.Print("page one");
    EXPECT_EQ(pr.Page(), 1);
    pr.NewPage();
    EXPECT_EQ(pr.Page(), 2);
    pr.Circle(3000, 2500, 1000);
    pr.EndDoc();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith("%PDF-"));
    // The character after "/Page" is part of each pattern, so that the "/Type /Pages" entry of the
    // page tree is not counted as a page.
    EXPECT_EQ(all.count("/Type /Page\n") + all.count("/Type /Page\r") + all.count("/Type /Page "),
              2)
        << "two pages";
    pr.setFileName("");
}

TEST_F(CanvasTest, APrintWithNoFileAsksForOneOnceASession) {
    QTemporaryDir dir;
    PrinterDevice& pr = Printer();
    pr.setFileName("");
    const std::string file = (dir.path() + "/chosen.pdf").toStdString();
    {
        vb::ScriptedDialogs script;
        // An empty answer stands for the user cancelling the dialog. The print then fails with the
        // printer error and no file name is kept, so the next print has to ask again.
        script.answerPrinter(std::nullopt);
        try {
            pr.Line(0, 0, 100, 100);
            FAIL() << "a cancelled printer dialog prints nothing";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), errPrinter);
        }
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(pr.FileName().empty());
    }
    {
        // The first print asks; the second goes to the same file without asking.
        vb::ScriptedDialogs script;
        script.answerPrinter(file);
        pr.Scale(0, 0, 6700, 5000);
        pr.Line(100, 100, 6000, 4000);
        pr.EndDoc();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(pr.FileName(), file);
        // The file is removed between the two prints, so finding it afterwards proves that the
        // second print wrote it and did not just leave the first one's output. The script holds a
        // single answer, already used by then.
        QFile::remove(QString::fromStdString(file));
        pr.Print("again");
        pr.EndDoc();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    }
    {
        // A kept file whose folder went is asked for again.
        const std::string gone = (dir.path() + "/gone/x.pdf").toStdString();
        pr.setFileName(gone);
        vb::ScriptedDialogs script;
        script.answerPrinter(file);
        pr.Line(0, 0, 100, 100);
        pr.EndDoc();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(pr.FileName(), file);
    }
    pr.setFileName("");
}

TEST_F(CanvasTest, PictureBoxDrawsAndReportsMouseInItsScale) {
    Form f("PicForm");
    PictureBox pic(f, "Picture1");
    // Without a border the whole 670 by 500 pixels belong to the drawing area, so the scale comes
    // to exactly 10 units a pixel.
    pic.setBorderStyle(0);
    pic.Move(0, 0, 670 * 15, 500 * 15);
    pic.setBackColor(vbWhite);
    pic.Scale(0, 0, 6700, 5000);
    std::vector<Primitive> rec;
    // Drawing is copied into rec while it still goes to the picture, so the same line can be
    // checked both as pixel coordinates and as a red pixel in the image.
    pic.record(&rec);
    pic.Line(670, 500, 1340, 1000, vbRed);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_DOUBLE_EQ(rec[0].px2, 134);
    EXPECT_EQ(pic.Image().pixel(67, 50) & 0xFFFFFF, 0xFF0000u);
    float mx = -1, my = -1;
    int button = 0;
    pic.MouseDown = [&](int b, int, float x, float y) {
        button = b;
        mx = x;
        my = y;
    };
    testkit::Driver user;
    f.Show();
    user.click(pic);
    EXPECT_EQ(button, vbLeftButton);
    // The click lands in the middle of the box, pixel 335, 250, and the handler receives it in the
    // box's own scale as 3350, 2500.
    EXPECT_FLOAT_EQ(mx, 3350);
    EXPECT_FLOAT_EQ(my, 2500);
}

TEST_F(CanvasTest, PictureWithoutAutoRedrawRepaintsOnResize) {
    Form f("PicForm");
    PictureBox pic(f, "Picture1");
    int paints = 0, resizes = 0;
    pic.Paint = [&] { ++paints; };
    pic.Resize = [&] { ++resizes; };
    pic.setWidth(3000);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(paints, 1);
    // From here on the drawing is kept by the picture itself, so a new size raises Resize but no
    // Paint, and the line drawn before is still there after it.
    pic.setAutoRedraw(true);
    pic.Line(0, 0, 1000, 1000);
    pic.setHeight(2000);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(paints, 1) << "a persistent picture keeps its drawing";
    EXPECT_NE(inkBox(pic.Image()), QRect());
}

}  // namespace

namespace {

// A 12-point line is about 240 twips plus leading on every device, whatever its pixels.
TEST_F(CanvasTest, TextHeightIsInTwipsOnScreenAndPaper) {
    Form f("Metrics");
    PictureBox pic(f, "Picture1");
    pic.Move(0, 0, 3000, 3000);
    struct Case {
        const char* name;
        Canvas* c;
    };
    for (Case k : {Case{"picture", &pic}, Case{"printer", &Printer()}}) {
        SCOPED_TRACE(k.name);
        // The shared printer may still carry the 6700 by 5000 scale of another test. Heights
        // compare with twips only after the default scale is back.
        k.c->ScaleDefault();
        FontSpec font;
        font.Name = "Arial";
        font.Size = 12;
        k.c->setFont(font);
        float h = k.c->TextHeight("Ag");
        // 12 points of 20 twips are 240; the upper limit of 360 leaves room for half as much again
        // in leading.
        EXPECT_GT(h, 240);
        EXPECT_LT(h, 360);
        EXPECT_GT(k.c->TextWidth("WWWW"), k.c->TextWidth("iiii"));
    }
    // A4 is 8.27 inches wide and an inch has 1440 twips, about 11909; the margin of 20 twips
    // allows for rounding to device pixels.
    EXPECT_NEAR(Printer().Width(), 8.27 * 1440, 20) << "A4 in twips";
}

}  // namespace
