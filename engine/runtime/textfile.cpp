#include "engine/runtime/textfile.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qvr {

namespace {

// Finds the line starting at `pos` in `data`: sets `end` to the end of its text and returns
// the start of the following line.
std::size_t scan_line(std::string_view data, std::size_t pos, std::size_t& end) {
    const char* base = data.data();
    const std::size_t n = data.size();
    std::size_t i = pos;
    while (i < n) {
        const char c = base[i];
        if (c == '\n' || c == '\r') break;
        ++i;
    }
    end = i;
    if (i >= n) return n;
    if (base[i] == '\r' && i + 1 < n && base[i + 1] == '\n') return i + 2;
    return i + 1;
}

}  // namespace

bool TextFile::open(const std::string& path) {
    close();
    name_ = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The size is only a hint: the file is read in chunks until its end, so that a file that
    // changes while it is read, or one whose size is unknown, still reads correctly.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size < (std::uintmax_t{1} << 32)) data_.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        data_.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        data_.clear();
        return false;
    }
    open_ = true;
    return true;
}

TextFile TextFile::from_string(std::string name, std::string text) {
    TextFile f;
    f.name_ = std::move(name);
    f.data_ = std::move(text);
    f.open_ = true;
    return f;
}

void TextFile::close() {
    data_.clear();
    data_.shrink_to_fit();
    open_ = false;
    rewind();
}

bool TextFile::next_line(std::string_view& line) {
    if (pos_ >= data_.size()) {
        can_backspace_ = false;
        return false;
    }
    std::size_t end = 0;
    const std::size_t next = scan_line(data_, pos_, end);
    current_ = std::string_view(data_).substr(pos_, end - pos_);
    prev_pos_ = pos_;
    can_backspace_ = true;
    pos_ = next;
    ++line_no_;
    line = current_;
    return true;
}

bool TextFile::read_line(std::string& line) {
    std::string_view v;
    if (!next_line(v)) return false;
    line.assign(v);
    return true;
}

void TextFile::rewind() {
    pos_ = 0;
    prev_pos_ = 0;
    can_backspace_ = false;
    line_no_ = 0;
    current_ = {};
}

bool TextFile::backspace() {
    if (!can_backspace_) return false;
    pos_ = prev_pos_;
    can_backspace_ = false;
    --line_no_;
    current_ = {};
    return true;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = 0;
        const std::size_t next = scan_line(text, pos, end);
        lines.emplace_back(text.substr(pos, end - pos));
        pos = next;
    }
    return lines;
}

bool read_all_lines(const std::string& path, std::vector<std::string>& lines) {
    TextFile f;
    if (!f.open(path)) return false;
    lines.clear();
    std::string_view line;
    while (f.next_line(line)) lines.emplace_back(line);
    return true;
}

}  // namespace qvr
