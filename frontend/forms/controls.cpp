/*
 * Puts the window code's controls on top of Qt widgets. The constructors choose the widget and
 * connect its signals; a slot compares what the widget reports with the stored member, updates the
 * member and raises the event, while setters go from member to widget and raise the event
 * themselves. The member is written before the event, so a handler that reads the property sees
 * the new value. Text crosses between CR LF in the members and single line feeds in Qt through one
 * set of helpers. Shapes and lines are painted by small view widgets that read their owner's
 * fields through a back pointer.
 */
#include "frontend/forms/controls.hpp"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frontend/forms/form.hpp"
#include "frontend/forms/text.hpp"

namespace forms {

namespace {
// Values outside the list, 1 among them, give a solid line; 0 draws no outline, while a shape's
// fill is still painted.
Qt::PenStyle penStyleFor(int borderStyle) {
    switch (borderStyle) {
        case 0:
            return Qt::NoPen;
        case 2:
            return Qt::DashLine;
        case 3:
            return Qt::DotLine;
        case 4:
            return Qt::DashDotLine;
        case 5:
            return Qt::DashDotDotLine;
        default:
            return Qt::SolidLine;
    }
}
// For single-line text boxes, so the text is centred vertically; Label sets its own alignment
// because its text stays at the top.
Qt::Alignment alignFor(int a) {
    if (a == 1) return Qt::AlignRight | Qt::AlignVCenter;
    if (a == 2) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}
// Windows text boxes count a line break as the two characters CR LF; Qt holds one.
std::string toCrLf(const QString& q) {
    std::string s = fromQt(q), r;
    r.reserve(s.size());
    for (char c : s) {
        // Expects text as Qt holds it, with no '\r' of its own: the five characters of "ab\ncd"
        // become six.
        if (c == '\n') r.push_back('\r');
        r.push_back(c);
    }
    return r;
}
// The way back from toCrLf, but more lenient: CR LF and a lone CR each become one '\n' and a lone
// '\n' passes through, so "a\r\nb\rc" gives "a\nb\nc". Passing the result through toCrLf again
// therefore brings mixed line ends to one form.
QString fromCrLf(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            r.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            r.push_back(s[i]);
        }
    }
    return toQt(r);
}
// Selections count a line break as two characters, as the text does.
int vbPos(const QString& q, int qpos) {
    // Starts at the Qt position and adds one for each break before it: in "ab\ncd", Qt position 4
    // has one break before it and becomes 5.
    int n = qpos;
    for (int i = 0; i < qpos && i < q.size(); ++i)
        if (q[i] == '\n') ++n;
    return n;
}
// The inverse of vbPos, found by walking until the two-per-break count reaches vbpos. In "ab\ncd",
// 4 gives Qt position 3, just after the break; 3, which falls between CR and LF, gives 3 as well.
// Anything past the end gives the text's length.
int qtPos(const QString& q, int vbpos) {
    int vb = 0;
    for (int i = 0; i < q.size(); ++i) {
        if (vb >= vbpos) return i;
        vb += q[i] == '\n' ? 2 : 1;
    }
    return static_cast<int>(q.size());
}
int plainSelStart(const QPlainTextEdit* e) {
    return vbPos(e->toPlainText(), e->textCursor().selectionStart());
}
// Converts both ends and subtracts, so breaks inside the selection count two: Qt positions 1 to 4
// of "ab\ncd" become 1 and 5, a length of 4.
int plainSelLength(const QPlainTextEdit* e) {
    QString t = e->toPlainText();
    QTextCursor c = e->textCursor();
    return vbPos(t, c.selectionEnd()) - vbPos(t, c.selectionStart());
}
// Moving the cursor without keeping the anchor drops any selection, so the start has to be set
// before the length.
void plainSetSelStart(QPlainTextEdit* e, int v) {
    QTextCursor c = e->textCursor();
    c.setPosition(qtPos(e->toPlainText(), std::max(0, v)));
    e->setTextCursor(c);
}
// Adds the length in two-per-break units and only then goes back to a Qt position. In "ab\ncd"
// with start 1 and length 3, the end is 4 in those units and 3 in Qt's, which selects "b" and the
// break. A negative length counts as 0 and one that is too long stops at the end of the text.
void plainSetSelLength(QPlainTextEdit* e, int v) {
    QString t = e->toPlainText();
    QTextCursor c = e->textCursor();
    int start = c.selectionStart();
    int end = qtPos(t, vbPos(t, start) + std::max(0, v));
    // The first call sets the anchor and the second moves only the cursor; in the other order
    // there would be no selection.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
}
}  // namespace

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(Container& parent, std::string name)
    : Control(parent, std::move(name), new QPushButton),
      button_(static_cast<QPushButton*>(widget())) {
    caption_ = Name();
    button_->setText(toQt(caption_));
    QObject::connect(button_, &QPushButton::clicked, context(), [this] {
        if (acceptsInput()) Click();
    });
}
void CommandButton::setCaption(const std::string& v) {
    caption_ = v;
    button_->setText(toQt(v));
}
void CommandButton::setDefault(bool v) {
    default_ = v;
    button_->setDefault(v);
}
// No value is kept: each call with true runs the Click handlers, and false does nothing.
void CommandButton::setValue(bool v) {
    if (v) Click();
}
void CommandButton::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const CommandButton*>(&from)) setCaption(o->caption_);
}

