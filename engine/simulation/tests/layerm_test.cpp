/*
 * Checks how the structure layers of a sample are cut into internal layers: how many there are,
 * how thick they are, which structure layer they belong to and what they contain. A test changes
 * the global sample built by the fixture, calls LAYERM and reads nsub, ntot, reallayer and cp.
 * Entry 1 belongs to no structure layer and entry nsub closes the grid with zero thickness, unless
 * the grid limit was reached, so the material sits in entries 2 .. nsub - 1. The formula tests
 * also have to parse a formula before the call and release it before parsing the next one.
 */
#include "engine/simulation/layerm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Check 3: xstep 10, layers of 100 unless a case says otherwise.
class LayermTest : public SlabFixture {
  protected:
    // All five layers are filled with element 1, but nlays is 1, so a test that needs more layers
    // only has to raise nlays and change those that differ.
    void SetUp() override {
        make_sample(3, 5);
        for (std::int32_t i = 1; i <= 5; ++i) layer(i, 100.0f, 1);
        driver_state::nlays = 1;
    }

    // Thicknesses of entries 2 .. nsub - 1.
    std::vector<float> slabs() const {
        std::vector<float> v;
        for (std::int32_t j = 2; j < nsub; ++j) v.push_back(ntot(1, j));
        return v;
    }

    // Compares the grid with pairs of count and thickness, from the surface down. A count of 0
    // adds nothing, so a table row may have a part that vanishes. Entries left over after the last
    // pair fail the check as well.
    void expect_run(const std::vector<std::pair<std::int32_t, float>>& runs) {
        const auto v = slabs();
        std::size_t at = 0;
        for (const auto& [count, thickness] : runs) {
            for (std::int32_t k = 0; k < count; ++k, ++at) {
                // Stops before reading past the end of a grid that is too short; the assertion
                // leaves only this helper, and the calling test goes on.
                ASSERT_LT(at, v.size());
                EXPECT_NEAR(v[at], thickness, 1e-4f) << "entry " << at + 2;
            }
        }
        EXPECT_EQ(at, v.size());
        EXPECT_EQ(ntot(1, nsub), 0.0f);
    }

    float total() const {
        float s = 0.0f;
        for (float t : slabs()) s += t;
        return s;
    }
};

// 100 / 10 gives 10 internal layers, and the first and the closing entry make nsub 12.
TEST_F(LayermTest, OneLayerFullStep) {
    LAYERM();
    EXPECT_FLOAT_EQ(xstep, 10.0f);
    EXPECT_EQ(nsub, 12);
    expect_run({{10, 10.0f}});
    EXPECT_EQ(reallayer(1), 0);
    EXPECT_EQ(reallayer(2), 1);
    EXPECT_FLOAT_EQ(ntot_int(1, 12), 100.0f);
    EXPECT_FLOAT_EQ(cp(2, 1), 1.0f);
    EXPECT_FLOAT_EQ(cp(12, 1), 0.0f);
}

// When more layers follow, the first is cut at half of xstep: 100 / 5 = 20 entries, then 100 / 10
// = 10 for the second layer, so nsub is 2 + 30 = 32 and layer 2 starts at entry 22.
TEST_F(LayermTest, FirstOfSeveralLayersHalfStep) {
    driver_state::nlays = 2;
    layer(2, 100.0f, 2);
    LAYERM();
    EXPECT_EQ(nsub, 32);
    expect_run({{20, 5.0f}, {10, 10.0f}});
    EXPECT_EQ(reallayer(21), 1);
    EXPECT_EQ(reallayer(22), 2);
    EXPECT_FLOAT_EQ(cp(22, 2), 1.0f);
    EXPECT_FLOAT_EQ(thick_int(2), 200.0f);
    EXPECT_FLOAT_EQ(ntot_int(1, 32), 200.0f);
}

// A thickness of 15 gives two halves of 7.5, and even a layer of zero thickness keeps two entries
// in the grid.
TEST_F(LayermTest, ThinAndEmptyLayersGiveTwoInternalLayers) {
    thick(1) = 15.0f;
    LAYERM();
    expect_run({{2, 7.5f}});
    thick(1) = 0.0f;
    LAYERM();
    expect_run({{2, 0.0f}});
}

