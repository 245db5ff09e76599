// Second allocation stage: the table against the transcribed tables, the stage's own rules
// (element tables made again, the many-spectra correction, the two conditional groups),
// failures, and the latent-variable decision.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/system.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/arrays_fixture.hpp"

namespace qvr {
namespace {

using testing::Counts;

// The same rule as for the first stage, extended to the later counts; icross stays below
// icross_std, so the many-spectra correction leaves it alone.
const Counts first_counts{14, 17, 23, 26, 29, 37, 41, 43, 47, 53, 19, 59};
// As in the first set, nnrp_geom is above 0, so the resonance group exists with both samples.
const Counts second_counts{15, 24, 28, 31, 34, 61, 67, 71, 73, 79, 38, 83};

// A small sample for the rule tests.
Counts small(std::int32_t g, std::int32_t nels_count = 3) {
    // With the default three elements, nelstot_final is 4 and nmols is 2, which makes N = 6. Both
    // resonance counts are 0, so a test that wants that group has to set them itself.
    return Counts{g, nels_count, 2, nels_count + 1, 1, 8, 8, 4, 6, 5, 0, 0};
}

// Besides the global counts and arrays, this stage depends on mcmc.bi in the current directory.
// Each test therefore runs in an empty directory of its own and starts with mcmc_iter and
// verbosity at 0, so that no latent group appears unless the test asks for it.
class Stage2 : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_icross_std_ = icross_std;
        saved_dir_ = platform::current_directory();
        dir_ = std::filesystem::temp_directory_path() /
               ("qvr_state_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a directory of the same name with an old mcmc.bi in
        // it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A fatal failure in SetUp keeps the test body from running, so no test reads or writes
        // settings in the wrong directory.
        ASSERT_TRUE(platform::set_current_directory(dir_.string()));
        // The last value read stays in this global and decides when there is no file, so a value
        // from an earlier test would change the outcome.
        mcmc_iter = 0;
        set_verbosity(0);
        use(first_counts);
    }
    void TearDown() override {
        force_allocation_failure("");
        release_vars_2();
        release_vars_1();
        flagnewb = false;
        mcmc_iter = 0;
        icross_std = saved_icross_std_;
        // Leaves the directory before deleting it, since some platforms refuse to remove the
        // current directory of a process.
        platform::set_current_directory(saved_dir_);
        std::filesystem::remove_all(dir_);
    }

