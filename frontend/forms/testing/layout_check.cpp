#include "frontend/forms/testing/layout_check.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/text.hpp"

namespace forms::testkit {

namespace {

std::string nameOf(const Control& c) {
    return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
}

std::string px(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

class Walk {
  public:
    explicit Walk(const std::vector<std::string>& allowed, bool onScreen = false)
        : allowed_(allowed), onScreen_(onScreen) {}

    // The controls of a container whose area is `area` (its own coordinates), of which the
    // part `seen` shows.
    void container(Container& c, QSize area, QRect seen = QRect()) {
        if (seen.isNull()) seen = QRect(QPoint(0, 0), area);
        const bool window = dynamic_cast<Form*>(&c) != nullptr;
        std::vector<Control*> shown;
        for (Control* k : c.Controls()) {
            if (!k->Visible() || isAllowed(*k)) continue;
            // A frame or picture hides, by design, what lies wholly outside it (a window
            // grown or shrunk by its state); on the screen, what a window hides is lost.
            if (onScreen_ && !window && !QRect(QPoint(0, 0), area).intersects(k->widget()->geometry())) continue;
            shown.push_back(k);
            inside(*k, area, seen);
            fits(*k);
            if (onScreen_) readable(*k);
            descend(*k);
        }
        overlaps(shown);
    }

    std::vector<std::string> faults;

  private:
    bool isAllowed(const Control& c) const {
        return std::find(allowed_.begin(), allowed_.end(), nameOf(c)) != allowed_.end();
    }

    void fault(const Control& c, const std::string& what) { faults.push_back(nameOf(c) + ": " + what); }

    void inside(const Control& c, QSize area, QRect seen) {
        const QRect r = c.widget()->geometry();
        if (!QRect(QPoint(0, 0), area).contains(r))
            fault(c, "lies at " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " size " +
                         px(r.size()) + " outside its container of " + px(area));
        else if (!seen.contains(r))
            fault(c, "lies at " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " size " +
                         px(r.size()) + " outside the part of its window that shows, " +
                         std::to_string(seen.left()) + "," + std::to_string(seen.top()) + " size " +
                         px(seen.size()));
    }

    // A check box or option button no wider than its mark, beside a label that names it:
    // its own caption never shows.
    static bool bareBox(QWidget* w) {
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) return false;
        if (static_cast<QAbstractButton*>(w)->text().isEmpty()) return false;
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        QStyle* style = w->style();
        const int mark = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                            nullptr, w) +
                         style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                            nullptr, w);
        return w->width() <= mark + 4;
    }

