// Element pairs and directions of the double-scattering calculation, and the beam the
// grid's trajectories remove on the way in.

#include "engine/simulation/ds_pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr::dstest {
namespace {

class DsPairs : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(3, 3);
        layer(1, 100, 2);
        layer(2, 100, 1);
        layer(3, 100, 3);
        nslab1 = 5;
        reallayer1(4) = 3;
    }
    void expect_pairs(const std::function<bool(int, int)>& fwd,
                      const std::function<bool(int, int)>& bwd) {
        for (std::int32_t a = 1; a <= nels; ++a) {
            bool any = false;
            for (std::int32_t b = 1; b <= nels; ++b) {
                EXPECT_EQ(forward(a, b), fwd(a, b)) << "forward " << a << " " << b;
                EXPECT_EQ(backward(a, b), bwd(a, b)) << "backward " << a << " " << b;
                any = any || fwd(a, b) || bwd(a, b);
            }
            EXPECT_EQ(first_scatterer(a), any) << a;
        }
    }
};

TEST_F(DsPairs, DirectionsFollowTheOrderInDepth) {
    // Element 1 only in layer 2, element 2 only in layer 1, element 3 only in layer 3.
    PRECEDENCES();
    EXPECT_FALSE(forward(1, 2));
    EXPECT_TRUE(backward(1, 2));
    EXPECT_TRUE(forward(1, 3));
    EXPECT_FALSE(backward(1, 3));
    EXPECT_TRUE(forward(1, 1));
    EXPECT_TRUE(backward(1, 1));
    EXPECT_TRUE(forward(2, 3));
    EXPECT_FALSE(backward(2, 3));
    // Only the allowed ranges of the two events are paired.
    nels1(1) = nels2(1) = 2;
    nels1(2) = 1;
    nels2(2) = 2;
    PRECEDENCES();
    expect_pairs([](int a, int b) { return a == 2 && (b == 1 || b == 2); },
                 [](int a, int b) { return a == 2 && b == 2; });
}

