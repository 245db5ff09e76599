// The recursion over layers of distributed thickness: the order of the combinations, their
// weights, the thicknesses of file distributions, the accumulated results and the nominal
// structure afterwards.
#include "engine/simulation/recursion.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;

// One tabulated point of a thickness distribution: a thickness and the probability it carries.
struct Point {
    float thick;
    float p;
};

// Drives the recursion with a fake technique. value supplies the yield of a channel from the
// thicknesses in force at that moment, and after_technique records the state once a calculation is
// done. A test that assigns its own after_technique loses the recording into seen unless it pushes
// the entry itself.
class Recursion : public SimFixture {
  protected:
    struct Seen {
        std::int32_t g;
        float t1, t2, weight;
    };
    std::vector<Seen> seen;

    // Spectra of NCH channels over two layers whose points are read from distribution files.
    void make(std::int32_t spectra, const std::vector<Point>& a, const std::vector<Point>& b) {
        make_sample(spectra, 10, 2, 2);
        alloc(thick0, FBounds{0, nlay_max});
        alloc(p_thick_lay, FBounds{0, nlay_max});
        alloc(npts_gamma, nlay_max);
        alloc(roughness_flag_gamma, nlay_max);
        alloc(thick_lay_roughdist, nlay_max, ngamma_max);
        alloc(p_thick_lay_roughdist, nlay_max, ngamma_max);
        alloc(mode_roughdist, nlay_max);
        alloc(totspc_tot, NCH, G);
        alloc(partial_tot, 3, NCH, G);
        thick(1) = 30.0F;
        thick(2) = 70.0F;
        set_layer(1, a, "t");
        set_layer(2, b, "t");
        SimEntryPoints& e = sim_entry_points();
        // The table gets the actual recursion routines, so these tests exercise them and fake only
        // the technique underneath.
        e.INITIALISEVARS_ROUGHDIST_IONG = [] { INITIALISEVARS_ROUGHDIST_IONG(); };
        e.RECURSIVECALL_CALC_FUNCTION_IONG = [](std::int32_t& l) {
            RECURSIVECALL_CALC_FUNCTION_IONG(l);
        };
        e.CLOSEVARS_ROUGHDIST_IONG = [] { CLOSEVARS_ROUGHDIST_IONG(); };
        e.RECURSIVECALL_CALC_FUNCTION = [](std::int32_t& l) { RECURSIVECALL_CALC_FUNCTION(l); };
        // Each spectrum shows the thicknesses it was computed with.
        value = [](std::int32_t g, std::int32_t, std::int32_t) {
            // The factor 1000 keeps the two layers apart in one number: thicknesses 10 and 50 give
            // 50010 for spectrum 1. The factor g makes the spectra differ.
            return static_cast<float>(g) * (thick(1) + 1000.0F * thick(2));
        };
        after_technique = [this] {
            seen.push_back({iong, thick(1), thick(2), p_thick_lay(1) * p_thick_lay(2)});
        };
    }

    void set_layer(std::int32_t l, const std::vector<Point>& pts, const char* mode) {
        // Reads npts_gamma before the assignment below overwrites it, so an empty list marks the
        // layer as recursive only if its count was zero on entry.
        roughness_recursive(l) = !pts.empty() || npts_gamma(l) == 0;
        roughness_flag_gamma(l) = false;
        // An empty list still counts as one point, which stands for the nominal thickness with
        // weight 1. A count of zero would suppress the whole calculation.
        npts_gamma(l) = pts.empty() ? 1 : static_cast<std::int32_t>(pts.size());
        mode_roughdist(l) = mode;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            thick_lay_roughdist(l, static_cast<std::int32_t>(i) + 1) = pts[i].thick;
            p_thick_lay_roughdist(l, static_cast<std::int32_t>(i) + 1) = pts[i].p;
        }
    }

    // Probability-weighted sum of the fake's value for spectrum g over the given points.
    static double expected(std::int32_t g, const std::vector<Point>& a,
                           const std::vector<Point>& b) {
        // For three and four, whose mean thicknesses are 22.5 and 69.5, the sum for spectrum 1 is
        // 22.5 + 1000 x 69.5 = 69522.5.
        double s = 0.0;
        for (const Point& pb : b) {
            for (const Point& pa : a) s += pa.p * pb.p * g * (pa.thick + 1000.0 * pb.thick);
        }
        return s;
    }
};

// The probabilities of each list sum to 1, so weighted sums are means. The lengths 3 and 4 differ
// so that exchanged layers cannot pass unnoticed.
const std::vector<Point> three = {{10.0F, 0.2F}, {20.0F, 0.5F}, {35.0F, 0.3F}};
const std::vector<Point> four = {{50.0F, 0.1F}, {60.0F, 0.4F}, {75.0F, 0.3F}, {90.0F, 0.2F}};

