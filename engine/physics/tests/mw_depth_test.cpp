// The DEPTH program driver: the input files it writes for both programs, how it runs them
// (through a recording fake of the process service), and how it reads and repairs their
// result files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/mw_depth.hpp"
#include "engine/physics/tests/depth_fixture.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {
namespace {

using testing::DepthFixture;
using testing::file_lines;
using testing::kFwhm;
using testing::ScratchDir;

namespace fs = std::filesystem;
namespace dp = depth_program;

// A result file: `headers` header lines, then one line of 15 (or `per_line`) values per row.
std::string result_text(int headers, const std::vector<std::vector<float>>& rows) {
    std::string t;
    // Header lines start with a word, so a reader that skips too few of them meets text where it
    // expects numbers.
    for (int k = 0; k < headers; ++k) t += " header " + std::to_string(k + 1) + "\n";
    for (const auto& r : rows) {
        for (float v : r) t += fmt("(1X,ES14.6)", v);
        t += "\n";
    }
    return t;
}

// Row of a first result file: depth, width, energy, second width, fifteenth value.
std::vector<float> row1(float nm, float fwhm, float energy, float second, float last = 0.0f) {
    // The fifteenth value is the program's error figure. Reading ends at the first row where it
    // reaches 3, and that row is not stored.
    return {nm, nm, fwhm, energy, second, energy, 0, 0, 0, 0, 0, 0, 0, 0, last};
}
std::vector<float> row2(float v5, float v9) {
    // Only the fifth and ninth values matter to the tests; they feed fi1 and fi2, and the first
    // seven columns could not carry the ninth, so the row is filled out to nine.
    return {0, 0, 0, 0, v5, 0, 0, 0, v9};
}

// Fixture for the driver tests. The whole directory tree lives in a scratch folder named by
// md_title, and run_program_seam is replaced by a function that records the request and writes
// result files, so no external program is started. Tests either call the writers and readers in dp
// directly or go through WDEPTH and MW_DEPTH.
class DepthDriver : public DepthFixture {
  protected:
    void SetUp() override {
        make(1, 2);
        // The experiment: 4He at 2000 keV, IBM, normal incidence, 170 degrees.
        md_z1(1) = 2.0f;
        md_m1(1) = 4;
        md_z2(1) = 2.0f;
        md_m2(1) = 4;
        md_e0(1) = 2000.0f;
        md_alpha(1) = 90.0f;
        md_theta(1) = 170.0f;
        md_bshape(1) = "C";
        md_bwidth(1) = 1.0f;
        md_blen(1) = 1.0f;
        md_slshape(1) = "R";
        md_slwidth(1) = 2.0f;
        md_sllen(1) = 3.0f;
        md_d_s(1) = 150.0f;
        md_geo(1) = "I";
        md_strag(1) = "B";
        md_abundance(1) = 1.0f;
        md_thr(1) = 20.0f;
        md_depthmax(1) = 10000.0f;
        exp_par(1, 1) = 2.0f;
        exp_par(2, 1) = 10.0f;
        exp_par(10, 1) = 15.0f;
        // One Si layer of 1000e15 at/cm2 at 5e22 at/cm3; the second element is 13C.
        thick(1) = 1000.0f;
        // The second element exists in the element list but has no share in the layer, so it
        // appears in the input files only in tests that raise its amount.
        amnt(1, 1) = 1.0f;
        amnt(2, 1) = 0.0f;
        z(2) = 6;
        m(2) = 13.00335f;
        nname(2) = "C";
        namefull(2) = "13C";
        whatisot(2) = true;
        // Method 2 means that this element gets no DEPTH table, so of the two elements only the
        // first one is run.
        fwhmconv(1, 2) = 2;
        // With 102 sublayers WDEPTH and MDEPTH get different iteration steps, because the WDEPTH
        // divisor stops at 200.
        nsub = 102;
        totthis(1) = 1000.0f;
        // Both programs are switched on, and in that state MW_DEPTH runs WDEPTH. A test reaches
        // MDEPTH by clearing wd_flag.
        wd_flag(1) = true;
        md_flag(1) = true;
        md_title = dir.str();
        fs::create_directories(dir.str() + "/wdepth");
        fs::create_directories(dir.str() + "/mdepth/par");
        fs::create_directories(dir.str() + "/mdepth/res");
    }

    std::string wfile(const std::string& name) const { return dir.str() + "/wdepth/" + name; }
    std::string mfile(const std::string& name) const { return dir.str() + "/mdepth/" + name; }

    // Runs `body` and returns the stop text ("" when it did not stop).
    static std::string stop_text(const std::function<void()>& body) {
        // A stop is raised as a StopRun exception, so the test can go on and look at the console
        // and the files afterwards.
        try {
            body();
        } catch (const StopRun& e) {
            return e.text();
        }
        return "";
    }

