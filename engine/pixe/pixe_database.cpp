/*
 * Holds the element data tables and turns the text data files of a PIXE calculation into arrays
 * indexed by atomic number. The readers load a whole file into a Tokens object, skip to keywords
 * and then take values in file order, and every format error ends in fail(). The table readers
 * check the file's MAXZ against the highest element needed before they size their output.
 * read_efficiencies evaluates the detector curve at the line energies, so read_line_energies has
 * to fill those first. build_stopping_tables is the one part that computes its tables, on an even
 * energy grid, from the stopping functions.
 */
#include "engine/pixe/pixe_database.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/pixe_stopping.hpp"
#include "engine/platform/files.hpp"

namespace qvr::pixe {

// The index is the atomic number. Entry 0 is a filler that keeps H at 1, and symbol_to_z starts
// its search after it.
const std::array<const char*, symbol_count> chemical_symbols = {
    "--", "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga",
    "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag",
    "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu",
    "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au",
    "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am",
    "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt"};

// Row z holds the mass number of one isotope, the mass of that isotope and the natural mean mass,
// in that order; chlorine, row 17, has 35, 34.969 and 35.453. Row 0 is a filler, and Z2mass
// refuses z = 0.
const std::array<AtomicMass, mass_max_z + 1> atomic_masses = {{
    AtomicMass{0, 0.0, 0.0},           AtomicMass{1, 1.008, 1.008},  // 1
    AtomicMass{4, 4.003, 4.003},                                     // 2
    AtomicMass{7, 7.016, 6.941},                                     // 3
    AtomicMass{9, 9.012, 9.012},                                     // 4
    AtomicMass{11, 11.009, 10.811},                                  // 5
    AtomicMass{12, 12.0, 12.011},                                    // 6
    AtomicMass{14, 14.003, 14.007},                                  // 7
    AtomicMass{16, 15.995, 15.999},                                  // 8
    AtomicMass{19, 18.998, 18.998},                                  // 9
    AtomicMass{20, 19.992, 20.18},                                   // 10
    AtomicMass{23, 22.99, 22.99},                                    // 11
    AtomicMass{24, 23.985, 24.305},                                  // 12
    AtomicMass{27, 26.982, 26.982},                                  // 13
    AtomicMass{28, 27.977, 28.086},                                  // 14
    AtomicMass{31, 30.974, 30.974},                                  // 15
    AtomicMass{32, 31.972, 32.066},                                  // 16
    AtomicMass{35, 34.969, 35.453},                                  // 17
    AtomicMass{40, 39.962, 39.948},                                  // 18
    AtomicMass{39, 38.964, 39.098},                                  // 19
    AtomicMass{40, 39.963, 40.08},                                   // 20
    AtomicMass{45, 44.956, 44.956},                                  // 21
    AtomicMass{48, 47.95, 47.9},                                     // 22
    AtomicMass{51, 50.94, 50.942},                                   // 23
    AtomicMass{52, 51.94, 51.996},                                   // 24
    AtomicMass{55, 54.94, 54.938},                                   // 25
    AtomicMass{56, 55.935, 55.847},                                  // 26
    AtomicMass{59, 58.93, 58.933},                                   // 27
    AtomicMass{58, 57.94, 58.69},                                    // 28
    AtomicMass{63, 62.93, 63.546},                                   // 29
    AtomicMass{64, 63.93, 65.39},                                    // 30
    AtomicMass{69, 68.93, 69.72},                                    // 31
    AtomicMass{74, 73.92, 72.61},                                    // 32
    AtomicMass{75, 74.92, 74.922},                                   // 33
    AtomicMass{80, 79.92, 78.96},                                    // 34
    AtomicMass{79, 78.92, 79.904},                                   // 35
    AtomicMass{84, 83.912, 83.8},                                    // 36
    AtomicMass{85, 84.91, 85.47},                                    // 37
    AtomicMass{88, 87.91, 87.62},                                    // 38
    AtomicMass{89, 88.906, 88.905},                                  // 39
    AtomicMass{90, 89.9, 91.22},                                     // 40
    AtomicMass{93, 92.91, 92.906},                                   // 41
    AtomicMass{98, 97.905, 95.94},                                   // 42
    AtomicMass{97, 97.0, 97.0},                                      // 43
    AtomicMass{102, 101.9, 101.07},                                  // 44
    AtomicMass{103, 102.9, 102.91},                                  // 45
    AtomicMass{106, 105.9, 106.4},                                   // 46
    AtomicMass{107, 106.9, 107.87},                                  // 47
    AtomicMass{114, 113.9, 112.4},                                   // 48
    AtomicMass{115, 114.9, 114.82},                                  // 49
    AtomicMass{120, 119.9, 118.71},                                  // 50
    AtomicMass{121, 120.9, 121.75},                                  // 51
    AtomicMass{130, 129.906, 127.6},                                 // 52
    AtomicMass{127, 126.9, 126.9},                                   // 53
    AtomicMass{132, 131.904, 131.3},                                 // 54
    AtomicMass{133, 132.905, 132.91},                                // 55
    AtomicMass{138, 137.905, 137.327},                               // 56
    AtomicMass{139, 139.0, 138.91},                                  // 57
    AtomicMass{140, 140.0, 140.12},                                  // 58
    AtomicMass{141, 141.0, 140.91},                                  // 59
    AtomicMass{142, 142.0, 144.24},                                  // 60
    AtomicMass{148, 148.0, 148.0},                                   // 61
    AtomicMass{152, 152.0, 150.36},                                  // 62
    AtomicMass{153, 153.0, 151.97},                                  // 63
    AtomicMass{158, 157.9, 157.25},                                  // 64
    AtomicMass{159, 158.925, 158.93},                                // 65
    AtomicMass{164, 164.0, 162.5},                                   // 66
    AtomicMass{165, 165.0, 164.93},                                  // 67
    AtomicMass{166, 166.0, 167.26},                                  // 68
    AtomicMass{169, 169.0, 168.93},                                  // 69
    AtomicMass{174, 174.0, 173.04},                                  // 70
    AtomicMass{175, 175.0, 174.97},                                  // 71
    AtomicMass{180, 180.0, 178.49},                                  // 72
    AtomicMass{181, 181.0, 180.95},                                  // 73
    AtomicMass{184, 184.0, 183.85},                                  // 74
    AtomicMass{187, 187.0, 186.2},                                   // 75
    AtomicMass{192, 192.0, 190.2},                                   // 76
    AtomicMass{193, 193.0, 192.2},                                   // 77
    AtomicMass{195, 195.0, 195.08},                                  // 78
    AtomicMass{197, 197.0, 196.97},                                  // 79
    AtomicMass{202, 202.0, 200.59},                                  // 80
    AtomicMass{205, 205.0, 204.38},                                  // 81
    AtomicMass{208, 208.0, 207.19},                                  // 82
    AtomicMass{209, 209.0, 208.98},                                  // 83
    AtomicMass{209, 208.982, 210.0},                                 // 84
    AtomicMass{210, 210.0, 210.0},                                   // 85
    AtomicMass{222, 222.0, 222.0},                                   // 86
    AtomicMass{223, 223.0, 223.0},                                   // 87
    AtomicMass{226, 226.0, 226.0},                                   // 88
    AtomicMass{227, 227.0, 227.0},                                   // 89
    AtomicMass{232, 232.0, 232.0},                                   // 90
    AtomicMass{231, 231.0, 231.0},                                   // 91
    AtomicMass{238, 238.04, 238.03},                                 // 92
}};

// Ascending, with steps that widen from 0.25 at the start to 25 at the end. read_absorption reads
// exactly absorption_points coefficients per element, so changing the number of entries also
// changes the file layout it accepts.
const std::array<double, absorption_points> absorption_grid = {
    1.0,  1.25, 1.5,  1.75, 2.0,  2.5,  3.0,  3.5,  4.0,   4.5,  5.0,  5.5,
    6.0,  6.5,  7.0,  8.0,  10.0, 12.5, 15.0, 17.5, 20.0,  25.0, 30.0, 35.0,
    40.0, 45.0, 50.0, 55.0, 60.0, 65.0, 70.0, 80.0, 100.0, 125.0};

namespace {

// Mass attenuation (cm2/mg) times M / this gives cm2 per 1e15 atoms.
constexpr double atoms_per_mg_unit = 602214.1;

// Compares without regard to case, so keywords, symbols and line names may be written either way
// in the files.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A whole file as blank-separated tokens, each with the line it stands on (for messages).
class Tokens {
  public:
    // Reads everything up front, so the file is closed again before the first token is asked for.
    // Binary mode leaves the carriage returns in place for the splitting below.
    explicit Tokens(const std::string& name) : name_(name) {
        std::ifstream in(platform::resolve_case_blind(name), std::ios::binary);
        if (!in) fail("ERROR: Could not open file '" + name + "' for read.");
        std::string line;
        while (std::getline(in, line)) {
            // LF, CRLF and CR alike end a line.
            std::size_t start = 0;
            // getline has already cut at LF, so this loop cuts at each CR left over. "1 2\r" gives
            // the line "1 2" and stops, because the CR is its last character, so CRLF adds no
            // empty line; "a\rb" gives two lines.
            for (;;) {
                const std::size_t cr = line.find('\r', start);
                take_line(line.substr(start, cr == std::string::npos ? cr : cr - start));
                if (cr == std::string::npos || cr + 1 == line.size()) break;
                start = cr + 1;
            }
        }
    }
    bool at_end() const { return pos_ >= tokens_.size(); }
    // Needs at_end() to be false, as it indexes without a check.
    const std::string& peek() const { return tokens_[pos_]; }
    // At the end this gives an empty string and does not move. Blank-separated tokens are never
    // empty, so an empty result can only mean the end of the file.
    std::string next() { return at_end() ? std::string() : tokens_[pos_++]; }
    // The line number (from 1) and the text of the line of the token read last.
    int last_line() const { return pos_ == 0 ? 0 : lines_of_[pos_ - 1]; }
    // n counts from 1, so the 0 that last_line() gives before any read is not a valid argument.
    const std::string& line_text(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }
    // Moves past `keyword`; false when the file ends first.
    bool skip_to(std::string_view keyword) {
        // The matching token is consumed too, so the next read gives what follows the keyword. A
        // failed search leaves the position at the end of the file.
        while (!at_end()) {
            if (same_text(tokens_[pos_++], keyword)) return true;
        }
        return false;
    }
    // The search only runs forward, so keywords must be asked for in the order they stand in the
    // file. Any text between them is passed over.
    void need(std::string_view keyword) {
        if (!skip_to(keyword)) {
            fail("ERROR: '" + std::string(keyword) + "' not found in '" + name_ + "'");
        }
    }
    // The next token as a number; false at the end or for a token that is not one.
    bool number(double& v) {
        if (at_end()) return false;
        // The token is consumed even when it turns out not to be a number, so a caller cannot read
        // it again as text.
        const std::string& t = tokens_[pos_++];
        char* end = nullptr;
        v = std::strtod(t.c_str(), &end);
        // The whole token has to be used up: "1.5" passes and "1.5x" does not.
        return end != t.c_str() && *end == '\0';
    }
    bool integer(std::int32_t& v) {
        double d = 0.0;
        // Forms such as "26.0" or "2.6e1" count as 26. The limit lies below the largest 32-bit
        // value, 2147483647, so the cast cannot overflow; NaN fails the floor comparison and
        // infinity the limit. On failure v keeps its old value, which the callers set to 0
        // beforehand.
        if (!number(d) || d != std::floor(d) || std::fabs(d) > 2.0e9) return false;
        v = static_cast<std::int32_t>(d);
        return true;
    }

