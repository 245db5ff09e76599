// The linearised composition move on hand-made layers and on the toy linear sample: the
// response of a layer's amounts to one molecule's step, the trial iteration, the linear
// rebuild of the spectra and the whole move with and without PIXE spectra.
#include "engine/fitting/perturbl_comp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/fitting/element_ranges.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/tests/latent_toy.hpp"

namespace qvr {
namespace {

using testing::LatentToy;

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DeltaIDeltaJ, ResponseOfTheLayerToOneStep) {
    struct Case {
        std::vector<float> amounts;
        std::int32_t m;
        float step;
        float cap1;  // the amount limits hold molecule 1 at most here (1: no limit)
        float step_after;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, 0.7f, 1.0f, 0.5f},    // cut so that the amount stays at most 1
        {{0.3f, 0.7f}, 1, -0.8f, 1.0f, -0.3f},  // ... and at least 0
        {{0.4f, 0.6f}, 2, 0.0f, 1.0f, 0.0f},   {{0.5f, 0.5f}, 1, -0.01f, 1.0f, -0.01f},
        {{0.4f, 0.6f}, 1, 0.1f, 0.45f, 0.1f},  {{0.2f, 0.3f, 0.5f}, 3, 0.25f, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<std::int32_t>(c.amounts.size());
        LatentToy toy(1, n, 1, 10);
        toy.set_layer(1, c.amounts);
        toy.amnt_lay_hook = [&c](std::int32_t l) {
            // A concentration range of molecule 1; the other molecules share the rest.
            const float a = molamnt(1, l);
            if (a <= c.cap1) return;
            const float rest = 1.0f - a;
            molamnt(1, l) = c.cap1;
            for (std::int32_t j = 2; j <= nmols; ++j) molamnt(j, l) *= (1.0f - c.cap1) / rest;
        };
        const std::vector<float> before(c.amounts);
        latent_comp_step = c.step;
        DELTAIDELTAJ_MOL(c.m, 1);
        SCOPED_TRACE(::testing::Message() << c.m << " " << c.step);
        EXPECT_FLOAT_EQ(latent_comp_step, c.step_after);
        // By hand: the moved amount, the layer divided by its new sum, the cap, then the
        // change of every amount per unit step.
        std::vector<double> now(c.amounts.begin(), c.amounts.end());
        const double e = c.step_after;
        for (std::int32_t j = 1; j <= n; ++j) {
            double want = 0.0;
            if (e != 0.0) {
                std::vector<double> a(now);
                a[static_cast<std::size_t>(c.m - 1)] += e;
                double s = 0.0;
                for (const double x : a) s += x;
                for (double& x : a) x /= s;
                if (a[0] > c.cap1) {
                    const double rest = 1.0 - a[0];
                    a[0] = c.cap1;
                    for (std::size_t k = 1; k < a.size(); ++k) a[k] *= (1.0 - c.cap1) / rest;
                }
                want =
                    (a[static_cast<std::size_t>(j - 1)] - now[static_cast<std::size_t>(j - 1)]) / e;
            }
            EXPECT_NEAR(didj(j), want, 2e-5) << j;
        }
        for (std::int32_t j = 1; j <= n; ++j) {
            EXPECT_TRUE(same_bits(molamnt(j, 1), before[static_cast<std::size_t>(j - 1)])) << j;
        }
        EXPECT_EQ(toy.amnt_lay_calls.size(), c.step_after == 0.0f ? 0u : 1u);
    }
}

TEST(DeltaIDeltaJ, PublishedFigures) {
    LatentToy toy(1, 2, 1, 10);
    toy.set_layer(1, {0.5f, 0.5f});
    latent_comp_step = -0.01f;
    DELTAIDELTAJ_MOL(1, 1);
    EXPECT_NEAR(didj(1), 0.505051, 1e-5);
    EXPECT_NEAR(didj(2), -0.505051, 1e-5);
    toy.amnt_lay_hook = [](std::int32_t l) {
        if (molamnt(1, l) > 0.45f) {
            molamnt(1, l) = 0.45f;
            molamnt(2, l) = 0.55f;
        }
    };
    toy.set_layer(1, {0.4f, 0.6f});
    latent_comp_step = 0.1f;
    DELTAIDELTAJ_MOL(1, 1);
    EXPECT_NEAR(didj(1), 0.5, 1e-5);
    EXPECT_NEAR(didj(2), -0.5, 1e-5);
}

// Sums that give the step `delta` and the width `sigma` (sigma^2 >= 1 / S_bb).
LatentSums scripted(float delta, float sigma = 0.01f) {
    LatentSums s;
    s.s_bb = 1e4f;
    s.s_rb = delta * s.s_bb;
    s.s_1 = 1.0f;
    // sigma^2 = S_1 / (S_bb S_1 - S_b^2)
    s.s_b = std::sqrt(s.s_bb - 1.0f / (sigma * sigma));
    return s;
}

TEST(CompositionTrials, ScriptedSums) {
    struct Case {
        const char* what;
        float amount;                  // of molecule 1 (molecule 2 holds the rest)
        std::vector<LatentSums> sums;  // per trial
        std::vector<float> trials;     // trial steps seen by the sums
        float result;
        float dl, sl;
    };
    const Case cases[] = {
        {"0.6 starts down", 0.6f, {scripted(-0.0105f)}, {-0.01f}, -0.0105f, -0.0105f, 0.01f},
        {"0.5 starts down", 0.5f, {scripted(-0.0105f)}, {-0.01f}, -0.0105f, -0.0105f, 0.01f},
        {"0.3 starts up, agrees at once",
         0.3f,
         {scripted(0.0105f)},
         {0.01f},
         0.0105f,
         0.0105f,
         0.01f},
        {"a far step is tried next",
         0.3f,
         {scripted(0.05f), scripted(0.052f)},
         {0.01f, 0.05f},
         0.052f,
         0.052f,
         0.01f},
        {"no agreement in four trials",
         0.3f,
         {scripted(0.2f, 0.3f), scripted(-0.2f, 0.3f), scripted(0.2f, 0.3f), scripted(-0.2f, 0.4f)},
         {0.01f, 0.2f, -0.2f, 0.2f},
         0.0f,
         0.0f,
         0.25f},
        {"a wide width is recorded as 0.25",
         0.3f,
         {scripted(0.0105f, 0.4f)},
         {0.01f},
         0.0105f,
         0.0105f,
         0.25f},
        {"a zero step is accepted", 0.3f, {LatentSums{}}, {0.01f}, 0.0f, 0.0f, 0.0f},
        {"the step keeps the amount within 1",
         0.9f,
         {scripted(0.5f), scripted(0.1f)},
         {-0.01f, 0.1f},
         0.1f,
         0.1f,
         0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LatentToy toy(1, 2, 1, 10);
        toy.set_layer(1, {c.amount, 1.0f - c.amount});
        std::vector<float> seen;
        std::size_t k = 0;
        const float got = latent_comp_trials(1, 1, [&] {
            seen.push_back(latent_comp_step);
            return c.sums.at(k++);
        });
        ASSERT_EQ(seen.size(), c.trials.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.trials[i], 1e-6) << i;
        EXPECT_NEAR(got, c.result, 1e-6);
        EXPECT_NEAR(latent_comp_step, c.result, 1e-6);
        EXPECT_NEAR(dl_molamnt(1, 1), c.dl, 1e-6);
        EXPECT_NEAR(sl_molamnt(1, 1), c.sl, 1e-4);
    }
}

TEST(CompositionTrials, AZeroStepStillRenormalisesAndLimitsWhileApplied) {
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply);
        LatentToy toy(1, 2, 1, 10);
        toy.take_data();
        // Amounts that do not sum to 1 and no partial spectra: every trial gives 0.
        toy.set_layer(1, {0.2f, 0.2f});
        flag_ij = false;
        latent_apply_shift = apply;
        CALC_LATENT_COMP_MOLAMNT(1);
        EXPECT_EQ(dl_molamnt(1, 1), 0.0f);
        EXPECT_EQ(dl_molamnt(2, 1), 0.0f);
        EXPECT_FLOAT_EQ(molamnt(1, 1), apply ? 0.5f : 0.2f);
        EXPECT_FLOAT_EQ(molamnt(2, 1), apply ? 0.5f : 0.2f);
        // One call per molecule from its trial, one more each when the step is applied.
        EXPECT_EQ(toy.amnt_lay_calls.size(), apply ? 4u : 2u);
        if (apply) {
            EXPECT_FLOAT_EQ(amnt(1, 1), 0.5f);
        }
    }
}

