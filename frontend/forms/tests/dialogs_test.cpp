// Message boxes and common dialogs: scripted in tests, the same codes from the Qt boxes.

#include "frontend/forms/dialogs.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>

#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

using namespace forms;

class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ensureApplication(); }
};

TEST_F(Dialogs, ScriptedBoxesAnswerAndRecord) {
    vb::ScriptedDialogs script;
    // Answers are used up in the order queued: vbNo goes to the first box and vbCancel to the
    // second. The third MsgBox finds the queue empty and throws instead of waiting for a user.
    script.answerBox(vbNo).answerBox(vbCancel);
    EXPECT_EQ(MsgBox("Save changes?", vbYesNo + vbQuestion), vbNo);
    EXPECT_EQ(MsgBox("Go on?", vbYesNoCancel, "QVRcontrol.Command3"), vbCancel);
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].title, "Talvo") << "the application title by default";
    EXPECT_EQ(script.boxes[1].title, "QVRcontrol.Command3");
    EXPECT_THROW(MsgBox("nobody expects this"), vb::UnexpectedDialog);
}

// Presses a button of the box that is about to open, as a user would.
void pressWhenShown(QMessageBox::StandardButton which) {
    // The timer can only fire once an event loop runs, and that is the loop of the modal box
    // itself, so this must be called before MsgBox. If the timer fires before the box is active,
    // the function queues itself again.
    QTimer::singleShot(0, [which] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            pressWhenShown(which);
            return;
        }
        box->button(which)->click();
    });
}

TEST_F(Dialogs, QtBoxReturnsTheSameCodes) {
    QtDialogs qt;
    // setDialogs returns the handler it replaces. It is kept because qt is a local, and leaving it
    // installed would give later tests a pointer to a destroyed object.
    vb::Dialogs* old = vb::setDialogs(&qt);
    struct Case {
        int style;
        QMessageBox::StandardButton press;
        int answer;
    };
    // A style is a sum of a button set, an icon and a default button. The last case presses Yes
    // although the second button is the default, so the answer has to follow the press and not the
    // default.
    for (Case c :
         {Case{vbYesNo, QMessageBox::No, vbNo}, Case{vbYesNoCancel, QMessageBox::Cancel, vbCancel},
          Case{vbOKCancel + vbExclamation, QMessageBox::Ok, vbOK},
          Case{vbYesNo + vbDefaultButton2, QMessageBox::Yes, vbYes}}) {
        SCOPED_TRACE(c.style);
        pressWhenShown(c.press);
        EXPECT_EQ(MsgBox("Question", c.style), c.answer);
    }
    vb::setDialogs(old);
}

TEST_F(Dialogs, QtBoxBreaksLinesAtCarriageReturns) {
    QtDialogs qt;
    vb::Dialogs* old = vb::setDialogs(&qt);
    QString shown;
    // A std::function rather than a plain lambda variable, so that the body can queue itself again
    // by name. The captures by reference stay valid because MsgBox returns only after the click at
    // the end.
    std::function<void()> read = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, read);
            return;
        }
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, read);
    EXPECT_EQ(MsgBox("one\rtwo\r\nthree\nfour\r\r", vbOKOnly, "Help"), vbOK);
    // A lone \r and the pair \r\n each become one \n, and an existing \n stays. The two trailing
    // \r are not merged, so the text ends in two line breaks.
    EXPECT_EQ(shown, QString("one\ntwo\nthree\nfour\n\n"));
    vb::setDialogs(old);
}

// A short question under a long title: the box is wide enough for the whole title, which
// the window frame would otherwise cut short.
TEST_F(Dialogs, QtBoxIsAsWideAsItsTitle) {
    QtDialogs qt;
    vb::Dialogs* old = vb::setDialogs(&qt);
    const QString title = "Structure4.check1:  bad format in formula file";
    int width = 0, titleWidth = 0;
    std::function<void()> read = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Being the active modal widget is not enough here: the width is read only once the box is
        // visible, when its size has been settled. Both measurements come before the click, which
        // ends the box.
        if (!box || !box->isVisible()) {
            QTimer::singleShot(0, read);
            return;
        }
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, read);
    EXPECT_EQ(MsgBox("Fix x?", vbOKOnly, title.toStdString()), vbOK);
    EXPECT_GT(titleWidth, 0);
    EXPECT_GE(width, titleWidth + 100) << "room for the title and the frame's buttons";
    vb::setDialogs(old);
}

TEST_F(Dialogs, BatchFilterHasTwoCaseBlindEntries) {
    // The filter alternates label and pattern, separated by bars, so four fields make two entries.
    auto f = parseFilter("Batch files *.spc|*.spc|Alternate Batch files *.spx|*.spx");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].label, "Batch files *.spc");
    EXPECT_EQ(f[1].patterns, "*.spx");
    EXPECT_TRUE(matchesPattern("b.SPX", f[1].patterns));
    EXPECT_FALSE(matchesPattern("b.spc", f[1].patterns));
    EXPECT_TRUE(matchesPattern("B.Spc", f[0].patterns));
    // One entry can hold several patterns separated by semicolons, and matching any of them is
    // enough.
    EXPECT_TRUE(matchesPattern("run.geo", "*.str;*.GEO"));
    // "*.*" accepts a name without a dot, which a literal reading of the wildcard would refuse.
    // The next check shows that a pattern must cover the whole name: "*.geo" does not take
    // "a.geox".
    EXPECT_TRUE(matchesPattern("noext", "*.*"));
    EXPECT_FALSE(matchesPattern("a.geox", "*.geo"));
    EXPECT_TRUE(matchesPattern("a1.dat", "a?.dat"));
    EXPECT_TRUE(parseFilter("").empty());
}

