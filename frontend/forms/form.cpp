#include "frontend/forms/form.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>

#include "frontend/forms/text.hpp"
#include "frontend/forms/timer.hpp"
#include "frontend/runtime/events.hpp"

namespace forms {

namespace detail {

class FormClient : public QWidget {
  public:
    explicit FormClient(Form* f) : form_(f) { setMouseTracking(true); }
    Form* form_;

  protected:
    void report(QMouseEvent* e, int kind) {
        if (!form_) return;
        // What a control had no use for passes up to here; it is the control's, not the form's.
        if (childTakesInputAt(this, e->position())) return;
        float x = static_cast<float>(e->position().x() * TwipsPerPixel);
        float y = static_cast<float>(e->position().y() * TwipsPerPixel);
        int shift = vbShiftState(e->modifiers());
        if (kind == 0) form_->MouseDown(vbButtons(e->button()), shift, x, y);
        if (kind == 1) form_->MouseMove(vbButtons(e->buttons()), shift, x, y);
        if (kind == 2) {
            form_->MouseUp(vbButtons(e->button()), shift, x, y);
            form_->Click();
        }
    }
    void mousePressEvent(QMouseEvent* e) override { report(e, 0); }
    void mouseMoveEvent(QMouseEvent* e) override { report(e, 1); }
    void mouseReleaseEvent(QMouseEvent* e) override { report(e, 2); }
};

class FormWindow : public QMainWindow {
  public:
    explicit FormWindow(Form* f) : form_(f) {}
    Form* form_;

  protected:
    void closeEvent(QCloseEvent* e) override {
        // The form decides: QueryUnload may keep it; an unload hides and drops it.
        e->ignore();
        if (form_) form_->closeBox();
    }
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        if (form_) form_->windowResized();
    }
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        if (form_ && e->type() == QEvent::ActivationChange && isActiveWindow())
            form_->windowActivated();
    }
};

}  // namespace detail

namespace {
int px(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}
MDIForm* g_frame = nullptr;

std::vector<std::unique_ptr<Form>>& graveyard() {
    static std::vector<std::unique_ptr<Form>> g;
    return g;
}
void scheduleCollect(int ms) {
    if (QCoreApplication::instance())
        QTimer::singleShot(ms, QCoreApplication::instance(), [] { Forms::collect(); });
}
}  // namespace

MDIForm* mdiFrame() {
    return g_frame;
}
void setMdiFrame(MDIForm* f) {
    g_frame = f;
}

struct KeyboardKeeper::Held {
    QPointer<QWidget> widget;
};

KeyboardKeeper::KeyboardKeeper() : held_(std::make_unique<Held>()) {
    held_->widget = QApplication::focusWidget();
}

KeyboardKeeper::~KeyboardKeeper() = default;

void KeyboardKeeper::restore() {
    QWidget* w = held_->widget;
    if (!w || !w->isVisible()) return;
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Form& form, Menu* parent, std::string name, std::string caption, std::string shortcut)
    : form_(&form),
      parent_(parent),
      name_(std::move(name)),
      caption_(std::move(caption)),
      shortcut_(std::move(shortcut)) {}

Menu::~Menu() {
    items_.clear();
    if (menu_) {
        menu_->deleteLater();
    } else if (action_) {
        action_->deleteLater();
    }
}

bool Menu::live() const {
    for (const Menu* m = this; m; m = m->parent_)
        if (!m->enabled_ || !m->visible_) return false;
    return form_->Enabled();
}

Menu& Menu::add(const std::string& name, const std::string& caption, const std::string& shortcut) {
    if (!menu_) {
        // An entry that gets entries becomes a submenu in its place.
        QWidget* host = parent_ ? static_cast<QWidget*>(parent_->menu_)
                                : static_cast<QWidget*>(form_->window()->menuBar());
        menu_ = new QMenu(QString::fromStdString(caption_), host);
        QAction* old = action_;
        action_ = menu_->menuAction();
        if (old) {
            host->insertAction(old, action_);
            host->removeAction(old);
            old->deleteLater();
        } else {
            host->addAction(action_);
        }
        action_->setEnabled(enabled_);
        action_->setVisible(visible_);
        QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { refreshWindowList(); });
    }
    auto item = std::unique_ptr<Menu>(new Menu(*form_, this, name, caption, shortcut));
    Menu* m = item.get();
    if (caption == "-") {
        m->action_ = menu_->addSeparator();
    } else {
        m->action_ = menu_->addAction(QString::fromStdString(caption));
        if (!shortcut.empty()) {
            m->action_->setShortcut(QKeySequence(QString::fromStdString(shortcut)));
            form_->yieldFrameKeys();
        }
        QObject::connect(m->action_, &QAction::triggered, m->action_, [m] { m->choose(); });
    }
    items_.push_back(std::move(item));
    return *m;
}

