// A resonance-profiling point through the slab engine with the shipped resonance entries:
// every slab's mean cross section against the integral of the piecewise-linear table over the
// slab's energy interval, and the point's yield against the slab sum computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/simulation/edout.hpp"
#include "engine/simulation/nrp_yield.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Stopping 100 eV/1e15 at/cm2, one layer of 1000e15 at/cm2 cut into internal layers of
// 10e15 at/cm2: the beam of 2000 keV loses 1 keV per internal layer, EIN(j) = 2002 - j.
class NrpSlabTest : public SlabFixture {
  protected:
    // Table points (keV, mb/sr); 1997.3 and 1998.5 lie inside the consecutive slabs
    // [1997, 1998] and [1998, 1999].
    std::vector<std::pair<float, float>> pts{{0.0f, 0.0f},     {1990.0f, 10.0f}, {1997.3f, 30.0f},
                                             {1998.5f, 80.0f}, {2100.0f, 10.0f}, {3000.0f, 10.0f}};

    void SetUp() override {
        make_sample(1, 1, 2000, 4000, 1.0f);
        flat_stopping(100.0f);
        layer(1, 1000.0f, 1);
        exp_par(6, 1) = 2000.0f;
        exp_par(4, 1) = 3.0f;
        eminedou(1) = 10.0f;
        cinc(1) = 1.0f;
        rbsflag(1) = false;
        nrpflag(1) = true;
        nraelem(1) = 1;
        flag_nrpyield = true;
        f_resonance(1, 1) = true;
        inrp = 1;
        effi(1, 1) = 0.5f;

        // The table and its lookup bins of 2 keV up to 3000 keV.
        const auto n = static_cast<std::int32_t>(pts.size()) - 1;
        nnr(1, 1) = n;
        double run = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            if (k > 0) {
                run += (double(pts[k].first) - pts[k - 1].first) *
                       (double(pts[k].second) + pts[k - 1].second) / 2;
            }
            xnr(k, 1, 1) = pts[k].first;
            ynr(k, 1, 1) = pts[k].second;
            yintnr(k, 1, 1) = static_cast<float>(run);
        }
        saved_icross = icross;
        icross = 1500;
        alloc(scross, 1);
        scross(1) = 2.0f;
        alloc(indexnr, FBounds{0, icross}, 1, 1);
        for (std::int32_t b = 0; b <= icross; ++b) {
            std::int32_t i = 0;
            while (i < n && xnr(i + 1, 1, 1) <= 2.0f * b) ++i;
            indexnr(b, 1, 1) = i;
        }

        // Mode 1, the beam's spread per depth from the scan point's table.
        alloc(f_strag_function, 1);
        f_strag_function(1) = 1;
        alloc(bes, 1);
        alloc(md_bes, 1);
        alloc(fbeamfoil, 1);
        alloc(e0_beamfoil, 1);
        e0_beamfoil(1) = 2000.0f;
        alloc(pointer_nrp_iong, 1);
        pointer_nrp_iong(1) = 1;
        alloc(idepth_nrp, 1, 1);
        alloc(de_depth_nrp, 1, 1, 2, 200);
        idepth_nrp(1, 1) = 150;
        for (std::int32_t k = 1; k <= 150; ++k) {
            const float E = 2001.0f - static_cast<float>(k);
            de_depth_nrp(1, 1, 1, k) = E;
            de_depth_nrp(1, 1, 2, k) = spread_at(E);
        }
    }
    void TearDown() override {
        nrp_slab_work.single = nullptr;
        icross = saved_icross;
        SlabFixture::TearDown();
    }

    static float spread_at(float E) { return 0.002f + 0.0001f * (2000.0f - E); }

    // Mean of the piecewise-linear table over [lo, hi].
    double table_mean(double lo, double hi) const {
        const auto at = [this](double e) {
            for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                const double a = pts[k].first, b = pts[k + 1].first;
                if (e >= a && e <= b) {
                    return pts[k].second + (e - a) * (pts[k + 1].second - pts[k].second) / (b - a);
                }
            }
            return double(pts.back().second);
        };
        // Exact over every linear piece: the trapezoid of its ends.
        std::vector<double> cuts{lo};
        for (const auto& p : pts) {
            if (p.first > lo && p.first < hi) cuts.push_back(p.first);
        }
        cuts.push_back(hi);
        double area = 0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            area += (cuts[k + 1] - cuts[k]) * (at(cuts[k]) + at(cuts[k + 1])) / 2;
        }
        return area / (hi - lo);
    }

    std::int32_t saved_icross = 0;
};

