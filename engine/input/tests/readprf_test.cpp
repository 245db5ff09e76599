/*
 * Runs READPRF on small profile and constraint files and checks what it leaves in the engine
 * state, on the console and on disk. A test sets the global switches that decide the record
 * layout, writes qvr.prf and sometimes qvrprf.ord, calls READPRF, then compares. The expectations
 * follow the read itself: the layer count comes first, then one record per layer, then an optional
 * rough line, and last the constraint file, which is either taken over or rewritten. Many tests
 * call READPRF several times on one fixture, so switches, files and console text carry over from
 * call to call and have to be reset or skipped by hand.
 */
#include "engine/input/readprf.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/tests/prf_fixture.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using Readprf = testing::PrfTest;

// Builds the text expected in a newly created profile: the count 11, ten layers of thickness 1000
// and a last one of 100000. The tail holds the columns after the thickness, which depend on the
// switches in force.
std::string default_profile(const std::string& tail) {
    std::string s = " 11\n";
    for (int k = 0; k < 10; ++k) s += "1000" + tail + "\n";
    return s + "100000" + tail + "\n";
}

// The newline is part of the search, so a longer line that merely begins with the text does not
// match. The start is not anchored, so the text may also be the end of a longer line.
bool said(const std::string& console, const std::string& line) {
    return console.find(line + "\n") != std::string::npos;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST_F(Readprf, MissingProfileIsCreatedWithTheStandardLayers) {
    ASSERT_TRUE(samplelog::open((dir_ / "s01.log").string()));
    READPRF();
    // The log is closed before it is read back below, so no text can still sit in an output
    // buffer.
    samplelog::close();
    const std::string expected_lines =
        " Reading initial/simulated depth profile from qvr.prf\n"
        " File qvr.prf did not exist, created by QVR\n";
    // The comparison is cut to the length of the expected lines, so whatever READPRF prints
    // afterwards does not matter here.
    EXPECT_EQ(console_text().substr(0, expected_lines.size()), expected_lines);
    EXPECT_EQ(read("s01.log").substr(0, expected_lines.size()), expected_lines);
    EXPECT_EQ(read("qvr.prf"), default_profile(" 1 1"));
    EXPECT_EQ(limit_calls, 1);
    EXPECT_EQ(driver_state::nlays, 11);
    EXPECT_EQ(limit2b_layers, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(thick(1), 1000.0f);
    EXPECT_EQ(thick(10), 1000.0f);
    EXPECT_EQ(thick(11), 100000.0f);
    EXPECT_EQ(molamnt(1, 11), 1.0f);
    EXPECT_EQ(molamnt(2, 11), 1.0f);
}

TEST_F(Readprf, StandardLayersFollowTheStructure) {
    struct Case {
        const char* what;
        bool inclusions, roughness, formula;
        const char* tail;
    };
    // Roughness and inclusions each add a value and a flag to the record, both zero by default, so
    // having both gives four extra columns. A formula molecule adds no column.
    const Case cases[] = {
        {"layer roughness", false, true, false, " 1 1 0 0"},
        {"inclusions", true, false, false, " 1 1 0 0"},
        {"inclusions and roughness", true, true, false, " 1 1 0 0 0 0"},
        {"formula molecule", false, false, true, " 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a profile on disk each case goes through the creation path again; otherwise the
        // file of the case before would simply be read.
        std::filesystem::remove(dir_ / "qvr.prf");
        limit2b_amounts.clear();
        flagsphere = c.inclusions;
        rough_sw(1) = c.roughness ? 1 : 0;
        flagformula = c.formula;
        imol_formula = c.formula ? 2 : -1;
        // The non-zero start value makes the zeros checked below prove that READPRF stored the
        // inclusion column.
        fvol_sphere = 0.5f;
        READPRF();
        EXPECT_EQ(read("qvr.prf"), default_profile(c.tail));
        EXPECT_EQ(driver_state::nlays, 11);
        ASSERT_EQ(limit2b_amounts.size(), 11u);
        for (const auto& a : limit2b_amounts) {
            EXPECT_EQ(a[0], 1.0f);
            // With the formula molecule as number 2, its amount is 0 in memory, although the
            // created file still shows 1 in that column.
            EXPECT_EQ(a[1], c.formula ? 0.0f : 1.0f);
        }
        if (c.inclusions) {
            EXPECT_EQ(fvol_sphere(1), 0.0f);
            EXPECT_EQ(fvol_sphere(11), 0.0f);
        }
        if (c.roughness) {
            EXPECT_EQ(roughpar(1, 11), 0.0f);
        }
    }
}

TEST_F(Readprf, PerSampleProfileIsNamedAfterBatchAndSample) {
    prf_per_sample = true;
    nspec = 3;
    is = 3;
    // The array gets three entries to match the three samples, since sample 3 is the current one.
    // The sample number appears in the file name with two digits, as 03.
    ngeom.deallocate();
    ngeom.allocate(3);
    ngeom = 2;
    write("run03.prf", "1\n500 1 3\n");
    READPRF();
    EXPECT_TRUE(said(console_text(), " Reading initial/simulated depth profile from run03.prf"));
    EXPECT_EQ(prf_name.trimmed(), "run03.prf");
    EXPECT_EQ(driver_state::nlays, 1);
    EXPECT_EQ(molamnt(2, 1), 3.0f);
    EXPECT_FALSE(exists("qvr.prf"));
}

TEST_F(Readprf, LayerRecordsOfEachStructureLayout) {
    {
        SCOPED_TRACE("inclusions and roughness");
        flagsphere = true;
        rough_sw(1) = 1;
        // With both switches on, the columns are thickness 500, amounts 1 and 1, inclusion
        // fraction 0.2 with flag 1, then roughness 30 with flag 0.
        write("qvr.prf", "1\n500 1 1 0.2 1 30 0\n");
        READPRF();
        EXPECT_EQ(thick(1), 500.0f);
        EXPECT_EQ(limit2b_amounts.back(), (std::vector<float>{1.0f, 1.0f}));
        EXPECT_FLOAT_EQ(fvol_sphere(1), 0.2f);
        EXPECT_EQ(fvol_sphere_var(1), 1);
        EXPECT_EQ(roughpar(1, 1), 30.0f);
        EXPECT_EQ(roughvar(1, 1), 0);
    }
    {
        SCOPED_TRACE("inclusions, records over several lines");
        rough_sw(1) = 0;
        // A record ends when its values are complete, not at the line end: the first one takes
        // "500 1" and goes on with "1 0.3 0". Commas separate values as well as blanks do.
        write("qvr.prf", "2\n500 1\n1 0.3 0\n700, 2, 1, 0.1, 1\n");
        READPRF();
        EXPECT_EQ(thick(2), 700.0f);
        EXPECT_FLOAT_EQ(fvol_sphere(1), 0.3f);
        EXPECT_EQ(fvol_sphere_var(1), 0);
        EXPECT_EQ(molamnt(1, 2), 2.0f);
        EXPECT_FLOAT_EQ(fvol_sphere(2), 0.1f);
    }
    {
        SCOPED_TRACE("plain layers keep the unset roughness flags");
        flagsphere = false;
        write("qvr.prf", "2\n500 1 0\n20 0 1\n");
        READPRF();
        EXPECT_EQ(thick(2), 20.0f);
        EXPECT_EQ(molamnt(2, 1), 0.0f);
        EXPECT_EQ(roughvar(1, 2), -1);
        // The profile of the block before had 1 in this column for layer 2, so -1 shows that old
        // flags do not survive a new read.
        EXPECT_EQ(fvol_sphere_var(2), -1);
    }
}

TEST_F(Readprf, DistributionFileInTheRoughnessColumn) {
    rough_sw(1) = 1;
    fixture("deltas.txt");
    // A name where the roughness number is expected selects a distribution file: the number is
    // stored as 0, the name is kept and the points are loaded from that file. The flag after the
    // name is still read as usual.
    write("qvr.prf", "2\n500 1 2 deltas.txt 1\n300 1 1 12.5 1\n");
    READPRF();
    EXPECT_EQ(thick(1), 500.0f);
    EXPECT_EQ(limit2b_amounts[0], (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(roughpar(1, 1), 0.0f);
    EXPECT_EQ(file_roughdist(1).trimmed(), "deltas.txt");
    EXPECT_EQ(roughvar(1, 1), 1);
    EXPECT_TRUE(roughness_flag_roughdist(1));
    EXPECT_EQ(npts_gamma(1), 2);
    EXPECT_EQ(thick_lay_roughdist(1, 2), 200.0f);
    // The second record is all numbers.
    EXPECT_EQ(roughpar(1, 2), 12.5f);
    EXPECT_EQ(file_roughdist(2).trimmed(), "");
    EXPECT_FALSE(roughness_flag_roughdist(2));
}

TEST_F(Readprf, RoughLineAfterTheLayers) {
    struct Case {
        const char* after;
        bool from_ordfile;
    };
    // The line directly after the last layer counts if it begins with lower-case "rough"; further
    // text on it is ignored. Upper case or an empty line in between leaves the flags to the
    // constraint file. Cases expecting true follow ones expecting false, so the switch has to be
    // set anew on every call.
    const Case cases[] = {{"", true},
                          {"rough\n", false},
                          {"roughness fixed\n", false},
                          {"ROUGH\n", true},
                          {"\nrough\n", true}};
    rough_sw(1) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        write("qvr.prf", std::string("1\n500 1 1 30 1\n") + c.after);
        READPRF();
        EXPECT_EQ(prf_flags_from_ordfile, c.from_ordfile);
    }
}

TEST_F(Readprf, GaussianRoughnessAboveHalfALayerIsReported) {
    const std::string warning =
        " Maximum Gaussian roughness in model 1 is 50% of layer thickness   DISABLE DISABLED";
    rough_sw(1) = 1;
    f_gauss_rough = true;
    // Roughness 60 in a layer of 100 is above half, while 50 is exactly half and within the limit.
    // One message is expected for the two layers, and the value 60 is kept, not cut down.
    write("qvr.prf", "2\n100 1 1 60 1\n100 1 1 50 1\n");
    READPRF();
    EXPECT_EQ(count_of(console_text(), warning + "\n"), 1);
    EXPECT_EQ(roughpar(1, 1), 60.0f);

    f_gauss_rough = false;
    // Console text accumulates, so the search starts behind the output of the first call, which
    // does contain the warning.
    const std::size_t before = console_text().size();
    READPRF();
    EXPECT_EQ(console_text().find(warning, before), std::string::npos);
}

TEST_F(Readprf, ThinLayersSwitchAutomaticSublayersOnOnce) {
    // Geometry 2 has automatic sublayers explicitly ruled out, so the thin layers may switch on
    // geometry 1 alone. Two layers of 0.05 still give a single message.
    noautolayer(2) = true;
    write("qvr.prf", "3\n500 1 1\n0.05 1 1\n0.05 1 1\n");
    READPRF();
    EXPECT_EQ(count_of(console_text(),
                       " Very thin layer in qvr.prf turns AUTOL option ON for all "
                       "geometries where AUTOL OFF was not specified\n"),
              1);
    EXPECT_TRUE(autolayer(1));
    EXPECT_FALSE(autolayer(2));

    // Switched off by hand so that a new activation would show. A layer of 0.1 must not cause one,
    // which puts the limit above 0.05 but not above 0.1.
    autolayer(1) = false;
    write("qvr.prf", "1\n0.1 1 1\n");
    READPRF();
    EXPECT_FALSE(autolayer(1));
}

TEST_F(Readprf, UnreadableLayerRecordsStopTheRun) {
    struct Case {
        const char* what;
        bool roughness;
        const char* text;
    };
    // Each text breaks off or turns invalid inside the layer records, after a valid count. With
    // roughness on, a file name in the fourth column must still be followed by its flag, and the
    // amounts before it must be numbers.
    const Case cases[] = {
        {"record ends early", false, "2\n500 1 1\n600 1\n"},
        {"text for a number", false, "1\n500 x 1\n"},
        {"fewer records than layers", false, "3\n500 1 1\n"},
        {"distribution file without its flag", true, "1\n500 1 1 dist.txt\n"},
        {"distribution record with a bad amount", true, "1\n500 1 y dist.txt 1\n"},
        {"rough record missing", true, "2\n500 1 1 30 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rough_sw(1) = c.roughness ? 1 : 0;
        write("qvr.prf", c.text);
        const std::size_t before = console_text().size();
        // The stop itself carries no text; the reason goes to the console beforehand, and only
        // output added by this case is searched for it.
        EXPECT_EQ(stop_text([] { READPRF(); }), "");
        EXPECT_TRUE(said(console_text().substr(before), " Error while reading prf file qvr.prf"));
    }
    // The program ends with status 1.
    EXPECT_EQ(run_engine_main([] {
                  READPRF();
                  return 0;
              }),
              1);
}

TEST_F(Readprf, LayerCountOutsideTheLayerArrays) {
    write("qvr.prf", "101\n");
    // The count is checked before any layer is handled, as the empty layer list at the end
    // confirms. It is printed right-aligned, so 101 and -2 end in the same column.
    EXPECT_EQ(stop_text([] { READPRF(); }),
              " Profile file qvr.prf has   101 layers, at most 100 are allowed");
    write("qvr.prf", "-2\n");
    EXPECT_EQ(stop_text([] { READPRF(); }),
              " Profile file qvr.prf has    -2 layers, a negative count is not allowed");
    write("qvr.prf", "many\n");
    EXPECT_EQ(stop_text([] { READPRF(); }), " Read error in file qvr.prf, line 1: many");
    EXPECT_TRUE(limit2b_layers.empty());
}

TEST_F(Readprf, ProfileStillOpenInTheEngine) {
    write("qvr.prf", "1\n500 1 1\n");
    // Both checks find the file open, so READPRF gives up after the second one and returns without
    // stopping: no layers are set and no constraint file is written.
    busy_answers = 2;
    READPRF();
    EXPECT_TRUE(said(console_text(), " Profile file was already open, could not write"));
    EXPECT_EQ(open_checks, (std::vector<std::string>{"qvr.prf", "qvr.prf"}));
    EXPECT_EQ(driver_state::nlays, 0);
    EXPECT_TRUE(limit2b_layers.empty());
    EXPECT_FALSE(exists("qvrprf.ord"));

    // Free again after the wait: read as usual.
    open_checks.clear();
    busy_answers = 1;
    READPRF();
    EXPECT_EQ(open_checks.size(), 2u);
    EXPECT_EQ(driver_state::nlays, 1);
}

TEST_F(Readprf, ProfileNameIsFoundWhateverItsCase) {
    write("QVR.PRF", "1\n500 1 1\n");
    READPRF();
    EXPECT_EQ(driver_state::nlays, 1);
    EXPECT_FALSE(exists("qvr.prf"));
}

// ---- the constraint file ----

const char* four_layers = "4\n100 1 0\n200 1 1\n300 0 1\n400 1 1\n";
// Flags derived from the four layers above: 1 for the thickness, then 1 for each non-zero amount.
// Layer 1 with "100 1 0" gives "1 1 0".
const char* automatic_flags = "  4 auto\n 1 1 0\n 1 1 1\n 1 0 1\n 1 1 1\n";

TEST_F(Readprf, ConstraintFileThatDoesNotMatchIsRewritten) {
    struct Case {
        const char* what;
        const char* ord;  // nullptr: no file
    };
    // The files marked automatic have the right count and readable flags, so the mark alone gets
    // them replaced. It is recognised by its first letters in either case. Their zeros differ from
    // the derived flags, so a file taken over by mistake would show.
    const Case cases[] = {
        {"missing", nullptr},
        {"written for 3 layers", "3\n1 1 1\n1 1 1\n1 1 1\n"},
        {"marked automatic", "4 automatic\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"},
        {"marked Auto", "4 Auto\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"},
        {"bad value", "4\n0 0 0\n0 x 0\n0 0 0\n0 0 0\n"},
        {"too few records", "4\n0 0 0\n0 0 0\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rewritten file of the case before would otherwise remain and the missing-file case
        // would not be tested.
        std::filesystem::remove(dir_ / "qvrprf.ord");
        if (c.ord != nullptr) write("qvrprf.ord", c.ord);
        write("qvr.prf", four_layers);
        READPRF();
        EXPECT_EQ(read("qvrprf.ord"), automatic_flags);
        EXPECT_FALSE(flag_prford);
        for (std::int32_t j = 1; j <= 4; ++j) EXPECT_EQ(var_thick(j), 1);
        EXPECT_EQ(var_molamnt(2, 1), 0);
        EXPECT_EQ(var_molamnt(1, 3), 0);
        EXPECT_EQ(var_molamnt(1, 4), 1);
    }
}

TEST_F(Readprf, MatchingConstraintFileGivesTheFlags) {
    // Row by row the thickness flag and the two amount flags. They win over what the amounts
    // suggest: layer 1 has a first amount of 1, yet its flag is 0.
    const char* ord = "4\n1 0 1\n0 1 1\n1 1 0\n0 0 0\n";
    write("qvrprf.ord", ord);
    write("qvr.prf", four_layers);
    READPRF();
    EXPECT_TRUE(flag_prford);
    EXPECT_EQ(read("qvrprf.ord"), ord);
    const std::vector<std::int32_t> thick_flags{var_thick(1), var_thick(2), var_thick(3),
                                                var_thick(4)};
    EXPECT_EQ(thick_flags, (std::vector<std::int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(var_molamnt(1, 1), 0);
    EXPECT_EQ(var_molamnt(2, 3), 0);
    EXPECT_EQ(var_molamnt(1, 2), 1);
}

TEST_F(Readprf, ConstraintFlagsOfRoughnessAndInclusions) {
    flagsphere = true;
    rough_sw(1) = 1;
    const char* profile = "2\n500 1 1 0.2 1 30 1\n600 1 1 0.1 1 40 1\n";
    // Two more columns follow the amounts, first the inclusion flag, then the roughness flag. They
    // are zero where the profile has 1, except for the inclusion flag of layer 2, so the source of
    // each flag can be told apart.
    const char* ord = "2\n1 1 1 0 0\n1 1 1 1 0\n";
    struct Case {
        const char* what;
        const char* after;  // what follows the layers of the profile
        std::int32_t incl1, rough1;
    };
    const Case cases[] = {
        {"flags from the constraint file", "", 0, 0},
        {"a rough line keeps the profile's flags", "rough\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("qvr.prf", std::string(profile) + c.after);
        write("qvrprf.ord", ord);
        READPRF();
        EXPECT_TRUE(flag_prford);
        // The flags read from the constraint file are kept in their own arrays in both cases; the
        // rough line just stops them from replacing the profile's flags.
        EXPECT_EQ(fvol_sphere_var_ordprf(2), 1);
        EXPECT_EQ(roughvar_ordprf(2), 0);
        EXPECT_EQ(fvol_sphere_var(1), c.incl1);
        EXPECT_EQ(roughvar(1, 1), c.rough1);
        EXPECT_EQ(roughvar(1, 2), c.rough1);
    }
}

TEST_F(Readprf, RewrittenFlagsOfRoughnessAndInclusions) {
    flagsphere = true;
    rough_sw(1) = 1;
    // Any non-zero flag is written as 1, so the roughness flag 5 becomes 1. Layer 2 has inclusion
    // flag 1 but fraction 0, which gives 0, since there is nothing to vary. Layer 3 has fraction
    // 0.4 but flag 0, which also gives 0.
    write("qvr.prf", "3\n500 1 1 0.2 1 30 5\n500 1 0 0 1 30 0\n500 0 1 0.4 0 30 1\n");
    READPRF();
    EXPECT_EQ(read("qvrprf.ord"), "  3 auto\n 1 1 1 1 1\n 1 1 0 0 0\n 1 0 1 0 1\n");
    EXPECT_EQ(roughvar(1, 1), 1);
    EXPECT_EQ(fvol_sphere_var(2), 0);
}

TEST_F(Readprf, RunTypesThatLeaveTheConstraintFileAlone) {
    struct Case {
        std::int32_t type;
        bool local;
        bool used;
    };
    // Type 3 uses the constraint file when local search is on and ignores it otherwise; type 0
    // uses it and type 1 does not.
    const Case cases[] = {{3, false, false}, {1, false, false}, {3, true, true}, {0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::filesystem::remove(dir_ / "qvrprf.ord");
        runtype = c.type;
        local_search = c.local;
        write("qvr.prf", four_layers);
        READPRF();
        EXPECT_EQ(exists("qvrprf.ord"), c.used);
        if (!c.used) {
            EXPECT_FALSE(flag_prford);
            // Without the constraint file even zero amounts get flag 1: the second amount of layer
            // 1 is 0, and the derived flag would have been 0.
            EXPECT_EQ(var_molamnt(2, 1), 1);
            EXPECT_EQ(var_molamnt(1, 3), 1);
            EXPECT_EQ(var_thick(4), 1);
        }
    }
    // An existing file that does not match is not touched either.
    runtype = 3;
    local_search = false;
    // The count 3 does not fit the four layers still in qvr.prf, which would cause a rewrite in a
    // run that uses the file.
    write("qvrprf.ord", "3\n0 0 0\n");
    READPRF();
    EXPECT_EQ(read("qvrprf.ord"), "3\n0 0 0\n");
}

}  // namespace
}  // namespace qvr