    // What the screen shows of the control's text.
    void readable(const Control& c) {
        QWidget* w = c.widget();
        if (bareBox(w)) return;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w)) text = box->title();
        else if (auto* combo = qobject_cast<QComboBox*>(w)) text = combo->currentText();
        if (!text.isEmpty()) {
            const int high = QFontInfo(w->font()).pixelSize();
            if (high < 10) fault(c, "font " + std::to_string(high) + " px high, too small to read");
            // A design name is a kind and a number ("Text1"), never a word the window means.
            const bool designName = !c.Name().empty() && std::isdigit(static_cast<unsigned char>(c.Name().back()));
            if (designName && fromQt(text) == c.Name()) fault(c, "shows its design name " + quoted(text));
        }
        if (auto* button = qobject_cast<QPushButton*>(w); button && text.isEmpty() && button->icon().isNull())
            fault(c, "a button with neither caption nor picture");
    }

    void needs(const Control& c, const std::string& what, QSize need, QSize has) {
        if (need.width() > has.width() || need.height() > has.height())
            fault(c, what + " needs " + px(need) + " px, has " + px(has));
    }

    static std::string quoted(const QString& s) { return "\"" + fromQt(s) + "\""; }

    // The widest line of a wrapped caption, broken as the label breaks it: a word longer
    // than the label (a path, a file name) stays whole and runs out of it.
    static int widestLine(const QLabel& label) {
        const int room = label.contentsRect().width() - 2 * label.margin();
        QString text = label.text();
        text.replace('\n', QChar::LineSeparator);
        QTextLayout layout(text, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return label.width() - room + static_cast<int>(std::ceil(widest));
    }

    void fits(const Control& c) {
        QWidget* w = c.widget();
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty()) return;
            // A wrapped caption must fit in height, a single line in width (the line's
            // height is the design's: rows of labels sit close, and Qt pads the hint).
            if (label->wordWrap()) {
                const int h = label->heightForWidth(label->width());
                needs(c, "caption " + quoted(label->text()), QSize(widestLine(*label), h), label->size());
            } else {
                needs(c, "caption " + quoted(label->text()), QSize(label->sizeHint().width(), 0),
                      label->size());
            }
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty()) return;
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.rect = button->rect();
            opt.text = button->text();
            if (button->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            const QRect inner = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            // A pixel to spare on each side inside the button's frame.
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            needs(c, "caption " + quoted(button->text()), QSize(text.width() + 2, 0), inner.size());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            const QString text = static_cast<QAbstractButton*>(w)->text();
            if (text.isEmpty() || bareBox(w)) return;
            needs(c, "caption " + quoted(text), QSize(w->sizeHint().width(), 0), w->size());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            lineEdit(c, *edit);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The value a combo box shows: in its edit line when it takes typing, else drawn
            // in its edit field beside the arrow, where a longer text is cut.
            if (QLineEdit* edit = combo->lineEdit()) {
                lineEdit(c, *edit);
                return;
            }
            const QString text = combo->currentText();
            if (text.isEmpty()) return;
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.rect = combo->rect();
            opt.editable = false;
            opt.frame = combo->hasFrame();
            opt.currentText = text;
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            needs(c, "text " + quoted(text), QSize(combo->fontMetrics().horizontalAdvance(text) + 2, 0), field.size());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty()) return;
            // The title where the style draws it, at the width of its text.
            const QRect title = groupBoxPart(*box, QStyle::SC_GroupBoxLabel);
            const int right = title.left() + box->fontMetrics().horizontalAdvance(box->title());
            needs(c, "caption " + quoted(box->title()), QSize(right, 0), box->size());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            QTabBar* bar = tabs->tabBar();
            // The bar's hint is the row of tabs at full size; a row wider than the control
            // is squeezed, eliding captions or scrolling tabs out of sight.
            QString captions;
            for (int i = 0; i < bar->count(); ++i)
                captions += (i ? " | " : "") + bar->tabText(i);
            needs(c, "tab captions " + quoted(captions), QSize(bar->sizeHint().width(), 0),
                  QSize(tabs->width(), 0));
        }
    }

    // A line edit's value, by the line edit's own arithmetic: the frame, the text margins, two
    // pixels each side and one for the cursor; a longer text scrolls and hides its start.
    void lineEdit(const Control& c, QLineEdit& edit) {
        if (edit.text().isEmpty() || edit.echoMode() != QLineEdit::Normal) return;
        QStyle* style = edit.style();
        QStyleOptionFrame opt;
        opt.initFrom(&edit);
        opt.rect = edit.rect();
        opt.lineWidth = edit.hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QRect inner =
            style->subElementRect(QStyle::SE_LineEditContents, &opt, &edit).marginsRemoved(edit.textMargins());
        const QFontMetrics fm = edit.fontMetrics();
        needs(c, "text " + quoted(edit.text()), QSize(fm.horizontalAdvance(edit.text()) + 1 + 4, fm.height()),
              inner.size());
    }

    void descend(Control& c) {
        if (auto* tab = dynamic_cast<SSTab*>(&c)) {
            for (int i = 0; i < tab->Tabs(); ++i) {
                TabPage& page = tab->page(i);
                // Pages are sized as they are shown; each takes the place of the current one.
                QWidget* stack = page.surface()->parentWidget();
                container(page, stack ? stack->contentsRect().size() : page.surface()->size());
            }
        } else if (auto* frame = dynamic_cast<Frame*>(&c)) {
            container(*frame, frame->widget()->size());
        } else if (auto* picture = dynamic_cast<PictureBox*>(&c)) {
            container(*picture, picture->widget()->size());
        }
    }

    // A frame, or a label without caption or border that only colours a patch of the window.
    static bool backdrop(const Control& c) {
        if (dynamic_cast<const Frame*>(&c)) return true;
        const auto* label = dynamic_cast<const Label*>(&c);
        return label && label->Caption().empty() && label->BorderStyle() == 0;
    }

    // A control wholly within a frame or backdrop beside it, drawn over it: it shows as if it
    // were in the frame, as windows often place one.
    static bool liesOn(const Control& top, const Control& frame) {
        if (!backdrop(frame) || backdrop(top)) return false;
        QWidget* t = top.widget();
        QWidget* f = frame.widget();
        if (!f->geometry().contains(t->geometry()) || t->parentWidget() != f->parentWidget()) return false;
        const QObjectList& order = f->parentWidget()->children();
        return order.indexOf(t) > order.indexOf(f);
    }

    // A box set into a label's caption where the caption leaves a run of blanks for it
    // ("Charge:            uC"), drawn over the label: it hides nothing the label shows.
    static bool inBlanks(const Control& top, const Control& under) {
        const auto* label = dynamic_cast<const Label*>(&under);
        if (!label || label->WordWrap() || label->BorderStyle() != 0) return false;
        auto* l = static_cast<QLabel*>(under.widget());
        QWidget* t = top.widget();
        if (t->parentWidget() != l->parentWidget()) return false;
        const QObjectList& order = l->parentWidget()->children();
        if (order.indexOf(t) < order.indexOf(l)) return false;
        const QRect covered = t->geometry().intersected(l->geometry()).translated(-l->pos());
        const QString text = l->text();
        const QFontMetrics metrics = l->fontMetrics();
        const QRect room = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
        const int width = metrics.horizontalAdvance(text);
        const Qt::Alignment a = l->alignment();
        const int start = a & Qt::AlignRight     ? room.right() + 1 - width
                          : a & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                                 : room.left();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != ' ') continue;
            qsizetype j = i;
            while (j < text.size() && text[j] == ' ') ++j;
            if (j - i >= 2 && covered.left() >= start + metrics.horizontalAdvance(text.left(i)) &&
                covered.right() < start + metrics.horizontalAdvance(text.left(j)))
                return true;
            i = j;
        }
        return false;
    }

    void overlaps(const std::vector<Control*>& shown) {
        auto drawn = [](const Control* k) {
            return dynamic_cast<const Shape*>(k) == nullptr && dynamic_cast<const Line*>(k) == nullptr;
        };
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (!drawn(shown[i])) continue;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                if (!drawn(shown[j])) continue;
                if (!shown[i]->widget()->geometry().intersects(shown[j]->widget()->geometry())) continue;
                if (liesOn(*shown[i], *shown[j]) || liesOn(*shown[j], *shown[i])) continue;
                if (inBlanks(*shown[i], *shown[j]) || inBlanks(*shown[j], *shown[i])) continue;
                fault(*shown[i], "overlaps " + nameOf(*shown[j]));
            }
        }
    }

    const std::vector<std::string>& allowed_;
    bool onScreen_;
};