// ---------------------------------------------------------------- Label

namespace {
// "&" marks the access key and does not show; "&&" shows one "&".
QString withoutMarks(const std::string& caption) {
    QString q = toQt(caption), r;
    for (qsizetype i = 0; i < q.size(); ++i) {
        // Skips the mark and takes the next character as it is, so "Save && E&xit" shows as "Save
        // & Exit". A single "&" at the very end has nothing to mark and stays.
        if (q[i] == '&' && i + 1 < q.size()) ++i;
        r += q[i];
    }
    return r;
}

bool isSeparator(QChar ch) { return ch == '/' || ch == '\\'; }

// A path wider than its wrapped label would run out of it unseen, since a label breaks lines
// only at blanks. So a caption that holds one gets break points after the path's separators,
// and within any part between separators that is wider than the label on its own; lines then
// break where they fit and the label shows them as they are. Ordinary words are left alone.
QString brokenToFit(const QString& text, const QFont& font, int room) {
    if (room <= 0 || !std::any_of(text.begin(), text.end(), isSeparator)) return text;
    const QChar gap(0x200B);  // a break point that does not show
    const QFontMetrics metrics(font);
    // Lays the text out as a word-wrapping label of this width would and returns its lines,
    // without break points or separators. fits is set anew by each call and turns false when a
    // line is still wider than room, which happens when a word has no place to break.
    auto wrapped = [&](const QString& t, bool& fits) {
        QString laid = t;
        // QTextLayout starts a new line at this separator, not at '\n'. The exchange is one
        // character for one, so the line offsets below index laid correctly.
        laid.replace('\n', QChar::LineSeparator);
        QTextLayout layout(laid, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        fits = true;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            if (line.naturalTextWidth() > room) fits = false;
            lines << laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).remove(gap);
        }
        layout.endLayout();
        return lines;
    };
    // The first pass tries the caption unchanged; if blanks alone are enough, the label can do the
    // wrapping itself and gets the text as it came.
    bool fits = true;
    wrapped(text, fits);
    if (fits) return text;

    QString breakable, word;
    auto addWord = [&] {
        if (!std::any_of(word.begin(), word.end(), isSeparator)) {
            breakable += word;
        } else {
            QString part;
            auto addPart = [&] {
                // The separator stays with the part before it: "C:\data\file.txt" is taken as
                // "C:\", "data\" and "file.txt", with a break point after each part. Only a part
                // too wide for a line by itself may break after any character.
                if (metrics.horizontalAdvance(part) > room) {
                    for (QChar ch : part) {
                        breakable += ch;
                        // A break between the two halves of a surrogate pair would split one
                        // character into two broken ones.
                        if (!ch.isHighSurrogate()) breakable += gap;
                    }
                } else {
                    breakable += part + gap;
                }
                part.clear();
            };
            for (QChar ch : word) {
                part += ch;
                if (isSeparator(ch)) addPart();
            }
            if (!part.isEmpty()) addPart();
        }
        word.clear();
    };
    for (QChar ch : text) {
        // White space ends a word and is copied through, so line breaks already in the caption
        // survive.
        if (ch.isSpace()) {
            addWord();
            breakable += ch;
        } else {
            word += ch;
        }
    }
    // The last word has no blank after it to flush it.
    addWord();
    // The breaks found become real line feeds and the invisible points are gone, so the label has
    // only short lines to show. The new value of fits is not used.
    return wrapped(breakable, fits).join('\n');
}
}  // namespace