Menu* Menu::find(const std::string& name) {
    if (name_ == name) return this;
    for (auto& i : items_)
        if (Menu* f = i->find(name)) return f;
    return nullptr;
}

void Menu::setCaption(const std::string& v) {
    caption_ = v;
    if (menu_) menu_->setTitle(QString::fromStdString(v));
    if (action_) action_->setText(QString::fromStdString(v));
}
void Menu::setEnabled(bool v) {
    enabled_ = v;
    if (action_) action_->setEnabled(v);
}
void Menu::setVisible(bool v) {
    visible_ = v;
    if (action_) action_->setVisible(v);
}
void Menu::setChecked(bool v) {
    checked_ = v;
    if (action_ && !menu_) {
        action_->setCheckable(true);
        action_->setChecked(v);
    }
}

bool Menu::choose() {
    if (!live()) return false;
    vb::NoteUserAction();
    Click();
    return true;
}

void Menu::refreshWindowList() {
    if (!windowList_ || !menu_) return;
    for (QAction* a : windowActions_) {
        menu_->removeAction(a);
        a->deleteLater();
    }
    windowActions_.clear();
    MDIForm* frame = mdiFrame();
    if (!frame) return;
    auto kids = frame->children();
    Form* active = frame->ActiveForm();
    bool first = true;
    int n = 0;
    for (Form* f : kids) {
        if (!f->Visible()) continue;
        if (first) {
            windowActions_.push_back(menu_->addSeparator());
            first = false;
        }
        ++n;
        QAction* a =
            menu_->addAction(QString("&%1 %2").arg(n).arg(QString::fromStdString(f->Caption())));
        a->setCheckable(true);
        a->setChecked(f == active);
        QObject::connect(a, &QAction::triggered, a, [f] { f->SetFocus(); });
        windowActions_.push_back(a);
    }
}

// ---------------------------------------------------------------- Form

Form::Form(std::string name, bool mdiChild)
    : name_(std::move(name)), mdiChild_(mdiChild), window_(new detail::FormWindow(this)) {
    client_ = new detail::FormClient(this);
    window_->setCentralWidget(client_);
    window_->setObjectName(QString::fromStdString(name_));
    caption_ = name_;
    window_->setWindowTitle(QString::fromStdString(caption_));
    applyGeometry();
}

Form::Form(std::string name, QMainWindow* window)
    : name_(std::move(name)), mdiChild_(false), window_(window) {
    window_->setObjectName(QString::fromStdString(name_));
    caption_ = name_;
    window_->setWindowTitle(QString::fromStdString(caption_));
}

Form::~Form() {
    menus_.clear();
    if (auto* fw = dynamic_cast<detail::FormWindow*>(window_)) fw->form_ = nullptr;
    if (client_) client_->form_ = nullptr;
    if (mdiChild_ && mdiFrame()) mdiFrame()->childGone(this);
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    top->hide();
    top->deleteLater();
}

QWidget* Form::surface() {
    return client_ ? static_cast<QWidget*>(client_) : window_;
}
QMainWindow* Form::window() const {
    return window_;
}

void Form::load() {
    if (loaded_) return;
    loaded_ = true;
    Load();
}

void Form::attachToFrame() {
    if (!mdiChild_ || sub_) return;
    MDIForm* frame = mdiFrame();
    if (!frame) return;
    sub_ = frame->area()->addSubWindow(window_);
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    yieldFrameKeys();
    applyGeometry();
    frame->childShown(this);
}

