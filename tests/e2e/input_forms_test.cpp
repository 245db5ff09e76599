// Input forms that the readers take, on copies of the shipped examples and of a small PIXE
// sample: a geometry without a fit window, a PIXE filter foil cut short by an empty line,
// technical files whose annealing could never end or reach a finite result, a negative charge
// and the run types that have no annealing settings. Each run ends on its own, within a limit
// of the test's own that only keeps a hung engine from hanging the suite, either normally or
// with a stop that names the file, the line and what is wrong; none ends in an index error or
// with a result that is not a finite number.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::lines_of;
using qvr::e2e::Sandbox;
using qvr::e2e::text_of;

const std::string examples_dir = QVR_E2E_FIXTURES "/../../../examples/";
const std::string pixe_dir = QVR_E2E_FIXTURES "/pixe-fesi";

void append_lines(Sandbox& box, const std::string& file, const std::vector<std::string>& extra) {
    box.write_file(file, box.read_file(file) + text_of(extra));
}

struct Ending {
    bool ended = false;  // false: still running at the limit, then killed
    int status = -1;
    std::string console;
};

// Runs the engine in the sandbox and waits until it ends, at most `limit`.
Ending run_limited(Sandbox& box, const std::vector<std::string>& args,
                   std::chrono::seconds limit = std::chrono::seconds(120)) {
    qvr::e2e::Started engine = box.start(QVR_PROGRAM, args);
    Ending e;
    EXPECT_TRUE(engine.started()) << engine.error();
    if (!engine.started()) return e;
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (engine.running() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    e.ended = !engine.kill();
    e.status = engine.status();
    e.console = engine.console();
    return e;
}

bool has_line(const std::string& console, const std::string& line, bool prefix = false) {
    for (const std::string& l : lines_of(console)) {
        if (l == line || l == line + "\r") return true;
        if (prefix && l.rfind(line, 0) == 0) return true;
    }
    return false;
}

// `lines` (one or more, separated by line ends) stand one after the other in the console; the
// last of them only begins so with `prefix`.
bool has_lines(const std::string& console, const std::string& lines, bool prefix = false) {
    const std::vector<std::string> want = lines_of(lines);
    if (want.size() <= 1) return has_line(console, lines, prefix);
    std::vector<std::string> got = lines_of(console);
    for (std::string& l : got) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
    }
    for (std::size_t i = 0; i + want.size() <= got.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < want.size() && all; ++k) {
            const std::string& l = got[i + k];
            const bool last = k + 1 == want.size();
            all = l == want[k] || (last && prefix && l.rfind(want[k], 0) == 0);
        }
        if (all) return true;
    }
    return false;
}

// What no run may end in, whatever its input.
void expect_sound_ending(const Ending& e) {
    EXPECT_TRUE(e.ended) << "the run did not end within the limit:\n" << e.console;
    EXPECT_EQ(e.console.find("Index out of bounds"), std::string::npos) << e.console;
    EXPECT_EQ(e.console.find("not a finite number"), std::string::npos) << e.console;
}

enum class Example { rbs_au_si, ni_au_on_si };

struct Row {
    const char* what;
    Example example;
    // Applied to the copy of the example before the run.
    void (*edit)(Sandbox&);
    // A console line of the stop; empty: the run ends normally and writes its results.
    std::string stop_line;
    // The run's arguments; empty: the example's own.
    std::vector<std::string> args = {};
    // The stop line only begins so (the rest holds the sample's count of moves).
    bool prefix = false;
};

const std::vector<std::string> rbs_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                            "qvr.prf",  "ausi.dat",    "args.txt"};
const std::vector<std::string> nias_files = {"nias.spc", "nias.geo", "nias.str",
                                             "nias.dat", "qvr.tcn",  "qvr.prf"};
const std::vector<std::string> nias_fit = {"nias", "6", "0", "1", "0", "0", "1", "n", "1", "0"};