Label::Label(Container& parent, std::string name)
    : Control(parent, std::move(name), new QLabel), label_(static_cast<QLabel*>(widget())) {
    caption_ = Name();
    // Without this, a caption that looks like markup would be rendered as rich text.
    label_->setTextFormat(Qt::PlainText);
    showCaption();
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
// Does nothing unless AutoSize is on. The label must already hold its final text and font, since
// adjustSize measures what it shows; that is why setCaption calls showCaption first.
void Label::fit() {
    if (!autoSize_) return;
    label_->adjustSize();
    // Keep twips as the resulting pixels give them.
    Move(Left(), Top(), static_cast<float>(label_->width() * TwipsPerPixel),
         static_cast<float>(label_->height() * TwipsPerPixel));
}
// Derives the shown text from caption_ each time, never from what the label already shows, so cuts
// and breaks do not pile up. Word wrap takes precedence over eliding in the middle. It has to run
// again whenever the caption, font, width or one of these two modes changes.
void Label::showCaption() {
    const QString whole = greekForSymbol(Font().Name, withoutMarks(caption_));
    // The width left for text: the area inside the frame, less the label's margin on both sides.
    const int room = label_->contentsRect().width() - 2 * label_->margin();
    QString shown = whole;
    bool elided = false;
    if (elideMiddle_ && !wordWrap_) {
        if (label_->fontMetrics().horizontalAdvance(whole) > room) {
            shown = label_->fontMetrics().elidedText(whole, Qt::ElideMiddle, room);
            elided = shown != whole;
        }
    } else if (wordWrap_) {
        shown = brokenToFit(whole, label_->font(), room);
    }
    label_->setText(shown);
    // The tip is renewed when eliding starts or stops, and also while it lasts, because the tip
    // carries the caption and that may have changed.
    if (elided != elided_ || elided) {
        elided_ = elided;
        applyToolTip();
    }
}
// A new font changes the measured widths, and its name also decides what greekForSymbol makes of
// the caption.
void Label::applyFont() {
    Control::applyFont();
    showCaption();
}
// Only these two modes depend on the width; a plain label keeps its text.
void Label::applyGeometry() {
    Control::applyGeometry();
    if (elideMiddle_ || wordWrap_) showCaption();
}
void Label::applyToolTip() {
    if (!elided_) {
        Control::applyToolTip();
        return;
    }
    // The whole caption first, then what the window says of it.
    QString tip = toQt(caption_);
    if (!ToolTipText().empty()) tip += "\n" + QString::fromStdString(ToolTipText());
    widget()->setToolTip(tip);
}
void Label::setElideMiddle(bool v) {
    elideMiddle_ = v;
    showCaption();
}
// What the label displays, so access marks are gone and an ellipsis or added line breaks may be in
// it; compare with caption_, which stays as set.
std::string Label::ShownCaption() const {
    return fromQt(label_->text());
}
void Label::setCaption(const std::string& v) {
    caption_ = v;
    showCaption();
    fit();
}
void Label::setAlignment(int v) {
    alignment_ = v;
    Qt::Alignment h = v == 1 ? Qt::AlignRight : v == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}
void Label::setAutoSize(bool v) {
    autoSize_ = v;
    fit();
}
void Label::setWordWrap(bool v) {
    wordWrap_ = v;
    label_->setWordWrap(v);
    showCaption();
}
void Label::setBackStyle(int v) {
    backStyle_ = v;
    // Filled only when opaque and given a colour other than the default button face; otherwise
    // whatever lies behind the label shows.
    label_->setAutoFillBackground(v == 1 && BackColor() != vbButtonFace);
}
void Label::setBackColor(Color c) {
    Control::setBackColor(c);
    // Runs after the base, so a transparent label ends up unfilled whatever the base did with the
    // new colour.
    if (backStyle_ == 0) label_->setAutoFillBackground(false);
}
void Label::setBorderStyle(int v) {
    borderStyle_ = v;
    label_->setFrameStyle(v == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}
// The base goes first because setBackStyle tests the copied BackColor. AutoSize and the elide mode
// are written straight to their members, so that the closing setCaption shows and fits the text
// with all settings in place.
void Label::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const Label*>(&from)) {
        setAlignment(o->alignment_);
        setWordWrap(o->wordWrap_);
        setBorderStyle(o->borderStyle_);
        setBackStyle(o->backStyle_);
        autoSize_ = o->autoSize_;
        elideMiddle_ = o->elideMiddle_;
        setCaption(o->caption_);
    }
}

// ---------------------------------------------------------------- TextBox

namespace {
QWidget* makeTextWidget(bool multiLine) {
    if (multiLine) return new QPlainTextEdit;
    return new QLineEdit;
}
}  // namespace

