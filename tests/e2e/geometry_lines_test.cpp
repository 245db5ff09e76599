// Keyword-section lines of the shipped example examples/rbs-au-si that the sizing of a sample
// must count as the geometry reader reads them. Each row runs the real engine on a copy of the
// example with some lines added to its geometry file, and compares the run with the same lines
// in an order or form whose reading does not depend on what comes before it: the simulated
// spectra and the report agree, or differ by exactly what the row changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};

// A cross-section table for gold of 1500 points, in millibarn per steradian: longer than the
// 1000 points the work tables start with. The values are the unscreened Rutherford cross
// section at 170 degrees, 8205.5 mb/sr at 2000 keV, falling as 1/E^2.
std::string gold_table() {
    std::ostringstream out;
    out << "mb\n";
    for (int i = 1; i <= 1500; ++i) {
        const double e = 2.0 * i;
        out << e << ' ' << 8205.5 * (2000.0 / e) * (2000.0 / e) << '\n';
    }
    return out.str();
}

struct Outcome {
    int status = -1;
    std::string console;
    std::string report;     // aus01.res without its time line
    std::string spectrum;   // ausf0101.dat: channel, data, simulation
    std::string elements;   // ausx0101.dat: the element spectra
    std::string converted;  // the converted copy of the gold table, when there is one
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The text without the lines that carry the time of the run (the headers of the result files).
std::string without_time(const std::string& text) {
    static const std::regex stamp(R"(\d\d/\d\d/\d{4} +\d?\d:\d\d:\d\d)");
    std::string out;
    for (const std::string& line : lines_of(text)) {
        if (!std::regex_search(line, stamp)) out += line + "\n";
    }
    return out;
}

// "" when the texts agree, else their first differing lines.
std::string difference(const std::string& got, const std::string& want) {
    const std::vector<std::string> a = lines_of(got);
    const std::vector<std::string> b = lines_of(want);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(no line)";
        const std::string y = i < b.size() ? b[i] : "(no line)";
        if (x != y) return "line " + std::to_string(i + 1) + ":\n  " + x + "\n  " + y;
    }
    return "";
}

// Runs the example with `angles` as its angle line and `extra` after its keyword section.
Outcome run_with(const std::vector<std::string>& extra, const std::string& angles = "0 170") {
    Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    std::string geo;
    for (const std::string& line : lines_of(box.read_file("ausi170.geo"))) {
        geo += (line == "0 170" ? angles : line) + "\n";
    }
    for (const std::string& line : extra) geo += line + "\n";
    box.write_file("ausi170.geo", geo);
    box.write_file("au.txt", gold_table());

    std::vector<std::string> args = lines_of(box.read_file("args.txt"));
    const auto out = box.run(QVR_PROGRAM, args);
    EXPECT_TRUE(out.started) << out.error;
    Outcome r;
    r.status = out.status;
    r.console = out.console;
    auto written = [&](const std::string& name) {
        return out.written.count(name) != 0 ? without_time(out.written.at(name)) : std::string();
    };
    r.report = written("aus01.res");
    r.spectrum = written("ausf0101.dat");
    r.elements = written("ausx0101.dat");
    for (const auto& [name, text] : out.written) {
        if (name.size() > 4 && name[0] == 'x' && name.ends_with(".dat")) r.converted = text;
    }
    return r;
}

// The console from the first line the sample's set-up writes, without the lines of timing.
std::vector<std::string> set_up_console(const std::string& console) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(console)) {
        if (line.find("time") != std::string::npos || line.find("Time") != std::string::npos) {
            continue;
        }
        out.push_back(line);
    }
    return out;
}

struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> reference;  // the same lines in an order or form that runs alike
    // Console lines the row adds to the reference's (anywhere), for a line the keyword
    // section warns about.
    std::vector<std::string> extra_console;
};

