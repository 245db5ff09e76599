// Sizing scans of the structure file and the geometry files of a sample.

#include "engine/state/sizing_scans.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/channels.hpp"
#include "engine/input/compound.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/arrays_alloc.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

FArray<std::int32_t, 1> nmols_stop;

namespace {

constexpr std::size_t record_length = 132;
constexpr char ctrl_z = 26;

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) out.emplace_back(line.substr(b, i - b));
    }
    return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    return same_text_nocase(s.substr(0, prefix.size()), prefix);
}

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// An integer word read as a list-directed integer read would take it.
bool integer_word(std::string_view w, std::int32_t& value) {
    TextFile f = TextFile::from_string("word", std::string(w));
    std::int32_t v = 0;
    if (ListReader(f).try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

std::string name20(std::string_view s) {
    return fixed_width(s, 20);
}

// ---- geometry head ----

// Reads the next head line, passing over comment lines, into a78 and splits it; false at the
// end of the file.
bool head_line(TextFile& geo, bool skip_comments = true) {
    for (;;) {
        if (!read_a78(geo)) {
            set_a78("", geo.name());
            PARSE();
            return false;
        }
        if (skip_comments && a78[0] == '\\') continue;
        PARSE();
        return true;
    }
}

// The nine head lines (ten after a readgeo line); returns the word count of the ion in/out
// line and leaves its words in `line3`.
std::int32_t read_head(TextFile& geo, std::vector<std::string>& line3) {
    head_line(geo);
    if (nparts >= 1 && is_readgeo_word(parts(1).trimmed())) head_line(geo, false);
    head_line(geo);
    head_line(geo);
    const std::int32_t n = nparts;
    line3.clear();
    for (std::int32_t k = 1; k <= nparts; ++k) line3.emplace_back(parts(k).trimmed());
    for (int l = 4; l <= 9; ++l) {
        if (!head_line(geo)) break;
    }
    return n;
}

[[noreturn]] void stop_ion_line() {
    stop("Something wrong with ion in/out line in the geometry file");
}

bool starts_with_x(const std::string& w) {
    return !w.empty() && (w[0] == 'X' || w[0] == 'x');
}

// ---- structure scan ----

// " Structure file <name>, line <n>: <the line> - ", by default for the line read last.
std::string structure_where(const TextFile& str, int line = 0, std::string_view text = {}) {
    if (line == 0) {
        line = str.line_number();
        text = str.current_line();
    }
    return " Structure file " + std::string(trim(parname(is).str())) + ", line " +
           std::to_string(line) + ": " + std::string(rtrim(text)) + " - ";
}

[[noreturn]] void stop_structure() {
    write_fmt(console(), "(' Problem with structure file ',A20,' in sample alloc ',I2)",
              name20(parname(is).str()), is);
    stop(" ");
}

std::string name_in_symbol_case(std::string name) {
    if (name.size() > 5) name.resize(5);
    STANDARD(name);
    return name;
}

[[noreturn]] void stop_too_many_elements() {
    stop(
        fmt("(' More than 92 elements in structure file ',A,' and the geometry files of sample ',"
            "I3)",
            std::string(trim(parname(is).str())), is));
}

void append_entry(std::int32_t& count, const std::string& name) {
    if (count >= nel_max || count >= static_cast<std::int32_t>(namefull.size())) {
        stop_too_many_elements();
    }
    ++count;
    namefull(count) = name;
}

// Compacts a composition line's sub-molecule brackets the way the structure reader counts
// them and returns the number of element entries; words are 1-based in `w`. A group
// "( a 1 b 2 ) n" is replaced in place by the words inside its brackets, so that the element
// and amount pairs before and after it keep their positions.
std::int32_t compact_submolecules(std::vector<std::string>& w) {
    const auto n = static_cast<std::int32_t>(w.size()) - 1;
    if (n <= 2) return 1;
    std::int32_t k = n;
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(w.size()) - 2; ++i) {
        const auto last = static_cast<std::int32_t>(w.size()) - 2;
        if (w[static_cast<std::size_t>(i)].empty() || w[static_cast<std::size_t>(i)][0] != '(') {
            continue;
        }
        std::int32_t j = 0;
        for (std::int32_t t = i + 2; t <= last; ++t) {
            const std::string& s = w[static_cast<std::size_t>(t)];
            if (!s.empty() && s[0] == ')') {
                j = t;
                break;
            }
        }
        if (j == 0) stop("Sub-mol in a structure file is wrong has ( no ) alloc");
        const std::int32_t d = j - i;
        std::int32_t c = 0;
        if (d == 2) {
            k -= 2;
            c = 2;
        } else if (d == 3) {
            k -= 3;
            c = 2;
        } else if (d == 4) {
            stop("Sub-mol in a structure file is wrong alloc");
        } else if (d % 2 == 1) {
            k -= 3;
            c = d - 1;
        } else {
            k -= 4;
            c = d - 2;
        }
        // Keep the c words after "(", drop the rest of the group and its count.
        const auto from = static_cast<std::size_t>(i);
        std::vector<std::string> group(w.begin() + static_cast<std::ptrdiff_t>(from + 1),
                                       w.begin() + static_cast<std::ptrdiff_t>(from + 1 + c));
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(from),
                w.begin() + static_cast<std::ptrdiff_t>(j + 2));
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(from), group.begin(), group.end());
        i += c - 1;
    }
    return k / 2;
}

