/*
 * Checks how READTCN turns command-line arguments, console answers and small files in the working
 * folder into the global run settings. The fixture gives each test an empty folder and the
 * start-up defaults; its run method then feeds arguments and typed input to READTCN and keeps the
 * status, the console text and the stop text. The run option decides the source of the rest:
 * presets take their values from code, while types 6 and 9 read the technical file. The settings
 * are globals that outlive a run, so tests put conspicuous values in them or call FUNDAMENTAL
 * again when a leftover could pass for a result.
 */
#include "engine/input/readtcn.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/fundamental.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/options.hpp"

namespace fs = std::filesystem;
using namespace qvr;

namespace {

using Args = std::vector<std::string>;

// The arguments the front end writes for a normal-cooling fit with Poisson noise.
const Args normal_args = {"b", "3p", "1", "1", "0", "0", "0", "n", "1", "3"};

// Compared character by character, blank lines included, so it has to match what READTCN prints
// each time it asks for the option.
const char* const option_menu =
    "\n\n Enter your option:\n\n"
    " 0-Simulate one spectrum from qvr.prf, no fit\n"
    " 1-Ultra fast cooling\n"
    " 2-Fast cooling\n"
    " 3-Normal cooling\n"
    " 4-Slow cooling\n"
    " 5-Ultra slow cooling\n"
    " 6-Custom\n"
    " x-Local search with qvr.prf as initial guess\n"
    "\n";

// The count is right-aligned in six characters, which gives three leading blanks here and one
// before 32768.
const char* const channels_128 = "   128 maximum channels; data with more will be compressed\n";

// Position counts from 1, like the argument numbers in the tests. The list is taken by value, so
// normal_args is left as it is, and a position outside the list throws instead of writing past it.
Args with(Args args, std::size_t position, const std::string& value) {
    args.at(position - 1) = value;
    return args;
}

// Line n of the file ends up at index n - 1, without its newline. Tests change single lines of
// this copy and write the result as their own technical file.
std::vector<std::string> base_tcn() {
    std::vector<std::string> lines;
    std::ifstream in(std::string(QVR_TEST_DATA_DIR) + "/base.tcn");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Each test runs in a fresh working folder, after the start-up defaults.
class ReadTcn : public ::testing::Test {
  protected:
    // READTCN opens its files by bare name, so the working folder must be the new one before a
    // test starts. mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable
    // string. The console is redirected before FUNDAMENTAL so that stop texts are captured from
    // the start.
    void SetUp() override {
        previous_dir_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qvr_readtcn_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        previous_console_ = set_console(&stop_out_);
        FUNDAMENTAL();
    }
    // The console goes back first, because stop_out_ dies with the fixture. The folder is left
    // before it is removed, and the error code keeps a failed removal from throwing during
    // clean-up.
    void TearDown() override {
        set_console(previous_console_);
        fs::current_path(previous_dir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight afterwards.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    // Every line gets a newline, the last one too. An element that itself contains a newline adds
    // an extra line to the file.
    void write_tcn(const std::vector<std::string>& lines, const std::string& name = "qvr.tcn") {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        write(name, text);
    }

    // Runs READTCN as the program would; the exit status, with the console text in `out`
    // and a stop's text in `stop_text`.
    int run(const Args& args, const std::string& input = "") {
        // Prompts and messages go to a stream of their own, apart from the stop text, and the stop
        // buffer is emptied so that text from an earlier run cannot satisfy a check. Typed input
        // is finite: a prompt without an answer ends in a read error and not in a wait.
        std::istringstream in(input);
        std::ostringstream console_out;
        stop_out_.str("");
        const int status = run_engine_main([&] {
            READTCN(args, in, console_out);
            return 0;
        });
        // Taken after a stop as well, so tests can see how far the questions went before the run
        // ended.
        out = console_out.str();
        stop_text = stop_out_.str();
        return status;
    }

    std::string out;
    std::string stop_text;
    fs::path dir_;

  private:
    fs::path previous_dir_;
    std::ostringstream stop_out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace

TEST_F(ReadTcn, NormalCoolingFromTheCommandLine) {
    // A preset run does not open the technical file, so a broken one does no harm.
    write("qvr.tcn", "abc\n");
    ASSERT_EQ(run(normal_args), 0);
    // The whole text is compared, so an added, missing or reordered message fails. The option "3p"
    // is preset 3 plus Poisson noise, and compression code 1 means 2^(1+6) = 128 channels.
    EXPECT_EQ(out,
              " Normal cooling\n"
              " Will introduce Poisson noise in simulation!\n"
              "   128 maximum channels; data with more will be compressed\n"
              " FWHM will be convoluted\n"
              " Average mass is used\n"
              " Data not smoothed\n"
              " Point by point profile will not be made\n");
    EXPECT_EQ(namebatch, "b.spc");
    EXPECT_EQ(runtype, 3);
    EXPECT_TRUE(poisson_noise);
    EXPECT_FALSE(pure_simulation);
    EXPECT_FALSE(local_search);
    EXPECT_EQ(fit_method, 1);
    // Argument 8 is "n", so no selection file is read and each sample is switched on. The
    // assertion ends the test at the first wrong entry instead of reporting each one.
    for (int s = 1; s <= nsample_max; ++s) ASSERT_EQ(ord(s), 1) << s;
    EXPECT_TRUE(x2_normalised);
    EXPECT_FALSE(x2_standard);
    EXPECT_EQ(log_cutoff0, 3.0f);
    EXPECT_EQ(log_cutoff, 3.0f);
    // The square is stored along with the cutoff, 3 * 3 = 9, and the two have to change together.
    EXPECT_EQ(log_cutoff_sq, 9.0f);
    EXPECT_EQ(maxchannels, 128);
    EXPECT_EQ(convolute_fwhm, 1);
    EXPECT_EQ(use_isotopes, 0);
    EXPECT_EQ(smooth_data, 0);
    EXPECT_EQ(pbp_profile, 0);
    EXPECT_EQ(pbp_element, 0);

    // Preset 3 and the run defaults.
    EXPECT_EQ(xacc0, 0.9f);
    EXPECT_EQ(ak, 0.28f);
    EXPECT_EQ(bk, 0.52f);
    EXPECT_EQ(al, 75.0f);
    EXPECT_EQ(bl, 200.0f);
    EXPECT_EQ(maxtrans, 100000);
    EXPECT_EQ(error1, 0.05f);
    EXPECT_EQ(error2, 0.005f);
    EXPECT_EQ(Tminimo, 0.1f);
    EXPECT_EQ(accmax, 0.125f);
    EXPECT_EQ(factnlay, 1.0f);
    EXPECT_EQ(xdminx, 100.0f);
    EXPECT_EQ(flagoldb, 1);
    // Index 0 is a filler, so that flags[k] lines up with the 1-based flag4par(k).
    const int flags[12] = {0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1};  // entries 6-8 untouched
    for (int k : {1, 2, 3, 4, 5, 9, 10, 11}) EXPECT_EQ(flag4par(k), flags[k]) << k;
    EXPECT_EQ(chconv, 0.05f);
    EXPECT_EQ(choff, 25.0f);
    EXPECT_EQ(chsolcha, 0.25f);
    EXPECT_EQ(chquad, 0.5f);
    EXPECT_EQ(flagmsfit_standard, 1);
    EXPECT_EQ(chmspoly, 0.5f);
    EXPECT_EQ(flagndp(1), 1);
    EXPECT_EQ(flagndp(2), 1);
    EXPECT_EQ(chndp(1), 0.5f);
    EXPECT_EQ(chndp(2), 0.5f);
    EXPECT_EQ(f4_nlays, 1);
    EXPECT_EQ(f4_thick, 1);
    EXPECT_EQ(f4_comp, 1);
    EXPECT_EQ(maxthick, 20000.0f);
    EXPECT_EQ(maxthick_tcn, 20000.0f);
    EXPECT_EQ(nlini, 20);
}

TEST_F(ReadTcn, AnnealingPresets) {
    // One row for each preset other than 3, which has its own test. Fields that are the same in
    // each preset are checked in the loop body and not listed here.
    struct Preset {
        const char* option;
        float xacc0, ak, bk, al, bl;
        std::int32_t maxtrans;
        float error1, error2, Tminimo, accmax, factnlay;
        const char* confirmation;
    };
    const Preset presets[] = {
        {"1", 0.5f, 0.2f, 0.5f, 15, 10, 50000, 0.05f, 0.005f, 10.0f, 0.1f, 1.5f,
         " Ultra fast cooling\n"},
        {"2", 0.9f, 0.23f, 0.52f, 40, 100, 75000, 0.05f, 0.005f, 1.0f, 0.125f, 1.25f,
         " Fast cooling\n"},
        {"4", 0.9f, 0.25f, 0.55f, 250, 200, 100000, 0.03f, 0.0025f, 0.1f, 0.15f, 1.0f,
         " Slow cooling\n"},
        {"5", 0.9f, 0.35f, 0.55f, 2000, 2000, 100000, 0.005f, 0.001f, 0.001f, 0.15f, 1.0f,
         " Ultra slow cooling\n"},
    };
    for (const Preset& p : presets) {
        // The presets share the result 100, so without this reset a preset that failed to set
        // xdminx would pass on the value of the one before.
        xdminx = -1.0f;
        ASSERT_EQ(run(with(normal_args, 2, p.option)), 0) << p.option;
        // A search that may match at position 0 only: the text has to begin with the confirmation.
        EXPECT_EQ(out.rfind(p.confirmation, 0), 0u) << out;
        EXPECT_FALSE(poisson_noise);
        EXPECT_EQ(runtype, p.option[0] - '0');
        EXPECT_EQ(xacc0, p.xacc0) << p.option;
        EXPECT_EQ(ak, p.ak) << p.option;
        EXPECT_EQ(bk, p.bk) << p.option;
        EXPECT_EQ(al, p.al) << p.option;
        EXPECT_EQ(bl, p.bl) << p.option;
        EXPECT_EQ(maxtrans, p.maxtrans) << p.option;
        EXPECT_EQ(error1, p.error1) << p.option;
        EXPECT_EQ(error2, p.error2) << p.option;
        EXPECT_EQ(Tminimo, p.Tminimo) << p.option;
        EXPECT_EQ(accmax, p.accmax) << p.option;
        EXPECT_EQ(factnlay, p.factnlay) << p.option;
        EXPECT_EQ(xdminx, 100.0f) << p.option;
        EXPECT_EQ(flag4par(9), 1);
        EXPECT_EQ(flagoldb, 1);
    }
}

TEST_F(ReadTcn, RunOptionOfArgumentTwo) {
    struct Case {
        const char* arg2;
        const char* input;
        const char* lines;  // what the option writes before the compression line
        std::int32_t runtype;
        bool pure, poisson, local;
    };
    const std::string menu = option_menu;
    // A trailing p adds noise even when the option before it is refused: "zp" prints the noise
    // line, shows the menu and takes the answer 1. A capital X is not the local search and leads
    // to the menu. Run type 9 prints no confirmation of its own.
    const Case cases[] = {
        {"0", "", " Will simulate: no fit!\n", 0, false, false, false},
        {"p", "", " Pure simulation: no fit!\n", 0, true, false, false},
        {"pp", "", " Pure simulation: no fit!\n Will introduce Poisson noise in simulation!\n", 0,
         true, true, false},
        {"x", "", " Local search with qvr.prf as initial guess\n", 72, false, false, true},
        {"X", "3\n", option_menu, 3, false, false, false},
        {"zp", "1\n", " Will introduce Poisson noise in simulation!\n", 1, false, true, false},
        {"6", "", " Custom cooling\n", 6, false, false, false},
        {"9", "", "", 9, false, false, false},
        {"", "q\n2\n", option_menu, 2, false, false, false},
    };
    for (const Case& c : cases) {
        // Options 6 and 9 need the technical file; the others do not open it.
        write_tcn(base_tcn());
        xacc0 = ak = -1.0f;
        ASSERT_EQ(run(with(normal_args, 2, c.arg2), c.input), 0) << c.arg2;
        std::string expected = c.lines;
        // For "zp" the menu follows the noise line. For the empty argument it is shown twice,
        // since the answer "q" is refused and the question repeated before 2 is accepted.
        if (std::string(c.arg2) == "zp") expected += menu;
        if (std::string(c.arg2) == "") expected += menu;  // "q" is refused, then asked again
        // Only the start of the output is compared, as the messages after it depend on where the
        // other settings came from.
        EXPECT_EQ(out.substr(0, expected.size()), expected) << c.arg2;
        EXPECT_EQ(runtype, c.runtype) << c.arg2;
        EXPECT_EQ(pure_simulation, c.pure) << c.arg2;
        EXPECT_EQ(poisson_noise, c.poisson) << c.arg2;
        EXPECT_EQ(local_search, c.local) << c.arg2;
    }
}

TEST_F(ReadTcn, SimulationSetsOnlyThicknessAndSublayerLimits) {
    for (const char* option : {"0", "p"}) {
        // These are values the reader would not produce, so finding them again shows that a
        // simulation left the annealing settings alone.
        xacc0 = ak = error2 = factnlay = -1.0f;
        flagoldb = -5;
        ASSERT_EQ(run(with(normal_args, 2, option)), 0);
        EXPECT_EQ(runtype, 0);
        EXPECT_EQ(maxthick, 20000.0f);
        EXPECT_EQ(maxthick_tcn, 20000.0f);
        // A simulation uses 50 here, against 100 in the fits and the local search.
        EXPECT_EQ(xdminx, 50.0f);
        EXPECT_EQ(xacc0, -1.0f);
        EXPECT_EQ(ak, -1.0f);
        EXPECT_EQ(factnlay, -1.0f);
        EXPECT_EQ(flagoldb, -5);
    }
}

TEST_F(ReadTcn, LocalSearchSettings) {
    ASSERT_EQ(run(with(normal_args, 2, "x")), 0);
    // Local search has its own run type, 72, and sets its own annealing values. Unlike preset 3 it
    // keeps the number of layers fixed: f4_nlays and flag4par(9) are both 0.
    EXPECT_EQ(runtype, 72);
    EXPECT_TRUE(local_search);
    EXPECT_EQ(xacc0, 0.9f);
    EXPECT_EQ(ak, 0.2f);
    EXPECT_EQ(error2, 0.005f);
    EXPECT_EQ(factnlay, 1.0f);
    EXPECT_EQ(xdminx, 100.0f);
    EXPECT_EQ(f4_nlays, 0);
    EXPECT_EQ(flag4par(9), 0);
    EXPECT_EQ(flagoldb, 1);
}

// Run types 7 and 8 are accepted as digits, but nothing gives them an annealing schedule: the
// run stops at once with the reason, before any other argument is asked for.
TEST_F(ReadTcn, RunTypesWithoutSettingsStopWithTheReason) {
    for (const char* option : {"7", "8"}) {
        EXPECT_EQ(run(with(normal_args, 2, option)), 1) << option;
        // Empty output shows that the stop comes before the compression and other questions, so a
        // user does not answer them for a run that cannot start.
        EXPECT_EQ(out, "") << option;
        EXPECT_EQ(stop_text, std::string(" Run type ") + option +
                                 " has no annealing settings of its own: use 1 to 5 for a "
                                 "preset, 6 or 9 for the technical file qvr.tcn, x for a local "
                                 "search or 0 for a simulation\n")
            << option;
    }
    // Answered on the console, likewise.
    EXPECT_EQ(run(with(normal_args, 2, ""), "8\n"), 1);
    EXPECT_EQ(out, option_menu);
    EXPECT_EQ(stop_text.substr(0, 12), " Run type 8 ");
}

TEST_F(ReadTcn, CompressionOfArgumentThree) {
    struct Case {
        const char* arg3;
        const char* input;
        std::int32_t channels;
        const char* lines;
    };
    // The first character decides, so "10" counts as 1 and gives 128. Code n stands for 2^(n+6): 2
    // gives 256 and 9 gives 32768. Code 0 also sets 32768 but prints no line about compression,
    // and anything that is not a digit is asked for.
    const Case cases[] = {
        {"1", "", 128, channels_128},
        {"10", "", 128, channels_128},
        {"9", "", 32768, " 32768 maximum channels; data with more will be compressed\n"},
        {"0", "", 32768, ""},
        {"a", "2\n", 256,
         " Compression: 0-no compression 1-128 2-256 3-512 n-2^(n+6) maximum channels\n"
         "   256 maximum channels; data with more will be compressed\n"},
        {"", "\n0\n", 32768,
         " Compression: 0-no compression 1-128 2-256 3-512 n-2^(n+6) maximum channels\n"
         " Compression: 0-no compression 1-128 2-256 3-512 n-2^(n+6) maximum channels\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(with(normal_args, 3, c.arg3), c.input), 0) << c.arg3;
        EXPECT_EQ(maxchannels, c.channels) << c.arg3;
        const std::string option =
            " Normal cooling\n Will introduce Poisson noise in simulation!\n";
        // The output is checked in two parts that meet without a gap, so a surplus line between
        // the compression message and the later ones would be noticed.
        EXPECT_EQ(out.substr(0, option.size() + std::string(c.lines).size()), option + c.lines)
            << c.arg3;
        EXPECT_EQ(out.substr(option.size() + std::string(c.lines).size()),
                  " FWHM will be convoluted\n Average mass is used\n Data not smoothed\n"
                  " Point by point profile will not be made\n")
            << c.arg3;
    }
}

TEST_F(ReadTcn, SpectrumSwitchesOfArgumentsFourToSeven) {
    struct Case {
        Args args;
        const char* input;
        std::int32_t fwhm, iso, smooth, pbp;
        const char* lines;
    };
    // In the second case the arguments "y", "2" and the empty one are refused, and the three typed
    // lines answer them in order: 1 is yes, y counts as no, 0 is no. Argument 7 is valid and asks
    // nothing.
    const Case cases[] = {
        {{"b", "3", "0", "0", "1", "1", "1"},
         "",
         0,
         1,
         1,
         1,
         " Normal cooling\n FWHM will not be convoluted\n Isotopic distribution is used\n"
         " Data will be smoothed\n Point by point profile will be made\n"},
        // Other characters are asked again; at the prompt only "1" means yes.
        {{"b", "3", "0", "y", "2", "", "1"},
         "1\ny\n0\n",
         1,
         0,
         0,
         1,
         " Normal cooling\n Convolute FWHM? 0-no 1-yes\n"
         " Use isotopic distribution? 0-no 1-yes\n Smooth data? 0-no 1-yes\n"
         " Point by point profile will be made\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.args, c.input), 0);
        EXPECT_EQ(out, c.lines);
        EXPECT_EQ(convolute_fwhm, c.fwhm);
        EXPECT_EQ(use_isotopes, c.iso);
        EXPECT_EQ(smooth_data, c.smooth);
        EXPECT_EQ(pbp_profile, c.pbp);
    }
}

TEST_F(ReadTcn, FigureOfMeritArguments) {
    struct Case {
        const char* arg9;
        const char* arg10;
        bool normalised, standard;
        float cutoff;
    };
    // A cutoff of 0 or none selects the standard form; any other value in the table turns it off.
    // A cutoff of 0.5 is raised to 1. Argument 9 goes by its first character: 0 turns
    // normalisation off, so "05" does too, while an empty argument leaves it on.
    const Case cases[] = {
        {"1", "0", true, true, 0.0f},      {"1", "", true, true, 0.0f},
        {"0", "0.5", false, false, 1.0f},  {"", "3", true, false, 3.0f},
        {"5", "12.5", true, false, 12.5f}, {"05", "1e1", false, false, 10.0f},
    };
    for (const Case& c : cases) {
        // Cleared in each pass so that the stored cutoff and its square must come from this run.
        // The two cases with cutoff 0 also expect a square of 0.
        log_cutoff0 = log_cutoff = log_cutoff_sq = 0.0f;
        ASSERT_EQ(run(with(with(normal_args, 9, c.arg9), 10, c.arg10)), 0) << c.arg10;
        EXPECT_EQ(x2_normalised, c.normalised) << c.arg9;
        EXPECT_EQ(x2_standard, c.standard) << c.arg10;
        EXPECT_EQ(log_cutoff0, c.cutoff) << c.arg10;
        EXPECT_EQ(log_cutoff, c.cutoff) << c.arg10;
        EXPECT_EQ(log_cutoff_sq, c.cutoff * c.cutoff) << c.arg10;
    }
    EXPECT_EQ(run(with(normal_args, 10, "abc")), 1);
    EXPECT_EQ(stop_text, " Read error in file command-line argument 10, line 1: abc\n");
}

TEST_F(ReadTcn, EverythingAskedOnTheConsole) {
    // Seven answers for seven questions: name, option, compression, three switches and the
    // normalisation of the profile. With no arguments the point by point profile stays off without
    // being asked for.
    ASSERT_EQ(run({}, "b\n3\n2\n1\n0\n0\n0\n"), 0);
    EXPECT_EQ(out, std::string("\n\n Batch file name (no extension): ") + option_menu +
                       " Compression: 0-no compression 1-128 2-256 3-512 n-2^(n+6) maximum "
                       "channels\n"
                       "   256 maximum channels; data with more will be compressed\n"
                       " Convolute FWHM? 0-no 1-yes\n"
                       " Use isotopic distribution? 0-no 1-yes\n"
                       " Smooth data? 0-no 1-yes\n"
                       " Normalise PROFILE output? 0-no 1-yes\n");
    EXPECT_EQ(namebatch, "b.spc");
    EXPECT_EQ(runtype, 3);
    EXPECT_EQ(maxchannels, 256);
    EXPECT_EQ(convolute_fwhm, 1);
    EXPECT_EQ(use_isotopes, 0);
    EXPECT_EQ(smooth_data, 0);
    EXPECT_EQ(pbp_profile, 0);
    EXPECT_TRUE(x2_normalised);
    EXPECT_TRUE(x2_standard);
    for (int s = 1; s <= nsample_max; ++s) ASSERT_EQ(ord(s), 1) << s;

    // Custom cooling asks nothing after the option.
    write_tcn(base_tcn());
    // Name and option are enough, because the remaining values come from the technical file. A
    // compression prompt would be the first sign of the wrong branch.
    ASSERT_EQ(run({}, "b\n6\n"), 0);
    EXPECT_EQ(runtype, 6);
    EXPECT_EQ(out.find("Compression:"), std::string::npos);
}

TEST_F(ReadTcn, EndOfConsoleInputIsTheReadError) {
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(out, "\n\n Batch file name (no extension): ");
    EXPECT_EQ(stop_text, " Read error in file console input, line 1: \n");

    // A later prompt counts the lines already answered.
    EXPECT_EQ(run({}, "b\n3\n"), 1);
    EXPECT_EQ(stop_text, " Read error in file console input, line 3: \n");
}

TEST_F(ReadTcn, BatchName) {
    struct Case {
        Args args;
        const char* input;
        const char* name;
    };
    // A dot in the name is kept and .spc is added behind it. A blank argument counts as missing,
    // so the name is asked for, and the trailing blanks of the typed answer are cut before the
    // extension is added.
    const Case cases[] = {
        {{"run1"}, "3\n0\n0\n0\n0\n0\n", "run1.spc"},
        {{"a.b"}, "3\n0\n0\n0\n0\n0\n", "a.b.spc"},
        {{" "}, "typed   \n3\n0\n0\n0\n0\n0\n", "typed.spc"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.args, c.input), 0) << c.name;
        EXPECT_EQ(namebatch, c.name);
    }
    // A name whose extension would be cut off the field is refused.
    EXPECT_EQ(run(with(normal_args, 1, std::string(129, 'n'))), 1);
    EXPECT_NE(stop_text.find("Batch file name longer than 128 characters"), std::string::npos);
    ASSERT_EQ(run(with(normal_args, 1, std::string(128, 'n'))), 0);
    EXPECT_EQ(namebatch, std::string(128, 'n') + ".spc");
}

TEST_F(ReadTcn, SampleSelection) {
    struct Case {
        const char* file;  // nullptr: no selection file
        const char* text;
        std::vector<int> first;  // expected entries from 1 on
        int ones_until;          // entries first.size()+1 .. ones_until are 1, the rest 0
    };
    // Reading stops at the first line that is no number, so "abc" hides the 0 behind it. Blank
    // lines are skipped and the first value of a line counts, so "1, 7" gives 1. Entries the file
    // does not reach are 1 up to sample 99 and 0 beyond.
    const Case cases[] = {
        {"qvr.ord", "1\n0\n1\n", {1, 0, 1}, 99},
        {nullptr, "", {}, 99},
        {"QVR.ORD", "0\n", {0}, 99},
        {"qvr.ord", "1\nabc\n0\n", {1}, 99},
        {"qvr.ord", "\n1, 7\n\n0\n", {1, 0}, 99},
    };
    for (const Case& c : cases) {
        // Both spellings go, since a file left by the previous case, or the empty one READTCN
        // creates when it finds none, would be read in place of the current one.
        for (const char* n : {"qvr.ord", "QVR.ORD"}) fs::remove(dir_ / n);
        if (c.file) write(c.file, c.text);
        // 5 is neither of the values a selection gives, so an entry that was never written shows
        // up.
        ord.fill(5);
        ASSERT_EQ(run(with(normal_args, 8, "x")), 0) << c.text;
        int s = 1;
        for (int v : c.first) EXPECT_EQ(ord(s++), v) << c.text << " entry " << s - 1;
        for (; s <= c.ones_until; ++s) ASSERT_EQ(ord(s), 1) << c.text << " entry " << s;
        for (; s <= nsample_max; ++s) ASSERT_EQ(ord(s), 0) << c.text << " entry " << s;
        EXPECT_FALSE(prf_per_sample);
        EXPECT_FALSE(files_per_sample);
    }
    // Only the spelling found is used; none is created beside it.
    fs::remove(dir_ / "qvr.ord");
    write("QVR.ORD", "0\n");
    // The file in capitals is used as it is. An empty qvr.ord appears when neither spelling
    // exists, which the next run checks.
    ASSERT_EQ(run(with(normal_args, 8, "x")), 0);
    EXPECT_FALSE(fs::exists(dir_ / "qvr.ord"));
    fs::remove(dir_ / "QVR.ORD");
    ASSERT_EQ(run(with(normal_args, 8, "x")), 0);
    EXPECT_TRUE(fs::exists(dir_ / "qvr.ord"));
    EXPECT_EQ(fs::file_size(dir_ / "qvr.ord"), 0u);

    // A file that reaches past sample 99 fills nothing in.
    std::string zeros;
    // 150 zeros reach past sample 99, so entries after the last value stay 0 and are not set to 1.
    for (int i = 0; i < 150; ++i) zeros += "0\n";
    write("qvr.ord", zeros);
    ASSERT_EQ(run(with(normal_args, 8, "x")), 0);
    for (int i = 1; i <= nsample_max; ++i) ASSERT_EQ(ord(i), 0) << i;
    // More than 359 values: the rest is not read.
    std::string many;
    for (int i = 0; i < 400; ++i) many += "1\n";
    write("qvr.ord", many);
    ASSERT_EQ(run(with(normal_args, 8, "x")), 0);
    for (int i = 1; i <= nsample_max; ++i) ASSERT_EQ(ord(i), 1) << i;
}

TEST_F(ReadTcn, SelectionLetter) {
    struct Case {
        const char* letter;
        bool prf, files;
        bool reads_file;
    };
    // "n" and an empty argument skip the selection file; any other letter here reads it, and so
    // does the capital N, since the letter case matters. "p" sets the flag for prf files alone,
    // "f" sets both flags.
    const Case cases[] = {{"n", false, false, false}, {"", false, false, false},
                          {"x", false, false, true},  {"p", true, false, true},
                          {"f", true, true, true},    {"N", false, false, true}};
    for (const Case& c : cases) {
        // A first value of 0 differs from the default of 1, so ord(1) tells whether the file was
        // read.
        write("qvr.ord", "0\n");
        ASSERT_EQ(run(with(normal_args, 8, c.letter)), 0) << c.letter;
        EXPECT_EQ(prf_per_sample, c.prf) << c.letter;
        EXPECT_EQ(files_per_sample, c.files) << c.letter;
        EXPECT_EQ(ord(1), c.reads_file ? 0 : 1) << c.letter;
    }
}

TEST_F(ReadTcn, PointByPointRequest) {
    // The file holds an element number, a file stem and, optionally, two counts to skip. Its
    // presence switches the profile on although argument 7 says 0.
    write("non_ruth.cor", "14\nsipbp\n");
    ASSERT_EQ(run(normal_args), 0);
    const std::string head =
        " Point by point profile will be made for pbp cross section\n"
        " Non-Rutherford correction for element 14 will be created in files sipbp       \n"
        " Delete file non_ruth.cor to turn option off\n"
        "\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(pbp_element, 14);
    EXPECT_EQ(pbp_file, "sipbp");
    EXPECT_EQ(pbp_skip_low, 0);
    EXPECT_EQ(pbp_skip_high, 0);
    EXPECT_EQ(pbp_profile, 1);  // argument 7 is "0"

    // The stem is cut to 12 characters, which leaves c_stem_longe. The third line fills the two
    // skip counts, which are 0 when it is missing.
    write("non_ruth.cor", "6\nc_stem_longer_than_twelve\n3 4\n");
    ASSERT_EQ(run(normal_args), 0);
    EXPECT_EQ(pbp_element, 6);
    EXPECT_EQ(pbp_file, "c_stem_longe");
    EXPECT_EQ(pbp_skip_low, 3);
    EXPECT_EQ(pbp_skip_high, 4);

    // A technical file has the last word on it.
    auto tcn = base_tcn();
    ASSERT_EQ(tcn.at(21), "0");
    write_tcn(tcn);
    ASSERT_EQ(run(with(normal_args, 2, "6")), 0);
    EXPECT_EQ(pbp_profile, 0);

    // Without the file nothing is left of an earlier request.
    fs::remove(dir_ / "non_ruth.cor");
    // The reader clears the element when the request file is gone. Otherwise a later run in the
    // same process would go on with the earlier element.
    ASSERT_EQ(run(normal_args), 0);
    EXPECT_EQ(pbp_profile, 0);
    EXPECT_EQ(pbp_element, 0);
}

TEST_F(ReadTcn, BrokenPointByPointRequestStops) {
    // A missing stem, an empty file and an unreadable element end in the same text. The message
    // uses the lower-case name even though the file found is in capitals.
    for (const char* text : {"14\n", "", "abc\nstem\n"}) {
        write("NON_RUTH.COR", text);
        EXPECT_EQ(run(normal_args), 1) << text;
        EXPECT_EQ(stop_text, "Something wrong with file non_ruth.cor\n") << text;
    }
}

TEST_F(ReadTcn, TechnicalFileBaseValues) {
    write_tcn(base_tcn());
    ASSERT_EQ(run(with(normal_args, 2, "6")), 0);
    // The switch messages are worded differently from those of a preset run, for example "will be
    // used" instead of "is used", so the two texts cannot be shared.
    EXPECT_EQ(out,
              " Custom cooling\n"
              "   256 maximum channels; data with more will be compressed\n"
              " FWHM will be convoluted\n"
              " Average mass will be used\n"
              " Data will not be smoothed\n"
              " No point by point profile will be made\n");
    EXPECT_EQ(runtype, 6);
    EXPECT_EQ(flagoldb, 1);
    // Same layout as in the preset test, with index 0 as filler. Entry 5 is 0 here, where preset 3
    // has 1.
    const int flags[12] = {0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1};
    for (int k : {1, 2, 3, 4, 5, 9, 10, 11}) EXPECT_EQ(flag4par(k), flags[k]) << k;
    EXPECT_EQ(chconv, 0.05f);
    EXPECT_EQ(choff, 25.0f);
    EXPECT_EQ(chquad, 0.5f);
    EXPECT_EQ(chsolcha, 0.25f);
    EXPECT_EQ(flagmsfit_standard, 1);
    EXPECT_EQ(chmspoly, 0.5f);
    EXPECT_EQ(xacc0, 0.9f);
    EXPECT_EQ(ak, 0.28f);
    EXPECT_EQ(bk, 0.52f);
    EXPECT_EQ(al, 75.0f);
    EXPECT_EQ(bl, 200.0f);
    EXPECT_EQ(maxtrans, 100000);
    EXPECT_EQ(error1, 0.05f);
    EXPECT_EQ(error2, 0.005f);
    EXPECT_EQ(Tminimo, 0.1f);
    EXPECT_EQ(accmax, 0.125f);
    EXPECT_EQ(factnlay, 1.0f);
    EXPECT_EQ(xdminx, 100.0f);
    EXPECT_EQ(maxthick, 20000.0f);
    EXPECT_EQ(maxthick_tcn, 20000.0f);
    EXPECT_EQ(nlini, 20);
    EXPECT_EQ(maxchannels, 256);
    EXPECT_EQ(convolute_fwhm, 1);
    EXPECT_EQ(use_isotopes, 0);
    EXPECT_EQ(smooth_data, 0);
    EXPECT_EQ(pbp_profile, 0);
    // No optional lines: the built-in sizes and switches stand.
    EXPECT_EQ(inlays_std, 2000);
    EXPECT_EQ(icross_std, 1000);
    EXPECT_EQ(innstop_std, 1000);
    EXPECT_EQ(f4_nlays, 1);
    EXPECT_EQ(f4_thick, 1);
    EXPECT_EQ(f4_comp, 1);
    EXPECT_EQ(flagndp(1), 1);
    EXPECT_EQ(flagndp(2), 1);

    // Run type 9 reads the same file; the arguments 3 to 7 are not looked at.
    ASSERT_EQ(run({"b", "9", "", "", "", "", ""}), 0);
    EXPECT_EQ(runtype, 9);
    EXPECT_EQ(maxchannels, 256);
}

TEST_F(ReadTcn, TechnicalFileChanges) {
    // One variation of the base file: the lines to replace, a message to look for, and a check of
    // the globals after the run. The check is a function because each case looks at different
    // settings.
    struct Case {
        std::map<int, std::string> lines;  // line number -> new text; lines past 22 appended
        const char* message;               // a line the run writes ("" : none expected)
        std::function<void()> check;
    };
    const Case cases[] = {
        {{{1, "-1"}},
         " Simulate one spectrum from prf file, no fit\n",
         [] {
             // The simulation asked for by -1 replaces the run type 6 of the command line, and
             // flagoldb keeps the code as read.
             EXPECT_EQ(runtype, 0);
             EXPECT_EQ(flagoldb, -1);
             EXPECT_EQ(xacc0, 0.9f);  // the rest is read all the same
         }},
        {{{1, "2"}},
         " Local search with prf file as initial guess\n",
         [] { EXPECT_TRUE(local_search); }},
        {{{1, "3"}},
         " SimAnn with prf file as initial guess\n",
         [] {
             EXPECT_TRUE(simann_prf);
             EXPECT_FALSE(local_search);
         }},
        {{{1, "0"}}, "", [] { EXPECT_EQ(flagoldb, 0); }},
        {{{4, "1 0.3"}, {5, "0 0.1"}},
         "",
         [] {
             EXPECT_EQ(flag4par(5), 1);
             EXPECT_EQ(chquad, 0.3f);
             EXPECT_EQ(flag4par(4), 0);
             EXPECT_EQ(chsolcha, 0.1f);
             EXPECT_EQ(flag4par(3), 0);
         }},
        // A line with too few values goes on to the next one.
        {{{8, "0.3"}, {9, "0.6\n80 90"}},
         "",
         [] {
             EXPECT_EQ(ak, 0.3f);
             EXPECT_EQ(bk, 0.6f);
             EXPECT_EQ(al, 80.0f);
             EXPECT_EQ(bl, 90.0f);
             EXPECT_EQ(maxtrans, 100000);
             EXPECT_EQ(nlini, 20);
         }},
        {{{15, "0.05"}},
         " xdminx corrected to minimum value of .1\n",
         [] { EXPECT_EQ(xdminx, 0.1f); }},
        {{{15, "250"}},
         " xdminx corrected to maximum value of 200\n",
         [] { EXPECT_EQ(xdminx, 200.0f); }},
        {{{15, "0.1"}}, "", [] { EXPECT_EQ(xdminx, 0.1f); }},
        {{{16, "1000000"}},
         " maxthick corrected to maximum value of 500000\n",
         [] {
             // Both copies of the thickness limit must carry the corrected value, not just the one
             // that is used first.
             EXPECT_EQ(maxthick, 500000.0f);
             EXPECT_EQ(maxthick_tcn, 500000.0f);
         }},
        {{{16, "100"}},
         " maxthick corrected to minimum value of 5000\n",
         [] {
             EXPECT_EQ(maxthick, 5000.0f);
             EXPECT_EQ(maxthick_tcn, 5000.0f);
         }},
        {{{17, "5"}}, " nlini corrected to minimum value of 10\n", [] { EXPECT_EQ(nlini, 10); }},
        {{{17, "51"}}, " nlini corrected to maximum value of 50\n", [] { EXPECT_EQ(nlini, 50); }},
        {{{18, "0"}}, "", [] { EXPECT_EQ(maxchannels, 32768); }},
        {{{18, "10"}},
         " 65536 maximum channels; data with more will be compressed\n",
         [] { EXPECT_EQ(maxchannels, 65536); }},
        {{{19, "2"}}, " No FWHM convolution\n", [] { EXPECT_EQ(convolute_fwhm, 0); }},
        {{{20, "1"}, {21, "1"}, {22, "1"}},
         " Isotopic distribution will be used\n Data will be smoothed\n"
         " Point by point profile will be made\n",
         [] {
             // These three switches take 1 as yes. The case before shows that another number, such
             // as 2 for the convolution, counts as no.
             EXPECT_EQ(use_isotopes, 1);
             EXPECT_EQ(smooth_data, 1);
             EXPECT_EQ(pbp_profile, 1);
         }},
        {{{23, "500"}},
         " inlays_standard         500\n"
         " Minimum of 500 internal layers - corrected to 500\n",
         [] { EXPECT_EQ(inlays_std, 500); }},
        {{{23, "501"}},
         " inlays_standard         501\n",
         [] {
             // 501 is the smallest count here that is taken without a change. The next optional
             // line is missing, so the cross section count keeps its default of 1000.
             EXPECT_EQ(inlays_std, 501);
             EXPECT_EQ(icross_std, 1000);
         }},
        {{{23, "100"}},
         " inlays_standard         100\n"
         " Minimum of 500 internal layers - corrected to 500\n",
         [] { EXPECT_EQ(inlays_std, 500); }},
        {{{23, "3000"}, {24, "0"}},
         " Cross section values standard:         1000\n",
         [] {
             // A 0 asks for the default of 1000. It is not treated as a count that is too small,
             // which would be raised to 500 as in the next case.
             EXPECT_EQ(inlays_std, 3000);
             EXPECT_EQ(icross_std, 1000);
         }},
        {{{23, "3000"}, {24, "200"}},
         " Minimum of 500 cross section values - corrected to 500\n"
         " Cross section values standard:          500\n",
         [] { EXPECT_EQ(icross_std, 500); }},
        {{{23, "3000"}, {24, "2000"}, {25, "20000"}},
         " Maximum of 10000 stopping power values - corrected\n"
         " Stopping power values standard:        10000\n",
         [] {
             // The count of stopping power values is limited on both sides: 20000 is cut to 10000
             // and 400 raised to 500, while 0 again means 1000.
             EXPECT_EQ(icross_std, 2000);
             EXPECT_EQ(innstop_std, 10000);
         }},
        {{{23, "3000"}, {24, "2000"}, {25, "0"}},
         " Stopping power values standard:         1000\n",
         [] { EXPECT_EQ(innstop_std, 1000); }},
        {{{23, "3000"}, {24, "2000"}, {25, "400"}},
         " Minimum of 500 stopping power values - corrected to 500\n",
         [] { EXPECT_EQ(innstop_std, 500); }},
        {{{23, "3000"}, {24, "2000"}, {25, "2000"}, {26, "1"}, {27, "0"}, {28, "0"}},
         "",
         [] {
             EXPECT_EQ(f4_nlays, 1);
             EXPECT_EQ(f4_thick, 1);
             EXPECT_EQ(f4_comp, 1);
             EXPECT_EQ(flag4par(9), 1);
             EXPECT_EQ(flag4par(10), 1);
             EXPECT_EQ(flag4par(11), 1);
         }},
        {{{23, "3000"}, {24, "2000"}, {25, "2000"}, {26, "0"}, {27, "5"}, {28, "0"}},
         "",
         [] {
             EXPECT_EQ(f4_nlays, 0);
             EXPECT_EQ(f4_thick, 1);
             EXPECT_EQ(f4_comp, 0);
             EXPECT_EQ(flag4par(9), 0);
             EXPECT_EQ(flag4par(10), 1);
             EXPECT_EQ(flag4par(11), 0);
         }},
        {{{23, "3000"}, {24, "2000"}, {25, "2000"}, {26, "0"}},
         "",
         [] {
             // The set of three ends after its first line. That value is stored, but the flags are
             // not updated from an incomplete set and stay at 1.
             EXPECT_EQ(f4_nlays, 0);
             EXPECT_EQ(flag4par(9), 1);
             EXPECT_EQ(flag4par(10), 1);
             EXPECT_EQ(flag4par(11), 1);
         }},
        {{{23, "3000"}, {24, "2000"}, {25, "2000"}, {26, "7"}, {27, "x"}},
         "",
         [] {
             EXPECT_EQ(f4_nlays, 7);  // kept as read: the set of three is incomplete
             EXPECT_EQ(f4_thick, 1);
             EXPECT_EQ(flag4par(9), 1);
         }},
        {{{23, "3000"},
          {24, "2000"},
          {25, "2000"},
          {26, "1"},
          {27, "1"},
          {28, "1"},
          {29, "0"},
          {30, "0"}},
         "",
         [] {
             EXPECT_EQ(flagndp(1), 0);
             EXPECT_EQ(flagndp(2), 0);
             EXPECT_EQ(chndp(1), 0.5f);
         }},
        {{{23, "abc"}}, "", [] { EXPECT_EQ(inlays_std, 2000); }},
    };
    for (const Case& c : cases) {
        auto lines = base_tcn();
        for (const auto& [n, text] : c.lines) {
            // The map yields its line numbers in ascending order, so the file grows step by step
            // and the optional lines land at their own numbers.
            if (n > static_cast<int>(lines.size())) lines.resize(n, "");
            lines[n - 1] = text;
        }
        write_tcn(lines);
        // Optional lines that are absent leave their settings untouched, so the defaults must be
        // restored or a case would inherit the sizes and switches of the one before. The two
        // search flags are cleared by hand for the same reason.
        FUNDAMENTAL();
        local_search = simann_prf = false;
        const std::string label = "line " + std::to_string(c.lines.begin()->first) + " \"" +
                                  c.lines.begin()->second + "\"";
        ASSERT_EQ(run(with(normal_args, 2, "6")), 0) << label << stop_text;
        // An empty message means that nothing is looked for, not that the run has to be silent.
        if (*c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << label << "\n" << out;
        }
        c.check();
    }
}

TEST_F(ReadTcn, TechnicalFileFailures) {
    auto lines = base_tcn();
    lines[6] = "abc";
    write_tcn(lines);
    EXPECT_EQ(run(with(normal_args, 2, "6")), 1);
    EXPECT_EQ(stop_text, " Read error in file qvr.tcn, line 7: abc\n");

    // A file that ends before line 22.
    lines = base_tcn();
    lines.resize(20);
    write_tcn(lines);
    EXPECT_EQ(run(with(normal_args, 2, "6")), 1);
    EXPECT_NE(stop_text.find(" Read error in file qvr.tcn, line "), std::string::npos);

    // A compression code whose channel count does not fit is refused.
    lines = base_tcn();
    // Code 30 would mean 2^(30+6) = 2^36 channels, more than a signed 32-bit number can hold. The
    // stop must name the code.
    lines[17] = "30";
    write_tcn(lines);
    EXPECT_EQ(run(with(normal_args, 2, "6")), 1);
    EXPECT_NE(stop_text.find("Compression code 30"), std::string::npos) << stop_text;

    fs::remove(dir_ / "qvr.tcn");
    // With neither spelling present the run cannot go on, as types 6 and 9 have no built-in
    // settings to fall back on.
    EXPECT_EQ(run(with(normal_args, 2, "6")), 1);
    EXPECT_EQ(stop_text, " Problem with file QVR.TCN\n");

    // Only the capitalised spelling exists: that file is read.
    lines = base_tcn();
    // 30 differs from the 20 of the base file, so the value shows that the file in capitals was
    // really read.
    lines[16] = "30";
    write_tcn(lines, "QVR.TCN");
    ASSERT_EQ(run(with(normal_args, 2, "6")), 0);
    EXPECT_EQ(nlini, 30);
}

// A value that is no number at all stops the run with the read error of its line; a number
// that the annealing cannot work with stops it with the line and what is wrong; the values
// around the bounds that real files hold still run.
TEST_F(ReadTcn, TechnicalFileValuesOutsideTheirQuantity) {
    // A run of type 6 with one line of the technical file replaced.
    auto run_with_line = [&](int line, const char* text) {
        auto lines = base_tcn();
        lines[static_cast<std::size_t>(line - 1)] = text;
        write_tcn(lines);
        FUNDAMENTAL();
        return run(with(normal_args, 2, "6"));
    };
    const struct {
        int line;
        const char* text;
    } unreadable[] = {
        {2, "1 nan"},   {4, "0 inf"},     {6, "1 -inf"},   {7, "nan"},  {8, "0.28 inf"},
        {9, "nan 200"}, {11, "0.05 nan"}, {13, "inf"},     {15, "nan"}, {15, "inf"},
        {16, "nan"},    {16, "-inf"},
    };
    for (const auto& r : unreadable) {
        EXPECT_EQ(run_with_line(r.line, r.text), 1) << r.line << " " << r.text;
        // The stop quotes the whole line, not just the value that could not be read.
        EXPECT_EQ(stop_text, " Read error in file qvr.tcn, line " + std::to_string(r.line) +
                                 ": " + r.text + "\n");
    }
    const std::string accepted = "the fraction of moves accepted at the first temperature must "
                                 "lie between 0 and 1";
    // These lines do read as numbers, so the stop has a different form: file, line, text and the
    // rule that is broken. The accepted fraction excludes both 0 and 1, the lowest temperature
    // excludes 0, and the number of moves has to be at least 1.
    const struct {
        int line;
        const char* text;
        std::string what;
    } meaningless[] = {
        {6, "1 -0.5", "the allowed change factor of the MS polynomial must not be negative"},
        {7, "0", accepted},
        {7, "1", accepted},
        {7, "1.5", accepted},
        {7, "-0.9", accepted},
        {9, "75 -200", "the coefficients of the moves per temperature must not be negative"},
        {9, "-75 200", "the coefficients of the moves per temperature must not be negative"},
        {10, "0", "the largest number of moves per temperature must be 1 or more"},
        {10, "-1", "the largest number of moves per temperature must be 1 or more"},
        {11, "-0.05 0.005", "the stop criteria of the annealing must not be negative"},
        {12, "0", "the lowest temperature of the annealing must be above 0"},
        {12, "-0.1", "the lowest temperature of the annealing must be above 0"},
        {13, "-0.125", "the accepted fraction that ends a temperature must not be negative"},
        {14, "-1", "the layer factor must not be negative"},
    };
    for (const auto& r : meaningless) {
        EXPECT_EQ(run_with_line(r.line, r.text), 1) << r.line << " " << r.text;
        EXPECT_EQ(stop_text, " Technical file qvr.tcn, line " + std::to_string(r.line) + ": " +
                                 r.text + " - " + r.what + "\n");
    }
    // Negative allowed changes of the calibration are taken as read (the sample set-up makes
    // them 0); the cooling rate and offset are checked with the sample's moves, later.
    const struct {
        int line;
        const char* text;
    } taken[] = {
        {2, "1 0"},      {3, "1 -25"},      {5, "1 -0.25"}, {7, "0.001"}, {7, "0.999"},
        {8, "0 0"},      {8, "-0.28 0.52"}, {8, "1e30 0.52"}, {10, "1"}, {12, "1e-30"},
        {15, "1e6"},
    };
    for (const auto& t : taken) {
        EXPECT_EQ(run_with_line(t.line, t.text), 0) << t.line << " " << t.text << stop_text;
    }
    EXPECT_EQ(xdminx, 200.0f);
}
