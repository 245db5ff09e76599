/*
 * Takes stopping-power input from geometry files: correction factors, coefficient files, tables of
 * measured stopping and the choice of one coefficient set to fit. The keyword pass calls
 * readms_fitsc and readms_line_3; READMS_STOP later walks the reopened file and hands each line to
 * a handler chosen by its first word, once per particle kind that the line names. CHECK_A1A8_SE
 * sorts the named file: coefficients are read into mcoeff, while for a table just the name is kept
 * for the stopping computation. Elements use their list position as stopping index, molecules
 * nelstot_final plus their number. The handlers share the line a78 and its words, so helpers that
 * parse other text must put both back.
 */
#include "engine/input/readms_stop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/parse.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr {

// Written together with istopfit_3, which is the value that blocks a second fit.
// clear_stopping_fits leaves the geometry and kind as they were, so those two mean something only
// while fit_stopping is true.
bool fit_stopping = false;
std::int32_t fit_stop_geom = 0;
std::int32_t fit_stop_kind = 0;

namespace {


// Longer lines are cut here before parsing, so words beyond column 132 are not seen.
constexpr std::size_t record_length = 132;
constexpr char ctrl_z = '\x1a';
// Rows after this many points are left unread, without a message.
constexpr std::int32_t fitsc_points_max = 1000;

// Eight coefficients of the stopping formula: each a finite number, or none of them can be used.
bool coefficients_hold(const float (&a)[8]) {
    return std::all_of(std::begin(a), std::end(a), [](float v) { return std::isfinite(v); });
}

std::string geo_columns(std::size_t n) {
    return fixed_width(geoname(is, iong).str(), n);
}

std::string geo_name() {
    return std::string(trim(geoname(is, iong).str()));
}

// A missing word comes back empty, not as an error. The view looks into the shared words, so
// callers copy it to a string before anything that calls PARSE.
std::string_view word(std::int32_t k) {
    return k >= 1 && k <= nparts ? parts(k).trimmed() : std::string_view();
}

// Five characters are what ID takes; the rest of a longer word is ignored. Callers take a negative
// Z as "not an element".
ElementId identify(std::string_view w) {
    FText<5> name(w.substr(0, std::min<std::size_t>(w.size(), 5)));
    return ID(name, -1);
}

// Calls `each` for every element entry first..last that the word names.
template <class F>
void each_element(std::string_view w, std::int32_t first, std::int32_t last, F&& each) {
    const ElementId id = identify(w);
    if (id.Z < 0) return;
    for (std::int32_t i = first; i <= last; ++i) {
        // All three must agree: the same Z with another mass or another molecule number is a
        // separate entry, and several entries can match one word.
        if (z(i) == id.Z && m(i) == id.mass && elmol(i) == id.imol) each(i);
    }
}

// Word w names particle kind k of the current geometry.
bool names_kind(std::string_view w, std::int32_t k) {
    const ElementId id = identify(w);
    return id.Z >= 0 && id.Z == z1(iong, k) && id.mass == m1(iong, k);
}

void nmols_stop_ready() {
    // An array that is large enough is kept with its counts; one that is too small is replaced and
    // all counts start again from 0.
    if (!nmols_stop.allocated() || nmols_stop.ubound(1) < ngeom(is)) {
        nmols_stop.deallocate();
        nmols_stop.allocate(ngeom(is));
        nmols_stop.fill(0);
    }
}

// MOLBLANK works on the shared line: keep the line and its words around it.
void molblank_keeping_line() {
    const FText<1000> saved = a78;
    const std::string source = a78_file;
    MOLBLANK();
    set_a78(saved.str(), source);
    PARSE();
}

// Copies the kept texts back over molname. Names compared in the form MOLBLANK gives them must be
// compared before this call.
void restore_molecule_texts() {
    for (std::int32_t j = 1; j <= nmols; ++j) molname(j) = mol_n(j).str();
}

// Word 4 names the coefficient file of kind k at stopping index idx: store it, read a1..a8.
void read_coefficients(std::int32_t k, std::int32_t idx, std::string_view file) {
    const std::int32_t g = iong;
    file_stop(g, k, idx) = file;
    const std::string name(trim(file));
    TextFile f;
    if (!f.open(platform::resolve_case_blind(name))) {
        say(fmt("(A,A20,A,A20,A)", " File for stopping power parameterss ", fixed_width(name, 20),
                " given in geo file ", geo_columns(20), " does not exist"));
        stop("Please correct this");
    }
    ListReader in(f);
    float a[8] = {};
    // CHECK_A1A8_SE has only established that eight numbers read; infinities and NaN are caught
    // here. Reading into a local array keeps a refused set out of mcoeff.
    if (in.try_read_n(a, 8) != ReadStatus::Ok || !coefficients_hold(a)) {
        say(fmt("(A,A20,A,A20)", " Need 8 parameters-for ZBL90 stopping power-in file ",
                fixed_width(name, 20), " given in geo file ", geo_columns(20)));
        stop("Please correct this");
    }
    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(g, k, idx, c) = a[c - 1];
}

// Kind 1 must have been read first, as its file name and coefficients overwrite those of kind 2.
void copy_kind1_coefficients(std::int32_t idx) {
    const std::int32_t g = iong;
    file_stop(g, 2, idx) = file_stop(g, 1, idx);
    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(g, 2, idx, c) = mcoeff(g, 1, idx, c);
}

// A molecule gets its own stopping for kind k: count it once per geometry.
void molecule_stopping(std::int32_t k, std::int32_t mol) {
    const std::int32_t g = iong;
    nmols_stop_ready();
    // The test has to come before the flag is set. For a molecule given stopping for kind 1 and
    // then kind 2, the first call raises the count from 0 to 1 and the second leaves it at 1.
    if (!f_stop_mol_iz1(g, 1, mol) && !f_stop_mol_iz1(g, 2, mol)) ++nmols_stop(g);
    f_stop_mol_iz1(g, k, mol) = true;
    stop_mol(g) = true;
}

// istopfit_3 is 0 until a fit is chosen, so the first accepted line wins over later ones in every
// geometry of the sample.
bool fit_can_start() {
    return istopfit_3 == 0 && rbsflag(iong);
}

void refuse_fit(std::int32_t k, const char* where) {
    // Silence for kind 2 in an RBS geometry is intended: when beam and detected ion are the same,
    // the kind 1 call has just taken the fit, and the second call for the same line would
    // otherwise print a false warning.
    if (k == 1 || !rbsflag(iong)) {
        say(list_out(std::string("Only [S] of one molecule can be fitted: will take first in ") +
                     where));
    }
}

void molfit_line(std::int32_t k) {
    const std::int32_t g = iong;
    if (!fit_can_start()) return refuse_fit(k, "GEO file");
    const std::string file(word(4));
    // Only a coefficient file can be fitted; a line naming an S(E) table is passed over without a
    // message.
    if (stopping_files::CHECK_A1A8_SE(file) != -1) return;
    molblank_keeping_line();
    // Taken after the words were rebuilt, and as a copy because STANDARD rewrites its argument.
    std::string wanted(word(3));
    STANDARD(wanted);
    for (std::int32_t mol = 1; mol <= nmols; ++mol) {
        if (!(molname(mol) == std::string_view(wanted)) || f_stop_mol_iz1(g, k, mol)) continue;
        molecule_stopping(k, mol);
        const std::int32_t idx = nelstot_final + mol;
        istopfit_3 = idx;
        fit_stopping = true;
        fit_stop_geom = g;
        fit_stop_kind = k;
        ZMVFERMI_AVERAGE(mol);
        restore_molecule_texts();
        read_coefficients(k, idx, file);
        // One fitted set serves both kinds. Setting the flag directly, not through
        // molecule_stopping, is enough because the molecule is already counted.
        f_stop_mol_iz1(g, 2, mol) = f_stop_mol_iz1(g, 1, mol);
        copy_kind1_coefficients(idx);
    }
    // Without a match the texts would stay without their blanks.
    restore_molecule_texts();
}

void elfit_line(std::int32_t k) {
    const std::int32_t g = iong;
    if (!fit_can_start()) return refuse_fit(k, "geo file");
    const std::string file(word(4));
    if (stopping_files::CHECK_A1A8_SE(file) != -1) return;
    // Only the structure's own elements can be fitted; those added by foils and layers lie above
    // nels.
    each_element(word(3), 1, nels, [&](std::int32_t i) {
        if (f_stop_el(g, k, i)) return;
        f_stop_el(g, k, i) = true;
        fit_stopping = true;
        fit_stop_geom = g;
        istopfit_3 = i;
        fit_stop_kind = k;
        // In these handlers zblmstar 1 goes with a coefficient set and 5 with a table file.
        zblmstar(g, 1, i) = 1;
        zblmstar(g, 2, i) = 1;
        read_coefficients(k, i, file);
        f_stop_el(g, 2, i) = f_stop_el(g, 1, i);
        copy_kind1_coefficients(i);
    });
}

void molstop_line(std::int32_t k) {
    const std::int32_t g = iong;
    const std::string file(word(4));
    const std::string wanted(word(3));
    if (stopping_files::CHECK_A1A8_SE(file) == -1) {
        molblank_keeping_line();
        for (std::int32_t mol = 1; mol <= nmols; ++mol) {
            // For coefficients the first file given for a molecule and kind stays; later lines are
            // skipped.
            if (!(molname(mol) == std::string_view(wanted)) || f_stop_mol_iz1(g, k, mol)) continue;
            molecule_stopping(k, mol);
            ZMVFERMI_AVERAGE(mol);
            restore_molecule_texts();
            read_coefficients(k, nelstot_final + mol, file);
        }
        restore_molecule_texts();
        return;
    }
    molblank_keeping_line();
    for (std::int32_t mol = 1; mol <= nmols; ++mol) {
        if (!(molname(mol) == std::string_view(wanted))) continue;
        const std::int32_t idx = nelstot_final + mol;
        // For tables the last line wins. The message comes before file_stop is overwritten because
        // it prints the name of the file being dropped.
        if (f_stop_mol_iz1(g, k, mol)) {
            say(fmt("(A,A12,A,A12,A)", " Stopping of molec. ", molname(mol).str(), " in file ",
                    file_stop(g, k, idx).str(), " disregarded"));
        } else {
            molecule_stopping(k, mol);
        }
        zblmstar(g, k, idx) = 5;
        file_stop(g, k, idx) = file;
        stop_mol(g) = true;
    }
    restore_molecule_texts();
}

void elstop_line(std::int32_t k) {
    const std::int32_t g = iong;
    const std::string file(word(4));
    if (stopping_files::CHECK_A1A8_SE(file) == -1) {
        // Coefficients may go to foil and layer elements too, hence nelstot here against nels for
        // the tables below.
        each_element(word(3), 1, nelstot, [&](std::int32_t i) {
            if (f_stop_el(g, k, i)) return;
            f_stop_el(g, k, i) = true;
            zblmstar(g, 1, i) = 1;
            zblmstar(g, 2, i) = 1;
            for (std::int32_t h = 1; h <= ngeom(is); ++h) {
                for (std::int32_t kind = 1; kind <= 2; ++kind) {
                    // Fills in a neutral factor for every geometry and kind where it is still 0;
                    // nonzero factors from factor lines are kept.
                    if (scalese(h, i, kind) == 0.0f) scalese(h, i, kind) = 1.0f;
                }
            }
            read_coefficients(k, i, file);
        });
        return;
    }
    std::string name(word(3));
    STANDARD(name);
    each_element(name, 1, nels, [&](std::int32_t i) {
        zblmstar(g, k, i) = 5;
        f_stop_el(g, k, i) = true;
        file_stop(g, k, i) = file;
    });
}

// A factor line: kind from word 1, element entries first..last from word 2, factor word 3.
void factor_line(std::int32_t first, std::int32_t last, bool keyword_pass) {
    const std::int32_t g = iong;
    // Called only once ion and element have matched, so an unrelated three-word line is not
    // refused for its third word. A factor of 0 is accepted.
    auto factor = [] {
        float f = 0.0f;
        // A factor on a stopping is a finite amount, not negative.
        if (!readms_try_number(3, f) || !std::isfinite(f) || f < 0.0f) {
            say(" There is something wrong with a stopping correction in geometry file " +
                geo_columns(40));
            stop(" ");
        }
        return f;
    };
    if (keyword_pass) {
        std::int32_t kind = 0;
        // Kind 2 is tried first so that identical particles are caught by the copy below. With 4He
        // as both beam and detected ion, a factor of 1.05 is stored for kind 2 and then also for
        // kind 1.
        if (names_kind(word(1), 2)) {
            kind = 2;
        } else if (names_kind(word(1), 1)) {
            kind = 1;
        }
        if (kind == 0) return;
        // The lookup is left to readms_element, so first and last play no part in this pass; 0
        // means no such element and drops the line.
        const std::int32_t i = readms_element(word(2));
        if (i == 0) return;
        const float f = factor();
        scalese(g, i, kind) = f;
        if (kind == 2 && z1(g, 1) == z1(g, 2) && m1(g, 1) == m1(g, 2)) scalese(g, i, 1) = f;
        return;
    }
    // Both kinds are tried in turn, so identical particles get the factor twice without a separate
    // copy.
    for (std::int32_t k = 1; k <= 2; ++k) {
        if (!names_kind(word(1), k)) continue;
        each_element(word(2), first, last, [&](std::int32_t i) { scalese(g, i, k) = factor(); });
    }
}

}  // namespace

