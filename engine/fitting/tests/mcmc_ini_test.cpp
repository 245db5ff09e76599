// The chain start: depth grid, layer split, limits lifted, layer penalty and proposal widths,
// and the end that puts the run-wide settings back.
#include <cmath>
#include <regex>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/tests/chain_fixture.hpp"

namespace qvr::testing {
namespace {

// Adds a parser for the split report to the shared sample. The start puts that report both on the
// console stream and in the sample log, so the tests read it from either place.
class ChainStart : public ChainSample {
  public:
    // The numbers after "ndivlay" and "minlayth" on a line, or nothing when absent.
    static bool split_line(const std::string& text, double& n, double& minth) {
        // Without a match the function returns before it writes n or minth, so callers assert the
        // result before using the numbers. A matched word that is not a number makes std::stod
        // throw.
        std::smatch mt;
        const std::regex re(R"(ndivlay\s+(\S+)\s+minlayth\s+(\S+))");
        if (!std::regex_search(text, mt, re)) return false;
        n = std::stod(mt[1].str());
        minth = std::stod(mt[2].str());
        return true;
    }
};

TEST_F(ChainStart, ThreeLayerGridAndSplit) {
    make(1, 1, 1);
    grid_mode();
    layers({100, 200, 1000});
    const std::string log = (dir / "sample.log").string();
    ASSERT_TRUE(samplelog::open(log));
    MCMC_INI_MCMC();
    samplelog::close();

    // T = 1300, the last layer becomes 1260; v = 166 points per layer, q = 55, J = 600.
    const double v = 166;
    struct Point {
        int p;
        double depth;
    };
    // The last layer's 166 points come in two runs. Points 333 to 387 take 55 steps of 600 / 166 =
    // 3.61 from depth 300, and points 388 to 498 spread 1260 over 111 steps of 11.35 from depth
    // 500. Points 499 and 500 go on from 1760 in steps of 1260 / 166. The entries sit on both
    // sides of each join, where an index off by one would show.
    const Point expected[] = {
        {1, 0.0},
        {2, 100.0 / v},
        {166, 165 * 100.0 / v},
        {167, 100.0},
        {333, 300.0},
        {334, 300.0 + 600.0 / v},
        {387, 300.0 + 54 * 600.0 / v},
        {388, 500.0},
        {389, 500.0 + 1260.0 / 111},
        {498, 500.0 + 110 * 1260.0 / 111},
        {499, 1760.0},
        {500, 1760.0 + 1260.0 / v},
    };
    // The values the sums and the plots rely on, to four decimals.
    const double printed[] = {0,        0.6024, 99.3976,  100,       300,  303.6145,
                              495.1807, 500,    511.3513, 1748.6487, 1760, 1767.5903};
    int i = 0;
    for (const Point& e : expected) {
        SCOPED_TRACE(e.p);
        // The tolerance grows with depth: at 1760 it is about 0.0019. The comparison with the
        // printed value below is therefore the stricter one for the deep points.
        EXPECT_NEAR(xerc(e.p), e.depth, 1e-6 * std::max(1.0, e.depth) + 1e-4);
        EXPECT_NEAR(xerc(e.p), printed[i++], 1.5e-4);
    }
    // A strict rise also rules out a repeated depth where two runs meet, as between points 387
    // (495.18) and 388 (500).
    for (int p = 2; p <= 500; ++p) EXPECT_GT(xerc(p), xerc(p - 1)) << p;

    // Halves of 100, 200 and 1260, not of 1000: the last layer is enlarged for the grid before the
    // layers are split.
    const float t[] = {50, 50, 100, 100, 630, 630};
    ASSERT_EQ(driver_state::nlays, 6);
    double sum = 0;
    // thick_int holds the depth of each layer's lower edge, with entry 0 as the surface, so it
    // must be rebuilt for the six layers: 50, 100, 200, 300, 930, 1560.
    EXPECT_EQ(thick_int(0), 0.0f);
    for (int l = 1; l <= 6; ++l) {
        EXPECT_FLOAT_EQ(thick(l), t[l - 1]) << l;
        EXPECT_FLOAT_EQ(molamnt(1, l), 1.0f) << l;
        sum += t[l - 1];
        EXPECT_FLOAT_EQ(thick_int(l), static_cast<float>(sum)) << l;
    }
    // The limits are applied once for the whole split, not once per layer.
    EXPECT_EQ(limit_calls, 1);
    // The bound is the thinnest half over 1.1, about 45.45. This one-sided check rejects even a
    // rounding upwards, which the tolerance of the next line would let pass.
    EXPECT_LE(thick_min, 50.0f / 1.1f);
    EXPECT_NEAR(thick_min, 50.0 / 1.1, 1e-4);
    EXPECT_EQ(ndivlay, 2);

    double n = 0, minth = 0;
    ASSERT_TRUE(split_line(out.str(), n, minth)) << out.str();
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(minth, 50.0 / 1.1, 1e-4);
    const auto lines = read_lines(log);
    // The log was opened just for this start, so the split report must be its single line.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(split_line(lines[0], n, minth)) << lines[0];
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(minth, 50.0 / 1.1, 1e-4);
}

TEST_F(ChainStart, OneLayerGridRunsInEqualSteps) {
    make(1, 1, 1);
    grid_mode();
    layers({1000});
    MCMC_INI_MCMC();
    // 500 steps over 1.2 times the layer.
    for (int k = 0; k < 500; ++k) EXPECT_NEAR(xerc(k + 1), 2.4 * k, 1e-6 * 2.4 * k + 1e-5) << k;
    // The enlarged layer of 1.2 x 1000 = 1200 is what gets halved.
    ASSERT_EQ(driver_state::nlays, 2);
    EXPECT_FLOAT_EQ(thick(1), 600.0f);
    EXPECT_FLOAT_EQ(thick(2), 600.0f);
    EXPECT_FLOAT_EQ(thick_int(2), 1200.0f);
    EXPECT_EQ(limit_calls, 1);
}

TEST_F(ChainStart, LayerCountDecidesTheSplit) {
    struct Case {
        int layers;
        int after;
        int limits;
        double n;
    };
    // The two counts lie on either side of the switch: 33 layers are halved into 66 with one pass
    // of the limits, while 34 stay whole with none.
    for (const Case c : {Case{33, 66, 1, 2}, Case{34, 34, 0, 1}}) {
        SCOPED_TRACE(c.layers);
        make(1, 1, 2);
        grid_mode();
        // Equal layers of 11, molecule 2 in the odd ones: the halves keep their amounts.
        std::vector<std::vector<float>> a;
        for (int l = 1; l <= c.layers; ++l)
            a.push_back(l % 2 ? std::vector<float>{0.25f, 0.75f} : std::vector<float>{1, 0});
        layers(std::vector<float>(static_cast<std::size_t>(c.layers), 11.0f), a);
        limit_calls = 0;
        // split_line takes the first match in the text, so output left from the case before would
        // hide this case's report.
        out.str("");
        MCMC_INI_MCMC();
        EXPECT_EQ(driver_state::nlays, c.after);
        EXPECT_EQ(limit_calls, c.limits);
        const int d = c.after / c.layers;
        for (int l = 1; l <= c.after; ++l) {
            // Maps a layer after the split to the one it came from. With d = 2, layers 3 and 4
            // give 2, which lacks molecule 2, and layers 5 and 6 give 3, which holds 0.75 of it.
            const int from = (l - 1) / d + 1;
            EXPECT_FLOAT_EQ(molamnt(2, l), from % 2 ? 0.75f : 0.0f) << l;
            // The last original layer is left out because the grid enlarges it: with 33 layers it
            // grows from 11 to 11 + 0.2 x 363 = 83.6 before the split.
            if (from < c.layers) {
                EXPECT_FLOAT_EQ(thick(l), 11.0f / d) << l;
            }
        }
        // The thinnest layer bounds the smallest allowed thickness also without a split.
        EXPECT_NEAR(thick_min, 11.0 / d / 1.1, 1e-5);
        // The report is written without a split too, then with a count of 1. The smallest
        // thickness is 11 / 2 / 1.1 = 5 for the halves and 11 / 1.1 = 10 for whole layers.
        double n = 0, minth = 0;
        ASSERT_TRUE(split_line(out.str(), n, minth)) << out.str();
        EXPECT_EQ(n, c.n);
        EXPECT_NEAR(minth, 11.0 / d / 1.1, 1e-4);
    }
}

TEST_F(ChainStart, RoughOrIncludedSamplesAreNeverSplit) {
    struct Case {
        const char* what;
        bool rough, sphere, cylinder;
    };
    // The cylinder case leaves the roughness flag off, so that flag alone has to prevent the
    // split. The sphere case sets both flags.
    for (const Case c : {Case{"roughness", true, false, false}, Case{"spheres", true, true, false},
                         Case{"cylinders", false, false, true}}) {
        SCOPED_TRACE(c.what);
        make(1, 1, 1);
        grid_mode();
        layers({100, 200, 1000});
        f_rough = c.rough;
        flagsphere = c.sphere;
        flagcylinder = c.cylinder;
        limit_calls = 0;
        MCMC_INI_MCMC();
        EXPECT_EQ(driver_state::nlays, 3);
        EXPECT_EQ(limit_calls, 0);
        EXPECT_FLOAT_EQ(thick(3), 1260.0f);  // the grid's enlarged last layer stays
        EXPECT_EQ(ndivlay, 1);
    }
}

TEST_F(ChainStart, LayerModeAndDepthGridModeSettings) {
    struct Case {
        const char* what;
        int ivar_nlay, kind;
        bool grid;
        int nlay_after, cap;
        float var_move, factnlay, x2_scale;
    };
    const Case cases[] = {
        // Fixed layers: no grid, the cap is the layer count, no layer penalty.
        {"layer mode", 0, 2, false, 3, 3, 0.1f, 0.0f, 100.0f},
        // Free layer count: the engine's cap; the penalty reference counts the split layers.
        {"depth grid", 1, 1, true, 6, 100, 0.005f, 1.5f, 100.0f - 6 * 1.5f},
        // Kind 1 samples on the grid even when the layer count is fixed.
        {"kind 1, fixed count", 0, 1, true, 6, 100, 0.1f, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1, 1);
        layers({100, 200, 1000});
        ivar_nlay = c.ivar_nlay;
        ivar_thick = 1;
        ivar_comp = 1;
        mcmc_kind = c.kind;
        // Set again for each case, since the start zeroes the penalty weight when the layer count
        // is fixed. With a free count the weight stays, and six split layers give x2_scale = 100 -
        // 6 x 1.5 = 91.
        factnlay = 1.5f;
        MCMC_INI_MCMC();
        EXPECT_EQ(driver_state::nlays, c.nlay_after);
        EXPECT_EQ(nlay_fitmax, c.cap);
        EXPECT_FLOAT_EQ(var_move, c.var_move);
        EXPECT_FLOAT_EQ(factnlay, c.factnlay);
        EXPECT_FLOAT_EQ(x2_scale, c.x2_scale);
        if (c.grid) {
            // A last grid point above zero shows that the grid was built. In layer mode it stays
            // 0, the last layer keeps its 1000 and no split is reported.
            EXPECT_GT(xerc(500), 0.0f);
        } else {
            EXPECT_EQ(xerc(500), 0.0f);
            EXPECT_FLOAT_EQ(thick(3), 1000.0f);
            EXPECT_TRUE(out.str().find("ndivlay") == std::string::npos);
        }
    }
}

TEST_F(ChainStart, DepthLimitsOfTheLastLayerAreLifted) {
    struct Case {
        const char* what;
        std::vector<int> listed;
        float factor;
    };
    const Case cases[] = {
        {"present in the last layer", {1}, 1e5f},
        {"listed twice", {1, 1}, 1e10f},
        {"absent from the last layer", {2}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1, 2);
        layer_mode();
        // Molecule 1 is in the last layer only and molecule 2 in the first only, so listing one or
        // the other selects the lifted or the untouched case.
        layers({100, 200}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
        maxdepth(1) = 250.0f;
        maxdepth(2) = 150.0f;
        norddept = static_cast<std::int32_t>(c.listed.size());
        for (std::size_t i = 0; i < c.listed.size(); ++i)
            orddept(static_cast<std::int32_t>(i + 1)) = c.listed[i];
        MCMC_INI_MCMC();
        const int m = c.listed[0];
        const float before = m == 1 ? 250.0f : 150.0f;
        // Each listing multiplies the limit by 1e5 again: 250 becomes 2.5e7 when molecule 1 is
        // listed once and 2.5e12 when it is listed twice. The end must still return exactly 250,
        // whatever the number of listings.
        EXPECT_FLOAT_EQ(maxdepth(m), before * c.factor);
        // 3 - m is the other of the two molecules; its limit must not move.
        EXPECT_FLOAT_EQ(maxdepth(3 - m), 3 - m == 1 ? 250.0f : 150.0f);
        // The chain's end gives the fits after it their limits back.
        MCMC_END_MCMC();
        EXPECT_FLOAT_EQ(maxdepth(m), before);
    }
}

TEST_F(ChainStart, EndPutsBackEverySettingTheStartChanged) {
    make(1, 1, 2);
    grid_mode();
    layers({100, 200, 1000}, {{0.5f, 0.5f}, {1, 0}, {0, 1}});
    maxdepth(2) = 300.0f;
    norddept = 1;
    // Molecule 2 is listed and fills the last layer, so its limit is lifted. Molecule 1 is not
    // listed and must keep its 1e32 throughout.
    orddept(1) = 2;
    nlay_fitmax = 40;
    factnlay = 1.25f;
    var_move = 0.02f;
    thick_min = 70.0f;
    MCMC_INI_MCMC();
    // These checks prove that the start really changed the values; otherwise the comparisons after
    // the end would hold trivially.
    EXPECT_NE(nlay_fitmax, 40);
    EXPECT_NE(thick_min, 70.0f);
    EXPECT_NE(maxdepth(2), 300.0f);
    MCMC_END_MCMC();
    EXPECT_EQ(nlay_fitmax, 40);
    EXPECT_FLOAT_EQ(factnlay, 1.25f);
    EXPECT_FLOAT_EQ(var_move, 0.02f);
    EXPECT_FLOAT_EQ(thick_min, 70.0f);
    EXPECT_FLOAT_EQ(maxdepth(2), 300.0f);
    EXPECT_FLOAT_EQ(maxdepth(1), 1e32f);
    // A second end has nothing left to restore.
    factnlay = 2.0f;
    MCMC_END_MCMC();
    EXPECT_FLOAT_EQ(factnlay, 2.0f);

    // In layer mode the layer weight and the move variance change too.
    make(1, 1, 1);
    layer_mode();
    layers({100});
    factnlay = 1.0f;
    var_move = 0.2f;
    MCMC_INI_MCMC();
    EXPECT_EQ(factnlay, 0.0f);
    MCMC_END_MCMC();
    EXPECT_FLOAT_EQ(factnlay, 1.0f);
    EXPECT_FLOAT_EQ(var_move, 0.2f);
    EXPECT_EQ(nlay_fitmax, 100);
}

TEST_F(ChainStart, SumsAreClearedAndTheCountRestarts) {
    make(1, 2, 2);
    layer_mode();
    layers({100});
    // Nonzero marks in single cells of each sum, among them depth point 500, so that a clear which
    // stops short or skips an array is noticed.
    erc(3, 1) = 5.0;
    erc2(500, 3) = 5.0;
    ercount(7) = 2.0;
    erc_comp(1, 1, 1) = 1.0;
    erc_formula(2) = 4.0;
    erc_rough(1, 1) = 1.0;
    mcmrough(1, 1) = 1.0f;
    f_rough = true;
    ermedav_count = 9;
    MCMC_INI_MCMC();
    EXPECT_EQ(erc(3, 1), 0.0);
    EXPECT_EQ(erc2(500, 3), 0.0);
    EXPECT_EQ(ercount(7), 0.0);
    EXPECT_EQ(erc_comp(1, 1, 1), 0.0);
    EXPECT_EQ(erc_formula(2), 0.0);
    EXPECT_EQ(erc_rough(1, 1), 0.0);
    EXPECT_EQ(mcmrough(1, 1), 0.0f);
    EXPECT_EQ(ermedav_count, 0);
}

TEST_F(ChainStart, CrossSectionWidthsCoverTheWholeCapacity) {
    make(2, 3, 1);
    layer_mode();
    layers({100});
    fit_sigma = true;
    fit_sigma_index = 2;
    fit_sigma_geom = 2;
    // The table has three points in use, yet the widths must reach the full capacity: point 4 gets
    // 0.05 x 14 = 0.7 just as point 1 gets 0.05 x 11 = 0.55.
    nnr(2, 2) = 3;
    const std::int32_t cap = dynr.ubound(1);
    for (std::int32_t k = 1; k <= cap; ++k) ynr(k, 2, 2) = 10.0f + static_cast<float>(k);
    ynr(1, 1, 2) = 999.0f;  // another element's table is not read
    MCMC_INI_MCMC();
    for (std::int32_t k = 1; k <= cap; ++k) {
        // The assertion ends the test at the first wrong point instead of repeating the failure
        // over the whole capacity.
        ASSERT_FLOAT_EQ(dynr(k, 2), 0.05f * (10.0f + static_cast<float>(k))) << k;
        ASSERT_EQ(dynr(k, 1), 0.0f) << k;
    }
}

TEST_F(ChainStart, StoppingWidthsStartAtATenthAndAreRefined) {
    make(1, 1, 1, 50);
    layer_mode();
    layers({100});
    fit_stopping = true;
    // The negative coefficient checks that the width keeps the sign: -4 starts with a width of
    // -0.4, enlarged to -0.5, so its first trial is -4.5.
    const float c0[8] = {2.0f, -4.0f, 8.0f, 0.5f, 3.0f, 1.0f, 6.0f, 10.0f};
    for (int c = 1; c <= 8; ++c) mcoeff(1, 1, 1, c) = c0[c - 1];
    erc_stop(3) = 1.0;
    // The table follows coefficient 1 only, linearly: S = 1 + (a1 - 2) / 2 at every point.
    std::vector<float> first_trial(9, 0.0f);
    // Counts the trials of each coefficient, so that first_trial keeps the starting width and not
    // a later, refined one. Entry 0 is unused, as coefficients count from 1.
    std::vector<int> trials(9, 0);
    auto& s = fit_seam();
    // A constant draw makes the search repeatable: the enlargement is 1 + 0.5 x 0.5 = 1.25 at
    // every step.
    s.R = [] { return 0.5f; };
    // The function holds references to locals of this test, so it may be called only while the
    // test body runs.
    s.RECALC_STOP = [&](std::int32_t j) {
        ++recalc_calls;
        for (int c = 1; c <= 8; ++c) {
            if (mcoeff(1, 1, j, c) != c0[c - 1] && trials[c]++ == 0)
                first_trial[c] = mcoeff(1, 1, j, c);
        }
        for (int e = 0; e <= innstop; ++e)
            nnstop(j, e, 1, 1) = 1.0f + (mcoeff(1, 1, j, 1) - 2.0f) / 2.0f;
    };
    MCMC_INI_MCMC();
    // The search starts every width at a tenth of its coefficient, enlarged by 1 + 0.5 u.
    for (int c = 1; c <= 8; ++c)
        EXPECT_FLOAT_EQ(first_trial[c], c0[c - 1] + c0[c - 1] / 10.0f * 1.25f) << c;
    // Coefficient 1: a width w changes the table by 1 + w / 2, so 1.125 is cut to 1.125 / 1.65.
    EXPECT_NEAR(dmcoeff(1), 0.25f / 1.65f, 1e-6);
    EXPECT_EQ(erc_stop(3), 0.0);
    // The trial values must not remain in the coefficients; only the widths may differ after the
    // search.
    for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(mcoeff(1, 1, 1, c), c0[c - 1]);
}

}  // namespace
}  // namespace qvr::testing