TEST_F(Recursion, EveryCombinationWithTheFirstLayerFastest) {
    make(1, three, four);
    iong = 1;
    CALC_FUNCTION_IONG();
    ASSERT_EQ(seen.size(), 12U);
    for (std::size_t n = 0; n < seen.size(); ++n) {
        // Layer 1 runs fastest: n = 7 gives 7 % 3 = 1 and 7 / 3 = 2, that is thicknesses 20 and 75
        // with weight 0.5 x 0.3 = 0.15.
        const Point& a = three[n % 3];
        const Point& b = four[n / 3];
        EXPECT_EQ(seen[n].t1, a.thick) << n;
        EXPECT_EQ(seen[n].t2, b.thick) << n;
        EXPECT_FLOAT_EQ(seen[n].weight, a.p * b.p) << n;
    }
    EXPECT_FLOAT_EQ(rd_weight, three[2].p * four[3].p);  // the last combination
    for (std::int32_t ich = 1; ich <= NCH; ++ich) {
        // Adjacent floats near 69522.5 lie about 0.0078 apart, so this tolerance leaves room for a
        // single step of rounding.
        EXPECT_NEAR(totspc(ich, 1), expected(1, three, four), 1e-2) << ich;
    }
}

TEST_F(Recursion, FileThicknessesByMode) {
    struct Case {
        const char* mode;
        float tabulated;
        float nominal;
        float thickness;
    };
    // Mode "o" adds the tabulated value to the nominal thickness, mode "t" takes it alone. A
    // negative result is replaced by 0.001: -50 + 30 = -20 in the first case, -3 in the last.
    for (const Case c : {Case{"o", -50.0F, 30.0F, 0.001F}, Case{"o", 5.0F, 30.0F, 35.0F},
                         Case{"t", 40.0F, 30.0F, 40.0F}, Case{"t", 40.0F, 500.0F, 40.0F},
                         Case{"t", -3.0F, 30.0F, 0.001F}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.tabulated));
        // Two points: a layer of one point always takes its nominal thickness.
        make(1, {{c.tabulated, 0.5F}, {c.tabulated, 0.5F}}, {});
        // Must follow make, which resets the thickness to 30 and the mode to "t".
        thick(1) = c.nominal;
        mode_roughdist(1) = c.mode;
        iong = 1;
        CALC_FUNCTION_IONG();
        ASSERT_EQ(seen.size(), 2U);
        EXPECT_FLOAT_EQ(seen[1].t1, c.thickness);
        EXPECT_FLOAT_EQ(seen[1].t2, 70.0F);  // one point: the nominal thickness, weight 1
        EXPECT_FLOAT_EQ(seen[1].weight, 0.5F);
        EXPECT_FLOAT_EQ(totspc(1, 1), c.thickness + 1000.0F * 70.0F);
        // make does not empty seen, so without this the next case would count more than its two
        // calculations.
        seen.clear();
        calls.clear();
    }
}

TEST_F(Recursion, LayerWithoutPointsComputesNothing) {
    make(1, three, four);
    npts_gamma(2) = 0;
    // A non-zero start shows that the totals are cleared even when no combination is computed.
    totspc = 5.0F;
    iong = 1;
    CALC_FUNCTION_IONG();
    EXPECT_TRUE(seen.empty());
    EXPECT_FLOAT_EQ(totspc(3, 1), 0.0F);
}

TEST_F(Recursion, NominalThicknessesComeBack) {
    make(1, three, four);
    // Neither 30.1 nor 70.3 is exact in binary, so restoring them by arithmetic instead of from a
    // saved value could change the last bits.
    thick(1) = 30.1F;
    thick(2) = 70.3F;
    const FArray<float, 1> before = thick;
    // Spoils both thicknesses after every calculation, so the nominal values cannot survive just
    // by being left alone.
    after_technique = [] { thick(1) = thick(2) = -9.0F; };
    iong = 1;
    CALC_FUNCTION_IONG();
    // Compares the bytes, since EXPECT_FLOAT_EQ would accept a difference of a few units in the
    // last place.
    EXPECT_EQ(std::memcmp(&thick(1), &before(1), sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&thick(2), &before(2), sizeof(float)), 0);
}

TEST_F(Recursion, WeightedLoopInsideMultipliesTheWeights) {
    make(1, three, four);
    loop_function(1) = true;
    loop_deltfoil_n(1) = 2;
    p_thick_active(1, 1) = 0.25F;
    p_thick_active(1, 2) = 0.75F;
    value = [](std::int32_t, std::int32_t pass, std::int32_t) {
        // The pass number scales only layer 1, so exchanged pass weights would show: the right sum
        // is 1.75 x 22.5 + 69.5 = 108.875, the exchanged one 97.625.
        return static_cast<float>(pass) * thick(1) + thick(2);
    };
    iong = 1;
    CALC_FUNCTION_IONG();
    double sum = 0.0;
    for (const Point& pb : four) {
        for (const Point& pa : three) {
            sum +=
                pa.p * pb.p * (0.25 * (pa.thick + pb.thick) + 0.75 * (2.0 * pa.thick + pb.thick));
        }
    }
    // Twelve combinations of two passes each.
    EXPECT_EQ(seen.size(), 24U);
    EXPECT_NEAR(totspc(4, 1), sum, 1e-3);
}

