// Thickness-distribution files and the report lines that name them.

#include "engine/output/write_distributions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/input/thickdist.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"

namespace {

using namespace qvr;

// Batch ab.spc, sample 1 with one spectrum; layer 2 of molecule 1 (density 5) has mode "t"
// with points (90, 0.5) and (110, 0.5).
class Distributions : public qvr::testing::StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        allocate(1, 1, 1);
        namebatch = "ab.spc";
        flagsphere = false;
        flagcylinder = false;
        rough_sw.fill(0);
        molname(1) = "Si";
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        molatrho(1, 1) = 5.0f;
        molsubcomp(1, 1) = 1.0f;
        namefull(1) = "Si";
        driver_state::nlays = 2;
        // The array is released before it is allocated, so this works whatever state it was in
        // before. TearDown releases it again.
        thick_nm.deallocate();
        thick_nm.allocate(nlay_max);
        for (std::int32_t l = 1; l <= 2; ++l) {
            molamnt(1, l) = 1.0f;
            amnt(1, l) = 1.0f;
        }
        thick(1) = 50.0f;
        // The stored thickness of layer 2 starts at 95, not at the mean of its points, 0.5 * 90 +
        // 0.5 * 110 = 100. A test can therefore tell whether the writer replaced it.
        thick(2) = 95.0f;
        roughness_recursive(2) = true;
        roughness_flag_roughdist(2) = true;
        file_roughdist(2) = "d.dat";
        mode_roughdist(2) = "t";
        npts_gamma(2) = 2;
        thick_lay_roughdist(2, 1) = 90.0f;
        p_thick_lay_roughdist(2, 1) = 0.5f;
        thick_lay_roughdist(2, 2) = 110.0f;
        p_thick_lay_roughdist(2, 2) = 0.5f;
    }
    // These variables outlive the fixture object, so a value left here would reach the next test
    // in the same process. They are reset before the base class does its own clean-up.
    void TearDown() override {
        namebatch = "";
        driver_state::nlays = 0;
        thick_nm.deallocate();
        StructureTest::TearDown();
    }
    // Reads in binary so that line ends are compared as written. A file that cannot be opened
    // gives an empty string, which then fails the comparisons on its text.
    std::string file(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The last two digits carry the layer: they go from 02 to 12 to 03 while the digits before them
// stay the same. The batch stem is cut to three characters, so "longname" gives "lon", and the
// shorter "ab" is used whole.
TEST_F(Distributions, FileNameFromBatchSampleSpectraAndLayer) {
    EXPECT_EQ(roughdist_file_name(2), "abroughdist010202.dat");
    EXPECT_EQ(roughdist_file_name(12), "abroughdist010212.dat");
    namebatch = "longname.spc";
    EXPECT_EQ(roughdist_file_name(3), "lonroughdist010203.dat");
}

TEST_F(Distributions, ModeTWritesThePointsAndTheMeanThickness) {
    EXPECT_EQ(WRITE_ROUGHDIST(2), "abroughdist010202.dat");
    const std::string text = file("abroughdist010202.dat");
    EXPECT_EQ(text.rfind("mode t units 1e15at/cm2\ndistribution\n", 0), 0u);
    // 13 is the length of "distribution" plus its newline, so the stream starts at the first
    // point.
    std::istringstream in(text.substr(text.find("distribution\n") + 13));
    float x1, p1, x2, p2;
    ASSERT_TRUE(in >> x1 >> p1 >> x2 >> p2);
    EXPECT_EQ(x1, 90.0f);
    EXPECT_EQ(p1, 0.5f);
    EXPECT_EQ(x2, 110.0f);
    EXPECT_EQ(p2, 0.5f);
    // The mean 100 replaces the 95 set up before. Dividing by the density of 5 then gives 20 for
    // thick_nm, so both thicknesses must be updated together.
    EXPECT_EQ(thick(2), 100.0f);
    EXPECT_FLOAT_EQ(thick_nm(2), 100.0f / 5.0f);
}

TEST_F(Distributions, DistributionReaderReadsTheWrittenFileBack) {
    WRITE_ROUGHDIST(2);
    file_roughdist(2) = "abroughdist010202.dat";
    // The points are wiped and the input name is moved from d.dat to the written file, so the
    // values checked below can only come from reading that file.
    npts_gamma(2) = 0;
    thick_lay_roughdist(2, 1) = thick_lay_roughdist(2, 2) = 0.0f;
    p_thick_lay_roughdist(2, 1) = p_thick_lay_roughdist(2, 2) = 0.0f;
    READ_ROUGHDIST(2);
    EXPECT_EQ(mode_roughdist(2), "t");
    ASSERT_EQ(npts_gamma(2), 2);
    EXPECT_EQ(thick_lay_roughdist(2, 1), 90.0f);
    EXPECT_EQ(p_thick_lay_roughdist(2, 1), 0.5f);
    EXPECT_EQ(thick_lay_roughdist(2, 2), 110.0f);
    EXPECT_EQ(p_thick_lay_roughdist(2, 2), 0.5f);
}

// With no points the sum is empty, and its 0 still overwrites the stored 95.
TEST_F(Distributions, ModeTWithoutPointsGivesZeroThickness) {
    npts_gamma(2) = 0;
    WRITE_ROUGHDIST(2);
    EXPECT_EQ(thick(2), 0.0f);
}

// In mode "x" the points are offsets with a mean of 5. Writing twice shows that nothing builds up:
// adding the mean on each call would give 100 and then 105 instead of 95.
TEST_F(Distributions, OffsetModeLeavesTheThicknessAsItIs) {
    mode_roughdist(2) = "x";
    thick_lay_roughdist(2, 1) = -5.0f;
    thick_lay_roughdist(2, 2) = 15.0f;
    WRITE_ROUGHDIST(2);
    WRITE_ROUGHDIST(2);
    EXPECT_EQ(thick(2), 95.0f);
    EXPECT_EQ(file("abroughdist010202.dat").rfind("mode x units 1e15at/cm2\n", 0), 0u);
}

TEST_F(Distributions, ReportNamesTheFileAndShowsTheMeanThickness) {
    std::ostringstream os;
    report_layers(os, "ab01.prf");
    const std::string text = os.str();
    EXPECT_NE(text.find("Layer   2 has thickness distribution from file d.dat with mode t actual "
                        "distribution given in abroughdist010202.dat\n\n"),
              std::string::npos);
    // The test never calls WRITE_ROUGHDIST itself, so the 100 in this row shows that report_layers
    // writes the distribution before it prints the layer table. The next figure is 100 / 5 = 20.
    EXPECT_NE(text.find("   2      100.000       20.000  5.000     100.0000"), std::string::npos);
}

TEST_F(Distributions, GammaLayer) {
    roughness_recursive(1) = true;
    roughness_flag_gamma(1) = true;
    std::ostringstream os;
    report_layers(os, "ab01.prf");
    // The text searched for spans two lines, which fixes that no blank line comes between the
    // gamma line and the distribution line.
    EXPECT_NE(os.str().find("\nLayer   1 has gamma roughness\nLayer   2 has thickness"),
              std::string::npos);
}

TEST_F(Distributions, WholeStructureSectionWritesBothBestFitFiles) {
    write("s.str", "0\n1\nSi\n0 0\n0 0\n");
    runtype = 1;  // a fit run: the layer section reports what the fit assigned
    thick_min = 0.0f;
    thick_max = 1e32f;
    f_calc_molatrho(1, 1) = true;
    molfull(1, 1, 1) = "Si";
    // The chain's spreads are second-stage arrays; only they are read when they are 0.
    mcs_moldens.allocate(nmols, nsub_max);
    mcs_subcomp.allocate(nmols, nsub_max);
    mcs_comp.allocate(nmols, nsub_max, nels);
    mcs_moldens.fill(0.0f);
    mcs_subcomp.fill(0.0f);
    mcs_comp.fill(0.0f);
    install_report_structure();
    std::ostringstream os;
    report_structure_entry()(os);
    // The entry is a global hook, so it is cleared once used to keep it from staying installed for
    // later tests.
    report_structure_entry() = nullptr;
    mcs_moldens.deallocate();
    mcs_subcomp.deallocate();
    mcs_comp.deallocate();
    EXPECT_EQ(os.str().rfind("Logical elements present in calculation:\n", 0), 0u);
    EXPECT_NE(os.str().find("The fit assigned  2 layers."), std::string::npos);
    EXPECT_EQ(file("abs01.str"), " 0.000000E+00\n 1\n Si \n0 0\n0 0\n");
    // Layer 2 appears with the mean 100 and not 95, so the profile file has to be written after
    // the distribution has updated the thickness.
    EXPECT_EQ(file("ab01.prf").rfind(" 2\n 0.500000E+02  0.100000E+03\n", 0), 0u);
}

}  // namespace
