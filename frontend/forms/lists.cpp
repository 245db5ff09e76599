/*
 * Keeps the contents of list controls in plain vectors and mirrors them into Qt widgets. ListItems
 * holds texts, item data and selection marks in three vectors that stay equal in length, along
 * with the chosen index; the vectors are the truth and the widget is a view of them. A change by
 * code updates the vectors first, then the widget with its signals blocked, and raises the events
 * itself. A user's action comes the other way: a Qt signal reaches a handler that checks
 * acceptsInput(), updates the vectors and raises the events. The file and directory lists fill
 * themselves from the file system and reread it when their path changes.
 */
#include "frontend/forms/lists.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "frontend/forms/text.hpp"

namespace forms {

namespace {
// Works byte by byte. The cast to unsigned char is required: std::tolower is undefined for
// negative values, which a plain char may hold for bytes above 127.
std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
// The order used both for sorted insertion and for sorting file names; names that differ only in
// case count as equal.
bool lessNoCase(const std::string& a, const std::string& b) {
    return lower(a) < lower(b);
}

// On a mismatch the last star takes in one more character and matching resumes behind it. With
// "*.txt" and "a.b.txt" the first dot matches, "t" fails against "b", and the star grows until it
// covers "a.b"; the rest then matches.
bool globMatch(const char* p, const char* s) {
    // Iterative * and ? match with one back-track point.
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*s) {
        if (*p == '?' || (*p && *p != '*' &&
                          std::tolower(static_cast<unsigned char>(*p)) ==
                              std::tolower(static_cast<unsigned char>(*s)))) {
            ++p;
            ++s;
        } else if (*p == '*') {
            // The star first stands for nothing; mark remembers where in the name it began, so
            // that it can be widened later.
            star = p++;
            mark = s;
        } else if (star) {
            // Only the latest star is retried. An earlier one never needs widening, because
            // whatever it could give up the later star can take in.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up here, so the match holds only if nothing but stars was left of the
    // pattern.
    return !*p;
}
}  // namespace

// Takes patterns separated by semicolons, with spaces around each ignored, and is true as soon as
// one fits: "*.txt; *.doc" takes "a.DOC" through its second part. Empty parts match nothing, so an
// empty pattern string takes no name.
bool matchesPattern(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        // "*.*" takes names without a dot too, as on Windows.
        if (p == "*.*" || p == "*") return true;
        if (!p.empty() && globMatch(p.c_str(), name.c_str())) return true;
        // After the last part end equals the size, so start moves past it and the loop ends.
        start = end + 1;
    }
    return false;
}

// ---------------------------------------------------------------- ListItems

std::string ListItems::List(int i) const {
    // Index -1 stands for the chosen item and gives an empty text when there is none. An index
    // past the end also gives an empty text, while one below -1 throws; ItemData is stricter and
    // throws for both.
    if (i < 0 && i != -1) throw VbError(381, "Invalid property array index");
    if (i == -1) return listIndex_ >= 0 ? items_[listIndex_] : std::string();
    if (i >= ListCount()) return "";
    return items_[i];
}
std::int32_t ListItems::ItemData(int i) const {
    checkIndex(i);
    return data_[i];
}
void ListItems::setItemData(int i, std::int32_t v) {
    checkIndex(i);
    data_[i] = v;
}
void ListItems::checkIndex(int i) const {
    if (i < 0 || i >= ListCount()) throw VbError(381, "Invalid property array index");
}
// Returns the position used, which callers need to put the widget's row in the same place. An
// index of 0 or more wins over sorting; a negative one means the sorted place, or the end of an
// unsorted list.
int ListItems::insert(const std::string& item, int index) {
    int pos;
    if (index >= 0) {
        if (index > ListCount())
            throw VbError(errInvalidCall, "Invalid procedure call or argument");
        pos = index;
    } else if (sorted_) {
        // upper_bound puts a new item behind its equals: "b" added to "a", "B", "c" gets position
        // 2.
        pos = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), item, lessNoCase) -
                               items_.begin());
    } else {
        pos = ListCount();
    }
    items_.insert(items_.begin() + pos, item);
    // The three vectors must grow together, since one index reads them all.
    data_.insert(data_.begin() + pos, 0);
    selected_.insert(selected_.begin() + pos, false);
    // Keeps the choice on the same item, not the same number: with item 2 chosen, an insertion at
    // 2 makes it 3.
    if (listIndex_ >= pos) ++listIndex_;
    newIndex_ = pos;
    return pos;
}
// The counterpart of insert: removing the chosen item leaves no choice, and removing one before it
// shifts the index down so that the same item stays chosen.
void ListItems::erase(int i) {
    if (i < 0 || i >= ListCount())
        throw VbError(errInvalidCall, "Invalid procedure call or argument");
    items_.erase(items_.begin() + i);
    data_.erase(data_.begin() + i);
    selected_.erase(selected_.begin() + i);
    if (listIndex_ == i)
        listIndex_ = -1;
    else if (listIndex_ > i)
        --listIndex_;
    newIndex_ = -1;
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(Container& parent, std::string name, bool sorted, int multiSelect, int style)
    : Control(parent, std::move(name), new QListWidget),
      list_(static_cast<QListWidget*>(widget())),
      multiSelect_(multiSelect),
      style_(style) {
    sorted_ = sorted;
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
    // An item view receives its mouse events at the viewport, not at the list widget itself, so
    // the viewport is watched as well.
    watch(list_->viewport());
    // A check-box list shows its chosen row as a plain list does; its marks are apart.
    list_->setSelectionMode(multiSelect_ == 1 && style_ != 1 ? QAbstractItemView::MultiSelection
                            : multiSelect_ == 2 && style_ != 1 ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    QObject::connect(list_, &QListWidget::currentRowChanged, context(),
                     [this](int r) { userRow(r); });
    QObject::connect(list_, &QListWidget::itemSelectionChanged, context(),
                     [this] { userSelection(); });
    // itemChanged reports any change to an item, not just its check mark; userCheck compares the
    // mark with the stored one to tell.
    QObject::connect(list_, &QListWidget::itemChanged, context(),
                     [this](QListWidgetItem* it) { userCheck(list_->row(it)); });
}

void ListBox::rebuild() {
    QSignalBlocker b(list_);
    list_->clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* it = new QListWidgetItem(toQt(items_[i]), list_);
        if (style_ == 1) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(selected_[i] ? Qt::Checked : Qt::Unchecked);
        }
    }
    showSelection();
}

