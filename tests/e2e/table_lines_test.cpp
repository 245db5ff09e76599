// Tables the engine reads point by point, each with one line made bad: the resonance table of
// the shipped example examples/nrp-al, a small PIGE run with its gamma-yield table, an R33
// table and a detector efficiency file given to the shipped example examples/rbs-au-si, and
// the detector curve of a small PIXE sample. A line that does not read while points follow it
// stops the run before the simulation, with one line naming the file, the line and what is
// wrong with it; a table left without a point says which line ended it. A bad line after the
// last point ends the table as the end of the file would: that run writes what the run
// without the bad line writes.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::lines_of;
using qvr::e2e::Sandbox;
using qvr::e2e::text_of;

const std::string root_dir = QVR_E2E_FIXTURES "/../../..";
const std::string r33_file =
    root_dir + "/engine/input/tests/data/sigma_r33/16O-alpha-alpha-160deg.r33";

void append_line(Sandbox& box, const std::string& file, const std::string& text) {
    box.insert_line(file, static_cast<int>(lines_of(box.read_file(file)).size()) + 1, text);
}

// What a row starts from: its files in a fresh sandbox, the run's arguments and the file of
// the run's results.
enum class Start { nrp_al, pige, rbs_r33, rbs_efficiency, pixe };

struct StartedRun {
    std::vector<std::string> args;
    std::string result;
};

// The PIGE run: 19F under protons from 1000 to 3000 keV, 10 uC, a gamma-yield table of two
// points in the file's own units.
void pige_files(Sandbox& box) {
    std::string data;
    for (int i = 0; i <= 80; ++i) data += std::to_string(1000 + 25 * i) + " 0\n";
    box.write_file("s.dat", data);
    box.write_file("s.spc", "s.dat 10 g s\n");
    box.write_file("g.geo",
                   "32\n1 81\n1H 19F\n1000\n1.0\nIBM\n0 135\n5\n1 0\nzbl90\n19F sig.dat\n");
    box.write_file("s.str", "0 10000\n1\n19F\n0 0\n0 1\n");
    box.write_file("qvr.prf", "1\n10 1\n");
    box.write_file("sig.dat", "500 40\n5000 220\n");
}

StartedRun set_up(Sandbox& box, Start start) {
    const std::vector<std::string> simulate = {"0", "0", "1", "0", "0", "0", "n", "1", "0"};
    const auto with = [&](const char* batch) {
        std::vector<std::string> a = {batch};
        a.insert(a.end(), simulate.begin(), simulate.end());
        return a;
    };
    switch (start) {
        case Start::nrp_al:
            box.copy_fixtures(
                root_dir + "/examples/nrp-al",
                {"alm.spc", "alm.geo", "alm.str", "qvr.prf", "alm.dat", "alres.dat", "args.txt"});
            return {lines_of(box.read_file("args.txt")), "almf0101.dat"};
        case Start::pige:
            pige_files(box);
            return {with("s"), "sf0101.dat"};
        case Start::rbs_r33:
        case Start::rbs_efficiency:
            box.copy_fixtures(
                root_dir + "/examples/rbs-au-si",
                {"ausi.spc", "ausi170.geo", "ausi.str", "qvr.prf", "ausi.dat", "args.txt"});
            if (start == Start::rbs_r33) {
                // The oxygen table of the tests' data as the silicon's: it is read and
                // prepared before any energy of it is used.
                box.copy_in(r33_file, "si.r33");
                append_line(box, "ausi170.geo", "Si si.r33");
            } else {
                box.write_file("eff.txt", "0 0.9\n1000 0.8\n2000 0.7\n5000 0.6\n");
                append_line(box, "ausi170.geo", "eff eff.txt");
            }
            return {lines_of(box.read_file("args.txt")), "ausf0101.dat"};
        case Start::pixe:
            box.copy_fixtures(QVR_E2E_FIXTURES "/pixe-fesi", {"fesi.dat", "fesi.eff", "fesi.geo",
                                                              "fesi.spc", "fesi.str", "qvr.prf"});
            return {with("fesi"), "fesf0101.dat"};
    }
    return {};
}

struct Row {
    const char* what;
    Start start;
    void (*edit)(Sandbox&);
    // The console line of the stop; empty: the run ends normally and writes what the run
    // without the edit writes.
    std::string stop_line;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.what;
}