// ---- keyword sections ----

// The keyword-section row that word 1 of a line matches, by its handler's name; empty for a
// line without words. Neutron-depth rows are matched unconditionally here.
std::string_view keyword_routine(std::string_view word1, std::int32_t nwords) {
    const std::int32_t r = match_keyword_row(word1, nwords, true);
    if (r <= 0) return {};
    return readms_keywords[static_cast<std::size_t>(r - 1)].routine;
}

// A record of a keyword section: read into a78 cut to 132 characters, with its text as written.
struct Record {
    std::string raw;
    std::vector<std::string> words;  // as written
};

bool read_record(TextFile& geo, Record& rec) {
    std::string line;
    if (!geo.read_line(line)) return false;
    if (line.size() > record_length) line.resize(record_length);
    rec.raw = line;
    rec.words = split_words(line);
    set_a78(line, geo.name());
    return true;
}

bool ends_section(const Record& rec) {
    return is_blank(rec.raw) || (!rec.raw.empty() && rec.raw[0] == ctrl_z);
}

std::string word_of(const Record& rec, std::size_t k) {
    return k >= 1 && k <= rec.words.size() ? rec.words[k - 1] : std::string();
}

// ---- READMS_ALLOC_1 ----

// What a keyword line brings to the element list. The scan has its own rows: it only needs to
// know the lines that name elements or molecule stoppings, and the lines that the keyword
// section reads after them.
enum class Alloc1 { skip, molecule_stop, beamfoil, foil, dead, active, nil, other };

struct Alloc1Row {
    std::string_view key;
    bool whole_word = false;  // the first word is the key itself, not just a word it begins
    std::int32_t words = 0;   // exact word count the row needs; 0 for any
    Alloc1 action = Alloc1::skip;
};

constexpr Alloc1Row alloc1_rows[] = {
    {"ndpback"},
    {"ebsfiles"},
    {"tschalar"},
    {"path_sigma"},
    {"path_data"},
    {"cha_eff"},
    {"dperror"},
    {"eff"},
    {"flagvar"},
    {"strag", false, 2},
    {"f_as"},
    {"k_as"},
    {"x_as"},
    {"s_as"},
    {"low_e"},
    {"xml"},
    {"lld"},
    {"scre"},
    {"nores"},
    {"allres"},
    {"ngr"},
    {"npl"},
    {"nco"},
    {"dsms"},
    {"co", true},
    {"wdep"},
    {"mdep"},
    {"dept"},
    {"ds"},
    {"mstar"},
    {"zbl00"},
    {"srim"},
    {"sr03"},
    {"zbl90"},
    {"molfit", false, 0, Alloc1::molecule_stop},
    {"elfit", true},
    {"molstop", false, 0, Alloc1::molecule_stop},
    {"elstop"},
    {"fitsc"},
    {"cros"},
    {"bohr"},
    {"chu"},
    {"beamfoil", false, 0, Alloc1::beamfoil},
    {"foil", false, 0, Alloc1::foil},
    {"dead", false, 0, Alloc1::dead},
    {"active", true, 0, Alloc1::active},
    {"nil", false, 0, Alloc1::nil},
    {"autol"},
    {"pile"},
};

