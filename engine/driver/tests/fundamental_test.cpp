/*
 * Checks what the engine's start-up leaves in global state: the constants, limits, random seeds
 * and pile-up speed set by FUNDAMENTAL, and the reference directory that ENVVAR takes from
 * PATHQVR. The tests run in an empty temporary folder, so a seeds or speed file is there only if
 * the test wrote it, and a standing clock makes clock-dependent seeds repeatable. A test typically
 * plants wrong values or files, calls the start-up routine and reads the globals back. Cases that
 * may stop the engine go through a wrapper that yields an exit status, while the stop's text lands
 * in a captured console stream.
 */
#include "engine/driver/fundamental.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"

namespace fs = std::filesystem;
using namespace qvr;

namespace {

// Runs the test in a fresh working folder with a fixed clock, and puts the folder, the clock
// and PATHQVR back afterwards.
class InFreshFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_dir_ = fs::current_path();
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "qvr_fundamental_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        previous_clock_ = platform::set_clock_source([] {
            platform::DateTime t;
            t.hour = 10;
            t.minute = 20;
            t.second = 30;
            t.hundredths = 40;
            return t;
        });
        // The value is copied because a later setenv may invalidate the pointer from getenv. The
        // optional keeps "was unset" apart from "was set but empty", which TearDown must restore
        // differently.
        if (const char* v = getenv("PATHQVR")) saved_path_ = v;
        previous_console_ = set_console(&out_);
    }
    void TearDown() override {
        set_console(previous_console_);
        if (saved_path_) {
            setenv("PATHQVR", saved_path_->c_str(), 1);
        } else {
            unsetenv("PATHQVR");
        }
        platform::set_clock_source(previous_clock_);
        // The working folder is left before it is deleted. The error_code overload does not throw,
        // so a failed removal does not fail the test.
        fs::current_path(previous_dir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the next line runs.
        std::ofstream(dir_ / name) << text;
    }
    // Runs `body` as the program would: the exit status, with a stop's text on the console.
    int run(const std::function<void()>& body) {
        // The body's normal end gives 0; a stop inside it comes back as status 1 instead of an
        // exception.
        return run_engine_main([&] {
            body();
            return 0;
        });
    }

    fs::path dir_;
    fs::path previous_dir_;
    platform::ClockSource previous_clock_;
    std::optional<std::string> saved_path_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace

TEST_F(InFreshFolder, SetsEveryBuiltInValueAgain) {
    // Values changed before the start-up are put back.
    inlays_std = 7;
    ngamma_max = 3;
    pi = 3.0f;
    pileup_a(5) = 9.0f;
    npileup_ch = 1;
    rgauss_saved = true;
    FUNDAMENTAL();

    EXPECT_EQ(prog_name, "QVR");
    EXPECT_EQ(prog_version, "9.6i");
    EXPECT_EQ(prog_date, "30Riz16");
    EXPECT_EQ(prog_revision, "30Riz16");

    struct Limit {
        const char* name;
        std::int32_t value;
        std::int32_t expected;
    };
    // The tables copy the globals when they are built, so they have to come after the FUNDAMENTAL
    // call.
    const Limit limits[] = {
        {"inlays_std", inlays_std, 2000},
        {"icross_std", icross_std, 1000},
        {"innstop_std", innstop_std, 1000},
        {"icross_max", icross_max, 4999},
        {"nlay_max", nlay_max, 100},
        {"nexp_par", nexp_par, 11},
        {"niso_max", niso_max, 10},
        {"nfoil_max", nfoil_max, 10},
        {"nsub_max", nsub_max, 20},
        {"nfoilstep_max", nfoilstep_max, 2000},
        {"ncross_max", ncross_max, 5000},
        {"nstopfile_max", nstopfile_max, 5000},
        {"ngamma_max", ngamma_max, 100},
        {"ngamma_total_max", ngamma_total_max, 1000},
        {"nseg_max", nseg_max, 50},
        {"ndelta_max", ndelta_max, 50},
        {"nzeta_max", nzeta_max, 500},
        {"nscreen_max", nscreen_max, 250},
        {"ndepth_nrp_max", ndepth_nrp_max, 250},
        {"nrough_par", nrough_par, 4},
        {"nlini_max", nlini_max, 100},
        {"nel_max", nel_max, 92},
        {"npileup_ch", npileup_ch, 256},
    };
    for (const Limit& l : limits) EXPECT_EQ(l.value, l.expected) << l.name;

    struct Constant {
        const char* name;
        float value;
        float expected;
    };
    const Constant constants[] = {
        {"pi", pi, 3.1415927f},
        {"sqrt2pi", sqrt2pi, 2.5066283f},
        {"echarge", echarge, 1.6021765e-19f},
        {"avogadro", avogadro, 6.0221417e23f},
        {"emass_u", emass_u, 5.4858e-4f},
        {"ruth_pref", ruth_pref, 8088.5957f},
        {"ruth_pref2", ruth_pref2, 1.2959356e-21f},
        {"log_cutoff_std", log_cutoff_std, 10.0f},
        {"bes_min", bes_min, 0.01f},
        {"gamma_tail", gamma_tail, 1.0e-4f},
        {"xdminx_ref", xdminx_ref, 100.0f},
    };
    // Exact comparison is intended: the stored float must be the one nearest to the printed
    // decimal, not merely close to it.
    for (const Constant& c : constants) EXPECT_EQ(c.value, c.expected) << c.name;

    const float groups[4][5] = {{0.35513693f, 0.15274353f, 0.14870599f, -0.51740748f, 0.0f},
                                {0.17153287f, 0.10105515f, 0.093670778f, 0.21323866f, 0.0f},
                                {-0.57870758f, -0.082833089f, -0.18135656f, 0.072162211f, 0.0f},
                                {0.8923533f, 0.90200865f, 0.16535719f, 1.2089304f, 0.0f}};
    const StaticArray<float, 5>* stored[4] = {&pileup_a, &pileup_b, &pileup_c, &pileup_d};
    for (int g = 0; g < 4; ++g) {
        // StaticArray counts from 1 and the C++ table from 0, hence i - 1. The fifth entry of the
        // first group was set to 9 above and must be 0 again.
        for (int i = 1; i <= 5; ++i) EXPECT_EQ((*stored[g])(i), groups[g][i - 1]) << g << i;
    }
    EXPECT_FALSE(rgauss_saved);
    // There is no speed file in the fresh folder, which means speed 0.
    EXPECT_EQ(ipilespeed, 0);
}

TEST_F(InFreshFolder, RutherfordPrefactorsFollowFromTheCoulombConstant) {
    FUNDAMENTAL();
    const double e2 = 1.43996448e-10;  // e^2 / (4 pi eps0) in keV cm
    // The square of 3.5999e-11 is about 1.29594e-21, the second prefactor. Times 6.2415e12
    // particles, 1e15 and 1e-3 it gives about 8088.6, the first one.
    const double pref2 = (e2 / 4) * (e2 / 4);
    EXPECT_NEAR(ruth_pref2 / pref2, 1.0, 1e-6);
    // Particles per microcoulomb, 1e15 atoms/cm2 and millisteradian.
    const double pref = pref2 * (1e-6 / 1.6021765e-19) * 1e15 * 1e-3;
    EXPECT_NEAR(ruth_pref / pref, 1.0, 1e-6);
}

TEST_F(InFreshFolder, SeedsComeFromTheFileTheClockOrTheBuiltInPair) {
    struct Case {
        const char* name;  // nullptr: no seeds file
        const char* text;
        std::int32_t seed1;
        std::int32_t seed2;
    };
    // The clock of the fixture stands at 10:20:30.40.
    const Case cases[] = {
        {nullptr, "", 12345, 67890},      {"ISEED", "7 9\n", 7, 9},
        {"iseed", "7,\n9\n", 7, 9},       {"iseed", "0 5\n", 12325, 67910},
        {"iseed", "5 0\n", 12325, 67910},
    };
    // A zero in either place discards both numbers of the file: "0 5" and "5 0" end with the same
    // pair, which differs from the built-in one by 20 in each seed.
    for (const Case& c : cases) {
        // Both spellings go, otherwise the file of the previous row would still be found. Removing
        // a file that does not exist is not an error.
        for (const char* n : {"iseed", "ISEED"}) fs::remove(dir_ / n);
        if (c.name) write(c.name, c.text);
        // -1 appears in no row, so seeds that were left untouched cannot pass.
        seed1 = seed2 = -1;
        FUNDAMENTAL();
        EXPECT_EQ(seed1, c.seed1) << c.text;
        EXPECT_EQ(seed2, c.seed2) << c.text;
    }
}

TEST_F(InFreshFolder, UnreadableSeedsFileIsTheReadError) {
    // No number at all, one number where two are needed, and a second field that is not a number.
    for (const char* text : {"", "12\n", "1 x\n"}) {
        write("iseed", text);
        // Emptied for each text, so that a message from the previous round cannot satisfy the
        // search below.
        out_.str("");
        EXPECT_EQ(run([] { FUNDAMENTAL(); }), 1) << text;
        EXPECT_NE(out_.str().find(" Read error in file iseed, line "), std::string::npos)
            << out_.str();
    }
}

TEST_F(InFreshFolder, PileupSpeedKeepsOneAndPowersOfTwo) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // 6 is no power of two and -4 is negative, so both give 0. Empty or non-numeric text also
    // gives 0 here, whereas the seeds file stops the run.
    const Case cases[] = {{"1\n", 1}, {"6\n", 0},   {"16\n", 16}, {"-4\n", 0},
                          {"", 0},    {"abc\n", 0}, {"2\n", 2},   {"0\n", 0}};
    for (const Case& c : cases) {
        write("pilespeed", c.text);
        ipilespeed = -7;
        FUNDAMENTAL();
        EXPECT_EQ(ipilespeed, c.expected) << c.text;
    }
    // With the lower-case file gone, the value 8 can only come from the upper-case name.
    fs::remove(dir_ / "pilespeed");
    write("PILESPEED", "8\n");
    FUNDAMENTAL();
    EXPECT_EQ(ipilespeed, 8);
}

