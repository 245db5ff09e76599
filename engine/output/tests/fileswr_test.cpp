// Names of a sample's result files and the name table of the chain and stopping files.
#include "engine/output/fileswr.hpp"

#include "engine/fitting/constraints.hpp"
#include "engine/output/names.hpp"
#include "engine/output/tests/writer_fixture.hpp"

namespace writer_test {
namespace {

using FileNames = WriterTest;

// A name is made of up to three characters of the batch name before its dot, a letter for the
// kind, and two characters each for sample and spectrum. Sample 123 is coded c3, so abc.spc with
// spectrum 7 gives abcfc307.dat, which fills the 12 characters exactly.
TEST_F(FileNames, BatchSampleAndSpectrumGiveTheNames) {
    struct Case {
        std::string batch;
        std::int32_t sample, spectrum;
        std::string res, pdat, fitted, partial;
    };
    const Case cases[] = {
        {"ab.spc", 1, 1, "ab01.res", "abp01.dat", "abf0101.dat", "abx0101.dat"},
        {"abc.spc", 123, 7, "abcc3.res", "abcpc3.dat", "abcfc307.dat", "abcxc307.dat"},
        {"test.spc", 5, 12, "tes05.res", "tesp05.dat", "tesf0512.dat", "tesx0512.dat"},
        {"a.b", 1, 1, "a01.res", "ap01.dat", "af0101.dat", "ax0101.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        // As many geometries are made as the spectrum number, so the last fitted name is the one
        // for that spectrum.
        make({.geometries = c.spectrum, .sample = c.sample});
        namebatch = c.batch;
        FText<12> prf, res, pdat, partial;
        std::vector<FText<12>> fitted;
        FILESWR(prf, res, pdat, fitted);
        // The names are held in fixed fields of 12, so the expected text is padded with blanks
        // before the comparison.
        EXPECT_EQ(res.str(), fixed_width(c.res, 12));
        EXPECT_EQ(pdat.str(), fixed_width(c.pdat, 12));
        ASSERT_EQ(fitted.size(), static_cast<std::size_t>(c.spectrum));
        EXPECT_EQ(fitted.back().str(), fixed_width(c.fitted, 12));
        // `NOMEPART` gets no spectrum argument; it takes the number from this global.
        iong = c.spectrum;
        NOMEPART(partial);
        EXPECT_EQ(partial.str(), fixed_width(c.partial, 12));
        // Releases the state of this case before `make` runs again. The framework calls it once
        // more after the test, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(FileNames, CrossSectionNamesCarryNoBatchPrefix) {
    make({});
    EXPECT_EQ(result_file_name(ResultFile::CrossSample, 1), "crosg01.dat");
    EXPECT_EQ(result_file_name(ResultFile::CrossGeometry, 1, 1), "crosg0101.dat");
}

// Code 1 gives one chain file, or one for each molecule when the layer count varies or the search
// kind is 1. Code 2 puts its single name in the slot that `istopfit_3` selects; codes 5 and 6 give
// one name for each element and each molecule.
TEST_F(FileNames, ErnomeFillsTheSlotsOfEachCode) {
    make({.elements = 3, .molecules = 2});
    struct Case {
        std::int32_t code;
        std::int32_t layer_count_varies, search, stop_slot;
        std::vector<std::pair<std::int32_t, std::string>> slots;
    };
    const Case cases[] = {
        {1, 0, 2, 1, {{1, "mcmc01.dat"}}},
        {1, 1, 0, 1, {{1, "mcmc0101.dat"}, {2, "mcmc0102.dat"}}},
        {1, 0, 1, 1, {{1, "mcmc0101.dat"}, {2, "mcmc0102.dat"}}},
        {2, 0, 0, 3, {{3, "stop01.dat"}}},
        {4, 0, 0, 1, {{1, "rough01.dat"}}},
        {5, 0, 0, 1, {{1, "se0101.dat"}, {2, "se0102.dat"}, {3, "se0103.dat"}}},
        {6, 0, 0, 1, {{1, "sm0101.dat"}, {2, "sm0102.dat"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        qvr::ivar_nlay = c.layer_count_varies;
        mcmc_kind = c.search;
        istopfit_3 = c.stop_slot;
        NameTable t;
        // Filling the table with a marker makes an untouched slot recognisable, so the count below
        // catches names written outside the expected slots.
        t.fill(FText<12>("old"));
        ERNOME(t, c.code);
        std::int32_t filled = 0;
        for (std::int32_t k = 1; k <= 93; ++k) {
            if (t(k) != "old") ++filled;
        }
        EXPECT_EQ(filled, static_cast<std::int32_t>(c.slots.size()));
        for (const auto& [slot, name] : c.slots) EXPECT_EQ(t(slot).str(), fixed_width(name, 12));
    }
    // These are globals shared with the other tests, so they go back to their resting values.
    qvr::ivar_nlay = 0;
    mcmc_kind = 0;
    istopfit_3 = 1;

    // For code 3 the index chooses both the slot and the last two digits: 2 gives cros0102.dat in
    // slot 2 and leaves slot 1 blank.
    qvr::fit_sigma_index = 2;
    NameTable t;
    ERNOME(t, 3);
    EXPECT_EQ(t(2).str(), fixed_width("cros0102.dat", 12));
    EXPECT_EQ(t(1).str(), std::string(12, ' '));
    ERNOME(t, 7);  // no such code: nothing changes
    EXPECT_EQ(t(1).str(), std::string(12, ' '));
    qvr::fit_sigma_index = 0;
}

// A sample can hold more molecules than the table has slots: the table keeps its 93 names and
// nothing is written past it.
TEST_F(FileNames, ErnomeStopsAtTheLastSlot) {
    // Two molecules more than the 93 slots, so a loop that ran to the molecule count would go past
    // the end.
    make({.elements = 1, .molecules = 95});
    qvr::ivar_nlay = 1;
    NameTable t;
    ERNOME(t, 1);
    EXPECT_EQ(t(93).str(), fixed_width("mcmc0193.dat", 12));
    ERNOME(t, 6);
    EXPECT_EQ(t(93).str(), fixed_width("sm0193.dat", 12));
    // One past the last slot. No name is compared afterwards; the call has to return without
    // storing one.
    istopfit_3 = 94;
    ERNOME(t, 2);  // a slot past the table names nothing
    istopfit_3 = 1;
    qvr::ivar_nlay = 0;
}

}  // namespace
}  // namespace writer_test
