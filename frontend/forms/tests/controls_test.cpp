// The other controls: labels, tabs, scroll bars, text in the single-byte code page, rich
// text, file lists, figures, and the clipboard.

#include "frontend/forms/controls.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/text.hpp"
#include "frontend/runtime/events.hpp"

namespace {

using namespace forms;
namespace fs = std::filesystem;

// The form is shown before each test body, so that controls can be clicked and counted as visible.
// Controls made in a test are locals and are destroyed before the fixture's form, their container.
class Controls : public ::testing::Test {
  protected:
    testkit::Driver user;
    Form form{"ControlsForm"};
    void SetUp() override {
        form.Move(0, 0, 9000, 7000);
        form.Show();
    }
};

TEST_F(Controls, LabelClicksWithTheLeftButtonWhileEnabled) {
    Label l(form, "Label1");
    l.Move(100, 100, 1500, 300);
    int clicks = 0, downs = 0;
    l.Click = [&] { ++clicks; };
    l.MouseDown = [&](int, int, float, float) { ++downs; };
    user.click(l);
    user.rightClick(l);
    l.setEnabled(false);
    user.click(l);
    EXPECT_EQ(clicks, 1);
    // MouseDown came from the left and from the right button, Click from the left one alone, and
    // the disabled label raised neither.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(l.Caption(), "Label1");
}

TEST_F(Controls, APathTooLongForItsLabelShowsItsEndsAndTheWholeInTheToolTip) {
    Label l(form, "Label3");
    // 3000 twips are 200 pixels at 15 twips a pixel, too narrow for the path below.
    l.Move(100, 100, 3000, 255);
    l.setToolTipText("Current directory");
    l.setElideMiddle(true);
    const std::string path = "/home/someone/measurements/2026/beam-time-march/gold-on-silicon/data";
    l.setCaption(path);
    const std::string shown = l.ShownCaption();
    EXPECT_EQ(l.Caption(), path);
    EXPECT_LT(shown.size(), path.size());
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // shown text begins with "/home".
    EXPECT_EQ(shown.rfind("/home", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), "data") << shown;
    EXPECT_LE(l.widget()->fontMetrics().horizontalAdvance(toQt(shown)), l.widget()->contentsRect().width());
    // While the caption is cut, the whole path stands above the window's own tool tip, which is
    // not replaced.
    EXPECT_EQ(fromQt(l.widget()->toolTip()), path + "\nCurrent directory");

    // Wide enough again, or a short path: the caption whole, the tool tip the window's own.
    l.setWidth(9000);
    EXPECT_EQ(l.ShownCaption(), path);
    EXPECT_EQ(fromQt(l.widget()->toolTip()), "Current directory");
    l.setWidth(3000);
    l.setCaption("/tmp");
    EXPECT_EQ(l.ShownCaption(), "/tmp");
    EXPECT_EQ(fromQt(l.widget()->toolTip()), "Current directory");
}

TEST_F(Controls, AWrappedPathShowsWholeInItsLabel) {
    Label l(form, "Label1");
    l.setWordWrap(true);
    l.Move(100, 100, 3000, 1200);
    struct Case {
        const char* what;
        std::string caption;
        bool fits;
    };
    const Case cases[] = {
        {"a path of short folders", "/home/someone/measurements/beamtime/goldonsilicon/data/", true},
        {"a folder wider than the label",
         "C:\\data\\the_second_beam_time_of_the_year_with_gold_on_silicon_samples\\spectra", true},
        {"a caption that wraps at its blanks", "Path where the DEPTH directory is", true},
        {"an ordinary word wider than the label: a fault of the window, not broken",
         "Directory: measurements_of_the_second_beam_time_of_the_year", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l.setCaption(c.caption);
        // Long paths are broken by line feeds put into the shown text alone. Taking them out must
        // give back the caption character for character, whichever places were chosen for the
        // breaks.
        EXPECT_EQ(fromQt(toQt(l.ShownCaption()).remove('\n')), c.caption) << "nothing is lost or added";
        // The check goes over the whole form, but this label is its one control here, so a fault
        // can come from nothing else.
        EXPECT_EQ(testkit::layoutFaults(form).empty(), c.fits) << l.ShownCaption();
    }
    // The long folder broken where the room ends, and shown on one line again when it fits.
    l.setCaption(cases[1].caption);
    EXPECT_NE(l.ShownCaption(), cases[1].caption);
    // At 12000 twips, or 800 pixels, the caption fits on one line. The breaks have to be worked
    // out afresh from the caption when the width changes, not kept from the narrower label.
    l.setWidth(12000);
    EXPECT_EQ(l.ShownCaption(), cases[1].caption);
}

TEST_F(Controls, OptionGroupsBelongToTheirContainer) {
    Frame fr(form, "Frame1");
    // OptionA and OptionB sit on the form and make one group; OptionC sits in the frame and makes
    // another, so choosing it must not clear OptionA.
    OptionButton a(form, "OptionA"), b(form, "OptionB"), c(fr, "OptionC");
    a.setValue(true);
    c.setValue(true);
    EXPECT_TRUE(a.Value()) << "another container's option leaves this group alone";
    b.setValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(c.Value());
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    a.Move(100, 100, 1500, 300);
    b.Move(100, 500, 1500, 300);
    user.click(b);
    // OptionB was already chosen by code before the click, and Click is not raised for a choice
    // that stays the same.
    EXPECT_EQ(clicks, 0) << "clicking the chosen option changes nothing";
    EXPECT_TRUE(b.Value());
    user.click(a);
    EXPECT_TRUE(a.Value());
    EXPECT_FALSE(b.Value());
}

TEST_F(Controls, OptionPicturesShowBesideTheMark) {
    OptionButton o(form, "Option1");
    vb::Picture p;
    p.width = 4;
    p.height = 3;
    p.pixels.assign(12, 0xFF0000FFu);
    // Pixels are stored row by row, so index 5 is row 1 times 4 columns plus column 1. The one red
    // pixel among the blue ones would show up elsewhere if rows and columns were mixed up.
    p.pixels[5] = 0xFFFF0000u;  // row 1, column 1
    o.setPicture(p);
    auto* w = qobject_cast<QRadioButton*>(o.widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->iconSize(), QSize(4, 3));
    const QImage img = w->icon().pixmap(QSize(4, 3)).toImage();
    EXPECT_EQ(img.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(0, 0), 0xFF0000FFu);
    // An empty picture takes the icon away again.
    o.setPicture(vb::Picture{});
    EXPECT_TRUE(w->icon().isNull());
}

TEST_F(Controls, TabsReportThePreviousTab) {
    SSTab t(form, "SSTab1", 3);
    t.Move(0, 0, 6000, 3000);
    std::vector<int> previous;
    t.Click = [&](int p) { previous.push_back(p); };
    t.setTabCaption(1, "Stopping");
    EXPECT_EQ(t.TabCaption(1), "Stopping");
    t.setTab(2);
    t.setTab(2);
    t.setTab(0);
    // Click passes the tab that was left: going from 0 to 2 gives 0, setting 2 again raises
    // nothing, and going back to 0 gives 2.
    EXPECT_EQ(previous, (std::vector<int>{0, 2}));
    // Three tabs are numbered 0 to 2, so 3 is out of range.
    EXPECT_THROW(t.setTab(3), VbError);
    CommandButton onPage(t.page(1), "Command1");
    // A control placed on a tab page still finds the form as its parent, through the page and the
    // tab control.
    EXPECT_EQ(&onPage.parentForm(), &form);
    auto* tabs = static_cast<QTabWidget*>(t.widget());
    t.setEnabled(false);
    // The Qt widget is turned directly, past setTab, to show that the disabled control holds its
    // tab even then.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(t.Tab(), 0) << "a disabled tab strip does not turn";
}

TEST_F(Controls, ScrollBarsFromCodeAndFromTheUser) {
    HScrollBar h(form, "HScroll1");
    h.Move(0, 0, 3000, 255);
    h.setMax(10);
    h.setLargeChange(5);
    int changes = 0;
    h.Change = [&] { ++changes; };
    // A value beyond the maximum raises an error and leaves the count of changes at 0, as the next
    // check shows.
    EXPECT_THROW(h.setValue(11), VbError);
    h.setValue(3);
    EXPECT_EQ(changes, 1);
    h.setMax(2);
    EXPECT_EQ(h.Value(), 2) << "a smaller maximum pulls the value in";
    EXPECT_EQ(changes, 2);
    h.setMax(10);
    // The Qt bar must follow the control's value; otherwise the click below would start from a
    // stale position.
    EXPECT_EQ(static_cast<QScrollBar*>(h.widget())->value(), 2);
    // The arrow at the right end.
    user.clickAt(h, h.widget()->width() - 3, h.widget()->height() / 2);
    // One click on the arrow moves the value by a small step of 1, from 2 to 3, and not by the
    // large change of 5.
    EXPECT_EQ(h.Value(), 3);
    EXPECT_EQ(changes, 3);
    h.setEnabled(false);
    user.clickAt(h, h.widget()->width() - 3, h.widget()->height() / 2);
    EXPECT_EQ(h.Value(), 3);
    VScrollBar v(form, "VScroll1");
    // With the minimum at 100 and the maximum at 0 the bar runs backwards, and 50 still lies
    // between the two.
    v.setMin(100);
    v.setMax(0);
    v.setValue(50);
    EXPECT_EQ(v.Value(), 50) << "a reversed range is allowed";
}

TEST_F(Controls, TextIsTheSingleByteCodePage) {
    // Byte 0x80 is the euro sign in the Windows code page, while its Unicode number is 20AC, so a
    // plain widening of the byte would be wrong.
    EXPECT_EQ(toQt("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(fromQt(QString(QChar(0x20AC))), "\x80");
    // The Greek alpha has no place in that code page and becomes a question mark, so such a
    // character is lost on the way in.
    EXPECT_EQ(fromQt(QString(QChar(0x3B1))), "?");
    EXPECT_EQ(fromQt(toQt("\x81\xE9")), "\x81\xE9") << "bytes without a character come back";
    TextBox t(form, "Text1");
    t.setText("");
    std::vector<int> keys;
    t.KeyPress = [&](int& k) { keys.push_back(k); };
    user.typeUnicode(t, u"\u03B1\u20AC");
    EXPECT_EQ(t.Text(), "?\x80");
    // KeyPress gets the code page values and not the Unicode ones: '?' for the alpha and 0x80 for
    // the euro sign.
    EXPECT_EQ(keys, (std::vector<int>{'?', 0x80}));
    t.setText("caf\xE9");
    EXPECT_EQ(fromQt(static_cast<QLineEdit*>(t.widget())->text()), "caf\xE9");
}

TEST_F(Controls, MultiLineTextCountsLineBreaksAsCrLf) {
    TextBox t(form, "Text1", true);
    int changes = 0;
    t.Change = [&] { ++changes; };
    t.setText("a\r\nb");
    EXPECT_EQ(t.Text(), "a\r\nb");
    EXPECT_EQ(changes, 1);
    // The line break counts as two characters, so position 3 is behind it and before "b", and the
    // "x" lands at the start of the second line.
    t.setSelStart(3);
    t.setSelText("x");
    EXPECT_EQ(t.Text(), "a\r\nxb");
    EXPECT_EQ(changes, 2);
    TextBox one(form, "Text2");
    one.setMaxLength(3);
    one.setText("abcdef");
    EXPECT_EQ(one.Text(), "abc");
    one.setSelStart(1);
    one.setSelLength(5);
    // From position 1 of "abc" two characters are left, so the length of 5 is cut to 2.
    EXPECT_EQ(one.SelLength(), 2);
    EXPECT_EQ(one.SelText(), "bc");
}

TEST_F(Controls, AnEditableComboPlacesItsCaretWhereTheNextKeyGoes) {
    ComboBox edit(form, "Combo1", 0);
    edit.setText("( Si 1 ) =5");
    // The text has 11 characters, numbered 0 to 10. Position 9 is just before the "=", where the
    // typed "x" goes in below, and the text is then 12 long.
    EXPECT_EQ(edit.SelStart(), 11) << "a text set by code leaves the caret at its end";
    edit.setSelStart(9);
    EXPECT_EQ(edit.SelStart(), 9);
    user.type(edit, "x");
    EXPECT_EQ(edit.Text(), "( Si 1 ) x=5") << "the typed key lands at the caret";
    EXPECT_EQ(edit.SelStart(), 10);
    // Outside the text the caret stops at its ends.
    edit.setSelStart(-3);
    EXPECT_EQ(edit.SelStart(), 0);
    edit.setSelStart(99);
    EXPECT_EQ(edit.SelStart(), 12);

    ComboBox list(form, "Combo2", 2);
    list.AddItem("a");
    list.setListIndex(0);
    list.setSelStart(1);
    EXPECT_EQ(list.SelStart(), 0) << "a list-only box has no caret";
}

TEST_F(Controls, RichTextReadsAnyLineEnds) {
    QTemporaryDir dir;
    std::string file = (dir.path() + "/log.txt").toStdString();
    { std::ofstream(file, std::ios::binary) << "a\r\nb\rc\nd"; }
    RichTextBox r(form, "RichTextBox1");
    int changes = 0;
    r.Change = [&] { ++changes; };
    ASSERT_TRUE(r.LoadFile(file));
    // The file mixes CrLf, a lone Cr and a lone Lf; the three read as one kind of break and come
    // back as CrLf.
    EXPECT_EQ(r.Text(), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(r.LoadFile(file + ".missing"));
    // A file that cannot be read returns false and raises no Change, and the later check shows the
    // old text still there.
    EXPECT_EQ(changes, 1);
    r.setLocked(true);
    user.type(r, "zz");
    EXPECT_EQ(r.Text(), "a\r\nb\r\nc\r\nd") << "a locked box takes no typing";
}

TEST_F(Controls, FileDirectoryAndDriveLists) {
    QTemporaryDir dir;
    fs::path root = dir.path().toStdString();
    // The stream is a temporary, closed at the end of its statement, so the files are complete
    // before the list reads the folder.
    for (const char* n : {"b.geo", "A.GEO", "c.str", "d.geox"}) std::ofstream(root / n) << "x";
    fs::create_directory(root / "sub");
    FileListBox files(form, "File1");
    int pathChanges = 0, patternChanges = 0;
    files.PathChange = [&] { ++pathChanges; };
    files.PatternChange = [&] { ++patternChanges; };
    files.setPath(root.string());
    files.setPattern("*.geo");
    // The pattern ignores case, so "A.GEO" matches "*.geo"; "d.geox" does not, as the pattern has
    // to cover the whole name.
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), "A.GEO");
    EXPECT_EQ(files.List(1), "b.geo");
    files.setPattern("*.geo;*.STR");
    EXPECT_EQ(files.ListCount(), 3);
    files.setFileName("c.str");
    EXPECT_EQ(files.FileName(), "c.str");
    // Choosing a file by its bare name leaves the path alone, so PathChange stays at the one call
    // from setPath.
    EXPECT_EQ(pathChanges, 1);
    EXPECT_EQ(patternChanges, 2);
    EXPECT_THROW(files.setPath((root / "none").string()), VbError);

    DirListBox dirs(form, "Dir1");
    int changes = 0;
    dirs.Change = [&] { ++changes; };
    dirs.setPath(root.string());
    EXPECT_EQ(changes, 1);
    // Index -1 stands for the current folder itself, and its subfolders count from 0. The expected
    // path is made canonical because the temporary folder may be reached through a link.
    EXPECT_EQ(fs::path(dirs.List(-1)), fs::weakly_canonical(root));
    ASSERT_EQ(dirs.ListCount(), 1);
    EXPECT_EQ(fs::path(dirs.List(0)).filename(), "sub");

    DriveListBox drive(form, "Drive1");
    drive.setDrive("c:");
    // There are no drive letters here, so "c:" is accepted and read back as the root, the single
    // entry of the list.
    EXPECT_EQ(drive.Drive(), "/");
    EXPECT_EQ(drive.ListCount(), 1);
}

TEST_F(Controls, FiguresDrawWhereTheyAre) {
    Shape s(form, "Shape1");
    s.Move(150, 150, 1500, 1500);
    s.setFillStyle(0);
    s.setFillColor(vbBlue);
    Line l(form, "Line1");
    l.setX1(3000);
    l.setY1(300);
    l.setX2(6000);
    l.setY2(300);
    l.setBorderColor(vbRed);
    QImage shot = form.window()->grab().toImage();
    // The picture is of the whole window, while positions count from the surface the controls sit
    // on; this offset turns one into the other.
    QPoint off = form.surface()->mapTo(form.window(), QPoint(0, 0));
    // The shape covers pixels 10 to 110 both ways, so 60, 60 is its middle. The line runs at y 20
    // from x 200 to 400, and 300 is halfway.
    EXPECT_EQ(shot.pixel(off + QPoint(60, 60)) & 0xFFFFFF, 0x0000FFu) << "inside the shape";
    EXPECT_EQ(shot.pixel(off + QPoint(300, 20)) & 0xFFFFFF, 0xFF0000u) << "on the line";
    EXPECT_FLOAT_EQ(l.X2(), 6000);
}

TEST_F(Controls, SetFocusNeedsAControlThatCanTakeIt) {
    TextBox t(form, "Text1");
    t.setEnabled(false);
    EXPECT_THROW(t.SetFocus(), VbError);
    // The control is enabled again before it is hidden, so the second error can come from its
    // being hidden alone.
    t.setEnabled(true);
    t.setVisible(false);
    EXPECT_THROW(t.SetFocus(), VbError);
}

TEST_F(Controls, WindowStateAndPointer) {
    form.setWindowState(vbMaximized);
    EXPECT_EQ(form.WindowState(), vbMaximized);
    form.setWindowState(vbNormal);
    EXPECT_EQ(form.WindowState(), vbNormal);
    form.setMousePointer(vbHourglass);
    EXPECT_EQ(form.MousePointer(), vbHourglass);
    EXPECT_EQ(form.window()->cursor().shape(), Qt::WaitCursor);
    EXPECT_FLOAT_EQ(Screen().TwipsPerPixelX(), 15);
    EXPECT_EQ(App().Title, "Talvo");
}

TEST_F(Controls, ClipboardTakesCodePageTextAndPictures) {
    QtClipboard clip;
    clip.setText("a\tb\n\x80");
    EXPECT_EQ(clip.getText(), "a\tb\n\x80");
    PictureBox pic(form, "Picture1");
    // A border would take pixels from the picture. Without one, 300 by 150 twips are 20 by 10
    // pixels, 200 in all.
    pic.setBorderStyle(0);
    pic.Move(0, 0, 300, 150);
    vb::Picture p = pictureOf(pic);
    EXPECT_EQ(p.width, 20);
    EXPECT_EQ(p.height, 10);
    EXPECT_EQ(p.pixels.size(), 200u);
    clip.setPicture(p);
    vb::Picture whole = snapshot(form);
    EXPECT_GT(whole.width, 0);
}

TEST_F(Controls, DoEventsOfTheRunTimeKitRunsTheWindowEvents) {
    installQtServices();
    bool ran = false;
    // The timer fires when Qt's event loop gets a turn and not at once, so ran turns true only if
    // DoEvents really runs the Qt events.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ran = true; });
    vb::DoEvents();
    EXPECT_TRUE(ran);
    // The services were installed for the whole program, so they are taken out again to keep later
    // tests from using them.
    vb::setDialogs(nullptr);
    vb::setClipboard(nullptr);
    vb::setDoEventsHook(nullptr);
}

}  // namespace

namespace {

TEST_F(Controls, DraggingTheThumbScrollsThenChanges) {
    HScrollBar h(form, "HScroll1");
    h.Move(0, 0, 4500, 255);  // 300 pixels
    h.setMax(100);
    h.setLargeChange(10);
    std::vector<std::string> log;
    h.Scroll = [&] { log.push_back("Scroll"); };
    h.Change = [&] { log.push_back("Change"); };
    auto* bar = static_cast<QScrollBar*>(h.widget());
    // The style needs the bar's range, position and steps to work out where the thumb is. The
    // option is filled by hand because the scroll bar's own method for it is protected.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    QRect thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    QPoint c = thumb.center();
    // The drag starts on the thumb's centre, since pressing beside it would page instead of
    // scroll, and goes 100 of the bar's 300 pixels to the right.
    user.drag(h, c.x(), c.y(), c.x() + 100, c.y());
    ASSERT_FALSE(log.empty());
    // Scroll reports the movement while the button is down, and Change comes last, when the thumb
    // is let go. How many Scroll events come between is left open.
    EXPECT_EQ(log.front(), "Scroll");
    EXPECT_EQ(log.back(), "Change");
    EXPECT_GT(h.Value(), 0);
}

}  // namespace