TEST_F(Dialogs, OpenTakesTheChoiceAndKeepsTheDirectory) {
    auto before = std::filesystem::current_path();
    vb::ScriptedDialogs script;
    // The 2 is the filter the user picked, counted from one, so it means the *.spx entry.
    script.answerFile(vb::FileDialogAnswer{"/tmp/elsewhere/b.SPX", 2});
    CommonDialog cd;
    cd.Filter = "Batch files *.spc|*.spc|Alternate Batch files *.spx|*.spx";
    cd.InitDir = "/tmp/data";
    cd.ShowOpen();
    EXPECT_EQ(cd.FileName, "/tmp/elsewhere/b.SPX");
    EXPECT_EQ(cd.FileTitle, "b.SPX");
    EXPECT_EQ(cd.FilterIndex, 2);
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    EXPECT_EQ(script.fileDialogs[0].initDir, "/tmp/data");
    EXPECT_EQ(script.fileDialogs[0].kind, vb::FileDialogKind::Open);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Dialogs, CancelRaisesTheErrorOnlyWithCancelError) {
    vb::ScriptedDialogs script;
    // Each nullopt stands for a cancelled dialog: the first two serve the ShowSave calls, the
    // third ShowColor.
    script.answerFile(std::nullopt).answerFile(std::nullopt).answerColor(std::nullopt);
    CommonDialog cd;
    cd.FileName = "kept.geo";
    cd.ShowSave();
    EXPECT_EQ(cd.FileName, "kept.geo");
    // Up to here a cancel returned quietly and left FileName alone. With this flag set, the same
    // cancel throws a VbError numbered errCancel.
    cd.CancelError = true;
    try {
        cd.ShowSave();
        FAIL() << "no cancel error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), errCancel);
    }
    cd.Color = vbRed;
    EXPECT_THROW(cd.ShowColor(), VbError);
    EXPECT_EQ(cd.Color, vbRed) << "a cancelled colour dialog keeps the colour";
}

TEST_F(Dialogs, ColourFontAndPrinterChoices) {
    vb::ScriptedDialogs script;
    vb::FontSpec font;
    font.name = "Courier New";
    font.size = 12;
    font.bold = true;
    script.answerColor(0x00FF00).answerFont(font).answerPrinter("/tmp/plot.pdf");
    CommonDialog cd;
    cd.ShowColor();
    EXPECT_EQ(cd.Color, 0x00FF00);
    cd.ShowFont();
    EXPECT_EQ(cd.FontName, "Courier New");
    EXPECT_FLOAT_EQ(cd.FontSize, 12);
    EXPECT_TRUE(cd.FontBold);
    cd.ShowPrinter();
    EXPECT_EQ(Printer().FileName(), "/tmp/plot.pdf");
    // The chosen file is held by what Printer() returns and not by cd, so it would otherwise
    // outlast this test.
    Printer().setFileName("");
    EXPECT_TRUE(script.done());
}

}  // namespace

namespace {

TEST_F(Dialogs, QtFileDialogChoosesWithoutMovingTheWorkingDirectory) {
    QTemporaryDir dir;
    std::string data = dir.path().toStdString();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog looks for it.
    std::ofstream(data + "/b.SPX") << "x";
    auto before = std::filesystem::current_path();
    QtDialogs qt;
    vb::Dialogs* old = vb::setDialogs(&qt);
    QStringList seenFilters;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seenFilters = dlg->nameFilters();
        // value(1) yields an empty string when there is no second filter, so a short list shows up
        // in the later size check instead of crashing here.
        dlg->selectNameFilter(seenFilters.value(1));
        dlg->selectFile(QString::fromStdString(data + "/b.SPX"));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dlg)->accept();
    });
    CommonDialog cd;
    cd.Filter = "Batch files *.spc|*.spc|Alternate Batch files *.spx|*.spx";
    cd.InitDir = data;
    cd.ShowOpen();
    // Restored ahead of the checks, because a failing ASSERT leaves the function at once and would
    // skip it.
    vb::setDialogs(old);
    EXPECT_EQ(std::filesystem::path(cd.FileName), std::filesystem::path(data) / "b.SPX");
    EXPECT_EQ(cd.FilterIndex, 2);
    ASSERT_EQ(seenFilters.size(), 2);
    // Each letter of the pattern becomes a set of both cases, so that "*.spx" also finds b.SPX
    // where file names are case-sensitive.
    EXPECT_TRUE(seenFilters[1].contains("[sS][pP][xX]")) << seenFilters[1].toStdString();
    EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
