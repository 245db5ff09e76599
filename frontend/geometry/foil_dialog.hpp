#pragma once
// The foil composition dialog as values: which foil record a mode edits, its captions and
// tool tips, the reading of its calculator boxes and the calculator between the densities
// and the three thickness units, the element slots a formula fills, and the PIXE detector
// filter list's record moves (insert, delete, give up a new filter).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The dialog's modes (addfoiltag).
inline constexpr std::int16_t kFoilERD = 2;
inline constexpr std::int16_t kFoilDeadLayer = 3;
inline constexpr std::int16_t kFoilBeam = 4;
inline constexpr std::int16_t kFoilPIXE = 5;
// The PIXE filter records run from 1 to this.
inline constexpr std::int16_t kMaxPIXEFilters = 20;

// The foil record a mode edits (mode 5: filter foilNumber); null for an unknown mode or a
// filter number outside 1..20.
FoilRec* FoilOfMode(std::int16_t mode, std::int16_t foilNumber);

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" (no blanks).
std::string FoilOrdinal(std::int16_t n);
// The window's caption: mode 5 verb + "PIXE foil composition:  " + ordinal + " from vacuum"
// ("  ERROR: FoilNumber<1!" in place of the ordinal for 0); other modes "Add foil
// composition" and one double quote.
std::string FoilDialogCaption(std::int16_t mode, const std::string& verb, std::int16_t number);
// The tool tip of "Accept".
std::string FoilAcceptToolTip(std::int16_t mode, const std::string& verb, std::int16_t number);
// The editor's label over its filter list: "Detector foil:" for one, else "<n> Detector foils:".
std::string FilterCountCaption(std::int16_t nfoil);
// A filter list item: the thickness text, a blank, the formula, " 1" after a lone item.
std::string FilterListItem(const std::string& thicknessText, const std::string& formula);
// The formula text of a composition (its entry 0), empty when it has none.
std::string CompositionFormula(const SMolRec& c);
// The items of a formula with one blank between them.
std::string SingleBlanks(const std::string& formula);

// ---- the calculator ----

// The five boxes Text3(0..4).
enum FoilBox : int { kBoxRho = 0, kBoxAtomDensity = 1, kBoxNm = 2, kBoxTFU = 3, kBoxUgCm2 = 4 };
// The thickness unit a density change leaves alone.
enum class HeldUnit { None, Nm, TFU, UgCm2 };

// The value of a box text: with an "e" (else "E") the mantissa scaled to one figure before
// the point times ten to at most 37 (so the value stays below 1e38); otherwise the leading
// number (0 when none).
double ReadFoilNumber(const std::string& text);
// A value as the boxes show it: rounded to single precision, at most seven figures.
std::string FoilNumberText(double v);
// Whether a key leaves the text as typed, to be evaluated by a later key or Enter.
bool FoilKeyDefers(int key, const std::string& text, bool caretAtEnd);

// A change of box i with the five texts: the box's value and those computed from it go into
// the texts and the composition's densities (Rho, Density); a density change then runs the
// held unit's box. Conversions that cannot be computed give -1.
void FoilCalculate(int box, std::array<std::string, 5>& texts, SMolRec& comp, HeldUnit held);

// The tool tips of the unit labels Label2(3..5) and of the boxes Text3(2..4) for a held unit.
std::array<std::string, 3> FoilUnitLabelTips(HeldUnit held);
std::array<std::string, 3> FoilUnitBoxTips(HeldUnit held);

// ---- the element slots ----

struct FoilSlotEntry {
    std::string name;      // as assignZA normalised it
    bool known = false;    // an element or isotope of the table
    bool isotope = false;  // written with a mass number
    std::int16_t Z = 0;
    std::string amount;  // the amount text ("1" when the formula ends on the name)
};
// The slots a formula fills: half its items (at least one, at most ten), name and amount.
std::vector<FoilSlotEntry> FoilSlotPlan(const std::string& formula);

// ---- the PIXE detector filters ----

// Room for a filter at 0-based position p: the filters p+1..n-1 move up one place (n being
// the list's count after the insertion), filter p+1 is emptied and the count goes up. False
// (nothing changed) when 20 filters are there already or p is outside the list.
bool InsertFilterRecord(int p, int itemCount);
// The filter at 0-based position p is deleted: the later ones move down, the last is
// emptied and the count goes down.
void DeleteFilterRecord(int p);
// A composition and thickness with nothing in them.
void ClearFoil(FoilRec& f);

}  // namespace Mod