    // A fake program: records the request and writes `first` and `second` where the driver
    // reads them, unless they are empty.
    void fake_program(const std::string& first, const std::string& second, int status = 0) {
        // The strings are captured by value because the function object is called long after
        // fake_program has returned. The fixture is captured by pointer, for requests and dir.
        dp::run_program_seam = [=, this](const platform::RunRequest& r) {
            requests.push_back(r);
            // The two programs leave their results in different places: WDEPTH beside its input as
            // qvr_1.dat and qvr_2.dat, MDEPTH in res as qvr1.dat and qvr2.dat. The program path
            // tells which pair to write.
            const bool w = r.program.find("/wdepth/") != std::string::npos;
            if (!first.empty()) {
                dir.write(w ? "wdepth/qvr_1.dat" : "mdepth/res/qvr1.dat", first);
            }
            if (!second.empty()) {
                dir.write(w ? "wdepth/qvr_2.dat" : "mdepth/res/qvr2.dat", second);
            }
            platform::RunResult res;
            res.outcome = platform::RunResult::Outcome::exited;
            res.status = status;
            return res;
        };
        // The driver looks for the program file before it runs anything, so empty files must stand
        // in its place even though the run is faked.
        dir.write("wdepth/wdepth.exe", "");
        dir.write("mdepth/mdepth.exe", "");
    }