Alloc1 alloc1_action(std::string_view w, std::size_t nwords) {
    for (const Alloc1Row& r : alloc1_rows) {
        const bool key = r.whole_word ? w == r.key : w.starts_with(r.key);
        if (!key || (r.words != 0 && static_cast<std::size_t>(r.words) != nwords)) continue;
        return r.action;
    }
    return Alloc1::other;
}

enum class Scan { go_on, end_geometry };

Scan alloc1_line(TextFile& geo, const Record& rec, bool pixe);

// The line after a beamfoil, foil or dead line. The keyword section takes it as a composition
// only when its word count fits (`even_is_composition`); any other line is the next keyword
// line there, and so it is here.
enum class Next { composition, empty, keyword_line, end };

Next next_layer_line(TextFile& geo, Record& next, bool even_is_composition) {
    if (!read_record(geo, next)) return Next::end;
    if (ends_section(next)) return Next::empty;
    STANDARD_A132();
    PARSE();
    return (next.words.size() % 2 == 0) == even_is_composition ? Next::composition
                                                                : Next::keyword_line;
}

void add_names(const Record& rec, std::size_t first) {
    for (std::size_t k = first; k <= rec.words.size(); k += 2) add_sizing_element(rec.words[k - 1]);
}

// One layer line: its names at word positions `first`, `first` + 2, ... when it is a
// composition (`more` is then true); a line that is none ends the layer lines.
Scan layer_line(TextFile& geo, bool pixe, bool even_is_composition, std::size_t first,
                bool& more) {
    more = false;
    Record next;
    switch (next_layer_line(geo, next, even_is_composition)) {
        case Next::end:
            return Scan::end_geometry;
        case Next::empty:
            return Scan::go_on;
        case Next::keyword_line:
            return alloc1_line(geo, next, pixe);
        case Next::composition:
            add_names(next, first);
            more = true;
            return Scan::go_on;
    }
    return Scan::go_on;
}

void active_thickness(const Record& rec) {
    add_sizing_element("Si");
    if (rec.words.size() == 2) {
        std::int32_t t = 1;
        TextFile file;
        if (file.open(platform::resolve_case_blind(trim(rec.words[1])))) {
            std::int32_t v = 0;
            if (ListReader(file).try_read(v) == ReadStatus::Ok) t = v;
        }
        nthick_active = std::max(nthick_active, t);
    } else if (rec.words.size() == 4) {
        std::int32_t t = 0;
        if (integer_word(rec.words[3], t)) nthick_active = std::max(nthick_active, t);
    }
}

void dead_names(const Record& next) {
    for (std::size_t k = 1; k <= next.words.size(); k += 2) {
        const std::string name = name_in_symbol_case(next.words[k - 1]);
        const bool known = std::any_of(namefull.begin(), namefull.begin() + nelstot_final,
                                       [&](const FText<5>& e) { return e == name; });
        if (!known) {
            append_entry(nelstot_final, name);
            append_entry(nelstot_final, "Si");
        }
    }
}

// The lines that follow a beamfoil, foil or dead line are read only where the keyword section
// reads them (the word counts it takes), and a line it hands back to its dispatch is scanned
// as a keyword line. A one-word line that is no keyword reads nothing more: when the keyword
// section takes the next line as the element's polynomial, that line holds only numbers, and
// when it does not, the line is a keyword line of its own.
Scan alloc1_line(TextFile& geo, const Record& rec, bool pixe) {
    const std::size_t n = rec.words.size();
    bool more = false;
    switch (alloc1_action(parts(1).trimmed(), n)) {
        case Alloc1::molecule_stop:
            nmols_stop(iong) += 1;
            break;
        case Alloc1::beamfoil:
            if (n == 2) return layer_line(geo, pixe, true, 1, more);
            break;
        case Alloc1::foil: {
            if (n != 2 && n != 3) break;
            if (!pixe) return layer_line(geo, pixe, true, 1, more);
            std::int32_t layers = 0;
            if (!integer_word(word_of(rec, 2), layers)) return Scan::end_geometry;
            for (std::int32_t l = 1; l <= layers; ++l) {
                if (layer_line(geo, pixe, false, 2, more) == Scan::end_geometry) {
                    return Scan::end_geometry;
                }
                if (!more) break;
            }
            break;
        }
        case Alloc1::dead: {
            if (n != 2) break;
            // The dead layer sits on the detector's silicon, which the section lists with it.
            Record next;
            const Next kind = next_layer_line(geo, next, true);
            if (kind == Next::end) return Scan::end_geometry;
            if (kind == Next::composition) dead_names(next);
            add_sizing_element("Si");
            if (kind == Next::keyword_line) return alloc1_line(geo, next, pixe);
            break;
        }
        case Alloc1::active:
            active_thickness(rec);
            break;
        case Alloc1::nil:
            add_sizing_element("Si");
            break;
        case Alloc1::skip:
        case Alloc1::other:
            break;
    }
    return Scan::go_on;
}