// Copies marks and chosen index to the widget. Signals are blocked because setCheckState and
// setSelected would otherwise come back through the user handlers as if the user had acted.
void ListBox::showSelection() {
    QSignalBlocker b(list_);
    for (int i = 0; i < ListCount(); ++i) {
        QListWidgetItem* it = list_->item(i);
        if (!it) continue;
        if (style_ == 1) {
            it->setCheckState(selected_[i] ? Qt::Checked : Qt::Unchecked);
            it->setSelected(i == listIndex_);
        } else {
            it->setSelected(multiSelect_ ? static_cast<bool>(selected_[i]) : i == listIndex_);
        }
    }
    // NoUpdate moves the current row alone. Without it the move would also change the selection
    // that the loop has just set.
    list_->setCurrentRow(listIndex_, QItemSelectionModel::NoUpdate);
    if (listIndex_ < 0) list_->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    if ((!multiSelect_ || style_ == 1) && listIndex_ < 0) list_->clearSelection();
}

void ListBox::AddItem(const std::string& item, int index) {
    // Done first because it throws on a bad index, at which point the widget is still untouched.
    int pos = insert(item, index);
    {
        QSignalBlocker b(list_);
        // Created without a parent: an item given the list as parent would be appended at the end
        // instead of going to pos.
        auto* it = new QListWidgetItem(toQt(item));
        if (style_ == 1) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        list_->insertItem(pos, it);
    }
    showSelection();
}
void ListBox::RemoveItem(int i) {
    erase(i);
    {
        QSignalBlocker b(list_);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete list_->takeItem(i);
    }
    showSelection();
}
// Empties the list without raising Click, even when an item was chosen.
void ListBox::Clear() {
    items_.clear();
    data_.clear();
    selected_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    rebuild();
}
void ListBox::setList(int i, const std::string& v) {
    // The new text stays at its index, in a sorted list too; nothing is moved.
    checkIndex(i);
    items_[i] = v;
    QSignalBlocker b(list_);
    list_->item(i)->setText(toQt(v));
}
// Choosing by code raises Click just as the user's choice does, also when -1 clears the choice.
// Setting the index it already has does nothing, which keeps a handler that sets it again from
// looping.
void ListBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) throw VbError(380, "Invalid property value");
    if (i == listIndex_) return;
    listIndex_ = i;
    // In multi-selection and check-box lists the marks are independent of the chosen row, so they
    // are left alone.
    if (!multiSelect_ && style_ != 1)
        for (int k = 0; k < ListCount(); ++k) selected_[k] = k == i;
    showSelection();
    Click();
}
bool ListBox::Selected(int i) const {
    checkIndex(i);
    if (!multiSelect_ && style_ != 1) return i == listIndex_;
    return selected_[i];
}
// In a list with marks of their own, both setting and clearing a mark move ListIndex to that row;
// setting the value it already has raises nothing.
void ListBox::setSelected(int i, bool v) {
    checkIndex(i);
    if (!multiSelect_ && style_ != 1) {
        // One selection: selecting an item makes it the ListIndex.
        if (v)
            setListIndex(i);
        else if (i == listIndex_) {
            listIndex_ = -1;
            selected_[i] = false;
            showSelection();
            Click();
        }
        return;
    }
    if (selected_[i] == v) return;
    selected_[i] = v;
    listIndex_ = i;
    showSelection();
    // ItemCheck comes before Click, the same order as when the user toggles the mark.
    if (style_ == 1) ItemCheck(i);
    Click();
}
// A single-selection list answers from listIndex_, as Selected does, and not from the marks.
int ListBox::SelCount() const {
    if (!multiSelect_ && style_ != 1) return listIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}