    ScratchDir dir;
    std::vector<platform::RunRequest> requests;
};

TEST_F(DepthDriver, IterationStep) {
    // 1000e15 at/cm2 at 5e22 at/cm3 is 200 nm or 0.2 micron. Twice the 102 sublayers would be 204,
    // but WDEPTH is held at 200, giving 0.001 micron; MDEPTH uses the full 204, giving 0.00098.
    EXPECT_NEAR(dp::iteration_step(true), 1000.0 / 5.0 / 1000.0 / 200.0, 1e-9);
    EXPECT_NEAR(dp::iteration_step(false), 1000.0 / 5.0 / 1000.0 / 204.0, 1e-9);
    // With 20 sublayers the divisor is 2 x 20 = 40, below the WDEPTH limit, and the step is 0.2 /
    // 40 = 0.005 micron.
    nsub = 20;
    EXPECT_NEAR(dp::iteration_step(true), 1000.0 / 5.0 / 1000.0 / 40.0, 1e-9);
}

TEST_F(DepthDriver, WdepthLayerAndFoilFiles) {
    struct Case {
        const char* what;
        float carbon;
        bool foil;
        std::vector<std::string> layer;
        std::vector<std::string> foil_lines;
    };
    const std::vector<Case> cases = {
        {"silicon, no foil", 0.0f, false,
         {"A= 0.2000000E+04", "N= 0.5000000E+23", "Si#, 1.000000", " "}, {" "}},
        {"13C and a foil", 0.1f, true,
         {"A= 0.2000000E+04", "N= 0.5000000E+23", "Si#, 1.000000", "C13, 0.100000", " "},
         {"A= 0.1000000E+05", "N= 0.4000000E+23", "SI#, 0.500000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An element with amount 0 is left out of the layer file. Amounts are written as given and
        // not scaled to a sum of 1: silicon stays at 1.000000 beside 0.100000 of 13C.
        amnt(2, 1) = c.carbon;
        ffoil(1) = c.foil;
        // The 1 in md_f0 is written as A= 0.1E+05 and the 4 in md_raa as N= 0.4E+23. The foil's
        // element name goes out in capitals, while the layer file keeps Si. Without a foil the
        // file is still written, holding one blank line.
        md_f0(1) = 1.0f;
        md_raa(1) = 4.0f;
        nelsfoil(1, 1) = 1;
        md_namefoil(1, 1) = "Si";
        cpfoil(1, 1, 1) = 0.5f;
        // The writer takes the step from the shared dp::step_um, so it has to be set first when
        // the writer is called directly.
        dp::step_um = dp::iteration_step(true);
        dp::write_wdepth_inputs(dir.str(), 1);
        EXPECT_EQ(file_lines(wfile("qvr_layer.lay")), c.layer);
        EXPECT_EQ(file_lines(wfile("qvr_foil.lay")), c.foil_lines);
    }
}

TEST_F(DepthDriver, WdepthParameterAndInputFiles) {
    dp::step_um = dp::iteration_step(true);
    dp::write_wdepth_inputs(dir.str(), 1);
    const std::vector<std::string> par = file_lines(wfile("qvr.par"));
    const std::vector<std::pair<std::string, std::string>> labelled = {
        {"atomic number of the incident ion", " 2"},
        {"mass number of the incident ion", "  4"},
        {"energy of the incident beam", "   2000.00"},
        {"incident angle (angle between the incident beam and surface of the sample)",
         "90.000"},
        {"shape of the slit", "circular"},
        {"scattering angle (angle between the incident beam and thedirection of the detector)",
         " 170.000"},
        {"detector - target distance", " 150.000"},
        {"shape of the detector diaphragm", "rectangular"},
        {"position of the detector", "IBM"},
        {"Iteration step [micron]", "  0.001000"},
        {"Symbol of the target element", "Si"},
        {"Its mass number", " 28"},
        {"Chu`s correction for Bohr straggling", "false"},
    };
    for (const auto& [label, value] : labelled) {
        // In the parameter file a label line is followed by its value line, so values are found by
        // label and not by a fixed position.
        auto at = std::find(par.begin(), par.end(), label);
        ASSERT_NE(at, par.end()) << label;
        EXPECT_EQ(*(at + 1), value) << label;
    }
    auto slit = std::find(par.begin(), par.end(), "shape of the slit");
    EXPECT_EQ(*(slit + 2), " 0.10000E+01");
    EXPECT_EQ(*(slit + 3), " 0.10000E+01");
    auto diaphragm = std::find(par.begin(), par.end(), "shape of the detector diaphragm");
    EXPECT_EQ(*(diaphragm + 2), " 0.20000E+01");
    EXPECT_EQ(*(diaphragm + 3), " 0.30000E+01");
    // The closing block: 59 fixed lines after the straggling block.
    auto yang = std::find(par.begin(), par.end(), "Yang`s correction for straggling");
    ASSERT_NE(yang, par.end());
    // yang is the label and yang + 1 its value, so the closing block begins at yang + 2. Counting
    // it from there to the end catches a line gained or lost.
    EXPECT_EQ(par.end() - (yang + 2), 59);
    EXPECT_EQ(*(yang + 2), "Multiple scattering");
    EXPECT_EQ(par.back(), "FALSE");
    EXPECT_EQ(*(par.end() - 10), "File details for NRA");
    // The file holds both empty lines and lines of one blank, and the checks tell them apart.
    EXPECT_EQ(*(par.end() - 11), "");
    EXPECT_EQ(*(par.end() - 8), " ");
    const std::size_t full = par.size();
    // The block lengths add up to 155 lines. Each term is one block, so a change to a block's
    // length belongs in its own term.
    EXPECT_EQ(full, 8u + 4u + 4u + 9u + 6u + 4u + 4u + 2u + 8u + 11u + 6u + 14u + 8u + 4u + 4u + 59u);

    // A letter that is neither of the listed ones drops its block.
    struct Drop {
        FText<1>* letter;
        std::size_t lines;
    };
    for (const Drop d : {Drop{&md_bshape(1), 4}, Drop{&md_slshape(1), 4}, Drop{&md_geo(1), 2},
                         Drop{&md_strag(1), 4}}) {
        // The pointer leads to the live setting. It is put back at the end of the pass so that
        // each pass lacks one block only, for example 155 - 4 = 151 lines without the slit shape
        // and 155 - 2 = 153 without the geometry.
        const FText<1> keep = *d.letter;
        *d.letter = "X";
        dp::write_wdepth_inputs(dir.str(), 1);
        EXPECT_EQ(file_lines(wfile("qvr.par")).size(), full - d.lines);
        *d.letter = keep;
    }

    const std::vector<std::string> inp = file_lines(wfile("qvr.inp"));
    ASSERT_EQ(inp.size(), 5u);
    const std::string w = dir.str() + "/wdepth/";
    // Each path is padded to a fixed width of 86 plus the length of the file name: 86 + 7 = 93, 86
    // + 13 = 99, 86 + 12 = 98. Since /wdepth/ takes 8 characters, 78 remain for the directory,
    // which DirectoryTooLongForProgramFields relies on.
    EXPECT_EQ(inp[0], fixed_width(w + "qvr.par", 93));
    EXPECT_EQ(inp[1], fixed_width(w + "qvr_layer.lay", 99));
    EXPECT_EQ(inp[2], fixed_width(w + "qvr_foil.lay", 98));
    EXPECT_EQ(inp[3], "depth and energy resolution");
    EXPECT_EQ(inp[4], fixed_width(w + "qvr.dat", 93));
}

TEST_F(DepthDriver, MdepthParameterAndAnswerFiles) {
    dp::step_um = dp::iteration_step(false);
    dp::write_mdepth_inputs(dir.str(), 1);
    std::vector<std::string> par = file_lines(mfile("par/qvr.par"));
    ASSERT_GT(par.size(), 40u);
    EXPECT_EQ(par[0], fixed_width("z1    m1    z2    m2   E0", 107));
    EXPECT_EQ(par[1], " 2   4  2   4   2000.00");
    EXPECT_EQ(par[3], "90.000 170.000    0.00000  150.000   1.0000");
    // The step sits in 11 columns from offset 8: 0.2 / 204 = 0.00098, printed with six decimals.
    EXPECT_EQ(par[5].substr(8, 11), "   0.000980");
    EXPECT_EQ(par[9], "0");  // no foil: ten empty entries
    EXPECT_EQ(par[10], "0.00000");
    // The layer count is written as 50 whatever the sample has, and unused layers are filled with
    // zero blocks to match it.
    EXPECT_EQ(par[31], "50");
    // Layer blocks of 31 lines from line 33 on, 50 of them; then the closing part.
    EXPECT_EQ(par[32], " 0.00000  5.00000    0.20000  1");
    // An element takes three lines: name in capitals, mass and fraction. The 0 that follows opens
    // the next, empty entry. One header line and thirty element lines make up the 31 lines of a
    // block.
    EXPECT_EQ(par[33], "SI");
    EXPECT_EQ(par[34], " 28.00000");
    EXPECT_EQ(par[35], " 1.000000");
    EXPECT_EQ(par[36], "0");
    EXPECT_EQ(par[32 + 31], " 0.00000  0.00000    0.00000  0");
    EXPECT_EQ(par.size(), 32u + 50u * 31u + 21u);
    const std::size_t close = 32 + 50 * 31;
    EXPECT_EQ(par[close + 7], dir.str() + "/mdepth/par/");
    EXPECT_EQ(par[close + 10], dir.str() + "/mdepth/res/");
    EXPECT_EQ(par[close + 18], "ICRB");
    EXPECT_EQ(par[close + 20], "0.0  0.0000 0.0 0.0 0.0  0.000");

    // 12C and 13C in one layer: one entry, the first one's mass, the summed fraction.
    namefull(2) = "13C";
    // Entries are merged by atomic number. With both at 14 the fractions add to 0.6 + 0.4 =
    // 1.000000, and the count at the end of the layer's header line is 1.
    z(2) = 14;  // same element as entry 1
    amnt(1, 1) = 0.6f;
    amnt(2, 1) = 0.4f;
    dp::write_mdepth_inputs(dir.str(), 1);
    par = file_lines(mfile("par/qvr.par"));
    EXPECT_EQ(par[32].substr(29), " 1");
    EXPECT_EQ(par[35], " 1.000000");
    // Entry 2 becomes carbon with no share again, so the layer loop below sees silicon alone.
    z(2) = 6;
    amnt(2, 1) = 0.0f;
    amnt(1, 1) = 1.0f;

    // 3 layers: 3 filled and 47 empty blocks; 60 layers: 60 filled, the count still 50.
    for (std::int32_t layers : {3, 60}) {
        SCOPED_TRACE(layers);
        driver_state::nlays = layers;
        for (std::int32_t l = 1; l <= layers; ++l) {
            thick(l) = 1000.0f;
            amnt(1, l) = 1.0f;
            molamnt(1, l) = 1.0f;
        }
        dp::write_mdepth_inputs(dir.str(), 1);
        par = file_lines(mfile("par/qvr.par"));
        EXPECT_EQ(par[31], "50");
        // At least 50 blocks are written, and more when the sample has more layers: 3 layers give
        // 32 + 50 x 31 + 21 = 1603 lines, 60 layers give 32 + 60 x 31 + 21 = 1913.
        const std::int32_t blocks = std::max(layers, 50);
        EXPECT_EQ(par.size(), 32u + static_cast<std::size_t>(blocks) * 31u + 21u);
        EXPECT_EQ(par[32 + 31 * (layers - 1)], " 0.00000  5.00000    0.20000  1");
        if (layers < 50) {
            EXPECT_EQ(par[32 + 31 * layers], " 0.00000  0.00000    0.00000  0");
        }
    }

    const std::vector<std::string> answers = file_lines(mfile("qvr.inp"));
    // These lines answer the program's questions in order, so their order and the empty ones
    // count. The names qvr1 and qvr2 are the results the driver later reads from res.
    const std::vector<std::string> expected = {
        dir.str() + "/mdepth/par/qvr.par", "n", "d", "qvr1", "qvr2", "", "q", "n", ""};
    EXPECT_EQ(answers, expected);
}

TEST_F(DepthDriver, RunsWithArgumentVectorInTheProgramFolder) {
    // The blank, quote and semicolon in the folder name would be taken apart by a shell. They must
    // reach the program unchanged, as path, argument list and working folder.
    ScratchDir odd(" it's;odd");
    md_title = odd.str();
    fs::create_directories(odd.str() + "/wdepth");
    fs::create_directories(odd.str() + "/mdepth/par");
    fs::create_directories(odd.str() + "/mdepth/res");
    const std::string first = result_text(7, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)});
    const std::string second = result_text(7, {row2(1, 1), row2(1, 1)});
    dp::run_program_seam = [&](const platform::RunRequest& r) {
        requests.push_back(r);
        const bool w = r.program.find("/wdepth/") != std::string::npos;
        const std::string one = w ? "wdepth/qvr_1.dat" : "mdepth/res/qvr1.dat";
        const std::string two = w ? "wdepth/qvr_2.dat" : "mdepth/res/qvr2.dat";
        // The first MDEPTH result has six header lines where WDEPTH has seven; the second result
        // has seven for both.
        odd.write(one, w ? first : result_text(6, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)}));
        odd.write(two, second);
        platform::RunResult res;
        res.outcome = platform::RunResult::Outcome::exited;
        res.status = 0;
        return res;
    };
    odd.write("wdepth/wdepth.exe", "");
    odd.write("mdepth/mdepth.exe", "");
    MW_DEPTH();
    wd_flag(1) = false;
    MW_DEPTH();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].program, odd.str() + "/wdepth/wdepth.exe");
    // WDEPTH gets the bare file name, which works because it is started in its own folder. MDEPTH
    // gets the full path.
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{"qvr.inp"});
    EXPECT_EQ(requests[0].folder, odd.str() + "/wdepth");
    EXPECT_EQ(requests[1].program, odd.str() + "/mdepth/mdepth.exe");
    EXPECT_EQ(requests[1].arguments, std::vector<std::string>{odd.str() + "/mdepth/qvr.inp"});
    EXPECT_EQ(requests[1].folder, odd.str() + "/mdepth");
    EXPECT_EQ(idepth(1, 1), 3);  // two points and the guard point
    // Elements without a DEPTH table are not run.
    EXPECT_EQ(idepth(1, 2), 0);
}

