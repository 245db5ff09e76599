// The run's start and the sample loop, with the routines of a selected sample replaced by
// recording fakes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/readtcn.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace fs = std::filesystem;
using namespace qvr;
using Calls = std::vector<std::string>;

namespace {

// The first argument is the batch name and the second selects the fit; the simulate-only tests
// pass the same list with "0" there.
const std::vector<std::string> fit_args = {"b", "1", "1", "0", "0", "0", "0", "x", "1", "0"};

// Reads the raw bytes, so that comparisons also catch trailing blanks and line ends, which matter
// for the result batch.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> file_lines(const std::string& name) {
    std::vector<std::string> ls;
    read_all_lines(name, ls);
    return ls;
}

// Each test runs in a fresh folder with a fixed clock and the console captured.
class Loop : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer;
        // the result is the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "qvr_loop_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        // The fixed time makes the log's date lines exact: 3 March 2016, 9:05:07 must appear as
        // "03/03/2016  9: 5: 7".
        old_clock_ = platform::set_clock_source([] {
            platform::DateTime t;
            t.year = 2016;
            t.month = 3;
            t.day = 3;
            t.hour = 9;
            t.minute = 5;
            t.second = 7;
            return t;
        });
        set_console(&out_);
        DEALLOC_VARS_SPEC();
    }
    // Undoes the global state a run leaves, also after a stop that skipped the sample's own
    // release. The fakes capture this fixture, so the entries are restored before it dies. The log
    // and batch units are closed, and the working folder is left, before the folder is deleted.
    void TearDown() override {
        set_console(nullptr);
        samplelog::close();
        restore_entry_points();
        platform::set_clock_source(old_clock_);
        // Released in the reverse order of allocation, second stage first.
        release_vars_2();
        release_vars_1();
        DEALLOC_VARS_SPEC();
        close_result_batch_units_quietly();
        driver_state::flagfitsc = driver_state::flagbi = false;
        flagsphere = flagcylinder = false;
        driver_state::nlays = 0;
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    // Also called between two runs of one test, so that the second run does not meet units still
    // held by a stopped one.
    static void close_result_batch_units_quietly() {
        fortspc_unit.close();
        spx_unit.close();
        spx_unit.clear();
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Every entry records its name; ALLOC_VARS and DEALLOC_VARS make and release the
    // sample's arrays with the counts of a small sample, WRITE_SPX copies the sample's lines.
    void install_fakes() {
        EntryPoints& e = entry_points();
        auto rec = [this](const char* name) { return [this, name] { calls_.push_back(name); }; };
        // For entries that take the figure of merit by reference; the fake leaves the value as it
        // was.
        auto rec_real = [this](const char* name) {
            return [this, name](float&) { calls_.push_back(name); };
        };
        e.SINGLE = rec("SINGLE");
        // The counts must be set before the allocation stage that follows them, because the arrays
        // take their sizes from them. The same numbers reappear in the log's "Allocated variables
        // based on" lines.
        e.ALLOC_VARS = [this] {
            calls_.push_back("ALLOC_VARS");
            nmols = 2;
            nels = 3;
            nelstot_final = 3;
            nthick_active = 1;
            ALLOC_VARS_1();
            inlays = 2000;
            icross = 1000;
            innstop = 1000;
            nchcompr_max = 1024;
            nch_original_max = 1024;
            nnrp_geom = 0;
            ALLOC_VARS_2();
        };
        e.NAMES = [this](FText<12>& logname) {
            calls_.push_back("NAMES");
            logname = "b02.log";
        };
        e.INITSTRUCTURE = rec("INITSTRUCTURE");
        e.INIT = [this] {
            calls_.push_back("INIT");
            if (on_init) on_init();
        };
        e.READDATA = rec("READDATA");
        e.READPRF = [this] {
            calls_.push_back("READPRF");
            if (on_readprf) on_readprf();
        };
        e.INITPIXE = rec("INITPIXE");
        e.INITIA = rec("INITIA");
        e.INITIAL_GUESS_PROFILE = rec("INITIAL_GUESS_PROFILE");
        e.INIT_NTESKSIM = rec("INIT_NTESKSIM");
        e.SIMANN = rec_real("SIMANN");
        e.NTESKSIM = [this](float& x2) {
            calls_.push_back("NTESKSIM");
            // Spectrum g gets 10 * g, so three spectra give 10, 20 and 30, which add up to the
            // returned 60. The distinct values let a test see that each one is copied to its own
            // place.
            for (std::int32_t g = 1; g <= ngeom(is); ++g) chig(g) = 10.0f * static_cast<float>(g);
            x2 = 60.0f;
        };
        e.LAYERM = rec("LAYERM");
        // Records the state of edoutflag during the call, since the driver switches the flag
        // around it.
        e.EDOUT = [this] { calls_.push_back(edoutflag ? "EDOUT(on)" : "EDOUT(off)"); };
        e.OLDBAG = [this] {
            calls_.push_back("OLDBAG");
            if (on_oldbag) on_oldbag();
        };
        e.LIMIT = rec("LIMIT");
        e.LIMIT2VOID = [this](std::int32_t& layer) {
            calls_.push_back("LIMIT2VOID(" + std::to_string(layer) + ")");
        };
        e.CONSTRA = rec("CONSTRA");
        e.STRAGGLING = [this] {
            // The spectrum number is passed through the global iong, not as an argument, so it is
            // recorded here to show which spectrum was prepared.
            calls_.push_back("STRAGGLING(" + std::to_string(stopping_state::iong) + ")");
        };
        e.MW_DEPTH = rec("MW_DEPTH");
        e.MOLLAYERM = rec("MOLLAYERM");
        e.DOUBLE_SCATT = rec("DOUBLE_SCATT");
        e.NEWBAG_LATENT = rec("NEWBAG_LATENT");
        e.PARSPEC = rec("PARSPEC");
        e.WRITE = rec_real("WRITE");
        e.CLOSEPIXE = rec("CLOSEPIXE");
        e.WRITE_SPX = [this] {
            calls_.push_back("WRITE_SPX");
            copy_sample_lines();
        };
        e.DEALLOC_VARS = [this] {
            calls_.push_back("DEALLOC_VARS");
            release_vars_2();
            release_vars_1();
        };
    }

    // Two samples, the second selected, of one and three spectra.
    void two_sample_batch() {
        // The fourth field of a line names the sample's structure file and starts a sample; t2.dat
        // and u2.dat have none there and so belong to s2.dat.
        write("b.spc",
              "s1.dat 1.0 g1 s1\n"
              "s2.dat 2.0 g2 s2\n"
              "t2.dat 2.0 g2\n"
              "u2.dat 2.0 g2 <1>\n");
        // One line per sample, in batch order: 0 passes over the sample, 1 selects it.
        write("qvr.ord", "0\n1\n");
    }

    void run(const std::vector<std::string>& args = fit_args) {
        std::istringstream in;
        // The empty stream stands in for console input, so everything the run needs must come from
        // the arguments and files.
        MAIN__(args, in);
    }

    // The calls between INITIA and CLOSEPIXE.
    Calls stage_calls() const {
        Calls c;
        bool in = false;
        for (const auto& n : calls_) {
            // The checks stand in this order so that both bounding calls stay out of the result:
            // the loop ends before CLOSEPIXE is added, and INITIA starts the collection after its
            // own turn.
            if (n == "CLOSEPIXE") break;
            if (in) c.push_back(n);
            if (n == "INITIA") in = true;
        }
        return c;
    }

    // Called by the fakes of INIT, READPRF and OLDBAG after they record their names. The first two
    // set the state that real input would give; the last looks at the state handed to the local
    // search.
    std::function<void()> on_init, on_readprf, on_oldbag;
    Calls calls_;
    std::ostringstream out_;

  private:
    fs::path previous_;
    fs::path dir_;
    platform::ClockSource old_clock_;
};

TEST_F(Loop, SelectedSampleRunsItsSequenceAndWritesItsLog) {
    two_sample_batch();
    install_fakes();
    run();
    EXPECT_EQ(calls_,
              (Calls{"ALLOC_VARS", "NAMES", "INITSTRUCTURE", "INIT", "READDATA", "INITPIXE",
                     "INITIA", "INITIAL_GUESS_PROFILE", "INIT_NTESKSIM", "SIMANN", "OLDBAG",
                     "PARSPEC", "CONSTRA", "WRITE", "CLOSEPIXE", "WRITE_SPX", "DEALLOC_VARS"}));
    // File names fill a field of 40 characters: 6 letters and 34 blanks.
    const std::string name2 = "t2.dat" + std::string(34, ' ');
    const std::string name3 = "u2.dat" + std::string(34, ' ');
    EXPECT_EQ(file_lines("b02.log"),
              (std::vector<std::string>{
                  " Starting date and time: 03/03/2016  9: 5: 7",
                  "",
                  " Initialising parameters sample   2: s2.dat" + std::string(34, ' '),
                  "",
                  " Allocated variables based on: nspec=  2 ngeom=  3 nmols= 2 nels= 3",
                  " inlays=2000 icross= 1000 innstop=1000 nchcompr_max= 1024",
                  std::string(35, ' ') + name2,
                  std::string(35, ' ') + name3 + " <  1>",
                  " Ending   date and time: 03/03/2016  9: 5: 7",
              }));
    const std::string console = out_.str();
    EXPECT_NE(console.find("\n\n Initialising parameters sample   2: s2.dat" +
                           std::string(34, ' ') + "\n" + std::string(35, ' ') + name2 + "\n" +
                           std::string(35, ' ') + name3 + " <  1>\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.substr(console.size() - 3), "\n \n");
    // Sample 1 is copied by the loop and sample 2 by the fake WRITE_SPX, so together they must
    // reproduce the batch file exactly.
    EXPECT_EQ(read_file("b.spx"), read_file("b.spc"));
    EXPECT_FALSE(fs::exists("b01.log"));
    // The sample's arrays must be gone once DEALLOC_VARS has run.
    EXPECT_FALSE(carga.allocated());
}

TEST_F(Loop, ShippedSampleLogNameFollowsTheResultNameRule) {
    two_sample_batch();
    install_fakes();
    // Puts back the real naming routine among the fakes: batch b and sample 2 must give b02.log.
    entry_points().NAMES = shipped_entry_points().NAMES;
    run();
    EXPECT_EQ(file_lines("b02.log").front(), " Starting date and time: 03/03/2016  9: 5: 7");
}

// local_search replaces guess and annealing by the profile file and one simulation. flagfitsc
// drops the profile preparation, PARSPEC and CONSTRA, and flagoldb 0 drops OLDBAG. flagbi holds
// PARSPEC back until after NEWBAG_LATENT and then repeats CONSTRA and WRITE, so the results are
// written twice.
TEST_F(Loop, StartingStageAndLaterStepsFollowTheRunSwitches) {
    struct Case {
        std::string what;
        bool local_search, flagfitsc, flagbi;
        int flagoldb;
        Calls stage;
    };
    const Case cases[] = {
        {"annealing",
         false,
         false,
         false,
         1,
         {"INITIAL_GUESS_PROFILE", "INIT_NTESKSIM", "SIMANN", "OLDBAG", "PARSPEC", "CONSTRA",
          "WRITE"}},
        {"profile file",
         true,
         false,
         false,
         1,
         {"READPRF", "LIMIT", "LIMIT", "INIT_NTESKSIM", "NTESKSIM", "OLDBAG", "PARSPEC", "CONSTRA",
          "WRITE"}},
        {"stopping fit", false, true, false, 1, {"SIMANN", "OLDBAG", "WRITE"}},
        {"stopping fit from the profile file", true, true, false, 1, {"OLDBAG", "WRITE"}},
        {"no local search",
         false,
         false,
         false,
         0,
         {"INITIAL_GUESS_PROFILE", "INIT_NTESKSIM", "SIMANN", "PARSPEC", "CONSTRA", "WRITE"}},
        {"Bayesian inference",
         false,
         false,
         true,
         1,
         {"INITIAL_GUESS_PROFILE", "INIT_NTESKSIM", "SIMANN", "OLDBAG", "CONSTRA", "WRITE",
          "NEWBAG_LATENT", "PARSPEC", "CONSTRA", "WRITE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_.clear();
        // Each case is a complete run in the same folder, so the log, the batch arrays and the
        // earlier result batch are cleared first.
        samplelog::close();
        DEALLOC_VARS_SPEC();
        fs::remove("b.spx");
        two_sample_batch();
        install_fakes();
        // The switches are set from within INIT, after the arguments have been read and before the
        // starting stage is chosen.
        on_init = [&] {
            local_search = c.local_search;
            driver_state::flagfitsc = c.flagfitsc;
            driver_state::flagbi = c.flagbi;
            flagoldb = c.flagoldb;
        };
        run();
        EXPECT_EQ(stage_calls(), c.stage);
        const auto log = file_lines("b02.log");
        const bool bi_line = std::find(log.begin(), log.end(),
                                       " BI/MCMC  date and time: 03/03/2016  9: 5: 7") != log.end();
        // The extra time line must appear in the log when inference runs and be absent otherwise.
        EXPECT_EQ(bi_line, c.flagbi);
    }
}

// Gives each spectrum a different preparation: computed straggling for 1, double scattering for 2,
// and straggling with a DEPTH energy spread for 3. The recorded order shows straggling done for
// the spectra that ask for it before the other two kinds start.
TEST_F(Loop, ProfileStartPreparesEverySpectrumByItsKind) {
    two_sample_batch();
    install_fakes();
    on_init = [] { local_search = true; };
    on_readprf = [] {
        driver_state::nlays = 3;
        thick(1) = 10.0f;
        thick(2) = 5.0f;
        thick(3) = 2.5f;
        flagsphere = true;
        // Layer 2 has a variable sphere volume, which is why LIMIT2VOID is expected with 2 and for
        // no other layer.
        fvol_sphere_var(2) = 1;
        flagfwhm(1) = 2;    // computed straggling
        ds_flag(2) = true;  // double scattering
        nchcompr(2) = 3;
        for (int c = 1; c <= 3; ++c) {
            back_ds(c, 2) = static_cast<float>(c);
            counts(c) = 10.0f;
        }
        back(4, 2) = -1.0f;  // beyond the spectrum's channels: left alone
        md_flag(3) = true;   // DEPTH energy spread
        flagfwhm(3) = 2;
        pixeflag(3) = false;
    };
    // The values are copied inside OLDBAG because the sample's arrays are already released when
    // run returns.
    std::vector<float> seen_back, seen_thick_int, seen_chig0x;
    bool all_recalc = false;
    on_oldbag = [&] {
        for (int c = 1; c <= 4; ++c) seen_back.push_back(back(c, 2));
        for (int i = 0; i <= 3; ++i) seen_thick_int.push_back(thick_int(i));
        for (int g = 1; g <= 3; ++g) seen_chig0x.push_back(chig0x(g));
        all_recalc = recalc_iong(1) && recalc_iong(2) && recalc_iong(3);
    };
    run();
    EXPECT_EQ(stage_calls(),
              (Calls{"READPRF", "LIMIT2VOID(2)", "LIMIT", "LIMIT", "STRAGGLING(1)", "STRAGGLING(3)",
                     "MOLLAYERM", "DOUBLE_SCATT", "MOLLAYERM", "LAYERM", "EDOUT(off)", "MW_DEPTH",
                     "INIT_NTESKSIM", "NTESKSIM", "OLDBAG", "PARSPEC", "CONSTRA", "WRITE"}));
    // The double scattering is added to the counts: 10 + 1, 10 + 2 and 10 + 3 in the three
    // channels of spectrum 2. Channel 4 lies past nchcompr and keeps its -1.
    EXPECT_EQ(seen_back, (std::vector<float>{11.0f, 12.0f, 13.0f, -1.0f}));
    // Depths of the layer boundaries as running sums from the surface: 0, 10, 10 + 5 = 15, 15 +
    // 2.5 = 17.5.
    EXPECT_EQ(seen_thick_int, (std::vector<float>{0.0f, 10.0f, 15.0f, 17.5f}));
    EXPECT_EQ(seen_chig0x, (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_TRUE(all_recalc);
    // The flag was off while EDOUT ran for the DEPTH spread and must be on again for the rest of
    // the run.
    EXPECT_TRUE(edoutflag);
}

// A PIXE spectrum skips straggling, double scattering and the DEPTH spread even with their flags
// set. A SIMS spectrum skips double scattering but still gets its straggling, hence the single
// STRAGGLING(2).
TEST_F(Loop, PixeAndSimsSpectraSkipTheirPreparation) {
    two_sample_batch();
    install_fakes();
    on_init = [] { local_search = true; };
    on_readprf = [] {
        driver_state::nlays = 0;
        pixeflag(1) = true;
        flagfwhm(1) = 2;
        ds_flag(1) = true;
        simsflag(2) = true;
        ds_flag(2) = true;
        flagfwhm(2) = 2;
        md_flag(3) = true;
        pixeflag(3) = true;
    };
    run();
    EXPECT_EQ(stage_calls(), (Calls{"READPRF", "LIMIT", "LIMIT", "STRAGGLING(2)", "INIT_NTESKSIM",
                                    "NTESKSIM", "OLDBAG", "PARSPEC", "CONSTRA", "WRITE"}));
}

TEST_F(Loop, ProfileOfTooManyLayersStops) {
    two_sample_batch();
    install_fakes();
    on_init = [] { local_search = true; };
    // One layer above the limit of 100, the smallest count that must be refused.
    on_readprf = [] { driver_state::nlays = 101; };
    try {
        run();
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " The profile of sample   2 has  101 layers; at most 100 are allowed");
    }
}

TEST_F(Loop, UnselectedSamplesAreCopiedWithoutTrailingBlanks) {
    write("b.spc", "s1.dat 1.0 g1 s1   \n\ts2.dat 2.0 g2 s2\nt2.dat 2.0 g2 [1]  \n");
    // An existing result batch takes precedence: for samples not selected its old lines are kept,
    // not those of b.spc, and lose their trailing blanks.
    write("b.spx", "old1 1.0 g1 s1 \nold2 3.0 g2 s2\nold3 2.0 g2 [1]      \n");
    write("qvr.ord", "0\n0\n");
    write("talk.n", "n\n");
    write("talk.w", "r\n");
    install_fakes();
    run();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(read_file("b.spx"), "old1 1.0 g1 s1\nold2 3.0 g2 s2\nold3 2.0 g2 [1]\n");
    EXPECT_EQ(file_lines("fortspc.01").size(), 3u);
    // Both hand-shake files are removed at the end of a run, even when no sample was selected.
    EXPECT_FALSE(fs::exists("talk.n"));
    EXPECT_FALSE(fs::exists("talk.w"));
}

// Sample 2 stops in INIT before it has results and sample 3 is never reached. Both must keep their
// earlier lines, including the second spectrum f2b.dat, or a failed run would lose previous
// results.
TEST_F(Loop, StopInASampleKeepsTheLinesOfTheSamplesNotReached) {
    write("b.spc", "s1.dat 1.0 g1 s1\ns2.dat 2.0 g2 s2\nt2.dat 2.0 g2\ns3.dat 3.0 g3 s3\n");
    write("b.spx", "f1.dat 1.5 g1 s1 \nf2.dat 2.5 g2 s2\nf2b.dat 2.5 g2\nf3.dat 3.5 g3 s3\n");
    write("qvr.ord", "0\n1\n1\n");
    install_fakes();
    entry_points().INIT = [] { stop(" Geometry g2.geo: Something wrong with ion in/out"); };
    try {
        run();
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(), " Geometry g2.geo: Something wrong with ion in/out");
    }
    EXPECT_EQ(read_file("b.spx"),
              "f1.dat 1.5 g1 s1\nf2.dat 2.5 g2 s2\nf2b.dat 2.5 g2\nf3.dat 3.5 g3 s3\n");
}

TEST_F(Loop, SimulateOnlyRunHandsOverToTheSimulationDriver) {
    two_sample_batch();
    install_fakes();
    write("talk.w", "r\n");
    run({"b", "0", "1", "0", "0", "0", "0", "x", "1", "0"});
    // The loop makes no call of its own before or after handing over, not even the allocation of a
    // sample.
    EXPECT_EQ(calls_, (Calls{"SINGLE"}));
    EXPECT_TRUE(fs::exists("talk.w"));  // the simulation driver ends the run itself
    EXPECT_FALSE(fs::exists("fortspc.01"));
}

// Without fakes the real routines run until the first missing input file. Both the fit and the
// simulate-only run must end in a StopRun that the caller can catch.
TEST_F(Loop, ShippedEntriesStopOnlyWhenARunReachesThem) {
    two_sample_batch();
    try {
        run();
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        // The sizing of sample 2 finds no structure file s2.str: its message is on the
        // console and the stop text is blank.
        EXPECT_EQ(s.text(), " ");
    }
    // The first run stopped midway, so its batch arrays, units and result batch are cleared before
    // the second starts.
    DEALLOC_VARS_SPEC();
    close_result_batch_units_quietly();
    fs::remove("b.spx");
    try {
        run({"b", "0", "1", "0", "0", "0", "0", "x", "1", "0"});
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        // The simulate-only run reaches the same sizing of sample 2.
        EXPECT_EQ(s.text(), " ");
    }
}

// Argument 9 switches the normalisation. Argument 10 switches the standard form: 0 turns it off,
// 10 turns it on with no cutoff shown, and other values such as 3 or 20 are also shown as
// log_cutoff0.
TEST(FigureOfMerit, LineFollowsArgumentsNineAndTen) {
    struct Case {
        std::string arg9, arg10, line;
    };
    const Case cases[] = {
        {"1", "0", " x2 is normalised: T and standard: F "},
        {"0", "3", " x2 is normalised: F and standard: T log_cutoff0= 0.300E+01"},
        {"1", "10", " x2 is normalised: T and standard: T "},
        {"1", "20", " x2 is normalised: T and standard: T log_cutoff0= 0.200E+02"},
    };
    std::ostringstream out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg9 + "," + c.arg10);
        FUNDAMENTAL();
        std::istringstream in;
        READTCN({"b", "1", "1", "0", "0", "0", "0", "n", c.arg9, c.arg10}, in, out);
        EXPECT_EQ(figure_of_merit_line(), c.line);
    }
}

// Hours, minutes and seconds are padded with blanks to two places, so minute 0 reads ": 0" and not
// ":00".
TEST(LogTime, DayAndMonthWithZerosTheTimeWithout) {
    platform::DateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 19;
    t.hour = 23;
    t.minute = 0;
    t.second = 59;
    EXPECT_EQ(log_time_line(" Ending   date and time: ", t),
              " Ending   date and time: 19/12/2026 23: 0:59");
}

}  // namespace
