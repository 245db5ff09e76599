// The IDF document as entries made from the XML parser's events, and the operations on the
// attributes and contents of data tags.
#include "idf/src/entries.hpp"

#include <dirent.h>
#include <expat.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace sarnow::core {

IdfFile UNIT_IDF;

std::string ENTRYTEXT_IDF;
std::string TAG_IDF;
std::string CONTENT_IDF;
bool ENTRYWHOLE_IDF = false, ENTRYOPENS_IDF = false, ENTRYCLOSES_IDF = false;
bool ENTRYFOREIGN_IDF = false, ENTRYISROOT_IDF = false;
int32_t NTAG_IDF = 0;

std::vector<Attribute> ATTRIBUTES_IDF;
int32_t NATTRIBUTES_IDF = 0;
int32_t NVALUES_IDF = 0;
idf_quantity QUANTITY_IDF;

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string();
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string first_chars(std::string_view s, size_t n) {
    return trim(s.substr(0, n));
}

std::string namespace_setting(const char* variable, const char* built_in) {
    const char* env = std::getenv(variable);
    return env && *env ? std::string(env) : std::string(built_in);
}

std::string_view without_slash(std::string_view s) {
    if (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

std::string idf_namespace_uri() {
    return std::string(
        without_slash(namespace_setting("SARNOW_IDF_NAMESPACE_URI", SARNOW_IDF_NAMESPACE_URI)));
}

std::string engine_namespace_uri() {
    return std::string(without_slash(
        namespace_setting("SARNOW_ENGINE_NAMESPACE_URI", SARNOW_ENGINE_NAMESPACE_URI)));
}

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// White space of XML off at either end.
std::string without_space(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool is_directory(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- the parser's events as entries ----

// Names come from the parser as "uri<sep>local<sep>prefix" (or the local name alone where no
// namespace applies). U+0001 can stand in no XML document, so it parts them safely.
constexpr char kSeparator = '\x01';

std::string written_name(const char* name) {
    const char* first = std::strchr(name, kSeparator);
    if (!first) return name;
    const char* local = first + 1;
    const char* second = std::strchr(local, kSeparator);
    if (!second) return local;
    return std::string(second + 1) + ":" + std::string(local, second);
}

// An element is told by the URI its name is bound to, not by the prefix it is written with: a
// tag of the table under any prefix bound to the IDF namespace is that tag, and one whose
// default namespace is another is of that other namespace.
struct ElementName {
    std::string tag;
    XmlEntry::Space space;
};

class Builder {
  public:
    Builder(std::vector<XmlEntry>& out, XML_Parser parser)
        : out_(out),
          parser_(parser),
          idf_uri_(idf_namespace_uri()),
          engine_uri_(engine_namespace_uri()) {}

    static void XMLCALL start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Builder*>(self)->on_start(name, attributes);
    }
    static void XMLCALL end(void* self, const XML_Char*) { static_cast<Builder*>(self)->on_end(); }
    static void XMLCALL text(void* self, const XML_Char* s, int len) {
        auto* b = static_cast<Builder*>(self);
        if (b->skipped_ <= 1) b->text_.append(s, static_cast<size_t>(len));
    }
    static void XMLCALL declaration(void* self, const XML_Char* prefix, const XML_Char* uri) {
        auto* b = static_cast<Builder*>(self);
        if (b->skipped_ > 0) return;
        b->declarations_.push_back(
            {prefix ? "xmlns:" + std::string(prefix) : std::string("xmlns"), uri ? uri : ""});
    }
    // A reference to an entity that the document does not declare in itself: its text is not
    // there to be read, and leaving it out would read another value.
    static void XMLCALL skipped(void* self, const XML_Char* name, int) {
        auto* b = static_cast<Builder*>(self);
        b->fault_ = "entity " + std::string(name) + " is not declared";
        b->fault_line_ = XML_GetCurrentLineNumber(b->parser_);
        XML_StopParser(b->parser_, XML_FALSE);
    }

    // XML 1.0 gives a version of the form "1." and digits; a document of another version is
    // not one that this parser reads as its author meant it.
    static void XMLCALL xml_declaration(void* self, const XML_Char* version, const XML_Char*, int) {
        if (!version) return;  // a text declaration: it gives no version of its own
        const std::string_view v(version);
        const bool one = v.size() > 2 && v.substr(0, 2) == "1." &&
                         v.find_first_not_of("0123456789", 2) == std::string_view::npos;
        if (one) return;
        auto* b = static_cast<Builder*>(self);
        b->fault_ =
            "the XML declaration gives version " + std::string(v) + ", not 1. followed by digits";
        b->fault_line_ = XML_GetCurrentLineNumber(b->parser_);
        XML_StopParser(b->parser_, XML_FALSE);
    }

    const std::string& fault() const { return fault_; }
    unsigned long fault_line() const { return fault_line_; }

  private:
    void on_start(const XML_Char* name, const XML_Char** attributes) {
        if (skipped_ > 0) {
            ++skipped_;
            return;
        }
        if (pending_) {
            // the parent holds an element: it opens, with the text before it
            pending_->kind = XmlEntry::Kind::Open;
            pending_->content = without_space(text_);
            out_.push_back(std::move(*pending_));
            pending_.reset();
        }
        XmlEntry e;
        e.line = XML_GetCurrentLineNumber(parser_);
        ElementName n = element_name(name);
        e.tag = std::move(n.tag);
        e.space = n.space;
        e.attributes = std::move(declarations_);
        declarations_.clear();
        for (const XML_Char** a = attributes; *a; a += 2)
            e.attributes.push_back({written_name(a[0]), without_space(a[1])});
        take_stray(e);
        // An element of another namespace is one whole entry: what it holds belongs to that
        // namespace, tags of the table included, and every walk reads past it alike. The
        // engine's tag holds a number only.
        if (e.space == XmlEntry::Space::Other || e.space == XmlEntry::Space::Engine) skipped_ = 1;
        open_.push_back({e.tag, e.space});
        pending_ = std::move(e);
        text_.clear();
    }

    void on_end() {
        if (skipped_ > 1) {
            --skipped_;
            return;
        }
        skipped_ = 0;
        if (pending_) {
            pending_->kind = XmlEntry::Kind::Whole;
            pending_->content = without_space(text_);
            out_.push_back(std::move(*pending_));
            pending_.reset();
        } else {
            XmlEntry e;
            e.kind = XmlEntry::Kind::Close;
            e.line = XML_GetCurrentLineNumber(parser_);
            e.tag = open_.back().tag;
            e.space = open_.back().space;
            take_stray(e);
            out_.push_back(std::move(e));
        }
        closed_ = std::move(open_.back().tag);
        open_.pop_back();
        text_.clear();
    }

    // The name comes as "uri<sep>local<sep>prefix", "uri<sep>local" under a default
    // namespace, or the local name alone in no namespace.
    ElementName element_name(const char* name) const {
        const char* first = std::strchr(name, kSeparator);
        if (!first) return {name, XmlEntry::Space::None};
        // The URI as the namespace settings are compared: without its trailing slash. Only one
        // is passed over: "uri//" names another namespace than "uri", as XML compares them.
        const std::string_view bare =
            without_slash(std::string_view(name, static_cast<size_t>(first - name)));
        const char* local = first + 1;
        const char* second = std::strchr(local, kSeparator);
        const std::string local_name = second ? std::string(local, second) : std::string(local);
        if (bare == idf_uri_) return {local_name, XmlEntry::Space::Idf};
        if (bare == engine_uri_) return {"qvr:" + local_name, XmlEntry::Space::Engine};
        if (second) return {std::string(second + 1) + ":" + local_name, XmlEntry::Space::Other};
        return {"{" + std::string(name, first) + "}" + local_name, XmlEntry::Space::Other};
    }

    // Text after the closing tag of a sibling goes with the entry that follows it.
    void take_stray(XmlEntry& e) {
        if (!closed_.empty()) {
            std::string t = without_space(text_);
            if (!t.empty()) {
                e.stray = std::move(t);
                e.after = closed_;
            }
        }
        closed_.clear();
    }

    std::vector<XmlEntry>& out_;
    XML_Parser parser_;
    std::optional<XmlEntry> pending_;
    std::vector<Attribute> declarations_;
    std::vector<ElementName> open_;
    std::string closed_;  // the element that closed last, while its parent holds no text since
    std::string text_;
    int skipped_ = 0;  // the depth within an element of another namespace; 0 outside
    const std::string idf_uri_, engine_uri_;
    std::string fault_;
    unsigned long fault_line_ = 0;
};

// An external entity is not read: the document is read as it stands in its file.
int XMLCALL no_external_entities(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
    return XML_STATUS_ERROR;
}

// The entry as a short text for messages: the tag, its attributes and the start of its content.
std::string entry_text(const XmlEntry& e) {
    if (e.kind == XmlEntry::Kind::Close) return "</" + e.tag + ">";
    std::string t = "<" + e.tag;
    for (const Attribute& a : e.attributes) {
        if (t.size() > 200) break;
        t += " " + a.name + "=\"" + a.value.substr(0, 100) + "\"";
    }
    t += ">";
    t.append(e.content, 0, 200);
    if (e.kind == XmlEntry::Kind::Whole) t += "</" + e.tag + ">";
    return t;
}

}  // namespace

std::string resolve_case_blind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    if (dir.empty()) dir = "/";
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found = path;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base.c_str()) == 0) {
            found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                    e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool IdfFile::open(std::string_view name) {
    if (held_ && kept_ && name == held_name_) {
        next_ = 0;
        current_ = nullptr;
        open_ = true;
        return true;
    }
    drop();
    const std::string path = resolve_case_blind(trim(name));
    if (path.empty() || is_directory(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    parse(data);
    next_ = 0;
    open_ = true;
    if (held_) {
        kept_ = true;
        held_name_ = std::string(name);
    }
    return true;
}

bool IdfFile::open_text(std::string_view text) {
    drop();
    parse(text);
    next_ = 0;
    open_ = true;
    return true;
}

namespace {

std::string parser_fault(XML_Parser parser) {
    return "XML error in line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " +
           XML_ErrorString(XML_GetErrorCode(parser));
}

// Feeds the whole text to the parser, in pieces: it takes a length of int.
bool parse_whole(XML_Parser parser, std::string_view data) {
    constexpr size_t kPiece = size_t{1} << 24;
    size_t at = 0;
    while (true) {
        const size_t n = std::min(kPiece, data.size() - at);
        const bool last = at + n == data.size();
        if (XML_Parse(parser, data.data() + at, static_cast<int>(n), last) != XML_STATUS_OK)
            return false;
        at += n;
        if (last) return true;
    }
}

}  // namespace

std::string xml_fault(std::string_view text) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
    if (!parser) return "problem allocating the XML parser";
    XML_SetExternalEntityRefHandler(parser, no_external_entities);
    const std::string fault = parse_whole(parser, text) ? std::string() : parser_fault(parser);
    XML_ParserFree(parser);
    return fault;
}

void IdfFile::parse(std::string_view data) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
    if (!parser) {
        fault_ = "problem allocating the XML parser";
        return;
    }
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    Builder builder(entries_, parser);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, Builder::start, Builder::end);
    XML_SetCharacterDataHandler(parser, Builder::text);
    XML_SetStartNamespaceDeclHandler(parser, Builder::declaration);
    XML_SetSkippedEntityHandler(parser, Builder::skipped);
    XML_SetXmlDeclHandler(parser, Builder::xml_declaration);
    XML_SetExternalEntityRefHandler(parser, no_external_entities);
    if (!parse_whole(parser, data)) {
        if (!builder.fault().empty()) {
            fault_ = "XML error in line " + std::to_string(builder.fault_line()) + ": " +
                     builder.fault();
        } else {
            fault_ = parser_fault(parser);
        }
        // a document refused is read as no document at all, so that every walk gives the
        // parser's message rather than one of its own about the part before the fault
        entries_.clear();
    }
    XML_ParserFree(parser);
}