TEST_F(DepthDriver, DeletesOnlyPlainLayerFiles) {
    dir.write("wdepth/a.lay", "x");
    dir.write("wdepth/B.LAY", "x");
    dir.write("wdepth/keep.dat", "x");
    fs::create_directories(wfile("x.lay"));
    dir.write("wdepth/target", "x");
    // The link is named like a layer file but leads to an ordinary one. Only regular files ending
    // in .lay, in either case, are removed; links, folders and other names stay.
    fs::create_symlink(wfile("target"), wfile("l.lay"));
    fake_program(result_text(7, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)}),
                 result_text(7, {row2(1, 1), row2(1, 1)}));
    WDEPTH();
    EXPECT_FALSE(fs::exists(wfile("a.lay")));
    EXPECT_FALSE(fs::exists(wfile("B.LAY")));
    EXPECT_TRUE(fs::exists(wfile("keep.dat")));
    EXPECT_TRUE(fs::is_directory(wfile("x.lay")));
    EXPECT_TRUE(fs::is_symlink(wfile("l.lay")));
    // The old layer files go before the new input is written. In the opposite order the clearing
    // would take qvr_layer.lay with it.
    EXPECT_TRUE(fs::exists(wfile("qvr_layer.lay")));
}

TEST_F(DepthDriver, FailedRunsStop) {
    const std::string good1 = result_text(7, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)});
    const std::string good2 = result_text(7, {row2(1, 1), row2(1, 1)});
    // The geometry name is printed in a field of 40 characters, so the expected line carries the
    // padding too.
    const std::string problem =
        " Problem with WDEPTH option given in input file " +
        fixed_width(geoname(1, 1).str(), 40);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"stale result, program writes nothing",
         [&] {
             fake_program("", "");
             dir.write("wdepth/qvr_1.dat", good1);
             dir.write("wdepth/qvr_2.dat", good2);
         },
         ""},
        {"exit status 3", [&] { fake_program(good1, good2, 3); },
         " wdepth.exe failed with exit status 3"},
        {"no program",
         [&] {
             // fake_program creates the program file, so the removal has to come second.
             fake_program(good1, good2);
             fs::remove(wfile("wdepth.exe"));
         },
         " wdepth.exe not found in " + dir.str() + "/wdepth"},
        {"first line at the error limit",
         [&] { fake_program(result_text(7, {row1(0, 12, 1800, 3, 3.0f)}), good2); },
         " DEPTH program gave no depth points for element Si"},
        {"header line missing", [&] { fake_program(result_text(7, {}), " one\n"); }, ""},
    };
    // All causes end in the same stop text and the same line about the option. A specific message
    // is looked for only where the case names one. In the exit status case both result files are
    // good, so the status alone must stop the run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        capture();
        EXPECT_EQ(stop_text([] { WDEPTH(); }), "Please correct this");
        const std::string text = console_text();
        if (!c.message.empty()) {
            EXPECT_NE(text.find(c.message + "\n"), std::string::npos) << text;
        }
        EXPECT_NE(text.find(problem + "\n"), std::string::npos) << text;
    }
}

