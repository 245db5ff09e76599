/*
 * Turns the molecule definition texts of a structure into sub-molecules, normalised compositions
 * and densities, and builds the element list from them. MAKEMOLS parses each molname with
 * build_molecule, which splits it at its brackets and passes each piece through the shared word
 * list to build_submolecule. A second pass then numbers the elements and links every atom to its
 * number through molflag. Values marked with a question mark are also entered in the lists of
 * fitted quantities. Bad input ends the run with a message, and check_molecule_densities tests the
 * finished densities.
 */
#include "engine/driver/makemols.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr const char* msg_zero = "Molecule with stoichiometry 0 in a structure file";
constexpr const char* msg_composition = "Molecule composition wrong in a structure file";
constexpr const char* msg_density = "Molecule density wrong in a structure file";

std::string structure_name() {
    // Also used while composing error messages, so it tests that the name array exists and covers
    // is before reading it.
    if (!parname.allocated() || is < parname.lbound(1) || is > parname.ubound(1)) {
        return {};
    }
    return std::string(trim(parname(is).str()));
}

// A free-form read of one real from a word.
bool read_real(std::string_view word, float& value) {
    TextFile text = TextFile::from_string(structure_name(), std::string(word));
    ListReader in(text);
    float v = 0.0f;
    // The result is stored after a successful read, so on failure the caller's value stays as it
    // was.
    if (in.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// Stoichiometries, densities and sub-molecule amounts are shares and densities of matter: a
// value that is not finite, or negative, reads as badly as one that is no number.
bool read_share(std::string_view word, float& value) {
    float v = 0.0f;
    if (!read_real(word, v) || !std::isfinite(v) || v < 0.0f) return false;
    value = v;
    return true;
}

// What is wrong with a word that `read_share` refused, as the end of a sentence.
std::string share_fault(std::string_view word) {
    float v = 0.0f;
    // The tests follow the order in which read_share refuses a word, so the last return is reached
    // just for a finite negative number.
    if (word.empty()) return "gives no value";
    if (!read_real(word, v)) return "is not a number";
    if (!std::isfinite(v)) return "is not finite";
    return "is negative";
}

// The stop of a molecule definition: the text the reader is known by, then a line naming the
// structure file, the molecule's line and what is wrong with it.
[[noreturn]] void refuse(std::int32_t k, const char* text, const std::string& what) {
    say(text);
    stop(molecule_where(k) + " - " + what);
}

// The run time's read error for a value inside a definition text: the molecule's line when it
// came from the structure file.
[[noreturn]] void definition_read_error(std::int32_t k, std::string_view word) {
    const auto m = static_cast<std::size_t>(k);
    // The index is tested against the list before use, and a line number of 0 or less leads to the
    // message that names the molecule instead.
    if (k >= 1 && m < molecule_sources.size() && molecule_sources[m].line > 0) {
        stop(" Read error in file " + structure_name() + ", line " +
             std::to_string(molecule_sources[m].line) + ": " +
             std::string(rtrim(molecule_sources[m].text)));
    }
    stop(" Read error in file " + structure_name() + ", molecule " + std::to_string(k) + ": " +
         std::string(word));
}

// Entries of one molecule in the three lists of fitted values (0: none yet).
struct FitEntries {
    std::int32_t density = 0;
    std::int32_t composition = 0;
    std::int32_t amount = 0;
};

void add_fitted_density(FitEntries& e, std::int32_t k, std::int32_t s) {
    // The molecule gets its entry at its first fitted density, and later ones join that entry. If
    // molecule 3 is the first with fits, in sub-molecules 1 and 2, then entry 1 has i_moldens_var
    // 3, a count of 2 and the list 1, 2.
    if (e.density == 0) {
        e.density = ++nmoldens_var;
        i_moldens_var(e.density) = k;
        nj_moldens_var(e.density) = 0;
    }
    const std::int32_t j = ++nj_moldens_var(e.density);
    j_moldens_var(e.density, j) = s;
}

void add_fitted_composition(FitEntries& e, std::int32_t k, std::int32_t s, std::int32_t p) {
    if (e.composition == 0) {
        e.composition = ++nmolcomp_var;
        i_molcomp_var(e.composition) = k;
        // The counts are kept per sub-molecule, so all of them are cleared when the entry opens;
        // the arrays may still hold numbers from an earlier structure.
        for (std::int32_t t = 1; t <= nsub_max; ++t) nj_molcomp_var(e.composition, t) = 0;
    }
    const std::int32_t j = ++nj_molcomp_var(e.composition, s);
    j_molcomp_var(e.composition, s, j) = p;
}

void add_fitted_amount(FitEntries& e, std::int32_t k, std::int32_t s) {
    if (e.amount == 0) {
        e.amount = ++nmolsubcomp_var;
        i_molsubcomp_var(e.amount) = k;
        nj_molsubcomp_var(e.amount) = 0;
    }
    const std::int32_t j = ++nj_molsubcomp_var(e.amount);
    j_molsubcomp_var(e.amount, j) = s;
}

std::string_view word(std::int32_t i) {
    // The view points into the shared word list, so it is valid until the next PARSE replaces the
    // words.
    return parts(i).trimmed();
}

// The density word of sub-molecule s; `two_word` is the element-and-density form.
void read_density(FitEntries& e, std::int32_t k, std::int32_t s, std::string_view w,
                  bool two_word) {
    float v = 0.0f;
    if (!w.empty() && w[0] == '?') {
        add_fitted_density(e, k, s);
        // The value starts at the third character: the question mark and the one character after
        // it are both skipped. A mark with nothing behind it is refused, since a fitted density
        // needs a starting value.
        const std::string_view value = w.size() > 2 ? w.substr(2) : std::string_view("");
        if (!read_share(value, v)) {
            if (two_word) definition_read_error(k, w);
            refuse(k, msg_density,
                   "the fitted density " + std::string(w) + " " + share_fault(value));
        }
    } else if (!read_share(w, v)) {
        refuse(k, msg_density, "the density " + std::string(w) + " " + share_fault(w));
    }
    molatrho(k, s) = v;
    // A density given in the text, fitted or not, switches off the calculated one that
    // build_molecule sets as the default.
    f_calc_molatrho(k, s) = false;
}

// The words of sub-molecule s of molecule k, already split by PARSE.
void build_submolecule(FitEntries& e, std::int32_t k, std::int32_t s) {
    const std::int32_t n = nparts;
    if (n == 0) refuse(k, msg_zero, "a sub-molecule names no element");
    // With two words the second is a density, not a stoichiometry; a composition needs at least
    // three words.
    if (n <= 2) {
        molnats(k, s) = 1;
        molfull(k, s, 1) = word(1);
        molcomp(k, s, 1) = 1.0f;
        if (n == 2) read_density(e, k, s, word(2), true);
        return;
    }
    // Integer division leaves an odd last word over, which is read as the density at the end. Si 1
    // O 2 0.066 has five words: two pairs and the density 0.066.
    const std::int32_t pairs = n / 2;
    const auto atom_cap = static_cast<std::int32_t>(molcomp.ubound(3));
    // Checked before anything is stored, because the pair number indexes the third dimension of
    // molcomp and its sister arrays.
    if (pairs > atom_cap) {
        say(" Molecule " + std::to_string(k) + " of structure file " + structure_name() + " has " +
            std::to_string(pairs) + " elements in a sub-molecule; at most " +
            std::to_string(atom_cap) + " fit the element count of the sample");
        stop(molecule_where(k) + " - " + std::to_string(pairs) +
             " elements in a sub-molecule, at most " + std::to_string(atom_cap));
    }
    molnats(k, s) = pairs;
    float sum = 0.0f;
    for (std::int32_t p = 1; p <= pairs; ++p) {
        std::string_view el = word(2 * p - 1);
        if (lparts(2 * p - 1) > 5) {
            refuse(k, "Element name in structure file with more than 5 characters",
                   "the element name " + std::string(el) + " has more than 5 characters");
        }
        if (el == "d" || el == "D") el = "2H";
        if (el == "t" || el == "T") el = "3H";
        molfull(k, s, p) = el;
        const std::string_view st = word(2 * p);
        float v = 1.0f;
        // Works on a copy for the messages; the stored name is brought to standard form at the end
        // of build_molecule.
        FText<5> symbol(el);
        STANDARD(symbol);  // the element as the messages write it, whatever the line's case
        const std::string of = " of " + std::string(symbol.trimmed()) + " ";
        if (st[0] == '?') {
            add_fitted_composition(e, k, s, p);
            // A lone question mark is accepted and starts the fit at 1. Two characters hold the
            // mark and its separator but no number, so they are refused.
            if (st.size() == 2) {
                refuse(k, msg_composition,
                       "the fitted stoichiometry " + std::string(st) + of + "gives no value");
            }
            if (st.size() > 2 && !read_share(st.substr(2), v)) {
                refuse(k, msg_composition,
                       "the fitted stoichiometry " + std::string(st) + of +
                           share_fault(st.substr(2)));
            }
        } else if (!read_share(st, v)) {
            refuse(k, msg_composition,
                   "the stoichiometry " + std::string(st) + of + share_fault(st));
        }
        molcomp(k, s, p) = v;
        sum += v;
    }
    // Refusing a zero sum here keeps the division on the next line from producing NaN.
    if (sum == 0.0f) refuse(k, msg_zero, "the stoichiometries of a sub-molecule sum to 0");
    // Turns amounts into shares: Si 1 O 2 has the sum 3 and becomes 0.3333 and 0.6667.
    for (std::int32_t p = 1; p <= pairs; ++p) molcomp(k, s, p) = molcomp(k, s, p) / sum;
    if (n % 2 == 1) read_density(e, k, s, word(n), false);
}

// Splits `text` into the shared word list, keeping the caller's line.
void parse_text(std::string_view text) {
    set_a78(text, structure_name());
    PARSE();
}

void build_molecule(std::int32_t k, bool& one_word) {
    // Resets every possible sub-molecule, not just those found below, so nothing from an earlier
    // call remains. An amount of 1 is right for a molecule without brackets.
    for (std::int32_t s = 1; s <= nsub_max; ++s) {
        molsubcomp(k, s) = 1.0f;
        f_calc_molatrho(k, s) = true;
        molatrho(k, s) = 0.0f;
    }
    molnsub(k) = 0;
    one_word = false;
    FitEntries e;

    const std::string& text = molname(k).str();
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find('(', pos);
        if (open == std::string::npos) {
            // No further bracket ends a bracketed definition; text after the last amount is not
            // read. If none was found at all, the whole text is the one sub-molecule.
            if (molnsub(k) != 0) break;
            molnsub(k) = 1;
            flag_molnsub(k) = false;
            parse_text(text);
            one_word = nparts == 1;
            build_submolecule(e, k, 1);
            break;
        }
        flag_molnsub(k) = true;
        molnsub(k) += 1;
        // Tested before the number is used as an index into the sub-molecule arrays.
        if (molnsub(k) > nsub_max) {
            say(fmt("(A,I2)", " The maximum number of sub-molecules in a given molecule is ",
                    nsub_max));
            stop(molecule_where(k) + " - more than " + std::to_string(nsub_max) +
                 " sub-molecules");
        }
        const std::size_t close = text.find(')', open + 1);
        if (close == std::string::npos) {
            refuse(k, msg_composition, "a \"(\" is not closed by a \")\"");
        }
        // One separator is expected on each inner side of the brackets.
        const std::size_t first = open + 2;
        // In ( Si 1 O 2 ) 0.3 the brackets are at 0 and 11, so first is 2 and last is 9, giving Si
        // 1 O 2. The character beside each bracket is dropped unread, so a blank has to stand
        // there.
        const std::size_t last = close >= 2 ? close - 2 : 0;
        // Empty brackets put last before first; the empty text then yields no words and
        // build_submolecule refuses it.
        parse_text(last >= first && close >= 2
                       ? std::string_view(text).substr(first, last - first + 1)
                       : std::string_view(""));
        const std::int32_t s = molnsub(k);
        build_submolecule(e, k, s);

        // The amount: the first word from the second character after the bracket.
        std::size_t a = std::min(close + 2, text.size());
        while (a < text.size() && (text[a] == ' ' || text[a] == '\t')) ++a;
        std::size_t b = a;
        while (b < text.size() && text[b] != ' ' && text[b] != '\t') ++b;
        const std::string_view amount = std::string_view(text).substr(a, b - a);
        float v = 0.0f;
        if (!amount.empty() && amount[0] == '?') {
            add_fitted_amount(e, k, s);
            const std::string_view value =
                amount.size() > 2 ? amount.substr(2) : std::string_view("");
            // Unlike a stoichiometry, a fitted amount of a bare question mark is refused, because
            // its value comes out empty.
            if (!read_share(value, v)) {
                refuse(k, msg_composition,
                       "the fitted amount " + std::string(amount) + " of sub-molecule " +
                           std::to_string(s) + " " + share_fault(value));
            }
        } else if (!read_share(amount, v)) {
            // An absent amount ends here as well: the empty word does not read as a number.
            definition_read_error(k, amount);
        }
        molsubcomp(k, s) = v;
        // The search for the next bracket resumes behind the amount, so every turn moves forward
        // in the text.
        pos = b;
    }

    if (flag_molnsub(k)) {
        float sum = 0.0f;
        for (std::int32_t s = 1; s <= molnsub(k); ++s) sum += molsubcomp(k, s);
        if (sum == 0.0f) refuse(k, msg_composition, "the sub-molecule amounts sum to 0");
        // Amounts of 1 and 3 become 0.25 and 0.75.
        for (std::int32_t s = 1; s <= molnsub(k); ++s) molsubcomp(k, s) = molsubcomp(k, s) / sum;
    }
    for (std::int32_t s = 1; s <= molnsub(k); ++s) {
        // Standard spelling has to be in place before MAKEMOLS compares names, or the same element
        // in two spellings would get two numbers.
        for (std::int32_t a = 1; a <= molnats(k, s); ++a) STANDARD(molfull(k, s, a));
    }
}

}  // namespace

