// A whole window rendered offscreen: the picture box shows its framed curve and the
// turned axis title. The image is kept for people to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <cmath>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;

// Draws a small spectrum into a picture box, grabs the whole window as an image and counts
// coloured pixels where the curve and the turned title should be. The form draws once in its
// constructor, in units of its own scale; the test turns the same plot constants into pixels of
// the image, so that it looks in the right places even if the layout moves. The image is saved at
// the end.
struct PlotForm : Form {
    TextBox Text1{*this, "Text1"};
    ListBox List1{*this, "List1"};
    CommandButton Command1{*this, "Command1"};
    PictureBox Picture1{*this, "Picture1"};
    // The plot frame in picture units.
    const float PlotLeft = 800, PlotTop = 300, PlotWidth = 5400, PlotHeight = 4000;

    PlotForm() : Form("PlotForm") {
        setCaption("Spectrum");
        Move(0, 0, 9000, 6300);
        Text1.Move(120, 120, 2000, 315);
        Text1.setText("1.25");
        List1.Move(120, 600, 2000, 2000);
        for (const char* s : {"Si", "O", "Au"}) List1.AddItem(s);
        List1.setListIndex(0);
        Command1.Move(120, 2800, 2000, 450);
        Command1.setCaption("&Plot");
        Picture1.Move(2300, 120, 6500, 5500);
        // Switched on before draw(), which runs while the window is not yet shown, so that the
        // drawing is kept and appears when the window is painted.
        Picture1.setAutoRedraw(true);
        Picture1.setBackColor(vbWhite);
        draw();
    }

    void draw() {
        // The plot frame covers 800 to 6200 across and 300 to 4300 down in these units, which
        // leaves room on the left for the turned title and below for "Channel".
        Picture1.Scale(0, 0, 6700, 5000);
        Picture1.Cls();
        Picture1.setForeColor(vbBlack);
        Picture1.Line(PlotLeft, PlotTop, PlotLeft + PlotWidth, PlotTop + PlotHeight, -1,
                      LineKind::B);
        // A histogram of a peak, flat steps joined by risers.
        const int channels = 60;
        float w = PlotWidth / channels;
        // Starting at the base line, 4300, makes the first riser come up from the bottom of the
        // frame.
        float lastY = PlotTop + PlotHeight;
        for (int i = 0; i < channels; ++i) {
            double counts = std::exp(-std::pow((i - 35) / 6.0, 2));
            // Y grows downwards, so counts are subtracted from the base line. At the peak, channel
            // 35, counts is 1 and y is 4300 - 3800 = 500, which stays 200 below the top of the
            // frame.
            float y = PlotTop + PlotHeight - static_cast<float>(counts) * (PlotHeight - 200);
            float x = PlotLeft + i * w;
            Picture1.Line(x, lastY, x, y, vbRed);
            Picture1.Line(x, y, x + w, y, vbRed);
            lastY = y;
        }
        Picture1.setFontSize(10);
        Picture1.setCurrentX(150);
        Picture1.setCurrentY(PlotTop + PlotHeight / 2 + 700);
        Picture1.PrintRotated("Counts", 90);
        Picture1.setCurrentX(PlotLeft + PlotWidth / 2 - 400);
        Picture1.setCurrentY(PlotTop + PlotHeight + 150);
        Picture1.Print("Channel");
    }
};

TEST(Screenshot, TestFormRendersOffscreen) {
    testkit::ensureApplication();
    PlotForm f;
    f.Show();
    QImage shot = f.window()->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    QWidget* pic = f.Picture1.widget();
    QPoint origin = pic->mapTo(f.window(), QPoint(0, 0));
    // Inside the plot frame: picture pixels from the scale, offset by the border.
    int border = 2;
    // Scale units become pixels inside the picture, then the border and the picture's place in the
    // window are added to give a point in the image.
    auto toShot = [&](float x, float y) {
        return QPoint(origin.x() + border + static_cast<int>(std::lround(f.Picture1.toPxX(x))),
                      origin.y() + border + static_cast<int>(std::lround(f.Picture1.toPxY(y))));
    };
    QRect frame(toShot(f.PlotLeft, f.PlotTop),
                toShot(f.PlotLeft + f.PlotWidth, f.PlotTop + f.PlotHeight));
    int ink = 0, red = 0;
    // The margin keeps the frame's own black line out of the count, so the ink found belongs to
    // the curve.
    for (int y = frame.top() + 2; y < frame.bottom() - 1; ++y)
        for (int x = frame.left() + 2; x < frame.right() - 1; ++x) {
            QRgb c = shot.pixel(x, y);
            if ((c & 0xFFFFFF) != 0xFFFFFF) ++ink;
            // Limits instead of pure red, so that pixels blended a little at the edge of a line
            // still count.
            if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++red;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(red, 100) << "the curve shows inside the frame";
    // Left of the frame: the turned title.
    QRect titleArea(toShot(0, f.PlotTop), toShot(f.PlotLeft - 50, f.PlotTop + f.PlotHeight));
    int titleInk = 0;
    for (int y = titleArea.top(); y < titleArea.bottom(); ++y)
        for (int x = titleArea.left(); x < titleArea.right(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++titleInk;
    EXPECT_GT(titleInk, 20);

    QDir out(QString(TALVO_BUILD_DIR) + "/test-artifacts");
    ASSERT_TRUE(out.mkpath("."));
    EXPECT_TRUE(shot.save(out.filePath("forms-window.png")));
}

}  // namespace
