#pragma once
// Element and isotope names: a name such as Si, 28Si, 4He or d turns into the element symbol,
// the atomic number, the mass number and the atomic mass. Natural elements take the built-in
// mass table; isotopes take their mass from `rbssimnew.dat` in the engine directory.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Mass number and atomic mass (u) of the natural elements, indexed by Z - 1.
extern const std::array<std::int32_t, 92> IMAS;
extern const std::array<float, 92> MASS;
// Symbols of the elements 1 to 92 in upper case (ELE1), lower case (ELE2) and symbol case
// (ELE3); one-letter symbols are followed by a blank. Indexed by Z - 1.
extern const std::array<FText<2>, 92> ELE1;
extern const std::array<FText<2>, 92> ELE2;
extern const std::array<FText<2>, 92> ELE3;

// Identifies `name` (a single d, D, t or T is rewritten in place to 2H or 3H). `iel` is the
// sample element the caller associates with the name; an alias molecule of the structure that
// names it by its alias or by that element supplies its element and its number in `imol`.
// Z is 0 for the neutron and -1 (mass 0, A 0) for a name that is not recognised. An isotope
// name reads `rbssimnew.dat`; the run stops when the file is missing.
void ID(FText<5>& name, FText<2>& symbol, std::int32_t iel, std::int32_t& Z, float& mass,
        std::int32_t& A, std::int32_t& imol);

struct ElementId {
    FText<2> symbol;
    std::int32_t Z = -1;
    float mass = 0.0f;
    std::int32_t A = 0;
    std::int32_t imol = 0;
};
ElementId ID(FText<5>& name, std::int32_t iel);

// The symbol (the two characters from the first non-digit on) and the leading mass number of
// a name (0 without one); a blank or all-digit name gives two blanks and 0.
void FULLNAME(std::string_view name, FText<2>& symbol, std::int32_t& A);
// The name with its leading mass number moved behind the symbol: 28Si gives Si28. A name
// without leading digits, or of digits only, is copied unchanged.
void FULLNAME_EDIT(std::string_view name, FText<5>& edited);

// The atomic number of a symbol (compared with ELE1, ELE2 and ELE3 in turn), or -1.
std::int32_t element_number(const FText<2>& symbol);

// Mass of isotope A of element Z from `rbssimnew.dat` of the engine directory: the first
// listed mass within 0.3 of A, else A itself.
float isotope_mass(std::int32_t Z, std::int32_t A);

}  // namespace qvr