// ---- READMS_ALLOC_2 ----

void prescan_defaults(std::int32_t g) {
    f_strag_function(g) = 1;
    f_s_as(g) = false;
    f_k_as(g) = false;
    f_x_as(g) = false;
    factor_x_as(g) = 1.0f;
    factor_s_as(g) = 1.0f;
    nores(g) = false;
    allres(g) = false;
    for (std::int32_t el = 1; el <= nels; ++el) {
        nores_el(el, g) = false;
        allres_el(el, g) = false;
    }
    flag_lowe(g) = false;
    f_lld_off(g) = false;
    f_lld(g) = false;
    f_screen(g) = "a";
    ds_flag(g) = false;
    dsms(g) = false;
    ds_ngr(g) = false;
    ds_npl(g) = false;
    ds_nco(g) = false;
    ds_f_flag(g) = false;
    ds_co(g) = 1.5f;
    for (FIndex el = calc_ds.lbound(2); el <= calc_ds.ubound(2); ++el) calc_ds(g, el) = 1;
    ds_corr(g) = 1.0f;
    for (FIndex l = nelsfoil.lbound(2); l <= nelsfoil.ubound(2); ++l) nelsfoil(g, l) = 0;
    d_flag(g) = false;
    autolayer(g) = false;
    nonrpautolayer(g) = false;
    md_flag(g) = false;
    wd_flag(g) = false;
    ffoil(g) = false;
    fnil(g) = false;
    // -1 is the "not given" value the keyword section and the set-up test for.
    factornil(g) = -1.0f;
    noautolayer(g) = false;
    pilupfct(g) = 0.0f;
    erdaflag(g) = false;
    fdead(g) = false;
    factive(g) = false;
    ndpflag(g) = false;
    rbsflag(g) = false;
    nraflag(g) = false;
    pixeflag(g) = false;
    nrpflag(g) = false;
    simsflag(g) = false;
    driver_state::flagfitsc = false;
}

void all_elements(FArray<bool, 2>& flags, std::int32_t g) {
    for (std::int32_t el = 1; el <= nels; ++el) flags(el, g) = true;
}

void named_elements(FArray<bool, 2>& flags, std::int32_t g, const Record& rec) {
    for (std::size_t k = 2; k <= rec.words.size(); ++k) {
        const std::int32_t el = readms_element(rec.words[k - 1]);
        if (el > 0) flags(el, g) = true;
    }
}

// Word 1 of a record that was not folded is matched only in lower case, upper case or
// capitalised form, as the keyword section knows its keywords.
std::string unfolded_keyword(const std::string& w) {
    std::string lower = w;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string upper = w;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string capital = lower;
    if (!capital.empty()) {
        capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    }
    if (w == lower || w == upper || w == capital) return lower;
    return w;
}

Scan prescan_dispatch(TextFile& geo, const Record& rec, bool folded);

// The line after a beamfoil or foil line: a composition line, or a keyword line of its own.
// Returns the word count of a composition line, 0 otherwise.
Scan composition_or_keyword(TextFile& geo, bool even_is_composition, std::int32_t& pairs) {
    pairs = -1;
    Record next;
    if (!read_record(geo, next)) return Scan::end_geometry;
    if (ends_section(next)) return Scan::go_on;
    PARSE();
    const auto n = static_cast<std::int32_t>(next.words.size());
    if ((n % 2 == 0) == even_is_composition) {
        pairs = n / 2;
        return Scan::go_on;
    }
    if (next.words[0].starts_with("ndpback")) return Scan::go_on;
    return prescan_dispatch(geo, next, false);
}

