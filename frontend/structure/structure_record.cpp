/*
 * Holds the shared structure records and copies the nested records they are made of: sub-molecules
 * within molecules, molecules within target lists, target lists within structures. A copy first
 * sizes the destination's arrays and then fills them, so copying a record onto itself has to be
 * caught before the sizing clears it. Errors thrown by the arrays travel up from AssignSMol and
 * are caught in the callers, which return false or show a message box. AssignStructure fills its
 * target list in one pass, while AssignTRL builds one entry by entry through AppendTarget, which
 * renumbers the molecules as it goes.
 */
#include "frontend/structure/structure_record.hpp"

#include <exception>
#include <utility>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

StructureRec STRfile;
StructureRec STRedit;
vb::Array<LogEltRec> LEtable(1, kMaxLogicalElements);
RoughnessRec RoughPar;
InclusionRec InclPar;
float MinThickness = 0;
float MaxThickness = 0;
std::string StructureName;
vb::Array<SMolRec> CompoundList;
std::int16_t CompoundListLast = -1;

// CurParticle and ElementList are reset here as well, although they are not defined here. LEtable
// is dimensioned again rather than erased, so entries 1 to 20 can be addressed straight after a
// reset.
void ResetStructureState() {
    STRfile = StructureRec{};
    STRedit = StructureRec{};
    LEtable.ReDim(1, kMaxLogicalElements);
    RoughPar = RoughnessRec{};
    InclPar = InclusionRec{};
    MinThickness = 0;
    MaxThickness = 0;
    StructureName.clear();
    CompoundList.Erase();
    CompoundListLast = -1;
    CurParticle = ParticleRec{};
    ElementList = NameListRec{};
}

void DimSMol(SMolRec& s, int n) {
    // With no elements the arrays still run 0..1, so code that touches entry 1 stays within
    // bounds.
    const int hi = n > 1 ? n : 1;
    s.Elt.ReDim(0, hi);
    s.EltName.ReDim(0, hi);
    s.A.ReDim(0, hi);
    s.Z.ReDim(0, hi);
    s.AMASS.ReDim(0, hi);
    s.conc.ReDim(0, hi);
    if (n > 0) s.EltName(0).clear();
}

void DimMol(MoleculeRec& m, int n, vb::Array<std::int16_t>& counts) {
    m.SMol.ReDim(0, n);
    m.SMolConc.ReDim(0, n);
    // This clears the counts passed in before the loop reads them, so the caller must not rely on
    // them afterwards. AssignMol gets the real sizes later, when AssignSMol dimensions each
    // sub-molecule by its own nElt.
    counts.ReDim(0, n);
    for (int i = 0; i <= n; ++i) DimSMol(m.SMol(i), counts(i));
}

void EmptyMol(MoleculeRec& m, int n, const vb::Array<std::int16_t>& counts) {
    try {
        MoleculeRec fresh;
        // DimMol zeroes the counts it is given, so it works on a copy and the caller's array keeps
        // its values.
        vb::Array<std::int16_t> copy = counts;
        DimMol(fresh, n, copy);
        fresh.nSMol = static_cast<std::int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            SMolRec& s = fresh.SMol(i);
            s.nElt = 0;
            s.Name.clear();
            s.Density = 0;
            s.Rho = 0;
        }
        // The new molecule is built apart and moved in only when complete; an error before this
        // point leaves m as it was.
        m = std::move(fresh);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "EmptyMol");
    }
}

void AssignSMol(SMolRec& dst, const SMolRec& src) {
    // Without this test DimSMol would clear the very arrays the loop below reads.
    if (&dst == &src) return;
    DimSMol(dst, src.nElt);
    dst.nElt = src.nElt;
    dst.Name = src.Name;
    dst.Formula = src.Formula;
    dst.Density = src.Density;
    dst.DensityGiven = src.DensityGiven;
    dst.Rho = src.Rho;
    // Entry 0 is copied too, because it carries the element text, the mean mass and the sum of the
    // concentrations.
    for (int i = 0; i <= src.nElt; ++i) {
        dst.Elt(i) = src.Elt(i);
        dst.EltName(i) = src.EltName(i);
        dst.A(i) = src.A(i);
        dst.Z(i) = src.Z(i);
        dst.AMASS(i) = src.AMASS(i);
        dst.conc(i) = src.conc(i);
    }
}

