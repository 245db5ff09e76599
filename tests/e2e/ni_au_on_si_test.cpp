// The shipped example examples/ni-au-on-si fitted as a user fits it: an annealing from the
// uniform start (custom technical file, fast cooling values, no final stage) back to the
// sample that made its data, 600e15 at/cm2 of Ni 0.7 / Au 0.3 on silicon. The data file
// comes from the example's generator, which simulates that sample with Poisson noise.
//
// A run that stops because a stage of the fit is not in this version yet is skipped, with
// the engine's message, rather than failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::RunOutcome;
using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/ni-au-on-si";
const std::string generator = QVR_E2E_FIXTURES "/../../../tools/examples/make_nias_data.sh";
const std::vector<std::string> example_files = {"nias.spc", "nias.geo", "nias.str", "true.prf",
                                                "qvr.prf",  "qvr.tcn",  "nias.dat"};
const std::vector<std::string> fit_arguments = {"nias", "6", "0", "1", "0",
                                                "0",    "0", "n", "1", "0"};

// The stage a run stopped at because this version lacks it; empty when none.
std::string missing_stage(const RunOutcome& r) {
    const std::string tail = " is not available in this version";
    const auto at = r.console.find(tail);
    if (at == std::string::npos) return {};
    const auto start = r.console.rfind('\n', at);
    return r.console.substr(start == std::string::npos ? 0 : start + 1,
                            at + tail.size() - (start == std::string::npos ? 0 : start + 1));
}

// Everything after the first line (the run line with its time of writing).
std::string without_run_line(const std::string& text) {
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

struct Layer {
    double top, bottom;  // depths, 1e15 at/cm2
    double ni, au;       // fractions
};

// The layers of the profile table by molecules (Ni, Au, Si): a zero row, then a top and a
// bottom row per layer.
std::vector<Layer> layers(const std::string& table) {
    std::istringstream in(table);
    std::string line;
    bool body = false;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (line.rfind("total_thick(1e15at/cm2)", 0) == 0) {
            body = true;
            continue;
        }
        if (!body) continue;
        std::istringstream l(line);
        std::vector<double> row;
        for (double v; l >> v;) row.push_back(v);
        if (row.size() >= 4) rows.push_back(row);
    }
    std::vector<Layer> out;
    double depth = 0.0;
    for (std::size_t i = 2; i < rows.size(); i += 2) {
        const auto& b = rows[i];
        out.push_back({depth, b[0], b[1] / 100.0, b[2] / 100.0});
        depth = b[0];
    }
    return out;
}

// The Best value of the last progress line of the annealing.
double last_best(const std::string& console) {
    double best = -1.0;
    std::istringstream in(console);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("Best=");
        if (line.rfind(" T=", 0) == 0 && at != std::string::npos)
            best = std::stod(line.substr(at + 5));
    }
    return best;
}

TEST(NiAuOnSi, GeneratorRepeatsItsData) {
    std::string made[2];
    for (int run = 0; run < 2; ++run) {
        Sandbox box;
        const RunOutcome r = box.run("/bin/bash", {generator, QVR_PROGRAM, box.path("nias.dat")});
        if (const std::string s = missing_stage(r); !s.empty()) GTEST_SKIP() << s;
        ASSERT_EQ(r.status, 0) << r.console;
        made[run] = box.read_file("nias.dat");
    }
    EXPECT_EQ(made[0], made[1]);
    // 1024 channels, live and real time in the first two.
    std::istringstream in(made[0]);
    std::vector<double> y;
    for (double v; in >> v;) y.push_back(v);
    ASSERT_EQ(y.size(), 1024U);
    EXPECT_EQ(y[0], 1000.0);
    EXPECT_EQ(y[1], 1000.0);
}

TEST(NiAuOnSi, FitReturnsToTheSampleThatMadeTheData) {
    std::string tables[2];
    std::string spectra[2];
    for (int run = 0; run < 2; ++run) {
        Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        const RunOutcome r = box.run(QVR_PROGRAM, fit_arguments);
        if (const std::string s = missing_stage(r); !s.empty()) GTEST_SKIP() << s;
        ASSERT_EQ(r.status, 0) << r.console;
        ASSERT_TRUE(box.exists("niap01.dat")) << r.console;
        tables[run] = box.read_file("niap01.dat");
        spectra[run] = box.read_file("niaf0101.dat");
        if (run > 0) continue;

        const std::vector<Layer> ls = layers(tables[0]);
        ASSERT_FALSE(ls.empty()) << tables[0];
        double film = 0.0, gold = 0.0, shallow = 0.0;
        for (const Layer& l : ls) {
            const double t = l.bottom - l.top;
            film += t * (l.ni + l.au);
            gold += t * l.au;
            const double above = std::clamp(780.0 - l.top, 0.0, t);
            shallow += above * (l.ni + l.au);
        }
        EXPECT_NEAR(film, 600.0, 0.05 * 600.0) << tables[0];
        EXPECT_NEAR(gold / film, 0.30, 0.03) << tables[0];
        EXPECT_GE(shallow / film, 0.97) << tables[0];
        const double best = last_best(r.console);
        EXPECT_GE(best, 0.0) << r.console;
        EXPECT_LE(best, 1.5) << r.console;
    }
    EXPECT_EQ(without_run_line(tables[0]), without_run_line(tables[1]));
    EXPECT_EQ(without_run_line(spectra[0]), without_run_line(spectra[1]));
}

}  // namespace