int ListBox::TopIndex() const {
    // The row under the pixel just inside the viewport's corner is the first visible one; an empty
    // list has none and gives 0.
    QListWidgetItem* it = list_->itemAt(1, 1);
    return it ? list_->row(it) : 0;
}
void ListBox::setTopIndex(int i) {
    checkIndex(i);
    list_->scrollToItem(list_->item(i), QAbstractItemView::PositionAtTop);
}

// Returning true tells Qt the event is finished. Where this method passes an event on itself with
// sendEvent, it must return true, or the list would get it twice. That sendEvent runs through this
// filter again, which the flags focusing_ and releasing_ recognise.
bool ListBox::filterEvent(QObject* watched, QEvent* ev) {
    // The release handed to the list below: MouseUp comes after the row's Click.
    if (releasing_ && watched == list_->viewport() && ev->type() == QEvent::MouseButtonRelease)
        return false;
    if (ev->type() == QEvent::FocusIn && watched == widget() && !focusing_) {
        // The list makes its first row current when it takes the focus; that is no choice
        // of the user's, and the selection stays as it was.
        focusing_ = true;
        {
            QSignalBlocker b(list_);
            // On this nested pass focusing_ is set, so the event goes on to Control::filterEvent
            // and from there to the list.
            QApplication::sendEvent(watched, ev);
        }
        focusing_ = false;
        // Puts back the current row that the list changed while its signals were blocked.
        showSelection();
        return true;
    }
    if (style_ == 1 && watched == list_->viewport() && list_->isEnabled() && !releasing_) {
        if (ev->type() == QEvent::MouseButtonPress) {
            // From here until the release, userRow only notes a newly chosen row in rowPending_
            // instead of raising Click.
            pressing_ = true;
            rowPending_ = false;
        } else if (ev->type() == QEvent::KeyPress) {
            // A row chosen by key has no release to wait for, so its Click is raised at once.
            pressing_ = false;
        } else if (ev->type() == QEvent::MouseButtonRelease && pressing_) {
            // The list takes the release first; then the row's Click, unless the release
            // toggled a check mark and raised it already; then MouseUp, as in a plain list.
            releasing_ = true;
            QApplication::sendEvent(watched, ev);
            releasing_ = false;
            pressing_ = false;
            if (rowPending_) {
                rowPending_ = false;
                if (acceptsInput()) Click();
            }
            // The nested pass returned before reaching the base class, so the release is given to
            // it here, after Click.
            Control::filterEvent(watched, ev);
            return true;
        }
    }
    return Control::filterEvent(watched, ev);
}

