// The ultra-thin-film correction inside the double-scattering calculation of a grazing
// geometry: the cells it is applied to and what it changes.
//
// The grid builder of a first-event slab marks the cells after it has built the grid; the
// builder entry of the calculation's table is wrapped here with that marking, so that the
// test holds the same whether the builder marks itself or not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/simulation/double_scatt.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ms_ultrathin.hpp"
#include "engine/simulation/tests/ds_calc_fixture.hpp"

namespace qvr {
namespace {

class MsUltrathinCalcTest : public dstest::DsCalcFixture {
  protected:
    struct Build {
        std::int32_t j;
        bool narrowed;
        std::int32_t marked, middle;
    };
    std::vector<Build> builds;
    bool drop_middle = false;  // leave the middle ring out of the calculation
    std::ostringstream out;
    std::ostream* old_console = nullptr;

    void SetUp() override { old_console = set_console(&out); }
    void TearDown() override {
        set_console(old_console);
        DsCalcFixture::TearDown();
    }

    // A top layer of `top` (1e15 atoms/cm2) of gold over 1000 of silicon, grazing exit.
    void sample(float top, bool grazing, bool with_dsms) {
        gold_on_silicon();
        layer(1, top, 1);
        layer(2, 1000.0f, 2);
        // Coarse intermediate paths: the grazing ones are long.
        xdmin_ds_iion(1, 1) = 400.0f;
        xdmin_ds_iion(1, 2) = 400.0f;
        angles(100.0, 0.0, 80.0);
        factg2(1) = static_cast<float>(0.001 / std::cos(dstest::rad(80.0)));
        np(1) = 100;
        ds_grazing(1) = grazing;
        dsms(1) = with_dsms;
        builds.clear();
        ds_entry_points().GEOM_DS = [this](std::int32_t j, FArray<float, 1>& psi,
                                           FArray<float, 1>& phi, float domega, float norm) {
            GEOM_DS(j, psi, phi, domega, norm);
            const std::int32_t m = mid_ring_ds;
            const bool narrowed =
                ds_grazing(1) && psi_c(m + 1) - psi_c(m) < mid_width_ds * (1.0f - 1e-4f);
            // The grid build itself leaves the marks.
            std::int32_t marked = 0;
            for (std::int32_t k = 1; k <= ds_cell_max; ++k) {
                if (!ds_ms_ultrathin(k)) continue;
                ++marked;
                EXPECT_TRUE(k > np_c_cum(m - 1) && k <= np_c_cum(m)) << "cell " << k;
            }
            builds.push_back({j, narrowed, marked, np_c(m)});
            if (drop_middle) {
                for (std::int32_t k = np_c_cum(m - 1) + 1; k <= np_c_cum(m); ++k) {
                    do_cross_sec(k) = false;
                }
            }
        };
    }

    std::vector<float> run() {
        clear_counts();
        DOUBLE_SCATT_CALC();
        std::vector<float> c;
        for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) c.push_back(counts(ch));
        return c;
    }
};

TEST_F(MsUltrathinCalcTest, ThinTopLayerMarksTheWholeMiddleRing) {
    sample(20.0f, true, true);
    run();
    ASSERT_FALSE(builds.empty());
    // Slab 2 lies in the 20-unit top layer: the narrowed grid, every middle cell marked.
    EXPECT_EQ(builds.front().j, 2);
    EXPECT_TRUE(builds.front().narrowed);
    EXPECT_EQ(builds.front().marked, builds.front().middle);
    EXPECT_GT(builds.front().marked, 0);
}

TEST_F(MsUltrathinCalcTest, CorrectionChangesTheCountsOnlyThroughTheMiddleRing) {
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "middle ring left out" : "whole grid");
        drop_middle = drop;
        sample(20.0f, true, false);
        const std::vector<float> plain = run();
        sample(20.0f, true, true);
        const std::vector<float> corrected = run();
        double sp = 0.0, sc = 0.0;
        for (const float v : plain) sp += v;
        for (const float v : corrected) sc += v;
        ASSERT_GT(sp, 0.0);
        if (drop) {
            EXPECT_EQ(plain, corrected);
        } else {
            EXPECT_NE(plain, corrected);
        }
    }
}

TEST_F(MsUltrathinCalcTest, StandardGridOrNoGrazingMarksNothing) {
    struct Case {
        float top;
        bool grazing;
    };
    // A thick top layer keeps the standard grid; without the grazing switch nothing is rebuilt.
    for (const Case cs : {Case{500.0f, true}, Case{20.0f, false}}) {
        SCOPED_TRACE(testing::Message() << cs.top << (cs.grazing ? " grazing" : ""));
        sample(cs.top, cs.grazing, false);
        const std::vector<float> plain = run();
        sample(cs.top, cs.grazing, true);
        const std::vector<float> corrected = run();
        EXPECT_FALSE(builds.empty());
        for (const Build& b : builds) {
            EXPECT_FALSE(b.narrowed) << "slab " << b.j;
            EXPECT_EQ(b.marked, 0) << "slab " << b.j;
        }
        EXPECT_EQ(plain, corrected);
    }
}

}  // namespace
}  // namespace qvr
