// First allocation stage: the table against the transcribed tables, initial values, bounds,
// the two failure styles, the size rule and the life cycle.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/readprf.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/arrays_fixture.hpp"

namespace qvr {
namespace {

using testing::Counts;

// Chosen so that no count, sum of two counts or count plus 1 or 2 equals another count or a
// literal extent of the tables.
const Counts first_counts{14, 17, 23, 26, 29};
// All five values differ from the first set, so an extent fixed to a number that happens to fit
// the first sample fails on this one. N moves from 49 to 31 + 28 = 59.
const Counts second_counts{15, 24, 28, 31, 34};

// The counts, limits and arrays are globals that outlive a test. Each test starts from the first
// sample, and the tear-down takes back the arrays, the forced failure and the one limit that a
// test here changes.
class Stage1 : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ngamma_max_ = ngamma_max;
        testing::set_counts(first_counts);
    }
    void TearDown() override {
        // Comes first so that a forced failure left behind by a test that ended early does not
        // reach the next test.
        force_allocation_failure("");
        release_vars_1();
        ngamma_max = saved_ngamma_max_;
    }
    std::int32_t saved_ngamma_max_ = 0;
};

// For expect_matches: no group of this stage is conditional, so each row must be allocated.
bool always(const std::string&) {
    return true;
}

TEST_F(Stage1, TableMatchesTranscriptionAtTwoSetsOfCounts) {
    const auto rows = testing::read_transcription("arrays_stage1.txt");
    // The comparison by name would not notice a row missing from both the file and the live table;
    // the fixed number does.
    EXPECT_EQ(rows.size(), 465u);
    for (const Counts& c : {first_counts, second_counts}) {
        SCOPED_TRACE("ngeom " + std::to_string(c.ngeom));
        testing::set_counts(c);
        ALLOC_VARS_1();
        testing::expect_matches(rows, 1, always);
        // Needed inside the loop, because a second ALLOC_VARS_1 on allocated arrays stops at
        // a_cutoff.
        release_vars_1();
    }
}

TEST_F(Stage1, AllCountsZeroGiveEmptyArrays) {
    testing::set_counts(Counts{});
    ALLOC_VARS_1();
    testing::expect_matches(testing::read_transcription("arrays_stage1.txt"), 1, always);
    // Its first dimension is still 0 to 2000, but the two that follow counts are empty, so the
    // product is 0. Such an array still counts as allocated in the comparison above.
    EXPECT_EQ(deltfoil.size(), 0);
    EXPECT_EQ(m.size(), 0);
    EXPECT_EQ(thick.size(), 101);  // fixed extents stay
}

TEST_F(Stage1, InitialValuesAsTheElementsShowThem) {
    // Both flags start at the opposite of what is expected below, so the checks pass only if the
    // stage itself sets them.
    flag_prford = true;
    prf_flags_from_ordfile = false;
    ALLOC_VARS_1();
    EXPECT_FALSE(flag_prford);
    EXPECT_TRUE(prf_flags_from_ordfile);
    // Indices here and below are mostly first or last elements, so these reads also touch the ends
    // of the ranges: 17 is nels and 14 is ngeom.
    EXPECT_TRUE(fsigfact_ds(17, 14, 2));
    EXPECT_TRUE(fsigfact_ds(1, 1, 1));
    EXPECT_EQ(var_thick(1), 1);
    EXPECT_EQ(var_molamnt(23, 100), 1);
    EXPECT_EQ(npts_gamma(100), 1);
    // Texts have a fixed width and str() returns the padding too, so an empty file name reads as
    // 132 blanks rather than as an empty string.
    EXPECT_EQ(file_thick_active(14).str(), std::string(132, ' '));
    EXPECT_EQ(file_roughdist(1).str(), std::string(132, ' '));
    EXPECT_EQ(mode_roughdist(100).str(), " ");
    EXPECT_EQ(units_roughdist(1).str(), std::string(12, ' '));
    EXPECT_EQ(ds_file(1).str(), std::string(132, ' '));
    EXPECT_FALSE(trans_geo(14));
    EXPECT_FALSE(ds_flag(1));
    EXPECT_EQ(a_cutoff(14), 0.0f);
    EXPECT_EQ(de_beamfoil(1, -1), 0.0f);
    EXPECT_EQ(de_beamfoil(14, 1), 0.0f);
    // The last element, N = 26 + 23 = 49.
    EXPECT_EQ(z(26 + 23), 0);
    EXPECT_EQ(factornil(14), -1.0f);
    EXPECT_EQ(nnr(17, 14), 0);
    EXPECT_EQ(factor_x_as(1), 0.0f);
    EXPECT_FALSE(forceroi(14));
    EXPECT_EQ(molname(25).str(), std::string(1000, ' '));  // nmols + 2 entries
    EXPECT_EQ(PIXEDATA(14, 17), PixeData{});
    EXPECT_EQ(PIXEFIT_loop(1, 1), PixeFit{});
    EXPECT_EQ(indexx.size(), 16928);
}