  private:
    void take_line(std::string line) {
        // Blank lines are stored as well, otherwise the numbers in messages would drift from those
        // of the file. Taking the size after the push makes them count from 1.
        lines_.push_back(line);
        const int n = static_cast<int>(lines_.size());
        std::istringstream words(line);
        std::string t;
        while (words >> t) {
            tokens_.push_back(std::move(t));
            lines_of_.push_back(n);
        }
    }

    std::string name_;
    std::vector<std::string> tokens_;
    // Runs parallel to tokens_: both grow together in take_line.
    std::vector<int> lines_of_;  // the line of each token
    std::vector<std::string> lines_;
    // Index of the token to be read next; the one read last is at pos_ - 1.
    std::size_t pos_ = 0;
};

std::string num(std::int32_t v) {
    return std::to_string(v);
}

// Reads "MAXZ n" then moves past "DATA"; returns n. A MAXZ that is not a number counts as 0.
std::int32_t read_head(Tokens& t) {
    // Stops right after the MAXZ value. Callers check that value, size their tables and then move
    // to DATA themselves.
    t.need("MAXZ");
    std::int32_t maxz = 0;
    // With 0 the caller's comparison with the highest element needed fails, so a damaged header
    // ends in the same message as a file that is too short.
    if (!t.integer(maxz)) maxz = 0;
    return maxz;
}

}  // namespace

std::int32_t symbol_to_z(std::string_view symbol) {
    // Table symbols have at most two characters, so cutting to three cannot turn a longer word
    // into a match: "Fexy" becomes "Fex", which is still unknown.
    const std::string_view s = symbol.substr(0, std::min<std::size_t>(symbol.size(), 3));
    for (int z = 1; z < symbol_count; ++z) {
        if (same_text(s, chemical_symbols[static_cast<std::size_t>(z)])) return z;
    }
    // No return follows, so this function depends on fail() not coming back.
    fail("ERROR: Chemical Symbol '" + std::string(symbol) + "' not known.");
}

// The return value is the mass number of the isotope whichever option is given; only `mass`
// depends on it. For z = 17, 'm' sets 34.969 and 'n' sets 35.453, and both return 35.
std::int32_t Z2mass(std::int32_t z, double& mass, char option) {
    if (z < 1 || z > mass_max_z) {
        fail("ERROR: Data for Atomic number '" + num(z) + "' not available.");
    }
    const AtomicMass& m = atomic_masses[static_cast<std::size_t>(z)];
    if (option == 'm') {
        mass = m.isotope;
    } else if (option == 'n') {
        mass = m.natural;
    } else {
        fail(
            "ERROR: Z2mass() Option argument can only be 'n' (natural) or 'm' (most "
            "abundant) ");
    }
    return m.a;
}

// The table covers all elements up to the file's own MAXZ, not just up to `wanted`. Coefficients
// are converted while reading, so the table holds cm2 per 1e15 atoms.
void read_absorption(const std::string& file, std::int32_t wanted,
                     std::vector<AbsorptionRecord>& table) {
    Tokens t(file);
    const std::int32_t maxz = read_head(t);
    if (maxz < wanted) {
        fail("ERROR: X-Absorption file '" + file + "' maxZ=" + num(maxz) + "<" + num(wanted));
    }
    size_table(table, static_cast<std::size_t>(maxz) + 1, "TotAbsCoefArray");
    t.need("DATA");
    // Catches an element listed twice, which would otherwise silently replace the first record.
    std::vector<bool> seen(static_cast<std::size_t>(maxz) + 1, false);
    while (!t.at_end()) {
        std::int32_t z = 0;
        const bool ok = t.integer(z);
        // Captures by reference, so the message shows z as it stands at the call, which is 0 when
        // the number itself could not be read.
        const auto bad = [&] {
            fail("ERROR: Bad format in X-Absorption file '" + file + "' (Z=" + num(z) + ")");
        };
        // The range tests come before the look-up in `seen`, which would be out of bounds for a
        // wrong z.
        if (!ok || z < 1 || z > maxz || seen[static_cast<std::size_t>(z)]) bad();
        // Number and symbol must agree. This also notices when the reading has slipped by a token,
        // for instance after a record with one value too many.
        if (t.at_end() || symbol_to_z(t.next()) != z) bad();
        seen[static_cast<std::size_t>(z)] = true;
        double mass = 0.0;
        Z2mass(z, mass, 'n');
        // The natural mass is used because the coefficients belong to the element as a mixture of
        // isotopes. For iron it gives 55.847 / 602214.1, about 9.27e-5.
        const double factor = mass / atoms_per_mg_unit;
        AbsorptionRecord& r = table[static_cast<std::size_t>(z)];
        r[0] = z;
        for (int k = 0; k < absorption_points; ++k) {
            if (!t.number(r[static_cast<std::size_t>(abs_pos::coef + k)])) bad();
            r[static_cast<std::size_t>(abs_pos::coef + k)] *= factor;
        }
        // Each of the nine edges has an energy, stored as read, and the coefficients just below
        // and above it, which are scaled like the others. The pairs are interleaved: edge k = 2
        // goes to edge + 2, edge_pair + 4 and edge_pair + 5.
        for (int k = 0; k < 9; ++k) {
            double edge = 0.0, below = 0.0, above = 0.0;
            if (!t.number(edge) || !t.number(below) || !t.number(above)) bad();
            r[static_cast<std::size_t>(abs_pos::edge + k)] = edge;
            r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * k)] = below * factor;
            r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * k + 1)] = above * factor;
        }
        // The record of the highest element ends the reading, so it must come last; whatever
        // follows it in the file is ignored.
        if (z == maxz) break;
    }
}