// The choice of widget is made once, here. A single-line box works through line_ and a multi-line
// one through plain_, and the other methods branch on which of them is in use.
TextBox::TextBox(Container& parent, std::string name, bool multiLine)
    : Control(parent, std::move(name), makeTextWidget(multiLine)), multiLine_(multiLine) {
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
    text_ = Name();
    if (multiLine_) {
        plain_ = static_cast<QPlainTextEdit*>(widget());
        // A QPlainTextEdit receives its mouse events on the viewport, so watching the edit alone
        // would miss them.
        watch(plain_->viewport());
        // textChanged fires for changes by code as well as by the user, so code that writes to
        // this widget has to block its signals. The line edit's textEdited comes from user edits
        // only.
        QObject::connect(plain_, &QPlainTextEdit::textChanged, context(), [this] { userEdited(); });
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        QObject::connect(line_, &QLineEdit::textEdited, context(), [this] { userEdited(); });
    }
    show();
}
// Pushes text_ to the widget with signals blocked; raising Change is left to the caller, which
// lets copyDesign fill in the text without an event.
void TextBox::show() {
    if (line_) {
        QSignalBlocker b(line_);
        line_->setText(toQt(text_));
    } else {
        QSignalBlocker b(plain_);
        plain_->setPlainText(fromCrLf(text_));
    }
}
void TextBox::userEdited() {
    std::string now = line_ ? fromQt(line_->text()) : toCrLf(plain_->toPlainText());
    // A signal that leaves the text as it was, such as one for a format change, must not raise
    // Change.
    if (now == text_) return;
    text_ = now;
    Change();
}
void TextBox::setText(const std::string& v) {
    std::string t = v;
    // Cut before the comparison: with a limit of 5 and "abcde" in the box, setting "abcdef"
    // changes nothing and raises nothing. A line break uses two of the limit. A limit of 0 means
    // none.
    if (maxLength_ > 0 && static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
    if (t == text_) return;
    text_ = t;
    show();
    Change();
}
void TextBox::setLocked(bool v) {
    locked_ = v;
    if (line_) line_->setReadOnly(v);
    if (plain_) plain_->setReadOnly(v);
}
void TextBox::setMaxLength(int v) {
    maxLength_ = v;
    // 32767 is QLineEdit's own default limit and stands for no limit here.
    if (line_) line_->setMaxLength(v > 0 ? v : 32767);
}
void TextBox::setAlignment(int v) {
    alignment_ = v;
    if (line_) line_->setAlignment(alignFor(v));
}
void TextBox::setPasswordChar(const std::string& v) {
    // Any non-empty string turns masking on; the character drawn is the style's, not the one
    // given.
    if (line_) line_->setEchoMode(v.empty() ? QLineEdit::Normal : QLineEdit::Password);
}
int TextBox::SelStart() const {
    // The cursor may sit at either end of a selection, so with one present its left edge is the
    // answer.
    if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return plainSelStart(plain_);
}
void TextBox::setSelStart(int v) {
    if (!line_) return plainSetSelStart(plain_, v);
    // Placing the cursor also clears the selection, so SelLength is set after SelStart here too.
    line_->setCursorPosition(std::clamp(v, 0, static_cast<int>(line_->text().size())));
}
int TextBox::SelLength() const {
    if (line_) return line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size()) : 0;
    return plainSelLength(plain_);
}
void TextBox::setSelLength(int v) {
    if (!line_) return plainSetSelLength(plain_, v);
    int start = SelStart();
    // Limited to what follows the start: with 10 characters and a start of 7, a length of 5
    // selects 3.
    line_->setSelection(start, std::clamp(v, 0, static_cast<int>(line_->text().size()) - start));
}
std::string TextBox::SelText() const {
    if (line_) return fromQt(line_->selectedText());
    // A text cursor returns paragraph breaks as U+2029; they must become '\n' before toCrLf can
    // see them.
    return toCrLf(plain_->textCursor().selectedText().replace(QChar(0x2029), '\n'));
}
// Replaces the selection, or inserts at the cursor if there is none. text_ is read back from the
// widget instead of being computed, because the line edit may shorten the insertion to its limit.
// Change is raised on every call, even when the text ends up the same.
void TextBox::setSelText(const std::string& v) {
    if (line_) {
        QSignalBlocker b(line_);
        line_->insert(toQt(v));
        text_ = fromQt(line_->text());
    } else {
        QSignalBlocker b(plain_);
        plain_->textCursor().insertText(fromCrLf(v));
        text_ = toCrLf(plain_->toPlainText());
    }
    Change();
}
void TextBox::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const TextBox*>(&from)) {
        setLocked(o->locked_);
        setAlignment(o->alignment_);
        setMaxLength(o->maxLength_);
        // Set directly and not through setText, so loading an array element raises no Change.
        text_ = o->text_;
        show();
    }
}

// ---------------------------------------------------------------- CheckBox

namespace {
// The whole rectangle of a check box or option button takes the click, not only its mark and
// caption: the windows give these controls room beyond their caption, and a click there is
// meant for them.
class WholeAreaCheckBox : public QCheckBox {
  protected:
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};
class WholeAreaRadioButton : public QRadioButton {
  protected:
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};
}  // namespace

