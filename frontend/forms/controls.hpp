#pragma once
// The standard controls. Every setter that changes a value raises the control's event
// before it returns; setting the value a control already holds raises nothing.

#include <memory>
#include <string>
#include <vector>

#include "frontend/forms/control.hpp"
#include "frontend/runtime/clipboard.hpp"

class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QScrollBar;
class QTabWidget;

namespace forms {

class CommandButton : public Control {
  public:
    CommandButton(Container& parent, std::string name);
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    bool Default() const { return default_; }
    void setDefault(bool v);
    bool Cancel() const { return cancel_; }
    void setCancel(bool v) { cancel_ = v; }
    // Setting Value to true runs Click, as on Windows.
    void setValue(bool v);
    void copyDesign(const Control& from) override;
    bool isDefaultButton() const override { return default_; }
    bool isCancelButton() const override { return cancel_; }
    bool isButton() const override { return true; }

  private:
    QPushButton* button_;
    std::string caption_;
    bool default_ = false, cancel_ = false;
};

class Label : public Control {
  public:
    Label(Container& parent, std::string name);
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
    void setAlignment(int v);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // For a path or file name: a caption wider than the label shows on one line with its
    // middle left out ("/home/.../data"), and the tool tip holds it whole.
    bool ElideMiddle() const { return elideMiddle_; }
    void setElideMiddle(bool v);
    // The text the label shows now (the caption, or the shortened one).
    std::string ShownCaption() const;
    int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void setBackStyle(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    void setBackColor(Color c) override;
    void copyDesign(const Control& from) override;

  protected:
    bool clicksOnRelease() const override { return true; }
    void applyFont() override;
    void applyGeometry() override;
    void applyToolTip() override;

  private:
    void fit();
    void showCaption();
    QLabel* label_;
    std::string caption_;
    int alignment_ = 0, backStyle_ = 1, borderStyle_ = 0;
    bool autoSize_ = false, wordWrap_ = false, elideMiddle_ = false, elided_ = false;
};

class TextBox : public Control {
  public:
    TextBox(Container& parent, std::string name, bool multiLine = false);
    std::string Text() const { return text_; }
    void setText(const std::string& v);
    bool MultiLine() const { return multiLine_; }
    bool Locked() const { return locked_; }
    void setLocked(bool v);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int v);
    int Alignment() const { return alignment_; }
    void setAlignment(int v);
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    std::string SelText() const;
    void setSelText(const std::string& v);
    void setPasswordChar(const std::string& v);

    Event<> Change;

    void copyDesign(const Control& from) override;

  private:
    void userEdited();
    void show();
    bool multiLine_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    std::string text_;
    bool locked_ = false;
    int maxLength_ = 0, alignment_ = 0;
};

class CheckBox : public Control {
  public:
    CheckBox(Container& parent, std::string name);
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    int Value() const { return value_; }  // 0, 1, or 2 for grey
    void setValue(int v);
    // 0 standard; 1 graphical: the caption on a button face, sunken while checked, without
    // the check mark (for boxes too small for both).
    int Style() const { return style_; }
    void setStyle(int v);
    void copyDesign(const Control& from) override;

  private:
    void show();
    QCheckBox* box_;
    std::string caption_;
    int value_ = vbUnchecked;
    int style_ = 0;
};

// Option buttons of one container form a group: setting one clears the others, which
// raise nothing.
class OptionButton : public Control {
  public:
    OptionButton(Container& parent, std::string name);
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    // A picture shown beside the button's mark (an empty picture removes it).
    const vb::Picture& Picture() const { return picture_; }
    void setPicture(const vb::Picture& p);
    bool Value() const { return value_; }
    void setValue(bool v);
    void copyDesign(const Control& from) override;

  private:
    void show();
    QRadioButton* button_;
    std::string caption_;
    vb::Picture picture_;
    bool value_ = false;
};

class Frame : public Control, public Container {
  public:
    Frame(Container& parent, std::string name);
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    QWidget* surface() override { return widget(); }
    Form& form() override { return parentForm(); }
    void copyDesign(const Control& from) override;

  protected:
    bool clicksOnRelease() const override { return true; }
    bool holdsControls() const override { return true; }

