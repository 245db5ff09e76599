// Writing IDF files: the tag writer, the number forms it uses, the xy data
// block step shared by every group that carries a table of points, and the
// check that a count does not reach past its list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "idf/src/core.hpp"

namespace sarnow::core {

// ---- number and text forms ----
// " 0.1500000E+01": the E14.7 form, or eight or nine digits for a value that seven do not hold
std::string e14_7(float v);
std::string integer_field(int32_t n);  // " 5", "10", " -7"
std::string escape_content(std::string_view s);
std::string escape_attribute(std::string_view s);
// A tree text as the writer sees it: zero bytes count as blanks, then
// left-adjusted and trimmed.
std::string written_text(std::string_view s);
template <int N>
std::string written_text(const Text<N>& t) {
    return written_text(t.view());
}

// ---- the tag writer ----
// The file is gathered in `unit` and reaches the disk only when complete.
struct TagAttributes {
    std::vector<std::string> names = std::vector<std::string>(20);
    std::vector<std::string> values = std::vector<std::string>(20);
    int32_t count = 0;
};

void IDF_OPENTAG(std::string& unit, int32_t level, std::string_view tag,
                 const TagAttributes& attributes);
void IDF_CLOSETAG(std::string& unit, int32_t level, std::string_view tag);
void IDF_NOATTRIBUTES(TagAttributes& attributes);
void IDF_WRITETAGWITHCONTENT_STRING(std::string& unit, int32_t level, std::string_view tag,
                                    const TagAttributes& attributes, std::string_view content,
                                    bool write_empty);
void IDF_WRITETAGWITHCONTENT_INTEGER(std::string& unit, int32_t level, std::string_view tag,
                                     const TagAttributes& attributes, int32_t value,
                                     bool write_empty);
void IDF_WRITETAGWITHCONTENT_REAL(std::string& unit, int32_t level, std::string_view tag,
                                  const TagAttributes& attributes, float value, bool write_empty);
void IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(std::string& unit, int32_t level,
                                                    std::string_view tag, const idf_quantity& q,
                                                    bool write_empty);
void IDF_WRITETAGWITHCONTENT_DATETIME(std::string& unit, int32_t level, std::string_view tag,
                                      const TagAttributes& attributes, int32_t year, int32_t month,
                                      int32_t day, int32_t hour, int32_t minute, int32_t second,
                                      int32_t unused);
void IDF_WRITEARRAY_REAL(std::string& unit, int32_t level, const float* values, int32_t n);
void IDF_WRITEARRAY_STRING(std::string& unit, int32_t level, const std::vector<std::string>& texts,
                           int32_t n);
void IDF_WRITEARRAY_REALASINTEGER(std::string& unit, int32_t level, const float* values, int32_t n);
void IDF_WRITE_STRINGPLUSSPACE(std::string& unit, int32_t unused, std::string_view text);

// ---- counts against lists ----
// A count that reaches past its list ends the call with
// "list <path> holds fewer entries than its count".
struct ListShort {
    std::string path;
};
template <class T>
void check_list(const List<T>& list, int32_t n, const std::string& path) {
    if (n < 1) return;
    if (!list.is_allocated() || list.size < n) throw ListShort{path};
}
void fail_list_short(const ListShort& s);

// A text that holds a character XML cannot carry (a control character, bytes that are no
// UTF-8) ends the write with "text <text> holds a character that XML cannot carry".
struct TextRefused {
    std::string text;
};
void fail_text_refused(const TextRefused& t);

// A record that the written file would not begin again (a structure layer without a
// thickness above 0 that holds values) ends the write with its message.
struct RecordRefused {
    std::string message;
};

// ---- the document writer's own state ----
// The writer's shorthand for one tag line with no attributes.
class DocWriter {
  public:
    std::string unit;
    TagAttributes attributes;
    bool write_empty = false;

    void open(int32_t level, std::string_view tag) { IDF_OPENTAG(unit, level, tag, attributes); }
    void close(int32_t level, std::string_view tag) { IDF_CLOSETAG(unit, level, tag); }
    void text(int32_t level, std::string_view tag, std::string_view content) {
        IDF_WRITETAGWITHCONTENT_STRING(unit, level, tag, attributes, written_text(content),
                                       write_empty);
    }
    template <int N>
    void text(int32_t level, std::string_view tag, const Text<N>& t) {
        text(level, tag, t.view());
    }
    void integer(int32_t level, std::string_view tag, int32_t v) {
        IDF_WRITETAGWITHCONTENT_INTEGER(unit, level, tag, attributes, v, write_empty);
    }
    void quantity(int32_t level, std::string_view tag, const idf_quantity& q,
                  bool even_zero = false) {
        IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(unit, level, tag, q,
                                                       write_empty || even_zero);
    }
    // A group of contents that may all be left out: `body` writes them, and a group that got
    // none is left out too. The reader takes an empty group for none, so the tree it read
    // back would otherwise be written without it.
    template <class Body>
    void group(int32_t level, std::string_view tag, Body&& body) {
        const size_t start = unit.size();
        open(level, tag);
        const size_t inside = unit.size();
        body();
        if (unit.size() == inside)
            unit.resize(start);
        else
            close(level, tag);
    }
    void reals(int32_t level, std::string_view tag, const idf_real_list& l, int32_t n,
               const std::string& path);
    void texts(int32_t level, std::string_view tag, const idf_text20_list& l, int32_t n,
               const std::string& path);
};

// The kinds of the xy data block: which axis groups and arrays it has.
enum class BlockKind { XY, Line, LineEfficiency, ArraysOnly };

// Writes the axis groups at L+1 and, when n >= 1, the arrays at level a.
// `path` names the block in messages (it ends in "%").
void write_block(DocWriter& w, const idf_xydata& b, BlockKind kind, int32_t level_group,
                 int32_t level_arrays, int32_t n, const std::string& path);

}  // namespace sarnow::core

namespace sarnow::core {
// One layer group at `level`; `path` names its list in messages.
void write_layer(DocWriter& w, int32_t level, const idf_layer& layer, const std::string& path);
std::string document_text();
}  // namespace sarnow::core
