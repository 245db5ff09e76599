// SIMS response: depth grid, binned and smeared concentration against the convolution of a
// step with a Gaussian (the normal distribution function), the response table forward and
// inverted, the index sort and the stops of the table sizing.
#include "engine/simulation/sims_response.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

using namespace qvr;

namespace {

// The normal distribution function written through erfc, so that far below the mean the small
// values keep their digits instead of coming from a difference of numbers near 1.
double phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// set_console hands back the stream that was in use; putting it back after the body keeps the
// local string stream from staying installed once it is gone.
template <class F>
std::string console_of(F&& body) {
    std::ostringstream out;
    std::ostream* old = set_console(&out);
    body();
    set_console(old);
    return out.str();
}

class SimsTest : public ::testing::Test {
  protected:
    // The inputs are globals, so each test starts from the same values: a 10 nm width constant
    // with depth, a quarter of it as step, and a flat unit response, which makes the signal 2 x
    // concentration.
    void SetUp() override {
        sims_norm = 2.0f;
        sims_fwhm0 = 10.0f;
        sims_dfwhm = 0.0f;
        sims_step = 2.5f;
        sims_alloc_hook = nullptr;
        response({{0, 1}, {1, 1}});
    }
    // The hook goes first, then the tables, so that neither an injected failure nor an old table
    // reaches the next test.
    void TearDown() override {
        sims_alloc_hook = nullptr;
        release_sims_tables();
    }
    // sims_nresp has to match the lengths of rx and ry, since calc and plinket pass only bare
    // pointers; change the table through this method alone.
    void response(const std::vector<std::pair<float, float>>& pts) {
        rx.clear();
        ry.clear();
        for (const auto& p : pts) {
            rx.push_back(p.first);
            ry.push_back(p.second);
        }
        sims_nresp = static_cast<std::int32_t>(pts.size());
    }
    // The layer count comes from thick, so conc needs at least as many entries.
    void calc(const std::vector<float>& thick, const std::vector<float>& conc) {
        sims_ilast = static_cast<std::int32_t>(thick.size());
        SIMS_CALC(thick.data(), conc.data(), rx.data(), ry.data());
    }
    // Overwrites sims_npts with the number of values and reads the concentrations from row 1 of
    // yield_sims, the row that holds depths after SIMS_CALC. Anything still needed from a forward
    // run must be copied before this call.
    std::vector<float> plinket(const std::vector<float>& values) {
        sims_npts = static_cast<std::int32_t>(values.size());
        SIMS_PLINKET(values.data(), rx.data(), ry.data());
        std::vector<float> c;
        for (std::int32_t i = 1; i <= sims_npts; ++i) c.push_back(yield_sims(1, i));
        return c;
    }
    // Simpson bin weights of the depth kernel, in double: w0 + 2 sum of wk.
    static double kernel_sum(double s, double D) {
        const auto G = [s](double x) { return std::exp(-x * x / (2 * s * s)); };
        // Simpson's rule over one bin is D/6 x (left + 4 x middle + right). With k0 taken out, the
        // middle weighs 2/3 and each edge 1/6; in the central bin both edges are equal, hence 1/3
        // x G(D/2).
        const double k0 = D / (std::sqrt(2 * std::numbers::pi) * s);
        // Bins counted on each side of the centre. For s = 4.2466 and D = 2.5 the quotient is
        // 8.15, so U = 9; 500 is the upper limit.
        const int U = std::min(static_cast<int>(4.798526 * s / D) + 1, 500);
        double sum = k0 * (2.0 / 3 * G(0) + 1.0 / 3 * G(D / 2));
        for (int k = 1; k <= U; ++k) {
            sum += 2 * k0 * (2.0 / 3 * G(k * D) + 1.0 / 6 * (G((k - 0.5) * D) + G((k + 0.5) * D)));
        }
        return sum;
    }
    std::vector<float> rx, ry;
};

TEST_F(SimsTest, GridOfOneLayer) {
    const SimsGrid g = sims_grid(100.0f);
    EXPECT_EQ(g.h, 8);
    EXPECT_EQ(g.o, 40);
    EXPECT_EQ(g.a, 8);
    // 8 + 40 + 8 + 3 = 59: h + 2 = 10 bins above the surface, 40 in the layer and a + 1 = 9 below
    // it.
    EXPECT_EQ(g.nbin, 59);
    calc({100.0f}, {0.5f});
    EXPECT_EQ(sims_npts, 59);
    ASSERT_EQ(yield_sims.size(2), 59);
    EXPECT_FLOAT_EQ(yield_sims(1, 11), 1.25f);  // the first bin below the surface, [0, 2.5]
    for (std::int32_t j = 1; j <= 59; ++j) {
        // Bin centres: bin 1 lies at -23.75 and bin 59 at 121.25, so the grid reaches past both
        // edges of the layer.
        ASSERT_FLOAT_EQ(yield_sims(1, j), (j - 8 - 2.5f) * 2.5f) << j;
    }
    // Bins 11 .. 50 cover the layer, 51 lies below it.
    std::vector<float> means(41);
    // The temporary vectors live until the end of this full expression, long enough for the call
    // to read through their pointers.
    sims_bin_means(std::vector<float>{100.0f}.data(), std::vector<float>{0.5f}.data(), 1, 2.5f, 41,
                   means.data());
    for (std::int32_t b = 0; b < 40; ++b) EXPECT_FLOAT_EQ(means[b], 0.5f) << b;
    EXPECT_EQ(means[40], 0.0f);
}

TEST_F(SimsTest, SmearedStepIsTheConvolutionWithTheResolution) {
    calc({100.0f}, {0.5f});
    const double s = 10.0 / 2.35482;
    double total = 0;
    for (std::int32_t j = 1; j <= sims_npts; ++j) {
        const double z = yield_sims(1, j);
        // A layer is a step up at 0 minus a step up at 100, so its smeared form is the difference
        // of two distribution functions. At z = 0 this gives half the plateau, 0.25.
        const double expected = 0.5 * (phi(z / s) - phi((z - 100) / s));
        ASSERT_NEAR(aux_y(j), expected, 1e-4) << "depth " << z;
        // Unit sensitivity: the signal is f times the smeared concentration.
        ASSERT_FLOAT_EQ(yield_sims(2, j), 2.0f * aux_y(j)) << "depth " << z;
        total += aux_y(j);
    }
    // Nothing is lost over the grid's edges: the 40 bins of 0.5 keep their sum.
    EXPECT_NEAR(total, 40 * 0.5 * kernel_sum(s, 2.5), 1e-6 * total);
}

TEST_F(SimsTest, ResolutionWideningWithDepth) {
    sims_dfwhm = 0.1f;
    response({{0, 1}, {1, 1}});
    sims_norm = 1.0f;
    calc({100.0f}, {0.5f});
    // The rear edge's 84 % and 16 % points of the plateau 0.5, by linear interpolation.
    const auto crossing = [](float level) {
        for (std::int32_t j = 1; j < sims_npts; ++j) {
            const float a = aux_y(j), b = aux_y(j + 1);
            // Starting below depth 50 leaves out the front edge, and a >= level > b accepts only a
            // falling pair. The fraction (a - level) / (a - b) then places the crossing between
            // the two bin centres.
            if (yield_sims(1, j) > 50 && a >= level && b < level) {
                return yield_sims(1, j) + (a - level) / (a - b) * sims_step;
            }
        }
        // A negative depth marks a level that was never crossed.
        return -1.0f;
    };
    // 0.84134 and 0.15866 are the normal distribution at +1 and -1 sigma, so the two crossings lie
    // 2 sigma apart and half their distance is sigma.
    const double half = (crossing(0.5f * 0.15866f) - crossing(0.5f * 0.84134f)) / 2;
    // At depth 100 the width is 10 + 0.1 x 100 = 20, which divided by 2.35482 gives a sigma of
    // 8.49; the tolerance is 2 % of that.
    EXPECT_NEAR(half, (10 + 0.1 * 100) / 2.35482, 0.02 * 8.49);
    // The front edge keeps the surface resolution.
    for (std::int32_t j = 1; j <= sims_npts; ++j) {
        if (yield_sims(1, j) > 0 && yield_sims(1, j) < 12) {
            const double z = yield_sims(1, j);
            // Sigma follows the local width (10 + 0.1 z) / 2.35482, here with the surface value
            // factored out.
            EXPECT_NEAR(aux_y(j), 0.5 * phi(z / (10 / 2.35482 * (1 + 0.01 * z))), 0.02);
        }
    }
}

TEST_F(SimsTest, BinMeansAcrossLayers) {
    const std::vector<float> thick{101.25f, 50.0f};
    const std::vector<float> conc{0.5f, 0.2f};
    std::vector<float> means(62);
    sims_bin_means(thick.data(), conc.data(), 2, 2.5f, 62, means.data());
    EXPECT_FLOAT_EQ(means[39], 0.5f);   // [97.5, 100]
    EXPECT_FLOAT_EQ(means[40], 0.35f);  // [100, 102.5]: half in each layer
    EXPECT_FLOAT_EQ(means[41], 0.2f);
    EXPECT_FLOAT_EQ(means[59], 0.2f);  // [147.5, 150]
    EXPECT_FLOAT_EQ(means[60], 0.1f);  // [150, 152.5]: half below the last layer
    EXPECT_EQ(means[61], 0.0f);
    // A layer thinner than a bin counts with its share; layer 3 is beyond L and ignored.
    const std::vector<float> t3{1.0f, 0.5f, 10.0f};
    const std::vector<float> c3{0.4f, 1.0f, 1.0f};
    // Only two layers are announced. Layer 3 would begin at 1.5 and fill the rest of bin 0 and all
    // of bin 1, so means[1] = 0 shows that it was left out.
    sims_bin_means(t3.data(), c3.data(), 2, 2.5f, 2, means.data());
    EXPECT_NEAR(means[0], (1.0 * 0.4 + 0.5 * 1.0) / 2.5, 1e-7);
    EXPECT_EQ(means[1], 0.0f);
}

TEST_F(SimsTest, ResponseTableForward) {
    // No resolution: every bin keeps its layer's concentration.
    sims_fwhm0 = 0.0f;
    // A step equal to the layer thickness gives each layer one bin: two bins above the surface,
    // layers in 3 to 5, and bin 6 below.
    sims_step = 10.0f;
    sims_norm = 2.0f;
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> table;
        std::vector<float> expected;  // signal per concentration 0.1, 0.6, 1.2
    };
    for (const Case& c : {
             // Expected signal is 2 x concentration x sensitivity. In the second case 0.6 lies
             // halfway from 0.2 to 1, so the sensitivity is 2 and the signal 2.4; outside the
             // table the end values hold. At the doubled point 0.6 the first sensitivity, 1,
             // counts.
             Case{"constant sensitivity", {{0, 1}, {1, 1}}, {0.2f, 1.2f, 2.4f}},
             Case{"table starting above 0", {{0.2f, 1}, {1, 3}}, {0.2f, 2.4f, 7.2f}},
             Case{"one point", {{0.5f, 1.5f}}, {0.3f, 1.8f, 3.6f}},
             Case{"segment of zero width",
                  {{0, 1}, {0.6f, 1}, {0.6f, 3}, {1, 3}},
                  {0.2f, 1.2f, 7.2f}},
         }) {
        SCOPED_TRACE(c.name);
        response(c.table);
        calc({10.0f, 10.0f, 10.0f}, {0.1f, 0.6f, 1.2f});
        const SimsGrid g = sims_grid(30.0f);
        ASSERT_EQ(g.h, 0);
        ASSERT_EQ(sims_npts, 6);
        const float conc[] = {0.1f, 0.6f, 1.2f};
        for (std::int32_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(aux_y(3 + i), conc[i]);
            EXPECT_NEAR(yield_sims(2, 3 + i), c.expected[i], 1e-6) << "bin " << 3 + i;
        }
        for (const std::int32_t j : {1, 2, 6}) EXPECT_EQ(yield_sims(2, j), 0.0f);
    }
}