TEST_F(DsPairs, ManualElementCodes) {
    for (std::int32_t l = 1; l <= 3; ++l) {
        for (std::int32_t e = 1; e <= 3; ++e) amnt(e, l) = 1.0f / 3.0f;
    }
    struct Case {
        const char* name;
        std::vector<std::int32_t> codes;
        std::function<bool(int, int)> kept;
    };
    const std::vector<Case> cases = {
        {"all 1", {1, 1, 1}, [](int, int) { return true; }},
        {"0 drops the pairs of two 0 elements",
         {0, 0, 1},
         [](int a, int b) { return a == 3 || b == 3; }},
        {"-1 drops every pair of the element",
         {-1, 1, 1},
         [](int a, int b) { return a != 1 && b != 1; }},
        {"2 drops it as second element", {2, 1, 1}, [](int, int b) { return b != 1; }},
        {"3 drops it as first element", {3, 1, 1}, [](int a, int) { return a != 1; }},
        {"4 drops only its self-pair", {4, 1, 1}, [](int a, int b) { return !(a == 1 && b == 1); }},
        {"a lone 0 keeps its pairs", {0, 1, 1}, [](int a, int b) { return !(a == 1 && b == 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t e = 1; e <= 3; ++e)
            calc_ds(1, e) = c.codes[static_cast<std::size_t>(e - 1)];
        PRECEDENCES();
        expect_pairs(c.kept, c.kept);
    }
}

// The automatic choice: weights computed here in double precision from the layers, sorted,
// and the smallest dropped while their sum stays below the fraction.
class DsAutoPairs : public DsPairs {
  protected:
    void SetUp() override {
        DsPairs::SetUp();
        // Layer 1: elements 1 and 2; layer 2: 2 and 3; layer 3 below the beam's reach.
        thick(1) = 2.0f;
        thick(2) = 1.0f;
        thick(3) = 5.0f;
        const float a[3][3] = {{0.6f, 0.4f, 0.0f}, {0.0f, 0.3f, 0.7f}, {0.5f, 0.5f, 0.0f}};
        for (std::int32_t l = 1; l <= 3; ++l)
            for (std::int32_t e = 1; e <= 3; ++e) amnt(e, l) = a[l - 1][e - 1];
        element(1, 3, 6.9);
        element(2, 7, 14.0);
        element(3, 11, 23.0);
        reallayer1(4) = 2;  // the beam reaches layer 2
        auto_ds(1) = true;
    }
    struct Weight {
        double w;
        bool fwd;
        int a, b;
    };
    // By weight, equal weights in the order of the packed list (a sort that keeps order
    // would need a temporary buffer).
    static bool by_weight(const Weight& p, const Weight& q) {
        const auto key = [](const Weight& x) { return std::make_tuple(x.w, !x.fwd, x.b, x.a); };
        return key(p) < key(q);
    }
    // Weights of every pair (both directions); `weighted` says which pairs carry one.
    std::vector<Weight> weights(const std::function<bool(int, int)>& weighted) const {
        const int L = 2;
        double d[3] = {0, thick(1), std::min<double>(thick(2), thick(1))};
        std::vector<Weight> out;
        for (int dir = 0; dir < 2; ++dir)
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b) {
                    double s = 0;
                    for (int l = 1; l <= L; ++l)
                        for (int o = 1; o <= L; ++o) {
                            if (dir == 0 ? o < l : o > l) continue;
                            s += d[l] * d[o] * amnt(a, l) * amnt(b, o);
                        }
                    const double zz = std::pow(z(a), 2) * std::pow(z(b), 2);
                    out.push_back({weighted(a, b) ? zz * s : 0.0, dir == 0, a, b});
                }
        return out;
    }
    // Pairs dropped by the walk over the sorted weights.
    static std::vector<std::pair<bool, std::pair<int, int>>> dropped(std::vector<Weight> w,
                                                                     double fraction) {
        double total = 0;
        for (const auto& x : w) total += x.w;
        std::sort(w.begin(), w.end(), by_weight);
        std::vector<std::pair<bool, std::pair<int, int>>> out;
        double sum = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            sum += w[i].w;
            if (sum >= total * fraction) {
                // The cut lies clear of rounding and of a tie.
                EXPECT_TRUE(fraction == 0 || std::fabs(sum - total * fraction) > 1e-4 * total);
                EXPECT_TRUE(i == 0 || w[i].w == 0 || w[i - 1].w != w[i].w);
                break;
            }
            out.push_back({w[i].fwd, {w[i].a, w[i].b}});
        }
        return out;
    }
    // Fractions whose cut falls between two different weights of the sorted list (pairs
    // (a, b) forward and (b, a) backward always weigh the same), and 0.
    static std::vector<double> fractions(std::vector<Weight> w) {
        std::sort(w.begin(), w.end(), by_weight);
        double total = 0;
        for (const auto& x : w) total += x.w;
        std::vector<double> out = {0.0};
        double before = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            const double with = before + w[k].w;
            if (k > 0 && w[k].w != w[k - 1].w && w[k - 1].w > 0)
                out.push_back(0.5 * (before + with) / total);
            before = with;
        }
        return out;
    }
    void check(const std::vector<Weight>& w, double fraction) {
        const auto drop = dropped(w, fraction);
        // Order in depth, from the layers above (all three layers count there).
        const auto in_layer = [&](int e, int l) { return amnt(e, l) > 0; };
        const auto depth_pair = [&](int a, int b, bool fwd) {
            int first = 0, last = 0;
            for (int l = 1; l <= 3; ++l)
                if (in_layer(a, l)) {
                    if (!first) first = l;
                    last = l;
                }
            for (int l = fwd ? first : 1; l <= (fwd ? 3 : last); ++l)
                if (in_layer(b, l)) return true;
            return false;
        };
        const auto is_dropped = [&](int a, int b, bool fwd) {
            return std::find(drop.begin(), drop.end(), std::make_pair(fwd, std::make_pair(a, b))) !=
                   drop.end();
        };
        expect_pairs(
            [&](int a, int b) { return depth_pair(a, b, true) && !is_dropped(a, b, true); },
            [&](int a, int b) { return depth_pair(a, b, false) && !is_dropped(a, b, false); });
    }
};

TEST_F(DsAutoPairs, BackscatteringDropsTheSmallestWeights) {
    rbsflag(1) = true;
    const auto w = weights([](int, int) { return true; });
    for (double f : fractions(w)) {
        SCOPED_TRACE(f);
        ds_reject(1) = static_cast<float>(f);
        PRECEDENCES();
        check(w, f);
        for (const Weight& x : w) {
            EXPECT_NEAR(x.fwd ? z4f2_f(x.a, x.b) : z4f2_b(x.a, x.b), x.w,
                        1e-5 * std::max(1.0, x.w));
        }
    }
    // No fraction, no pair lost: pairs of weight 0 stay too.
    ds_reject(1) = 0.0f;
    PRECEDENCES();
    EXPECT_TRUE(backward(1, 3));  // weight 0: no layer in reach holds 3 above 1
    EXPECT_EQ(z4f2_b(1, 3), 0.0f);
    ds_reject(1) = 1e-6f;
    PRECEDENCES();
    EXPECT_FALSE(backward(1, 3));
}

