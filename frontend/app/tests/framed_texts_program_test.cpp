// Texts that sit in a frame, read whole as the user sees them: each control of the frame
// inside the frame's border and clear of its title, as the style draws them; a list whose
// entries fit shows every entry whole. On the fitted ni-au-on-si our engine ran: the results
// viewer's command labels, the NEC Swallow import's rows and the profile editor's change
// labels and help list.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

#include <sstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

// Where the style draws the frame's border and its title, in the frame's pixels.
struct FrameRects {
    QRect border, title;
};
FrameRects rectsOf(forms::Frame& f) {
    auto* box = static_cast<QGroupBox*>(f.widget());
    FrameRects r;
    r.border = forms::testkit::groupBoxPart(*box, QStyle::SC_GroupBoxFrame);
    if (!box->title().isEmpty()) r.title = forms::testkit::groupBoxPart(*box, QStyle::SC_GroupBoxLabel);
    return r;
}

// Each shown control of the frame inside its border line and clear of its title, one line a
// fault.
std::string framed(forms::Frame& f) {
    const FrameRects r = rectsOf(f);
    // The line itself is a pixel wide on each side.
    const QRect inside = r.border.adjusted(1, 1, -1, -1);
    std::ostringstream out;
    for (QWidget* w : f.widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible()) continue;
        const QRect g = w->geometry();
        if (!inside.contains(g))
            out << f.Name() << ": " << w->objectName().toStdString() << " at " << g.y() << ".." << g.bottom()
                << " over the border " << inside.top() << ".." << inside.bottom() << "\n";
        // A caption's line as it is drawn from the label's top, descenders and all.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap()) {
            const int textBottom = g.y() + QFontMetrics(label->font()).height() - 1;
            if (textBottom > inside.bottom())
                out << f.Name() << ": " << w->objectName().toStdString() << " \"" << label->text().toStdString()
                    << "\" drawn to " << textBottom << " over the border at " << inside.bottom() << "\n";
        }
        if (!r.title.isNull() && r.title.intersects(g))
            out << f.Name() << ": " << w->objectName().toStdString() << " under the title\n";
    }
    return out.str();
}

class FramedTexts : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startOnBatch("ni-au-on-si", "nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }
};

TEST_F(FramedTexts, TheResultsViewersCommands) {
    press("Results");
    TextResults& t = forms::the<TextResults>();
    ASSERT_TRUE(t.Visible());
    EXPECT_EQ(t.Label1(4).Caption(), "Copy MS poly coeffs to geometry  files");
    EXPECT_EQ(framed(t.Frame3), "");
}

TEST_F(FramedTexts, TheSwallowImportsRows) {
    chooseEntry(forms::the<QVRcontrol>(), "mnuSwallow");
    ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
    DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
    ASSERT_TRUE(d.Frame1.Visible());
    EXPECT_EQ(d.Frame1.Caption(), "Israel Specials");
    EXPECT_EQ(d.Label7(0).Caption().rfind("Live Time", 0), 0u);
    EXPECT_EQ(framed(d.Frame1), "");
}

TEST_F(FramedTexts, TheProfileEditorsChangeLabelsAndHelpList) {
    chooseEntry(forms::the<QVRcontrol>(), "mnuPRFeditor");
    PRFroughness& w = forms::the<PRFroughness>();
    ASSERT_TRUE(w.Visible());
    for (forms::Frame* f : {&w.Frame1(0), &w.Frame3}) EXPECT_EQ(framed(*f), "");
    // The change labels show their longest captions whole.
    for (int i : {3, 6}) {
        auto* l = static_cast<QWidget*>(w.Label1(i).widget());
        EXPECT_GE(l->width(), l->sizeHint().width()) << w.Label1(i).Caption();
    }
    // The four help entries whole: the last row's bottom inside the list's viewport.
    auto* list = static_cast<QListWidget*>(w.List2.widget());
    ASSERT_EQ(list->count(), 4);
    const QRect last = list->visualItemRect(list->item(3));
    EXPECT_LE(last.bottom(), list->viewport()->height() - 1) << "the last help entry is cut";
}

}  // namespace