void read_fck(const std::string& file, std::int32_t wanted, std::vector<FckRecord>& table) {
    Tokens t(file);
    const std::int32_t maxz = read_head(t);
    if (maxz < wanted) {
        fail("ERROR: FCK file '" + file + "' maxZ=" + num(maxz) + "<" + num(wanted));
    }
    // Unlike the absorption table, this one is sized by `wanted`, so a file that goes further is
    // read only in part.
    size_table(table, static_cast<std::size_t>(wanted) + 1, "FCKCoefArray");
    t.need("DATA");
    std::vector<bool> seen(static_cast<std::size_t>(wanted) + 1, false);
    while (!t.at_end()) {
        std::int32_t z = 0;
        const bool ok = t.integer(z);
        const auto bad = [&] {
            fail("ERROR: Bad format in FCKCoef file '" + file + "' (Z=" + num(z) + ")");
        };
        // A record above `wanted` counts as a format error if it is met before that of `wanted`,
        // so the file should list elements in ascending order.
        if (!ok || z < 1 || z > wanted || seen[static_cast<std::size_t>(z)]) bad();
        if (t.at_end() || symbol_to_z(t.next()) != z) bad();
        seen[static_cast<std::size_t>(z)] = true;
        FckRecord& r = table[static_cast<std::size_t>(z)];
        r[0] = z;
        // Two blocks of 9 and 13 values that lie next to each other in the record, so one loop
        // fills both.
        for (int k = 0; k < 9 + 13; ++k) {
            if (!t.number(r[static_cast<std::size_t>(fck_pos::yield + k)])) bad();
        }
        // line_cells gives the cell for each line in file order, so the rates need not sit side by
        // side in the record.
        for (const int c : line_cells) {
            if (!t.number(r[static_cast<std::size_t>(fck_pos::rates + c)])) bad();
        }
        if (z == wanted) break;
    }
}