Scan prescan_foil(TextFile& geo, const Record& rec, std::int32_t g) {
    if (rec.words.size() != 2 && rec.words.size() != 3) return Scan::go_on;
    ffoil(g) = true;
    if (!pixeflag(g)) {
        nlayfoil(g) = 1;
        std::int32_t pairs = -1;
        const Scan s = composition_or_keyword(geo, true, pairs);
        if (pairs >= 0) nelsfoil(g, 1) = pairs;
        return s;
    }
    std::int32_t layers = 0;
    if (!integer_word(rec.words[1], layers)) return Scan::end_geometry;
    nlayfoil(g) = layers;
    if (layers > nfoil_max) stop("Maximum of 10 layers in foil+dead layer allowed");
    for (std::int32_t l = 1; l <= layers; ++l) {
        Record next;
        if (!read_record(geo, next)) return Scan::end_geometry;
        if (ends_section(next)) return Scan::go_on;
        const auto n = static_cast<std::int32_t>(next.words.size());
        if (n % 2 == 1) {
            nelsfoil(g, l) = n / 2;
            continue;
        }
        PARSE();
        if (next.words[0].starts_with("ndpback")) return Scan::go_on;
        return prescan_dispatch(geo, next, false);
    }
    return Scan::go_on;
}

Scan prescan_dispatch(TextFile& geo, const Record& rec, bool folded) {
    const std::int32_t g = iong;
    if (rec.words.empty()) return Scan::go_on;
    const std::string w1 =
        folded ? std::string(parts(1).trimmed()) : unfolded_keyword(rec.words[0]);
    const std::string_view r = keyword_routine(w1, static_cast<std::int32_t>(rec.words.size()));
    const std::size_t n = rec.words.size();
    if (r == "READMS_PATH_SIGMA") {
        path_sigma(g) = word_of(rec, 2);
    } else if (r == "READMS_PATH_DATA") {
        path_data(g) = word_of(rec, 2);
    } else if (r == "READMS_NORES") {
        if (n == 1) {
            nores(g) = true;
            all_elements(nores_el, g);
        } else {
            named_elements(nores_el, g, rec);
        }
    } else if (r == "READMS_ALLRES") {
        if (!noautolayer(g) && !simsflag(g)) autolayer(g) = true;
        if (n == 1) {
            allres(g) = true;
            all_elements(allres_el, g);
        } else {
            named_elements(allres_el, g, rec);
        }
    } else if (r == "READMS_BEAMFOIL") {
        if (n != 2) return Scan::go_on;
        fbeamfoil(g) = true;
        nlaybeamfoil(g) = 1;
        std::int32_t pairs = -1;
        const Scan s = composition_or_keyword(geo, true, pairs);
        if (pairs >= 0) nelsbeamfoil(g, 1) = pairs;
        return s;
    } else if (r == "READMS_FOIL") {
        return prescan_foil(geo, rec, g);
    } else if (r == "READMS_DEAD") {
        // Only a dead line with its thickness has a composition line; a line of odd length
        // there is the next keyword line.
        if (n != 2) return Scan::go_on;
        Record next;
        if (!read_record(geo, next)) return Scan::end_geometry;
        if (ends_section(next) || next.words.size() % 2 == 0) return Scan::go_on;
        STANDARD_A132();
        PARSE();
        return prescan_dispatch(geo, next, true);
    } else if (r == "READMS_ELEMENT_LINE_1") {
        // An element of the sample takes the next line as its polynomial when the line has
        // the length of one; any other line, and the line after a word that names no element
        // of the sample, is a keyword line.
        if (readms_element(parts(1).trimmed()) == 0) return Scan::go_on;
        Record next;
        if (!read_record(geo, next)) return Scan::end_geometry;
        if (ends_section(next)) return Scan::end_geometry;
        const std::size_t c = next.words.size();
        if (c == 5 || c == 3 || c == 8 || c == 7) return Scan::go_on;
        STANDARD_A132();
        PARSE();
        return prescan_dispatch(geo, next, true);
    } else if (r == "READMS_AUTOL") {
        if (n == 1) {
            autolayer(g) = true;
        } else if (n == 2 && starts_with_nocase(rec.words[1], "off")) {
            noautolayer(g) = true;
        }
    } else if (r == "READMS_ELEMENT_LINE_2") {
        const std::int32_t el = readms_element(rec.words[0]);
        if (el > 0) {
            filenrut(el, g, 1) = rec.words[1];
            allres_el(el, g) = true;
        }
    }
    return Scan::go_on;
}

}  // namespace