struct BoundsCase {
    const char* name;
    std::vector<FIndex> lower, upper;
};

// The stage must be allocated before the call. Checks do not end the loop, so one run reports all
// cases that differ.
void expect_bounds(const std::vector<BoundsCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrayInfo a = testing::info_of(c.name);
        EXPECT_TRUE(a.allocated);
        EXPECT_EQ(a.lower, c.lower);
        EXPECT_EQ(a.upper, c.upper);
    }
}

// The bounds are plain numbers here, so this test depends on neither the transcription file nor
// the evaluator. For example m ends at 26 + 23 = 49 and molname at 23 + 2 = 25.
TEST_F(Stage1, BoundsAtTheFirstCounts) {
    ALLOC_VARS_1();
    expect_bounds({
        {"deltfoil", {0, 1, 1}, {2000, 14, 29}},
        {"tschalar_foil", {0, 1}, {2000, 14}},
        {"stragg2_foil", {0, 1}, {2000, 14}},
        {"de_beamfoil", {1, -1}, {14, 1}},
        {"recoi1", {1, 1}, {17, 5000}},
        {"recoi2", {1, 1}, {17, 5000}},
        {"calc_ds", {1, 1}, {14, 92}},
        {"cpfoil", {1, 1, 1}, {92, 14, 10}},
        {"zfoil", {1, 1, 1}, {92, 14, 10}},
        {"foil2nelstot", {1, 1, 1}, {92, 14, 10}},
        {"m", {1}, {49}},
        {"z", {1}, {49}},
        {"elmol", {1}, {49}},
        {"thick", {0}, {100}},
        {"thick_int", {0}, {100}},
        {"sl_thickr", {0}, {100}},
        {"amnt", {1, 1}, {17, 100}},
        {"flagdx", {1}, {100}},
        {"molcomp", {1, 1, 1}, {23, 20, 17}},
        {"molcompx", {1, 1, 1}, {23, 20, 17}},
        {"stopc", {1, 1}, {93, 54}},
        {"s_stopfile", {0}, {5000}},
        {"e_fitsc", {1}, {1000}},
        {"mcoeffx", {1}, {8}},
        {"exp_par", {1, 1}, {11, 14}},
        {"xparx", {1, 1, 1}, {14, 11, 3}},
        {"mnra", {1, 1}, {14, 4}},
        {"zjnra", {1, 1}, {14, 4}},
        {"f_stop_mol_iz1", {1, 1, 1}, {14, 2, 23}},
        {"x_gamma_center", {1, 1}, {100, 210}},
        {"x_gamma_limits", {1, 0}, {100, 210}},
        {"thick_lay_roughdist", {1, 1}, {100, 100}},
        {"x1_segment_roughdist", {1, 1}, {100, 50}},
        {"step_gamma", {0}, {100}},
        {"dl_formula", {1}, {11}},
        {"mcmformula", {1}, {11}},
        {"ndpback", {1}, {2}},
        {"chucoef", {1, 1}, {4, 92}},
        {"nname", {1}, {92}},
        {"md_namefoil", {1, 1}, {92, 14}},
        {"xini", {1, 1}, {14, 5}},
        {"indexx", {1}, {16928}},
        {"change_sigma_function", {1, 1}, {14, 5000}},
        {"xnr", {0, 1, 1}, {5000, 17, 14}},
        {"molname", {1}, {25}},
        {"PIXEDATA", {1, 1}, {14, 17}},
    });
}

