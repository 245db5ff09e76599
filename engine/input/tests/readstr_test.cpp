/*
 * Checks how a structure file becomes the shared thickness limits, molecule lists, inclusion,
 * roughness and depth formula settings. A test writes a small text file through the fixture, calls
 * READSTR or INITSTRUCTURE, and compares globals, console text or the text of a stop with what the
 * file should give. Results live in globals and 1-based arrays, so tests that read a series of
 * different structures call allocate between them. Expected stop texts carry line numbers, so a
 * change in the layout of a written file moves those numbers too.
 */
#include "engine/input/readstr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using testing::StructureTest;

// Stands for a maximum that the file leaves open, by a 0 or by giving no value. It is compared
// exactly, so it must stay the same float that the reader stores.
constexpr float unlimited = 1e32f;

// The base structure: limits 10 and 1000; Si 1 O 2 open everywhere; Au down to 500 with
// concentration limits 0.1 to 0.5 marked d.
std::string base_file(const std::string& line1 = "10 1000", const std::string& au_range = "0 500",
                      const std::string& au_conc = "0.1 0.5 d") {
    return line1 + "\n2\nSi 1 O 2\n0 0\n0 0\nAu\n" + au_range + "\n" + au_conc + "\n";
}

// Copies entries 1 to n, so one comparison covers the count, the members and their order. A count
// of 0 gives an empty vector.
std::vector<std::int32_t> list(const FArray<std::int32_t, 1>& a, std::int32_t n) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = 1; i <= n; ++i) v.push_back(a(i));
    return v;
}

using Readstr = StructureTest;