TEST_F(DsAutoPairs, RecoilGeometryWeighsOnlyTheDetectedElement) {
    // Layer weights D = (1, 1); elements 1 and 3 with unit charge; recoil geometry with
    // element 2 detected, seen from the beam: only pairs (., 2) weigh.
    thick(1) = 1.0f;
    thick(2) = 1.0f;
    element(1, 1, 1.0);
    element(2, 1, 1.0);
    element(3, 1, 1.0);
    const float a[2][3] = {{0.5f, 0.25f, 0.25f}, {0.0f, 1.0f, 0.0f}};
    for (std::int32_t l = 1; l <= 2; ++l)
        for (std::int32_t e = 1; e <= 3; ++e) amnt(e, l) = a[l - 1][e - 1];
    for (std::int32_t e = 1; e <= 3; ++e) amnt(e, 3) = 0.0f;
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    ipart = 1;
    const auto w = weights([](int, int b) { return b == 2; });
    ds_reject(1) = 0.25f;
    PRECEDENCES();
    check(w, 0.25);
    // Of the weights 0.0625, 0.125, 0.3125, 0.625, 1.3125 and 1.3125 (backward (3,2), backward
    // (1,2), forward (3,2), forward (1,2), and (2,2) both ways; total 3.75), a quarter drops the
    // three smallest and every pair of weight 0.
    EXPECT_FALSE(backward(3, 2));
    EXPECT_FALSE(backward(1, 2));
    EXPECT_FALSE(forward(3, 2));
    EXPECT_TRUE(forward(1, 2));
    EXPECT_TRUE(forward(2, 2));
    EXPECT_TRUE(backward(2, 2));
    EXPECT_FALSE(forward(1, 1));
    for (std::int32_t b : {1, 3}) {
        EXPECT_EQ(z4f2_f(1, b), 0.0f);
        EXPECT_GT(tot_comp_f(1, b), 0.0f);
    }
    // Seen from the recoil every pair weighs.
    ipart = 2;
    const auto all = weights([](int, int) { return true; });
    for (double f : fractions(all)) {
        SCOPED_TRACE(f);
        ds_reject(1) = static_cast<float>(f);
        PRECEDENCES();
        check(all, f);
    }
}

TEST_F(DsAutoPairs, LightElementsGetCodesByAtomicNumber) {
    make_ds(6, 1);
    const std::vector<std::pair<int, double>> els = {{79, kMassAu}, {47, 107.87},  {29, 63.55},
                                                     {22, 47.87},   {14, kMassSi}, {7, 14.007}};
    for (std::size_t i = 0; i < els.size(); ++i) {
        element(static_cast<std::int32_t>(i + 1), els[i].first, els[i].second);
        amnt(static_cast<std::int32_t>(i + 1), 1) = 1.0f / 6.0f;
    }
    thick(1) = 100.0f;
    nslab1 = 5;
    reallayer1(4) = 1;
    rbsflag(1) = true;
    auto_ds(1) = true;
    ds_reject(1) = 0.0f;
    calc_ds = 5;  // overwritten
    auto_ds_nolow(1) = true;
    PRECEDENCES();
    const std::vector<int> want = {1, 1, 1, 0, -1, -1};
    for (std::int32_t e = 1; e <= 6; ++e)
        EXPECT_EQ(calc_ds(1, e), want[static_cast<std::size_t>(e - 1)]) << e;
    const auto kept = [&](int a, int b) {
        const int ca = want[static_cast<std::size_t>(a - 1)],
                  cb = want[static_cast<std::size_t>(b - 1)];
        return ca != -1 && cb != -1 && !(ca == 0 && cb == 0);
    };
    expect_pairs(kept, kept);

    // Without auto_ds_nolow the codes are neither made nor applied.
    calc_ds = -1;
    auto_ds_nolow(1) = false;
    PRECEDENCES();
    EXPECT_EQ(calc_ds(1, 3), -1);
    expect_pairs([](int, int) { return true; }, [](int, int) { return true; });
}

