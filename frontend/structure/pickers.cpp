/*
 * Lays out a periodic table of clickable boxes, supplies their captions and tips, and checks the
 * reaction chosen on five buttons. An element's box number is its Z - 1; boxes from kPseudoFirst
 * on stand for light isotopes, radiation and a toggle. StateAfter derives the reaction state from
 * the clicked box and the button captions, while Identify resolves those captions through assignZA
 * and CheckReaction tests the result. Element names and mass numbers come from the shared
 * ElementData, and WarningsShown is switched off around the lookups.
 */
#include "frontend/structure/pickers.hpp"

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

std::int16_t IsotopeFormOpen = 0;

// Returns a reference to the one stored pointer, so the same call both reads and sets the host; it
// is null until someone assigns it.
ReactionPickerHost*& reactionPickerHost() {
    static ReactionPickerHost* host = nullptr;
    return host;
}

std::string ElementSymbol(int z) {
    static const char* const symbols[] = {
        "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
        "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni",
        "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo",
        "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba",
        "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb",
        "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
        "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U"};
    return z >= 1 && z <= 92 ? symbols[z - 1] : std::string();
}

namespace Pickers {

namespace {

// Null when ElementData has no entry for z, as when the table is still empty, so callers test the
// result. The pointer refers to the shared entry, not to a copy.
const ElementRec* element(int z) {
    if (z < 1 || z > static_cast<int>(ElementData.size())) return nullptr;
    return &ElementData[static_cast<std::size_t>(z) - 1];
}

// Period and block column of element Z (1..92) in the main table; false for the
// lanthanides and actinides, which stand in the rows below.
struct Cell {
    int period;
    int column;  // 0, 1 s-block; 2..11 d-block k = column - 2; 12..17 p-block
};
bool mainCell(int z, Cell& c) {
    struct Period {
        int first, last;
    };
    const Period periods[] = {{1, 2}, {3, 10}, {11, 18}, {19, 36}, {37, 54}, {55, 86}, {87, 88}};
    for (int p = 0; p < 7; ++p) {
        if (z < periods[p].first || z > periods[p].last) continue;
        const int k = z - periods[p].first;
        // The first period has just two cells, at opposite ends: H in column 0 and He in column
        // 17, above the last p-block column.
        if (p == 0) {
            c = {1, z == 1 ? 0 : 17};
        } else if (k < 2) {
            c = {p + 1, k};
        } else if (p == 1 || p == 2) {
            c = {p + 1, 12 + (k - 2)};
        } else if (p == 3 || p == 4) {
            // k = 2..11 fills the d-block and k = 12..17 the p-block: Fe (26) has k = 7 and column
            // 7, Ga (31) has k = 12 and column 12.
            c = {p + 1, k < 12 ? 2 + (k - 2) : 12 + (k - 12)};
        } else {  // period 6: La..Lu below, Hf from the second d-block column
            if (z >= 57 && z <= 71) return false;
            // Hf (72) lands in column 3 and Hg (80) in column 11; Tl (81) opens the p-block at
            // column 12. Column 2 stays empty in this row.
            c = {6, z <= 80 ? 3 + (z - 72) : 12 + (z - 81)};
        }
        return true;
    }
    return false;
}

}  // namespace

void BoxPlace(int box, float& left, float& top) {
    const int z = box + 1;
    Cell c{};
    // This test comes first because the pseudo boxes would otherwise pass the z >= 89 test and
    // land in the actinide row.
    if (box >= kPseudoFirst) {
        left = 120 + 780.0f * (box - kPseudoFirst);
        top = 3000;
    } else if (z >= 57 && z <= 71) {
        left = 1080 + 360.0f * (z - 57);
        top = 2280;
    } else if (z >= 89) {
        left = 1080 + 360.0f * (z - 89);
        top = 2640;
    } else if (mainCell(z, c)) {
        top = 360.0f * (c.period == 7 ? 6 : c.period - 1);
        if (c.period == 1 && c.column == 17) {
            left = 6240;
        } else if (c.column < 2) {
            left = 360.0f * c.column;
        } else if (c.column < 12) {
            // Cells are 360 apart, with an extra gap of 120 behind the s-block. Fe (period 4,
            // column 7) gets left = 840 + 5 * 360 = 2640 and top = 3 * 360 = 1080.
            left = 840 + 360.0f * (c.column - 2);
        } else {
            left = 4440 + 360.0f * (c.column - 12);
        }
    }
}

std::string PseudoCaption(int box) {
    // The order must agree with the box numbers that BoxTip and StateAfter test, where 96, 97 and
    // 98 are neutrons, X-rays and gamma rays.
    const char* const names[] = {"D", "T", "3He", "4He", "nn", "X-ray", "gamma", "Q<>0"};
    return box >= kPseudoFirst && box <= kToggle ? names[box - kPseudoFirst] : std::string();
}

std::string ParticleCaption(const std::string& name) {
    return Trim(name).empty() ? std::string(kNoParticle) : name;
}

// Undoes ParticleCaption, so the placeholder shown on an empty button never travels on as a
// particle name.
std::string ParticleOnButton(const std::string& caption) {
    return caption == kNoParticle ? std::string() : caption;
}

std::string BoxName(int box) {
    if (box >= kPseudoFirst) return PseudoCaption(box);
    const ElementRec* e = element(box + 1);
    if (!e) return {};
    return std::to_string(e->IsoA[0]) + e->Symbol;
}

std::string BoxTip(int box, int state) {
    const auto zA = [](int z, int a) { return ", Z=" + std::to_string(z) + ", A=" + std::to_string(a); };
    if (box < kPseudoFirst) {
        const ElementRec* e = element(box + 1);
        return e ? e->Name + zA(box + 1, e->IsoA[0]) : std::string();
    }
    const ElementRec* h = element(1);
    const ElementRec* he = element(2);
    // When ElementData lacks H or He the name part stays empty and the mass number falls back to
    // the constant given here.
    switch (box) {
        case 92: return (h ? h->Name : std::string()) + " (deuterium)" + zA(1, h ? h->IsoA[2] : 2);
        case 93: return (h ? h->Name : std::string()) + " (tritium)" + zA(1, h ? h->IsoA[3] : 3);
        case 94: return (he ? he->Name : std::string()) + zA(2, he ? he->IsoA[1] : 3);
        case 95: return (he ? he->Name : std::string()) + zA(2, he ? he->IsoA[2] : 4);
        case 96: return "Neutrons (must be NDP)" + zA(0, 1);
        case 97: return "X-rays (must be PIXE)" + zA(0, 0);
        case 98: return "gamma rays (must be PIGE)" + zA(0, 0);
        default: return state == 4 || state == 5 ? "click to select ERD" : "toggle between NRA and ERD";
    }
}

// The order of the tests matters: a radiation box fixes the state whatever the buttons say. After
// that equal captions on buttons 0 and 1 give 0, and once they differ a state of 0 becomes 1.
// State 2 falls back to 1 when buttons 1 and 2 agree; otherwise the state is kept.
int StateAfter(int state, int box, const std::array<std::string, 5>& b) {
    if (box == 96) return 3;
    if (box == 97) return 4;
    if (box == 98) return 5;
    if (b[1] == b[0]) return 0;
    if (state == 0) return 1;
    if (state == 2 && b[1] == b[2]) return 1;
    return state;
}

void IdentifyQuietly(std::string& name, ParticleRec& p) {
    std::int16_t Z = 0, A = 0, notFound = 0, type = p.State;
    float mass = 0;
    // The earlier setting is restored rather than forced to True, so a caller that had already
    // silenced the warnings stays silent.
    const bool shown = WarningsShown;
    SetWarningsShown(false);
    assignZA(name, Z, mass, A, notFound, p, type);
    SetWarningsShown(shown);
}

ReactionChoice Identify(const std::array<std::string, 5>& buttons, int state) {
    ReactionChoice c;
    c.state = static_cast<std::int16_t>(state);
    const bool shown = WarningsShown;
    SetWarningsShown(false);
    for (int i = 0; i < 5; ++i) {
        // The lookup gets a trimmed copy, and scratch and type are fresh for each button, so
        // nothing written to them reaches the next one. The names returned are the captions as
        // passed in.
        std::string name = Trim(buttons[static_cast<std::size_t>(i)]);
        ParticleRec scratch;
        std::int16_t notFound = 0, type = c.state;
        assignZA(name, c.Z[static_cast<std::size_t>(i)], c.mass[static_cast<std::size_t>(i)],
                 c.A[static_cast<std::size_t>(i)], notFound, scratch, type);
        c.names[static_cast<std::size_t>(i)] = buttons[static_cast<std::size_t>(i)];
    }
    SetWarningsShown(shown);
    return c;
}

Validity CheckReaction(const std::array<std::string, 5>& b, int state) {
    Validity v;
    if (state != 2 && state != 3) return v;
    // Button 1 must repeat the caption of button 3 or 4 exactly; the strings are compared, not the
    // identified particles.
    if (b[1] != b[3] && b[1] != b[4]) {
        v.detectedNote = true;
        v.text = " INVALID";
    }
    const ReactionChoice c = Identify(b, state);
    // Mass numbers must balance: 4 + 14 against 1 + 17 passes with 18 on both sides. Both notes
    // can be set by one reaction.
    if (c.A[0] + c.A[2] != c.A[3] + c.A[4]) {
        v.massNote = true;
        v.text = " INVALID";
    }
    return v;
}

}  // namespace Pickers
}  // namespace Mod
