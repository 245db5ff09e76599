/*
 * Finds out why a table line does not read as a point and whether later lines still do. Every test
 * puts the text into a one-line TextFile and gives it to ListReader, so the verdict follows the
 * same free-format rules as a table read and never takes values from a following line.
 */
#include "engine/input/table_lines.hpp"

#include <vector>

#include "engine/runtime/listread.hpp"

namespace qvr {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line as a free-format read separates them: blanks, tabs and commas.
std::vector<std::string_view> words_of(std::string_view line) {
    // Runs of separators count as one, so "1.0,, 2.0" gives two words and an empty field leaves no
    // trace.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (is_blank(line[i]) || line[i] == ',')) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]) && line[i] != ',') ++i;
        // Separators at the end of the line leave i equal to start, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <class T>
bool reads_as(std::string_view word) {
    TextFile one = TextFile::from_string("word", std::string(word));
    T v{};
    return ListReader(one).try_read(v) == ReadStatus::Ok;
}

}  // namespace

bool reads_as_point(std::string_view line, PointShape shape) {
    // One line alone: a read that needs more values than it holds meets the end of the text.
    TextFile one = TextFile::from_string("line", std::string(line));
    std::vector<float> reals(static_cast<std::size_t>(shape.reals));
    std::vector<std::int32_t> integers(static_cast<std::size_t>(shape.integers));
    return ListReader(one).try_read(reals, integers) == ReadStatus::Ok;
}

std::string point_fault(std::string_view line, PointShape shape) {
    const std::vector<std::string_view> words = words_of(line);
    const int values = shape.reals + shape.integers;
    // Looks only at the words a point needs; text after them cannot be the fault.
    for (int k = 0; k < values && k < static_cast<int>(words.size()); ++k) {
        const std::string word(words[static_cast<std::size_t>(k)]);
        if (k < shape.reals) {
            if (!reads_as<float>(word)) return word + " does not read as a number";
        } else if (!reads_as<std::int32_t>(word)) {
            // With two reals and one integer, "1 2 1.0" fails at the third word: it does not read
            // as an integer but does as a real, so the message blames the fit switch.
            if (reads_as<float>(word)) return "the fit switch " + word + " is not a whole number";
            return word + " does not read as a number";
        }
    }
    // Reached when each word present reads by itself, as for "1.5" where two values are needed.
    return "it does not read as " + std::to_string(values) + " numbers";
}

int next_point_line(TextFile& file, int after, PointShape shape,
                    const std::function<bool(std::string_view)>& closes) {
    file.rewind();
    std::string_view line;
    while (file.next_line(line)) {
        // Lines up to `after` are skipped before `closes` is asked, so a closing line among them
        // does not end the search.
        if (file.line_number() <= after) continue;
        // Asked before the point test, so a line that satisfies both ends the data. An empty
        // function means that no line closes the table.
        if (closes && closes(line)) return 0;
        if (reads_as_point(line, shape)) return file.line_number();
    }
    return 0;
}

std::string table_line_ref(const std::string& what, int line_no, std::string_view line) {
    bool blank = true;
    for (const char c : line) blank = blank && is_blank(c);
    const std::string at = what + ", line " + std::to_string(line_no);
    return blank ? at + " is blank" : at + ": " + std::string(line);
}

}  // namespace qvr