void clear_stopping_fits() {
    fit_stopping = false;
    istopfit_3 = 0;
    nfitsc = 0;
    // Freed first because nmols_stop_ready would keep a large enough array along with the previous
    // sample's counts. The current sample and its geometry count must already be set.
    nmols_stop.deallocate();
    nmols_stop_ready();
}

KeywordNext readms_stopping_keyword() {
    return KeywordNext::next_line;
}

KeywordNext readms_fitsc() {
    if (nparts != 3) return KeywordNext::next_line;
    const std::int32_t g = iong;
    driver_state::flagfitsc = true;
    fit_stopping = true;
    // The curve fit is tied to geometry 1, the beam and molecule 1, whichever geometry holds the
    // line. Setting istopfit_3 also shuts out later molfit and elfit lines.
    fit_stop_geom = 1;
    fit_stop_kind = 1;
    const std::int32_t idx = nelstot_final + 1;
    istopfit_3 = idx;
    ZMVFERMI_AVERAGE(1);

    auto missing = [](const std::string& name) {
        say(" File for stopping power parameter " + name + " given in geo file " + geo_name() +
            " does not exist");
        stop("Please correct this");
    };
    // For this line the two file_stop slots do not stand for particle kinds: slot 1 holds the file
    // of measured points, slot 2 the coefficient file.
    file_stop(g, 1, 1) = readms_word_as_written(2);
    const std::string data(trim(file_stop(g, 1, 1).str()));
    {
        TextFile f;
        if (!f.open(platform::resolve_case_blind(data))) missing(data);
        ListReader in(f);
        std::int32_t n = 0;
        while (n < fitsc_points_max) {
            float v[3] = {};
            // The first row that does not read as three numbers ends the list, so text after the
            // points does no harm.
            if (in.try_read_n(v, 3) != ReadStatus::Ok) break;
            // A measured point has a positive energy and a stopping value and uncertainty
            // that are finite; the stopping is not negative.
            if (!(std::isfinite(v[0]) && v[0] > 0.0f && std::isfinite(v[1]) && v[1] >= 0.0f &&
                  std::isfinite(v[2]))) {
                in.refuse();
            }
            ++n;
            e_fitsc(n) = v[0];
            s_fitsc(n) = v[1];
            // An uncertainty of 0 is stored as 1, so no point carries a zero error.
            error_fitsc(n) = v[2] == 0.0f ? 1.0f : v[2];
        }
        nfitsc = n;
    }
    file_stop(g, 2, 1) = readms_word_as_written(3);
    const std::string coef(trim(file_stop(g, 2, 1).str()));
    TextFile f;
    if (!f.open(platform::resolve_case_blind(coef))) missing(coef);
    ListReader in(f);
    float a[8] = {};
    if (in.try_read_n(a, 8) != ReadStatus::Ok || !coefficients_hold(a)) {
        say(" Need 8 parameters-for ZBL90 stopping power-in file " + coef + " given in geo file " +
            geo_name());
        stop("Please correct this");
    }
    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(1, 1, idx, c) = a[c - 1];
    return KeywordNext::next_line;
}