// Beam loss: cells of fixed event angles, the loss of each slab against the Rutherford
// scattering probability computed here.
class DsBeamLoss : public DsFixture {
  protected:
    void SetUp() override {
        make_ds(2, 1);
        element(1, 79, kMassAu);
        element(2, 14, kMassSi);
        nslab1 = 40;
        for (std::int32_t i = 2; i <= 40; ++i) {
            ntot1(i) = 1000.0f;
            cp1(i, 1) = 0.8f;
            cp1(i, 2) = 0.2f;
            ein1(i) = 300.0f - 2.0f * static_cast<float>(i);
        }
        cinc(1) = 1.2f;
        exp_par(4, 1) = 5.0f;
        omega(1) = 3.0f;
        np(1) = 500;
        a_cutoff(1) = 0.3f;
        nc_corr_grazing = 1.0f;
        events("rbs", "rbs");
    }
    void cell(std::int32_t j, float t1, float t2, bool used, bool path, float nc = 1.0f) {
        ascatt1(j) = t1;
        ascatt2(j) = t2;
        do_ds(j) = used;
        do_ds_path(j) = path;
        nc_corr_grazing(j) = nc;
    }
    // Expected removed fraction after slab i: sum over slabs, cells and elements of
    // areal density (atoms/cm2) x cinc x cell solid angle (sr) x correction x sigma (cm2/sr).
    std::vector<double> expected_loss(const std::vector<std::int32_t>& cells, double excl) const {
        std::vector<double> out(41, 0.0);
        const double domega = (4 * kPi - excl) / np(1);
        double sum = 0;
        for (std::int32_t i = 2; i <= 39; ++i) {
            for (std::int32_t j : cells) {
                double sig = 0;
                sig += 0.8 * rutherford(79, kMassAu, ein1(i), ascatt1(j));
                sig += 0.2 * rutherford(14, kMassSi, ein1(i), ascatt1(j));
                sum += ntot1(i) * 1e15 * cinc(1) * domega * nc_corr_grazing(j) * sig;
            }
            out[static_cast<std::size_t>(i)] = sum;
        }
        return out;
    }
    // Laboratory Rutherford cross section (cm2/sr) through the centre-of-mass frame.
    static double rutherford(double z2, double m2, double e, double theta) {
        const double r = kMassHe / m2;
        const double chi = theta + std::asin(r * std::sin(theta));
        const double a = 2 * z2 * kE2 / (4.0 * e * m2 / (kMassHe + m2));
        const double jac =
            std::pow(1 + r * r + 2 * r * std::cos(chi), 1.5) / std::fabs(1 + r * std::cos(chi));
        return a * a / std::pow(std::sin(chi / 2), 4) * jac;
    }
};

TEST_F(DsBeamLoss, LossIsTheScatteringProbabilityIntoTheCutOffCells) {
    // Counted: inside the cut-off and used by the grid or by a path.
    cell(3, 0.2f, 2.0f, true, false, 1.0f);
    cell(10, 0.25f, 2.0f, false, true, 0.6f);
    cell(11, 1.0f, 0.1f, true, false, 1.3f);  // the second event inside
    // Not counted: outside the cut-off, or not used.
    cell(12, 1.0f, 2.0f, true, true);
    cell(13, 0.2f, 2.0f, false, false);
    for (double excl : {0.0, 0.5}) {
        SCOPED_TRACE(excl);
        omega_excl = static_cast<float>(excl);
        nslab1 = 40;
        PARTICLE_LOSS(0.3f);
        const auto want = expected_loss({3, 10, 11}, excl);
        std::int32_t cut = 40;
        for (std::int32_t i = 2; i <= 39; ++i) {
            if (want[static_cast<std::size_t>(i)] >= 1.0) {
                cut = i - 1;
                break;
            }
            ASSERT_GT(std::fabs(want[static_cast<std::size_t>(i)] - 1.0), 1e-3);
            EXPECT_NEAR(1.0 - f_remaining(i), want[static_cast<std::size_t>(i)],
                        1e-4 * want[static_cast<std::size_t>(i)])
                << "slab " << i;
        }
        EXPECT_LT(cut, 39);  // the beam is used up inside the path
        EXPECT_EQ(nslab1, cut);
    }
}

TEST_F(DsBeamLoss, GrazingRecoilsRemoveBeam) {
    events("rbs", "erd");
    const float half_pi = 1.5707963f;
    cell(5, 1.0f, half_pi - 0.1f, true, false);  // within the cut-off of the recoil
    cell(6, 1.0f, 1.0f, true, false);            // a recoil well away from grazing
    PARTICLE_LOSS(0.3f);
    const auto want = expected_loss({5}, 0.0);
    EXPECT_NEAR(1.0 - f_remaining(2), want[2], 1e-4 * want[2]);
    EXPECT_GT(want[2], 0.0);
}

TEST_F(DsBeamLoss, PathStaysWholeWithoutChargeOrWithTooFewSlabs) {
    cell(3, 0.2f, 2.0f, true, false);
    for (std::int32_t i = 1; i <= 40; ++i) f_remaining(i) = -3.0f;
    nslab1 = 2;
    PARTICLE_LOSS(0.3f);
    EXPECT_EQ(nslab1, 2);
    EXPECT_EQ(f_remaining(2), -3.0f);

    nslab1 = 40;
    exp_par(4, 1) = 0.0f;
    PARTICLE_LOSS(0.3f);
    EXPECT_EQ(nslab1, 40);
    for (std::int32_t i = 1; i <= 40; ++i) {
        EXPECT_EQ(f_remaining(i), 1.0f);
        EXPECT_EQ(lost(i), 0.0f);
    }
}

}  // namespace
}  // namespace qvr::dstest