// The program's folder is where the run's input goes: a folder that does not take the first
// file is reported as a fault of the DEPTH option, and a link of an input's name is replaced,
// not followed out of the folder.
TEST_F(DepthDriver, InputFilesStayInTheProgramsFolder) {
    fake_program(result_text(7, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)}),
                 result_text(7, {row2(1, 1), row2(1, 1)}));
    dir.write("outside.txt", "keep");
    // The link stands where the driver writes its foil file. Writing through it would change
    // outside.txt, so that file's content is checked as well as the type of the new one.
    fs::create_symlink(dir.str() + "/outside.txt", wfile("qvr_foil.lay"));
    WDEPTH();
    EXPECT_FALSE(fs::is_symlink(wfile("qvr_foil.lay")));
    EXPECT_TRUE(fs::is_regular_file(wfile("qvr_foil.lay")));
    EXPECT_EQ(file_lines(dir.file("outside.txt")), std::vector<std::string>{"keep"});

    fs::remove_all(dir.str() + "/wdepth");
    capture();
    EXPECT_EQ(stop_text([] { WDEPTH(); }), "Please correct this");
    EXPECT_NE(console_text().find(" Problem with WDEPTH option given in input file " +
                                  fixed_width(geoname(1, 1).str(), 40) + "\n"),
              std::string::npos)
        << console_text();
}