TEST_F(LayermTest, RoughLowerInterface) {
    struct Case {
        float sigma;
        std::int32_t coarse, fine;
        float fine_thickness;
    };
    // The fine part replaces the deepest coarse steps of 10. Sigma 5 cuts one step into 8; sigma
    // 35 cuts nine steps into 6 each, which makes 54; sigma 40 takes all ten, which makes 60 and
    // leaves no coarse step.
    const Case cases[] = {
        {5.0f, 9, 8, 1.25f},
        {0.001f, 9, 3, 10.0f / 3.0f},
        {35.0f, 1, 54, 10.0f / 6.0f},
        {40.0f, 0, 60, 10.0f / 6.0f},
    };
    rough_sw(1) = 1;
    for (const auto& c : cases) {
        roughpar(1, 1) = c.sigma;
        LAYERM();
        SCOPED_TRACE(c.sigma);
        expect_run({{c.coarse, 10.0f}, {c.fine, c.fine_thickness}});
        EXPECT_EQ(nsub, 2 + c.coarse + c.fine);
        EXPECT_NEAR(total(), 100.0f, 1e-3f);
    }
}

// The layer below the rough interface gets 12 steps instead of 100 / 10 = 10, each 8.33 thick,
// while layer 1 keeps its 20 half steps.
TEST_F(LayermTest, RoughnessModelFourAddsTwoSteps) {
    driver_state::nlays = 2;
    rough_sw(1) = 1;
    rough_model1 = 4;
    roughpar(1, 1) = 1.0e-7f;  // rough, but too little to refine layer 1 itself
    LAYERM();
    expect_run({{20, 5.0f}, {12, 100.0f / 12.0f}});
}

// Layer 2 is the only one with the recoil element, so the grid ends below it: 1 + 20 + 10 + 1 = 32
// entries, the closing one assigned to layer 3. The summed depth thick_int still covers all five
// layers.
TEST_F(LayermTest, RecoilCutBelowItsElement) {
    driver_state::nlays = 5;
    layer(1, 100.0f, 1);
    layer(2, 100.0f, 2);
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    LAYERM();
    EXPECT_EQ(nlaycut, 2);
    EXPECT_EQ(nsub, 32);
    EXPECT_EQ(reallayer(32), 3);
    EXPECT_FLOAT_EQ(thick_int(5), 500.0f);
    // In transmission the same two layers are cut.
    trans_geo(1) = true;
    LAYERM();
    EXPECT_EQ(nsub, 32);
}

// With no layer to cut, the grid is entry 1 and a zero closing entry, so a loop over 2 .. nsub - 1
// has nothing to visit.
TEST_F(LayermTest, ElementInNoLayerGivesAZeroEntry) {
    driver_state::nlays = 2;
    rbsflag(1) = false;
    nraflag(1) = true;
    nraelem(1) = 3;
    LAYERM();
    EXPECT_EQ(nlaycut, 0);
    EXPECT_EQ(nsub, 2);
    EXPECT_EQ(ntot(1, 2), 0.0f);
    EXPECT_EQ(cp(2, 1), 0.0f);
}

TEST_F(LayermTest, ColumnsOfNoElementAreZeroDownTheWholeCut) {
    // Cuts one after another on the same storage: a column that held an element and no longer
    // does, and rows a longer cut reaches for the first time, read zero like the others.
    struct Step {
        const char* what;
        std::int32_t elements;
        float thickness;
    };
    const Step steps[] = {
        {"three elements, the layer of the third", 3, 100.0f},
        {"the third is no element any more", 2, 100.0f},
        {"a cut three times as long", 2, 300.0f},
        {"a shorter one again", 2, 50.0f},
        {"the third back", 3, 100.0f},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // Only the number of elements changes; amnt(3, 1) stays 1. Column 3 therefore reads zero
        // only if LAYERM also clears columns beyond nels.
        nels = st.elements;
        thick(1) = st.thickness;
        for (std::int32_t k = 1; k <= 3; ++k) amnt(k, 1) = k == 3 ? 1.0f : 0.0f;
        LAYERM();
        ASSERT_EQ(nsub, 2 + static_cast<std::int32_t>(st.thickness / 10.0f));
        for (std::int32_t j = 2; j <= nsub; ++j) {
            for (std::int32_t c = 1; c <= 92; ++c) {
                // The closing entry holds no material, so even the column of element 3 is zero
                // there.
                const float want = c == 3 && st.elements == 3 && j < nsub ? 1.0f : 0.0f;
                ASSERT_EQ(cp(j, c), want) << "entry " << j << ", column " << c;
            }
        }
    }
}

