#include "engine/simulation/ds_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_paths.hpp"
#include "engine/simulation/tests/ds_calc_fixture.hpp"

namespace qvr {
namespace {

using dstest::kPi;
using dstest::rad;

class DsGridTest : public dstest::DsCalcFixture {
  protected:
    void SetUp() override {
        make_calc(2, 1);
        element(1, 79, dstest::kMassAu);
        element(2, 14, dstest::kMassSi);
        layer(1, 1000.0f, 1);
        amnt(1, 1) = 0.5f;
        amnt(2, 1) = 0.5f;
        angles(170.0, 0.0, 10.0);
        factg1(1) = 0.001f;
        factg2(1) = static_cast<float>(0.001 / std::cos(rad(10.0)));
        exp_par(6, 1) = 2000.0f;
    }

    void build(std::int32_t cells, bool grazing) {
        np(1) = cells;
        ds_grazing(1) = grazing;
        ANGLES_DS_INI(psi_ds, phi_ds);
    }

    double weight(std::int32_t k) const {
        return 4.0 * kPi / np(1) * solid_corr_grazing(k) * nc_corr_grazing(k);
    }

    double quadrature(const std::function<double(double)>& f) const {
        double s = 0.0;
        for (std::int32_t k = 1; k <= np(1); ++k) s += f(psi_ds(k)) * weight(k);
        return s;
    }