void IdfFile::close() {
    current_ = nullptr;
    if (held_ && kept_) {
        next_ = 0;
        open_ = false;
        return;
    }
    drop();
}

void IdfFile::drop() {
    entries_.clear();
    entries_.shrink_to_fit();
    current_ = nullptr;
    fault_.clear();
    next_ = 0;
    open_ = false;
    kept_ = false;
    held_name_.clear();
    ++generation_;
}

void IdfFile::hold() {
    drop();
    held_ = true;
}

void IdfFile::end_hold() {
    held_ = false;
    drop();
}

IdfFile::Read IdfFile::read(const XmlEntry*& entry) {
    entry = nullptr;
    current_ = nullptr;
    if (!open_) return Read::End;
    if (!fault_.empty()) {
        set_error(fault_);
        return Read::Failure;
    }
    if (next_ < entries_.size()) {
        current_ = entry = &entries_[next_++];
        return Read::Record;
    }
    return Read::End;
}

// ---- the open-tag stack ----

void push_open_tag(const std::string& tag, const std::string& prefix) {
    ++NOPENTAGS_IDF;
    const size_t k = static_cast<size_t>(NOPENTAGS_IDF);
    if (OPENTAGS_IDF.size() < k) OPENTAGS_IDF.resize(k);
    if (OPENPREFIXES_IDF.size() < k) OPENPREFIXES_IDF.resize(k);
    OPENTAGS_IDF[k - 1] = tag;
    OPENPREFIXES_IDF[k - 1] = prefix;
}