TEST(CompositionSums, OnePointPerOccurrenceOfAnElement) {
    // Molecule 1 is element 1; molecule 2 holds two parts: 0.6 of (element 1, element 2 half
    // and half) and 0.4 of element 2; molecule 3 moves too little to count. Spectrum 1 has
    // decomposed channels, spectrum 2 is a PIXE spectrum.
    LatentToy toy(2, 3, 1, 20, 1);
    x2_standard = true;
    molnsub(2) = 2;
    molsubcomp(2, 1) = 0.6f;
    molsubcomp(2, 2) = 0.4f;
    molnats(2, 1) = 2;
    molflag(2, 1, 1) = 1;
    molcomp(2, 1, 1) = 0.5f;
    molflag(2, 1, 2) = 2;
    molcomp(2, 1, 2) = 0.5f;
    molnats(2, 2) = 1;
    molflag(2, 2, 1) = 2;
    molcomp(2, 2, 1) = 1.0f;
    didj(1) = 0.7f;
    didj(2) = -0.3f;
    didj(3) = 5e-6f;
    xini(1, 1) = 3;
    ifwhmx2(1) = 2;  // the sums start at channel 5
    flag_ij = false;
    // Partial spectra: element 1 over channels 2..8, element 2 over 6..9, element 3 over 4..6.
    const std::int32_t ranges[3][2] = {{2, 8}, {6, 9}, {4, 6}};
    for (std::int32_t el = 1; el <= 3; ++el) {
        flag_ij(1, el, 1) = true;
        k_ij(1, el, 1, 1) = ranges[el - 1][0];
        k_ij(1, el, 1, 2) = ranges[el - 1][1];
        for (std::int32_t ch = 1; ch <= 20; ++ch) b_ijk(1, el, 1, ch) = 1.0f + el + 0.1f * ch;
    }
    for (std::int32_t ch = 1; ch <= 20; ++ch) {
        y_lat(ch, 1) = 10.0f;
        mcmcdata(ch, 1) = 10.0f + 0.5f * static_cast<float>(ch % 4);
        mcmcvar(ch, 1) = 2.0f + 0.1f * ch;
    }
    // PIXE: element 2's K line measured 100 +- 10 (fitted 90), its L line too weak to count.
    PIXEDATA(2, 2).pixarea[pixe::cell::Ka12] = 100.0;
    PIXEDATA(2, 2).pixsigma[pixe::cell::Ka12] = 10.0;
    PIXEDATA(2, 2).pixarea[pixe::cell::La12] = 0.9;
    PIXEDATA(2, 2).pixsigma[pixe::cell::La12] = 1.0;
    PIXEFIT(2, 2).pixarea[pixe::cell::Ka12] = 90.0;
    b_ijk_PIXElay(2, 2, 1).line(pixe::cell::Ka12) = 50.0;
    b_ijk_PIXElay(2, 2, 1).line(pixe::cell::La12) = 50.0;
    // By hand: (factor, element) of every occurrence.
    const std::pair<double, std::int32_t> occurrences[] = {
        {0.7, 1}, {-0.3 * 0.6 * 0.5, 1}, {-0.3 * 0.6 * 0.5, 2}, {-0.3 * 0.4, 2}};
    double sb = 0, srb = 0, s1 = 0, sbb = 0;
    for (const auto& [f, el] : occurrences) {
        for (int ch = std::max(5, ranges[el - 1][0]); ch <= ranges[el - 1][1]; ++ch) {
            const double b = f * (1.0 + el + 0.1 * ch);
            const double r = 0.5 * (ch % 4);
            const double v = 2.0 + 0.1 * ch;
            sb += b / v;
            srb += r * b / v;
            s1 += 1 / v;
            sbb += b * b / v;
        }
        if (el == 2) {
            const double b = f * 50.0;
            sb += b / 100;
            srb += 10.0 * b / 100;
            s1 += 1.0 / 100;
            sbb += b * b / 100;
        }
    }
    const LatentSums got = latent_comp_sums(1);
    EXPECT_NEAR(got.s_b, sb, 1e-4 * std::fabs(sb));
    EXPECT_NEAR(got.s_rb, srb, 1e-4 * std::fabs(srb));
    EXPECT_NEAR(got.s_1, s1, 1e-4 * s1);
    EXPECT_NEAR(got.s_bb, sbb, 1e-4 * sbb);
}