TEST_F(SimsTest, GridCapForThickSamples) {
    sims_step = 1.0f;
    struct Case {
        float T;
        std::int32_t a_plus_1, nbin;
    };
    // h = a = int(4.798526 * 10 / 2.35482) = 20.
    for (const Case& c : {Case{9950.0f, 21, 9993}, Case{9970.0f, 8, 10000}, Case{9990.0f, 0, 10000},
                          Case{20000.0f, 0, 10000}}) {
        SCOPED_TRACE(c.T);
        const SimsGrid g = sims_grid(c.T);
        EXPECT_EQ(g.h, 20);
        EXPECT_EQ(g.a + 1, c.a_plus_1);
        EXPECT_EQ(g.nbin, c.nbin);
    }
    calc({9990.0f}, {0.3f});
    EXPECT_EQ(sims_npts, 10000);
    // Bin 5000 lies at depth 4977.5, far from both edges, so it shows the plain plateau 2 x 0.3.
    EXPECT_NEAR(yield_sims(2, 5000), 0.6f, 1e-5);
}

TEST_F(SimsTest, NoDepthStepGivesAnEmptyProfile) {
    sims_step = 0.0f;
    sims_fwhm0 = 0.0f;
    // No layers and a zero step: the result is still one bin, with depth and signal 0.
    calc({}, {});
    EXPECT_EQ(sims_npts, 1);
    EXPECT_EQ(yield_sims(1, 1), 0.0f);
    EXPECT_EQ(yield_sims(2, 1), 0.0f);
}

