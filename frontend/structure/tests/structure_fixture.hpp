#pragma once
// The front-end state of each test with the element table read from a small isotopes.dat and
// pscoef.dat (H with 1H, 2H, 3H; He; C; N; O; Al; Si with 28Si, 29Si, 30Si; Ti; placeholders
// elsewhere), and texts of whole records for field-by-field comparisons.

#include <sstream>
#include <string>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/tests/state_fixture.hpp"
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
