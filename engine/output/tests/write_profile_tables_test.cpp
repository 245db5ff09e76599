// Profile tables by molecules and by elements.
#include "engine/output/write_profile_tables.hpp"

#include "engine/output/tests/writer_fixture.hpp"

namespace writer_test {
namespace {

class ProfileTables : public WriterTest {
  protected:
    // One molecule Si (density 5.0, mass 28.0855); layers of the given thicknesses.
    void silicon(const std::vector<float>& layers) {
        make({.elements = 1, .molecules = 1});
        simple_molecule(1, 1, "Si", 28.0855f, 5.0f);
        set_layers(layers);
    }
    void set_layers(const std::vector<float>& layers) {
        driver_state::nlays = static_cast<std::int32_t>(layers.size());
        thick_nm.deallocate();
        thick_nm.allocate(nlay_max);
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
            thick(l) = layers[static_cast<std::size_t>(l - 1)];
            for (std::int32_t j = 1; j <= nmols; ++j) molamnt(j, l) = j == 1 ? 1.0f : 0.0f;
            for (std::int32_t k = 1; k <= nels; ++k) amnt(k, l) = k == 1 ? 1.0f : 0.0f;
            thick_nm(l) = thick(l) / 5.0f;
        }
    }
    static const std::string header_line;
};

const std::string ProfileTables::header_line =
    "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 Filename: abp01.dat   ";

TEST_F(ProfileTables, TwoLayersOfSiliconGiveFiveRows) {
    silicon({1000.0f, 500.0f});
    WRITE_PROFILE_TABLES("abp01.dat");
    const auto l = lines("abp01.dat");
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], header_line);
    EXPECT_EQ(rstrip(l[1]), "batch ab.spc");
    EXPECT_EQ(rstrip(l[2]), "str ab.str");
    EXPECT_EQ(l[3], "molecules  1");
    EXPECT_EQ(rstrip(l[4]), "  5.000 Si");
    EXPECT_EQ(l[5],
              "total_thick(1e15at/cm2) ...molecules... total_thick(nm) r(1e22at/cm3) "
              "total_thick(ug/cm2)");
    const std::vector<std::string> rows = {
        " 0.000000E+00  0.0000E+00  0.0000E+00  0.5000E+01  0.0000E+00",
        " 0.100000E-05  0.1000E+03  0.0000E+00  0.5000E+01  0.0000E+00",
        " 0.100000E+04  0.1000E+03  0.2000E+03  0.5000E+01  0.4664E+02",
        " 0.100001E+04  0.1000E+03  0.2000E+03  0.5000E+01  0.4664E+02",
        " 0.150000E+04  0.1000E+03  0.3000E+03  0.5000E+01  0.6996E+02",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(l[6 + i], rows[i]) << i;
    EXPECT_FALSE(fs::exists("abpe01.dat"));
}

TEST_F(ProfileTables, NoLayerGivesHeaderAndZeroRow) {
    silicon({});
    WRITE_PROFILE_TABLES("abp01.dat");
    const auto l = lines("abp01.dat");
    ASSERT_EQ(l.size(), 7u);
    // The density is that of layer 1 as the arrays hold it: nothing there.
    EXPECT_EQ(l[6], " 0.000000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
}

TEST_F(ProfileTables, CompoundAddsTheElementsTable) {
    // SiO2 as one part of two atoms: Si 1/3, O 2/3, density 6.0.
    make({.elements = 2, .molecules = 1});
    molname(1) = "Si 1 O 2";
    molnsub(1) = 1;
    molnats(1, 1) = 2;
    molsubcomp(1, 1) = 1.0f;
    molatrho(1, 1) = 6.0f;
    molflag(1, 1, 1) = 1;
    molflag(1, 1, 2) = 2;
    molcomp(1, 1, 1) = 0.25f;
    molcomp(1, 1, 2) = 0.75f;
    namefull(1) = "Si";
    namefull(2) = "O";
    m(1) = 28.0855f;
    m(2) = 15.9994f;
    driver_state::nlays = 1;
    thick_nm.deallocate();
    thick_nm.allocate(nlay_max);
    thick(1) = 600.0f;
    molamnt(1, 1) = 1.0f;
    amnt(1, 1) = 0.25f;
    amnt(2, 1) = 0.75f;
    thick_nm(1) = 100.0f;
    WRITE_PROFILE_TABLES("abp01.dat");
    ASSERT_TRUE(fs::exists("abpe01.dat"));
    const auto l = lines("abpe01.dat");
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], "QVR v9.6i 30Riz16 rev 30Riz16 run 03/03/2016 09:05:07 Filename: abpe01.dat  ");
    EXPECT_EQ(l[3], "elements  2");
    EXPECT_EQ(l[4], " Si    O    ");
    EXPECT_EQ(l[5],
              "total_thick(1e15at/cm2) ...elements... total_thick(nm) r(1e22at/cm3) "
              "total_thick(ug/cm2)");
    // 600e36 atoms/cm2 of which 1/4 Si and 3/4 O: 600e21 (0.25 28.0855 + 0.75 15.9994) / NA.
    EXPECT_EQ(l[6], " 0.000000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.6000E+01  0.0000E+00");
    EXPECT_EQ(l[7], " 0.100000E-05  0.2500E+02  0.7500E+02  0.0000E+00  0.6000E+01  0.0000E+00");
    EXPECT_EQ(l[8], " 0.600000E+03  0.2500E+02  0.7500E+02  0.1000E+03  0.6000E+01  0.1895E+02");
}