    std::int32_t ring_of(std::int32_t k) const {
        for (std::int32_t i = 1; i <= nc_ds; ++i)
            if (k <= np_c_cum(i)) return i;
        return 0;
    }
};

TEST_F(DsGridTest, RingCountsAndCellLimit) {
    struct Case {
        std::int32_t cells, rings, kept;
    };
    for (const Case& c :
         {Case{100, 9, 100}, Case{500, 21, 500}, Case{5000, 69, 5000}, Case{6000, 69, 5000}}) {
        SCOPED_TRACE(c.cells);
        build(c.cells, false);
        EXPECT_EQ(nc_ds, c.rings);
        EXPECT_EQ(np(1), c.kept);
        EXPECT_EQ(mid_ring_ds, c.rings / 2 + 1);
    }
}

TEST_F(DsGridTest, EveryEvenCellCountAddsUpAndCoversTheSphere) {
    bool ring_of_one_at_122 = false;
    for (const bool grazing : {false, true}) {
        for (std::int32_t cells = 100; cells <= 5000; cells += 2) {
            SCOPED_TRACE(testing::Message() << cells << (grazing ? " grazing" : " standard"));
            build(cells, grazing);
            ASSERT_EQ(np_c_cum(nc_ds), cells);
            std::int32_t smallest = cells;
            for (std::int32_t i = 1; i <= nc_ds; ++i) smallest = std::min(smallest, np_c(i));
            ASSERT_GE(smallest, grazing ? 1 : 2);
            if (grazing && cells == 122 && smallest == 1) ring_of_one_at_122 = true;
            double total = 0.0;
            for (std::int32_t k = 1; k <= cells; ++k) {
                const std::int32_t i = ring_of(k);
                ASSERT_GT(psi_ds(k), psi_c(i)) << "cell " << k;
                ASSERT_LT(psi_ds(k), psi_c(i + 1)) << "cell " << k;
                ASSERT_NE(psi_ds(k), static_cast<float>(kPi / 2.0)) << "cell " << k;
                total += weight(k);
            }
            ASSERT_NEAR(total, 4.0 * kPi, 4.0 * kPi * 1e-5);
        }
    }
    EXPECT_TRUE(ring_of_one_at_122);
}

TEST_F(DsGridTest, QuadratureOfSmoothFunctions) {
    const auto cos2 = [](double p) { return std::cos(p) * std::cos(p); };
    const auto cube = [](double p) { return std::pow(1.0 + std::cos(p), 3); };
    struct Case {
        const char* what;
        std::int32_t cells;
        bool grazing;
        double narrowed;  // middle band width, 0 for none
        double tolerance;
    };
    const Case cases[] = {
        {"standard 100", 100, false, 0.0, 0.02},
        {"standard 500", 500, false, 0.0, 0.003},
        {"standard 5000", 5000, false, 0.0, 1e-4},
        {"grazing 5000", 5000, true, 0.0, 1e-3},
        // The narrowed band holds its cells within a few thousandths of a radian of pi/2, so
        // it stands for cos^2 = 0 over a band whose own share of the integral is
        // 2 pi (2/3) (gamma/2)^3 / (4 pi / 3) = 0.100%: a little room above that.
        {"narrowed 5000", 5000, false, 0.2, 1.05e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.cells, c.grazing);
        if (c.narrowed > 0.0) ANGLES_DS_INI_GRAZING(static_cast<float>(c.narrowed), psi_ds);
        EXPECT_NEAR(quadrature(cos2) / (4.0 * kPi / 3.0), 1.0, c.tolerance);
        EXPECT_NEAR(quadrature(cube) / (8.0 * kPi), 1.0, c.tolerance);
    }
}

TEST_F(DsGridTest, NarrowedBandKeepsCellsInsideTheirRings) {
    // Bands from much wider than the standard middle ring to far thinner than it.
    for (const double gamma : {0.5, 0.05, 0.01, 0.001, 1e-4}) {
        SCOPED_TRACE(gamma);
        build(500, true);
        ANGLES_DS_INI_GRAZING(static_cast<float>(gamma), psi_ds);
        const std::int32_t m = mid_ring_ds;
        EXPECT_NEAR(psi_c(m + 1) - psi_c(m), gamma, 0.02 * gamma + 2e-5);
        double total = 0.0;
        for (std::int32_t k = 1; k <= np(1); ++k) {
            const std::int32_t i = ring_of(k);
            EXPECT_GE(psi_ds(k), psi_c(i)) << "cell " << k;
            EXPECT_LE(psi_ds(k), psi_c(i + 1)) << "cell " << k;
            EXPECT_NE(psi_ds(k), static_cast<float>(kPi / 2.0));
            total += weight(k);
        }
        EXPECT_NEAR(total, 4.0 * kPi, 4.0 * kPi * 1e-5);
    }
}

TEST_F(DsGridTest, GrazingMoveTakesHalfOfTheOuterRings) {
    for (const std::int32_t cells : {100, 122, 500, 2000, 5000}) {
        SCOPED_TRACE(cells);
        build(cells, false);
        const std::int32_t nc = nc_ds, m = mid_ring_ds;
        std::vector<std::int32_t> before(static_cast<std::size_t>(nc + 1));
        for (std::int32_t i = 1; i <= nc; ++i) before[static_cast<std::size_t>(i)] = np_c(i);
        std::int32_t taken = 0;
        std::vector<std::int32_t> expected = before;
        for (std::int32_t i = 1; i <= nc; ++i) {
            const std::int32_t n = before[static_cast<std::size_t>(i)];
            std::int32_t t = 0;
            if (i <= m - 2 && n > 2) t = n / 2;
            if (i >= m + 2) t = n / 2;
            expected[static_cast<std::size_t>(i)] -= t;
            taken += t;
        }
        const std::int32_t q = taken / 8;
        expected[static_cast<std::size_t>(m)] += taken - 4 * q;
        expected[static_cast<std::size_t>(m - 1)] += 2 * q;
        expected[static_cast<std::size_t>(m + 1)] += 2 * q;
        build(cells, true);
        for (std::int32_t i = 1; i <= nc; ++i) {
            EXPECT_EQ(np_c(i), expected[static_cast<std::size_t>(i)]) << "ring " << i;
            const float corr = static_cast<float>(before[static_cast<std::size_t>(i)]) /
                               static_cast<float>(expected[static_cast<std::size_t>(i)]);
            EXPECT_FLOAT_EQ(nc_corr_grazing(np_c_cum(i)), corr) << "ring " << i;
        }
    }
}

TEST_F(DsGridTest, CutOffsAndPathCells) {
    for (const bool ngr : {true, false}) {
        SCOPED_TRACE(ngr ? "ds_ngr" : "path cells allowed");
        // Incidence at 70 degrees: paths near the surface plane are far longer than the
        // incoming one, so cells inside the cut-off can be rescued as path cells.
        angles(100.0, 70.0, 10.0);
        factg1(1) = static_cast<float>(0.001 / std::cos(rad(70.0)));
        build(500, false);
        ds_ngr(1) = ngr;
        a_cutoff(1) = static_cast<float>(rad(30.0));
        ANGLES_DS(psi_ds, phi_ds);
        const double alpha = exp_par(8, 1);
        const double gamma = alpha + kPi - exp_par(7, 1);
        std::int32_t whole = 0, path = 0, across = 0;
        for (std::int32_t i = 1; i <= nc_ds; ++i) {
            const double dpsi = psi_c(i + 1) - psi_c(i);
            const std::int32_t first = np_c_cum(i - 1) + 1, last = np_c_cum(i);
            double dphi = phi_ds(last) - phi_ds(last - 1);
            if (dphi <= 0.0) dphi += 2.0 * kPi;
            for (std::int32_t k = first; k <= last; ++k) {
                // The share of the cell outside both cut-offs on a lattice of 17 x 17 points.
                std::int32_t out = 0, points = 0;
                for (int a = 0; a <= 16; ++a) {
                    for (int b = 0; b <= 16; ++b) {
                        const double ps = psi_c(i) + a * dpsi / 16.0;
                        const double ph = phi_ds(k) - dphi / 2.0 + b * dphi / 16.0;
                        const double t1 = std::acos(std::sin(alpha) * std::sin(ps) * std::sin(ph) -
                                                    std::cos(alpha) * std::cos(ps));
                        const double t2 = std::acos(std::cos(gamma) * std::cos(ps) -
                                                    std::sin(gamma) * std::sin(ps) * std::sin(ph));
                        const double cut = rad(30.0);
                        out += t1 > cut + 1e-4 && t2 > cut + 1e-4 ? 1 : 0;
                        points += 1;
                    }
                }
                // A cell takes part whole when any sizeable part of it lies outside both
                // cut-offs (its cross sections then cover that part only), never when none
                // does.
                if (out == 0) {
                    EXPECT_FALSE(do_ds(k)) << "cell " << k;
                } else if (out >= points / 8) {
                    EXPECT_TRUE(do_ds(k)) << "cell " << k;
                }
                if (out > 0 && out < points && do_ds(k)) ++across;
                // A cell used whole is never also a path cell.
                if (do_ds(k)) {
                    EXPECT_FALSE(do_ds_path(k));
                }
                whole += do_ds(k) ? 1 : 0;
                if (do_ds_path(k)) {
                    ++path;
                    // A rescued path cell sits where the path ratio is extreme.
                    const double r = std::fabs(std::cos(kPi - psi_ds(k))) / cosa_co(k);
                    EXPECT_TRUE(r <= 1.0 / p_cutoff(1) * (1 + 1e-5) ||
                                r >= p_cutoff(1) * (1 - 1e-5))
                        << "cell " << k << " ratio " << r;
                    EXPECT_GE(psi_ds(k), psi_c(i));
                    EXPECT_LE(psi_ds(k), psi_c(i + 1));
                }
            }
        }
        EXPECT_GT(whole, 0);
        EXPECT_GT(across, 0);
        if (ngr) {
            EXPECT_EQ(path, 0);
        } else {
            EXPECT_GT(path, 0);
        }
    }
}

// Grazing exit (IBM, 100 degrees, exit 80 degrees from the normal): inside the second event's
// cut-off the paths near the surface plane, and those much steeper than the exit path, are far
// from single scattering, and path cells stand for them. The cross sections the path cells
// hold add up to the integral over that region of the sphere, computed here on a fine polar
// grid, and stay there as the grid is refined; the cells' directions are where those cross
// sections put the trajectories. Cells across the cut-off line count only their
// part outside it, so the path cells cover a little less than the region: 15% leaves room for
// that at 1000 cells (about a tenth there, half as much at 2000).
TEST_F(DsGridTest, PathCellsCoverTheirRegionWhateverTheGrid) {
    angles(100.0, 0.0, 80.0);
    factg1(1) = 0.001f;
    factg2(1) = static_cast<float>(0.001 / std::cos(rad(80.0)));
    const double cut = rad(20.0);
    a_cutoff(1) = static_cast<float>(cut);
    p_cutoff(1) = 2.0f;
    const double r = dstest::kMassHe / dstest::kMassAu;
    const auto factor = [r](double t) {
        const double s = std::sin(t), c = std::cos(t), x = std::sqrt(1.0 - r * r * s * s);
        return 4.0 * 79.0 * 79.0 * 4.0 * (c + x) * (c + x) / (s * s * s * s * x);
    };
    // The region: an event inside the cut-off, both above 1 degree, and the path ratio against
    // the direction of the event nearer its cut-off (exit or beam) at least 2 or at most 1/2.
    const double gamma = rad(80.0), cos_exit = std::cos(rad(80.0));
    double expected = 0.0, moment = 0.0;
    constexpr int n_psi = 900, n_phi = 1800;
    for (int a = 0; a < n_psi; ++a) {
        const double ps = (a + 0.5) * kPi / n_psi;
        const double w = (std::cos(ps - 0.5 * kPi / n_psi) - std::cos(ps + 0.5 * kPi / n_psi)) *
                         2.0 * kPi / n_phi;
        for (int b = 0; b < n_phi; ++b) {
            const double ph = (b + 0.5) * 2.0 * kPi / n_phi;
            const double t1 = std::acos(-std::cos(ps));
            const double t2 = std::acos(std::clamp(
                std::cos(gamma) * std::cos(ps) - std::sin(gamma) * std::sin(ps) * std::sin(ph),
                -1.0, 1.0));
            if (t1 > cut && t2 > cut) continue;
            if (t1 <= rad(1.0) || t2 <= rad(1.0)) continue;
            const double ratio = std::fabs(std::cos(ps)) / (t2 - cut <= t1 - cut ? cos_exit : 1.0);
            if (ratio > 0.5 && ratio < 2.0) continue;
            expected += w * factor(t1) * factor(t2);
            moment += w * factor(t1) * factor(t2) * ps;
        }
    }
    ASSERT_GT(expected, 0.0);
    // Where the region's trajectories are: its cross-section weighted mean polar angle.
    const double centre = moment / expected;
    for (const std::int32_t cells : {1000, 2000}) {
        SCOPED_TRACE(cells);
        build(cells, false);
        ANGLES_DS(psi_ds, phi_ds);
        double held = 0.0, held_moment = 0.0;
        for (std::int32_t k = 1; k <= np(1); ++k) {
            if (do_ds_path(k) && !do_ds(k)) {
                const double part = int_psiphi1(k, 1) * int_psiphi2(k, 1) * 4.0 * kPi / np(1);
                held += part;
                held_moment += part * psi_ds(k);
            }
        }
        EXPECT_LT(held, expected * 1.02);
        EXPECT_GT(held, expected * 0.85);
        // The path cells' directions lie where their cross sections put the trajectories.
        EXPECT_NEAR(held_moment / held, centre, rad(0.3));
    }
}

TEST_F(DsGridTest, SelectionByImportance) {
    struct Case {
        const char* what;
        float reject;
        double cut_deg;
    };
    for (const Case& c : {Case{"nothing rejected", 0.0f, 20.0}, Case{"a tenth", 0.1f, 20.0},
                          Case{"most cells inside a wide cut-off", 0.1f, 80.0}}) {
        SCOPED_TRACE(c.what);
        build(500, false);
        ds_ngr(1) = true;
        ds_reject(1) = c.reject;
        a_cutoff(1) = static_cast<float>(rad(c.cut_deg));
        ANGLES_DS(psi_ds, phi_ds);
        const std::int32_t n = np(1);
        std::vector<std::int32_t> order(static_cast<std::size_t>(n));
        for (std::int32_t k = 1; k <= n; ++k) order[static_cast<std::size_t>(k - 1)] = k;
        std::sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
            return ds_importance(a) < ds_importance(b) ||
                   (ds_importance(a) == ds_importance(b) && a < b);
        });
        double wsum = 0.0;
        const std::int32_t without_top = n - static_cast<std::int32_t>(0.05 * n + 0.5);
        for (std::int32_t p = 0; p < without_top; ++p)
            wsum += ds_importance(order[static_cast<std::size_t>(p)]);
        double dropped = 0.0, smallest_kept = 1e30, largest_dropped = 0.0;
        for (std::int32_t k = 1; k <= n; ++k) {
            const bool active = do_ds(k) || do_ds_path(k);
            const double w = ds_importance(k);
            if (!active) {
                EXPECT_EQ(w, 0.0);
                EXPECT_FALSE(do_cross_sec(k));
                continue;
            }
            if (c.reject == 0.0f) {
                EXPECT_TRUE(do_cross_sec(k)) << "cell " << k;
            } else if (w == 0.0) {
                EXPECT_FALSE(do_cross_sec(k)) << "cell " << k;
            }
            if (do_cross_sec(k)) {
                smallest_kept = std::min(smallest_kept, w);
            } else {
                largest_dropped = std::max(largest_dropped, w);
                dropped += w;
            }
        }
        EXPECT_LE(largest_dropped, smallest_kept);
        EXPECT_LT(dropped, wsum * c.reject + 1e-6 * wsum);
        // The most important fifth stays whenever it matters.
        const std::int32_t top = static_cast<std::int32_t>(0.8 * n + 0.5);
        for (std::int32_t p = n; p >= top; --p) {
            const std::int32_t k = order[static_cast<std::size_t>(p - 1)];
            if (ds_importance(k) > 0.0f) {
                EXPECT_TRUE(do_cross_sec(k)) << "cell " << k;
            }
        }
    }
}