KeywordNext readms_line_3() {
    // Words longer than an element name cannot be an ion or element, so such a line is passed
    // over.
    if (lparts(1) <= 5 && lparts(2) <= 5) factor_line(1, nels, true);
    return KeywordNext::next_line;
}

void READMS_STOP() {
    nmols_stop_ready();
    std::string_view line;
    while (geo_unit.next_line(line)) {
        set_a78(line.substr(0, std::min(line.size(), record_length)), geo_unit.name());
        if (a78[0] == '\\') continue;
        if (a78[0] == ctrl_z) return;
        // A blank line ends the pass like Ctrl-Z does: stopping lines below it are not reached.
        // Lines starting with a backslash are skipped.
        if (a78.str().find_first_not_of(" \t") == std::string::npos) return;
        PARSE();
        std::string first(word(1));
        STANDARD_A(first);
        auto starts = [&first](std::string_view key) {
            // Only the beginning is compared, so a longer first word that starts with the key also
            // counts.
            return first.compare(0, key.size(), key) == 0;
        };
        if (starts("molfit")) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                // Both kinds are tried because one ion can be both. Word 2 is looked up again for
                // the second kind, which works only because the handlers leave the line and words
                // as they found them.
                if (names_kind(word(2), k)) molfit_line(k);
            }
        } else if (starts("elfit")) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                if (names_kind(word(2), k)) elfit_line(k);
            }
        } else if (starts("molstop")) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                if (names_kind(word(2), k)) molstop_line(k);
            }
        } else if (starts("elstop")) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                if (names_kind(word(2), k)) elstop_line(k);
            }
        } else if (nparts == 3 && lparts(1) <= 5 && lparts(2) <= 5) {
            // Only entries above nels: the structure's elements got their factors in the keyword
            // pass.
            factor_line(nels + 1, nelstot, false);
        }
    }
}

