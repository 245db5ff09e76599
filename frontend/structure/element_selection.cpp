/*
 * Edits the table of logical elements (LEs) and writes it out as the lines of a structure file.
 * Element and molecule LEs share LEtable entries 1 to NumEltLE + NumMolLE, without gaps. Editing
 * functions change the table and the matching counter together and then call syncSampleNames,
 * which copies the names to the current sample. WriterLines only reads this state, together with
 * the thickness, inclusion and roughness records, and returns the lines and any warnings to its
 * caller.
 */
#include "frontend/structure/element_selection.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

std::int16_t TargetIsoBox = 0;

namespace ElementSelection {

namespace {

// Null when CurSample points at no sample; the table is then still edited and only the copy of the
// names is skipped.
SampleRec* sample() {
    if (CurSample < 0 || static_cast<std::size_t>(CurSample) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

// The sample's LE names follow LEtable's entries 1..n.
void syncSampleNames() {
    SampleRec* s = sample();
    if (!s) return;
    const int n = UsedEntries();
    s->MatrixCount = NumEltLE;
    // One slot more than there are entries, so that the index equals the LE number; slot 0 stays
    // empty.
    s->MoleculeTexts.assign(static_cast<std::size_t>(n) + 1, std::string());
    for (int i = 1; i <= n; ++i) {
        const LogEltRec& e = LEtable(i);
        s->MoleculeTexts[static_cast<std::size_t>(i)] = e.Formula.empty() ? e.Name : e.Formula;
    }
}

// Closes the gap and blanks the last entry. The counters are left to the caller, which must lower
// the right one afterwards: lowered before, the last entry would be missed.
void removeEntry(int i) {
    const int n = UsedEntries();
    for (int k = i; k < n; ++k) LEtable(k) = LEtable(k + 1);
    LEtable(n) = LogEltRec{};
}

std::string print(float v) {
    return vb::Str(v) + " ";
}
std::string print(int v) {
    return vb::Str(v) + " ";
}

}  // namespace

int UsedEntries() {
    return NumEltLE + NumMolLE;
}

bool AppendElement(const std::string& name, const std::string& symbol, bool isotope) {
    if (UsedEntries() >= kMaxLogicalElements) {
        vb::MsgBox(kTableFull, vb::vbExclamation);
        return false;
    }
    // Counted first, so UsedEntries() below is already the new entry's number: with 2 elements and
    // 1 molecule it becomes 4.
    ++NumEltLE;
    LogEltRec e;
    e.Name = e.Formula = name;
    e.Symbol = symbol;
    e.Isotope = vb::CBoolInt(isotope);
    e.ConcMin = 0;
    e.ConcMax = 1;
    e.MolIndex = -1;
    LEtable(UsedEntries()) = e;
    syncSampleNames();
    return true;
}

int RemoveElement(const std::string& symbol) {
    int removed = 0;
    // Runs downwards because a removal shifts the later entries, which have been checked already;
    // going up would skip the one that moves into place.
    for (int i = UsedEntries(); i >= 1; --i) {
        const LogEltRec& e = LEtable(i);
        // Molecule LEs stay even if their name matches, so lowering NumEltLE is right for each
        // removal.
        if (e.MolIndex >= 1) continue;
        if (e.Symbol == symbol || e.Name == symbol || e.Formula == symbol) {
            removeEntry(i);
            --NumEltLE;
            ++removed;
        }
    }
    syncSampleNames();
    return removed;
}

bool RemoveLast(const std::string& name) {
    // Searches from the end, so of several equal names the latest goes. Without a match the table
    // is unchanged.
    for (int i = UsedEntries(); i >= 1; --i) {
        if (LEtable(i).Formula != name) continue;
        removeEntry(i);
        --NumEltLE;
        syncSampleNames();
        return true;
    }
    return false;
}

void RemoveMolecule(int k) {
    for (int i = 1; i <= UsedEntries(); ++i) {
        if (LEtable(i).MolIndex != k) continue;
        removeEntry(i);
        --NumMolLE;
        break;
    }
    // Indexes above k move down by one to stay consecutive: after molecule 2 goes, MolIndex 3
    // becomes 2. Element LEs carry -1 and are not affected.
    for (int i = 1; i <= UsedEntries(); ++i)
        if (LEtable(i).MolIndex > k) --LEtable(i).MolIndex;
    syncSampleNames();
}

std::string LEline(const std::string& written) {
    std::string blank = " ";
    return Trim(SqueezeChar(written, blank));
}

std::string ToNextZone(const std::string& text) {
    const std::size_t zone = 14;
    std::string t = text;
    // Adds 1 to 14 blanks, never none, so the next value cannot touch this one: 5 characters grow
    // to 14, and 14 grow to 28.
    t.append(zone - t.size() % zone, ' ');
    return t;
}

std::vector<std::string> WriterLines(std::vector<std::string>& warnings) {
    std::vector<std::string> lines;
    lines.push_back(MaxThickness == 0 ? vb::Str(MinThickness)
                                      : ToNextZone(vb::Str(MinThickness)) + vb::Str(MaxThickness));
    const int n = UsedEntries();
    int count = 0;
    // The count must equal the number of LE blocks written below, so "?" entries are left out here
    // just as in the writing loop, and a sphere or cylinder inclusion adds one.
    for (int i = 1; i <= n; ++i)
        if (LEtable(i).Name != "?") ++count;
    const InclusionRec& in = InclPar;
    if (in.InclType == 1 || in.InclType == 2) ++count;
    lines.push_back(print(count));
    bool formulaWritten = false;
    for (int i = 1; i <= n; ++i) {
        const LogEltRec& e = LEtable(i);
        if (e.Name == "?") {
            warnings.push_back("Unknown element '?' is not written to the structure file");
            continue;
        }
        // Just the first formula LE gets the formula block: its name without density, " f" and the
        // file name, with no depth or concentration lines.
        const bool formula = e.IsFormula && !formulaWritten;
        const std::string name = e.Formula.empty() ? e.Name : e.Formula;
        // A density is written when it was given: the reader fills in the table's bulk density
        // of an element and the computed one of a molecule, which the file should not turn into
        // a given one (the engine computes a molecule's density from its parts otherwise).
        const bool density = e.Density > 0 && e.DensityGiven;
        lines.push_back(LEline(density && !formula ? name + vb::Str(e.Density) : name));
        if (formula) {
            lines.push_back(" f");
            lines.push_back(e.FormulaFile);
            formulaWritten = true;
            continue;
        }
        // The engine takes one formula file: a further formula LE is written as an LE of its
        // own with its ranges, so that the engine reads the lines after it in step.
        if (e.IsFormula && !e.Substrate && !e.PureLayer)
            warnings.push_back("More than One formula requested - not allowed ignored additional");
        // The two numbers are joined directly, relying on the leading blank that Visual Basic's
        // Str puts before a non-negative number.
        lines.push_back(vb::Str(e.DepthMin) + vb::Str(e.DepthMax));
        // One line follows the depths in each case. Substrate wins if both flags are set; " d"
        // alone marks a pure layer, while after a concentration range it stands for ConcInDepth.
        if (e.Substrate)
            lines.push_back(" s");
        else if (e.PureLayer)
            lines.push_back(" d");
        else
            lines.push_back(vb::Str(e.ConcMin) + vb::Str(e.ConcMax) + (e.ConcInDepth ? " d" : ""));
    }
    if (in.InclType == 1 || in.InclType == 2) {
        lines.push_back(in.InclType == 1 ? "SPHERE" : "CYLINDER");
        lines.push_back(print(static_cast<int>(in.HostLE)));
        // A cylinder has three numbers here and a sphere two, so the line can only be read knowing
        // the type line above.
        lines.push_back(print(in.Radius) + (in.InclType == 2 ? print(in.Height) : std::string()) +
                        print(in.OrgFactor));
        lines.push_back(vb::Str(in.DepthMin) + vb::Str(in.DepthMax));
        lines.push_back(vb::Str(in.ConcMin) + vb::Str(in.ConcMax));
    }
    const RoughnessRec& r = RoughPar;
    // Without an active model the whole block, heading included, is left out. Otherwise each
    // parameter has its own line, ending in 1 if its fit flag is set and 0 if not.
    if (r.LayerModel > 0 || r.Model2 > 0 || r.Model35 > 0) {
        lines.push_back("ROUGHNESS");
        lines.push_back(print(static_cast<int>(r.LayerModel)) + " " + print(static_cast<int>(r.Model2)) +
                        " " + print(static_cast<int>(r.Model35)));
        lines.push_back(print(r.dq) + (r.dqFit ? " 1" : " 0"));
        lines.push_back(print(r.dX) + (r.dXFit ? " 1" : " 0"));
        lines.push_back(print(r.L) + (r.LFit ? " 1" : " 0"));
    }
    return lines;
}

}  // namespace ElementSelection
}  // namespace Mod