TEST_F(LayermTest, GridLimitEndsOnAThickEntryAndWarnsOnce) {
    // A thickness of 1000 would need 100 internal layers of 10, but inlays stops the grid at 50.
    // The last entry then holds material, 10 thick and still in layer 1, instead of closing the
    // grid with zero.
    inlays = 50;
    thick(1) = 1000.0f;
    is = 1;
    geoname(1, 1) = "deep.geo";
    const std::string log = ::testing::TempDir() + "/layerm_limit.log";
    ASSERT_TRUE(samplelog::open(log));
    std::ostringstream screen;
    std::ostream* old_console = set_console(&screen);
    LAYERM();
    LAYERM();
    // The console is handed back while the local stream still exists, and the log is closed before
    // it is read.
    set_console(old_console);
    samplelog::close();
    EXPECT_EQ(nsub, 50);
    EXPECT_FLOAT_EQ(ntot(1, 50), 10.0f);
    EXPECT_EQ(reallayer(50), 1);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same line, once per sample and geometry, in the log and on the console.
    const std::string warning =
        " Warning: the depth grid of geometry deep.geo ends at 50 internal layers in layer 1;"
        " deeper layers are left out\n";
    EXPECT_EQ(text, warning);
    EXPECT_EQ(screen.str(), warning);
}

// Formula tests: the formula molecule is element 2 alone; the formula a0 * t has the slope
// vals_formula(2), so its relative variation over one internal layer of 10 is known.
class LayermFormula : public LayermTest {
  protected:
    void use_formula(const std::string& text, float a0) {
        std::array<FText<10>, 11> names;
        // The names stand in the order of vals_formula, which counts from 1: t is value 1 and a0
        // is value 2, hence the assignment to vals_formula(2) below.
        names[0] = "t";
        for (int k = 0; k < 10; ++k) names[k + 1] = "a" + std::to_string(k);
        std::string f = text;
        FText<5> status;
        interpreter::INIT_FORMULA(f, names, status);
        ASSERT_EQ(status.trimmed(), "ok");
        flagformula = true;
        imol_formula = 1;
        molnsub(1) = 1;
        molsubcomp(1, 1) = 1.0f;
        molnats(1, 1) = 1;
        molflag(1, 1, 1) = 2;
        molcomp(1, 1, 1) = 1.0f;
        vals_formula(2) = a0;
        formula_max = 1.0f;
        thick_min = 1.0e6f;  // ten samples per internal layer
    }
};

TEST_F(LayermFormula, SplitCounts) {
    // Samples span 9/11 of an internal layer of 10: variation = a0 * 90 / 11 / formula_max.
    struct Case {
        float variation;
        std::int32_t parts;
    };
    // The first two rows lie on either side of a variation of 0.01, below which nothing is split;
    // the last two show the count held at 20. For 0.5 each of the two internal layers is cut into
    // 11 parts, so nsub is 2 + 2 * 11 = 24.
    const Case cases[] = {{0.0099f, 1}, {0.0101f, 3}, {0.5f, 11}, {1.0f, 20}, {3.0f, 20}};
    for (const auto& c : cases) {
        // One layer of 20 in two internal layers of 10; the formula stays far below 1 and
        // formula_max scales its spread.
        use_formula("a0*t", c.variation * 0.01f * 11.0f / 90.0f);
        // Has to come after use_formula(), which sets formula_max to 1.
        formula_max = 0.01f;
        thick(1) = 20.0f;
        LAYERM();
        SCOPED_TRACE(c.variation);
        EXPECT_EQ(nlays_formula(2), c.parts);
        EXPECT_EQ(nsub, 2 + 2 * c.parts);
        EXPECT_NEAR(total(), 20.0f, 1e-4f);
        // The parsed formula is released before the next case parses its own.
        interpreter::DESTROYFUNC();
        flagformula = false;
    }
}

// The formula value is the share of the molecule, held within 0..1: a value of 1 leaves only
// element 2, and -0.5 counts as 0 and leaves only element 1, not shares of -0.5 and 1.5.
TEST_F(LayermFormula, MixingSetsTheMoleculeShare) {
    use_formula("a0", 1.0f);
    LAYERM();
    for (std::int32_t j = 2; j < nsub; ++j) {
        EXPECT_FLOAT_EQ(cp(j, 1), 0.0f);
        EXPECT_FLOAT_EQ(cp(j, 2), 1.0f);
    }
    interpreter::DESTROYFUNC();
    use_formula("a0", -0.5f);
    LAYERM();
    for (std::int32_t j = 2; j < nsub; ++j) {
        EXPECT_FLOAT_EQ(cp(j, 1), 1.0f);
        EXPECT_FLOAT_EQ(cp(j, 2), 0.0f);
    }
}

}  // namespace
}  // namespace qvr::slabtest