    static void set_verbosity(std::int32_t v) {
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = v;
    }
    static void use(const Counts& c) { testing::set_counts(c); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the engine reads it.
    void write_mcmc(const std::string& text) { std::ofstream(dir_ / "mcmc.bi") << text << "\n"; }
    void remove_mcmc() { std::filesystem::remove(dir_ / "mcmc.bi"); }

    // The order is fixed: the second stage replaces element tables that the first one made.
    static void both_stages() {
        ALLOC_VARS_1();
        ALLOC_VARS_2();
    }
    static void release_both() {
        release_vars_2();
        release_vars_1();
    }

    std::int32_t saved_icross_std_ = 0;
    std::string saved_dir_;
    std::filesystem::path dir_;
};

TEST_F(Stage2, TableMatchesTranscriptionAtTwoSetsOfCountsAndAtZero) {
    const auto rows1 = testing::read_transcription("arrays_stage1.txt");
    const auto rows2 = testing::read_transcription("arrays_stage2.txt");
    set_verbosity(2);  // the latent-variable group is made
    for (const Counts& c : {first_counts, second_counts}) {
        SCOPED_TRACE("ngeom " + std::to_string(c.ngeom));
        use(c);
        ALLOC_VARS_1();
        testing::expect_matches(rows1, 1, [](const std::string&) { return true; });
        ALLOC_VARS_2();
        // The evaluator reads the global icross, so a changed value would alter both sides of the
        // comparison below without a failure; it is checked against the sample first.
        EXPECT_EQ(icross, c.icross);
        testing::expect_matches(rows2, 2, [](const std::string&) { return true; });
        release_both();
    }
    // All counts 0: no resonance-profiling spectra and no chain, so neither group exists.
    set_verbosity(0);
    use(Counts{});
    both_stages();
    testing::expect_matches(rows2, 2, [](const std::string& group) { return group == "none"; });
}

struct IcrossCase {
    std::int32_t g, icross, icross_std;
    std::int32_t expected;
    std::string line;
};

// The correction needs more than 10 spectra and an icross above icross_std: 10 spectra leave 2000
// alone, and 11 leave 1000 and 900 alone. The result does not drop below icross_std, as the row
// with 100 spectra shows by ending at exactly 1000.
TEST_F(Stage2, ManySpectraLowerIcross) {
    const std::vector<IcrossCase> cases = {
        {11, 2000, 1000, 1819, " icross was corrected due to many spectra, to   1819\n"},
        {100, 5000, 1000, 1000, " icross was corrected due to many spectra, to   1000\n"},
        {10, 2000, 1000, 2000, ""},
        {11, 1000, 1000, 1000, ""},
        {11, 900, 1000, 900, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + " spectra, icross " + std::to_string(c.icross));
        Counts k = small(c.g, 0);  // no elements: the icross tables stay small
        k.icross = c.icross;
        use(k);
        icross_std = c.icross_std;
        // Runs outside the capture, so the text compared below comes from the second stage alone.
        ALLOC_VARS_1();
        const auto [out, status] = testing::run_captured([] { ALLOC_VARS_2(); });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(icross, c.expected);
        EXPECT_EQ(x_as.lbound(3), 0);
        // The arrays must have the corrected extent, so the correction has to come before they are
        // allocated.
        EXPECT_EQ(x_as.ubound(3), c.expected);
        EXPECT_EQ(y_sc.ubound(2), c.expected);
        release_both();
    }
}

TEST_F(Stage2, ElementTablesAreMadeAgainEmptyWithOneSlotPerElementAndMolecule) {
    use(small(2, 3));  // nels 3, nmols 2, nelstot_final 4: N = 6
    ALLOC_VARS_1();
    // Fills the tables of the first stage with values other than the initial ones, so a table that
    // was kept or copied fails the holds_initial checks below. These have three rows, one per
    // element; m, z and elmol below already have six.
    for (FIndex e = 1; e <= 3; ++e) {
        whatisot(e) = true;
        rho(e) = atrho(e) = 2.5f;
        for (FIndex i = 1; i <= niso_max; ++i)
            MIST(e, i) = ABUN(e, i) = ISABUN(e, i) = ISMASS(e, i) = 1.0f;
    }
    for (FIndex e = 1; e <= 6; ++e) {
        m(e) = 12.0f;
        z(e) = 6;
        elmol(e) = 1;
    }
    ALLOC_VARS_2();
    for (const char* name : {"MIST", "ABUN", "ISABUN", "ISMASS"}) {
        const ArrayInfo a = testing::info_of(name);
        // From 3 rows to N = 4 + 2 = 6.
        EXPECT_EQ(a.upper, (std::vector<FIndex>{6, 10})) << name;
        EXPECT_TRUE(a.holds_initial) << name;
    }
    for (const char* name : {"rho", "atrho", "m", "z", "elmol"}) {
        const ArrayInfo a = testing::info_of(name);
        EXPECT_EQ(a.upper, std::vector<FIndex>{6}) << name;
        EXPECT_TRUE(a.holds_initial) << name;
    }
    // This table is not among those made again, so its values must survive the second stage.
    EXPECT_TRUE(whatisot(1) && whatisot(2) && whatisot(3));
}

TEST_F(Stage2, InitialValuesAndTheFlagAfterTheStage) {
    set_verbosity(2);
    use(small(3));
    both_stages();
    // Verbosity 2 is enough to make the latent group, but without a chain the flag stays false:
    // the two answer different questions.
    EXPECT_FALSE(flagnewb);
    EXPECT_TRUE(b_ijk.allocated());
    // The last element for 3 spectra and N = 6.
    EXPECT_EQ(zblmstar(3, 2, 6), 2);
    EXPECT_EQ(scalese(1, 1, 1), 1.0f);
    EXPECT_EQ(file_stop(3, 2, 6).str(), std::string(132, ' '));
    EXPECT_EQ(back_ds(8, 3), 0.0f);
    for (const char* name : {"zblmstar", "scalese", "file_stop", "back_ds", "erc", "k_ij"}) {
        EXPECT_TRUE(testing::info_of(name).holds_initial) << name;
    }
}

// Carries its own counts, because most cases need a sample that brings out one particular rule.
struct BoundsCase {
    Counts counts;
    const char* name;
    std::vector<FIndex> lower, upper;
};

TEST_F(Stage2, BoundsOfSingleCases) {
    // One resonance spectrum with 120 energies and 2000 inlays, seen below as the 120 in
    // de_depth_nrp and as 2000 + 1 = 2001 in de_depth_nrp and eout.
    const Counts one_nrp{2, 3, 2, 4, 1, 8, 8, 2000, 6, 5, 1, 120};
    // The extents for 1024 channels differ by small offsets that are easily mixed up: dsigmad ends
    // at 2*1024 = 2048, effi at 2049, aux_rj at 4*1024 + 1 = 4097 and daxx at 1023.
    Counts k1024 = small(2, 3);
    k1024.nchcompr_max = 1024;
    // Here N = 590 + 10 = 600 is larger than 512, so aux1_512 ends at 600 and aux1_1024 at twice
    // that, 1200.
    Counts k512 = small(2, 3);
    k512.nchcompr_max = 512;
    k512.nelstot_final = 590;
    k512.nmols = 10;  // N 600
    // With N at 1, file_stop still ends at 2 in its last dimension.
    Counts n1 = small(2, 1);
    n1.nelstot_final = 1;
    n1.nmols = 0;  // N 1
    // With no molecules, erc and erc2 keep one column instead of becoming empty.
    Counts no_mols = small(2, 3);
    no_mols.nmols = 0;
    const std::vector<BoundsCase> cases = {
        {small(2, 1), "partial", {1, 1, 1}, {3, 8, 2}},
        {small(2, 1), "partial_tot", {1, 1, 1}, {3, 8, 2}},
        {small(2, 1), "partial_loop", {1, 1, 1}, {3, 8, 2}},
        {n1, "file_stop", {1, 1, 1}, {2, 2, 2}},
        {k512, "aux1_512", {1}, {600}},
        {k512, "aux5_512", {1}, {600}},
        {k512, "aux1_1024", {1}, {1200}},
        {k512, "aux4_1024", {1}, {1200}},
        {k1024, "dsigmad", {0, 1}, {2048, 2}},
        {k1024, "aux_rj", {0}, {4097}},
        {k1024, "values", {-1024}, {1024}},
        {k1024, "effi", {0, 1}, {2049, 2}},
        {k1024, "daxx", {0}, {1023}},
        {no_mols, "erc", {1, 1}, {500, 1}},
        {no_mols, "erc2", {1, 1}, {500, 1}},
        {one_nrp, "de_depth_nrp", {1, 1, 1, 1}, {1, 120, 2, 2001}},
        {one_nrp, "eout", {1, 1, 1}, {2, 2001, 3}},
        {one_nrp, "sigma_nrp_xnr", {0}, {5001}},
        {one_nrp, "sigma_nrp_data", {0}, {5001}},
        {one_nrp, "sigma_nrp_intdata", {0}, {5001}},
        {small(2), "nname", {1}, {92}},
        {small(2), "chucoef", {1, 1}, {4, 92}},
        {small(2), "md_namefoil", {1, 1}, {92, 2}},
        {small(2), "xini", {1, 1}, {2, 5}},
        {small(2), "indexx", {1}, {16928}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.counts);
        both_stages();
        const ArrayInfo a = testing::info_of(c.name);
        EXPECT_TRUE(a.allocated);
        EXPECT_EQ(a.lower, c.lower);
        EXPECT_EQ(a.upper, c.upper);
        release_both();
    }
}

TEST_F(Stage2, ResonanceGroupExistsWithNrpOrSimsSpectra) {
    for (const std::int32_t n : {0, 1}) {
        Counts c = small(2);
        c.nnrp_geom = n;
        // Stays at 5 in both passes, which shows that nnrp_geom alone switches the group on or
        // off.
        c.nnrp_e0 = 5;
        use(c);
        both_stages();
        for (const char* name :
             {"flux_nrp", "sigma_nrp_s", "ntot_nrp", "sigma_nrp_data", "sigma_nrp_xnr",
              "sigma_nrp_intdata", "e0_nrp", "de_depth_nrp", "idepth_nrp"}) {
            EXPECT_EQ(testing::info_of(name).allocated, n > 0) << name << " with " << n;
        }
        release_both();
    }
}

struct LatentCase {
    const char* label;
    const char* mcmc;  // nullptr: no file
    // Put into mcmc_iter before the stages, in place of a value left by an earlier read of the
    // settings.
    std::int32_t earlier_iter;
    std::int32_t verbosity_value;
    bool present;
};

// The group is made when verbosity is 2 or when mcmc_iter is above 0 after the attempt to read the
// file. A missing or unreadable file leaves mcmc_iter as it was, so an earlier 5 still counts as a
// chain.
TEST_F(Stage2, LatentGroupFollowsTheSettingsFileAndVerbosity) {
    const std::vector<LatentCase> cases = {
        {"a chain", "10000 1 0 1", 0, 0, true},
        {"no chain, verbosity 2", "0 1 0 1", 0, 2, true},
        {"no chain, verbosity 1", "0 1 0 1", 0, 1, false},
        {"no file, no earlier read", nullptr, 0, 0, false},
        {"unreadable after an earlier read", "abc", 5, 0, true},
        {"no file after an earlier read", nullptr, 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.mcmc) {
            write_mcmc(c.mcmc);
        } else {
            // The directory is shared by the cases of this test, so the file of the previous case
            // has to go.
            remove_mcmc();
        }
        mcmc_iter = c.earlier_iter;
        set_verbosity(c.verbosity_value);
        use(small(2));
        both_stages();
        for (const ArrayInfo& a : testing::arrays_of_stage(2)) {
            if (a.group == ArrayGroup::latent) {
                EXPECT_EQ(a.allocated, c.present) << a.name;
            }
        }
        // Holds even where the group was just made for a chain; in this state the flag comes from
        // a later CHECK_FLAGNEWB.
        EXPECT_FALSE(flagnewb);
        release_both();
    }
}

TEST_F(Stage2, SettingsReadKeepsTheValuesBeforeAFailure) {
    // The sevens mark values that the read did not reach.
    mcmc_kind = 7;
    mcmc_fake = 7;
    mcmc_errdata = 7;
    // The read stores 3 and 2, then fails at x. The 1 behind it is not used either, so the last
    // two settings keep their 7.
    write_mcmc("3 2 x 1");
    CHECK_FLAGNEWB();
    EXPECT_EQ(mcmc_iter, 3);
    EXPECT_EQ(mcmc_kind, 2);
    EXPECT_EQ(mcmc_fake, 7);
    EXPECT_EQ(mcmc_errdata, 7);
    EXPECT_TRUE(flagnewb);
    // Commas and blanks both separate values, so the four are -4, 1, 0 and 0. A negative iteration
    // count means no chain, and the flag becomes false.
    write_mcmc("-4, 1,\n0 0");  // a read may go on over the line end
    CHECK_FLAGNEWB();
    EXPECT_EQ(mcmc_iter, -4);
    EXPECT_EQ(mcmc_errdata, 0);
    EXPECT_FALSE(flagnewb);
}

struct FailureCase {
    const char* failing;
    std::string output;
};

TEST_F(Stage2, FailuresStopInTheArraysStyle) {
    const std::vector<FailureCase> cases = {
        {"nonrutcs", "Memory allocation problem with nonrutcs\n"},
        {"b_ijk", "Memory allocation problem with b_ijk\n"},
        {"back_ds", "Memory allocation problem with back_ds\n"},
        {"MIST", "Memory allocation problem with MIST\n"},
        {"de_depth_nrp", "Memory allocation problem with de_depth_nrp\n"},
        {"z", " Allocation failed: z\n"},
        {"file_stop", " Allocation failed: file_stop\n"},
        {"eout", " Allocation failed: eout\n"},
        {"k_ij", " Allocation failed: k_ij\n"},
        {"flag_ij", " Allocation failed: flag_ij\n"},
    };
    // This and the resonance counts below make both conditional groups exist; otherwise b_ijk and
    // de_depth_nrp would not be requested and could not fail.
    set_verbosity(2);
    Counts c = small(2);
    c.nnrp_geom = 1;
    c.nnrp_e0 = 3;
    for (const auto& f : cases) {
        SCOPED_TRACE(f.failing);
        use(c);
        ALLOC_VARS_1();
        // Set after the first stage, which also allocates MIST and z and would otherwise stop
        // there.
        force_allocation_failure(f.failing);
        const auto [out, status] = testing::run_captured([] { ALLOC_VARS_2(); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, f.output);
        // For MIST and z this also shows that the old table is released before the new one is
        // requested, since the first stage had allocated them.
        EXPECT_FALSE(testing::info_of(f.failing).allocated);
        force_allocation_failure("");
        release_both();
    }
}

TEST_F(Stage2, SecondStageTwoWithoutReleaseFailsAtItsFirstArray) {
    use(small(2));
    both_stages();
    const auto [out, status] = testing::run_captured([] { ALLOC_VARS_2(); });
    EXPECT_EQ(status, 1);
    // back_ds is the first request of the stage, so the repeated call gets no further than that.
    EXPECT_EQ(out, "Memory allocation problem with back_ds\n");
}

TEST_F(Stage2, SizeRuleStopsAHugeChannelCount) {
    Counts c = small(2);
    // 1073741824 channels, which still fits a 32-bit count. For 2 spectra back_ds would need
    // 2147483648 elements, far above the limit of just under 4294967296 bytes at four bytes each.
    c.nchcompr_max = 1 << 30;
    use(c);
    ALLOC_VARS_1();
    const auto [out, status] = testing::run_captured([] { ALLOC_VARS_2(); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Memory allocation problem with back_ds\n");
    EXPECT_FALSE(back_ds.allocated());
}

TEST_F(Stage2, SettingsRewrittenDuringTheSampleDoNotInventTheLatentGroup) {
    use(small(2));
    both_stages();  // no file, verbosity 0: no latent group
    EXPECT_FALSE(b_ijk.allocated());
    write_mcmc("100 1 0 1");
    // The file now asks for 100 iterations, but the arrays of this sample were made without the
    // latent group. The flag must stay false, or code relying on it would use arrays that do not
    // exist.
    CHECK_FLAGNEWB();
    EXPECT_FALSE(flagnewb);
    EXPECT_EQ(mcmc_iter, 100);  // the settings are still read
    release_both();

    // The stage reads the settings again, so the change takes effect with the next allocation.
    both_stages();  // now the file asks for a chain: the group is made
    EXPECT_TRUE(b_ijk.allocated());
    CHECK_FLAGNEWB();
    EXPECT_TRUE(flagnewb);
    remove_mcmc();
    release_both();  // releases what exists, although the file is gone
    // Covers both stages. A release that consulted the file instead of the arrays would leave the
    // latent group allocated, and the allocation below would stop on it.
    for (const ArrayInfo& a : describe_arrays()) EXPECT_FALSE(a.allocated) << a.name;
    both_stages();                   // the next sample allocates cleanly
    EXPECT_TRUE(b_ijk.allocated());  // without the file the last value read, 100, decides
}

}  // namespace
}  // namespace qvr
