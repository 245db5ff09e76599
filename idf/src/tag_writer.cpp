// The tag writer: each routine gives one kind of tag its exact written
// form. Numbers are formed by hand, so the C locale never changes a file.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "idf/src/entries.hpp"
#include "idf/src/writer.hpp"

namespace sarnow::core {

namespace {

// The value in the E form with `digits` significant digits: a sign or a blank, "0.", the
// digits, "E", the exponent's sign and two digits. The digits are rounded once from the exact
// value.
std::string e_form(double v, int digits) {
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                           digits - 1);
    const std::string s(buf, r.ptr);  // d.ddd...e[+-]XX
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
    const int exponent = std::stoi(s.substr(e + 1)) + 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(v < 0 ? "-" : " ") + "0." + mantissa + tail;
}

}  // namespace

std::string e14_7(float value) {
    const double v = value;
    if (std::isnan(v)) return std::string(11, ' ') + "NaN";
    if (std::isinf(v)) return v > 0 ? std::string(6, ' ') + "Infinity" : "     -Infinity";
    if (v == 0) return " 0.0000000E+00";
    // Seven digits as the form gives them, where they hold the value; else as many more as the
    // value needs to read back as itself, as the reader reads numbers: nine always do.
    for (int digits = 7; digits < 9; ++digits) {
        const std::string form = e_form(v, digits);
        std::string_view word = form;
        if (word.front() == ' ') word.remove_prefix(1);
        float back = 0;
        if (number_word(word, back) && back == value) return form;
    }
    return e_form(v, 9);
}