TEST_F(DsGridTest, WithoutGrazingTheLayerRebuildOnlyRefreshesCrossSections) {
    build(500, false);
    ANGLES_DS(psi_ds, phi_ds);
    ntot1(2) = 100.0f;
    reallayer1(2) = 1;
    nslab1 = 4;
    std::vector<float> psi(501), phi(501);
    std::vector<bool> used(501);
    for (std::int32_t k = 1; k <= 500; ++k) {
        psi[static_cast<std::size_t>(k)] = psi_ds(k);
        phi[static_cast<std::size_t>(k)] = phi_ds(k);
        used[static_cast<std::size_t>(k)] = do_cross_sec(k);
    }
    const float domega = 25.0f, norm = 3.0f;
    GEOM_DS(2, psi_ds, phi_ds, domega, norm);
    for (std::int32_t k = 1; k <= 500; ++k) {
        ASSERT_EQ(psi_ds(k), psi[static_cast<std::size_t>(k)]);
        ASSERT_EQ(phi_ds(k), phi[static_cast<std::size_t>(k)]);
        ASSERT_EQ(static_cast<bool>(do_cross_sec(k)), used[static_cast<std::size_t>(k)]);
        for (std::int32_t e = 1; e <= 2; ++e) {
            EXPECT_FLOAT_EQ(sig1(e, k), int_psiphi1(k, e) * domega);
            EXPECT_FLOAT_EQ(sig2(e, k), int_psiphi2(k, e) * norm);
        }
        // Elastic kinematic factor of the first event off gold, in double precision.
        const double t = ascatt1(k);
        const double rr = m1(1, 1) / m(1);
        const double g = 1.0 - rr * rr * std::sin(t) * std::sin(t);
        const double kin = std::pow((std::sqrt(g) + rr * std::cos(t)) / (1.0 + rr), 2);
        EXPECT_NEAR(recoi1(1, k), kin, 2e-6) << "cell " << k;
    }
}

