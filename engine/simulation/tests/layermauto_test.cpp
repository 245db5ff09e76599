#include "engine/simulation/layermauto.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/tests/lowe_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Stopping 100 eV/1e15 at/cm2, 2000 keV, layer 1 of 500e15 at/cm2 (element 1), layer 2 of
// 500e15 at/cm2 (elements 1 and 2 half and half); element 2 has a 40-point cross-section table
// inside the beam's energy range in layer 2 (1950 .. 1900 keV).
class LayermautoTest : public LoweFixture {
  protected:
    static constexpr std::int32_t kPoints = 40;
    // Stopping of the beam in each structure layer (slot 0 unused).
    std::vector<float> stopping{0.0f, 100.0f, 100.0f, 100.0f};

    void SetUp() override { prepare(2000); }

    void prepare(std::int32_t grid) {
        make_lowe_sample(3, 2, grid);
        alloc(xnr, FBounds{0, kPoints}, nels, G);
        alloc(ynr, FBounds{0, kPoints}, nels, G);
        alloc(yintnr, FBounds{0, kPoints}, nels, G);
        flat_stopping(100.0f);
        layer(1, 500.0f, 1);
        thick(2) = 500.0f;
        amnt(1, 2) = 0.5f;
        amnt(2, 2) = 0.5f;
        amnt(3, 2) = 0.0f;
        exp_par(6, 1) = 2000.0f;
        eminedou(1) = 10.0f;
        for (std::int32_t e = 1; e <= nels; ++e) recoi(e, 1) = 0.5f;
        std::vector<float> xs;
        for (std::int32_t k = 1; k <= kPoints; ++k) xs.push_back(1890.0f + 1.37f * k);
        table(2, xs);
    }

    void table(std::int32_t e, const std::vector<float>& xs) {
        filenrut(e, 1, 1) = "table.r33";
        nnr(e, 1) = static_cast<std::int32_t>(xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k) {
            xnr(static_cast<std::int32_t>(k + 1), e, 1) = xs[k];
            ynr(static_cast<std::int32_t>(k + 1), e, 1) = 1.0f;
        }
    }

    void grid() {
        LAYERM();
        EDOUT();
    }

    // Table energies the beam passes while crossing each tabulated element.
    std::vector<float> qualifying() const {
        std::vector<float> out;
        for (std::int32_t e = 1; e <= nels; ++e) {
            if (filenrut(e, 1, 1)[0] == ' ') continue;
            std::int32_t first = nsub, last = 1;
            for (std::int32_t j = 2; j <= nsub - 1; ++j) {
                if (cp(j, e) > 0.0f) {
                    first = std::min(first, j);
                    last = j;
                }
            }
            if (first > last) continue;
            for (std::int32_t k = 1; k <= nnr(e, 1); ++k) {
                const float x = xnr(k, e, 1);
                if (EIN(1, last) < x && x < EIN(1, first)) out.push_back(x);
            }
        }
        return out;
    }

    // Internal layers holding element e whose beam energies straddle E (beyond a rounding
    // margin).
    std::int32_t straddling(std::int32_t e, float energy) const {
        std::int32_t n = 0;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) {
            if (cp(j, e) > 0.0f && EIN(1, j) > energy + 1e-3f && energy - 1e-3f > EIN(1, j + 1)) {
                ++n;
            }
        }
        return n;
    }

    double layer_thickness(std::int32_t layer) const {
        double t = 0.0;
        for (std::int32_t j = 2; j <= nsub; ++j) {
            if (reallayer(j) == layer) t += ntot(1, j);
        }
        return t;
    }

    // The grid after the call is the one the slab engine last ran on, with its depths summed.
    void expect_consistent_grid() const {
        EXPECT_EQ(ntot_int(1, 1), 0.0f);
        for (std::int32_t j = 2; j <= nsub; ++j) {
            EXPECT_NEAR(ntot_int(1, j), ntot_int(1, j - 1) + ntot(1, j), 1e-3) << j;
        }
        for (std::int32_t j = 2; j <= nsub - 1; ++j) {
            const float s = stopping[static_cast<std::size_t>(reallayer(j))];
            EXPECT_NEAR(EIN(1, j + 1), EIN(1, j) - s * factg1(1) * ntot(1, j), 1e-3) << j;
        }
        for (std::int32_t layer = 1; layer <= 2; ++layer) {
            EXPECT_NEAR(layer_thickness(layer), 500.0, 500.0 * 1e-5) << layer;
        }
    }
};

