/*
 * Turns the element rows of an editor into records of a shared list kept in name order, and that
 * list into the text of compound.dat. Every function that takes rows goes through RowsInUse, so a
 * blank row ends the molecule for all of them alike. FindCompound's result fits PutCompound's
 * replace argument, where -1 means insert. CompoundList and CompoundListLast are the shared state;
 * WriteCompounds writes what they hold, so a record reaches the file only after PutCompound.
 */
#include "frontend/structure/compound_base.hpp"

#include <cmath>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"

namespace Mod::CompoundBase {

namespace {

// Nearly the reciprocal of kAmuDensity (1 / 60.22 = 0.016606), so atomic densities here count in
// 1e22 atoms/cm3.
constexpr double kAvogadro22 = 60.22;

float amountOf(const Row& r) {
    return static_cast<float>(vb::Val(Trim(r.amount)));
}

// Only the argument is trimmed, and case matters. The result points into ElementData, or is null
// for an unknown symbol.
const ElementRec* elementOf(const std::string& symbol) {
    for (const ElementRec& e : ElementData)
        if (!e.Symbol.empty() && e.Symbol == Trim(symbol)) return &e;
    return nullptr;
}

}  // namespace

int RowsInUse(const std::vector<Row>& rows) {
    int n = 0;
    for (const Row& r : rows) {
        if (Trim(r.symbol).empty()) break;
        ++n;
    }
    return n;
}

std::string CheckNewMolecule(const std::string& name, const std::string& massDensity,
                             const std::vector<Row>& rows) {
    if (Trim(name).empty()) return "Please give a NAME for the new molecule";
    // The file holds names in quotes and splits at commas.
    if (name.find_first_of("\",") != std::string::npos)
        return "Molecule names may not contain double quotes or commas";
    // Written as a negated comparison so that zero, negative and NaN values all fail.
    if (!(vb::Val(Trim(massDensity)) > 0)) return "Must give a non zero density for molecule";
    // The size test must come first, since rows[0] and rows[1] are read right after it.
    if (rows.size() < 2 || amountOf(rows[0]) == 0 || amountOf(rows[1]) == 0)
        return "Molecule must consist of at least 2 elements and ratios";
    // Catches a gap: with elements in rows 1 and 3 but none in row 2, only one row is in use.
    if (RowsInUse(rows) < 2) return "Molecule must contain at least 2 elements";
    return {};
}

SMolRec MakeRecord(const std::string& name, const std::vector<Row>& rows, float massDensity) {
    const int n = RowsInUse(rows);
    std::vector<std::string> lines{"\"" + name + "\"", std::to_string(n)};
    for (int i = 0; i < n; ++i)
        lines.push_back("\"" + Trim(rows[static_cast<std::size_t>(i)].symbol) + "\"," +
                        vb::ShortText(amountOf(rows[static_cast<std::size_t>(i)])));
    // Fills the place of the atomic density, which is computed below from the mass density.
    lines.push_back("0");
    SMolRec rec = ReadCompoundText(lines);
    rec.Rho = massDensity;
    // Rho2Density reads rec.Rho, so Rho must be set first. It returns -1 on failure, and Density
    // then holds -1.
    rec.Density = static_cast<float>(Rho2Density(rec));
    rec.Rho = massDensity;
    return rec;
}

int FindCompound(const std::string& name) {
    // The array's state and bound are tested before the index, so a CompoundListLast beyond the
    // array gives -1 instead of a bad access.
    for (int i = 0; i <= CompoundListLast; ++i)
        if (CompoundList.dimensioned() && i <= CompoundList.UBound() && CompoundList(i).Name == name)
            return i;
    return -1;
}

void PutCompound(const SMolRec& rec, int replace) {
    const int last = CompoundListLast;
    // A replaced record keeps its position, so the order of names holds only if its name still
    // sorts there.
    if (replace >= 0 && replace <= last) {
        CompoundList(replace) = rec;
        return;
    }
    int at = last + 1;
    for (int i = 0; i <= last; ++i) {
        // The strict comparison puts a record after existing ones of the same name.
        if (CompoundList(i).Name > rec.Name) {
            at = i;
            break;
        }
    }
    CompoundList.ReDimPreserve(last + 2);
    // Moves from the top down so that no entry is overwritten before it is copied. With A, C, D
    // (last = 2) and a new B, at is 1: D goes to 3, C to 2, B to 1, and entry 4 becomes the empty
    // one.
    for (int i = last + 1; i > at; --i) CompoundList(i) = CompoundList(i - 1);
    CompoundList(at) = rec;
    CompoundList(last + 2) = SMolRec{};
    DimSMol(CompoundList(last + 2), 0);
    CompoundListLast = static_cast<std::int16_t>(last + 1);
}

std::vector<std::string> CompoundLines() {
    std::vector<std::string> lines;
    for (int i = 0; i <= CompoundListLast; ++i) {
        const SMolRec& r = CompoundList(i);
        lines.push_back("\"" + r.Name + "\"");
        lines.push_back(std::to_string(r.nElt));
        for (int e = 1; e <= r.nElt; ++e)
            lines.push_back("\"" + Trim(r.EltName(e).empty() ? r.Elt(e) : r.EltName(e)) + "\"," +
                            vb::ShortText(r.conc(e)));
        lines.push_back(vb::ShortText(r.Density));
    }
    return lines;
}

bool WriteCompounds(const std::string& engineDirectory) {
    return ReplaceFile(platform::joinPath(engineDirectory, "compound.dat"), CompoundLines()).empty();
}

bool OtherDensity(const std::vector<Row>& rows, int mode, double given, double& result) {
    const int n = RowsInUse(rows);
    if (n == 0) return false;
    double sumA = 0, sumAM = 0;
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const ElementRec* e = elementOf(r.symbol);
        // An unknown element adds to neither sum, so the result covers the known ones alone.
        if (!e) continue;
        const double a = vb::Val(Trim(r.amount));
        sumAM += a * e->AMass;
        sumA += a;
    }
    if (sumA == 0 || sumAM == 0) return false;
    // Any mode but 1 takes the second formula. For Si 1, O 2 (sumA 3, sumAM about 60.08) a mass
    // density of 2.2 gives 3 x 2.2 x 60.22 / 60.08 = 6.6.
    result = mode == 1 ? sumA * given * kAvogadro22 / sumAM : given * sumAM / (sumA * kAvogadro22);
    return true;
}

std::string MoleculeText(const std::vector<Row>& rows) {
    std::string t;
    const int n = RowsInUse(rows);
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        std::string a = Trim(r.amount);
        if (a == "?") a = "?=1";
        t += (i ? " " : "") + Trim(r.symbol) + " " + a;
    }
    return Trim(t);
}

}  // namespace Mod::CompoundBase
