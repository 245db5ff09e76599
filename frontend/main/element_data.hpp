#pragma once
// The front end's element table, filled at start-up from isotopes.dat and pscoef.dat of the
// engine directory. Entry Z - 1 describes element Z (Z = 1..92).

#include <array>
#include <cstdint>
#include <string>

namespace Mod {

struct ElementRec {
    std::string Name;       // isotopes.dat item 1
    std::string LatinName;  // the bracketed item after the name, empty when none
    std::string Symbol;     // letters of the first isotope name
    std::int16_t Z = 0;
    std::int16_t nIso = 0;  // isotopes listed, 0..7
    std::string IsoNames;   // the isotope names joined without separator
    // Entry 0: from pscoef.dat (mass number of the most abundant isotope and its mass);
    // entries 1..nIso: the listed isotopes.
    std::array<std::int16_t, 8> IsoA{};
    std::array<float, 8> IsoMass{};
    std::array<float, 8> IsoAbund{};  // entries 1..nIso (the "second values" of isotopes.dat)
    float AMass = 0;                  // natural atomic mass, amu (pscoef.dat item 4)
    float Rho = 0;                    // mass density, g/cm3 (item 5)
    float Density = 0;                // atomic density, 1e22 atoms/cm3 (item 6)
};

inline constexpr int kElementCount = 92;

// Empty until the start-up reads the reference files.
extern std::array<ElementRec, kElementCount> ElementData;

}  // namespace Mod