TEST_F(LayermautoTest, NoInternalLayerStraddlesATableEnergy) {
    for (const float step : {10.0f, 7.0f, 3.3f, 23.0f}) {
        xdmin(1) = step;
        grid();
        const std::vector<float> cuts = qualifying();
        ASSERT_FALSE(cuts.empty()) << step;
        std::int32_t straddled = 0;
        for (const float x : cuts) straddled += straddling(2, x);
        EXPECT_GT(straddled, 0) << step;  // the grid alone does not meet the table
        const std::int32_t before = nsub;
        LAYERMAUTO();
        for (const float x : cuts) EXPECT_EQ(straddling(2, x), 0) << step << " " << x;
        EXPECT_EQ(nsub, before + static_cast<std::int32_t>(cuts.size())) << step;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) EXPECT_GT(ntot(1, j), 0.0f) << j;
        expect_consistent_grid();
    }
}

// The same cut with the slab engine in the low-energy mode, Bohr-Chu spreads and the
// resonance average on for the tabulated element.
TEST_F(LayermautoTest, CutInTheLowEnergyModeWithTheResonanceAverage) {
    helium_on_carbon();
    for (std::int32_t e = 1; e <= nels; ++e) fwhmconv(1, e) = 2;
    flag_lowe(1) = true;
    edoutflag = true;
    f_resonance(2, 1) = true;
    nonrutcs = 1.0f;
    grid();
    const std::vector<float> cuts = qualifying();
    ASSERT_FALSE(cuts.empty());
    const std::int32_t before = nsub;
    LAYERMAUTO();
    for (const float x : cuts) EXPECT_EQ(straddling(2, x), 0) << x;
    EXPECT_EQ(nsub, before + static_cast<std::int32_t>(cuts.size()));
    expect_consistent_grid();
    EXPECT_EQ(idepth(1, 2), layzero(1, 2) - 1);
    for (std::int32_t j = 2; j <= nsub; ++j) EXPECT_NEAR(res_nonrutcs(2, j, 1), 1.0f, 1e-4f) << j;
}

TEST_F(LayermautoTest, SplitEnergiesAreTakenOnce) {
    struct Row {
        std::string name;
        std::vector<float> first, second;
        std::int32_t added;
    };
    const Row rows[] = {
        {"shared energy", {1923.3f}, {1923.3f}, 1},
        {"repeated point of one table", {1923.3f, 1923.3f}, {1910.7f}, 2},
        {"disjoint energies", {1970.1f, 1923.3f}, {1910.7f}, 3},
    };
    for (const Row& r : rows) {
        table(1, r.first);
        table(2, r.second);
        grid();
        const std::int32_t before = nsub;
        LAYERMAUTO();
        EXPECT_EQ(nsub, before + r.added) << r.name;
        expect_consistent_grid();
    }
}

TEST_F(LayermautoTest, SplitAtTheTopOfAnInternalLayerLeavesNoEmptyLayer) {
    grid();
    const std::int32_t j = 127;
    ASSERT_EQ(reallayer(j), 2);
    table(2, {EIN(1, j)});
    const std::int32_t before = nsub;
    LAYERMAUTO();
    EXPECT_EQ(nsub, before);
    for (std::int32_t k = 2; k <= nsub - 1; ++k) EXPECT_GT(ntot(1, k), 0.0f) << k;
    expect_consistent_grid();
}

// A layer the beam crosses without losing energy (no stopping) spans no energy; its internal
// layers keep their thickness when the grid above them is cut.
TEST_F(LayermautoTest, LayerWithoutEnergyLossKeepsItsThickness) {
    driver_state::nlays = 3;
    layer(3, 200.0f, 3);
    stopping[3] = 0.0f;
    for (std::int32_t k = 0; k <= innstop; ++k) {
        nnstop(3, k, 1, 1) = 0.0f;
        nnstop(3, k, 1, 2) = 0.0f;
    }
    grid();
    std::int32_t before = 0;
    for (std::int32_t j = 2; j <= nsub; ++j) before += reallayer(j) == 3 ? 1 : 0;
    ASSERT_GT(before, 2);
    ASSERT_EQ(EIN(1, nsub), EIN(1, nsub - before + 1));
    LAYERMAUTO();
    std::int32_t after = 0;
    for (std::int32_t j = 2; j <= nsub; ++j) after += reallayer(j) == 3 && ntot(1, j) > 0.0f;
    EXPECT_EQ(after, before);
    EXPECT_NEAR(layer_thickness(3), 200.0, 200.0 * 1e-5);
    expect_consistent_grid();
}

