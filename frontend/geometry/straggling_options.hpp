#pragma once
// The straggling and DEPTH frames' reckoning: the model an entry of the straggling list
// stands for and where a factor moves it, the three-state straggle shape, the energy-spread
// and low-energy choices by syntax, the DEPTH program notes, and the DPerror value.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// "" for entry 0, "Bohr" for 1 and 3, "Chu" for 2 and 4.
std::string StragModelOf(int entry);
// The straggling entry after a factor was entered: for 1, the Bohr or Chu entry shown stays
// (an off entry turns into its model's), else 0 (the engine reads "bohr 1" as Bohr
// straggling, not as its default); 3 for 0 with the Bohr model (any case), 4 for 0 with
// another, 2 for another factor while entry 0 is shown; else current.
int StragEntryForFactor(float factor, const std::string& model, int current);

// The straggle shape after a click, by the caption before it.
struct StraggleShape {
    std::int16_t straggle;  // 0 default, 1 Gauss, 2 Gamma
    std::string caption;
    bool ticked;
    std::string tip;
};
StraggleShape NextStraggleShape(const std::string& caption);

// The energy-spread label and tool tip of an entry (0 to 3).
struct SpreadText {
    std::string caption, tip;
};
SpreadText EnergySpreadText(int entry, bool nonRutherford);

// A low-energy choice under a syntax (1 or -2: Qvr8; 2: Qvr9). valid false for other
// syntaxes or entries.
struct LowEnergyChoice {
    bool valid = false;
    std::int16_t code = 0;
    std::string caption, tip;
    bool allres = false;  // the energy spreading moves to "allres all"
};
LowEnergyChoice LowEnergyChoiceFor(std::int16_t syntax, int entry);

// The entries of the low-energy list for a syntax and the stored code, and the entry chosen
// (-1: none). problem: 0 none, 1 a code the Qvr8 entries do not hold, 2 a Qvr9 code out of
// range, 3 an illegal syntax.
struct LowEnergyEntries {
    std::vector<std::string> items;
    int chosen = -1;
    int problem = 0;
};
LowEnergyEntries LowEnergyEntriesFor(std::int16_t syntax, std::int16_t lowEnergy);

// The stored low-energy code carried into a syntax the user switches to, so that the new
// syntax's list shows what the engine runs: any "low_e" line switches the correction on
// (its word ignored), no line leaves it off. Codes: 0 no line (Qvr9 "Off"), 1 "low_e"
// (Qvr9 "On"), 2 "low_e off", 3 "low_e all", 4 no line (Qvr8 default). Other syntaxes and
// codes already of the syntax are kept.
std::int16_t LowEnergyCodeInSyntax(std::int16_t syntax, std::int16_t lowEnergy);

// The DEPTH program's note: tool tip of the program list and the name for the file dialog.
std::string DepthProgramTip(std::int16_t program);
std::string DepthProgramName(std::int16_t program);

// The DPerror value of a text: never negative.
float DPerrorOf(const std::string& text);

}  // namespace Mod