CheckBox::CheckBox(Container& parent, std::string name)
    : Control(parent, std::move(name), new WholeAreaCheckBox), box_(static_cast<QCheckBox*>(widget())) {
    caption_ = Name();
    box_->setText(toQt(caption_));
    box_->setTristate(false);
    QObject::connect(box_, &QCheckBox::clicked, context(), [this] {
        if (!acceptsInput()) return;
        // The next state comes from value_, not from the state Qt has just moved to: checked goes
        // to unchecked, while unchecked and grayed both go to checked. show() then brings the box
        // into line.
        value_ = value_ == vbChecked ? vbUnchecked : vbChecked;
        show();
        Click();
    });
}
void CheckBox::show() {
    QSignalBlocker b(box_);
    box_->setCheckState(value_ == vbChecked  ? Qt::Checked
                        : value_ == vbGrayed ? Qt::PartiallyChecked
                                             : Qt::Unchecked);
}
void CheckBox::setCaption(const std::string& v) {
    caption_ = v;
    box_->setText(toQt(v));
}
// Accepts 0 to 2. Setting the present value is silent; a real change raises Click, just as a
// user's click does.
void CheckBox::setValue(int v) {
    if (v < 0 || v > 2) throw VbError(380, "Invalid property value");
    if (v == value_) return;
    value_ = v;
    show();
    Click();
}
void CheckBox::setStyle(int v) {
    if (v < 0 || v > 1) throw VbError(380, "Invalid property value");
    style_ = v;
    // Style 1 hides the mark and draws a border that thickens over a darker fill when checked, so
    // the box looks like a button that stays down. Style 0 clears the sheet and returns to the
    // normal look.
    box_->setStyleSheet(v == 1 ? QStringLiteral(
                                     "QCheckBox::indicator { width: 0px; height: 0px; }"
                                     "QCheckBox { border: 1px solid #808080; padding-left: 1px; }"
                                     "QCheckBox:checked { background-color: #a8a8a8;"
                                     " border: 2px solid #404040; }")
                               : QString());
}
// The value is not part of the design, so a loaded element does not take over the model's check.
void CheckBox::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const CheckBox*>(&from)) {
        setCaption(o->caption_);
        setStyle(o->style_);
    }
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Container& parent, std::string name)
    : Control(parent, std::move(name), new WholeAreaRadioButton),
      button_(static_cast<QRadioButton*>(widget())) {
    caption_ = Name();
    button_->setText(toQt(caption_));
    // The group is ours, so a code-set value clears the siblings without signals.
    button_->setAutoExclusive(false);
    // Qt has already flipped the button by the time clicked arrives. With exclusivity off, a click
    // on the chosen button would clear it, so both early exits call show() to restore the mark
    // from value_.
    QObject::connect(button_, &QRadioButton::clicked, context(), [this] {
        if (!acceptsInput()) {
            show();
            return;
        }
        if (value_) {
            show();
            return;
        }
        setValue(true);
    });
}
void OptionButton::show() {
    QSignalBlocker b(button_);
    button_->setChecked(value_);
}
void OptionButton::setCaption(const std::string& v) {
    caption_ = v;
    button_->setText(toQt(v));
}
void OptionButton::setPicture(const vb::Picture& p) {
    picture_ = p;
    // An empty picture removes the icon.
    if (p.width <= 0 || p.height <= 0) {
        button_->setIcon(QIcon());
        return;
    }
    QImage img(p.width, p.height, QImage::Format_ARGB32);
    // Pixels lie row by row: in a picture 16 wide, x 3 and y 2 is element 35. The cast widens the
    // product before it can overflow an int.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            img.setPixel(x, y, p.pixels[static_cast<std::size_t>(y) * p.width + x]);
    button_->setIcon(QIcon(QPixmap::fromImage(img)));
    button_->setIconSize(QSize(p.width, p.height));
}
// The group is whatever option buttons share the container. Siblings are cleared before Click, so
// the handler finds just this one set, and they raise no event of their own. Setting false clears
// this button alone, also silently, and can leave the group with none chosen.
void OptionButton::setValue(bool v) {
    if (v == value_) return;
    value_ = v;
    show();
    if (!v) return;
    for (Control* c : container().Controls())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->value_) {
            o->value_ = false;
            o->show();
        }
    Click();
}
void OptionButton::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const OptionButton*>(&from)) setCaption(o->caption_);
}

// ---------------------------------------------------------------- Frame