// The upper bound is nmols + 2 with a lower bound of 1: 7 gives 9, -1 gives 1, and -2 gives 0,
// which is an empty array.
TEST_F(Stage1, MoleculeTextsHaveTwoSpareSlotsAndVanishBelowMinusOne) {
    for (const auto& [mols, upper] :
         std::vector<std::pair<int, FIndex>>{{7, 9}, {-1, 1}, {-2, 0}}) {
        SCOPED_TRACE(mols);
        Counts c = first_counts;
        c.nmols = mols;
        testing::set_counts(c);
        ALLOC_VARS_1();
        for (const char* name : {"molname", "molname_extra", "mol_n"}) {
            const ArrayInfo a = testing::info_of(name);
            EXPECT_EQ(a.upper, std::vector<FIndex>{upper}) << name;
        }
        release_vars_1();
    }
}

TEST_F(Stage1, GammaBoundsFollowTheLimitInForce) {
    // Must be set before the allocation, which reads the limit. Two extents equal it, and those of
    // x_gamma_center and x_gamma_limits end at 2*25 + 10 = 60; the first extent stays 100.
    ngamma_max = 25;
    ALLOC_VARS_1();
    expect_bounds({
        {"x_gamma_center", {1, 1}, {100, 60}},
        {"x_gamma_limits", {1, 0}, {100, 60}},
        {"thick_lay_roughdist", {1, 1}, {100, 25}},
        {"aux_roughdist", {1}, {25}},
    });
}

// The expected output is spelled out in full because there are two message forms, one of them
// beginning with a blank.
struct FailureCase {
    const char* failing;
    std::string output;
    // Null for a_cutoff, which has nothing allocated ahead of it.
    const char* before;  // allocated earlier in the stage: still allocated after the stop
};