// Follows the current row in single-selection and check-box lists; multi-selection lists are
// served by userSelection.
void ListBox::userRow(int row) {
    if (!acceptsInput() || multiSelect_) return;
    if (style_ == 1) {
        // A row of a check-box list is chosen as in a plain list; its check mark stays.
        if (row < 0 || row == listIndex_) return;
        listIndex_ = row;
        if (pressing_)
            rowPending_ = true;
        else
            Click();
        return;
    }
    if (row == listIndex_) return;
    listIndex_ = row;
    for (int k = 0; k < ListCount(); ++k) selected_[k] = k == row;
    Click();
}
// Compares the whole widget selection with the stored marks, so a range selected in one go raises
// a single Click. ListIndex follows the current row even if no mark changed.
void ListBox::userSelection() {
    if (!acceptsInput() || !multiSelect_ || style_ == 1) return;
    bool changed = false;
    for (int k = 0; k < ListCount(); ++k) {
        bool s = list_->item(k)->isSelected();
        if (s != selected_[k]) {
            selected_[k] = s;
            changed = true;
        }
    }
    int cur = list_->currentRow();
    if (cur >= 0) listIndex_ = cur;
    if (changed) Click();
}
void ListBox::userCheck(int row) {
    if (style_ != 1 || row < 0 || row >= ListCount()) return;
    bool s = list_->item(row)->checkState() == Qt::Checked;
    if (!acceptsInput()) {
        // The widget has already toggled the mark; this puts the stored one back.
        showSelection();
        return;
    }
    if (s == selected_[row]) return;
    selected_[row] = s;
    listIndex_ = row;
    // This Click also stands for the row's choice, so the release must not raise a second one.
    rowPending_ = false;
    ItemCheck(row);
    Click();
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Container& parent, std::string name, int style, bool sorted)
    : Control(parent, std::move(name), new QComboBox),
      combo_(static_cast<QComboBox*>(widget())),
      style_(style) {
    sorted_ = sorted;
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
    // Style 2 is the list-only box; the others have an edit part, and lineEdit() is null without
    // one.
    combo_->setEditable(style_ != 2);
    // Otherwise Enter in the edit part would add the typed text to the widget's list, and its rows
    // would no longer agree with items_.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    if (style_ != 2) {
        text_ = Name();
        QLineEdit* le = combo_->lineEdit();
        watch(le);
        // textEdited fires for the user's typing only, so text set by showSelection raises no
        // Change. Typing leaves listIndex_ as it was.
        QObject::connect(le, &QLineEdit::textEdited, context(), [this](const QString& t) {
            if (!acceptsInput() || locked_) return;
            std::string now = fromQt(t);
            if (now == text_) return;
            text_ = now;
            Change();
        });
    }
    // activated also fires when the user picks the item already chosen, hence the test for same.
    QObject::connect(combo_, &QComboBox::activated, context(), [this](int i) {
        if (!acceptsInput() || locked_) {
            showSelection();
            return;
        }
        if (i < 0 || i >= ListCount()) return;
        // Text counts as well as index: with "Red" chosen and then edited to "Redd", picking "Red"
        // again has the same index but is a real change and raises Click.
        bool same = i == listIndex_ && text_ == items_[i];
        listIndex_ = i;
        text_ = items_[i];
        showSelection();
        if (!same) Click();
    });
    // Only a user's action on the list's scroll bar (a drag, a click, a wheel turn that the
    // list hands to it) is a scroll; the list's own scrolling to its current item is none.
    QObject::connect(combo_->view()->verticalScrollBar(), &QAbstractSlider::actionTriggered,
                     context(), [this](int action) {
                         if (action == QAbstractSlider::SliderNoAction || !acceptsInput()) return;
                         Scroll();
                     });
    showSelection();
}