std::int32_t ZMVFERMI_AVERAGE(std::int32_t imol) {
    const std::int32_t s = nelstot_final + imol;
    // The sums start from 0, so calling again for the same molecule gives the same result.
    m(s) = 0.0f;
    vfermi(s) = 0.0f;
    float zsum = 0.0f;
    for (std::int32_t j = 1; j <= molnsub(imol); ++j) {
        // Each atom weighs its share in the subcompound times the subcompound's share. Nothing
        // divides by the total, so the sums are averages only if the weights add up to 1.
        const float C = molsubcomp(imol, j);
        for (std::int32_t a = 1; a <= molnats(imol, j); ++a) {
            const float v = molcomp(imol, j, a);
            FText<5> name = molfull(imol, j, a);
            const ElementId id = ID(name, -1);
            for (std::int32_t k = 1; k <= nels; ++k) {
                // The Fermi value comes from the structure's element entries; an atom without a
                // matching entry still adds to mass and atomic number but nothing to vfermi.
                if (z(k) == id.Z && m(k) == id.mass && elmol(k) == id.imol) {
                    vfermi(s) += v * C * vfermi(k);
                }
            }
            m(s) += v * id.mass * C;
            zsum += v * C * static_cast<float>(id.Z);
        }
    }
    // Rounds to the nearest integer: equal parts of Si and N give 10.5, stored as 11.
    z(s) = static_cast<std::int32_t>(zsum + 0.5f);
    return z(s);
}