void Form::yieldFrameKeys() {
    if (!sub_ || !sub_->systemMenu()) return;
    QList<QKeySequence> taken;
    std::function<void(const Menu&)> collect = [&](const Menu& m) {
        if (!m.Shortcut().empty()) taken.push_back(QKeySequence(QString::fromStdString(m.Shortcut())));
        for (const auto& item : m.items()) collect(*item);
    };
    for (const auto& m : menus_) collect(*m);
    if (taken.isEmpty()) return;
    for (QAction* a : sub_->systemMenu()->actions()) {
        QList<QKeySequence> keep;
        for (const QKeySequence& k : a->shortcuts())
            if (!taken.contains(k)) keep.push_back(k);
        if (keep.size() != a->shortcuts().size()) a->setShortcuts(keep);
    }
}

void Form::Show() {
    if (!loaded_) load();
    if (!loaded_) return;
    visible_ = true;
    // A state set before a child first joins the frame is its own window's; the sub-window
    // the frame makes for it takes it over (a child loaded minimised opens as an icon).
    const bool joining = mdiChild_ && !sub_ && mdiFrame();
    const int before = joining ? WindowState() : vbNormal;
    if (before != vbNormal) window_->setWindowState(Qt::WindowNoState);
    attachToFrame();
    if (sub_) {
        sub_->show();
        if (before != vbNormal) {
            setWindowState(before);
            if (before == vbMinimized) return;
        }
        sub_->raise();
        if (MDIForm* frame = mdiFrame()) frame->area()->setActiveSubWindow(sub_);
    } else {
        // A window of its own opens on the screen of the program's frame.
        if (MDIForm* frame = mdiFrame(); frame && frame != this && !window_->isVisible())
            if (QScreen* s = frame->window()->screen(); s && s != window_->screen()) window_->setScreen(s);
        window_->show();
        // The headless platform of the tests stacks no windows (and says so on every call).
        if (QGuiApplication::platformName() != "offscreen") window_->raise();
    }
}

void Form::Hide() {
    if (!loaded_) load();
    visible_ = false;
    if (sub_)
        sub_->hide();
    else
        window_->hide();
}

void Form::setVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

void Form::SetFocus() {
    if (!loaded_) load();
    if (sub_) {
        if (MDIForm* frame = mdiFrame()) frame->area()->setActiveSubWindow(sub_);
    } else {
        window_->activateWindow();
    }
}

void Form::ZOrder(int position) {
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    if (position == 0)
        top->raise();
    else
        top->lower();
}

void Form::Refresh() {
    window_->update();
}

bool Form::Unload() {
    return unloadWith(vbFormCode);
}
bool Form::closeBox() {
    return unloadWith(vbFormControlMenu);
}

bool Form::unloadWith(int mode) {
    if (!loaded_ || unloading_) return true;
    int cancel = 0;
    QueryUnload(cancel, mode);
    if (cancel) return false;
    if (auto* frame = dynamic_cast<MDIForm*>(this)) {
        // The frame takes its children with it; any of them may refuse.
        for (Form* child : frame->children())
            if (!child->unloadWith(vbFormMDIForm)) return false;
    }
    Unloaded(cancel);
    if (cancel) return false;
    unloading_ = true;
    visible_ = false;
    loaded_ = false;
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    top->hide();
    // An unloaded form's timers are gone with it, even before the form is destroyed.
    for (Timer* t : timers_) t->setEnabled(false);
    unloading_ = false;
    Forms::released(this);
    return true;
}