TEST_F(DepthDriver, FailedMdepthRunNamesItsProgram) {
    wd_flag(1) = false;
    fake_program("", "");
    // This result has the right name and header count for MDEPTH, so it would be accepted if it
    // were still there after the run.
    dir.write("mdepth/res/qvr1.dat", result_text(6, {row1(0, 12, 1800, 3)}));
    capture();
    EXPECT_EQ(stop_text([] { MW_DEPTH(); }), "Please correct this");
    EXPECT_NE(console_text().find(" Problem with MDEPTH option given in input file " +
                                  fixed_width(geoname(1, 1).str(), 40)),
              std::string::npos);
    // The stale result was removed before the run.
    EXPECT_FALSE(fs::exists(mfile("res/qvr1.dat")));
    fs::remove(mfile("mdepth.exe"));
    capture();
    EXPECT_EQ(stop_text([] { MW_DEPTH(); }), "Please correct this");
    EXPECT_NE(console_text().find(" mdepth.exe not found in " + dir.str() + "/mdepth\n"),
              std::string::npos);
}

TEST_F(DepthDriver, DirectoryTooLongForProgramFields) {
    fake_program(result_text(7, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)}),
                 result_text(7, {row2(1, 1), row2(1, 1)}));
    struct Case {
        std::size_t length;
        bool wdepth_stops;
        bool mdepth_stops;
    };
    // WDEPTH takes a directory of 78 characters and refuses 80, while MDEPTH takes 66 and refuses
    // 70. At 70 and 78 the same directory therefore works for one program and stops the other.
    for (const Case c : {Case{66, false, false}, Case{70, false, true}, Case{78, false, true},
                         Case{80, true, true}}) {
        SCOPED_TRACE(c.length);
        std::string p = dir.str() + "/";
        // The scratch path with its slash must not be longer than 66 characters. The subtraction
        // is unsigned, so a longer path would wrap round to a huge length.
        p += std::string(c.length - p.size(), 'd');
        ASSERT_EQ(p.size(), c.length);
        fs::create_directories(p + "/wdepth");
        fs::create_directories(p + "/mdepth/par");
        fs::create_directories(p + "/mdepth/res");
        md_title = p;
        dp::run_program_seam = [&](const platform::RunRequest& r) {
            const bool w = r.program.find("/wdepth/") != std::string::npos;
            // The temporary stream closes at the end of its statement, so the file is complete
            // when the driver opens it.
            std::ofstream(p + (w ? "/wdepth/qvr_1.dat" : "/mdepth/res/qvr1.dat"))
                << result_text(w ? 7 : 6, {row1(0, 12, 1800, 3), row1(10, 14, 1790, 3)});
            std::ofstream(p + (w ? "/wdepth/qvr_2.dat" : "/mdepth/res/qvr2.dat"))
                << result_text(7, {row2(1, 1), row2(1, 1)});
            platform::RunResult res;
            res.outcome = platform::RunResult::Outcome::exited;
            res.status = 0;
            return res;
        };
        std::ofstream(p + "/wdepth/wdepth.exe") << "";
        std::ofstream(p + "/mdepth/mdepth.exe") << "";
        for (bool w : {true, false}) {
            wd_flag(1) = w;
            capture();
            const std::string t = stop_text([] { MW_DEPTH(); });
            const bool stops = w ? c.wdepth_stops : c.mdepth_stops;
            EXPECT_EQ(t, stops ? "Please correct this" : "") << w;
            if (stops) {
                EXPECT_NE(console_text().find(std::string(" DEPTH directory name too long for ") +
                                              (w ? "wdepth.exe: " : "mdepth.exe: ") + p),
                          std::string::npos);
            }
        }
    }
}

