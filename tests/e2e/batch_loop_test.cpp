// The engine's start and its loop over a batch, run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::Sandbox;

// Compared with the very start of the console text, so output printed before these 24 line feeds
// fails the test.
const std::string banner_head = std::string(24, '\n') + " QVR v9.6i 30Riz16 rev 30Riz16\n\n\n";

// Ten arguments, of which the tests vary three: the batch name without its extension (first), the
// option (second) and the letter (eighth).
std::vector<std::string> args_with(const std::string& batch, const std::string& option,
                                   const std::string& letter) {
    return {batch, option, "1", "0", "0", "0", "0", letter, "1", "0"};
}

// Splits at line feeds only, so a carriage return stays in its line. Blank lines inside the text
// are kept: "a\n\nb" gives three entries.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A last line without a line feed still counts, while a closing line feed adds no empty entry:
    // "a\n" gives one line, and an empty text none.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Strips blanks only, not tabs or carriage returns.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(BatchLoop, NothingSelectedCopiesTheBatchIntoTheResultBatch) {
    Sandbox box;
    const std::string data(125, 'D');  // the structure word lies beyond column 132
    // Three lines but two samples: the second line has no structure word and so belongs to the
    // first sample. Its trailing blanks are there for the comparison with rtrim below.
    const std::string batch = data + " 1.0 g1 s1\nsecond.dat 2.0 g1   \nthird.dat 1 g3 s3\n";
    box.write_file("b.spc", batch);
    // One switch per sample, not per line; both are 0, so no structure, geometry or data file is
    // needed.
    box.write_file("qvr.ord", "0\n0\n");
    box.write_file("talk.n", "n\n");
    box.write_file("talk.w", "r\n");
    const auto out = box.run(QVR_PROGRAM, args_with("b", "1", "x"));
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_EQ(out.console.substr(0, banner_head.size()), banner_head);
    const std::string tail = " x2 is normalised: T and standard: F \n Will fit   2 samples\n \n";
    // Without this check a shorter console would make the unsigned difference below wrap round,
    // and substr would throw instead of reporting a failure.
    ASSERT_GE(out.console.size(), tail.size());
    EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail) << out.console;

    const auto spc = lines_of(batch);
    const auto spx = lines_of(box.read_file("b.spx"));
    ASSERT_EQ(spx.size(), spc.size());
    // The result batch must match line for line except for trailing blanks, which are dropped.
    for (std::size_t i = 0; i < spc.size(); ++i) EXPECT_EQ(spx[i], rtrim(spc[i]));
    // 125 characters of data name plus the 10 of " 1.0 g1 s1": the line was not cut at column 132.
    EXPECT_EQ(spx[0].size(), 135u);
    EXPECT_TRUE(box.exists("fortspc.01"));
    EXPECT_FALSE(box.exists("talk.n"));
    EXPECT_FALSE(box.exists("talk.w"));
    for (const auto& f : box.files()) EXPECT_EQ(f.find(".log"), std::string::npos) << f;
}

TEST(BatchLoop, ResultBatchNameReplacesTheBatchExtension) {
    Sandbox box;
    // The name holds a dot of its own, so only the last extension may change, and as a whole:
    // changing just its first letter would give a.b.xpc.
    box.write_file("a.b.spc", "d.dat 1 g s\n");
    box.write_file("qvr.ord", "0\n");
    const auto out = box.run(QVR_PROGRAM, args_with("a.b", "2", "x"));
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_EQ(box.read_file("a.b.spx"), "d.dat 1 g s\n");
    EXPECT_FALSE(box.exists("a.b.xpc"));
}

TEST(BatchLoop, ResultBatchOfAnotherStructureIsReplacedWithLetterF) {
    Sandbox box;
    box.write_file("b.spc", "d1.dat 1 g s\nd2.dat 1 g s\n");
    // One line against the batch's two, and a charge of 5 against 1, so the charges read back at
    // the end show which file they came from.
    box.write_file("b.spx", "d1.dat 5 g s\n");
    box.write_file("qvr.ord", "0\n0\n");
    const auto out = box.run(QVR_PROGRAM, args_with("b", "1", "f"));
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_NE(out.console.find(" SPX bath b.spx does not have the same number of samples or "
                               "spectra as SPC b.spc\n"),
              std::string::npos)
        << out.console;
    EXPECT_EQ(box.read_file("b.spx"), "d1.dat 1 g s\nd2.dat 1 g s\n");
}

TEST(BatchLoop, FatalErrorsEndWithStatusOne) {
    // The text must be the end of the console output, so anything printed after the stop fails the
    // case.
    struct Case {
        std::string what;
        std::string batch;  // empty: no batch file
        std::string ord;
        std::string option;
        std::string text;
    };
    const Case cases[] = {
        {"no batch file", "", "0\n", "1", " Problem with batch file allo\n"},
        {"spectrum line first", "d0.dat 1 g0\nd.dat 1 g s\n", "0\n", "1",
         " Spectrum line before the first sample line in batch file b.spc\n"},
        {"link to itself", "d.dat 1 g s\ne.dat 1 g (2)\n", "0\n", "1",
         " Link marker (2) of spectrum   2 of sample   1 in batch file b.spc names no other "
         "spectrum of that sample\n"},
        {"marker without number", "d.dat 1 g s\ne.dat 1 g ()\n", "0\n", "1",
         " Read error in file b.spc, line 2: e.dat 1 g ()\n"},
        {"selected sample without its structure file", "d.dat 1 g s\n", "1\n", "1",
         " Problem with structure file s.str                in sample alloc  1\n \n"},
        {"simulate only", "d.dat 1 g s\n", "1\n", "0",
         " Problem with structure file s.str                in sample alloc  1\n \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        if (!c.batch.empty()) box.write_file("b.spc", c.batch);
        box.write_file("qvr.ord", c.ord);
        const auto out = box.run(QVR_PROGRAM, args_with("b", c.option, "x"));
        EXPECT_EQ(out.status, 1) << out.console;
        // A failed assertion here leaves the whole test, so the cases after it do not run.
        ASSERT_GE(out.console.size(), c.text.size());
        EXPECT_EQ(out.console.substr(out.console.size() - c.text.size()), c.text) << out.console;
    }
}

TEST(BatchLoop, StoppedRunLeavesTheResultBatchWhole) {
    Sandbox box;
    box.write_file("b.spc", "d1.dat 1 g s\nd2.dat 1 g s\ne2.dat 1 g [1]\n");
    // Same samples and spectra as the batch but charges 7, 8 and 9 instead of 1, so a line
    // rewritten from the batch would show.
    box.write_file("b.spx", "d1.dat 7 g s\nd2.dat 8 g s\ne2.dat 9 g [1]\n");
    // The first sample is skipped and the second selected; no s.str exists in the sandbox, so the
    // run stops at the second sample, after the loop has begun.
    box.write_file("qvr.ord", "0\n1\n");
    const auto out = box.run(QVR_PROGRAM, args_with("b", "1", "x"));
    EXPECT_EQ(out.status, 1) << out.console;
    EXPECT_EQ(box.read_file("b.spx"), "d1.dat 7 g s\nd2.dat 8 g s\ne2.dat 9 g [1]\n");
}

}  // namespace