Frame::Frame(Container& parent, std::string name)
    : Control(parent, std::move(name), new QGroupBox), box_(static_cast<QGroupBox*>(widget())) {
    caption_ = Name();
    box_->setTitle(toQt(caption_));
}
void Frame::setCaption(const std::string& v) {
    caption_ = v;
    box_->setTitle(toQt(v));
}
void Frame::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const Frame*>(&from)) setCaption(o->caption_);
}

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(Container& parent, std::string name, bool vertical)
    : Control(parent, std::move(name), new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal)),
      bar_(static_cast<QScrollBar*>(widget())) {
    applyRange();
    QObject::connect(bar_, &QScrollBar::valueChanged, context(), [this](int v) { userMoved(v); });
    // During a drag, userMoved raises Scroll for the steps; letting go of the slider raises the
    // Change that ends it.
    QObject::connect(bar_, &QScrollBar::sliderReleased, context(), [this] {
        if (acceptsInput()) Change();
    });
}
void ScrollBar::applyRange() {
    QSignalBlocker b(bar_);
    // A minimum above the maximum runs the bar the other way.
    bar_->setInvertedAppearance(min_ > max_);
    // Qt needs the smaller bound first: a minimum of 100 and a maximum of 0 become the range 0 to
    // 100, drawn reversed. The range goes in before the value, as Qt would cut a value of 50 to 10
    // if the old range still ended there. Signals are blocked because setRange may itself move the
    // value.
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setSingleStep(small_);
    bar_->setPageStep(large_);
    bar_->setValue(value_);
}
void ScrollBar::userMoved(int v) {
    if (!acceptsInput() || v == value_) return;
    value_ = v;
    if (bar_->isSliderDown())
        Scroll();
    else
        Change();
}
// Pulls the value into the new range instead of refusing: with a value of 5 and a maximum of 10, a
// minimum of 8 makes the value 8 and raises one Change. A value that still fits raises nothing.
void ScrollBar::setMin(int v) {
    min_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    applyRange();
    if (value_ != old) Change();
}
void ScrollBar::setMax(int v) {
    max_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    int old = value_;
    value_ = std::clamp(value_, lo, hi);
    applyRange();
    if (value_ != old) Change();
}
void ScrollBar::setValue(int v) {
    // Unlike a change of range, a value outside the bounds is an error and leaves the bar as it
    // was. The bounds are ordered first, since they may be reversed.
    if (v < std::min(min_, max_) || v > std::max(min_, max_))
        throw VbError(380, "Invalid property value");
    if (v == value_) return;
    value_ = v;
    applyRange();
    Change();
}
void ScrollBar::setSmallChange(int v) {
    small_ = v;
    applyRange();
}
void ScrollBar::setLargeChange(int v) {
    large_ = v;
    applyRange();
}

// ---------------------------------------------------------------- Shape

class ShapeView : public QWidget {
  public:
    // Shapes are drawing only: the mouse passes through to whatever is beneath.
    ShapeView() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    Shape* owner = nullptr;
    void paintEvent(QPaintEvent*) override {
        Shape* s = owner;
        if (!s) return;
        QPainter p(this);
        int bw = std::max(1, s->borderWidth_);
        // A pen is centred on its path, so the rectangle is drawn in by half the pen to keep the
        // outline inside the widget. For a width of 100 and a pen of 3, it runs from 1.5 to 98.
        QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -(bw + 1) / 2.0, -(bw + 1) / 2.0);
        // 1, 3 and 5 are the equal-sided forms of rectangle, ellipse and rounded rectangle: the
        // largest square that fits, centred. A space of 98 by 40 gives a side of 40.
        if (s->shape_ == 1 || s->shape_ == 3 || s->shape_ == 5) {
            double side = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        }
        p.setPen(QPen(QColor::fromRgb(qtRgb(s->borderColor_)), bw, penStyleFor(s->borderStyle_)));
        // The fill colour wins over the background colour; with neither in use the shape is
        // hollow.
        QBrush brush = Qt::NoBrush;
        if (s->fillStyle_ == 0)
            brush = QBrush(QColor::fromRgb(qtRgb(s->fillColor_)));
        else if (s->backStyle_ == 1)
            brush = QBrush(QColor::fromRgb(qtRgb(s->BackColor())));
        p.setBrush(brush);
        switch (s->shape_) {
            case 2:
            case 3:
                p.drawEllipse(r);
                break;
            case 4:
            case 5:
                p.drawRoundedRect(r, r.width() / 8, r.height() / 8);
                break;
            default:
                p.drawRect(r);
        }
    }
};

Shape::Shape(Container& parent, std::string name)
    : Control(parent, std::move(name), new ShapeView) {
    static_cast<ShapeView*>(widget())->owner = this;
}
Shape::~Shape() {
    // The base part, which holds the widget, is destroyed after this body. A paint arriving from
    // now on must find no owner instead of reading fields that are gone.
    static_cast<ShapeView*>(widget())->owner = nullptr;
}
void Shape::setShape(int v) {
    shape_ = v;
    Refresh();
}
void Shape::setFillStyle(int v) {
    fillStyle_ = v;
    Refresh();
}
void Shape::setFillColor(Color c) {
    fillColor_ = c;
    Refresh();
}
void Shape::setBorderColor(Color c) {
    borderColor_ = c;
    Refresh();
}
void Shape::setBorderWidth(int v) {
    borderWidth_ = v;
    Refresh();
}
void Shape::setBorderStyle(int v) {
    borderStyle_ = v;
    Refresh();
}
void Shape::setBackStyle(int v) {
    backStyle_ = v;
    Refresh();
}
void Shape::setBackColor(Color c) {
    Control::setBackColor(c);
    // A background filled by Qt would cover the whole rectangle, corners of an ellipse included;
    // paintEvent uses the colour inside the outline only.
    widget()->setAutoFillBackground(false);
    Refresh();
}
void Shape::copyDesign(const Control& from) {
    Control::copyDesign(from);
    // The base copies colours and may switch the fill on, so it is turned off again here.
    widget()->setAutoFillBackground(false);
    if (auto* o = dynamic_cast<const Shape*>(&from)) {
        shape_ = o->shape_;
        fillStyle_ = o->fillStyle_;
        fillColor_ = o->fillColor_;
        borderColor_ = o->borderColor_;
        borderWidth_ = o->borderWidth_;
        borderStyle_ = o->borderStyle_;
        backStyle_ = o->backStyle_;
        Refresh();
    }
}

