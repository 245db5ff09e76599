/*
 * Runs READ_SIGMA_DATA on small files written to a temporary folder and checks what it leaves
 * behind: the sorted table, the flags, the console text, the converted copy and the call that puts
 * the table on the energy grid. give() registers a file for the geometry in iong, so iong and the
 * technique flags have to be set before the read. The fixture records the grid call in prepared
 * instead of running it, except in the one test that restores the real routine.
 */
#include "engine/input/sigma_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using Table = testing::SigmaTest;
using P = std::vector<std::pair<float, float>>;

std::string text_of(const P& points) {
    std::ostringstream s;
    // Nine significant digits bring a float back unchanged, which the neighbouring energies near
    // 1000 depend on.
    s.precision(9);
    for (const auto& [x, y] : points) s << x << ' ' << y << '\n';
    return s.str();
}

std::vector<float> energies(std::int32_t iel) {
    std::vector<float> e;
    for (std::int32_t i = 1; i <= nnr(iel, iong); ++i) e.push_back(xnr(i, iel, iong));
    return e;
}

// Counts the lines reported by passes that had to separate equal energies; merely reordering a
// file prints none.
int sorted_lines(const std::string& console) {
    int n = 0;
    for (std::size_t p = console.find(" Sorted file "); p != std::string::npos;
         p = console.find(" Sorted file ", p + 1))
        ++n;
    return n;
}

