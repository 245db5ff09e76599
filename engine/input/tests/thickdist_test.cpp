/*
 * Checks how a layer's roughness distribution file becomes a table of thickness and weight pairs.
 * Most tests put a file in the working folder, name it in file_roughdist and call READ_ROUGHDIST,
 * which parses the records and, unless they are a ready table, has NORMALISE_SEGMENTS_ROUGHDIST
 * scale, cut, merge and, in mode n, centre them. Results are then read from the global engine
 * arrays for one layer, so the set-up must have run first. Refused input is recognised by a stop
 * with an empty text together with the message written to the captured console.
 */
#include "engine/input/thickdist.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/tests/prf_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using Point = std::pair<float, float>;  // thickness, weight
using Table = std::vector<Point>;

// Fixture for one layer's distribution. Tests loop over several files on the same layer, which
// works because READ_ROUGHDIST resets that layer's point count, table, segment count and delta
// count before it opens the file.
class Thickdist : public testing::PrfTest {
  public:
    void SetUp() override {
        PrfTest::SetUp();
        // Files in nm are converted with DENS(layer) divided by the sum of the layer's amounts,
        // and a sum of 0 is refused. These two amounts keep that divisor above 0.
        molamnt(1, layer) = 1.0f;
        molamnt(2, layer) = 1.0f;
    }

    // Reads the named fixture for the layer.
    void read_fixture(const std::string& name) {
        fixture(name);
        file_roughdist(layer) = name;
        READ_ROUGHDIST(layer);
    }

    // Copies the rows in stored order, which is not sorted by thickness: delta points come first,
    // then the segments in file order. A merged point stays in the row of the first of its group
    // in the sorted order. Rows past npts_gamma are not part of the distribution and are left out.
    Table table() const {
        Table t;
        for (std::int32_t k = 1; k <= npts_gamma(layer); ++k) {
            t.emplace_back(thick_lay_roughdist(layer, k), p_thick_lay_roughdist(layer, k));
        }
        return t;
    }

    // Reads `text` as the layer's file "dist.txt": it must stop with an empty text after
    // writing `message` as the console's next line.
    void expect_refused(const char* text, const std::string& message) {
        write("dist.txt", text);
        file_roughdist(layer) = "dist.txt";
        // The console text grows over the whole test, so its length is noted before the read.
        // Comparing only what follows keeps an earlier case's message from matching, and the exact
        // comparison also fails on extra output.
        const std::size_t before = console_text().size();
        EXPECT_EQ(stop_text([&] { READ_ROUGHDIST(layer); }), "");
        EXPECT_EQ(console_text().substr(before), message + "\n");
    }

    static float weight_sum(const Table& t) {
        float s = 0.0f;
        for (const Point& p : t) s += p.second;
        return s;
    }

    static constexpr std::int32_t layer = 3;
};

// Compares row by row, so the order matters as well as the values. A size mismatch leaves this
// helper before the loop can index past the shorter table, but the calling test carries on after
// it.
void expect_table(const Table& got, const Table& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k].first, want[k].first, 1e-3f);
        EXPECT_NEAR(got[k].second, want[k].second, 1e-5f);
    }
}

// A uniform segment 100 .. 300 with a step of 10: 21 points, interior weights 0.05.
Table uniform_segment(float shift) {
    Table t;
    for (int i = 0; i <= 20; ++i) {
        // A level density over a width of 200 is 1/200, so a step of 10 carries 0.05 and each end
        // half of that. The total is 19 * 0.05 + 2 * 0.025 = 1.
        const float w = (i == 0 || i == 20) ? 0.025f : 0.05f;
        t.emplace_back(100.0f + 10.0f * static_cast<float>(i) - shift, w);
    }
    return t;
}

TEST_F(Thickdist, SegmentIsCutIntoStepsOfTheFinestDepthStepAndCentred) {
    // The finest step of the two spectra is 10.
    read_fixture("segment.txt");
    // Mode n subtracts the weighted mean, here 200, from each thickness, so the table runs from
    // -100 to 100.
    expect_table(table(), uniform_segment(200.0f));
    EXPECT_NEAR(weight_sum(table()), 1.0f, 1e-5f);
    EXPECT_EQ(mode_roughdist(layer).str(), "n");
    EXPECT_EQ(units_roughdist(layer).trimmed(), "1e15at/cm2");
    EXPECT_EQ(nsegment_roughdist(layer), 1);
    EXPECT_TRUE(roughness_flag_roughdist(layer));
    EXPECT_TRUE(roughness_recursive(layer));
}

