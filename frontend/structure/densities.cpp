/*
 * Converts between atomic and mass density and between thickness units, averages densities over
 * elements or sub-molecules, and shows the related help boxes. Entry 0 of a record holds totals
 * over entries 1 to nElt: conc(0) the sum of concentrations, AMASS(0) the mean mass. Density2Rho
 * and Rho2Density recompute these through ConcentrationSums and refuse a record whose entry 0
 * disagrees, so whoever changes concentrations or masses must update entry 0 before converting.
 * Failed sum checks show a box before -1 is returned, while missing elements or arrays give -1
 * silently.
 */
#include "frontend/structure/densities.hpp"

#include <cmath>
#include <exception>
#include <initializer_list>

#include "frontend/main/element_data.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

const char* const kSumZero = "Cannot calculate density:  sum of concentrations is zero";

void box(const std::string& text, const std::string& title) {
    vb::MsgBox(text, vb::vbOKOnly, title);
}

// The bulk atomic density of element z; false outside the table.
bool bulkDensity(int z, double& density) {
    if (z < 1 || z > kElementCount) return false;
    // The table starts at 0 while z starts at 1, so z = 14 reads entry 13.
    density = ElementData[static_cast<std::size_t>(z) - 1].Density;
    return true;
}

// The checks both density conversions make: S = the sum of the concentrations' magnitudes
// and mean = the concentration-weighted mean mass (a list of one element counts with weight 1
// and the mass of entry 0) must be what entry 0 holds. Density2Rho compares exactly and ends
// its texts without a blank; Rho2Density allows 1e-7 (in single arithmetic, as the values are
// stored) and ends them with one. False after the failure's box.
bool checkedSums(const SMolRec& s, const std::string& function, bool tolerant, double& S,
                 double& mean) {
    double T = 0;
    ConcentrationSums(s, S, T);
    // Must come before the mean is formed below, which divides by S.
    if (S < kDivisorGuard) {
        box(kSumZero, function + " divisor error");
        return false;
    }
    auto differs = [tolerant](double computed, float stored) {
        // The computed value is rounded to single before comparing, because a double such as 1/3
        // would never equal its stored single. Neighbouring singles from 1 upward are already
        // about 1.2e-7 apart, so the tolerant form admits a difference only for smaller values.
        const float c = static_cast<float>(computed);
        return tolerant ? std::fabs(c - stored) > 1e-7f : c != stored;
    };
    const std::string tail = (tolerant ? " " : "") + s.Name;
    if (differs(S, s.conc(0))) {
        box("Code error: sum of concs <> conc(0) in molecule" + tail, function + " code error");
        return false;
    }
    mean = T / S;
    if (differs(mean, s.AMASS(0))) {
        box("Code error: average mass <> AMASS(0) in molecule" + tail, function + " code error");
        return false;
    }
    return true;
}

std::string joinCR(std::initializer_list<const char*> lines) {
    std::string text;
    bool first = true;
    for (const char* line : lines) {
        if (!first) text += '\r';
        first = false;
        text += line;
    }
    return text;
}

// An empty text is replaced by defaultText in the title. The tail follows directly in both cases,
// so it has to bring its own leading blank.
void helpBox(const std::string& text, const char* defaultText, const char* tail,
             const std::string& message) {
    vb::MsgBox(message, vb::vbOKCancel, (text.empty() ? std::string(defaultText) : text) + tail);
}

}  // namespace

// For concentrations 1 and 2 with masses 28 and 16, S = 3 and T = 1 x 28 + 2 x 16 = 60, a mean of
// 20. With one element conc(1) is ignored: S is 1 and T is AMASS(0), so the mean check passes by
// itself and conc(0) must be 1. No elements leave both sums at 0, which callers must guard before
// dividing.
void ConcentrationSums(const SMolRec& s, double& S, double& T) {
    S = 0;
    T = 0;
    for (int i = 1; i <= s.nElt; ++i) {
        const bool single = s.nElt == 1;
        const double w = single ? 1.0 : std::fabs(static_cast<double>(s.conc(i)));
        T += w * (single ? s.AMASS(0) : s.AMASS(i));
        S += w;
    }
}

