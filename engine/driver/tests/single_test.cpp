// The simulate-only run and its repeat loop, with the routines of a sample replaced by
// recording fakes and the wait between polls replaced by scripted file changes.
#include "engine/driver/single.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/readtcn.hpp"
#include "engine/input/spec.hpp"
#include "engine/output/names.hpp"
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
using Lines = std::vector<std::string>;

namespace {

// These texts are compared with whole console lines, so the leading blanks and the dots are part
// of what the tests check.
const char* const stop_line =
    "Simulated spectra in bFxy.DAT (b batch name, x sample number, y geometry number)";
const char* const waiting = " ...waiting for PRF, GEO or SPC file to change or one day...";
const char* const one_day = " ...one day passed, exit";
const char* const terminated = " ...repeat terminated by user, exit";
const char* const prf_changed = " ...PRF file changed, perform new simulation";
const char* const spc_changed = " ...SPC file changed, perform new simulation";

// Builds the message for a changed geometry file, with the name padded to 20 columns: "g1.geo" has
// 6 characters and gets 14 blanks. The name may have at most 20 characters, because the
// subtraction is unsigned and would wrap to a huge count. This message starts with two blanks, the
// other repeat messages with one.
std::string geo_changed(const std::string& name) {
    return "  ...GEO file " + name + std::string(20 - name.size(), ' ') +
           " changed, perform new simulation";
}

// Returns the exact bytes, line ends included, so a test can tell "n\n" from "n". A file that
// cannot be opened gives an empty string.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Lines file_lines(const std::string& name) {
    Lines ls;
    read_all_lines(name, ls);
    return ls;
}

// The newline that ends the text adds no empty line of its own, so back() of the result is the
// last printed line. Empty text gives an empty list, on which back() must not be called.
Lines split_lines(const std::string& text) {
    Lines ls;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) ls.push_back(l);
    return ls;
}

