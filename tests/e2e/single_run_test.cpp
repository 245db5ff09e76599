// The simulate-only run of the real engine: one simulation per selected sample, the stop
// text, and the hand-shake files of the repeat mode at the start of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::Sandbox;

// Compared as the exact tail of the console, final newline included, so any output after it fails
// the tests.
const std::string stop_text =
    "Simulated spectra in bFxy.DAT (b batch name, x sample number, y geometry number)\n";
// The leading newline makes the search match only where the message starts a new line.
const std::string refusal =
    "\nOne and only one spectrum can be in .ORD when doing REPEAT calculation\n";

// Gold on silicon, 2 MeV helium at 170 degrees, 1024 channels.
const std::vector<std::string> sample_files = {"ausi.dat", "ausi.str", "ausi170.geo", "qvr.prf"};

// The first argument is the batch name and must match the ausi.spc that prepare writes.
std::vector<std::string> simulate_args() {
    return {"ausi", "0", "0", "1", "0", "0", "0", "x", "1", "0"};
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction is unsigned: a shorter s would wrap to a
    // huge position and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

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
    // Keeps a last line without a newline, while a closing newline adds no empty entry: "a\nb\n"
    // gives a and b, so back() is the last real line.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Each line of ord belongs to the batch line at the same position: 1 selects the sample, 0 leaves
// it out.
void prepare(Sandbox& box, const std::string& batch, const std::string& ord) {
    box.copy_fixtures(std::string(QVR_E2E_FIXTURES) + "/single", sample_files);
    box.write_file("ausi.spc", batch);
    box.write_file("qvr.ord", ord);
}

TEST(SingleRun, TerminateLetterIsAnsweredAfterOneSimulation) {
    Sandbox box;
    prepare(box, "ausi.dat 10.0 ausi170 ausi\n", "1\n");
    // The letter has to be in place before the start, since box.run returns only once the program
    // has ended.
    box.write_file("talk.w", "t\n");
    const auto out = box.run(QVR_PROGRAM, simulate_args());
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    EXPECT_TRUE(ends_with(out.console, stop_text)) << out.console;
    EXPECT_EQ(out.console.find("...waiting"), std::string::npos);
    EXPECT_EQ(box.read_file("talk.n"), "n\n");
    EXPECT_FALSE(box.exists("talk.w"));
    EXPECT_TRUE(box.exists("ausi.spx"));

    const auto log = lines_of(box.read_file("aus01.log"));
    // Fatal, because front() and back() below need lines to look at; two make them distinct.
    ASSERT_GE(log.size(), 2u);
    // Both labels are 16 characters long, so the cut drops the time itself, which changes with
    // each run.
    EXPECT_EQ(log.front().substr(0, 16), " Starting time: ");
    EXPECT_EQ(log.back().substr(0, 16), " Ending   time: ");
    bool header = false;
    for (const auto& l : log)
        header = header || l.rfind(" Initialising parameters sample 1: ausi.dat", 0) == 0;
    EXPECT_TRUE(header);
}

TEST(SingleRun, RepeatNeedsExactlyOneSelectedSample) {
    struct Case {
        const char* what;
        std::string batch, ord;
        std::vector<std::string> logs;
    };
    // Both sides of the limit are refused, yet the selected samples are still simulated: two
    // selected leave two logs, none leaves no log.
    const Case cases[] = {
        {"two samples",
         "ausi.dat 10.0 ausi170 ausi\nausi.dat 20.0 ausi170 ausi\n",
         "1\n1\n",
         {"aus01.log", "aus02.log"}},
        {"none", "ausi.dat 10.0 ausi170 ausi\n", "0\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        prepare(box, c.batch, c.ord);
        box.write_file("talk.w", "r\n");
        const auto out = box.run(QVR_PROGRAM, simulate_args());
        EXPECT_EQ(out.status, 0) << out.console;
        EXPECT_NE(out.console.find(refusal), std::string::npos) << out.console;
        EXPECT_EQ(out.console.find("...waiting"), std::string::npos);
        EXPECT_TRUE(ends_with(out.console, stop_text)) << out.console;
        EXPECT_FALSE(box.exists("talk.w"));
        // Unlike the terminate letter, a refused repeat is consumed without an answer file.
        EXPECT_FALSE(box.exists("talk.n"));
        std::vector<std::string> logs;
        for (const auto& f : box.files()) {
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".log") == 0) logs.push_back(f);
        }
        // Vector equality also checks order, so the expected logs stand in the order files() lists
        // them.
        EXPECT_EQ(logs, c.logs);
        // Unselected samples keep their batch lines.
        if (c.logs.empty()) {
            EXPECT_EQ(box.read_file("ausi.spx"), c.batch);
        }
    }
}

}  // namespace