namespace stopping_files {

std::int32_t CHECK_A1A8_SE(std::string_view name_in) {
    // Copied before PARSE runs, since the argument may be a view into the words it replaces.
    const std::string name(trim(name_in));
    const std::string saved = a78.str().substr(0, record_length);
    const std::string source = a78_file;
    auto restore = [&] {
        set_a78(saved, source);
        PARSE();
    };
    TextFile f;
    if (!f.open(platform::resolve_case_blind(name))) {
        say(fmt("(A,A20,A,A20,A)", " Stopping power parameter file ", fixed_width(name, 20),
                " given in geo file ", geo_columns(20), " doesnt exist"));
        stop("Please correct this");
    }
    std::string first;
    if (f.read_line(first)) {
        set_a78(std::string_view(first).substr(0, std::min(first.size(), record_length)), name);
        // The first line was read just to count its words; the numbers are then read from the
        // start of the file.
        f.rewind();
        PARSE();
        ListReader in(f);
        bool classified = false;
        std::int32_t result = 0;
        // The word count of the first line decides. A line of eight numbers gives -1 and one like
        // "1000 52.1" gives 0; eight coefficients spread over two lines would pass as a table.
        if (nparts >= 8) {
            float a[8] = {};
            if (in.try_read_n(a, 8) == ReadStatus::Ok) {
                classified = true;
                result = -1;
            }
        }
        if (!classified && nparts >= 2) {
            float e = 0.0f;
            float s = 0.0f;
            if (in.try_read(e, s) == ReadStatus::Ok) classified = true;
        }
        if (classified) {
            restore();
            return result;
        }
    }
    restore();
    say(fmt("(A,A20,A,A20,A)", " Stopping power file ", fixed_width(name, 20),
            " given in geo file ", geo_columns(20), " is not a1-a8 nor S(E)"));
    stop("Please correct this");
}

}  // namespace stopping_files

namespace {
// The stopping computation classifies its user files through this entry.
const bool a1a8_installed = [] {
    // Runs during static initialisation; the constant exists only to trigger the call. The hook
    // expects a bool, so -1 becomes true and a table false.
    set_check_a1a8_se(
        [](const std::string& file) { return stopping_files::CHECK_A1A8_SE(file) == -1; });
    return true;
}();
}  // namespace

}  // namespace qvr