// Fixture that runs the real SINGLE in a scratch directory with a fixed clock and a captured
// console. The fakes append their names to `calls_`, and the tests compare that record, the
// console text and the files left behind. The engine's state is global, so what a test changes
// there has to be undone in TearDown, or between the cases of a table.
class Single : public ::testing::Test {
  public:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qvr_single_XXXXXX").string();
        // mkdtemp writes the unique name over the X's of its argument, so the pattern has to be a
        // writable string, and it holds the real path only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        // A frozen clock makes the log's time lines predictable: 9:05:07 appears there as " 9: 5:
        // 7" for both the start and the end.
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
        install_fakes();
    }
    // The console is detached first because `out_` is a member and dies with the fixture. The
    // working directory is restored before the scratch directory is deleted, so that the process
    // does not stay in a removed directory.
    void TearDown() override {
        set_console(nullptr);
        samplelog::close();
        restore_entry_points();
        restore_single_seam();
        platform::set_clock_source(old_clock_);
        release_vars_2();
        release_vars_1();
        DEALLOC_VARS_SPEC();
        fortspc_unit.close();
        spx_unit.close();
        spx_unit.clear();
        talkflag = ' ';
        pure_simulation = false;
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk when the
    // function returns. Writing also sets the time stamp to the present, which is why stamp() has
    // to come after write() and not before.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Moves the file's time stamp to `base_` plus `ms` milliseconds: every stamp the tests set
    // lies within one second.
    void stamp(const std::string& name, int ms) {
        fs::last_write_time(name, base_ + std::chrono::milliseconds(ms));
    }

    // Replaces the entries of two tables, the general entry points and the hooks of the single
    // run. Most fakes just record their name; the others also set the little state that later
    // steps or the expected files depend on. The hooks on_init, on_readdata and on_write are
    // looked up at call time, so a test can set them after SetUp.
    void install_fakes() {
        EntryPoints& e = entry_points();
        // The returned function keeps the bare pointer to the name, so it must be given a string
        // literal or other text that outlives the fixture.
        auto rec = [this](const char* name) { return [this, name] { calls_.push_back(name); }; };
        e.SINGLE = [] { SINGLE(); };
        // Sets the sizes by hand, one group before ALLOC_VARS_1 and the other before ALLOC_VARS_2.
        // The log test expects these same numbers in its "Allocated variables" lines, so a change
        // here must be made there too.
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
            nchcompr_max = channels_;
            nch_original_max = channels_;
            nnrp_geom = 0;
            ALLOC_VARS_2();
        };
        e.NAMES = [this](FText<12>& logname) {
            calls_.push_back("NAMES");
            logname = result_file_name(ResultFile::SampleLog, is);
        };
        e.INITSTRUCTURE = rec("INITSTRUCTURE");
        e.INIT = [this] {
            calls_.push_back("INIT");
            if (on_init) on_init();
        };
        // Gives the spectra of the current sample `channels_` channels of 1.0. The hook runs after
        // the fill, so a test can override single values, such as a smaller channel count for one
        // spectrum.
        e.READDATA = [this] {
            calls_.push_back("READDATA");
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                nchcompr(g) = channels_;
                for (std::int32_t c = 1; c <= channels_; ++c) data(c, g) = 1.0f;
            }
            if (on_readdata) on_readdata();
        };
        // `prf_name` receives the name of the profile the repeat loop is to watch; a test picks
        // another one through `profile_`.
        e.READPRF = [this] {
            calls_.push_back("READPRF");
            prf_name = profile_;
        };
        e.INITPIXE = rec("INITPIXE");
        e.INIT_NTESKSIM = rec("INIT_NTESKSIM");
        // Tests count this call to learn how many simulations were made.
        e.PARSPEC = [this] {
            calls_.push_back("PARSPEC");
            for (std::int32_t g = 1; g <= ngeom(is); ++g) chig(g) = static_cast<float>(g);
        };
        // The argument becomes part of the recorded name, so a call with 0 is found as "WRITE(0)".
        // The hook stands in for a report that rewrites files the loop is watching.
        e.WRITE = [this](float& t) {
            calls_.push_back("WRITE(" + std::to_string(int(t)) + ")");
            if (on_write) on_write();
        };
        e.CLOSEPIXE = rec("CLOSEPIXE");
        // Releases the arrays in the reverse order of their allocation.
        e.DEALLOC_VARS = [this] {
            calls_.push_back("DEALLOC_VARS");
            release_vars_2();
            release_vars_1();
        };

        SingleSeam& s = single_seam();
        // Writes a recognisable line per spectrum, such as "new 1 2" for sample 1, spectrum 2, so
        // that simulated entries in the result batch can be told from copied ones.
        s.WRITE_SPC = [this] {
            calls_.push_back("WRITE_SPC");
            for (std::int32_t g = 1; g <= ngeom(is); ++g)
                spx_unit << "new " << is << ' ' << g << '\n';
        };
        // Records the call and then runs the real routine. Direct calls to the real routine, as in
        // SetUp or at the end of a case, leave no trace in `calls_`.
        s.DEALLOC_VARS_SPEC = [this] {
            calls_.push_back("DEALLOC_VARS_SPEC");
            DEALLOC_VARS_SPEC();
        };
        s.FILEPEAKSEDGES = [this](FText<12>& name) {
            calls_.push_back("FILEPEAKSEDGES");
            name = result_file_name(ResultFile::PeaksEdges, is);
        };
        // Smoothed values are made to differ from the data: a channel of 1.0 becomes 2 * 1.0 + 1.0
        // = 3.0. A later look at the data thus shows whether the smoothed values replaced them.
        // The line put into `peaks` shows which spectrum reached the peaks file.
        s.SMOOTH = [this](std::int32_t mode, std::ostream& peaks) {
            calls_.push_back("SMOOTH(" + std::to_string(mode) + "," + std::to_string(iong) + ")");
            peaks << "Peak of " << iong << '\n';
            for (std::int32_t c = 0; c < nchcompr(iong); ++c) sdata(c) = 2.0f * daxx(c) + 1.0f;
        };
        // `iong` is read when the fake is called, not when it is installed, so the record names
        // the spectrum being treated at that moment.
        auto at = [this](const char* name) {
            return [this, name] {
                calls_.push_back(std::string(name) + "(" + std::to_string(iong) + ")");
            };
        };
        s.XPILEUP = at("XPILEUP");
        s.THINPLUR = at("THINPLUR");
        s.GUESS_NDPEXP = rec("GUESS_NDPEXP");
        s.CHPAR_REPEAT = rec("CHPAR_REPEAT");
        s.CHANGPAR_2 = rec("CHANGPAR_2");
        s.CHANGE_SPC = rec("CHANGE_SPC");
        s.CHANGE_GEO = [this](std::int32_t g) {
            calls_.push_back("CHANGE_GEO(" + std::to_string(g) + ")");
        };
        // Replaces the wait between two polls, so no real time passes. The n-th wait of the run
        // performs the n-th script entry; a null entry, or a wait past the end of the script,
        // changes nothing. `poll_` keeps counting across the simulations of a run, so script
        // positions refer to the whole run.
        s.sleep_ms = [this](int ms) {
            sleeps_.push_back(ms);
            if (poll_ < script_.size() && script_[poll_]) script_[poll_]();
            ++poll_;
        };
        // Four polls without a change stand for the day after which the loop gives up.
        s.poll_limit = 4;
    }

    // Simulate-only run options, then the batch, as the run's start reads them.
    void run() {
        // `smooth_` is the one argument the tests vary, so it has to be set before run() is
        // called.
        const std::vector<std::string> args = {"b",     "0", "1", "0", "0",
                                               smooth_, "0", "x", "1", "0"};
        std::istringstream in;
        std::ostringstream options;
        FUNDAMENTAL();
        READTCN(args, in, options);
        ALLOC_VARS_0();
        namebatchx = result_file_name(ResultFile::ResultBatch, 0);
        SPEC();
        // Drops what the start of the run printed, so the console checks see the output of SINGLE
        // alone.
        out_.str("");
        SINGLE();
    }

    // Compares the full recorded text, so a call with an argument must be asked for in full:
    // "WRITE(0)" is found, "WRITE" is not.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls_) n += c == name;
        return n;
    }

    // Filters by the name before the parenthesis but keeps order and arguments, so "CHANGE_GEO"
    // selects "CHANGE_GEO(2)". The name must match in full, hence "WRITE" does not pick up
    // "WRITE_SPC". An entry without a parenthesis is compared whole, since find() then returns
    // npos.
    Calls only(const std::set<std::string>& prefixes) const {
        Calls out;
        for (const auto& c : calls_) {
            const std::string head = c.substr(0, c.find('('));
            if (prefixes.count(head)) out.push_back(c);
        }
        return out;
    }

    // Both prefixes are needed, as the geometry message begins with two blanks.
    Lines repeat_lines() const {
        Lines out;
        for (const auto& l : split_lines(out_.str())) {
            if (l.rfind(" ...", 0) == 0 || l.rfind("  ...", 0) == 0) out.push_back(l);
        }
        return out;
    }

    std::set<std::string> files() const {
        std::set<std::string> s;
        for (const auto& e : fs::directory_iterator(".")) s.insert(e.path().filename().string());
        return s;
    }

    // One sample of two spectra with geometry files g1 and g2, the profile, the batch and
    // talk.w holding `letter`, all stamped within one second.
    void repeat_batch(const std::string& letter = "r") {
        write("b.spc", "d1.dat 1.0 g1 s1\ne1.dat 1.0 g2\n");
        write("qvr.ord", "1\n");
        write("g1.geo", "head\n");
        write("g2.geo", "head\n");
        write("qvr.prf", "profile\n");
        write("talk.w", letter + "\n");
        const auto now = fs::file_time_type::clock::now();
        // Rounding down to a whole second leaves room for the offsets: a base at .995 s plus 10 ms
        // would already fall into the next second. Since the tests' offsets stay far below 1000
        // ms, a loop that compared whole seconds would miss the changes. The base lies 100 s in
        // the past, away from the stamp of a file just written.
        base_ = std::chrono::floor<std::chrono::seconds>(now) - std::chrono::seconds(100);
        for (const char* f : {"b.spc", "g1.geo", "g2.geo", "qvr.prf", "talk.w"}) stamp(f, 0);
    }

    // A case of a table starts with no calls, polls or files but the repeat batch's.
    void fresh_repeat_case() {
        // Clears what the fixture recorded but not the engine's state, so a case must still close
        // the sample log and call DEALLOC_VARS_SPEC when it ends. `script_` is left alone too and
        // has to be assigned for the new case.
        calls_.clear();
        sleeps_.clear();
        poll_ = 0;
        for (const auto& f : files()) fs::remove(f);
        repeat_batch();
    }

    std::function<void()> on_init, on_readdata, on_write;
    std::string profile_ = "qvr.prf";  // the profile READPRF reads
    std::vector<std::function<void()>> script_;
    std::size_t poll_ = 0;
    std::vector<int> sleeps_;
    Calls calls_;
    std::ostringstream out_;
    // Used both for the array sizes and for the channels READDATA fills, so it takes effect at the
    // next run().
    std::int32_t channels_ = 16;
    std::string smooth_ = "0";
    fs::file_time_type base_;

  private:
    fs::path previous_;
    fs::path dir_;
    platform::ClockSource old_clock_;
};