TEST_F(InFreshFolder, ReferencePathsFollowTheEngineDirectory) {
    struct Case {
        const char* value;  // nullptr: unset
        const char* path;
    };
    const Case cases[] = {
        {nullptr, "isotopes.dat"},
        {"", "isotopes.dat"},
        {"/opt/q", "/opt/q/isotopes.dat"},
        {"/opt/q/", "/opt/q/isotopes.dat"},
        {"/my dir/q", "/my dir/q/isotopes.dat"},
        {" /opt/q", "isotopes.dat"},
    };
    // A trailing slash is not doubled and a blank inside the path is kept, but a value that starts
    // with a blank counts as no directory.
    for (const Case& c : cases) {
        if (c.value) {
            setenv("PATHQVR", c.value, 1);
        } else {
            unsetenv("PATHQVR");
        }
        ENVVAR();
        EXPECT_EQ(reference_path("isotopes.dat"), c.path) << (c.value ? c.value : "(unset)");
    }
    // Read again at every call.
    setenv("PATHQVR", "/a", 1);
    ENVVAR();
    setenv("PATHQVR", "/b", 1);
    ENVVAR();
    EXPECT_EQ(reference_path("x"), "/b/x");
}

TEST_F(InFreshFolder, EngineDirectoryWithoutRoomForItsEndStops) {
    // 200 characters without a blank trigger the stop.
    setenv("PATHQVR", std::string(200, 'q').c_str(), 1);
    EXPECT_EQ(run([] { ENVVAR(); }), 1);
    EXPECT_EQ(out_.str(),
              " You must set the environment variable PATHQVR in your AUTOEXEC.BAT \n"
              " e.g. SET PATHQVR=d:\\qvr if you installed QVR in D:\\QVR\n"
              "\n");

    out_.str("");
    // This value is longer, 231 characters, but has a blank after the first 150, and it is
    // accepted without a message.
    setenv("PATHQVR", (std::string(150, 'q') + " " + std::string(80, 'q')).c_str(), 1);
    EXPECT_EQ(run([] { ENVVAR(); }), 0);
    EXPECT_EQ(out_.str(), "");
}