TEST_F(ProfileTables, ManyColumnsContinueOnASecondLine) {
    make({.elements = 90, .molecules = 90});
    for (std::int32_t j = 1; j <= 90; ++j) simple_molecule(j, j, "Si", 28.0f, 1.0f);
    driver_state::nlays = 0;
    WRITE_PROFILE_TABLES("abp01.dat");
    const auto l = lines("abp01.dat");
    // Header (4 lines and 90 molecule lines), title, then the zero row of 94 values: 93 on
    // the first line, the mass depth on the second.
    ASSERT_EQ(l.size(), 4u + 90u + 1u + 2u);
    EXPECT_EQ(l[l.size() - 2].size(), 13u + 92u * 12u);
    EXPECT_EQ(l.back(), "  0.0000E+00");
}

TEST_F(ProfileTables, FormulaLayerIsWrittenPerSublayerAndAveraged) {
    // Two molecules: A (element 1, the formula molecule) and B (element 2); layer 1 is shaped by
    // the formula over sublayers 2..4 of geometry 2, the widest of the two geometries.
    make({.geometries = 2, .elements = 2, .molecules = 2});
    simple_molecule(1, 1, "A", 10.0f, 2.0f);
    simple_molecule(2, 2, "B", 20.0f, 2.0f);
    set_layers({30.0f});
    molamnt(1, 1) = 0.5f;
    molamnt(2, 1) = 0.5f;
    amnt(1, 1) = 0.5f;
    amnt(2, 1) = 0.5f;
    flagformula = true;
    imol_formula = 1;
    flag_reallayer_formula(1) = true;
    roi_reallayer_formula(1, 1, 1) = 2;
    roi_reallayer_formula(1, 1, 2) = 3;
    roi_reallayer_formula(2, 1, 1) = 2;
    roi_reallayer_formula(2, 1, 2) = 4;
    const float t[] = {10.0f, 5.0f, 15.0f};
    const float fa[] = {0.2f, 0.6f, 0.4f};
    for (std::int32_t s = 2; s <= 4; ++s) {
        ntot(2, s) = t[s - 2];
        ntot(1, s) = 100.0f;  // never read: geometry 1 has the narrower range
        cp(s, 1) = fa[s - 2];
        cp(s, 2) = 1.0f - fa[s - 2];
    }
    WRITE_PROFILE_TABLES("abp01.dat");
    EXPECT_EQ(iong, 2);
    const auto l = lines("abp01.dat");
    // Header 4 + 2 molecule lines, title, zero row, two rows per sublayer.
    ASSERT_EQ(l.size(), 8u + 6u);
    EXPECT_EQ(l[9].substr(0, 37), " 0.100000E+02  0.2000E+02  0.4000E+02");
    EXPECT_EQ(l[13].substr(0, 37), " 0.300000E+02  0.4000E+02  0.3000E+02");
    const float f = (0.2f * 10.0f + 0.6f * 5.0f + 0.4f * 15.0f) / 30.0f;
    EXPECT_FLOAT_EQ(molamnt(1, 1), f);
    EXPECT_FLOAT_EQ(molamnt(2, 1), 0.5f * (1.0f - f));
    // Both molecules are single elements: no elements table, amnt as it was.
    EXPECT_FALSE(fs::exists("abpe01.dat"));
    EXPECT_FLOAT_EQ(amnt(1, 1), 0.5f);
}

TEST_F(ProfileTables, FormulaLayerOfACompoundAveragesTheElements) {
    // Molecule A (element 1) follows the formula; molecule B is the compound of elements 2
    // and 3, so the elements table is written too, from the same sublayers.
    make({.geometries = 1, .elements = 3, .molecules = 2});
    simple_molecule(1, 1, "A", 10.0f, 2.0f);
    simple_molecule(2, 2, "B", 20.0f, 2.0f);
    molname(2) = "B 1 C 1";
    molnats(2, 1) = 2;
    molflag(2, 1, 2) = 3;
    molcomp(2, 1, 1) = 0.5f;
    molcomp(2, 1, 2) = 0.5f;
    namefull(3) = "C";
    m(3) = 30.0f;
    set_layers({20.0f});
    flagformula = true;
    imol_formula = 1;
    flag_reallayer_formula(1) = true;
    roi_reallayer_formula(1, 1, 1) = 1;
    roi_reallayer_formula(1, 1, 2) = 2;
    const float cps[2][3] = {{0.5f, 0.25f, 0.25f}, {0.1f, 0.45f, 0.45f}};
    for (std::int32_t s = 1; s <= 2; ++s) {
        ntot(1, s) = 10.0f;
        for (std::int32_t k = 1; k <= 3; ++k) cp(s, k) = cps[s - 1][k - 1];
    }
    WRITE_PROFILE_TABLES("abp01.dat");
    const auto l = lines("abpe01.dat");
    // Header 4 + names line, title, zero row, two rows per sublayer.
    ASSERT_EQ(l.size(), 6u + 1u + 4u);
    EXPECT_EQ(l[7].substr(0, 49), " 0.100000E-05  0.5000E+02  0.2500E+02  0.2500E+02");
    EXPECT_EQ(l[10].substr(0, 49), " 0.200000E+02  0.1000E+02  0.4500E+02  0.4500E+02");
    EXPECT_FLOAT_EQ(amnt(1, 1), 0.3f);
    EXPECT_FLOAT_EQ(amnt(2, 1), 0.35f);
    EXPECT_FLOAT_EQ(amnt(3, 1), 0.35f);
    EXPECT_FLOAT_EQ(molamnt(1, 1), 0.3f);
}

}  // namespace
}  // namespace writer_test