TEST_F(DepthDriver, ReadsResultColumns) {
    // Three points here but only two rows in the second file, and a negative width in the second
    // row.
    dir.write("r1", result_text(7, {row1(0, 12, 1800, 3), row1(20, -13, 1700, 4),
                                    row1(40, 15, 1600, 5)}));
    md_as(1) = 0.1f;
    dir.write("r2", result_text(7, {row2(2, 3), row2(2, 3)}));
    ASSERT_TRUE(dp::read_depth_results(1, dir.file("r1"), 7, dir.file("r2")));
    ASSERT_EQ(idepth(1, 1), 3);
    EXPECT_EQ(depth_nm(1, 1, 1), 0.0f);
    EXPECT_EQ(depth(1, 1, 1, 1), 1800.0f);
    EXPECT_EQ(depth(1, 1, 3, 1), 12.0f);
    EXPECT_EQ(depth(1, 1, 3, 2), 13.0f);  // the absolute value
    EXPECT_NEAR(de_depth(1, 1, 2, 1), (3 / kFwhm) * (3 / kFwhm), 1e-6);
    // md_as is added in quadrature: with 2.3548 as the ratio of FWHM to sigma, sqrt(2^2 + 0.1^2) /
    // 2.3548 = 0.85038. d_ascatt then joins both angles the same way, sqrt(0.85038^2 + 1.29002^2)
    // = 1.54509.
    EXPECT_NEAR(fi1(1, 1), 0.85038, 1e-5);
    EXPECT_NEAR(fi2(1, 1), 1.29002, 1e-5);
    EXPECT_NEAR(d_ascatt(1, 1, 1), 1.54509, 1e-5);
    // The third point had no line in the second file: it keeps what it had.
    EXPECT_EQ(fi1(1, 3), 0.0f);

    // After MAKEMOREDEPTH the table holds the variance of the first width.
    fake_program(result_text(7, {row1(0, 12, 1800, 3), row1(20, 13, 1700, 4)}),
                 result_text(7, {row2(2, 3), row2(2, 3)}));
    // The full run moves the planes: the width 12 read into plane 3 ends up in plane 2, and plane
    // 3 gets (12 / 2.3548)^2, about 25.97.
    WDEPTH();
    EXPECT_EQ(depth(1, 1, 2, 1), 12.0f);
    EXPECT_NEAR(depth(1, 1, 3, 1), (12 / kFwhm) * (12 / kFwhm), 1e-4);

    struct Limit {
        const char* what;
        std::vector<std::vector<float>> rows;
        std::int32_t points;
    };
    std::vector<std::vector<float>> many;
    // 600 falling energies exceed the 500 points that are kept; the rest of the file is ignored
    // without an error.
    for (int j = 0; j < 600; ++j) many.push_back(row1(j, 12, 2000.0f - j, 3));
    const std::vector<Limit> limits = {
        {"error value on line 4",
         {row1(0, 12, 1800, 3), row1(1, 12, 1790, 3), row1(2, 12, 1780, 3),
          row1(3, 12, 1770, 3, 3.5f), row1(4, 12, 1760, 3)},
         3},
        {"600 lines", many, 500},
        {"unreadable line",
         {row1(0, 12, 1800, 3), row1(1, 12, 1790, 3)},
         1},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.what);
        std::string text = result_text(7, l.rows);
        if (std::string(l.what) == "unreadable line") {
            // The first search finds the end of the last header line and the second the end of the
            // first data line, so the junk lands between the two data rows. One point is read
            // before it, and the good row behind it is not used.
            const std::size_t at = text.find('\n', text.find("header 7")) + 1;
            text.insert(text.find('\n', at) + 1, "  junk values\n");
        }
        dir.write("r1", text);
        ASSERT_TRUE(dp::read_depth_results(1, dir.file("r1"), 7, dir.file("r2")));
        EXPECT_EQ(idepth(1, 1), l.points);
    }
    // A first result that cannot be opened gives false instead of a stop; the caller turns that
    // into the message about the option.
    EXPECT_FALSE(dp::read_depth_results(1, dir.file("missing"), 7, dir.file("r2")));
}