// Every record up to maxz is checked, but only elements marked in `present` are stored. A repeated
// element is accepted here, and its later row wins.
void read_line_energies(const std::string& file, const std::vector<std::int32_t>& present,
                        std::int32_t maxz, std::vector<LineTable>& energies) {
    Tokens t(file);
    const std::int32_t filemax = read_head(t);
    if (filemax < maxz) {
        fail("ERROR: while reading file '" + file + "' maxZ=" + num(filemax) + "<" + num(maxz));
    }
    size_table(energies, static_cast<std::size_t>(maxz) + 1, "LinesEnerArray");
    t.need("DATA");
    while (!t.at_end()) {
        std::int32_t z = 0;
        const bool ok = t.integer(z);
        const auto bad = [&] {
            fail("ERROR: Bad format in LinesEner file '" + file + "' (Z=" + num(z) + ")");
        };
        if (!ok || z < 1 || z > maxz) bad();
        if (t.at_end() || symbol_to_z(t.next()) != z) bad();
        // Read into a local row first, so the tokens of an element that is not present are still
        // consumed and the next record starts in the right place.
        LineTable row{};
        for (const int c : line_cells) {
            if (!t.number(row[static_cast<std::size_t>(c)])) bad();
        }
        const auto zi = static_cast<std::size_t>(z);
        // `present` may be shorter than the table; elements beyond its end count as absent.
        if (zi < present.size() && present[zi] != 0) energies[zi] = row;
        if (z == maxz) break;
    }
}