TEST_F(SimsTest, InverseResponse) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> table;
        std::vector<float> values;
        std::vector<float> expected;
    };
    for (const Case& c : {
             // Table signals are 2 x concentration x sensitivity, and values are interpolated
             // between them. For the rising case they are 0, 1 and 4: 2.5 gives 0.5 + 0.5 x 1.5 /
             // 3 = 0.75, and 5 continues the last slope to 1 + 1/6. Below the first point the line
             // runs from the origin. A flat last segment has no slope to continue, so 3 returns
             // the last concentration, 1.
             Case{"constant, beyond the table", {{0, 1}, {1, 1}}, {0, 1, 3}, {0, 0.5f, 1.5f}},
             Case{"table starting above 0", {{0.2f, 1}, {1, 1}}, {0.2f, 1.0f}, {0.1f, 0.5f}},
             Case{"one point", {{0.5f, 1}}, {0.1f, 0, 7}, {0.5f, 0, 0.5f}},
             Case{"signal rising twice as fast",
                  {{0, 1}, {0.5f, 1}, {1, 2}},
                  {0.5f, 1.0f, 2.5f, 4.0f, 5.0f},
                  {0.25f, 0.5f, 0.75f, 1.0f, 1.0f + 1.0f / 6.0f}},
             Case{"equal signals at two points",
                  {{0, 1}, {0.5f, 0}, {1, 1}},
                  {0, 1, 2},
                  {0, 0.75f, 1}},
             Case{"flat last segment", {{0, 1}, {0.5f, 2}, {1, 1}}, {1, 2, 3}, {0.25f, 0.5f, 1}},
             Case{"negative values", {{0, 1}, {1, 1}}, {-1, 2}, {0, 1}},
         }) {
        SCOPED_TRACE(c.name);
        response(c.table);
        const std::vector<float> got = plinket(c.values);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << "value " << c.values[i];
            EXPECT_TRUE(std::isfinite(got[i]));
        }
    }
}

