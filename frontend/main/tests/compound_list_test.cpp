#include <string>

#include "frontend/main/element_table.hpp"
#include "frontend/main/tests/compound_sources.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/structure/tests/structure_fixture.hpp"

namespace {

using structure_test::StructureTest;

class CompoundList : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // The element table comes from the fixture; compound.dat from an engine directory of
        // the test's own.
        Mod::PathQVR = data;
    }
    static int read() {
        std::string file;
        const int result = Mod::ReadCompounds(file);
        EXPECT_EQ(file, Mod::PathQVR + "/compound.dat");
        return result;
    }
};

TEST_F(CompoundList, RecordsAndTheEmptyEntryAfterThem) {
    write("compound.dat",
          "\"Water\"\r\n2\r\n\"H\",2\r\n\"O\" 1\r\n10.03\r\n\"Silica\"\n2\n\"Si\",1\n\"O\",2\n"
          "6.6\n\"Gold\"\n1\n\"Au\",1\n5.9\n");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(Mod::CompoundListLast, 2);
    ASSERT_EQ(Mod::CompoundList.UBound(), 3);
    EXPECT_EQ(Mod::CompoundList(3).Name, "");
    EXPECT_EQ(Mod::CompoundList(3).nElt, 0);

    const Mod::SMolRec& water = Mod::CompoundList(0);
    EXPECT_EQ(water.Name, "Water");
    EXPECT_EQ(water.nElt, 2);
    EXPECT_EQ(water.Elt(1), "H");
    EXPECT_EQ(water.Elt(2), "O");
    EXPECT_EQ(water.Z(1), 1);
    EXPECT_EQ(water.Z(2), 8);
    EXPECT_EQ(water.conc(1), 2.0f);
    EXPECT_EQ(water.conc(2), 1.0f);
    EXPECT_EQ(water.conc(0), 3.0f);
    const double mH = element(1).AMass, mO = element(8).AMass;
    EXPECT_FLOAT_EQ(water.AMASS(0), static_cast<float>((2 * mH + mO) / 3));
    EXPECT_EQ(water.AMASS(1), element(1).AMass);
    EXPECT_EQ(water.Density, 10.03f);
    EXPECT_NEAR(water.Rho, 10.03 * (2 * mH + mO) / 3 * 0.0166053886, 1e-5);
    EXPECT_NEAR(water.Rho, 1.0, 0.01);
    // The formula in the element table's symbols; each component as identified.
    EXPECT_EQ(water.EltName(0), "H 2 O 1");
    EXPECT_EQ(water.EltName(1), "H ");

    const Mod::SMolRec& silica = Mod::CompoundList(1);
    EXPECT_EQ(silica.Name, "Silica");
    EXPECT_EQ(silica.EltName(0), "Si 1 O 2");
    EXPECT_NEAR(silica.Rho, 6.6 * (28.0855 + 2 * 15.9994) / 3 * 0.0166053886, 1e-5);

    // One element: entry 0 repeats it, so that the density conversions accept it.
    const Mod::SMolRec& gold = Mod::CompoundList(2);
    EXPECT_EQ(gold.conc(0), 1.0f);
    EXPECT_EQ(gold.AMASS(0), element(79).AMass);
    EXPECT_NEAR(gold.Rho, 5.9 * element(79).AMass * 0.0166053886, 1e-5);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CompoundList, NamesThatIdentifyNoElement) {
    write("compound.dat", "\"Odd\",3,\"Si\",1,\"Qz\",2,\"13C\",1,2.5\n");
    ASSERT_EQ(read(), 0);
    const Mod::SMolRec& odd = Mod::CompoundList(0);
    EXPECT_EQ(odd.nElt, 3);
    EXPECT_EQ(odd.Z(2), 0) << "its entries stay empty";
    EXPECT_EQ(odd.Elt(2), "");
    EXPECT_EQ(odd.conc(0), 4.0f) << "its amount still counts";
    // The formula in element symbols; the isotope's mass number, -1 for a natural element.
    EXPECT_EQ(odd.EltName(0), "Si 1 C 1");
    EXPECT_EQ(odd.EltName(3), "13C ");
    EXPECT_EQ(odd.A(3), 13);
    EXPECT_EQ(odd.A(1), -1);
    EXPECT_EQ(odd.AMASS(3), element(6).IsoMass[2]);
}