// Works in two stages: the detector curve gives every line of the present elements an efficiency,
// then the entries after LINEEFFICIENCIES replace single values. The stages must stay in this
// order, or the curve would overwrite the explicit values.
void read_efficiencies(const std::string& file, const std::vector<std::int32_t>& present,
                       std::int32_t maxz, const std::vector<LineTable>& energies,
                       std::vector<LineTable>& efficiencies) {
    Tokens t(file);
    t.need("EFFIFILEVERSION");
    std::int32_t version = 0;
    if (!t.integer(version)) version = 0;
    if (version != 3) {
        fail("ERROR: Calib. file '" + file + "' version=" + num(version) + "!=3");
    }
    t.need("DETECTORCURVE");
    // The curve: pairs up to the pair that starts with the line-efficiency keyword.
    struct Word {
        std::string text;
        int line;
    };
    // Kept as text with line numbers until the whole curve is read, so that a bad value can be
    // reported together with its line. Words are added two at a time, so the even indices are
    // energies and the odd ones efficiencies.
    std::vector<Word> pairs;
    bool have_entries = false;
    while (!t.at_end()) {
        std::string first = t.next();
        // The keyword is recognised only in the place of an energy. In the place of an efficiency
        // it is stored like any word, and number_of then reports the energy left without a value.
        if (same_text(first, "LINEEFFICIENCIES")) {
            have_entries = true;
            break;
        }
        if (t.at_end()) break;
        pairs.push_back({std::move(first), t.last_line()});
        std::string second = t.next();
        // Takes its own line number, as the two words of a pair may stand on different lines.
        pairs.push_back({std::move(second), t.last_line()});
    }
    const std::size_t n = pairs.size() / 2;
    std::vector<double> ener, eff;
    size_table(ener, n, "tempEnerArray");
    size_table(eff, n, "tempEffArray");
    const std::string bad_curve =
        "ERROR: format not valid in '" + file + "' (energies must be sorted and not negative).";
    // A value of the curve that is not a number: the message names its line and the value.
    const auto unreadable = [&](const Word& w, const std::string& why) -> void {
        fail("ERROR: format not valid in '" + file + "', line " + std::to_string(w.line) + ": " +
             t.line_text(w.line) + " (" + why + ").");
    };
    // Word k of the curve as a number.
    const auto number_of = [&](std::size_t k) {
        const Word& w = pairs[k];
        char* end = nullptr;
        const double v = std::strtod(w.text.c_str(), &end);
        if (end != w.text.c_str() && *end == '\0') return v;
        // The keyword in the place of an efficiency: the energy before it has none.
        if (k % 2 == 1 && same_text(w.text, "LINEEFFICIENCIES")) {
            const Word& e = pairs[k - 1];
            unreadable(w, "the energy " + e.text + " of line " + std::to_string(e.line) +
                              " has no efficiency");
        }
        unreadable(w, w.text + " does not read as a number");
        // Needed for the compiler: `unreadable` is declared void, so the lambda has to return a
        // double on this path too.
        return v;
    };
    for (std::size_t i = 0; i < n; ++i) {
        ener[i] = number_of(2 * i);
        eff[i] = number_of(2 * i + 1);
        // Equal neighbouring energies are allowed and describe a step in the curve;
        // curve_efficiency copes with them.
        if (ener[i] < 0.0 || (i > 0 && ener[i] < ener[i - 1])) fail(bad_curve);
    }
    size_table(efficiencies, static_cast<std::size_t>(maxz) + 1, "EffArray");
    for (std::int32_t z = 1; z <= maxz; ++z) {
        const auto zi = static_cast<std::size_t>(z);
        if (zi >= present.size() || present[zi] == 0 || zi >= energies.size()) continue;
        for (const int c : line_cells) {
            const auto ci = static_cast<std::size_t>(c);
            // A line with energy 0 gets efficiency 0, because curve_efficiency returns 0 for x <=
            // 0.
            efficiencies[zi][ci] = curve_efficiency(static_cast<std::int32_t>(n), ener.data(),
                                                    eff.data(), energies[zi][ci]);
        }
    }
    // The explicit entries are optional; a file with only the curve is complete here.
    if (!have_entries) return;
    while (!t.at_end()) {
        std::int32_t z = 0;
        const bool ok = t.integer(z);
        // All four words of an entry are taken before any test, so that skipping an entry further
        // down leaves the position at the start of the next.
        const std::string symbol = t.next();
        const std::string line = t.next();
        double value = 0.0;
        const bool value_ok = t.number(value);
        const auto bad = [&] {
            fail("ERROR: Bad format in Calib. file '" + file + "' (Z=" + num(z) + ")");
        };
        if (!ok || symbol.empty()) bad();
        const std::int32_t sz = symbol_to_z(symbol);
        // A 0 in the file means that the symbol alone names the element; any other number has to
        // agree with it. From here on z is at least 1.
        if (z == 0) z = sz;
        if (sz != z) bad();
        const auto zi = static_cast<std::size_t>(z);
        // Entries for elements outside this calculation are dropped before their line name and
        // value are judged, so errors in those two do not stop the run.
        if (z > maxz || zi >= present.size() || present[zi] == 0) continue;
        int found = -1;
        for (std::size_t k = 0; k < line_names.size(); ++k) {
            // line_names and line_cells run in parallel: the name at position k belongs to cell
            // line_cells[k].
            if (same_text(line, line_names[k])) found = line_cells[k];
        }
        if (found < 0) {
            fail("ERROR: Bad format in Calib. file '" + file + "'. Unrecognized line name '" +
                 line + "'");
        }
        if (!value_ok) bad();
        efficiencies[zi][static_cast<std::size_t>(found)] = value;
    }
}

