/*
 * Checks the counting pass, GET_NCH_ORIGINAL, and the beam energy pass that follows it,
 * GET_E0_NRP. A test writes a geometry file, whose format line holds a code and perhaps an asked
 * channel count, and usually a data file, then runs the pass and reads the results from shared
 * arrays indexed from 1 by geometry. The order matters for point lists: the counting pass sets
 * nnrp_e0, e0_nrp is allocated with that size, and only then can GET_E0_NRP fill it. Messages are
 * compared as whole console text, so their column widths count too.
 */
#include "engine/input/channels.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/tests/geo_fixture.hpp"

namespace qvr {
namespace {

using testing::GeoTest;
using Channels = GeoTest;

// A single-column data file of n numbers (format 35 counts them).
std::string column(std::int32_t n) {
    std::string s;
    for (std::int32_t i = 1; i <= n; ++i) s += std::to_string(i) + "\n";
    return s;
}

// Gives n lines from "1001 5" on, for the point list formats; n = 0 gives an empty text, which
// stands for a list without points.
std::string pairs(std::int32_t n) {
    std::string s;
    for (std::int32_t i = 1; i <= n; ++i) s += std::to_string(1000 + i) + " " + "5\n";
    return s;
}

constexpr const char* g20 = "g.geo               ";  // the geometry name in 20 columns

TEST_F(Channels, CompressionOfTheWorkingAxis) {
    struct Case {
        std::string format_line;
        std::int32_t file_points;
        std::int32_t max;
        std::int32_t nchcompr;
        float factor;
        std::int32_t asked_after;
        std::string message;
    };
    const std::string pow2 =
        std::string("Channels in geometry ") + g20 + " were corrected to smaller power of 2:";
    // An asked count takes the place of maxchannels even when it is larger: "35 2048" gives 2048
    // channels against a maximum of 1024. It is first moved to a power of 2 (955 becomes 512, 956
    // becomes 1024) or cut to the points in the file (5000 becomes 4096), and a negative one is
    // ignored. The factor is a whole number, so 3000 points against 1024 give 2, not 2.93. Code 32
    // is limited in count but keeps factor 1.
    const std::vector<Case> cases = {
        {"35", 4096, 1024, 1024, 4.0f, 0, ""},
        {"35", 3000, 1024, 1024, 2.0f, 0, ""},
        {"35", 1000, 1024, 1000, 1.0f, 0, ""},
        {"32", 5000, 2048, 2048, 1.0f, 0, ""},
        {"35 1000", 4096, 1024, 1024, 4.0f, 1024, pow2 + " 1024\n"},
        {"35 1000", 1000, 1024, 1000, 1.0f, 1024, pow2 + " 1024\n"},
        {"35 5000", 4096, 1024, 4096, 1.0f, 4096,
         std::string(" Too many channels in geometry ") + g20 + " were corrected to  4096\n"},
        {"35 955", 4096, 1024, 512, 8.0f, 512, pow2 + "  512\n"},
        {"35 956", 4096, 1024, 1024, 4.0f, 1024, pow2 + " 1024\n"},
        {"35 1024", 4096, 1024, 1024, 4.0f, 1024, ""},
        {"35 2048", 4096, 1024, 2048, 2.0f, 2048, ""},
        {"32 1024", 4096, 1024, 1024, 1.0f, 1024, ""},
        {"35 -5", 4096, 1024, 1024, 4.0f, -5, ""},
        {"35 100", 0, 1024, 0, 1.0f, 0,
         std::string(" Too many channels in geometry ") + g20 + " were corrected to     0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format_line + " / " + std::to_string(c.file_points));
        allocate(1);
        nch_original(1) = 0;
        clear_console();
        maxchannels = c.max;
        write("g.geo", c.format_line + "\n100 900\n");
        // The second character of the format line tells 32 from 35, so a new case needs a
        // two-digit code, and one ending in 2 gets pairs.
        write("d1.dat", c.format_line[1] == '2' ? pairs(c.file_points) : column(c.file_points));
        GET_NCH_ORIGINAL();
        EXPECT_EQ(nch_original(1), c.file_points);
        EXPECT_EQ(nchcompr(1), c.nchcompr);
        EXPECT_FLOAT_EQ(xcmprfct(1), c.factor);
        EXPECT_EQ(nchcompr_original(1), c.asked_after);
        EXPECT_EQ(console_text(), c.message);
        EXPECT_EQ(nchcompr_max, c.nchcompr);
        EXPECT_EQ(nch_original_max, c.file_points);
        // The shared counter iong is left one past the last geometry, so a single geometry leaves
        // 2.
        EXPECT_EQ(iong, 2);
    }
}

TEST_F(Channels, FixedCountsByFormat) {
    struct Case {
        std::int32_t code, channels;
    };
    // For these codes the count follows from the code alone; the loop writes no data file.
    const std::vector<Case> cases = {{0, 512},   {3, 512},   {6, 1024}, {15, 1024},  {9, 256},
                                     {11, 2048}, {25, 2048}, {20, 128}, {31, 32768}, {36, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        allocate(1);
        nch_original(1) = 0;
        // Equal to the largest count in the table, that of code 31, so no case is compressed and
        // nchcompr must equal nch_original.
        maxchannels = 32768;
        write("g.geo", std::to_string(c.code) + "\n");
        GET_NCH_ORIGINAL();
        EXPECT_EQ(fmtcode(1), c.code);
        EXPECT_EQ(nch_original(1), c.channels);
        EXPECT_EQ(nchcompr(1), c.channels);
    }
}

TEST_F(Channels, CountedFormats) {
    std::string tesk = "header\nLtime 90\n---------\n";
    // 103 lines of ten counts hold 1030 numbers, which round down to 1024 channels.
    for (int i = 0; i < 103; ++i) tesk += "0000000 1 2 3 4 5 6 7 8 9 10\n";
    std::string pairs12;
    for (int i = 0; i < 700; ++i) pairs12 += std::to_string(i) + " 3\n";
    // The text line ends the count at 700, so the good pair after it must not raise it to 701.
    pairs12 += "end\n1 2\n";
    struct Case {
        std::string name;
        std::int32_t code;
        std::string data;
        std::int32_t channels;
    };
    // In the last case the reads take 1, 4 and 6: the rest of each line is dropped, the blank line
    // is passed over, and y ends the count before 7 is reached. A TESK file needs its dash line,
    // since without one no data line is counted.
    const std::vector<Case> cases = {
        {"TESK with 103 data lines", 1, tesk, 1024},
        {"TESK without a dash line", 1, "header\n1 2 3\n", 0},
        {"TESK data file missing", 1, "", 0},
        {"pairs up to a text line", 12, pairs12, 700},
        {"one number a read, the rest of its line dropped", 35, "1 2 3\n\n4,5\n6 x\ny\n7\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        allocate(1);
        nch_original(1) = 0;
        write("g.geo", std::to_string(c.code) + "\n");
        // An earlier case leaves its data file behind, so it is removed to make the missing file
        // case real.
        std::filesystem::remove(dir_ / "d1.dat");
        if (!c.data.empty()) write("d1.dat", c.data);
        GET_NCH_ORIGINAL();
        EXPECT_EQ(nch_original(1), c.channels);
        // Counting a missing file must not create an empty one.
        EXPECT_EQ(std::filesystem::exists(dir_ / "d1.dat"), !c.data.empty());
    }
}

TEST_F(Channels, FormatsWithoutChannels) {
    write("g.geo", "17\n");
    nch_original(1) = 0;
    GET_NCH_ORIGINAL();
    EXPECT_EQ(console_text(), " Format 17 - PNL binary - not implemented\n");
    EXPECT_EQ(nch_original(1), 0);
    EXPECT_EQ(nchcompr(1), 0);
    EXPECT_FLOAT_EQ(xcmprfct(1), 1.0f);

    for (std::int32_t code : {26, 28}) {
        allocate(1);
        // Codes 26 and 28 must end with no channels and factor 1 even though 512 channels are
        // asked for.
        nchcompr_original(1) = 512;
        write("g.geo", std::to_string(code) + " 512\n");
        GET_NCH_ORIGINAL();
        EXPECT_EQ(nch_original(1), 0);
        EXPECT_EQ(nchcompr(1), 0);
        EXPECT_FLOAT_EQ(xcmprfct(1), 1.0f);
    }
}

TEST_F(Channels, Format4Times) {
    const std::string dead =
        " dead time larger than 75%, algorithms for pileup not valid, will not calculate\n";
    struct Case {
        std::string first_line;
        float live, real;
        std::string message;
    };
    // With the dead time taken as (real - live) / real, 40 of 100 is 60% and passes, while 20 of
    // 100 is 80% and sets both times to 0. A negative real time lands in the same branch: (-5 -
    // 10) / -5 = 3. A live time above the real one, or text, also gives zeros but no message.
    const std::vector<Case> cases = {
        {"90 100", 90.0f, 100.0f, ""}, {"40 100", 40.0f, 100.0f, ""}, {"20 100", 0.0f, 0.0f, dead},
        {"100 90", 0.0f, 0.0f, ""},    {"10 -5", 0.0f, 0.0f, dead},   {"abc", 0.0f, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        allocate(1);
        clear_console();
        write("g.geo", "4\n");
        write("d1.dat", c.first_line + "\n1 2 3 4 5 6 7 8\n");
        GET_NCH_ORIGINAL();
        EXPECT_EQ(nch_original(1), 1024);
        EXPECT_FLOAT_EQ(livetime(1), c.live);
        EXPECT_FLOAT_EQ(realtime(1), c.real);
        EXPECT_EQ(console_text(), c.message);
    }
}

TEST_F(Channels, FormatLineAfterTheReadgeoLine) {
    struct Case {
        std::string text;
        std::int32_t code, asked;
    };
    // The readgeo line is skipped only as a whole word, in any case and after leading blanks. A
    // format line that does not start with a number, or is blank or absent, falls back to code 4
    // and asks for nothing, so the 512 in "abc 512" is lost. A code of 0 that was really read
    // stays 0.
    const std::vector<Case> cases = {
        {"readgeo x.geo\n15 512\n", 15, 512},
        {"ReadGeo x.geo\n15 512\n", 15, 512},
        {"  READGEO x.geo\n15 512\n", 15, 512},
        {"readgeox\n", 4, 0},
        {"abc 512\n", 4, 0},
        {"15 abc\n", 15, 0},
        {"\n15\n", 4, 0},
        {"readgeo x.geo\n", 4, 0},
        {"0\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        allocate(1);
        nchcompr_original(1) = 0;
        maxchannels = 32768;
        write("g.geo", c.text);
        // The fallback code 4 takes its times from the first line of the data file, so that line
        // holds a usable pair.
        write("d1.dat", "90 100\n");
        GET_NCH_ORIGINAL();
        EXPECT_EQ(fmtcode(1), c.code);
        EXPECT_EQ(nchcompr_original(1), c.asked);
    }
}

TEST_F(Channels, MissingGeometryFileIsReportedAndSkipped) {
    // A marker no case would count: it must survive, because a geometry without its file is
    // skipped with its entries untouched.
    nch_original(1) = 77;
    GET_NCH_ORIGINAL();
    EXPECT_EQ(console_text(),
              std::string(" Problem with geometry file ") + g20 + " number  1 of sample  1\n");
    EXPECT_EQ(nch_original(1), 77);
    EXPECT_EQ(namedata(1), "d1.dat");
}

TEST_F(Channels, NrpAndSimsNumberingAndPointCounts) {
    allocate(5);
    // Codes 32 and 33 share one numbering while code 4 gets 0, so the five geometries point to 0,
    // 1, 2, 0, 3. nnrp_e0 is the longest list, 45, and not the sum 87, as it sizes one row per
    // geometry.
    const std::vector<std::string> codes = {"4", "32", "32", "4", "33"};
    const std::vector<std::int32_t> points = {0, 30, 45, 0, 12};
    for (std::int32_t g = 1; g <= 5; ++g) {
        write(std::string(trim(geoname(1, g).str())), codes[g - 1] + "\n");
        write("d" + std::to_string(g) + ".dat",
              points[g - 1] > 0 ? pairs(points[g - 1]) + "end\n" : "90 100\n");
        pointer_nrp_iong(g) = 0;
    }
    GET_NCH_ORIGINAL();
    const std::vector<std::int32_t> pointer = {0, 1, 2, 0, 3};
    for (std::int32_t g = 1; g <= 5; ++g) EXPECT_EQ(pointer_nrp_iong(g), pointer[g - 1]) << g;
    EXPECT_EQ(nnrp_geom, 3);
    EXPECT_EQ(nnrp_e0, 45);
    EXPECT_TRUE(nrpflag(2) && nrpflag(3));
    EXPECT_TRUE(simsflag(5));
    EXPECT_FALSE(nrpflag(5) || simsflag(1));
    EXPECT_EQ(nch_original(3), 45);
    // The largest count over all geometries comes from the fixed 1024 of code 4, not from a point
    // list.
    EXPECT_EQ(nch_original_max, 1024);

    // A second pass numbers them from 1 again.
    GET_NCH_ORIGINAL();
    EXPECT_EQ(nnrp_geom, 3);
    EXPECT_EQ(pointer_nrp_iong(5), 3);
}

TEST_F(Channels, BeamEnergiesOfNrpPointLists) {
    allocate(2);
    write("g.geo", "4\n");
    write("g2.geo", "32\n");
    write("d1.dat", "90 100\n");
    // The blank line is not a point, and the highest energy is not the last one, so emaxnrp must
    // come from a comparison over the list.
    write("d2.dat", "1000 5\n1200 6\n\n1100 7\n");
    GET_NCH_ORIGINAL();
    ASSERT_EQ(nnrp_e0, 3);
    // Sized by the count just made; allocating before GET_NCH_ORIGINAL would use a stale nnrp_e0.
    e0_nrp.allocate(2, nnrp_e0);
    GET_E0_NRP();
    EXPECT_FLOAT_EQ(e0_nrp(2, 1), 1000.0f);
    EXPECT_FLOAT_EQ(e0_nrp(2, 2), 1200.0f);
    EXPECT_FLOAT_EQ(e0_nrp(2, 3), 1100.0f);
    EXPECT_FLOAT_EQ(emaxnrp(2), 1200.0f);
    EXPECT_FLOAT_EQ(emaxnrp(1), 0.0f);
}

TEST_F(Channels, NrpPointListsThatGiveNoBeamEnergy) {
    write("g.geo", "32\n");
    write("d1.dat", "text\n");
    GET_NCH_ORIGINAL();
    // One column is allocated by hand because the list holds no point to size the array by.
    e0_nrp.allocate(1, 1);
    EXPECT_EQ(stop_text([] { GET_E0_NRP(); }),
              " NRP data file d1.dat of geometry g.geo holds no data");

    // The file lost points after it was counted.
    e0_nrp.deallocate();
    write("d1.dat", "1000 5\n1200 6\n");
    GET_NCH_ORIGINAL();
    e0_nrp.allocate(1, nnrp_e0);
    write("d1.dat", "1000 5\nx\n");
    const std::string text = stop_text([] { GET_E0_NRP(); });
    EXPECT_NE(text.find(" Read error in file "), std::string::npos) << text;
    EXPECT_NE(text.find("line 2: x"), std::string::npos) << text;
}

TEST_F(Channels, ReadgeoWordInAnyCase) {
    for (const char* w : {"readgeo", "READGEO", "Readgeo", "ReadGeo", "rEADGEO"}) {
        EXPECT_TRUE(is_readgeo_word(w)) << w;
    }
    for (const char* w : {"readgeo2", "readge", "", "read geo"}) {
        EXPECT_FALSE(is_readgeo_word(w)) << w;
    }
}

}  // namespace
}  // namespace qvr