TEST(GeometryLines, RowsRunAsTheirReference) {
    const std::string ps_warning =
        " There is something wrong with PS corr geo file ausi170.geo         : iel=0";
    const std::vector<Row> rows = {
        {"one-word element line, then a beam foil", {"Si", "beamfoil 1", "C 1"},
         {"beamfoil 1", "C 1", "Si"}, {}},
        {"one-word element line, then a detector foil", {"Si", "foil 1", "C 1"},
         {"foil 1", "C 1", "Si"}, {}},
        {"one-word element line, then a dead layer", {"Si", "dead 10", "C 1"},
         {"dead 10", "C 1", "Si"}, {}},
        {"one-word element line, then its polynomial, then a beam foil",
         {"Si", "300 1 0 0 0", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1", "Si", "300 1 0 0 0"},
         {}},
        {"one-word element line, then a cross-section line", {"Si", "Au au.txt"},
         {"Au au.txt", "Si"}, {}},
        {"co alone: an element line for cobalt, which the sample lacks",
         {"co", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1"}, {ps_warning}},
        {"co in capitals", {"CO", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1"}, {ps_warning}},
        {"co with its value", {"co 1.5", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1"}, {}},
        {"co with two numbers", {"co 1 2", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1"}, {}},
        {"elfit alone", {"elfit", "beamfoil 1", "C 1"}, {"beamfoil 1", "C 1"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = run_with(row.lines);
        const Outcome want = run_with(row.reference);
        ASSERT_EQ(want.status, 0) << want.console;
        ASSERT_FALSE(want.spectrum.empty());
        if (got.status != 0) {
            ADD_FAILURE() << "the run stopped:\n" << got.console;
            continue;
        }
        EXPECT_EQ(difference(got.spectrum, want.spectrum), "");
        EXPECT_EQ(difference(got.elements, want.elements), "");
        EXPECT_EQ(difference(got.report, want.report), "");
        EXPECT_EQ(difference(got.converted, want.converted), "");

        std::vector<std::string> console = set_up_console(got.console);
        for (const std::string& line : row.extra_console) {
            const auto at = std::find(console.begin(), console.end(), line);
            EXPECT_NE(at, console.end()) << line << "\n" << got.console;
            if (at != console.end()) console.erase(at);
        }
        std::string joined;
        for (const std::string& line : console) joined += line + "\n";
        std::string wanted;
        for (const std::string& line : set_up_console(want.console)) wanted += line + "\n";
        EXPECT_EQ(difference(joined, wanted), "");
    }
}

// The cross-section table longer than the work tables start with is read whole, and no
// message speaks of a cut.
TEST(GeometryLines, LongCrossSectionTableIsReadWhole) {
    const Outcome r = run_with({"Au au.txt"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("actually read"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("icross was increased to   2000"), std::string::npos) << r.console;
    // The converted copy (millibarn to ratios) holds every point of the file.
    EXPECT_EQ(lines_of(r.converted).size(), 1500u);
}

// A scattering angle written negative is the same scattering on the other side of the beam:
// the spectra are those of the positive angle, and the report differs only where it writes the
// angle itself.
TEST(GeometryLines, NegativeScatteringAngle) {
    const Outcome got = run_with({}, "0 -170");
    const Outcome want = run_with({});
    ASSERT_EQ(want.status, 0) << want.console;
    ASSERT_EQ(got.status, 0) << got.console;
    ASSERT_FALSE(want.spectrum.empty());
    EXPECT_EQ(difference(got.spectrum, want.spectrum), "");
    EXPECT_EQ(difference(got.elements, want.elements), "");

    const std::vector<std::string> a = lines_of(got.report);
    const std::vector<std::string> b = lines_of(want.report);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++differing;
        // Only the sign of the scattering angle.
        std::string mirrored = a[i];
        const auto at = mirrored.find("-170.");
        ASSERT_NE(at, std::string::npos) << a[i] << "\n" << b[i];
        mirrored.replace(at, 5, " 170.");
        EXPECT_EQ(mirrored, b[i]);
    }
    EXPECT_GE(differing, 1);
}

}  // namespace
