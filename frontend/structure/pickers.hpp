#pragma once
// The logic of the particle pickers: the periodic table's boxes (their places, names and tool
// tips), the reaction states and their validity, and the seam through which the geometry
// editor takes part in reaction mode.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/structure/element_id.hpp"

namespace Mod {

// -1 while the isotope window unloads and hands its choice back to the table, 0 otherwise: a
// right click on the table is then the user's and opens the isotope window.
extern std::int16_t IsotopeFormOpen;

// What the geometry editor offers the table in reaction mode.
struct ReactionChoice {
    std::array<std::string, 5> names;  // buttons 0 incident .. 4 first resultant
    std::array<std::int16_t, 5> Z{}, A{};
    std::array<float, 5> mass{};
    std::int16_t state = 0;
};
class ReactionPickerHost {
  public:
    virtual ~ReactionPickerHost() = default;
    virtual std::string ButtonCaption(int button) const = 0;  // its particle buttons
    virtual std::string RoleCaption(int button) const = 0;    // "Incident nucleus: " ...
    virtual std::string TechniqueText(int state) const = 0;   // its analysis-type list
    virtual std::int16_t AnalysisType() const = 0;             // the geometry's
    // OK: the reaction into its buttons, list (with its list flag), caption and record.
    virtual void Accept(const ReactionChoice& choice) = 0;
};
ReactionPickerHost*& reactionPickerHost();

// The symbol of element Z (1..92) as the periodic table writes it, whether or not the element
// table was read.
std::string ElementSymbol(int z);

namespace Pickers {

inline constexpr int kPseudoFirst = 92;  // D, T, 3He, 4He, nn, X-ray, gamma
inline constexpr int kToggle = 99;

// A particle button that holds no particle shows kNoParticle rather than standing blank; the
// name read back from such a button is empty again. Both the geometry editor's particle
// buttons and the table's go through these two.
inline constexpr const char* kNoParticle = "none";
std::string ParticleCaption(const std::string& name);
std::string ParticleOnButton(const std::string& caption);

// The box's place in the table (twips): the elements in periodic-table order, the
// lanthanides and actinides in two rows below, the light particles and the toggle under them.
void BoxPlace(int box, float& left, float& top);
// Captions of boxes 92 to 99.
std::string PseudoCaption(int box);
// The name a left click puts on a button: the pseudo-particle's caption, else the element's
// most abundant isotope ("28Si").
std::string BoxName(int box);
// The tool tip that the mouse over a box sets.
std::string BoxTip(int box, int state);
// The state after a particle was put on a button (the table's state rules).
int StateAfter(int state, int box, const std::array<std::string, 5>& buttons);
// The reaction's validity in the NRA and NDP states: the two notes (bold when broken) and the
// validity text " INVALID" when one is broken.
struct Validity {
    bool detectedNote = false;
    bool massNote = false;
    std::string text;
};
Validity CheckReaction(const std::array<std::string, 5>& buttons, int state);
// name identified into the particle with the table's own state, warnings held back.
void IdentifyQuietly(std::string& name, ParticleRec& particle);
// The identified particle of a name, quietly (warnings held back).
ReactionChoice Identify(const std::array<std::string, 5>& buttons, int state);

}  // namespace Pickers
}  // namespace Mod