void Form::unregisterTimer(Timer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

void Form::unregisterControl(Control* c) {
    all_.erase(std::remove(all_.begin(), all_.end(), c), all_.end());
}

Control* Form::control(const std::string& name, int index) const {
    for (Control* c : all_)
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

void Form::setCaption(const std::string& v) {
    caption_ = v;
    window_->setWindowTitle(QString::fromStdString(v));
    if (sub_) sub_->setWindowTitle(QString::fromStdString(v));
}

void Form::setEnabled(bool v) {
    enabled_ = v;
    window_->setEnabled(v);
}

int Form::WindowState() const {
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    Qt::WindowStates s = top->windowState();
    if (s & Qt::WindowMinimized) return vbMinimized;
    if (s & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int v) {
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    Qt::WindowStates s = v == vbMinimized   ? Qt::WindowMinimized
                         : v == vbMaximized ? Qt::WindowMaximized
                                            : Qt::WindowNoState;
    if (sub_) {
        // The sub-window's show calls set its state and keep the size it is restored to;
        // setting the state it already has, or setting it twice, drops a normal child to
        // its smallest size.
        if (WindowState() == v) return;
        const bool wasIcon = sub_->isMinimized();
        if (v == vbMinimized)
            sub_->showMinimized();
        else if (v == vbMaximized)
            sub_->showMaximized();
        else
            sub_->showNormal();
        // Back from an icon at the place and size the window kept meanwhile.
        if (wasIcon && v == vbNormal) applyGeometry();
        if (!visible_) sub_->hide();
        return;
    }
    top->setWindowState(s);
}

void Form::setMousePointer(int p) {
    mousePointer_ = p;
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor};
    if (p <= 0 || p > 12)
        window_->unsetCursor();
    else
        window_->setCursor(shapes[p]);
}

void Form::setBackColor(Color c) {
    backColor_ = c;
    QPalette pal = surface()->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(qtRgb(c)));
    surface()->setPalette(pal);
    surface()->setAutoFillBackground(true);
}

void Form::applyGeometry() {
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    appliedX_ = px(left_);
    appliedY_ = px(top_);
    appliedW_ = std::max(1, px(width_));
    appliedH_ = std::max(1, px(height_));
    // A child shown as an icon keeps its place and size for when it is restored.
    if (sub_ && sub_->isMinimized()) return;
    top->move(appliedX_, appliedY_);
    top->resize(appliedW_, appliedH_);
}

void Form::syncGeometry() const {
    QWidget* top = sub_ ? static_cast<QWidget*>(sub_) : window_;
    // The icon's place is not the window's.
    if (sub_ && sub_->isMinimized()) return;
    QPoint p = top->pos();
    QSize s = top->size();
    auto follow = [](int now, int& applied, float& twips) {
        if (now == applied) return;
        applied = now;
        twips = static_cast<float>(now * TwipsPerPixel);
    };
    follow(p.x(), appliedX_, left_);
    follow(p.y(), appliedY_, top_);
    follow(s.width(), appliedW_, width_);
    follow(s.height(), appliedH_, height_);
}
float Form::Left() const {
    syncGeometry();
    return left_;
}
float Form::Top() const {
    syncGeometry();
    return top_;
}
float Form::Width() const {
    syncGeometry();
    return width_;
}
float Form::Height() const {
    syncGeometry();
    return height_;
}
void Form::setLeft(float v) {
    syncGeometry();
    left_ = v;
    applyGeometry();
}
void Form::setTop(float v) {
    syncGeometry();
    top_ = v;
    applyGeometry();
}
void Form::setWidth(float v) {
    syncGeometry();
    width_ = v;
    applyGeometry();
}
void Form::setHeight(float v) {
    syncGeometry();
    height_ = v;
    applyGeometry();
}
void Form::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
}
float Form::ScaleWidth() const {
    QWidget* c = window_->centralWidget();
    return static_cast<float>((c ? c->width() : window_->width()) * TwipsPerPixel);
}
float Form::ScaleHeight() const {
    QWidget* c = window_->centralWidget();
    return static_cast<float>((c ? c->height() : window_->height()) * TwipsPerPixel);
}

void Form::windowResized() {
    if (loaded_) Resize();
}
void Form::windowActivated() {
    if (loaded_) Activate();
}

Menu& Form::menu(const std::string& name, const std::string& caption) {
    auto m = std::unique_ptr<Menu>(new Menu(*this, nullptr, name, caption, ""));
    Menu* raw = m.get();
    menus_.push_back(std::move(m));
    // A top-level entry is a menu of its own from the start.
    raw->menu_ = new QMenu(QString::fromStdString(caption), window_->menuBar());
    raw->action_ = raw->menu_->menuAction();
    window_->menuBar()->addAction(raw->action_);
    QObject::connect(raw->menu_, &QMenu::aboutToShow, raw->menu_,
                     [raw] { raw->refreshWindowList(); });
    return *raw;
}

Menu* Form::findMenu(const std::string& name) {
    for (auto& m : menus_)
        if (Menu* f = m->find(name)) return f;
    return nullptr;
}

// ---------------------------------------------------------------- MDIForm

namespace {
QMainWindow* makeFrameWindow(MDIForm* f) {
    auto* w = new detail::FormWindow(f);
    return w;
}
}  // namespace