void pop_open_tag() {
    if (NOPENTAGS_IDF <= 0) return;
    const size_t k = static_cast<size_t>(NOPENTAGS_IDF);
    if (k <= OPENTAGS_IDF.size()) OPENTAGS_IDF[k - 1].clear();
    if (k <= OPENPREFIXES_IDF.size()) OPENPREFIXES_IDF[k - 1].clear();
    --NOPENTAGS_IDF;
}

std::string open_tag(int32_t k) {
    if (k < 1 || k > NOPENTAGS_IDF || static_cast<size_t>(k) > OPENTAGS_IDF.size()) return "";
    return OPENTAGS_IDF[static_cast<size_t>(k - 1)];
}

std::string innermost_prefix() {
    const int32_t k = NOPENTAGS_IDF;
    if (k < 1 || static_cast<size_t>(k) > OPENPREFIXES_IDF.size()) return "";
    return OPENPREFIXES_IDF[static_cast<size_t>(k - 1)];
}

void start_stack(const char* root) {
    OPENTAGS_IDF.clear();
    OPENPREFIXES_IDF.clear();
    NOPENTAGS_IDF = 0;
    push_open_tag(root, "idf");
}

bool IS_TAG_OPEN_IDF(std::string_view name) {
    const std::string n = trim(name);
    for (int32_t i = 1; i <= NTAGS_IDF; ++i)
        if (TAGNAMES_IDF(i) == n) return is_true(TAGOPEN_IDF(i));
    return false;
}