void ComboBox::rebuild() {
    QSignalBlocker b(combo_);
    combo_->clear();
    for (auto& s : items_) combo_->addItem(toQt(s));
    showSelection();
}
// Qt may select an item by itself when an empty box gets its first one, so the stored index is
// applied after each change to the list. The edit text must come second, because setCurrentIndex
// overwrites it with the item's text.
void ComboBox::showSelection() {
    QSignalBlocker b(combo_);
    combo_->setCurrentIndex(listIndex_);
    if (style_ != 2) combo_->setEditText(toQt(text_));
}
void ComboBox::AddItem(const std::string& item, int index) {
    int pos = insert(item, index);
    {
        QSignalBlocker b(combo_);
        combo_->insertItem(pos, toQt(item));
    }
    showSelection();
}
void ComboBox::RemoveItem(int i) {
    // Removing the chosen item clears the index but not text_, so an edit part goes on showing it.
    erase(i);
    {
        QSignalBlocker b(combo_);
        combo_->removeItem(i);
    }
    showSelection();
}
bool ComboBox::filterEvent(QObject* watched, QEvent* ev) {
    // The box keeps the focus and hands its edit part the keys it does not use itself:
    // keys are counted at the box, where they arrive.
    if (style_ != 2 && watched != widget() &&
        (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease))
        return false;
    return Control::filterEvent(watched, ev);
}
// Unlike RemoveItem this empties the text too; neither Click nor Change is raised.
void ComboBox::Clear() {
    items_.clear();
    data_.clear();
    selected_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    text_.clear();
    rebuild();
}
void ComboBox::setList(int i, const std::string& v) {
    checkIndex(i);
    items_[i] = v;
    QSignalBlocker b(combo_);
    combo_->setItemText(i, toQt(v));
    showSelection();
}
void ComboBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) throw VbError(380, "Invalid property value");
    if (i == listIndex_) return;
    listIndex_ = i;
    // Clearing the choice with -1 empties a list-only box, while an editable one keeps its text.
    if (i >= 0)
        text_ = items_[i];
    else if (style_ == 2)
        text_.clear();
    showSelection();
    Click();
}
// In a list-only box this selects the first item equal to v apart from case, and raises Click
// through setListIndex if the choice changes. In an editable box it sets free text and raises
// Change.
void ComboBox::setText(const std::string& v) {
    if (style_ == 2) {
        // A list-only box takes a text only as the choice of that item.
        for (int i = 0; i < ListCount(); ++i)
            if (lower(items_[i]) == lower(v)) {
                setListIndex(i);
                return;
            }
        // An empty text with no empty item to match is ignored: the choice stays and nothing is
        // thrown.
        if (v.empty()) return;
        throw VbError(383, "'Text' property is read-only");
    }
    if (v == text_) return;
    text_ = v;
    // A text that differs from the chosen item ends that choice without a Click. The list is not
    // searched for an item that matches the new text.
    if (listIndex_ >= 0 && items_[listIndex_] != v) listIndex_ = -1;
    showSelection();
    Change();
}
void ComboBox::setLocked(bool v) {
    // Read by the handlers of typing and choosing; changes made by code go through regardless.
    locked_ = v;
}
int ComboBox::SelStart() const {
    const QLineEdit* le = combo_->lineEdit();
    if (!le) return 0;
    // Qt gives -1 as the selection start when nothing is selected, so the cursor position stands
    // in for it.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}
void ComboBox::setSelStart(int v) {
    QLineEdit* le = combo_->lineEdit();
    if (!le) return;
    // Values outside the text go to its nearest end.
    le->setCursorPosition(std::clamp(v, 0, static_cast<int>(le->text().size())));
}

// ---------------------------------------------------------------- FileListBox

namespace fs = std::filesystem;

// The base list is created unsorted because Refresh sorts the names before storing them.
FileListBox::FileListBox(Container& parent, std::string name)
    : ListBox(parent, std::move(name), false) {
    std::error_code ec;
    path_ = fs::current_path(ec).string();
    Refresh();
}
// Replaces the list with the regular files of path_ that fit the pattern. Raises no Click, and
// drops all item data.
void FileListBox::Refresh() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms are used throughout because the plain ones throw. A folder that can't
    // be read gives an empty list, and an error on the way ends the walk with the names found so
    // far.
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string n = it->path().filename().string();
        if (matchesPattern(n, pattern_)) names.push_back(n);
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    // Must be read before items_ is replaced: the chosen file is found again by name, since its
    // index may have changed.
    std::string keep = Text();
    items_ = names;
    data_.assign(items_.size(), 0);
    selected_.assign(items_.size(), false);
    listIndex_ = -1;
    for (int i = 0; i < ListCount(); ++i)
        if (items_[i] == keep) listIndex_ = i;
    rebuild();
}
void FileListBox::setPath(const std::string& v) {
    std::error_code ec;
    // Checked before anything changes, so after error 76 the old path and list still stand.
    if (!fs::is_directory(v, ec)) throw VbError(76, "Path not found");
    if (v == path_) return;
    path_ = v;
    // The list is reread before the event, so a PathChange handler sees the new folder's files.
    Refresh();
    PathChange();
}
void FileListBox::setPattern(const std::string& v) {
    if (v == pattern_) return;
    pattern_ = v;
    Refresh();
    PatternChange();
}
void FileListBox::setFileName(const std::string& v) {
    fs::path p(v);
    std::string name = p.filename().string();
    if (p.has_parent_path()) setPath(p.parent_path().string());
    if (name.find_first_of("*?") != std::string::npos) {
        setPattern(name);
        return;
    }
    for (int i = 0; i < ListCount(); ++i)
        if (items_[i] == name) {
            setListIndex(i);
            return;
        }
}