MDIForm::MDIForm(std::string name) : Form(std::move(name), makeFrameWindow(this)) {
    area_ = new QMdiArea;
    area_->setBackground(QColor(0xAB, 0xAB, 0xAB));
    // A child that closes hands the front to the one the user was in before it, not to the
    // first one opened (the main window).
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    window_->setCentralWidget(area_);
    client_ = nullptr;
    width_ = 9600;
    height_ = 7200;
    applyGeometry();
    if (!mdiFrame()) setMdiFrame(this);
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [this](QMdiSubWindow* s) {
        for (Form* f : children_)
            if (f->subWindow() == s && s) f->windowActivated();
    });
}

MDIForm::~MDIForm() {
    if (mdiFrame() == this) setMdiFrame(nullptr);
    // Children that outlive the frame keep their own windows.
    for (Form* f : children_) {
        if (!f->sub_) continue;
        f->window_->hide();
        f->window_->setParent(nullptr);
        f->sub_ = nullptr;
    }
    children_.clear();
}

std::vector<Form*> MDIForm::children() const {
    return children_;
}

Form* MDIForm::ActiveForm() const {
    QMdiSubWindow* s = area_->activeSubWindow();
    for (Form* f : children_)
        if (f->subWindow() == s && s) return f;
    return nullptr;
}

void MDIForm::Arrange(int how) {
    if (how == 0)
        area_->cascadeSubWindows();
    else
        area_->tileSubWindows();
}

void MDIForm::childShown(Form* f) {
    if (std::find(children_.begin(), children_.end(), f) == children_.end()) children_.push_back(f);
}

void MDIForm::childGone(Form* f) {
    children_.erase(std::remove(children_.begin(), children_.end(), f), children_.end());
    if (f->sub_) {
        // The sub-window goes with the form; the form's own window goes with it.
        QMdiSubWindow* s = f->sub_;
        s->hide();
        area_->removeSubWindow(s);
        f->sub_ = nullptr;
        f->window_->setParent(nullptr);
        s->deleteLater();
    }
}

void MDIForm::addImage(const std::string& key, const std::string& file) {
    images_[key] = file;
}

void MDIForm::addStandardImage(const std::string& key, const std::string& name) {
    standardImages_[key] = name;
}

namespace {
// A long caption under its key's picture in two lines, broken at the blank nearest its
// middle, so that the keys stay narrow.
QString keyText(const std::string& caption) {
    QString text = toQt(caption);
    if (text.size() <= 12) return text;
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    if (best > 0) text[best] = '\n';
    return text;
}
}  // namespace

QToolBar* MDIForm::newRow() {
    if (!rows_.empty()) window_->addToolBarBreak();
    QToolBar* row = window_->addToolBar("Toolbar");
    row->setMovable(false);
    row->setFloatable(false);
    row->setIconSize(QSize(24, 24));
    row->setToolButtonStyle(rows_.empty() ? Qt::ToolButtonIconOnly : rows_.front()->toolButtonStyle());
    rows_.push_back(row);
    return row;
}

void MDIForm::addButton(const std::string& key, const std::string& caption,
                        const std::string& toolTip, const std::string& image, int style) {
    QToolBar* row = rows_.empty() ? newRow() : rows_.back();
    // The actions belong to the frame: rows come and go as the bar wraps anew.
    if (style == 3) {
        auto* separator = new QAction(window_);
        separator->setSeparator(true);
        row->addAction(separator);
        buttons_.emplace_back(key, separator);
        flowToolbar();
        return;
    }
    QIcon icon;
    auto it = images_.find(image);
    auto standard = standardImages_.find(image);
    if (standard != standardImages_.end()) {
        const QMetaEnum names = QMetaEnum::fromType<QStyle::StandardPixmap>();
        bool ok = false;
        const int pixmap = names.keyToValue(standard->second.c_str(), &ok);
        if (ok) icon = window_->style()->standardIcon(static_cast<QStyle::StandardPixmap>(pixmap));
    } else if (it != images_.end() && QFileInfo::exists(QString::fromStdString(it->second))) {
        icon = QIcon(QString::fromStdString(it->second));
    }
    if (icon.isNull()) {
        // No picture: a plain mark with the button's initial keeps it usable.
        QPixmap pm(24, 24);
        pm.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter p(&pm);
        p.drawRect(0, 0, 23, 23);
        p.drawText(pm.rect(), Qt::AlignCenter, QString::fromStdString(key.substr(0, 1)));
        icon = QIcon(pm);
    }
    auto* a = new QAction(icon, keyText(caption), window_);
    row->addAction(a);
    a->setToolTip(toQt(toolTip.empty() ? caption : toolTip));
    a->setData(toQt(caption));
    if (!caption.empty())
        for (QToolBar* r : rows_) r->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QObject::connect(a, &QAction::triggered, a, [this, key] { pressButton(key); });
    buttons_.emplace_back(key, a);
    flowToolbar();
}