void READ_NEXT_ENTRY_IDF() {
    ENTRYWHOLE_IDF = ENTRYOPENS_IDF = ENTRYCLOSES_IDF = false;
    ENTRYFOREIGN_IDF = ENTRYISROOT_IDF = false;
    IDF_ERROR.blank();
    IDF_OK = kFalse;
    TAG_IDF.clear();
    CONTENT_IDF.clear();
    ENTRYTEXT_IDF.clear();
    NTAG_IDF = 0;
    const XmlEntry* e = nullptr;
    switch (UNIT_IDF.read(e)) {
        case IdfFile::Read::End:
            set_error("found end of file without </idf> tag appearing");
            return;
        case IdfFile::Read::Failure:
            return;
        case IdfFile::Read::Record:
            break;
    }
    TAG_IDF = e->tag;
    CONTENT_IDF = e->content;
    ENTRYTEXT_IDF = entry_text(*e);
    ENTRYWHOLE_IDF = e->kind == XmlEntry::Kind::Whole;
    ENTRYOPENS_IDF = e->kind != XmlEntry::Kind::Close;
    ENTRYCLOSES_IDF = e->kind == XmlEntry::Kind::Close;
    IDF_OK = kTrue;
    // only an element of the IDF namespace, or the engine's, is a tag of the table
    const bool of_table = e->space == XmlEntry::Space::Idf || e->space == XmlEntry::Space::Engine;
    NTAG_IDF = of_table ? GET_IDFNTAG_IDF(TAG_IDF) : 0;
    ENTRYFOREIGN_IDF = e->space == XmlEntry::Space::Other ||
                       (e->space == XmlEntry::Space::Engine && NTAG_IDF == 0);
    ENTRYISROOT_IDF = e->space == XmlEntry::Space::Idf && TAG_IDF == "idf";
}

// ---- attributes ----

void GET_ATTRIBUTES_IDF() {
    IDF_ERROR.blank();
    ATTRIBUTES_IDF.clear();
    NATTRIBUTES_IDF = 0;
    const XmlEntry* e = UNIT_IDF.current();
    if (e) ATTRIBUTES_IDF = e->attributes;
    NATTRIBUTES_IDF = static_cast<int32_t>(ATTRIBUTES_IDF.size());
    IDF_OK = kTrue;
}

