// Reading IDF files entry by entry: the document as a list of entries made from the XML
// parser's events, attributes, quantities, arrays and numbers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "idf/src/tables.hpp"

namespace sarnow::core {

// ---- the IDF file being read ----

struct Attribute {
    std::string name;   // as written: prefix:local, and xmlns or xmlns:prefix for declarations
    std::string value;  // as XML gives it, white space at either end off
};

// One entry of the document, built from the parser's events. An element that holds no element
// is one whole entry with all its text; an element that holds elements opens with the text
// before its first child and closes with an entry of its own.
struct XmlEntry {
    enum class Kind : unsigned char { Whole, Open, Close };
    // The namespace of the element, by the URI its prefix or default declaration binds it to.
    enum class Space : unsigned char { Idf, Engine, Other, None };
    Kind kind = Kind::Whole;
    Space space = Space::Idf;
    unsigned long line = 0;  // of the tag
    // The local name in the IDF namespace or in none, qvr:local in the engine's, and
    // prefix:local (or {uri}local without a prefix) in another.
    std::string tag;
    std::vector<Attribute> attributes;
    std::string content;  // white space at either end off
    // Text that stands in the parent before this entry, after the closing tag of the sibling
    // `after`: text among elements, which only a group of another namespace may hold.
    std::string stray;
    std::string after;
};

// The document is parsed whole as it opens, by the XML parser, into a list of entries that
// every walk of the library reads alike. What the parser refuses gives no entries: the first
// read fails with its message, naming the line.
class IdfFile {
  public:
    // False when the file cannot be read (also after a case-blind search of its folder for a
    // name that does not exist as given).
    bool open(std::string_view name);
    // The same for a document held in memory; the name is that of the file it stands for.
    bool open_text(std::string_view text);
    void close();
    bool is_open() const { return open_; }
    void rewind() { next_ = 0; }
    enum class Read { Record, End, Failure };
    // The next entry, or the end of the document; Failure when the document is no XML (the
    // message is then in IDF_ERROR).
    Read read(const XmlEntry*& entry);
    // The entry read last, or nullptr.
    const XmlEntry* current() const { return current_; }

    // While the unit is held, the entries of the file it opened are kept when it is closed
    // and taken again when it opens the same name, until the hold ends: the validator reads
    // every sample of one file, each in several passes, and parses it only once.
    void hold();
    void end_hold();
    bool held() const { return held_; }
    // Changes whenever the entries are dropped or made anew.
    unsigned long generation() const { return generation_; }
    // The number of the next entry, and a return to a number had from it.
    size_t position() const { return next_; }
    void seek(size_t record) { next_ = std::min(record, entries_.size()); }

  private:
    void drop();
    void parse(std::string_view data);
    std::vector<XmlEntry> entries_;
    const XmlEntry* current_ = nullptr;
    std::string fault_;  // why the document is refused: its message
    size_t next_ = 0;
    bool open_ = false;
    bool held_ = false;
    bool kept_ = false;  // entries of held_name_ are kept
    std::string held_name_;
    unsigned long generation_ = 0;
};

extern IdfFile UNIT_IDF;  // the one file unit of the library

// A namespace URI set in the environment, else the one built in.
std::string namespace_setting(const char* variable, const char* built_in);
// A namespace URI without its one trailing slash: one URI, written with or without it. A URI
// of two or more trailing slashes keeps all but one, and so names another namespace.
std::string_view without_slash(std::string_view s);
// The IDF and the engine namespace URIs, without a trailing slash.
std::string idf_namespace_uri();
std::string engine_namespace_uri();

// What the XML parser finds wrong with a document, naming its line; empty when it is
// well-formed.
std::string xml_fault(std::string_view text);

// Resolves a name case-blind within its folder when it does not exist as given.
std::string resolve_case_blind(const std::string& path);

// ---- the entry being read ----
// ENTRYTEXT_IDF is the entry as a short text for messages: its tag, attributes and the start of
// its content.
extern std::string ENTRYTEXT_IDF;
extern std::string TAG_IDF;
extern std::string CONTENT_IDF;
// A whole entry also opens (it is an element like any other); only the closing entry of an
// element that holds elements closes.
extern bool ENTRYWHOLE_IDF, ENTRYOPENS_IDF, ENTRYCLOSES_IDF;
// The entry is an element of another namespace: one whole entry that every walk reads past.
// An element of the engine's namespace that is not in the table is one too.
extern bool ENTRYFOREIGN_IDF;
// The entry is the idf element of the IDF namespace.
extern bool ENTRYISROOT_IDF;
extern int32_t NTAG_IDF;

void READ_NEXT_ENTRY_IDF();
bool IS_TAG_OPEN_IDF(std::string_view name);

// The open-tag stack; depth k at [k-1]. It grows as deep as the file nests.
void push_open_tag(const std::string& tag, const std::string& prefix);
void pop_open_tag();
// Name at depth k, blank above the root or beyond the innermost tag.
std::string open_tag(int32_t k);
std::string innermost_prefix();
void start_stack(const char* root);

// ---- attributes, quantities, arrays ----
extern std::vector<Attribute> ATTRIBUTES_IDF;  // also spelt ATTRIBUTENAMES_IDF/VALUES
extern int32_t NATTRIBUTES_IDF;
extern int32_t NVALUES_IDF;
extern idf_quantity QUANTITY_IDF;

void GET_ATTRIBUTES_IDF();
// The value of the named attribute, or the failure "idf_attribute ... not found".
bool GET_ATTRIBUTE_IDF(std::string_view name, std::string& value);
void READ_IDF_REALQUANTITY();
void GET_NDATAPOINTS_INTAG_IDF();
bool GET_REAL_ARRAY_INTAG_IDF(std::vector<float>& values);
// False, with the message of text_fits, for a word longer than `length`.
bool GET_CHARACTER_ARRAY_INTAG_IDF(std::vector<std::string>& values, size_t length);

// Numbers, read alike by the reader and the validator. A number is one word: a sign, digits
// with or without a point, and an exponent with E or D; white space around it is passed
// over, and a text of nothing else keeps the default. Anything more (a second value, a
// decimal comma, a letter), Infinity, NaN and a real beyond single precision is no number.
bool read_real(std::string_view text, float& value);
bool read_integer(std::string_view text, int32_t& value);
// One word of a real array, by the same rules.
bool number_word(std::string_view word, float& value);
// Free-form reading of the first text value: ends at a blank, comma or slash; quotes or
// apostrophes keep blanks.
std::string free_form_text(std::string_view text);

std::string trim(std::string_view s);
std::string first_chars(std::string_view s, size_t n);  // cut to n, then trimmed

// A value that has no place in the tree: "tag <tag> has no place in the
// document tree, in entry <first 100 characters of the entry>".
void fail_no_place();

// "error reading number in tag <tag> with content <first 100 characters>"
void fail_number(std::string_view tag, std::string_view content);

// Whether a text fits the field of `width` characters it is stored in. A longer text is
// refused, not cut (a cut "proton" would be read as another particle): "text in <what> with
// content <first 100 characters> is longer than <width> characters", where `what` is "tag
// <tag>" or "attribute <name> of tag <tag>".
bool text_fits(std::string_view value, size_t width, std::string_view what);
inline bool text_fits(std::string_view value, size_t width) {
    return text_fits(value, width, "tag " + trim(TAG_IDF));
}

}  // namespace sarnow::core
