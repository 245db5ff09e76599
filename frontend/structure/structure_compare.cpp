/*
 * Decides whether two structure records agree by walking them from their top-level fields down
 * through logical elements, molecules and sub-molecules to the inclusion and roughness records.
 * StructuresMatch and StructuresDiffer share this one walk, agree, and hand it a Rules value that
 * travels down to the record comparisons and picks their fields and first index. Two records that
 * differ only in an LE's Line therefore give false from both functions. The comparisons only read
 * the records and keep no state between calls.
 */
#include "frontend/structure/structure_compare.hpp"

#include <cstring>

namespace Mod {

namespace {

// Floats are equal only when their bits are, so that a change in the last bit counts (and
// two equal texts of the same value never differ).
bool same(float x, float y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}
// Takes the fields that are not floats. For a float the plain overload above wins, also inside
// sameEntries, so float arrays are compared by their bits too.
template <class T>
bool same(const T& x, const T& y) {
    return x == y;
}

// The two comparisons' choices: which fields and from which index the arrays are visited.
struct Rules {
    bool match;  // StructuresMatch's set; otherwise StructuresDiffer's
};

// The order of the tests matters: the bounds are asked only of an array that has been dimensioned.
template <class T>
bool has(const vb::Array<T>& a, int i) {
    return a.dimensioned() && i >= a.LBound() && i <= a.UBound();
}

// Entry i of both arrays compared by f; an entry that neither array holds (a placeholder never
// dimensioned) is equal, one that only one of them holds is not.
template <class T, class F>
bool sameAt(const vb::Array<T>& x, const vb::Array<T>& y, int i, F f) {
    const bool hx = has(x, i), hy = has(y, i);
    if (!hx || !hy) return hx == hy;
    return f(x(i), y(i));
}

// Both ends are included; a "to" below "from" compares nothing and gives true.
template <class T>
bool sameEntries(const vb::Array<T>& x, const vb::Array<T>& y, int from, int to) {
    for (int i = from; i <= to; ++i)
        if (!sameAt(x, y, i, [](const T& p, const T& q) { return same(p, q); })) return false;
    return true;
}

bool sameSMol(const SMolRec& x, const SMolRec& y, Rules r) {
    if (x.nElt != y.nElt || x.Name != y.Name || !same(x.Density, y.Density) ||
        x.DensityGiven != y.DensityGiven || !same(x.Rho, y.Rho))
        return false;
    // Without elements StructuresMatch leaves the arrays alone, while StructuresDiffer goes on
    // with n = 0 and still compares entry 0, where NormaliseMolecule keeps the sub-molecule's text
    // (EltName) and total (conc).
    if (r.match && x.nElt < 1) return true;
    const int n = x.nElt;
    return sameEntries(x.Elt, y.Elt, 0, n) && sameEntries(x.EltName, y.EltName, 0, n) &&
           sameEntries(x.A, y.A, 0, n) && sameEntries(x.Z, y.Z, 0, n) &&
           sameEntries(x.AMASS, y.AMASS, 0, n) && sameEntries(x.conc, y.conc, 0, n);
}

bool sameMolecule(const MoleculeRec& x, const MoleculeRec& y, Rules r) {
    if (x.nSMol != y.nSMol || x.Name != y.Name || !same(x.Density, y.Density) ||
        !same(x.Rho, y.Rho) || !same(x.AMass, y.AMass) || x.Formula != y.Formula)
        return false;
    if (r.match && x.nSMol < 1) return true;
    // SMolConc(0) is the total that NormaliseMolecule divides by, so a difference in that total
    // alone counts for StructuresMatch only.
    const int from = r.match ? 0 : 1;
    auto sub = [r](const SMolRec& p, const SMolRec& q) { return sameSMol(p, q, r); };
    for (int i = from; i <= x.nSMol; ++i)
        if (!sameEntries(x.SMolConc, y.SMolConc, i, i) || !sameAt(x.SMol, y.SMol, i, sub))
            return false;
    return true;
}

// Line and AMass belong to StructuresMatch's set only; the remaining fields count for both
// comparisons.
bool sameLE(const LogEltRec& x, const LogEltRec& y, Rules r) {
    if (r.match && (x.Line != y.Line || !same(x.AMass, y.AMass))) return false;
    return x.Name == y.Name && x.Formula == y.Formula && same(x.DepthMin, y.DepthMin) &&
           same(x.DepthMax, y.DepthMax) && same(x.ConcMin, y.ConcMin) &&
           same(x.ConcMax, y.ConcMax) && x.MolIndex == y.MolIndex &&
           x.Substrate == y.Substrate && x.PureLayer == y.PureLayer &&
           x.IsFormula == y.IsFormula && x.ConcInDepth == y.ConcInDepth &&
           x.FormulaFile == y.FormulaFile &&
           same(x.Density, y.Density) && x.DensityGiven == y.DensityGiven && same(x.Rho, y.Rho) &&
           x.Isotope == y.Isotope && x.Z == y.Z && x.Symbol == y.Symbol;
}

// DepthMin counts for StructuresDiffer only: a change in it alone leaves StructuresMatch true.
bool sameInclusions(const InclusionRec& x, const InclusionRec& y, Rules r) {
    if (!r.match && !same(x.DepthMin, y.DepthMin)) return false;
    return x.InclType == y.InclType && x.HostLE == y.HostLE && same(x.Radius, y.Radius) &&
           same(x.Height, y.Height) && same(x.OrgFactor, y.OrgFactor) &&
           same(x.DepthMax, y.DepthMax) && same(x.ConcMin, y.ConcMin) &&
           same(x.ConcMax, y.ConcMax);
}

bool sameRoughness(const RoughnessRec& x, const RoughnessRec& y, Rules r) {
    if (x.LayerModel != y.LayerModel || x.Model2 != y.Model2 || x.Model35 != y.Model35 ||
        !same(x.dq, y.dq) || x.dqFit != y.dqFit || !same(x.dX, y.dX) || x.dXFit != y.dXFit ||
        !same(x.L, y.L) || x.LFit != y.LFit || x.Spare != y.Spare ||
        x.GammaCount != y.GammaCount)
        return false;
    // The switches and the surface values below count for StructuresDiffer only.
    if (r.match) return true;
    return x.RoughAny == y.RoughAny && x.ModelsOn == y.ModelsOn && x.SurfaceOn == y.SurfaceOn &&
           same(x.SurfSD, y.SurfSD) && same(x.SurfSep, y.SurfSep) &&
           x.SurfSDFit == y.SurfSDFit && x.SurfSepFit == y.SurfSepFit &&
           x.SurfLayers == y.SurfLayers;
}

// True when a and b agree in every field of the rules' set.
bool agree(const StructureRec& a, const StructureRec& b, Rules r, bool withUnsaved) {
    if (a.FileName != b.FileName || !same(a.MinThick, b.MinThick) ||
        !same(a.MaxThick, b.MaxThick) || a.LEcount != b.LEcount)
        return false;
    if (withUnsaved && a.Unsaved != b.Unsaved) return false;
    if (r.match && (a.MolCount != b.MolCount || a.EltCount != b.EltCount ||
                    a.HasIncl != b.HasIncl || a.RoughOn != b.RoughOn))
        return false;

    const TargetRecList& ta = a.TRL;
    const TargetRecList& tb = b.TRL;
    // Once the counts are known to be equal, the loop below can take its end from one record for
    // both.
    if (ta.nLE != tb.nLE) return false;
    auto le = [r](const LogEltRec& p, const LogEltRec& q) { return sameLE(p, q, r); };
    for (int i = r.match ? 0 : 1; i <= ta.nLE; ++i)
        if (!sameAt(ta.LogElt, tb.LogElt, i, le)) return false;
    if (ta.MRL.nMol != tb.MRL.nMol) return false;
    auto mol = [r](const MoleculeRec& p, const MoleculeRec& q) { return sameMolecule(p, q, r); };
    // With no molecules StructuresMatch skips Mol(0), whereas StructuresDiffer still compares it.
    if (!r.match || ta.MRL.nMol >= 1)
        for (int i = 0; i <= ta.MRL.nMol; ++i)
            if (!sameAt(ta.MRL.Mol, tb.MRL.Mol, i, mol)) return false;

    return sameInclusions(a.Incl, b.Incl, r) && sameRoughness(a.Rough, b.Rough, r);
}

}  // namespace

bool StructuresMatch(const StructureRec& a, const StructureRec& b) {
    return agree(a, b, Rules{true}, false);
}

bool StructuresDiffer(const StructureRec& a, const StructureRec& b, bool alsoUnsaved) {
    return !agree(a, b, Rules{false}, alsoUnsaved);
}

}  // namespace Mod