TEST_F(SimsTest, AmbiguousResponse) {
    // The signals are 0, 2 and 1: a signal of 1.5 would belong to two concentrations, so the
    // inverse reports it and returns zeros.
    response({{0, 1}, {0.5f, 2}, {1, 0.5f}});
    std::vector<float> got;
    const std::string out = console_of([&] { got = plinket({0.5f, 1.0f, 2.0f}); });
    EXPECT_EQ(out, "SIMS response function ambiguous\n");
    for (const float v : got) EXPECT_EQ(v, 0.0f);
    // A response whose signal never falls, or never changes, is not ambiguous.
    for (const auto& table : {std::vector<std::pair<float, float>>{{0, 2}, {0.5f, 2}, {1, 2}},
                              std::vector<std::pair<float, float>>{{0, 0}, {0.5f, 0}, {1, 0}}}) {
        response(table);
        EXPECT_EQ(console_of([&] { plinket({1.0f}); }), "");
    }
}

TEST_F(SimsTest, RoundTripThroughTheInverse) {
    response({{0, 1.5f}, {0.4f, 1.5f}, {1, 1.5f}});
    calc({30.0f, 40.0f, 30.0f}, {0.2f, 0.9f, 0.4f});
    const std::int32_t n = sims_npts;
    std::vector<float> signal, smeared;
    for (std::int32_t j = 1; j <= n; ++j) {
        // Copied before the inverse runs, because plinket returns its result in yield_sims too.
        // With sensitivity 1.5 throughout, the signal is 3 x the smeared concentration and can be
        // undone point by point.
        signal.push_back(yield_sims(2, j));
        smeared.push_back(aux_y(j));
    }
    const std::vector<float> back = plinket(signal);
    ASSERT_EQ(back.size(), smeared.size());
    for (std::int32_t j = 0; j < n; ++j) EXPECT_NEAR(back[j], smeared[j], 1e-5) << j + 1;
}