// Linear interpolation in a curve with ascending energies. Outside the curve the result is 0
// rather than an extrapolated value; both end points count as inside.
double curve_efficiency(std::int32_t n, const double* e, const double* eff, double x) {
    // n < 1 has to be tested first, since e[0] and e[n - 1] do not exist for an empty curve.
    if (n < 1 || x <= 0.0 || x < e[0] || x > e[n - 1]) return 0.0;
    if (n == 1) return eff[0];
    // The search stops at the first energy above x, or at the last point. At a step the later
    // value wins: for energies 1, 5, 5, 9 and x = 5 it stops at i = 3, and the result is eff[2].
    std::int32_t i = 1;
    while (i < n - 1 && !(e[i] > x)) ++i;
    // Reached with equal energies only when x is the last energy and the curve ends in a step;
    // without this the next line would divide 0 by 0.
    if (e[i] == e[i - 1]) return eff[i];
    // For energies 1, 2, 4 with efficiencies 0.1, 0.3, 0.7 and x = 3, i is 2 and the result is 0.3
    // + 0.4 * 1 / 2 = 0.5.
    return eff[i - 1] + (eff[i] - eff[i - 1]) * (x - e[i - 1]) / (e[i] - e[i - 1]);
}

// Tabulates the total stopping power of each present element for the beam ion, from energy 0 to at
// least 1.1 times the beam energy. `step` must be positive, as it divides.
void build_stopping_tables(const std::string& dbpath, const PixeSetup& setup, std::int32_t maxz,
                           const std::vector<std::int32_t>& present, double step,
                           std::vector<StoppingTable>& tables) {
    // Joined without a separator, so dbpath has to end with one when it names a directory.
    const std::string a = (dbpath + "SCOEF.95A").substr(0, 255);
    const std::string b = (dbpath + "SCOEF.95B").substr(0, 255);
    readSCOEF(a.c_str(), b.c_str());
    size_table(tables, static_cast<std::size_t>(maxz) + 1, "SPTArray");
    std::vector<double> nuclear;
    for (std::int32_t z = 1; z <= maxz; ++z) {
        const auto zi = static_cast<std::size_t>(z);
        if (zi >= present.size() || present[zi] == 0) continue;
        StoppingTable& tab = tables[zi];
        tab.step = step;
        tab.emax = 1.1 * setup.kev;
        // 1.1 * E0 is seldom exact in binary: a quotient a rounding above a whole number
        // must not add a point beyond 1.1 * E0.
        const auto n = static_cast<std::int32_t>(std::ceil(tab.emax / step * (1.0 - 1e-12)));
        // One more point than intervals: with emax 1100 and step 10 there are 111 points, from 0
        // to 1100. With step 15 the quotient 73.3 is rounded up to 74, so the last point, 1110,
        // lies beyond emax and the table still covers it. The lower bound of 0 leaves at least one
        // point.
        tab.npoints = std::max(n, 0) + 1;
        const auto np = static_cast<std::size_t>(tab.npoints);
        size_table(tab.E, np, "SPTArray[" + num(z) + "].E");
        size_table(tab.S, np, "SPTArray[" + num(z) + "].S");
        size_table(tab.dSdE, np, "SPTArray[" + num(z) + "].dSdE");
        // Scratch space shared by all elements and sized anew for each, since its values are
        // needed only until the sum below.
        size_table(nuclear, np, "nucSP");
        double e = 0.0;
        for (std::size_t i = 0; i < np; ++i) {
            tab.E[i] = e;
            e += step;
        }
        electronicStopping(setup.ion_z, z, setup.iso_mass, tab.E.data(), tab.npoints, tab.S.data());
        nuclearStopping(setup.ion_z, z, setup.iso_mass, -1.0, tab.E.data(), tab.npoints,
                        nuclear.data());
        tab.smax = 0.0;
        for (std::size_t i = 0; i < np; ++i) {
            // The factor applies to the electronic and nuclear parts alike, so smax and dSdE, both
            // derived from S, are in the scaled unit as well.
            tab.S[i] = (tab.S[i] + nuclear[i]) * 0.001;
            tab.smax = std::max(tab.smax, tab.S[i]);
        }
        // Slope from each point to the next, which makes S[i] + dSdE[i] * (e - E[i]) the linear
        // interpolation within interval i. The last point has no successor and takes over the
        // slope before it.
        for (std::size_t i = 0; i + 1 < np; ++i) {
            tab.dSdE[i] = (tab.S[i + 1] - tab.S[i]) / (tab.E[i + 1] - tab.E[i]);
        }
        // A single point (a beam energy of 0) has no slope.
        tab.dSdE[np - 1] = np >= 2 ? tab.dSdE[np - 2] : 0.0;
    }
}

}  // namespace qvr::pixe