// A technical file of 30 lines: the fast cooling of the example with a short annealing (at most
// 500 moves per temperature), every optional line given.
const std::vector<std::string> long_tcn = {
    "0",        "0 0.05", "0 25",  "0 0.5", "0 0.25", "0 0.5", "0.9", "0.23 0.52", "5 10", "500",
    "0.2 0.05", "1",      "0.125", "1.25",  "50",     "5000",  "10",  "0",         "1",    "0",
    "0",        "1",      "2000",  "1000",  "1000",   "1",     "1",   "1",         "1",    "1"};

void tcn_line(Sandbox& box, int line, const std::string& text) {
    std::vector<std::string> lines = long_tcn;
    lines[static_cast<std::size_t>(line - 1)] = text;
    box.write_file("qvr.tcn", text_of(lines));
}

const std::string cooling_message = " - the cooling rate and offset give a cooling factor of ";

const Row rows[] = {
    {"a blank region line", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi170.geo", 2, ""); },
     " No region of interest in geo file ausi170.geo, line 2: the region line gives no pair of "
     "first and last channels"},
    {"a region line 0", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi170.geo", 2, "0"); },
     "ROIs wrong in geo file ausi170.geo, line 2: 0 (the region line holds pairs of first and "
     "last channels)"},
    {"a region line force alone", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi170.geo", 2, "force"); },
     " No region of interest in geo file ausi170.geo, line 2: the region line gives no pair of "
     "first and last channels"},
    {"a negative charge", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.spc", 1, "ausi.dat -10 ausi170 ausi"); },
     " Batch file ausi.spc, line 1: ausi.dat -10 ausi170 ausi - a charge of -10 is negative; it "
     "must be 0 or more"},
    {"run type 7",
     Example::rbs_au_si,
     [](Sandbox&) {},
     " Run type 7 has no annealing settings of its own: use 1 to 5 for a preset, 6 or 9 for the "
     "technical file qvr.tcn, x for a local search or 0 for a simulation",
     {"ausi", "7", "0", "1", "0", "0", "0", "n", "1", "0"}},
    {"run type 8",
     Example::rbs_au_si,
     [](Sandbox&) {},
     " Run type 8 has no annealing settings of its own: use 1 to 5 for a preset, 6 or 9 for the "
     "technical file qvr.tcn, x for a local search or 0 for a simulation",
     {"ausi", "8", "0", "1", "0", "0", "0", "n", "1", "0"}},
    // The annealing tests its stop only below the lowest temperature: at 0 it never would.
    {"a lowest annealing temperature of 0", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 12, "0"); },
     " Technical file qvr.tcn, line 12: 0 - the lowest temperature of the annealing must be "
     "above 0",
     nias_fit},
    {"a cooling rate of 1e30", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 8, "1e30 0.52"); },
     " Technical file qvr.tcn, line 8: 1e30 0.52" + cooling_message, nias_fit, true},
    {"a cooling offset of 1", Example::ni_au_on_si, [](Sandbox& b) { tcn_line(b, 8, "0.23 1"); },
     " Technical file qvr.tcn, line 8: 0.23 1" + cooling_message, nias_fit, true},
    {"a negative cooling factor", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 8, "-1 -0.1"); },
     " Technical file qvr.tcn, line 8: -1 -0.1" + cooling_message, nias_fit, true},
    // The read of line 6 goes on to line 7, and every later line is read one line down: the
    // cooling values 5 and 10 come from line 9 and the largest number of moves, 1, from line
    // 12, so the factor is 1 x 5 / 1 + 10.
    {"a line 6 without its second value", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 6, "0"); },
     " Technical file qvr.tcn, line 9: 5 10 (the values of line 8 were read from line 9: a line "
     "before it holds fewer values than it needs)" +
         cooling_message + "15.000 for 1 moves per temperature; it must lie between 0 and 1",
     nias_fit},
    {"a first-temperature acceptance of 0", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 7, "0"); },
     " Technical file qvr.tcn, line 7: 0 - the fraction of moves accepted at the first "
     "temperature must lie between 0 and 1",
     nias_fit},
    {"a first-temperature acceptance of 1.5", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 7, "1.5"); },
     " Technical file qvr.tcn, line 7: 1.5 - the fraction of moves accepted at the first "
     "temperature must lie between 0 and 1",
     nias_fit},
    {"a negative stop criterion", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 11, "-0.2 0.05"); },
     " Technical file qvr.tcn, line 11: -0.2 0.05 - the stop criteria of the annealing must not "
     "be negative",
     nias_fit},
    {"a negative lowest temperature", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 12, "-1"); },
     " Technical file qvr.tcn, line 12: -1 - the lowest temperature of the annealing must be "
     "above 0",
     nias_fit},
    {"a negative layer factor", Example::ni_au_on_si, [](Sandbox& b) { tcn_line(b, 14, "-1.25"); },
     " Technical file qvr.tcn, line 14: -1.25 - the layer factor must not be negative", nias_fit},
    // An allowed change below 0 is no change: the fit runs with the gain fixed.
    {"a negative allowed change of the gain", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 2, "1 -0.05"); }, "", nias_fit},
    {"a negative allowed change of the offset", Example::ni_au_on_si,
     [](Sandbox& b) { tcn_line(b, 3, "1 -25"); }, "", nias_fit},
    // Molecule densities and charges: a value the reader refuses names its file and line (a
    // reader's own text first where it has one), before anything is simulated.
    {"a molecule density of 0", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "Au 0"); },
     " Structure file ausi.str, line 3: Au 0 - molecule 1 has an atomic density of 0: a layer of "
     "it would have no thickness in nm"},
    {"a density of 0 after two elements", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "Au 1 Ag 1 0"); },
     " Structure file ausi.str, line 3: Au 1 Ag 1 0 - molecule 1 has an atomic density of 0: a "
     "layer of it would have no thickness in nm"},
    {"a density of 0 in the only sub-molecule with an amount", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "( Au 0 ) 1 ( Ag ) 0"); },
     " Structure file ausi.str, line 3: ( Au 0 ) 1 ( Ag ) 0 - molecule 1 has an atomic density "
     "of 0: a layer of it would have no thickness in nm"},
    {"a density of 0 in the substrate", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 6, "Si 0"); },
     " Structure file ausi.str, line 6: Si 0 - molecule 2 has an atomic density of 0: a layer of "
     "it would have no thickness in nm"},
    {"a molecule density of 19.3", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "Au 19.3"); }, ""},
    {"a negative molecule density", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "Au -5"); },
     "Molecule density wrong in a structure file\n"
     " Structure file ausi.str, line 3: Au -5 - the density -5 is negative"},
    {"a stoichiometry that is no number", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.str", 3, "Au 1 Ag x"); },
     "Molecule composition wrong in a structure file\n"
     " Structure file ausi.str, line 3: Au 1 Ag x - the stoichiometry x of Ag is not a number"},
    {"a charge nan", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.spc", 1, "ausi.dat nan ausi170 ausi"); },
     "Something wrong with a charge in batch file\n"
     " Batch file ausi.spc, line 1: ausi.dat nan ausi170 ausi - a charge of nan is not finite"},
    {"a charge 1e40", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.spc", 1, "ausi.dat 1e40 ausi170 ausi"); },
     "Something wrong with a charge in batch file\n"
     " Batch file ausi.spc, line 1: ausi.dat 1e40 ausi170 ausi - a charge of 1e40 is above 1e12"},
    {"a charge that is no number", Example::rbs_au_si,
     [](Sandbox& b) { b.replace_line("ausi.spc", 1, "ausi.dat ten ausi170 ausi"); },
     "Something wrong with a charge in batch file\n"
     " Batch file ausi.spc, line 1: ausi.dat ten ausi170 ausi - a charge of ten is not a number"},
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.what;
}