  private:
    QGroupBox* box_;
    std::string caption_;
};

class ScrollBar : public Control {
  public:
    ScrollBar(Container& parent, std::string name, bool vertical);
    int Min() const { return min_; }
    void setMin(int v);
    int Max() const { return max_; }
    void setMax(int v);
    int Value() const { return value_; }
    void setValue(int v);
    int SmallChange() const { return small_; }
    void setSmallChange(int v);
    int LargeChange() const { return large_; }
    void setLargeChange(int v);

    Event<> Change;
    Event<> Scroll;

  private:
    void userMoved(int v);
    void applyRange();
    QScrollBar* bar_;
    int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
};

class HScrollBar : public ScrollBar {
  public:
    HScrollBar(Container& parent, std::string name) : ScrollBar(parent, std::move(name), false) {}
};
class VScrollBar : public ScrollBar {
  public:
    VScrollBar(Container& parent, std::string name) : ScrollBar(parent, std::move(name), true) {}
};

// A drawn figure: 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded
// square. It takes no input.
class Shape : public Control {
  public:
    Shape(Container& parent, std::string name);
    ~Shape() override;
    int ShapeKind() const { return shape_; }
    void setShape(int v);
    int FillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent
    void setFillStyle(int v);
    Color FillColor() const { return fillColor_; }
    void setFillColor(Color c);
    Color BorderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int v);
    int BorderStyle() const { return borderStyle_; }  // 0 none, 1 solid, 2-6 dashes
    void setBorderStyle(int v);
    int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void setBackStyle(int v);
    void setBackColor(Color c) override;
    void copyDesign(const Control& from) override;

  private:
    friend class ShapeView;
    int shape_ = 0, fillStyle_ = 1, borderWidth_ = 1, borderStyle_ = 1, backStyle_ = 0;
    Color fillColor_ = vbBlack, borderColor_ = vbBlack;
};

// A straight line from (X1,Y1) to (X2,Y2) in twips of its container.
class Line : public Control {
  public:
    Line(Container& parent, std::string name);
    ~Line() override;
    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void setX1(float v);
    void setY1(float v);
    void setX2(float v);
    void setY2(float v);
    Color BorderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    void copyDesign(const Control& from) override;

  protected:
    void applyGeometry() override;

  private:
    friend class LineView;
    float x1_ = 0, y1_ = 0, x2_ = 1000, y2_ = 0;
    Color borderColor_ = vbBlack;
    int borderWidth_ = 1, borderStyle_ = 1;
};

// Plain text with rich-text box names.
class RichTextBox : public Control {
  public:
    RichTextBox(Container& parent, std::string name);
    std::string Text() const { return text_; }
    void setText(const std::string& v);
    bool Locked() const { return locked_; }
    void setLocked(bool v);
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    std::string SelText() const;
    void setSelText(const std::string& v);
    // Reads a file as text (CR, LF or CR LF line ends); false when it cannot be read.
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path) const;

    Event<> Change;

  protected:
    bool clicksOnRelease() const override { return true; }

  private:
    QPlainTextEdit* edit_;
    std::string text_;
    bool locked_ = false;
};

class SSTab;
class TabPage : public Container {
  public:
    TabPage(SSTab& tab, QWidget* page) : tab_(tab), page_(page) {}
    QWidget* surface() override { return page_; }
    Form& form() override;

  private:
    SSTab& tab_;
    QWidget* page_;
};

class SSTab : public Control {
  public:
    SSTab(Container& parent, std::string name, int tabs = 3);
    int Tabs() const { return static_cast<int>(pages_.size()); }
    void setTabs(int n);
    int Tab() const { return tab_; }
    void setTab(int v);
    std::string TabCaption(int i) const;
    void setTabCaption(int i, const std::string& v);
    bool TabEnabled(int i) const;
    void setTabEnabled(int i, bool v);
    TabPage& page(int i);

    Event<int> Click;  // PreviousTab

  private:
    void checkTab(int i) const;
    QTabWidget* tabs_;
    std::vector<std::unique_ptr<TabPage>> pages_;
    std::vector<std::string> captions_;
    int tab_ = 0;
};

}  // namespace forms
