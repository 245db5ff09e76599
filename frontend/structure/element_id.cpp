/*
 * Turns a typed element, isotope or particle name into an atomic number, mass number and mass, and
 * fills the particle record that goes with them. assignZA first maps aliases to one spelling, then
 * splits the name into leading digits and a symbol of one or two characters. slotOf looks the
 * symbol up, first among the elements, then among the pseudo-particles. Unreadable text leaves
 * through fail before the particle record is touched, while an isotope missing from ElementData
 * runs on to the end and draws a warning.
 */
#include "frontend/structure/element_id.hpp"

#include <cctype>
#include <string_view>

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

ParticleRec CurParticle;

namespace {

// Two characters per element, Z = 1 to 111; one-letter symbols end in a blank.
constexpr std::string_view kSymbols =
    "H HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY ZrNbMoTcRuRhPd"
    "AgCdInSnSbTeI XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPbBiPoAtRnFrRaAcThPaU "
    "NpPuAmCmBkCfEsFmMdNoLrRfDbSgBhHsMtDsRg";
// Deuterium, neutron, X-ray, gamma.
constexpr std::string_view kPseudo = "D NnX G ";

// The number of the two-character slot where sym first occurs (1-based); 0 when it does not
// occur, -1 when it first occurs across two slots.
int slotOf(std::string_view table, const std::string& sym) {
    const std::size_t p = table.find(sym);
    if (p == std::string_view::npos) return 0;
    // Slots are two characters wide, so an even offset is the start of one: "Si" is found at
    // offset 26 and gives 26 / 2 + 1 = 14, its atomic number.
    return p % 2 == 0 ? static_cast<int>(p / 2) + 1 : -1;
}

void fail(std::int16_t& Z, float& mass, std::int16_t& A, std::int16_t& notFound) {
    notFound = -1;
    Z = -1;
    mass = 0;
    A = -1;
}

}  // namespace

