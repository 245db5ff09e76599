// The engine's repeat mode as the front end's interactive simulation starts it, on the gold on
// silicon example: it simulates once, then waits while nothing but its own result files
// change, simulates again once when the user edits the profile, and ends on the terminate
// letter. Its console, a file here as in the front end, shows each line while it runs.
//
// Every wait polls the files with a generous bound, so a loaded machine only makes the test
// slower; the quiet spans check that nothing happens, never that something is fast.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/files.hpp"
#include "tests/support/e2e_support.hpp"

namespace {

namespace fs = std::filesystem;
using qvr::e2e::Sandbox;
using qvr::e2e::Started;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str", "ausi.dat"};
// As the simulation window starts it: simulate only, from the sample's own profile file.
const std::vector<std::string> repeat_args = {"ausi", "0", "0", "1", "1", "0", "1", "f", "1", "0"};

const std::string waiting = " ...waiting for PRF, GEO or SPC file to change or one day...\n";
const std::string prf_changed = " ...PRF file changed, perform new simulation\n";
const std::string terminated = " ...repeat terminated by user, exit\n";

// The example's profile (10 of gold on 10000 of silicon) with the gold thickness given.
std::string profile(int gold) {
    return "2\n" + std::to_string(gold) + " 1 0\n10000 0 1\n";
}

// The end of a console, enough to see what the engine did last.
std::string tail(const std::string& text) {
    constexpr std::size_t keep = 3000;
    return text.size() > keep ? "..." + text.substr(text.size() - keep) : text;
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A file replaced at once (a new file renamed over the old), so that a poll of the engine
// never finds it half written.
void replace_file(Sandbox& box, const std::string& name, const std::string& text) {
    box.write_file(name + ".new", text);
    fs::rename(box.path(name + ".new"), box.path(name));
}

constexpr auto give_up_after = std::chrono::minutes(5);
constexpr auto poll_period = std::chrono::milliseconds(20);

// Polls until `done` holds while the engine runs.
::testing::AssertionResult wait_while_running(Started& engine, const std::function<bool()>& done,
                                              const std::string& what) {
    const auto give_up = std::chrono::steady_clock::now() + give_up_after;
    while (!done()) {
        if (!engine.running()) {
            return ::testing::AssertionFailure()
                   << "the engine ended before " << what << "; console:\n"
                   << tail(engine.console());
        }
        if (std::chrono::steady_clock::now() > give_up) {
            return ::testing::AssertionFailure() << "no " << what << " in 5 minutes; console:\n"
                                                 << tail(engine.console());
        }
        std::this_thread::sleep_for(poll_period);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult wait_for_end(Started& engine) {
    const auto give_up = std::chrono::steady_clock::now() + give_up_after;
    while (engine.running()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return ::testing::AssertionFailure() << "the engine did not end in 5 minutes";
        }
        std::this_thread::sleep_for(poll_period);
    }
    return ::testing::AssertionSuccess();
}

// Size and time stamp of each file a simulation writes, and the console.
struct Snapshot {
    std::map<std::string, std::optional<qvr::platform::FileStamp>> stamps;
    std::map<std::string, std::uintmax_t> sizes;
    std::string console;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Sandbox& box, const Started& engine,
                  const std::vector<std::string>& results) {
    Snapshot s;
    for (const std::string& f : results) {
        s.stamps[f] = qvr::platform::file_stamp(box.path(f));
        std::error_code ec;
        s.sizes[f] = fs::file_size(box.path(f), ec);
    }
    s.console = engine.console();
    return s;
}

// Over two seconds of the engine's polling (forty of its poll periods) nothing it writes
// changes and it keeps running.
void expect_quiet(const Sandbox& box, Started& engine, const std::vector<std::string>& results) {
    const Snapshot before = snapshot(box, engine, results);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(engine.running()) << tail(engine.console());
        const Snapshot now = snapshot(box, engine, results);
        ASSERT_TRUE(now == before) << "the engine changed its results on its own; console:\n"
                                   << tail(now.console);
    }
}

// The simulated counts of the gold peak: channels of 2 keV from 1700 keV up, above the
// silicon edge (1130 keV) and around the gold edge (1844 keV).
double gold_area(const Sandbox& box) {
    const std::vector<double> fit = qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
    double sum = 0.0;
    for (std::size_t ch = 850; ch < fit.size(); ++ch) sum += fit[ch];
    return sum;
}

void prepare(Sandbox& box) {
    box.copy_fixtures(example_dir, example_files);
    box.write_file("aus01.prf", profile(10));
    box.write_file("talk.w", "r\n");
}

TEST(RepeatRun, SimulatesOncePerUserChangeAndEndsOnTerminate) {
    struct Case {
        const char* what;
        bool own_geometry;  // the result batch names the best-fit geometry the run rewrites
    };
    const Case cases[] = {{"from the batch", false}, {"from the result batch", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        prepare(box);
        std::vector<std::string> results = {"aus01.log", "aus01.res", "ausf0101.dat",
                                            "aus01.prf", "ausg0101.geo"};
        if (c.own_geometry) {
            box.copy_in(example_dir + "/ausi170.geo", "ausg0101.geo");
            box.write_file("ausi.spx", "ausi.dat 10.0 ausg0101 ausi\n");
        }
        Started engine = box.start(QVR_PROGRAM, repeat_args);
        ASSERT_TRUE(engine.started()) << engine.error();

        ASSERT_TRUE(wait_while_running(
            engine, [&] { return occurrences(engine.console(), waiting) >= 1; },
            "first simulation"));
        ASSERT_TRUE(box.exists("ausf0101.dat"));
        const double area10 = gold_area(box);
        ASSERT_GT(area10, 1000.0);
        expect_quiet(box, engine, results);
        if (HasFatalFailure()) return;
        EXPECT_EQ(occurrences(engine.console(), waiting), 1);
        EXPECT_EQ(occurrences(engine.console(), prf_changed), 0);

        // The user doubles the gold: one new simulation, with twice the gold counts (the
        // film is thin: its counts grow with its thickness to well within a percent).
        replace_file(box, "aus01.prf", profile(20));
        ASSERT_TRUE(wait_while_running(
            engine, [&] { return occurrences(engine.console(), waiting) >= 2; },
            "simulation after the profile change"));
        EXPECT_EQ(occurrences(engine.console(), waiting), 2);
        EXPECT_EQ(occurrences(engine.console(), prf_changed), 1);
        EXPECT_NEAR(gold_area(box) / area10, 2.0, 0.02);
        expect_quiet(box, engine, results);
        if (HasFatalFailure()) return;
        EXPECT_EQ(occurrences(engine.console(), prf_changed), 1);

        replace_file(box, "talk.w", "t\n");
        ASSERT_TRUE(wait_for_end(engine));
        EXPECT_EQ(engine.status(), 0) << engine.console();
        EXPECT_NE(engine.console().find(terminated), std::string::npos) << engine.console();
        ASSERT_TRUE(box.exists("talk.n"));
        EXPECT_EQ(box.read_file("talk.n"), "n\n");
        EXPECT_FALSE(box.exists("talk.w"));
    }
}

// The example's geometry file with the given angle line.
std::string geometry_with_angles(const std::string& angles) {
    return "8\n1 1024\n4He 4He\n2000\n15\nIBM\n" + angles + "\n1\n2.0 0\n";
}

// A scattering angle written negative reads alike in the first reading of the geometry and in
// the repeat mode's re-reading of a changed one: both simulate the spectrum of the positive
// angle, the same scattering on the other side of the beam.
TEST(RepeatRun, NegativeScatteringAngleInBothReadings) {
    Sandbox box;
    prepare(box);
    box.write_file("ausi170.geo", geometry_with_angles("0 -170"));
    Started engine = box.start(QVR_PROGRAM, repeat_args);
    ASSERT_TRUE(engine.started()) << engine.error();
    ASSERT_TRUE(wait_while_running(
        engine, [&] { return occurrences(engine.console(), waiting) >= 1; }, "first simulation"));
    const std::vector<double> first = qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
    ASSERT_GT(gold_area(box), 1000.0);

    int simulations = 1;
    for (const char* angles : {"0 170", "0 -170"}) {
        SCOPED_TRACE(angles);
        replace_file(box, "ausi170.geo", geometry_with_angles(angles));
        ++simulations;
        ASSERT_TRUE(wait_while_running(
            engine, [&] { return occurrences(engine.console(), waiting) >= simulations; },
            "simulation after the geometry change"));
        EXPECT_EQ(qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat")), first);
    }
    EXPECT_EQ(occurrences(engine.console(), "changed, perform new simulation"), 2);

    replace_file(box, "talk.w", "t\n");
    ASSERT_TRUE(wait_for_end(engine));
    EXPECT_EQ(engine.status(), 0) << tail(engine.console());
}

// The console goes to a file, as the front end captures it: the lines the engine has written
// are there while it still runs, and the whole console at its end begins with them.
TEST(RepeatRun, ConsoleLinesReachAFileWhileTheEngineRuns) {
    Sandbox box;
    prepare(box);
    Started engine = box.start(QVR_PROGRAM, repeat_args);
    ASSERT_TRUE(engine.started()) << engine.error();
    ASSERT_TRUE(wait_while_running(
        engine, [&] { return occurrences(engine.console(), waiting) >= 1; },
        "waiting line on the console"));
    const std::string seen = engine.console();
    EXPECT_EQ(seen.substr(seen.size() - waiting.size()), waiting);  // whole lines only
    EXPECT_NE(seen.find(" Reading initial/simulated depth profile from aus01.prf"),
              std::string::npos)
        << seen;
    replace_file(box, "talk.w", "t\n");
    ASSERT_TRUE(wait_for_end(engine));
    EXPECT_EQ(engine.status(), 0);
    const std::string all = engine.console();
    EXPECT_EQ(all.substr(0, seen.size()), seen);
    EXPECT_NE(all.find(terminated, seen.size()), std::string::npos) << all;
}

}  // namespace