[[noreturn]] void stop_missing_geometry(std::int32_t g, int width) {
    write_fmt(console(),
              "(' Problem with geometry file ',A" + std::to_string(width) +
                  ",' number ',I2,' of sample ',I2)",
              fixed_width(geoname(is, g).str(), static_cast<std::size_t>(width)), g, is);
    stop(" ");
}

bool open_geometry_file(std::int32_t g, TextFile& geo) {
    const std::string path = platform::resolve_case_blind(trim(geoname(is, g).str()));
    return platform::file_exists(path) && geo.open(path);
}

void add_sizing_element(std::string name) {
    name = name_in_symbol_case(std::move(name));
    for (std::int32_t i = 1; i <= nelstot_final; ++i) {
        if (namefull(i) == name) return;
    }
    append_entry(nelstot_final, name);
}

FText<3> IREADGEO_ALLOC(TextFile& geo) {
    std::vector<std::string> w;
    const std::int32_t n = read_head(geo, w);
    if (n == 2) return starts_with_x(w[1]) ? "PIX" : "NON";
    if (n == 6) return "NON";
    stop_ion_line();
}

void IREADGEO_ALLOC_TRUE(TextFile& geo) {
    std::vector<std::string> w;
    const std::int32_t n = read_head(geo, w);
    if (simsflag(iong) || nrpflag(iong)) return;
    if (n == 2) {
        if (starts_with_x(w[1])) {
            pixeflag(iong) = true;
        } else if (FText<132>(w[0]) == FText<132>(w[1])) {
            rbsflag(iong) = true;
        } else {
            erdaflag(iong) = true;
        }
        nraflag(iong) = false;
    } else if (n == 6) {
        nraflag(iong) = false;
    } else {
        stop_ion_line();
    }
}