TEST_F(Table, SortingSeparatesEqualEnergies) {
    const float a = 1000.0f;
    const float b = 2000.0f;
    // The next float after 1000 is about 1000.00006, closer than the usual nudge of 0.001.
    const float next = std::nextafter(a, 2.0f * a);
    struct Case {
        std::string name;
        P file;
        std::vector<float> expected;
        int passes;
    };
    // Of a pair, the second point moves up by 1e-6 of its energy, at most a tenth of the gap to
    // the next point: 1000 becomes 1000.001, stored as 1000.00098. Of three alike, the first also
    // moves down. At the end of the table there is no gap to limit the step. In the last case a
    // tenth of the gap is about 6e-6, too small to change a float near 1000, so the points stay
    // equal and one of them is dropped.
    const Case cases[] = {
        {"a pair", {{a, 1}, {a, 2}, {b, 3}}, {a, 1000.00098f, b}, 1},
        {"three alike",
         {{a, 1}, {a, 1}, {a, 1}, {b, 1}},
         {0.999999f * a, a, a + std::min(1e-6f * a, (b - a) / 10.0f), b},
         1},
        {"a pair at the end", {{a, 1}, {b, 2}, {b, 3}}, {a, b, b * 1.000001f}, 1},
        {"descending", {{3000, 3}, {b, 2}, {a, 1}}, {a, b, 3000}, 0},
        {"points at energy 0 or below", {{0, 5}, {0, 6}, {-10, 1}, {a, 7}}, {a}, 0},
        {"a nudge lost in single precision", {{a, 1}, {a, 1}, {next, 1}}, {a, next}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count would include earlier cases, and the check after the loop relies
        // on the console holding just the last case.
        clear_console();
        give(1, "f.txt", text_of(c.file));
        READ_SIGMA_DATA(1);
        EXPECT_EQ(energies(1), c.expected);
        EXPECT_EQ(sorted_lines(console_text()), c.passes);
    }
    // The name in 40 columns.
    const std::vector<std::string> lines = console_lines();
    EXPECT_EQ(lines.back(), " Sorted file f.txt" + std::string(35, ' '));
}

// The set-up reads with the work tables at their final size: a two-column file that holds
// more points than they take is cut there, and that cut is reported, once.
TEST_F(Table, ACutThatStandsIsReported) {
    for (const std::int32_t size : {1000, 2000}) {
        SCOPED_TRACE(size);
        std::string text;
        // Line i holds energy i, so the last stored energy shows that the first lines are kept and
        // the later ones cut.
        for (int i = 1; i <= 1500; ++i) text += std::to_string(i) + " 1\n";
        give(1, "f.txt", text);
        icross = size;
        clear_console();
        READ_SIGMA_DATA(1);
        EXPECT_EQ(nnr(1, 1), std::min(size, 1500));
        EXPECT_EQ(xnr(nnr(1, 1), 1, 1), static_cast<float>(std::min(size, 1500)));
        EXPECT_EQ(console_text(),
                  size < 1500 ? " File f.txt has more than  1000 cross section entries, only  "
                                "1000 actually read\n"
                              : "");
    }
}

TEST_F(Table, ValuesFollowTheirEnergies) {
    give(1, "f.txt", "3000 30\n1000 10\n2000 20\n");
    READ_SIGMA_DATA(1);
    const P ascending = table(1);
    // Read into the same element, so this also shows that a new file replaces the old table.
    give(1, "g.txt", "1000 10\n2000 20\n3000 30\n");
    READ_SIGMA_DATA(1);
    EXPECT_EQ(table(1), ascending);
    EXPECT_EQ(ascending, (P{{1000, 10}, {2000, 20}, {3000, 30}}));
}

TEST_F(Table, EnergiesAlwaysEndStrictlyIncreasing) {
    // Four and five alike need several passes; a neighbour within the nudge of a lowered
    // point would fall below it.
    const std::vector<P> files = {
        {{1000, 1}, {1000, 2}, {1000, 3}, {1000, 4}, {2000, 5}},
        {{1000, 1}, {1000, 2}, {1000, 3}, {1000, 4}, {1000, 5}},
        {{1000, 1}, {1000.0005f, 2}, {1000.0005f, 3}, {1000.0005f, 4}},
        {{5, 1}, {5, 1}},
    };
    for (const P& f : files) {
        SCOPED_TRACE(text_of(f));
        clear_console();
        give(1, "f.txt", text_of(f));
        READ_SIGMA_DATA(1);
        // Separating these points must not lose one, unlike a nudge too small for single
        // precision.
        EXPECT_EQ(nnr(1, 1), static_cast<std::int32_t>(f.size()));
        // Starting at i = 1 compares the first point with point 0 as well.
        for (std::int32_t i = 1; i <= nnr(1, 1); ++i) EXPECT_GT(xnr(i, 1, 1), xnr(i - 1, 1, 1));
    }
    // Three alike settle in one pass; four do not, so at least two lines must appear.
    give(1, "f.txt", text_of(files[0]));
    clear_console();
    READ_SIGMA_DATA(1);
    EXPECT_GE(sorted_lines(console_text()), 2);
}

// The third column is the fit switch of its point. The switches are stored by geometry and point,
// not by element, so sorting must carry them along: the 1 read with 3000 ends at point 3.
TEST_F(Table, FitSwitchesMoveWithTheirPoints) {
    give(1, "f.txt", "3000 3 1\n2000 2 0\n1000 1 0\n");
    READ_SIGMA_DATA(1);
    EXPECT_EQ(table(1), (P{{1000, 1}, {2000, 2}, {3000, 3}}));
    EXPECT_EQ(change_sigma_function(1, 1), 0);
    EXPECT_EQ(change_sigma_function(1, 2), 0);
    EXPECT_EQ(change_sigma_function(1, 3), 1);
    // A two-column table leaves the geometry's switches alone.
    change_sigma_function(1, 1) = 7;
    give(2, "g.txt", "3000 3\n1000 1\n");
    READ_SIGMA_DATA(2);
    EXPECT_EQ(change_sigma_function(1, 1), 7);
}

// The value is the third number of a data line. Two tests share this text, one expecting ratios to
// Rutherford and the other unchanged millibarn.
const std::string r33_mb =
    "Comment: c\nSource: s\nReaction: r\nMasses: 4, 28, 4, 28\nZeds: 2, 14, 2, 14\n"
    "Qvalue: 0, 0, 0, 0, 0\nDistribution: Energy\nTheta: 170\nUnits: mb\nData:\n"
    "1000 0 2.5\n2000 0 0.5\nEndData:\n";

TEST_F(Table, ConvertedCopyOfAnR33FileInMillibarn) {
    allocate(2, 3);
    // Has to follow allocate(), which sets iong back to 1, and precede give(), which files the
    // name under iong.
    iong = 2;
    // The Rutherford value is 1 mb/sr at 1000 keV.
    sigfact(3, 1, 2) = static_cast<float>(1.0e6 / (1.0e21 * 1.6021765e-19));
    give(3, "si.r33", r33_mb);
    READ_SIGMA_DATA(3);
    EXPECT_FALSE(flag_cs(3, 2, 3));
    // Rutherford is 1 mb/sr at 1000 keV and 0.25 at 2000, so 2.5 stays 2.5 and 0.5 becomes 0.5 /
    // 0.25 = 2. The name holds sample 1, geometry 2, element 3.
    EXPECT_EQ(read_file(dir_ / "x010203.dat"),
              " 0.10000E+04  0.25000E+01\n 0.20000E+04  0.20000E+01\n");
    EXPECT_EQ(prepared, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
    EXPECT_EQ(xnr(0, 3, 2), 0.0f);
    // A ratio table starts from pure Rutherford, 1 at energy 0; a millibarn table starts from 0.
    EXPECT_EQ(ynr(0, 3, 2), 1.0f);
}

TEST_F(Table, NoConversionNoCopy) {
    give(1, "f.txt", "1000 1.1\n2000 1.2\n");
    READ_SIGMA_DATA(1);
    // Compared exactly: values that need no conversion must not pass through any arithmetic or
    // rounded text.
    EXPECT_EQ(table(1), (P{{1000, 1.1f}, {2000, 1.2f}}));
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string().substr(0, 1), "x") << e.path();
}

// No Rutherford factor is applied for this technique, yet the file still gets its converted copy,
// with the values unchanged.
TEST_F(Table, NuclearReactionTablesStayInMillibarn) {
    technique(1, false, false, true);
    give(2, "li.r33", r33_mb);
    READ_SIGMA_DATA(2);
    EXPECT_EQ(table(2), (P{{1000, 2.5f}, {2000, 0.5f}}));
    EXPECT_EQ(read_file(dir_ / "x010102.dat"),
              " 0.10000E+04  0.25000E+01\n 0.20000E+04  0.50000E+00\n");
    EXPECT_EQ(ynr(0, 2, 1), 0.0f);
}

// A table left with no point would give its element no counts: the run stops instead.
TEST_F(Table, AnEmptyTableStopsTheRun) {
    give(1, "f.txt", "mb\n1000 2.5\n");
    // A converted copy already in the folder must not keep the run from stopping.
    write("x010101.dat", "old contents\n");
    // The reader says which line left the table empty; points it read at energy 0 or below
    // are dropped by the sort.
    const struct {
        const char* text;
        const char* stop;
    } cases[] = {
        {"1000 2.5\n",
         " Cross section file f.txt ends at line 1: the number of columns is read from the line "
         "after it, so the table holds no point"},
        {"0 2.5\n-1 3\n", " Cross section file f.txt holds no point above energy 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        give(1, "f.txt", c.text);
        flag_cs(1, 1, 3) = false;
        // Stays in place if nothing is thrown, so the comparison below fails with a readable text.
        std::string text = "(no stop)";
        try {
            READ_SIGMA_DATA(1);
        } catch (const StopRun& s) {
            text = s.text();
        }
        EXPECT_EQ(text, c.stop);
        EXPECT_TRUE(prepared.empty());
    }
}

TEST_F(Table, ResonanceFlags) {
    struct Case {
        bool nores, sims, noauto;
        bool resonance, rough, autolayer;
    };
    // The resonance and roughness flags are set unless nores or sims is on; the automatic layers
    // also need noauto to be off.
    const Case cases[] = {
        {false, false, false, true, true, true},
        {false, false, true, true, true, false},
        {true, false, false, false, false, false},
        {false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nores << c.sims << c.noauto);
        // Cleared for every case, since a flag left true by the case before would hide a missing
        // one.
        f_resonance(1, 1) = false;
        f_res_rough(1) = false;
        autolayer(1) = false;
        nores_el(1, 1) = c.nores;
        simsflag(1) = c.sims;
        noautolayer(1) = c.noauto;
        give(1, "f.txt", "1000 1\n2000 1\n");
        READ_SIGMA_DATA(1);
        EXPECT_EQ(f_resonance(1, 1), c.resonance);
        EXPECT_EQ(f_res_rough(1), c.rough);
        EXPECT_EQ(autolayer(1), c.autolayer);
    }
}

TEST_F(Table, TheShippedPreparationPutsTheTableOnTheGrid) {
    // Puts the real routine back in place of the fixture's recorder; the grid sizes below must be
    // set before ALLOC_VARS_2().
    restore_make_nonrutcs_entry();
    inlays = 20;
    icross = 10;
    innstop = 10;
    nchcompr_max = 16;
    nch_original_max = 16;
    nnrp_geom = 0;
    nnrp_e0 = 0;
    verbosity.deallocate();
    verbosity.allocate(1);
    verbosity(1) = 0;
    ALLOC_VARS_2();
    // Grid point i lies at i * 300 keV, so point 5 is 1500 and point 10 is 3000.
    scross(1) = 300.0f;
    give(1, "f.txt", "1000 2\n2000 4\n");
    READ_SIGMA_DATA(1);
    EXPECT_FLOAT_EQ(nonrutcs(1, 5, 1), 3.0f);   // 1500 keV, halfway between the points
    EXPECT_FLOAT_EQ(nonrutcs(1, 10, 1), 4.0f);  // beyond the table: its last value
    // TearDown() releases the first-stage arrays only, so what this test allocated beyond them is
    // released here.
    release_vars_2();
    verbosity.deallocate();
}

// A SIMS response runs over concentrations from 0 and has no energy grid to be put on.
TEST_F(Table, ASimsResponseKeepsItsZeroConcentrationAndMeetsNoGrid) {
    technique(1, false, false, false, true);
    // The point at 0 must survive and sort first, while the negative one is dropped; in an energy
    // table both would go.
    give(1, "f.txt", "0.5 1.0\n0 0.5\n1 1.5\n-0.1 7\n");
    READ_SIGMA_DATA(1);
    EXPECT_EQ(table(1), (P{{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.5f}}));
    EXPECT_TRUE(prepared.empty());
}

TEST_F(Table, ConvertedNamesUseTheSampleCodes) {
    EXPECT_EQ(converted_table_name(1, 2, 3), "x010203.dat");
    // Each number takes two characters. For 123 the twelve tens become the letter c, followed by
    // 3, so the name keeps its length.
    EXPECT_EQ(converted_table_name(123, 10, 99), "xc31099.dat");
}

}  // namespace
}  // namespace qvr