bool GET_ATTRIBUTE_IDF(std::string_view name, std::string& value) {
    value.clear();
    IDF_OK = kFalse;
    IDF_ERROR.blank();
    const std::string n = trim(name);
    for (const Attribute& a : ATTRIBUTES_IDF) {
        if (trim(a.name) == n) {
            value = a.value;
            IDF_OK = kTrue;
            return true;
        }
    }
    set_error("idf_attribute " + n + " not found in tag " + trim(TAG_IDF));
    return false;
}

// ---- numbers and free-form texts ----

namespace {

// The first value of a text, as free-form reading takes it.
std::string first_value(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && is_space(text[b])) ++b;
    if (b >= text.size()) return std::string();
    if (text[b] == '"' || text[b] == '\'') {
        const char q = text[b];
        size_t e = text.find(q, b + 1);
        if (e == std::string_view::npos) e = text.size();
        return std::string(text.substr(b + 1, e - b - 1));
    }
    size_t e = b;
    while (e < text.size() && !is_space(text[e]) && text[e] != ',' && text[e] != '/') ++e;
    return std::string(text.substr(b, e - b));
}

std::string_view without_white(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from p on; the position after them.
size_t digits_from(std::string_view w, size_t p) {
    while (p < w.size() && is_digit(w[p])) ++p;
    return p;
}

}  // namespace

bool number_word(std::string_view word, float& value) {
    // [sign] digits [. [digits]] | [sign] . digits, then [E|D [sign] digits]
    size_t p = 0;
    if (p < word.size() && (word[p] == '+' || word[p] == '-')) ++p;
    const size_t integer_end = digits_from(word, p);
    size_t mantissa_end = integer_end;
    bool digits = integer_end > p;
    if (mantissa_end < word.size() && word[mantissa_end] == '.') {
        const size_t fraction_end = digits_from(word, mantissa_end + 1);
        digits |= fraction_end > mantissa_end + 1;
        mantissa_end = fraction_end;
    }
    if (!digits) return false;
    std::string text(word);
    size_t end = mantissa_end;
    if (end < word.size() &&
        (word[end] == 'E' || word[end] == 'e' || word[end] == 'D' || word[end] == 'd')) {
        text[end] = 'E';
        size_t q = end + 1;
        if (q < word.size() && (word[q] == '+' || word[q] == '-')) ++q;
        const size_t exponent_end = digits_from(word, q);
        if (exponent_end == q) return false;
        end = exponent_end;
    }
    if (end != word.size()) return false;
    const size_t from = text[0] == '+' ? 1 : 0;
    double d = 0;
    const auto r = std::from_chars(text.data() + from, text.data() + text.size(), d);
    // Beyond double precision a number is no number, too large or too small: a value that
    // single precision cannot hold would be held as Infinity, or as 0 (and then left out of
    // the file written), and written back so. Below the normal range a value is kept as the
    // nearest that single precision holds, as the writer writes it, and 0 stays 0.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    const float f = static_cast<float>(d);
    if (!std::isfinite(f) || (f == 0 && d != 0)) return false;
    value = f;
    return true;
}

bool read_real(std::string_view text, float& value) {
    const std::string_view w = without_white(text);
    if (w.empty()) return true;  // the default stands
    return number_word(w, value);
}

bool read_integer(std::string_view text, int32_t& value) {
    std::string_view w = without_white(text);
    if (w.empty()) return true;
    if (w[0] == '+') w.remove_prefix(1);
    if (w.empty() || w[0] == '+') return false;
    int32_t n = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), n);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) return false;
    value = n;
    return true;
}

std::string free_form_text(std::string_view text) {
    return first_value(text);
}

void fail_no_place() {
    set_error("tag " + trim(TAG_IDF) + " has no place in the document tree, in entry " +
              first_chars(ENTRYTEXT_IDF, 100));
}

void fail_number(std::string_view tag, std::string_view content) {
    set_error("error reading number in tag " + trim(tag) + " with content " +
              first_chars(content, 100));
}

