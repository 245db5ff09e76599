/*
 * Splits the guide text into one flat list of items and walks it with a single read position,
 * gathering items into the current page up to a page mark or the end. Going forward carries on
 * from that position. Going back reads the file again and counts marks from the start, because no
 * page starts are remembered.
 */
#include "frontend/tools/step_guide.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"

namespace Mod {

namespace {

constexpr const char* kPageEnd = "[next]";

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The items of one line (at least one).
void lineItems(const std::string& line, std::vector<std::string>& out) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && blank(line[i])) ++i;
        std::string item;
        bool comma = false;
        if (i < n && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                // Without a closing quote the rest of the line is one item, commas and trailing
                // blanks included.
                item = line.substr(i + 1);
                i = n;
            } else {
                item = line.substr(i + 1, close - i - 1);
                i = close + 1;
                // What follows the closing quote up to the comma is not part of any item.
                const std::size_t next = line.find(',', i);
                comma = next != std::string::npos;
                i = comma ? next + 1 : n;
            }
        } else {
            const std::size_t next = line.find(',', i);
            comma = next != std::string::npos;
            item = line.substr(i, (comma ? next : n) - i);
            while (!item.empty() && blank(item.back())) item.pop_back();
            i = comma ? next + 1 : n;
        }
        // Stored before the comma test, so a line ending in a comma gives a last empty item: "a,"
        // yields "a" and "".
        out.push_back(item);
        if (!comma) return;
    }
}

}  // namespace

std::vector<std::string> GuideItems(const std::string& text) {
    std::vector<std::string> items;
    for (const std::string& line : platform::splitLines(text)) lineItems(line, items);
    return items;
}

std::string GuidePath() {
    return platform::resolveCase(platform::joinPath(PathQVR, "stepbystep.txt"));
}

bool StepGuide::Open(const std::string& path) {
    path_ = path;
    lines_.clear();
    page_ = 1;
    pos_ = 0;
    // Dropped before the read, so a failed open leaves the guide closed even if another was open.
    items_.reset();
    const auto text = platform::readText(path);
    if (!text) return false;
    items_ = GuideItems(*text);
    readPage();
    return true;
}

// Adds to lines_, so callers clear it first. The mark is consumed but not shown.
void StepGuide::readPage() {
    while (!atEnd()) {
        const std::string& item = (*items_)[pos_++];
        if (item == kPageEnd) return;
        lines_.push_back(item);
    }
}

bool StepGuide::Next() {
    if (atEnd()) return false;
    lines_.clear();
    ++page_;
    readPage();
    return true;
}

bool StepGuide::Back() {
    if (page_ < 2 || !items_) return false;
    // Read before anything changes, so a failure keeps the current page.
    const auto text = platform::readText(path_);
    if (!text) return false;
    items_ = GuideItems(*text);
    pos_ = 0;
    lines_.clear();
    --page_;
    // From page 3 the target is 2: one mark is skipped. From page 2 none is.
    int count = 1;
    while (count < page_ && !atEnd())
        if ((*items_)[pos_++] == kPageEnd) ++count;
    readPage();
    return true;
}

std::string GuideCopyText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n" + l;
    return text;
}

}  // namespace Mod