class InputForms : public ::testing::TestWithParam<Row> {};

TEST_P(InputForms, RunOrStopWithTheirMessage) {
    const Row& row = GetParam();
    Sandbox box;
    std::vector<std::string> args = row.args;
    std::string result;
    if (row.example == Example::rbs_au_si) {
        box.copy_fixtures(examples_dir + "rbs-au-si", rbs_files);
        if (args.empty()) args = lines_of(box.read_file("args.txt"));
        result = "aus01.res";
    } else {
        box.copy_fixtures(examples_dir + "ni-au-on-si", nias_files);
        result = "nia01.res";
    }
    row.edit(box);
    const Ending e = run_limited(box, args);
    expect_sound_ending(e);
    if (row.stop_line.empty()) {
        EXPECT_EQ(e.status, 0) << e.console;
        EXPECT_TRUE(box.exists(result));
    } else {
        EXPECT_EQ(e.status, 1) << e.console;
        EXPECT_FALSE(box.exists(result));
        EXPECT_TRUE(has_lines(e.console, row.stop_line, row.prefix))
            << "no line \"" << row.stop_line << "\" in\n"
            << e.console;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, InputForms, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The PIXE sample with filter foils after its head. A foil whose layer lines an empty line cuts
// short keeps no composition in its unread layers and is switched off, as a foil whose amounts
// sum to 0 is: the fitted line intensities are those of the sample without a filter, and the
// line after the empty one is read as a keyword line.
struct PixeRun {
    Ending ending;
    std::string lines;  // the fitted-intensity lines of fesf0101.dat
};

PixeRun run_pixe(const std::vector<std::string>& keywords) {
    Sandbox box;
    box.copy_fixtures(pixe_dir,
                      {"fesi.dat", "fesi.eff", "fesi.geo", "fesi.spc", "fesi.str", "qvr.prf"});
    append_lines(box, "fesi.geo", keywords);
    PixeRun r;
    r.ending = run_limited(box, {"fesi", "0", "0", "1", "0", "0", "0", "n", "1", "0"});
    if (box.exists("fesf0101.dat")) {
        // From the header "element data error fit" on; the lines above carry the time.
        bool body = false;
        for (const std::string& l : lines_of(box.read_file("fesf0101.dat"))) {
            if (l.rfind("element", 0) == 0) body = true;
            if (body) r.lines += l + "\n";
        }
    }
    return r;
}

TEST(PixeFoils, FoilCutShortByAnEmptyLineIsSwitchedOff) {
    const PixeRun off = run_pixe({"foil 1", "301200 Al 0"});
    ASSERT_EQ(off.ending.status, 0) << off.ending.console;
    ASSERT_NE(off.lines.find("Fe K:"), std::string::npos) << off.lines;
    const PixeRun on = run_pixe({"foil 1", "301200 Al 1"});
    ASSERT_EQ(on.ending.status, 0) << on.ending.console;
    // The filter absorbs: with it on, the intensities differ.
    EXPECT_NE(on.lines, off.lines);

    const struct {
        const char* what;
        std::vector<std::string> keywords;
    } cut[] = {
        {"an empty line before the only layer", {"foil 1", "", "301200 Al 1"}},
        {"an empty line before the second layer", {"foil 2", "301200 Al 1", ""}},
        {"an empty line after the first layer, then more keywords",
         {"foil 2", "301200 Al 1", "", "Fe"}},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.what);
        const PixeRun r = run_pixe(c.keywords);
        expect_sound_ending(r.ending);
        EXPECT_EQ(r.ending.status, 0) << r.ending.console;
        EXPECT_EQ(r.ending.console.find("At least 1 element in each foil"), std::string::npos)
            << r.ending.console;
        EXPECT_EQ(r.lines, off.lines);
    }
    // A foil given again in full after the cut one is on again.
    const PixeRun again = run_pixe({"foil 2", "301200 Al 1", "", "foil 1", "301200 Al 1"});
    EXPECT_EQ(again.ending.status, 0) << again.ending.console;
    EXPECT_EQ(again.lines, on.lines);
}

}  // namespace