TEST_F(Recursion, AllSpectraAtOnceMatchOneByOne) {
    make(2, three, four);
    CALC_FUNCTION();
    const FArray<float, 2> together = totspc;
    EXPECT_EQ(seen.size(), 24U);
    // The spectra of one combination follow each other.
    for (std::size_t n = 0; n + 1 < seen.size(); n += 2) {
        EXPECT_EQ(seen[n].g, 1);
        EXPECT_EQ(seen[n + 1].g, 2);
        EXPECT_EQ(seen[n].t1, seen[n + 1].t1);
        EXPECT_EQ(seen[n].t2, seen[n + 1].t2);
    }
    // The shared index is left one past the last spectrum.
    EXPECT_EQ(iong, 3);
    totspc = 0.0F;
    seen.clear();
    // iong is the global that CALC_FUNCTION_IONG reads, so this loop relies on the call leaving it
    // unchanged.
    for (iong = 1; iong <= 2; ++iong) CALC_FUNCTION_IONG();
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ich = 1; ich <= NCH; ++ich) {
            // Exact equality: both ways must add the same weighted terms in the same order, or
            // float rounding would differ.
            EXPECT_EQ(totspc(ich, g), together(ich, g)) << g << " " << ich;
            EXPECT_NEAR(totspc(ich, g), expected(g, three, four), 1e-2 * g);
        }
    }
}

TEST_F(Recursion, LayerCompositionFollowsEveryCombination) {
    make(2, three, four);
    // One molecule of one element makes up both layers.
    molcomp(1, 1, 1) = 1.0F;
    molsubcomp(1, 1) = 1.0F;
    molnats(1, 1) = 1.0F;
    molflag(1, 1, 1) = true;
    molamnt(1, 1) = molamnt(1, 2) = 1.0F;
    std::vector<float> amnt_seen;
    after_technique = [&] {
        // Reads the amount before marking it, so each entry tells whether a rebuild took place
        // since the previous calculation.
        amnt_seen.push_back(amnt(1, 1));
        amnt(1, 1) = -7.0F;  // stale until the composition is rebuilt
    };
    CALC_FUNCTION();
    // Twelve combinations times two spectra. Even n is the first spectrum of a combination, odd n
    // the second.
    ASSERT_EQ(amnt_seen.size(), 24U);
    for (std::size_t n = 0; n < amnt_seen.size(); ++n) {
        if (n % 2 == 0) {
            EXPECT_NE(amnt_seen[n], -7.0F) << n;  // rebuilt before the first spectrum
        } else {
            EXPECT_EQ(amnt_seen[n], -7.0F) << n;  // and not again for the second
        }
    }
}

TEST_F(Recursion, PartialsOfTheFinalCalculation) {
    make(1, three, {});
    flagfinal = true;
    // Allocated after make, which sets up the sample whose dimensions are used here.
    alloc(b_ijk, G, nels, nlay_max, NCH);
    alloc(b_ijk_tot, G, nels, nlay_max, NCH);
    alloc(k_ij, G, nels, nlay_max, 4);
    alloc(k_ij_tot, G, nels, nlay_max, 4);
    // A total that was not cleared first would push the mean of 22.5 checked below far off.
    partial_tot = 99.0F;  // left from an earlier calculation
    after_technique = [this] {
        const std::int32_t i = static_cast<std::int32_t>(thick(1));  // 10, 20 or 35
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (std::int32_t ich = 1; ich <= NCH; ++ich) {
                partial(k, ich, 1) = thick(1);
                b_ijk(1, k, 1, ich) = 2.0F * thick(1);
            }
            // Integer division gives the channel ranges 1..2, 2..4 and 3..7 for thicknesses 10, 20
            // and 35.
            k_ij(1, k, 1, 1) = i / 10;
            k_ij(1, k, 1, 2) = i / 5;
        }
        // Layer 2 has a single point, so the weight of layer 1 is recorded alone.
        seen.push_back({iong, thick(1), thick(2), p_thick_lay(1)});
    };
    iong = 1;
    CALC_FUNCTION_IONG();
    ASSERT_EQ(seen.size(), 3U);
    // 2 + 10 + 10.5 = 22.5, whereas the last calculation by itself would leave 35.
    const double mean = 0.2 * 10.0 + 0.5 * 20.0 + 0.3 * 35.0;
    for (std::int32_t k = 1; k <= nels; ++k) {
        EXPECT_NEAR(partial(k, 5, 1), mean, 1e-4) << k;
        EXPECT_NEAR(b_ijk(1, k, 1, 5), 2.0 * mean, 1e-4) << k;
        EXPECT_EQ(k_ij(1, k, 1, 1), 1) << k;  // the union of 1..2, 2..4 and 3..7
        // Range limits are not averaged: the lowest start and the highest end are kept, so no
        // contributing channel falls outside.
        EXPECT_EQ(k_ij(1, k, 1, 2), 7) << k;
    }
}

}  // namespace
}  // namespace qvr::simtest