// Five batch lines form three samples: t1.dat joins sample 1 by its "(1)", t2.dat joins sample 2
// by its missing last field. The order file selects samples 1 and 3, hence the count of 2 for the
// calls made per sample.
TEST_F(Single, EverySelectedSampleIsSimulatedOnceAndTheOthersCopied) {
    write("b.spc",
          "s1.dat 1.0 g1 s1\n"
          "t1.dat 1.0 g1 (1)\n"
          "s2.dat 2.0 g2 s2   \n"
          "t2.dat 2.0 g2 \n"
          "s3.dat 3.0 g3 s3\n");
    write("qvr.ord", "1\n0\n1\n");
    run();
    for (const char* c : {"INIT", "READDATA", "READPRF", "PARSPEC", "WRITE(0)", "WRITE_SPC",
                          "CLOSEPIXE", "DEALLOC_VARS"}) {
        EXPECT_EQ(count(c), 2) << c;
    }
    // The batch data are released once for the whole run, the arrays of a sample once per
    // simulated sample.
    EXPECT_EQ(count("DEALLOC_VARS_SPEC"), 1);
    EXPECT_EQ(count("CHPAR_REPEAT"), 0);
    EXPECT_EQ(only({"INIT", "READDATA", "READPRF", "INIT_NTESKSIM", "PARSPEC", "WRITE", "WRITE_SPC",
                    "DEALLOC_VARS"}),
              (Calls{"INIT", "READDATA", "READPRF", "INIT_NTESKSIM", "PARSPEC", "WRITE(0)",
                     "WRITE_SPC", "DEALLOC_VARS", "INIT", "READDATA", "READPRF", "INIT_NTESKSIM",
                     "PARSPEC", "WRITE(0)", "WRITE_SPC", "DEALLOC_VARS"}));
    // Sample 1 yields two new lines and sample 3 one, while the lines of sample 2 are carried over
    // in their old place without their trailing blanks.
    EXPECT_EQ(file_lines("b.spx"),
              (Lines{"new 1 1", "new 1 2", "s2.dat 2.0 g2 s2", "t2.dat 2.0 g2", "new 3 1"}));

    // "s1.dat" has 6 characters, so 34 blanks fill the 40 columns of the name. The 35 blanks
    // before "t1.dat" equal the length of " Initialising parameters sample 1: ", which puts both
    // names in the same column.
    const std::string pad34(34, ' ');
    EXPECT_EQ(file_lines(result_file_name(ResultFile::SampleLog, 1)),
              (Lines{
                  " Starting time:  9: 5: 7",
                  "",
                  " Allocated variables based on: nspec=  3 ngeom=  2 nmols= 2 nels= 3",
                  " inlays=2000 icross= 1000 innstop=1000 nchcompr_max=   16",
                  "",
                  " Initialising parameters sample 1: s1.dat" + pad34,
                  std::string(35, ' ') + "t1.dat" + pad34 + " ( 1)",
                  " Ending   time:  9: 5: 7",
              }));
    const Lines console = split_lines(out_.str());
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), stop_line);
    EXPECT_NE(out_.str().find("\n Initialising parameters sample 3: s3.dat" + pad34 + "\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("talk.n"));
    // A sample that is copied and not simulated gets no log.
    EXPECT_FALSE(fs::exists(result_file_name(ResultFile::SampleLog, 2)));
    EXPECT_FALSE(carga.allocated());
}

TEST_F(Single, NameColumnFollowsTheDigitsOfTheSampleNumber) {
    // `indent` is the zero-based column where the data name starts: 35 for a one-digit sample
    // number, and one more for each further digit.
    struct Case {
        int sample;
        std::size_t indent;
    };
    for (const Case c : {Case{9, 35}, Case{10, 36}, Case{100, 37}}) {
        SCOPED_TRACE(c.sample);
        calls_.clear();
        std::string batch, ord;
        // Creates as many samples as the number under test and selects just the last, so its
        // number has the wanted digits without simulating the others. The link line added after
        // the loop gives that sample a second spectrum.
        for (int s = 1; s <= c.sample; ++s) {
            batch += "d" + std::to_string(s) + ".dat 1 g s\n";
            ord += s == c.sample ? "1\n" : "0\n";
        }
        batch += "link.dat 1 g (1)\n";
        write("b.spc", batch);
        write("qvr.ord", ord);
        fs::remove("b.spx");
        run();
        const std::string head = " Initialising parameters sample " + std::to_string(c.sample) +
                                 ": d" + std::to_string(c.sample) + ".dat";
        const std::string link =
            std::string(c.indent, ' ') + "link.dat" + std::string(32, ' ') + " ( 1)";
        const Lines log = file_lines(result_file_name(ResultFile::SampleLog, c.sample));
        // Five lines come before the names in the log, so entry 5 is the sample's own line and
        // entry 6 the linked one. The size check keeps the indexing valid.
        ASSERT_GE(log.size(), 7u);
        EXPECT_EQ(log[5].substr(0, head.size()), head);
        // The data name takes 40 columns.
        EXPECT_EQ(log[5].size(), head.size() - (5 + std::to_string(c.sample).size()) + 40);
        EXPECT_EQ(log[6], link);
        // The name starts in the same column in both lines.
        EXPECT_EQ(log[5].find(": d") + 2, c.indent);
        // TearDown runs once after the last case, so the state has to be released here before the
        // next run() allocates again.
        samplelog::close();
        release_vars_2();
        release_vars_1();
        DEALLOC_VARS_SPEC();
    }
}

// Covers the command found in talk.w when the run begins. A repeat request with two selected
// samples is refused with a message, yet both samples are simulated normally. In the terminate
// case the sample is still simulated and talk.n is written; the remaining cases run as if no
// command had been given.
TEST_F(Single, RepeatCommandAtTheStart) {
    struct Case {
        const char* what;
        const char* talk;  // nullptr: no talk.w
        const char* ord;
        int simulations;
        bool refused, repeat_limits;
        const char* talk_n;  // nullptr: none written
    };
    const Case cases[] = {
        {"repeat with two samples", "r", "1\n1\n", 2, true, false, nullptr},
        {"terminate", "t", "1\n0\n", 1, false, false, "n\n"},
        {"another letter", "x", "1\n0\n", 1, false, false, nullptr},
        {"empty file", "", "1\n0\n", 1, false, false, nullptr},
        {"no file", nullptr, "1\n0\n", 1, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_.clear();
        for (const auto& f : files()) fs::remove(f);
        write("b.spc", "a.dat 1 g s\nb.dat 2 g s\n");
        write("qvr.ord", c.ord);
        if (c.talk) write("talk.w", c.talk);
        // talk.w is missing from this set on purpose: the run is expected to remove it whatever it
        // holds.
        std::set<std::string> expected_files = {"b.spc", "b.spx", "qvr.ord", "fortspc.01"};
        for (int s = 1; s <= 2; ++s) {
            // A sample takes two characters of the order text, its digit and a newline, so sample
            // 1 is at index 0 and sample 2 at index 2.
            if (c.ord[2 * (s - 1)] != '1') continue;
            // The batch name is passed explicitly because these names are built before run() has
            // read the batch.
            expected_files.insert(result_file_name(ResultFile::SampleLog, "b.spc", "", s, 0, 0, 0));
            expected_files.insert(
                result_file_name(ResultFile::PeaksEdges, "b.spc", "", s, 0, 0, 0));
        }
        if (c.talk_n) expected_files.insert("talk.n");
        run();
        EXPECT_EQ(count("PARSPEC"), c.simulations);
        EXPECT_EQ(count("CHPAR_REPEAT"), c.repeat_limits ? 1 : 0);
        // The message must be a complete line, so it is looked for after a newline or at the very
        // start of the output.
        EXPECT_EQ(
            out_.str().find(
                "\nOne and only one spectrum can be in .ORD when doing REPEAT calculation\n") !=
                    std::string::npos ||
                out_.str().rfind(
                    "One and only one spectrum can be in .ORD when doing REPEAT calculation\n",
                    0) == 0,
            c.refused);
        EXPECT_TRUE(repeat_lines().empty());
        EXPECT_EQ(files(), expected_files);
        if (c.talk_n) {
            EXPECT_EQ(read_file("talk.n"), c.talk_n);
        }
        samplelog::close();
        DEALLOC_VARS_SPEC();
    }
}

// Each case scripts file changes during the waits and states the messages, the routines that read
// a file again and the number of simulations, the first one included. With no change the loop ends
// after the poll limit, having simulated once.
TEST_F(Single, RepeatLoopSimulatesAgainOnEveryChange) {
    struct Case {
        const char* what;
        std::vector<std::function<void()>> script;  // one entry per poll
        Lines console;
        Calls reread;  // READPRF (after the first), CHANGE_GEO, CHANGE_SPC in order
        int simulations;
        const char* talk_n;
        bool talk_w_left;
    };
    Single* t = this;
    const Case cases[] = {
        {"nothing changes", {}, {waiting, one_day}, {}, 1, nullptr, false},
        {"two geometry files",
         {[t] {
             // Both files change within the same wait, so one new simulation serves both: two
             // messages, but a total of 2 and not 3.
             t->stamp("g1.geo", 10);
             t->stamp("g2.geo", 10);
         }},
         {waiting, geo_changed("g1.geo"), geo_changed("g2.geo"), waiting, one_day},
         {"CHANGE_GEO(1)", "CHANGE_GEO(2)"},
         2,
         nullptr,
         false},
        {"profile and a geometry file",
         {[t] {
             // Although both files change in the same wait, the profile is dealt with first and
             // simulated by itself. The geometry change is kept and found in the next wait, which
             // gives 3 simulations.
             t->stamp("qvr.prf", 10);
             t->stamp("g2.geo", 10);
         }},
         {waiting, prf_changed, waiting, geo_changed("g2.geo"), waiting, one_day},
         {"READPRF", "CHANGE_GEO(2)"},
         3,
         nullptr,
         false},
        {"batch",
         {[t] { t->stamp("b.spc", 10); }},
         {waiting, spc_changed, waiting, one_day},
         {"CHANGE_SPC"},
         2,
         nullptr,
         false},
        {"one file twice within a second",
         {[t] { t->stamp("g1.geo", 1); }, [t] { t->stamp("g1.geo", 2); }},
         {waiting, geo_changed("g1.geo"), waiting, geo_changed("g1.geo"), waiting, one_day},
         {"CHANGE_GEO(1)", "CHANGE_GEO(1)"},
         3,
         nullptr,
         false},
        {"repeat written again",
         {[t] {
             // A second repeat command neither starts a simulation nor ends the loop.
             t->write("talk.w", "r\n");
             t->stamp("talk.w", 10);
         }},
         {waiting, one_day},
         {},
         1,
         nullptr,
         false},
        {"terminate",
         {[t] {
             // The command ends the loop without a further simulation, and talk.n is left with
             // "n".
             t->write("talk.w", "t\n");
             t->stamp("talk.w", 10);
         }},
         {waiting, terminated},
         {},
         1,
         "n\n",
         false},
        {"talk.w removed", {[] { fs::remove("talk.w"); }}, {waiting}, {}, 1, nullptr, false},
        {"empty talk.w is no command",
         {[t] {
             // An empty file is expected to leave the loop running until the poll limit, unlike a
             // removed talk.w, which ends it without an exit message.
             t->write("talk.w", "");
             t->stamp("talk.w", 10);
         }},
         {waiting, one_day},
         {},
         1,
         nullptr,
         false},
        // Another letter lets the polling go on, but after the next simulation the sample is
        // closed.
        {"another letter, then a change",
         {[t] {
              t->write("talk.w", "x\n");
              t->stamp("talk.w", 10);
          },
          [t] { t->stamp("g1.geo", 10); }},
         {waiting, geo_changed("g1.geo")},
         {"CHANGE_GEO(1)"},
         2,
         nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_repeat_case();
        script_ = c.script;
        run();
        EXPECT_EQ(repeat_lines(), c.console);
        Calls reread;
        // The first READPRF belongs to the normal start of the sample, so it is skipped; later
        // ones are rereads caused by a change. The counter advances for READPRF entries alone, as
        // the name is tested first.
        int prf = 0;
        for (const auto& n : only({"READPRF", "CHANGE_GEO", "CHANGE_SPC"})) {
            if (n == "READPRF" && prf++ == 0) continue;
            reread.push_back(n);
        }
        EXPECT_EQ(reread, c.reread);
        EXPECT_EQ(count("PARSPEC"), c.simulations);
        EXPECT_EQ(count("WRITE(0)"), c.simulations);
        // However many simulations are made, the result batch is written and the sample's arrays
        // are released once, after the loop has ended.
        EXPECT_EQ(count("WRITE_SPC"), 1);
        EXPECT_EQ(count("DEALLOC_VARS"), 1);
        // The sample is initialised and its limits are set up a single time; a repeated simulation
        // does not go through these steps again.
        EXPECT_EQ(only({"INIT", "CHPAR_REPEAT", "CHANGPAR_2"}),
                  (Calls{"INIT", "CHPAR_REPEAT", "CHANGPAR_2"}));
        for (int ms : sleeps_) EXPECT_EQ(ms, 50);
        EXPECT_EQ(fs::exists("talk.n"), c.talk_n != nullptr);
        if (c.talk_n) {
            EXPECT_EQ(read_file("talk.n"), c.talk_n);
        }
        EXPECT_EQ(fs::exists("talk.w"), c.talk_w_left);
        EXPECT_EQ(split_lines(out_.str()).back(), stop_line);
        samplelog::close();
        DEALLOC_VARS_SPEC();
    }
}

// A run that starts from its own result files watches the fitted profile and a best-fit
// geometry that each simulation's report rewrites: those writes are no user's change.
TEST_F(Single, OwnResultFilesRewrittenBySimulationAreNoChange) {
    struct Case {
        const char* what;
        std::vector<std::function<void()>> script;
        Lines console;
        int simulations;
    };
    Single* t = this;
    const Case cases[] = {
        {"nothing changes", {}, {waiting, one_day}, 1},
        {"the user edits the profile once",
         {[t] { t->stamp("b01.prf", 5); }},
         {waiting, prf_changed, waiting, one_day},
         2},
        {"the user edits the geometry once",
         {[t] { t->stamp("bg0101.geo", 5); }},
         {waiting, geo_changed("bg0101.geo"), waiting, one_day},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_repeat_case();
        write("b.spc", "d1.dat 1.0 bg0101 s1\ne1.dat 1.0 g2\n");
        write("bg0101.geo", "head\n");
        write("b01.prf", "profile\n");
        // Writing the files gave them the present time, so they are put back to the common base
        // before the run.
        for (const char* f : {"b.spc", "bg0101.geo", "b01.prf"}) stamp(f, 0);
        profile_ = "b01.prf";
        int writes = 0;
        // The simulation count and the stamps work together: the first report stamps both files
        // with 101 ms, the second with 102 ms. A loop that kept the stamps from before the report
        // would take these for changes and simulate again. The user's edit sets 5 ms, which is
        // older than 101 ms, so a change has to mean a different stamp and not a newer one.
        on_write = [&] {
            // Bounded, so that a loop that takes its own writes for changes ends.
            if (++writes > 10) return;
            stamp("b01.prf", 100 + writes);
            stamp("bg0101.geo", 100 + writes);
        };
        script_ = c.script;
        run();
        // The hook refers to local variables of this case, so it must be removed before they go
        // out of scope.
        on_write = nullptr;
        profile_ = "qvr.prf";
        EXPECT_EQ(repeat_lines(), c.console);
        EXPECT_EQ(count("PARSPEC"), c.simulations);
        EXPECT_EQ(writes, c.simulations);
        samplelog::close();
        DEALLOC_VARS_SPEC();
    }
}

TEST_F(Single, WaitCounterStartsAgainAfterEachSimulation) {
    repeat_batch();
    single_seam().poll_limit = 3;
    // The first wait changes nothing and the second touches the geometry. If the counter ran on
    // after the simulation, the limit of 3 would be reached one poll later, with 3 waits in total
    // instead of 5.
    script_ = {nullptr, [this] { stamp("g1.geo", 10); }};
    run();
    // Two polls up to the change, then three more until the limit.
    EXPECT_EQ(sleeps_.size(), 5u);
    EXPECT_EQ(repeat_lines(), (Lines{waiting, geo_changed("g1.geo"), waiting, one_day}));
}

// Follows the spectra from READDATA to READPRF. In a fit, spectrum 1 is smoothed and both it and
// spectrum 3 get the pile-up and THINPLUR steps. In a pure simulation THINPLUR alone remains,
// unless verbosity asks for the peaks file, which brings the smoothing back but not XPILEUP.
TEST_F(Single, PreprocessingOfTheMeasuredSpectra) {
    struct Case {
        const char* what;
        std::string smooth;
        std::int32_t verbosity;
        bool pure;
        Calls expected;
        float data_after;  // channel 1 of spectrum 1
    };
    // Spectrum 2 is PIXE; spectrum 3 has too many channels to be smoothed.
    const Case cases[] = {
        {"fit data kept",
         "0",
         0,
         false,
         {"FILEPEAKSEDGES", "SMOOTH(1,1)", "XPILEUP(1)", "THINPLUR(1)", "XPILEUP(3)",
          "THINPLUR(3)"},
         1.0f},
        {"smoothed data replace the data",
         "1",
         0,
         false,
         {"FILEPEAKSEDGES", "SMOOTH(1,1)", "XPILEUP(1)", "THINPLUR(1)", "XPILEUP(3)",
          "THINPLUR(3)"},
         3.0f},
        {"pure simulation of a quiet sample", "0", 0, true, {"THINPLUR(1)", "THINPLUR(3)"}, 1.0f},
        {"pure simulation with verbosity",
         "0",
         1,
         true,
         {"FILEPEAKSEDGES", "SMOOTH(1,1)", "THINPLUR(1)", "THINPLUR(3)"},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_.clear();
        for (const auto& f : files()) fs::remove(f);
        // The verbosity is given as an extra last field on the sample's first line.
        write("b.spc", c.verbosity ? "a.dat 1 g s 1\nb.dat 1 g\nc.dat 1 g\n"
                                   : "a.dat 1 g s\nb.dat 1 g\nc.dat 1 g\n");
        write("qvr.ord", "1\n");
        smooth_ = c.smooth;
        // The arrays are sized for 4100 channels; the hook below then cuts spectrum 1 to 16, which
        // leaves spectrum 3 as the one too long to smooth.
        channels_ = 4100;
        std::vector<float> data_seen, back_ds_seen;
        on_readdata = [&] {
            pure_simulation = c.pure;
            pixeflag(2) = true;
            nchcompr(1) = 16;
            // With this flag set, the background of 4.0 is expected in `back_ds` by the time the
            // profile is read.
            ds_flag(1) = true;
            for (std::int32_t ch = 1; ch <= 16; ++ch) back(ch, 1) = 4.0f;
        };
        // Looks at the arrays between the preprocessing and the simulation, because they are
        // already released when run() returns. One entry in each list also shows that the profile
        // was read once.
        entry_points().READPRF = [&] {
            calls_.push_back("READPRF");
            data_seen.push_back(data(1, 1));
            back_ds_seen.push_back(back_ds(16, 1));
        };
        run();
        EXPECT_EQ(only({"FILEPEAKSEDGES", "SMOOTH", "XPILEUP", "THINPLUR"}), c.expected);
        EXPECT_EQ(data_seen, std::vector<float>{c.data_after});
        EXPECT_EQ(back_ds_seen, std::vector<float>{4.0f});
        // The peaks file exists exactly in the cases where smoothing is expected, independent of
        // whether the smoothed values replace the data.
        const bool treated = !c.pure || c.verbosity >= 1;
        const std::string pe = result_file_name(ResultFile::PeaksEdges, 1);
        EXPECT_EQ(fs::exists(pe), treated);
        if (treated) {
            EXPECT_EQ(file_lines(pe), (Lines{"Spectrum   1", "", "Peak of 1"}));
            EXPECT_NE(out_.str().find("Not smoothing the data iong="), std::string::npos);
        }
        // This message depends on the smoothing option alone: in the first case SMOOTH is called
        // for the peaks file, yet the message must be absent.
        EXPECT_EQ(out_.str().find(" Smoothing the data\n") != std::string::npos, c.smooth == "1");
        samplelog::close();
        DEALLOC_VARS_SPEC();
        // The hook set this global flag during the run, so it is cleared before the next case
        // starts.
        pure_simulation = false;
    }
}

TEST_F(Single, NeutronDepthSpectrumGetsItsBackgroundGuessBeforeTheProfile) {
    write("b.spc", "a.dat 1 g s\nb.dat 1 g\n");
    write("qvr.ord", "1\n");
    // Flagging the second spectrum alone is enough for the guess, and it is made once for the
    // sample.
    on_readdata = [] { ndpflag(2) = true; };
    run();
    EXPECT_EQ(only({"GUESS_NDPEXP", "READPRF", "PARSPEC"}),
              (Calls{"GUESS_NDPEXP", "READPRF", "PARSPEC"}));
}

// Sample 1 is skipped and sample 2 stops in INIT, so sample 3 is not reached although it is
// selected. The result batch must still hold all three lines unchanged, and the stop must come out
// of run() as an exception.
TEST_F(Single, StopInsideASampleKeepsTheResultBatch) {
    write("b.spc", "a.dat 1 g s\nb.dat 2 g s\nc.dat 3 g s\n");
    write("qvr.ord", "0\n1\n1\n");
    entry_points().INIT = [] { stop(" broken"); };
    EXPECT_THROW(run(), StopRun);
    EXPECT_EQ(file_lines("b.spx"), (Lines{"a.dat 1 g s", "b.dat 2 g s", "c.dat 3 g s"}));
}

// Calls the real CHPAR_REPEAT without the fixture, so it has to set the counts itself before
// ALLOC_VARS_1. `ngeom` and the arrays are released first, as an earlier test may have left them
// allocated.
TEST(ChparRepeat, BeamEnergyHalfUnlessFittedOthersFree) {
    nspec = 1;
    is = 1;
    ngeom.deallocate();
    ngeom.allocate(1);
    ngeom(1) = 2;
    nels = 1;
    nmols = 1;
    nelstot_final = 1;
    nthick_active = 1;
    release_vars_1();
    ALLOC_VARS_1();
    for (std::int32_t g = 1; g <= 2; ++g) {
        exp_par(6, g) = 2000.0f;
        for (std::int32_t k = 1; k <= nexp_par; ++k) chpar(k, g) = 3.0f;
    }
    // Marks parameter 6 as fitted for spectrum 2 alone. Spectrum 1 therefore gets half its value,
    // 2000 / 2 = 1000, while spectrum 2 keeps the 3.0 set above.
    flag4par_iong(6, 2) = true;
    CHPAR_REPEAT();
    EXPECT_EQ(chpar(6, 1), 1000.0f);
    EXPECT_EQ(chpar(6, 2), 3.0f);
    // Four-byte reals near 1.0e22 lie about 1.1e15 apart, so the tolerance of 1e14 lets just one
    // of them pass and still absorbs the rounding of the written constant.
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (k == 6) continue;
            // The 4-byte real nearest 1.0e22.
            EXPECT_NEAR(static_cast<double>(chpar(k, g)), 9.9999998e21, 1e14) << k;
        }
    }
    release_vars_1();
}

}  // namespace