// ---------------------------------------------------------------- Line

class LineView : public QWidget {
  public:
    LineView() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    Line* owner = nullptr;
    void paintEvent(QPaintEvent*) override {
        Line* l = owner;
        if (!l) return;
        QPainter p(this);
        p.setPen(QPen(QColor::fromRgb(qtRgb(l->borderColor_)), std::max(1, l->borderWidth_),
                      penStyleFor(l->borderStyle_)));
        // End points are held in twips of the container, while painting counts from the widget's
        // corner. A point at pixel 100 in a widget placed at 98 is drawn at 2.
        QPointF origin = pos();
        auto at = [&](float x, float y) {
            return QPointF(x / TwipsPerPixel, y / TwipsPerPixel) - origin;
        };
        p.drawLine(at(l->x1_, l->y1_), at(l->x2_, l->y2_));
    }
};

Line::Line(Container& parent, std::string name) : Control(parent, std::move(name), new LineView) {
    static_cast<LineView*>(widget())->owner = this;
    // Places the widget from the end points' starting values; inside the constructor this call
    // reaches Line's own version.
    applyGeometry();
}
Line::~Line() {
    static_cast<LineView*>(widget())->owner = nullptr;
}
// Replaces the base placement: the end points decide where the widget goes, so Left, Top, Width
// and Height have no part in it.
void Line::applyGeometry() {
    // The widget covers the line's box and its pen.
    int pad = std::max(1, borderWidth_) + 1;
    // Rounds outward and adds the pen width plus one on every side. Without that a level line
    // would have a widget of no height; with a pen of 1 on a whole pixel it gets 4 pixels.
    int l = static_cast<int>(std::floor(std::min(x1_, x2_) / TwipsPerPixel)) - pad;
    int t = static_cast<int>(std::floor(std::min(y1_, y2_) / TwipsPerPixel)) - pad;
    int r = static_cast<int>(std::ceil(std::max(x1_, x2_) / TwipsPerPixel)) + pad;
    int b = static_cast<int>(std::ceil(std::max(y1_, y2_) / TwipsPerPixel)) + pad;
    widget()->setGeometry(l, t, r - l, b - t);
    // New end points can give the same box, as when the line flips to the other diagonal. Setting
    // an equal geometry repaints nothing, so the repaint is asked for explicitly.
    widget()->update();
}
void Line::setX1(float v) {
    x1_ = v;
    applyGeometry();
}
void Line::setY1(float v) {
    y1_ = v;
    applyGeometry();
}
void Line::setX2(float v) {
    x2_ = v;
    applyGeometry();
}
void Line::setY2(float v) {
    y2_ = v;
    applyGeometry();
}
void Line::setBorderColor(Color c) {
    borderColor_ = c;
    Refresh();
}
void Line::setBorderWidth(int v) {
    borderWidth_ = v;
    // The padding depends on the pen, so a new width needs a new box; colour and style only need a
    // repaint.
    applyGeometry();
}
void Line::setBorderStyle(int v) {
    borderStyle_ = v;
    Refresh();
}
void Line::copyDesign(const Control& from) {
    Control::copyDesign(from);
    if (auto* o = dynamic_cast<const Line*>(&from)) {
        x1_ = o->x1_;
        y1_ = o->y1_;
        x2_ = o->x2_;
        y2_ = o->y2_;
        borderColor_ = o->borderColor_;
        borderWidth_ = o->borderWidth_;
        borderStyle_ = o->borderStyle_;
    }
    // Runs once after all fields are copied, so no half-copied line is laid out.
    applyGeometry();
}

// ---------------------------------------------------------------- RichTextBox

