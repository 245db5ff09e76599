/*
 * Inserts and removes logical elements in STRfile and keeps the molecule list in step with them.
 * LEnew and LEdel copy the entries into a fresh list, then refill STRfile from it and set the
 * counts. LEinsertMol works in place on the list it is given, through InsertMoleculeOfLE and
 * RemoveMoleculeOfLE. These two keep the links that tie the lists together: MolIndex leads from an
 * entry to its molecule and LEindex leads back.
 */
#include "frontend/structure/le_list.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/molecule_parser.hpp"

namespace Mod {

namespace {

void codeError(int le, const char* title) {
    vb::MsgBox("Code error at logical element LE=" + std::to_string(le), vb::vbCritical, title);
}

// Entries from..to of s appended to d; a failing entry is reported.
bool appendRange(TargetRecList& d, const TargetRecList& s, int from, int to, const char* title) {
    for (int i = from; i <= to; ++i) {
        if (!AppendTarget(d, s, i)) {
            codeError(i, title);
            return false;
        }
    }
    return true;
}

// STRfile's list emptied and refilled with entries 0..nLE of list.
bool refill(const TargetRecList& list, const char* title) {
    // list must not be STRfile.TRL itself, as its counts are set to zero before anything is
    // copied.
    TargetRecList& d = STRfile.TRL;
    d.nLE = 0;
    d.nElt = 0;
    d.MRL.nMol = 0;
    return appendRange(d, list, 0, list.nLE, title);
}

}  // namespace

void SetLECounts(StructureRec& s) {
    const TargetRecList& t = s.TRL;
    // The inclusion counts as one more LE here but not in the list: nLE 5 with 2 molecules and an
    // inclusion gives LEcount 6, MolCount 2 and EltCount 3.
    s.LEcount = static_cast<std::int16_t>(t.nLE + (s.HasIncl ? 1 : 0));
    s.MolCount = t.MRL.nMol;
    s.EltCount = static_cast<std::int16_t>(t.nLE - t.MRL.nMol);
}

bool MakeNewLE(LogEltRec& le, const TargetRecList& list) {
    // Declared outside the try so that the closing box can name the element reached, both after an
    // exception and when no free symbol was found.
    int i = 1;
    try {
        for (; i <= kElementCount; ++i) {
            const std::string symbol = Trim(ElementData[i - 1].Symbol);
            bool taken = symbol.empty();
            // Entry 0 is compared as well, so its element is not offered again. An empty symbol in
            // the table counts as taken.
            for (int j = 0; j <= list.nLE && !taken; ++j) taken = list.LogElt(j).Formula == symbol;
            if (taken) continue;
            std::string text = symbol;
            MoleculeRec M;
            std::int16_t P = 0;
            Parse_Mol(text, M, P);
            le.Line = le.Formula = symbol;
            le.Name = M.Name;
            le.Density = M.Density;
            le.Rho = M.Rho;
            le.AMass = M.AMass;
            le.Isotope = vb::CBoolInt(M.SMol(1).A(1) != 0);
            le.Z = M.SMol(1).Z(1);
            le.Symbol = M.SMol(1).Elt(1);
            // A MolIndex below 1 means that the entry has no molecule; the other functions here
            // test for it.
            le.MolIndex = -1;
            le.ConcMax = 1;
            le.Substrate = le.PureLayer = le.IsFormula = le.DensityGiven = vb::vbFalse;
            return true;
        }
    } catch (const std::exception&) {
    }
    vb::MsgBox("Crashed at i=" + std::to_string(i), vb::vbCritical, "MakeNewLE warning");
    return false;
}

bool LEnew(int pos) {
    try {
        LogEltRec made;
        if (!MakeNewLE(made, STRfile.TRL)) return false;
        // s refers to STRfile.TRL itself, which refill empties, hence the separate list. Up to
        // refill the structure is unchanged, so a failure before it loses nothing.
        const TargetRecList& s = STRfile.TRL;
        TargetRecList fresh;
        if (!appendRange(fresh, s, 0, pos - 1, "LEnew error")) return false;
        // For pos 0 or less the range above is empty, so entry 0 is copied by itself. The later
        // range starts at 1 at the lowest, which keeps entry 0 from being copied twice.
        if (pos <= 0) AppendTarget(fresh, s, 0);
        fresh.nLE = static_cast<std::int16_t>(fresh.nLE + 1);
        fresh.LogElt.ReDimPreserve(fresh.nLE);
        fresh.LogElt(fresh.nLE) = made;
        fresh.nElt = static_cast<std::int16_t>(fresh.nElt + 1);
        if (!appendRange(fresh, s, std::max(pos, 1), s.nLE, "LEnew error")) return false;
        if (!refill(fresh, "LEnew error")) return false;
        SetLECounts(STRfile);
        return true;
    } catch (const std::exception&) {
        codeError(pos, "LEnew error");
        return false;
    }
}

bool LEdel(int pos) {
    try {
        const TargetRecList& s = STRfile.TRL;
        if (pos > s.nLE) {
            codeError(pos, "LEdel error");
            return false;
        }
        TargetRecList fresh;
        // Entry 0 is kept whatever pos is, so a pos of 0 or less removes nothing and still returns
        // true. With nLE 4 and pos 2, entries 0, 1, 3 and 4 are copied.
        AppendTarget(fresh, s, 0);
        if (!appendRange(fresh, s, 1, pos - 1, "LEdel error") ||
            !appendRange(fresh, s, std::max(pos + 1, 1), s.nLE, "LEdel error"))
            return false;
        if (!refill(fresh, "LEdel error")) return false;
        SetLECounts(STRfile);
        return true;
    } catch (const std::exception&) {
        codeError(pos, "LEdel error");
        return false;
    }
}

void InsertMoleculeOfLE(TargetRecList& list, int le, const MoleculeRec& mol) {
    MoleculeRecList& L = list.MRL;
    // Molecules stand in the order of their LEs, so the new one goes behind those of the earlier
    // entries. With molecules at LEs 1 and 4, one for LE 3 gets k = 2 and that of LE 4 moves to 3.
    // The entry must not have a molecule yet, or it would get a second.
    int k = 1;
    for (int j = 1; j < le && j <= list.nLE; ++j)
        if (list.LogElt(j).MolIndex >= 1) ++k;
    const int n = L.nMol + 1;
    L.Mol.ReDimPreserve(n);
    L.LEindex.ReDimPreserve(n);
    // Runs from the top down so that each record is moved before its slot is overwritten.
    for (int j = n; j > k; --j) {
        L.Mol(j) = L.Mol(j - 1);
        L.LEindex(j) = L.LEindex(j - 1);
    }
    for (int j = 1; j <= list.nLE; ++j)
        if (j != le && list.LogElt(j).MolIndex >= k)
            list.LogElt(j).MolIndex = static_cast<std::int16_t>(list.LogElt(j).MolIndex + 1);
    // The slot may still hold the record that was just moved up, so it is cleared before the new
    // molecule is assigned.
    L.Mol(k) = MoleculeRec{};
    AssignMol(L.Mol(k), mol);
    L.LEindex(k) = static_cast<std::int16_t>(le);
    L.nMol = static_cast<std::int16_t>(n);
    list.LogElt(le).MolIndex = static_cast<std::int16_t>(k);
    list.nElt = static_cast<std::int16_t>(list.nLE - L.nMol);
}

void RemoveMoleculeOfLE(TargetRecList& list, int le) {
    MoleculeRecList& L = list.MRL;
    // The index is read before it is reset, and an entry without a molecule then leaves the list
    // as it was.
    const int k = list.LogElt(le).MolIndex;
    list.LogElt(le).MolIndex = -1;
    if (k < 1 || k > L.nMol) return;
    for (int j = k; j < L.nMol; ++j) {
        L.Mol(j) = L.Mol(j + 1);
        L.LEindex(j) = L.LEindex(j + 1);
    }
    L.nMol = static_cast<std::int16_t>(L.nMol - 1);
    L.Mol.ReDimPreserve(L.nMol);
    L.LEindex.ReDimPreserve(L.nMol);
    // Links above the gap move down by one: if LE 1 loses molecule 1, an LE 4 that had molecule 2
    // now points to 1. LEindex values need no change, because the LEs keep their numbers.
    for (int j = 1; j <= list.nLE; ++j)
        if (list.LogElt(j).MolIndex > k)
            list.LogElt(j).MolIndex = static_cast<std::int16_t>(list.LogElt(j).MolIndex - 1);
    list.nElt = static_cast<std::int16_t>(list.nLE - L.nMol);
}

bool LEinsertMol(MoleculeRec& mol, TargetRecList& list, int i) {
    try {
        // Parsed again from its text, which holds a density the user gave (its formula does
        // not): an element LE made a molecule keeps the density typed with it.
        std::string text = Trim(mol.Text).empty() ? mol.Formula : mol.Text;
        std::int16_t P = 0;
        const std::int32_t r = Parse_Mol(text, mol, P);
        if (r > 0) {
            ShowWarning(MolErrorText(r), "Error in LEinsertMol for LE=" + std::to_string(i));
            // True here means that the error was shown, not that the molecule was stored; the list
            // is unchanged, though mol has been through the parser.
            return true;
        }
        if (i > list.nLE) list.LogElt.ReDimPreserve(i);
        LogEltRec& e = list.LogElt(i);
        // Four cases meet here: an existing molecule is replaced or dropped, a new one is
        // inserted, and a single element without a molecule (r is -1) only has its own fields set
        // below.
        if (e.MolIndex >= 1) {
            // An LE whose molecule is now one element with its density keeps no molecule.
            if (r == -1)
                RemoveMoleculeOfLE(list, i);
            else
                AssignMol(list.MRL.Mol(e.MolIndex), mol);
        } else if (r != -1) {
            InsertMoleculeOfLE(list, i, mol);
        }
        LogEltRec& d = list.LogElt(i);
        d.Density = mol.Density;
        d.Rho = mol.Rho;
        d.AMass = mol.AMass;
        d.Name = mol.Name;
        d.Line = mol.Formula;
        std::string blank = " ";
        d.Formula = SqueezeChar(mol.Formula, blank);
        // Of the codes that get this far, only -3 marks the density as not given by the user.
        d.DensityGiven = vb::CBoolInt(r != -3);
        return true;
    } catch (const std::exception&) {
        vb::MsgBox("Code Error", vb::vbCritical, "Module1.LEinsertMol");
        return false;
    }
}

}  // namespace Mod