bool text_fits(std::string_view value, size_t width, std::string_view what) {
    if (value.size() <= width) return true;
    set_error("text in " + std::string(what) + " with content " + first_chars(value, 100) +
              " is longer than " + std::to_string(width) + " characters");
    return false;
}

// ---- quantities and arrays ----

void READ_IDF_REALQUANTITY() {
    IDF_OK = kFalse;
    IDF_ERROR.blank();
    QUANTITY_IDF = blank_quantity();
    const std::string message = "error in read_idf_realquantity, when reading tag " +
                                trim(TAG_IDF) + " with content " + trim(CONTENT_IDF);
    if (!read_real(CONTENT_IDF, QUANTITY_IDF.value)) return set_error(message);
    const int32_t row = NTAG_IDF;
    if (row >= 1 && row <= NTAGS_IDF && (TAGKINDS_IDF(row) == "q" || TAGKINDS_IDF(row) == "s")) {
        const int32_t slots = TAGKINDS_IDF(row) == "q" ? 7 : 8;
        for (const Attribute& a : ATTRIBUTES_IDF) {
            const std::string name = trim(a.name);
            bool known = false;
            for (int32_t k = 0; k < slots; ++k)
                known |= TAGATTRIBUTES_IDF(row)[static_cast<size_t>(k)] == name;
            if (!known) continue;
            bool ok = true;
            auto attribute_text = [&](auto& field, const std::string& v) {
                if (!text_fits(v, sizeof field.c, "attribute " + name + " of tag " + trim(TAG_IDF)))
                    return false;
                field = v;
                return true;
            };
            if (name == "units") {
                if (!attribute_text(QUANTITY_IDF.units, a.value)) return;
            } else if (name == "quantity") {
                if (!attribute_text(QUANTITY_IDF.quantity, free_form_text(a.value))) return;
            } else if (name == "mode") {
                if (!attribute_text(QUANTITY_IDF.mode, free_form_text(a.value))) return;
            } else if (name == "uncertainty") {
                ok = read_real(a.value, QUANTITY_IDF.uncertainty);
            } else if (name == "uncertaintyA") {
                ok = read_real(a.value, QUANTITY_IDF.uncertaintyA);
            } else if (name == "uncertaintyB") {
                ok = read_real(a.value, QUANTITY_IDF.uncertaintyB);
            } else if (name == "uncertaintyplus") {
                ok = read_real(a.value, QUANTITY_IDF.uncertaintyplus);
            } else if (name == "uncertaintyminus") {
                ok = read_real(a.value, QUANTITY_IDF.uncertaintyminus);
            }
            if (!ok) return set_error(message);
        }
    }
    IDF_OK = kTrue;
}

namespace {

// The words of a content, parted by any white space of XML (a line end given as a character
// reference parts words as a written one does).
template <class Word>
void for_each_word(const std::string& content, Word&& word) {
    const std::string_view work = content;
    size_t p = 0;
    while (true) {
        while (p < work.size() && is_space(work[p])) ++p;
        if (p >= work.size()) return;
        size_t e = p;
        while (e < work.size() && !is_space(work[e])) ++e;
        if (!word(work.substr(p, e - p))) return;
        p = e;
    }
}

}  // namespace

void GET_NDATAPOINTS_INTAG_IDF() {
    NVALUES_IDF = 0;
    for_each_word(CONTENT_IDF, [](std::string_view) {
        ++NVALUES_IDF;
        return true;
    });
}

bool GET_REAL_ARRAY_INTAG_IDF(std::vector<float>& values) {
    NVALUES_IDF = 0;
    values.clear();
    bool ok = true;
    for_each_word(CONTENT_IDF, [&](std::string_view w) {
        float v = 0;
        if (!number_word(w, v)) {
            ok = false;
            return false;
        }
        values.push_back(v);
        ++NVALUES_IDF;
        return true;
    });
    if (!ok) fail_number(TAG_IDF, CONTENT_IDF);
    return ok;
}

bool GET_CHARACTER_ARRAY_INTAG_IDF(std::vector<std::string>& values, size_t length) {
    NVALUES_IDF = 0;
    values.clear();
    bool ok = true;
    for_each_word(CONTENT_IDF, [&](std::string_view w) {
        if (!text_fits(w, length)) {
            ok = false;
            return false;
        }
        values.emplace_back(w);
        ++NVALUES_IDF;
        return true;
    });
    return ok;
}

}  // namespace sarnow::core