class ToyComposition : public ::testing::Test {
  protected:
    // Molecules A and B (pure elements) in one layer, one spectrum of 200 channels, data made
    // at (0.4, 0.6).
    std::unique_ptr<LatentToy> toy;
    void make(std::int32_t spectra = 1, std::int32_t layers = 1, std::int32_t pixe = 0) {
        toy.reset();
        toy = std::make_unique<LatentToy>(spectra, 2, layers, 200, pixe);
        for (std::int32_t l = 1; l <= layers; ++l) toy->set_layer(l, {0.4f, 0.6f});
        toy->take_data();
        for (std::int32_t l = 1; l <= layers; ++l) toy->set_layer(l, {0.5f, 0.5f});
        x2_standard = true;
    }
};

TEST_F(ToyComposition, LinearRebuildIsTheToySpectrum) {
    make();
    toy->set_layer(1, {0.3f, 0.7f});
    flagnewb = true;
    fit_seam().CALC_FUNCTION();
    flagnewb = false;
    iong = 1;
    Y_LATENT();
    for (std::int32_t ch = 1; ch <= 200; ++ch) {
        EXPECT_NEAR(y_lat(ch, 1), totspc(ch, 1), 1e-5 * std::fabs(totspc(ch, 1))) << ch;
    }
}