// The two name arrays differ on purpose: molname carries the oxygen symbol as a lower-case o,
// while mol_n keeps the spelling of the file.
TEST_F(Readstr, BaseFileGivesLimitsMoleculesAndLists) {
    write("s.str", base_file());
    READSTR();
    EXPECT_EQ(thick_min, 10.0f);
    EXPECT_EQ(thick_max, 1000.0f);
    EXPECT_EQ(nmols, 2);
    EXPECT_EQ(molname(1).trimmed(), "Si 1 o 2");
    EXPECT_EQ(mol_n(1).trimmed(), "Si 1 O 2");
    EXPECT_EQ(molname(2).trimmed(), "Au");

    // The range "0 0" means no depth limit, not a depth of zero. Molecule 1 therefore gets the
    // open maximum and stays out of orddept and ordconc, which list just molecule 2.
    EXPECT_EQ(maxdepth(1), unlimited);
    EXPECT_EQ(maxconc(1), 1.0f);
    EXPECT_EQ(list(orddept, norddept), std::vector<std::int32_t>{2});
    EXPECT_EQ(list(ordconc, nordconc), std::vector<std::int32_t>{2});
    EXPECT_EQ(maxdepth(2), 500.0f);
    EXPECT_EQ(minconc(2), 0.1f);
    EXPECT_EQ(maxconc(2), 0.5f);
    EXPECT_FALSE(flag_conc_limitsindepth(1));
    EXPECT_TRUE(flag_conc_limitsindepth(2));
    // The d behind two concentration limits sets flag_conc_limitsindepth but does not move Au to
    // the felsd list. That takes a d standing alone on the line, as RangeAndConcentrationVariants
    // shows.
    EXPECT_EQ(list(felsnd, nfelsnd), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(nfelsd, 0);
    EXPECT_FALSE(f_substrate);
    EXPECT_FALSE(flagformula);
    EXPECT_EQ(imol_formula, -1);
    EXPECT_FALSE(f_rough);
    // Molecule 1 is open in depth (range 0 0), so the largest maximum depth is unlimited.
    EXPECT_EQ(maxdepth_max, unlimited);
}

// With a depth limit on every molecule, maxdepth_max is the larger one, here 800 out of 800 and
// 500. A single open molecule would make it unlimited.
TEST_F(Readstr, LargestMaximumDepthOfMoleculesThatAllHaveOne) {
    write("s.str", "10 1000\n2\nSi\n0 800\n0 0\nAu\n0 500\n0 0\n");
    READSTR();
    EXPECT_EQ(maxdepth_max, 800.0f);
    EXPECT_EQ(list(orddept, norddept), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(nordconc, 0);
}

TEST_F(Readstr, ThicknessLimitsOfTheFirstLine) {
    struct Case {
        const char* line;
        float min, max;
        bool thin;
    };
    // A negative minimum becomes 0, a maximum of 0 or none is open, and a maximum below the
    // minimum is raised to it, so "10 5" gives 10 and 10. The thin-layer bound is exclusive: 0.05
    // counts as thin, 0.1 does not.
    const Case cases[] = {
        {"0.05", 0.05f, unlimited, true}, {"-5 3", 0.0f, 3.0f, true},
        {"10 5", 10.0f, 10.0f, false},    {"10 0", 10.0f, unlimited, false},
        {"0.1 7", 0.1f, 7.0f, false},     {"10", 10.0f, unlimited, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(2, 4, 4);
        // Set after allocate and before the reading, so that READSTR finds the second geometry
        // already opted out when a thin layer turns autolayer on for the others.
        noautolayer(2) = true;
        write("s.str", base_file(c.line));
        // The console text keeps growing over the cases. Searching from this position stops the
        // message of an earlier thin case from being taken for one of the current case.
        const std::size_t before = console_text().size();
        READSTR();
        EXPECT_EQ(thick_min, c.min);
        EXPECT_EQ(thick_max, c.max);
        const bool said = console_text().find(
                              " Very thin layer in STR s.str turns AUTOL option ON for all "
                              "geometries where AUTOL OFF not specified",
                              before) != std::string::npos;
        EXPECT_EQ(said, c.thin);
        EXPECT_EQ(autolayer(1), c.thin);
        EXPECT_FALSE(autolayer(2));  // its geometry file switched autolayer off
    }
}

TEST_F(Readstr, RangeAndConcentrationVariants) {
    {
        // A minimum depth alone is enough to enter orddept: "200 0" lists Au with mindepth 200
        // although its maximum is open.
        write("s.str", base_file("10 1000", "200 0"));
        READSTR();
        EXPECT_EQ(list(orddept, norddept), std::vector<std::int32_t>{2});
        EXPECT_EQ(mindepth(2), 200.0f);
        EXPECT_EQ(maxdepth(2), unlimited);
        EXPECT_EQ(maxdepth_max, unlimited);
    }
    {
        allocate(2, 4, 4);
        // Anything after the d spoils the mark, so the flag stays false. The two limits in front
        // of it are still taken, which is why maxconc remains 0.5.
        write("s.str", base_file("10 1000", "0 500", "0.1 0.5 d x"));
        READSTR();
        EXPECT_FALSE(flag_conc_limitsindepth(2));
        EXPECT_EQ(maxconc(2), 0.5f);
    }
    {
        allocate(2, 4, 4);
        // An S in place of the concentration limits makes Au the substrate. It also overrides the
        // range already read: the 500 from the line before is replaced by the open maximum, and
        // the concentration runs from 0 to 1.
        write("s.str", base_file("10 1000", "0 500", "S"));
        READSTR();
        EXPECT_TRUE(f_substrate);
        EXPECT_EQ(substrate_mol, 2);
        EXPECT_EQ(list(felsnd, nfelsnd), (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(maxdepth(2), unlimited);
        EXPECT_EQ(minconc(2), 0.0f);
        EXPECT_EQ(maxconc(2), 1.0f);
        EXPECT_EQ(nordconc, 0);
    }
    {
        allocate(2, 4, 4);
        // Without numbers in front, the d moves Au from felsnd to felsd and leaves its
        // concentration limit at 1.
        write("s.str", base_file("10 1000", "0 500", "d"));
        READSTR();
        EXPECT_EQ(list(felsd, nfelsd), std::vector<std::int32_t>{2});
        EXPECT_EQ(list(felsnd, nfelsnd), std::vector<std::int32_t>{1});
        EXPECT_EQ(maxconc(2), 1.0f);
    }
}

TEST_F(Readstr, FormulaMarkNeedsASecondMolecule) {
    // The f takes the place of the depth range, and the next line names the formula file. No
    // concentration line follows for this molecule, and its depth and concentration stay
    // unlimited.
    write("s.str", "10 1000\n2\nSi 1 O 2\n0 0\n0 0\nAu\nf\nForm.txt\n");
    READSTR();
    EXPECT_TRUE(flagformula);
    EXPECT_EQ(imol_formula, 2);
    EXPECT_EQ(formula_file.trimmed(), "Form.txt");
    EXPECT_EQ(list(felsnd, nfelsnd), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(maxdepth(2), unlimited);
    EXPECT_EQ(nordconc, 0);

    allocate(2, 4, 4);
    write("s.str", "10 1000\n1\nAu\nF\nForm.txt\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 4: F - a depth formula needs a second molecule");
    // The file name is written in a blank-padded field: 5 characters of s.str and 35 blanks make
    // 40.
    EXPECT_NE(console_text().find("Formula only allowed with more than one element! Check s.str" +
                                  std::string(35, ' ')),
              std::string::npos);
}

TEST_F(Readstr, InclusionBlocks) {
    write("s.str", "10 1000\n2\nSi\n0 0\n0 0\nSphere\n0\n5 0.5\n0 0\n0 0\n");
    READSTR();
    EXPECT_TRUE(flagsphere);
    EXPECT_TRUE(f_void);
    EXPECT_EQ(incl_radius, 5.0f);
    EXPECT_EQ(incl_korg, 0.5f);
    EXPECT_EQ(nmols, 1);
    EXPECT_TRUE(f_rough);
    EXPECT_NE(console_text().find(
                  " sphere/cylinder in str only work in simulation or local search from PRF"),
              std::string::npos);

    allocate(2, 4, 4);
    // A cylinder has a height between the radius and incl_korg, so its line needs three numbers.
    // The sphere and void flags of the previous file must be gone, since both describe the
    // inclusion just read.
    write("s.str", "10 1000\n2\nSi\n0 0\n0 0\nCYLINDER\n1\n5 10 0.5\n0 0\n0 0\n");
    READSTR();
    EXPECT_TRUE(flagcylinder);
    EXPECT_FALSE(flagsphere);
    EXPECT_FALSE(f_void);
    EXPECT_EQ(incl_mol, 1);
    EXPECT_EQ(incl_height, 10.0f);
    EXPECT_EQ(incl_korg, 0.5f);

    allocate(2, 4, 4);
    // The inclusion does not count as a possible material. Two blocks are declared but one
    // molecule remains, so 1 is the highest number allowed and 2 is refused.
    write("s.str", "10 1000\n2\nSi\n0 0\n0 0\nSphere\n2\n5 0.5\n0 0\n0 0\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 7: 2 - inclusion material 2 is not 0 or a molecule from "
              "1 to 1");

    allocate(2, 4, 4);
    // The name is matched without regard to letter case, and a block followed by another molecule
    // stops the run at the line of its name.
    write("s.str", "10 1000\n2\nsPhere\n0\n5 0.5\n0 0\n0 0\nSi\n0 0\n0 0\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 3: sPhere - the inclusion block must be the last "
              "molecule");
    EXPECT_NE(console_text().find(" Structure file s.str                has a \"sphere\" not given "
                                  "as last molecule"),
              std::string::npos);

    allocate(2, 4, 4);
    // A leading blank keeps the name from matching, so this is an ordinary molecule. That is why
    // its range and concentration lines follow at once, without material or radius.
    write("s.str", "10 1000\n2\nSi\n0 0\n0 0\n Sphere\n0 0\n0 0\n");
    READSTR();
    EXPECT_FALSE(flagsphere);
    EXPECT_EQ(nmols, 2);
    EXPECT_EQ(molname(2).trimmed(), " Sphere");
}

TEST_F(Readstr, RoughSections) {
    // The line after the section word holds the switches of models 1 to 3. When one of them is on,
    // three parameter lines must follow, even if the model in use takes nothing from them.
    write("s.str", base_file() + "ROUGH Gauss\n1 0 0\n0 0\n0 0\n0 0\n");
    READSTR();
    EXPECT_TRUE(f_gauss_rough);
    EXPECT_EQ(rough_model1, 1);
    EXPECT_EQ(rough_sw(1), 1);
    EXPECT_EQ(rough_npar(1), 100);
    EXPECT_TRUE(f_rough);
    EXPECT_NE(console_text().find(" User imposed Gaussian roughness"), std::string::npos);
    EXPECT_NE(console_text().find(" Layer roughness model (1) on. Layer structure will not change"),
              std::string::npos);

    // The next sample starts smooth again.
    allocate(2, 4, 4);
    write("s.str", base_file() + "rough\n0 1 0\n1 1\n0 0\n0 0\n");
    READSTR();
    EXPECT_FALSE(f_gauss_rough);
    // The file gives the parameter of model 2 in degrees and the array holds radians: 1 becomes
    // about 0.01745. The second number on that line ends up in roughvar.
    EXPECT_EQ(roughpar(2, 1), 1.0f * pi / 180.0f);
    EXPECT_EQ(roughvar(2, 1), 1);
    EXPECT_EQ(rough_sw(2), 1);
    EXPECT_EQ(rough_sw(1), 0);
    EXPECT_TRUE(f_rough);

    // Switches all 0: no parameter lines; the next line is a section line again.
    allocate(2, 4, 4);
    write("s.str", base_file() + "rough gaussian\n0 0 0\nroughness\n0 0 5\n0 0\n3 1\n4 0\n");
    READSTR();
    EXPECT_FALSE(f_gauss_rough);
    // The third switch is also the model number: 5 is kept in rough_model3 while rough_sw(3)
    // becomes 1. Parameters of this model come from the second and third parameter lines, here 3
    // and 4.
    EXPECT_EQ(rough_model3, 5);
    EXPECT_EQ(rough_sw(3), 1);
    EXPECT_EQ(roughpar(3, 1), 3.0f);
    EXPECT_EQ(roughpar(3, 2), 4.0f);
    EXPECT_NE(console_text().find(" Interdiffusion model (5) on"), std::string::npos);

    allocate(2, 4, 4);
    write("s.str", base_file() + "rough\nx\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 10: x - a roughness line does not read as its numbers");
    EXPECT_NE(console_text().find(" Something wrong with roughness in str file"),
              std::string::npos);

    allocate(2, 4, 4);
    write("s.str", base_file() + "rough\n1 0 0\n0 0\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 12:  - a roughness line does not read as its numbers");
}

TEST_F(Readstr, GammaRoughnessCountWithinItsArrays) {
    write("s.str", base_file() + "rough gamma 7\n0 0 0\n");
    // This reading sets ngamma_max to 7, and that value is the limit that the next count is held
    // against.
    READSTR();
    EXPECT_TRUE(f_gamma_rough);
    EXPECT_EQ(ngamma_max, 7);
    EXPECT_NE(console_text().find(" User imposed gamma roughness, with n_recursive_max="),
              std::string::npos);

    // The arrays of this sample hold 7 points now; 8 would be written past them.
    allocate(2, 4, 4);
    write("s.str", base_file() + "rough gamma 8\n0 0 0\n");
    // Checked piecewise: the stop has to name the quantity, the file and the limit of 7, whatever
    // the wording between them.
    const std::string text = stop_text([] { READSTR(); });
    EXPECT_NE(text.find("n_recursive_max"), std::string::npos);
    EXPECT_NE(text.find("s.str"), std::string::npos);
    EXPECT_NE(text.find(" 7"), std::string::npos);

    allocate(2, 4, 4);
    write("s.str", base_file() + "rough gamma many\n0 0 0\n");
    EXPECT_EQ(stop_text([] { READSTR(); }), " Read error in file s.str, line 9: rough gamma many");
}

TEST_F(Readstr, SurfaceSectionEndsTheReading) {
    int calls = 0;
    const auto saved = vbrecalculate_sigmad_seam;
    vbrecalculate_sigmad_seam = [&] { ++calls; };

    // The first value of the section, 0, leaves surface roughness off, and the recalculation is
    // not called. The section still ends the reading, so the switch in the rough lines behind it
    // has no effect.
    write("s.str", base_file() + "surface\n0 1\n5 1\n1 2\nrough\n1 0 0\n0 0\n0 0\n0 0\n");
    READSTR();
    EXPECT_EQ(rough_sw(4), 0);
    EXPECT_EQ(rough_sw(1), 0);  // the rough section after it is not read
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(flagsurface);

    allocate(2, 4, 4);
    // The first number on each of the two parameter lines is the value, giving 2 and 5. The last
    // line gives the two layers.
    write("s.str", base_file() + "Surface\n2 1\n5 0\n1 2\n");
    READSTR();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rough_sw(4), 1);
    EXPECT_EQ(rough_npar(4), 2);
    EXPECT_EQ(roughpar(4, 1), 2.0f);
    EXPECT_EQ(roughpar(4, 2), 5.0f);
    EXPECT_EQ(surf_lay1, 1);
    EXPECT_EQ(surf_lay2, 2);
    EXPECT_TRUE(f_rough);
    EXPECT_TRUE(flagsurface);

    allocate(2, 4, 4);
    write("s.str", base_file() + "surface\n2 1\n");
    EXPECT_EQ(stop_text([] { READSTR(); }),
              " Structure file s.str, line 11:  - a surface roughness line does not read as its "
              "numbers");
    EXPECT_NE(console_text().find(" Something wrong with surface roughness in str file"),
              std::string::npos);
    vbrecalculate_sigmad_seam = saved;

    // The shipped entry takes the asperities' sigma and d in micrometres.
    allocate(2, 4, 4);
    write("s.str", base_file() + "surface\n2 1\n5 0\n1 2\n");
    READSTR();
    // The file values 2 and 5 are divided by 1000. The double comparison is tight enough to fail
    // if the quotient were rounded to float on the way.
    EXPECT_DOUBLE_EQ(vp_state::sigma, 0.002);
    EXPECT_DOUBLE_EQ(vp_state::d, 0.005);
}

TEST_F(Readstr, FileProblems) {
    // With no file written, the stop text is a single blank and the reason is found in the console
    // text instead.
    EXPECT_EQ(stop_text([] { READSTR(); }), " ");
    EXPECT_NE(console_text().find(" Problem with structure file s.str                in sample  1"),
              std::string::npos);

    struct Case {
        std::string text, stop;
    };
    // Each stop quotes the line as written, so "-0" is shown unchanged although it counts as 0. An
    // empty concentration line is an error, not a default, and a file that ends early is reported
    // at the line after its last one.
    const Case cases[] = {
        {"x\n", " Read error in file s.str, line 1: x"},
        {"10 1000\ntwo\n", " Read error in file s.str, line 2: two"},
        {"10 1000\n2\nSi\n0 0\n0 0\nAu\n0 500\n", " Read error in file s.str, line 8: "},
        {"10 1000\n2\nSi\n0 x\n", " Read error in file s.str, line 4: 0 x"},
        {"10 1000\n2\nSi\n0 0\n\n", " Read error in file s.str, line 5: "},
        {"10 1000\n5\n",
         " Structure file s.str, line 2: 5 - the structure gives 5 molecules; its arrays hold 0 "
         "to 4"},
        {"10 1000\n0\n",
         " Structure file s.str, line 2: 0 - the structure gives 0 molecules; a sample needs at "
         "least 1"},
        {"10 1000\n-0\n",
         " Structure file s.str, line 2: -0 - the structure gives 0 molecules; a sample needs at "
         "least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        allocate(2, 4, 4);
        write("s.str", c.text);
        EXPECT_EQ(stop_text([] { READSTR(); }), c.stop);
    }
}

TEST_F(Readstr, StructureFileFoundCaseBlind) {
    // The file exists in capitals only, while the sample asks for s.str.
    write("S.STR", base_file());
    READSTR();
    EXPECT_EQ(nmols, 2);
}

// ---- the depth formula ----

using Formula = StructureTest;

const char* formula_structure = "10 1000\n2\nSi 1 O 2\n0 0\n0 0\nAu\nf\nForm.txt\n";

TEST_F(Formula, ParameterRowsFollowTheDepthVariable) {
    write("s.str", formula_structure);
    // The first line is the formula; each later row holds a value, two limits and a change flag.
    // Entry 1 of the arrays belongs to the depth t, so row 1 (a0) goes to entry 2 and row 2 (a1)
    // to entry 3, and two rows give three variables.
    write("Form.txt", "a0+a1*t\n0.5 0 1 1\n0.001 0 0.01 0\n");
    INITSTRUCTURE();
    EXPECT_EQ(nvals_formula, 3);
    EXPECT_EQ(vals_formula(2, 1), 0.5f);
    EXPECT_EQ(vals_formula(2, 2), 0.0f);
    EXPECT_EQ(vals_formula(2, 3), 1.0f);
    EXPECT_EQ(change_formula(2), 1);
    EXPECT_EQ(vals_formula(3, 1), 0.001f);
    EXPECT_EQ(change_formula(3), 0);
    // A single index runs through the first column, so entry 2 is the value of a0 and not one of
    // its limits.
    EXPECT_EQ(vals_formula(2), 0.5f);
    EXPECT_EQ(formula_names(1).trimmed(), "t");
    EXPECT_EQ(formula_names(11).trimmed(), "a9");
    EXPECT_NE(console_text().find(" Equation for molecule Au in file Form.txt"), std::string::npos);
    EXPECT_EQ(console_text().find("Something wrong"), std::string::npos);
    // The compiled formula: a0 + a1 t at t = 100.
    StaticArray<float, 11> v;
    v(1) = 100.0f;
    v(2) = 0.5f;
    v(3) = 0.001f;
    // EVALUATE gets values alone and uses the formula compiled by INITSTRUCTURE, so the order
    // matters. The result is 0.5 + 0.001 * 100 = 0.6, compared with a tolerance for float
    // rounding.
    EXPECT_FLOAT_EQ(interpreter::EVALUATE(v), 0.6f);
}

TEST_F(Formula, RowCountGivesTheVariableCount) {
    struct Case {
        int rows;
        int variables;
    };
    // Variables are the depth plus one for each row, up to a0 to a9: 0 rows give 1, 10 rows give
    // 11, and 12 rows still give 11.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{10, 11}, Case{12, 11}}) {
        SCOPED_TRACE(c.rows);
        allocate(2, 4, 4);
        write("s.str", formula_structure);
        std::string text = "a0*t\n";
        for (int r = 1; r <= c.rows; ++r) text += std::to_string(r) + " 0 20 1\n";
        write("Form.txt", text);
        INITSTRUCTURE();
        EXPECT_EQ(nvals_formula, c.variables);
        if (c.rows >= 10) {
            // Row 10 carries the value 10 and fills the last entry. Finding 10 there with 12 rows
            // as well shows that the surplus rows do not overwrite it.
            EXPECT_EQ(vals_formula(11, 1), 10.0f);
        }
    }
}

TEST_F(Formula, BrokenFormulaIsReportedAndTheRunGoesOn) {
    write("s.str", formula_structure);
    write("Form.txt", "a0+*\n0.5 0 1 1\n");
    INITSTRUCTURE();
    // A formula that does not compile gives a message, not a stop, so INITSTRUCTURE returns
    // normally. The 8 characters of the name and 42 blanks make a field of 50.
    EXPECT_NE(console_text().find(" Something wrong with the formula in file Form.txt" +
                                  std::string(42, ' ')),
              std::string::npos);
    EXPECT_NE(console_text().find(" Equation for molecule Au in file Form.txt"), std::string::npos);
}

TEST_F(Formula, MissingOrEmptyFormulaFileStops) {
    write("s.str", formula_structure);
    write("Form.txt", "");
    EXPECT_EQ(stop_text([] { INITSTRUCTURE(); }), " Read error in file Form.txt, line 1: ");
    std::filesystem::remove(dir_ / "Form.txt");
    EXPECT_EQ(stop_text([] { INITSTRUCTURE(); }),
              " Formula file Form.txt given in STR file s.str does not exist");
}

}  // namespace
}  // namespace qvr