// ---------------------------------------------------------------- DirListBox

DirListBox::DirListBox(Container& parent, std::string name)
    : Control(parent, std::move(name), new QListWidget),
      list_(static_cast<QListWidget*>(widget())) {
    setBackColor(vbWindowBackground);
    watch(list_->viewport());
    std::error_code ec;
    path_ = fs::current_path(ec).string();
    rebuild();
    QObject::connect(list_, &QListWidget::itemDoubleClicked, context(),
                     [this](QListWidgetItem* it) {
                         if (!acceptsInput()) return;
                         int row = list_->row(it);
                         // The rows show the ancestors first, then the subdirectories. For
                         // "/usr/lib" there are three ancestors, so row 1 is "/usr" and row 4 is
                         // subdirs_[1].
                         int na = static_cast<int>(ancestors_.size());
                         std::string target = row < na ? ancestors_[row] : subdirs_[row - na];
                         setPath(target);
                     });
}
// Rebuilds both the path vectors and the rows. The vectors hold full paths, from the root down to
// path_ itself, and the rows show only the last part of each.
void DirListBox::rebuild() {
    ancestors_.clear();
    subdirs_.clear();
    fs::path p(path_);
    for (fs::path a = p; !a.empty(); a = a.parent_path()) {
        ancestors_.insert(ancestors_.begin(), a.string());
        // The root is its own parent, so without this stop the loop would never end.
        if (a == a.parent_path()) break;
    }
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) subdirs_.push_back(it->path().string());
    }
    std::sort(subdirs_.begin(), subdirs_.end(), lessNoCase);
    QSignalBlocker b(list_);
    list_->clear();
    int depth = 0;
    for (auto& a : ancestors_) {
        std::string label = fs::path(a).filename().string();
        // A root such as "/" has no file name part, so its whole path is shown.
        if (label.empty()) label = a;
        // Two spaces for each level: in "/usr/lib" the root has none, "usr" two, "lib" four, and
        // the subdirectories below get six.
        list_->addItem(QString(depth++ * 2, ' ') + toQt(label));
    }
    for (auto& s : subdirs_)
        list_->addItem(QString(depth * 2, ' ') + toQt(fs::path(s).filename().string()));
    listIndex_ = -1;
    // The last ancestor is path_ itself, so the open folder is the current row.
    list_->setCurrentRow(static_cast<int>(ancestors_.size()) - 1);
}
// Index -1 is the open folder, lower ones climb towards the root, and those from 0 are
// subdirectories. In "/usr/lib", -2 gives k = 1, which is "/usr"; -4 gives k = -1, beyond the
// root, and an empty text.
std::string DirListBox::List(int i) const {
    if (i == -1) return path_;
    if (i < -1) {
        int k = static_cast<int>(ancestors_.size()) - 1 + i + 1;
        return k >= 0 ? ancestors_[k] : "";
    }
    if (i >= ListCount()) return "";
    return subdirs_[i];
}
void DirListBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) throw VbError(380, "Invalid property value");
    listIndex_ = i;
    QSignalBlocker b(list_);
    // Index -1 falls on the last ancestor, the open folder, and 0 on the row after it.
    list_->setCurrentRow(static_cast<int>(ancestors_.size()) + i);
}
void DirListBox::setPath(const std::string& v) {
    std::error_code ec;
    if (!fs::is_directory(v, ec)) throw VbError(76, "Path not found");
    // Resolves links and dots first, so another spelling of the open folder, such as "/usr/./lib"
    // for "/usr/lib", raises no Change. If that fails, the path is taken as given.
    fs::path canon = fs::weakly_canonical(v, ec);
    std::string np = ec ? v : canon.string();
    if (np == path_) return;
    path_ = np;
    rebuild();
    Change();
}
void DirListBox::Refresh() {
    // Reads the same folder again; the chosen subdirectory is dropped and no Change is raised.
    rebuild();
}

// ---------------------------------------------------------------- DriveListBox

DriveListBox::DriveListBox(Container& parent, std::string name)
    : Control(parent, std::move(name), new QComboBox) {
    auto* c = static_cast<QComboBox*>(widget());
    // The box has this single root entry, and no handler is connected to it here.
    c->addItem("/");
}

}  // namespace forms