bool AssignMol(MoleculeRec& dst, const MoleculeRec& src) {
    if (&dst == &src) return true;
    try {
        vb::Array<std::int16_t> counts(0, src.nSMol);
        for (int i = 0; i <= src.nSMol; ++i) counts(i) = src.SMol(i).nElt;
        DimMol(dst, src.nSMol, counts);
        dst.nSMol = src.nSMol;
        dst.Name = src.Name;
        dst.Density = src.Density;
        dst.DensityGiven = src.DensityGiven;
        dst.Rho = src.Rho;
        dst.AMass = src.AMass;
        dst.Formula = src.Formula;
        dst.Text = src.Text;
        for (int i = 0; i <= src.nSMol; ++i) {
            dst.SMolConc(i) = src.SMolConc(i);
            AssignSMol(dst.SMol(i), src.SMol(i));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The current sample's structure is being read: the reader sets the mark at its start and
// clears it only at its successful end.
bool structureBeingRead() {
    // A sample number outside the list counts as "not being read", so copying stays possible when
    // no sample is current.
    if (CurSample < 0 || static_cast<std::size_t>(CurSample) >= Samples.size()) return false;
    return Samples[static_cast<std::size_t>(CurSample)].ReadFlags[2] == 1;
}

}  // namespace

// The destination is filled in place, so after the error box it may hold a mixture of old and new
// data. The counts are set only after all arrays have been copied.
void AssignStructure(StructureRec& dst, const StructureRec& src) {
    if (structureBeingRead() || &dst == &src) return;
    try {
        const TargetRecList& s = src.TRL;
        TargetRecList& d = dst.TRL;
        d.LogElt.ReDim(0, s.nLE);
        for (int i = 0; i <= s.nLE; ++i) d.LogElt(i) = s.LogElt(i);
        d.MRL.Mol.ReDim(0, s.MRL.nMol);
        d.MRL.LEindex.ReDim(0, s.MRL.nMol);
        for (int i = 0; i <= s.MRL.nMol; ++i) {
            // Entry 0 holds no molecule, so its copy may fail without harm; a structure of
            // single elements may have no molecule list at all.
            const bool has = s.MRL.Mol.dimensioned() && i >= s.MRL.Mol.LBound() &&
                             i <= s.MRL.Mol.UBound();
            // With nMol 0 the loop runs for entry 0 alone, which may be missing; a molecule from 1
            // up that cannot be copied ends the whole copy.
            if ((!has || !AssignMol(d.MRL.Mol(i), s.MRL.Mol(i))) && i > 0)
                throw vb::RuntimeError(vb::errSubscript, "molecule not copied");
            const bool indexed = s.MRL.LEindex.dimensioned() && i >= s.MRL.LEindex.LBound() &&
                                 i <= s.MRL.LEindex.UBound();
            d.MRL.LEindex(i) = indexed ? s.MRL.LEindex(i) : std::int16_t{0};
        }
        d.nLE = s.nLE;
        d.nElt = s.nElt;
        d.MRL.nMol = s.MRL.nMol;
        dst.FileName = src.FileName;
        dst.Unsaved = src.Unsaved;
        dst.MinThick = src.MinThick;
        dst.MaxThick = src.MaxThick;
        dst.LEcount = src.LEcount;
        dst.MolCount = src.MolCount;
        dst.EltCount = src.EltCount;
        dst.HasIncl = src.HasIncl;
        dst.RoughOn = src.RoughOn;
        dst.Incl = src.Incl;
        dst.Rough = src.Rough;
    } catch (const std::exception&) {
        vb::MsgBox("Code Error", vb::vbInformation, "AssignStructure error");
    }
}

// The list ends at i afterwards: placing a molecule at 2 in a list of five leaves two entries.
// Filling a list therefore goes upwards from 1, as AssignMRL does.
bool PutMolInMRL(MoleculeRecList& L, const MoleculeRec& M, int i, int le) {
    if (i == 0) return true;
    try {
        // M may be an entry of L, which the re-dimensioning moves.
        const MoleculeRec source = M;
        L.Mol.ReDimPreserve(i);
        L.LEindex.ReDimPreserve(i);
        L.LEindex(i) = static_cast<std::int16_t>(le);
        L.nMol = static_cast<std::int16_t>(i);
        return AssignMol(L.Mol(i), source);
    } catch (const std::exception&) {
        return false;
    }
}

void AssignMRL(MoleculeRecList& dst, const MoleculeRecList& src) {
    // An empty source leaves dst untouched; it does not empty it.
    if (src.nMol == 0 || &dst == &src) return;
    for (int i = 0; i <= src.nMol; ++i) {
        bool stored = false;
        try {
            // The arguments are read before PutMolInMRL is entered, so its own handler cannot
            // catch a missing entry of src; this one does.
            stored = PutMolInMRL(dst, src.Mol(i), i, src.LEindex(i));
        } catch (const std::exception&) {
        }
        if (!stored) {
            std::string formula;
            // The failure may be that this very entry is missing, so the bounds are checked before
            // its formula is read for the message.
            if (src.Mol.dimensioned() && i >= src.Mol.LBound() && i <= src.Mol.UBound())
                formula = src.Mol(i).Formula;
            vb::MsgBox("Code Error for MoleculeRecList " + formula, vb::vbCritical,
                       "AssignMRL error");
            return;
        }
    }
}

bool AppendTarget(TargetRecList& D, const TargetRecList& S, int i) {
    if (i > S.nLE) return false;
    try {
        // Copies first: S may be D itself, whose arrays the steps below move.
        const LogEltRec entry = S.LogElt(i);
        MoleculeRec molecule;
        const bool hasMolecule = entry.MolIndex != -1;
        if (hasMolecule) molecule = S.MRL.Mol(entry.MolIndex);
        // A count of 0 or -1 starts the list anew with its placeholder. When i is above 0 the
        // entry is then appended as number 1 in the same call.
        if (D.nLE <= 0) {
            D.nLE = 0;
            D.nElt = 0;
            D.LogElt.ReDim(0, 0);
            D.LogElt(0).MolIndex = -1;
            D.MRL.nMol = 0;
            if (i == 0) return true;
        }
        ++D.nLE;
        D.LogElt.ReDimPreserve(D.nLE);
        if (hasMolecule) {
            ++D.MRL.nMol;
            D.MRL.Mol.ReDimPreserve(D.MRL.nMol);
            D.MRL.LEindex.ReDimPreserve(D.MRL.nMol);
            if (!AssignMol(D.MRL.Mol(D.MRL.nMol), molecule)) return false;
            D.MRL.LEindex(D.MRL.nMol) = D.nLE;
        }
        D.LogElt(D.nLE) = entry;
        // The copied entry still holds the molecule's number in S; a molecule that was third there
        // but is the first in D must become 1.
        if (hasMolecule) D.LogElt(D.nLE).MolIndex = D.MRL.nMol;
        D.nElt = static_cast<std::int16_t>(D.nLE - D.MRL.nMol);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void AssignTRL(TargetRecList& dst, const TargetRecList& src) {
    if (&dst == &src) return;
    // The list is built from its first entry; whatever dst held is replaced.
    dst.nLE = 0;
    for (int i = 0; i <= src.nLE; ++i) {
        if (AppendTarget(dst, src, i)) continue;
        std::string where;
        if (src.LogElt.dimensioned() && i >= src.LogElt.LBound() && i <= src.LogElt.UBound()) {
            where = src.LogElt(i).Line;
            // The message names the entry by its molecule line, then by its name, and by its
            // position when both are empty or the entry does not exist.
            if (where.empty()) where = src.LogElt(i).Name;
        }
        if (where.empty()) where = OrdinalText(static_cast<std::int16_t>(i)) + " target";
        vb::MsgBox("Code Error for TargetRecList at logical element " + where, vb::vbCritical,
                   "AssignTRL error");
        return;
    }
}

void AssignAssociation(const FitSpectrumRec& src, FitSpectrumRec& dst) {
    // The record is a value: assigning it copies every field and array, and copying a record
    // onto itself leaves it as it is.
    dst = src;
}

}  // namespace Mod
