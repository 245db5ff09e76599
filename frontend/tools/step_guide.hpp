#pragma once
// The step-by-step guide: a text of comma-separated items read page by page, pages ended by
// the item "[next]". The guide keeps its own read position; Back reads it again from the
// start.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Mod {

// The items of a guide text: an item ends at a comma or at a line end (LF, CR LF or CR),
// blanks before it are dropped, an unquoted item loses its trailing blanks, an item in double
// quotes keeps its commas and loses the quotes; an empty line gives one empty item.
std::vector<std::string> GuideItems(const std::string& text);

// The guide file of the engine directory, found without regard to case.
std::string GuidePath();

class StepGuide {
  public:
    // Opens the file and reads page 1; false when it cannot be read (nothing shown).
    bool Open(const std::string& path);
    // The next page; false (nothing changed) at the end of the file or when not open.
    bool Next();
    // The page before, read again from the start of the file; false (nothing changed) on
    // page 1 or when the file cannot be read again.
    bool Back();
    void Close() { items_.reset(); }
    bool isOpen() const { return items_.has_value(); }

    const std::vector<std::string>& Lines() const { return lines_; }
    std::int16_t Page() const { return page_; }

  private:
    void readPage();
    bool atEnd() const { return !items_ || pos_ >= items_->size(); }

    std::string path_;
    std::optional<std::vector<std::string>> items_;
    std::size_t pos_ = 0;
    std::vector<std::string> lines_;
    std::int16_t page_ = 1;
};

// What Copy puts on the clipboard: a line feed before every line.
std::string GuideCopyText(const std::vector<std::string>& lines);

}  // namespace Mod