QWidget* MDIForm::buttonWidget(const std::string& key) const {
    for (auto& [k, a] : buttons_)
        if (k == key)
            for (QToolBar* r : rows_)
                if (r->actions().contains(a)) return r->widgetForAction(a);
    return nullptr;
}

void MDIForm::windowResized() {
    flowToolbar();
    Form::windowResized();
}

void MDIForm::flowToolbar() {
    if (flowing_ || rows_.empty()) return;
    flowing_ = true;
    // What a row holds besides its buttons: the bar's frame and margins on each side, and the
    // room the bar keeps for its extension arrow.
    QToolBar* first = rows_.front();
    QStyle* style = first->style();
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, first);
    const int edge = 2 * (style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, first) +
                          style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, first)) +
                     style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, first) + 4;
    const int room = std::max(1, window_->width());
    std::vector<int> rowOf;
    int row = 0, used = edge;
    bool startOfRow = true;
    for (auto& [k, a] : buttons_) {
        QWidget* w = nullptr;
        for (QToolBar* r : rows_)
            if (r->actions().contains(a)) w = r->widgetForAction(a);
        const int width = w ? w->sizeHint().width() : 0;
        // A separator never begins a row.
        if (!startOfRow && used + spacing + width > room && !a->isSeparator()) {
            ++row;
            used = edge;
            startOfRow = true;
        }
        if (startOfRow && a->isSeparator()) {
            rowOf.push_back(-1);
            continue;
        }
        used += (startOfRow ? 0 : spacing) + width;
        startOfRow = false;
        rowOf.push_back(row);
    }
    std::vector<int> now;
    for (auto& [k, a] : buttons_) {
        int at = -1;
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r]->actions().contains(a) && a->isVisible()) at = static_cast<int>(r);
        now.push_back(at);
    }
    if (now != rowOf) {
        // The rows are emptied and dealt anew; rows no longer needed go once empty.
        for (QToolBar* r : rows_)
            for (QAction* a : r->actions()) r->removeAction(a);
        const int needed = std::max(1, *std::max_element(rowOf.begin(), rowOf.end()) + 1);
        const Qt::ToolButtonStyle look = first->toolButtonStyle();
        while (static_cast<int>(rows_.size()) < needed) newRow()->setToolButtonStyle(look);
        while (static_cast<int>(rows_.size()) > needed) {
            QToolBar* r = rows_.back();
            window_->removeToolBarBreak(r);
            window_->removeToolBar(r);
            r->deleteLater();
            rows_.pop_back();
        }
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            QAction* a = buttons_[i].second;
            // A separator at the start of a row is left out of sight.
            a->setVisible(rowOf[i] >= 0);
            rows_[static_cast<std::size_t>(std::max(0, rowOf[i]))]->addAction(a);
        }
        // A bar lays out (and shows) the buttons of the keys it was given at its next layout.
        for (QToolBar* r : rows_) {
            if (window_->isVisible() && !r->isVisible()) r->show();
            for (QAction* a : r->actions())
                if (QWidget* b = r->widgetForAction(a); b && a->isVisible()) b->show();
            r->layout()->invalidate();
            r->layout()->activate();
        }
    }
    flowing_ = false;
}

std::string MDIForm::ButtonCaption(const std::string& key) const {
    for (auto& [k, a] : buttons_)
        if (k == key) return fromQt(a->data().toString());
    return "";
}
std::string MDIForm::ButtonToolTip(const std::string& key) const {
    for (auto& [k, a] : buttons_)
        if (k == key) return fromQt(a->toolTip());
    return "";
}