void assignZA(std::string& name, std::int16_t& Z, float& mass, std::int16_t& A,
              std::int16_t& notFound, ParticleRec& particle, std::int16_t& analysisType) {
    name = Trim(name);
    if (name == "nn" || name == "NN" || name == "neutron") {
        name = "NN";
    } else if (name == "X-ray" || name == "x" || name == "X") {
        name = "X";
    } else if (name == "gamma" || name == "g") {
        name = "G";
    } else if (name == "T") {
        // As an isotope name, "T" takes the ordinary element path below with prefix 3 and symbol
        // H. A lower-case "t" is not caught here and ends in the tritium branch further down.
        name = "3H";
    } else if (name == "MB" || name == "mb" || name == "Mb" || name == "mB") {
        name = "MB";
        Z = 0;
        mass = 0;
        A = 0;
        analysisType = 6;
        particle.CheckIndex = 0;
        particle.IsoIndex = 0;
        return;
    }

    notFound = 0;
    if (name.find('.') != std::string::npos || name.empty() || vb::IsNumeric(name)) {
        fail(Z, mass, A, notFound);
        return;
    }
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    const std::string prefix = name.substr(0, digits);
    const std::string rest = name.substr(digits);
    if (rest.empty() || rest.size() > 2 || vb::IsNumeric(rest)) {
        fail(Z, mass, A, notFound);
        return;
    }
    // A mass number too large for the field is no mass number of any nucleus.
    if (prefix.size() > 4) {
        fail(Z, mass, A, notFound);
        return;
    }
    // No digits give 0 for now, replaced below by the table's value. At most four digits arrive
    // here, so the number stays within 9999 and fits 16 bits.
    A = prefix.empty() ? std::int16_t{0} : static_cast<std::int16_t>(std::stoi(prefix));
    // Matches the table's spelling whatever case was typed. The blank after a single letter keeps
    // "s" (sulphur, "S ") from matching "Si"; it also stays in the returned name, so oxygen comes
    // back as "O ".
    std::string sym(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    sym += rest.size() == 2 ? static_cast<char>(std::tolower(static_cast<unsigned char>(rest[1])))
                            : ' ';

    const int slot = slotOf(kSymbols, sym);
    // Symbols from Np on have no entry in the element table.
    if (slot < 0 || slot > kElementCount) {
        fail(Z, mass, A, notFound);
        return;
    }
    Z = static_cast<std::int16_t>(slot);
    if (Z >= 1) {
        const ElementRec& e = ElementData[static_cast<std::size_t>(Z) - 1];
        if (prefix.empty()) {
            mass = e.AMass;
            A = e.IsoA[0];
            particle.IsoIndex = 0;
        } else {
            // Counts as unlisted until the search succeeds; without a match, mass keeps the value
            // the caller passed in.
            notFound = -1;
            particle.IsoIndex = -1;
            const int n = e.nIso < 7 ? e.nIso : 7;
            for (int i = 1; i <= n; ++i) {
                if (e.IsoA[static_cast<std::size_t>(i)] == A) {
                    particle.IsoIndex = static_cast<std::int16_t>(i);
                    notFound = 0;
                    mass = e.IsoMass[static_cast<std::size_t>(i)];
                    break;
                }
            }
        }
        name = prefix + sym;
        particle.A = A;
        particle.Name = name;
        particle.ZIndex = particle.CheckIndex = static_cast<std::int16_t>(Z - 1);
        // Light isotopes have boxes of their own, chosen by mass number: 3H has Z = 1 and gets 93,
        // 3He has Z = 2 and gets 94. An unlisted isotope keeps its element's box.
        if (particle.IsoIndex > 0) {
            if (A == 2) particle.CheckIndex = 92;
            if (A == 3) particle.CheckIndex = Z == 1 ? 93 : 94;
            if (A == 4) particle.CheckIndex = 95;
        }
    } else {
        // A symbol outside the element list takes no mass number, so "2D" fails where "D" and "2H"
        // are read.
        if (!prefix.empty()) {
            fail(Z, mass, A, notFound);
            return;
        }
        const int code = slotOf(kPseudo, sym);
        // Deuterium and tritium masses are read by fixed position, so this row must be hydrogen
        // with mass numbers 2 and 3 at isotope positions 2 and 3.
        const ElementRec& hydrogen = ElementData[0];
        A = -1;
        if (code == 1) {
            Z = 1;
            mass = hydrogen.IsoMass[2];
            A = 2;
            particle.CheckIndex = 92;
            particle.IsoIndex = 2;
        } else if (code == 2) {
            Z = 0;
            mass = 1.008665f;
            A = 1;
            analysisType = 3;
            particle.CheckIndex = 96;
            particle.IsoIndex = 0;
        } else if (code == 3 || code == 4) {
            Z = 0;
            mass = 0;
            A = 0;
            // Code 3 (X-ray) gives analysis type 4 and code 4 (gamma) gives 5.
            analysisType = static_cast<std::int16_t>(code + 1);
            particle.CheckIndex = static_cast<std::int16_t>(code == 3 ? 97 : 98);
            particle.IsoIndex = 0;
        } else if (code == 0 && sym == "T ") {
            sym = "3H";
            Z = 1;
            mass = hydrogen.IsoMass[3];
            A = 3;
            particle.CheckIndex = 93;
            particle.IsoIndex = 3;
        } else {
            fail(Z, mass, A, notFound);
            return;
        }
        particle.A = A;
        particle.Name = sym;
        particle.ZIndex = static_cast<std::int16_t>(Z - 1);
    }
    // Just the unlisted isotope gets here with notFound set, as fail is followed by a return each
    // time. Z, A and the particle record are already filled.
    if (notFound != 0) {
        ShowWarning("Isotope " + prefix + " in element " + sym +
                        " not found in stable isotope list.  Please either correct input or "
                        "extend allowed isotopes in " +
                        platform::joinPath(PathQVR, "isotopes.dat"),
                    "assignZA: Isotope not found");
    }
    // In element picking an isotope marks its element's box: deuterium goes from 92 back to 0,
    // hydrogen.
    if (particle.Button == 99) particle.CheckIndex = particle.ZIndex;
}

}  // namespace Mod
