// The IDF file as records, the entry tokenizer, and the operations on the
// attributes and contents of data tags.
#include "idf/src/entries.hpp"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

namespace sarnow::core {

IdfFile UNIT_IDF;

std::string LINE_IDF;
std::string PENDINGLINE_IDF;
std::string ENTRYTEXT_IDF;
std::string TAG_IDF;
std::string CONTENT_IDF;
bool ENTRYWHOLE_IDF = false, ENTRYOPENS_IDF = false, ENTRYCLOSES_IDF = false;
int32_t NTAG_IDF = 0;
std::string LINETAG_IDF, LINECONTENT_IDF;
bool LINEWHOLE_IDF = false, LINEOPENS_IDF = false, LINECLOSES_IDF = false, LINETEXT_IDF = false;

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

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Leading blanks and tabs off, trailing white space off.
std::string strip_record(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    size_t e = s.size();
    while (e > b && is_space(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool is_directory(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- cutting lines into records ----

enum class ItemKind { Text, Open, Close, Other };
struct Item {
    ItemKind kind;
    std::string text;
};

// Position just after the ">" that ends the tag starting at `lt`, with ">"
// inside quoted attribute values passed over; npos when the line ends first.
size_t tag_end(const std::string& s, size_t lt) {
    char quote = 0;
    for (size_t p = lt + 1; p < s.size(); ++p) {
        char c = s[p];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return p + 1;
        } else if (c == '<') {
            return std::string::npos;  // a broken tag: leave the line to the entry rules
        }
    }
    return std::string::npos;
}

std::string tag_name(const std::string& tag) {  // "<a x=..>" -> "a"
    size_t b = tag[1] == '/' ? 2 : 1;
    size_t e = b;
    while (e < tag.size() && !is_space(tag[e]) && tag[e] != '>' && tag[e] != '/') ++e;
    return tag.substr(b, e - b);
}

bool is_white(char c) {
    return c == ' ' || c == '\t';
}

// What a tag's name or an attribute's name may not hold.
bool ends_name(char c) {
    return is_white(c) || c == '/' || c == '>' || c == '=' || c == '"' || c == '\'';
}

// A tag as XML writes it, in the one form the entry rules read: the name, each attribute as
// one blank, its name, "=" and its value in double quotes, then ">". Blanks and tabs inside the
// tag, around "=" and before ">" go, single quotes become double quotes (a double quote in the
// value its entity). An attribute without quotes, two attributes without a blank between them,
// an attribute without a value or a "<" in a value is no XML: false, with the message in
// `fault`. A tag without a name is left to the entry rules, as it stands.
bool canonical_tag(const std::string& tag, std::string& out, bool& self_closing, std::string& fault,
                   const std::string& line) {
    self_closing = false;
    out = tag;
    const bool closing = tag[1] == '/';
    size_t p = closing ? 2 : 1;
    const size_t name_begin = p;
    while (p < tag.size() && !ends_name(tag[p])) ++p;
    const std::string name = tag.substr(name_begin, p - name_begin);
    if (name.empty()) return true;
    // the line, as the message quotes it, only when there is one: a line of many tags would
    // else be copied for each of them
    auto refuse = [&](const std::string& what) {
        fault = what + ", in entry " + first_chars(trim(line), 100);
        return false;
    };
    const size_t end = tag.size() - 1;  // the ">"
    if (closing) {
        while (p < end && is_white(tag[p])) ++p;
        if (p != end) return refuse("closing tag " + name + " is not well-formed XML");
        out = "</" + name + ">";
        return true;
    }
    std::string text = "<" + name;
    while (true) {
        const size_t before = p;
        while (p < end && is_white(tag[p])) ++p;
        if (p == end) break;
        if (tag[p] == '/' && p + 1 == end) {
            self_closing = true;
            break;
        }
        const size_t attribute_begin = p;
        while (p < end && !ends_name(tag[p])) ++p;
        const std::string attribute = tag.substr(attribute_begin, p - attribute_begin);
        if (attribute.empty()) return refuse("tag " + name + " is not well-formed XML");
        if (attribute_begin == before) {
            if (text.size() == name.size() + 1)
                return refuse("tag " + name + " is not well-formed XML");
            return refuse("attribute " + attribute + " of tag " + name +
                          " has no blank between it and the attribute before it");
        }
        while (p < end && is_white(tag[p])) ++p;
        if (p == end || tag[p] != '=')
            return refuse("attribute " + attribute + " of tag " + name + " has no value");
        ++p;
        while (p < end && is_white(tag[p])) ++p;
        if (p == end || (tag[p] != '"' && tag[p] != '\''))
            return refuse("attribute " + attribute + " of tag " + name +
                          " has a value without quotes");
        const char quote = tag[p];
        const size_t value_begin = ++p;
        while (p < end && tag[p] != quote) ++p;
        if (p == end)
            return refuse("attribute " + attribute + " of tag " + name +
                          " has a value without quotes");
        std::string value = tag.substr(value_begin, p - value_begin);
        ++p;
        if (value.find('<') != std::string::npos)
            return refuse("attribute " + attribute + " of tag " + name + " holds a <");
        text += ' ';
        text += attribute;
        text += "=\"";
        for (char c : value) {
            if (c == '"')
                text += "&quot;";
            else
                text += is_white(c) ? ' ' : c;
        }
        text += '"';
    }
    out = text + ">";
    return true;
}

// Splits one line into items; false when the line holds something that is
// not a well-built sequence of tags and texts (it then stays one record).
// A tag that is no XML ends the cut with the message in `fault`.
bool split_items(const std::string& line, std::vector<Item>& items, std::string& fault) {
    size_t p = 0;
    while (p < line.size()) {
        size_t lt = line.find('<', p);
        if (lt == std::string::npos) {
            items.push_back({ItemKind::Text, line.substr(p)});
            break;
        }
        if (lt > p) items.push_back({ItemKind::Text, line.substr(p, lt - p)});
        size_t end = tag_end(line, lt);
        if (end == std::string::npos) return false;
        std::string tag = line.substr(lt, end - lt);
        if (tag.size() >= 3 && (tag[1] == '?' || tag[1] == '!')) {
            items.push_back({ItemKind::Other, tag});
        } else if (tag.size() >= 3) {
            std::string canonical;
            bool self_closing = false;
            if (!canonical_tag(tag, canonical, self_closing, fault, line)) return false;
            if (tag[1] == '/') {
                items.push_back({ItemKind::Close, canonical});
            } else {
                items.push_back({ItemKind::Open, canonical});
                // <a .../> is the element <a ...></a>
                if (self_closing) items.push_back({ItemKind::Close, "</" + tag_name(tag) + ">"});
            }
        } else {
            items.push_back({ItemKind::Open, tag});
        }
        p = end;
    }
    return true;
}

// Whether a line ends inside a tag, that is after a "<" whose ">" (outside quoted attribute
// values) has not come yet. The scan goes on where it stopped as further lines are joined to
// the line: scanning the whole of it again for every line would take time in the square of the
// length of a tag laid out over many lines.
class TagScan {
  public:
    bool ends_inside(const std::string& line) {
        for (; done_ < line.size(); ++done_) {
            const char c = line[done_];
            if (!inside_) {
                inside_ = c == '<';
                quote_ = 0;
            } else if (quote_) {
                if (c == quote_) quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                inside_ = false;
            }
        }
        return inside_;
    }

  private:
    size_t done_ = 0;
    bool inside_ = false;
    char quote_ = 0;
};

void add_record(std::vector<std::string>& records, std::string_view text) {
    std::string r = strip_record(text);
    if (!r.empty()) records.push_back(std::move(r));
}

// False when a tag of the line is no XML (the message is then in `fault`).
bool cut_line(const std::string& line, std::vector<std::string>& records, std::string& fault) {
    std::vector<Item> items;
    if (!split_items(line, items, fault)) {
        if (!fault.empty()) return false;
        add_record(records, line);
        return true;
    }
    int tags = 0;
    for (const Item& it : items) tags += it.kind != ItemKind::Text;
    std::string current;
    for (size_t n = 0; n < items.size(); ++n) {
        const Item& it = items[n];
        const bool opening = it.kind == ItemKind::Open || it.kind == ItemKind::Other;
        if (opening && n > 0 && tags > 1) {
            add_record(records, current);
            current.clear();
        }
        current += it.text;
        if (it.kind == ItemKind::Close && n + 1 < items.size()) {
            // a self-closed element stays whole with its own closing tag
            add_record(records, current);
            current.clear();
        }
    }
    add_record(records, current);
    return true;
}

bool starts(const std::string& s, size_t at, std::string_view with) {
    return s.compare(at, with.size(), with) == 0;
}

// The text of a CDATA section as a content: its characters, whatever they are, with the three
// that mark up a document written as their entities, which the entry rules decode again.
void append_escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
}

// The lines of a file as XML means them: comments and processing instructions out by their
// exact extent, so that the texts on either side join as one (a comment that runs over line
// ends takes them with it), and CDATA sections as the text they hold. The xml declaration
// stands only at the start of the document; elsewhere, or a comment, processing instruction or
// CDATA section that never ends, gives the message in `fault` and the lines before it.
std::vector<std::string> xml_lines(const std::vector<std::string>& lines, std::string& fault) {
    enum class Mode { Text, Comment, Instruction, Section };
    Mode mode = Mode::Text;
    std::vector<std::string> out;
    std::string current;
    size_t opened = 0;   // the line where the comment, instruction or section began
    bool begun = false;  // a tag or a text has come
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        size_t q = 0;
        while (q < line.size()) {
            if (mode != Mode::Text) {
                const char* end = mode == Mode::Comment       ? "-->"
                                  : mode == Mode::Instruction ? "?>"
                                                              : "]]>";
                const size_t e = line.find(end, q);
                const size_t stop = e == std::string::npos ? line.size() : e;
                if (mode == Mode::Section)
                    append_escaped(current, std::string_view(line).substr(q, stop - q));
                if (e == std::string::npos) {
                    q = line.size();
                } else {
                    q = e + std::strlen(end);
                    mode = Mode::Text;
                }
                continue;
            }
            const size_t lt = line.find('<', q);
            const size_t upto = lt == std::string::npos ? line.size() : lt;
            for (size_t k = q; k < upto && !begun; ++k) begun = !is_space(line[k]);
            current.append(line, q, upto - q);
            if (lt == std::string::npos) break;
            q = lt;
            if (starts(line, q, "<!--")) {
                mode = Mode::Comment;
                q += 4;
            } else if (starts(line, q, "<![CDATA[")) {
                mode = Mode::Section;
                q += 9;
                begun = true;
            } else if (starts(line, q, "<?")) {
                size_t e = q + 2;
                while (e < line.size() && !is_space(line[e]) && !starts(line, e, "?>")) ++e;
                const std::string target = line.substr(q + 2, e - q - 2);
                if (::strcasecmp(target.c_str(), "xml") != 0) {
                    mode = Mode::Instruction;
                    q += 2;
                } else if (begun) {
                    fault =
                        "the xml declaration stands elsewhere than at the start of the "
                        "document, in entry " +
                        first_chars(trim(strip_record(line)), 100);
                    return out;
                } else {
                    // the declaration stays, for the entry rules
                    const size_t close = line.find("?>", q);
                    const size_t stop = close == std::string::npos ? line.size() : close + 2;
                    current.append(line, q, stop - q);
                    q = stop;
                    begun = true;
                }
            } else {
                current += '<';
                ++q;
                begun = true;
            }
            if (mode != Mode::Text) opened = n;
        }
        // a comment or an instruction takes the line end with it
        if (mode == Mode::Comment || mode == Mode::Instruction) continue;
        out.push_back(std::move(current));
        current.clear();
    }
    if (!current.empty()) out.push_back(std::move(current));
    const std::string where =
        mode == Mode::Text ? std::string() : trim(strip_record(lines[opened]));
    if (mode == Mode::Comment)
        fault = "beginning of comment found but no end of the comment, near entry " + where;
    else if (mode == Mode::Instruction)
        fault = "beginning of processing instruction found but no end of it, near entry " + where;
    else if (mode == Mode::Section)
        fault = "beginning of CDATA section found but no end of it, near entry " + where;
    return out;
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

bool IdfFile::open(std::string_view name, bool keep_lines) {
    if (held_ && kept_ && !keep_lines && name == held_name_) {
        next_ = 0;
        open_ = true;
        return true;
    }
    drop();
    const std::string path = resolve_case_blind(trim(name));
    if (path.empty() || is_directory(path)) return false;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
        if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);

        // physical lines
        size_t p = 0;
        while (p < data.size()) {
            size_t e = data.find_first_of("\r\n", p);
            if (e == std::string::npos) {
                lines_.push_back(data.substr(p));
                break;
            }
            lines_.push_back(data.substr(p, e - p));
            p = e + ((data[e] == '\r' && e + 1 < data.size() && data[e + 1] == '\n') ? 2 : 1);
        }
    }

    // the lines as XML means them, and a tag whose ">" stands on a later line joined with
    // those lines
    const std::vector<std::string> xml = xml_lines(lines_, fault_);
    for (size_t n = 0; n < xml.size(); ++n) {
        std::string line = xml[n];
        TagScan scan;
        while (n + 1 < xml.size() && scan.ends_inside(line)) {
            line += ' ';
            line += strip_record(xml[++n]);
        }
        std::string fault;
        if (!cut_line(line, records_, fault)) {
            fault_ = fault;
            break;
        }
    }
    // the records are what the readers take; the lines are kept only for those who ask
    if (!keep_lines) std::vector<std::string>().swap(lines_);
    next_ = 0;
    open_ = true;
    if (held_ && !keep_lines) {
        kept_ = true;
        held_name_ = std::string(name);
    }
    return true;
}

void IdfFile::close() {
    if (held_ && kept_) {
        next_ = 0;
        open_ = false;
        return;
    }
    drop();
}

void IdfFile::drop() {
    lines_.clear();
    records_.clear();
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

IdfFile::Read IdfFile::read(std::string& record) {
    if (!open_) return Read::End;
    if (next_ < records_.size()) {
        record = records_[next_++];
        return Read::Record;
    }
    if (!fault_.empty()) {
        set_error(fault_);
        return Read::Failure;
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

// ---- the tokenizer ----

namespace {

// One record of the file, stripped; false at the end or on failure (then
// `failed` tells which).
bool read_line(std::string& line, bool& failed) {
    failed = false;
    IdfFile::Read r = UNIT_IDF.read(line);
    if (r == IdfFile::Read::Failure) failed = true;
    if (r != IdfFile::Read::Record) return false;
    line = strip_record(line);
    return true;
}

// Joins a further line to a text gathered over several lines, one blank between them. The
// text grows in place: copying all that was gathered for every line would make an array
// written over many lines take time in the square of its length. Leading blanks of the text
// are left for the trim at the end of the entry.
void join_line(std::string& text, std::string_view line) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += ' ';
    text += line;
}

// The ">" that ends the tag opened at `lt`, past any quoted attribute value that holds one
// (<a b="1>2">): the first ">" of the line would end the tag inside the value and make the rest
// of the value the content. Without a ">" after closed quotes the first ">" stands.
size_t tag_close(const std::string& line, size_t lt, size_t first_gt) {
    if (lt == std::string::npos || first_gt == std::string::npos || first_gt < lt) return first_gt;
    char quote = 0;
    for (size_t p = lt + 1; p < line.size(); ++p) {
        const char c = line[p];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return p;
        }
    }
    return first_gt;
}

}  // namespace

void GET_TAG_IN_ENTRY_IDF() {
    IDF_ERROR.blank();
    LINETAG_IDF.clear();
    LINECONTENT_IDF.clear();
    IDF_OK = kFalse;
    LINEWHOLE_IDF = LINEOPENS_IDF = LINECLOSES_IDF = LINETEXT_IDF = false;
    const std::string& line = LINE_IDF;
    const std::string trimmed = trim(line);
    if (line.rfind("<?xml", 0) == 0) {
        LINETAG_IDF = "?xml";
        LINEWHOLE_IDF = true;
        IDF_OK = kTrue;
        return;
    }
    const size_t npos = std::string::npos;
    const size_t lt = line.find('<'), gt = tag_close(line, lt, line.find('>'));
    const size_t lastlt = line.rfind('<'), lastgt = line.rfind('>');
    if (lt == npos && gt == npos) {
        LINETEXT_IDF = true;
        LINECONTENT_IDF = trimmed;
        IDF_OK = kTrue;
        return;
    }
    if (lt == npos) return set_error("only > without < present in entry " + trimmed);
    if (gt == npos) return set_error("only < without > present in entry " + trimmed);
    if (lt + 1 >= gt) return set_error("> comes before < in entry " + trimmed);
    const bool single = lt == lastlt && gt == lastgt;
    if (line[lt + 1] == '/') {
        if (!single) return set_error("multiple tags (at least one closing) in entry " + trimmed);
        LINECLOSES_IDF = true;
        LINETAG_IDF = trim(line.substr(lt + 2, gt - lt - 2));
        LINECONTENT_IDF = line.substr(0, lt);
        IDF_OK = kTrue;
        return;
    }
    std::string inside = trim(line.substr(lt + 1, gt - lt - 1));
    std::string name = inside.substr(0, inside.find(' '));
    if (single) {
        LINEOPENS_IDF = true;
        LINETAG_IDF = name;
        LINECONTENT_IDF = trim(line.substr(gt + 1));
        IDF_OK = kTrue;
        return;
    }
    if (lastlt + 1 >= line.size() || line[lastlt + 1] != '/')
        return set_error("multiple opening tags in entry " + trimmed);
    const std::string closing =
        lastgt > lastlt + 2 ? line.substr(lastlt + 2, lastgt - lastlt - 2) : std::string();
    if (closing != name) return set_error("different opening and closing tags in entry " + trimmed);
    LINEWHOLE_IDF = true;
    LINETAG_IDF = name;
    LINECONTENT_IDF = lastlt > gt ? trim(line.substr(gt + 1, lastlt - gt - 1)) : std::string();
    IDF_OK = kTrue;
}

void READ_NEXT_ENTRY_IDF() {
    ENTRYWHOLE_IDF = ENTRYOPENS_IDF = ENTRYCLOSES_IDF = false;
    IDF_ERROR.blank();
    LINE_IDF.clear();
    IDF_OK = kFalse;
    TAG_IDF.clear();
    CONTENT_IDF.clear();
    NTAG_IDF = 0;
    bool failed = false;
    while (true) {
        if (!PENDINGLINE_IDF.empty()) {
            LINE_IDF = trim(PENDINGLINE_IDF);
            PENDINGLINE_IDF.clear();
        } else {
            if (!read_line(LINE_IDF, failed)) {
                if (!failed) set_error("found end of file without </idf> tag appearing");
                return;
            }
            IDF_ERROR.blank();
            IDF_OK = kTrue;
        }
        ENTRYTEXT_IDF = LINE_IDF;
        if (!trim(LINE_IDF).empty()) break;
    }
    if (LINE_IDF[0] != '<') {
        return set_error("all entries must start with a tag or end of tag. Check:" +
                         first_chars(LINE_IDF, 100));
    }
    GET_TAG_IN_ENTRY_IDF();
    if (!is_true(IDF_OK)) return;
    TAG_IDF = trim(LINETAG_IDF);
    CONTENT_IDF = trim(LINECONTENT_IDF);
    ENTRYWHOLE_IDF = LINEWHOLE_IDF;
    ENTRYOPENS_IDF = LINEOPENS_IDF;
    ENTRYCLOSES_IDF = LINECLOSES_IDF;

    // look ahead: text lines belong to the entry, a closing tag of the same
    // name completes it
    while (!ENTRYWHOLE_IDF) {
        std::string next;
        if (!read_line(next, failed)) {
            if (failed) return;
            break;
        }
        IDF_ERROR.blank();
        IDF_OK = kTrue;
        LINE_IDF = next;
        GET_TAG_IN_ENTRY_IDF();
        if (!is_true(IDF_OK)) return;
        const std::string t = trim(next);
        if (LINETEXT_IDF) {
            join_line(CONTENT_IDF, t);
            join_line(ENTRYTEXT_IDF, t);
            continue;
        }
        if (LINEWHOLE_IDF || LINEOPENS_IDF) {
            PENDINGLINE_IDF = t;
            break;
        }
        // A closing tag completes an opening entry of its name. After a closing
        // entry it is the next entry: nested groups of one name close one by one.
        if (ENTRYOPENS_IDF && trim(LINETAG_IDF) == TAG_IDF) {
            ENTRYWHOLE_IDF = true;
            join_line(CONTENT_IDF, trim(LINECONTENT_IDF));
            join_line(ENTRYTEXT_IDF, t);
            PENDINGLINE_IDF.clear();
            break;
        }
        if (ENTRYOPENS_IDF) {
            return set_error("closed a tag different from last open in entry containing " +
                             first_chars(next, 100));
        }
        PENDINGLINE_IDF = t;
        break;
    }
    CONTENT_IDF = decode_entities(trim(CONTENT_IDF));
    IDF_ERROR.blank();
    IDF_OK = kTrue;
    NTAG_IDF = GET_IDFNTAG_IDF(TAG_IDF);
}

// ---- attributes ----

void GET_ATTRIBUTES_IDF() {
    IDF_ERROR.blank();
    IDF_OK = kFalse;
    ATTRIBUTES_IDF.clear();
    NATTRIBUTES_IDF = 0;
    const std::string entry = first_chars(ENTRYTEXT_IDF, 100);
    const std::string tag = trim(TAG_IDF);
    if (tag.empty())
        return set_error("can not get atributes because no tag was supplied, in entry " + entry);
    const size_t at = ENTRYTEXT_IDF.find(tag);
    if (at == std::string::npos) return set_error("tag " + tag + " not found in entry " + entry);
    const size_t gt = tag_close(ENTRYTEXT_IDF, ENTRYTEXT_IDF.find('<'), ENTRYTEXT_IDF.find('>'));
    if (gt == std::string::npos) return set_error("no closing symbol > found in entry " + entry);
    const size_t from = at + tag.size();
    const std::string all =
        from < gt ? trim(std::string_view(ENTRYTEXT_IDF).substr(from, gt - from)) : std::string();
    // what is left after each attribute, as a view: a copy of the rest for every attribute
    // would take time in the square of the length of a tag of many attributes
    std::string_view text = all;
    while (true) {
        const size_t eq = text.find('=');
        if (eq == std::string::npos) break;
        Attribute a{std::string(text.substr(0, eq)), std::string()};
        const size_t q1 = text.find('"');
        const size_t q2 = q1 == std::string::npos ? q1 : text.find('"', q1 + 1);
        if (q2 == std::string::npos) {
            ATTRIBUTES_IDF.push_back(std::move(a));
            break;
        }
        a.value = decode_entities(trim(text.substr(q1 + 1, q2 - q1 - 1)));
        ATTRIBUTES_IDF.push_back(std::move(a));
        text.remove_prefix(q2 + 1);
    }
    NATTRIBUTES_IDF = static_cast<int32_t>(ATTRIBUTES_IDF.size());
    // XML allows each attribute once; of two, the checks would take one and the reader the other
    if (ATTRIBUTES_IDF.size() > 1) {
        std::unordered_set<std::string> names;
        for (const Attribute& a : ATTRIBUTES_IDF) {
            std::string name = trim(a.name);
            if (!names.insert(name).second)
                return set_error("attribute " + name + " is given twice in tag " + tag);
        }
    }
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
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
    if (b >= text.size()) return std::string();
    if (text[b] == '"' || text[b] == '\'') {
        const char q = text[b];
        size_t e = text.find(q, b + 1);
        if (e == std::string_view::npos) e = text.size();
        return std::string(text.substr(b + 1, e - b - 1));
    }
    size_t e = b;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',' && text[e] != '/')
        ++e;
    return std::string(text.substr(b, e - b));
}

std::string_view without_white(std::string_view s) {
    const auto white = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && white(s.front())) s.remove_prefix(1);
    while (!s.empty() && white(s.back())) s.remove_suffix(1);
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

// The decimal order of a number word whose parts the caller found (the integer digits end at
// `integer_end`, the mantissa at `mantissa_end`, the exponent at `end`): 1 for 1 to 9.99.
long order_of(std::string_view w, size_t integer_end, size_t mantissa_end, size_t end) {
    long exponent = 0;
    size_t q = mantissa_end + 1;
    const bool negative = q < end && w[q] == '-';
    if (q < end && (w[q] == '+' || w[q] == '-')) ++q;
    for (; q < end; ++q) exponent = std::min(exponent * 10 + (w[q] - '0'), 100000L);
    if (negative) exponent = -exponent;
    size_t p = w[0] == '+' || w[0] == '-' ? 1 : 0;
    while (p < integer_end && w[p] == '0') ++p;
    if (p < integer_end) return static_cast<long>(integer_end - p) + exponent;
    long zeros = 0;
    for (p = integer_end + 1; p < mantissa_end && w[p] == '0'; ++p) ++zeros;
    return exponent - zeros;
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
    if (r.ec == std::errc::result_out_of_range) {
        // beyond double precision: too small is 0, too large is no number
        if (order_of(word, integer_end, mantissa_end, end) > 0) return false;
        d = 0;
    } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return false;
    }
    // a value beyond single precision would be held as Infinity and written back so
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return false;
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

std::string decode_entities(std::string_view t) {
    if (t.find('&') == std::string_view::npos) return std::string(t);
    static const struct {
        const char* name;
        char c;
    } named[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    for (size_t p = 0; p < t.size(); ++p) {
        if (t[p] != '&') {
            out += t[p];
            continue;
        }
        std::string_view rest = t.substr(p + 1);
        bool done = false;
        for (const auto& n : named) {
            if (rest.rfind(n.name, 0) == 0) {
                out += n.c;
                p += std::strlen(n.name);
                done = true;
                break;
            }
        }
        if (!done && !rest.empty() && rest[0] == '#') {
            size_t semi = rest.find(';');
            if (semi != std::string_view::npos && semi > 1) {
                std::string_view num = rest.substr(1, semi - 1);
                int base = 10;
                if (num[0] == 'x' || num[0] == 'X') {
                    base = 16;
                    num.remove_prefix(1);
                }
                unsigned long code = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), code, base);
                if (r.ec == std::errc() && r.ptr == num.data() + num.size() && code <= 0x10FFFF) {
                    // written as UTF-8
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else if (code < 0x10000) {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xF0 | (code >> 18));
                        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    p += semi + 1;
                    done = true;
                }
            }
        }
        if (!done) out += '&';
    }
    return out;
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

template <class Word>
void for_each_word(const std::string& content, Word&& word) {
    std::string work = trim(content);
    for (char& c : work)
        if (c == '\t') c = ' ';
    size_t p = 0;
    while ((p = work.find_first_not_of(' ', p)) != std::string::npos) {
        size_t e = work.find(' ', p);
        if (e == std::string::npos) e = work.size();
        if (!word(std::string_view(work).substr(p, e - p))) return;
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
