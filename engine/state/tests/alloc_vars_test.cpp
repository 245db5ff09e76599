/*
 * Runs ALLOC_VARS and DEALLOC_VARS on small samples written to disk and checks what they size,
 * allocate, print and release. A test writes geometry files and sometimes a structure file, sets
 * limits such as xdminx and icross_std, calls ALLOC_VARS, and reads the shared engine globals or
 * the captured console text. Failing input is checked through stop_text, which yields the text of
 * the stop. Because the arrays are globals, tests that size several samples call DEALLOC_VARS
 * between them, and values needed later are copied out first.
 */
#include "engine/state/alloc_vars.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/interpreter.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/sizing_scans.hpp"
#include "engine/state/tests/sizing_fixture.hpp"

namespace qvr {
namespace {

using testing::geometry_head;
using testing::SizingTest;

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// Adds to the sizing fixture a way to build a sample from keyword sections alone. Calling
// geometries again rewrites g1.geo, g2.geo and so on, and hands batch the new list, so one test
// can size several samples in turn.
class AllocVars : public SizingTest {
  public:
    // Geometry files g1.geo, g2.geo, ... with these keyword sections (and heads).
    void geometries(const std::vector<std::string>& sections,
                    const std::vector<std::string>& heads = {}) {
        std::vector<std::string> names;
        for (std::size_t g = 0; g < sections.size(); ++g) {
            const std::string name = "g" + std::to_string(g + 1) + ".geo";
            // heads may be shorter than sections: a geometry without an entry gets the default
            // head. With two sections and one head, g2.geo starts with geometry_head().
            write(name, (g < heads.size() ? heads[g] : geometry_head()) + sections[g]);
            names.push_back(name);
        }
        batch(names);
    }
};

// The structure brings two elements and the beam foil's carbon a third, so nels stays 2 while
// nelstot_final becomes 3.
TEST_F(AllocVars, SummaryOfTwoGeometries) {
    geometries({"beamfoil 1\nC 1\n", ""});
    ALLOC_VARS();
    EXPECT_EQ(nmols, 2);
    EXPECT_EQ(nels, 2);
    EXPECT_EQ(nelstot_final, 3);
    const std::string text = console_text();
    const std::string tail =
        "\n Allocated variables based on  nspec=  1 ngeom=  2 nmols= 2 nels= 2\n"
        " nelstot_final= 3 inlays= 2000 icross= 1000 innstop= 1000 nchcompr_max= 1024\n";
    // Must be fatal: if the text were shorter than the tail, the unsigned subtraction below would
    // wrap and substr would throw out_of_range.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // No size was raised above its starting value, so none of the "(allo)" messages may appear.
    EXPECT_EQ(text.find("(allo)"), std::string::npos);
    // The arrays exist with the sample's extents.
    EXPECT_TRUE(filenrut.allocated());
    EXPECT_EQ(filenrut.ubound(2), 2);
    EXPECT_EQ(nmols_stop.ubound(1), 2);
    EXPECT_TRUE(rbsflag(1));
    // The scans leave iong one past the last geometry, here 2 + 1. Code that runs after the sizing
    // must set iong itself before using it as an index.
    EXPECT_EQ(iong, 3);
}

TEST_F(AllocVars, MissingSecondGeometry) {
    // Only g1.geo is written, although the batch names two files, so the first geometry passes and
    // the second stops the run. The stop itself carries just a blank; the file name and numbers
    // are on the console.
    write("g1.geo", geometry_head());
    batch({"g1.geo", "g2.geo"});
    EXPECT_EQ(stop_text(ALLOC_VARS), " ");
    EXPECT_NE(console_text().find(
                  " Problem with geometry file g2.geo               number  2 of sample  1\n"),
              std::string::npos);
}

TEST_F(AllocVars, SizingRules) {
    struct Case {
        float xdminx;
        std::int32_t icross_std;
        std::vector<std::string> sections;
        std::vector<std::string> heads;
        std::int32_t icross;
        std::int32_t inlays;
        std::vector<std::string> messages;
    };
    const std::string nrp = geometry_head("4He 4He", "32");
    // The cases vary one influence at a time. Resonances or cross-section files double icross:
    // 1000 becomes 2000, and 3000 becomes 6000, which is cut to 4999. Changing the second head to
    // the nrp one doubles inlays from 8000 to 16000. PIXE heads, or "autol off" ahead of allres,
    // leave both sizes at their starting values.
    const std::vector<Case> cases = {
        {25.0f,
         1000,
         {"allres\n", "allres\n"},
         {},
         2000,
         8000,
         {" Cross section values (allo): ", " Internal layers (allo): "}},
        {25.0f, 1000, {"allres\n", "allres\n"}, {geometry_head(), nrp}, 2000, 16000, {}},
        {100.0f,
         1000,
         {"allres\nSi si.r33\nO o.txt\n"},
         {},
         2000,
         4000,
         {" icross was increased to   2000 max is   4999\n"}},
        {100.0f,
         3000,
         {"Si si.r33\nO o.txt\n"},
         {},
         4999,
         2000 + 2 * 1000,
         {" icross was       6000 was corrected to max   4999\n",
          " icross was increased to   4999 max is   4999\n"}},
        {25.0f,
         1000,
         {"allres\n", "allres\n"},
         {geometry_head("1H X"), geometry_head("1H X")},
         1000,
         2000,
         {}},
        {100.0f, 1000, {"autol off\nallres\n"}, {}, 1000, 2000, {}},
    };
    // The two files hold 300 + 700 = 1000 points together. The fourth case expects inlays of 2000
    // + 2 * 1000 = 4000.
    points = {{"si.r33", 300}, {"o.txt", 700}};
    write("d2.dat", "1000 5\n1010 6\n");
    for (const Case& c : cases) {
        xdminx = c.xdminx;
        icross_std = c.icross_std;
        // The console text keeps growing over the cases, so only what follows this position
        // belongs to the current one. Without it, a message from an earlier case could satisfy or
        // break the checks.
        const std::size_t before = console_text().size();
        geometries(c.sections, c.heads);
        ALLOC_VARS();
        const std::string text = console_text().substr(before);
        EXPECT_EQ(icross, c.icross) << c.sections[0];
        EXPECT_EQ(inlays, c.inlays) << c.sections[0];
        for (const std::string& m : c.messages) EXPECT_NE(text.find(m), std::string::npos) << m;
        // Works in both directions: a changed size must be reported and an unchanged one must stay
        // silent. In the fourth case 4999 differs from 3000, so a message is due; in the last,
        // 1000 and 2000 are the starting values.
        EXPECT_EQ(text.find("(allo)") != std::string::npos,
                  c.icross != c.icross_std || c.inlays != 2000)
            << c.sections[0];
        DEALLOC_VARS();
    }
    // The two files of the third case each print the message once.
    xdminx = 100.0f;
    icross_std = 1000;
    const std::size_t before = console_text().size();
    geometries({"allres\nSi si.r33\nO o.txt\n"});
    ALLOC_VARS();
    // The find in the loop above cannot tell one message from two, so the number of messages is
    // checked here: one for each file.
    EXPECT_EQ(
        count_of(console_text().substr(before), " icross was increased to   2000 max is   4999\n"),
        2u);
}

// The limit is one below the largest signed 32-bit value. Five resonant geometries with a very
// small xdminx need more layers than that, which has to end in a stop and not in a wrapped size.
TEST_F(AllocVars, InternalLayersBeyondTheLimit) {
    xdminx = 0.1f;
    geometries({"allres\n", "allres\n", "allres\n", "allres\n", "allres\n"});
    EXPECT_EQ(stop_text(ALLOC_VARS),
              " Internal layers needed for sample   1 exceed the limit of 2147483646");
}

TEST_F(AllocVars, PreScanValues) {
    geometries(
        {"Si XS/Si.R33\nFe x.r33\npath_sigma Dir/\nfoil 100\ncros Si 2.0\n", "allres\nnores O\n",
         "autol off\nallres\n", "allres\nautol off\n", "path_sigma Dir/\nO o.txt\n"},
        {geometry_head(), geometry_head("4He 4He", "33"), geometry_head(), geometry_head(),
         geometry_head()});
    write("d2.dat", "1000 5\n1010 6\n");
    ALLOC_VARS();
    // Names holding a separator are read as written; the others under path_sigma.
    EXPECT_EQ(filenrut(1, 1, 1).trimmed(), "XS/Si.R33");
    // The first index is the element, the second the geometry. In geometry 1 only Si has a file,
    // so Si is marked and O is not.
    EXPECT_TRUE(allres_el(1, 1));
    EXPECT_FALSE(allres_el(2, 1));
    EXPECT_EQ(path_sigma(1).trimmed(), "Dir/");
    EXPECT_TRUE(ffoil(1));
    EXPECT_EQ(nlayfoil(1), 1);
    // The line after "foil 100" is a cros keyword and no composition, so the foil counts as one
    // layer with no elements.
    EXPECT_EQ(nelsfoil(1, 1), 0);
    EXPECT_TRUE(autolayer(1));  // its Si file makes it resonant
    EXPECT_TRUE(allres(2));     // SIMS geometry: no sublayering
    EXPECT_FALSE(autolayer(2));
    EXPECT_TRUE(nores_el(2, 2));
    EXPECT_FALSE(nores_el(1, 2));
    // The order of the keyword lines matters. "autol off" before allres keeps autolayer false
    // (geometry 3); after allres it leaves autolayer true (geometry 4). noautolayer is set in
    // both.
    EXPECT_FALSE(autolayer(3));
    EXPECT_TRUE(noautolayer(3));
    EXPECT_TRUE(autolayer(4));
    EXPECT_TRUE(noautolayer(4));
    EXPECT_EQ(filenrut(2, 5, 1).trimmed(), "Dir/o.txt");
    EXPECT_FLOAT_EQ(factornil(1), -1.0f);
    // The files are gone through twice, each time in geometry order. The x.r33 of the Fe line is
    // never read, as the sample's elements are Si and O.
    EXPECT_EQ(sigma_reads,
              (std::vector<std::string>{"XS/Si.R33", "Dir/o.txt", "XS/Si.R33", "Dir/o.txt"}));
}

// The pre-scan reads a keyword line wherever the keyword section takes one: after a one-word
// element line that is not followed by its polynomial, and after a dead line when the line
// that follows is no composition. Each section sizes the sample as its reference does.
TEST_F(AllocVars, PreScanTakesKeywordLinesWhereTheKeywordSectionDoes) {
    // reference holds the same keywords in an order where no earlier line could swallow the one
    // under test, or leaves out the line that has no effect. Both must size the sample alike.
    struct Case {
        std::string section;
        std::string reference;
    };
    // In the first case the line after "Si" could be its polynomial; "O o.txt" is not, so it must
    // still be taken as a keyword line. In the third case "300 1 0 0 0" is the polynomial and is
    // consumed, and reading goes on with the O line.
    const std::vector<Case> cases = {
        {"Si\nO o.txt\n", "O o.txt\nSi\n"},
        {"Si\nSi\nO o.txt\n", "O o.txt\nSi\n"},
        {"Si\n300 1 0 0 0\nO o.txt\n", "O o.txt\nSi\n300 1 0 0 0\n"},
        {"co\nO o.txt\n", "O o.txt\n"},
        {"Fe\nO o.txt\n", "O o.txt\n"},
        {"dead 5\nallres\n", "allres\ndead 5\n\n"},
        {"dead\nO o.txt\n", "O o.txt\n"},
    };
    points = {{"o.txt", 700}};
    write("d2.dat", "1000 5\n1010 6\n");
    xdminx = 100.0f;
    icross_std = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        struct Sized {
            std::int32_t icross, inlays;
            std::string o_file;
            bool autolayer;
        };
        // Sizes a whole sample from one section and releases it again, so the two runs of a case
        // start alike.
        auto size = [&](const std::string& section) {
            geometries({section});
            ALLOC_VARS();
            // The results are copied before DEALLOC_VARS, which releases filenrut; the name is
            // held as a string of its own for the same reason.
            const Sized r{icross, inlays, std::string(filenrut(2, 1, 1).trimmed()),
                          static_cast<bool>(autolayer(1))};
            DEALLOC_VARS();
            return r;
        };
        const Sized got = size(c.section);
        const Sized want = size(c.reference);
        // Checks the reference itself first. Otherwise two runs that both missed the keyword line
        // would agree and the comparison would pass.
        EXPECT_EQ(want.icross, 2000);
        EXPECT_TRUE(want.autolayer);
        EXPECT_EQ(got.icross, want.icross);
        EXPECT_EQ(got.inlays, want.inlays);
        EXPECT_EQ(got.o_file, want.o_file);
        EXPECT_EQ(got.autolayer, want.autolayer);
    }
}

TEST_F(AllocVars, ReadgeoHeadAndKeywordLinesAfterAFoil) {
    // A line that is no composition line after beamfoil is a keyword line of its own, known in
    // lower, upper or capitalised form only.
    geometries({"beamfoil 1\nPath_sigma Q/ x\nSi s.r33\n", "beamfoil 1\npAth_sigma R/ x\n"},
               {"ReadGeo x.geo\n" + geometry_head("4He 1H"), geometry_head()});
    ALLOC_VARS();
    // The head of geometry 1 follows a ReadGeo line, so a set ERDA flag shows that this line was
    // passed over and the head after it was read.
    EXPECT_TRUE(erdaflag(1));
    EXPECT_FALSE(rbsflag(1));
    EXPECT_TRUE(rbsflag(2));
    EXPECT_TRUE(fbeamfoil(1));
    // The path_sigma line ended the search for a composition, so the beam foil has no elements,
    // yet the line still took effect: its directory is in front of s.r33 below.
    EXPECT_EQ(nelsbeamfoil(1, 1), 0);
    EXPECT_EQ(path_sigma(1).trimmed(), "Q/");
    EXPECT_EQ(filenrut(1, 1, 1).trimmed(), "Q/s.r33");
    EXPECT_EQ(path_sigma(2).trimmed(), "");
}

// Ten layers are the most allowed. The tenth is checked for its two elements, Al and C, to show
// that the last slot is filled too.
TEST_F(AllocVars, PixeFoilLayers) {
    std::string ten = "foil 10\n";
    for (int l = 0; l < 10; ++l) ten += "10 Al 1 C 1\n";
    geometries({ten}, {geometry_head("1H X")});
    ALLOC_VARS();
    EXPECT_EQ(nlayfoil(1), 10);
    EXPECT_EQ(nelsfoil(1, 10), 2);
    DEALLOC_VARS();
    // No composition lines follow here, so the count on the foil line alone is enough to cause the
    // stop.
    geometries({"foil 11\n"}, {geometry_head("1H X")});
    EXPECT_EQ(stop_text(ALLOC_VARS), "Maximum of 10 layers in foil+dead layer allowed");
}

// A directory is put in front only of a bare name. A name with a slash or backslash is kept as
// written, and a blank directory adds nothing.
TEST_F(AllocVars, DirectoryJoin) {
    std::string joined;
    EXPECT_TRUE(join_sigma_name("xs/", "al.r33", joined));
    EXPECT_EQ(joined, "xs/al.r33");
    EXPECT_TRUE(join_sigma_name("xs/", "sub/al.r33", joined));
    EXPECT_EQ(joined, "sub/al.r33");
    EXPECT_TRUE(join_sigma_name("xs/", "sub\\al.r33", joined));
    EXPECT_EQ(joined, "sub\\al.r33");
    EXPECT_TRUE(join_sigma_name(" ", "al.r33", joined));
    EXPECT_EQ(joined, "al.r33");

    // Meets the limit exactly: 99 + 1 characters of directory and 32 of name give 132, which is
    // accepted. The geometry below uses a name of 33, and 133 stops the run.
    const std::string dir = std::string(99, 'd') + "/";
    EXPECT_TRUE(join_sigma_name(dir, std::string(32, 'n'), joined));
    EXPECT_EQ(joined.size(), 132u);

    geometries({"path_sigma " + dir + "\nSi " + std::string(33, 'n') + "\n"});
    EXPECT_EQ(stop_text(ALLOC_VARS), " ");
    const std::string text = console_text();
    // Directory and name are each printed in 78 columns: the 100-character directory is cut, and
    // the 33-character name is padded with 45 blanks.
    EXPECT_NE(
        text.find(" The following path and non-Rutherford cross section file have together "
                  "more than 132 chars, the max.\n " +
                  dir.substr(0, 78) + "\n " + std::string(33, 'n') + std::string(45, ' ') + "\n"),
        std::string::npos);
}

TEST_F(AllocVars, LifeCycleOfTwoSamples) {
    // A sample with a surface section, then one of three geometries without it.
    write("s.str", structure({"Si 1"}, "surface\n2 3\n4 0\n1 2\n"));
    geometries({"", ""});
    ALLOC_VARS();
    EXPECT_EQ(roughness_channels, (std::vector<std::int32_t>{1024}));
    for (const FArray<double, 2>* a : {&vpN, &vpA, &vpB}) {
        // Has to be fatal, as the bounds and values below are read from the array.
        ASSERT_TRUE(a->allocated());
        EXPECT_EQ(a->ubound(1), 2);
        EXPECT_EQ(a->ubound(2), 2);
        for (double v : *a) EXPECT_EQ(v, 0.0);
    }
    ASSERT_TRUE(vpcalc.allocated());
    for (bool v : vpcalc) EXPECT_FALSE(v);
    EXPECT_EQ(filenrut.ubound(2), 2);
    DEALLOC_VARS();
    // Counts the release calls. It is still 1 at the end of the test, because the second sample
    // has no surface section and so no roughness tables to release.
    EXPECT_EQ(roughness_releases, 1);
    EXPECT_FALSE(vpN.allocated());
    EXPECT_FALSE(filenrut.allocated());
    EXPECT_FALSE(nmols_stop.allocated());

    write("s.str", structure({"Si 1 O 2"}));
    geometries({"", "", ""});
    ALLOC_VARS();
    EXPECT_FALSE(vpN.allocated());
    // Three geometries after two: the extent must come from the new sample, not from arrays left
    // over from the first.
    EXPECT_EQ(filenrut.ubound(2), 3);
    EXPECT_EQ(nmols_stop.ubound(1), 3);
    DEALLOC_VARS();
    EXPECT_EQ(roughness_releases, 1);
}

TEST_F(AllocVars, RoughnessTablesMadeAndReleasedWithTheSample) {
    // After this call the roughness tables themselves can be checked, where the test above looks
    // only at the recorded calls.
    restore_vp_roughness();
    write("s.str", structure({"Si 1"}, "surface\n2 3\n4 0\n1 2\n"));
    geometries({""});
    ALLOC_VARS();
    for (const FArray<double, 1>* a : {&vp_Y0, &vp_Y, &vp_E, &vp_S, &vp_T}) {
        ASSERT_TRUE(a->allocated());
        EXPECT_EQ(a->ubound(1), nchcompr_max);
    }
    DEALLOC_VARS();
    for (const FArray<double, 1>* a : {&vp_Y0, &vp_Y, &vp_E, &vp_S, &vp_T}) {
        EXPECT_FALSE(a->allocated());
    }
}

TEST_F(AllocVars, LatentGroupReleasedByExistence) {
    // Settings that ask for the chain at allocation and are removed before the release, and
    // the reverse: what exists is released and the next sample allocates.
    for (bool at_start : {true, false}) {
        // Reset before each sizing so that a value from an earlier pass cannot ask for the chain.
        mcmc_iter = 0;
        if (at_start) {
            write("mcmc.bi", "100 1 0 1\n");
        } else {
            // Removing a file that does not exist is no error here; remove just returns false.
            std::filesystem::remove(dir_ / "mcmc.bi");
        }
        geometries({""});
        ALLOC_VARS();
        EXPECT_EQ(b_ijk.allocated(), at_start);
        if (at_start) {
            std::filesystem::remove(dir_ / "mcmc.bi");
            mcmc_iter = 0;
        } else {
            write("mcmc.bi", "100 1 0 1\n");
        }
        DEALLOC_VARS();
        EXPECT_FALSE(b_ijk.allocated());
        EXPECT_FALSE(flagnewb);
        mcmc_iter = 0;
        std::filesystem::remove(dir_ / "mcmc.bi");
        // A further sample without mcmc.bi shows that neither the old array nor the old setting
        // carries over.
        geometries({""});
        ALLOC_VARS();
        EXPECT_FALSE(b_ijk.allocated());
        DEALLOC_VARS();
    }
}

TEST_F(AllocVars, OwnTestAllocationFailures) {
    // The surface section is needed because the vp arrays are made only for a sample that has one;
    // without it, their forced failures would never happen.
    write("s.str", structure({"Si 1"}, "surface\n2 3\n4 0\n1 2\n"));
    for (const std::string array : {"nmols_stop", "vpN", "vpA", "vpB", "vpcalc"}) {
        geometries({""});
        force_allocation_failure(array);
        EXPECT_EQ(stop_text(ALLOC_VARS), "Memory allocation problem with " + array);
        // Cleared before the release so that the next pass starts without a forced failure.
        // DEALLOC_VARS then has to cope with a sample that is only partly allocated, since
        // ALLOC_VARS stopped midway.
        force_allocation_failure("");
        DEALLOC_VARS();
        EXPECT_FALSE(filenrut.allocated()) << array;
    }
}

// The PIXE set-up makes its tables itself; the release of the sample takes every one of them,
// so a next sample with the same extents starts from zero records, as it would alone.
TEST_F(AllocVars, PixeSetUpTablesReleasedWithTheSample) {
    geometries({""});
    ALLOC_VARS();
    const std::int32_t g = ngeom(is);
    // Generic because the tables differ in type and number of dimensions; allocate gets as many
    // extents as the call passes.
    auto make = [](auto& a, auto... dims) { a.allocate(dims...); };
    make(PIXECALC, nels);
    make(PIXERESULTS, nels);
    make(nelsfilter, 2);
    make(zfilter, 3, 2);
    make(mfilter, 3, 2);
    make(thickfilter, 2);
    make(amntfilter, 3, 2);
    make(b_ijk_PIXElay, g, nels, nlay_max);
    make(b_ijk_PIXEtotal, g, nels);
    make(b_ijk_PIXElay_tot, g, nels, nlay_max);
    make(b_ijk_PIXEtotal_tot, g, nels);
    make(b_ijk_PIXElay_loop, g, nels, nlay_max);
    make(b_ijk_PIXEtotal_loop, g, nels);
    make(PIXERESULTS_nlay, nels, nlay_max, 2);
    make(PIXERESULTS_total, g, nels, 3);
    DEALLOC_VARS();
    // Pairs each table's state with its name, so a failure tells which one was left. A table added
    // to the PIXE set-up needs a make call above and an entry here to be covered.
    const std::vector<std::pair<std::string, bool>> left = {
        {"PIXECALC", PIXECALC.allocated()},
        {"PIXERESULTS", PIXERESULTS.allocated()},
        {"nelsfilter", nelsfilter.allocated()},
        {"zfilter", zfilter.allocated()},
        {"mfilter", mfilter.allocated()},
        {"thickfilter", thickfilter.allocated()},
        {"amntfilter", amntfilter.allocated()},
        {"b_ijk_PIXElay", b_ijk_PIXElay.allocated()},
        {"b_ijk_PIXEtotal", b_ijk_PIXEtotal.allocated()},
        {"b_ijk_PIXElay_tot", b_ijk_PIXElay_tot.allocated()},
        {"b_ijk_PIXEtotal_tot", b_ijk_PIXEtotal_tot.allocated()},
        {"b_ijk_PIXElay_loop", b_ijk_PIXElay_loop.allocated()},
        {"b_ijk_PIXEtotal_loop", b_ijk_PIXEtotal_loop.allocated()},
        {"PIXERESULTS_nlay", PIXERESULTS_nlay.allocated()},
        {"PIXERESULTS_total", PIXERESULTS_total.allocated()},
    };
    for (const auto& [name, allocated] : left) EXPECT_FALSE(allocated) << name;
}

TEST_F(AllocVars, FormulaReleasedBeforeTheArrays) {
    // The f line after the molecule makes it a formula, so DEALLOC_VARS has the formula to release
    // as well as the arrays.
    write("s.str", "0 1000\n1\nSi 1 O 2\nf\n0 0\n");
    geometries({""});
    ALLOC_VARS();
    EXPECT_TRUE(flagformula);
    DEALLOC_VARS();
    EXPECT_FALSE(filenrut.allocated());
}

}  // namespace
}  // namespace qvr