TEST(SimsSort, OrdersTheIndexList) {
    // The fixed seed repeats the same list in each run, and 1000 values out of 97 possible ones
    // must contain ties.
    std::mt19937 gen(7);
    std::vector<float> big(1000);
    for (float& v : big) v = static_cast<float>(gen() % 97);
    struct Case {
        const char* name;
        std::vector<float> x;
    };
    for (const Case& c : {Case{"shuffled with ties", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}},
                          Case{"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, Case{"one", {4}},
                          Case{"none", {}}, Case{"a thousand with ties", big}}) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int32_t>(c.x.size());
        std::vector<std::int32_t> idx(c.x.size());
        std::iota(idx.begin(), idx.end(), 1);
        SORT(n, c.x.data(), idx.data());
        std::vector<std::int32_t> sorted = idx;
        std::sort(sorted.begin(), sorted.end());
        // The list must still hold each of 1 to n once; the order check below would also pass for
        // a repeated index.
        for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i + 1);
        // The indices count from 1, hence the - 1 into x. Equal values may come in either order.
        for (std::int32_t i = 1; i < n; ++i) ASSERT_LE(c.x[idx[i - 1] - 1], c.x[idx[i] - 1]);
    }
}

TEST_F(SimsTest, TableSizingFailuresStopWithTheTableName) {
    struct Case {
        const char* table;
        bool forward;
    };
    for (const Case& c : {Case{"yield_sims", true}, Case{"aux_y", true}, Case{"index_sims", true},
                          Case{"invsigma_x", false}, Case{"invsigma_y", false},
                          Case{"yield_sims", false}, Case{"index_sims", false}}) {
        SCOPED_TRACE(testing::Message() << c.table << (c.forward ? " forward" : " inverse"));
        const std::string name = c.table;
        // Throws only when the named table is sized, so each case fails at one known allocation;
        // yield_sims and index_sims are tried in both directions.
        sims_alloc_hook = [name](std::string_view table) {
            if (table == name) throw std::bad_alloc();
        };
        try {
            if (c.forward) {
                calc({100.0f}, {0.5f});
            } else {
                plinket({1.0f, 2.0f});
            }
            // Reached only when the call returns normally. The loop goes on from here, so the hook
            // is still cleared before the next case.
            ADD_FAILURE() << "no stop";
        } catch (const StopRun& e) {
            EXPECT_EQ(e.text(), "Memory allocation problem with " + name);
        }
        sims_alloc_hook = nullptr;
    }
}

}  // namespace
