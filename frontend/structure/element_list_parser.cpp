/*
 * Reads one element list, such as "Si 1 O 2 2.2", into a sub-molecule record. Parse_SMol takes
 * items off a working copy of the text: one or two items are an element with an optional density,
 * more are name and amount pairs with an optional density at the end. Names go through identify,
 * and the first failure shows a box, puts the failing part into text and returns a failure bit.
 * Accepted lists get a density, written, tabulated or computed, then Density2Rho, and the marks
 * gathered on the way become the status value. MolErrorText turns failure bits into words.
 */
#include "frontend/structure/element_list_parser.hpp"

#include <cmath>

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_id.hpp"

namespace Mod {

namespace {


struct Identified {
    std::int16_t Z = 0;
    float mass = 0;
    std::int16_t A = 0;
    bool ok = false;
};

// Identifies an element or isotope name (rewritten in place). The geometry's analysis type
// and the picker's particle are not the parser's to change, so both are scratch copies here;
// a particle that is no element (atomic number 0: neutron, X-ray, gamma, "MB") is a name the
// element list cannot hold.
Identified identify(std::string& name) {
    Identified id;
    std::int16_t notFound = 0;
    ParticleRec scratchParticle;
    std::int16_t scratchAnalysis = 0;
    assignZA(name, id.Z, id.mass, id.A, notFound, scratchParticle, scratchAnalysis);
    // notFound alone is not enough: a neutron is identified with notFound 0 but has Z = 0, and the
    // callers index ElementData with Z - 1.
    id.ok = notFound == 0 && id.Z >= 1 && id.Z <= kElementCount;
    // The identification gives a natural element the mass number of its main isotope; the
    // list keeps 0 for it, so that only a named isotope (28Si, D, T) counts as one.
    if (id.ok && scratchParticle.IsoIndex == 0) id.A = 0;
    return id;
}

// The unrecognised-name failure: 3 when the name could not be read at all, else 1.
std::int32_t nameFailure(std::string& text, const std::string& name, const Identified& id) {
    vb::MsgBox("Unrecognised element name or isotope not on stable isotope list: " + name,
               vb::vbOKOnly, "Parse_SMol: unrecognised name");
    text = name;
    // A is -1 when the name could not be split or looked up, giving 1 + 2 = 3. An unlisted isotope
    // such as 99Si keeps A = 99 and gives 1.
    return id.A == -1 ? kMolNameBit | kMolIsotopeBit : kMolNameBit;
}

// whole is the caller's saved copy of the input, needed for the message because text is
// overwritten with the failing amount. P is only shown here.
std::int32_t concFailure(std::string& text, const std::string& amount, const std::string& whole,
                         std::int16_t P) {
    vb::MsgBox("Unrecognised concentration '" + amount + "' in molecule " + whole +
                   ".  chrpos=" + std::to_string(P),
               vb::vbOKOnly, "Parse_SMol: unrecognised concentration");
    text = amount;
    return kMolConcBit;
}

std::int32_t densityFailure(std::string& text, const std::string& density,
                            const std::string& whole) {
    vb::MsgBox("Unrecognised density " + density + " in molecule " + whole, vb::vbOKOnly,
               "Parse_SMol: unrecognised density");
    text = density;
    return kMolDensityBit;
}

// Entry i of R for an identified element.
void setElement(SMolRec& R, int i, const std::string& name, const Identified& id) {
    // Needs an id with ok set, since Z - 1 is used as an index. Entry 0, otherwise the summary of
    // the list, is filled this way too when there is a single element.
    R.AMASS(i) = id.mass;
    R.Elt(i) = Trim(ElementData[id.Z - 1].Symbol);
    R.EltName(i) = name;
    R.A(i) = id.A;
    R.Z(i) = id.Z;
}

// The first entry of the compound list that names this element list: the same element text,
// or the same elements (isotopes of one element alike) in nearly the same proportions.
void nameFromCompounds(SMolRec& R, int N) {
    // Amounts may be stored negative (see "?=" in Parse_SMol), so their sizes are summed.
    double Sr = 0;
    for (int k = 1; k <= N; ++k) Sr += std::fabs(R.conc(k));
    if (!CompoundList.dimensioned()) return;
    for (int e = 0; e <= CompoundListLast && e <= CompoundList.UBound(); ++e) {
        const SMolRec& c = CompoundList(e);
        bool match = c.nElt >= 0 && c.EltName.dimensioned() && c.EltName(0) == R.EltName(0);
        if (!match && c.nElt == N) {
            double Se = 0;
            for (int j = 1; j <= N; ++j) Se += c.conc(j);
            // The totals must agree as well, not just the proportions: an entry Si 1 O 2 (total 3)
            // is not matched here by Si 2 O 4 (total 6).
            match = std::fabs(Se - Sr) < 0.02;
            // Elements are looked up by symbol in any order, so O 2 Si 1 can match Si 1 O 2.
            for (int k = 1; match && k <= N; ++k) {
                bool found = false;
                for (int j = 1; j <= N && !found; ++j)
                    found = c.Elt(j) == R.Elt(k) &&
                            std::fabs(R.conc(k)) / Se - c.conc(j) / Sr < 0.02;
                match = found;
            }
        }
        if (match) {
            R.Name = c.Name;
            return;
        }
    }
}

}  // namespace

std::int32_t MolStatusValue(std::int32_t result) {
    // Failure bits lie in the low 16 bits and status marks from bit 20 up, so one mask tells them
    // apart. A single element without a density carries bits 24 and 26 and gives -(1 + 4) = -5.
    if (result & 0xFFFF) return result;
    std::int32_t s = 0;
    if (result & (1 << 24)) s += 1;
    if (result & (1 << 25)) s += 2;
    if (result & (1 << 26)) s += 4;
    if (result & (1 << 20)) s += 8;
    return -s;
}

// R is filled while the items are read, so after a failure it holds a partial result and must not
// be used. The caller tells success by a result of 0 or below.
std::int32_t Parse_SMol(std::string& text, SMolRec& R, std::int16_t& P) {
    const std::string whole = text;
    std::string S = text;
    std::string sep;
    const int n = NumItems(S, sep);
    // An odd item out is the density: 4 items are two pairs, 5 are two pairs and a density. Two
    // items are an element and its density, so "Si 2" means density 2, not amount 2.
    const int N = n == 1 ? 1 : n / 2;
    P = 0;
    std::int32_t result = 0;
    R.DensityGiven = vb::vbFalse;
    R.nElt = static_cast<std::int16_t>(N);
    DimSMol(R, static_cast<std::int16_t>(N));
    std::string D;

    if (n == 0) {
        // The box depends on WarningsShown, but the failure bit is returned either way.
        if (WarningsShown) vb::MsgBox("Empty molecule not allowed", vb::vbOKOnly, "Parse_SMol");
        text.clear();
        return kMolEmptyBit;
    }
    if (n <= 2) {
        result = n == 1 ? kMolOneItemMarks : kMolOneElementMark;
        std::string none;
        std::string name = NextItem(S, none);
        Identified id = identify(name);
        if (!id.ok) return nameFailure(text, name, id);
        // Entry 0 describes the whole list and entry 1 its element; with one element they are the
        // same.
        for (int i = 0; i <= 1; ++i) setElement(R, i, name, id);
        R.conc(0) = R.conc(1) = 1;
        // The table's density stands unless a second item replaces it below.
        R.Density = ElementData[id.Z - 1].Density;
        R.Name = R.Formula = name;
        if (n == 2) {
            D = NextItem(S, none);
            if (!vb::IsNumeric(D)) return densityFailure(text, D, whole);
            R.DensityGiven = vb::vbTrue;
            R.Density = static_cast<float>(vb::Val(D));
            R.Formula = name + " " + D;
        }
    } else {
        double W = 0, WM = 0;
        std::string E;
        std::string amount;
        for (int i = 1; i <= N; ++i) {
            std::string none;
            std::string name = NextItem(S, none);
            Identified id = identify(name);
            // P advances by the identified name and one separator. In "Si 1 Ge x" it goes 3, 5, 8,
            // and 8 is where the unreadable amount begins.
            P = static_cast<std::int16_t>(P + name.size() + 1);
            if (!id.ok) return nameFailure(text, name, id);
            amount = NextItem(S, none);
            R.AMASS(i) = id.mass;
            std::string value = amount;
            if (vb::IsNumeric(amount)) {
                R.conc(i) = static_cast<float>(vb::Val(amount));
            } else if (amount.compare(0, 2, "?=") == 0 && vb::IsNumeric(amount.substr(2))) {
                P = static_cast<std::int16_t>(P + 2);
                value = amount.substr(2);
                // An amount written "?=2" is stored as -2, the sign keeping the mark. Sums must
                // therefore take the absolute value, as w does.
                R.conc(i) = -static_cast<float>(vb::Val(value));
            } else {
                return concFailure(text, amount, whole, P);
            }
            P = static_cast<std::int16_t>(P + value.size() + 1);
            setElement(R, i, name, id);
            const double w = std::fabs(R.conc(i));
            W += w;
            // Builds the mean atomic mass weighted by amount; amounts need not add up to 1. "Si 1
            // O ?=2" gives W = 1 + 2 = 3.
            WM += w * R.AMASS(i);
            E += " " + name + " " + amount;
        }
        R.EltName(0) = Trim(E);
        R.conc(0) = static_cast<float>(W);
        R.nElt = static_cast<std::int16_t>(N);
        // Amounts that add up to nothing would make the division below meaningless; the last
        // amount read is the one reported.
        if (W < kDivisorGuard) return concFailure(text, amount, whole, P);
        R.AMASS(0) = static_cast<float>(WM / W);

        // AllDifferent may change its count, so it gets a copy of N.
        std::int16_t count = static_cast<std::int16_t>(N);
        std::int16_t different = vb::vbTrue;
        vb::Array<std::string> names(0, N);
        // The identified names are compared: "si" and "Si" are a repeat, while Si and 28Si count
        // as different.
        for (int i = 1; i <= N; ++i) names(i) = R.EltName(i);
        AllDifferent(count, names, different);
        if (!different) {
            vb::MsgBox("All elements in the molecule " + whole + " are not different!",
                       vb::vbOKOnly, "Parse_SMol: elements not unique");
            text = amount;
            P = 0;
            return kMolNotUniqueBit;
        }
        if (n % 2 == 1) {
            std::string none;
            D = NextItem(S, none);
            if (!vb::IsNumeric(D)) return densityFailure(text, D, whole);
            R.DensityGiven = vb::vbTrue;
            R.Density = static_cast<float>(vb::Val(D));
        } else {
            double d = CalcDensity(R);
            if (d == -1) {
                vb::MsgBox("Unrecognised density " + amount + " in molecule " + whole,
                           vb::vbOKOnly,
                           "Parse_SMol: CODE ERROR  error detected in Function calcdensity");
                text = amount;
                return kMolDensityBit;
            }
            R.Density = static_cast<float>(d);
            // The mark makes the status -4 for a list such as "Si 1 O 2"; with a written density
            // it stays 0.
            result |= kMolDensityNotWrittenMark;
            R.DensityGiven = vb::vbFalse;
        }
        std::string blank = " ";
        // D is still empty when the density was computed, so Formula shows a density only if one
        // was written. Amounts appear as typed, including "?=".
        R.Formula = SqueezeChar(E + " " + D, blank);
        nameFromCompounds(R, N);
    }
    // Comes last in both branches because it works from the density just set. D is empty in the
    // message if the density was not written.
    if (Density2Rho(R) == -1) return densityFailure(text, D, whole);
    P = 0;
    return MolStatusValue(result);
}

std::string MolErrorText(std::int32_t b) {
    // Zero and negative values are status values of accepted texts and have no phrase.
    if (b <= 0) return {};
    static const struct {
        std::int32_t bit;
        const char* phrase;
    } phrases[] = {
        {1, "element not recognised; "},
        {2, "isotope not on stable isotope list; "},
        {4, "concentration not recognised; "},
        {8, "density not recognised; "},
        {16, "buffer1 empty; "},
        {32, "all elements of molecule not different; "},
        {64, "all elements of sub-molecule not different; "},
        {128, "sub-molecule syntax error (non-matching parentheses); "},
        {256, "sub-molecule syntax error (nested parentheses); "},
        {512, "sub-molecule syntax error (single pair of parentheses is illegal); "},
        {1024,
         "sub-molecule syntax error: parentheses spaced or bare elts in molecule, structure "
         "file must be corrected; "},
        {2048, "too many sub-molecules (>5); "},
        {4096, "parse_mol code error! "},
        {1048576,
         "warning, parentheses spaced or bare elts in molecule, structure file must be "
         "corrected; "},
        {2097152, "string too long (>132 characters) after trimming spaces; "},
    };
    std::string out;
    // Bits are tested one by one, so a combined result such as 3 yields both the element and the
    // isotope phrase, in table order.
    for (const auto& p : phrases)
        if (b & p.bit) out += std::string(p.phrase) + ";  ";
    if (out.size() > 2) out.erase(out.size() - 2);
    return out;
}

std::int16_t AllDifferent(std::int16_t& n, const vb::Array<std::string>& texts,
                          std::int16_t& flag) {
    // flag must be True on entry; with False the texts are not compared at all. Fewer than two
    // texts count as different.
    if (flag == 0 || n < 2) return 0;
    if (n == 2) {
        if (texts(1) == texts(2)) {
            flag = 0;
            return 0;
        }
        n = 1;
        return vb::vbTrue;
    }
    // Compares the last text with all earlier ones; the recursion below does the same for the
    // first n - 1.
    for (int i = 1; i < n; ++i) {
        if (texts(n) == texts(i)) {
            flag = 0;
            n = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    // The recursion counts on a copy. For Si, Si, O the repeat is found with rest = 2: flag turns
    // False while n stays 3, so flag is the answer to read.
    std::int16_t rest = static_cast<std::int16_t>(n - 1);
    AllDifferent(rest, texts, flag);
    return 0;
}

std::string SqueezeBlanks(const std::string& text) {
    std::string rest = text;
    std::string out;
    // Ends because each NextItem call takes an item off rest.
    while (!Trim(rest).empty()) {
        std::string sep;
        out += NextItem(rest, sep);
    }
    return out;
}

}  // namespace Mod