TEST_F(DepthDriver, RepairsTable) {
    struct Case {
        const char* what;
        bool wdepth;
        std::vector<float> energies;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"equal energy", true, {1800, 1800, 1790}, {1800, 1799.95f, 1790}},
        {"rising energy", true, {1800, 1805}, {1800, 1799.98f}},
        {"run of equal energies", true, {1800, 1800, 1800}, {1800, 1799.95f, 1799.93f}},
        {"mdepth.exe", false, {1800, 1800, 1805, 1790}, {1800, 1799.9f, 1799.8f, 1790}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = static_cast<std::int32_t>(c.energies.size());
        idepth(1, 1) = n;
        for (std::int32_t j = 1; j <= n; ++j) {
            depth(1, 1, 1, j) = c.energies[j - 1];
            depth(1, 1, 3, j) = 10.0f + j;
            de_depth(1, 1, 2, j) = 1.0f + j;
        }
        // Energies must fall from point to point, and each is compared with the already repaired
        // one before it. For WDEPTH an inner point is set 0.05 below its predecessor and the last
        // point 0.02 below, so three times 1800 becomes 1800, 1799.95, 1799.93. For MDEPTH the
        // step of an inner point is 0.1.
        dp::repair_depth_table(1, c.wdepth);
        for (std::int32_t j = 1; j <= n; ++j) {
            EXPECT_NEAR(depth(1, 1, 1, j), c.expected[j - 1], 1e-3) << j;
        }
    }

    // Zero variances, flat widths, ends kept.
    idepth(1, 1) = 5;
    // Widths 2 and 4 each equal a neighbour and are replaced by interpolation in energy. Width 4
    // lies halfway between 14 at 800 and 16 at 600, hence 15. The end points have a neighbour on
    // one side only and keep their widths.
    const float e[] = {1000, 900, 800, 700, 600};
    const float w[] = {10, 10, 14, 16, 16};
    const float v[] = {0, 2, 2, 0, 5};
    for (std::int32_t j = 1; j <= 5; ++j) {
        depth(1, 1, 1, j) = e[j - 1];
        depth(1, 1, 3, j) = w[j - 1];
        de_depth(1, 1, 2, j) = v[j - 1];
    }
    dp::repair_depth_table(1, true);
    EXPECT_EQ(depth(1, 1, 3, 1), 10.0f);
    EXPECT_NEAR(depth(1, 1, 3, 2), 12.0f, 1e-5);  // between 10 at 1000 and 14 at 800
    EXPECT_NEAR(depth(1, 1, 3, 4), 15.0f, 1e-5);  // between 14 and 16
    EXPECT_EQ(depth(1, 1, 3, 5), 16.0f);
    // A zero variance is raised to 1e-5. Point 2 then becomes the mean of 1e-5 and 2, and since it
    // no longer equals point 3, that one stays at 2.
    EXPECT_EQ(de_depth(1, 1, 2, 1), 1.0e-5f);
    EXPECT_NEAR(de_depth(1, 1, 2, 2), 1.0f + 1.0e-5f / 2.0f, 1e-5);  // 2 equal to 2: flat
    EXPECT_EQ(de_depth(1, 1, 2, 3), 2.0f);

    // Scaling about the first point.
    struct Scale {
        float f, c;
        std::vector<float> expected;
    };
    // Widths 10, 12, 14 are stretched about the first one and then shifted: w = 10 + f (w - 10) +
    // c. With f = 2 the last is 10 + 2 x 4 = 18. With f = 0 and c = 1 all become 11 and stay flat,
    // so scaling comes after the repair of equal widths.
    for (const Scale& s : {Scale{2.0f, 0.0f, {10, 14, 18}}, Scale{0.0f, 1.0f, {11, 11, 11}},
                          Scale{1.0f, 0.0f, {10, 12, 14}}}) {
        idepth(1, 1) = 3;
        for (std::int32_t j = 1; j <= 3; ++j) {
            depth(1, 1, 1, j) = 1000.0f - 100.0f * j;
            depth(1, 1, 3, j) = 8.0f + 2.0f * j;
            de_depth(1, 1, 2, j) = 1.0f;
        }
        f_depth(1, 1) = s.f;
        cte_depth(1, 1) = s.c;
        dp::repair_depth_table(1, true);
        for (std::int32_t j = 1; j <= 3; ++j) {
            EXPECT_NEAR(depth(1, 1, 3, j), s.expected[j - 1], 1e-5) << s.f << " " << j;
        }
    }
}

TEST_F(DepthDriver, NothingToDoWritesNothing) {
    fwhmconv(1, 1) = 2;
    fake_program("", "");
    MW_DEPTH();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(fs::exists(wfile("qvr.par")));
}

}  // namespace
}  // namespace qvr
