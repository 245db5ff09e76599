// The best-fit profile file and the profile reader reading it back.

#include "engine/output/bestfit_prf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/tests/prf_fixture.hpp"

namespace {

using namespace qvr;

// Splits at line ends and keeps a last piece that has none. A closing line end adds no empty
// element, so "a\n" and "a" both give one line, while "a\n\n" gives two.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Two molecules; layer 1 is 1000 of molecule 1, layer 2 is 500 of molecule 2.
class BestfitPrf : public qvr::testing::PrfTest {
  protected:
    // The base set-up runs first, and the values here go on top of it. Amounts are stored as
    // fractions, so 1.0 for molecule 1 in layer 1 appears in the file as 0.100000E+03 percent.
    void SetUp() override {
        PrfTest::SetUp();
        molname(1) = "Si";
        molname(2) = "Si1O?=36.6";
        molnsub(1) = 1;
        molnsub(2) = 1;
        molatrho(1, 1) = 5.0f;
        molsubcomp(1, 1) = 1.0f;
        molatrho(2, 1) = 6.6f;
        molsubcomp(2, 1) = 1.0f;
        driver_state::nlays = 2;
        thick(1) = 1000.0f;
        thick(2) = 500.0f;
        molamnt(1, 1) = 1.0f;
        molamnt(2, 1) = 0.0f;
        molamnt(1, 2) = 0.0f;
        molamnt(2, 2) = 1.0f;
        prf_flags_from_ordfile = true;
        parname(1) = "s.str";
    }
    void TearDown() override {
        prf_flags_from_ordfile = true;
        PrfTest::TearDown();
    }
};

TEST_F(BestfitPrf, LayersThenMoleculesThenHeaderLast) {
    WRITEBPSPRF("ab01.prf");
    const auto lines = lines_of(read("ab01.prf"));
    // One count, two layers, the column title, the molecule count, two molecules and three header
    // lines make ten. The assertion ends the test before the indexing below could run past the
    // end.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], " 2");
    EXPECT_EQ(lines[1], " 0.100000E+04  0.100000E+03  0.000000E+00");
    EXPECT_EQ(lines[2], " 0.500000E+03  0.000000E+00  0.100000E+03");
    EXPECT_EQ(lines[3], " thickness(1e15at/cm2), comp_molecules...");
    EXPECT_EQ(lines[4], "molecules  2");
    EXPECT_EQ(lines[5].substr(0, 10), "  5.000 Si");
    EXPECT_EQ(lines[6].substr(0, 18), "  6.600 Si1O?=36.6");
    EXPECT_NE(lines[7].find("QVR"), std::string::npos);
    EXPECT_NE(lines[7].find("ab01.prf"), std::string::npos);
    // Just the start of the line is compared, which leaves what follows the names unchecked.
    EXPECT_EQ(lines[8].substr(0, 13), "batch run.spc");
    EXPECT_EQ(lines[9].substr(0, 9), "str s.str");
}

TEST_F(BestfitPrf, RoughLineAndDistributionFileInPlaceOfTheRoughness) {
    rough_sw(1) = 1;
    prf_flags_from_ordfile = false;
    roughpar(1, 1) = 5.0f;
    roughvar(1, 1) = 1;
    // Layer 2 takes its roughness from a file, so the name d.dat stands where layer 1 has
    // 0.500000E+01. The fit flag follows in both rows: 1 for layer 1 and 0 for layer 2.
    roughness_flag_roughdist(2) = true;
    file_roughdist(2) = "d.dat";
    roughvar(1, 2) = 0;
    WRITEBPSPRF("ab01.prf");
    const auto lines = lines_of(read("ab01.prf"));
    EXPECT_EQ(lines.at(1), " 0.100000E+04  0.100000E+03  0.000000E+00  0.500000E+01 1");
    EXPECT_EQ(lines.at(2), " 0.500000E+03  0.000000E+00  0.100000E+03 d.dat 0");
    // The keyword comes directly after the two layer rows, at the index where the plain file has
    // its column title.
    EXPECT_EQ(lines.at(3), "rough");
}

TEST_F(BestfitPrf, InclusionColumnsComeBeforeTheRoughness) {
    flagsphere = true;
    rough_sw(1) = 1;
    // The volume fraction 0.25 with its flag 1 must come ahead of the roughness 2.0 with its flag
    // 0; swapping the pairs would still give a row of the same length.
    fvol_sphere(1) = 0.25f;
    fvol_sphere_var(1) = 1;
    roughpar(1, 1) = 2.0f;
    WRITEBPSPRF("ab01.prf");
    EXPECT_EQ(lines_of(read("ab01.prf")).at(1),
              " 0.100000E+04  0.100000E+03  0.000000E+00  0.250000E+00 1  0.200000E+01 0");
}

TEST_F(BestfitPrf, ProfileReaderReadsItBack) {
    thick(1) = 1234.567f;
    molamnt(1, 1) = 0.3f;
    molamnt(2, 1) = 0.7f;
    WRITEBPSPRF("qvr.prf");
    // Clearing the state first means that the values checked below can come from nowhere but the
    // file.
    thick(1) = thick(2) = 0.0f;
    molamnt(1, 1) = molamnt(2, 1) = molamnt(1, 2) = molamnt(2, 2) = 0.0f;
    driver_state::nlays = 0;
    READPRF();
    ASSERT_EQ(driver_state::nlays, 2);
    // Six digits are written, so 1234.567 is stored as 0.123457E+04 and comes back as 1234.57. The
    // difference of 0.003 lies within the tolerance of 0.01.
    EXPECT_NEAR(thick(1), 1234.567f, 0.01f);
    EXPECT_FLOAT_EQ(thick(2), 500.0f);
    // The amounts come back in percent; the layer normalisation (faked here) turns them into
    // fractions.
    ASSERT_EQ(limit2b_amounts.size(), 2u);
    EXPECT_NEAR(limit2b_amounts[0][0], 30.0f, 1e-4f);
    EXPECT_NEAR(limit2b_amounts[0][1], 70.0f, 1e-4f);
    EXPECT_NEAR(limit2b_amounts[1][0], 0.0f, 1e-6f);
    EXPECT_NEAR(limit2b_amounts[1][1], 100.0f, 1e-4f);
}

TEST_F(BestfitPrf, HundredLayersKeepAReadableCount) {
    driver_state::nlays = 100;
    for (std::int32_t l = 1; l <= 100; ++l) {
        thick(l) = 10.0f * static_cast<float>(l);
        molamnt(1, l) = 1.0f;
        molamnt(2, l) = 0.0f;
    }
    WRITEBPSPRF("qvr.prf");
    // The count is right-aligned in a narrow field: 2 is written as " 2", whereas 100 takes three
    // columns and leaves no leading blank.
    EXPECT_EQ(lines_of(read("qvr.prf")).at(0), "100");
    driver_state::nlays = 0;
    READPRF();
    ASSERT_EQ(driver_state::nlays, 100);
    EXPECT_FLOAT_EQ(thick(100), 1000.0f);
}

}  // namespace