TEST_F(ToyComposition, LinearRebuildTakesTheTechniqueElementsAndTheLastLayer) {
    struct Case {
        const char* what;
        bool recoil;                 // a recoil spectrum of element 2
        std::int32_t unflagged;      // layer whose partial spectra lose their flag (0: none)
        std::vector<bool> elements;  // elements that count
        std::vector<bool> layers;    // layers that count
    };
    const Case cases[] = {
        {"backscattering", false, 0, {true, true}, {true, true}},
        {"recoil", true, 0, {false, true}, {true, true}},
        {"unflagged first layer", false, 1, {true, true}, {false, true}},
        {"unflagged last layer still counts", false, 2, {true, true}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 2);
        toy->set_layer(2, {0.3f, 0.7f});
        flagnewb = true;
        fit_seam().CALC_FUNCTION();
        flagnewb = false;
        rbsflag(1) = !c.recoil;
        erdaflag(1) = c.recoil;
        erdaelem(1) = 2;
        if (c.unflagged > 0) {
            for (std::int32_t el = 1; el <= 2; ++el) flag_ij(1, el, c.unflagged) = false;
        }
        iong = 1;
        Y_LATENT();
        for (std::int32_t ch = 1; ch <= 200; ++ch) {
            double want = toy->background;
            for (std::int32_t el = 1; el <= 2; ++el) {
                for (std::int32_t l = 1; l <= 2; ++l) {
                    if (c.elements[el - 1] && c.layers[l - 1])
                        want += toy->pattern(1, el, l, ch) * amnt(el, l);
                }
            }
            EXPECT_NEAR(y_lat(ch, 1), want, 1e-5 * want) << ch;
        }
    }
}

TEST_F(ToyComposition, AppliedMoveReachesTheDataForEveryVisitingOrder) {
    std::set<std::int32_t> first_visited;
    for (const std::uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        make();
        toy->seed(seed);
        latent_apply_shift = true;
        PERTURBL_COMP();
        first_visited.insert(imol(1));
        EXPECT_NEAR(molamnt(1, 1), 0.4f, 0.005f);
        EXPECT_NEAR(molamnt(2, 1), 0.6f, 0.005f);
        EXPECT_NEAR(amnt(1, 1), molamnt(1, 1), 1e-6f);
        EXPECT_NEAR(molamnt(1, 1) + molamnt(2, 1), 1.0f, 1e-6f);
    }
    EXPECT_EQ(first_visited.size(), 2u);  // both orders were tried
}

TEST_F(ToyComposition, RecordedMoveKeepsEveryAmount) {
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.9995f, 0.0005f}}) {
        SCOPED_TRACE(c.b);
        make();
        toy->set_layer(1, {c.a, c.b});
        float min_at_decomposition = 1.0f;
        toy->on_all = [&] {
            if (flagnewb) min_at_decomposition = std::min(molamnt(1, 1), molamnt(2, 1));
        };
        latent_diff = 7.0f;
        latent_apply_shift = false;
        PERTURBL_COMP();
        EXPECT_TRUE(same_bits(molamnt(1, 1), c.a));
        EXPECT_TRUE(same_bits(molamnt(2, 1), c.b));
        EXPECT_GE(min_at_decomposition, 0.001f / (1.0f + 0.001f) - 1e-7f);
        if (c.a == 0.5f) {
            EXPECT_LT(dl_molamnt(1, 1), 0.0f);  // the data hold less A ...
            EXPECT_GT(dl_molamnt(2, 1), 0.0f);  // ... and more B
        }
        EXPECT_EQ(toy->all_calls, 1);
        EXPECT_EQ(toy->all_calls_decompose, 1);
        EXPECT_FALSE(flagnewb);
        EXPECT_EQ(toy->iong_calls, 0);
        EXPECT_EQ(toy->limit_calls, 1);
        EXPECT_EQ(latent_diff(100, 1), 7.0f);  // no PIXE spectrum: left as it was
        EXPECT_TRUE(recalc_iong(1));
    }
}

