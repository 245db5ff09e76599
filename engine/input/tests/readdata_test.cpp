/*
 * Checks READDATA, which loads measured spectra, by writing small geometry and data files and
 * comparing the arrays and console text it leaves behind. A test sizes the channels first, through
 * prepare or, for a single geometry, one; it then sets flags such as pile_type or ds_flag, and
 * only then calls READDATA. Results sit in shared arrays indexed from 1, with data and back as
 * (channel, geometry) but e0_nrp as (geometry, channel). Loops set their geometry up again for
 * each case, and clear the console where its text is compared.
 */
#include "engine/input/readdata.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/tests/readdata_fixture.hpp"

namespace qvr {
namespace {

using testing::lines;
using testing::numbers;
using testing::ramp;
using ReadData = testing::ReadDataTest;

// A raw TESK file of 512 zero channels with the given header lines.
std::string tesk_with(const std::string& head) {
    // Each row is a leading 0000000 followed by ten zeros, so 52 rows give 520 values after the
    // first column, enough to fill 512 channels.
    std::string s = head + "-\n";
    for (int j = 0; j < 52; ++j) s += "0000000 0 0 0 0 0 0 0 0 0 0\n";
    return s;
}

TEST_F(ReadData, LiveAndRealTimeRules) {
    // The messages print the file name in a field of 30: 8 characters and 22 blanks.
    const std::string name30 = "run1.dat" + std::string(22, ' ');
    const std::string problem = " File " + name30 + " has a problem with real/livetime\n";
    const std::string dead = " File " + name30 + " has too much deadtime\n";
    struct Case {
        std::string name;
        std::string format;
        std::string text;
        std::int32_t pile;
        float live, real;
        std::string message;
    };
    // With pile-up method 0, a live time above the real time, or far below it as in 20 of 100,
    // clears both times and prints a message. A negative live time or an absent real time passes
    // silently. In format 6 a second channel below the first, 80 after 90, loses only the real
    // time, while code 0 rejects the same pair.
    const std::vector<Case> cases = {
        {"90/100 kept", "1", tesk_with("Ltime 90\nRTime 100\n"), 0, 90.0f, 100.0f, ""},
        {"20/100", "1", tesk_with("Ltime 20\nRTime 100\n"), 0, 0.0f, 0.0f, dead},
        {"100/90", "1", tesk_with("Ltime 100\nRTime 90\n"), 0, 0.0f, 0.0f, problem},
        {"negative live time kept", "1", tesk_with("Ltime -5\nRTime 100\n"), 0, -5.0f, 100.0f, ""},
        {"live time without real time kept", "1", tesk_with("Ltime 50\n"), 0, 50.0f, 0.0f, ""},
        {"pile-up method 1: no check", "1", tesk_with("Ltime 20\nRTime 100\n"), 1, 20.0f, 100.0f,
         ""},
        {"channel 1 = 0", "6", numbers(1024, 1, 0), 0, 0.0f, 0.0f, problem},
        {"channels 1 and 2", "6", "90\n100\n" + numbers(1022, 1), 0, 90.0f, 100.0f, ""},
        {"channel 2 below channel 1", "6", "90\n80\n" + numbers(1022, 1), 0, 90.0f, 0.0f, ""},
        // A layout that takes its times from channels 1 and 2 itself takes them as they are.
        {"code 0: channel 2 below channel 1", "0", "90\n80\n" + numbers(510, 1), 0, 0.0f, 0.0f,
         problem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(1);
        allnames(1, 1) = "run1.dat";
        write("g.geo", c.format + "\n");
        write("run1.dat", c.text);
        prepare();
        pile_type(1) = c.pile;
        pilupfct(1) = 5.0e-6f;
        clear_console();
        READDATA();
        EXPECT_FLOAT_EQ(livetime(1), c.live);
        EXPECT_FLOAT_EQ(realtime(1), c.real);
        EXPECT_EQ(console_text(), c.message);
        // The factor starts at 5.0e-6 so that its clearing shows: a rejected pair of times also
        // sets it to zero, and an accepted pair leaves it alone.
        EXPECT_FLOAT_EQ(pilupfct(1), c.message.empty() ? 5.0e-6f : 0.0f);
    }
}

TEST_F(ReadData, CompressionSumsAndMeans) {
    maxchannels = 1024;
    // 4096 channels into 1024: sums of four.
    one("35", numbers(4096, 1));
    pile_type(1) = 1;
    READDATA();
    ASSERT_EQ(nchcompr(1), 1024);
    // Working channel i sums file channels 4i - 3 to 4i, which is 16i - 6: 1 + 2 + 3 + 4 = 10 for
    // the first, 16378 for channel 1024.
    for (std::int32_t i : {1, 2, 512, 1024}) EXPECT_FLOAT_EQ(data(i, 1), 16.0f * i - 6.0f) << i;

    // The same counts as an NRP point list: means of four counts and of four beam energies.
    std::string pairs;
    for (int j = 1; j <= 4096; ++j)
        pairs += std::to_string(1000 + j) + " " + std::to_string(j) + "\n";
    one("32 1024", pairs);
    READDATA();
    ASSERT_EQ(nchcompr(1), 1024);
    for (std::int32_t i : {1, 2, 512, 1024}) {
        EXPECT_FLOAT_EQ(data(i, 1), (16.0f * i - 6.0f) / 4.0f) << i;
        // Energies are averaged over the same four points as the counts, so a count stays matched
        // to its energy: 1002.5 for the first channel.
        EXPECT_FLOAT_EQ(e0_nrp(1, i), 1000.0f + (16.0f * i - 6.0f) / 4.0f) << i;
    }
    // The largest beam energy is that of the raw points, 1000 + 4096, and not the last mean of
    // 5094.5.
    EXPECT_FLOAT_EQ(emaxnrp(1), 5096.0f);

    // 3000 into 1024: two channels each, channels 2049 to 3000 unused.
    one("35", numbers(3000, 1));
    // 3000 / 1024 = 2.93 is rounded down to a factor of 2, so the 1024 sums use 2048 file
    // channels.
    READDATA();
    ASSERT_EQ(nchcompr(1), 1024);
    EXPECT_FLOAT_EQ(data(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(data(1024, 1), 2047.0f + 2048.0f);

    // Equal counts: a copy, no division even for NRP.
    pairs.clear();
    for (int j = 1; j <= 500; ++j) pairs += std::to_string(j) + " " + std::to_string(3 * j) + "\n";
    one("32", pairs);
    READDATA();
    ASSERT_EQ(nchcompr(1), 500);
    for (std::int32_t i : {1, 250, 500}) EXPECT_FLOAT_EQ(data(i, 1), 3.0f * i);
}

TEST_F(ReadData, OpenPairsSizedByThePass) {
    maxchannels = 1024;
    std::string pairs;
    for (int j = 1; j <= 3000; ++j) pairs += std::to_string(j) + " " + std::to_string(5 * j) + "\n";
    one("12", numbers(2000, 2));  // 1000 pairs: (1, 2), (3, 4), ...
    pile_type(1) = 1;
    READDATA();
    // The channel count is the number of pairs found in the file, not of numbers, and 1000 fits
    // under the limit of 1024 without compression.
    EXPECT_EQ(nch_original(1), 1000);
    ASSERT_EQ(nchcompr(1), 1000);
    for (std::int32_t i : {1, 500, 1000}) EXPECT_FLOAT_EQ(data(i, 1), 2.0f * i);

    one("12", pairs);
    READDATA();
    EXPECT_EQ(nch_original(1), 3000);
    ASSERT_EQ(nchcompr(1), 1024);
    EXPECT_FLOAT_EQ(xcmprfct(1), 2.0f);
    EXPECT_FLOAT_EQ(data(1, 1), 5.0f + 10.0f);
    EXPECT_FLOAT_EQ(data(1024, 1), 5.0f * (2047 + 2048));
}

TEST_F(ReadData, FileThatShrankAfterThePassGivesZerosNotNaN) {
    maxchannels = 1024;
    std::string pairs;
    for (int j = 1; j <= 600; ++j) pairs += std::to_string(j) + " 8\n";
    for (const std::string format : {"35", "32"}) {
        SCOPED_TRACE(format);
        one(format, format == "35" ? numbers(600, 1) : pairs);
        ASSERT_EQ(nchcompr(1), 600);
        // The arrays are already sized for 600 channels when the file is replaced by one of 300.
        // In whole numbers 300 / 600 gives 0 file channels per working channel, so sums are empty
        // and a mean for format 32 would be 0 / 0.
        write("d1.dat", format == "35" ? numbers(300, 1) : numbers(600, 2));
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(nch_original(1), 300);
        // Even channels the shorter file still holds must be zero. NaN compares unequal to 0, so
        // it would fail here.
        for (std::int32_t i : {1, 300, 600}) EXPECT_EQ(data(i, 1), 0.0f) << i;
    }
}

TEST_F(ReadData, SimsLogarithms) {
    const std::vector<float> values = {4.0f, 0.0f, 1.0f, 100.0f, 0.5f};
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k)
        text += std::to_string(10 * (k + 1)) + " " + std::to_string(values[k]) + "\n";
    for (const char* code : {"33", "34"}) {
        SCOPED_TRACE(code);
        one(code, text);
        pile_type(1) = 1;
        READDATA();
        const bool logs = std::string(code) == "33";
        for (std::size_t k = 0; k < values.size(); ++k) {
            const auto i = static_cast<std::int32_t>(k + 1);
            const bool zero = values[k] == 0.0f;
            // Code 33 stores natural logarithms and code 34 the values as read. Under 33 a zero
            // stays zero and raises the flag, which tells it apart from a count of 1, whose
            // logarithm is also 0.
            EXPECT_EQ(sims_log_underflow_flag(i, 1), logs && zero) << i;
            const float want = logs && !zero ? std::log(values[k]) : values[k];
            EXPECT_FLOAT_EQ(data(i, 1), want) << i;
        }
    }
}

TEST_F(ReadData, BackgroundFiles) {
    // The names without their blanks, each in a field of 20 (right-aligned, as every A field).
    const std::string missing = " Problem with background file " + std::string(14, ' ') +
                                "bg.dat in geometry " + std::string(15, ' ') +
                                "g.geo Background is zero\n";
    struct Case {
        std::string name;
        const char* text;  // null: no file
        float corr;
        bool ds;
        std::vector<float> back;
        std::string message;
    };
    // The spectrum has four channels, so four pairs are needed. A pair may run over several lines,
    // but what follows it on its last line is lost: after 2 20 the pair 3 30 is skipped and 4 40
    // comes next. A short or unreadable file zeroes the whole background, including the pairs
    // already read.
    const std::vector<Case> cases = {
        {"four pairs doubled", "1 10\n2 20\n3 30\n4 40\n", 2.0f, true, {20, 40, 60, 80}, ""},
        {"pairs over lines, rest of a line dropped",
         "1\n10\n\n2 20, 3 30\n4 40 5 50\n6 50\n",
         1.0f,
         false,
         {10, 20, 40, 50},
         ""},
        {"kept as read", "1 10\n2 20\n3 30\n4 40\n", 1.0f, false, {10, 20, 30, 40}, ""},
        {"short", "1 10\n2 20\n3 30\n", 2.0f, true, {0, 0, 0, 0}, missing},
        {"not numeric", "1 10\nx\n", 2.0f, false, {0, 0, 0, 0}, missing},
        {"missing", nullptr, 2.0f, true, {0, 0, 0, 0}, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        one("35", "90\n100\n7\n8\n");
        // The cases share a directory, so a file left by the previous case would hide the missing
        // one.
        std::filesystem::remove(dir_ / "bg.dat");
        if (c.text) write("bg.dat", c.text);
        ds_f_flag(1) = true;
        ds_file(1) = "  bg.dat";
        ds_corr(1) = c.corr;
        ds_flag(1) = c.ds;
        // The fill of -1 shows whether back_ds was written: it must receive the scaled background
        // only when ds_flag is set.
        back_ds.fill(-1.0f);
        clear_console();
        READDATA();
        const std::vector<float>& want = c.back;
        for (std::int32_t i = 1; i <= 4; ++i) {
            EXPECT_FLOAT_EQ(back(i, 1), want[static_cast<std::size_t>(i - 1)]) << i;
            EXPECT_FLOAT_EQ(back_ds(i, 1), c.ds ? back(i, 1) : -1.0f) << i;
        }
        EXPECT_EQ(console_text(), c.message);
        // Trying to read a missing background must not create the file.
        EXPECT_FALSE(c.text == nullptr && std::filesystem::exists(dir_ / "bg.dat"));
    }
}

TEST_F(ReadData, RegionOfInterestChosenByTheEngine) {
    struct Case {
        std::string counts;
        std::int32_t run;
        std::int32_t first, last;
        std::string message;
    };
    // The search starts at channel 3, so the counts 9 9 in channels 1 and 2 are passed over. A
    // file of only two channels therefore gives the empty window 3 to 2. Run type 0 finds the same
    // window but prints nothing.
    const std::vector<Case> cases = {
        {"0 0 5 0 3 0", 1, 3, 5, " g.geo ROI defined by QVR:     3     5\n"},
        {"9 9 1 2 2 0 1", 1, 3, 7, " g.geo ROI defined by QVR:     3     7\n"},
        {"0 0 0 3 0 0 2.5 1", 2, 4, 7, " g.geo ROI defined by QVR:     4     7\n"},
        {"0 0 5 0 3 0", 0, 3, 5, ""},
        {"50 50", 1, 3, 2, " g.geo ROI defined by QVR:     3     2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        std::string column = c.counts + "\n";
        // The counts are listed on one line for reading; the file needs one per line.
        std::replace(column.begin(), column.end(), ' ', '\n');
        one("35", column);
        geoname(1, 1) = "  g.geo";
        define_roi(1) = true;
        pile_type(1) = 1;
        runtype = c.run;
        clear_console();
        READDATA();
        EXPECT_EQ(nrois(1), 1);
        EXPECT_EQ(xini(1, 1), c.first);
        EXPECT_EQ(xfin(1, 1), c.last);
        EXPECT_EQ(console_text(), c.message);
    }
}

TEST_F(ReadData, ChangparOnceAfterTheLastGeometryAndRepeatableState) {
    fresh(3);
    const std::string a = numbers(1024, 1);
    const std::string b = "1000 5\n1010 9\n1020 3\n";
    const std::string c = "90\n100\n" + numbers(510, 1, 3);
    geometry(1, "6", &a);
    geometry(2, "32", &b);
    geometry(3, "0", &c);
    prepare();
    ds_f_flag(3) = true;
    ds_file(3) = "bg3.dat";
    ds_corr(3) = 1.0f;
    write("bg3.dat", numbers(1024, 2));
    define_roi(1) = true;
    READDATA();
    EXPECT_EQ(changpar_calls, 1);
    // changpar runs once per READDATA, not once per geometry, and sees 4, one past the last of the
    // three geometries.
    EXPECT_EQ(changpar_iong, 4);
    const auto copy = [] { return std::vector<FArray<float, 2>>{dataorig, data, back, e0_nrp}; };
    const auto first = copy();
    const std::vector<float> times = {livetime(1), realtime(1), livetime(3), realtime(3)};
    EXPECT_FLOAT_EQ(data(3, 2), 3.0f);
    EXPECT_FLOAT_EQ(e0_nrp(2, 2), 1010.0f);
    EXPECT_FLOAT_EQ(back(512, 3), 1024.0f);

    // A second read over the filled arrays must give identical values, so nothing may be added to
    // what the first read left.
    READDATA();
    EXPECT_EQ(changpar_calls, 2);
    const auto second = copy();
    for (std::size_t k = 0; k < first.size(); ++k) {
        const auto& x = first[k];
        const auto& y = second[k];
        ASSERT_EQ(x.size(1), y.size(1));
        ASSERT_EQ(x.size(2), y.size(2));
        for (FIndex j = x.lbound(2); j <= x.ubound(2); ++j)
            for (FIndex i = x.lbound(1); i <= x.ubound(1); ++i)
                ASSERT_EQ(x(i, j), y(i, j)) << k << " " << i << " " << j;
    }
    EXPECT_EQ(times, (std::vector<float>{livetime(1), realtime(1), livetime(3), realtime(3)}));
}

TEST_F(ReadData, ShippedChangparClampsTheAllowedChanges) {
    one("35", "1\n2\n");
    // This test needs the real changpar rather than the fixture's call counter: it cuts the
    // allowed change of 0.8 to 0.5.
    restore_changpar_entry();
    chpar(1, 1) = 0.8f;
    READDATA();
    EXPECT_EQ(chpar(1, 1), 0.5f);
}

}  // namespace
}  // namespace qvr
