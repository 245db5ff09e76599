/*
 * Resolves an element or isotope name to its symbol, atomic number, mass number and mass. ID
 * normalises the name, replaces a molecule alias by its single element, splits off the mass number
 * with FULLNAME and looks up the symbol. Plain elements take their mass from the built-in tables,
 * while a leading mass number sends the look-up to the isotope file. Tables are indexed by Z - 1,
 * so their order must agree.
 */
#include "engine/physics/elements.hpp"

#include <cmath>
#include <string>

#include "engine/driver/fundamental.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {
// One-letter symbols carry a trailing blank to fill the two characters of FText<2>. The position
// fixes the atomic number, so entries can't be moved or left out.
constexpr std::array<std::string_view, 92> kSymbols = {
    "H ", "He", "Li", "Be", "B ", "C ", "N ", "O ", "F ", "Ne", "Na", "Mg", "Al", "Si", "P ", "S ",
    "Cl", "Ar", "K ", "Ca", "Sc", "Ti", "V ", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge",
    "As", "Se", "Br", "Kr", "Rb", "Sr", "Y ", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd",
    "In", "Sn", "Sb", "Te", "I ", "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd",
    "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W ", "Re", "Os", "Ir", "Pt", "Au", "Hg",
    "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U ",
};

// Mode 1 gives upper case and mode 2 lower case; another mode keeps the spelling of kSymbols.
std::array<FText<2>, 92> make_symbols(int mode) {
    std::array<FText<2>, 92> out;
    for (std::size_t i = 0; i < 92; ++i) {
        std::string s(kSymbols[i]);
        if (mode == 1) s = to_upper(s);
        if (mode == 2) s = to_lower(s);
        out[i] = s;
    }
    return out;
}

}  // namespace

// Mass number reported for an element named without one.
const std::array<std::int32_t, 92> IMAS = {
    1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,  35,  40,  39,
    40,  45,  48,  51,  52,  55,  56,  59,  58,  63,  64,  69,  74,  75,  80,  79,  84,  85,  88,
    89,  90,  93,  98,  99,  102, 103, 106, 107, 114, 115, 118, 121, 130, 127, 132, 133, 138, 139,
    140, 141, 142, 145, 147, 152, 158, 159, 162, 165, 166, 169, 174, 175, 180, 181, 184, 187, 192,
    193, 195, 197, 202, 205, 208, 209, 209, 210, 222, 223, 226, 227, 232, 231, 238,
};
// Masses for names without a mass number, averaged over isotopes where an element has several:
// chlorine has 35.453 here but 35 in IMAS.
const std::array<float, 92> MASS = {
    1.008f,  4.002602f, 6.941f,  9.0122f,  10.811f,  12.011f, 14.007f,  15.9994f, 18.998f, 20.18f,
    22.99f,  24.305f,   26.982f, 28.0855f, 30.974f,  32.066f, 35.453f,  39.948f,  39.098f, 40.078f,
    44.956f, 47.88f,    50.942f, 51.996f,  54.938f,  55.845f, 58.933f,  58.693f,  63.546f, 65.39f,
    69.723f, 72.61f,    74.922f, 78.96f,   79.904f,  83.8f,   85.468f,  87.62f,   88.906f, 91.224f,
    92.906f, 95.94f,    98.906f, 101.07f,  102.906f, 106.42f, 107.868f, 112.411f, 114.82f, 118.71f,
    121.76f, 127.6f,    126.9f,  131.29f,  132.91f,  137.33f, 138.91f,  140.12f,  140.91f, 144.24f,
    146.92f, 150.36f,   151.97f, 157.25f,  158.93f,  162.5f,  164.93f,  167.26f,  168.93f, 173.04f,
    174.97f, 178.49f,   180.95f, 183.85f,  186.21f,  190.2f,  192.22f,  195.08f,  196.97f, 200.59f,
    204.38f, 207.2f,    208.98f, 208.982f, 209.99f,  222.02f, 223.02f,  226.03f,  227.03f, 232.04f,
    231.04f, 238.03f,
};

const std::array<FText<2>, 92> ELE1 = make_symbols(1);
const std::array<FText<2>, 92> ELE2 = make_symbols(2);
const std::array<FText<2>, 92> ELE3 = make_symbols(3);

// Accepts three spellings, so "SI", "si" and "Si" give 14 while "sI" gives -1. Callers must test
// for -1 before using the result as an index.
std::int32_t element_number(const FText<2>& symbol) {
    for (std::size_t i = 0; i < 92; ++i) {
        if (symbol == ELE1[i] || symbol == ELE2[i] || symbol == ELE3[i]) {
            return static_cast<std::int32_t>(i + 1);
        }
    }
    return -1;
}

void FULLNAME(std::string_view name, FText<2>& symbol, std::int32_t& A) {
    // Names are cut to five characters. As at least one must be a non-digit, the mass number has
    // at most four digits and can't overflow.
    const std::string_view n = rtrim(name.substr(0, std::min<std::size_t>(name.size(), 5)));
    std::size_t i = 0;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    if (i == n.size()) {  // blank, or digits only
        symbol = "  ";
        A = 0;
        return;
    }
    // The digits must lead: "28Si" gives symbol "Si" and A = 28. A name without digits gives A =
    // 0, which ID later replaces from IMAS.
    symbol = std::string(substring(n, static_cast<int>(i) + 1, static_cast<int>(i) + 2));
    A = 0;
    for (std::size_t k = 0; k < i; ++k) A = A * 10 + (n[k] - '0');
}