TEST_F(ToyComposition, PixeSpectrumGetsLayerDerivativesBeforeEveryLayer) {
    const std::int32_t layers = 2;
    make(2, layers, 1);
    toy->seed(4);
    latent_diff = 7.0f;
    latent_apply_shift = false;
    PERTURBL_COMP();
    const long per_layer = 2L * layers * 2;  // two calculations per element and layer
    EXPECT_EQ(toy->iong_calls, per_layer * layers);
    // The first limit call of each layer's move comes after that layer's PIXE derivatives.
    std::int32_t visit = 0;
    std::int32_t last_layer = 0;
    for (std::size_t i = 0; i < toy->amnt_lay_calls.size(); ++i) {
        if (toy->amnt_lay_calls[i] == last_layer) continue;
        last_layer = toy->amnt_lay_calls[i];
        ++visit;
        EXPECT_EQ(toy->iong_calls_at_amnt_lay[i], per_layer * visit) << i;
    }
    EXPECT_EQ(visit, layers);
    for (std::int32_t el = 1; el <= 2; ++el) {
        for (std::int32_t l = 1; l <= layers; ++l) {
            for (const int c : latent_lines::cells) {
                const double want = toy->line_yield(el, l, c);
                EXPECT_NEAR(b_ijk_PIXElay(2, el, l).line(c), want, 1e-4 * want)
                    << el << " " << l << " " << c;
            }
        }
    }
    EXPECT_EQ(latent_diff(100, 1), 0.0f);
    // The PIXE spectrum is left computed at the starting amounts.
    for (const int c : latent_lines::cells) {
        double y = 0.0;
        for (std::int32_t l = 1; l <= layers; ++l) y += toy->line_yield(1, l, c) * amnt(1, l);
        EXPECT_NEAR(PIXEFIT(2, 1).pixarea[static_cast<std::size_t>(c)], y, 1e-9 * y);
    }
    EXPECT_LT(dl_molamnt(1, 1), 0.0f);
    EXPECT_GT(dl_molamnt(2, 2), 0.0f);
}

TEST_F(ToyComposition, MoveReadsThePartialSpectraAsTheLayerRoutineDoes) {
    // The whole move works on its own copy of the partial spectra; the layer routine called
    // alone reads them in place. Both must give the very same steps and widths.
    make(2, 3);
    toy->set_layer(2, {0.7f, 0.3f});
    toy->set_layer(3, {0.2f, 0.8f});
    latent_apply_shift = false;
    toy->seed(21);
    PERTURBL_COMP();
    std::vector<float> whole;
    for (std::int32_t l = 1; l <= 3; ++l) {
        for (std::int32_t m = 1; m <= 2; ++m) {
            whole.push_back(dl_molamnt(m, l));
            whole.push_back(sl_molamnt(m, l));
        }
    }
    dl_molamnt = 0.0f;
    sl_molamnt = 0.0f;
    for (std::int32_t m = 1; m <= 2; ++m) imol(m) = m;
    toy->seed(21);
    flagnewb = true;
    fit_seam().CALC_FUNCTION();
    flagnewb = false;
    RANDOM_NLAY();
    for (std::int32_t i = 1; i <= 3; ++i) CALC_LATENT_COMP_MOLAMNT(jlay(i));
    std::size_t k = 0;
    int moved = 0;
    for (std::int32_t l = 1; l <= 3; ++l) {
        for (std::int32_t m = 1; m <= 2; ++m) {
            EXPECT_TRUE(same_bits(dl_molamnt(m, l), whole[k++])) << m << " " << l;
            EXPECT_TRUE(same_bits(sl_molamnt(m, l), whole[k++])) << m << " " << l;
            moved += dl_molamnt(m, l) != 0.0f ? 1 : 0;
        }
    }
    EXPECT_GE(moved, 4);  // the comparison is not one of zeros
}

}  // namespace
}  // namespace qvr
