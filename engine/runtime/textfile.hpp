#pragma once
// Line-oriented text input. The whole file is read into memory when it is opened; lines are
// handed out as views into that buffer, so they stay valid as long as the TextFile lives.
// LF, CRLF and CR all end a line; the bytes of a line are kept as they are. A last line without
// a line end still counts as a line; an empty file has no lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

class TextFile {
  public:
    TextFile() = default;

    // Opens `path` and reads it whole. False (and an empty file) when it can't be read.
    bool open(const std::string& path);

    // A file over text held in memory; `name` stands in for the path in messages.
    static TextFile from_string(std::string name, std::string text);

    bool is_open() const noexcept { return open_; }
    void close();

    // The path (or the name given to from_string), for messages.
    const std::string& name() const noexcept { return name_; }

    // The next line without its line end; false at the end of the file.
    bool next_line(std::string_view& line);

    // A whole-line read: the next line copied into `line`; false (line unchanged) at the end.
    bool read_line(std::string& line);

    // True when no line is left to read.
    bool eof() const noexcept { return pos_ >= data_.size(); }

    // 1-based number of the line read last; 0 before the first read.
    int line_number() const noexcept { return line_no_; }

    // The line read last (empty before the first read).
    std::string_view current_line() const noexcept { return current_; }

    // Back to the first line.
    void rewind();

    // Steps back over the line read last, so that it is read again. Only one step is kept:
    // false when there is nothing to step back over.
    bool backspace();

  private:
    std::string name_;
    std::string data_;
    std::size_t pos_ = 0;
    std::size_t prev_pos_ = 0;
    bool can_backspace_ = false;
    bool open_ = false;
    int line_no_ = 0;
    std::string_view current_;
};

// Splits text into lines by the same rules as TextFile.
std::vector<std::string> split_lines(std::string_view text);

// Reads every line of the file at `path` into `lines` (replacing its contents); false when the
// file can't be read.
bool read_all_lines(const std::string& path, std::vector<std::string>& lines);

}  // namespace qvr