void MAKEMOLS_ALLOC() {
    flagsphere = false;
    flagcylinder = false;
    flagformula = false;
    imol_formula = -1;
    auxel.fill(false);
    namefull.fill(FText<5>());
    nels = 0;

    TextFile str;
    const std::string path = platform::resolve_case_blind(trim(parname(is).str()));
    if (!platform::file_exists(path) || !str.open(path)) stop_structure();
    std::string first;
    if (!str.read_line(first)) stop_structure();
    std::int32_t count = 0;
    if (ListReader(str).try_read(count) != ReadStatus::Ok) stop_structure();
    nmols = count;

    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (!read_a78(str)) stop_structure();
        const std::string line_a(a78.trimmed());
        const int m_line = str.line_number();
        FText<1000> work = a78;
        bool molextra = false;
        CHECK_COMPOUND(work);
        CHECK_COMPOUND_EXTRA(work, m, molextra);
        a78 = work;

        // Inclusions are named from column 1 in any letter case.
        for (const char* word : {"sphere", "cylinder"}) {
            if (!starts_with_nocase(line_a, word)) continue;
            if (m != nmols) {
                say(
                    fmt("(' Structure file ',A20,' has a \"',A,'\" not given as last molecule "
                        "alloc')",
                        name20(parname(is).str()), word));
                stop(structure_where(str) + "the inclusion block must be the last molecule");
            }
            (word[0] == 's' ? flagsphere : flagcylinder) = true;
            ListReader records(str);
            if (records.try_skip() != ReadStatus::Ok || records.try_skip() != ReadStatus::Ok) {
                stop_structure();
            }
        }

        std::string line_b;
        if (!str.read_line(line_b)) stop_structure();
        // The formula molecule's line B begins with f (f, F, or a formula word).
        const auto b_words = split_words(line_b);
        if (!b_words.empty() && (b_words[0][0] == 'f' || b_words[0][0] == 'F')) {
            flagformula = true;
            imol_formula = m;
        }
        std::string line_c;
        if (!str.read_line(line_c)) stop_structure();

        if (flagsphere || flagcylinder) continue;

        PARSE();
        std::vector<std::string> w(1);
        for (std::int32_t k = 1; k <= nparts; ++k) w.emplace_back(parts(k).trimmed());
        const std::int32_t entries = compact_submolecules(w);
        const bool formula = flagformula && m == imol_formula;
        for (std::int32_t e = 1; e <= entries; ++e) {
            const auto pos = static_cast<std::size_t>(2 * e - 1);
            std::string name = pos < w.size() ? w[pos] : std::string();
            if (name.size() > 5) {
                write_list(
                    console(),
                    "Element name in a structure file with more than 5 characters alloc " + name);
                stop(structure_where(str, m_line, line_a) + "the element name " + name +
                     " has more than 5 characters");
            }
            if (name == "d" || name == "D") name = "2H";
            if (name == "t" || name == "T") name = "3H";
            STANDARD(name);
            if (!formula && !molextra) {
                bool found = false;
                for (std::int32_t i = 1; i <= nels && !found; ++i) {
                    found = !auxel(i) && namefull(i) == name;
                }
                if (found) continue;
            }
            append_entry(nels, name);
            if (formula || molextra) auxel(nels) = true;
        }
    }

    // Surface-roughness section: the first line whose first word begins with "surface".
    flagsurface = false;
    while (read_a78(str)) {
        STANDARD_A132();
        PARSE();
        if (nparts < 1 || !parts(1).trimmed().starts_with("surface")) continue;
        float r1 = 0.0f;
        float r2 = 0.0f;
        float unused = 0.0f;
        std::int32_t i1 = 0;
        std::int32_t i2 = 0;
        ListReader in(str);
        if (in.try_read(r1, r2) != ReadStatus::Ok) break;
        if (in.try_read(r2, unused) != ReadStatus::Ok) break;
        if (in.try_read(i1, i2) != ReadStatus::Ok) break;
        flagsurface = r1 > 0.0f && r2 > 0.0f && i1 > 0 && i2 > 0;
        break;
    }
}

void READMS_ALLOC_1() {
    // Own test, under the name the count has in the allocation messages.
    const char* failed = "Memory allocation problem with nmols_stop";
    if (nmols_stop.allocated() || allocation_forced_to_fail("nmols_stop")) stop(failed);
    try {
        nmols_stop.allocate(ngeom(is));
    } catch (const StopRun&) {
        stop(failed);
    }
    nmols_stop.fill(0);
    nthick_active = 1;
    for (iong = 1; iong <= ngeom(is); ++iong) {
        TextFile geo;
        if (!open_geometry_file(iong, geo)) stop_missing_geometry(iong, 20);
        const bool pixe = IREADGEO_ALLOC(geo) == "PIX";
        Record rec;
        while (read_record(geo, rec)) {
            if (ends_section(rec)) break;
            if (rec.raw[0] == '\\') continue;
            STANDARD_A132();
            PARSE();
            if (alloc1_line(geo, rec, pixe) == Scan::end_geometry) break;
        }
    }
}

void READMS_ALLOC_2() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t el = 1; el <= nels; ++el) {
            f_nonruth(el, g) = false;
            for (FIndex k = filenrut.lbound(3); k <= filenrut.ubound(3); ++k) {
                filenrut(el, g, k) = FText<132>();
            }
        }
    }
    for (iong = 1; iong <= ngeom(is); ++iong) {
        const std::int32_t g = iong;
        prescan_defaults(g);
        GET_NCH_ORIGINAL_IONG();
        TextFile geo;
        if (!open_geometry_file(g, geo)) stop_missing_geometry(g, 12);
        IREADGEO_ALLOC_TRUE(geo);
        Record rec;
        while (read_record(geo, rec)) {
            if (!rec.raw.empty() && rec.raw[0] == '\\') continue;
            if (ends_section(rec)) break;
            STANDARD_A132();
            PARSE();
            if (prescan_dispatch(geo, rec, true) == Scan::end_geometry) break;
        }
    }
}

}  // namespace qvr
