#pragma once
// List and combo boxes and the file, directory and drive lists. Items count from 0,
// ListIndex -1 means no selection; removing the selected item or clearing the list
// leaves -1 and raises nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/forms/control.hpp"

class QListWidget;
class QComboBox;

namespace forms {

// Items and the selection, shared by the list and the combo box.
class ListItems {
  public:
    int ListCount() const { return static_cast<int>(items_.size()); }
    // An index past the end reads "" as on Windows; a negative one is an error.
    std::string List(int i) const;
    std::int32_t ItemData(int i) const;
    void setItemData(int i, std::int32_t v);
    int NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }

  protected:
    // Returns the position the item took.
    int insert(const std::string& item, int index);
    void erase(int i);
    void checkIndex(int i) const;

    std::vector<std::string> items_;
    std::vector<std::int32_t> data_;
    std::vector<bool> selected_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    bool sorted_ = false;
};

class ListBox : public Control, public ListItems {
  public:
    // style 1 shows a check box per item, whose state is Selected.
    ListBox(Container& parent, std::string name, bool sorted = false, int multiSelect = 0,
            int style = 0);

    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int i);
    void Clear();
    void setList(int i, const std::string& v);
    int ListIndex() const { return listIndex_; }
    void setListIndex(int i);
    bool Selected(int i) const;
    void setSelected(int i, bool v);
    int SelCount() const;
    int MultiSelect() const { return multiSelect_; }
    int Style() const { return style_; }
    int TopIndex() const;
    void setTopIndex(int i);
    std::string Text() const { return listIndex_ >= 0 ? items_[listIndex_] : std::string(); }

    Event<int> ItemCheck;

  protected:
    bool filterEvent(QObject* watched, QEvent* ev) override;
    void rebuild();
    void showSelection();
    QListWidget* list_;

  private:
    void userRow(int row);
    void userSelection();
    void userCheck(int row);
    int multiSelect_;
    int style_;
    // A press on a row of a check-box list: its Click waits for the release, which may
    // also toggle the row's check mark (one Click, after ItemCheck).
    bool pressing_ = false, rowPending_ = false, releasing_ = false;
    bool focusing_ = false;
};

class ComboBox : public Control, public ListItems {
  public:
    // style 0 drop-down combo (editable), 1 simple combo (editable), 2 drop-down list.
    ComboBox(Container& parent, std::string name, int style = 0, bool sorted = false);

    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int i);
    void Clear();
    void setList(int i, const std::string& v);
    int ListIndex() const { return listIndex_; }
    void setListIndex(int i);
    std::string Text() const { return text_; }
    void setText(const std::string& v);
    int Style() const { return style_; }
    bool Locked() const { return locked_; }
    void setLocked(bool v);
    // The caret in the edit part (0 before the first character); a list-only box has none
    // and reads 0.
    int SelStart() const;
    void setSelStart(int v);

    Event<> Change;
    // The user scrolled the open drop-down list (its scroll bar or the wheel); code that
    // moves the list, and a selection that brings an item into view, raise nothing.
    Event<> Scroll;

  protected:
    bool filterEvent(QObject* watched, QEvent* ev) override;

  private:
    void rebuild();
    void showSelection();
    QComboBox* combo_;
    int style_;
    std::string text_;
    bool locked_ = false;
};

// Case-blind match of a name against patterns with * and ? joined by ";".
bool matchesPattern(const std::string& name, const std::string& patterns);

class FileListBox : public ListBox {
  public:
    FileListBox(Container& parent, std::string name);
    const std::string& Path() const { return path_; }
    void setPath(const std::string& v);
    const std::string& Pattern() const { return pattern_; }
    void setPattern(const std::string& v);
    std::string FileName() const { return Text(); }
    // Selects the file of that name when it is listed; a folder or pattern part goes to
    // Path or Pattern.
    void setFileName(const std::string& v);
    // Reads the folder again.
    void Refresh();

    Event<> PathChange;
    Event<> PatternChange;

  private:
    std::string path_;
    std::string pattern_ = "*.*";
};

// The current folder and its sub-folders: List(-1) is Path, List(0..) its sub-folders.
class DirListBox : public Control {
  public:
    DirListBox(Container& parent, std::string name);
    const std::string& Path() const { return path_; }
    void setPath(const std::string& v);
    int ListCount() const { return static_cast<int>(subdirs_.size()); }
    std::string List(int i) const;
    int ListIndex() const { return listIndex_; }
    void setListIndex(int i);
    void Refresh();

    Event<> Change;

  private:
    void rebuild();
    QListWidget* list_;
    std::string path_;
    std::vector<std::string> ancestors_;
    std::vector<std::string> subdirs_;
    int listIndex_ = -1;
};

// One file system, one root: the drive is always "/".
class DriveListBox : public Control {
  public:
    DriveListBox(Container& parent, std::string name);
    std::string Drive() const { return "/"; }
    void setDrive(const std::string&) {}
    int ListCount() const { return 1; }
    std::string List(int i) const { return i == 0 ? "/" : ""; }
    int ListIndex() const { return 0; }

    Event<> Change;
};

}  // namespace forms