// Returns the same atomic density it stores in m.Density. The counts of all sub-molecules are
// checked before anything is written, so a sub-molecule without elements leaves m unchanged.
double CalcMolDensity(MoleculeRec& m) {
    try {
        if (m.nSMol < 1) return -1;
        for (int i = 1; i <= m.nSMol; ++i)
            if (m.SMol(i).nElt < 1) return -1;
        // A single sub-molecule passes its values on unweighted; its amount is not read and
        // SMolConc(0) keeps its old value.
        if (m.nSMol == 1) {
            const SMolRec& s = m.SMol(1);
            m.Density = s.Density;
            m.Rho = s.Rho;
            m.AMass = s.AMASS(0);
            return m.Density;
        }
        double S = 0;
        for (int i = 1; i <= m.nSMol; ++i) S += std::fabs(m.SMolConc(i));
        // Stored before the zero test, so SMolConc(0) changes even when the function then fails;
        // the densities and the mass do not.
        m.SMolConc(0) = static_cast<float>(S);
        if (S < kDivisorGuard) {
            box(kSumZero, "CalcMolDensity divisor error");
            return -1;
        }
        double mass = 0, density = 0, rho = 0;
        for (int i = 1; i <= m.nSMol; ++i) {
            const double w = std::fabs(m.SMolConc(i));
            const SMolRec& s = m.SMol(i);
            mass += w * s.AMASS(0);
            density += w * s.Density;
            rho += w * s.Rho;
        }
        // The three means share their weights but are formed separately, so for a mixture Rho need
        // not equal Density x AMass x kAmuDensity. Amounts 1 and 3 with densities 5 and 9 give (5
        // + 27) / 4 = 8.
        m.AMass = static_cast<float>(mass / S);
        m.Density = static_cast<float>(density / S);
        m.Rho = static_cast<float>(rho / S);
        return m.Density;
    } catch (const vb::RuntimeError&) {
        return -1;  // a record without the arrays its counts promise
    }
}

double CalcDensity(const SMolRec& s) {
    try {
        if (s.nElt < 1) return -1;
        double d = 0;
        // A list of one element is identified by Z(0), not Z(1), and its concentration plays no
        // part.
        if (s.nElt == 1) return bulkDensity(s.Z(0), d) ? d : -1;
        double W = 0, WD = 0;
        for (int i = 1; i <= s.nElt; ++i) {
            const double w = std::fabs(s.conc(i));
            // One element outside the table fails the whole mean, since leaving it out would shift
            // the weights.
            if (!bulkDensity(s.Z(i), d)) return -1;
            WD += w * d;
            W += w;
        }
        // Compared in single precision, as conc(0) is stored. This runs before the zero test, so a
        // zero sum with a nonzero conc(0) is reported as a code error and not as a divisor error.
        if (static_cast<float>(W) != s.conc(0)) {
            box("Code error: sum of concs <> conc(0) in molecule" + s.Name,
                "CalcDensity code error");
            return -1;
        }
        if (W < kDivisorGuard) {
            box(kSumZero, "CalcDensity divisor error");
            return -1;
        }
        return WD / W;
    } catch (const vb::RuntimeError&) {
        return -1;
    }
}

// Multiplies atoms per volume by the mean mass: a density of 6.6 with a mean mass of 20.03 gives
// 6.6 x 20.03 x 0.0166054 = 2.195. On failure the record stays as it was. The exact check has
// already passed when entry 0 is written, so those two assignments leave its values equal.
double Density2Rho(SMolRec& s) {
    try {
        if (s.nElt < 1) return -1;
        double S = 0, mean = 0;
        if (!checkedSums(s, "Density2Rho", false, S, mean)) return -1;
        s.AMASS(0) = static_cast<float>(mean);
        s.conc(0) = static_cast<float>(S);
        s.Rho = static_cast<float>(s.Density * mean * kAmuDensity);
        return s.Rho;
    } catch (const vb::RuntimeError&) {
        return -1;
    }
}

double Rho2Density(SMolRec& s) {
    try {
        if (s.nElt < 1) return -1;
        double S = 0, mean = 0;
        if (!checkedSums(s, "Rho2Density", true, S, mean)) return -1;
        // Only this direction divides by the mean mass, so only it needs this test; Density2Rho
        // would simply give 0.
        if (mean < kDivisorGuard) {
            box("Cannot calculate density:  average atomic mass is zero",
                "Rho2Density divisor error");
            return -1;
        }
        // Entry 0 may have been slightly off within the tolerance. Storing the computed values
        // makes it exact, so that a following Density2Rho passes its stricter check.
        s.AMASS(0) = static_cast<float>(mean);
        s.conc(0) = static_cast<float>(S);
        s.Density = static_cast<float>(s.Rho / (mean * kAmuDensity));
        return s.Density;
    } catch (const vb::RuntimeError&) {
        return -1;
    }
}

// 1 nm is 1e-7 cm, so at 1 g/cm3 it weighs 1e-7 g/cm2 or 0.1 ug/cm2, hence the division by 10. 100
// nm at 2.2 g/cm3 give 22 ug/cm2.
double NmToUgCm2(double nm, double rho) {
    return nm * rho / 10;
}

double UgCm2ToNm(double ugcm2, double rho) {
    // The guard also turns away negative densities, among them the -1 that a failed density
    // calculation returns.
    if (rho < kDivisorGuard) return -1;
    return ugcm2 / rho * 10;
}

// No factor is needed: 1e-7 cm times 1e22 atoms/cm3 is 1e15 atoms/cm2, exactly one TFU. 100 nm at
// a density of 6.6 are 660 TFU.
double NmToTFU(double nm, double density) {
    return nm * density;
}

double TFUToNm(double tfu, double density) {
    if (density < kDivisorGuard) return -1;
    return tfu / density;
}

