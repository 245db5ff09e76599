#pragma once
// Element identification: every element, isotope or particle name the front end meets is
// turned into an atomic number, a mass number and a mass from the element table ElementData.

#include <cstdint>
#include <string>

namespace Mod {

// What the identification tells about a particle; the particle pickers use the further
// fields.
struct ParticleRec {
    std::int16_t ZIndex = 0;  // Z - 1 (-1 neutron, X-ray, gamma)
    // The particle's periodic-table box: Z - 1; 92 deuterium, 93 tritium, 94 helium-3,
    // 95 helium-4, 96 neutron, 97 X-ray, 98 gamma.
    std::int16_t CheckIndex = 0;
    std::string Name;           // the identified name
    std::int16_t A = 0;         // mass number
    std::int16_t IsoIndex = 0;  // 1..nIso the listed isotope; 0 natural or pseudo; -1 unlisted
    std::int16_t Chosen = 0;    // -1 after OK of a picker, 0 after Cancel
    std::string Role;           // the four parts of the periodic table's caption
    std::string Particle;
    std::string Technique;
    std::string Validity;
    std::int16_t Button = 0;  // the particle button being set; 99 element picking
    std::int16_t State = 0;   // the table's reaction state, coded like AnalysisType
};

// The particle pickers' record.
extern ParticleRec CurParticle;

// name in: an element ("si"), an isotope ("28Si", "D", "T"), a particle ("nn", "x", "g") or
// "MB"; out: its identified form. notFound 0 identified, -1 not identified (Z -1, A -1,
// mass 0, particle untouched) or an isotope not listed (Z and A set, mass kept, a warning).
// The analysis type is set for the neutron (3), X-ray (4), gamma (5) and "MB" (6).
void assignZA(std::string& name, std::int16_t& Z, float& mass, std::int16_t& A,
              std::int16_t& notFound, ParticleRec& particle, std::int16_t& analysisType);

}  // namespace Mod
