/*
 * Renders windows and controls through Qt's grab into images, which are either saved in the
 * artifacts folder or searched for pixels that differ from a background colour. Saving asks for
 * the folder each time, so the folder exists before the file is written.
 */
#include "frontend/forms/testing/screenshot.hpp"

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

#include "frontend/forms/control.hpp"
#include "frontend/forms/form.hpp"

namespace forms::testkit {

std::string artifactsDir() {
#ifdef TALVO_BUILD_DIR
    QDir out(QString(TALVO_BUILD_DIR) + "/test-artifacts");
#else
    QDir out(QDir::current().filePath("test-artifacts"));
#endif
    out.mkpath(".");
    return out.absolutePath().toStdString();
}

std::string saveScreenshot(Form& f, const std::string& name) {
    QMainWindow* w = f.window();
    if (!w) return "";
    QImage shot = w->grab().toImage();
    if (shot.isNull()) return "";
    QString path = QDir(QString::fromStdString(artifactsDir())).filePath(QString::fromStdString(name));
    return shot.save(path) ? path.toStdString() : "";
}

int inkPixels(Control& c, long background) {
    QWidget* widget = c.widget();
    if (!widget) return 0;
    QImage img = widget->grab().toImage();
    // The colour holds red in its lowest byte and Qt's holds it in the highest, so the bytes are
    // taken apart: 0x0000FF becomes qRgb(255, 0, 0).
    QRgb bg = qRgb(static_cast<int>(background & 0xFF), static_cast<int>((background >> 8) & 0xFF),
                   static_cast<int>((background >> 16) & 0xFF));
    // Two pixels are skipped on each side, so an image 4 pixels wide or high, or smaller, counts
    // 0.
    int ink = 0;
    // The border of a picture box is left out: only what the control drew counts.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (bg & 0xFFFFFF)) ++ink;
    return ink;
}

}  // namespace forms::testkit