std::string integer_field(int32_t n) {
    if (n == 0) return "0";
    const float magnitude = std::fabs(static_cast<float>(n));
    int width = static_cast<int>(std::ceil(std::log10(magnitude))) + (n > 0 ? 1 : 2);
    const std::string digits = std::to_string(n);
    // a field too narrow would lose digits; it never is, but stay whole
    width = std::max<int>(width, static_cast<int>(digits.size()));
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

namespace {

// The length of the UTF-8 sequence at `p` of a character that XML can carry, or 0: a control
// character other than tab, line feed and carriage return, a byte that begins no sequence, a
// surrogate, or U+FFFE and U+FFFF.
size_t xml_character(std::string_view s, size_t p) {
    const auto u = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = u(p);
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    if (c < 0x80) return 1;
    size_t n = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (p + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((u(p + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (u(p + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF) return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return n;
}

std::string escape(std::string_view s, bool attribute) {
    std::string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) {
        const char c = s[p];
        const size_t n = xml_character(s, p);
        if (n == 0) throw TextRefused{std::string(s)};
        if (n > 1) {
            out.append(s, p, n);
            p += n;
            continue;
        }
        ++p;
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // a carriage return would be read as a line feed, and in an attribute value a tab
            // or line end as a blank: written as references, each reads back as it was
            case '\r':
                out += "&#13;";
                break;
            case '\t':
            case '\n':
            case '"':
                if (attribute) {
                    out += c == '"' ? "&quot;" : c == '\t' ? "&#9;" : "&#10;";
                    break;
                }
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

void start_tag(std::string& unit, int32_t level, std::string_view tag) {
    unit.append(static_cast<size_t>(std::max(level, 0)), ' ');
    unit += '<';
    unit += written_text(tag);
}

void put_attributes(std::string& unit, const TagAttributes& a) {
    const int32_t n = std::min<int32_t>(a.count, static_cast<int32_t>(a.names.size()));
    for (int32_t k = 0; k < n; ++k) {
        unit += ' ';
        unit += written_text(a.names[static_cast<size_t>(k)]);
        unit += "=\"";
        unit += escape_attribute(written_text(a.values[static_cast<size_t>(k)]));
        unit += '"';
    }
}

void end_data_tag(std::string& unit, std::string_view tag, std::string_view content) {
    unit += '>';
    unit += content;
    unit += "</";
    unit += written_text(tag);
    unit += ">\n";
}

void quantity_attribute(std::string& unit, const char* name, const std::string& value) {
    unit += ' ';
    unit += name;
    unit += "=\"";
    unit += value;
    unit += '"';
}

// The mode and the quantity are read back by free-form reading, which ends a text at a blank,
// comma or slash and takes a leading quote for the start of a quoted one: such a text is
// written between apostrophes, or between double quotes when it holds an apostrophe.
std::string free_form_written(const std::string& s) {
    if (s.find_first_of(" \t\r\n,/") == std::string::npos && s[0] != '\'' && s[0] != '"') return s;
    if (s.find('\'') == std::string::npos) return "'" + s + "'";
    if (s.find('"') == std::string::npos) return '"' + s + '"';
    return s;  // with both quotes no written form reads back whole
}

}  // namespace

std::string escape_content(std::string_view s) {
    return escape(s, false);
}
std::string escape_attribute(std::string_view s) {
    return escape(s, true);
}

std::string written_text(std::string_view s) {
    std::string t(s);
    for (char& c : t)
        if (c == '\0') c = ' ';
    const size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const size_t e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}

void IDF_OPENTAG(std::string& unit, int32_t level, std::string_view tag,
                 const TagAttributes& attributes) {
    start_tag(unit, level, tag);
    put_attributes(unit, attributes);
    unit += ">\n";
}

void IDF_CLOSETAG(std::string& unit, int32_t level, std::string_view tag) {
    unit.append(static_cast<size_t>(std::max(level, 0)), ' ');
    unit += "</";
    unit += written_text(tag);
    unit += ">\n";
}

void IDF_NOATTRIBUTES(TagAttributes& attributes) {
    if (attributes.names.empty()) attributes.names.resize(1);
    if (attributes.values.empty()) attributes.values.resize(1);
    attributes.names[0].clear();
    attributes.values[0].clear();
    attributes.count = 0;
}

void IDF_WRITETAGWITHCONTENT_STRING(std::string& unit, int32_t level, std::string_view tag,
                                    const TagAttributes& attributes, std::string_view content,
                                    bool write_empty) {
    const std::string text = written_text(content);
    if (text.empty() && !write_empty) return;
    start_tag(unit, level, tag);
    put_attributes(unit, attributes);
    end_data_tag(unit, tag, escape_content(text));
}

void IDF_WRITETAGWITHCONTENT_INTEGER(std::string& unit, int32_t level, std::string_view tag,
                                     const TagAttributes& attributes, int32_t value,
                                     bool write_empty) {
    if (value == 0 && !write_empty) return;
    start_tag(unit, level, tag);
    put_attributes(unit, attributes);
    end_data_tag(unit, tag, integer_field(value));
}

void IDF_WRITETAGWITHCONTENT_REAL(std::string& unit, int32_t level, std::string_view tag,
                                  const TagAttributes& attributes, float value, bool write_empty) {
    if (value == 0 && !write_empty) return;
    start_tag(unit, level, tag);
    put_attributes(unit, attributes);
    end_data_tag(unit, tag, e14_7(value));
}

void IDF_WRITETAGWITHCONTENT_REALQUANTITY_OR_SPREAD(std::string& unit, int32_t level,
                                                    std::string_view tag, const idf_quantity& q,
                                                    bool write_empty) {
    if (q.value == 0 && !write_empty) return;
    start_tag(unit, level, tag);
    const std::string units = written_text(q.units), mode = written_text(q.mode),
                      quantity = written_text(q.quantity);
    if (!units.empty()) quantity_attribute(unit, "units", escape_attribute(units));
    if (!mode.empty()) quantity_attribute(unit, "mode", escape_attribute(free_form_written(mode)));
    if (!quantity.empty())
        quantity_attribute(unit, "quantity", escape_attribute(free_form_written(quantity)));
    const std::pair<const char*, float> uncertainties[] = {
        {"uncertainty", q.uncertainty},
        {"uncertaintyA", q.uncertaintyA},
        {"uncertaintyB", q.uncertaintyB},
        {"uncertaintyplus", q.uncertaintyplus},
        {"uncertaintyminus", q.uncertaintyminus}};
    for (const auto& [name, v] : uncertainties)
        if (v != 0) quantity_attribute(unit, name, e14_7(v));
    end_data_tag(unit, tag, e14_7(q.value));
}

void IDF_WRITETAGWITHCONTENT_DATETIME(std::string& unit, int32_t level, std::string_view tag,
                                      const TagAttributes& attributes, int32_t year, int32_t month,
                                      int32_t day, int32_t hour, int32_t minute, int32_t second,
                                      int32_t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%4d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                  static_cast<int>(minute), static_cast<int>(second));
    start_tag(unit, level, tag);
    put_attributes(unit, attributes);
    end_data_tag(unit, tag, buf);
}

namespace {

template <class Item>
void write_lines(std::string& unit, int32_t n, Item&& item) {
    for (int32_t k = 0; k < n; ++k) {
        if (k % 8 != 0) unit += ' ';
        unit += item(k);
        if (k % 8 == 7 || k == n - 1) unit += '\n';
    }
}

}  // namespace

void IDF_WRITEARRAY_REAL(std::string& unit, int32_t, const float* values, int32_t n) {
    write_lines(unit, n, [&](int32_t k) { return e14_7(values[k]); });
}

void IDF_WRITEARRAY_STRING(std::string& unit, int32_t, const std::vector<std::string>& texts,
                           int32_t n) {
    n = std::min<int32_t>(n, static_cast<int32_t>(texts.size()));
    write_lines(unit, n, [&](int32_t k) {
        return escape_content(written_text(texts[static_cast<size_t>(k)]));
    });
}

void IDF_WRITEARRAY_REALASINTEGER(std::string& unit, int32_t, const float* values, int32_t n) {
    write_lines(unit, n, [&](int32_t k) {
        const double v = std::trunc(static_cast<double>(values[k]) + 0.5);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%8.0f", v == 0 ? 0.0 : v);
        return std::string(buf);
    });
}

void IDF_WRITE_STRINGPLUSSPACE(std::string& unit, int32_t, std::string_view text) {
    unit += escape_content(written_text(text));
    unit += ' ';
}

}  // namespace sarnow::core
