/*
 * Checks how result file names are put together from a batch prefix, two-character number codes
 * and a fixed part for the kind of file. The code and prefix functions are tested by themselves,
 * then the full names built from them with everything passed as arguments. The first and last
 * tests go through the calls that take the batch and sample from the run's globals instead.
 */
#include "engine/output/names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

using qvr::testing::SampleArrays;

// Element profile names use two characters of the batch name rather than three. With codes for
// sample, geometry and element, te010203.dat then takes exactly the 12 characters of its field.
TEST(ResultNames, NamesFillsTheElementProfileNames) {
    SampleArrays arrays(2, 3, 1);
    namebatch = "test.spc";
    FText<12> log;
    NAMES(log);
    EXPECT_EQ(log.str(), "tes01.log   ");
    EXPECT_EQ(filep(2, 3).str(), "te010203.dat");
    EXPECT_EQ(filep(1, 1).str(), "te010101.dat");
}

// From 100 on, a letter stands for the tens above 100 and the last digit stays: 123 is 2 tens and
// 3 above 100, giving c3. The letter z covers 350 to 359, so 359 is the largest number with a
// code.
TEST(SampleCode, DigitsThenLettersForTheTens) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00"},   {1, "01"},   {9, "09"},   {42, "42"},  {99, "99"},  {100, "a0"},
        {109, "a9"}, {110, "b0"}, {123, "c3"}, {350, "z0"}, {359, "z9"},
    };
    for (const auto& [n, code] : cases) {
        EXPECT_EQ(I3_2_A2(n), code) << n;
        FText<2> c;
        // The second form fills a fixed field instead of returning a string, and has to give the
        // same code.
        I3_2_A2(n, c);
        EXPECT_EQ(c.str(), code) << n;
    }
}

// 360 would need a letter after z, and a negative number has no form at all. Both stop the run
// rather than yield a code that might clash with another sample's.
TEST(SampleCode, NumbersWithoutACodeStop) {
    for (const int n : {360, 1000, -1}) {
        try {
            I3_2_A2(n);
            // Records the failure without leaving the test, so the remaining numbers are still
            // tried.
            ADD_FAILURE() << n;
        } catch (const StopRun& s) {
            EXPECT_EQ(s.text(),
                      " Number " + std::to_string(n) + " has no two-character code (at most 359)");
        }
    }
}

// The prefix ends at the dot or after three characters, whichever comes first. A name without a
// dot is taken as it is, and one that starts with a dot gives an empty prefix.
TEST(ResultNames, PrefixOfTheBatchName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"test.spc", "tes"}, {"ab.spc", "ab"}, {"abcdef.spc", "abc"}, {"a.spc", "a"},
        {".spc", ""},        {"abc", "abc"},   {"ab", "ab"},
    };
    for (const auto& [batch, prefix] : cases) EXPECT_EQ(batch_prefix(batch), prefix) << batch;
}

TEST(ResultNames, EveryKindForSampleSevenGeometryTwelve) {
    using K = ResultFile;
    // `third` and `fourth` are the extra numbers some kinds append, such as element or molecule;
    // kinds that do not use them are given 0.
    struct Case {
        K kind;
        int third;
        int fourth;
        std::string name;
    };
    const std::vector<Case> cases = {
        {K::SampleLog, 0, 0, "tes07.log"},
        {K::Report, 0, 0, "tes07.res"},
        {K::FittedProfile, 0, 0, "tes07.prf"},
        {K::ProfileTable, 0, 0, "tesp07.dat"},
        {K::PeaksEdges, 0, 0, "tespeak07.pe"},
        {K::FittedSpectrum, 0, 0, "tesf0712.dat"},
        {K::PartialSpectra, 0, 0, "tesx0712.dat"},
        {K::BestGeometry, 0, 0, "tesg0712.geo"},
        {K::BestStructure, 0, 0, "tess07.str"},
        {K::Verbosity3, 3, 5, "tesc07120305.dat"},
        {K::CrossSample, 0, 0, "crosg07.dat"},
        {K::CrossGeometry, 0, 0, "crosg0712.dat"},
        {K::DoubleScattering, 0, 0, "tesds0712.dat"},
        {K::DoubleScatteringErda, 0, 0, "tesds0712s.dat"},
        {K::ChainMolecule, 3, 0, "mcmc0703.dat"},
        {K::Chain, 0, 0, "mcmc07.dat"},
        {K::ChainStopping, 0, 0, "stop07.dat"},
        {K::ChainCross, 2, 0, "cros0702.dat"},
        {K::ChainRough, 0, 0, "rough07.dat"},
        {K::ChainElementStopping, 3, 0, "se0703.dat"},
        {K::ChainMoleculeStopping, 3, 0, "sm0703.dat"},
        {K::ElementProfile, 3, 0, "te071203.dat"},
        {K::PointByPoint, 0, 0, "pbpfile0712.dat"},
        {K::ResultBatch, 0, 0, "test.spx"},
    };
    for (const auto& c : cases) {
        // Sample 7 and geometry 12 are passed for each kind, also where the name shows no
        // geometry: the chain file of molecule 3 is mcmc0703.dat. The point-by-point kind takes
        // its stem from the second string instead of the batch name.
        EXPECT_EQ(result_file_name(c.kind, "test.spc", "pbpfile", 7, 12, c.third, c.fourth),
                  c.name);
    }
}

TEST(ResultNames, ShortAndEmptyPrefixes) {
    using K = ResultFile;
    EXPECT_EQ(result_file_name(K::Report, "ab.spc", "", 7, 0, 0, 0), "ab07.res");
    EXPECT_EQ(result_file_name(K::Report, "abcdef.spc", "", 7, 0, 0, 0), "abc07.res");
    EXPECT_EQ(result_file_name(K::Report, ".spc", "", 7, 0, 0, 0), "07.res");
    EXPECT_EQ(result_file_name(K::ElementProfile, "test.spc", "", 1, 2, 3, 0), "te010203.dat");
    EXPECT_EQ(result_file_name(K::ElementProfile, "a.spc", "", 1, 2, 3, 0), "a010203.dat");
    // Both numbers are coded separately: sample 123 becomes c3 and geometry 100 becomes a0.
    EXPECT_EQ(result_file_name(K::FittedSpectrum, "x.spc", "", 123, 100, 0, 0), "xfc3a0.dat");
    EXPECT_EQ(result_file_name(K::ResultBatch, "data/run1", "", 1, 0, 0, 0), "data/run1.spx");
    // The dot belongs to the folder, so the extension is appended to run1 and the path is not cut
    // at d.
    EXPECT_EQ(result_file_name(K::ResultBatch, "d.x/run1", "", 1, 0, 0, 0), "d.x/run1.spx");
    // A geometry without a code stops the whole name, just as a sample would.
    EXPECT_THROW(result_file_name(K::FittedSpectrum, "x.spc", "", 7, 360, 0, 0), StopRun);
}

TEST(ResultNames, CurrentSampleOfTheRunOptions) {
    namebatch = "test.spc";
    is = 7;
    // This form gets no batch name and reads it from `namebatch`.
    EXPECT_EQ(result_file_name(ResultFile::FittedSpectrum, 7, 12), "tesf0712.dat");
    FText<12> name;
    FILEPEAKSEDGES(name);
    EXPECT_EQ(name.str(), "tespeak07.pe");
}

}  // namespace