// Amounts whose products with the masses are not exact in single precision: entry 0 must
// still hold the sums the density conversion checks, or the whole file fails.
TEST_F(CompoundList, EntryZeroAsTheDensityConversionChecksIt) {
    // The shipped element masses, with which 3 x C and 6 x H round apart in single precision.
    Mod::ElementData = {};
    Mod::PathQVR = compound_sources::repository() + "/data";
    ASSERT_EQ(Mod::ReadIsotopes(), 0);
    ASSERT_EQ(Mod::ReadPscoef(), 0);
    Mod::PathQVR = data;
    write("compound.dat", "\"Polypropylene\"\n2\n\"C\" 3\n\"H\" 6\n7.7\n");
    ASSERT_EQ(read(), 0);
    const Mod::SMolRec& pp = Mod::CompoundList(0);
    const double mean = (3.0 * element(6).AMass + 6.0 * element(1).AMass) / 9;
    EXPECT_FLOAT_EQ(pp.AMASS(0), static_cast<float>(mean));
    EXPECT_NEAR(pp.Rho, 7.7 * mean * 0.0166053886, 1e-5);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CompoundList, BrokenFilesFailAndKeepTheList) {
    write("compound.dat", "\"Water\"\n2\n\"H\",2\n\"O\",1\n10.03\n");
    ASSERT_EQ(read(), 0);
    for (const char* broken :
         {"\"Water\"\nx\n\"H\",2\n\"O\",1\n10.03\n", "\"Water\"\n2\n\"H\",two\n\"O\",1\n10.03\n",
          "\"Water\"\n2\n\"H\",2\n\"O\",1\n", "\"Water\"\n-1\n1\n", "\"Water\"\n99999\n"}) {
        write("compound.dat", broken);
        EXPECT_NE(read(), 0) << broken;
        EXPECT_EQ(Mod::CompoundListLast, 0) << broken;
        EXPECT_EQ(Mod::CompoundList(0).Name, "Water") << broken;
    }
}

TEST_F(CompoundList, AMissingFileChangesNothing) {
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(Mod::CompoundListLast, -1);
    EXPECT_FALSE(Mod::CompoundList.dimensioned());
    write("compound.dat", "\n\n");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(Mod::CompoundListLast, -1);
}

// The data base the build puts into the engine directory, read with the element tables beside
// it as the start-up reads them: every compound of the generator's table with its elements,
// counts and densities.
TEST_F(CompoundList, TheShippedDataBaseHoldsEveryCompoundOfItsSourceTable) {
    Mod::ElementData = {};
    Mod::PathQVR = compound_sources::repository() + "/data";
    ASSERT_EQ(Mod::ReadIsotopes(), 0);
    ASSERT_EQ(Mod::ReadPscoef(), 0);
    ASSERT_EQ(read(), 0);
    const auto rows = compound_sources::rows();
    ASSERT_GT(rows.size(), 20u);
    ASSERT_EQ(Mod::CompoundListLast + 1, static_cast<int>(rows.size()));
    for (int i = 0; i <= Mod::CompoundListLast; ++i) {
        const compound_sources::Compound& c = rows[static_cast<std::size_t>(i)];
        const Mod::SMolRec& r = Mod::CompoundList(i);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Name, c.name);
        ASSERT_EQ(r.nElt, static_cast<int>(c.formula.size()));
        int atoms = 0;
        double mass = 0;
        for (int e = 1; e <= r.nElt; ++e) {
            const auto& [symbol, count] = c.formula[static_cast<std::size_t>(e) - 1];
            EXPECT_EQ(r.Elt(e), symbol);
            ASSERT_GE(r.Z(e), 1);
            EXPECT_EQ(element(r.Z(e)).Symbol, symbol);
            EXPECT_EQ(r.conc(e), static_cast<float>(count));
            atoms += count;
            mass += count * element(r.Z(e)).AMass;
        }
        EXPECT_EQ(r.conc(0), static_cast<float>(atoms));
        // Atoms per formula unit x rho x NA / M, in 1e22 atoms/cm3, and the mass density back.
        EXPECT_NEAR(r.Density / (atoms * c.rho * 60.2214076 / mass), 1.0, 1e-4);
        EXPECT_NEAR(r.Rho / c.rho, 1.0, 1e-4);
    }
    EXPECT_EQ(Mod::CompoundList(Mod::CompoundListLast + 1).Name, "");
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