// Moves a leading mass number behind the symbol, "28Si" to "Si28"; names without leading digits,
// or with nothing else, pass through apart from the cut to five characters.
void FULLNAME_EDIT(std::string_view name, FText<5>& edited) {
    const std::string_view n = rtrim(name.substr(0, std::min<std::size_t>(name.size(), 5)));
    std::size_t i = 0;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    if (i == 0 || i == n.size()) {
        edited = n;
        return;
    }
    edited = std::string(n.substr(i)) + std::string(n.substr(0, i));
}

// Opens and reads the isotope file on each call, and stops the program if it can't be opened.
float isotope_mass(std::int32_t Z, std::int32_t A) {
    const std::string path = platform::resolve_case_blind(reference_path("rbssimnew.dat"));
    TextFile file;
    if (!platform::file_exists(path) || !file.open(path)) {
        stop(" Can't find RBSSIMNEW.DAT. Is it in the right directory? Is the path OK?");
    }
    ListReader in(file);
    // Each element takes three records, so Z - 1 groups of three are skipped to reach the wanted
    // one.
    for (std::int32_t k = 1; k < Z; ++k) {
        in.skip();
        in.skip();
        in.skip();
    }
    std::int32_t key = 0;
    std::int32_t n = 0;
    in.read(key, n);
    constexpr std::int32_t niso = 10;
    // Checked before the masses are read, because xaxa has room for just niso values.
    if (n > niso) {
        stop(" More than 10 isotopes for element " + std::to_string(Z) + " in file " + path);
    }
    float first_abundance = 0.0f;
    // This value is not used; reading it moves on to the record with the masses.
    in.read(first_abundance);
    std::array<float, niso> xaxa{};
    if (n > 0) in.read_n(xaxa.data(), static_cast<std::size_t>(n));
    const float a = static_cast<float>(A);
    for (std::int32_t i = 0; i < n; ++i) {
        // The file holds exact masses and A is whole: 27.977 matches 28 with a difference of
        // 0.023. The first match is returned.
        if (std::fabs(xaxa[static_cast<std::size_t>(i)] - a) < 0.3f) {
            return xaxa[static_cast<std::size_t>(i)];
        }
    }
    // An isotope that the file does not list gets its mass number as its mass.
    return a;
}

void ID(FText<5>& name, FText<2>& symbol, std::int32_t iel, std::int32_t& Z, float& mass,
        std::int32_t& A, std::int32_t& imol) {
    // Rewrites the caller's own name, so the caller sees "2H" or "3H" afterwards.
    if (name == "d" || name == "D") name = "2H";
    if (name == "t" || name == "T") name = "3H";
    imol = 0;

    FText<5> work = name;
    STANDARD(work);

    // A molecule of the structure whose name is an alias of the compound data stands for its
    // single element: the name matches by the molecule's name, by the alias or by the sample
    // element the caller gives. Every molecule is tried in turn, against the name as the
    // earlier ones left it.
    // (flag_molextra is also called molextra, mol_extra_el also iel_molextra.)
    const bool have_molecules =
        flag_molextra.allocated() && molname.allocated() && molfull.allocated();
    // Without the molecule arrays the loop is skipped and the name is taken as it stands.
    for (std::int32_t f = 1; have_molecules && f <= nmols; ++f) {
        if (!flag_molextra(f) || molnsub(f) != 1 || molnats(f, 1) != 1) continue;
        FText<5> m(std::string_view(molname(f).str()).substr(0, 5));
        STANDARD(m);
        // The match on iel ignores the name, so a caller's sample element can select the molecule
        // whatever it is called.
        if (work == m || molname_extra(f) == work.trimmed() || mol_extra_el(f) == iel) {
            work = molfull(f, 1, 1).str();
            STANDARD(work);
            // When several molecules match, the last one is reported.
            imol = f;
        }
    }

    // Handled before the symbol look-up, which has no entry for the neutron and would return -1.
    if (work == "Nn") {  // the neutron, whatever the case it was written in
        symbol = std::string(1, work[0]);
        Z = 0;
        mass = 1.0f;
        A = 1;
        return;
    }

    FULLNAME(work.str(), symbol, A);
    // Without leading digits the symbol is simply the first two characters: "Si" equals "Si", but
    // "28Si" starts with "28" and so counts as an isotope.
    const bool isotope = !(substring(work.str(), 1, 2) == symbol.str());
    Z = element_number(symbol);
    // Z stays negative as the sign of an unknown name, and the return keeps it from being used as
    // an index below.
    if (Z < 0) {
        mass = 0.0f;
        A = 0;
        return;
    }
    if (!isotope) {
        A = IMAS[static_cast<std::size_t>(Z - 1)];
        mass = MASS[static_cast<std::size_t>(Z - 1)];
        return;
    }
    mass = isotope_mass(Z, A);
}

// Returns the results as one value, but `name` is still changed in place for deuterium and
// tritium, and r.Z must still be tested for a negative value.
ElementId ID(FText<5>& name, std::int32_t iel) {
    ElementId r;
    ID(name, r.symbol, iel, r.Z, r.mass, r.A, r.imol);
    return r;
}

}  // namespace qvr