TEST_F(LayermautoTest, LimitOfInternalLayersDropsTheHighestEnergies) {
    prepare(158);  // the grid holds 152 entries; the cut may add 158 - 1 - 152 = 5
    grid();
    ASSERT_EQ(nsub, 152);
    std::vector<float> cuts = qualifying();
    std::sort(cuts.begin(), cuts.end());
    ASSERT_GT(cuts.size(), 5u);
    LAYERMAUTO();
    EXPECT_EQ(nsub, 157);
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        if (k < 5) {
            EXPECT_EQ(straddling(2, cuts[k]), 0) << cuts[k];
        } else {
            EXPECT_EQ(straddling(2, cuts[k]), 1) << cuts[k];
        }
    }
    expect_consistent_grid();
}

TEST_F(LayermautoTest, NoTableCut) {
    struct Row {
        std::string name;
        bool skip;
        std::int32_t element;
    };
    const Row rows[] = {
        {"switched off for the spectrum", true, 2},
        {"element in no internal layer", false, 3},
        {"no table file", false, 0},
    };
    for (const Row& r : rows) {
        filenrut.fill(FText<132>());
        nonrpautolayer(1) = r.skip;
        if (r.element > 0) table(r.element, {1923.3f, 1966.6f});
        grid();
        const std::int32_t before = nsub;
        std::vector<float> thickness;
        for (std::int32_t j = 2; j <= nsub; ++j) thickness.push_back(ntot(1, j));
        LAYERMAUTO();
        ASSERT_EQ(nsub, before) << r.name;
        for (std::int32_t j = 2; j <= nsub; ++j) {
            EXPECT_EQ(ntot(1, j), thickness[static_cast<std::size_t>(j - 2)]) << r.name << j;
        }
    }
}

// A resonance spectrum on one layer of 1000e15 at/cm2 of element 1 in 100 internal layers,
// each taking about 1 keV of the beam.
class LayermautoResonanceTest : public LayermautoTest {
  protected:
    void SetUp() override {
        prepare(2000);
        driver_state::nlays = 1;
        layer(1, 1000.0f, 1);
        filenrut.fill(FText<132>());
        rbsflag(1) = false;
        nrpflag(1) = true;
        nraelem(1) = 1;
        nnr(1, 1) = 0;
        cnra(1) = 1.0f;  // the product leaves with the beam's energy
        eminedou(1) = 1.0f;
    }

    float largest_loss() const {
        float d = 0.0f;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) d = std::max(d, EIN(1, j) - EIN(1, j + 1));
        return d;
    }
};

TEST_F(LayermautoResonanceTest, InternalLayersLosingMoreThanHalfTheWidthAreCut) {
    struct Row {
        std::string name;
        float loss_in_h;  // the largest loss of an internal layer in units of h
        std::int32_t parts;
    };
    const Row rows[] = {
        {"exactly h", 1.0f, 1},
        {"1.6 h", 1.6f, 2},
        {"2.5 h", 2.5f, 3},
    };
    for (const Row& r : rows) {
        grid();
        ASSERT_EQ(nsub, 102);
        nrp_reswidth(1) = 2.0f * largest_loss() / r.loss_in_h;
        LAYERMAUTO();
        EXPECT_EQ(nsub, 2 + 100 * r.parts) << r.name;
        for (std::int32_t j = 2; j <= nsub - 1; ++j) {
            EXPECT_NEAR(ntot(1, j), 10.0f / r.parts, 1e-4f) << r.name << j;
        }
        EXPECT_NEAR(ntot_int(1, nsub), 1000.0f, 1e-2f) << r.name;
    }
}

TEST_F(LayermautoResonanceTest, CutsBeyondTheLimitAreNotMade) {
    prepare(112);
    driver_state::nlays = 1;
    layer(1, 1000.0f, 1);
    filenrut.fill(FText<132>());
    rbsflag(1) = false;
    nrpflag(1) = true;
    nraelem(1) = 1;
    cnra(1) = 1.0f;
    eminedou(1) = 1.0f;
    grid();
    ASSERT_EQ(nsub, 102);
    nrp_reswidth(1) = 2.0f * largest_loss() / 2.5f;
    LAYERMAUTO();
    // From the bottom: the five deepest internal layers take two more each, the rest keep
    // their size.
    EXPECT_EQ(nsub, 112);
    for (std::int32_t j = 2; j <= nsub - 1; ++j) {
        EXPECT_NEAR(ntot(1, j), j <= 96 ? 10.0f : 10.0f / 3.0f, 1e-4f) << j;
    }
}

}  // namespace
}  // namespace qvr::slabtest