std::string rect(QRect r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " size " + px(r.size());
}

}  // namespace

namespace {
struct MainFrame : MDIForm {
    MainFrame() : MDIForm("Talvo_MDI") { Move(0, 0, 18000, 12000); }
};
}  // namespace

MDIForm& showMainFrame() {
    MainFrame& frame = the<MainFrame>();
    frame.Show();
    return frame;
}

QRect groupBoxPart(QGroupBox& box, QStyle::SubControl part) {
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.rect = box.rect();
    opt.text = box.title();
    opt.textAlignment = box.alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &opt, part, &box);
}

std::vector<std::string> layoutFaults(Form& f, const std::vector<std::string>& allowed) {
    Walk walk(allowed);
    walk.container(f, f.surface()->size());
    return walk.faults;
}

int toolbarRows(MDIForm& frame) {
    std::set<int> tops;
    for (QToolBar* bar : frame.window()->findChildren<QToolBar*>())
        if (bar->isVisible() && !bar->actions().isEmpty()) tops.insert(bar->geometry().top());
    return static_cast<int>(tops.size());
}

std::vector<std::string> screenLayoutFaults(Form& f, const std::vector<std::string>& allowed) {
    Walk walk(allowed, true);
    QWidget* client = f.surface();
    // The part of the window the user sees: within the frame's client area for a child of
    // the frame, within the screen for a window of its own.
    QRect seen(QPoint(0, 0), client->size());
    if (QMdiSubWindow* sub = f.subWindow()) {
        QWidget* viewport = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr;
        if (viewport) {
            const QRect place = sub->geometry();
            if (!viewport->rect().contains(place))
                walk.faults.push_back(f.Name() + ": window at " + rect(place) +
                                      " reaches outside the frame's client area of " + px(viewport->size()));
            seen &= QRect(client->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        }
    } else if (QScreen* screen = f.window()->screen()) {
        const QRect place = f.window()->frameGeometry();
        const QRect avail = screen->availableGeometry();
        if (!avail.contains(place))
            walk.faults.push_back(f.Name() + ": window at " + rect(place) + " reaches outside the screen of " +
                                  px(avail.size()));
        seen &= QRect(client->mapFromGlobal(avail.topLeft()), avail.size());
    }
    if (auto* frame = dynamic_cast<MDIForm*>(&f)) {
        const int width = frame->window()->width();
        for (const std::string& key : frame->buttonKeys()) {
            QWidget* button = frame->buttonWidget(key);
            if (!button || !button->isVisible()) {
                walk.faults.push_back("key " + key + ": folded out of the toolbar");
                continue;
            }
            const QRect r(button->mapTo(frame->window(), QPoint(0, 0)), button->size());
            if (r.right() >= width)
                walk.faults.push_back("key " + key + ": at " + rect(r) + " beyond the frame's width " +
                                      std::to_string(width));
            if (auto* tool = qobject_cast<QToolButton*>(button)) {
                if (tool->icon().isNull()) walk.faults.push_back("key " + key + ": without a picture");
                const QString caption = tool->text();
                if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !caption.isEmpty() &&
                    tool->fontMetrics().size(0, caption).width() > tool->width())
                    walk.faults.push_back("key " + key + ": caption \"" + fromQt(caption) + "\" wider than its key");
            }
        }
        return walk.faults;
    }
    walk.container(f, client->size(), seen);
    return walk.faults;
}

bool maximiseOnScreen(MDIForm& frame, int width, int height) {
    QScreen* wanted = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == QSize(width, height)) wanted = s;
    if (!wanted) return false;
    QMainWindow* w = frame.window();
    w->showNormal();
    w->setScreen(wanted);
    w->showMaximized();
    QCoreApplication::processEvents();
    return w->screen() == wanted;
}

}  // namespace forms::testkit