TEST_F(DsGridTest, GrazingRebuildNarrowsTheMiddleBandToTheLayer) {
    // A thin gold layer on a grazing path: the probe direction just below the surface plane
    // travels far inside the layer, so the middle band shrinks to 8 atan(thickness / path).
    layer(1, 50.0f, 1);
    thick(2) = 0.0f;
    angles(100.0, 80.0, 0.0);
    factg1(1) = static_cast<float>(0.001 / std::cos(rad(80.0)));
    cinc(1) = static_cast<float>(1.0 / std::cos(rad(80.0)));
    flat_stopping(50.0f);
    xdmin(1) = 10.0f;
    xdmin_ds_iion(1, 1) = 10.0f;
    xdmin_ds_iion(1, 2) = 10.0f;
    eminedou(1) = 10.0f;
    build(500, true);
    ANGLES_DS(psi_ds, phi_ds);
    const float standard_width = mid_width_ds;
    for (std::int32_t e = 1; e <= 2; ++e) first_scatterer(e) = true;
    LAYERM_IN();
    const std::int32_t j = 2;
    GEOM_DS(j, psi_ds, phi_ds, 1.0f, 1.0f);
    // Gold has the larger z^2 x amount: its probe path sets the band.
    const double path = p_sample(j, nlays2_el(1));
    ASSERT_GT(path, 0.0);
    const double gamma = 8.0 * std::atan(50.0 / path);
    ASSERT_LT(gamma, standard_width);
    const std::int32_t m = mid_ring_ds;
    EXPECT_NEAR(psi_c(m + 1) - psi_c(m), gamma, 1e-3 * gamma + 1e-5);
    const double band = 4.0 * kPi * std::sin(gamma / 2.0);
    EXPECT_NEAR(solid_corr_grazing(np_c_cum(m)), band / area(m), 1e-3 * band / area(m));
    // The weights still cover the sphere.
    double total = 0.0;
    for (std::int32_t k = 1; k <= np(1); ++k) total += weight(k);
    EXPECT_NEAR(total, 4.0 * kPi, 4.0 * kPi * 1e-5);
}

}  // namespace
}  // namespace qvr