RichTextBox::RichTextBox(Container& parent, std::string name)
    : Control(parent, std::move(name), new QPlainTextEdit),
      edit_(static_cast<QPlainTextEdit*>(widget())) {
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
    watch(edit_->viewport());
    QObject::connect(edit_, &QPlainTextEdit::textChanged, context(), [this] {
        std::string now = toCrLf(edit_->toPlainText());
        if (now == text_) return;
        text_ = now;
        Change();
    });
}
// Line ends are made uniform before comparing, so "a\nb" and "a\r\nb" count as the same text and
// the second raises no Change. text_ keeps the CR LF form.
void RichTextBox::setText(const std::string& v) {
    QString shown = fromCrLf(v);
    std::string norm = toCrLf(shown);
    if (norm == text_) return;
    text_ = norm;
    {
        // The blocker ends with this block, so the Change handler runs with the edit's signals
        // working again.
        QSignalBlocker b(edit_);
        edit_->setPlainText(shown);
    }
    Change();
}
void RichTextBox::setLocked(bool v) {
    locked_ = v;
    edit_->setReadOnly(v);
}
int RichTextBox::SelStart() const {
    return plainSelStart(edit_);
}
void RichTextBox::setSelStart(int v) {
    plainSetSelStart(edit_, v);
}
int RichTextBox::SelLength() const {
    return plainSelLength(edit_);
}
void RichTextBox::setSelLength(int v) {
    plainSetSelLength(edit_, v);
}
std::string RichTextBox::SelText() const {
    return toCrLf(edit_->textCursor().selectedText().replace(QChar(0x2029), '\n'));
}
void RichTextBox::setSelText(const std::string& v) {
    {
        QSignalBlocker b(edit_);
        edit_->textCursor().insertText(fromCrLf(v));
    }
    std::string now = toCrLf(edit_->toPlainText());
    // Replacing a selection with identical text is no change here, so it raises nothing.
    if (now == text_) return;
    text_ = now;
    Change();
}
// Returns false and keeps the present text if the file can't be opened. Binary mode passes the
// bytes on untouched and setText accepts either kind of line end. Change follows if the text
// differs; an empty file empties the box.
bool RichTextBox::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    setText(ss.str());
    return true;
}
bool RichTextBox::SaveFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    std::string t;
    // Line breaks go to the file as single line feeds, so a file loaded with CR LF is written back
    // without the CRs.
    for (char c : text_)
        if (c != '\r') t.push_back(c);
    out << t;
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- SSTab

Form& TabPage::form() {
    return tab_.parentForm();
}

SSTab::SSTab(Container& parent, std::string name, int tabs)
    : Control(parent, std::move(name), new QTabWidget), tabs_(static_cast<QTabWidget*>(widget())) {
    // Builds the first pages before the signal is connected.
    setTabs(tabs);
    QObject::connect(tabs_, &QTabWidget::currentChanged, context(), [this](int i) {
        // Qt reports -1 when no tab is current, and the stored tab needs no event.
        if (i == tab_ || i < 0) return;
        if (!acceptsInput()) {
            // A user's switch that isn't allowed has already happened in Qt, so it is undone,
            // blocked so that the undoing does not come back here.
            QSignalBlocker b(tabs_);
            tabs_->setCurrentIndex(tab_);
            return;
        }
        int previous = tab_;
        tab_ = i;
        Click(previous);
    });
}
// Keeps Qt's tabs, pages_ and captions_ the same length, adding and removing at the end so that
// the remaining indices stay valid. Signals are blocked because adding the first tab or removing
// the current one changes Qt's selection.
void SSTab::setTabs(int n) {
    if (n < 1) throw VbError(380, "Invalid property value");
    QSignalBlocker b(tabs_);
    while (static_cast<int>(pages_.size()) < n) {
        int i = static_cast<int>(pages_.size());
        auto* w = new QWidget;
        captions_.push_back("Tab " + std::to_string(i));
        tabs_->addTab(w, toQt(captions_.back()));
        pages_.push_back(std::make_unique<TabPage>(*this, w));
    }
    while (static_cast<int>(pages_.size()) > n) {
        int i = static_cast<int>(pages_.size()) - 1;
        QWidget* w = tabs_->widget(i);
        tabs_->removeTab(i);
        // removeTab only takes the page out of the tab widget without deleting it. Deferring the
        // deletion keeps the widget alive while its TabPage is destroyed below.
        w->deleteLater();
        pages_.pop_back();
        captions_.pop_back();
    }
    // When the current tab was among those removed, the last one left takes over: going from 4
    // tabs to 2 with tab 3 current selects tab 1 and raises Click with 3.
    if (tab_ >= n) setTab(n - 1);
}
void SSTab::checkTab(int i) const {
    if (i < 0 || i >= Tabs()) throw VbError(380, "Invalid property value");
}
// Raises Click with the tab that was left; the new one is read from the control. An index out of
// range throws before anything changes, and the current tab is silent.
void SSTab::setTab(int v) {
    checkTab(v);
    if (v == tab_) return;
    int previous = tab_;
    tab_ = v;
    {
        QSignalBlocker b(tabs_);
        tabs_->setCurrentIndex(v);
    }
    Click(previous);
}
std::string SSTab::TabCaption(int i) const {
    checkTab(i);
    return captions_[i];
}
void SSTab::setTabCaption(int i, const std::string& v) {
    checkTab(i);
    captions_[i] = v;
    tabs_->setTabText(i, toQt(v));
}
bool SSTab::TabEnabled(int i) const {
    checkTab(i);
    // Kept by Qt's tab bar alone; there is no copy in this class.
    return tabs_->isTabEnabled(i);
}
void SSTab::setTabEnabled(int i, bool v) {
    checkTab(i);
    tabs_->setTabEnabled(i, v);
}
// The reference holds until setTabs reduces the count to i or fewer, which destroys the page.
TabPage& SSTab::page(int i) {
    checkTab(i);
    return *pages_[i];
}

}  // namespace forms
