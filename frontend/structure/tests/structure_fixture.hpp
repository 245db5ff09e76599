#pragma once
// The front-end state of each test with the element table read from a small isotopes.dat and
// pscoef.dat (H with 1H, 2H, 3H; He; C; N; O; Al; Si with 28Si, 29Si, 30Si; Ti; placeholders
// elsewhere), and texts of whole records for field-by-field comparisons.

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/structure_record.hpp"

namespace structure_test {

// The fixture folder of the structure tests, from any front-end test program.
inline std::string fixtureDir() {
    std::string dir = TALVO_TEST_DATA_DIR;
    const std::size_t at = dir.rfind("/frontend/");
    return dir.substr(0, at) + "/frontend/structure/tests/data";
}

class StructureTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::ElementData = {};
        Mod::PathQVR = fixtureDir();
        ASSERT_EQ(Mod::ReadIsotopes(), 0);
        ASSERT_EQ(Mod::ReadPscoef(), 0);
        ASSERT_EQ(Mod::ElementData[13].IsoA[1], 28);
    }
    void TearDown() override {
        Mod::ElementData = {};
        StateTest::TearDown();
    }
    static const Mod::ElementRec& element(int z) { return Mod::ElementData[z - 1]; }
};

// Elements (Z, amount) with the table's symbols and masses and entry 0 as a parser leaves it:
// the sum of the amounts' magnitudes, the weighted mean mass and the element text; a single
// element repeats itself in entry 0 with amount 1. Name and Formula are the name, else the
// element text.
inline Mod::SMolRec smol(const std::vector<std::pair<int, float>>& parts,
                         const std::string& name = {}) {
    Mod::SMolRec s;
    const int n = static_cast<int>(parts.size());
    Mod::DimSMol(s, n);
    s.nElt = static_cast<std::int16_t>(n);
    double W = 0, WM = 0;
    std::string names;
    for (int i = 1; i <= n; ++i) {
        const auto& [z, amount] = parts[static_cast<std::size_t>(i) - 1];
        const Mod::ElementRec& e = Mod::ElementData[static_cast<std::size_t>(z) - 1];
        s.Elt(i) = s.EltName(i) = e.Symbol;
        s.Z(i) = static_cast<std::int16_t>(z);
        s.AMASS(i) = e.AMass;
        s.conc(i) = amount;
        W += std::fabs(amount);
        WM += std::fabs(amount) * s.AMASS(i);
        names += (i > 1 ? " " : "") + s.Elt(i) + " " + vb::PlainText(amount);
    }
    s.conc(0) = static_cast<float>(W);
    s.AMASS(0) = static_cast<float>(WM / W);
    if (n == 1) {
        s.Elt(0) = s.Elt(1);
        s.Z(0) = s.Z(1);
        s.conc(0) = s.conc(1) = 1;
    }
    s.EltName(0) = names;
    s.Name = s.Formula = name.empty() ? names : name;
    return s;
}

// Sub-molecules with their amounts; the formula puts each in parentheses.
inline Mod::MoleculeRec molecule(const std::vector<std::pair<Mod::SMolRec, float>>& subs) {
    Mod::MoleculeRec m;
    vb::Array<std::int16_t> counts;
    const int n = static_cast<int>(subs.size());
    Mod::DimMol(m, n, counts);
    m.nSMol = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        const auto& [sub, amount] = subs[static_cast<std::size_t>(i) - 1];
        Mod::AssignSMol(m.SMol(i), sub);
        m.SMolConc(i) = amount;
        m.Formula += "(" + sub.Formula + ")";
    }
    m.Name = m.Text = m.Formula;
    return m;
}

// Every field and array entry as text: two records are equal field by field when their
// texts are.
template <class T>
std::string arrayText(const vb::Array<T>& a) {
    if (!a.dimensioned()) return "[-]";
    std::ostringstream out;
    out << "[" << a.LBound() << ".." << a.UBound() << ":";
    for (int i = a.LBound(); i <= a.UBound(); ++i) out << " " << a(i);
    out << "]";
    return out.str();
}

inline std::string text(const Mod::SMolRec& s) {
    std::ostringstream out;
    out << s.nElt << arrayText(s.Elt) << arrayText(s.EltName) << arrayText(s.A) << arrayText(s.Z)
        << arrayText(s.AMASS) << arrayText(s.conc) << "|" << s.Name << "|" << s.Formula << "|"
        << s.Density << "|" << s.DensityGiven << "|" << s.Rho;
    return out.str();
}

inline std::string text(const Mod::MoleculeRec& m) {
    std::ostringstream out;
    out << m.nSMol << "{";
    if (m.SMol.dimensioned())
        for (int i = m.SMol.LBound(); i <= m.SMol.UBound(); ++i) out << text(m.SMol(i)) << ";";
    out << "}" << arrayText(m.SMolConc) << "|" << m.Name << "|" << m.Density << "|"
        << m.DensityGiven << "|" << m.Rho << "|" << m.AMass << "|" << m.Formula << "|" << m.Text;
    return out.str();
}

inline std::string text(const Mod::LogEltRec& e) {
    std::ostringstream out;
    out << e.Name << "|" << e.Line << "|" << e.Formula << "|" << e.DepthMin << "|" << e.DepthMax
        << "|" << e.ConcMin << "|" << e.ConcMax << "|" << e.MolIndex << "|" << e.Substrate << "|"
        << e.PureLayer << "|" << e.IsFormula << "|" << e.FormulaFile << "|" << e.Density << "|"
        << e.DensityGiven << "|" << e.Rho << "|" << e.Isotope << "|" << e.Z << "|" << e.Symbol
        << "|" << e.AMass;
    return out.str();
}

// The list up to its counts (entries past them are not part of the list).
inline std::string text(const Mod::TargetRecList& t) {
    std::ostringstream out;
    out << "nLE " << t.nLE << " nElt " << t.nElt << " nMol " << t.MRL.nMol << "\n";
    for (int i = 0; i <= t.nLE; ++i) out << "LE " << i << " " << text(t.LogElt(i)) << "\n";
    for (int i = 1; i <= t.MRL.nMol; ++i)
        out << "Mol " << i << " LE " << t.MRL.LEindex(i) << " " << text(t.MRL.Mol(i)) << "\n";
    return out.str();
}

}  // namespace structure_test
