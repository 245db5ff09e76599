// The foil composition dialog's values (see the header).

#include "frontend/geometry/foil_dialog.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_id.hpp"

namespace Mod {

namespace {

double valueOf(const std::string& text) {
    return vb::Val(text);
}

}  // namespace

// The pointer leads to the shared record itself, not to a copy, so what a caller writes through it
// changes that foil at once; test it for null first.
FoilRec* FoilOfMode(std::int16_t mode, std::int16_t foilNumber) {
    switch (mode) {
        case kFoilERD:
            return &ERDFoil;
        case kFoilDeadLayer:
            return &DeadLayerFoil;
        case kFoilBeam:
            return &BeamFoil;
        case kFoilPIXE:
            // The upper limit comes from the array itself, so a number beyond what is dimensioned
            // gives null before an element is touched.
            if (foilNumber < 1 || foilNumber > PIXEfoil.Foil.UBound()) return nullptr;
            return &PIXEfoil.Foil(foilNumber);
        default:
            return nullptr;
    }
}

std::string FoilOrdinal(std::int16_t n) {
    return Trim(OrdinalText(n));
}

std::string FoilDialogCaption(std::int16_t mode, const std::string& verb, std::int16_t number) {
    if (mode != kFoilPIXE) return "Add foil composition\"";
    // Filters count from 1, so 0 is caught before the ordinal is formed and the title shows "0
    // ERROR: FoilNumber<1!" instead.
    const std::string ordinal =
        number == 0 ? std::to_string(number) + "  ERROR: FoilNumber<1!" : FoilOrdinal(number);
    return verb + "PIXE foil composition:  " + ordinal + " from vacuum";
}

std::string FoilAcceptToolTip(std::int16_t mode, const std::string& verb, std::int16_t number) {
    if (mode != kFoilPIXE) return "Accept";
    // The verb carries its own trailing blank, because the caption joins it straight to the next
    // word; "Add" without the blank would get the edit text.
    if (verb == "Add ") return "Exit,  and add this molecule to the list";
    return "Exit,  and edit this molecule (" + FoilOrdinal(number) + " in the list)";
}

std::string FilterCountCaption(std::int16_t nfoil) {
    if (nfoil == 1) return "Detector foil:";
    return std::to_string(nfoil) + " Detector foils:";
}

std::string FilterListItem(const std::string& thicknessText, const std::string& formula) {
    std::string sep;
    // A lone symbol gets the amount 1 so that the item reads as name and amount: "Al" with
    // thickness 10 becomes "10 Al 1", while "Si 1 O 2" is left as it is.
    const bool lone = NumItems(formula, sep) == 1;
    return thicknessText + " " + formula + (lone ? " 1" : "");
}

std::string CompositionFormula(const SMolRec& c) {
    // The order of the tests matters: bounds are asked of a dimensioned array, and entry 0 is read
    // after it is known to lie within them.
    if (!c.EltName.dimensioned() || c.EltName.LBound() > 0 || c.EltName.UBound() < 0) return "";
    return SingleBlanks(c.EltName(0));
}

std::string SingleBlanks(const std::string& formula) {
    // The parser keeps the element table's padded symbols ("O  2"): one blank between items.
    std::string text = formula, sep, out;
    // NextItem takes the first item off text at each pass, so the loop ends when nothing is left.
    // It works on a copy, and the caller's formula keeps its padding.
    while (true) {
        sep.clear();
        const std::string item = NextItem(text, sep);
        if (item.empty()) break;
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

// ---- the calculator ----

double ReadFoilNumber(const std::string& text) {
    std::size_t e = text.find('e');
    if (e == std::string::npos) e = text.find('E');
    if (e == std::string::npos) return valueOf(text);
    const std::string m = text.substr(0, e);
    const double p = valueOf(text.substr(e + 1));
    const std::size_t point = m.find('.');
    // k is the power of ten moved from the mantissa to the exponent: the position of the point or,
    // without one, the number of characters after the first. "125e3" gives k = 2, a mantissa of
    // 1.25 and 10^5, which is 125000 again.
    const double k = point != std::string::npos ? static_cast<double>(point)
                                                : static_cast<double>(m.size()) - 1;
    const double mantissa = valueOf(m) / std::pow(10.0, k);
    // The cap works on the joined exponent: "500e40" becomes 5 x 10^37, where 5 x 10^42 would
    // overflow the single precision the boxes work in.
    return mantissa * std::pow(10.0, std::min(k + p, 37.0));
}

std::string FoilNumberText(double v) {
    return vb::ShortText(static_cast<float>(v));
}

// The calculator rewrites a box from its value, and a value cannot tell "1." or "1.0" from "1".
// Rewriting at such a key would take away the point or zero just typed on the way to 1.05, and a
// text such as "1e" has no finished exponent yet.
bool FoilKeyDefers(int key, const std::string& text, bool caretAtEnd) {
    if (key == '.' || key == 'e' || key == 'E') return true;
    if (key == '0' && caretAtEnd && text.find('.') != std::string::npos) return true;
    return text.find_first_of("eE") != std::string::npos;
}

// There are two routes. A density box converts into the other density, stores both in comp and
// calls this function again for the held thickness box. A thickness box converts into the other
// two thicknesses, leaves comp alone and makes no further call, so the recursion is one level
// deep.
void FoilCalculate(int box, std::array<std::string, 5>& texts, SMolRec& comp, HeldUnit held) {
    if (box < kBoxRho || box > kBoxUgCm2) return;
    const double v = static_cast<float>(ReadFoilNumber(texts[box]));
    auto heldBox = [held]() -> int {
        switch (held) {
            case HeldUnit::Nm:
                return kBoxNm;
            case HeldUnit::TFU:
                return kBoxTFU;
            case HeldUnit::UgCm2:
                return kBoxUgCm2;
            default:
                return -1;
        }
    };
    if (box == kBoxRho || box == kBoxAtomDensity) {
        texts[box] = FoilNumberText(v);
        if (box == kBoxRho) {
            // Stored before the conversion, because Rho2Density gets the composition and no
            // separate density; the other order would convert the old value.
            comp.Rho = static_cast<float>(v);
            const double n = Rho2Density(comp);
            comp.Density = static_cast<float>(n);
            texts[kBoxAtomDensity] = FoilNumberText(n);
        } else {
            comp.Density = static_cast<float>(v);
            const double rho = Density2Rho(comp);
            comp.Rho = static_cast<float>(rho);
            texts[kBoxRho] = FoilNumberText(rho);
        }
        // The held thickness is run last, since that run takes the densities from the two texts
        // and not from comp. With no unit held, the three thickness texts stay as they were until
        // one of their boxes is run.
        const int h = heldBox();
        if (h >= 0) FoilCalculate(h, texts, comp, held);
        return;
    }
    // The nm text must be a number even when another thickness box was typed in; if one of the
    // three is not, the call returns with texts and comp unchanged.
    for (int i : {kBoxRho, kBoxAtomDensity, kBoxNm})
        if (!vb::IsNumeric(texts[i])) return;
    const double rho = static_cast<float>(valueOf(texts[kBoxRho]));
    const double N = static_cast<float>(valueOf(texts[kBoxAtomDensity]));
    texts[kBoxRho] = FoilNumberText(rho);
    texts[kBoxAtomDensity] = FoilNumberText(N);
    texts[box] = FoilNumberText(v);
    if (box == kBoxNm) {
        texts[kBoxTFU] = FoilNumberText(NmToTFU(v, N));
        texts[kBoxUgCm2] = FoilNumberText(NmToUgCm2(v, rho));
    } else if (box == kBoxTFU) {
        texts[kBoxNm] = FoilNumberText(TFUToNm(v, N));
        // The areal mass is worked out from the nm text just written, so it follows the rounded
        // thickness on show and not the unrounded result of TFUToNm.
        texts[kBoxUgCm2] = FoilNumberText(NmToUgCm2(valueOf(texts[kBoxNm]), rho));
    } else {
        texts[kBoxNm] = FoilNumberText(UgCm2ToNm(v, rho));
        texts[kBoxTFU] = FoilNumberText(NmToTFU(valueOf(texts[kBoxNm]), N));
    }
}

// The entries stand in the order nm, TFU, areal mass, the same as the thickness boxes from kBoxNm
// on, so entry k belongs to box kBoxNm + k.
std::array<std::string, 3> FoilUnitLabelTips(HeldUnit held) {
    const std::string nmChanges = "When the density changes the thickness in nm and mg/cm2 also changes";
    const std::string tfuChanges =
        "When the density changes the thickness in TFU and mg/cm2 also changes";
    const std::string bothChange = "When the density changes the thickness in nm and TFU also changes";
    switch (held) {
        case HeldUnit::Nm:
            return {"The thickness in nm is not affected when the density changes", tfuChanges,
                    tfuChanges};
        case HeldUnit::TFU:
            return {nmChanges, "The thickness in TFU is not affected when the density changes",
                    nmChanges};
        case HeldUnit::UgCm2:
            return {bothChange, bothChange,
                    "The thickness in mg/cm2 is not affected when the density changes"};
        default:
            return {"The thickness in TFU and mg/cm2 is affected when the density changes: press "
                    "return in the nm textbox to effect this change. Nanometres assuming bulk "
                    "density: can be very inaccurate in thin films.",
                    "The thickness in nm and mg/cm2 is affected when the density changes: press "
                    "return in the TFU textbox to effect this change. Thin Film Units (10^15 "
                    "atoms/cm^2) are the units used by QVR.",
                    "The thickness in nm and TFU is affected when the density changes: press "
                    "return in the mg/cm2 textbox to effect this change. mg/cm^2 are the standard "
                    "units for thin film thicknesses and are equivalent to TFU."};
    }
}

std::array<std::string, 3> FoilUnitBoxTips(HeldUnit held) {
    switch (held) {
        case HeldUnit::Nm:
            return {"Thickness in nm determines TFU and mg/cm2 thickness depending on density.",
                    "Thickness in TFU depends on density and is determined from nm.",
                    "Thickness in mg/cm2 depends on density and is determined from nm."};
        case HeldUnit::TFU:
            return {"Thickness in nm depends on density and is determined from TFU.",
                    "Thickness in TFU determines nm and mg/cm2 thickness depending on density.",
                    "Thickness in mg/cm2 depends on density and is determined from TFU."};
        case HeldUnit::UgCm2:
            return {"Thickness in nm depends on density and is determined from mg/cm2.",
                    "Thickness in TFU depends on density and is determined from mg/cm2.",
                    "Thickness in mg/cm2 determines nm and TFU thickness depending on density."};
        default:
            return {"Thickness in nm determines TFU and mg/cm2 thicknesses depending on density. "
                    "Press return to calculate.",
                    "Thickness in TFU determines nm and mg/cm2 thicknesses depending on density. "
                    "Press return to calculate.",
                    "Thickness in mg/cm2 determines nm and TFU thicknesses depending on density. "
                    "Press return to calculate."};
    }
}

// ---- the element slots ----

std::vector<FoilSlotEntry> FoilSlotPlan(const std::string& formula) {
    std::string sep;
    const int items = NumItems(formula, sep);
    // Items pair up as name and amount, so "Si 1 O 2" has four items and fills two slots. The
    // lower limit gives a lone "Si" its slot, and the upper one leaves out whatever follows the
    // tenth pair.
    const int k = std::min(10, std::max(1, items / 2));
    std::vector<FoilSlotEntry> plan;
    std::string rest = formula;
    // Counts the items not yet taken, so that NextItem is not asked for more than the formula
    // holds; an empty formula still yields one slot, with an empty name and the amount "1".
    int left = items;
    for (int i = 0; i < k; ++i) {
        FoilSlotEntry e;
        std::string s;
        e.name = left > 0 ? NextItem(rest, s) : std::string();
        if (left > 0) --left;
        if (left > 0) {
            s.clear();
            e.amount = NextItem(rest, s);
            --left;
        } else {
            e.amount = "1";
        }
        if (!e.name.empty()) {
            std::int16_t Z = 0, A = 0, notFound = 0, type = 0;
            float mass = 0;
            ParticleRec particle;
            // The lookup may rewrite e.name, so the trimming and the test of its first character
            // come after it. An empty name skips the lookup and stays unknown with Z = 0.
            assignZA(e.name, Z, mass, A, notFound, particle, type);
            e.name = Trim(e.name);
            e.known = notFound == 0 && Z >= 1 && Z <= 92;
            e.Z = Z;
            // A leading digit, as in "13C", marks an isotope. The known test comes first and keeps
            // an unresolved name from being examined; the cast is there because isdigit is
            // undefined for negative char values.
            e.isotope = e.known && std::isdigit(static_cast<unsigned char>(e.name[0]));
        }
        plan.push_back(e);
    }
    return plan;
}

// ---- the PIXE detector filters ----

void ClearFoil(FoilRec& f) {
    DimSMol(f.Composition, 0);
    f.Composition.nElt = 0;
    f.Composition.Name.clear();
    f.Composition.Formula.clear();
    f.Composition.Density = 0;
    f.Composition.Rho = 0;
    f.Composition.DensityGiven = 0;
    f.Thickness = 0;
}

// itemCount already includes the new entry. With three filters, p = 1 and itemCount = 4, filter 3
// moves to 4 and 2 to 3, then filter 2 is emptied and nfoil becomes 4.
bool InsertFilterRecord(int p, int itemCount) {
    if (PIXEfoil.nfoil >= kMaxPIXEFilters || p < 0 || p >= itemCount) return false;
    const int n = std::min(itemCount, static_cast<int>(kMaxPIXEFilters));
    // Runs from the top down so that a record is copied before it is overwritten; upwards, filter
    // p+1 would be repeated through the rest of the list.
    for (int k = n - 1; k >= p + 1; --k) PIXEfoil.Foil(k + 1) = PIXEfoil.Foil(k);
    ClearFoil(PIXEfoil.Foil(p + 1));
    ++PIXEfoil.nfoil;
    return true;
}

void DeleteFilterRecord(int p) {
    const int n = PIXEfoil.nfoil;
    if (p < 0 || p >= n) return;
    // Runs upwards, the reverse of the insertion, for the same reason: with four filters and p =
    // 1, filter 3 moves to 2 and 4 to 3. The last place would then hold a second copy, so it is
    // emptied.
    for (int k = p + 1; k < n; ++k) PIXEfoil.Foil(k) = PIXEfoil.Foil(k + 1);
    ClearFoil(PIXEfoil.Foil(n));
    --PIXEfoil.nfoil;
}

}  // namespace Mod