void MDIForm::setButtonEnabled(const std::string& key, bool v) {
    for (auto& [k, a] : buttons_)
        if (k == key) a->setEnabled(v);
}
bool MDIForm::ButtonEnabled(const std::string& key) const {
    for (auto& [k, a] : buttons_)
        if (k == key) return a->isEnabled();
    return false;
}
std::vector<std::string> MDIForm::buttonKeys() const {
    std::vector<std::string> r;
    for (auto& [k, a] : buttons_)
        if (!a->isSeparator()) r.push_back(k);
    return r;
}
bool MDIForm::pressButton(const std::string& key) {
    for (auto& [k, a] : buttons_)
        if (k == key) {
            if (!a->isEnabled() || a->isSeparator() || !Enabled()) return false;
            vb::NoteUserAction();
            ButtonClick(key);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- registry

std::map<std::type_index, std::unique_ptr<Form>>& Forms::instances() {
    static std::map<std::type_index, std::unique_ptr<Form>> m;
    return m;
}

Form* Forms::find(const std::string& name) {
    for (auto& [t, p] : instances())
        if (p && p->isLoaded() && p->Name() == name) return p.get();
    return nullptr;
}

std::vector<Form*> Forms::loadedForms() {
    std::vector<Form*> out;
    for (auto& [t, p] : instances())
        if (p && p->isLoaded()) out.push_back(p.get());
    return out;
}

void Forms::released(Form* f) {
    if (f->isMdiChild() && mdiFrame()) mdiFrame()->childGone(f);
    for (auto& [t, p] : instances())
        if (p.get() == f) {
            graveyard().push_back(std::move(p));
            instances().erase(t);
            scheduleCollect(0);
            return;
        }
}

void Forms::collect() {
    // A handler of the form may still be running (Unload from its own button).
    if (detail::handlerDepth > 0) {
        if (!graveyard().empty()) scheduleCollect(50);
        return;
    }
    auto dead = std::move(graveyard());
    graveyard().clear();
    for (auto& f : dead)
        if (f) f->setDestroying();
    dead.clear();
}

void Forms::unloadAll() {
    std::vector<Form*> all;
    for (auto& [t, p] : instances())
        if (p && !dynamic_cast<MDIForm*>(p.get())) all.push_back(p.get());
    for (Form* f : all) f->unloadWith(vbFormCode);
    std::vector<Form*> frames;
    for (auto& [t, p] : instances())
        if (p) frames.push_back(p.get());
    for (Form* f : frames) f->unloadWith(vbFormCode);
}

void Forms::reset() {
    auto& m = instances();
    std::vector<std::unique_ptr<Form>> all;
    for (auto& [t, p] : m) all.push_back(std::move(p));
    m.clear();
    // Children before frames, so the frame is still there to let them go.
    std::stable_partition(all.begin(), all.end(), [](const std::unique_ptr<Form>& p) {
        return !dynamic_cast<MDIForm*>(p.get());
    });
    for (auto& f : all)
        if (f) f->setDestroying();
    all.clear();
    collect();
}

// ---------------------------------------------------------------- Screen, App

namespace {
// The screen the program's frame is on (the primary one before there is a frame).
QScreen* programScreen() {
    if (MDIForm* frame = mdiFrame())
        if (QScreen* s = frame->window()->screen()) return s;
    return QGuiApplication::primaryScreen();
}
}  // namespace

float ScreenInfo::Width() const {
    QScreen* s = programScreen();
    return s ? static_cast<float>(s->geometry().width() * TwipsPerPixel) : 0.0f;
}
float ScreenInfo::Height() const {
    QScreen* s = programScreen();
    return s ? static_cast<float>(s->geometry().height() * TwipsPerPixel) : 0.0f;
}
float ScreenInfo::ScrollBarSize() const {
    return static_cast<float>(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) *
                              TwipsPerPixel);
}

namespace {
int g_screenPointer = vbDefault;
}
int ScreenInfo::MousePointer() const {
    return g_screenPointer;
}
void ScreenInfo::setMousePointer(int p) {
    if (g_screenPointer != vbDefault) QApplication::restoreOverrideCursor();
    g_screenPointer = p;
    if (p == vbHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (p != vbDefault)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}
ScreenInfo& Screen() {
    static ScreenInfo s;
    return s;
}
AppInfo& App() {
    static AppInfo a;
    return a;
}

}  // namespace forms