// The mass is the mean atomic mass, not a density. One ug/cm2 is 1e-6 g/cm2, which comes to about
// 602 / mass TFU; 22 ug/cm2 at mass 20.03 give about 661.
double UgCm2ToTFU(double ugcm2, double mass) {
    if (mass < kDivisorGuard) return -1;
    return ugcm2 / kAmuDensity / mass * 10;
}

// The inverse of UgCm2ToTFU. It only multiplies, so a mass of 0 gives 0 and not -1.
double TFUToUgCm2(double tfu, double mass) {
    return tfu * kAmuDensity * mass / 10;
}

void ShowTFUHelp(const std::string& text) {
    helpBox(text, "Structure4", " Help:  'TFU' = Thin Film Units",
            joinCR({"TFU is thin film units or 10e15 atoms/cm^2", " ",
                    "These are the natural units for ion beam analysis since the energy loss is "
                    "measured in eV/(atoms/cm^2).  ",
                    "This is because the accurate measure of thin film thicknesses is in terms of "
                    "mass/cm^2",
                    "Linear thicknesses (in nm) are unreliable both because the density of thin "
                    "films can be markedly  ",
                    "   different from bulk values,  and because surface oxides and other "
                    "contamination can be large ",
                    "   effects for thin films. ", "  "}));
}

void ShowPRFRoughnessHelp(const std::string& text) {
    helpBox(text, "QVRsetup", " Help: Profile File editor (with Roughness)",
            joinCR({"The Structure file may include roughness (Models 1 or 4), in which case the "
                    "profile file must have extra columns",
                    "\tPLEASE READ QVR Manual sections 4.5 & 13", " ",
                    "For local fitting when there is roughness (Models 1 or 4),  the roughness "
                    "value can also be fitted for selected layers",
                    "\tWhere the structure file includes this roughness,  selection boxes can be "
                    "used to select for which layers roughness will be fitted.",
                    "\tIn this case the 'RoughVar' button will toggle the selection box usage (see "
                    "Glossary for more detail).",
                    " ",
                    "The first of these extra columns is the absolute value of the roughness (in "
                    "TFU) which will be simulated",
                    "\tThis may be changed directly in the layers frame (where it is given as a % "
                    "or the layer thickness)",
                    "The second of these extra columns (which may not exist) is a flag to allow "
                    "fitting to vary the given roughness value",
                    "\tThe flag may be toggled by right-clicking on the layer.",
                    "\tThe extra column will be created by toggling in this way.", "  "}));
}

// Each list entry becomes one line of the box; leading tabs set points below the line before them,
// and empty or blank entries separate the paragraphs.
void ShowPRFInclusionsHelp(const std::string& text) {
    helpBox(
        text, "QVRsetup", " Help: Profile File editor (Inclusions)",
        joinCR({"The Structure file may include inclusions as one of the logical elements "
                "(LE):",
                "\tPLEASE READ QVR Manual sections 4.5 & 13.4", " ",
                "When inclusions are specified the concentration of inclusions can also be "
                "fitted",
                "\tStructure file specifies composition, size and shape of inclusions.", " ",
                "Inclusions may be voids or may be one of the LEs specified in the structure "
                "file",
                "\tVoids are simply treated as an extra LE",
                "\tIf the inclusions are precipitates they are treated in a special way:",
                "\t\tthe layer will either have ALL or NONE of that LE as precipitates",
                "\t\t(Persuade QVR to have MIXED layers by specifying an identical molecule as "
                "a distinct LE:",
                "\t\teg 'Si 1 O 2' & 'O 2 Si 1'.)", "",
                "Inclusion concentration is always the LAST column in PRF",
                "\tIf this column is non-zero then QVR will IGNORE the value in the LE column",
                "\tMakes QVR output look disconcerting but is a consistent treatment.", "", " "}));
}

// By the rule in this text, a layer line with two logical elements holds at least three items: the
// thickness and two proportions. Roughness columns come on top, as ShowPRFRoughnessHelp describes,
// so the two texts must agree.
void ShowPRFFileHelp(const std::string& text) {
    helpBox(text, "QVRsetup", " Help: Profile File editor (with Roughness)",
            joinCR({"The profile file is used for simulation and local fitting (not Simulated "
                    "Annealing)",
                    "\tThe profile file is interpreted with reference to the structure file,  and "
                    "both may be changed with this tool",
                    "\tPutting the cursor in the 'Layers' or 'LE' (logical element) frames will "
                    "show respectively the profile and structure files",
                    "\t",
                    "For roughness (Models 1 or 4),  the profile file changes (see Roughness Help "
                    "for more details)",
                    " ",
                    "The first line in the profile file is the number of layers (not shown in the "
                    "display)",
                    "\tEach following line represents the next layer(starting at the surface)",
                    "For each layer, the first item is the layer thickness in TFU (see TFUhelp)",
                    "\tThe following items are the relative proportions of the logical elements",
                    "\tThere are (at least) numLE+1 items in each line, where numLE is the number "
                    "of logical elements",
                    "\tThere may be one or two extra items with certain sorts of roughness (see "
                    "RoughnessHelp)",
                    "  "}));
}

}  // namespace Mod