void MAKEMOLS() {
    auxel.fill(false);
    nmoldens_var = 0;
    nmolcomp_var = 0;
    nmolsubcomp_var = 0;

    // The element arrays were sized by the scan that counted the structure's elements.
    const std::int32_t element_cap = std::min(nels, nel_max);

    // Parsing the definitions overwrites the shared input line and its file name, so both are
    // saved here and put back after the loop.
    const std::string keep_line = a78.str();
    const std::string keep_file = a78_file;
    // One extra place lets the molecule number index the list directly from 1.
    std::vector<bool> one_word(static_cast<std::size_t>(std::max(nmols, 0)) + 1, false);
    for (std::int32_t k = 1; k <= nmols; ++k) {
        bool single = false;
        build_molecule(k, single);
        one_word[static_cast<std::size_t>(k)] = single;
    }
    a78 = keep_line;
    a78_file = keep_file;

    // nels changes meaning here, from the scan's count to a running one, so element_cap has to be
    // taken before this point.
    nels = 0;
    for (std::int32_t k = 1; k <= nmols; ++k) {
        // Atoms of the formula molecule and of extra molecules get numbers of their own, even when
        // the same element is already listed.
        const bool apart = (flagformula && k == imol_formula) || flag_molextra(k);
        for (std::int32_t s = 1; s <= molnsub(k); ++s) {
            for (std::int32_t a = 1; a <= molnats(k, s); ++a) {
                const FText<5>& name = molfull(k, s, a);
                std::int32_t found = 0;
                if (!apart) {
                    for (std::int32_t j = 1; j <= nels; ++j) {
                        // Separate entries are passed over, so an ordinary molecule cannot join
                        // one. With Si, then Si 1 O 2, then an extra molecule O, the list is Si,
                        // O, O and the extra atom gets number 3.
                        if (namefull(j) == name && !auxel(j)) {
                            found = j;
                            break;
                        }
                    }
                }
                if (found == 0) {
                    // The limit is tested before nels grows, so no write goes past the arrays the
                    // scan sized.
                    if (nels >= element_cap) {
                        stop(" Structure file " + structure_name() + " has more than " +
                             std::to_string(element_cap) + " elements" +
                             (element_cap == nel_max ? " (nel_max)"
                                                     : " (the count of its sizing scan)"));
                    }
                    found = ++nels;
                    namefull(nels) = name.str();
                    auxel(nels) = apart;
                    // Just a one-word extra molecule records its element number, as it has a
                    // single atom to point to.
                    if (flag_molextra(k) && one_word[static_cast<std::size_t>(k)]) {
                        mol_extra_el(k) = nels;
                    }
                }
                molflag(k, s, a) = found;
            }
        }
    }

    CHECK_FLAGNEWB();
    if (flagnewb && imol.allocated()) {
        // With flagnewb each molecule maps to itself.
        for (std::int32_t k = 1; k <= nmols; ++k) imol(k) = k;
    }
}

void check_molecule_densities() {
    for (std::int32_t k = 1; k <= nmols; ++k) {
        const float rho = MOLATRHO_FULL(k);
        // Written as the condition to pass, so a NaN density fails it along with zero, negative
        // and infinite ones.
        if (rho > 0.0f && std::isfinite(rho)) continue;
        char value[32];
        std::snprintf(value, sizeof value, "%g", static_cast<double>(rho));
        stop(molecule_where(k) + " - molecule " + std::to_string(k) +
             " has an atomic density of " + value +
             ": a layer of it would have no thickness in nm");
    }
}

}  // namespace qvr
