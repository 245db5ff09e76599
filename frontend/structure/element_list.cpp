/*
 * Keeps the list of distinct element names of a structure and stores a re-typed logical element
 * (LE) back into it. AssignElementList collects names into a local list, warns of equal LEs and
 * then replaces the shared ElementList through AssignNameList. AssignLE2Target decides from the
 * parsed molecule and the LE's present MolIndex whether the LE stays an element or a molecule or
 * changes from one to the other, then copies the common fields and renews the counts. It does not
 * refresh ElementList, which needs a call of its own.
 */
#include "frontend/structure/element_list.hpp"

#include <exception>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/le_list.hpp"

namespace Mod {

NameListRec ElementList;

namespace {

// Names are compared exactly, including letter case, and the first occurrence fixes the order. The
// array must already be dimensioned from 0, as the caller does, because it is grown with its
// contents kept.
void addName(NameListRec& list, const std::string& name) {
    for (int j = 1; j <= list.Nelts; ++j)
        if (list.Names(j) == name) return;
    list.Nelts = static_cast<std::int16_t>(list.Nelts + 1);
    list.Names.ReDimPreserve(list.Nelts);
    list.Names(list.Nelts) = name;
}

// Decides the kind of LE: one sub-molecule holding one element is stored as an element LE,
// anything else as a molecule LE.
bool oneElement(const MoleculeRec& mol) {
    return mol.nSMol == 1 && mol.SMol(1).nElt == 1;
}

// The element fields of an LE from a molecule of one element.
void setElement(LogEltRec& e, const MoleculeRec& mol) {
    // The parser leaves A at 0 for a natural element, so a positive mass number means that an
    // isotope was named.
    e.Isotope = vb::CBoolInt(mol.SMol(1).A(1) > 0);
    e.Z = mol.SMol(1).Z(1);
    e.Symbol = mol.SMol(1).Elt(1);
    e.MolIndex = -1;
}

}  // namespace

void AssignElementList(const vb::Array<LogEltRec>& LE, const TargetRecList& list,
                       const MoleculeRecList& molecules) {
    // Declared outside the try block so that the failure message can tell which LE was being read.
    int i = 0;
    try {
        NameListRec names;
        names.Names.ReDim(0, 1);
        const int nLE = list.nLE;
        vb::Array<std::string> formula(0, nLE < 0 ? 0 : nLE);
        for (i = 1; i <= nLE; ++i) {
            const LogEltRec& e = LE(i);
            formula(i) = SqueezeBlanks(e.Formula);
            int j = 0;
            for (int m = 1; m <= molecules.nMol && j == 0; ++m)
                if (molecules.LEindex(m) == i) j = m;
            if (j > 0) {
                const MoleculeRec& mol = molecules.Mol(j);
                for (int k = 1; k <= mol.nSMol; ++k)
                    for (int v = 1; v <= mol.SMol(k).nElt; ++v)
                        addName(names, Trim(mol.SMol(k).EltName(v)));
            } else {
                addName(names, Trim(e.Formula));
            }
        }
        // A failure from here on belongs to no single LE and is reported with number 0.
        i = 0;
        for (int h = 1; h < nLE; ++h) {
            for (int k = h + 1; k <= nLE; ++k) {
                if (LowerText(formula(k)) != LowerText(formula(h))) continue;
                ShowWarning("Warning: logical element " + std::to_string(h) +
                                " = logical element " + std::to_string(k) + "  (" + formula(h) +
                                ")  ",
                            "AssignElementList");
                // Stops at the nearest later twin. With LEs 1, 2 and 3 equal, the warnings are 1 =
                // 2 and 2 = 3, not 1 = 3 as well.
                break;
            }
        }
        // The shared list is replaced as the last step, after the names have been collected and
        // compared.
        AssignNameList(ElementList, names);
    } catch (const std::exception&) {
        bool isFormula = false;
        // i may lie outside LE, so reading the entry can fail again; the message then says
        // "False".
        try {
            isFormula = LE(i).IsFormula != 0;
        } catch (const std::exception&) {
        }
        vb::MsgBox("Unexpected error in AssignElementList: current LogElt is " + vb::Str(i) +
                   " (" + (isFormula ? "True" : "False") + ")");
    }
}

void AssignNameList(NameListRec& dst, const NameListRec& src) {
    dst.Nelts = src.Nelts;
    dst.Names.ReDim(0, src.Nelts + 1);
    for (int i = 0; i <= src.Nelts; ++i) dst.Names(i) = src.Names(i);
}

void AssignLE2Target(MoleculeRec& mol, StructureRec& s, int le, const InclusionRec& incl,
                     int mode) {
    if (mode != 0) {
        vb::MsgBox("Code Error", vb::vbCritical, "AssignLE2Target error");
        return;
    }
    // Tested before the range check, so the inclusion's number never reaches LogElt.
    if (s.HasIncl && le == s.LEcount) {
        // The inclusion LE is counted once, however often it is replaced.
        s.Incl = incl;
        return;
    }
    TargetRecList& t = s.TRL;
    if (le < 1 || le > t.nLE) return;
    if (t.LogElt(le).MolIndex < 1) {
        if (oneElement(mol)) {
            setElement(t.LogElt(le), mol);
        } else {
            // The insertion works on a copy, and t is replaced once it has returned.
            TargetRecList copy;
            AssignTRL(copy, t);
            LEinsertMol(mol, copy, le);
            t = copy;
        }
    } else if (oneElement(mol)) {
        // The molecule is removed while the LE still carries its index; setElement then overwrites
        // that index with -1.
        RemoveMoleculeOfLE(t, le);
        setElement(t.LogElt(le), mol);
    } else {
        AssignMol(t.MRL.Mol(t.LogElt(le).MolIndex), mol);
    }
    // Taken only now, because the branches above may have replaced or renumbered the whole list.
    LogEltRec& e = t.LogElt(le);
    e.Density = mol.Density;
    e.DensityGiven = mol.DensityGiven;
    e.Formula = Trim(mol.Formula);
    e.Rho = mol.Rho;
    e.AMass = mol.AMass;
    e.Name = mol.Name;
    e.Line = mol.Text;
    SetLECounts(s);
}

}  // namespace Mod