TEST_F(Thickdist, OtherModesAreNotCentredAndTheModeLineFoldsCase) {
    read_fixture("segment_plain.txt");
    EXPECT_EQ(mode_roughdist(layer).str(), "a");
    // Only mode n is centred; any other letter leaves the thicknesses at 100 to 300.
    expect_table(table(), uniform_segment(0.0f));
}

TEST_F(Thickdist, DeltaPointsSegmentsAndMerging) {
    struct Case {
        const char* file;
        Table want;
    };
    // The merge limit scales with thickness. At 100 and 100.01 it is 5e-6 * 200.01, about 0.001,
    // which is less than the gap of 0.01, so both points stay. The narrow segment has 5 / 10
    // truncated to 0 steps, and the lower bound of two points then gives its ends.
    const Case cases[] = {
        {"deltas.txt", {{100.0f, 0.5f}, {200.0f, 0.5f}}},
        // Closer than 5e-6 of their sum: one point with both weights.
        {"merge_close.txt", {{100.0f, 1.0f}}},
        {"merge_apart.txt", {{100.0f, 0.5f}, {100.01f, 0.5f}}},
        // A genuine point at thickness 0 survives the merge of two others.
        {"merge_zero.txt", {{0.0f, 0.5f}, {100.0f, 0.5f}}},
        // Below the step of 10: the segment keeps its two ends.
        {"narrow_segment.txt", {{100.0f, 0.5f}, {105.0f, 0.5f}}},
        // Read as given, weights scaled to sum 1, never centred.
        {"table.txt", {{100.0f, 0.25f}, {200.0f, 0.75f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        read_fixture(c.file);
        expect_table(table(), c.want);
    }
}

TEST_F(Thickdist, SegmentCarriesTheWeightTheDeltaPointsLeave) {
    read_fixture("segment_deltas.txt");
    const Table t = table();
    // Two delta points, then the 200 / 10 + 1 = 21 points of the segment.
    ASSERT_EQ(t.size(), 23u);
    expect_table({t[0], t[1]}, {{50.0f, 0.1f}, {60.0f, 0.2f}});
    // The deltas hold 0.1 + 0.2, so the segment densities are scaled to an area of 1 - 0.3 = 0.7.
    // The unscaled area is 200 * (1 + 3) / 2 = 400.
    const Table segment(t.begin() + 2, t.end());
    EXPECT_NEAR(weight_sum(segment), 0.7f, 1e-5f);
    // Density rising from 1 to 3 over 100 .. 300, scaled by 0.7 / 400: the ends hold the
    // share of the step beside them that keeps its mean, (2 p_end + p_next) / 6 of the step.
    EXPECT_NEAR(segment.front().second, 0.7f / 400.0f * 10.0f * (2.0f + 1.1f) / 6.0f, 1e-6f);
    // The neighbour of the upper end lies at 290, where the unscaled density is 2.9. The end
    // itself has density 3, doubled to 6 in the formula.
    EXPECT_NEAR(segment.back().second, 0.7f / 400.0f * 10.0f * (6.0f + 2.9f) / 6.0f, 1e-6f);
    EXPECT_NEAR(segment.back().first, 300.0f, 1e-3f);
}

TEST_F(Thickdist, NanometresAreTurnedIntoAtomsByTheLayerDensity) {
    // Two molecules of one sub-molecule with atomic density 4 each, one part of each in the
    // layer: density 8, amounts summing to 2, so 1 nm is 4e15 at/cm2.
    for (std::int32_t m = 1; m <= 2; ++m) {
        // DENS gives 8 for this layer and the amounts add up to 2, so thicknesses are multiplied
        // by 4. The conversion comes before the cutting, so the step of 10 applies to the
        // converted segment: a width of 40 gives 5 points.
        molnsub(m) = 1;
        molsubcomp(m, 1) = 1.0f;
        molatrho(m, 1) = 4.0f;
    }
    read_fixture("nm.txt");
    // Delta 10 nm -> 40; segment 20 .. 30 nm -> 80 .. 120 with the remaining 0.75.
    expect_table(table(), {{40.0f, 0.25f},
                           {80.0f, 0.09375f},
                           {90.0f, 0.1875f},
                           {100.0f, 0.1875f},
                           {110.0f, 0.1875f},
                           {120.0f, 0.09375f}});
}

TEST_F(Thickdist, StepDivisorAndLeastPointCountOfTheModeLine) {
    struct Case {
        const char* file;
        float divisor;
        std::int32_t least;
    };
    // The divisor is clamped to 0.01 to 100 and the least point count to 1 to 100. Both words are
    // looked at only when the mode line has exactly 8 words; a line of any other length keeps the
    // defaults 1 and 2.
    const Case cases[] = {
        {"xdiv_low.txt", 0.01f, 1},
        {"xdiv_six_words.txt", 1.0f, 2},
        {"deltas.txt", 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        read_fixture(c.file);
        EXPECT_FLOAT_EQ(xdmindivide_roughdist(layer), c.divisor);
        EXPECT_EQ(nsegmentmin_roughdist(layer), c.least);
        EXPECT_EQ(units_roughdist(layer).trimmed(), "1e15at/cm2");
    }
}

TEST_F(Thickdist, WideSegmentStaysWithinTheTable) {
    // The step is the smallest over the spectra, so lowering one is enough. A width of 1000 would
    // then need about 1001 points. Widening the step to 1000 / 100 = 10 still gives 101, one too
    // many for 100 rows, so the step is taken again from the room left after the least points of
    // each segment.
    xdmin(1) = 1.0f;
    read_fixture("wide_segment.txt");
    const Table t = table();
    EXPECT_LE(t.size(), 100u);
    EXPECT_GE(t.size(), 90u);
    EXPECT_NEAR(weight_sum(t), 1.0f, 1e-4f);
    // The coarser step must not shorten the segment: the spacing is recomputed as width / (points
    // - 1), so the last point still falls on the far end.
    EXPECT_NEAR(t.front().first, 100.0f, 1e-3f);
    EXPECT_NEAR(t.back().first, 1100.0f, 1e-2f);
}

TEST_F(Thickdist, MoreSegmentsOrPointsThanTheTableHoldsAreRefused) {
    struct Case {
        const char* what;
        std::string text;
    };
    std::string many_segments = "mode a\n";
    // The count is checked as soon as the 51st header is met, before its two records are read.
    for (int s = 0; s < 51; ++s) many_segments += "segment\n100 1\n200 1\n";
    std::string many_deltas = "mode a\n";
    // These weights add up to only 0.51, which without a segment would be reported as a fault of
    // the weights. The message about the file shows that the count is checked first.
    for (int d = 0; d < 51; ++d) many_deltas += "delta\n" + std::to_string(100 + d) + " 0.01\n";
    std::string long_table = "mode a\ndistribution\n";
    for (int k = 0; k < 101; ++k) long_table += std::to_string(100 + k) + " 1\n";
    // 50 segments of at least 2 points each leave no room for 10 delta points.
    std::string crowded = "mode a\n";
    // Each segment needs at least its two ends, so 50 * 2 + 10 = 110 rows are wanted. No step can
    // reduce that, and the room left for steps is negative.
    for (int s = 0; s < 50; ++s) crowded += "segment\n100 1\n200 1\n";
    for (int d = 0; d < 10; ++d) crowded += "delta\n50 0.01\n";
    const Case cases[] = {{"51 segments", many_segments},
                          {"51 delta points", many_deltas},
                          {"101 table pairs", long_table},
                          {"no room left", crowded}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("dist.txt", c.text);
        file_roughdist(layer) = "dist.txt";
        // All cases end in the same message, so the search has to start after the text of the
        // cases before.
        const std::size_t before = console_text().size();
        EXPECT_EQ(stop_text([&] { READ_ROUGHDIST(layer); }), "");
        EXPECT_NE(console_text().find("Roughness distribution file dist.txt in prf file qvr.prf "
                                      "is not valid\n",
                                      before),
                  std::string::npos);
    }
}

TEST_F(Thickdist, FilesThatCannotBeUsedStopTheRun) {
    struct Case {
        const char* file;
        bool weights;  // the weights are at fault, not the file's layout
    };
    const Case cases[] = {
        {"not_mode.txt", false},    {"table_after_segment.txt", false},
        {"empty_mode.txt", false},  {"bad_segment.txt", false},
        {"missing.txt", false},     {"empty.txt", false},
        {"deltas_short.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // This one file is not put in the folder, so that the read meets a name that does not
        // exist.
        if (std::string(c.file) != "missing.txt") fixture(c.file);
        file_roughdist(layer) = c.file;
        const std::size_t before = console_text().size();
        EXPECT_EQ(stop_text([&] { READ_ROUGHDIST(layer); }), "");
        // The two messages differ in wording: one speaks of the distribution file, the other, for
        // weights that cannot total 1, of the distribution itself.
        const std::string message = c.weights ? std::string("Roughness distribution ") + c.file +
                                                    " in prf qvr.prf is not valid\n"
                                              : std::string("Roughness distribution file ") +
                                                    c.file + " in prf file qvr.prf is not valid\n";
        EXPECT_EQ(console_text().substr(before), message);
    }
    // The file is opened for reading only, so a failed read must not leave an empty file behind.
    EXPECT_FALSE(exists("missing.txt"));
}

TEST_F(Thickdist, WeightsThatCannotMakeADistribution) {
    struct Case {
        const char* what;
        const char* text;
    };
    // The deltas add up to 1.2 in the first case. In the second they already hold the whole
    // weight, leaving none for a segment with area 5e-1 * 100 * 2 = 100. In the third, the missing
    // 0.5 has no segment area to go to.
    const Case cases[] = {
        {"deltas above 1", "mode a\ndelta\n100 0.6\ndelta\n200 0.6\n"},
        {"deltas of 1 and a weighted segment", "mode a\ndelta\n50 1\nsegment\n100 1\n200 1\n"},
        {"deltas below 1 and an empty segment", "mode a\ndelta\n50 0.5\nsegment\n100 0\n200 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(c.text, "Roughness distribution dist.txt in prf qvr.prf is not valid");
    }
}

// Numbers that read but that no thickness or weight can be make the file not valid; negative
// thicknesses (deviations from the layer's own) are taken.
TEST_F(Thickdist, NumbersNoDistributionHolds) {
    const struct {
        const char* what;
        const char* text;
    } refused[] = {
        {"a segment end that is not a number", "mode n\nsegment\n100 1\nnan 1\n"},
        {"an infinite segment density", "mode n\nsegment\n100 inf\n300 1\n"},
        {"a negative segment density", "mode n\nsegment\n100 -1\n300 1\n"},
        {"an infinite delta thickness", "mode a\ndelta\ninf 1\n"},
        {"a negative delta weight", "mode a\ndelta\n100 1.5\ndelta\n200 -0.5\n"},
        {"a table weight that is not a number", "mode a\ndistribution\n100 1\n200 nan\n"},
        {"a negative table weight", "mode a\ndistribution\n100 2\n200 -1\n"},
        {"an infinite step divisor", "mode n units nm xdiv inf nmin 2\ndelta\n100 1\n"},
    };
    // The negative weights are chosen so that the totals look right: 1.5 - 0.5 and 2 - 1 are both
    // 1. Only the check of each single point can refuse them. Likewise the infinite divisor must
    // be refused before clamping, which would turn it into 100.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        expect_refused(r.text,
                       "Roughness distribution file dist.txt in prf file qvr.prf is not valid");
    }
    write("dist.txt", "mode n\ndelta\n-50 0.5\ndelta\n50 0.5\n");
    file_roughdist(layer) = "dist.txt";
    READ_ROUGHDIST(layer);
    // The mean of these points is 0, so centring in mode n moves neither. Their sum is 0 too,
    // which makes the merge limit 0 and keeps them apart.
    expect_table(table(), {{-50.0f, 0.5f}, {50.0f, 0.5f}});
}

TEST_F(Thickdist, NanometresWithoutAnyAmountAreRefused) {
    // With a total amount of 0 the factor from nm to atoms would be a division by 0, so the read
    // stops before converting.
    molamnt(1, layer) = 0.0f;
    molamnt(2, layer) = 0.0f;
    fixture("nm.txt");
    file_roughdist(layer) = "nm.txt";
    EXPECT_EQ(stop_text([&] { READ_ROUGHDIST(layer); }), "");
    EXPECT_NE(console_text().find("Roughness distribution file nm.txt in prf file qvr.prf is not "
                                  "valid"),
              std::string::npos);
}

TEST_F(Thickdist, ANewReadClearsTheLayersPreviousTable) {
    // Fills 21 rows, of which the next read needs only 2. Row 3, the first one past the new table,
    // and row 21, the last of the old one, must both be back at 0.
    read_fixture("segment.txt");
    read_fixture("deltas.txt");
    expect_table(table(), {{100.0f, 0.5f}, {200.0f, 0.5f}});
    EXPECT_EQ(nsegment_roughdist(layer), 0);
    EXPECT_EQ(thick_lay_roughdist(layer, 3), 0.0f);
    EXPECT_EQ(p_thick_lay_roughdist(layer, 21), 0.0f);
}

TEST_F(Thickdist, FileNameIsFoundWhateverItsCase) {
    fixture("deltas.txt");
    // The stored name stays in lower case while the file on disk does not, so the read depends on
    // resolve_case_blind finding the real path.
    std::filesystem::rename(dir_ / "deltas.txt", dir_ / "Deltas.TXT");
    file_roughdist(layer) = "deltas.txt";
    READ_ROUGHDIST(layer);
    EXPECT_EQ(npts_gamma(layer), 2);
}

// However coarsely a segment is cut, the table holds the amount of material the file
// describes: its weights add up to 1 and its mean is the mean of the delta points and the
// piecewise-linear densities, computed here from the file's numbers.
TEST_F(Thickdist, TableKeepsTheMeanOfTheDistribution) {
    struct Segment {
        double x1, p1, x2, p2;
    };
    struct Case {
        const char* what;
        const char* divisor;  // of the finest depth step, 10
        std::vector<Point> deltas;
        std::vector<Segment> segments;
    };
    // The second case shows why the end weights matter. A step of 100 leaves only the two ends,
    // with weights 1/3 at 0 and 2/3 at 63.4, so the mean is 42.27, that of the triangle. Half a
    // step at each end's own density would give 0 and 1, and a mean of 63.4. In the last case both
    // segments have a point at 150, and the two merge with their weights added.
    const Case cases[] = {
        {"rising triangle in 7 points", "1", {}, {{0.0, 0.0, 63.4, 1.0}}},
        {"rising triangle at its two ends", "0.1", {}, {{0.0, 0.0, 63.4, 1.0}}},
        {"falling density", "1", {}, {{100.0, 5.0, 300.0, 1.0}}},
        {"level segment", "1", {}, {{100.0, 1.0, 300.0, 1.0}}},
        {"narrow sloped segment", "1", {}, {{100.0, 1.0, 105.0, 3.0}}},
        {"a delta point and two segments meeting",
         "2",
         {{20.0f, 0.2f}},
         {{50.0, 1.0, 150.0, 3.0}, {150.0, 3.0, 180.0, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line needs all 8 words for xdiv to take effect, and a mode other than n, since
        // centring would move the mean to 0.
        std::string text = std::string("mode t units 1e15at/cm2 xdiv ") + c.divisor + " nmin 2\n";
        double delta_weight = 0.0;
        double delta_moment = 0.0;
        for (const Point& d : c.deltas) {
            text += "delta\n" + std::to_string(d.first) + " " + std::to_string(d.second) + "\n";
            delta_weight += d.second;
            delta_moment += static_cast<double>(d.first) * d.second;
        }
        double area = 0.0;
        double moment = 0.0;
        for (const Segment& g : c.segments) {
            text += "segment\n" + std::to_string(g.x1) + " " + std::to_string(g.p1) + "\n" +
                    std::to_string(g.x2) + " " + std::to_string(g.p2) + "\n";
            const double w = g.x2 - g.x1;
            area += 0.5 * w * (g.p1 + g.p2);
            // The exact integral of x times a density running linearly from p1 to p2. For the
            // rising triangle it is 63.4 * 63.4 * 2 / 6 = 1339.85, and divided by the area 31.7 it
            // gives 42.27.
            moment += w * (g.x1 * (2.0 * g.p1 + g.p2) + g.x2 * (g.p1 + 2.0 * g.p2)) / 6.0;
        }
        // Delta weights count as they stand, while the segments share what is left in proportion
        // to their areas, so only their common mean, moment / area, is needed.
        const double mean = delta_moment + (1.0 - delta_weight) * moment / area;
        write("dist.txt", text);
        file_roughdist(layer) = "dist.txt";
        READ_ROUGHDIST(layer);
        const Table t = table();
        ASSERT_GE(t.size(), 2u);
        double got = 0.0;
        for (const Point& p : t) got += static_cast<double>(p.first) * p.second;
        EXPECT_NEAR(weight_sum(t), 1.0f, 1e-5f);
        // The error is relative to the mean, so one limit serves thin and thick cases alike; the
        // mean must not be 0.
        EXPECT_NEAR(got / mean, 1.0, 1e-5);
    }
}

}  // namespace
}  // namespace qvr