const Row rows[] = {
    // The resonance table of the example: 233 lines, a units line and then points.
    {"nrp-al with a bad line in the middle of its resonance table", Start::nrp_al,
     [](Sandbox& b) { b.insert_line("alres.dat", 101, "991.000 abc"); },
     " Cross section file alres.dat, line 101: 991.000 abc - abc does not read as a number, and "
     "more points follow from line 102 on"},
    {"nrp-al with the same line after the last point", Start::nrp_al,
     [](Sandbox& b) { append_line(b, "alres.dat", "991.000 abc"); }, ""},
    {"nrp-al with a line of text after the last point", Start::nrp_al,
     [](Sandbox& b) { append_line(b, "alres.dat", "end of the 27Al table"); }, ""},
    {"nrp-al with a blank line where the column count is read", Start::nrp_al,
     [](Sandbox& b) { b.replace_line("alres.dat", 2, ""); },
     " Cross section file alres.dat, line 2 is blank - the number of columns is read from it, "
     "so the table holds no point"},
    {"a PIGE table with a letter for a zero", Start::pige,
     [](Sandbox& b) { b.write_file("sig.dat", "500 40\n2000 1O0\n5000 220\n"); },
     " Cross section file sig.dat, line 2: 2000 1O0 - 1O0 does not read as a number, and more "
     "points follow from line 3 on"},
    {"a PIGE table with a letter in its first value", Start::pige,
     [](Sandbox& b) { b.write_file("sig.dat", "500 4O\n5000 220\n"); },
     " Cross section file sig.dat, line 1: 500 4O - 4O does not read as a number, and more "
     "points follow from line 2 on"},
    {"a PIGE table with a blank second line", Start::pige,
     [](Sandbox& b) { b.write_file("sig.dat", "500 40\n\n5000 220\n"); },
     " Cross section file sig.dat, line 2 is blank - the number of columns is read from it, so "
     "the table holds no point"},
    {"a PIGE table of one line", Start::pige,
     [](Sandbox& b) { b.write_file("sig.dat", "500 40\n"); },
     " Cross section file sig.dat ends at line 1: the number of columns is read from the line "
     "after it, so the table holds no point"},
    {"a PIGE table with a fit switch that is not whole", Start::pige,
     [](Sandbox& b) { b.write_file("sig.dat", "500 40 0\n2000 100 1.0\n5000 220 0\n"); },
     " Cross section file sig.dat, line 2: 2000 100 1.0 - the fit switch 1.0 is not a whole "
     "number, and more points follow from line 3 on"},
    {"a PIGE table with a letter on a last line after its points", Start::pige,
     [](Sandbox& b) { append_line(b, "sig.dat", "6000 3OO"); }, ""},
    // The R33 table: its data from line 24 to the closing keyword on line 378.
    {"an R33 table with a letter in the middle of its data", Start::rbs_r33,
     [](Sandbox& b) { b.replace_line("si.r33", 30, "2110.0 0.0 1.0O6 0.0"); },
     " Cross section file si.r33, line 30: 2110.0 0.0 1.0O6 0.0 - 1.0O6 does not read as a "
     "number, and more points follow from line 31 on"},
    {"an R33 table with a bad line just before its closing keyword", Start::rbs_r33,
     [](Sandbox& b) { b.insert_line("si.r33", 378, "6900.0 0.0 x 0.0"); }, ""},
    {"an R33 table with notes after its closing keyword", Start::rbs_r33,
     [](Sandbox& b) {
         append_line(b, "si.r33", "Remark: checked");
         append_line(b, "si.r33", "7000 0 1 0");
     },
     ""},
    {"a detector efficiency file with a letter in a value", Start::rbs_efficiency,
     [](Sandbox& b) { b.replace_line("eff.txt", 2, "1000 O.8"); },
     " Efficiency file eff.txt, line 2: 1000 O.8 - O.8 does not read as a number, and more "
     "points follow from line 3 on"},
    {"a detector efficiency file with a text line after its points", Start::rbs_efficiency,
     [](Sandbox& b) { append_line(b, "eff.txt", "measured in 2025"); }, ""},
    {"a PIXE detector curve with a value that does not read", Start::pixe,
     [](Sandbox& b) {
         b.write_file("fesi.eff",
                      "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1.0\n100.0 abc\nLINEEFFICIENCIES\n");
     },
     "ERROR: format not valid in 'fesi.eff', line 4: 100.0 abc (abc does not read as a number)."},
    {"a PIXE detector curve with descending energies", Start::pixe,
     [](Sandbox& b) {
         b.write_file("fesi.eff",
                      "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1.0\n100.0 0.5\n50.0 0.4\n");
     },
     "ERROR: format not valid in 'fesi.eff' (energies must be sorted and not negative)."},
};

// The result of the run without an edit, once per start; line 1 holds the time of the run.
const std::string& unedited_result(Start start) {
    static std::map<Start, std::string> results;
    auto it = results.find(start);
    if (it != results.end()) return it->second;
    Sandbox box;
    const StartedRun run = set_up(box, start);
    const auto out = box.run(QVR_PROGRAM, run.args);
    EXPECT_EQ(out.status, 0) << out.console;
    std::vector<std::string> lines;
    if (box.exists(run.result)) lines = lines_of(box.read_file(run.result));
    EXPECT_GT(lines.size(), 10u) << run.result << "\n" << out.console;
    if (!lines.empty()) lines.erase(lines.begin());
    return results[start] = text_of(lines);
}

bool has_line(const std::string& console, const std::string& line) {
    for (const std::string& l : lines_of(console)) {
        if (l == line || l == line + "\r") return true;
    }
    return false;
}

class TableLines : public ::testing::TestWithParam<Row> {};

TEST_P(TableLines, StopNamingTheLineOrRunAsWithoutIt) {
    const Row& row = GetParam();
    Sandbox box;
    const StartedRun run = set_up(box, row.start);
    row.edit(box);
    const auto out = box.run(QVR_PROGRAM, run.args);
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_FALSE(out.signalled) << out.console;
    if (row.stop_line.empty()) {
        ASSERT_EQ(out.status, 0) << out.console;
        ASSERT_TRUE(box.exists(run.result)) << out.console;
        std::vector<std::string> lines = lines_of(box.read_file(run.result));
        lines.erase(lines.begin());
        EXPECT_EQ(text_of(lines), unedited_result(row.start));
    } else {
        EXPECT_EQ(out.status, 1) << out.console;
        EXPECT_FALSE(box.exists(run.result)) << out.console;
        EXPECT_TRUE(has_line(out.console, row.stop_line))
            << "no line \"" << row.stop_line << "\" in\n"
            << out.console;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableLines, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
