/*
 * Checks how READMS takes the wdep, mdep and dept keyword lines of a geometry file, and how
 * READ_MDEPTH takes the parameter file that such a line names. The tests write the input files
 * they need, feed keyword lines through run or load, and then inspect the global arrays that the
 * reader filled. Tests of the keyword lines alone swap the MDEPTH read for a counter, so the
 * parameter file need not exist. Faults are checked by the text the program stops with and by the
 * message in the log or on the console.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/readms_depth.hpp"
#include "engine/input/tests/readms2_fixture.hpp"

namespace qvr {
namespace {

using testing::Lines;

// Tables are read back as depth(geometry, element, column, entry), where column 1 is the depth and
// column 3 the width. A line of the file has another order: entry number, width, depth, spread.
class Depth : public testing::Readms2 {
  public:
    // The flag is global and several tests turn it on, so it is cleared here; the switched-off
    // test must find it still false.
    void SetUp() override {
        Readms2::SetUp();
        flag_depth = false;
    }
    // A DEPTH correction file: six header lines, then the entries.
    void write_depth(const std::string& name, const Lines& entries) {
        Lines all = {"h1", "h2", "h3", "h4", "h5", "h6"};
        all.insert(all.end(), entries.begin(), entries.end());
        write_lines(name, all);
    }
    // The two pairs of equal widths, 10 10 and 20 20, are there to exercise the plateau removal.
    void write_f_dep() {
        write_depth("F.dep", {"1 10 300 0", "2 10 200 0", "3 20 100 0", "4 20 0 0"});
    }
    // Entries count from 1 to idepth, so an element without a table gives an empty vector.
    std::vector<float> widths(std::int32_t el = 1) const {
        std::vector<float> w;
        for (std::int32_t k = 1; k <= idepth(1, el); ++k) w.push_back(depth(1, el, 3, k));
        return w;
    }
    // Counts the MDEPTH reads instead of making them.
    std::int32_t mdepth_reads = 0;
    // Call this after SetUp, which puts the real READ_MDEPTH into the seam. The lambda holds this,
    // so it must not outlive the test; the base TearDown puts the saved seam back.
    void count_mdepth_reads() {
        read_mdepth_seam = [this] { ++mdepth_reads; };
    }
};

// ---------------------------------------------------------------- wdep and mdep

TEST_F(Depth, WdepWithAFileOnly) {
    count_mdepth_reads();
    run({"wdep W.par"});
    EXPECT_TRUE(d_flag(1));
    // A wdep line sets the md flag as well as its own; an mdep line leaves wd_flag false, as the
    // next test shows.
    EXPECT_TRUE(md_flag(1));
    EXPECT_TRUE(wd_flag(1));
    EXPECT_TRUE(flag_depth);
    EXPECT_EQ(flagfwhm(1), 3);
    EXPECT_EQ(fmdepth(1), "W.par");
    EXPECT_EQ(fwhmconv(1, 1), 4);
    EXPECT_EQ(fwhmconv(1, 2), 4);
    EXPECT_EQ(mdepth_reads, 1);
}

TEST_F(Depth, MdepWithAnElementAndBothConstants) {
    count_mdepth_reads();
    // Naming si limits the DEPTH run to element 1: it gets 4 while O gets 2, and the geometry's
    // flagfwhm is 2 instead of the 3 seen when all elements are run. The two constants are still
    // stored for both elements.
    run({"mdep m.par si 1.1 5"});
    EXPECT_FALSE(wd_flag(1));
    EXPECT_EQ(flagfwhm(1), 2);
    EXPECT_EQ(fwhmconv(1, 1), 4);
    EXPECT_EQ(fwhmconv(1, 2), 2);
    for (std::int32_t i = 1; i <= 2; ++i) {
        EXPECT_FLOAT_EQ(f_depth(1, i), 1.1f);
        EXPECT_FLOAT_EQ(cte_depth(1, i), 5.0f);
    }

    // A number as word 3 gives every element the DEPTH run.
    run({"mdep m.par 1.1"});
    EXPECT_EQ(fwhmconv(1, 2), 4);
}

TEST_F(Depth, DepthRunErrors) {
    count_mdepth_reads();
    // With numbers as words 3 and 4, the fifth word is looked up as an element, which is why the
    // message names 3.
    load({"wdep w.par 1 2 3"});
    EXPECT_EQ(stop_text([] { READMS(); }), "Please correct this");
    EXPECT_NE(log_text().find(" Element 3     given in input file g.geo" + std::string(15, ' ') +
                              " is not in the structure file\n"),
              std::string::npos);

    // Here au is no element of the sample and no number either, so it fails as a constant, with
    // another stop text than the unknown element above.
    load({"mdep m.par au"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(log_text().find(" Something wrong with mult_cte or cte in MDEPTH in geometry file "
                              "g.geo" +
                              std::string(35, ' ') + "\n"),
              std::string::npos);
}

TEST_F(Depth, SwitchedOffConvolutionIgnoresTheLines) {
    count_mdepth_reads();
    convolute_fwhm = 0;
    // F.dep exists and is valid, so the empty table comes from the switch and not from a missing
    // file.
    write_f_dep();
    run({"wdep W.par", "dept si F.dep"});
    EXPECT_FALSE(d_flag(1));
    EXPECT_FALSE(md_flag(1));
    EXPECT_FALSE(flag_depth);
    EXPECT_EQ(idepth(1, 1), 0);
    EXPECT_EQ(mdepth_reads, 0);
    EXPECT_TRUE(makemore.empty());
}

// ---------------------------------------------------------------- dept

TEST_F(Depth, DeptFaults) {
    write_f_dep();
    struct Case {
        std::string line;
        std::int32_t convolute;
        std::string message;
    };
    // File names are padded with blanks to 20 characters in these messages: g.geo takes 15 more,
    // Gone.dep 12.
    const std::string geo20 = "g.geo" + std::string(15, ' ');
    // The dept si line appears with convolution on and off because a missing file name stops the
    // run either way; the switch does not hide it.
    const std::vector<Case> cases = {
        {"dept si", 1,
         " Something wrong with DEPTH correction given in input file " + geo20 +
             ": not enough parameters"},
        {"dept si", 0,
         " Something wrong with DEPTH correction given in input file " + geo20 +
             ": not enough parameters"},
        {"dept au F.dep", 1,
         " Element au    given in input file " + geo20 + " is not in the structure file"},
        {"dept si Gone.dep", 1,
         " DEPTH file Gone.dep" + std::string(12, ' ') + " given in input file " + geo20 +
             " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        convolute_fwhm = c.convolute;
        load({c.line});
        EXPECT_EQ(stop_text([] { READMS(); }), "Please correct this");
        EXPECT_NE(log_text().find(c.message + "\n"), std::string::npos);
    }

    // A file of fewer than seven lines counts as missing.
    convolute_fwhm = 1;
    write_lines("Short.dep", {"1", "2", "3", "4", "5"});
    load({"dept si Short.dep"});
    EXPECT_EQ(stop_text([] { READMS(); }), "Please correct this");
}

TEST_F(Depth, DeptReadsRemovesPlateausAndScales) {
    write_f_dep();
    struct Case {
        std::string line;
        std::vector<float> widths;
        float f, c;
    };
    // Plateaus go first: the second 10 becomes 15, halfway between 10 and 20, and the first 20
    // becomes 17.5, halfway between that 15 and the last 20. The multiplier then stretches the
    // rise above the first width and the constant is added: with 2 and 1, 15 gives 10 + 2 * 5 + 1
    // = 21. A result below zero, such as 10 - 20, is raised to 0.001.
    const std::vector<Case> cases = {
        {"dept si F.dep", {10, 15, 17.5f, 20}, 0, 0},
        {"dept si F.dep 2 1", {11, 21, 26, 31}, 2, 1},
        {"dept si F.dep 2 1 x", {10, 20, 25, 30}, 2, 0},  // six words: word 5 is not read
        {"dept si F.dep 0 -20", {0.001f, 0.001f, 0.001f, 0.001f}, 0, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // run does not empty this record, so without the clear the second case would find two
        // entries.
        makemore.clear();
        run({c.line});
        EXPECT_TRUE(d_flag(1));
        EXPECT_FALSE(md_flag(1));
        EXPECT_TRUE(flag_depth);
        EXPECT_EQ(fdepth(1, 1), "F.dep");
        EXPECT_EQ(fwhmconv(1, 1), 3);
        EXPECT_EQ(fwhmconv(1, 2), 2);
        EXPECT_EQ(flagfwhm(1), 2);
        ASSERT_EQ(idepth(1, 1), 4);
        const std::vector<float> w = widths();
        for (std::size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(w[k], c.widths[k]) << k;
        EXPECT_FLOAT_EQ(depth(1, 1, 1, 2), 200.0f);
        EXPECT_FLOAT_EQ(de_depth(1, 1, 2, 3), 0.0f);
        // The bare line "dept si F.dep" has 13 characters, so the stored constants are compared
        // only for lines that give some.
        if (c.line.size() > 13) {
            EXPECT_FLOAT_EQ(f_depth(1, 1), c.f);
            EXPECT_FLOAT_EQ(cte_depth(1, 1), c.c);
        }
        EXPECT_EQ(makemore, std::vector<std::int32_t>{1});
    }

    load({"dept si F.dep x"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(log_text().find(" Something wrong with mult_cte or cte in DEPTH in geometry file"),
              std::string::npos);
}

TEST_F(Depth, DeptSpreadColumnIsAVarianceWithItsPlateausRemoved) {
    // The spread is divided by 2.35482 and squared, so 2.35482 gives 1 and 4.70964 gives 4. The
    // line "x" ends the table at three entries without an error.
    write_depth("G.dep", {"1 -10 300 2.35482", "2 12 200 2.35482", "3 14 100 4.70964", "x"});
    run({"dept O G.dep"});
    ASSERT_EQ(idepth(1, 2), 3);
    EXPECT_FLOAT_EQ(depth(1, 2, 3, 1), 10.0f);  // the absolute value
    EXPECT_NEAR(de_depth(1, 2, 2, 1), 1.0f, 1e-5);
    EXPECT_NEAR(de_depth(1, 2, 2, 2), 2.5f, 1e-5);  // between 1 at 300 and 4 at 100
    EXPECT_NEAR(de_depth(1, 2, 2, 3), 4.0f, 1e-5);
    EXPECT_EQ(makemore, std::vector<std::int32_t>{2});
}

TEST_F(Depth, DeptTableLimits) {
    Lines many;
    for (int k = 1; k <= 600; ++k)
        many.push_back(std::to_string(k) + " 10 " + std::to_string(k) + " 1");
    write_depth("Big.dep", many);

    // Arrays of eleven entries cannot take twelve.
    load({"dept si Big.dep"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(console_text().find("Big.dep holds more than the 11 entries"), std::string::npos);

    // With room for 600 layers the arrays no longer set the limit, and the 600 entries are cut to
    // 500 without a stop.
    prepare(1, 6, 600);
    run({"dept si Big.dep"});
    EXPECT_EQ(idepth(1, 1), 500);
}

// ---------------------------------------------------------------- MDEPTH parameter file

Lines mdepth_lines() {
    // The number of lines depends on the shapes: C is followed by one size, R by two. The faults
    // test replaces lines by their 0-based index, so a change of order here must be matched there.
    return {"dep", "293", "0.5", "2.0", "0",  "C",   "1.0",
            "R",   "2.0", "3.0", "150", "10", "0.1", "B"};
}

TEST_F(Depth, MdepthFileValuesAndGeometry) {
    write_lines("m.par", mdepth_lines());
    run({"mdep m.par"});
    EXPECT_EQ(md_title, "dep");
    EXPECT_FLOAT_EQ(md_t(1), 293.0f);
    EXPECT_FLOAT_EQ(md_q(1), 2.0f);
    EXPECT_EQ(md_ex_l(1), 0);
    EXPECT_EQ(md_bshape(1), "C");
    EXPECT_FLOAT_EQ(md_bwidth(1), 1.0f);
    // A round beam has one size in the file, and it is stored as both width and length.
    EXPECT_FLOAT_EQ(md_blen(1), 1.0f);
    EXPECT_EQ(md_slshape(1), "R");
    EXPECT_FLOAT_EQ(md_slwidth(1), 2.0f);
    EXPECT_FLOAT_EQ(md_sllen(1), 3.0f);
    EXPECT_FLOAT_EQ(md_d_s(1), 150.0f);
    EXPECT_FLOAT_EQ(md_bes(1), 10.0f);
    EXPECT_FLOAT_EQ(md_as(1), 0.1f);
    EXPECT_EQ(md_strag(1), "B");
    // From here on, the expected values are not in m.par; the energy, angles and masses belong to
    // the geometry and the sample.
    EXPECT_FLOAT_EQ(md_e0(1), 2000.0f);
    EXPECT_FLOAT_EQ(md_thr(1), 20.0f);
    EXPECT_FLOAT_EQ(md_depthmax(1), 10000.0f);
    EXPECT_EQ(md_geo(1), "I");
    EXPECT_FLOAT_EQ(md_alpha(1), 90.0f);
    EXPECT_FLOAT_EQ(md_theta(1), 160.0f);
    EXPECT_EQ(md_m1(1), 4);
    EXPECT_EQ(md_m2(1), 4);
    EXPECT_FLOAT_EQ(md_z1(1), 2.0f);
    EXPECT_FLOAT_EQ(md_abundance(1), 1.0f);
    EXPECT_EQ(md_nlayers, 50);
    EXPECT_FLOAT_EQ(md_raa(1), 0.0f);
    EXPECT_FLOAT_EQ(md_inh(1), 0.0f);

    Lines head = testing::worked_head();
    // Replacing this head line moves theta from 160 to 190 and alpha from 90 to 80, so both angles
    // follow the geometry file.
    head.at(6) = "10 170";
    run({"mdep m.par"}, 1, head);
    EXPECT_FLOAT_EQ(md_theta(1), 190.0f);
    EXPECT_FLOAT_EQ(md_alpha(1), 80.0f);
}

TEST_F(Depth, MdepthFoilFromPscoef) {
    Lines ps;
    for (int Z = 1; Z <= 92; ++Z) ps.push_back(Z == 14 ? "9 9 9 9 3.5 7.25" : "1 1 1 1 1 1");
    write_lines("pscoef.dat", ps);
    write_lines("m.par", mdepth_lines());
    run({"foil 100", "Si 1", "mdep m.par"});
    EXPECT_FLOAT_EQ(md_rag(1), 3.5f);
    EXPECT_FLOAT_EQ(md_raa(1), 7.25f);
    // The foil thickness is divided by the sixth column and by 1000: 100 / 7.25 / 1000 is about
    // 0.0138.
    EXPECT_FLOAT_EQ(md_f0(1), 100.0f / 7.25f / 1000.0f);
    EXPECT_FLOAT_EQ(md_inh(1), 0.5f);
    EXPECT_EQ(md_namefoil(1, 1), "Si");

    run({"foil 100 3", "Si 1", "mdep m.par"});
    // A given inhomogeneity is scaled like the thickness and multiplied by 2.35482, so 3 becomes
    // about 0.000974; without one, 0.5 is expected.
    EXPECT_NEAR(md_inh(1), 3.0 / 7.25 / 1000.0 * 2.35482, 1e-9);

    std::filesystem::remove(dir_ / "pscoef.dat");
    load({"foil 100", "Si 1", "mdep m.par"});
    const std::string text =
        " Can't find PSCOEF.DAT. Is it in the right directory? Is the path OK?";
    EXPECT_EQ(stop_text([] { READMS(); }), text);
    EXPECT_NE(log_text().find(text + "\n"), std::string::npos);
}

TEST_F(Depth, MdepthFileFaults) {
    struct Case {
        std::size_t line;  // 0-based line of the file to replace
        std::string value;
        std::string message;  // empty: the run time's read error
        std::string stop;
    };
    const std::string name20 = "m.par" + std::string(15, ' ');
    // The letters are case-sensitive, so c and b are refused although C and B are valid.
    const std::vector<Case> cases = {
        {5, "c", " Beam shape in MDEPTH file " + name20 + " must be either C or R",
         "Please correct that"},
        {7, "X", " Slit shape in MDEPTH file " + name20 + " must be either C or R",
         "Please correct that"},
        {13, "b", " Straggling in MDEPTH file " + name20 + " must be either B or C",
         "Please correct that"},
        {1, "abc", " DEPTH file " + name20 + " does not exist or has problems", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Lines f = mdepth_lines();
        f.at(c.line) = c.value;
        write_lines("m.par", f);
        load({"mdep m.par"});
        EXPECT_EQ(stop_text([] { READMS(); }), c.stop);
        EXPECT_NE(log_text().find(c.message + "\n"), std::string::npos);
        EXPECT_NE(console_text().find(c.message + "\n"), std::string::npos);
    }

    load({"mdep nope.par"});
    EXPECT_EQ(stop_text([] { READMS(); }), "");

    Lines shortened = mdepth_lines();
    // Dropping the last two lines makes the read run off the end of the file, which is reported as
    // a read error and not as a bad value.
    shortened.resize(12);
    write_lines("m.par", shortened);
    load({"mdep m.par"});
    EXPECT_NE(stop_text([] { READMS(); }).find(" Read error in file"), std::string::npos);
}

TEST_F(Depth, MdepthQValueOfAnNraGeometry) {
    write_lines("m.par", mdepth_lines());
    for (const float q : {2000.05f, 2000.5f}) {
        SCOPED_TRACE(q);
        // load and READMS are called apart so that the NRA flag and Q value can be set between
        // them. The file's 2.0 MeV is compared with the geometry's value in keV; a mismatch of 0.5
        // keV is reported, but reading goes on to the last line.
        load({"mdep m.par"});
        nraflag(1) = true;
        qnra(1) = q;
        READMS();
        EXPECT_EQ(md_strag(1), "B");  // read to the end
    }
    const std::string message = " Q value is  2.0000MeV in MDEPTH file m.par" +
                                std::string(15, ' ') + " and  2000.5keV in GEO file g.geo" +
                                std::string(15, ' ');
    EXPECT_NE(console_text().find(message + "\n"), std::string::npos);
    EXPECT_EQ(console_text().find("2000.1keV"), std::string::npos);
    EXPECT_EQ(console_text().find("2000.0keV"), std::string::npos);
}

}  // namespace
}  // namespace qvr