TEST_F(Stage1, FailuresStopInTheArraysStyle) {
    const std::vector<FailureCase> cases = {
        {"a_cutoff", "Memory allocation problem with a_cutoff\n", nullptr},
        {"mspoly", "Memory allocation problem with mspoly\n", "live_real"},
        {"de_beamfoil", "Memory allocation problem with de_beamfoil\n", "e0_beamfoil"},
        {"TpTw", "Memory allocation problem with TpTw\n", "purco"},
        {"lld", " Allocation failed: lld\n", "free_mspoly"},
        {"ds_flag", " Allocation failed: ds_flag\n", "ds_file"},
        {"whatisot", " Allocation failed: whatisot\n", "omega"},
        {"molamnt", " Allocation failed: molamnt\n", "nlaykill"},
        {"f_stop_mol_iz1", " Allocation failed: f_stop_mol_iz1\n", "s_stopfile"},
        {"flag_reallayer_formula", " Allocation failed: flag_reallayer_formula\n", "flag4par_iong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        force_allocation_failure(c.failing);
        // The stop is caught inside run_captured, so the test goes on with the stage half
        // allocated.
        const auto [out, status] = testing::run_captured([] { ALLOC_VARS_1(); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, c.output);
        EXPECT_FALSE(testing::info_of(c.failing).allocated);
        if (c.before) {
            EXPECT_TRUE(testing::info_of(c.before).allocated);  // nothing released
        }
        force_allocation_failure("");
        // Has to cope with a stage that stopped half way. Without it the next case would stop at
        // a_cutoff whatever name it forces.
        release_vars_1();
    }
}

TEST_F(Stage1, SecondStageOneWithoutReleaseFailsAtTheFirstArray) {
    ALLOC_VARS_1();
    const auto [out, status] = testing::run_captured([] { ALLOC_VARS_1(); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Memory allocation problem with a_cutoff\n");
    EXPECT_TRUE(flag4par_iong.allocated());  // the first allocation is untouched
}

TEST_F(Stage1, SizeRuleStopsARunawayCountBeforeAllocating) {
    // With nthick_active at 1000000, deltfoil would need 2001 * 1 * 1000000 elements, which at
    // four bytes each is 8,004,000,000 bytes and far above the limit.
    testing::set_counts(Counts{1, 17, 23, 26, 1000000});
    const auto [out, status] = testing::run_captured([] { ALLOC_VARS_1(); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Memory allocation problem with deltfoil\n");
    EXPECT_FALSE(deltfoil.allocated());
    // Allocated ahead of deltfoil and kept: the size is checked array by array, not for the stage
    // as a whole.
    EXPECT_TRUE(loop_deltfoil_n.allocated());
}

TEST(ArraySizeRule, ByteCountsAtTheLimit) {
    using A1 = std::array<FBounds, 1>;
    // FBounds{n} runs from 1 to n. 1073741823 floats take 4294967292 bytes; one more makes
    // 4294967296, which must exceed the limit.
    EXPECT_EQ(array_bytes<float>(A1{FBounds{1073741823}}), 4294967292u);
    EXPECT_GT(array_bytes<float>(A1{FBounds{1073741824}}), max_array_bytes);
    EXPECT_EQ(array_bytes<FText<132>>(A1{FBounds{10}}), 1320u);
    // The first dimension has 10 elements, but an upper bound of -5 makes the second empty, so the
    // product is 0.
    EXPECT_EQ(array_bytes<double>(std::array<FBounds, 2>{FBounds{0, 9}, FBounds{-5}}), 0u);
    // Extents whose product overflows 64 bits still count as too large.
    const FIndex big = FIndex{1} << 40;
    // The element count is 2 to the power 120. Multiplied in plain 64-bit arithmetic it would wrap
    // to 0 and pass for an empty array.
    EXPECT_GT(array_bytes<float>(std::array<FBounds, 3>{FBounds{big}, FBounds{big}, FBounds{big}}),
              max_array_bytes);
}

TEST(ArrayStyles, GeneralHelperServesAnyArray) {
    FArray<std::int32_t, 2> a{"batch_table"};
    // A plain 5 means 1 to 5, while FBounds{0, 3} gives the lower bound as well, so 4 * 5 elements
    // are filled with 7.
    allocate_styled(a, AllocStyle::grouped, std::int32_t{7}, FBounds{0, 3}, 5);
    EXPECT_EQ(a.lbound(1), 0);
    EXPECT_EQ(a.ubound(2), 5);
    EXPECT_EQ(a(3, 5), 7);
    // No run_captured here, so the StopRun arrives directly. Its text has no line end; that
    // appears only in the console output.
    try {
        allocate_styled(a, AllocStyle::own, std::int32_t{0}, 1, 1);
        ADD_FAILURE() << "allocated twice";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), "Memory allocation problem with batch_table");
    }
    EXPECT_EQ(a(0, 1), 7);  // the existing array is kept
}

TEST_F(Stage1, ReleaseAndReallocateWithNewCounts) {
    ALLOC_VARS_1();
    // The three writes leave values that differ from the initial ones, so that data surviving into
    // the second allocation would show up as a failed initial-value check.
    deltfoil(2000, 14, 29) = 5.0f;
    fsigfact_ds(1, 1, 1) = false;
    var_thick(3) = 0;
    release_vars_1();
    for (const ArrayInfo& a : testing::arrays_of_stage(1)) EXPECT_FALSE(a.allocated) << a.name;

    testing::set_counts(second_counts);
    ALLOC_VARS_1();
    testing::expect_matches(testing::read_transcription("arrays_stage1.txt"), 1, always);
    // The extent comes from the second sample, 34 instead of 29.
    EXPECT_EQ(deltfoil.ubound(3), 34);
    release_vars_1();
    for (const ArrayInfo& a : testing::arrays_of_stage(1)) EXPECT_FALSE(a.allocated) << a.name;
    release_vars_1();  // harmless on an unallocated stage
    EXPECT_FALSE(a_cutoff.allocated());
}

}  // namespace
}  // namespace qvr
