// The best-fit structure file: its molecule lines, the copied lines and sections, and the
// structure reader reading it back.

#include "engine/output/bestfit_str.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/driver/makemols.hpp"
#include "engine/input/readstr.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/interpreter.hpp"

namespace {

using namespace qvr;

// Reads the bytes unchanged, so the comparisons below also cover line ends and trailing blanks.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Molecule 1 "Si" with a computed density, molecule 2 Si 0.25 O 0.75 (O fitted) of density 6.6.
class BestfitStr : public qvr::testing::StructureTest {
  protected:
    // Sets up the state as it would stand after a fit. The fixture's arrays are allocated before
    // they are filled, and the counts of fitted values are zeroed because they are globals that
    // outlast a test.
    void SetUp() override {
        StructureTest::SetUp();
        allocate(1, 2, 2);
        thick_min = 0.0f;
        thick_max = 100000.0f;
        nmolcomp_var = 0;
        nmoldens_var = 0;
        nmolsubcomp_var = 0;
        rough_sw.fill(0);
        f_gauss_rough = false;
        f_gamma_rough = false;
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        molfull(1, 1, 1) = "Si";
        molatrho(1, 1) = 5.0f;
        molsubcomp(1, 1) = 1.0f;
        molcomp(1, 1, 1) = 1.0f;
        // A computed density is left out of the molecule line, which is why molecule 1 is written
        // as " Si " alone.
        f_calc_molatrho(1, 1) = true;
        molnsub(2) = 1;
        molnats(2, 1) = 2;
        molfull(2, 1, 1) = "Si";
        molfull(2, 1, 2) = "O";
        molcomp(2, 1, 1) = 0.25f;
        molcomp(2, 1, 2) = 0.75f;
        molatrho(2, 1) = 6.6f;
        molsubcomp(2, 1) = 1.0f;
        f_calc_molatrho(2, 1) = false;
        // One entry in the list of fitted fractions: entry 1 belongs to molecule 2, its part 1 has
        // one fitted atom, and that is atom 2, the O. This entry puts the "?=" in front of the O
        // fraction.
        nmolcomp_var = 1;
        i_molcomp_var(1) = 2;
        nj_molcomp_var(1, 1) = 1;
        j_molcomp_var(1, 1, 1) = 2;
        // After the thickness range and the molecule count, a molecule takes three lines:
        // definition, depth range and concentration range. The amounts 1 and 3 of the second
        // definition correspond to the fractions 0.25 and 0.75 set above.
        source = "0 100000\n2\nSi\n0 0\n0 0\nSi 1 O ?=3 6.6\n0 500\n0.2 1\n";
        parname(1) = "s.str";
    }
    void TearDown() override {
        nmolcomp_var = 0;
        nmoldens_var = 0;
        nmolsubcomp_var = 0;
        rough_sw.fill(0);
        StructureTest::TearDown();
    }
    // The source must be on disk before the writer runs, since the writer copies the lines it does
    // not rebuild from it.
    std::string run() {
        write("s.str", source);
        WRITEBSSSTR("ab01.prf");
        return read_file(dir_ / "abs01.str");
    }
    std::string source;
};

// The letter goes in front of the two-character sample number, not at the start of the path:
// run/x12.prf gives run/xs12.str. Blanks that pad the profile name are dropped.
TEST(BestfitStrName, PrefixSThenSampleNumber) {
    EXPECT_EQ(bestfit_str_name("ab01.prf    "), "abs01.str");
    EXPECT_EQ(bestfit_str_name("run/x12.prf"), "run/xs12.str");
}

// The first line, the count and the molecule lines are written anew, while the range lines keep
// the spelling of the source, such as "0.2 1". A fixed fraction gets four decimals and a fitted
// one six behind "?=".
TEST_F(BestfitStr, FileOfTheUsualLayout) {
    EXPECT_EQ(run(),
              " 0.000000E+00  0.100000E+06\n"
              " 2\n"
              " Si \n"
              "0 0\n"
              "0 0\n"
              " Si 0.2500 O ?=0.750000 6.6000 \n"
              "0 500\n"
              "0.2 1\n");
}

// The decimals depend on the size of the density and on whether it is fitted. Fixed values keep
// five digits (2.3300, 12.500, 123.40); fitted ones are written as 2.330000, 12.5000 and 123.4.
TEST_F(BestfitStr, DensityLayouts) {
    struct Case {
        float density;
        bool fitted;
        const char* line;
    };
    const Case cases[] = {
        {2.33f, false, " Si 2.3300 "},  {2.33f, true, " Si ?=2.330000 "},
        {123.4f, true, " Si ?=123.4 "}, {123.4f, false, " Si 123.40 "},
        {12.5f, false, " Si 12.500 "},  {12.5f, true, " Si ?=12.5000 "},
    };
    // With the computed flag left on, the line would hold no density to compare.
    f_calc_molatrho(1, 1) = false;
    for (const auto& c : cases) {
        molatrho(1, 1) = c.density;
        // The count alone switches the fit mark; the indices below stay set in the fixed cases and
        // have no effect there.
        nmoldens_var = c.fitted ? 1 : 0;
        i_moldens_var(1) = 1;
        nj_moldens_var(1) = 1;
        j_moldens_var(1, 1) = 1;
        EXPECT_EQ(bestfit_molecule_line(1), c.line) << c.density << " " << c.fitted;
    }
}

TEST_F(BestfitStr, TwoPartsAreBracketedWithTheirAmounts) {
    molnsub(2) = 2;
    molnats(2, 1) = 1;
    molnats(2, 2) = 1;
    molfull(2, 2, 1) = "O";
    molatrho(2, 1) = 2.33f;
    molatrho(2, 2) = 4.0f;
    f_calc_molatrho(2, 2) = false;
    molsubcomp(2, 1) = 0.75f;
    molsubcomp(2, 2) = 0.25f;
    // The entry from the set-up names atom 2 of part 1, an atom that part no longer has, so it is
    // switched off before the part amounts are marked as fitted.
    nmolcomp_var = 0;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 2;
    nj_molsubcomp_var(1) = 1;
    j_molsubcomp_var(1, 1) = 2;
    // Each part has a single atom and so shows no fraction, although `SetUp` left 0.25 in place
    // for the first. The fixed part amount has five decimals, the fitted one six.
    EXPECT_EQ(bestfit_molecule_line(2), " ( Si 2.3300 ) 0.75000 ( O 4.0000 ) ?=0.250000 ");
}

TEST_F(BestfitStr, NoMaximumKeepsOneNumberAndANegativeMinimumBecomesZero) {
    // A maximum this large stands for no limit, and the first line then holds the minimum alone.
    thick_max = 1e32f;
    thick_min = -5.0f;
    const std::string text = run();
    EXPECT_EQ(text.substr(0, text.find('\n')), " 0.000000E+00");
    // The writer corrects the global itself, not just the number it prints.
    EXPECT_EQ(thick_min, 0.0f);
}

TEST_F(BestfitStr, RoughnessBlockIsFoundByItsFirstWord) {
    source += "\nroughness\n1 1 0\n1.0 0\n0 0\n0 0\nextra line\n";
    rough_sw(1) = 1;
    rough_sw(2) = 1;
    rough_model1 = 1;
    rough_model3 = 0;
    f_gauss_rough = true;
    // Half a degree in radians: the state holds the angle in radians and the file in degrees, so
    // 0.500000E+00 is expected. The source has "1.0 0" there, which shows that value and flag come
    // from the state.
    roughpar(2, 1) = 0.5f * std::numbers::pi_v<float> / 180.0f;
    roughvar(2, 1) = 1;
    const std::string text = run();
    const std::string block =
        "\nroughness gauss\n1 1 0\n 0.500000E+00 1\n 0.000000E+00 0\n"
        " 0.000000E+00 0\nextra line\n";
    // Without this check a text shorter than the block would make the unsigned subtraction below
    // wrap round.
    ASSERT_GE(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block);
    EXPECT_NE(text.find("0.2 1\n\nroughness gauss"), std::string::npos);
}

// The set-up leaves the roughness switches at 0, so the keyword gets no model name and the numbers
// are not reformatted.
TEST_F(BestfitStr, SwitchedOffSectionIsCopiedAsItStands) {
    source += "roughness\n1 0 0\n0 0\n0 0\n0 0\n";
    EXPECT_NE(run().find("0.2 1\nroughness\n1 0 0\n0 0\n0 0\n0 0\n"), std::string::npos);
}

TEST_F(BestfitStr, MissingSourceStops) {
    parname(1) = "none.str";
    // The sample number is printed two columns wide, hence the two blanks before the 1.
    EXPECT_EQ(stop_text([] { WRITEBSSSTR("ab01.prf"); }),
              " Problem in str file none.str of sample  1");
}

// Source and target are the same file here. The range line "0 500" can come from nothing but the
// old contents, so these must be read before the target is replaced.
TEST_F(BestfitStr, OutputThatIsItsOwnSourceIsReadFirst) {
    write("abs01.str", source);
    parname(1) = "abs01.str";
    WRITEBSSSTR("ab01.prf");
    EXPECT_NE(read_file(dir_ / "abs01.str").find(" Si 0.2500 O ?=0.750000 6.6000 \n0 500\n"),
              std::string::npos);
}

TEST_F(BestfitStr, StructureReaderReadsItBack) {
    run();
    parname(1) = "abs01.str";
    READSTR();
    EXPECT_EQ(thick_min, 0.0f);
    EXPECT_EQ(thick_max, 100000.0f);
    EXPECT_EQ(nmols, 2);
    // The reader keeps the definition line as written (mol_n) beside its working copy.
    EXPECT_EQ(trim(mol_n(1).str()), "Si");
    EXPECT_EQ(trim(mol_n(2).str()), "Si 0.2500 O ?=0.750000 6.6000");
    EXPECT_EQ(maxdepth(2), 500.0f);
    // Exact equality holds because the range lines were copied as text and parse to the same
    // floats as the literals.
    EXPECT_EQ(minconc(2), 0.2f);
    EXPECT_EQ(maxconc(2), 1.0f);

    // The molecule builder turns the written lines into the same molecules: fractions, the
    // fitted component and the given density.
    MAKEMOLS();
    ASSERT_EQ(molnats(2, 1), 2);
    EXPECT_EQ(molfull(2, 1, 1).trimmed(), "Si");
    EXPECT_EQ(molfull(2, 1, 2).trimmed(), "O");
    // The written fractions 0.2500 and 0.750000 add up to 1, so scaling them to a sum of 1 changes
    // nothing.
    EXPECT_FLOAT_EQ(molcomp(2, 1, 1), 0.25f);
    EXPECT_FLOAT_EQ(molcomp(2, 1, 2), 0.75f);
    EXPECT_FLOAT_EQ(molatrho(2, 1), 6.6f);
    // The density written on the line marks molecule 2 as given; molecule 1 has none on its line
    // and is computed again.
    EXPECT_FALSE(f_calc_molatrho(2, 1));
    EXPECT_TRUE(f_calc_molatrho(1, 1));
    ASSERT_EQ(nmolcomp_var, 1);
    EXPECT_EQ(i_molcomp_var(1), 2);
    EXPECT_EQ(j_molcomp_var(1, 1, 1), 2);
}

}  // namespace