TEST_F(NrpSlabTest, SlabMeansAndYieldOfOnePoint) {
    LAYERM();
    EDOUT();
    ASSERT_GT(nrplay, 10);
    EXPECT_EQ(nrplay, nsub - 2);
    double sum = 0;
    for (std::int32_t j = 2; j < nsub; ++j) {
        SCOPED_TRACE(testing::Message() << "internal layer " << j);
        const double top = EIN(1, j), bottom = EIN(1, j + 1);
        ASSERT_NEAR(top - bottom, 1.0, 1e-3);
        // Both slabs holding a table energy are split there: their means are exact.
        EXPECT_NEAR(sigma_nrp_s(j - 1), table_mean(bottom, top), 2e-4 * table_mean(bottom, top));
        EXPECT_FLOAT_EQ(flux_nrp(j - 1), 1.0f);
        sum += double(ntot_nrp(j - 1)) * sigma_nrp_s(j - 1) * flux_nrp(j - 1);
    }
    const double yield = 0.0062415097 * 1.0 * 3.0 * 0.5 * sum;
    EXPECT_NEAR(totspc(1, 1), yield, 1e-5 * yield);
}

TEST_F(NrpSlabTest, SpreadsAtTheSlabEndsAndTheBeamFoil) {
    std::vector<std::pair<float, float>> calls;
    nrp_slab_work.single = [&](float E, float s) {
        calls.emplace_back(E, s);
        return 1.0f;
    };
    struct Case {
        const char* name;
        bool foil;
        float bes, md;
        float extra;  // added to the entrance spread
    };
    const float F = 1.5f;
    const float b = 2.0f;
    for (const Case& c : {Case{"spreads from the table", false, 0.0f, 0.0f, 0.0f},
                          Case{"beam foil", true, b, F, std::sqrt(b - F * F / 5.5451775f)},
                          Case{"beam foil narrower than the beam", true, 0.1f, F, 0.0f}}) {
        SCOPED_TRACE(c.name);
        fbeamfoil(1) = c.foil;
        bes(1) = c.bes;
        md_bes(1) = c.md;
        calls.clear();
        LAYERM();
        EDOUT();
        // No table energy in [1990, 1991]: three points, top, middle, bottom.
        const std::int32_t j = 12;
        ASSERT_FLOAT_EQ(EIN(1, j), 1990.0f);
        std::size_t at = 0;
        for (std::int32_t k = 2; k < j; ++k) {
            at += EIN(1, k) > 1998.5f && EIN(1, k + 1) < 1998.5f ? 5 : 3;
            if (EIN(1, k) > 1997.3f && EIN(1, k + 1) < 1997.3f) at += 2;
        }
        ASSERT_GT(calls.size(), at + 2);
        EXPECT_FLOAT_EQ(calls[at].first, 1990.0f);
        EXPECT_NEAR(calls[at].second, spread_at(1990.0f) + c.extra, 1e-6);
        EXPECT_FLOAT_EQ(calls[at + 2].first, 1989.0f);
        EXPECT_NEAR(calls[at + 2].second, spread_at(1989.0f), 1e-6);
        EXPECT_NEAR(sigma_nrp_s(j - 1), 1.0f, 1e-6);
    }
}

TEST_F(NrpSlabTest, LowEnergyModeTakesTheSpreadsOfItsVariances) {
    // The entry of one slab on its own: the low-energy mode keeps variances per internal
    // layer, the average takes standard deviations.
    alloc(lowe_strag, 1, FBounds{1, 2001});
    flag_lowe(1) = true;
    EIN(1, 5) = 1997.0f;
    EIN(1, 6) = 1996.0f;
    lowe_strag(1, 5) = 0.04f;
    lowe_strag(1, 6) = 0.09f;
    sigma_nrp_xnr = 0.0f;
    for (std::int32_t k = 0; k <= nnr(1, 1); ++k) {
        sigma_nrp_xnr(k + 1) = xnr(k, 1, 1);
        sigma_nrp_data(k + 1) = ynr(k, 1, 1);
        sigma_nrp_intdata(k + 1) = yintnr(k, 1, 1);
    }
    nnrp = nnr(1, 1);
    std::vector<std::pair<float, float>> calls;
    nrp_slab_work.single = [&](float E, float s) {
        calls.emplace_back(E, s);
        return E;
    };
    const float v = nrp_slab_cross_section(5);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FLOAT_EQ(calls[0].second, 0.2f);
    EXPECT_FLOAT_EQ(calls[1].second, 0.25f);
    EXPECT_FLOAT_EQ(calls[2].second, 0.3f);
    EXPECT_FLOAT_EQ(v, 1996.5f);  // the mean of a straight line over the slab
    // A negative variance counts as none.
    lowe_strag(1, 5) = -1.0f;
    calls.clear();
    nrp_slab_cross_section(5);
    EXPECT_EQ(calls[0].second, 0.0f);
}

}  // namespace
}  // namespace qvr::slabtest
